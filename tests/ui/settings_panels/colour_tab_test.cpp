// The colour tab operated through the UI event system: modes and their panels, a colour picked for
// a row, the gradient editor's keys, and the colour saves over time.

#include <cmath>

#include "playback/MidiSequencer.h"
#include "support/chooser_rows.h"
#include "tabs_fixture.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/GradientPicker.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/TonelumeCellView.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

// Drives the colour tab with clicks, typed values and slider drags, then checks the result in both
// the shared state and the widgets. The fixture fills the state with a piece, its colours and a
// save before it opens the tab, so each test starts from the same data with the tab on screen. The
// tests pick a mode first, since the rows, sliders and gradient keys they use belong to that
// mode's panel. Where colours change over time, a test sets the sequencer's time and calls
// CheckColorSaveTime itself, so nothing waits on real playback.
class ColourTabTest : public TabsTest {
  protected:
    // The base fixture runs first because it provides the state and ui used below. The data goes
    // in before the click that opens the tab.
    void SetUp() override {
        TabsTest::SetUp();
        // A piece's colours as a parsed piece has them.
        state->TrackColors.assign(8, Color::HSVToRGB(0.1f, 1, 1));
        // Hue 0.6 here against 0.1 for the tracks keeps the two colour lists distinguishable.
        state->GradientColors.assign(8, Color::HSVToRGB(0.6f, 1, 1));
        // The tests read this record back as piecesList[0] to see that an edit reached the piece
        // and not only the live state.
        state->piecesList.emplace_back();
        state->selectedPieceIndex = 0;
        // The folder must exist because a later test calls is_empty on it, which throws for a
        // missing path.
        std::filesystem::create_directories(ui->saveFilesDirectory);
        state->saveFilesList.emplace_back().Name = "Colours";
        state->selectedSaveIndex = 0;
        Click("ColorButton");
        Frames(2);
        tab = ui->SettingsColor;
    }
    // The hue as a fraction of the colour circle, from 0 to 1, so callers divide degrees by 360:
    // 240 degrees is about 0.667.
    static float Hue(Color c) {
        float h = 0, s = 0, v = 0;
        Color::RGBToHSV(c, h, s, v);
        return h;
    }
    // Drags a slider's handle to a fraction of its track.
    void DragSlider(Slider& slider, float fraction) {
        Reveal(*slider.gameObject());
        // Brings the layout up to date after the scroll, so that the rectangles read next are
        // where the slider now lies.
        Canvas::ForceUpdateCanvases();
        const Rect track = GetRect(slider.gameObject())->WorldRect();
        const Rect handle = slider.handleRect->WorldRect();
        const Vector2 from{handle.x + handle.width / 2, handle.y + handle.height / 2};
        // Only x changes. With a track starting at 100 and 200 wide, a fraction of 0.3 ends the
        // drag at 160. The fraction is of the slider object's whole width, not of the handle's
        // travel, so callers compare the resulting value with a tolerance or read it back.
        es->Drag(from, {track.x + track.width * fraction, from.y}, 6);
        Frames(1);
    }
    Handle<SettingsColor> tab;
};

TEST_F(ColourTabTest, EachModeShowsItsPanelAndSelectsItsFirstRow) {
    struct Case {
        int segment;
        const char* mode;
        // A pointer to member, so the table can name a panel without an object; it is resolved
        // against the open tab inside the loop.
        Handle<GameObject> SettingsColor::*panel;
        // The expected colorPanelSelectedPitch. Track rows count up from 31 and gradient rows from
        // 51, so the second track is 32 and the second gradient colour 52.
        int row;
    } cases[] = {{4, "track", &SettingsColor::TrackColorPanel, 31},
                 {3, "gradient", &SettingsColor::GradientColorPanel, 51},
                 {2, "dynamicColor", &SettingsColor::TwelveColorPanel, -2},
                 {1, "twelveColor", &SettingsColor::TwelveColorPanel, -2},
                 {0, "singleColor", &SettingsColor::SingleColorPanel, -2}};
    for (const Case& c : cases) {
        // Taken before the click, so the later comparison proves that one mode change adds exactly
        // one undo step.
        const size_t steps = UndoSteps();
        ClickSegment(*tab->ColorModeControl, c.segment);
        EXPECT_EQ(state->ColorMode, c.mode);
        EXPECT_TRUE(((*tab).*c.panel)->activeSelf()) << c.mode;
        EXPECT_EQ(tab->colorPanelSelectedPitch, c.row) << c.mode;
        EXPECT_EQ(UndoSteps(), steps + 1) << c.mode;
        // The mode's own panel is already known to be active, so a count of 1 means the other
        // panels are hidden. The two twelve-colour modes share a panel and are told apart by
        // ColorMode alone.
        int shown = 0;
        for (auto p : {&SettingsColor::SingleColorPanel, &SettingsColor::TwelveColorPanel,
                       &SettingsColor::GradientColorPanel, &SettingsColor::TrackColorPanel})
            shown += ((*tab).*p)->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1) << c.mode;
        Frames(2);
        Draw(std::string("colour-") + c.mode);
    }
    // The loop ends in singleColor, so this click is a real change of mode, and the piece's record
    // must follow it.
    ClickSegment(*tab->ColorModeControl, 3);
    EXPECT_EQ(state->piecesList[0].ColorMode, "gradient");
}

