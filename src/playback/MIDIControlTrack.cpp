// The track clock: the track time from the sequencers, the audio or the video; the track length;
// starting and stopping playback; what follows the end of a piece; the tempo-change reload.

#include <cmath>
#include <exception>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/Background.h"

namespace {
// Within this distance of the track length a piece counts as ended.
constexpr float kEndWindow = 0.15f;

// Checks the handle before using it, so an unset object counts as inactive instead of being
// dereferenced.
bool Active(const Handle<GameObject>& go) {
    return go && go->activeInHierarchy();
}
}  // namespace

// ---------------------------------------------------------------- time conversions

float MIDIControl::TrackTimeFromSequencerTime(float t) {
    // The clamp comes before the shift: with a buffer of 3 in piano roll mode, -1 becomes 3 and
    // not 2, so the result never falls inside the lead-in.
    float result = std::max(t, 0.0f);
    if (SceneSingleton && SceneSingleton->pianoRollMode) result += SceneSingleton->MIDIStartTimeBuffer;
    return result;
}

// Undoes TrackTimeFromSequencerTime for sequencer times from 0 up. Track times inside the lead-in
// all collapse to 0: with a buffer of 3, both 1 and 2.5 give 0, so they do not survive a round
// trip.
float MIDIControl::SequencerTimeFromTrackTime(float t) {
    float result = t;
    if (SceneSingleton && SceneSingleton->pianoRollMode) result -= SceneSingleton->MIDIStartTimeBuffer;
    return std::max(result, 0.0f);
}

// Subtracts the buffer in either mode and does not clamp, so a negative result means the lead-in
// is still running.
float MIDIControl::GetMainSequencerPRTime() {
    return trackTime - (SceneSingleton ? SceneSingleton->MIDIStartTimeBuffer : 0.0f);
}

// Left unclamped on purpose of its callers: they start the notes sequencer only once this reaches
// 0. With a buffer of 5 and a delay of 2 that happens at track time 3, two seconds ahead of the
// main sequencer.
float MIDIControl::GetPianoRollSequencerTime() {
    if (!SceneSingleton) return trackTime;
    return trackTime - SceneSingleton->MIDIStartTimeBuffer + SceneSingleton->pianoRollDelay;
}

// Positive once t has passed, negative while it lies ahead. In piano roll mode t is measured on
// the notes sequencer's clock: at track time 10 with buffer 5 and delay 2 that clock reads 7, so t
// = 6 gives 1.
float MIDIControl::GetTimeDiff(float t) {
    float diff = trackTime - t;
    if (SceneSingleton && SceneSingleton->pianoRollMode)
        diff += SceneSingleton->pianoRollDelay - SceneSingleton->MIDIStartTimeBuffer;
    return diff;
}

// The negated comparison also catches a NaN length, so an unusable length yields 0 and no
// division. The fraction itself is not clamped and can exceed 1.
float MIDIControl::RelativeTrackPosition(double time, double length) {
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(time)) return 0;
    return static_cast<float>(time / length);
}

// ---------------------------------------------------------------- length

void MIDIControl::SetTrackLength() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    // The order sets the priority: a piece with both MIDI and audio takes its length from the
    // MIDI, and video counts only when neither of the others is usable.
    if (MIDILoaded && scene && scene->pianoRollMode) {
        // Track time starts one buffer ahead of the music here, so the buffer is part of the
        // length: 60 seconds of notes with a buffer of 3 give 68, against 65 outside the piano
        // roll.
        trackLength = static_cast<float>(pianoRollNotesSequencer->originalLength) + scene->MIDIStartTimeBuffer + 5;
    } else if (MIDILoaded) {
        // Five seconds after the last note, as in the piano roll: the sequencer's duration carries
        // a longer pad that only closes its clock.
        trackLength = static_cast<float>(sequencer->originalLength) + 5;
    } else if (audioLoaded && audioClip) {
        trackLength = audioClip->length;
    } else if (videoLoaded && performanceVideoPlayer) {
        trackLength = static_cast<float>(performanceVideoPlayer->length());
    } else {
        // A piece with nothing to play has no length; the last piece's would show on its bar.
        trackLength = 0;
    }
}

