// The piece's audio track (its load step, decoding, where it sits on the track and when it starts)
// and the performance video's load step and time queries that the clock and the load use.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/core/packaged_files.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/shell/UIManager.h"

namespace {

// Brings the piece's recording into audioClip, hands it to the audio source and two sequencers,
// and works out where it sits on the track. The load step resolves a path, starts a decoding
// coroutine and waits on loadingAudio, which that coroutine clears; audioLoaded then lets
// CheckStartAudio start and pause playback against trackTime. GetAudioStartTime and
// GetAudioCurrentTime convert between track time and recording time in opposite directions, so
// their offsets must stay in step. The video queries read whichever player is in use and fall back
// to fixed values when it has no usable answer.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The audio type of a file extension; false for an extension the audio track does not take.
bool AudioTypeOf(const std::string& path, AudioType& type) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".acc") {
        type = AudioType::AAC;
    } else if (ext == ".aiff" || ext == ".aif" || ext == ".AIFF" || ext == ".AIF") {
        type = AudioType::AIFF;
    } else if (ext == ".mp3") {
        type = AudioType::MPEG;
    } else if (ext == ".ogg" || ext == ".OGG") {
        type = AudioType::OGGVORBIS;
    } else if (ext == ".wav" || ext == ".WAV") {
        type = AudioType::WAV;
    } else {
        // type is left as the caller set it, so the return value alone tells whether it may be
        // used.
        return false;
    }
    return true;
}

bool Finite(double v) {
    return std::isfinite(v);
}

}  // namespace

// ---------------------------------------------------------------- the track-load audio step

Routine MIDIControl::LoadTrackAudio() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (!scene || !ui) co_return;

    if (scene->AudioFile.empty()) {
        if (audioSource) audioSource->SetClip(nullptr);
        audioClip.reset();
        // With the recording gone, a muted synthesiser is switched back on, or the piece would be
        // silent. This has to come before AudioSoundOn turns -1, since it tests the old value.
        if (AudioSoundOn == 1 && MIDILoaded && MIDISoundOn == 0) MIDISoundOn = 1;
        AudioSoundOn = -1;
        co_return;
    }

    Log("Loading Audio");
    const std::string& file = scene->AudioFile;
    std::string path = ui->audioFilesPath + ui->checkCharacters(file);
    bool sample = false;
    bool present = false;
    // A sample name wins over a user file of the same name. It is tried as stored, then in lower
    // case: "Song.MP3" finds "song.mp3", and AudioTypeOf then sees the lower-case extension too.
    if (Contains(SampleAudioNames, file) || Contains(SampleAudioNames, Lower(file))) {
        const std::string name = Contains(SampleAudioNames, file) ? file : Lower(file);
        path = ui->sampleAudioFilesPath + name;
        sample = true;
        present = !PackagedFiles::List("sample audio", name).empty();
    } else {
        std::error_code ec;
        present = std::filesystem::is_regular_file(path, ec);
    }
    // A named but absent file leaves both sound switches as they were, unlike the empty name
    // above.
    if (!present) co_return;

    Log("Audio path: ", path);
    AudioType type = AudioType::Unknown;
    if (!AudioTypeOf(path, type)) co_return;

    // Raised before the coroutine starts, because DecodeAudioClip clears it. The other order could
    // overwrite the result of a quick decode and leave the wait below without an end.
    loadingAudio = true;
    if (sample) {
        StartCoroutine(GetSampleAudioClip(path, type));
    } else {
        StartCoroutine(GetAudioClip(path, type));
    }
    co_await WaitWhile([this] { return loadingAudio; });

    // loadingAudio falls after a failed decode too, so the clip itself is the test of success.
    if (audioClip) {
        if (audioSource) audioSource->SetClip(audioClip);
        sequencer->MusicInterface.SetClip(audioClip);
        createVideoAudioSequencer->MusicInterface.SetClip(audioClip);
        audioLoaded = true;
        // The recording replaces the synthesiser; a piece without MIDI keeps its MIDI switch at -1.
        if (AudioSoundOn == -1) {
            if (MIDILoaded) MIDISoundOn = 0;
            AudioSoundOn = 1;
        }
        sequencer->SetMusic(AudioSoundOn == 1);
    } else {
        if (audioSource) audioSource->SetClip(nullptr);
        audioClip.reset();
    }
}

Routine MIDIControl::GetAudioClip(std::string path, AudioType type) {
    co_await DecodeAudioClip(std::move(path), type, "GetAudioClip Failed - ");
}

Routine MIDIControl::GetSampleAudioClip(std::string path, AudioType type) {
    co_await DecodeAudioClip(std::move(path), type, "GetSampleAudioClip Failed - ");
}

// The wait captures by reference only: g++ 12 can destroy a co_await's temporaries twice, so they
// must not own anything.
Routine MIDIControl::DecodeAudioClip(std::string path, AudioType type, const char* failure) {
    // The coroutine's frame owns path, a by-value parameter, but failure is a bare pointer that
    // must outlive the wait, as the callers' literals do.
    auto request = std::make_shared<AudioClipRequest>("file://" + path, type);
    co_await WaitUntil([&request] { return request->IsDone(); });
    if (std::shared_ptr<AudioClip> clip = request->Clip()) {
        audioClip = clip;
    } else {
        Log(failure, request->Error());
    }
    // Reached on success and failure alike. An early exit added above would have to clear this
    // too, or LoadTrackAudio would wait forever.
    loadingAudio = false;
}

