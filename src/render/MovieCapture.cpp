/*
 * Records a camera into a movie file, one output frame per CaptureFrame call. StartCapture settles
 * the codec names, opens the encoder on a temporary file and shares it with the texture input;
 * CaptureFrame and EncodeAudio then feed it until StopCapture or CancelCapture ends the capture.
 * encoder_ doubles as the running flag, and the feeding and ending calls do nothing without it.
 * The temporary file's name stays on record in the data folder from just before the encoder opens
 * until the capture has ended.
 */
#include "render/MovieCapture.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "platform/core/app_env.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/render/scene.h"
#include "render/RecorderCameraInput.h"

namespace {
int FindIn(const std::vector<EncoderCodec>& list, const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}
// An index outside the list falls back to the first codec: with three entries, -1 and 3 both give
// entry 0. The static empty string keeps the returned reference valid when the list is empty.
const std::string& Pick(const std::vector<EncoderCodec>& list, int index) {
    static const std::string none;
    if (index >= 0 && index < static_cast<int>(list.size())) return list[index].name;
    return list.empty() ? none : list[0].name;
}
}  // namespace

int MovieCapture::FindVideoCodec(const std::string& name) {
    return FindIn(VideoCodecs(), name);
}
int MovieCapture::FindAudioCodec(const std::string& name) {
    return FindIn(AudioCodecs(), name);
}
void MovieCapture::SelectVideoCodec() {
    videoCodec_ = Pick(VideoCodecs(), forcedVideoCodecIndex);
}
void MovieCapture::SelectAudioCodec() {
    audioCodec_ = Pick(AudioCodecs(), forcedAudioCodecIndex);
}

bool MovieCapture::ConfigureVideoCodec(int index) {
    const std::vector<EncoderCodec>& codecs = VideoCodecs();
    if (index < 0 || index >= static_cast<int>(codecs.size())) return false;
    Log("The ", codecs[index].name, " encoder has no configuration dialog; it takes its settings from the render");
    return false;
}

std::string MovieCapture::MakePath() const {
    namespace fs = std::filesystem;
    const std::string ext = "." + fileExtension;
    if (!outputPath.empty()) return fs::path(outputPath).replace_extension(ext).string();
    std::string name = filenamePrefix;
    if (appendTimestamp) {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "-%Y-%m-%d_%H-%M-%S", &local);
        name += stamp;
    }
    fs::path folder = AppEnv::DataFolder() / outputFolder;
    // StartCapture calls this outside its try block; with the error_code overload a folder that
    // cannot be made does not throw here.
    std::error_code ec;
    fs::create_directories(folder, ec);
    return (folder / (name + ext)).string();
}

bool MovieCapture::StartCapture() {
    if (encoder_) {
        startFailure_ = "A capture is running already.";
        return false;
    }
    startFailure_.clear();
    // A name selected earlier is kept, so a changed forced index takes effect through the Select
    // calls and not here.
    if (videoCodec_.empty()) SelectVideoCodec();
    if (audioCodec_.empty()) SelectAudioCodec();
    EncoderSettings s;
    const std::string target = MakePath();
    s.path = TempPathBeside(target).string();
    s.container = "." + fileExtension;
    s.width = width;
    s.height = height;
    s.frameRate = frameRate;
    if (audioSource == AudioSourceKind::Manual && manualSampleRate > 0) {
        s.sampleRate = manualSampleRate;
        s.channels = manualChannelCount;
    }
    s.videoBitrate = averageBitrate;
    s.videoCodec = videoCodec_;
    s.audioCodec = audioCodec_;
    s.transparent = supportTransparency;
    // The unfinished file may lie outside the data folder (beside the chosen file); a start after a
    // killed capture finds it through the data folder's record.
    RememberTempFile(AppEnv::DataFolder(), s.path);
    // A throwing constructor leaves encoder_ null, so IsCapturing stays false, and the record of
    // the temporary file is withdrawn.
    try {
        encoder_ = std::make_shared<MovieEncoder>(s);
    } catch (const std::exception& e) {
        ForgetTempFile(AppEnv::DataFolder(), s.path);
        startFailure_ = e.what();
        Log("Movie capture could not start - ", e.what());
        return false;
    }
    lastFilePath_ = target;
    tempPath_ = s.path;
    input_ = std::make_unique<RecorderTextureInput>(encoder_);
    framesCaptured_ = 0;
    if (logCaptureStartStop) Log("Movie capture started: ", target);
    return true;
}

// The size comes from the running encoder, so changing width or height during a capture has no
// effect on it.
void MovieCapture::CaptureFrame() {
    if (!encoder_ || !camera) return;
    const int w = encoder_->settings().width, h = encoder_->settings().height;
    const std::shared_ptr<RenderTexture> frame = input_->NextTarget(w, h);
    std::shared_ptr<RenderTexture> before = camera->targetTexture;
    std::shared_ptr<RenderTexture> overlayBefore = overlayCamera ? overlayCamera->targetTexture : nullptr;
    camera->targetTexture = frame;
    if (overlayCamera && overlayCamera->enabled()) overlayCamera->targetTexture = frame;
    const auto drawStarted = std::chrono::steady_clock::now();
    camera->Render();
    RenderFrameCosts::Totals().draw +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStarted).count();
    camera->targetTexture = before;
    if (overlayCamera && overlayCamera->enabled()) overlayCamera->targetTexture = overlayBefore;
    // Each captured frame is one output frame at the capture's rate.
    const auto stamp = static_cast<int64_t>(static_cast<double>(framesCaptured_) * 1e9 / frameRate);
    // The stamp is computed from the frame count, not summed, so rounding does not build up: at 30
    // frames a second, frame 1 is stamped 33333333 ns.
    input_->Commit(frame, stamp);
    ++framesCaptured_;
}

void MovieCapture::EncodeAudio(const float* interleaved, size_t count) {
    if (!encoder_) return;
    encoder_->CommitSamples(interleaved, count, -1);
}

bool MovieCapture::StopCapture() {
    if (!encoder_) return false;
    // Destroying the input commits the last drawn frame, which still waits for a successor, so
    // this must come before FinishWriting.
    input_.reset();
    std::shared_ptr<MovieEncoder> encoder = std::move(encoder_);
    std::string failure;
    try {
        // get() blocks until writing has ended and rethrows the encoder's failure into the catch
        // below.
        encoder->FinishWriting().get();
        encoder.reset();
        FinishFileAtomically(tempPath_, lastFilePath_);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    ForgetTempFile(AppEnv::DataFolder(), tempPath_);
    if (!failure.empty()) {
        Log("Movie capture could not finish - ", failure);
        std::error_code ec;
        std::filesystem::remove(tempPath_, ec);
        lastFilePath_.clear();
        return false;
    }
    if (logCaptureStartStop) Log("Movie capture stopped: ", lastFilePath_);
    return true;
}

void MovieCapture::CancelCapture() {
    if (!encoder_) return;
    input_.reset();
    encoder_.reset();
    std::error_code ec;
    std::filesystem::remove(tempPath_, ec);
    ForgetTempFile(AppEnv::DataFolder(), tempPath_);
    if (logCaptureStartStop) Log("Movie capture cancelled: ", lastFilePath_);
    lastFilePath_.clear();
}

// Destroying the component during a capture counts as a cancel.
void MovieCapture::OnDestroy() {
    CancelCapture();
}
