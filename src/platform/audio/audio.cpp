/*
 * Decodes audio files into float clips, mixes playing sources into stereo and records the mix to
 * disk. AudioEngine::Mix is the centre: called from the SDL callback or from Render, it adds up
 * sources and other inputs, applies the listener's volume and passes the result to the taps, one
 * of which feeds the recorder. Source controls and the mixer share the engine's mutex. Clips and
 * the recorder have their own locks, which the mixing thread takes while it holds the engine's.
 */
#include "platform/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "platform/audio/wav.h"
#include "platform/core/log.h"
#include "platform/media/media_log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

// ---------------------------------------------------------------------------------------------
// Clips

AudioClip::AudioClip(std::string name_, std::vector<float> data, int channels_, int frequency_)
    : name(std::move(name_)),
      samples(int(data.size() / size_t(channels_))),
      channels(channels_),
      frequency(frequency_),
      length(float(double(data.size() / size_t(channels_)) / frequency_)),
      data_(std::move(data)) {}

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples, int channels,
                                             int frequency) {
    // Checked before the multiplication below, where a negative count would become a huge size_t.
    if (lengthSamples < 0) throw AudioError("audio clip " + name + ": negative length");
    if (channels <= 0) throw AudioError("audio clip " + name + ": no channels");
    return Create(name, std::vector<float>(size_t(lengthSamples) * size_t(channels), 0.0f), channels,
                  frequency);
}

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<float> interleaved,
                                             int channels, int frequency) {
    // A channel count of zero would divide by zero below and in the constructor.
    if (channels <= 0) throw AudioError("audio clip " + name + ": no channels");
    if (frequency <= 0) throw AudioError("audio clip " + name + ": no sample rate");
    if (interleaved.size() % size_t(channels) != 0)
        throw AudioError("audio clip " + name + ": data is not whole frames");
    // The clip keeps its frame count in an int, so a longer one would not fit.
    if (interleaved.size() / size_t(channels) > size_t(INT32_MAX))
        throw AudioError("audio clip " + name + ": too long");
    return std::shared_ptr<AudioClip>(new AudioClip(name, std::move(interleaved), channels, frequency));
}

