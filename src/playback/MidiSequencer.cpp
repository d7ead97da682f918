// The sequencer's clock, the dispatch of due events, its states, and positioning for seeks.
// Loading the event lists and the tick/second conversions are in MidiSequencerLoading.cpp.

#include "playback/MidiSequencer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/SceneSingleton.h"
#include "midi/KeySignatureEvent.h"
#include "midi/MetaEvent.h"
#include "midi/TextEvent.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace {

// Tells the seek scan where a track ends. An event with the meta command code that is not a
// MetaEvent object does not count.
bool IsEndOfTrack(const MidiEvent& e) {
    if (e.CommandCode() != MidiCommandCode::MetaEvent) return false;
    const auto* meta = dynamic_cast<const MetaEvent*>(&e);
    return meta && meta->MetaEventType() == MetaEventType::EndTrack;
}

// Without a live scene the setting counts as off, so pitch wheel events are passed over but not
// raised.
bool PitchWheelColourOn() {
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    return scene && scene->readDynamicColorFromPitchWheel;
}

// Logs only the four text kinds below; any other type returns before the null label could be used.
void LogMetaText(const MetaEvent& meta) {
    const char* label = nullptr;
    switch (meta.MetaEventType()) {
        case MetaEventType::Copyright: label = "Copyright: "; break;
        case MetaEventType::SequenceTrackName: label = "Track Name: "; break;
        case MetaEventType::TrackInstrumentName: label = "Instrument Name: "; break;
        case MetaEventType::ProgramName: label = "Program Name: "; break;
        default: return;
    }
    if (auto* text = dynamic_cast<const TextEvent*>(&meta)) Log(label, text->Text);
}

}  // namespace

// ---------------------------------------------------------------- states

void MidiSequencer::SetState(MidiSeqStates s) {
    // Setting the current state again raises nothing. The new state is stored before the event
    // goes out, so a listener that reads State sees the new value.
    if (s == State) return;
    MidiSeqStates previous = State;
    State = s;
    switch (s) {
        case MidiSeqStates::Playing:
            // Leaving a pause raises OnResume; reaching Playing from any other state raises
            // OnPlay.
            if (previous == MidiSeqStates::Pausing) {
                OnResume.Invoke();
            } else {
                OnPlay.Invoke();
            }
            break;
        case MidiSeqStates::Pausing: OnPause.Invoke(); break;
        case MidiSeqStates::Finished: OnFinished.Invoke(); break;
        default: break;
    }
}

void MidiSequencer::Play(bool startAudio) {
    if (time < 0) lastTime = ticks = time = 0;
    // These two values anchor the clock: AdvanceClock adds the real time passed since this call to
    // the position held here. Playing from 12.5 s at real time 100 gives 12.7 s at real time
    // 100.2, so time spent paused does not count.
    sequencerTimePlayStarted = time;
    timePlayStarted = Time::realtimeSinceStartup();
    if (!MidiFile) return;
    // Music that is already playing is not started again. If starting it throws, the failure is
    // logged and the sequencer plays on without it.
    if (startAudio && MusicInterface.GetState() != AudioSourceState::Playing && !renderingVideo) {
        try {
            MusicInterface.Play();
        } catch (const std::exception&) {
            Log("Could not start audio");
        }
    }
    // Coming from a pause or a stop, this only applies a changed speed, since the state is not
    // Playing yet; the first steps run on a later call.
    AdvanceClock();
    SetState(MidiSeqStates::Playing);
}

void MidiSequencer::Pause() {
    if (!MidiFile) return;
    MusicInterface.Pause();
    // The music is paused on each call, but OnPause is raised only on the change of state.
    if (State != MidiSeqStates::Pausing) {
        State = MidiSeqStates::Pausing;
        OnPause.Invoke();
    }
}

void MidiSequencer::Stop() {
    if (!MidiFile) return;
    // The state is cleared before the reset, so a listener to OnStop finds None and a position of
    // zero.
    State = MidiSeqStates::None;
    ResetSequencer();
    MusicInterface.Stop();
    OnStop.Invoke();
}

