// Player controls: play and pause, pausing the whole visualisation, replay and piece navigation with
// shuffle, moving the time by wheel and scroll, the time formats and the sound switches.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/devices/input.h"
#include "platform/core/log.h"
#include "playback/AudioSettingsClass.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "library/SettingsPlayer.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {
// Past this many draws that all land on played pieces the next piece is taken among the unplayed
// ones directly: the draw's range misses the last pieces of a long list.
constexpr int kMaxShuffleDraws = 1000;

std::mt19937& ShuffleRandom() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

bool Active(const Handle<GameObject>& go) {
    return go && go->activeInHierarchy();
}

void PauseIf(bool on, const std::shared_ptr<VideoPlayer>& player) {
    if (on && player) player->Pause();
}
void PlayIf(bool on, const std::shared_ptr<VideoPlayer>& player) {
    if (on && player) player->Play();
}

// Two digits at least; a negative value keeps its sign in front.
std::string Pad2(int value) {
    // 7 gives 07, 123 stays as it is and -5 gives -05: the padding is done on the absolute value
    // and the sign is added last.
    std::string digits = std::to_string(std::abs(value));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return value < 0 ? "-" + digits : digits;
}

// Cuts off instead of rounding: 12.5 gives 50, and 0.999 gives 99.
int Hundredths(float seconds) {
    return static_cast<int>(std::floor(std::fmod(seconds, 1.0f) * 100.0f));
}

// Playing, replaying and scrolling share this one set of seek arguments. No time is passed, so a
// caller that wants another position writes trackTime first. The seek is a coroutine of
// MIDIControl and may go on after the caller has returned.
void StartStandardSeek(MIDIControl& midi) {
    midi.StartCoroutine(midi.SeekToTrackTime(true, true, false, true, false, true));
}

void ChangePiece(SceneSingleton& scene, int index, bool continuePlaying) {
    scene.StartCoroutine(scene.ChangePieceTo(index, continuePlaying));
}
}  // namespace

// ---------------------------------------------------------------- play and pause

void UIManager::PlayButtonTapped(bool seek, bool forceStop) {
    Log("PlayButtonTapped");
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    MIDIControl* midi = MIDIControl::Instance.Get();
    if (!scene || !midi) return;
    // With forceStop the call ends here even when the scene does not count as playing, so it never
    // starts a track.
    if (scene->playing || forceStop) {
        midi->StopTrack();
        return;
    }
    if (!scene->visualizationPlaying) StartVisualization();
    // A piece that stopped at its end plays again from its start.
    if (midi->AtTrackEnd()) {
        // At the end the time is moved to 0, so a seek is forced even if the caller asked for
        // none; StartTrack alone serves only to go on from the present position.
        midi->trackTime = 0;
        seek = true;
    }
    if (seek) {
        // The seek plays the sequencers at its end.
        scene->playing = true;
        // The playing flag is up before the seek starts because CheckPlayState pauses a running
        // sequencer whenever the flag is down.
        StartStandardSeek(*midi);
    } else {
        midi->StartCoroutine(midi->StartTrack());
    }
}

void UIManager::PlayButtonAction() {
    PlayButtonTapped(true, false);
}

// Stops a playing track too, then pauses the videos of the backend in use. Saber, note texture and
// background follow their own switches; the performance video is paused regardless of them.
void UIManager::PauseVisualization() {
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (!scene) return;
    scene->visualizationPlaying = false;
    MIDIControl* midi = MIDIControl::Instance.Get();
    if (scene->playing && midi) midi->StopTrack();

    Background* background = Background::Instance.Get();
    if (scene->GetUseAVProVideo()) {
        if (midi) {
            PauseIf(scene->KeyboardSaberOn, midi->saberMediaPlayer);
            PauseIf(scene->NoteTextureOn, midi->textureMediaPlayer);
            PauseIf(true, midi->performanceMediaPlayer);
        }
        if (background) PauseIf(scene->BackgroundOn, background->BackgroundMediaPlayer);
    } else {
        PauseIf(scene->KeyboardSaberOn, keyboardSaberPlayer);
        PauseIf(scene->NoteTextureOn, noteTexturePlayer);
        if (background) PauseIf(scene->BackgroundOn, background->BackgroundPlayer);
        if (midi) PauseIf(true, midi->performanceVideoPlayer);
    }
    // This test stands outside the two branches, so a loaded background video on BackgroundPlayer
    // is paused with either backend while BackgroundImageOn is set.
    if (background && scene->BackgroundOn && scene->BackgroundImageOn && Active(background->BackgroundVideo) &&
        background->BackgroundLoaded)
        PauseIf(true, background->BackgroundPlayer);
}