// ---------------------------------------------------------------- the clock step

void MIDIControl::UpdateTrackTime() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    const bool pianoRoll = scene->pianoRollMode;
    const float B = scene->MIDIStartTimeBuffer;

    // MIDILoaded implies that the main sequencer exists, and in piano roll mode the notes
    // sequencer too; both are dereferenced below without a check.
    if (MIDILoaded) {
        MidiSequencer& main = *sequencer;
        // Taken before anything below can start the sequencer again.
        const bool mainFinished = main.State == MidiSeqStates::Finished;
        // The tail is timed by the wall clock from the point StartTailClock recorded. A tail begun
        // at 60 reads 62 two seconds later and is capped at the track length.
        if (inTrackTail_) {
            trackTime = std::min(trackLength, tailStartTime_ + static_cast<float>(Time::realtimeSinceStartup() -
                                                                                  tailStartedAt_));
        } else if (!pianoRoll) {
            trackTime = static_cast<float>(main.time);
        } else if (main.State == MidiSeqStates::Playing || (mainFinished && !scene->isRenderingVideo)) {
            // The main sequencer's zero lies one buffer into the track. A finished sequencer still
            // supplies the time, except during a video render, where the next branch keeps the
            // track moving.
            trackTime = static_cast<float>(main.time) + B;
        } else if (scene->isRenderingVideo) {
            // A render advances by a fixed step per call, so its time does not depend on how long
            // a frame takes to produce.
            trackTime += static_cast<float>(main.renderTimestep);
        } else if (trackTime <= B && scene->playing) {
            // During the lead-in no sequencer runs yet, so the time comes from the anchors
            // StartTrack set: started at track time 1, it reads 2.5 after 1.5 real seconds. Past B
            // the sequencer started below takes over.
            trackTime = static_cast<float>(Time::realtimeSinceStartup()) - TimePlayStarted + TimeAtStart;
        }

        const bool mediaPlayer = scene->GetUseAVProVideo();
        // Six video frames in seconds, 0.2 at 30 frames per second. It stays 0 for the built-in
        // player and until the media player knows its frame rate.
        float lead = 0;
        if (mediaPlayer && scene->PerformanceVideoOn && videoLoaded && performanceMediaPlayer &&
            performanceMediaPlayer->hasMediaInfo())
            lead = static_cast<float>(6.0 / GetVideoFramerate());
        // The sequencer stops at its last event; the track runs on through its tail.
        if (mainFinished && !inTrackTail_ && scene->playing && !scene->isRenderingVideo) StartTailClock();

        // While a video start is pending, neither another video start nor a sequencer start is
        // made here, so the sequencers do not run ahead of that seek.
        if (!videoStartPending) {
            const ::UIManager* ui = UIManager.Get();
            bool due = scene->playing && scene->PerformanceVideoOn && videoLoaded && !scene->isCreatingVideo &&
                       ui && Active(ui->performanceVideoContainer);
            if (due) {
                const double V = GetVideoStartTime();
                if (mediaPlayer) {
                    VideoPlayer* p = performanceMediaPlayer.get();
                    // Due only inside the video's span, from V + lead up to its end, and only once
                    // per trigger.
                    due = p && p->hasMediaInfo() && !p->isPlaying() && V + lead <= trackTime && !videoStartTriggered &&
                          V + p->length() > trackTime;
                } else {
                    VideoPlayer* p = performanceVideoPlayer.get();
                    due = p && !p->isPlaying() && V <= trackTime && !videoStartTriggered &&
                          V + p->length() > trackTime;
                }
            }
            if (due) {
                // Both flags are set before the coroutine starts, so the next clock step cannot
                // launch the same seek again.
                videoStartPending = true;
                videoStartTriggered = true;
                const double V = GetVideoStartTime();
                // Near the video's start the track snaps to the exact start point: with V = 10 and
                // a lead of 0.2, a track time of 10.23 becomes 10.2. When playback enters further
                // into the video, the track time is kept.
                if (mediaPlayer && std::fabs(trackTime - V) < 1) trackTime = static_cast<float>(V + lead);
                StartCoroutine(SeekToTrackTime(true, true, false, true, false, true));
            } else if (pianoRoll) {
                // A finished sequencer is not restarted: the piece has ended.
                if (main.State != MidiSeqStates::Playing && !mainFinished && !inTrackTail_ && trackTime >= B &&
                    scene->playing && !seeking) {
                    Log("Starting Main Sequencer UpdateTrackTime ", trackTime);
                    main.Play(false);
                    main.CallActiveNotes(true);
                }
                // Started separately from the main sequencer because its own clock can reach 0 at
                // another moment. A finished one is left alone, or its notes would begin again in
                // the tail.
                MidiSequencer& notes = *pianoRollNotesSequencer;
                if (notes.State != MidiSeqStates::Playing && notes.State != MidiSeqStates::Finished &&
                    GetPianoRollSequencerTime() >= 0)
                    notes.Play(false);
            }
        }

        CheckStartAudio();
    } else {
        // Without MIDI the media itself is the clock, and audio goes before video.
        if (audioLoaded && audioSource) {
            trackTime = audioSource->Time();
        } else if (videoLoaded) {
            trackTime = GetCurrentVideoTime();
        } else {
            // With nothing loaded the end test is bypassed, and the handled flag is cleared so
            // that the next piece can report its own end.
            trackTime = 0;
            trackEndHandled_ = false;
            UpdateTimeLabels();
            return;
        }
    }
    // The piece ends when its time reaches its length, in every direction; the end is acted on
    // once until the piece leaves its end again.
    if (!AtTrackEnd()) {
        trackEndHandled_ = false;
    } else if (!trackEndHandled_) {
        // Set before TrackFinished, because stopping there leaves trackTime at the track length.
        // AtTrackEnd then stays true, and each later step would finish the piece again.
        trackEndHandled_ = true;
        UpdateTimeLabels();
        TrackFinished(false);
        return;
    }
    UpdateTimeLabels();
}