TEST_F(ColourTabTest, ATrackColourPickedByHueReachesTheTrackNotes) {
    state->NumberOfTracks = 4;
    ClickSegment(*tab->ColorModeControl, 4);
    Click("ColorPreviewTrack2");
    // Row 32 is the second track, whose colour is at index 1 of TrackColors; the checks below use
    // that index.
    EXPECT_EQ(tab->colorPanelSelectedPitch, 32);
    EXPECT_TRUE(tab->Rows.at(32).outline->enabled());
    EXPECT_FALSE(tab->Rows.at(31).outline->enabled());

    // Counted after the row is selected, so the one step expected below belongs to the typed hue.
    const size_t steps = UndoSteps();
    Type(*tab->HueValueText, "240");
    EXPECT_NEAR(Hue(state->TrackColors[1]), 240.0f / 360, 0.01f);
    EXPECT_EQ(tab->HueValueText->text(), "240");
    EXPECT_EQ(UndoSteps(), steps + 1);
    ASSERT_GE(state->piecesList[0].TrackColors.size(), 2u);
    EXPECT_EQ(state->piecesList[0].TrackColors[1], state->TrackColors[1]) << "the piece holds the colour";
    EXPECT_FALSE(std::filesystem::is_empty(ui->saveFilesDirectory)) << "the pieces file is written";
    EXPECT_EQ(tab->Rows.at(32).hueLabel->text, "240");
    ASSERT_TRUE(NoteAnimation::Instance);
    EXPECT_EQ(NoteAnimation::Instance->GetPitchColor(40, 1), state->TrackColors[1]) << "track-2 notes take it";

    // Past its range the hue is held to 360; the lightness field sets the lightness.
    Type(*tab->HueValueText, "500");
    EXPECT_EQ(tab->HueValueText->text(), "360");
    Type(*tab->LumValueText, "25");
    float h = 0, s = 0, v = 0;
    Color::RGBToHSV(state->TrackColors[1], h, s, v);
    // For a fully saturated colour the HSV value is twice the lightness up to one half: 0.25 +
    // 0.25 = 0.5.
    EXPECT_NEAR(v, 0.5f, 0.02f) << "lightness 25 % of a full colour";

    // The saturation slider edits the same colour without an undo step.
    const size_t before = UndoSteps();
    DragSlider(*tab->ColorSaturationSlider, 0.0f);
    Color::RGBToHSV(state->TrackColors[1], h, s, v);
    EXPECT_LT(s, 0.05f);
    EXPECT_EQ(UndoSteps(), before);

    // Splitting by a point shows two track rows and the divide point.
    ClickSegment(*tab->TrackColorModeControl, 2);
    EXPECT_EQ(state->TrackColorMode, "dividePoint");
    EXPECT_TRUE(tab->DividePointSliderPanel->activeSelf());
    // The third row is hidden even though NumberOfTracks was set to 4: this mode shows its two
    // rows whatever the track count.
    EXPECT_FALSE(tab->TrackColor[2]->activeSelf());
}

