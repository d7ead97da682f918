#pragma once
// Starts and stops the live camera picture shown in the scene: the camera chosen in the video
// input list runs into a texture that the camera view's quad shows.

#include <memory>

#include "platform/core/routine.h"
#include "platform/core/scene.h"

class CameraDevice;
class MeshRenderer;
class Texture;

class LiveCamera : public Component {
  public:
    static inline Handle<LiveCamera> Instance;

    // The running camera, or none.
    std::unique_ptr<CameraDevice> cameraDevice;
    // The texture the camera runs into, shown by the view while the camera runs.
    std::shared_ptr<Texture> textureOutput;
    // The renderer of UIManager.cameraView, found at each start.
    Handle<MeshRenderer> rawImage;
    // Width over height of the shown picture.
    float aspectRatio = 16.0f / 9.0f;

    LiveCamera();
    ~LiveCamera() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Stops what runs, then starts the selected camera (frame-spanning).
    Routine StartCamera();
    Routine StartCameraAsync();
    void StopCamera();
    // Takes the camera's newest frame into the shown texture; called each frame and by the
    // video renderer for each output frame.
    void TakeFrame();
};