bool MIDIControl::AtTrackEnd() const {
    // A length of 65 counts as ended above 64.85. A length of 0 never ends, so an empty piece does
    // not trigger a change of piece.
    return trackLength > 0 && trackTime > trackLength - kEndWindow;
}

// Records a pair of track time and wall time. StartTrack calls it again when resuming in the tail,
// so that the time spent paused is not counted.
void MIDIControl::StartTailClock() {
    inTrackTail_ = true;
    tailStartedAt_ = Time::realtimeSinceStartup();
    tailStartTime_ = trackTime;
}

// ---------------------------------------------------------------- start and stop

Routine MIDIControl::StartTrack() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) co_return;
    if (!scene->visualizationPlaying && UIManager) UIManager->StartVisualization();
    Log("Start Track - trackTime: ", trackTime);

    const bool pianoRoll = scene->pianoRollMode;
    const float B = scene->MIDIStartTimeBuffer;
    const bool mediaPlayer = scene->GetUseAVProVideo();
    if (MIDILoaded && inTrackTail_) {
        // Past the last event nothing is left to sound: the tail's clock runs on from here.
        Log("StartTrack - in the tail");
    } else if (MIDILoaded) {
        SetSustainFromTrack();
        Log("StartTrack - midiLoaded");

        const ::UIManager* ui = UIManager.Get();
        const double V = GetVideoStartTime();
        // The track time must lie within the video: a start of 10 and a length of 50 make it due
        // from 10 up to, but not including, 60.
        const bool videoDue = scene->PerformanceVideoOn && (!pianoRoll || videoLoaded) && ui &&
                              Active(ui->performanceVideoObject) && V <= trackTime && V + GetVideoLength() > trackTime;
        if (videoDue) {
            // Cleared before the seek starts, since a value left true by an earlier seek would end
            // the wait below at once.
            videoSeekCompleted = false;
            // The video seek can give up without reporting back (nothing loaded, a load still
            // running); playback then starts as if no video were due.
            RoutineHandle seek = StartCoroutine(SeekPerformanceVideoTime(0, true, false));
            co_await WaitUntil([this, &seek] { return videoSeekCompleted || !seek.Running(); });
        }

        if (::Background* background = Background.Get();
            background && scene->BackgroundOn && scene->BackgroundImageOn && Active(background->BackgroundVideo) &&
            background->BackgroundLoaded) {
            const std::shared_ptr<VideoPlayer>& player =
                mediaPlayer ? background->BackgroundMediaPlayer : background->BackgroundPlayer;
            // Comes after the wait, so the background video does not run ahead while the
            // performance video is still seeking.
            if (player) player->Play();
            background->SetBackgroundVideoOpacity(scene->BackgroundImageOpacity / 100.0f);
        }

        if (pianoRoll) {
            // Either sequencer whose start still lies ahead is left stopped; UpdateTrackTime
            // starts it when its moment comes.
            if (GetPianoRollSequencerTime() >= 0) pianoRollNotesSequencer->Play(false);
            if (trackTime >= B) {
                Log("Starting Main Sequencer - StartTrack");
                sequencer->Play(false);
                sequencer->CallActiveNotes(false);
            }
            if (audioLoaded) CheckStartAudio();
        } else {
            sequencer->Play(false);
            if (audioLoaded) CheckStartAudio();
            sequencer->CallActiveNotes(false);
        }
    } else if (audioLoaded && audioSource) {
        audioSource->Play();
    }

    // Taken after the video wait, so the seconds spent seeking do not count as lead-in time.
    TimePlayStarted = static_cast<float>(Time::realtimeSinceStartup());
    TimeAtStart = trackTime;
    if (inTrackTail_) StartTailClock();
    Log("Starting Track");
    // Set last, so playing is still false while the video seek above runs; that is why the seek is
    // given forcePlay.
    scene->playing = true;
}