TEST_F(ColourTabTest, GradientKeysFollowTheCountAndADragWritesThePoint) {
    ClickSegment(*tab->ColorModeControl, 3);
    GradientPicker& editor = *tab->gradientPickerComponent;
    // Stops the test here if the editor has no key lists, since everything below reads them.
    ASSERT_TRUE(editor.hasKeyLists());
    EXPECT_EQ(static_cast<int>(editor.colorKeys.size()), state->NumberOfGradientColors);

    DragSlider(*tab->NumberOfGradientColorsSlider, 1.0f);
    EXPECT_EQ(state->NumberOfGradientColors, 8);
    EXPECT_EQ(editor.colorKeys.size(), 8u);
    // Eight points have seven gaps, so they are spread evenly from 0 through 1/7, about 0.143, up
    // to 1.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(state->GradientPoints[static_cast<size_t>(i)], i / 7.0f, 1e-6f);
    EXPECT_TRUE(tab->GradientColor[7]->activeSelf());
    DragSlider(*tab->NumberOfGradientColorsSlider, 0.3f);
    // The count the drag lands on depends on the slider's geometry, so it is read back. It must be
    // at least 3, or the key deletion at the end would not be allowed.
    const int n = state->NumberOfGradientColors;
    EXPECT_EQ(static_cast<int>(editor.colorKeys.size()), n);
    ASSERT_GE(n, 3);

    // Dragging key 0 to the middle moves gradient point 0 and redraws the preview.
    Slider& key = *editor.colorKeyObjects[0];
    DragSlider(key, 0.5f);
    EXPECT_NEAR(state->GradientPoints[0], 0.5f, 0.05f);
    // The drag's end is only roughly 0.5, but the key and the state must agree almost exactly
    // because they describe the same point.
    EXPECT_NEAR(editor.colorKeys[0].time, state->GradientPoints[0], 1e-6f);
    EXPECT_EQ(tab->colorPanelSelectedPitch, 51) << "pressing a key selects its row";
    ASSERT_TRUE(editor.previewTexture);
    EXPECT_EQ(editor.previewTexture->width(), 325);

    // A secondary-button press on a key's handle deletes the key while more than two remain (the
    // last key's handle: the others lie under the location row).
    Click(*editor.colorKeyObjects.back()->handleRect->gameObject(), 1);
    EXPECT_EQ(static_cast<int>(editor.colorKeys.size()), n - 1);
    EXPECT_EQ(state->NumberOfGradientColors, n) << "the count is the colour tab's";
}

TEST_F(ColourTabTest, AColourSaveAtFiveSecondsTakesOverWhenPlaybackPassesIt) {
    ASSERT_TRUE(media->sequencer);
    state->ColorSaves.clear();
    // Pure red, hue 0, is what the first save captures; the end of the test looks for it again.
    state->KeyColor = Color::HSVToRGB(0, 1, 1);
    ClickSegment(*tab->ColorTimeSwitchControl, 1);
    EXPECT_TRUE(tab->ColorTimeSettings->activeSelf());
    EXPECT_FALSE(tab->ColorPanelsLeft->activeSelf());
    media->sequencer->time = 0;
    Click("AddColorSaveButton");
    media->sequencer->time = 5;
    Click("AddColorSaveButton");
    ASSERT_EQ(state->ColorSaves.size(), 2u);
    // A save is stored 0.01 s before the playhead: 5 becomes 4.99.
    EXPECT_NEAR(state->ColorSaves[1].Time, 4.99f, 1e-4f);
    EXPECT_EQ(state->ColorSaveActiveIndex, 1);
    EXPECT_EQ(tab->ColorSaveScrollerList.size(), 2u);
    EXPECT_EQ(tab->ColorSaveScrollerList[1].Name, "2");
    // A third save within 1 s of the second moves one second on.
    media->sequencer->time = 5.3;
    Click("AddColorSaveButton");
    ASSERT_EQ(state->ColorSaves.size(), 3u);
    // 5.3 would give 5.29, only 0.3 s after the save at 4.99, so it is pushed on to 6.29.
    EXPECT_NEAR(state->ColorSaves[2].Time, 6.29f, 1e-4f);
    // The remove button acts on the selected row, so the third save is selected first; the saves
    // at 0 and 4.99 must survive.
    tab->TimeSettingsScrollerController->SelectRow(2);
    Click("RemoveColorSaveButton");
    ASSERT_EQ(state->ColorSaves.size(), 2u);

    // The second save turns blue; before 5 s the first save's red comes back.
    ClickSegment(*tab->ColorTimeSwitchControl, 0);
    media->sequencer->time = 6;
    // Time 6 is past 4.99, so this makes the second save active. Without it the colour typed next
    // could land in another save.
    media->CheckColorSaveTime();
    Click("ColorPreviewSingleColorKey");
    Type(*tab->HueValueText, "240");
    EXPECT_NEAR(Hue(state->ColorSaves[1].KeyColor), 240.0f / 360, 0.01f);
    media->sequencer->time = 2;
    media->CheckColorSaveTime();
    EXPECT_EQ(state->ColorSaveActiveIndex, 0);
    EXPECT_NEAR(Hue(state->KeyColor), 0, 0.01f);
    media->sequencer->time = 5.5;
    media->CheckColorSaveTime();
    EXPECT_EQ(state->ColorSaveActiveIndex, 1);
    EXPECT_NEAR(Hue(state->KeyColor), 240.0f / 360, 0.01f);

    // A time typed into a row moves that save and re-sorts the list.
    ClickSegment(*tab->ColorTimeSwitchControl, 1);
    Frames(2);
    ListView& list = *tab->TimeSettingsScrollerController->myScroller;
    // The list hands out cells by their base type; the cast gives null for another kind of cell,
    // which the next line catches.
    auto* cell = dynamic_cast<TonelumeCellView*>(list.GetCellViewAtDataIndex(0));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->InputField);
    const size_t steps = UndoSteps();
    Type(*cell->InputField, "9");
    // The row shows track time while saves hold sequencer time, so the expected value is
    // converted. Row 0 moved to 9 now sorts after the save at 4.99 and is found at index 1.
    EXPECT_NEAR(state->ColorSaves[1].Time, media->SequencerTimeFromTrackTime(9), 1e-4f);
    EXPECT_EQ(state->ColorSaveActiveIndex, 1);
    EXPECT_EQ(UndoSteps(), steps + 1);
    Draw("colour-times");
}

