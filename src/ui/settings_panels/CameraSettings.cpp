/*
 * Runs the camera panel: sliders for the picture, three segmented choices for the capture, and a
 * button that switches the camera view. SetControls copies the scene's settings into the controls.
 * A capture choice goes the other way: it is stored in the scene, logged and saved as a
 * preference, and a camera that is in view is started again with it. The segments carry only an
 * index, so the value lists at the top must keep the same order as the titles in the build
 * function. Toggle, reset and close are passed on to the UI manager.
 */
#include "ui/settings_panels/CameraSettings.h"

#include <array>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "playback/LiveCamera.h"
#include "ui/settings_panels/FixedPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicControlType.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/UIManager.h"

namespace {

// A segment's index picks the entry here, and the entry's text is what the setting stores. A new
// back end therefore needs the same place in this list and in the control's titles.
const std::array<std::string, 3> kFrameworks{"Builtin", "DeviceCamera", "AVPro"};
constexpr std::array<int, 3> kFramerates{15, 30, 60};
const std::array<std::string, 4> kResolutions{"480p", "720p", "1080p", "4K"};
// The rows that SetControls refreshes, named without the spaces used in the table below. A slider
// added to that table needs its name here as well to be refreshed with the others.
constexpr const char* kValues[] = {"CameraOpacity",          "CameraScale",           "CameraRotation",
                                   "CameraDistortion",       "CameraCropTop",         "CameraCropBottom",
                                   "CameraCropLeft",         "CameraCropRight",       "CameraPositionTopBottom",
                                   "CameraPositionLeftRight", "CameraBrightness",     "CameraContrast",
                                   "CameraHue",              "CameraSaturation"};

// Selects the segment whose value is `value`; a value of none keeps the selection.
template <class Values, class V>
void Select(SegmentedControl* control, const Values& values, const V& value) {
    if (!control) return;
    // For a frame rate of 60 the match is at index 2, so the third segment is selected; a stored
    // 25 matches nothing and leaves the selection as it was.
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value) control->selectedSegment = static_cast<int>(i);
    // Without a highlight object only the index is recorded, and there is nothing to move.
    if (control->segmentHighlight) {
        control->SegmentClicked(control->selectedSegment, true, true);
        control->SetHighlightPosition(false);
    }
}

// After a choice: saved, and a running camera starts again with it.
void SaveAndRestart() {
    // Saving comes first and happens whether or not a camera is running.
    SavePreferencesLogged();
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    UIManager* ui = UIManager::Instance.Get();
    // When there is a UI manager its active camera is the one used, even if that is none; the
    // LiveCamera singleton is consulted only without a manager.
    LiveCamera* camera = ui ? ui->ActiveLiveCamera() : LiveCamera::Instance.Get();
    // With the camera view off the choice is just stored, to be used at a later start.
    if (s && s->CameraViewOn && camera) camera->StartCoroutine(camera->StartCamera());
}

}  // namespace

void CameraSettings::SetControls() {
    FixedSettingsPanel::SetControls();
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    // Without a scene the base class has still filled its part; the camera's own controls are left
    // as they are.
    if (!s) return;
    for (const char* name : kValues) ShowValue(name, 2);
    Select(CameraFrameworkControl.Get(), kFrameworks, s->CameraFramework);
    // The distortion row belongs to the "AVPro" back end alone and is hidden for the other two.
    ShowRow("CameraDistortion", s->CameraFramework == "AVPro");
    Select(CameraFramerateControl.Get(), kFramerates, s->CameraFramerate);
    Select(CameraResolutionControl.Get(), kResolutions, s->CameraResolution);
    UIManager::ShowCameraViewButton(ToggleCameraButton);
}

void CameraSettings::CameraFrameworkControlAction(int index) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // The size is cast to int so that a negative index is compared as a signed number and turned
    // away. An index outside the list keeps the stored back end, though the log, save and restart
    // still follow.
    if (index >= 0 && index < static_cast<int>(kFrameworks.size())) s->CameraFramework = kFrameworks[static_cast<size_t>(index)];
    Log("CameraFramework: ", s->CameraFramework);
    SaveAndRestart();
    // Repeats the rule from SetControls, since a new back end can make the row appear or vanish
    // while the panel is open.
    ShowRow("CameraDistortion", s->CameraFramework == "AVPro");
}

void CameraSettings::CameraFramerateControlAction(int index) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // The setting stores the rate itself and not the segment: index 1 stores 30.
    if (index >= 0 && index < static_cast<int>(kFramerates.size())) s->CameraFramerate = kFramerates[static_cast<size_t>(index)];
    Log("CameraFramerate: ", s->CameraFramerate);
    SaveAndRestart();
}

void CameraSettings::CameraResolutionControlAction(int index) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // Same bounds rule as for the other two choices; index 2 stores "1080p".
    if (index >= 0 && index < static_cast<int>(kResolutions.size()))
        s->CameraResolution = kResolutions[static_cast<size_t>(index)];
    Log("CameraResolution: ", s->CameraResolution);
    SaveAndRestart();
}

