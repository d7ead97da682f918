/*
 * Runs the chosen camera and hands its picture to the scene's camera view. A start first stops the
 * running device, finds the view's renderer, opens the new device and waits up to five seconds for
 * a frame before the view is laid out. After that, each Update passes new frames on through
 * textureOutput. Stopping releases the device and the texture and clears the material.
 */
#include "playback/LiveCamera.h"

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/devices/camera.h"
#include "platform/render/render.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"

namespace {
// Seconds to wait for the first frame before the view is laid out anyway.
constexpr double kFirstFrameWait = 5;
}  // namespace

// Defined here because the header just declares CameraDevice, and destroying a unique_ptr needs
// the full type.
LiveCamera::LiveCamera() = default;
LiveCamera::~LiveCamera() = default;

void LiveCamera::Awake() {
    TakeSingleton(Instance, this);
}

void LiveCamera::OnDestroy() {
    StopCamera();
}

void LiveCamera::Update() {
    TakeFrame();
}

// If the device reports no new frame, textureOutput keeps the one it had.
void LiveCamera::TakeFrame() {
    if (cameraDevice && cameraDevice->IsRunning() && cameraDevice->Update())
        textureOutput = cameraDevice->texture();
}

Routine LiveCamera::StartCamera() {
    Log("STARTING CAMERA PREVIEW");
    StopCamera();
    UIManager* ui = UIManager::Instance.Get();
    if (ui) ui->BuildCameraViewObjects();
    rawImage = ui && ui->cameraView ? ui->cameraView->GetComponent<MeshRenderer>() : Handle<MeshRenderer>();
    // The desktop grants the camera without asking.
    co_await StartCameraAsync();
}

Routine LiveCamera::StartCameraAsync() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    MIDIControl* media = MIDIControl::Instance.Get();
    UIManager* ui = UIManager::Instance.Get();
    if (!s || !media || !ui) co_return;
    const int index = media->selectedVideoInput;
    if (index != -1 && (s->CameraFramework == "Builtin" || s->CameraFramework == "DeviceCamera")) {
        Log(s->CameraFramework, " StartCameraAsync");
        // Both back ends are the same cameras here; each opens the device chosen in the list.
        auto device = std::make_unique<CameraDevice>();
        // The device becomes cameraDevice once both steps succeed. On failure the local object is
        // destroyed and the view is left as it was.
        if (!device->Open(index, 1920, 1080, 60) || !device->Start()) {
            Log("StartCameraAsync failed - ",
                device->error().empty() ? "no camera at that index" : device->error());
            co_return;
        }
        cameraDevice = std::move(device);
        const double started = Time::realtimeSinceStartup();
        // Frames are fetched here as well, so the wait can end between two Updates. If StopCamera
        // runs meanwhile, TakeFrame does nothing and the time limit ends the loop.
        for (;;) {
            TakeFrame();
            if (textureOutput) break;
            if (Time::realtimeSinceStartup() - started > kFirstFrameWait) {
                Log("Waited for 5 sec - no texture width");
                break;
            }
            co_await WaitForSecondsRealtime(0.025f);
        }
        if (textureOutput) {
            Log("Started Camera");
            aspectRatio = float(textureOutput->width()) / float(textureOutput->height());
        }
    }
    if (ui->cameraViewPanel) ui->cameraViewPanel->SetActive(s->CameraViewOn && s->CameraFramework != "AVPro");
    ui->UpdateCameraView();
}

// May be called when nothing runs. Clearing the map keeps the last picture from staying on the
// quad.
void LiveCamera::StopCamera() {
    if (cameraDevice) cameraDevice->Stop();
    cameraDevice.reset();
    textureOutput.reset();
    if (MeshRenderer* r = rawImage.Get())
        if (std::shared_ptr<Material> m = r->sharedMaterial()) m->SetTexture("_BaseMap", nullptr);
}
