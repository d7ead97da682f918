// The note road: the event hub over the sequencers, the routing of their note-ons, the note sink
// every note source calls, and the per-frame merge of the incoming key states into the displayed
// ones.

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "playback/MidiEventHub.h"
#include "playback/MidiSequencer.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// Carries notes from the sequencers and other sources to the keyboard display, the falling notes
// and the synthesiser. Sequencer events pass through the hub to CustomNoteOnHandler, which draws
// note objects and sends main-track notes to MIDINoteReceived; that keeps the latest record for
// each key in MIDIOnOffArray. UpdateNoteStates merges those records into NotesOnOffArray, which
// ShowNotesOnKeyboard reads, so the merge must run before the display. Both arrays are indexed by
// piano key, 0 to 87, and must be sized first, as ClearMIDIArrays does, or the merge returns
// without doing anything.
constexpr int kKeys = 88;

// A manager as the scene wired it, or its instance before the wiring ran.
template <class T>
T* Manager(const Handle<T>& wired) {
    return wired ? wired.Get() : T::Instance.Get();
}

// Real time, independent of the track position: it serves hold times and live recording, while the
// ends of file notes are judged by the track clocks.
float Now() {
    return static_cast<float>(Time::realtimeSinceStartup());
}

}  // namespace

// ---------------------------------------------------------------- the event hub

void MIDIControl::InitializeMIDIEvents() {
    Log("Initialize");
    if (!midiEvents) midiEvents = std::make_shared<MidiEventHub>();
    // Both senders are taken out first, so a repeated call after pianoRollMode has changed neither
    // adds a sender twice nor leaves the piano-roll sequencer attached.
    midiEvents->RemoveSender(pianoRollNotesSequencer);
    midiEvents->RemoveSender(sequencer);
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    if (scene && scene->pianoRollMode) midiEvents->AddSender(pianoRollNotesSequencer);
    midiEvents->AddSender(sequencer);
    if (!MIDIEventsInitialized) {
        // The hub lives as long as this component; the handlers go with it.
        midiEvents->NoteOnMessageHandler = [this](const EventPtr<NoteOnEvent>& note, const std::string& id,
                                                  int track, bool fromSeek, int index) {
            CustomNoteOnHandler(note, id, track, fromSeek, index);
        };
        midiEvents->PitchWheelMessageHandler = [this](const EventPtr<PitchWheelChangeEvent>& event,
                                                      const std::string& id, int track, bool flag) {
            CustomPitchWheelEventHandler(event, id, track, flag);
        };
        midiEvents->ControlChangeMessageHandler = [this](const EventPtr<ControlChangeEvent>& event,
                                                         const std::string& id, int track, bool flag) {
            CustomControlChangeEventHandler(event, id, track, flag);
        };
    }
    MIDIEventsInitialized = true;
}

void MIDIControl::CustomNoteOnHandler(const EventPtr<NoteOnEvent>& note, const std::string& sequencerId, int track,
                                      bool fromSeek, int eventIndex) {
    if (!note) return;
    // MIDI note 21 is the lowest piano key: note 60 becomes key 39 and note 108 becomes 87. Notes
    // outside the piano's range are dropped.
    const int key = note->GetNoteNumber() - 21;
    if (key < 0 || key > 87) return;
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    if (!scene) return;
    const int velocity = note->Velocity();

    float sustained = 0.1f;
    if (scene->SustainHoldOn) {
        // A SustainDuration below -499.9 is the mark for a pedal that stays down. With trackLength
        // 240 and StartTime 200, sustained then becomes 40.
        sustained = note->SustainDuration;
        // The pedal is never lifted after this note: it sounds to the end of the track.
        if (note->SustainDuration + 500 < 0.1f) sustained = trackLength - note->StartTime;
    }
    float length = 0.1f;
    // Without an off event the length stays at 0.1; this is logged just for notes with a velocity
    // of at least 1.
    if (note->OffEvent())
        length = note->Duration;
    else if (velocity >= 1)
        Log("noteOnEvent.OffEvent == null");

    // Replaced before both uses below, so the key and the falling note get the same track. The
    // value stored in the note is used instead of a fresh draw, so a note played again keeps its
    // track.
    if (scene->ColorMode == "track" && scene->RandomTrackColorOn && !scene->MIDIEditingOn)
        track = RandomChannelFromValue(note->RandomValue);

    // Only the main sequencer strikes keys; the one that runs ahead would strike them too early.
    if (sequencerId == "mainTrack") {
        MIDINoteReceived(static_cast<float>(static_cast<int>(note->CommandCode())), static_cast<float>(key),
                         static_cast<float>(velocity), track, fromSeek, 0, length, note->StartTime, false, false,
                         note, false);
    }
    // In the piano-roll directions the falling notes come from the sequencer that runs ahead.
    if ((sequencerId == "pianoRollNotes" || !scene->pianoRollMode) && velocity > 0 && !scene->isRenderingAudio &&
        scene->NotesOn) {
        // The main sequencer gets here just when piano-roll mode is off, so the two sequencers do
        // not both draw a note.
        if (::NoteAnimation* notes = Manager(NoteAnimation))
            notes->DrawNote(note, scene->SustainHoldOn ? sustained : length, track, 0, eventIndex);
    }
}

