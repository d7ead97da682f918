/*
 * Plays a video by decoding it on a worker thread and showing its pictures from the main thread,
 * with track 0's sound sent to an audio source. Open and seek commands go to the worker under a
 * rising serial number; decoded frames, seek results, loop marks and errors come back through one
 * queue. Update drives everything: it takes items off that queue, moves the clock, shows the
 * frames that are due, uploads the texture, keeps the sound near the clock and finally runs the
 * collected events. Play prepares first when needed, while seeks and steps have no effect until
 * the first picture has arrived.
 */
#include "platform/media/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/core/engine.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/media/media_log.h"
#include "platform/render/texture.h"

namespace {

// Frames decoded ahead of the one shown.
constexpr int kFramesAhead = 3;
// Half a microsecond: times are compared on frame boundaries computed as index / rate.
constexpr double kTimeEpsilon = 5e-7;
// How far the sound may wander from the picture before it is put back.
constexpr double kAudioDriftLimit = 0.15;

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

std::string PathFromUrl(const std::string& url) {
    constexpr std::string_view kScheme = "file://";
    return url.rfind(kScheme, 0) == 0 ? url.substr(kScheme.size()) : url;
}

// The first frame whose time range [i / rate, (i + 1) / rate) holds t.
int64_t FrameAt(double seconds, double rate, int64_t frameCount) {
    // The small addition keeps a product such as 74.9999999 from falling to frame 74 when frame 75
    // is meant. At 30 frames a second, 2.5 s gives frame 75.
    int64_t i = static_cast<int64_t>(std::floor(seconds * rate + 1e-6));
    // A count of 0 means the length is unknown, so there is no upper limit. With 60 frames, a
    // result of 75 becomes 59.
    if (frameCount > 0) i = std::min(i, frameCount - 1);
    return std::max<int64_t>(i, 0);
}

// Opens one video stream and decodes it in presentation order. Worker thread only.
class Decoder {
  public:
    // A constructor that throws gets no destructor call, so every failure after the file is open
    // goes through Fail, which releases what exists so far. A failed avformat_open_input frees its
    // own context and can throw directly.
    explicit Decoder(const std::string& path) : path_(path) {
        RouteMediaLibraryLog();
        if (int r = avformat_open_input(&format_, path.c_str(), nullptr, nullptr); r < 0)
            throw std::runtime_error("cannot open video " + path + ": " + AvError(r));
        if (int r = avformat_find_stream_info(format_, nullptr); r < 0)
            Fail("cannot read the streams: " + AvError(r));
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) Fail("no video stream");
        AVStream* st = format_->streams[stream_];
        codec_ = avcodec_alloc_context3(codec);
        if (!codec_ || avcodec_parameters_to_context(codec_, st->codecpar) < 0)
            Fail("cannot set up the decoder");
        // hardware_concurrency may return 0 when the count is unknown, which becomes 1 thread
        // here; 16 becomes 4.
        codec_->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        if (int r = avcodec_open2(codec_, codec, nullptr); r < 0) Fail("cannot open the decoder: " + AvError(r));
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        last_ = av_frame_alloc();
        if (!packet_ || !frame_ || !last_) Fail("out of memory");

