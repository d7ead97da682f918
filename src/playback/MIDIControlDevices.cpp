// Live MIDI input: the keyboard's notes, controllers and pedals, the optional delay that replays
// them late, the list and choice of input devices, random channels for live notes, and the soft
// pedal stepping the timed colour schemes in the light-output build.

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "app/SceneSingleton.h"
#include "midi/ControlChangeEvent.h"
#include "midi/MidiEventCollection.h"
#include "midi/NoteOnEvent.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/SettingsInput.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

// Turns raw live input into key state, drawn notes, sustain changes and recorded events. Note
// numbers from 21 to 108 become key indexes 0 to 87, which index the per-key arrays. With the
// delay off a handler acts at once; with it on, the note or pedal value is queued with its arrival
// time and ReadDelayedEvents carries it out later. Recording does not wait for the delay: events
// enter the collection when they arrive. Input devices are chosen by row number but remembered by
// name, so UpdateInputs must fill the lists before it can restore a choice.
constexpr int kLowestNote = 21;
constexpr int kHighestNote = 108;
// A live note's event lasts this many ticks; its drawn note this many seconds.
constexpr int kLiveNoteTicks = 200;
constexpr float kLiveNoteSeconds = 0.01f;

// The controllers a recording keeps.
constexpr std::array<int, 15> kRecordedControllers = {0, 1, 2, 4, 7, 10, 11, 32, 64, 65, 66, 67, 68, 121, 123};

// The recording times, the delay queue and the soft pedal lockout all read this one clock, so
// their stamps can be subtracted from each other.
float RealNow() {
    return static_cast<float>(Time::realtimeSinceStartup());
}

// Both ends are included. Callers test this before subtracting kLowestNote, which keeps the result
// a valid index into the 88 keys.
bool InNoteRange(int note) {
    return note >= kLowestNote && note <= kHighestNote;
}

// A valid MIDI channel: a key that never had a random channel uses channel 1.
int ChannelOrFirst(int channel) {
    return channel >= 1 && channel <= 16 ? channel : 1;
}

// Removes the events the predicate picks, keeping the order of the rest.
template <class Pred>
void RemoveEvents(std::vector<DelayedMidiEvent>& events, Pred pred) {
    // remove_if only moves the kept events forward and leaves the size as it was; erase then cuts
    // off the tail.
    events.erase(std::remove_if(events.begin(), events.end(), pred), events.end());
}

}  // namespace

// ---------------------------------------------------------------- recording

int64_t MIDIControl::RecordingTick() const {
    // One second is 1920 ticks, so an event 1.5 seconds into the recording gets tick 2880. The
    // cast drops any fraction.
    return static_cast<int64_t>((RealNow() - recordingStartTime) * 2 * 960);
}

void MIDIControl::AddToRecording(const MidiEventPtr& event) {
    const ::SceneSingleton* scene = SceneSingleton.Get();
    // The handlers call this for every note they accept, so this test is what discards events
    // while no recording runs.
    if (!scene || !scene->isRecording || !MIDIRecordingEventCollection) return;
    MIDIRecordingEventCollection->AddEvent(event, 0);
}

// The tick comes from the recording clock but StartTime and EndTime come from the sequencer, as
// drawing needs. The note handlers overwrite StartTime before they record the event.
EventPtr<NoteOnEvent> MIDIControl::MakeLiveNoteEvent(int note, int velocity, int channel) {
    auto e = MakeEvent<NoteOnEvent>(RecordingTick(), ChannelOrFirst(channel), note, velocity, kLiveNoteTicks);
    e->Duration = kLiveNoteSeconds;
    const float time = sequencer ? static_cast<float>(sequencer->time) : 0.0f;
    e->StartTime = time;
    e->EndTime = time + kLiveNoteSeconds;
    return e;
}

// ---------------------------------------------------------------- notes

