// Every named segmented control that reaches the settings dispatcher, clicked as a user clicks it in
// the window that holds it: the settings window's tabs, the create-video window, the sync panel and
// the presets gallery in the desktop layout, the category panels in the touch layout. Each click
// must change what its row says it changes, and nothing did so before the click.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/SettingsPlayer.h"
#include "platform/ui/ui.h"
#include "playback/AudioSettingsClass.h"
#include "playback/Syncer.h"
#include "render/CreateVideo.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_panels/CameraSettings.h"
#include "ui/settings_panels/FixedSettingsPanel.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/NoteTextureSettings.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/settings_panels/tabs/SettingsVisual.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

class SegmentedDispatchJourney : public SceneHarness {
  protected:
    UIManager& UI() { return *UIManager::Instance; }
    SceneSingleton& S() { return *scene; }

    // The first shown object of that name, or at that path of names below any shown object,
    // scrolled into its list's view.
    GameObject* Shown(const std::string& path) {
        GameObject* found = FindShown(path);
        if (found) ScrollIntoView(*found);
        return found;
    }
    void ClickNamed(const std::string& name) {
        GameObject* go = Shown(name);
        ASSERT_NE(go, nullptr) << "no shown object " << name;
        Click(go);
        Frame();
    }
    // Segment `index` of the named control: a segmented control's segment, or the index-th button
    // of a row of choice buttons.
    void ClickSegment(const std::string& control, int index) {
        Frame(2);
        GameObject* go = Shown(control);
        ASSERT_NE(go, nullptr) << "no shown control " << control;
        GameObject* target = nullptr;
        if (auto segmented = go->GetComponent<SegmentedControl>()) {
            ASSERT_LT(index, static_cast<int>(segmented->segments.size())) << control;
            target = segmented->segments[static_cast<size_t>(index)]->gameObject();
        } else {
            auto buttons = go->GetComponentsInChildren<Button>(false);
            ASSERT_LT(index, static_cast<int>(buttons.size())) << control;
            target = buttons[static_cast<size_t>(index)]->gameObject();
        }
        ScrollIntoView(*target);
        Click(target);
        Frame();
    }

    struct Row {
        const char* control;
        int segment;
        std::function<void()> open;  // brings the control's window up (nothing when it is up)
        std::function<bool()> done;  // the row's effect
    };
    // The touch layout, chosen with the advanced tab's layout control.
    void ToTouchLayout() {
        Run({"UI Mode Control", 0, [this] { ClickNamed("SettingsAdvancedTabButton"); },
             [this] { return !S().UseDesktopUI; }});
        Frame(3);
        ASSERT_TRUE(UI().SettingsAdvanced) << "the touch window opens on the advanced tab";
    }
    void Run(const Row& row) {
        SCOPED_TRACE(row.control);
        if (row.open) row.open();
        ASSERT_FALSE(row.done()) << "the effect holds before the click";
        ClickSegment(row.control, row.segment);
        EXPECT_TRUE(row.done()) << "segment " << row.segment;
    }
};