        timeBase_ = av_q2d(st->time_base);
        // Streams may start at a timestamp other than 0. Next subtracts this start, so the first
        // picture gets index 0, and Seek adds it back.
        startPts_ = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        AVRational rate = av_guess_frame_rate(format_, st, nullptr);
        info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
        // The stream's own duration counts in its time base, the container's in AV_TIME_BASE
        // units. With neither, the duration is 0.
        double duration = st->duration != AV_NOPTS_VALUE ? st->duration * timeBase_
                          : format_->duration != AV_NOPTS_VALUE ? double(format_->duration) / AV_TIME_BASE
                                                                : 0.0;
        // Where the container states no frame count, it is estimated: 12.5 s at 24 frames a second
        // gives 300. The length is then derived from the count, so that it ends on a frame
        // boundary.
        info.frameCount = st->nb_frames > 0 ? st->nb_frames : std::llround(duration * info.frameRate);
        info.length = info.frameCount > 0 ? info.frameCount / info.frameRate : duration;
        info.width = codec_->width;
        info.height = codec_->height;
        for (unsigned i = 0; i < format_->nb_streams; ++i)
            if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) ++info.audioTrackCount;
    }

    ~Decoder() { Release(); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Decodes the next frame into the held picture; false at the end (and again after it).
    bool Next(int64_t& index) {
        // Each round first asks the decoder for a finished frame and feeds it another packet when
        // it answers EAGAIN. One packet need not yield one frame, since decoders hold frames back
        // to reorder them.
        for (;;) {
            int r = avcodec_receive_frame(codec_, frame_);
            if (r == 0) {
                if ((frame_->flags & AV_FRAME_FLAG_CORRUPT) || frame_->decode_error_flags) LogDamage();
                int64_t pts = frame_->best_effort_timestamp;
                // The timestamp decides the index, so gaps in the file leave gaps in the
                // numbering. With a time base of 1/15360 and 30 frames a second, 1024 units after
                // the start gives index 2. A frame without a timestamp follows the one before it.
                int64_t i = pts != AV_NOPTS_VALUE
                                ? std::llround((pts - startPts_) * timeBase_ * info.frameRate)
                                : lastIndex_ + 1;
                // Bad timestamps must not run the numbering backwards within one run.
                if (i <= lastIndex_) i = lastIndex_ + 1;
                lastIndex_ = i;
                // av_frame_move_ref overwrites its destination without releasing it, so the old
                // picture must be let go first. Convert reads last_, which stays valid while
                // frame_ is reused.
                av_frame_unref(last_);
                av_frame_move_ref(last_, frame_);
                index = i;
                return true;
            }
            if (r == AVERROR_EOF) return false;
            if (r != AVERROR(EAGAIN)) throw std::runtime_error("cannot decode video " + path_ + ": " + AvError(r));
            if (draining_) return false;
            r = av_read_frame(format_, packet_);
            if (r < 0) {
                // End of file, or a read error, which ends the video the same way but is logged.
                if (r != AVERROR_EOF && !readErrorLogged_) {
                    readErrorLogged_ = true;
                    Log("Video ", path_, " ends early, it cannot be read further - ", AvError(r));
                }
                // A null packet puts the decoder into draining: the frames it still holds come out
                // in the following rounds, and then it reports the end. No more packets may be
                // sent until Seek flushes it.
                draining_ = true;
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) {
                int s = avcodec_send_packet(codec_, packet_);
                // Invalid data costs just this packet, and decoding goes on with the next one.
                // Other errors end the run, with the packet released before the throw.
                if (s < 0 && s != AVERROR(EAGAIN) && s != AVERROR_INVALIDDATA) {
                    av_packet_unref(packet_);
                    throw std::runtime_error("cannot decode video " + path_ + ": " + AvError(s));
                }
                if (s == AVERROR_INVALIDDATA) LogDamage();
            }
            av_packet_unref(packet_);
        }
    }

    // Converts the held picture.
    void Convert(VideoFrame& out, int64_t index) {
        int w = last_->width, h = last_->height;
        // The cached context is reused while size and pixel format stay the same and rebuilt when
        // the stream changes them midway.
        sws_ = sws_getCachedContext(sws_, w, h, static_cast<AVPixelFormat>(last_->format), w, h,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws_) throw std::runtime_error("cannot convert the pictures of " + path_);
        out.index = index;
        out.time = index / info.frameRate;
        out.width = w;
        out.height = h;
        out.rgba.resize(static_cast<size_t>(w) * h * 4);
        // The converter writes whole vector blocks, past a row's end for narrow pictures: it
        // converts into padded rows, which are then copied tight.
        const int stride = (w * 4 + 63) & ~63;
        // One spare row and 64 more bytes take the overrun of the last row. A width of 100 needs
        // 400 bytes a row and gets a stride of 448.
        scratch_.resize(static_cast<size_t>(stride) * (h + 1) + 64);
        uint8_t* dst[4] = {scratch_.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {stride, 0, 0, 0};
        sws_scale(sws_, last_->data, last_->linesize, 0, h, dst, dstStride);
        for (int y = 0; y < h; ++y)
            std::memcpy(out.rgba.data() + static_cast<size_t>(y) * w * 4, scratch_.data() + static_cast<size_t>(y) * stride,
                        static_cast<size_t>(w) * 4);
    }
    std::vector<uint8_t> scratch_;

    // To the key frame at or before the time; Next then continues from there.
    void Seek(double seconds) {
        // Seconds become stream units: with a time base of 1/15360, 2 s is 30720 units past the
        // start. If that seek fails, the start of the stream is tried, from which the caller can
        // still decode forward to its target.
        int64_t ts = startPts_ + static_cast<int64_t>(std::floor(seconds / timeBase_));
        if (av_seek_frame(format_, stream_, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(format_, stream_, startPts_, AVSEEK_FLAG_BACKWARD) < 0)
            throw std::runtime_error("cannot seek in video " + path_);
        // The flush drops frames from the old position and ends draining; without it a decoder
        // that had reached the end would accept no more packets. lastIndex_ is reset too, or Next
        // would push the earlier indices up past the old one.
        avcodec_flush_buffers(codec_);
        draining_ = false;
        lastIndex_ = -1;
    }

    VideoMediaInfo info;

  private:
    // Damaged pictures are passed over or shown as the decoder mends them; the video plays on, and
    // the log says so once.
    void LogDamage() {
        if (damageLogged_) return;
        damageLogged_ = true;
        Log("Video ", path_, " holds damaged data; it plays on past the damage");
    }
    [[noreturn]] void Fail(const std::string& why) {
        Release();
        throw std::runtime_error("cannot play video " + path_ + ": " + why);
    }
    // Works on a half-built decoder as well, since these free functions accept null, and leaves
    // every pointer null.
    void Release() {
        sws_freeContext(sws_);
        sws_ = nullptr;
        av_frame_free(&last_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVFrame* last_ = nullptr;
    SwsContext* sws_ = nullptr;
    int stream_ = -1;
    double timeBase_ = 0;
    int64_t startPts_ = 0;
    int64_t lastIndex_ = -1;
    bool draining_ = false;
    bool damageLogged_ = false, readErrorLogged_ = false;
};

}  // namespace

// ---- the worker: commands in, decoded items out ----

struct VideoPlayer::Item {
    // Frame, LoopStart and End keep their place in the queue, so a loop mark comes after the last
    // frame of one pass and before the first of the next.
    enum Kind { Opened, Failed, Frame, SeekDone, LoopStart, End };
    Kind kind = Frame;
    int64_t serial = 0;
    VideoMediaInfo info;
    std::string error;
    VideoFrame frame;
    bool hasFrame = false;
};

// Commands are single slots, not a queue: a newer one overwrites one the thread has not yet taken.
// The thread holds the mutex while it reads commands or pushes items, and lets go of it while it
// opens, seeks or decodes, so the main thread does not wait for that work.
struct VideoPlayer::Worker {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    // Under mutex. `serial` is the player's: items made under an older one are stale.
    bool quit = false;
    bool openPending = false;
    std::string openUrl;  // empty: close
    bool seekPending = false;
    double seekTime = 0;
    int64_t seekIndex = 0;
    int64_t serial = 0;
    std::deque<Item> out;
    // Counts just the Frame items in `out`, which is what limits decoding ahead. Push, Pop and
    // Command must keep it in step with the queue.
    int framesQueued = 0;
    std::atomic<bool> looping{false};
    // Worker thread only.
    std::unique_ptr<Decoder> decoder;
    // Set after the end or a failure, so the thread sleeps instead of reading on; a new open or a
    // successful seek clears it.
    bool atEnd = false;

    // Started last, once every member above exists.
    Worker() { thread = std::thread([this] { Run(); }); }
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }

    // Main thread: a new command makes everything queued stale.
    template <class Change>
    void Command(int64_t newSerial, Change change) {
        {
            // The new serial, the emptied queue and the command change under one lock, so the
            // thread cannot slip an old item in between them.
            std::lock_guard lock(mutex);
            serial = newSerial;
            out.clear();
            framesQueued = 0;
            change();
        }
        wake.notify_all();
    }
    void Open(int64_t newSerial, const std::string& url) {
        Command(newSerial, [&] {
            openPending = true;
            // A seek meant for the previous video must not be applied to the new one.
            seekPending = false;
            openUrl = url;
        });
    }
    void Seek(int64_t newSerial, double seconds, int64_t index) {
        Command(newSerial, [&] {
            seekPending = true;
            seekTime = seconds;
            seekIndex = index;
        });
    }
    // Main thread: the front item's kind and frame time, if any.
    bool Peek(Item::Kind& kind, double& time) {
        std::lock_guard lock(mutex);
        if (out.empty()) return false;
        kind = out.front().kind;
        time = out.front().frame.time;
        return true;
    }
    // The queue must not be empty, so callers Peek first. The answer still holds at the Pop,
    // because the thread adds at the back and just the main thread removes items.
    Item Pop() {
        Item item;
        {
            std::lock_guard lock(mutex);
            item = std::move(out.front());
            out.pop_front();
            if (item.kind == Item::Frame) --framesQueued;
        }
        // Taking a frame makes room, which may be what the thread is waiting for.
        wake.notify_all();
        return item;
    }

  private:
    // Asked between frames of a long seek, so that a newer command or shutdown need not wait until
    // the target is reached.
    bool Superseded(int64_t mySerial) {
        std::lock_guard lock(mutex);
        return quit || openPending || seekPending || serial != mySerial;
    }
    // The caller holds the mutex.
    void Push(Item&& item) {
        if (item.kind == Item::Frame) ++framesQueued;
        out.push_back(std::move(item));
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            // Sleeps until there is a command, or an open video with fewer than kFramesAhead
            // frames waiting.
            wake.wait(lock, [&] {
                return quit || openPending || seekPending || (decoder && !atEnd && framesQueued < kFramesAhead);
            });
            if (quit) return;
            const int64_t mySerial = serial;
            Item item;
            item.serial = mySerial;
            // Opening comes before seeking, so a seek requested after a pending open finds the new
            // decoder in place.
            if (openPending) {
                std::string url = openUrl;
                openPending = false;
                lock.unlock();
                // The old file is closed before the new one is opened. With an empty url the work
                // ends here and no item is sent.
                decoder.reset();
                atEnd = false;
                if (!url.empty()) {
                    try {
                        decoder = std::make_unique<Decoder>(url);
                        item.kind = Item::Opened;
                        item.info = decoder->info;
                    } catch (const std::exception& e) {
                        item.kind = Item::Failed;
                        item.error = e.what();
                    }
                }
                lock.lock();
                // The serial may have moved on while the lock was released; then the result
                // belongs to an older command and is dropped.
                if (!url.empty() && serial == mySerial) Push(std::move(item));
                continue;
            }
            if (seekPending) {
                seekPending = false;
                double t = seekTime;
                int64_t target = seekIndex;
                lock.unlock();
                bool aborted = false;
                item.kind = Item::SeekDone;
                try {
                    if (!decoder) throw std::runtime_error("no video is open");
                    decoder->Seek(t);
                    atEnd = false;
                    int64_t index = -1, shown = -1;
                    // A seek lands on a key frame, so the frames up to the target must be decoded
                    // but not converted. For target 75 and a key frame at 60, frames 60 to 75 are
                    // decoded and 75 alone is converted.
                    while (decoder->Next(index)) {
                        shown = index;
                        if (index >= target) break;
                        if (Superseded(mySerial)) {
                            aborted = true;
                            break;
                        }
                    }
                    // Past the last frame: the last one decoded stands for the target.
                    if (!aborted && shown >= 0) {
                        decoder->Convert(item.frame, shown);
                        item.hasFrame = true;
                    }
                } catch (const std::exception& e) {
                    item.kind = Item::Failed;
                    item.error = e.what();
                    // Decoding waits for another command after a failed seek, since the decoder's
                    // position is unknown.
                    atEnd = true;
                }
                lock.lock();
                if (!aborted && serial == mySerial) Push(std::move(item));
                continue;
            }
            lock.unlock();
            try {
                int64_t index = -1;
                if (decoder->Next(index)) {
                    item.kind = Item::Frame;
                    decoder->Convert(item.frame, index);
                } else if (looping.load()) {
                    item.kind = Item::LoopStart;
                    // The decoder returns to the start as soon as the last frame is out, so the
                    // first pictures of the next pass are ready before the player reaches the loop
                    // point.
                    decoder->Seek(0);
                } else {
                    item.kind = Item::End;
                }
            } catch (const std::exception& e) {
                item.kind = Item::Failed;
                item.error = e.what();
            }
            lock.lock();
            // A frame dropped here leaves no gap: the serial changes through Open and Seek alone,
            // and both set the decoder's position anew.
            if (serial != mySerial || seekPending || openPending) continue;  // stale
            if (item.kind == Item::End || item.kind == Item::Failed) atEnd = true;
            Push(std::move(item));
        }
    }
};

// ---- the player ----

VideoPlayer::VideoPlayer() = default;

// The source is stopped first; destroying the worker then waits for its thread to finish what it
// is decoding or opening.
VideoPlayer::~VideoPlayer() {
    DetachAudio();
    worker_.reset();
}

void VideoPlayer::EnsureWorker() {
    if (!worker_) worker_ = std::make_unique<Worker>();
    // Looping may have been set before there was a worker, so the current value is handed over
    // here.
    worker_->looping.store(looping_);
}

// Events wait until the end of Update, so a listener sees the finished state and may call the
// player again without disturbing a loop over its items.
void VideoPlayer::Emit(std::function<void()> event) { events_.push_back(std::move(event)); }

void VideoPlayer::SetUrl(const std::string& pathOrUri) {
    std::string path = PathFromUrl(pathOrUri);
    if (path == url_) return;
    Close();
    url_ = path;
}

void VideoPlayer::ResetPlayback() {
    preparing_ = prepared_ = hasInfo_ = false;
    playRequested_ = playing_ = atEnd_ = false;
    seekInFlight_ = seekNotify_ = false;
    pendingSteps_ = 0;
    clock_ = 0;
    info_ = {};
    current_ = {};
    frameIndex_ = -1;
    textureDirty_ = false;
    DetachAudio();
    clip_.reset();
    audioFailed_ = false;
    // A sound request still in progress is kept alive here until it is done; Update then removes
    // it.
    if (clipRequest_) abandonedRequests_.push_back(std::move(clipRequest_));
}

void VideoPlayer::Close() {
    // An empty url closes the file. The raised serial also discards anything still being decoded
    // for it.
    if (worker_) worker_->Open(++serial_, "");
    ResetPlayback();
}

void VideoPlayer::Prepare() {
    if (url_.empty()) {
        Emit([this] { errorReceived.Invoke("no video to prepare"); });
        return;
    }
    // Preparing again reports completion once more without reopening the file; while an earlier
    // Prepare is under way, the call does nothing.
    if (prepared_) {
        Emit([this] { prepareCompleted.Invoke(); });
        return;
    }
    if (preparing_) return;
    EnsureWorker();
    worker_->Open(++serial_, url_);
    preparing_ = true;
}

void VideoPlayer::Play() {
    if (!prepared_) {
        // The wish to play is remembered, and HandleControlItems starts playback when the first
        // picture arrives. Pause or Stop before then withdraws it.
        playRequested_ = true;
        Prepare();
        return;
    }
    if (atEnd_) RequestSeek(0, false);
    if (!playing_) {
        playing_ = true;
        Emit([this] { started.Invoke(); });
    }
}

void VideoPlayer::Pause() {
    playRequested_ = false;
    playing_ = false;
}

void VideoPlayer::Stop() {
    playRequested_ = false;
    if (!prepared_) return;
    playing_ = false;
    RequestSeek(0, false);
    frameIndex_ = -1;
}

void VideoPlayer::SetTime(double seconds) {
    if (!prepared_ || !std::isfinite(seconds)) return;
    // Times outside the video are brought to its nearest end; NaN and infinity were turned away
    // above.
    RequestSeek(std::clamp(seconds, 0.0, std::max(0.0, info_.length)), true);
}

// Needs a prepared video, and so a worker. Requests made while a seek is in flight replace it,
// including its notify flag, so several quick SetTime calls end in one seekCompleted event.
void VideoPlayer::RequestSeek(double seconds, bool notify) {
    worker_->Seek(++serial_, seconds, FrameAt(seconds, info_.frameRate, info_.frameCount));
    seekInFlight_ = true;
    seekNotify_ = notify;
    pendingSteps_ = 0;
    atEnd_ = false;
    // The clock jumps at once, then AdvanceClock holds it there until the picture arrives.
    clock_ = seconds;
}

void VideoPlayer::StepForward() {
    if (!prepared_ || atEnd_) return;
    // Steps add up when frames are not yet decoded; Update serves the rest as they come in.
    ++pendingSteps_;
    ServeSteps();
}

// Negative speeds and values that are not finite become 0, which holds the clock still without
// leaving the playing state.
void VideoPlayer::SetPlaybackSpeed(float speed) { speed_ = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f; }

void VideoPlayer::SetLooping(bool loop) {
    looping_ = loop;
    if (worker_) worker_->looping.store(loop);
}

void VideoPlayer::EnableAudioTrack(int track, bool enabled) {
    if (track < 0) return;
    // Tracks added to fill the gap start out enabled: with one entry, naming track 3 makes four,
    // and tracks 1 and 2 are on.
    if (static_cast<size_t>(track) >= trackEnabled_.size()) trackEnabled_.resize(track + 1, true);
    trackEnabled_[track] = enabled;
}

bool VideoPlayer::IsAudioTrackEnabled(int track) const {
    return track >= 0 && static_cast<size_t>(track) < trackEnabled_.size() && trackEnabled_[track];
}

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* source) {
    if (track < 0) return;
    if (static_cast<size_t>(track) >= targets_.size()) targets_.resize(track + 1, nullptr);
    targets_[track] = source;
    // Just track 0 is ever attached, so changing another track's target leaves the sound running.
    if (track == 0 && attached_ && attached_ != source) DetachAudio();
}

