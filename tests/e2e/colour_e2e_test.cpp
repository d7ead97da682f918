// A user colours a piece of two tracks through the colour tab of the program as it starts: a colour
// for track 2, a colour scheme that takes over at 5 s, a gradient key dragged, and all of it back
// after the program is closed and started again on the same data folder.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/file_activation.h"
#include "platform/core/prefs_store.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "playback/MidiSequencer.h"
#include "support/drawn_keys.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/GradientPicker.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/TonelumeCellView.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

constexpr int kLowPitch = 48, kHighPitch = 84;  // track 1 plays C3, track 2 C6

// A format-1 file of two tracks, sixteen one-beat notes each at 120 beats a minute (8 s).
std::string TwoTrackMidi() {
    std::string m = "MThd";
    auto u32 = [&m](uint32_t v) { for (int i = 3; i >= 0; --i) m.push_back(char((v >> (8 * i)) & 0xff)); };
    m += std::string("\0\0\0\6\0\1\0\2\1\xe0", 10);  // format 1, two tracks, 480 ticks a beat
    for (int track = 0; track < 2; ++track) {
        std::string t;
        const char on = char(0x90 | track), off = char(0x80 | track), pitch = char(track ? kHighPitch : kLowPitch);
        for (int i = 0; i < 16; ++i) {
            t += std::string{'\0', on, pitch, '\x64'};
            t += std::string{'\x83', '\x60', off, pitch, '\0'};  // 480 ticks later
        }
        t += std::string("\0\xff\x2f\0", 4);
        m += "MTrk";
        u32(static_cast<uint32_t>(t.size()));
        m += t;
    }
    return m;
}

// The same colour as the files keep it (seven significant digits).
void ExpectSameColour(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 1e-6f);
    EXPECT_NEAR(a.g, b.g, 1e-6f);
    EXPECT_NEAR(a.b, b.b, 1e-6f);
    EXPECT_NEAR(a.a, b.a, 1e-6f);
}

float Hue(Color c) {
    float h = 0, s = 0, v = 0;
    Color::RGBToHSV(c, h, s, v);
    return h;
}

// The colour of the notes drawn in a column band of the picture: the mean of its clearly coloured
// pixels, or black when there are none.
struct Seen {
    Color mean{0, 0, 0, 1};
    long pixels = 0;
};
Seen ColouredPixels(const Image& img, int x0, int x1, int y0, int y1) {
    double r = 0, g = 0, b = 0;
    Seen seen;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const uint8_t* p = img.At(x, y);
            const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            if (hi < 60 || hi - lo < 60) continue;  // background, keys, grey outlines
            r += p[0], g += p[1], b += p[2];
            ++seen.pixels;
        }
    if (seen.pixels) seen.mean = Color(float(r / seen.pixels / 255), float(g / seen.pixels / 255), float(b / seen.pixels / 255), 1);
    return seen;
}