void MIDIControl::KeyboardNoteOnHandler(int note, int velocity, int /*channel*/) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    // Live notes are ignored as a whole while a video is being created: no key state, no drawing,
    // no recording.
    if (!scene || !InNoteRange(note) || scene->isCreatingVideo) return;
    const int key = note - kLowestNote;
    // With the delay on, the key's state must not change yet; ReadDelayedEvents sets it when the
    // note falls due.
    if (scene->LiveMIDIDelayOn) LogDelayedNoteEvent(static_cast<float>(note), static_cast<float>(velocity));
    else KeyboardOnOffArray[static_cast<size_t>(key)] = velocity;

    EventPtr<NoteOnEvent> e = MakeLiveNoteEvent(note, velocity, 1);
    int b = 0;
    if (scene->RandomChannelOut) {
        // A new channel is drawn only for a real press. A note-on with velocity 0 is a release in
        // MIDI and has to keep the channel its press was given.
        if (velocity > 0) SetRandomChannelForPitch(key);
        b = KeyboardRandomChannelArray[static_cast<size_t>(key)];
        e->SetChannel(ChannelOrFirst(b));
    }
    if (!scene->LiveMIDIDelayOn) {
        // 144 is the MIDI note-on status for the first channel. The random channel counts from 1
        // and this argument from 0, so channel 5 is passed as 4.
        MIDINoteReceived(144, static_cast<float>(key), static_cast<float>(velocity), scene->RandomChannelOut ? b - 1 : 0,
                         false, 1, -1, -1, false, false, {}, false);
        if (velocity > 0 && scene->NotesOn && NoteAnimation)
            NoteAnimation->DrawNote(e, kLiveNoteSeconds, scene->RandomChannelOut ? b : -1, 1, -1);
    }
    // From here StartTime counts seconds since the recording began, the same origin as the event's
    // tick. The drawing call above comes first because it is given the sequencer's time.
    e->StartTime = RealNow() - recordingStartTime;
    AddToRecording(e);
    if (scene->RandomChannelOut) ForwardRandomChannelNote(e, b);
    if (UIManager && UIManager->SettingsInput) UIManager->SettingsInput->MIDIMonitorOn();
}

void MIDIControl::KeyboardNoteOffHandler(int note, int velocity, int channel) {
    if (InNoteRange(note)) ReceiveNoteOff(note, velocity, channel);
}

// A release is handled as a note-on with velocity 0 throughout; the release velocity and channel
// from the keyboard are not used.
void MIDIControl::ReceiveNoteOff(int note, int /*velocity*/, int /*channel*/) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || !InNoteRange(note) || scene->isCreatingVideo) return;
    const int key = note - kLowestNote;
    if (scene->LiveMIDIDelayOn) {
        // A queued value of 0 marks the release. On replay it clears the key and draws nothing.
        LogDelayedNoteEvent(static_cast<float>(note), 0);
    } else {
        KeyboardOnOffArray[static_cast<size_t>(key)] = 0;
        MIDINoteReceived(144, static_cast<float>(key), 0, 0, false, 1, -1, -1, false, false, {}, false);
    }
    // This is the channel drawn at the last press of the key. It is read, not drawn again, so that
    // the release matches the press.
    const int randomChannel = KeyboardRandomChannelArray[static_cast<size_t>(key)];
    EventPtr<NoteOnEvent> off = MakeLiveNoteEvent(note, 0, scene->RandomChannelOut ? randomChannel : 1);
    off->StartTime = RealNow() - recordingStartTime;
    AddToRecording(off);
    // The 1 passed here has no effect: for velocity 0 ForwardRandomChannelNote looks up the key's
    // stored channel itself.
    if (scene->RandomChannelOut) ForwardRandomChannelNote(MakeLiveNoteEvent(note, 0, randomChannel), 1);
    if (UIManager && UIManager->SettingsInput) UIManager->SettingsInput->MIDIMonitorOff();
}

// ---------------------------------------------------------------- controllers and pedals

void MIDIControl::RecordController(int controller, int value) {
    const ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || !scene->isRecording || !MIDIRecordingEventCollection) return;
    // Controllers outside the list are dropped before an event is built, for example 74.
    if (std::find(kRecordedControllers.begin(), kRecordedControllers.end(), controller) == kRecordedControllers.end())
        return;
    // Recorded controllers go to channel 1 whatever channel they came in on, and a value such as
    // 200 is stored as 127.
    auto event = MakeEvent<ControlChangeEvent>(RecordingTick(), 1, static_cast<MidiController>(controller),
                                               std::clamp(value, 0, 127));
    event->StartTime = RealNow() - recordingStartTime;
    AddToRecording(event);
}