TEST_F(SegmentedDispatchJourney, DesktopWindowsControlsActThroughTheDispatcher) {
    StartProgram();
    ASSERT_TRUE(S().UseDesktopUI);
    SettingsPanelClass& window = *UI().SettingsPanelClass;
    auto colorTab = [this] {
        if (!UI().SettingsColor) ClickNamed("ColorButton");
    };
    auto visualTab = [this] {
        if (!UI().SettingsVisual) ClickNamed("VisualSettingsButton");
    };
    auto advancedTab = [this] {
        if (!UI().SettingsAdvanced) ClickNamed("SettingsAdvancedTabButton");
    };
    // The create-video window from the settings window's video button, and its settings page.
    auto createVideo = [this] {
        if (UI().CreateVideo) return;
        ClickNamed("CreateVideoButton");
        ASSERT_TRUE(UI().CreateVideo);
    };
    auto createVideoSettings = [&] {
        createVideo();
        if (!UI().CreateVideo->CreateVideoSettings->activeSelf()) ClickNamed("CreateVideoPanel/Buttons/SettingsButton");
    };
    const Row rows[] = {
        {"ColorModeControl", 3, colorTab, [this] { return S().ColorMode == "gradient"; }},
        {"GradientDirectionControl", 2, colorTab, [this] { return S().GradientDirection == "diagonal"; }},
        {"Track Color Mode Control", 2, [this] { ClickSegment("ColorModeControl", 4); },
         [this] { return S().TrackColorMode == "dividePoint"; }},
        {"ColorTimeSwitchControl", 1, colorTab,
         [this] { return UI().SettingsColor->ColorTimeSettings->activeSelf(); }},
        {"BackgroundTypeControl", 1, visualTab, [this] { return S().BackgroundType == "singleColor"; }},
        {"Aspect Ratio Control", 2, advancedTab, [this] { return S().AspectRatio == "1:1"; }},
        {"Aspect Guide Control", 1, advancedTab,
         [this] { return S().AspectGuideOn && UI().AspectGuide && UI().AspectGuide->activeSelf(); }},
        {"Framerate Control", 0, advancedTab, [this] { return S().Framerate == 30; }},
        {"Load Sample Control", 1, advancedTab, [this] { return !S().LoadSamplePieces; }},
        {"Video Framework Control", 1, advancedTab, [this] { return S().UseAVProVideo; }},
        {"Resolution Control", 0, advancedTab, [this] { return S().Resolution == "720p"; }},
        // Shown in a screenshot build only: the tab is opened again as such a build.
        {"Screenshot Resolution Control", 3,
         [&] {
             S().screenshotBuild = true;
             ClickNamed("VisualSettingsButton");
             advancedTab();
         },
         [this] { return S().screenshotAspect == 2.1666667f; }},
        {"RenderFrameworkControl", 1, createVideo, [this] { return !S().UseMovieCapture; }},
        {"Capture Framerate Control", 1, createVideoSettings, [this] { return S().RenderFramerate == 60; }},
        {"Video Resolution Control", 0, createVideoSettings, [this] { return S().VideoResolution == "720p"; }},
        {"Video Quality Control", 2, createVideoSettings, [this] { return S().VideoQuality == "best"; }},
        {"RenderAspectRatioControl", 1, createVideoSettings, [this] { return S().RenderAspectRatio == "1:1"; }},
    };
    for (const Row& row : rows) Run(row);

    // Back from the settings page, closed, opened again: the controls show the choices made.
    ClickNamed("CreateVideoSettings/BackButton");
    ClickNamed("CreateVideoPanel/Buttons/CloseButton");
    EXPECT_FALSE(UI().CreateVideo);
    createVideoSettings();
    Frame(3);
    CreateVideo& cv = *UI().CreateVideo;
    EXPECT_EQ(cv.RenderFrameworkControl->selectedSegment, 1);
    EXPECT_EQ(cv.CaptureFramerateControl->selectedSegment, 1);
    EXPECT_EQ(cv.VideoResolutionControl->selectedSegment, 0);
    EXPECT_EQ(cv.VideoQualityControl->selectedSegment, 2);
    EXPECT_EQ(cv.RenderAspectRatioControl->selectedSegment, 1);
    ClickNamed("CreateVideoSettings/BackButton");
    ClickNamed("CreateVideoPanel/Buttons/CloseButton");

    // The sync panel, from the player tab's sync button.
    ClickNamed("PlayerButton");
    ASSERT_TRUE(UI().SettingsPlayer);
    Run({"SyncWindowLengthControl", 3, [this] { ClickNamed("SyncButton"); },
         [this] { return S().SyncWindowLength == 90; }});
    ASSERT_TRUE(UI().Syncer);
    UI().Syncer->CloseAction();
    Frame(2);

    // The presets gallery, from the visual tab's presets button.
    Run({"PresetCategoryControl", 1,
         [&] {
             ClickNamed("VisualSettingsButton");
             ClickNamed("PresetsGalleryButton");
             ASSERT_TRUE(UI().PresetGallery) << "the presets button opens the gallery";
             EXPECT_TRUE(UI().PresetGalleryPanel->activeInHierarchy());
             EXPECT_FALSE(UI().SettingsVisualTabPanel->activeInHierarchy()) << "in place of the tab";
             EXPECT_EQ(UI().PresetGalleryPanel->transform()->parent(), window.DesktopParentPanel->transform())
                 << "in the window's tab area";
         },
         [this] { return S().PresetCategory == "particle"; }});
    ClickNamed("PresetGallery/Buttons/CloseButton");
    EXPECT_FALSE(UI().PresetGallery);
    EXPECT_TRUE(UI().SettingsVisualTabPanel->activeInHierarchy()) << "the tab returns";
}