float MidiSequencer::SetSpeed(float value) {
    MusicInterface.SetSpeed(value);
    // Not std::clamp: a NaN must not reach the stored speed.
    float clamped = value > 10 ? 10.0f : (value >= 0 ? value : 0.0f);
    speed = lastSpeed = clamped;
    return clamped;
}

// ---------------------------------------------------------------- clock

void MidiSequencer::AdvanceClock() {
    if (!initialized || renderingVideo) return;
    // Picks up a speed that was written straight to the field, and passes it on to the music.
    if (std::fabs(lastSpeed - speed) > 0.0001f) SetSpeed(speed);
    if (State != MidiSeqStates::Playing) return;

    cancelSteps = false;
    midiFinished = clockTime >= duration;  // the previous frame already reached the end
    clockTime = Time::realtimeSinceStartup() - timePlayStarted + sequencerTimePlayStarted;
    if (clockTime > duration) clockTime = duration;

    double elapsed = clockTime - lastTime;
    if (clockTime < 0) return;
    if (clockTime >= duration) elapsed = duration - lastTime;
    if (elapsed <= 0) return;

    const double step = Step();
    deltaTimeNumerator = elapsed + deltaTimeRest;
    // Time moves in whole steps only. With a step of 0.01 s, no rest and 0.035 s elapsed, three
    // steps run and 0.005 s goes into deltaTimeRest. When not even one step fits, lastTime stays
    // put, so the elapsed time grows until one does.
    deltaTimeIterator = static_cast<int>(std::floor(deltaTimeNumerator / step));
    if (deltaTimeIterator < 1) return;

    bool ended = false;
    for (int i = 0; i < deltaTimeIterator && !cancelSteps; ++i) {
        // Events are dispatched before the position moves, so those at tick 0 go out before the
        // first advance. When the last open track closes, the dispatch returns false and the
        // position is not advanced.
        if (ProcessDueEvents()) AdvanceStep();
        if (midiFinished) {
            ended = true;
            break;
        }
    }
    if (!ended && !midiFinished && time < duration) {
        deltaTimeRest = std::fmod(deltaTimeNumerator, step);
        return;
    }
    // The check keeps OnFinished from being raised twice if a handler has already set the state to
    // Finished during the steps.
    if (State != MidiSeqStates::Finished) {
        State = MidiSeqStates::Finished;
        OnFinished.Invoke();
    }
}

// Moves time by one step and ticks by the same span at the current tempo. With PPQN 480, tempo 120
// and a step of 0.01 s, a is 4,800,000 and b is 500,000, which gives 9.6 ticks. fractionalTicks
// carries over what rounding lost in the division. Both deltas are kept so that ProcessDueEvents
// can take the last step back.
void MidiSequencer::AdvanceStep() {
    const double step = Step();
    time += step;
    lastTime = time;
    double a = step * static_cast<double>(static_cast<float>(PPQN) * 1000.0f) * 1000.0;
    float b = 60000000.0f / tempo;
    double advance = (fractionalTicks + a) / b;
    ticks += advance;
    fractionalTicks += a - advance * b;
    lastDeltaTime = step;
    lastDeltaTicks = advance;
}

// Converts eventsOffset from seconds to ticks at the current tempo: 0.5 at PPQN 480 and tempo 120
// gives 480. A positive offset makes events due later.
float MidiSequencer::OffsetTicks() const {
    if (eventsOffset == 0) return 0;
    float perSecond = static_cast<float>(PPQN) * 1000.0f;
    float microsPerQuarter = 60000000.0f / tempo;
    return eventsOffset * perSecond * 1000.0f / microsPerQuarter;
}

// Handlers may replace or shorten these lists during a dispatch, so the smallest size is the bound
// for indexing all three. It is read anew after handlers have run.
std::size_t MidiSequencer::OpenTrackCount() const {
    return std::min({tracks->size(), eventPos.size(), endOfTrack.size()});
}