void MIDIControl::CustomControlChangeEventHandler(const EventPtr<ControlChangeEvent>& event,
                                                  const std::string& sequencerId, int /*track*/, bool /*flag*/) {
    // The pedal follows the main sequencer alone, for the same reason as the keys.
    if (!event || sequencerId != "mainTrack" || event->Controller() != MidiController::Sustain) return;
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    const int value = event->ControllerValue();
    // Recorded even when the synthesiser is not told, because UpdateNoteStates uses it to hold
    // keys on the display.
    sustainPedalOn = value != 0;
    // While a video is being created, the synthesiser gets the pedal only during audio rendering.
    if (scene && MIDISoundOn == 1 && (!scene->isCreatingVideo || scene->isRenderingAudio))
        SetSynthSustain(value != 0, value);
}

void MIDIControl::CustomPitchWheelEventHandler(const EventPtr<PitchWheelChangeEvent>& event,
                                               const std::string& sequencerId, int /*track*/, bool /*flag*/) {
    if (event) DynamicHueFromPitchWheel(*event, sequencerId);
}

int MIDIControl::RandomChannelFromValue(float value) {
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    // With 3 channels the formula below is 2.98 * value + 0.51: value 0 gives 1, 0.5 gives 2, and
    // 1 gives 3.49, rounded to 3. Values from 0 to 1 thus map to tracks counted from 1.
    const int channels = scene ? scene->RandomNumberOfChannels : 3;
    // Halves round to the even neighbour.
    return static_cast<int>(std::nearbyint((static_cast<float>(channels) + 0.49f - 0.51f) * value + 0.51f));
}

// ---------------------------------------------------------------- the note sink