void UIManager::StartVisualization() {
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (!scene) return;
    scene->visualizationPlaying = true;
    // The track is not restarted; the performance and background videos follow its next start.
    if (scene->GetUseAVProVideo()) {
        if (MIDIControl* midi = MIDIControl::Instance.Get()) {
            PlayIf(scene->KeyboardSaberOn, midi->saberMediaPlayer);
            PlayIf(scene->NoteTextureOn, midi->textureMediaPlayer);
        }
    } else {
        PlayIf(scene->KeyboardSaberOn, keyboardSaberPlayer);
        KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
        // The note texture can be something other than a video, so KeyboardAnimation is asked;
        // while that object is missing the player is not started.
        PlayIf(scene->NoteTextureOn && keyboard && keyboard->NoteTextureIsVideo(), noteTexturePlayer);
    }
}

void UIManager::PauseVisualizationButtonAction() {
    const SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (!scene) return;
    if (scene->visualizationPlaying)
        PauseVisualization();
    else
        StartVisualization();
}

// Brings the sequencers into line with the playing flag: one that still runs while the flag is
// down is paused, and one in another state is left alone.
void UIManager::CheckPlayState() {
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    MIDIControl* midi = MIDIControl::Instance.Get();
    ShowShellPlayButtons();
    if (scene && midi && !scene->playing) {
        for (MidiSequencer* s : {midi->sequencer.Get(), midi->pianoRollNotesSequencer.Get()})
            if (s && s->State == MidiSeqStates::Playing) s->Pause();
    }
    ScrollWheelUpdate();
}

// ---------------------------------------------------------------- replay and piece navigation

void UIManager::ReplayTrack() {
    MIDIControl* midi = MIDIControl::Instance.Get();
    if (!midi) return;
    midi->trackTime = 0;
    StartStandardSeek(*midi);
}

// Picks a piece not yet heard in this round. shufflePlayedTracks holds the pieces left so far,
// oldest first, and PreviousTrackButtonAction takes them off its end again.
void UIManager::NextShuffleTrack() {
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (!scene) return;
    const int count = static_cast<int>(scene->piecesList.size());
    // A first entry past the end shows that the history was made with a longer list, so the round
    // starts afresh.
    if (!shufflePlayedTracks.empty() && shufflePlayedTracks.front() >= count) shufflePlayedTracks.clear();
    shufflePlayedTracks.push_back(scene->selectedPieceIndex);
    // Once the history is as long as the list, the next round begins with the same piece as the
    // last: with three pieces, 0 and 2 in the history and 1 selected, the history grows to three,
    // is cleared, and piece 0 follows.
    if (static_cast<int>(shufflePlayedTracks.size()) >= count) {
        const int first = shufflePlayedTracks.front();
        shufflePlayedTracks.clear();
        ChangePiece(*scene, first, false);
        return;
    }
    auto played = [this](int i) {
        return std::find(shufflePlayedTracks.begin(), shufflePlayedTracks.end(), i) != shufflePlayedTracks.end();
    };
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int index = -1;
    for (int draw = 0; draw < kMaxShuffleDraws && (index < 0 || played(index)); ++draw) {
        // A list of 10 gives values from -0.49 to 9.41, which round to 0 to 9. With 200 pieces the
        // top is 197.51, which rounds to 198, so index 199 is never drawn.
        const float x = unit(ShuffleRandom()) * 0.99f * static_cast<float>(count) - 0.49f;
        index = std::clamp(static_cast<int>(std::nearbyint(x)), 0, count - 1);
    }
    // Still true only when the draws ran out. The history is shorter than the list at this point,
    // so at least one index is unplayed and open.size() - 1 cannot wrap around.
    if (played(index)) {
        std::vector<int> open;
        for (int i = 0; i < count; ++i)
            if (!played(i)) open.push_back(i);
        index = open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(ShuffleRandom())];
    }
    ChangePiece(*scene, index, false);
}