// Raises the events that are due at ticks, one track after another, and returns false once every
// track is closed. eventPos holds each track's next event; it stops at the last index instead of
// running past it.
bool MidiSequencer::ProcessDueEvents() {
    // Handlers run inside this loop; whatever they do to the lists, these stay valid until it ends.
    const std::shared_ptr<std::vector<MidiTrack>> keepTracks = tracks;
    for (std::size_t i = 0; i < std::min(keepTracks->size(), OpenTrackCount()); ++i) {
        const MidiTrack& track = (*keepTracks)[i];
        const int length = static_cast<int>(track.size());
        bool closeTrack = false;
        while (i < OpenTrackCount()) {
            int pos = eventPos[i];
            if (pos < 0 || pos >= length) break;
            const MidiEventPtr e = track[pos];
            // A handler may change the tempo, and with it the offset in ticks.
            if (!(ticks >= static_cast<double>(e->AbsoluteTime) + OffsetTicks()) || endOfTrack[i]) break;

            switch (e->CommandCode()) {
                case MidiCommandCode::NoteOn:
                    // fireEvents silences notes only: the position still moves on, and tempo,
                    // control change and pitch wheel events are handled as before.
                    if (fireEvents) InvokeNoteOnEvent(e, static_cast<int>(i), false, pos);
                    break;
                case MidiCommandCode::ControlChange:
                    // The end marker has this code but is a plain event: nothing to raise.
                    if (ControlChangeCustomEventEvent.HasSubscribers()) {
                        if (auto cc = EventCast<ControlChangeEvent>(e))
                            ControlChangeCustomEventEvent.Invoke(cc, Id, static_cast<int>(i), false);
                    }
                    break;
                case MidiCommandCode::PitchWheelChange:
                    if (PitchWheelCustomEventEvent.HasSubscribers() && PitchWheelColourOn()) {
                        if (auto pw = EventCast<PitchWheelChangeEvent>(e))
                            PitchWheelCustomEventEvent.Invoke(pw, Id, static_cast<int>(i), false);
                    }
                    break;
                case MidiCommandCode::MetaEvent: {
                    auto* meta = dynamic_cast<MetaEvent*>(e.Get());
                    // This leaves the switch, not the loop, so the event is still stepped over.
                    if (!meta) break;
                    MetaEventType type = meta->MetaEventType();
                    if (type == MetaEventType::EndTrack) {
                        closeTrack = true;
                    } else if (type == MetaEventType::SetTempo) {
                        if (auto* t = dynamic_cast<TempoEvent*>(meta)) {
                            // The new tempo applies at once: to the offset of the events still to
                            // be checked in this pass, and to the tick length of the next step.
                            tempo = static_cast<float>(Bpm(*t));
                            OnTempoChange.Invoke(tempo);
                        }
                    } else if (debug) {
                        if (type == MetaEventType::KeySignature) {
                            if (auto* k = dynamic_cast<KeySignatureEvent*>(meta)) {
                                Log("MAJOR or MINOR: ", static_cast<int>(k->MajorOrMinor));
                                Log("SIGNATURE : ", static_cast<int>(k->SharpsOrFlats));
                            }
                        } else {
                            LogMetaText(*meta);
                        }
                    }
                    break;
                }
                default: break;
            }
            // A handler may have shortened the lists, so the index is checked before eventPos is
            // read again.
            if (i >= OpenTrackCount()) break;
            // A track closes at its end marker or at its last event, whichever comes first, so a
            // track without a marker ends too.
            if (closeTrack || eventPos[i] >= length - 1) {
                closeTrack = true;
                break;
            }
            eventPos[i] += 1;
        }
        if (!closeTrack || i >= OpenTrackCount()) continue;

        endOfTrack[i] = true;
        if (std::all_of(endOfTrack.begin(), endOfTrack.end(), [](bool b) { return b; })) {
            // The last step led past the final event only to find the end, so it is taken back.
            // After a reset both deltas are zero and nothing moves.
            ticks -= lastDeltaTicks;
            time -= lastDeltaTime;
            cancelSteps = true;
            midiFinished = true;
            return false;
        }
    }
    return true;
}

