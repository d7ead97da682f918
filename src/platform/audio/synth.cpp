#include "platform/audio/synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/core/log.h"

namespace {

thread_local std::string lastFluidError;

void FluidLog(int level, const char* message, void*) {
    if (!message) return;
    // Errors explain a failed call; the caller reports them with its own message.
    if (level == FLUID_ERR || level == FLUID_PANIC) {
        if (!lastFluidError.empty()) lastFluidError += "; ";
        lastFluidError += message;
    } else if (level == FLUID_WARN) {
        LogWarning("FluidSynth: ", message);
    }
}

void InstallFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, &FluidLog, nullptr);
    });
}

std::string PathFromUri(const std::string& pathOrUri) {
    const std::string scheme = "file://";
    return pathOrUri.rfind(scheme, 0) == 0 ? pathOrUri.substr(scheme.size()) : pathOrUri;
}

constexpr int kChannelCount = 16;

}  // namespace

struct SoundfontSynth::Instance {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int64_t frames = 0;  // rendered by this instance; its blocks start at multiples of the block size
    int cores = 1;
    ~Instance() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

SoundfontSynth::SoundfontSynth(AudioEngine& engine) : engine_(engine), reverb_(engine.OutputSampleRate()) {
    InstallFluidLog();
    // A synthesiser without a SoundFont takes events and stays silent, so callers need no checks.
    LoadResult empty = Build("", engine_.OutputSampleRate(), 0, 1);
    instance_ = std::move(empty.instance);
    fluid_synth_set_gain(instance_->synth, gain_);
    engine_.AddInput(this);
}

SoundfontSynth::~SoundfontSynth() {
    engine_.RemoveInput(this);
    if (loader_.joinable()) loader_.join();
}

SoundfontSynth::LoadResult SoundfontSynth::Build(const std::string& pathOrUri, int sampleRate,
                                                 uint64_t serial, int cores) {
    LoadResult result;
    result.serial = serial;
    result.path = PathFromUri(pathOrUri);
    auto instance = std::make_unique<Instance>();
    instance->settings = new_fluid_settings();
    if (!instance->settings) throw SynthError("cannot start the synthesiser");
    fluid_settings_setnum(instance->settings, "synth.sample-rate", double(sampleRate));
    fluid_settings_setint(instance->settings, "synth.reverb.active", 0);  // our filter does the room
    fluid_settings_setint(instance->settings, "synth.lock-memory", 0);
    // A library built without its mixer threads keeps one core (the setting refuses more).
    if (fluid_settings_setint(instance->settings, "synth.cpu-cores", cores) == FLUID_OK) instance->cores = cores;
    lastFluidError.clear();
    instance->synth = new_fluid_synth(instance->settings);
    if (!instance->synth) throw SynthError("cannot start the synthesiser: " + lastFluidError);
    if (!pathOrUri.empty()) {
        const std::string& path = result.path;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            throw SynthError("cannot load SoundFont " + path + ": file not found");
        if (!fluid_is_soundfont(path.c_str()))
            throw SynthError("cannot load SoundFont " + path + ": not a SoundFont 2 file");
        lastFluidError.clear();
        if (fluid_synth_sfload(instance->synth, path.c_str(), 1) == FLUID_FAILED)
            throw SynthError("cannot load SoundFont " + path +
                             (lastFluidError.empty() ? std::string() : ": " + lastFluidError));
    }
    result.instance = std::move(instance);
    return result;
}

void SoundfontSynth::Install(LoadResult result) {
    {
        std::lock_guard lock(loadMutex_);
        if (result.serial != requestSerial_) return;  // a newer load was asked for
    }
    if (!result.instance) {
        loadError_ = result.error;
        return;
    }
    fluid_synth_set_gain(result.instance->synth, gain_);
    std::unique_ptr<Instance> old;
    {
        std::lock_guard lock(renderMutex_);
        old = std::exchange(instance_, std::move(result.instance));
    }
    ClearPending();
    reverb_.Clear();
    loadedPath_ = result.path;
    loadError_.clear();
    otherInstance_.reset();
}

void SoundfontSynth::LoadSoundfont(const std::string& pathOrUri) {
    uint64_t serial;
    {
        std::lock_guard lock(loadMutex_);
        serial = ++requestSerial_;
    }
    LoadResult result;
    try {
        result = Build(pathOrUri, engine_.OutputSampleRate(), serial, renderCores_.load());
    } catch (const SynthError& e) {
        loadError_ = e.what();
        throw;
    }
    Install(std::move(result));
}

void SoundfontSynth::StartLoadingSoundfont(const std::string& pathOrUri) {
    std::lock_guard lock(loadMutex_);
    requestedPath_ = pathOrUri;
    asyncSerial_ = ++requestSerial_;
    if (!loaderRunning_) {
        if (loader_.joinable()) loader_.join();  // finished already; only its handle is left
        loaderRunning_ = true;
        loader_ = std::thread(&SoundfontSynth::LoaderLoop, this);
    }
}

void SoundfontSynth::LoaderLoop() {
    const int rate = engine_.OutputSampleRate();
    for (;;) {
        std::string path;
        uint64_t serial;
        {
            std::lock_guard lock(loadMutex_);
            if (takenSerial_ == asyncSerial_) {
                loaderRunning_ = false;
                return;
            }
            path = requestedPath_;
            serial = takenSerial_ = asyncSerial_;
        }
        LoadResult result;
        try {
            result = Build(path, rate, serial, renderCores_.load());
        } catch (const std::exception& e) {
            result = LoadResult{};
            result.serial = serial;
            result.path = PathFromUri(path);
            result.error = e.what();
        }
        std::lock_guard lock(loadMutex_);
        finished_ = std::move(result);
    }
}

bool SoundfontSynth::IsLoadingSoundfont() {
    LoadResult result;
    {
        std::lock_guard lock(loadMutex_);
        if (loaderRunning_) return true;
        if (finished_.serial == 0) return false;
        result = std::exchange(finished_, LoadResult{});
    }
    Install(std::move(result));
    return false;
}

void SoundfontSynth::ClearPending() {
    std::lock_guard lock(pendingMutex_);
    pending_.clear();
}

void SoundfontSynth::DropPending(int channel, int note) {
    std::lock_guard lock(pendingMutex_);
    std::erase_if(pending_, [&](const PendingOff& p) { return p.channel == channel && p.note == note; });
}

void SoundfontSynth::PlayEvent(const SynthEvent& event) {
    switch (event.command & 0xF0) {
        case SynthEvent::NoteOn:
            if (event.velocity > 0)
                NoteOn(event.channel, event.note, event.velocity, event.durationMs);
            else
                NoteOff(event.channel, event.note);
            break;
        case SynthEvent::NoteOff:
            NoteOff(event.channel, event.note);
            break;
        case SynthEvent::ControlChange:
            ControlChange(event.channel, event.controller, event.value);
            break;
        case SynthEvent::ProgramChange:
            ProgramChange(event.channel, event.value);
            break;
        default:
            break;
    }
}

void SoundfontSynth::NoteOn(int channel, int note, int velocity, int durationMs) {
    if (channel < 0 || channel >= kChannelCount || note < 0 || note > 127) return;
    velocity = std::clamp(velocity, 0, 127);
    // A new strike replaces the old strike's timed end, which would otherwise cut it short.
    DropPending(channel, note);
    if (velocity == 0) {
        fluid_synth_noteoff(instance_->synth, channel, note);
        return;
    }
    // Voices that no output renders never end: they would fill the synthesiser's queue and voice
    // table. Programs and controllers still pass, for a pass on the manual clock that follows.
    if (engine_.Unheard()) return;
    fluid_synth_noteon(instance_->synth, channel, note, velocity);
    if (durationMs >= 0) {
        const int64_t frames = int64_t(durationMs) * engine_.OutputSampleRate() / 1000;
        std::lock_guard lock(pendingMutex_);
        pending_.push_back({renderedFrames_.load() + frames, channel, note});
    }
}

void SoundfontSynth::NoteOff(int channel, int note) {
    if (channel < 0 || channel >= kChannelCount || note < 0 || note > 127) return;
    DropPending(channel, note);
    fluid_synth_noteoff(instance_->synth, channel, note);
}

void SoundfontSynth::ControlChange(int channel, int controller, int value) {
    if (channel < 0 || channel >= kChannelCount || controller < 0 || controller > 127) return;
    fluid_synth_cc(instance_->synth, channel, controller, std::clamp(value, 0, 127));
}

void SoundfontSynth::ProgramChange(int channel, int program) {
    if (channel < 0 || channel >= kChannelCount || program < 0 || program > 127) return;
    fluid_synth_program_change(instance_->synth, channel, program);
}

void SoundfontSynth::ClearAll() {
    // Under the render lock: the mixing thread must not hear the voices' last block between the
    // stop and the reverb's clear, or that block rings on in the reverb.
    std::lock_guard lock(renderMutex_);
    ClearPending();
    fluid_synth_all_sounds_off(instance_->synth, -1);
    for (int channel = 0; channel < kChannelCount; ++channel)
        fluid_synth_cc(instance_->synth, channel, 64, 0);
    DropBlockRestLocked();
    reverb_.Clear();
}

namespace {
// What a channel was set to, for what a full reset of the synthesiser would put back.
struct ChannelSettings {
    int sfont = 0, bank = 0, program = 0;
    bool hasProgram = false;
    int controllers[120] = {};  // 120..127 are channel-mode messages, not settings
    int pitchBend = 8192, wheelSensitivity = 2;
};

ChannelSettings ReadChannel(fluid_synth_t* synth, int channel) {
    ChannelSettings c;
    c.hasProgram = fluid_synth_get_program(synth, channel, &c.sfont, &c.bank, &c.program) == FLUID_OK;
    for (int cc = 0; cc < 120; ++cc) fluid_synth_get_cc(synth, channel, cc, &c.controllers[cc]);
    fluid_synth_get_pitch_bend(synth, channel, &c.pitchBend);
    fluid_synth_get_pitch_wheel_sens(synth, channel, &c.wheelSensitivity);
    return c;
}

void RestoreChannel(fluid_synth_t* synth, int channel, const ChannelSettings& was) {
    const ChannelSettings now = ReadChannel(synth, channel);
    for (int cc = 0; cc < 120; ++cc)
        if (now.controllers[cc] != was.controllers[cc]) fluid_synth_cc(synth, channel, cc, was.controllers[cc]);
    if (was.hasProgram && (now.sfont != was.sfont || now.bank != was.bank || now.program != was.program))
        fluid_synth_program_select(synth, channel, was.sfont, was.bank, was.program);
    if (now.pitchBend != was.pitchBend) fluid_synth_pitch_bend(synth, channel, was.pitchBend);
    if (now.wheelSensitivity != was.wheelSensitivity)
        fluid_synth_pitch_wheel_sens(synth, channel, was.wheelSensitivity);
}
}  // namespace

void SoundfontSynth::StartFromSilence() {
    std::lock_guard lock(renderMutex_);
    ClearPending();
    fluid_synth_t* synth = instance_->synth;
    std::vector<ChannelSettings> channels;
    for (int channel = 0; channel < kChannelCount; ++channel) channels.push_back(ReadChannel(synth, channel));
    // The system reset is the synthesiser's only way to empty its chorus (and reverb) lines; it
    // also resets the channels, which are put back as they were. It leaves its voices releasing,
    // so they are stopped after it.
    fluid_synth_system_reset(synth);
    for (int channel = 0; channel < kChannelCount; ++channel) RestoreChannel(synth, channel, channels[channel]);
    fluid_synth_all_sounds_off(synth, -1);
    DropBlockRestLocked();
    reverb_.Clear();
}

void SoundfontSynth::SetRenderCores(int cores) {
    cores = std::max(1, cores);
    renderCores_.store(cores);
    if (cores == instance_->cores) return;
    // The core count is fixed when a synthesiser is made: the one on the other count is kept on
    // the same SoundFont, so a render switches to its own and back without loading it again.
    std::unique_ptr<Instance> next;
    if (otherInstance_ && otherInstance_->cores == cores && otherPath_ == loadedPath_) {
        next = std::move(otherInstance_);
    } else {
        LoadResult built;
        try {
            built = Build(loadedPath_, engine_.OutputSampleRate(), 0, cores);
        } catch (const SynthError& e) {
            Log("The synthesiser stays on ", instance_->cores, " threads - ", e.what());
            return;
        }
        if (built.instance->cores == instance_->cores) return;
        next = std::move(built.instance);
    }
    fluid_synth_set_gain(next->synth, gain_);
    {
        std::lock_guard lock(renderMutex_);
        // As a fresh one: no voice and no effect tail left from when it last played.
        fluid_synth_system_reset(next->synth);
        for (int channel = 0; channel < kChannelCount; ++channel)
            RestoreChannel(next->synth, channel, ReadChannel(instance_->synth, channel));
        fluid_synth_all_sounds_off(next->synth, -1);
        otherInstance_ = std::exchange(instance_, std::move(next));
        otherPath_ = loadedPath_;
    }
    ClearPending();
    reverb_.Clear();
}

void SoundfontSynth::SetVolume(float gain) {
    gain_ = std::isfinite(gain) ? std::clamp(gain, 0.0f, 10.0f) : 0.0f;
    fluid_synth_set_gain(instance_->synth, gain_);
}

void SoundfontSynth::SetReverb(float dryLevel, float reverbLevel, float decayTime) {
    reverb_.SetDryLevel(dryLevel);
    reverb_.SetReverbLevel(reverbLevel);
    reverb_.SetDecayTime(decayTime);
}

int SoundfontSynth::ActiveVoices() const {
    return fluid_synth_get_active_voice_count(instance_->synth);
}

void SoundfontSynth::RenderLocked(float* out, int frames) {
    int done = 0;
    while (done < frames) {
        int chunk = frames - done;
        {
            // End the timed notes that are due, and render only up to the next one.
            std::lock_guard pendingLock(pendingMutex_);
            const int64_t now = renderedFrames_.load();
            std::erase_if(pending_, [&](const PendingOff& p) {
                if (p.frame > now) {
                    chunk = int(std::min<int64_t>(chunk, p.frame - now));
                    return false;
                }
                fluid_synth_noteoff(instance_->synth, p.channel, p.note);
                return true;
            });
        }
        fluid_synth_write_float(instance_->synth, chunk, out, 2 * done, 2, out, 2 * done + 1, 2);
        renderedFrames_.fetch_add(chunk);
        instance_->frames += chunk;
        done += chunk;
    }
}

void SoundfontSynth::MixInto(float* mix, int frames) {
    std::lock_guard lock(renderMutex_);
    if (scratch_.size() < size_t(frames) * 2) scratch_.resize(size_t(frames) * 2);
    float* out = scratch_.data();
    RenderLocked(out, frames);
    reverb_.Process(out, frames);
    for (size_t i = 0; i < size_t(frames) * 2; ++i) mix[i] += out[i];
}

void SoundfontSynth::DropBlockRestLocked() {
    const int block = std::max(1, fluid_synth_get_internal_bufsize(instance_->synth));
    const int left = int((block - instance_->frames % block) % block);
    if (left == 0) return;
    if (scratch_.size() < size_t(left) * 2) scratch_.resize(size_t(left) * 2);
    RenderLocked(scratch_.data(), left);
}