namespace {

// Whole reads and writes of floats at a value offset; false on an error or a short file.
template <class Bytes, class Transfer>
bool WholeAt(Transfer transfer, int fd, Bytes* bytes, size_t count, size_t firstValue) {
    size_t done = 0;
    const size_t want = count * sizeof(float);
    while (done < want) {
        // Resumes at a byte offset: a transfer from value 10 that stopped after 8 bytes goes on at
        // 40 + 8 = 48. The calls take an explicit offset, so the descriptor's own position plays
        // no part.
        const ssize_t n = transfer(fd, bytes + done, want - done, off_t(firstValue * sizeof(float) + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero on a read means the end of the file; trying again would loop for ever.
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool ReadAt(int fd, float* out, size_t count, size_t firstValue) {
    return WholeAt(::pread, fd, reinterpret_cast<char*>(out), count, firstValue);
}

bool WriteAt(int fd, const float* in, size_t count, size_t firstValue) {
    return WholeAt(::pwrite, fd, reinterpret_cast<const char*>(in), count, firstValue);
}

// The size of the stretch of a file-backed clip kept in memory for the mixer; in stereo it takes
// 32 KiB.
constexpr int kWindowFrames = 4096;

}  // namespace

// Takes over the descriptor, which the destructor closes.
AudioClip::AudioClip(std::string name_, int fd, int lengthSamples, int channels_, int frequency_)
    : name(std::move(name_)),
      samples(lengthSamples),
      channels(channels_),
      frequency(frequency_),
      length(float(double(lengthSamples) / frequency_)),
      fd_(fd) {}

AudioClip::~AudioClip() {
    if (fd_ >= 0) ::close(fd_);
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& name, int fd, int lengthSamples, int channels,
                                               int frequency) {
    // The clip takes over the descriptor, so a refused call closes it too. The caller must not
    // close it after either outcome.
    const auto fail = [&](const std::string& why) {
        if (fd >= 0) ::close(fd);
        return AudioError("audio clip " + name + ": " + why);
    };
    if (fd < 0) throw fail("no file");
    if (lengthSamples < 0) throw fail("negative length");
    if (channels <= 0) throw fail("no channels");
    if (frequency <= 0) throw fail("no sample rate");
    return std::shared_ptr<AudioClip>(new AudioClip(name, fd, lengthSamples, channels, frequency));
}

// Fills the whole buffer on success: the clip's values from the offset on, then zeros. An offset
// equal to the length is valid and gives silence. An offset outside the clip returns false and
// leaves the buffer untouched, while a failed read returns false with the buffer zeroed.
bool AudioClip::GetData(float* data, size_t count, int offsetSamples) const {
    if (offsetSamples < 0 || offsetSamples > samples) return false;
    std::lock_guard lock(mutex_);
    const size_t total = size_t(samples) * size_t(channels);
    const size_t start = size_t(offsetSamples) * size_t(channels);
    // For 10 stereo frames, offset 8 and count 10, total is 20 and start is 16, so 4 values are
    // copied and 6 are zeroed.
    const size_t n = std::min(count, total - start);
    if (fd_ < 0) {
        std::copy_n(data_.begin() + ptrdiff_t(start), n, data);
    } else if (!ReadAt(fd_, data, n, start)) {
        std::fill(data, data + count, 0.0f);
        return false;
    }
    std::fill(data + n, data + count, 0.0f);
    return true;
}

std::vector<float> AudioClip::GetData() const {
    // The lock is taken here just for clips in memory; for a file, the other overload takes it
    // itself.
    if (fd_ < 0) {
        std::lock_guard lock(mutex_);
        return data_;
    }
    std::vector<float> all(size_t(samples) * size_t(channels));
    GetData(all.data(), all.size(), 0);
    return all;
}

// Overwrites values in place. Whatever would run past the end is dropped, since the clip does not
// grow.
bool AudioClip::SetData(const float* data, size_t count, int offsetSamples) {
    if (offsetSamples < 0 || offsetSamples > samples) return false;
    std::lock_guard lock(mutex_);
    const size_t start = size_t(offsetSamples) * size_t(channels);
    const size_t n = std::min(count, size_t(samples) * size_t(channels) - start);
    if (fd_ < 0) {
        std::copy_n(data, n, data_.begin() + ptrdiff_t(start));
        return true;
    }
    windowFrames_ = 0;  // the mixer's window may hold the old values
    return WriteAt(fd_, data, n, start);
}

// The caller holds mutex_ and passes a frame inside the clip. For a file-backed clip the pointer
// holds until the next call, which may refill the window it points into.
const float* AudioClip::FrameLocked(int i) const {
    if (fd_ < 0) return data_.data() + size_t(i) * size_t(channels);
    // With windowFrames_ at 0 this is true for any i, which is how SetData forces a fresh read.
    if (i < windowFirst_ || i >= windowFirst_ + windowFrames_) {
        // The window starts at the wanted frame, which suits forward playback, and is cut at the
        // end: with 10000 samples and i at 8192 it holds 1808 frames.
        const int n = std::min(kWindowFrames, samples - i);
        window_.assign(size_t(n) * size_t(channels), 0.0f);
        if (!ReadAt(fd_, window_.data(), window_.size(), size_t(i) * size_t(channels)))
            std::fill(window_.begin(), window_.end(), 0.0f);
        // Set after a failed read as well, so that stretch plays as silence without a new read for
        // each frame.
        windowFirst_ = i;
        windowFrames_ = n;
    }
    return window_.data() + size_t(i - windowFirst_) * size_t(channels);
}

// ---------------------------------------------------------------------------------------------
// Decoding audio files

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's release functions take the address of a pointer and null it; here that is the deleter's
// own copy.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrFreer {
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Null leaves it to FFmpeg to work out the format from the file.
const char* DemuxerFor(AudioType type) {
    switch (type) {
        case AudioType::AAC:
            return "aac";
        case AudioType::AIFF:
            return "aiff";
        case AudioType::MPEG:
            return "mp3";
        case AudioType::OGGVORBIS:
            return "ogg";
        case AudioType::WAV:
            return "wav";
        case AudioType::Unknown:
            break;
    }
    return nullptr;
}

// Decodes every frame of the best audio stream into interleaved floats at the stream's own rate.
class Decoder {
  public:
    Decoder(const std::string& path, AudioType type) : path_(path) {
        RouteMediaLibraryLog();
        const char* demuxer = DemuxerFor(type);
        const AVInputFormat* format = demuxer ? av_find_input_format(demuxer) : nullptr;
        AVFormatContext* raw = nullptr;
        int r = avformat_open_input(&raw, path.c_str(), format, nullptr);
        if (r < 0) Fail(AvError(r));
        // Taken over after the check, because avformat_open_input frees its context itself when it
        // fails.
        format_.reset(raw);
        if ((r = avformat_find_stream_info(format_.get(), nullptr)) < 0) Fail(AvError(r));
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) Fail("no audio stream");
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_) Fail("out of memory");
        avcodec_parameters_to_context(codec_.get(), format_->streams[stream_]->codecpar);
        if ((r = avcodec_open2(codec_.get(), codec, nullptr)) < 0) Fail(AvError(r));
    }

    // Decodes to the end of the file, then empties the codec and after it the resampler, in that
    // order because the codec's last frames still pass through the resampler. Meant to run once,
    // as the samples are moved into the clip.
    std::shared_ptr<AudioClip> Run() {
        std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
        std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
        if (!packet || !frame) Fail("out of memory");
        int r;
        while ((r = av_read_frame(format_.get(), packet.get())) >= 0) {
            if (packet->stream_index == stream_) {
                // A damaged packet is skipped, as players do; the rest of the file still decodes.
                if (avcodec_send_packet(codec_.get(), packet.get()) >= 0) Drain(frame.get());
            }
            // The packet is reused, so the data that av_read_frame attached must be released each
            // time.
            av_packet_unref(packet.get());
        }
        // The loop ends on any error; the end of the file is the one that counts as success.
        if (r != AVERROR_EOF) Fail(AvError(r));
        // A null packet tells the decoder that no more input comes, so it gives out the frames it
        // held back.
        avcodec_send_packet(codec_.get(), nullptr);
        Drain(frame.get());
        if (swr_) Convert(nullptr, 0);  // what the resampler still holds
        if (channels_ == 0 || out_.empty()) Fail("no audio samples");
        // A float file can hold samples that are no numbers; one of them would silence the whole mix.
        size_t mended = 0;
        for (float& sample : out_)
            if (!std::isfinite(sample)) sample = 0, ++mended;
        if (mended > 0) Log("Audio file ", path_, " holds ", mended, " samples that are no numbers; they play as silence");
        const std::string name = std::filesystem::path(path_).stem().string();
        return AudioClip::Create(name, std::move(out_), channels_, rate_);
    }

  private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw AudioError("cannot decode audio file " + path_ + ": " + why);
    }

    // Takes frames until the codec has none ready. The first frame fixes the rate and channel
    // count; a later one that differs is dropped, since the resampler and the output are set up
    // for the first.
    void Drain(AVFrame* frame) {
        while (avcodec_receive_frame(codec_.get(), frame) >= 0) {
            if (!swr_) Start(frame);
            if (frame->sample_rate == rate_ && frame->ch_layout.nb_channels == channels_)
                Convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
        }
    }

    // Sets up a conversion that changes just the sample format, to interleaved floats; rate and
    // layout are the same on both sides. The values come from a decoded frame, not from the file's
    // header.
    void Start(const AVFrame* frame) {
        rate_ = frame->sample_rate;
        channels_ = frame->ch_layout.nb_channels;
        if (rate_ <= 0 || channels_ <= 0) Fail("stream has no sample format");
        AVChannelLayout layout{};
        // Some streams give a channel count without an order; the default layout for that count
        // stands in, such as stereo for 2.
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&layout, channels_);
        else
            av_channel_layout_copy(&layout, &frame->ch_layout);
        SwrContext* raw = nullptr;
        int r = swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_FLT, rate_, &layout,
                                    AVSampleFormat(frame->format), rate_, 0, nullptr);
        av_channel_layout_uninit(&layout);
        if (r < 0 || !raw) Fail(AvError(r));
        swr_.reset(raw);
        if ((r = swr_init(swr_.get())) < 0) Fail(AvError(r));
    }

    // Grows the output by the most the resampler may return, converts into that space and trims
    // the rest. With 2000 stereo values held, room for 1024 frames makes 4048, and 1000 frames
    // received leave 4000.
    void Convert(const uint8_t** in, int inFrames) {
        const int room = swr_get_out_samples(swr_.get(), inFrames);
        if (room <= 0) return;
        const size_t old = out_.size();
        out_.resize(old + size_t(room) * size_t(channels_));
        // Taken after the resize, which may move the buffer.
        uint8_t* dst = reinterpret_cast<uint8_t*>(out_.data() + old);
        const int got = swr_convert(swr_.get(), &dst, room, in, inFrames);
        // A negative result counts as 0 frames, so the output is back at its old size before the
        // throw.
        out_.resize(old + size_t(std::max(got, 0)) * size_t(channels_));
        if (got < 0) Fail(AvError(got));
    }

    std::string path_;
    std::unique_ptr<AVFormatContext, FormatCloser> format_;
    std::unique_ptr<AVCodecContext, CodecFreer> codec_;
    std::unique_ptr<SwrContext, SwrFreer> swr_;
    int stream_ = -1, rate_ = 0, channels_ = 0;
    std::vector<float> out_;
};

