// The audio functions of the video renderer and the sync panel: whether any sound is on, sample
// ranges of a clip, resampling, and extracting a video's audio with the media converter.

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "playback/MediaConverter.h"
#include "ui/shell/UIManager.h"

namespace {
// How long an extraction may take before it is given up.
constexpr double kConverterTimeLimit = 20;
}  // namespace

bool MIDIControl::NoAudioEnabled() {
    const ::SceneSingleton* scene = SceneSingleton.Get();
    return MIDISoundOn <= 0 && AudioSoundOn <= 0 && !(scene && scene->VideoSoundOn);
}

std::vector<float> MIDIControl::GetSamplesFromClip(const AudioClip& clip, float start, float end) {
    const int channels = clip.channels;
    const double total = static_cast<double>(clip.samples) * channels;
    if (!(clip.length > 0) || channels <= 0) return {};
    const double rate = total / clip.length;  // interleaved values a second
    const double s = start >= 0 ? start : 0;
    const double span = static_cast<double>(end) - start;
    // Reading starts at the sample frame of s, whatever the channel count.
    const int64_t offset = static_cast<int64_t>(std::floor(s * rate / channels));
    const int64_t last = static_cast<int64_t>(std::floor(span * rate + static_cast<double>(offset)));
    const int64_t count = last - offset;
    if (count <= 0) return {};

    // Values past the clip's end read as 0.
    std::vector<float> read(static_cast<std::size_t>(count), 0.0f);
    if (offset <= INT32_MAX) clip.GetData(read.data(), read.size(), static_cast<int>(offset));

    // A negative start moves the values back by whole sample frames: leading silence.
    int64_t shift = static_cast<int64_t>(std::floor(std::min(static_cast<double>(start), 0.0) * rate));
    for (int k = 0; k <= channels; ++k)
        if (shift % channels != 0) shift += 1;
    std::vector<float> result(static_cast<std::size_t>(count), 0.0f);
    for (int64_t j = 0; j < count; ++j) {
        const int64_t from = j + shift;
        if (from >= 0 && from < count) result[static_cast<std::size_t>(j)] = read[static_cast<std::size_t>(from)];
    }
    return result;
}

std::shared_ptr<AudioClip> MIDIControl::SetSampleRate(const std::shared_ptr<AudioClip>& clip, int frequency) {
    if (!clip || clip->frequency == frequency || (clip->channels != 1 && clip->channels != 2) || frequency <= 0)
        return clip;
    const int channels = clip->channels;
    const int n = static_cast<int>(clip->length * static_cast<float>(frequency));
    const int m = clip->samples;
    const std::vector<float> data = clip->GetData();

    std::vector<float> out(static_cast<std::size_t>(n) * channels, 0.0f);
    std::vector<int> counts(static_cast<std::size_t>(n), 0);
    for (int c = 0; c < channels; ++c) {
        std::fill(counts.begin(), counts.end(), 0);
        for (int i = 0; i < m; ++i) {
            int slot = static_cast<int>(static_cast<float>(i) / static_cast<float>(m) * static_cast<float>(n));
            if (slot >= n) slot = n - 1;
            if (slot < 0) continue;
            out[static_cast<std::size_t>(slot) * channels + c] += data[static_cast<std::size_t>(i) * channels + c];
            ++counts[static_cast<std::size_t>(slot)];
        }
        for (int k = 0; k < n; ++k)
            if (counts[static_cast<std::size_t>(k)] > 1)
                out[static_cast<std::size_t>(k) * channels + c] /= static_cast<float>(counts[static_cast<std::size_t>(k)]);
    }
    // n sample frames: the resampled clip is as long as the source.
    return AudioClip::Create(clip->name + "_" + std::to_string(frequency), std::move(out), channels, frequency);
}

Routine MIDIControl::ConvertVideoToWav(std::string VideoPath, float StartTime, float EndTime) {
    FFMpegCompleted = false;
    FFMpegSuccessful = false;
    // An earlier converter still running ends now, before this one writes the same file.
    for (Handle<GameObject>& old : FFMpegObjects) DestroyImmediate(old);
    FFMpegObjects.clear();
    const std::string output = AppEnv::DataFolder().string() + "/ExtractedAudio.wav";
    ConvertedVideoAudioClip.reset();
    std::error_code ec;
    std::filesystem::remove(output, ec);

    // Input, start, duration from the start, best audio quality, the audio stream only, overwrite.
    const std::vector<std::string> arguments{"-nostdin",
                                             "-i",
                                             VideoPath,
                                             "-ss",
                                             ::UIManager::TimeToHoursMinutesSecondsPrecision(StartTime),
                                             "-t",
                                             ::UIManager::TimeToHoursMinutesSecondsPrecision(EndTime),
                                             "-q:a",
                                             "0",
                                             "-map",
                                             "a",
                                             "-y",
                                             output};
    Handle<GameObject> object = GameObject::Create("FFMpeg");
    FFMpegObjects.push_back(object);
    Handle<MediaConverter> converter = object->AddComponent<MediaConverter>();
    converter->StartConverter(arguments);
    const double startedAt = Time::realtimeSinceStartup();

    auto timedOut = [startedAt] { return Time::realtimeSinceStartup() - startedAt > kConverterTimeLimit; };
    auto started = [&converter, &timedOut] { return !converter || converter->HasStarted() || timedOut(); };
    auto ended = [&converter, &timedOut] { return !converter || !converter->IsRunning() || timedOut(); };
    co_await WaitUntil(started);
    co_await WaitUntil(ended);
    // A newer extraction has taken over.
    if (!converter) co_return;

    if (timedOut()) {
        Log("Waited for FFMpeg for 20 sec - Did not complete - yield break loop");
        converter->Kill();
        co_return;
    }
    FFMpegSuccessful = std::filesystem::is_regular_file(output, ec);
    FFMpegCompleted = true;
    if (!FFMpegSuccessful) co_return;

    auto request = std::make_shared<AudioClipRequest>("file://" + output, AudioType::WAV);
    auto decoded = [&request] { return request->IsDone(); };
    co_await WaitUntil(decoded);
    if (std::shared_ptr<AudioClip> clip = request->Clip()) {
        ConvertedVideoAudioClip = clip;
    } else {
        Log("GetAudioClip Failed - ", request->Error());
    }
}
