#include "platform/media/encode.h"
#include "platform/core/atomic_file.h"
#include "platform/media/media_log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Threads of the H.264 and H.265 encoders.
constexpr int kEncoderThreads = 4;
// Threads of the conversion of each picture to the codec's pixel format.
constexpr int kConvertThreads = 4;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct VideoCodecChoice {
    const char* name;
    const char* encoders[2];  // tried in order
    int profile;              // -1: the encoder's default
    AVPixelFormat opaque, alpha;
};
const VideoCodecChoice kVideoCodecs[] = {
    {"H264", {"libx264", "h264"}, -1, AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE},
    {"HEVC", {"libx265", "hevc"}, -1, AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE},
    {"Apple ProRes 422", {"prores_ks", "prores"}, 2, AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_NONE},
    {"Apple ProRes 4444", {"prores_ks", nullptr}, 4, AV_PIX_FMT_YUV444P10LE, AV_PIX_FMT_YUVA444P10LE},
    {"MagicYUV", {"magicyuv", nullptr}, -1, AV_PIX_FMT_YUV420P, AV_PIX_FMT_GBRAP},
};
struct AudioCodecChoice {
    const char* name;
    const char* encoder;
};
const AudioCodecChoice kAudioCodecs[] = {{"AAC", "aac"}, {"PCM", "pcm_s16le"}, {"Apple Lossless", "alac"}};

const AVCodec* FindVideoEncoder(const VideoCodecChoice& c) {
    for (const char* e : c.encoders)
        if (e)
            if (const AVCodec* codec = avcodec_find_encoder_by_name(e)) return codec;
    return nullptr;
}

template <class T, std::size_t N>
const T* ByName(const T (&table)[N], const std::string& name) {
    for (const T& entry : table)
        if (name == entry.name) return &entry;
    return nullptr;
}

// "MP4" for ".mp4", as a user names the kind of file.
std::string ContainerName(const std::string& extension) {
    std::string name = extension.substr(extension.empty() || extension[0] != '.' ? 0 : 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

bool Even420(AVPixelFormat f) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(f);
    return d && (d->log2_chroma_w > 0 || d->log2_chroma_h > 0);
}

}  // namespace

const std::vector<EncoderCodec>& VideoEncoderCodecs() {
    static const std::vector<EncoderCodec> list = [] {
        std::vector<EncoderCodec> out;
        for (const VideoCodecChoice& c : kVideoCodecs)
            if (FindVideoEncoder(c)) out.push_back({c.name, c.alpha != AV_PIX_FMT_NONE});
        return out;
    }();
    return list;
}

const std::vector<EncoderCodec>& AudioEncoderCodecs() {
    static const std::vector<EncoderCodec> list = [] {
        std::vector<EncoderCodec> out;
        for (const AudioCodecChoice& c : kAudioCodecs)
            if (avcodec_find_encoder_by_name(c.encoder)) out.push_back({c.name, false});
        return out;
    }();
    return list;
}

struct MovieEncoder::Impl {
    EncoderSettings s;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    int scalerWidth = 0, scalerHeight = 0;
    AVFrame* pictureFrame = nullptr;  // the committed picture as the conversion reads it
    std::vector<AVFrame*> convertedFrames;  // converted pictures free for the next conversion
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;

    int64_t nextVideoPts = 0;  // the first place not yet written
    std::atomic<int64_t> framesWritten{0};
    std::atomic<int64_t> samplesWritten{0};
    std::vector<float> pendingAudio;  // interleaved, not yet a whole codec frame
    int64_t audioQueued = 0;          // sample frames handed to the codec or pending
    int audioFrameSize = 1024;

    // Two threads, each with its queue: the first converts each picture to the codec's pixel
    // format while the second encodes the one before it and writes the file. Every job passes
    // through both in order; only a picture's conversion runs on the first.
    std::mutex mutex;
    std::condition_variable changed;
    struct Stage {
        std::deque<std::function<void()>> jobs;
        std::size_t maxJobs;
        std::thread thread;
    };
    // A waiting picture of the first is a whole RGBA frame (8 MB at 1080p), of the second a
    // converted one (3 MB); one of each may wait, so no more pictures are alive than with one thread.
    Stage converting{{}, 1, {}};
    Stage encoding{{}, 1, {}};
    std::vector<Image> spareFrames;  // a converted picture, its storage kept for the next one
    bool stopping = false;
    bool finishing = false;
    std::string error;  // the first failure on either thread
    std::promise<std::string> finished;
    std::shared_future<std::string> finishedFuture = finished.get_future().share();