void UIManager::NextTrackButtonAction() {
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (!scene) return;
    const int last = static_cast<int>(scene->piecesList.size()) - 1;
    Log("Next Track clicked", shuffleOn, scene->selectedPieceIndex, last);
    if (shuffleOn) {
        NextShuffleTrack();
        return;
    }
    // Past the last piece the order wraps to the first: of five pieces, 4 is followed by 0.
    int index = 0;
    if (scene->selectedPieceIndex < last) {
        Log("should be here");
        index = scene->selectedPieceIndex + 1;
    }
    ChangePiece(*scene, index, false);
}

void UIManager::PreviousTrackButtonAction() {
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    MIDIControl* midi = MIDIControl::Instance.Get();
    if (!scene || !midi) return;
    Log("Previous Track clicked", midi->trackTime);
    // From 3 on, the button goes back to the start of the same piece; only an earlier press leaves
    // it.
    if (midi->trackTime >= 3) {
        ReplayTrack();
        return;
    }
    if (shuffleOn) {
        // Shuffle walks its own history backwards. An empty history has nothing to go back to, so
        // a new piece is picked instead.
        if (shufflePlayedTracks.empty()) {
            NextShuffleTrack();
            return;
        }
        const int index = shufflePlayedTracks.back();
        shufflePlayedTracks.pop_back();
        ChangePiece(*scene, index, false);
        return;
    }
    const int last = static_cast<int>(scene->piecesList.size()) - 1;
    ChangePiece(*scene, scene->selectedPieceIndex > 0 ? scene->selectedPieceIndex - 1 : last, false);
}

// ---------------------------------------------------------------- moving the time by hand

void UIManager::ScrollTime(float delta) {
    MIDIControl* midi = MIDIControl::Instance.Get();
    if (!midi) return;
    const float t = midi->trackTime + delta;
    // A target outside the track is dropped rather than clamped: at 1 with a step of -2 the time
    // stays at 1. Both ends are excluded, and written this way the test also turns away a value
    // that is not a number.
    if (!(t > 0 && t < midi->trackLength)) return;
    midi->trackTime = t;
    StartStandardSeek(*midi);
}

void UIManager::ScrollWheelUpdate() {
    const SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (!scene) return;
    const float x = Input::ScrollX();
    const float y = Input::ScrollY();
    if (x == 0 && y == 0) return;
    if (scene->isRenderingVideo || scene->isRenderingAudio || Active(CreateVideoParentPanel) || isOverUI()) return;
    const std::string& direction = scene->AnimationDirection;
    // The direction chooses the wheel axis and its sign: up and down read y, left and right read
    // x. With down, a y of 2 moves the time by -2; another word scrolls nothing.
    if (direction == "up")
        ScrollTime(y);
    else if (direction == "down")
        ScrollTime(-y);
    else if (direction == "left")
        ScrollTime(x);
    else if (direction == "right")
        ScrollTime(-x);
}

// ---------------------------------------------------------------- time formats

namespace {
// Times no clock face can show (not a number, infinite, beyond a few thousand hours either way)
// would overflow the integer conversions: they show as 0 or the longest time.
float ShowableSeconds(float seconds) {
    // Infinity becomes 0 like a value that is not a number; only finite values reach the clamp, so
    // 5.0e8 shows as 1.0e7 seconds, about 2777 hours.
    if (!std::isfinite(seconds)) return 0;
    return std::clamp(seconds, -1.0e7f, 1.0e7f);
}
}  // namespace

// 125.9 gives 2:05. Negative times show as 0:00, and minutes are not carried into hours, so 3600
// gives 60:00.
std::string UIManager::TimeToMinutesSeconds(float seconds) {
    const float s = std::max(ShowableSeconds(seconds), 0.0f);
    const int minutes = static_cast<int>(std::floor(s / 60.0f));
    return std::to_string(minutes) + ":" + Pad2(static_cast<int>(std::floor(std::fmod(s, 60.0f))));
}

// 75.5 gives 1:15.50.
std::string UIManager::TimeToMinutesSecondsPrecision(float seconds) {
    seconds = ShowableSeconds(seconds);
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    return std::to_string(minutes) + ":" + Pad2(static_cast<int>(std::floor(std::fmod(seconds, 60.0f)))) + "." +
           std::to_string(Hundredths(seconds));
}

