// Seeking: bringing the sequencers, the audio, the videos, the key state, the synthesiser, the bar
// lines and the note objects to the current track time. Seeks overlap freely; each one keeps the
// request number it began with and gives up at its next check once a newer seek has started.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "playback/AudioSettingsClass.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "playback/Syncer.h"
#include "library/SettingsPlayer.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/BarAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {
constexpr float kRedrawTolerance = 0.01f;
// The least time a frame gives to drawing the notes a seek found in view; the rest waits for the
// next frames.
constexpr double kSeekDrawBudgetSeconds = 0.05;

// A frame's share of the drawing: a fixed slice, so a dense view's frames stay as short as its
// picture allows (a share grown with the last frame's length made each frame longer than the
// last); every note at once for a render and on the manual clock, whose frames must hold every
// note of their time.
double SeekDrawBudget(const ::SceneSingleton& scene) {
    if (scene.isCreatingVideo || Time::manualClock()) return -1;
    return kSeekDrawBudgetSeconds;
}

bool Active(const Handle<GameObject>& go) {
    return go && go->activeInHierarchy();
}

// -1 stands for "before the start" wherever a position would be negative.
double NonNegativeOr(double x, double fallback) {
    return x < 0 ? fallback : x;
}

void SetListenerVolume(AudioEngine* engine, float volume) {
    if (engine) engine->Listener().SetVolume(volume);
}
}  // namespace

void MIDIControl::RedrawVisuals(bool RestoreSelection, bool OptimizedRedraw, bool SpeedRedraw, bool ResetSynth) {
    StartCoroutine(SeekToTrackTime(true, false, RestoreSelection, OptimizedRedraw, SpeedRedraw, ResetSynth));
}

bool MIDIControl::SeekSuperseded(int localSeekRequest) const {
    return seekRequest != localSeekRequest;
}

bool MIDIControl::CorrectNotesOnScreen(int localSeekRequest, bool SpeedRedraw) {
    ::NoteAnimation* notes = NoteAnimation.Get();
    if (!notes || !notes->notes) return true;
    // Destroying a note changes the child list, so the walk goes over a copy.
    std::vector<Handle<GameObject>> children;
    for (Transform* child : notes->notes->transform()->children()) children.push_back(child->gameObject());
    // The notes no longer scheduled leave together, in one pass over the notes parent.
    std::vector<GameObject*> leaving;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (SeekSuperseded(localSeekRequest)) {
            notes->ReleaseNotes(leaving);
            return false;
        }
        GameObject* child = it->Get();
        if (!child) continue;
        Note* note = child->GetComponent<Note>().Get();
        if (!note) continue;
        NoteOnEvent* event = note->noteOnEvent.Get();
        if (!event || !event->Scheduled) {
            leaving.push_back(child);
            continue;
        }
        // Notes on screen are updated in place: a speed or size change costs an update, not a rebuild.
        const int pitch = event->GetNoteNumber() - 21;
        if (SpeedRedraw) {
            notes->UpdateNote(*note, note->startTime, note->noteDuration, pitch, false, true);
        } else {
            bool changed = static_cast<int>(note->pitch) != pitch;
            float start = note->startTime, duration = note->noteDuration;
            if (std::fabs(start - event->StartTime) > kRedrawTolerance) {
                start = event->StartTime;
                changed = true;
            }
            if (event->OffEvent()) {
                const float length = event->OffEvent()->StartTime - event->StartTime;
                if (std::fabs(duration - length) > kRedrawTolerance) {
                    duration = length;
                    changed = true;
                }
            }
            if (static_cast<int>(note->track) != event->Track || changed) {
                note->track = static_cast<float>(event->Track);
                notes->UpdateNote(*note, start, duration, pitch, false, false);
            } else {
                notes->SetNoteColor(*note, 1, 0, -1);
            }
        }
        event->Drawn = true;
    }
    notes->ReleaseNotes(leaving);
    notes->AnimateNotes();
    return true;
}

