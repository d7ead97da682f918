// The live-camera layer: a quad in the scene (so that a rendered video holds it too) showing the
// live camera's texture, switched on and off and laid out from the camera settings.

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/devices/camera.h"
#include "platform/devices/window.h"
#include "platform/render/render.h"
#include "playback/LiveCamera.h"
#include "playback/MIDIControl.h"
#include "ui/settings_panels/CameraSettings.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/tabs/SettingsInput.h"
#include "ui/shell/SettingsIndicator.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"

// Safe to call repeatedly: once the panel exists, or while there is no main window, it returns at
// once. In the second case the handles stay null, so the callers test them, and a later call tries
// again.
void UIManager::BuildCameraViewObjects() {
    // The quad's mesh and material live in the GL context.
    if (cameraViewPanel || !Window::Main()) return;
    cameraViewPanel = GameObject::Create("CameraViewPanel", transform());
    cameraView = GameObject::Create("CameraView", cameraViewPanel->transform());
    cameraView->AddComponent<MeshFilter>()->SetMesh(Mesh::Plane());
    Handle<MeshRenderer> renderer = cameraView->AddComponent<MeshRenderer>();
    // The clone gives the quad a material of its own, so the properties that UpdateCameraView
    // writes do not reach the loaded one. If the material is not found, the quad gets none here,
    // and UpdateCameraView then only places it.
    if (std::shared_ptr<Material> m = Material::TryLoad("LiveCameraMaterial"))
        renderer->SetSharedMaterial(m->Clone());
    // Starts hidden; ToggleCameraView decides on each call whether the panel shows.
    cameraViewPanel->SetActive(false);
}

::LiveCamera* UIManager::ActiveLiveCamera() const {
    // The manager's own handle wins over the singleton. Both may be empty, so callers must test
    // the result for null.
    return LiveCamera ? LiveCamera.Get() : ::LiveCamera::Instance.Get();
}

// Applies SceneSingleton's CameraViewOn rather than flipping it, so the caller must set the flag
// first. Calling it again with the same flag brings the controls, the camera and the quad back in
// line with it.
void UIManager::ToggleCameraView() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    MIDIControl* media = MIDIControl::Instance.Get();
    ::LiveCamera* camera = ActiveLiveCamera();
    if (!s) return;
    BuildCameraViewObjects();
    // Every control that shows the camera's state follows it, whichever of them turned it.
    if (::SettingsInput* input = SettingsInput.Get())
        if (Switch* sw = input->CameraViewSwitch.Get()) {
            // Setting the switch without notifying keeps this update from counting as a new press
            // of the switch.
            sw->SetIsOnWithoutNotify(s->CameraViewOn);
            sw->AnimateSwitch(false);
        }
    if (::SettingsIndicator* indicator = SettingsIndicator.Get())
        ShowCameraViewButton(indicator->CameraViewButtonScene);
    if (::SettingsPanelClass* frame = SettingsPanelClass.Get())
        ShowCameraViewButton(frame->CameraViewButtonScene);
    if (::CameraSettings* panel = CameraSettings.Get()) ShowCameraViewButton(panel->ToggleCameraButton);
    if (::DynamicSettingsPanelClass* panel = DynamicSettingsPanelClass.Get()) panel->SetControls();
    if (s->CameraViewOn && media) {
        const int selected = media->selectedVideoInput;
        if (selected < 0 || selected >= static_cast<int>(media->VideoInputs.size())) {
            // An invalid choice falls back to the first camera when there is one.
            const bool known = s->CameraFramework == "Builtin" || s->CameraFramework == "DeviceCamera";
            // With any other framework the count stays 0, which turns the fallback below off and
            // leaves the selection alone.
            const int count = known ? static_cast<int>(CameraDevice::DeviceNames().size()) : 0;
            // The choice is tested again, now against the device list: with two devices, -1 or 2
            // becomes 0. This path does not call StartCamera itself but hands over to
            // SelectVideoInput.
            if ((selected < 0 || selected >= count) && count != 0) {
                media->selectedVideoInput = 0;
                media->SelectVideoInput();
            }
        } else if (camera) {
            // StartCamera runs as a coroutine, so the camera may have no texture yet when
            // UpdateCameraView runs below; the quad then gets its 16:9 shape.
            camera->StartCoroutine(camera->StartCamera());
        }
    } else if (!s->CameraViewOn && camera) {
        camera->StopCamera();
    }
    // Under the AVPro framework the quad stays hidden even while the camera view is on.
    if (cameraViewPanel) cameraViewPanel->SetActive(s->CameraViewOn && s->CameraFramework != "AVPro");
    UpdateCameraView();
}

// Reads every setting afresh, so it can run after any change to them. Before
// BuildCameraViewObjects has made the quad it does nothing.
void UIManager::UpdateCameraView() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !cameraViewPanel || !cameraView) return;
    ::LiveCamera* camera = ActiveLiveCamera();
    MeshRenderer* renderer = cameraView->GetComponent<MeshRenderer>().Get();
    std::shared_ptr<Material> m = renderer ? renderer->sharedMaterial() : nullptr;
    // Scale, crop, opacity and position are stored as percentages, so 100 becomes 1 here.
    const float scale = s->CameraScale / 100;
    const float W = s->sceneWidth, H = s->sceneHeight;
    std::shared_ptr<Texture> texture = camera ? camera->textureOutput : nullptr;
    if (m) {
        m->SetFloat("_CropLeft", s->CameraCropLeft / 100);
        m->SetFloat("_CropRight", s->CameraCropRight / 100);
        m->SetFloat("_CropTop", s->CameraCropTop / 100);
        m->SetFloat("_CropBottom", s->CameraCropBottom / 100);
        m->SetColor("_Color", Color{1, 1, 1, s->CameraOpacity / 100});
        m->SetColor("_BaseColor", Color{1, 1, 1, s->CameraOpacity / 100});
        m->SetFloat("_Brightness", s->CameraBrightness);
        m->SetFloat("_Contrast", s->CameraContrast);
        m->SetFloat("_Hue", s->CameraHue);
        m->SetFloat("_Saturation", s->CameraSaturation);
        m->SetFloat("_Rotation", s->CameraRotation);
        m->SetFloat("_Distortion", 0);
        m->SetTexture("_BaseMap", texture);
    }
    // The quad stands in the view like the performance video: the settings place it in scene units.
    float width = scale * W / 10, height = width / (16.0f / 9.0f);
    // A texture with a size replaces the 16:9 height by its own shape. With scale 1 and W 16 the
    // width is 1.6; a 640x480 texture gives 16 / 1.333 / 10 = 1.2, while without a texture the
    // height stays 0.9. The height test also keeps the aspect from dividing by zero.
    if (texture && texture->height() > 0) {
        const float aspect = float(texture->width()) / float(texture->height());
        height = scale * (W / aspect) / 10;
        if (m) {
            m->SetFloat("_Width", width);
            m->SetFloat("_Height", height);
        }
        Log("Updated Camera View");
    }
    // A top-bottom setting of 0 puts the quad half the scene height above its parent's origin:
    // with H 9, 0 gives 4.5 and 50 gives 9.
    cameraViewPanel->transform()->localPosition = {W * s->CameraPositionLeftRight / 100,
                                                   H * s->CameraPositionTopBottom / 100 + H * 0.5f, -0.2f};
    cameraView->transform()->SetLocalEulerAngles({s->CameraRotation + 90, -90, 90});
    // The plane's second dimension is its z axis, so the height goes there and y stays 0.
    cameraView->transform()->localScale = {width, 0, height};
}
