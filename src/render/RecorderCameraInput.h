#pragma once
// The MP4 recorder's camera frame input: per output frame it renders the main camera (with the
// overlay camera when that is on) into a render texture, hands the picture to the recorder with
// a timestamp from the frame's index, and now and then makes a small preview picture.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/media/encode.h"
#include "platform/core/image.h"
#include "platform/render/texture.h"

class Camera;

// Where an encoded frame's time goes, summed over the frames committed since the last Reset
// (seconds of wall time): drawing the camera, waiting for the rasteriser to finish the frame,
// reading it back, handing it to the encoder.
struct RenderFrameCosts {
    double draw = 0, drawWait = 0, readBack = 0, encode = 0;
    int64_t frames = 0;
    static RenderFrameCosts& Totals();
    void Reset() { *this = {}; }
};

// The recorder kit's texture input. Frames are drawn into two targets in turn, so a frame is drawn
// while the rasteriser is still busy with the one before it; each is read back once its successor
// has been drawn (or at Flush) and committed in order.
class RecorderTextureInput {
  public:
    explicit RecorderTextureInput(std::shared_ptr<MovieEncoder> recorder);
    ~RecorderTextureInput();  // commits the frame still being drawn
    int frameWidth() const;
    int frameHeight() const;
    // The target the next frame is to be drawn into, of this size.
    const std::shared_ptr<RenderTexture>& NextTarget(int width, int height);
    // `frame`, the target NextTarget gave, drawn: it goes to the recorder once the next frame has
    // been drawn; `look`, when set, sees its picture (bottom row first) before the recorder does.
    void Commit(const std::shared_ptr<RenderTexture>& frame, int64_t timestampNs,
                std::function<void(const Image&)> look = {});
    void Flush();

  private:
    struct Pending {
        std::shared_ptr<RenderTexture> frame;
        DrawFence drawn;
        int64_t timestamp = 0;
        std::function<void(const Image&)> look;
    };
    std::shared_ptr<MovieEncoder> recorder_;
    std::unique_ptr<Pending> pending_;
    std::shared_ptr<RenderTexture> targets_[2];
    int nextTarget_ = 0;
};

class RecorderCameraInput {
  public:
    RecorderCameraInput(std::shared_ptr<MovieEncoder> recorder, std::shared_ptr<RecordingClock> clock,
                        std::vector<Camera*> cameras);
    virtual ~RecorderCameraInput();
    virtual void Dispose();

    static std::unique_ptr<RecorderTextureInput> CreateTextureInput(std::shared_ptr<MovieEncoder> recorder);

    // The whole commit of one frame; sets VideoRenderer.frameRendered at its end.
    void CommitFrame();
    void UpdatePreviewTexture(const Image& picture);

    std::unique_ptr<RecorderTextureInput> textureInput;
    std::shared_ptr<RecordingClock> clock;
    std::vector<Camera*> cameras;
    int frameWidth = 0, frameHeight = 0;
    int32_t frameIndex = 0;
    int32_t previewCounter = 10;
    std::shared_ptr<Image> previewTexture;
    bool previewReady = false;
    bool isReady = false;

  protected:
    virtual void RenderCamera(Camera& camera, const std::shared_ptr<RenderTexture>& target);

  private:
    bool disposed_ = false;
};