    ~Impl() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (Stage* stage : {&converting, &encoding})
            if (stage->thread.joinable()) stage->thread.join();
        Close();
    }

    bool Failed() {
        std::lock_guard<std::mutex> lock(mutex);
        return !error.empty();
    }
    void Fail(const std::string& why) {
        std::lock_guard<std::mutex> lock(mutex);
        if (error.empty()) error = why;
    }

    void Close() {
        sws_freeContext(scaler);
        scaler = nullptr;
        for (AVFrame*& f : convertedFrames) av_frame_free(&f);
        convertedFrames.clear();
        av_frame_free(&pictureFrame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
    }

    void Open() {
        RouteMediaLibraryLog();
        const std::string ext =
            s.container.empty() ? std::filesystem::path(s.path).extension().string() : s.container;
        const AVOutputFormat* wanted = s.container.empty() ? nullptr : av_guess_format(nullptr, ("x" + ext).c_str(), nullptr);
        if (!s.container.empty() && !wanted) throw EncodeError("No container for \"" + ext + "\"");
        int r = avformat_alloc_output_context2(&format, wanted, nullptr, s.path.c_str());
        if (r < 0 || !format) throw EncodeError("No container for \"" + ext + "\": " + AvError(r));

        const VideoCodecChoice* vc = ByName(kVideoCodecs, s.videoCodec);
        if (!vc) throw EncodeError("Unknown video codec " + s.videoCodec);
        const AVCodec* vcodec = FindVideoEncoder(*vc);
        if (!vcodec) throw EncodeError("No encoder for " + s.videoCodec);
        if (avformat_query_codec(format->oformat, vcodec->id, FF_COMPLIANCE_NORMAL) != 1)
            throw EncodeError("The " + ContainerName(ext) + " container cannot hold " + s.videoCodec + " video.");
        const bool alpha = s.transparent && vc->alpha != AV_PIX_FMT_NONE;
        const AVPixelFormat pix = alpha ? vc->alpha : vc->opaque;
        int w = s.width, h = s.height;
        if (Even420(pix)) w &= ~1, h &= ~1;
        if (w <= 0 || h <= 0) throw EncodeError("Video size " + std::to_string(s.width) + " x " + std::to_string(s.height));
        if (!(s.frameRate > 0)) throw EncodeError("Frame rate " + std::to_string(s.frameRate));

        video = avcodec_alloc_context3(vcodec);
        video->width = w;
        video->height = h;
        video->pix_fmt = pix;
        const AVRational rate = av_d2q(s.frameRate, 100000);
        video->time_base = av_inv_q(rate);
        video->framerate = rate;
        video->gop_size = std::max(1, static_cast<int>(std::lround(s.keyframeInterval * s.frameRate)));
        if (s.videoBitrate > 0) video->bit_rate = s.videoBitrate;
        if (vc->profile >= 0) video->profile = vc->profile;
        if (std::strcmp(vcodec->name, "libx264") == 0 || std::strcmp(vcodec->name, "libx265") == 0) {
            av_opt_set(video->priv_data, "preset", "veryfast", 0);
            // The encoder's own choice, one and a half threads a core, keeps a set of frame buffers
            // per thread: some 400 MB at 1080p on 15 cores, for an encoder that already outruns
            // the drawing of the frames it gets.
            video->thread_count = kEncoderThreads;
            // No frames buffered between the encoder and its look-ahead thread beyond those the
            // look-ahead itself needs (12-28 MB at 1080p, the same file), and the threads share
            // each frame in slices instead of each holding frames of its own: some 50 MB less at
            // 1080p and no slower, for about half a percent more bits at the same quality.
            if (std::strcmp(vcodec->name, "libx264") == 0)
                av_opt_set(video->priv_data, "x264-params", "sync-lookahead=0:sliced-threads=1", 0);
            // x265 writes its statistics to the terminal itself, past the log routing; its failures
            // come back as errors of the calls.
            if (std::strcmp(vcodec->name, "libx265") == 0) av_opt_set(video->priv_data, "x265-params", "log-level=none", 0);
        }
        if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((r = avcodec_open2(video, vcodec, nullptr)) < 0)
            throw EncodeError("Could not open the " + s.videoCodec + " encoder: " + AvError(r));
        videoStream = avformat_new_stream(format, nullptr);
        videoStream->time_base = video->time_base;
        videoStream->avg_frame_rate = rate;
        avcodec_parameters_from_context(videoStream->codecpar, video);

        if (s.sampleRate > 0 && s.channels > 0) {
            const AudioCodecChoice* ac = ByName(kAudioCodecs, s.audioCodec);
            if (!ac) throw EncodeError("Unknown audio codec " + s.audioCodec);
            const AVCodec* acodec = avcodec_find_encoder_by_name(ac->encoder);
            if (!acodec) throw EncodeError("No encoder for " + s.audioCodec);
            if (avformat_query_codec(format->oformat, acodec->id, FF_COMPLIANCE_NORMAL) != 1)
                throw EncodeError("The " + ContainerName(ext) + " container cannot hold " + s.audioCodec + " sound.");
            audio = avcodec_alloc_context3(acodec);
            audio->sample_rate = s.sampleRate;
            av_channel_layout_default(&audio->ch_layout, s.channels);
            audio->sample_fmt = acodec->sample_fmts ? acodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
            audio->bit_rate = s.audioBitrate;
            audio->time_base = AVRational{1, s.sampleRate};
            if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            if ((r = avcodec_open2(audio, acodec, nullptr)) < 0)
                throw EncodeError("Could not open the " + s.audioCodec + " encoder: " + AvError(r));
            audioFrameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
            audioStream = avformat_new_stream(format, nullptr);
            audioStream->time_base = audio->time_base;
            avcodec_parameters_from_context(audioStream->codecpar, audio);
            audioFrame = av_frame_alloc();
            audioFrame->format = audio->sample_fmt;
            av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout);
            audioFrame->sample_rate = s.sampleRate;
            audioFrame->nb_samples = audioFrameSize;
            if (av_frame_get_buffer(audioFrame, 0) < 0) throw EncodeError("Out of memory for sound");
        }

        pictureFrame = av_frame_alloc();
        if (!pictureFrame) throw EncodeError("Out of memory for pictures");
        packet = av_packet_alloc();

        if (!(format->oformat->flags & AVFMT_NOFILE) && (r = avio_open(&format->pb, s.path.c_str(), AVIO_FLAG_WRITE)) < 0)
            // The file is a temporary one beside the chosen file: its folder is what the user knows.
            throw EncodeError("Could not write in the folder " + std::filesystem::path(s.path).parent_path().string() +
                              ": " + (r > -4096 ? WriteFailureWords(-r, s.path) : AvError(r)));
        if ((r = avformat_write_header(format, nullptr)) < 0) throw EncodeError("Could not start " + s.path + ": " + AvError(r));
        headerWritten = true;
        s.width = w;
        s.height = h;
        for (Stage* stage : {&converting, &encoding}) stage->thread = std::thread([this, stage] { Run(*stage); });
    }

    // --- the two threads
    void Run(Stage& stage) {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this, &stage] { return stopping || !stage.jobs.empty(); });
                if (stage.jobs.empty()) return;
                job = std::move(stage.jobs.front());
                stage.jobs.pop_front();
            }
            changed.notify_all();
            try {
                job();
            } catch (const std::exception& e) {
                Fail(e.what());
            }
        }
    }

    void Queue(Stage& stage, std::function<void()> job) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this, &stage] { return stage.jobs.size() < stage.maxJobs || stopping; });
        if (stopping) return;
        stage.jobs.push_back(std::move(job));
        lock.unlock();
        changed.notify_all();
    }
    // A job for the encoding thread, in order after everything committed before it.
    void Post(std::function<void()> job) {
        Queue(converting, [this, job = std::move(job)]() mutable { Queue(encoding, std::move(job)); });
    }

    void Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        int r = avcodec_send_frame(codec, frame);
        if (r < 0 && r != AVERROR_EOF) throw EncodeError("Encoding failed: " + AvError(r));
        while ((r = avcodec_receive_packet(codec, packet)) >= 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if ((r = av_interleaved_write_frame(format, packet)) < 0) throw EncodeError("Writing failed: " + AvError(r));
        }
        if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) throw EncodeError("Encoding failed: " + AvError(r));
    }

    // On the converting thread: the picture in the codec's pixel format, in a frame of the pool.
    AVFrame* Convert(const Image& image, bool bottomUp) {
        if (!scaler || scalerWidth != image.width || scalerHeight != image.height) {
            sws_freeContext(scaler);
            scaler = sws_alloc_context();
            if (!scaler) throw EncodeError("No picture conversion for this size");
            av_opt_set_int(scaler, "srcw", image.width, 0);
            av_opt_set_int(scaler, "srch", image.height, 0);
            av_opt_set_int(scaler, "src_format", AV_PIX_FMT_RGBA, 0);
            av_opt_set_int(scaler, "dstw", video->width, 0);
            av_opt_set_int(scaler, "dsth", video->height, 0);
            av_opt_set_int(scaler, "dst_format", video->pix_fmt, 0);
            av_opt_set_int(scaler, "sws_flags", SWS_BILINEAR, 0);
            // The conversion in slices on threads of its own: on one it takes about as long as the
            // encoding of the frame and would hold the encoder's thread behind the drawing.
            av_opt_set_int(scaler, "threads", kConvertThreads, 0);
            if (sws_init_context(scaler, nullptr, nullptr) < 0) {
                sws_freeContext(scaler);
                scaler = nullptr;
                throw EncodeError("No picture conversion for this size");
            }
            scalerWidth = image.width;
            scalerHeight = image.height;
        }
        AVFrame* converted = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!convertedFrames.empty()) {
                converted = convertedFrames.back();
                convertedFrames.pop_back();
            }
        }
        if (!converted) {
            converted = av_frame_alloc();
            if (!converted) throw EncodeError("Out of memory for pictures");
            converted->format = video->pix_fmt;
            converted->width = video->width;
            converted->height = video->height;
            if (av_frame_get_buffer(converted, 0) < 0) {
                av_frame_free(&converted);
                throw EncodeError("Out of memory for pictures");
            }
        }
        // Bottom-up rows are read from the last row with a negative stride: no flip is needed.
        const int row = image.width * 4;
        pictureFrame->format = AV_PIX_FMT_RGBA;
        pictureFrame->width = image.width;
        pictureFrame->height = image.height;
        pictureFrame->data[0] =
            const_cast<uint8_t*>(image.pixels.data()) + (bottomUp ? static_cast<size_t>(image.height - 1) * row : 0);
        pictureFrame->linesize[0] = bottomUp ? -row : row;
        const int r = sws_scale_frame(scaler, converted, pictureFrame);
        pictureFrame->data[0] = nullptr;
        if (r < 0) {
            Recycle(converted);
            throw EncodeError("Picture conversion failed: " + AvError(r));
        }
        return converted;
    }
    void Recycle(AVFrame* frame) {
        std::lock_guard<std::mutex> lock(mutex);
        convertedFrames.push_back(frame);
    }

    // On the encoding thread.
    void EncodePicture(AVFrame* frame, int64_t pts) {
        if (pts < nextVideoPts) return;
        frame->pts = pts;
        Send(video, videoStream, frame);
        nextVideoPts = pts + 1;
        framesWritten.fetch_add(1);
    }

    // Moves whole codec frames of pending sound into the encoder; with flush also the rest.
    void DrainAudio(bool flush) {
        const int ch = s.channels;
        while (pendingAudio.size() >= static_cast<size_t>(audioFrameSize) * ch ||
               (flush && !pendingAudio.empty())) {
            const int n = std::min<int>(audioFrameSize, static_cast<int>(pendingAudio.size() / ch));
            if (av_frame_make_writable(audioFrame) < 0) throw EncodeError("Out of memory for sound");
            audioFrame->nb_samples = n;
            const float* in = pendingAudio.data();
            const bool planar = av_sample_fmt_is_planar(audio->sample_fmt);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < ch; ++c) {
                    const float v = in[i * ch + c];
                    const float clamped = std::clamp(v, -1.0f, 1.0f);
                    switch (audio->sample_fmt) {
                        case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(audioFrame->data[c])[i] = v; break;
                        case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(audioFrame->data[0])[i * ch + c] = v; break;
                        case AV_SAMPLE_FMT_S16:
                        case AV_SAMPLE_FMT_S16P: {
                            const auto q = static_cast<int16_t>(std::lrint(clamped * 32767.0f));
                            if (planar) reinterpret_cast<int16_t*>(audioFrame->data[c])[i] = q;
                            else reinterpret_cast<int16_t*>(audioFrame->data[0])[i * ch + c] = q;
                            break;
                        }
                        case AV_SAMPLE_FMT_S32:
                        case AV_SAMPLE_FMT_S32P: {
                            const auto q = static_cast<int32_t>(std::llrint(clamped * 2147483647.0));
                            if (planar) reinterpret_cast<int32_t*>(audioFrame->data[c])[i] = q;
                            else reinterpret_cast<int32_t*>(audioFrame->data[0])[i * ch + c] = q;
                            break;
                        }
                        default: throw EncodeError("Unsupported sample format");
                    }
                }
            audioFrame->pts = samplesWritten.load();
            Send(audio, audioStream, audioFrame);
            samplesWritten.fetch_add(n);
            pendingAudio.erase(pendingAudio.begin(), pendingAudio.begin() + static_cast<std::ptrdiff_t>(n) * ch);
        }
    }

    void Finish() {
        Send(video, videoStream, nullptr);
        if (audio) {
            DrainAudio(true);
            Send(audio, audioStream, nullptr);
        }
        int r = av_write_trailer(format);
        if (r < 0) throw EncodeError("Could not finish " + s.path + ": " + AvError(r));
        if (format->pb) avio_closep(&format->pb);
    }
};