// ---------------------------------------------------------------- the audio on the track

double MIDIControl::GetAudioStartTime() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return 0;
    // The track time at which second 0 of the recording falls. With an offset of 2 and a buffer of
    // 3 it is -2 + 3 = 1 in piano-roll mode and -2 otherwise, where two seconds have already
    // passed at track time 0.
    double start = -static_cast<double>(scene->AudioTimeOffset);
    if (scene->pianoRollMode) start += scene->MIDIStartTimeBuffer;
    return start;
}

double MIDIControl::GetAudioCurrentTime() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return 0;
    // The inverse of GetAudioStartTime: at trackTime 5, with buffer 3 and offset 2, this gives 5 -
    // 3 + 2 = 4, which is 5 less the start time 1.
    double t = static_cast<double>(trackTime);
    if (scene->pianoRollMode) t -= scene->MIDIStartTimeBuffer;
    t += scene->AudioTimeOffset;
    if (t < 0) t = 0;
    const std::shared_ptr<AudioClip>& clip = sequencer->MusicInterface.Adapter
                                                 ? sequencer->MusicInterface.Adapter->Clip()
                                                 : audioClip;
    const double length = clip ? clip->length : 0.0;
    // Holds the position just short of the end: in a 60 second clip, 60 or more becomes 59.9.
    if (t >= length) t = length - 0.1;
    return t;
}

void MIDIControl::CheckStartAudio() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || AudioSoundOn != 1 || !audioLoaded || !audioSource) return;
    // These states leave the source as it is; the Pause below is not reached from them.
    if (scene->isRenderingVideo || videoStartPending || seeking || !scene->playing) return;
    const std::shared_ptr<AudioClip> clip = audioSource->Clip();
    if (!clip) return;
    const double start = GetAudioStartTime();
    const double length = clip->length;
    // Starting stops one second before the end, while pausing waits for the end itself. With start
    // 1 and length 60, a stopped source is started up to track time 60, and a playing one runs on
    // until 61.
    if (!audioSource->IsPlaying() && start <= trackTime && start + length - 1 > trackTime) {
        // The position is set just when playback starts; a source already playing is not
        // corrected.
        audioSource->SetTime(static_cast<float>(GetAudioCurrentTime()));
        audioSource->Play();
    } else if ((trackTime < start || trackTime > start + length) && audioSource->IsPlaying()) {
        audioSource->Pause();
    }
}

// ---------------------------------------------------------------- the performance video

Routine MIDIControl::LoadTrackVideo() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (!scene) co_return;
    if (!scene->VideoFile.empty() && scene->PerformanceVideoOn) {
        Log("Loading Video");
        if (scene->GetUseAVProVideo()) {
            // Started but not awaited, so the load goes on before this player is ready.
            StartCoroutine(LoadAVProVideo(scene->VideoFile, performanceMediaPlayer));
            co_return;
        }
        scene->LoadVideoBuiltin = true;
        // A false loadingVideo also ends the wait, so the load need not depend on the player
        // becoming prepared.
        co_await WaitUntil([this] {
            return (performanceVideoPlayer && performanceVideoPlayer->isPrepared()) || !loadingVideo;
        });
        co_return;
    }
    if (ui && ui->performanceVideoContainer) ui->performanceVideoContainer->SetActive(false);
    if (PerformanceAudioOutput) PerformanceAudioOutput->SetEnabled(false);
}

double MIDIControl::GetVideoStartTime() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return 0;
    // Unlike the audio start, the lead-in counts here just while MIDI is loaded.
    const double lead = scene->pianoRollMode && MIDILoaded ? static_cast<double>(scene->MIDIStartTimeBuffer) : 0.0;
    return lead - scene->VideoTimeOffset;
}

namespace {
VideoPlayer* PerformancePlayer(MIDIControl& hub) {
    ::SceneSingleton* scene = SceneSingleton::Instance.Get();
    // The same switch as in LoadTrackVideo, so the queries address the player that was loaded. The
    // result may be null.
    const bool mediaPlayer = scene && scene->GetUseAVProVideo();
    return (mediaPlayer ? hub.performanceMediaPlayer : hub.performanceVideoPlayer).get();
}
}  // namespace

float MIDIControl::GetCurrentVideoTime() {
    VideoPlayer* player = PerformancePlayer(*this);
    if (!player || !Finite(player->time())) return 1;
    return static_cast<float>(player->time());
}

double MIDIControl::GetVideoLength() {
    VideoPlayer* player = PerformancePlayer(*this);
    // NaN <= 0 is false, so the sign test alone would let NaN through. The fallback is positive,
    // which lets callers divide by the result.
    if (!player || !player->hasMediaInfo() || !Finite(player->length()) || player->length() <= 0) return 1;
    return player->length();
}

double MIDIControl::GetVideoFramerate() {
    VideoPlayer* player = PerformancePlayer(*this);
    if (!player || !player->hasMediaInfo() || !Finite(player->frameRate()) || player->frameRate() <= 0) return 30;
    return player->frameRate();
}