std::string PathFromUri(const std::string& pathOrUri) {
    const std::string scheme = "file://";
    return pathOrUri.rfind(scheme, 0) == 0 ? pathOrUri.substr(scheme.size()) : pathOrUri;
}

}  // namespace

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& pathOrUri, AudioType type) {
    const std::string path = PathFromUri(pathOrUri);
    std::error_code ec;
    // With the error code, a path that cannot be examined is reported as not found instead of
    // raising a filesystem exception.
    if (!std::filesystem::is_regular_file(path, ec))
        throw AudioError("cannot decode audio file " + path + ": file not found");
    return Decoder(path, type).Run();
}

AudioClipRequest::AudioClipRequest(std::string pathOrUri, AudioType type) {
    worker_ = std::thread([this, uri = std::move(pathOrUri), type] {
        // An exception leaving a thread's function would end the program, so its text is kept for
        // the owner of the request.
        try {
            clip_ = LoadAudioClip(uri, type);
        } catch (const std::exception& e) {
            error_ = e.what();
        }
        // Stored last, with release order: a thread that sees the flag through an acquire load
        // also sees the clip or the error.
        done_.store(true, std::memory_order_release);
    });
}

AudioClipRequest::~AudioClipRequest() {
    // Waits for the decoding to finish, because the worker writes into this object.
    if (worker_.joinable()) worker_.join();
}