AudioSource* VideoPlayer::GetTargetAudioSource(int track) const {
    return track >= 0 && static_cast<size_t>(track) < targets_.size() ? targets_[track] : nullptr;
}

// Without a known length, the end is taken as one frame after the current picture: at 25 frames a
// second, a picture at 4.00 s ends at 4.04 s.
double VideoPlayer::EndTime() const {
    if (info_.length > 0) return info_.length;
    return current_.time + (info_.frameRate > 0 ? 1.0 / info_.frameRate : 0.0);
}

void VideoPlayer::Present(VideoFrame&& frame) {
    current_ = std::move(frame);
    frameIndex_ = current_.index;
    ++presentedCount_;
    textureDirty_ = true;
    if (sendFrameReadyEvents_) {
        // The index is copied because the event runs later, when further frames may have been
        // presented.
        int64_t index = frameIndex_;
        Emit([this, index] { frameReady.Invoke(index); });
    }
}

// Opening, failures, seek results and, while preparing, the first frame.
void VideoPlayer::HandleControlItems() {
    // Takes items until it meets one that playback must time by the clock, and leaves that one at
    // the front for ServeSteps or AdvanceClock.
    Item::Kind kind;
    double time;
    while (worker_->Peek(kind, time)) {
        if (kind == Item::Opened) {
            info_ = worker_->Pop().info;
            hasInfo_ = true;
        } else if (kind == Item::Failed || (preparing_ && kind == Item::End)) {
            Item item = worker_->Pop();
            // Reaching the end before any first picture means the file holds nothing to show, and
            // it is reported as an error.
            std::string error = kind == Item::Failed ? item.error : "cannot play video " + url_ + ": no frames";
            if (!preparing_) atEnd_ = true;
            preparing_ = playRequested_ = playing_ = false;
            Emit([this, error] { errorReceived.Invoke(error); });
        } else if (kind == Item::SeekDone) {
            Item item = worker_->Pop();
            seekInFlight_ = false;
            if (item.hasFrame) Present(std::move(item.frame));
            if (seekNotify_) Emit([this] { seekCompleted.Invoke(); });
        } else if (preparing_ && kind == Item::Frame) {
            // The first picture is shown at once; frame-ready events start with the next.
            bool send = sendFrameReadyEvents_;
            sendFrameReadyEvents_ = false;
            Present(worker_->Pop().frame);
            sendFrameReadyEvents_ = send;
            preparing_ = false;
            prepared_ = true;
            Emit([this] { prepareCompleted.Invoke(); });
            if (playRequested_) {
                playRequested_ = false;
                playing_ = true;
                Emit([this] { started.Invoke(); });
            }
        } else {
            return;
        }
    }
}

