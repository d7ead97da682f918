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

RecorderTextureInput::~RecorderTextureInput() {
    if (RenderContextAlive()) Flush();
}

int RecorderTextureInput::frameWidth() const {
    return recorder_->settings().width;
}
int RecorderTextureInput::frameHeight() const {
    return recorder_->settings().height;
}

void RecorderTextureInput::Commit(const RenderTexture& frame, int64_t timestampNs) {
    // One frame in flight: the copy of this frame runs while the next one renders.
    Flush();
    Pending p;
    p.readback = spare_ ? std::move(spare_) : std::make_unique<AsyncReadback>();
    p.readback->Start(&frame, frame.width(), frame.height());
    p.timestamp = timestampNs;
    pending_.push_back(std::move(p));
}

void RecorderTextureInput::Flush() {
    RenderFrameCosts& costs = RenderFrameCosts::Totals();
    for (Pending& p : pending_) {
        const double t0 = Seconds();
        Image picture = p.readback->Collect(recorder_->SpareFrame());
        const double t1 = Seconds();
        recorder_->CommitFrame(std::move(picture), p.timestamp);
        costs.readBack += t1 - t0;
        costs.encode += Seconds() - t1;
        ++costs.frames;
        spare_ = std::move(p.readback);
    }
    pending_.clear();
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
    textureInput.reset();
    previewTexture.reset();
    frameTexture.reset();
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
    if (!frameTexture || frameTexture->width() != frameWidth || frameTexture->height() != frameHeight)
        frameTexture = RenderTexture::Create(frameWidth, frameHeight, 24);
    const double t0 = Seconds();
    if (Camera* camera = scene->mainCamera.Get()) RenderCamera(*camera, frameTexture);
    RenderFrameCosts::Totals().draw += Seconds() - t0;
    const bool preview = scene->ShowRenderPreview && AppEnv::Platform() != RuntimePlatform::Android;
    const int64_t stamp = static_cast<int64_t>(frameIndex) * 1000000000LL / scene->RenderFramerate;
    textureInput->Commit(*frameTexture, stamp);
    if (preview) UpdatePreviewTexture();
    ++frameIndex;
    if (VideoRenderer* renderer = scene->videoCaptureCam.Get()) renderer->frameRendered = true;
}

void RecorderCameraInput::UpdatePreviewTexture() {
    if (++previewCounter < 16) return;
    previewCounter = 0;
    if (!frameTexture || frameTexture->width() <= 0 || frameTexture->height() <= 0) return;
    Image picture = frameTexture->ReadPixels();
    if (picture.pixels.empty()) return;
    previewReady = true;
    previewTexture = std::make_shared<Image>(std::move(picture));
    if (SceneSingleton* scene = SceneSingleton::Instance.Get())
        if (VideoRenderer* renderer = scene->videoCaptureCam.Get()) renderer->UpdateRenderPreview();
}
