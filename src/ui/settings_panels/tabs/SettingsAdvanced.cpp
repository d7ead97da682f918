/*
 * Copies the stored settings from the scene singleton into the advanced tab's segmented controls,
 * turning each value into a segment index. Awake registers the tab with the window hub; Start then
 * runs SetControls and afterwards hides rows that this platform or setup does not offer.
 * SetControls can run again later, since it reports nothing back as an edit. The tooltips flag is
 * the one setting written here.
 */
#include "ui/settings_panels/tabs/SettingsAdvanced.h"

#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/UIManager.h"

namespace {

UIManager* UI() { return UIManager::Instance.Get(); }

// The index of `value` among `names`; a value not listed leaves the control as it was.
void ShowText(const Handle<SegmentedControl>& control, const std::string& value,
              std::initializer_list<const char*> names) {
    if (!control) return;
    int i = 0;
    for (const char* name : names) {
        if (value == name) control->selectedSegment = i;
        ++i;
    }
}

void ShowIndex(const Handle<SegmentedControl>& control, int index) {
    if (control) control->selectedSegment = index;
}

// The window size choice the window really has: none lit when the window manager or a drag gave
// it another size.
void ShowWindowSize(const Handle<SegmentedControl>& control) {
    if (!control) return;
    // Cleared first because ShowText leaves the index alone for an unlisted size; -1 then survives
    // and the highlight is hidden.
    control->selectedSegment = -1;
    ShowText(control, SceneSingleton::ShownResolution(), {"720p", "1080p", "fullscreen"});
    if (GameObject* highlight = control->segmentHighlight.Get()) highlight->SetActive(control->selectedSegment >= 0);
}

}  // namespace

void SettingsAdvanced::Awake() {
    if (UIManager* ui = UI()) ui->SettingsAdvanced = Handle<SettingsAdvanced>(this);
}

void SettingsAdvanced::OnDestroy() {
    // Clears the hub's handle only while it still points here, so a tab that registered later
    // keeps its place.
    if (UIManager* ui = UI(); ui && ui->SettingsAdvanced.Get() == this) ui->SettingsAdvanced.Reset();
}

void SettingsAdvanced::Start() {
    SetControls();
    if (AppEnv::IsMobilePlatform() && TooltipsSwitchPanel) TooltipsSwitchPanel->SetActive(false);
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (s && !s->AVProVideoAllowed && VideoFrameworkControlPanel) VideoFrameworkControlPanel->SetActive(false);
}

void SettingsAdvanced::SetControls() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    if (ScreenshotResolutionControlPanel) ScreenshotResolutionControlPanel->SetActive(s->screenshotBuild);
    if (AspectGuideControlPanel) AspectGuideControlPanel->SetActive(s->AspectRatio == "1:1");
    ShowIndex(AspectGuideControl, s->AspectGuideOn ? 1 : 0);
    ShowText(AspectRatioControl, s->AspectRatio, {"fillWindow", "16:9", "1:1", "9:16"});
    ShowWindowSize(ResolutionControl);
    // A control under an inactive parent is skipped and keeps its old index.
    if (VideoFrameworkControl && VideoFrameworkControl->gameObject()->activeInHierarchy())
        ShowIndex(VideoFrameworkControl, s->UseAVProVideo ? 1 : 0);
    // Two-way choices send every other value to one side: here anything but "fillScreen" shows
    // segment 1, and below any frame rate but 30 does.
    ShowIndex(NotesPositionControl, s->NotesPosition == "fillScreen" ? 0 : 1);
    ShowIndex(FramerateControl, s->Framerate == 30 ? 0 : 1);
    // The on state comes first in this control, so true gives 0, the reverse of the layout choice
    // below.
    ShowIndex(LoadSampleControl, s->LoadSamplePieces ? 0 : 1);
    ShowIndex(UIModeControl, s->UseDesktopUI ? 1 : 0);
    // A control already laid out shows the stored index at once, without reporting it.
    for (const Handle<SegmentedControl>* c : {&AspectRatioControl, &ResolutionControl, &FramerateControl,
                                              &NotesPositionControl, &LoadSampleControl, &UIModeControl,
                                              &VideoFrameworkControl, &AspectGuideControl})
        if (SegmentedControl* control = c->Get(); control && control->segmentHighlight)
            control->SegmentClicked(control->selectedSegment, true, false);
    if (Switch* sw = TooltipsSwitch.Get(); sw && sw->gameObject()->activeInHierarchy()) {
        sw->SetIsOnWithoutNotify(s->TooltipsOn);
        sw->AnimateSwitch(false);
    }
}

void SettingsAdvanced::TooltipsSwitchAction() {
    SceneSingleton& s = *SceneSingleton::Instance;
    // Flips the stored flag rather than reading the switch, then makes the switch follow, so the
    // setting changes even when no switch is set. The scene singleton must exist here, as it is
    // used without a check.
    s.TooltipsOn = !s.TooltipsOn;
    if (Switch* sw = TooltipsSwitch.Get()) {
        sw->SetIsOnWithoutNotify(s.TooltipsOn);
        sw->AnimateSwitch(true);
    }
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
}

void SettingsAdvanced::HelpButtonAction() {
    if (UIManager* ui = UI()) ui->HelpButtonTapped();
}

void SettingsAdvanced::SupportForumButtonAction() {
    if (UIManager* ui = UI()) ui->SupportForumButtonAction();
}