// Shows the frames that StepForward asked for, as far as they are decoded.
bool VideoPlayer::ServeSteps() {
    // Frames are taken whatever their time. During a seek nothing is served, and a loop mark on
    // the way is reported without using up a step.
    bool moved = false;
    Item::Kind kind;
    double time;
    while (pendingSteps_ > 0 && !seekInFlight_ && worker_->Peek(kind, time)) {
        if (kind == Item::Frame) {
            Present(worker_->Pop().frame);
            // The clock moves to the stepped frame, so that playback goes on from there.
            clock_ = current_.time;
            --pendingSteps_;
            moved = true;
        } else if (kind == Item::LoopStart) {
            worker_->Pop();
            Emit([this] { loopPointReached.Invoke(); });
        } else {
            pendingSteps_ = 0;  // the end: nothing to step to
        }
    }
    return moved;
}

void VideoPlayer::AdvanceClock(double deltaSeconds) {
    // Pending steps take precedence: the clock waits until they are served, so both do not draw on
    // the same frames.
    if (!playing_ || seekInFlight_ || atEnd_ || pendingSteps_ > 0) return;
    if (std::isfinite(deltaSeconds) && deltaSeconds > 0) clock_ += deltaSeconds * speed_;
    bool shown = false;
    Item::Kind kind;
    double time;
    while (worker_->Peek(kind, time)) {
        if (kind == Item::Frame) {
            // Stops at the first frame not yet due. With the clock at 0.10 s and frames waiting at
            // 0.067, 0.10 and 0.133 s, the first two are presented and the texture later gets the
            // second; with skipOnDrop_ off, one frame is presented per call.
            if (time > clock_ + kTimeEpsilon || (shown && !skipOnDrop_)) break;
            Present(worker_->Pop().frame);
            shown = true;
            continue;
        }
        if (kind != Item::LoopStart && kind != Item::End) break;
        // The last picture keeps its full duration on screen before the end is reported, although
        // the mark is already at the front.
        if (clock_ + kTimeEpsilon < EndTime()) break;
        Emit([this] { loopPointReached.Invoke(); });
        if (kind == Item::LoopStart) {
            worker_->Pop();
            if (looping_) {
                // The time past the end is carried into the next pass: with an end at 10 s, a
                // clock of 10.02 becomes 0.02.
                clock_ = std::max(0.0, clock_ - EndTime());
                continue;
            }
        } else if (looping_) {
            // The worker stopped at the end because looping was off when it got there, so it needs
            // a seek to start the next pass.
            RequestSeek(0, false);
            break;
        }
        // Also reached when looping was switched off after the worker had queued its loop mark.
        // Frames of the next pass may be waiting then; the seek made by the next Play clears them.
        playing_ = false;
        atEnd_ = true;
        clock_ = EndTime();
        break;
    }
    // Without dropping, the clock never runs more than a frame past the picture shown.
    if (!skipOnDrop_ && playing_ && hasFrame() && info_.frameRate > 0)
        clock_ = std::min(clock_, current_.time + 1.0 / info_.frameRate);
}