// The touch layout, chosen in the advanced tab: each category panel opens from its tab's button and
// its tab bar shows the page clicked; the MIDI panel opens on the section its button names.
TEST_F(SegmentedDispatchJourney, TouchPanelsControlsActThroughTheDispatcher) {
    StartProgram();
    ToTouchLayout();

    struct PanelRow {
        const char* control;
        const char* tab;
        const char* opener;
        Handle<GameObject> UIManager::*object;
        std::function<FixedSettingsPanel*()> panel;
    };
    const PanelRow panels[] = {
        {"NoteSettingsControl", "VisualSettingsButton", "NoteSettingsButton", &UIManager::NoteSettingsPanel,
         [this] { return UI().NoteSettings.Get(); }},
        {"NoteTextureSettingsControl", "VisualSettingsButton", "NoteTextureSettingsButton",
         &UIManager::NoteTextureSettingsPanel, [this] { return UI().NoteTextureSettings.Get(); }},
        {"BackgroundSettingsControl", "VisualSettingsButton", "BackgroundSettingsButton",
         &UIManager::BackgroundSettingsPanel, [this] { return UI().BackgroundSettings.Get(); }},
        {"VideoSettingsControl", "VisualSettingsButton", "VideoSettingsButton", &UIManager::VideoSettingsPanel,
         [this] { return UI().VideoSettings.Get(); }},
        {"CameraSettingsControl", "InputButton", "CameraSettingsButton", &UIManager::CameraSettingsPanel,
         [this] { return UI().CameraSettings.Get(); }},
        {"MIDISettingsControl", "PlayerButton", "MIDISettingsButton", &UIManager::MIDISettingsPanel,
         [this] { return UI().MIDISettingsClass.Get(); }},
    };
    for (const PanelRow& p : panels) {
        Run({p.control, 1,
             [&] {
                 ClickNamed(p.tab);
                 ClickNamed(p.opener);
                 ASSERT_TRUE(p.panel()) << p.opener << " opens its panel";
                 EXPECT_FALSE(UI().SettingsPanel->activeSelf()) << "in place of the settings window";
             },
             [&] { return p.panel() && p.panel()->shownPage == 1; }});
        // The tab bar answers its own clicks; the dispatcher's row by the bar's name does the same.
        UI().segmentedControlHandler(p.control, 0);
        EXPECT_EQ(p.panel()->shownPage, 0) << p.control;
        ASSERT_TRUE(UI().*p.object);
        ClickNamed(std::string((UI().*p.object)->name) + "/Buttons/CloseButton");
        EXPECT_FALSE(p.panel()) << p.control;
        EXPECT_TRUE(UI().SettingsPanel->activeSelf()) << "the settings window returns";
    }

    // The MIDI button of the input tab opens the live-input section, the player tab's the playback one.
    for (const auto& [tab, page] : {std::pair{"InputButton", 1}, std::pair{"PlayerButton", 0}}) {
        ClickNamed(tab);
        ClickNamed("MIDISettingsButton");
        ASSERT_TRUE(UI().MIDISettingsClass) << tab;
        Frame(2);
        EXPECT_EQ(UI().MIDISettingsClass->shownPage, page) << tab;
        EXPECT_EQ(UI().MIDISettingsClass->TabControl->selectedSegment, page) << tab;
        ClickNamed(std::string(UI().MIDISettingsPanel->name) + "/Buttons/CloseButton");
    }

    // The audio file panel's coarse offset, on its offset page.
    Run({"Audio Time Offset Control", 3,
         [this] {
             ClickNamed("PlayerButton");
             ClickNamed("AudioSettingsButton");
             ASSERT_TRUE(UI().AudioSettingsClass);
             ClickSegment("AudioSettingsControl", 0);
         },
         [this] { return S().audioTimeLargeOffset == 10; }});
    ClickNamed("CloseAudioSettingsButton");
    EXPECT_FALSE(UI().AudioSettingsClass);

    // The touch presets gallery, from the visual tab, in place of the settings window.
    Run({"PresetCategoryControl", 1,
         [this] {
             ClickNamed("VisualSettingsButton");
             ClickNamed("PresetsGalleryButton");
             ASSERT_TRUE(UI().PresetGallery) << "the presets button opens the gallery";
             EXPECT_FALSE(UI().SettingsPanel->activeSelf());
         },
         [this] { return S().PresetCategory == "particle"; }});
}