// With colours by channel, the track number is the channel's place in the channels list: for
// channels 1 and 10, a note on channel 10 gives 1. A channel not in the list gives -1, which
// receivers must expect.
int MidiSequencer::TrackFor(const NoteEvent& note, int trackIndex) const {
    if (!useChannelForTrackColors) return trackIndex;
    auto it = std::find(channels->begin(), channels->end(), note.GetChannel());
    return it == channels->end() ? -1 : static_cast<int>(it - channels->begin());
}

void MidiSequencer::InvokeNoteOnEvent(const MidiEventPtr& note, int track, bool fromSeek, int eventIndex) {
    if (!NoteOnCustomEventEvent.HasSubscribers()) return;
    auto noteOn = EventCast<NoteOnEvent>(note);
    if (!noteOn) return;
    NoteOnCustomEventEvent.Invoke(noteOn, Id, TrackFor(*noteOn, track), fromSeek, eventIndex);
}

// Dispatches at the present ticks without moving the clock, so the caller has to set time and
// ticks first. AdvanceClock does nothing while a video is rendered.
void MidiSequencer::ManualUpdate() {
    ProcessDueEvents();
    if (time >= duration && State != MidiSeqStates::Finished) {
        State = MidiSeqStates::Finished;
        OnFinished.Invoke();
    }
}

// ---------------------------------------------------------------- positioning for seeks

void MidiSequencer::ResetSequencer() {
    ticks = time = lastTime = 0;
    deltaTimeNumerator = deltaTimeRest = fractionalTicks = 0;
    lastDeltaTime = lastDeltaTicks = 0;
    MusicInterface.SetTime(0);
    // Without a file both lists become empty, so a dispatch finds no track to index.
    std::size_t count = MidiFile ? tracks->size() : 0;
    eventPos.assign(count, 0);
    endOfTrack.assign(count, false);
}

// Needs ticks to be set to the new position already. Each track is scanned from its start, and
// events at exactly that tick count as passed: with events at 0, 480 and 960 and ticks at 480, the
// position becomes 2. Notes passed over are not raised here; CallActiveNotes handles those that
// still sound.
void MidiSequencer::SetEventPosForSeek() {
    std::fill(eventPos.begin(), eventPos.end(), 0);
    const std::size_t trackCount = std::min(tracks->size(), eventPos.size());
    for (std::size_t i = 0; i < trackCount; ++i) {
        const MidiTrack& track = (*tracks)[i];
        if (track.empty()) continue;
        const int last = static_cast<int>(track.size()) - 1;
        // The scan never passes an end of track: a track that ended before the new position must
        // still close on the next dispatch, or the piece would only end at the marker past it.
        while (static_cast<double>(track[eventPos[i]]->AbsoluteTime) <= ticks && eventPos[i] < last &&
               !IsEndOfTrack(*track[eventPos[i]]))
            ++eventPos[i];
    }
    // The scan also skips tempo events, so the tempo in force has to be looked up separately.
    UpdateSequencerTempo();
}

void MidiSequencer::UpdateSequencerTempo() {
    const TempoList* list = TempoMap();
    if (!list || list->empty()) {
        tempo = 120;
        return;
    }
    // Later entries overwrite earlier ones, so the list must be in time order. With 120 at tick 0
    // and 90 at tick 960, ticks at 1000 gives 90. OnTempoChange is not raised.
    for (const auto& t : *list)
        if (static_cast<double>(t->AbsoluteTime) <= ticks) tempo = static_cast<float>(Bpm(*t));
}

// Writes onto the note itself what a listener would otherwise get as event arguments, since a note
// that is only scheduled goes through no event.
void MidiSequencer::MarkNote(NoteOnEvent& note, int trackIndex, int eventIndex) {
    note.Track = TrackFor(note, trackIndex);
    note.EventIndex = eventIndex;
    note.SequencerName = Id;
}