void MIDIControl::StopTrack() {
    // Each sequencer is checked on its own, so stopping also works before a piece has been loaded.
    if (sequencer) sequencer->Pause();
    if (pianoRollNotesSequencer) pianoRollNotesSequencer->Pause();
    if (createVideoAudioSequencer) createVideoAudioSequencer->Pause();

    ::SceneSingleton* scene = SceneSingleton.Get();
    if (scene) {
        const bool mediaPlayer = scene->GetUseAVProVideo();
        const ::UIManager* ui = UIManager.Get();
        const std::shared_ptr<VideoPlayer>& performance = mediaPlayer ? performanceMediaPlayer : performanceVideoPlayer;
        if (scene->PerformanceVideoOn && performance && ui && Active(ui->performanceVideoObject)) performance->Pause();
        if (::Background* background = Background.Get()) {
            const std::shared_ptr<VideoPlayer>& player =
                mediaPlayer ? background->BackgroundMediaPlayer : background->BackgroundPlayer;
            if (scene->BackgroundOn && scene->BackgroundImageOn && player && Active(background->BackgroundVideo) &&
                background->BackgroundLoaded)
                player->Pause();
        }
    }
    if (!MIDILoaded && audioLoaded && audioSource) audioSource->Pause();

    // Lifts the pedal in the stored state as well as in the synth, so held notes do not ring on
    // through the pause.
    sustainPedalOn = false;
    SetSynthSustain(false, 127);
    if (scene) scene->playing = false;
}

// ---------------------------------------------------------------- end of a piece