// Records only. The sustain pedal's effect on the sound goes through the pedal handlers.
void MIDIControl::KeyboardControllerEvent(int controller, int value, int /*channel*/) {
    RecordController(controller, value);
}

// Any value above 0 counts as pedal down, so a half pressed pedal sending 40 holds the sustain and
// passes 40 on.
void MIDIControl::ApplyLiveSustain(int value) {
    sustainPedalOn = value > 0;
    SetSynthSustain(value > 0, value);
}

void MIDIControl::KeyboardPedalOnHandler(int /*controller*/, int value, int /*channel*/) {
    const ::SceneSingleton* scene = SceneSingleton.Get();
    if (scene && scene->LiveMIDIDelayOn) LogDelayedSustainEvent(static_cast<float>(value));
    else ApplyLiveSustain(value);
}

void MIDIControl::KeyboardControllerEventSynthKit(int controller, int value, int /*channel*/) {
    const ::SceneSingleton* scene = SceneSingleton.Get();
    // Controller 64 is the MIDI sustain pedal. It alone acts on the sound here; the recording
    // below takes it at once even when its effect is delayed.
    if (controller == 64) {
        if (scene && scene->LiveMIDIDelayOn) {
            LogDelayedSustainEvent(static_cast<float>(value));
        } else {
            sustainPedalOn = value >= 1;
            // A release passes 127 as the second argument, as KeyboardPedalOff does, while
            // ApplyLiveSustain passes the pedal's own value.
            if (value >= 1) SetSynthSustain(true, value);
            else SetSynthSustain(false, 127);
        }
    }
    RecordController(controller, value);
}

void MIDIControl::KeyboardPedalOn(int value, int /*channel*/) {
    ApplyLiveSustain(value);
}

void MIDIControl::KeyboardPedalOff(int value, int /*channel*/) {
    // The value decides, not the method's name: a pedal-off message with a value above 0 leaves
    // the sustain on.
    sustainPedalOn = value > 0;
    SetSynthSustain(value > 0, 127);
}

void MIDIControl::KeyboardPedalOffHandler(int /*pedal*/, int value, int channel) {
    const ::SceneSingleton* scene = SceneSingleton.Get();
    // Once queued, a pedal-off is no different from a pedal-on: both are replayed through
    // ApplyLiveSustain, where value 0 lifts the pedal.
    if (scene && scene->LiveMIDIDelayOn) LogDelayedSustainEvent(static_cast<float>(value));
    else KeyboardPedalOff(value, channel);
}

// ---------------------------------------------------------------- the delay queue

void MIDIControl::LogDelayedNoteEvent(float note, float value) {
    // The raw note number is stored, such as 60; it becomes key 39 only on replay.
    DelayedNoteEvents.push_back({note, value, RealNow()});
}

void MIDIControl::LogDelayedSustainEvent(float value) {
    // The note field has no use for the pedal and is set to 0.
    DelayedSustainEvents.push_back({0, value, RealNow()});
}

