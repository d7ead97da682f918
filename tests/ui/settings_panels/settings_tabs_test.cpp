// The visual, input and advanced tabs of the settings window, opened with the window's buttons and
// operated through the UI event system: every control writes its setting, the scene follows, the
// preferences file holds the change, and the category buttons open their panels.

#include "platform/core/text.h"
#include "tabs_fixture.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/CameraSettings.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/tabs/SettingsAdvanced.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/settings_panels/tabs/SettingsInput.h"
#include "ui/settings_panels/tabs/SettingsVisual.h"
#include "ui/settings_panels/tabs/TabTemplates.h"
#include "ui/shell/ModalWindowScrollSelection.h"

namespace {

TEST_F(TabsTest, EveryTabOpensFromItsButtonAndTheIconFollows) {
    // Four paths are written out and four come from the constants, so the lookup is checked by
    // both routes before any tab is opened.
    for (const char* path : {"UI/SettingsColorTabPanel", "UI/SettingsVisualTabPanel", "UI/SettingsInputTabPanel",
                             "UI/SettingsAdvancedTabPanel", TabTemplates::ColorTab, TabTemplates::VisualTab,
                             TabTemplates::InputTab, TabTemplates::AdvancedTab})
        EXPECT_TRUE(HasTemplate(path)) << path;
    struct Case {
        const char* button;
        // The handles are looked up inside the lambdas, so they are read after the click and not
        // when the table is built.
        std::function<bool()> open;
        bool white;
    } cases[] = {
        {"ColorButton", [&] { return static_cast<bool>(ui->SettingsColor); }, true},
        {"VisualSettingsButton", [&] { return static_cast<bool>(ui->SettingsVisual); }, false},
        {"InputButton", [&] { return static_cast<bool>(ui->SettingsInput); }, false},
        {"SettingsAdvancedTabButton", [&] { return static_cast<bool>(ui->SettingsAdvanced); }, false},
    };
    for (const Case& c : cases) {
        Click(c.button);
        Frames(1);
        EXPECT_TRUE(c.open()) << c.button;
        const Color tint = ui->SettingsPanelClass->tabImage->color;
        // The tint counts as white when red and blue are both 1. Of the four tabs, the colour tab
        // alone expects that.
        EXPECT_EQ(tint.b == 1 && tint.r == 1, c.white) << c.button;
        // One tab at a time, under the window's tab area.
        int tabs = 0;
        // Inactive children and objects with another tag are passed over, so a count of 1 means
        // that the previous tab is gone or hidden.
        for (Transform* child : ui->SettingsPanelClass->DesktopParentPanel->transform()->children())
            if (child->gameObject()->activeSelf() && child->gameObject()->tag == "MainSettingsPanel") ++tabs;
        EXPECT_EQ(tabs, 1) << c.button;
    }
    EXPECT_FALSE(ui->SettingsColor);
    EXPECT_FALSE(ui->SettingsVisual);
}

TEST_F(TabsTest, VisualTabSwitchesSpeedDirectionAndIconsWriteTheirSettings) {
    Click("VisualSettingsButton");
    SettingsVisual& tab = *ui->SettingsVisual;
    EXPECT_TRUE(tab.NotesSwitch->isOn());
    EXPECT_EQ(tab.AnimationSpeedValueText->text(), "0.75");
    EXPECT_FLOAT_EQ(tab.AnimationSpeedSlider->value(), 0.75f);

    // A switch: the setting flips, one undo step, the preferences file holds it.
    const size_t steps = UndoSteps();
    // The switch is clicked through the event system, so the control's own handler has to carry
    // the change to the setting, the undo history and the file.
    Click(*tab.NotesSwitch->gameObject());
    EXPECT_FALSE(state->NotesOn);
    EXPECT_FALSE(tab.NotesSwitch->isOn());
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_NE(PreferencesText().find("<NotesOn>false</NotesOn>"), std::string::npos);
    // Switching back leaves NotesOn true, which the icon click below relies on when it expects
    // false.
    Click(*tab.NotesSwitch->gameObject());
    EXPECT_TRUE(state->NotesOn);

    // An icon: no undo step; the notes icon shows twice the inactive alpha until a refresh.
    const size_t before = UndoSteps();
    Click(*tab.NotesButton->gameObject());
    EXPECT_FALSE(state->NotesOn);
    EXPECT_FLOAT_EQ(tab.NotesButton->targetGraphic->color.a, 2 * ui->inactiveButtonAlpha);
    EXPECT_EQ(UndoSteps(), before);
    tab.SetControls();
    EXPECT_FLOAT_EQ(tab.NotesButton->targetGraphic->color.a, ui->inactiveButtonAlpha);

    // The speed typed past its limits is held to 0..2; the comma reads as a point.
    struct Typed {
        const char* text;
        const char* shown;
        float speed;
    } typed[] = {{"3", "2", 3}, {"-1", "0", 0}, {"1,5", "1.5", 2.25f}};
    for (const Typed& t : typed) {
        Type(*tab.AnimationSpeedValueText, t.text);
        EXPECT_EQ(tab.AnimationSpeedValueText->text(), t.shown) << t.text;
        EXPECT_FLOAT_EQ(state->AnimationSpeed, t.speed) << t.text;
    }
    // Text that is not a number leaves the last valid speed, 2.25 from "1,5", in place.
    Type(*tab.AnimationSpeedValueText, "abc");
    EXPECT_FLOAT_EQ(state->AnimationSpeed, 2.25f);

    // The direction writes through the settings; an undo brings the piano-roll mode back with it.
    ClickSegment(*tab.AnimationDirectionControl, 1);
    EXPECT_EQ(state->AnimationDirection, "up");
    // Choosing "up" also switches the piano-roll mode off, so one undo has to restore two
    // settings.
    EXPECT_FALSE(state->pianoRollMode);
    state->UndoButtonAction();
    Frames(2);
    EXPECT_EQ(state->AnimationDirection, "down");
    EXPECT_TRUE(state->pianoRollMode);

    ClickSegment(*tab.BackgroundTypeControl, 2);
    EXPECT_EQ(state->BackgroundType, "dynamic");
}

TEST_F(TabsTest, EveryCategoryButtonOpensItsPanelInTheTabArea) {
    // Button names repeat between tabs, "MIDISettingsButton" being on both the input and the
    // player tab, so the tab is part of the case and is clicked first.
    struct Case {
        const char* tab;
        const char* button;
        const char* panel;
    } cases[] = {
        {"VisualSettingsButton", "NoteSettingsButton", "NoteSettingsDynamic"},
        {"VisualSettingsButton", "NoteTextureSettingsButton", "TextureSettingsDynamic"},
        {"VisualSettingsButton", "KeyboardSettingsButton", "KeyboardSettingsDynamic"},
        {"VisualSettingsButton", "GlowSettingsButton", "GlowSettingsDynamic"},
        {"VisualSettingsButton", "LightSettingsButton", "LightSettingsDynamic"},
        {"VisualSettingsButton", "ParticleSettingsButton", "ParticleSettingsDynamic"},
        {"VisualSettingsButton", "SaberSettingsButton", "SaberSettingsDynamic"},
        {"VisualSettingsButton", "BackgroundSettingsButton", "BackgroundSettingsDynamic"},
        {"VisualSettingsButton", "VideoSettingsButton", "VideoSettingsDynamic"},
        {"InputButton", "CameraSettingsButton", "CameraSettingsDynamic"},
        {"InputButton", "MIDISettingsButton", "MIDISettingsDynamic"},
        {"PlayerButton", "MIDISettingsButton", "MIDISettingsDynamic"},
        {"PlayerButton", "AudioSettingsButton", "AudioSettingsDynamic"},
    };
    for (const Case& c : cases) {
        Click(c.tab);
        Click(c.button);
        Frames(2);
        ASSERT_TRUE(ui->DynamicSettingsPanel) << c.button;
        EXPECT_EQ(ui->DynamicSettingsPanel->name, c.panel);
        // Opened from the window, a panel goes into the window's tab area, the same parent that
        // holds the tabs.
        EXPECT_EQ(ui->DynamicSettingsPanel->transform()->parent(),
                  ui->SettingsPanelClass->DesktopParentPanel->transform());
        EXPECT_FALSE(ui->DynamicSettingsPanelClass->ControlObjects.empty()) << c.panel;
        // Its close button brings the tab back.
        es->Click(FindUnder(ui->DynamicSettingsPanel->transform(), "CloseButton"));
        // Closing is followed by frames before the handle is tested and before the next case
        // clicks a tab.
        Frames(2);
        EXPECT_FALSE(ui->DynamicSettingsPanel) << c.panel;
    }
    // The lighting panels open from their panels' "Adjust Lighting" rows.
    Click("VisualSettingsButton");
    Click("NoteSettingsButton");
    // The rows are built in the frames after opening, so the lighting row cannot be found and
    // clicked before these have run.
    Frames(2);
    es->Click(FindUnder(ui->DynamicSettingsPanel->transform(), "Note Lighting Lighting Button"));
    Frames(2);
    EXPECT_EQ(ui->DynamicSettingsPanel->name, "NoteSettingsDynamicLighting");
}

TEST_F(TabsTest, InputTabListsPollsAndLights) {
    // Starting from an empty device list makes the two inputs added further down a real change
    // that has to be reloaded.
    media->MIDIInputs.clear();
    Click("InputButton");
    SettingsInput& tab = *ui->SettingsInput;
    Frames(3);
    // The device lists are polled every 1.6 s of frames at the display frame rate.
    state->Framerate = 30;
    // At 30 frames a second the interval is 1.6 * 30 = 48 frames. Counting from 1, 47 updates
    // bring the counter to 48 and the next one polls and sets it back to 1. Update is called
    // directly so that no engine frame adds to the count.
    tab.inputPollFrameCount = 1;
    for (int i = 0; i < 47; ++i) tab.Update();
    EXPECT_EQ(tab.inputPollFrameCount, 48);
    tab.Update();
    EXPECT_EQ(tab.inputPollFrameCount, 1) << "the 48th frame polls again";

    // A list that changed is reloaded, one that did not keeps its rows.
    ScrollerRowData a, b;
    a.Name = "Piano A";
    b.Name = "Piano B";
    media->MIDIInputs = {a, b};
    media->selectedMIDIInput = 1;
    // The controller must take over both the rows and the selected index from the media object.
    tab.RefreshInputScrollers();
    ASSERT_NE(tab.MIDIInputScrollerController->_data, nullptr);
    EXPECT_EQ(tab.MIDIInputScrollerController->_data->size(), 2u);
    EXPECT_EQ(tab.MIDIInputScrollerController->selectedIndex, 1);
    // The expected results fit a comparison of the sizes and of whether each current name occurs
    // in the fresh list. Order does not matter, and {A, A} matches {A, B} because A is found for
    // both rows. Names are case-sensitive.
    struct Compare {
        std::vector<const char*> current, fresh;
        bool same;
    } compares[] = {{{"A", "B"}, {"B", "A"}, true}, {{"A", "A"}, {"A", "B"}, true}, {{"A", "B"}, {"A", "B", "C"}, false},
                    {{"A"}, {"a"}, false}};
    for (const Compare& c : compares) {
        std::vector<ScrollerRowData> x, y;
        // emplace_back returns the new row, so its name can be set in place; the other fields keep
        // their defaults.
        for (const char* n : c.current) x.emplace_back().Name = n;
        for (const char* n : c.fresh) y.emplace_back().Name = n;
        EXPECT_EQ(SettingsInput::CompareScrollerData(x, y), c.same);
    }

    tab.MIDIMonitorOn();
    EXPECT_EQ(tab.MidiMonitorImage->color, ui->UIBlueColorBright);
    tab.MIDIMonitorOff();
    EXPECT_EQ(tab.MidiMonitorImage->color, (Color{0.4f, 0.4f, 0.4f, 1}));

    // The clicks below toggle the setting, so their expected results hold only if it starts
    // switched on.
    ASSERT_TRUE(state->PlayExternalNotes);
    Click("PlayExternalNotesButton");
    EXPECT_FALSE(state->PlayExternalNotes);
    EXPECT_FLOAT_EQ(tab.PlayExternalNotesButton->color.a, ui->inactiveButtonAlpha);
    EXPECT_NE(PreferencesText().find("<PlayExternalNotes>false</PlayExternalNotes>"), std::string::npos);
    Click("PlayExternalNotesButton");
    EXPECT_EQ(tab.PlayExternalNotesButton->color, ui->UIBlueColorBright);

    // The starting value is recorded instead of assumed, and the second click puts the setting
    // back to it.
    const bool camera = state->CameraViewOn;
    Click(*tab.CameraViewSwitch->gameObject());
    EXPECT_EQ(state->CameraViewOn, !camera);
    EXPECT_EQ(tab.CameraViewSwitch->isOn(), !camera);
    Click(*tab.CameraViewSwitch->gameObject());
    EXPECT_EQ(state->CameraViewOn, camera);
}

TEST_F(TabsTest, AdvancedTabChoicesReachTheirActions) {
    Click("SettingsAdvancedTabButton");
    SettingsAdvanced& tab = *ui->SettingsAdvanced;
    Frames(2);
    // Both dependent rows start hidden; the guide row appears once a fitting aspect ratio is
    // chosen.
    EXPECT_FALSE(tab.AspectGuideControlPanel->activeSelf());
    EXPECT_FALSE(tab.ScreenshotResolutionControlPanel->activeSelf());
    EXPECT_EQ(tab.UIModeControl->selectedSegment, 1);

    ClickSegment(*tab.AspectRatioControl, 2);
    EXPECT_EQ(state->AspectRatio, "1:1");
    EXPECT_TRUE(tab.AspectGuideControlPanel->activeSelf()) << "the guide row shows at once";
    ClickSegment(*tab.AspectGuideControl, 1);
    EXPECT_TRUE(state->AspectGuideOn);
    // The guide object is dereferenced next, so the test stops here if switching the guide on did
    // not provide one.
    ASSERT_TRUE(ui->AspectGuide);
    EXPECT_TRUE(ui->AspectGuide->activeSelf());
    // The guide has the height of a 16:9 picture as wide as the scene: a width of 16 would give a
    // height of 9.
    EXPECT_FLOAT_EQ(ui->AspectGuide->GetComponent<SpriteRenderer>()->size.y, state->sceneWidth * 9 / 16);
    // Another aspect ratio has to hide both the guide in the scene and the row that controls it.
    ClickSegment(*tab.AspectRatioControl, 1);
    EXPECT_FALSE(ui->AspectGuide->activeSelf());
    EXPECT_FALSE(tab.AspectGuideControlPanel->activeSelf());

    ClickSegment(*tab.FramerateControl, 1);
    EXPECT_EQ(state->Framerate, 60);
    EXPECT_NE(PreferencesText().find("<Framerate>60</Framerate>"), std::string::npos);

    const bool tips = state->TooltipsOn;
    Click(*tab.TooltipsSwitch->gameObject());
    EXPECT_EQ(state->TooltipsOn, !tips);
    Click(*tab.TooltipsSwitch->gameObject());
    EXPECT_EQ(state->TooltipsOn, tips);

    // An unknown name is only logged; the notes position changes nothing.
    ui->segmentedControlHandler("No Such Control", 1);
    ClickSegment(*tab.NotesPositionControl, 1);
    EXPECT_EQ(state->NotesPosition, "fillScreen");
}

TEST_F(TabsTest, KeyChooserStoresTheKeyInThePieceAndDrawsItsSigns) {
    // A key such as "B♭" could be stored correctly and still not be drawn if the font had no glyph
    // for the sign, so the glyphs are checked on their own.
    Font& font = Font::Get(FontStyle::Regular);
    EXPECT_TRUE(font.GetGlyph(U'\u266D').present) << "flat sign";
    EXPECT_TRUE(font.GetGlyph(U'\u266F').present) << "sharp sign";
    // The chosen key is also written into the selected piece, so the list needs an entry and the
    // index must point at it.
    state->piecesList.emplace_back();
    state->selectedPieceIndex = 0;
    Click("ColorButton");
    Frames(2);
    Click("KeyButtonSingleColor");
    Frames(3);
    ModalWindowScrollSelection& chooser = *ui->ModalWindowScrollSelection;
    EXPECT_EQ(chooser.modalWindowScrollerTitle->text, "Choose Piece Key");
    ASSERT_NE(chooser.modalWindowScrollerController->_data, nullptr);
    EXPECT_EQ((*chooser.modalWindowScrollerController->_data)[1].Name, "B♭");
    chooser.modalWindowScrollerController->SelectRow(1);
    // The steps are counted after the row is selected, so the one added step belongs to the OK
    // click that stores the key.
    const size_t steps = UndoSteps();
    es->Click(chooser.modalWindowScrollerOkButton->gameObject());
    Frames(2);
    EXPECT_EQ(state->Key, "B♭");
    // The index is cast because it is signed, which is valid here since it was set to 0 above.
    EXPECT_EQ(state->piecesList[static_cast<size_t>(state->selectedPieceIndex)].Key, "B♭");
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(ui->SettingsColor->KeyButtonTexts.front()->text, "B♭");
    Draw("key-chosen");
}

TEST_F(TabsTest, TypedNumbersAreHeldToTheirBounds) {
    Handle<GameObject> go = CreateUIObject("Field", ui->SettingsCanvas.Get());
    auto field = go->AddComponent<InputField>();
    // The last column tells whether a number comes back. Numbers are written back into the field
    // within 0 to 2, a value on the limit stays as it is, and text that is no number, the empty
    // string included, stays untouched and yields no value.
    struct Case {
        const char* typed;
        const char* shown;
        bool number;
    } cases[] = {{"1,5", "1.5", true}, {"3", "2", true}, {"-1", "0", true}, {"2", "2", true}, {"abc", "abc", false},
                 {"", "", false}};
    for (const Case& c : cases) {
        // Setting the text without notification keeps change handlers out, so any difference in
        // the field comes from the check itself.
        field->SetTextWithoutNotify(c.typed);
        EXPECT_EQ(ui->CheckTextInputMaxMin(*field, 0, 2).has_value(), c.number) << c.typed;
        EXPECT_EQ(field->text(), c.shown) << c.typed;
    }
}

TEST_F(TabsTest, EachTabDrawsItsControls) {
    for (const char* button : {"ColorButton", "VisualSettingsButton", "InputButton", "SettingsAdvancedTabButton"}) {
        Click(button);
        Frames(3);
        const Image img = Draw(std::string("tab-") + button);
        // The tab area (right of the window's x = 0 .. 560) holds bright text and controls.
        int bright = 0;
        // Every second pixel is sampled in both directions, 270 columns by 250 rows or 67500
        // samples, so 300 bright ones are less than half a percent of the area.
        for (int y = 100; y < 600; y += 2)
            for (int x = 10; x < 550; x += 2) {
                const uint8_t* c = img.At(x, y);
                // The three channels are added, so the limit is an average above 150: white gives
                // 765 and counts, while a grey of 150 gives exactly 450 and does not.
                if (c[0] + c[1] + c[2] > 450) ++bright;
            }
        EXPECT_GT(bright, 300) << button;
    }
}

// With the phone layout the input tab's buttons open the fixed camera panel and the MIDI panel on
// its live-input section.
TEST_F(TabsTest, ThePhoneInputTabOpensTheFixedCameraAndMIDIPanels) {
    Click("InputButton");
    // The layout is switched after the tab has been opened, so the tab is the desktop one and the
    // setting takes effect when its buttons are clicked.
    state->UseDesktopUI = false;
    Click("CameraSettingsButton");
    Frames(2);
    ASSERT_TRUE(ui->CameraSettings) << "the camera panel of the phone layout";
    // The same button opens a dynamic panel in the desktop layout, so this confirms that the fixed
    // panel came instead of it and not in addition.
    EXPECT_FALSE(ui->DynamicSettingsPanel);
    ui->CloseCameraSettings();
    Frames(2);
    Click("MIDISettingsButton");
    Frames(2);
    ASSERT_TRUE(ui->MIDISettingsClass);
    EXPECT_EQ(ui->MIDISettingsClass->shownPage, 1) << "the live-input section";
    ui->CloseMIDISettings();
}

}  // namespace