// ---------------------------------------------------------------------------------------------
// Reverb

namespace {
// Delay lengths in samples at 44.1 kHz; mutually prime so the echoes do not pile up.
constexpr int kCombTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassTuning[4] = {556, 441, 341, 225};
// The second channel's delay lines are longer by this much, so that left and right echo
// differently.
constexpr int kStereoSpread = 23;
constexpr float kInputGain = 0.015f;
constexpr float kAllpassFeedback = 0.5f;
// At level 1 the room sounds about 6 dB below the dry signal.
constexpr float kWetGain = 0.5f;

// Decaying echoes end in tiny denormal numbers, which many processors handle slowly; they become 0
// here.
inline float Flush(float v) {
    return std::fabs(v) < 1e-15f ? 0.0f : v;
}
}  // namespace

AudioReverbFilter::AudioReverbFilter(int sampleRate) : sampleRate_(sampleRate) {
    // Scales the delays to keep their length in time: at 48000 Hz the first comb's 1116 samples
    // become 1215.
    const double scale = sampleRate / 44100.0;
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 8; ++i)
            combs_[c][i].line.assign(size_t(std::lround((kCombTuning[i] + c * kStereoSpread) * scale)), 0.0f);
        for (int i = 0; i < 4; ++i)
            allpasses_[c][i].line.assign(size_t(std::lround((kAllpassTuning[i] + c * kStereoSpread) * scale)),
                                         0.0f);
    }
}