void CameraSettings::ToggleCameraButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) {
        ui->CameraViewButtonTapped();
        // Drawn after the tap has been handled, so the button shows the new state and not the one
        // before.
        UIManager::ShowCameraViewButton(ToggleCameraButton);
    }
}

void CameraSettings::ResetCameraSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetCameraSettings();
}

void CameraSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseCameraSettings();
}

namespace {

using C = DynamicControlType;

// The title group comes first, then one group for each of the tabs "Transform", "Crop" and
// "Color". The capture choices are not in this table; the build function adds them above the first
// page.
const DefinitionTable& PhoneCameraTable() {
    static const DefinitionTable table{
        {FixedEntry({std::string("Camera Settings")})},
        {FixedSlider("Camera Opacity", "Opacity", 0, 100), FixedSlider("Camera Scale", "Scale", 0, 200),
         FixedSlider("Camera Rotation", "Rotation", 0, 360), FixedSlider("Camera Distortion", "Distortion", -2, 2),
         FixedSlider("Camera Position Top Bottom", "Position Y", -100, 100),
         FixedSlider("Camera Position Left Right", "Position X", -100, 100)},
        {FixedSlider("Camera Crop Top", "Crop Top", 0, 100), FixedSlider("Camera Crop Bottom", "Crop Bottom", 0, 100),
         FixedSlider("Camera Crop Left", "Crop Left", 0, 100), FixedSlider("Camera Crop Right", "Crop Right", 0, 100)},
        {FixedSlider("Camera Brightness", "Brightness", -1, 1), FixedSlider("Camera Contrast", "Contrast", 0, 2),
         FixedSlider("Camera Hue", "Hue", -360, 360), FixedSlider("Camera Saturation", "Saturation", 0, 2)}};
    return table;
}

using Action = void (CameraSettings::*)(int);

// Builds one labelled line of segments in the column and ties it to a method of the panel. The
// method comes in as a member pointer, so the three choices share this code; the handle is tested
// at each click because the panel may no longer exist.
Handle<SegmentedControl> Choice(Transform* column, const Handle<CameraSettings>& p, const std::string& label,
                                const std::string& name, std::vector<std::string> titles, Action action) {
    Handle<GameObject> line = CreateUIObject(name + " Panel", column);
    line->AddComponent<LayoutElement>()->preferredHeightValue = 40;
    return FixedPanelParts::LabelledSegments(line->transform(), label, name, titles, [p, action](int index) {
        if (p) (p.Get()->*action)(index);
    });
}

}  // namespace

Handle<GameObject> BuildCameraSettingsPanel() {
    // Unlike the background panel, this one hands over a reset action.
    Handle<GameObject> go = BuildFixedPanel<CameraSettings>("Camera Settings Prefab", PhoneCameraTable(),
                                                            "CameraSettingsControl", {"Transform", "Crop", "Color"},
                                                            &CameraSettings::ResetCameraSettingsAction);
    Handle<CameraSettings> p = go->GetComponent<CameraSettings>();
    // The capture choices and the camera switch head the transform page.
    Transform* column = FixedPanelParts::StripColumn(p->PageStrip(0, "CameraCapturePanel", 184));
    Transform* toggle = FixedPanelParts::StripLine(column, "ToggleCameraPanel");
    // The callback only forwards to the panel, which asks the UI manager to switch the view and
    // then redraws this button.
    p->ToggleCameraButton = FixedPanelParts::IconButton(toggle, "ToggleCameraButton",
                                                        "Icons/cameraIconGray.imageset/cameraIconGray x3", [p] {
                                                            if (p) p->ToggleCameraButtonAction();
                                                        });
    Handle<Label> caption = BuildLabel(toggle, "ToggleCameraLabel", "Camera View");
    caption->gameObject()->AddComponent<LayoutElement>()->flexibleWidthValue = 1;
    // The titles repeat kFrameworks in the same order, as the action turns the segment's index
    // straight into an entry of that list.
    p->CameraFrameworkControl = Choice(column, p, "Back End", "Camera Framework Control",
                                       {"Builtin", "DeviceCamera", "AVPro"}, &CameraSettings::CameraFrameworkControlAction);
    // The third back end exists on some systems only.
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    // "AVPro" stands last, so a count of 2 drops it without shifting the indices of the other two.
    // Without a scene it counts as not available.
    p->CameraFrameworkControl->numberOfSegments = s && s->UseAVProCamera ? 3 : 2;
    // The titles are text while kFramerates holds numbers; only the shared order links them.
    p->CameraFramerateControl = Choice(column, p, "Frame Rate", "Camera Framerate Control", {"15", "30", "60"},
                                       &CameraSettings::CameraFramerateControlAction);
    // Four titles for the four entries of kResolutions, again matched by position.
    p->CameraResolutionControl = Choice(column, p, "Resolution", "Camera Resolution Control",
                                        {"480p", "720p", "1080p", "4K"}, &CameraSettings::CameraResolutionControlAction);
    return go;
}