class ColourJourney : public SceneHarness {
  protected:
    // The program started, the two-track file opened with it and made a piece of its own.
    void StartWithTwoTrackPiece() {
        StartProgram();
        ui = scene->UIManager;
        const std::filesystem::path file = data.parent_path() / "Two Hands.mid";
        Write(file, TwoTrackMidi());
        FileActivation::Activate(file);
        ASSERT_TRUE(RunUntil([&] { return ui->ModalWindowAlert && ui->ModalWindowAlert->modalWindowOkButton; }, 10));
        EXPECT_EQ(ui->ModalWindowAlert->modalWindowOkButtonText->text, "Create Piece");
        Click(ui->ModalWindowAlert->modalWindowOkButton->gameObject());
        ASSERT_TRUE(RunUntil([&] {
            return !scene->piecesList.empty() && scene->selectedPieceIndex == int(scene->piecesList.size()) - 1 &&
                   scene->Title == "Two Hands.mid" && !hub->loading && hub->MIDILoaded;
        })) << "the new piece is selected and loaded";
        Frame(30);
        EXPECT_EQ(scene->NumberOfTracks, 2);
    }
    // The colour tab of the settings window, opened with its button.
    void OpenColourTab() {
        ASSERT_TRUE(ui->SettingsPanelClass);
        if (!ui->SettingsPanelOpen) ui->OpenSettingsPanel(false);
        Click(Named("ColorButton"));
        Frame(2);
        ASSERT_TRUE(ui->SettingsColor) << "the colour tab is open";
        tab = ui->SettingsColor;
    }
    // The object of that name under the settings window, scrolled into view as a user would.
    GameObject* Named(const std::string& name) {
        GameObject* go = ui->SettingsPanel ? Find(ui->SettingsPanel->transform(), name) : nullptr;
        if (go) Reveal(*go);
        return go;
    }
    static void Reveal(GameObject& go) { ScrollIntoView(go); }
    static GameObject* Find(Transform* t, const std::string& name) {
        if (t->gameObject()->name == name) return t->gameObject();
        for (Transform* child : t->children())
            if (GameObject* g = Find(child, name)) return g;
        return nullptr;
    }
    void ClickSegment(SegmentedControl& control, int index) {
        Click(control.segments.at(size_t(index))->gameObject());
        Frame(2);
    }
    // Typed into a field over what it held, then Return.
    void TypeInto(InputField& field, const std::string& text) {
        Click(field.gameObject());
        field.SelectAll();
        Type(text);
    }
    // Drags a slider's handle to a fraction of its track.
    void DragSlider(Slider& slider, float fraction) {
        Canvas::ForceUpdateCanvases();
        const Rect track = GetRect(slider.gameObject())->WorldRect();
        const Rect handle = slider.handleRect->WorldRect();
        const Vector2 from{handle.x + handle.width / 2, handle.y + handle.height / 2};
        Drag(from, {track.x + track.width * fraction, from.y}, 6);
    }
    // The screen column of a key's falling notes.
    int ColumnOf(int pitch) {
        const float x = NoteAnimation::Instance->GetNotePosition(pitch - 21, false, true);
        return static_cast<int>(std::lround(scene->mainCamera->WorldToScreenPoint({x, 0, 0}).x));
    }
    // The notes of one key as the frame shows them, above the keyboard.
    Seen NotesOf(const Image& frame, int pitch) {
        const int x = ColumnOf(pitch);
        return ColouredPixels(frame, x - 4, x + 5, 60, frame.height / 2 + 60);
    }
    // As the program ends: everything destroyed, the key-value store written; then a new start.
    void Restart() {
        RestartProgram();
        ui = scene->UIManager;
    }
    void Dump(const Image& frame, const char* name) {
        if (const char* dir = std::getenv("TONELUME_COLOUR_SHOTS"))
            frame.SavePNG((std::filesystem::path(dir) / (std::string(name) + ".png")).string());
    }

    Handle<UIManager> ui;
    Handle<SettingsColor> tab;
};

TEST_F(ColourJourney, ATrackTwoColourPickedInTheTabColoursTrackTwosNotes) {
    StartWithTwoTrackPiece();
    OpenColourTab();
    ASSERT_TRUE(scene->NoteTextureOn) << "the default look: notes with the sample texture";
    ClickSegment(*tab->ColorModeControl, 4);
    EXPECT_EQ(scene->ColorMode, "track");
    const Image before = ReadFrame();
    Dump(before, "track-before");
    const Seen low = NotesOf(before, kLowPitch), high = NotesOf(before, kHighPitch);
    ASSERT_GT(low.pixels, 100) << "track 1's notes are drawn";
    ASSERT_GT(high.pixels, 100) << "track 2's notes are drawn";

    Click(Named("ColorPreviewTrack2"));
    EXPECT_EQ(tab->colorPanelSelectedPitch, 32);
    TypeInto(*tab->HueValueText, "240");
    EXPECT_NEAR(Hue(scene->TrackColors[1]), 240.0f / 360, 0.01f);
    Frame(60);
    const Image after = ReadFrame();
    Dump(after, "track-after");
    const Seen high2 = NotesOf(after, kHighPitch), low2 = NotesOf(after, kLowPitch);
    ASSERT_GT(high2.pixels, 100);
    EXPECT_NEAR(Hue(high2.mean), 240.0f / 360, 0.05f) << "track 2's notes are blue";
    EXPECT_GT(high2.mean.b, high2.mean.r + 0.3f);
    EXPECT_NEAR(Hue(low2.mean), Hue(low.mean), 0.02f) << "track 1 keeps its colour";
}