void AudioReverbFilter::SetPreset(AudioReverbPreset preset) {
    // The other presets are recorded below without changing levels, decay or damping.
    if (preset == AudioReverbPreset::ConcertHall) {
        dry_.store(1.0f);
        wet_.store(0.5f);
        SetDecayTime(3.9f);
        SetHFDamping(0.5f);
    }
    preset_.store(preset);
}

void AudioReverbFilter::SetDecayTime(float seconds) {
    // The finite check comes first because std::clamp lets a NaN through.
    decay_.store(std::clamp(std::isfinite(seconds) ? seconds : 1.5f, 0.1f, 20.0f));
}

void AudioReverbFilter::SetHFDamping(float amount) {
    damping_.store(std::clamp(std::isfinite(amount) ? amount : 0.5f, 0.0f, 1.0f));
}

void AudioReverbFilter::Configure() {
    // Remembers the settings in use, so that Process can tell when they change. At 3.9 seconds and
    // 44100 Hz, the 1116-sample comb gets a feedback of about 0.956.
    configuredDecay_ = decay_.load();
    configuredDamping_ = damping_.load();
    for (auto& channel : combs_)
        for (auto& comb : channel)
            // Each pass through a comb of length L loses L / (T × rate) × 60 dB.
            comb.feedback = float(
                std::pow(10.0, -3.0 * double(comb.line.size()) / (double(configuredDecay_) * sampleRate_)));
}