void VideoPlayer::Update(double deltaSeconds) {
    std::erase_if(abandonedRequests_, [](const auto& r) { return r->IsDone(); });
    if (worker_) {
        HandleControlItems();
        if (prepared_) {
            ServeSteps();
            AdvanceClock(deltaSeconds);
            // Advancing may have uncovered a failure behind the frames it took, which is then
            // handled in the same update.
            HandleControlItems();
        }
    }
    // Several frames may have been presented in this update; the upload happens once, for the last
    // of them.
    if (textureDirty_ && RenderContextAlive()) {
        UploadTexture();
        if (!shown_ || shown_()) Engine::NoteMotion();
    }
    SyncAudio();
    std::vector<std::function<void()>> events;
    // Swapping first lets a listener add new events safely while this list is being run; those
    // wait for the next update.
    events.swap(events_);
    for (auto& event : events) event();
}

// ---- picture and sound ----

void VideoPlayer::UploadTexture() {
    int w = current_.width, h = current_.height;
    if (w <= 0 || h <= 0) return;
    if (!texture_) {
        texture_ = Texture::Create(w, h);
        texture_->name = "Video";
    } else if (texture_->width() != w || texture_->height() != h) {
        texture_->Reinitialize(w, h);
    }
    // Textures run bottom row first.
    auto& px = texture_->pixels32();
    // The decoded picture has its top row first, so row y takes source row h - 1 - y.
    for (int y = 0; y < h; ++y)
        std::memcpy(&px[static_cast<size_t>(y) * w], &current_.rgba[static_cast<size_t>(h - 1 - y) * w * 4],
                    static_cast<size_t>(w) * 4);
    texture_->Apply();
    textureDirty_ = false;
}