TEST_F(ColourTabTest, ASchemeThatTakesOverDuringPlaybackShowsInTheOpenTab) {
    ASSERT_TRUE(media->sequencer);
    // Scheme 0 one colour; scheme 1, from 5 s, six track colours.
    state->ColorMode = "singleColor";
    media->sequencer->time = 0;
    ColorSaveRecord single = state->CreateColorSave();
    // Copied from the first scheme, so the two differ only in the fields set below.
    ColorSaveRecord tracks = single;
    tracks.Time = 5;
    tracks.ColorMode = "track";
    tracks.TrackColorMode = "track";
    tracks.RandomTrackColorOn = false;
    tracks.NumberOfTracks = 6;
    state->ColorSaves = {single, tracks};
    state->ColorSaveActiveIndex = 0;
    // Setting the index alone applies nothing; this call loads the scheme at that index into the
    // state.
    state->ChangeColorSave();
    Frames(1);
    EXPECT_TRUE(tab->SingleColorPanel->activeSelf());

    // Each frame of playback asks for the scheme of its time.
    media->sequencer->time = 6;
    media->CheckColorSaveTime();
    Frames(1);
    EXPECT_EQ(state->ColorSaveActiveIndex, 1);
    EXPECT_FALSE(tab->SingleColorPanel->activeSelf());
    EXPECT_TRUE(tab->TrackColorPanel->activeSelf());
    // Segment 4 is the track mode, so the control itself has to follow the scheme, not just the
    // panel.
    EXPECT_EQ(tab->ColorModeControl->selectedSegment, 4);
    EXPECT_TRUE(tab->TrackColor[5]->activeInHierarchy()) << "the sixth track row";
    // Six tracks fill rows 0 to 5, so row 6 is the first that must stay hidden.
    EXPECT_FALSE(tab->TrackColor[6]->activeSelf());
    EXPECT_TRUE(tab->Rows.at(31).outline->enabled()) << "the first track row is selected";
    Draw("colour-scheme-takes-over");

    // In the time view the list marks the scheme that is active.
    ClickSegment(*tab->ColorTimeSwitchControl, 1);
    Frames(2);
    TonelumeScrollerController& list = *tab->TimeSettingsScrollerController;
    EXPECT_EQ(list.selectedIndex, 1);
    media->sequencer->time = 2;
    media->CheckColorSaveTime();
    Frames(1);
    EXPECT_EQ(list.selectedIndex, 0);
    ASSERT_EQ(tab->ColorSaveScrollerList.size(), 2u);
    EXPECT_TRUE(tab->ColorSaveScrollerList[0].Selected());
    EXPECT_FALSE(tab->ColorSaveScrollerList[1].Selected());
}