// Has to be called repeatedly, since each call replays just the events that have waited long
// enough. It does not look at LiveMIDIDelayOn, so events still queued when the delay is switched
// off are played out too.
void MIDIControl::ReadDelayedEvents() {
    const ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    // The time is read once so that the loops and the removals below pick the same events. A
    // second reading could remove an event that had not been played.
    const float now = RealNow();
    const float delay = scene->LiveMIDIDelay;
    // The comparison is strict: with a delay of 0.5, an event received at 10.0 still waits at 10.5
    // and is due just after.
    auto due = [now, delay](const DelayedMidiEvent& e) { return now - e.TimeReceived > delay; };

    // The loop runs over a copy, so an event queued by something called inside it cannot
    // invalidate the iteration.
    for (const DelayedMidiEvent& e : std::vector<DelayedMidiEvent>(DelayedNoteEvents)) {
        if (!due(e)) continue;
        const int note = static_cast<int>(e.NoteNumber);
        // A skipped event is still removed below once it is due, so it cannot stay in the queue.
        if (!InNoteRange(note)) continue;
        const int key = note - kLowestNote;
        KeyboardOnOffArray[static_cast<size_t>(key)] = static_cast<int>(e.Value);
        MIDINoteReceived(144, static_cast<float>(key), e.Value, 0, false, 1, -1, -1, false, false, {}, false);
        if (e.Value > 0 && scene->NotesOn && NoteAnimation)
            NoteAnimation->DrawNote(MakeLiveNoteEvent(note, static_cast<int>(e.Value), 1), kLiveNoteSeconds, -1, 1,
                                    -1);
    }
    RemoveEvents(DelayedNoteEvents, due);

    // Each queue keeps its own order, but notes and pedal changes due in the same call are not
    // interleaved: the notes go first.
    for (const DelayedMidiEvent& e : std::vector<DelayedMidiEvent>(DelayedSustainEvents)) {
        if (due(e)) ApplyLiveSustain(static_cast<int>(e.Value));
    }
    RemoveEvents(DelayedSustainEvents, due);
}

// ---------------------------------------------------------------- devices

void MIDIControl::UpdateMIDIInputs() {
    // Cleared before the early return, so with MIDI Jack in use, or without a device kit, the list
    // is empty and SelectMIDIInput refuses any row.
    MIDIInputs.clear();
    const ::SceneSingleton* scene = SceneSingleton.Get();
    if ((scene && scene->UseMIDIJack) || !midiDeviceKit) return;
    midiDeviceKit->RefreshInputDevices();
    for (const std::string& name : midiDeviceKit->InputDeviceNames()) {
        ScrollerRowData row;
        row.Name = name;
        MIDIInputs.push_back(std::move(row));
    }
}

void MIDIControl::SelectMIDIInput() {
    // An index from before the list shrank selects nothing.
    if (selectedMIDIInput < 0 || selectedMIDIInput >= static_cast<int>(MIDIInputs.size())) return;
    // A copy, so the name stays valid even if the list is rebuilt during the calls below.
    const std::string name = MIDIInputs[static_cast<size_t>(selectedMIDIInput)].Name;
    PrefsStore::Shared().SetString("SelectedMIDIInput", name);
    PrefsStore::SaveShared();
    const ::SceneSingleton* scene = SceneSingleton.Get();
    if (!(scene && scene->UseMIDIJack) && midiDeviceKit) {
        // Disconnecting first leaves the chosen device as the one connected input.
        midiDeviceKit->DisconnectAllInputs();
        midiDeviceKit->ConnectInput(name);
    }
    SelectedMIDIInputName = name;
    // A failed save of the preferences is logged and the selection stands, as the device is
    // already connected and its name stored.
    try {
        if (::Preferences* preferences = ::Preferences::Instance.Get()) preferences->SaveSettings();
    } catch (const std::exception& e) {
        Log("SelectMIDIInput - could not save the preferences: ", e.what());
    }
}

void MIDIControl::MIDIInputScrollerAction(int row) {
    Log("MIDIInputScrollerAction");
    // SelectMIDIInput takes no argument and reads this field, so the row has to be stored first.
    selectedMIDIInput = row;
    SelectMIDIInput();
}

void MIDIControl::DeviceDisconnected(const std::string& deviceName) {
    Log("MIDI DEVICE DISCONNECTED ", deviceName);
}

void MIDIControl::UseMIDIJackUpdate() {
    // Done here because SelectMIDIInput leaves the connections alone while MIDI Jack is in use.
    // With it off, the call below connects the chosen device again.
    if (midiDeviceKit) midiDeviceKit->DisconnectAllInputs();
    SelectMIDIInput();
    const ::SceneSingleton* scene = SceneSingleton.Get();
    Log("UseMIDIJackControlAction end - useMIDIJack: ", scene && scene->UseMIDIJack);
}