// The touch note-texture panel's file button lists the texture files; Cancel changes nothing and
// brings the panel back, and a sample texture cannot be deleted.
TEST_F(SegmentedDispatchJourney, TouchNoteTextureChooserCancelsAndKeepsSamples) {
    StartProgram();
    ToTouchLayout();
    ClickNamed("VisualSettingsButton");
    ClickNamed("NoteTextureSettingsButton");
    ASSERT_TRUE(UI().NoteTextureSettings);
    const std::string file = S().NoteTextureFile;
    ASSERT_FALSE(file.empty());
    ClickSegment("NoteTextureSettingsControl", 0);
    Frame(2);
    auto fileRows = UI().NoteTextureSettingsPanel->GetComponentsInChildren<NameButtonControl>(false);
    ASSERT_EQ(fileRows.size(), 1u) << "the texture page holds the file button";
    Click(fileRows[0]->ButtonComponent->gameObject());
    Frame(2);
    ASSERT_TRUE(UI().ModalWindowScrollSelection) << "the chooser opens";
    ModalWindowScrollSelection& chooser = *UI().ModalWindowScrollSelection;
    ASSERT_TRUE(chooser.modalWindowScrollerController);
    const auto& rows = *chooser.modalWindowScrollerController->_data;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[static_cast<size_t>(chooser.modalWindowScrollerController->selectedIndex)].Name, file)
        << "the current file is selected";

    Click(chooser.modalWindowScrollerButton2->gameObject());
    ASSERT_TRUE(UI().ModalWindowAlert) << "Delete File asks first";
    EXPECT_EQ(UI().ModalWindowAlert->modalWindowTitle->text, "Cannot Delete Sample File");
    Click(UI().ModalWindowAlert->modalWindowOkButton->gameObject());
    Frame(60);  // the alert fades out
    EXPECT_FALSE(UI().SettingsPanel->activeSelf()) << "the settings window stays away behind the panel";

    ASSERT_TRUE(UI().ModalWindowScrollSelection) << "the chooser stays open under the alert";
    Click(UI().ModalWindowScrollSelection->modalWindowScrollerCancelButton->gameObject());
    Frame(2);
    EXPECT_FALSE(UI().ModalWindowScrollSelectionPanel->GetComponent<WindowManager>()->isOn()) << "the chooser closes";
    EXPECT_EQ(S().NoteTextureFile, file);
    ASSERT_TRUE(UI().NoteTextureSettings);
    EXPECT_TRUE(UI().NoteTextureSettingsPanel->activeInHierarchy()) << "the panel is back";
}

// Text typed into a field of the window arrives once.
TEST_F(SegmentedDispatchJourney, TypedSpeedReachesTheFieldOnce) {
    StartProgram();
    ClickNamed("VisualSettingsButton");
    InputField& field = *UI().SettingsVisual->AnimationSpeedValueText;
    Click(field.gameObject());
    field.SelectAll();
    Type("1.5");
    EXPECT_EQ(field.text(), "1.5");
    EXPECT_FLOAT_EQ(S().AnimationSpeed, 2.25f);
}

}  // namespace

namespace {

// The touch panels' own choice rows answer their clicks themselves; the dispatcher's row of the same
// name reaches the same action while the panel is open.
TEST_F(SegmentedDispatchJourney, TouchPanelsOwnChoicesAreReachedByTheirNames) {
    StartProgram();
    ToTouchLayout();
    struct NamedRow {
        const char* control;
        int segment;
        const char* tab;
        const char* opener;
        std::function<bool()> done;
    };
    const NamedRow rows[] = {
        {"UseMIDIJackControl", 1, "PlayerButton", "MIDISettingsButton", [this] { return S().UseMIDIJack; }},
        {"BackgroundImageToggleControl", 0, "VisualSettingsButton", "BackgroundSettingsButton",
         [this] { return !S().BackgroundImageOn; }},
        {"ToggleVFXEmittersControl", 1, "VisualSettingsButton", "ParticleSettingsButton",
         [this] { return S().VFXEmittersOn; }},
        {"Time Offset Control", 4, "VisualSettingsButton", "VideoSettingsButton",
         [this] { return S().videoTimeLargeOffset != 0; }},
        {"Camera Resolution Control", 3, "InputButton", "CameraSettingsButton",
         [this] { return S().CameraResolution == "4K"; }},
    };
    S().UseMIDIJack = false;
    S().BackgroundImageOn = true;
    S().VFXEmittersOn = false;
    S().videoTimeLargeOffset = 0;
    for (const NamedRow& row : rows) {
        SCOPED_TRACE(row.control);
        ClickNamed(row.tab);
        ClickNamed(row.opener);
        ASSERT_FALSE(UI().SettingsPanel->activeSelf()) << "a touch panel is open";
        ASSERT_FALSE(row.done());
        UI().segmentedControlHandler(row.control, row.segment);
        Frame(2);
        EXPECT_TRUE(row.done());
        ClickNamed("Buttons/CloseButton");
        Frame(2);
        EXPECT_TRUE(UI().SettingsPanel->activeSelf()) << "the panel closes";
    }
}

}  // namespace