TEST_F(ColourJourney, AColourSchemeTimedAtFiveSecondsTakesOverWhenPlaybackPassesIt) {
    StartWithTwoTrackPiece();
    OpenColourTab();
    ClickSegment(*tab->ColorModeControl, 0);
    EXPECT_EQ(scene->ColorMode, "singleColor");
    scene->ColorSaves.clear();

    // Over time: a scheme at the start, a second one moved to 5 s by typing its time.
    ClickSegment(*tab->ColorTimeSwitchControl, 1);
    Click(Named("AddColorSaveButton"));
    Click(Named("AddColorSaveButton"));
    ASSERT_EQ(scene->ColorSaves.size(), 2u);
    Frame(2);
    ListView& list = *tab->TimeSettingsScrollerController->myScroller;
    auto* cell = dynamic_cast<TonelumeCellView*>(list.GetCellViewAtDataIndex(1));
    ASSERT_TRUE(cell && cell->InputField);
    TypeInto(*cell->InputField, "5");
    ASSERT_EQ(scene->ColorSaves.size(), 2u);
    EXPECT_NEAR(scene->ColorSaves[1].Time, hub->SequencerTimeFromTrackTime(5), 1e-3f);

    // The later scheme is the one shown at 5 s: it is made orange.
    EXPECT_EQ(scene->ColorSaveActiveIndex, 1);
    ClickSegment(*tab->ColorTimeSwitchControl, 0);
    Click(Named("ColorPreviewSingleColorKey"));
    TypeInto(*tab->HueValueText, "30");
    EXPECT_NEAR(Hue(scene->ColorSaves[1].KeyColor), 30.0f / 360, 0.01f);
    const float first = Hue(scene->ColorSaves[0].KeyColor);
    ASSERT_GT(std::fabs(first - 30.0f / 360), 0.1f) << "the first scheme keeps another colour";

    // Back to the start with the playback slider: the first scheme's colour is drawn.
    DragSlider(*ui->SettingsPanelClass->PlaybackSlider, 0);
    ASSERT_TRUE(RunUntil([&] { return hub->trackTime < 0.5f && !hub->loading; }, 10));
    Frame(10);
    EXPECT_EQ(scene->ColorSaveActiveIndex, 0);
    const Image start = ReadFrame();
    Dump(start, "timed-start");
    const Seen early = NotesOf(start, kLowPitch);
    ASSERT_GT(early.pixels, 100);
    EXPECT_NEAR(Hue(early.mean), first, 0.06f) << "before 5 s the first scheme colours the notes";

    // Played past 5 s, the second scheme's orange takes over.
    Click(ui->SettingsPanelClass->PlayButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->playing && hub->trackTime > 5.4f; }, 60)) << "playback passes 5 s";
    Click(ui->SettingsPanelClass->PlayButton->gameObject());
    Frame(5);
    EXPECT_EQ(scene->ColorSaveActiveIndex, 1);
    const Image later = ReadFrame();
    Dump(later, "timed-later");
    const Seen late = NotesOf(later, kLowPitch);
    ASSERT_GT(late.pixels, 50) << "the last notes are still falling";
    EXPECT_NEAR(Hue(late.mean), 30.0f / 360, 0.06f) << "after 5 s the notes are orange";
}

