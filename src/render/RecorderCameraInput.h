#pragma once
// The MP4 recorder's camera frame input: per output frame it renders the main camera (with the
// overlay camera when that is on) into a render texture, hands the picture to the recorder with
// a timestamp from the frame's index, and now and then makes a small preview picture.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/encode.h"
#include "platform/core/image.h"
#include "platform/render/texture.h"

class Camera;

// Where an encoded frame's time goes, summed over the frames committed since the last Reset
// (seconds of wall time): drawing the camera, collecting the read-back, handing it to the encoder.
struct RenderFrameCosts {
    double draw = 0, readBack = 0, encode = 0;
    int64_t frames = 0;
    static RenderFrameCosts& Totals();
    void Reset() { *this = {}; }
};

// The recorder kit's texture input: reads frames back from the GPU without stalling (the picture
// of frame N is collected while frame N+1 renders) and commits them in order.
class RecorderTextureInput {
  public:
    explicit RecorderTextureInput(std::shared_ptr<MovieEncoder> recorder);
    ~RecorderTextureInput();  // commits what is still being read back
    int frameWidth() const;
    int frameHeight() const;
    void Commit(const RenderTexture& frame, int64_t timestampNs);
    void Flush();

  private:
    struct Pending {
        std::unique_ptr<AsyncReadback> readback;
        int64_t timestamp = 0;
    };
    std::shared_ptr<MovieEncoder> recorder_;
    std::vector<Pending> pending_;
    std::unique_ptr<AsyncReadback> spare_;  // a collected read-back, its buffer kept for the next frame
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
    void UpdatePreviewTexture();

    std::unique_ptr<RecorderTextureInput> textureInput;
    std::shared_ptr<RecordingClock> clock;
    std::vector<Camera*> cameras;
    int frameWidth = 0, frameHeight = 0;
    std::shared_ptr<RenderTexture> frameTexture;  // kept between commits (the pool)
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