double MidiSequencer::NoteEndTicks(const NoteOnEvent& note, double noOffLength) const {
    if (note.OffEvent()) return static_cast<double>(note.AbsoluteTime) + note.GetNoteLength();
    return static_cast<double>(note.AbsoluteTime) + noOffLength;
}

// The start is included and the end is not: a note at 480 with length 240 sounds at 480 and 719
// but not at 720, so back-to-back notes do not overlap.
bool MidiSequencer::NoteSoundsAt(const NoteOnEvent& note, double noOffLength) const {
    return static_cast<double>(note.AbsoluteTime) <= ticks && ticks < NoteEndTicks(note, noOffLength);
}

bool MidiSequencer::IsNoteActive(const NoteOnEvent& note) const {
    // A note with an off event has its own length, so the fallback is converted only when it is
    // needed.
    return NoteSoundsAt(note, note.OffEvent() ? 0 : ConvertTimeToTicks(0.1));
}

// Schedules the notes that overlap the range, including those that began before it. For 480 to
// 960, a note at 960 counts, and one at 240 counts with length 241 but not with 240. Stopping at
// the range's end relies on each track being in time order.
void MidiSequencer::CallNotesInRange(int64_t rangeAbsoluteStart, int64_t rangeAbsoluteEnd) {
    const double noOffLength = ConvertTimeToTicks(0.1);
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        const MidiTrack& track = (*tracks)[i];
        for (std::size_t j = 0; j < track.size() && track[j]->AbsoluteTime <= rangeAbsoluteEnd; ++j) {
            if (track[j]->CommandCode() != MidiCommandCode::NoteOn) continue;
            auto* note = dynamic_cast<NoteOnEvent*>(track[j].Get());
            if (!note) continue;
            MarkNote(*note, static_cast<int>(i), static_cast<int>(j));
            if (note->Velocity() > 0 && note->AbsoluteTime >= 0 &&
                NoteEndTicks(*note, noOffLength) > static_cast<double>(rangeAbsoluteStart))
                note->Scheduled = true;
        }
    }
}

// Schedules the notes at tick 0. Notes after it are only marked, up to and including the first one
// with a velocity that lies past tick 100, where the track's scan stops.
void MidiSequencer::CallStartingNotes() {
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        const MidiTrack& track = (*tracks)[i];
        for (std::size_t j = 0; j < track.size(); ++j) {
            if (track[j]->CommandCode() != MidiCommandCode::NoteOn) continue;
            auto* note = dynamic_cast<NoteOnEvent*>(track[j].Get());
            if (!note) continue;
            MarkNote(*note, static_cast<int>(i), static_cast<int>(j));
            if (note->Velocity() < 1) continue;
            if (note->AbsoluteTime == 0) note->Scheduled = true;
            if (note->AbsoluteTime > 100) break;
        }
    }
}

// Finds the notes already sounding at ticks. The scan starts at the beginning of each track
// because a long note may have started far back. After a seek they are scheduled; otherwise their
// note-on is raised at once.
void MidiSequencer::CallActiveNotes(bool fromSeek) {
    const double noOffLength = ConvertTimeToTicks(0.1);
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        const MidiTrack& track = (*tracks)[i];
        for (std::size_t j = 0; j < track.size() && static_cast<double>(track[j]->AbsoluteTime) <= ticks; ++j) {
            if (track[j]->CommandCode() != MidiCommandCode::NoteOn) continue;
            auto* note = dynamic_cast<NoteOnEvent*>(track[j].Get());
            if (!note) continue;
            MarkNote(*note, static_cast<int>(i), static_cast<int>(j));
            if (note->Velocity() < 1 || !NoteSoundsAt(*note, noOffLength)) continue;
            if (fromSeek) {
                note->Scheduled = true;
            } else {
                // note->Track has already been through TrackFor. The second pass inside
                // InvokeNoteOnEvent gives the same number, since TrackFor either returns its
                // argument or goes by the channel alone.
                InvokeNoteOnEvent(track[j], note->Track, false, static_cast<int>(j));
            }
        }
    }
}