bool MIDIControl::PositionMIDIForSeek(int localSeekRequest, bool RestoreSelection, bool OptimizedRedraw,
                                      bool SpeedRedraw, bool ResetSynth) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    MidiSequencer& main = *sequencer;
    MidiSequencer& notesSeq = *pianoRollNotesSequencer;
    const float t = trackTime;
    const bool pianoRoll = scene->pianoRollMode;
    const float B = scene->MIDIStartTimeBuffer;
    const float D = scene->pianoRollDelay;
    auto ticks = [&main](double x) { return main.ConvertTimeToTicks(x); };

    main.Pause();
    notesSeq.Pause();
    if (createVideoAudioSequencer) createVideoAudioSequencer->Pause();
    ClearMIDIArrays();
    if (!OptimizedRedraw && NoteAnimation) NoteAnimation->RemoveAllNotes();
    if (BarAnimation) {
        BarAnimation->RemoveAllBars();
        BarAnimation->lastBarDrawn = -1;
    }
    if (ResetSynth) {
        ClearSynth();
        sustainPedalOn = false;
        SetSynthSustain(false, 127);
    }

    const double k = NonNegativeOr(t - B, -1);
    const double a = pianoRoll ? (t - B < 0 ? -1 : ticks(t - B)) : ticks(t);
    const double b = t - D < 0 ? -1 : ticks(t - D);
    const double e = ticks(k);
    if (!disableSeekLogging) Log("MainTimePianoRoll: ", k);

    main.ResetSequencer();
    if (pianoRoll) {
        main.ticks = e;
        main.time = main.lastTime = k;
    } else {
        main.ticks = a;
        main.time = main.lastTime = t;
    }

    if (audioSource) {
        if (std::shared_ptr<AudioClip> clip = audioSource->Clip()) {
            const float L = clip->length;
            float p = (pianoRoll ? std::max(static_cast<float>(k), 0.0f) : t) + scene->AudioTimeOffset;
            p = std::max(p, 0.0f);
            audioSource->SetTime(p < L ? p : L - 0.1f);
        }
    }

    if (BarAnimation)
        BarAnimation->SetLastDrawnBarFromTime(pianoRoll ? std::max(static_cast<float>(main.time), 0.0f)
                                                        : static_cast<float>(main.time) - D);
    main.SetEventPosForSeek();

    // Only the events the last seek flagged carry flags, unless it gave up before it listed them.
    if (seekFlagsListed_) {
        for (const EventPtr<NoteOnEvent>& note : seekFlagged_)
            if (note) note->Scheduled = note->Drawn = false;
    } else {
        for (MidiTrack& track : *main.tracks)
            for (MidiEventPtr& event : track) {
                event->Scheduled = false;
                event->Drawn = false;
            }
    }
    seekFlagged_.clear();
    seekNotesToDraw_.clear();
    seekFlagsListed_ = false;
    CheckColorSaveTime();

    // The latest tick a note can be scheduled at by the calls below (the starting notes lie before 100).
    double scheduledUpTo = 100;
    if (pianoRoll) {
        const float h = GetPianoRollSequencerTime() + scene->PianoRollBuffer;
        const double m = notesSeq.ConvertTimeToTicks(h);
        scheduledUpTo = std::max(scheduledUpTo, m);
        notesSeq.ResetSequencer();
        notesSeq.ticks = std::max(m, 0.0);
        notesSeq.time = notesSeq.lastTime = std::max(h, 0.0f);
        notesSeq.SetEventPosForSeek();
        notesSeq.CallNotesInRange(static_cast<int64_t>(e), static_cast<int64_t>(m));
        notesSeq.CallStartingNotes();
    } else {
        main.CallNotesInRange(static_cast<int64_t>(b), static_cast<int64_t>(a));
        scheduledUpTo = std::max(scheduledUpTo, a);
        if (t >= 0) notesSeq.CallStartingNotes();
    }

    if (KeyboardAnimation) KeyboardAnimation->ResetBaseKeyboard();
    if (pianoRoll ? t - B >= 0 : t > 0) main.CallActiveNotes(true);

    if ((OptimizedRedraw || SpeedRedraw) && !CorrectNotesOnScreen(localSeekRequest, SpeedRedraw)) return false;

    const bool randomTrack = scene->TrackColorMode == "track" && scene->RandomTrackColorOn && !scene->MIDIEditingOn;
    // The tracks are in time order: past the scheduled range and the clock no note is scheduled or
    // sounding, so the walk stops there, unless a saved selection may lie anywhere in the piece.
    const bool selectionAnywhere = RestoreSelection && NoteOperations && !NoteOperations->SavedSelection.empty();
    const double walkUpTo = std::max(scheduledUpTo, main.ticks);
    for (MidiTrack& track : *main.tracks)
        for (MidiEventPtr& event : track) {
            if (!selectionAnywhere && static_cast<double>(event->AbsoluteTime) > walkUpTo) break;
            if (event->CommandCode() != MidiCommandCode::NoteOn) continue;
            EventPtr<NoteOnEvent> note = EventCast<NoteOnEvent>(event);
            if (!note) continue;
            if (RestoreSelection && NoteOperations && NoteOperations->InSavedSelection(note.Get())) note->Scheduled = true;
            if (note->Scheduled || note->Drawn) seekFlagged_.push_back(note);
            if (note->Scheduled && !note->Drawn) seekNotesToDraw_.push_back(note);
            if (main.IsNoteActive(*note) && note->Velocity() >= 1 && note->OffEvent()) {
                const int trackIndex = randomTrack ? RandomChannelFromValue(note->RandomValue) : note->Track;
                MIDINoteReceived(static_cast<float>(static_cast<int>(note->CommandCode())),
                                 static_cast<float>(note->GetNoteNumber() - 21), static_cast<float>(note->Velocity()),
                                 trackIndex, true, 0, note->Duration, note->StartTime, false, false, note, false);
            }
        }
    seekFlagsListed_ = true;
    // The notes nearest to the track time are nearest to the keyboard: they are drawn first.
    const float now = static_cast<float>(main.time);
    std::stable_sort(seekNotesToDraw_.begin(), seekNotesToDraw_.end(), [now](const auto& a, const auto& b) {
        return std::fabs(a->StartTime - now) > std::fabs(b->StartTime - now);
    });
    // A render's frame holds every note of its time; elsewhere the seek draws the rest over frames.
    DrawSeekNotes(SeekDrawBudget(*scene));
    if (NoteAnimation) NoteAnimation->AnimateNotes();

    if (scene->playing || (scene->isCreatingVideo && ResetSynth))
        SetSustainFromTrack();
    else
        SetSynthSustain(false, 0);

    if (scene->isCreatingVideo && createVideoAudioSequencer) {
        MidiSequencer& videoAudio = *createVideoAudioSequencer;
        videoAudio.ResetSequencer();
        videoAudio.ticks = main.ticks;
        videoAudio.time = videoAudio.lastTime = main.time;
        videoAudio.SetEventPosForSeek();
        if (audioSource) videoAudio.MusicInterface.SetTime(audioSource->Time());
    }
    UpdateTimeLabels();
    return true;
}

