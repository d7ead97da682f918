#pragma once
// The movie-capture back end: a component that captures a camera (and the overlay camera) frame
// by frame, not in real time, and encodes it with a video and an audio codec chosen by name from
// the codecs this computer can encode. Sound arrives as chunks in order, without timestamps.

#include <memory>
#include <string>
#include <vector>

#include "platform/media/encode.h"
#include "platform/core/scene.h"

class Camera;
class RenderTexture;
class RecorderTextureInput;

class MovieCapture : public Component {
  public:
    enum class AudioSourceKind { None, Manual };

    // --- settings of a capture
    int width = 1920, height = 1080;  // custom resolution
    float frameRate = 30;
    bool realTime = false;
    AudioSourceKind audioSource = AudioSourceKind::None;
    int manualSampleRate = 48000;
    int manualChannelCount = 2;
    bool logCaptureStartStop = true;
    // Forced codec indices into the codec lists (-1: the first listed).
    int forcedVideoCodecIndex = -1;
    int forcedAudioCodecIndex = -1;
    // Extension without dot.
    std::string fileExtension = "mp4";
    bool supportTransparency = false;
    int64_t averageBitrate = 0;
    std::string outputFolder;  // relative to the data folder
    std::string filenamePrefix = "TonelumeVideo";
    bool appendTimestamp = true;
    // When set, the file is written there (its extension follows fileExtension). Any capture is
    // written under a temporary name beside it and takes its name only once finished.
    std::string outputPath;
    Camera* camera = nullptr;
    Camera* overlayCamera = nullptr;

    // --- codec lists
    static const std::vector<EncoderCodec>& VideoCodecs() { return VideoEncoderCodecs(); }
    static const std::vector<EncoderCodec>& AudioCodecs() { return AudioEncoderCodecs(); }
    // Index of the codec of that exact name, -1 when none.
    static int FindVideoCodec(const std::string& name);
    static int FindAudioCodec(const std::string& name);
    void SelectVideoCodec();
    void SelectAudioCodec();
    const std::string& selectedVideoCodec() const { return videoCodec_; }
    const std::string& selectedAudioCodec() const { return audioCodec_; }
    // Opens the configuration dialog of the video codec at `index`; false when it has none (the
    // encoders here take their settings from the render, so none of them has one).
    bool ConfigureVideoCodec(int index);

    // --- capture
    // False when the format, size or codec cannot be encoded; StartFailure() then says why.
    bool StartCapture();
    const std::string& StartFailure() const { return startFailure_; }
    bool IsCapturing() const { return encoder_ != nullptr; }
    void CaptureFrame();
    void EncodeAudio(const float* interleaved, size_t count);
    // Pending frames are written and the file completed; it then takes its name. False (nothing
    // left behind) when the file could not be finished.
    bool StopCapture();
    // The capture ends; its unfinished file is removed and a file of its name stays as it was.
    void CancelCapture();
    // The file the last capture wrote, once finished ("" when none started).
    const std::string& LastFilePath() const { return lastFilePath_; }
    const std::shared_ptr<MovieEncoder>& encoder() const { return encoder_; }

    void OnDestroy() override;

  private:
    std::string MakePath() const;
    std::shared_ptr<MovieEncoder> encoder_;
    std::unique_ptr<RecorderTextureInput> input_;
    int64_t framesCaptured_ = 0;
    std::string videoCodec_, audioCodec_, lastFilePath_, startFailure_;
    // The capture writes here, beside its file, and renames it when finished.
    std::string tempPath_;
};