void MIDIControl::MIDINoteReceived(float command, float key, float velocity, int track, bool fromSeek, float live,
                                   float duration, float startTime, bool mouseNote, bool editorNote,
                                   const EventPtr<NoteOnEvent>& noteOnEvent, bool forceSound) {
    // The negated comparison also rejects NaN, for which key >= 0 is false.
    if (!(key >= 0) || key >= kKeys) return;
    const int code = static_cast<int>(command);
    // For these codes key holds a controller number and velocity its value; 64 is the sustain
    // pedal. No key record is written.
    if (code == 127 || code == 176) {
        if (static_cast<int>(key) == 64) sustainPedalOn = velocity > 0;
        return;
    }
    // A release also arrives as 144, with velocity 0, and is handled at the end.
    if (code != 144) return;
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    if (!scene) return;
    const int k = static_cast<int>(key);
    if (static_cast<std::size_t>(k) >= MIDIOnOffArray.size()) return;
    const MidiSequencer* main = sequencer.Get();
    const float mainTime = main ? static_cast<float>(main->time) : 0.0f;

    // A startTime of -1 means that none was given, so the main sequencer's clock is used. In
    // piano-roll mode a given time is replaced by the current position without the lead-in:
    // trackTime 8 with buffer 3 gives 5. UpdateNoteStates compares note ends with that same clock.
    float t = startTime;
    if (startTime == -1)
        t = mainTime;
    else if (scene->pianoRollMode)
        t = trackTime - scene->MIDIStartTimeBuffer;

    KeyNoteState r;
    // Only notes with live 0 take the track time, held at 0 or above. Others get a start just
    // while MIDI is being recorded, counted from the start of the recording.
    if (live == 0)
        r.StartTime = std::max(t, 0.0f);
    else if (scene->isRecording && scene->RecordMIDI)
        r.StartTime = Now() - recordingStartTime;
    r.TimeReceived = Now();
    r.Velocity = velocity;
    r.Track = track;
    // The colour index is the channel's position in the main sequencer's list, not its number:
    // with channels 1 and 10 in that order, a note on channel 10 gets 1. An unlisted channel gets
    // -1.
    if (noteOnEvent && scene->UseChannelForTrackColor && !(live != 0 && scene->RandomChannelOut)) {
        r.Track = -1;
        if (main) {
            const auto& channels = *main->channels;
            auto it = std::find(channels.begin(), channels.end(), noteOnEvent->GetChannel());
            if (it != channels.end()) r.Track = static_cast<int>(it - channels.begin());
        }
    }
    r.Live = live;
    r.MouseNote = mouseNote;
    r.EditorNote = editorNote;
    // Two frames at least: the keyboard needs one to take the record and one to show it.
    const int rate = scene->isCreatingVideo ? scene->RenderFramerate : scene->Framerate;
    const float frame = 1.0f / static_cast<float>(rate > 0 ? rate : 1);
    // At 50 frames a second a frame is 0.02, so a duration of 0.03 becomes 0.04 in both cases. A
    // duration of 0.5 becomes 0.517 for a video and stays 0.5 otherwise.
    if (scene->isCreatingVideo)
        r.Duration = duration < 2 * frame ? 2 * frame : duration + 0.85f * frame;
    else
        r.Duration = std::max(duration, 2 * frame);

    if (velocity > 0) {
        // Stored before the seek test, or a seek would not restore the pressed keys. A second
        // strike replaces the whole record.
        MIDIOnOffArray[size_t(k)] = r;
        if (fromSeek && !forceSound) return;  // a seek restores the keys silently
        // Notes with live 1 sound only if PlayExternalNotes is on, unless they come from the mouse
        // or are forced.
        if (forceSound || live != 1 || mouseNote || scene->PlayExternalNotes)
            CheckAndPlaySynthNote(k, velocity, live, forceSound);
    } else {
        // The release overwrites the key's record, so the next merge can end the note. A negative
        // velocity is stored as 0.
        r.Velocity = 0;
        MIDIOnOffArray[size_t(k)] = r;
        if (mouseNote) return;  // clicked keys are silenced by the merge
        CheckAndPlaySynthNote(k, 0, live, false);
    }
}

void MIDIControl::ClearMIDIArrays() {
    // Gives both arrays the size that the merge and the display test for. No note-off is sent, so
    // the synthesiser has to be silenced separately.
    MIDIOnOffArray.assign(kKeys, KeyNoteState{});
    NotesOnOffArray.assign(kKeys, KeyNoteState{});
}

// ---------------------------------------------------------------- each frame