bool MIDIControl::DrawSeekNotes(double budgetSeconds) {
    const auto started = std::chrono::steady_clock::now();
    int drawn = 0;
    while (!seekNotesToDraw_.empty()) {
        // The clock is read every few notes: a note costs some microseconds.
        if (budgetSeconds >= 0 && ++drawn % 16 == 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > budgetSeconds)
            return false;
        EventPtr<NoteOnEvent> note = std::move(seekNotesToDraw_.back());
        seekNotesToDraw_.pop_back();
        if (note && note->Scheduled && !note->Drawn)
            CustomNoteOnHandler(note, "pianoRollNotes", note->Track, true, note->EventIndex);
    }
    return true;
}

Routine MIDIControl::SeekToTrackTime(bool disableLogging, bool seekVideo, bool RestoreSelection, bool OptimizedRedraw,
                                     bool SpeedRedraw, bool ResetSynth) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) co_return;

    seeking = true;
    inTrackTail_ = false;
    SetListenerVolume(audioEngine.get(), 0);
    disableSeekLogging = disableLogging;
    Log("SeekToTrackTime ", trackTime, " seekVideo: ", seekVideo);
    const int localSeekRequest = ++seekRequest;

    const bool mediaPlayer = scene->GetUseAVProVideo();
    ::Background* background = Background.Get();
    if (background && scene->BackgroundOn && scene->BackgroundImageOn && background->BackgroundLoaded &&
        background->BackgroundIsVideo()) {
        const std::shared_ptr<VideoPlayer>& player =
            mediaPlayer ? background->BackgroundMediaPlayer : background->BackgroundPlayer;
        if (player) player->Pause();
    }
    if (NoteAnimation) NoteAnimation->SetNoteSizeFactor();

    if (sequencer && pianoRollNotesSequencer) {
        if (audioLoaded && AudioSoundOn == 1 && audioSource) audioSource->Pause();
        if (MIDILoaded &&
            !PositionMIDIForSeek(localSeekRequest, RestoreSelection, OptimizedRedraw, SpeedRedraw, ResetSynth))
            co_return;
        // A dense piece has more notes in view than a frame can make: the rest come over the next
        // frames, the window drawing meanwhile.
        while (!seekNotesToDraw_.empty()) {
            co_await NextFrame();
            if (SeekSuperseded(localSeekRequest)) co_return;
            DrawSeekNotes(SeekDrawBudget(*scene));
            if (NoteAnimation) NoteAnimation->AnimateNotes();
        }
        // With the visualisation paused no frame runs the key passes, so the keys of the new time
        // are shown here.
        if (!scene->visualizationPlaying) SettleKeyboard();

        if (seekVideo && scene->PerformanceVideoOn && videoLoaded && !scene->VideoFile.empty()) {
            videoSeekCompleted = false;
            // A video seek can give up without reporting back; the wait ends with it.
            RoutineHandle videoSeek = StartCoroutine(SeekPerformanceVideoTime(0, false, false));
            co_await WaitUntil([this, &videoSeek, localSeekRequest] {
                return videoSeekCompleted || SeekSuperseded(localSeekRequest) || !videoSeek.Running();
            });
        }

        if (SeekSuperseded(localSeekRequest)) co_return;
        if (!disableLogging)
            Log("Playing MIDI / Audio in SeekToTrackTime - time: ", Time::realtimeSinceStartup());
        if (scene->playing && MIDILoaded) {
            if (scene->pianoRollMode) {
                if (GetPianoRollSequencerTime() >= 0) pianoRollNotesSequencer->Play(false);
                if (trackTime - scene->MIDIStartTimeBuffer >= 0) sequencer->Play(false);
            } else {
                sequencer->Play(false);
            }
        }
        if (!disableLogging) Log("seek completed to: ", trackTime);
    }

    TimePlayStarted = static_cast<float>(Time::realtimeSinceStartup());
    seeking = false;
    TimeAtStart = trackTime;
    videoStartPending = false;
    videoStartTriggered = false;
    CheckStartAudio();

    background = Background.Get();
    if (seekVideo && background && scene->BackgroundOn && scene->BackgroundImageOn &&
        Active(background->BackgroundVideo) && background->BackgroundLoaded) {
        background->backgroundVideoSeekCompleted = false;
        RoutineHandle backgroundSeek = background->StartCoroutine(background->SeekBackgroundVideoTime(0, false));
        co_await WaitUntil([this, &backgroundSeek, localSeekRequest] {
            const ::Background* bg = Background.Get();
            return !bg || bg->backgroundVideoSeekCompleted || SeekSuperseded(localSeekRequest) ||
                   !backgroundSeek.Running();
        });
        if (::Background* bg = Background.Get()) bg->SetBackgroundVideoOpacity(scene->BackgroundImageOpacity / 100.0f);
    }

    if (!scene->isRenderingAudio) StartVideosAfterSeek();
    SetListenerVolume(audioEngine.get(), 1);
    disableSeekLogging = false;
    if (RestoreSelection && NoteOperations) NoteOperations->RestoreSavedSelection();
}