TEST_F(ColourJourney, DraggingAGradientKeyMovesTheGradientOfTheNotes) {
    StartWithTwoTrackPiece();
    OpenColourTab();
    ClickSegment(*tab->ColorModeControl, 3);
    EXPECT_EQ(scene->ColorMode, "gradient");
    ASSERT_EQ(scene->GradientDirection, "vertical") << "the gradient runs up the screen";
    ASSERT_EQ(scene->NumberOfGradientColors, 2);
    GradientPicker& editor = *tab->gradientPickerComponent;
    ASSERT_EQ(editor.colorKeyObjects.size(), 2u);
    const float lowHue = Hue(scene->GradientColors[0]), highHue = Hue(scene->GradientColors[1]);
    ASSERT_GT(std::fabs(lowHue - highHue), 0.2f) << "two different colours";
    Frame(3);
    const Image before = ReadFrame();
    Dump(before, "gradient-before");
    const int x = ColumnOf(kLowPitch);
    int bottom = before.height / 2 + 60;
    while (bottom > 60 && ColouredPixels(before, x - 4, x + 5, bottom - 1, bottom).pixels == 0) --bottom;
    ASSERT_GT(bottom, 200) << "the falling notes reach down the screen";
    auto lower = [&](const Image& f) { return ColouredPixels(f, x - 4, x + 5, bottom - 60, bottom); };
    auto upper = [&](const Image& f) { return ColouredPixels(f, x - 4, x + 5, 80, 140); };
    EXPECT_GT(std::fabs(Hue(lower(before).mean) - lowHue), 0.15f) << "the first colour lies below the notes";

    // Key 0 dragged from the start to 60 % of the strip: the first colour now covers the lower notes.
    Reveal(*editor.colorKeyObjects[0]->gameObject());
    DragSlider(*editor.colorKeyObjects[0], 0.6f);
    EXPECT_NEAR(scene->GradientPoints[0], 0.6f, 0.03f);
    EXPECT_NEAR(scene->piecesList[size_t(scene->selectedPieceIndex)].GradientPoints[0], scene->GradientPoints[0], 1e-6f)
        << "the piece holds the point";
    Frame(3);
    const Image after = ReadFrame();
    Dump(after, "gradient-after");
    EXPECT_NEAR(Hue(lower(after).mean), lowHue, 0.06f);
    EXPECT_NEAR(Hue(upper(after).mean), highHue, 0.06f) << "the top keeps the second colour";
}

TEST_F(ColourJourney, TheColoursAreBackAfterTheProgramIsStartedAgain) {
    StartWithTwoTrackPiece();
    const int piece = scene->selectedPieceIndex;
    OpenColourTab();
    ClickSegment(*tab->ColorModeControl, 3);
    DragSlider(*tab->gradientPickerComponent->colorKeyObjects[0], 0.6f);
    const float point = scene->GradientPoints[0];
    ASSERT_GT(point, 0.5f);
    ClickSegment(*tab->ColorModeControl, 4);
    Click(Named("ColorPreviewTrack2"));
    TypeInto(*tab->HueValueText, "240");
    ClickSegment(*tab->ColorTimeSwitchControl, 1);
    scene->ColorSaves.clear();
    Click(Named("AddColorSaveButton"));
    ASSERT_EQ(scene->ColorSaves.size(), 1u);
    const Color track2 = scene->TrackColors[1];
    ASSERT_NEAR(Hue(track2), 240.0f / 360, 0.01f);

    Restart();
    // The sample save file is written afresh at each start: the new piece went to one of the user's.
    ASSERT_GE(scene->selectedSaveIndex, 0);
    EXPECT_EQ(scene->saveFilesList[size_t(scene->selectedSaveIndex)].Name, "New Save File");
    EXPECT_EQ(scene->selectedPieceIndex, piece) << "the same piece is open";
    ASSERT_GE(scene->piecesList.size(), size_t(piece) + 1);
    EXPECT_EQ(scene->piecesList[size_t(piece)].Title, "Two Hands.mid");
    EXPECT_EQ(scene->ColorMode, "track");
    ASSERT_GE(scene->TrackColors.size(), 2u);
    ExpectSameColour(scene->TrackColors[1], track2);
    EXPECT_NEAR(scene->GradientPoints[0], point, 1e-6f);
    ASSERT_EQ(scene->ColorSaves.size(), 1u) << "the timed scheme is kept";
    ASSERT_GE(scene->ColorSaves[0].TrackColors.size(), 2u);
    ExpectSameColour(scene->ColorSaves[0].TrackColors[1], track2);
    Frame(30);
    const Image frame = ReadFrame();
    Dump(frame, "restart");
    const Seen high = NotesOf(frame, kHighPitch);
    ASSERT_GT(high.pixels, 100);
    EXPECT_NEAR(Hue(high.mean), 240.0f / 360, 0.05f) << "track 2's notes are drawn blue again";
    OpenColourTab();
    ClickSegment(*tab->ColorTimeSwitchControl, 0);
    EXPECT_EQ(tab->Rows.at(32).hueLabel->text, "240") << "the tab shows the kept colour";
}