MovieEncoder::MovieEncoder(EncoderSettings settings) : impl_(std::make_unique<Impl>()) {
    impl_->s = std::move(settings);
    try {
        impl_->Open();
    } catch (...) {
        impl_->Close();
        std::error_code ec;
        if (impl_->headerWritten) std::filesystem::remove(impl_->s.path, ec);
        throw;
    }
}

MovieEncoder::~MovieEncoder() = default;

const EncoderSettings& MovieEncoder::settings() const {
    return impl_->s;
}
bool MovieEncoder::hasAudio() const {
    return impl_->audio != nullptr;
}
int64_t MovieEncoder::framesWritten() const {
    return impl_->framesWritten.load();
}
int64_t MovieEncoder::samplesWritten() const {
    return impl_->samplesWritten.load();
}

void MovieEncoder::CommitFrame(Image frame, int64_t timestampNs, bool bottomUp) {
    Impl* d = impl_.get();
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->finishing) return;
    }
    const int64_t pts = std::llround(static_cast<double>(timestampNs) * 1e-9 * d->s.frameRate);
    d->Queue(d->converting, [d, image = std::move(frame), pts, bottomUp]() mutable {
        // The converted frame goes back to the pool however its job ends.
        std::shared_ptr<AVFrame> converted;
        if (!d->Failed() && !image.Empty())
            converted.reset(d->Convert(image, bottomUp), [d](AVFrame* f) { d->Recycle(f); });
        {
            // Two spares cover the picture being filled while another waits: no frame needs fresh storage.
            std::lock_guard<std::mutex> lock(d->mutex);
            if (d->spareFrames.size() < 2) d->spareFrames.push_back(std::move(image));
        }
        if (!converted) return;
        d->Queue(d->encoding, [d, converted = std::move(converted), pts] {
            if (!d->Failed()) d->EncodePicture(converted.get(), pts);
        });
    });
}