Routine MIDIControl::UpdateInputs(bool initialUpdate) {
    UpdateMIDIInputs();
    if (UIManager && UIManager->SettingsInput) UIManager->SettingsInput->RefreshInputScrollers();
    StartCoroutine(UpdateAudioInputs());
    // The audio list is filled by a separate coroutine; waiting for its flag keeps the restore
    // below from searching an unfinished list.
    co_await WaitWhile([this] { return UpdatingAudioInputs; });
    UpdateVideoInputs();
    // Stored choices are restored on the first update only, so a later refresh does not override
    // what was selected since.
    if (initialUpdate) {
        // Every row of the stored name is selected in turn, so the last one wins.
        auto restore = [](const char* key, const std::vector<ScrollerRowData>& rows, int& selected, auto select) {
            const std::string stored = PrefsStore::Shared().GetString(key);
            if (stored.empty()) return;
            for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
                if (rows[static_cast<size_t>(i)].Name != stored) continue;
                // The index must be set before select runs, because the select methods take the
                // row from their field.
                selected = i;
                select();
            }
        };
        restore("SelectedMIDIInput", MIDIInputs, selectedMIDIInput, [this] { SelectMIDIInput(); });
        restore("SelectedAudioInput", AudioInputs, selectedAudioInput, [this] { SelectAudioInput(); });
        restore("SelectedVideoInput", VideoInputs, selectedVideoInput, [this] { SelectVideoInput(); });
    }
    // The second refresh shows the audio and video lists and the restored rows, which were not
    // ready at the first.
    if (UIManager && UIManager->SettingsInput) UIManager->SettingsInput->RefreshInputScrollers();
}

// ---------------------------------------------------------------- random channels

void MIDIControl::SetRandomChannelForPitch(int key) {
    if (key < 0 || key >= static_cast<int>(KeyboardRandomChannelArray.size())) return;
    // The seed moves on before each draw, so successive presses draw from different seeds.
    ++RandomChannelSeed;
    KeyboardRandomChannelArray[static_cast<size_t>(key)] =
        RandomChannelFromValue(::NoteAnimation::SeededRandom(RandomChannelSeed));
}

void MIDIControl::ForwardRandomChannelNote(const EventPtr<NoteOnEvent>& event, int channel) {
    if (!event) return;
    // A release ignores the channel passed in and takes the one stored at the press.
    if (event->Velocity() < 1) {
        const int key = event->GetNoteNumber() - kLowestNote;
        if (key >= 0 && key < static_cast<int>(KeyboardRandomChannelArray.size()))
            channel = KeyboardRandomChannelArray[static_cast<size_t>(key)];
    }
    // The output device is connected at start-up; nothing is sent to it.
    Log(channel);
    // The MIDI note-on status byte for a channel counted from 1: channel 1 gives 144 and channel
    // 16 gives 159.
    Log(143 + channel);
    Log("Sent Note");
}

// ---------------------------------------------------------------- soft pedal

void MIDIControl::SoftPedalHandler(int /*controller*/, int value, int /*channel*/) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || value < 1) return;
    const float now = RealNow();
    // Further presses within 5 seconds are ignored. The flag lets the very first press through,
    // when no earlier time exists to compare with.
    if (softPedalActedOn_ && now - lastSoftPedalTime < 5) return;
    softPedalActedOn_ = true;
    // Set before the scheme check, so a press with no next scheme also starts the 5 seconds.
    lastSoftPedalTime = now;
    const int count = static_cast<int>(scene->ColorSaves.size());
    // There is no wrap-around: with 3 schemes and index 2 active, the press changes nothing.
    if (count < 2 || scene->ColorSaveActiveIndex + 1 >= count) return;
    ++scene->ColorSaveActiveIndex;
    scene->ChangeColorSave();
    // CheckColorSaveTime gives a time equal to a scheme's start to the scheme before, so landing
    // exactly on it would undo this step. The extra 0.01 lands just inside: a start of 12 seeks to
    // 12.01.
    trackTime = std::max(0.0f, scene->ColorSaves[static_cast<size_t>(scene->ColorSaveActiveIndex)].Time + 0.01f);
    // Added after the lower limit of 0, so a start of 12 with a buffer of 3 seeks to 15.01.
    if (scene->pianoRollMode) trackTime += scene->MIDIStartTimeBuffer;
    StartCoroutine(SeekToTrackTime(true, false, false, false, false, true));
}