std::shared_ptr<Texture> VideoPlayer::texture() {
    if (!hasFrame() || !RenderContextAlive()) return nullptr;
    // A caller asking between updates gets the current picture, not the one uploaded last.
    if (textureDirty_ || !texture_) UploadTexture();
    return texture_;
}

void VideoPlayer::DetachAudio() {
    if (attached_) attached_->Stop();
    attached_ = nullptr;
}

void VideoPlayer::SyncAudio() {
    AudioSource* target = targets_[0];
    bool active = audioMode_ == VideoAudioOutputMode::AudioSource && IsAudioTrackEnabled(0) && target &&
                  prepared_ && info_.audioTrackCount > 0;
    if (!active || attached_ != target) DetachAudio();
    if (!active) return;
    if (!clip_) {
        // The sound is loaded from the same file in the background, over as many updates as it
        // takes. After a failure audioFailed_ prevents a new attempt until ResetPlayback, and the
        // picture plays on without sound.
        if (!clipRequest_ && !audioFailed_) clipRequest_ = std::make_unique<AudioClipRequest>(url_);
        if (!clipRequest_ || !clipRequest_->IsDone()) return;
        clip_ = clipRequest_->Clip();
        if (!clip_) {
            audioFailed_ = true;
            Log("Video sound cannot be played - ", clipRequest_->Error());
        }
        clipRequest_.reset();
        if (!clip_) return;
    }
    if (attached_ != target) {
        target->SetClip(clip_);
        attached_ = target;
    }
    // The sound may be shorter than the picture, so it also rests once the clock passes the end of
    // the clip.
    bool sound = playing_ && speed_ > 0 && !seekInFlight_ && !atEnd_ && clock_ < clip_->length;
    if (!sound) {
        if (target->IsPlaying()) target->Pause();
        return;
    }
    target->SetPitch(speed_);
    if (!target->IsPlaying()) {
        // A paused source may be at an old position, so it is set to the clock before it starts.
        target->SetTime(static_cast<float>(clock_));
        target->Play();
    } else if (std::abs(target->Time() - clock_) > kAudioDriftLimit) {
        // Small differences are left alone, since each correction makes the sound jump. With the
        // clock at 5.00 s, a source at 5.10 s is left and one at 5.20 s is set back.
        target->SetTime(static_cast<float>(clock_));
    }
}
