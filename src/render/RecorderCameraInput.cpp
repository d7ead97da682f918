/*
 * Draws frames into textures and passes their pixels to a MovieEncoder one frame late, so that
 * reading back does not stall the drawing. RecorderCameraInput asks its texture input for a
 * target, renders the main camera into it, commits it with a stamp taken from frameIndex and
 * reports the frame as rendered. The texture input reads that target back when the following frame
 * is committed, or at Flush. The time spent on the steps is added to the shared RenderFrameCosts
 * totals.
 */
#include "render/RecorderCameraInput.h"

#include <chrono>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/render/scene.h"
#include "render/VideoRenderer.h"

namespace {
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RenderFrameCosts& RenderFrameCosts::Totals() {
    static RenderFrameCosts totals;
    return totals;
}

// --- texture input

RecorderTextureInput::RecorderTextureInput(std::shared_ptr<MovieEncoder> recorder) : recorder_(std::move(recorder)) {}

// Reading pixels needs the render context, so a frame still pending when that is gone is dropped.
RecorderTextureInput::~RecorderTextureInput() {
    if (RenderContextAlive()) Flush();
}

int RecorderTextureInput::frameWidth() const {
    return recorder_->settings().width;
}
int RecorderTextureInput::frameHeight() const {
    return recorder_->settings().height;
}

// Asking twice without a Commit gives the same target, as the turn passes in Commit. A target of
// another size is replaced.
const std::shared_ptr<RenderTexture>& RecorderTextureInput::NextTarget(int width, int height) {
    std::shared_ptr<RenderTexture>& target = targets_[nextTarget_];
    if (!target || target->width() != width || target->height() != height)
        target = RenderTexture::Create(width, height, 24);
    return target;
}

void RecorderTextureInput::Commit(const std::shared_ptr<RenderTexture>& frame, int64_t timestampNs,
                                  std::function<void(const Image&)> look) {
    auto drawn = std::make_unique<Pending>();
    drawn->frame = frame;
    drawn->timestamp = timestampNs;
    drawn->look = std::move(look);
    drawn->drawn.Set();
    // The frame before is read back now: its drawing ran while this one's commands were made.
    Flush();
    pending_ = std::move(drawn);
    // With the turn passed, the next frame is drawn into the other target, so this one keeps its
    // picture until Flush has read it.
    if (frame == targets_[nextTarget_]) nextTarget_ = 1 - nextTarget_;
}

void RecorderTextureInput::Flush() {
    if (!pending_) return;
    RenderFrameCosts& costs = RenderFrameCosts::Totals();
    const double t0 = Seconds();
    pending_->drawn.Wait();
    const double t1 = Seconds();
    // Drawn, the frame is read at once: a read started earlier would wait for the frame after it.
    Image picture = recorder_->SpareFrame();
    pending_->frame->ReadPixelsBottomUp(picture);
    const double t2 = Seconds();
    // The callback must see the picture before the next line moves it away.
    if (pending_->look) pending_->look(picture);
    recorder_->CommitFrame(std::move(picture), pending_->timestamp, true);
    costs.drawWait += t1 - t0;
    costs.readBack += t2 - t1;
    costs.encode += Seconds() - t2;
    ++costs.frames;
    pending_.reset();
}

// --- camera input

RecorderCameraInput::RecorderCameraInput(std::shared_ptr<MovieEncoder> recorder, std::shared_ptr<RecordingClock> c,
                                         std::vector<Camera*> cams)
    : textureInput(CreateTextureInput(std::move(recorder))), clock(std::move(c)), cameras(std::move(cams)) {
    frameWidth = textureInput->frameWidth();
    frameHeight = textureInput->frameHeight();
    isReady = true;
}

RecorderCameraInput::~RecorderCameraInput() {
    RecorderCameraInput::Dispose();
}

std::unique_ptr<RecorderTextureInput> RecorderCameraInput::CreateTextureInput(std::shared_ptr<MovieEncoder> recorder) {
    return std::make_unique<RecorderTextureInput>(std::move(recorder));
}

void RecorderCameraInput::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    // The texture input goes first: its last Flush may still run a preview callback that uses this
    // object.
    textureInput.reset();
    previewTexture.reset();
}

void RecorderCameraInput::RenderCamera(Camera& camera, const std::shared_ptr<RenderTexture>& target) {
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    Camera* overlay = scene ? scene->overlayCamera.Get() : nullptr;
    std::shared_ptr<RenderTexture> overlayBefore = overlay ? overlay->targetTexture : nullptr;
    std::shared_ptr<RenderTexture> before = camera.targetTexture;
    camera.targetTexture = target;
    if (overlay && overlay->enabled()) overlay->targetTexture = target;
    camera.Render();
    camera.targetTexture = before;
    if (overlay && overlay->enabled()) overlay->targetTexture = overlayBefore;
}

void RecorderCameraInput::CommitFrame() {
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (disposed_ || !scene) return;
    const std::shared_ptr<RenderTexture> target = textureInput->NextTarget(frameWidth, frameHeight);
    const double t0 = Seconds();
    if (Camera* camera = scene->mainCamera.Get()) RenderCamera(*camera, target);
    RenderFrameCosts::Totals().draw += Seconds() - t0;
    const bool preview = scene->ShowRenderPreview && AppEnv::Platform() != RuntimePlatform::Android;
    // Multiplying before dividing keeps whole nanoseconds: frame 45 at 30 frames a second gives
    // 1500000000.
    const int64_t stamp = static_cast<int64_t>(frameIndex) * 1000000000LL / scene->RenderFramerate;
    // Every 16th frame's picture, once read back, becomes the preview.
    std::function<void(const Image&)> look;
    // The counter starts at 10, so the sixth frame with the preview on gives the first picture,
    // and the next ones follow sixteen frames apart. It stands still while the preview is off.
    if (preview && ++previewCounter >= 16) {
        previewCounter = 0;
        look = [this](const Image& picture) { UpdatePreviewTexture(picture); };
    }
    textureInput->Commit(target, stamp, std::move(look));
    ++frameIndex;
    if (VideoRenderer* renderer = scene->videoCaptureCam.Get()) renderer->frameRendered = true;
}

// The picture is copied because the encoder takes the original afterwards, and flipped because its
// rows arrive bottom first.
void RecorderCameraInput::UpdatePreviewTexture(const Image& picture) {
    if (picture.pixels.empty()) return;
    previewReady = true;
    previewTexture = std::make_shared<Image>(picture);
    previewTexture->FlipVertically();
    if (SceneSingleton* scene = SceneSingleton::Instance.Get())
        if (VideoRenderer* renderer = scene->videoCaptureCam.Get()) renderer->UpdateRenderPreview();
}