void AudioReverbFilter::Process(float* stereo, int frames) {
    // Done on the thread that processes the audio, so the delay lines are not cleared in the
    // middle of a pass. It comes before the enabled check, so a disabled filter is emptied too.
    if (clearRequested_.exchange(false)) {
        for (auto& channel : combs_)
            for (auto& comb : channel) {
                std::fill(comb.line.begin(), comb.line.end(), 0.0f);
                comb.store = 0;
            }
        for (auto& channel : allpasses_)
            for (auto& ap : channel) std::fill(ap.line.begin(), ap.line.end(), 0.0f);
    }
    if (!enabled_.load()) return;
    if (decay_.load() != configuredDecay_ || damping_.load() != configuredDamping_) Configure();
    const float dry = dry_.load(), wet = wet_.load() * kWetGain;
    // The two weights add up to 1, so the low-pass in the combs does not amplify: a damping of 0.5
    // gives 0.2 and 0.8.
    const float damp = configuredDamping_ * 0.4f, keep = 1.0f - damp;
    for (int f = 0; f < frames; ++f) {
        float* frame = stereo + 2 * f;
        // Both channels feed one input, read before the loop below overwrites the frame.
        const float in = (frame[0] + frame[1]) * kInputGain;
        for (int c = 0; c < 2; ++c) {
            float acc = 0;
            // The eight combs run side by side on the same input and their outputs are summed.
            for (auto& comb : combs_[c]) {
                const float y = comb.line[comb.pos];
                comb.store = Flush(y * keep + comb.store * damp);
                comb.line[comb.pos] = in + comb.store * comb.feedback;
                if (++comb.pos == comb.line.size()) comb.pos = 0;
                acc += y;
            }
            // The four allpasses run one after another, each taking the previous one's output.
            for (auto& ap : allpasses_[c]) {
                const float b = ap.line[ap.pos];
                ap.line[ap.pos] = Flush(acc + b * kAllpassFeedback);
                if (++ap.pos == ap.line.size()) ap.pos = 0;
                // Must come after the line is written, which needs the incoming value.
                acc = b - acc;
            }
            frame[c] = frame[c] * dry + acc * wet;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Sources

AudioSource::AudioSource(AudioEngine& engine) : engine_(engine) {
    std::lock_guard lock(engine_.mutex_);
    engine_.sources_.push_back(this);
}

AudioSource::~AudioSource() {
    // Waits for a running mix to end, so the mixer is left without a pointer to a dead source. The
    // engine must outlive its sources.
    std::lock_guard lock(engine_.mutex_);
    std::erase(engine_.sources_, this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    std::lock_guard lock(engine_.mutex_);
    clip_ = std::move(clip);
    playing_ = paused_ = false;
    position_ = 0;
}

std::shared_ptr<AudioClip> AudioSource::Clip() const {
    std::lock_guard lock(engine_.mutex_);
    return clip_;
}

void AudioSource::Play() {
    std::lock_guard lock(engine_.mutex_);
    // A source that is already playing, or stands at the end, starts over; a paused one goes on
    // from where it was.
    if (playing_ || (clip_ && position_ >= clip_->samples)) position_ = 0;
    playing_ = clip_ != nullptr;
    paused_ = false;
}

void AudioSource::Pause() {
    std::lock_guard lock(engine_.mutex_);
    // Just a playing source becomes paused, so UnPause does not start one that was stopped.
    if (playing_) paused_ = true;
    playing_ = false;
}

void AudioSource::UnPause() {
    std::lock_guard lock(engine_.mutex_);
    if (paused_) playing_ = true;
    paused_ = false;
}

void AudioSource::Stop() {
    std::lock_guard lock(engine_.mutex_);
    playing_ = paused_ = false;
    position_ = 0;
}

bool AudioSource::IsPlaying() const {
    std::lock_guard lock(engine_.mutex_);
    return playing_;
}

float AudioSource::Time() const {
    std::lock_guard lock(engine_.mutex_);
    return clip_ ? float(position_ / clip_->frequency) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    std::lock_guard lock(engine_.mutex_);
    // Clamped to the clip, its end included; from there the next mix stops or loops. A value that
    // is no finite number is ignored.
    if (clip_ && std::isfinite(seconds))
        position_ = std::clamp(double(seconds) * clip_->frequency, 0.0, double(clip_->samples));
}

int AudioSource::TimeSamples() const {
    std::lock_guard lock(engine_.mutex_);
    return int(position_);
}

void AudioSource::SetTimeSamples(int frames) {
    std::lock_guard lock(engine_.mutex_);
    if (clip_) position_ = std::clamp(double(frames), 0.0, double(clip_->samples));
}

float AudioSource::Volume() const {
    std::lock_guard lock(engine_.mutex_);
    return volume_;
}

void AudioSource::SetVolume(float volume) {
    std::lock_guard lock(engine_.mutex_);
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float AudioSource::Pitch() const {
    std::lock_guard lock(engine_.mutex_);
    return pitch_;
}

void AudioSource::SetPitch(float pitch) {
    std::lock_guard lock(engine_.mutex_);
    // Negative pitch becomes 0, which holds the position still, so a source does not play
    // backwards.
    pitch_ = std::isfinite(pitch) ? std::max(pitch, 0.0f) : 1.0f;
}

bool AudioSource::Loop() const {
    std::lock_guard lock(engine_.mutex_);
    return loop_;
}

void AudioSource::SetLoop(bool loop) {
    std::lock_guard lock(engine_.mutex_);
    loop_ = loop;
}

// Adds this source to the mix while the caller holds the engine's mutex. It steps through the clip
// by fractions of a frame and interpolates between neighbours, which handles both pitch and
// differing sample rates.
void AudioSource::MixLocked(float* mix, int frames, int outputRate) {
    if (!clip_ || clip_->samples == 0) {
        playing_ = false;
        return;
    }
    const AudioClip& clip = *clip_;
    std::lock_guard clipLock(clip.mutex_);
    const int ch = clip.channels, n = clip.samples;
    // Clip frames per output frame: a 22050 Hz clip at 44100 Hz output and pitch 1 advances by
    // 0.5.
    const double step = double(clip.frequency) / outputRate * pitch_;
    for (int f = 0; f < frames; ++f) {
        if (position_ >= n) {
            if (!loop_) {
                playing_ = false;
                position_ = 0;
                return;
            }
            // Keeps the overshoot so that the loop stays in time: 100.25 in a clip of 100 frames
            // becomes 0.25.
            position_ = std::fmod(position_, double(n));
        }
        const int i0 = int(position_);
        const float t = float(position_ - i0);
        // The last frame blends into the first when looping and into itself otherwise.
        const int i1 = i0 + 1 < n ? i0 + 1 : (loop_ ? 0 : i0);
        // a's values are taken before b is read: reading b may move a file's window.
        const float* a = clip.FrameLocked(i0);
        // Mono goes to both sides; of more than two channels, the first two are heard.
        const float a0 = a[0], a1 = ch > 1 ? a[1] : a[0];
        const float* b = clip.FrameLocked(i1);
        const float left = a0 + (b[0] - a0) * t;
        const float right = ch > 1 ? a1 + (b[1] - a1) * t : left;
        mix[2 * f] += left * volume_;
        mix[2 * f + 1] += right * volume_;
        position_ += step;
    }
}

void AudioListener::SetVolume(float volume) {
    volume_.store(std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Engine

AudioEngine::AudioEngine(int sampleRate) : sampleRate_(sampleRate) {
    if (sampleRate <= 0) throw AudioError("audio engine needs a sample rate");
}

AudioEngine::~AudioEngine() {
    CloseDevice();
}

void AudioEngine::OpenDevice(int bufferFrames) {
    if (device_) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        outputFailed_.store(true);
        throw AudioError(std::string("cannot start audio output: ") + SDL_GetError());
    }
    SDL_AudioSpec want{}, have{};
    want.freq = sampleRate_;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    // Clamped before the cast, which would otherwise wrap a large or negative value.
    want.samples = Uint16(std::clamp(bufferFrames, 64, 8192));
    want.callback = &AudioEngine::DeviceCallback;
    want.userdata = this;
    // No format changes allowed: SDL converts for the hardware, the mix stays at our rate.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        // Copied first, because shutting the subsystem down may change SDL's error text.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        outputFailed_.store(true);
        throw AudioError("cannot open audio output: " + why);
    }
    outputFailed_.store(false);
    device_ = id;
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(id, 0);
}

void AudioEngine::CloseDevice() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // returns once the callback has finished
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioEngine::DeviceCallback(void* userdata, uint8_t* stream, int len) {
    auto* engine = static_cast<AudioEngine*>(userdata);
    // The length is in bytes: 4096 bytes of two-channel floats are 512 frames.
    const int frames = len / int(sizeof(float) * kChannels);
    engine->Mix(reinterpret_cast<float*>(stream), frames, true);
}

// Taking the lock waits for a mix in progress, so once this returns with true, device buffers are
// silent and Render alone moves the sources on.
void AudioEngine::SetManualClock(bool manual) {
    std::lock_guard lock(mutex_);
    manualClock_.store(manual);
}

void AudioEngine::Render(float* out, int frames) {
    if (frames > 0) Mix(out, frames);
}

std::vector<float> AudioEngine::Render(int frames) {
    std::vector<float> out(size_t(std::max(frames, 0)) * kChannels);
    Render(out.data(), frames);
    return out;
}

// The order matters: the volume comes after sources and inputs, and the taps come last, so a
// recording gets what the listener hears. Taps and inputs run with the mutex held and must not
// call engine methods that lock it. A device buffer under the manual clock returns early, silent
// and uncounted.
void AudioEngine::Mix(float* out, int frames, bool forDevice) {
    std::fill(out, out + size_t(frames) * kChannels, 0.0f);
    std::lock_guard lock(mutex_);
    // Read under the lock that SetManualClock takes: a device buffer never slips in after it.
    if (forDevice && manualClock_.load()) return;
    for (AudioSource* source : sources_)
        if (source->playing_) source->MixLocked(out, frames, sampleRate_);
    for (AudioMixerInput* input : inputs_) input->MixInto(out, frames);
    const float volume = listener_.Volume();
    if (volume != 1.0f)
        for (size_t i = 0; i < size_t(frames) * kChannels; ++i) out[i] *= volume;
    for (auto& [id, tap] : taps_) tap(out, frames);
    mixedFrames_.fetch_add(frames);
}

void AudioEngine::AddInput(AudioMixerInput* input) {
    std::lock_guard lock(mutex_);
    // Adding the same input twice has no effect; otherwise it would be mixed twice.
    if (std::find(inputs_.begin(), inputs_.end(), input) == inputs_.end()) inputs_.push_back(input);
}

void AudioEngine::RemoveInput(AudioMixerInput* input) {
    std::lock_guard lock(mutex_);
    std::erase(inputs_, input);
}

int AudioEngine::AddTap(Tap tap) {
    std::lock_guard lock(mutex_);
    taps_.emplace_back(nextTapId_, std::move(tap));
    // The recorder takes 0 to mean that it has no tap, so this counter must not give out 0.
    return nextTapId_++;
}

void AudioEngine::RemoveTap(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(taps_, [id](const auto& t) { return t.first == id; });
}

// ---------------------------------------------------------------------------------------------
// Recorder

AudioRecorder::AudioRecorder(AudioEngine& engine, std::string spoolPath)
    : engine_(engine), spoolPath_(std::move(spoolPath)) {}

AudioRecorder::~AudioRecorder() {
    // The tap goes first, since it uses this object and its file from the mixing thread.
    if (tapId_) engine_.RemoveTap(tapId_);
    CloseSpool();
}

void AudioRecorder::CloseSpool() {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void AudioRecorder::StartRecording() {
    // Starting again while recording discards the earlier take.
    if (tapId_) engine_.RemoveTap(tapId_);
    CloseSpool();
    {
        std::lock_guard lock(mutex_);
        frames_ = 0;
        failure_.clear();
        // One of our own left by an earlier recording's failed unlink is replaced, nothing else is.
        ::unlink(spoolPath_.c_str());
        // O_EXCL and O_NOFOLLOW make this fail if the name exists, even as a link. It opens for
        // reading too, since the finished clip plays from the same descriptor.
        fd_ = ::open(spoolPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0)
            failure_ = "cannot create " + spoolPath_ + ": " + std::strerror(errno);
        else
            ::unlink(spoolPath_.c_str());  // the open file stays; no name is left to clean up
    }
    // Runs on the mixing thread, where throwing is no option: the first failure is stored, later
    // buffers are skipped and StopRecording reports it. The tap is added even if the file could
    // not be opened.
    tapId_ = engine_.AddTap([this](const float* stereo, int frames) {
        std::lock_guard lock(mutex_);
        if (fd_ < 0 || !failure_.empty()) return;
        const size_t values = size_t(frames) * AudioEngine::kChannels;
        // A write that stores nothing may leave errno unset; the zero lets that case be reported
        // as a full disk.
        errno = 0;
        if (WriteAt(fd_, stereo, values, size_t(frames_) * AudioEngine::kChannels))
            frames_ += frames;
        else
            failure_ = "cannot write " + spoolPath_ + ": " + std::strerror(errno ? errno : ENOSPC);
    });
}

bool AudioRecorder::IsRecording() const {
    return tapId_ != 0;
}

// Returns null when nothing is being recorded. A failure from opening or writing the spool file is
// thrown here.
std::shared_ptr<AudioClip> AudioRecorder::StopRecording(const std::string& wavPath) {
    if (!tapId_) return nullptr;
    engine_.RemoveTap(tapId_);  // after this the mixer no longer touches the file
    tapId_ = 0;
    int fd = -1;
    int64_t frames = 0;
    std::string failure;
    {
        std::lock_guard lock(mutex_);
        // Moves the descriptor out, leaving -1, so neither the destructor nor the next recording
        // closes the file the clip reads from.
        std::swap(fd, fd_);
        frames = frames_;
        failure.swap(failure_);
    }
    if (!failure.empty() || frames > INT32_MAX) {
        if (fd >= 0) ::close(fd);
        throw AudioError(failure.empty() ? "recording too long" : failure);
    }
    // The clip now owns the spool file, which has no name left, so its space is freed once the
    // clip closes it.
    auto clip = AudioClip::FromFile(std::filesystem::path(wavPath).stem().string(), fd, int(frames),
                                    AudioEngine::kChannels, engine_.OutputSampleRate());
    WriteWav16(wavPath, *clip);
    return clip;
}