std::string UIManager::TimeToHoursMinutesSecondsPrecision(float seconds) {
    seconds = ShowableSeconds(seconds);
    // Hours and minutes both come from the whole minutes: 3725.25 has 62 of them, which is 1 hour
    // and 2 minutes, and the result is 01:02:05.25.
    const float totalMinutes = std::floor(seconds / 60.0f);
    const int hours = static_cast<int>(std::floor(totalMinutes / 60.0f));
    const int minutes = static_cast<int>(std::fmod(totalMinutes, 60.0f));
    return Pad2(hours) + ":" + Pad2(minutes) + ":" + Pad2(static_cast<int>(std::floor(std::fmod(seconds, 60.0f)))) +
           "." + std::to_string(Hundredths(seconds));
}

// ---------------------------------------------------------------- sound switches

namespace {
// A switch that was undecided or off sounds; one that sounded is muted. The piece keeps it, and is
// reloaded at the same time.
void ToggleSoundSwitch(int& soundOn) {
    // The reference reaches the field of MIDIControl itself, so the new value is in place for the
    // save below. Both -1 and 0 become 1, and 1 becomes 0.
    soundOn = soundOn == -1 || soundOn == 0 ? 1 : 0;
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (!scene) return;
    scene->SavePiecesXML(true, false);
    // Continued playing is asked for here, unlike in the navigation buttons, so that switching a
    // sound does not end the playback.
    ChangePiece(*scene, scene->selectedPieceIndex, true);
}
}  // namespace

void UIManager::MIDISoundOnButtonAction() {
    Log("MIDI SOUND ON BUTTON ACTION");
    if (MIDIControl* midi = MIDIControl::Instance.Get()) ToggleSoundSwitch(midi->MIDISoundOn);
    UpdateSoundButtons();
}

void UIManager::AudioSoundOnButtonAction() {
    if (MIDIControl* midi = MIDIControl::Instance.Get()) ToggleSoundSwitch(midi->AudioSoundOn);
    UpdateSoundButtons();
}

namespace {
void TintButton(const Handle<Button>& button, Color colour) {
    if (!button) return;
    if (auto image = button->GetComponent<UIImage>()) image->color = colour;
}
}  // namespace

void UIManager::UpdateSoundButtons() {
    const Color inactive{2, 2, 2, 2 * inactiveButtonAlpha};
    const MIDIControl* midi = MIDIControl::Instance.Get();
    const SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (!midi || !scene) return;
    // Only 1 counts as on: an undecided -1 gets the same inactive tint as 0, in keeping with
    // ToggleSoundSwitch, which turns both on.
    const Color midiColour = midi->MIDISoundOn == 1 ? UIBlueColor : inactive;
    const Color audioColour = midi->AudioSoundOn == 1 ? UIBlueColor : inactive;
    if (::SettingsPlayer* tab = SettingsPlayer.Get()) {
        TintButton(tab->MIDISoundOnButton, midiColour);
        TintButton(tab->AudioSoundOnButton, audioColour);
        // The video button also needs a video file: with VideoSoundOn set and no file it stays
        // inactive.
        TintButton(tab->VideoSoundOnButton, scene->VideoSoundOn && !scene->VideoFile.empty() ? UIBlueColor : inactive);
    }
    if (::MIDISettingsClass* panel = MIDISettingsClass.Get()) TintButton(panel->MIDISoundButton, midiColour);
    if (::AudioSettingsClass* audio = AudioSettingsClass.Get(); audio && audio->AudioSoundButtonImage)
        audio->AudioSoundButtonImage->color = audioColour;
}

// Applies VideoSoundOn as it stands and does not flip it: the button of the video panel is tinted
// and MIDIControl is told to follow. The switch must therefore be changed before this call.
void UIManager::ToggleVideoSound() {
    const SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (!scene) return;
    if (::VideoSettings* panel = VideoSettings.Get())
        TintButton(panel->VideoSoundButton, scene->VideoSoundOn ? UIBlueColor : Color{2, 2, 2, 2 * inactiveButtonAlpha});
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->UpdateVideoSound();
}