void MIDIControl::UpdateTimeLabels() {
    // Slider changes raised while the labels are written must not start seeks.
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    ui->seeking = true;
    ui->ShowShellTimeLabels();
    const float position = RelativeTrackPosition(trackTime, trackLength);
    std::string left = "-";
    left += ::UIManager::TimeToMinutesSeconds(trackLength - trackTime);
    const std::string played = ::UIManager::TimeToMinutesSeconds(trackTime);
    auto show = [&](const Handle<Slider>& slider, const Handle<Label>& leftLabel, const Handle<Label>& playedLabel) {
        if (slider) slider->SetValueWithoutNotify(position);
        if (leftLabel) leftLabel->SetText(left);
        if (playedLabel) playedLabel->SetText(played);
    };
    if (::SettingsPlayer* tab = ui->SettingsPlayer.Get())
        show(tab->PlaybackSliderPlayer, tab->TimeLeftLabelPlayer, tab->TimePlayedLabelPlayer);
    if (::MIDISettingsClass* panel = ui->MIDISettingsClass.Get())
        show(panel->PlaybackSliderMIDISettings, panel->TimeLeftLabelMIDISettings, panel->TimePlayedLabelMIDISettings);
    if (::AudioSettingsClass* audio = ui->AudioSettingsClass.Get())
        show(audio->PlaybackSliderAudioSettings, audio->TimeLeftLabelAudioSettings, audio->TimePlayedLabelAudioSettings);
    if (::VideoSettings* panel = ui->VideoSettings.Get())
        show(panel->PlaybackSliderVideoSettings, panel->TimeLeftLabelVideoSettings, panel->TimePlayedLabelVideoSettings);
    if (::Syncer* syncer = ui->Syncer.Get()) syncer->ShowTrackTime();
    ui->seeking = false;
}