// With the picture stood still by ||, the lit keys take a colour picked in the tab at once.
TEST_F(ColourJourney, AKeyColourPickedWhileThePictureStandsStillColoursTheLitKeys) {
    StartWithTwoTrackPiece();
    OpenColourTab();
    ClickSegment(*tab->ColorModeControl, 0);
    ASSERT_EQ(scene->ColorMode, "singleColor");
    Click(ui->SettingsPanelClass->PlayButton->gameObject());
    // Between two attacks, when the re-struck keys show lit.
    ASSERT_TRUE(RunUntil([&] { return scene->playing && hub->trackTime > scene->MIDIStartTimeBuffer + 1.25f; }, 30));
    Click(ui->SettingsPanelClass->PauseVisualizationButton->gameObject());
    ASSERT_FALSE(scene->visualizationPlaying);
    Frame(3);
    const int low = kLowPitch - 21, high = kHighPitch - 21;
    const Image before = ReadFrame();
    Dump(before, "keys-before");
    ASSERT_TRUE(KeyDrawnLit(before, low) && KeyDrawnLit(before, high)) << KeyList(KeysDrawnLit(before));

    for (int key : {low, high}) EXPECT_GT(KeyColourDrawn(before, key).b, KeyColourDrawn(before, key).r + 0.2f) << key;

    // A click low on the hue bar picks red; a hue typed into its field, green.
    Click(Named("ColorPreviewSingleColorKey"));
    Handle<ColorPickerHueBar> hueBar = tab->gameObject()->GetComponentInChildren<ColorPickerHueBar>();
    ASSERT_TRUE(hueBar);
    Canvas::ForceUpdateCanvases();
    const Rect bar = GetRect(hueBar->gameObject())->WorldRect();
    ClickAt({bar.x + bar.width / 2, bar.y + bar.height * 0.01f});
    Frame(3);
    ASSERT_FALSE(scene->visualizationPlaying) << "the picture still stands";
    const Image red = ReadFrame();
    Dump(red, "keys-red");
    for (int key : {low, high}) {
        const Color c = KeyColourDrawn(red, key);
        EXPECT_TRUE(KeyDrawnLit(red, key)) << key;
        EXPECT_GT(c.r, std::max(c.g, c.b) + 0.2f) << "red after the hue bar, key " << key;
    }
    TypeInto(*tab->HueValueText, "120");
    Frame(3);
    const Image green = ReadFrame();
    Dump(green, "keys-green");
    for (int key : {low, high}) {
        const Color c = KeyColourDrawn(green, key);
        EXPECT_GT(c.g, std::max(c.r, c.b) + 0.2f) << "green after the typed hue, key " << key;
    }
}

// In gradient colouring the notes take their opacity from the scene: a lower Note Opacity typed in
// the notes panel while the picture stands still shows on the notes already drawn.
TEST_F(ColourJourney, ANoteOpacityTypedInGradientColouringDimsTheStandingNotes) {
    StartWithTwoTrackPiece();
    OpenColourTab();
    ClickSegment(*tab->ColorModeControl, 3);
    ASSERT_EQ(scene->ColorMode, "gradient");
    ASSERT_FALSE(scene->playing);
    Frame(3);
    const Image before = ReadFrame();
    const Seen bright = NotesOf(before, kLowPitch);
    ASSERT_GT(bright.pixels, 100) << "the low notes are drawn";

    ClickShown("VisualSettingsButton", 3);
    ClickShown("NoteSettingsButton", 3);
    GameObject* row = ShownInView("Note Opacity Slider");
    ASSERT_NE(row, nullptr);
    Handle<InputField> field = row->GetComponentInChildren<InputField>();
    ASSERT_TRUE(field);
    TypeInto(*field, "0.3");
    ASSERT_NEAR(scene->NoteOpacity, 0.3f, 1e-4f);
    Frame(3);
    const Image after = ReadFrame();
    Dump(after, "opacity-after");
    const Seen dim = NotesOf(after, kLowPitch);
    const auto level = [](const Seen& seen) { return seen.mean.r + seen.mean.g + seen.mean.b; };
    EXPECT_TRUE(dim.pixels < bright.pixels / 2 || level(dim) < level(bright) * 0.6f)
        << "the notes are as bright as before: " << dim.pixels << " pixels of " << level(dim) << " against "
        << bright.pixels << " of " << level(bright);
}

}  // namespace