void MIDIControl::UpdateNoteStates() {
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    if (!scene || MIDIOnOffArray.size() < kKeys || NotesOnOffArray.size() < kKeys) return;
    const ::KeyboardAnimation* keyboard = Manager(KeyboardAnimation);
    const MidiSequencer* main = sequencer.Get();
    const float mainTime = main ? static_cast<float>(main->time) : 0.0f;
    const bool pianoRoll = scene->pianoRollMode;
    const float pianoRollTime = trackTime - scene->MIDIStartTimeBuffer;
    // A note starting at 5 with duration 0.5 has ended once the clock is past 5.5; at exactly 5.5
    // it is still held.
    auto endPassed = [&](const KeyNoteState& r) {
        const float end = r.StartTime + r.Duration;
        return pianoRoll ? end < pianoRollTime : mainTime > end;
    };
    auto isFileNote = [](const KeyNoteState& r) { return r.Live != 1 && r.Velocity > 0; };
    const float now = Now();

    for (int a = 0; a < kKeys; ++a) {
        // References into the arrays: a replaced record is re-read through them.
        KeyNoteState& M = MIDIOnOffArray[size_t(a)];
        KeyNoteState& N = NotesOnOffArray[size_t(a)];

        // Expired records go before the merge, so that an ended note is not copied into the
        // display again.
        if (isFileNote(M) && endPassed(M)) M = KeyNoteState{};

        // mousePitch counts from 1, so key 39 is held while it is 40. Without a keyboard, -2
        // matches no key. A click lasts at least 0.03 seconds even if the pointer leaves at once.
        if (M.MouseNote && (keyboard ? keyboard->mousePitch - 1 : -2) != a && now - M.TimeReceived > 0.03f) {
            M = KeyNoteState{};
            // With the pedal down the clicked note is left to ring.
            if (!sustainPedalOn && midiStreamPlayer) midiStreamPlayer->PlayEvent(SynthNoteEvent(a, 0));
        }

        // A shorter file note does not cut off a longer one already shown: if the display holds
        // the key until 7, a note from 5.5 to 6 is passed over.
        const bool endsEarlier = isFileNote(M) && M.StartTime + M.Duration < N.StartTime + N.Duration;
        if (IsSounding(M.Velocity) && N.Active && !endsEarlier) {
            N.Live = M.Live;
            N.Track = M.Track;
            N.MouseNote = M.MouseNote;
            N.EditorNote = M.EditorNote;
            N.Velocity = M.Velocity;
            N.Duration = M.Duration;
            // The start time identifies the strike: the same value means that the same note is
            // still held, and just its hold time advances.
            if (N.StartTime != M.StartTime) {
                // A new note, or the key struck again: the keyboard shows it anew.
                N.HeldTime = 0;
                N.TimeReceived = now;
                N.StartTime = M.StartTime;
                N.Active = M.Active;
            } else {
                N.HeldTime = now - N.TimeReceived;
            }
        }

        if (!IsSounding(N.Velocity)) continue;
        bool ended = false;
        if (N.Live != 1) {
            ended = endPassed(N);
        } else if (!N.MouseNote && !N.EditorNote) {
            // A live key ends when it is released, not when its duration runs out, so it stays
            // while its KeyboardOnOffArray entry is above 0.
            if (KeyboardOnOffArray.size() > size_t(a) && KeyboardOnOffArray[size_t(a)] > 0) continue;
            CheckAndPlaySynthNote(a, 0, 1, false);
            N = KeyNoteState{};
            continue;
        }
        // Live notes from the mouse or the editor arrive here with ended false, so they end only
        // when the incoming record stops sounding.
        if ((!IsSounding(M.Velocity) || ended) && N.Active) {
            // Clicked keys are left out because their note-off was decided above, where the
            // incoming record was cleared.
            if (!N.MouseNote) CheckAndPlaySynthNote(a, 0, N.Live, false);
            // With the sustain hold and the pedal down the key stays shown until the pedal is lifted.
            if (!(scene->KeyboardSustainHoldOn && sustainPedalOn)) N = KeyNoteState{};
        }
    }
}

void MIDIControl::ShowNotesOnKeyboard() {
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    if (!scene || NotesOnOffArray.size() < kKeys) return;
    if (::KeyboardAnimation* keyboard = Manager(KeyboardAnimation)) {
        for (int a = 0; a < kKeys; ++a) {
            const KeyNoteState& N = NotesOnOffArray[size_t(a)];
            // A silent record that is still Active is not sent to the keyboard.
            if (IsSounding(N.Velocity) || !N.Active) keyboard->ShowNoteOnKeyboard(a, N.Velocity, N.Track, false);
        }
    }
    if (::NoteAnimation* notes = Manager(NoteAnimation))
        notes->RemoveActiveNotesNotInSustain(true, false, scene->pianoRollMode || sustainPedalOn);
}

void MIDIControl::SettleKeyboard() {
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    ::KeyboardAnimation* keyboard = Manager(KeyboardAnimation);
    // Until the keyboard is ready the call does nothing, so the caller cannot count on settled
    // keys.
    if (!scene || !scene->keyboardReady || !keyboard) return;
    // A key that changes state takes three passes: dark, armed, then lit by its note.
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass needs this order: the display reads what the merge wrote, and the keyboard
        // then advances by one step. Three passes here stand in for three frames.
        UpdateNoteStates();
        ShowNotesOnKeyboard();
        keyboard->UpdateKeyboard();
    }
}