void MIDIControl::TrackFinished(bool forceWrap) {
    // The first matching case decides: a video being created ignores the end, an open syncer
    // stops, loopState 2 replays, shuffle picks the next piece, and otherwise the list is walked
    // forward.
    Log("Track Finished");
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || scene->isCreatingVideo) return;
    if (scene->SyncerOpen) {
        StopTrack();
        return;
    }
    ::UIManager* ui = UIManager.Get();
    if (ui && ui->loopState == 2) {
        ui->ReplayTrack();
        return;
    }
    if (ui && ui->shuffleOn) {
        ui->NextShuffleTrack();
        return;
    }

    const int count = static_cast<int>(scene->piecesList.size());
    if (count == 0) {
        StopAtTrackEnd();
        return;
    }
    const int start = scene->selectedPieceIndex;
    // Walks on from the selected piece and passes over pieces that have neither an audio nor a
    // MIDI file, until it finds one, meets the end of the list or comes back to the start.
    int c = start;
    do {
        bool changed = false;
        if (c < count - 1) {
            scene->StartCoroutine(scene->ChangePieceTo(c + 1, false));
            // With three pieces, index 2 goes on to 0 only under loopState 1 or forceWrap.
            changed = true;
        } else if ((ui && ui->loopState == 1) || forceWrap) {
            scene->StartCoroutine(scene->ChangePieceTo(0, false));
            changed = true;
        }
        Log("switched to: ", scene->selectedPieceIndex);
        // Looping off at the last piece: the piece stops at its end, where a start begins again.
        if (!changed && c == start) {
            StopAtTrackEnd();
            return;
        }
        // The index is read back right after the change was started, so the walk relies on
        // ChangePieceTo having set it by then.
        const int selected = scene->selectedPieceIndex;
        if (selected >= 0 && selected < count) {
            const TonelumePiece& piece = scene->piecesList[selected];
            if (!piece.AudioFile.empty() || !piece.MIDIFile.empty()) return;
        }
        if (!changed) return;
        c = selected;
    } while (c != start);
    // Reached only after a full circle in which no piece had a file to play.
    if (ui) ui->PlayButtonTapped(false, false);
}

void MIDIControl::StopAtTrackEnd() {
    StopTrack();
    // Moves the time from somewhere in the end window, say 64.9, to exactly 65. Without a length
    // the time is left as it is.
    if (trackLength > 0) trackTime = trackLength;
    UpdateTimeLabels();
}

// ---------------------------------------------------------------- tempo

Routine MIDIControl::UpdateTempo() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) co_return;
    const bool pianoRoll = scene->pianoRollMode;
    // The position is kept as a fraction, because a new tempo changes the length: 30 of 120
    // seconds is 0.25 and becomes 25 when the reloaded piece lasts 100. It has to be read before
    // the reload replaces the old length.
    const float p = pianoRoll ? RelativeTrackPosition(trackTime, trackLength)
                              : RelativeTrackPosition(trackTime, sequencer->originalLength);
    // A failed load is logged and the method carries on, so the position and the tempo display are
    // still brought up to date.
    try {
        LoadMIDI(false, false, true);
    } catch (const std::exception&) {
        Log("Update Tempo - LoadMIDI Failed");
    }
    // Must precede the next line, which in piano roll mode scales by the new track length.
    SetTrackLength();
    trackTime = pianoRoll ? p * trackLength : p * static_cast<float>(sequencer->originalLength);
    StartCoroutine(SeekToTrackTime(true, true, false, true, false, true));
    if (UIManager && UIManager->MIDISettingsClass) UIManager->MIDISettingsClass->UpdateUITempoValues();
}

void MIDIControl::OnTempoChange(float /*bpm*/) {
    // Under a tempo override, tempo events from the piece leave the displayed values alone.
    if (!SceneSingleton || SceneSingleton->TempoOverrideOn) return;
    if (UIManager && UIManager->MIDISettingsClass) UIManager->MIDISettingsClass->UpdateUITempoValues();
}