TEST_F(ColourTabTest, APieceChangedWithTheTabOpenShowsTheNewPiecesRows) {
    // Two gradient pieces: three colours, then five. (The track count comes from the loaded MIDI.)
    auto piece = [this](const char* title, int gradientColors) {
        // Builds a piece with evenly spaced gradient points: three colours give 0, 0.5 and 1. The
        // divisor is a float to avoid integer division, and at least two colours are needed to
        // keep it above zero.
        TonelumePiece p;
        p.Title = title;
        p.ColorMode = "gradient";
        p.NumberOfGradientColors = gradientColors;
        p.TrackColors = state->TrackColors;
        p.GradientColors = state->GradientColors;
        for (int i = 0; i < gradientColors; ++i) p.GradientPoints.push_back(i / float(gradientColors - 1));
        return p;
    };
    state->piecesList = {piece("Three Colours", 3), piece("Five Colours", 5)};
    state->selectedPieceIndex = 0;
    state->ParseCurrentPiece();
    Frames(2);
    ASSERT_TRUE(tab->GradientColorPanel->activeSelf());
    EXPECT_TRUE(tab->GradientColor[2]->activeSelf());
    EXPECT_FALSE(tab->GradientColor[3]->activeSelf());
    // Selects a row other than the first, so that a selection carried over to the next piece would
    // show up as 52 instead of 51.
    Click("ColorPreviewGradient2");
    EXPECT_EQ(tab->colorPanelSelectedPitch, 52);

    Click("NextTrackButton");
    // Waits for both the new index and the end of loading, since the rows are compared with the
    // new piece's data.
    ASSERT_TRUE(RunUntil([this] { return state->selectedPieceIndex == 1 && !media->loading; }, 20));
    Frames(2);
    EXPECT_EQ(state->Title, "Five Colours");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(tab->GradientColor[i]->activeInHierarchy(), i < 5) << "gradient row " << i + 1;
    EXPECT_EQ(tab->gradientPickerComponent->colorKeys.size(), 5u) << "the gradient editor's keys";
    EXPECT_EQ(tab->colorPanelSelectedPitch, 51) << "the last piece's row selection is gone";
    EXPECT_TRUE(tab->Rows.at(51).outline->enabled());
    EXPECT_FALSE(tab->Rows.at(52).outline->enabled());
    Draw("colour-after-piece-change");
}

TEST_F(ColourTabTest, AnAtonalKeyOffersAccidentalsInsteadOfQuality) {
    // The loops below index four panels in both lists, so the sizes are asserted first.
    ASSERT_EQ(tab->QualityButtons.size(), 4u);
    ASSERT_EQ(tab->AccidentalsButtons.size(), 4u);
    ClickSegment(*tab->ColorModeControl, 0);
    // Opens a chooser by its button, selects a row by name and confirms with OK. A failed ASSERT
    // in here leaves only the lambda; the test itself goes on.
    auto pick = [this](const std::string& button, const std::string& name) {
        Click(button);
        ModalWindowScrollSelection* chooser = ui->ModalWindowScrollSelection.Get();
        ASSERT_TRUE(chooser);
        Frames(2);
        ASSERT_TRUE(SelectChooserRow(*chooser, name));
        Click(*chooser->modalWindowScrollerOkButton->gameObject());
        Frames(2);
    };
    struct Case {
        const char* key;
        bool quality;
    } cases[] = {{"Atonal", false}, {"D", true}};
    // Atonal comes first and D second, so the buttons are seen to swap in both directions.
    for (const Case& c : cases) {
        pick("KeyButtonSingleColor", c.key);
        EXPECT_EQ(state->Key, c.key);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(tab->QualityButtons[i]->activeSelf(), c.quality) << c.key << " panel " << i;
            EXPECT_EQ(tab->AccidentalsButtons[i]->activeSelf(), !c.quality) << c.key << " panel " << i;
        }
        EXPECT_EQ(Named("QualityButtonSingleColor").activeInHierarchy(), c.quality) << c.key;
    }
    // The accidentals chosen name the pitches of an atonal piece.
    pick("KeyButtonSingleColor", "Atonal");
    // The loop left the key at D, which hides the accidentals button, so Atonal had to be picked
    // again before this click.
    pick("AccidentalsButtonSingleColor", "\u266d");
    EXPECT_EQ(state->AtonalAccidentals, "\u266d");
    EXPECT_EQ(tab->AccidentalsButtonTexts[0]->text, "\u266d");
    ClickSegment(*tab->ColorModeControl, 1);
    // The same black key could be named A sharp; the flat sign chosen above decides the spelling
    // in the twelve-colour rows.
    EXPECT_EQ(tab->Rows.at(1).nameLabel->text, "B\u266d");
    Draw("colour-atonal-key");
}

}  // namespace