Image MovieEncoder::SpareFrame() {
    Impl* d = impl_.get();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->spareFrames.empty()) return {};
    Image spare = std::move(d->spareFrames.back());
    d->spareFrames.pop_back();
    return spare;
}

void MovieEncoder::CommitSamples(const float* interleaved, size_t count, int64_t timestampNs) {
    Impl* d = impl_.get();
    if (!d->audio || count == 0) return;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->finishing) return;
    }
    const int ch = d->s.channels;
    std::vector<float> chunk(interleaved, interleaved + (count / ch) * ch);
    // Where the chunk belongs, counted on the committing side so the queue needs no lock for it.
    int64_t gap = 0;
    if (timestampNs >= 0) {
        const int64_t at = static_cast<int64_t>(static_cast<double>(timestampNs) * 1e-9 * d->s.sampleRate);
        // Stamps a few samples late from rounding are not gaps.
        if (at > d->audioQueued + 32) gap = at - d->audioQueued;
    }
    d->audioQueued += gap + static_cast<int64_t>(chunk.size() / ch);
    d->Post([d, chunk = std::move(chunk), gap, ch] {
        if (d->Failed()) return;
        d->pendingAudio.insert(d->pendingAudio.end(), static_cast<size_t>(gap) * ch, 0.0f);
        d->pendingAudio.insert(d->pendingAudio.end(), chunk.begin(), chunk.end());
        d->DrainAudio(false);
    });
}

std::shared_future<std::string> MovieEncoder::FinishWriting() {
    Impl* d = impl_.get();
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->finishing) return d->finishedFuture;
    }
    d->Post([d] {
        try {
            if (d->Failed()) {
                std::lock_guard<std::mutex> lock(d->mutex);
                throw EncodeError(d->error);
            }
            d->Finish();
            d->finished.set_value(d->s.path);
        } catch (const std::exception& e) {
            d->Fail(e.what());
            d->finished.set_exception(std::make_exception_ptr(EncodeError(e.what())));
        }
    });
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->finishing = true;
    }
    return d->finishedFuture;
}

std::string MovieEncoder::NewOutputPath(const std::string& folder, const std::string& extension) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    char name[64];
    std::snprintf(name, sizeof name, "recording_%04d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
    return (std::filesystem::path(folder) / (std::string(name) + extension)).string();
}
