// Loading a piece's MIDI events into a sequencer: track lists, the tempo map, the seconds of every
// note, the sustain times, the end of the piece and the bar list; and the tick/second conversions.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "midi/MetaEvent.h"
#include "midi/MidiEventComparer.h"
#include "midi/MidiExceptions.h"
#include "midi/MidiFile.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "platform/core/log.h"

// A load either computes its data from a parsed file or, when handed one of these, adopts the
// lists another sequencer has finished; InitializeMidiFile branches on that pointer. The lists are
// shared pointers, so both sequencers see the same vectors and a change made through one shows in
// the other, while the two lengths and the tempo track index are copied. Computing runs in a fixed
// order: gather tempo, sustain and signature events, give tempos and pedals their seconds, sort,
// time the notes, append an end marker and lay out the bars.
struct MidiSequencer::SharedData {
    std::shared_ptr<std::vector<TempoList>> tempoEvents;
    std::shared_ptr<std::vector<EventPtr<ControlChangeEvent>>> sustainEvents;
    std::shared_ptr<std::vector<EventPtr<TimeSignatureEvent>>> timeSignatureEvents;
    std::shared_ptr<std::vector<SequencerBar>> bars;
    std::shared_ptr<std::vector<MidiTrack>> tracks;
    std::shared_ptr<std::vector<int>> channels;
    double duration;
    double originalLength;
    int tempoTrackToUse;
    std::shared_ptr<::MidiFile> file;  // the file already read, or null to read it from the path
};

namespace {

// Compared with logCount, which ClearForLoad leaves alone, so the cap counts over successive loads
// of one sequencer.
constexpr int kLoggedMissingOffs = 199;
// A marker, not a time: it goes into both SustainEndTime and SustainDuration when the pedal is
// down at a note's end and no pedal-up event follows.
constexpr double kPedalNeverLifted = -500;
// Past 1/64 a denominator is no bar length any score writes; it would only make bars vanish.
constexpr int kMaxDenominatorPower = 6;

// The command code alone is not enough: the end marker that a load appends is a plain MidiEvent
// with the control-change code, and for it the cast gives null and the answer is false.
bool IsSustain(const MidiEvent& e) {
    if (e.CommandCode() != MidiCommandCode::ControlChange) return false;
    auto* cc = dynamic_cast<const ControlChangeEvent*>(&e);
    return cc && cc->Controller() == MidiController::Sustain;
}

// Matches on the meta type, not on the concrete class, so a caller that needs a TempoEvent or
// TimeSignatureEvent still casts and checks the result.
const MetaEvent* AsMeta(const MidiEvent& e, MetaEventType type) {
    if (e.CommandCode() != MidiCommandCode::MetaEvent) return nullptr;
    auto* meta = dynamic_cast<const MetaEvent*>(&e);
    return meta && meta->MetaEventType() == type ? meta : nullptr;
}

// A value in [0, 1) that depends on the seed alone (one round of SplitMix64).
float SeededRandomValue(int seed) {
    // Going through uint32_t keeps a negative seed from being sign-extended. The addition matters
    // for seed 0, because the mixing steps below map 0 to 0.
    uint64_t z = static_cast<uint64_t>(static_cast<uint32_t>(seed)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly; the largest quotient is
    // 16777215/16777216, so the result stays below 1.
    return static_cast<float>(z >> 40) / 16777216.0f;
}

// Microseconds per quarter note of a tempo given in beats per minute, in single precision.
int OverrideMicroseconds(float tempoBPM) {
    // Written as a negated range test so that a NaN, for which both comparisons are false, also
    // takes the fallback. The upper bound is 2^31, which keeps the cast to int in range.
    float micro = 60.0f / tempoBPM * 1000000.0f;
    // A tempo of 0, a negative or a non-number setting would give no usable tempo: play at 120.
    if (!(micro >= 1.0f && micro < 2147483648.0f)) return 500000;
    // Drops the fraction: 90 beats per minute give about 666666.69 and so 666666 microseconds, and
    // 120 give exactly 500000.
    return static_cast<int>(micro);
}

int64_t TruncateToTick(double ticks) {
    constexpr double limit = 9.0e18;
    if (!(ticks > -limit)) return static_cast<int64_t>(-limit);
    if (!(ticks < limit)) return static_cast<int64_t>(limit);
    return static_cast<int64_t>(ticks);
}

// The tick to seconds conversion of a tempo map (MidiSequencer::ConvertTicksToTime, to the bit)
// with each tempo's beats per second worked out once: a load converts the ticks of every note, and
// the divisions of the tempo took most of that time.
class TickSeconds {
  public:
    // Takes a copy of the map's ticks and start seconds, so a tempo changed afterwards is not
    // seen. A null map leaves the arrays empty, and Convert then counts at 120 beats per minute.
    TickSeconds(const TempoList* map, int ppqn) : ppqn_(ppqn) {
        if (!map) return;
        for (const EventPtr<TempoEvent>& t : *map) {
            ticks_.push_back(static_cast<double>(t->AbsoluteTime));
            starts_.push_back(t->StartTime);
            beatsPerSecond_.push_back(MidiSequencer::Bpm(*t) / 60.0);
        }
    }

    // ConvertTicksToTime(ticks, assignStartPos, startPos), `assigned` standing for the sequencer's
    // ticksToTimeStartPos.
    float Convert(double ticks, bool assignStartPos, int startPos, int& assigned) const {
        // Finds the first tempo whose tick lies above `ticks`, or stops at the last one, and
        // counts on from the start of the tempo in force. With 480 ticks per quarter, 120 BPM at
        // tick 0 and 60 BPM at tick 960, tick 1440 gives 1.0 + 480 / 1 / 480 = 2.0 seconds.
        const int size = static_cast<int>(ticks_.size());
        if (size == 0) return static_cast<float>(ticks * 0.5 / ppqn_);
        int i = startPos < 0 ? 0 : startPos;
        // A start position past the map gives 0 seconds and leaves `assigned` as it was.
        if (i >= size) return 0;
        while (ticks >= ticks_[i] && i != size - 1) ++i;
        float result;
        if (i == 0) {
            result = static_cast<float>(ticks / beatsPerSecond_[0] / ppqn_);
        } else {
            // The search can end at the last tempo either before or after its tick, so this
            // comparison decides which tempo applies. In the example above, tick 480 also ends at
            // i = 1 but is below 960, so tempo 0 counts it: 0.5 seconds.
            const int k = ticks < ticks_[i] ? i - 1 : i;
            result = starts_[k] + static_cast<float>((ticks - ticks_[k]) / beatsPerSecond_[k] / ppqn_);
        }
        // Stores one position back, so that the next search steps over the tempo in force again.
        // The hint is good only for ticks that do not go backwards: a search begun too far along
        // would count from a later tempo than the one in force.
        if (assignStartPos && i > 0) assigned = i - 1;
        return result;
    }

  private:
    int ppqn_;
    std::vector<double> ticks_;
    std::vector<float> starts_;
    std::vector<double> beatsPerSecond_;
};

// The most notes on screen at once, at most: a note is shown from kShownAheadSeconds before its
// start to its end, and notes that sound together cost their objects together, however short they
// are. Counted per quarter second (a note counts in every slot it touches) over the piece's
// `length` seconds, in one pass without sorting.
uint64_t PeakShownNotes(const std::vector<MidiTrack>& tracks, double length) {
    // Slot 0 starts this many seconds before the piece, because a note at second 0 is already on
    // screen then.
    const double first = -MidiSequencer::kShownAheadSeconds;
    // A long piece takes wider slots, so the count stays within a few megabytes.
    constexpr double kMostSlots = 1 << 20;
    const double span = std::max(length, 0.0) - first;
    const double width = std::max(0.25, span / kMostSlots);
    const double slots = std::ceil(span / width);
    // A difference array: a note adds one where it appears and takes one away just after it ends.
    // The largest slot index is `slots` and the removal goes one further, hence the two extra
    // entries.
    std::vector<int64_t> change(static_cast<std::size_t>(slots) + 2, 0);
    auto slot = [&](double seconds) {
        return static_cast<std::size_t>(std::clamp((seconds - first) / width, 0.0, slots));
    };
    for (const MidiTrack& track : tracks)
        for (const MidiEventPtr& e : track)
            if (e->CommandCode() == MidiCommandCode::NoteOn)
                if (const auto* note = dynamic_cast<const NoteOnEvent*>(e.Get()); note && note->Velocity() > 0) {
                    // With quarter-second slots, a note from 10.0 to 10.5 seconds appears at
                    // second 6, slot 40, and ends in slot 58; its removal is booked in slot 59, so
                    // it counts in slots 40 to 58.
                    ++change[slot(static_cast<double>(note->StartTime) + first)];
                    // An end that lies before the start is treated as the start, so the removal
                    // can't land ahead of the addition.
                    --change[slot(std::max<double>(note->StartTime, note->EndTime)) + 1];
                }
    // The running sum of the changes is the number of notes shown in each slot, and its maximum is
    // the peak.
    int64_t shownNow = 0, peak = 0;
    for (int64_t c : change) peak = std::max(peak, shownNow += c);
    return static_cast<uint64_t>(peak);
}

// 3500000 -> "3,500,000".
std::string Grouped(uint64_t n) {
    std::string digits = std::to_string(n);
    // Goes from right to left so that an inserted comma does not shift the places still to come.
    // Stopping at 0 avoids a leading comma: "123" stays as it is.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

// Refuses a piece before its notes are set up when it shows more notes at once than can be drawn,
// or than the memory left holds.
void RefuseTooManyShownNotes(const std::vector<MidiTrack>& tracks, double length) {
    // Reads StartTime and EndTime, so the notes must have their seconds before this runs. The
    // slots are coarse, so the peak may come out somewhat higher than the true count, never lower
    // for notes inside the piece's length.
    const uint64_t peak = PeakShownNotes(tracks, length);
    // Checking the count first also bounds the product handed to the memory check below.
    if (peak > MidiSequencer::kMostShownNotes)
        throw MidiFileTooLargeException("The file is too large to open: it shows about " + Grouped(peak) +
                                        " notes at once, and at most " + Grouped(MidiSequencer::kMostShownNotes) +
                                        " can be shown.");
    ::MidiFile::RefuseIfOverBudget(peak * ::MidiFile::kBytesPerShownNote);
}

// The sort is stable, so events that the comparer ranks equal keep their order in the list. Lists
// already in order, tested in one pass, are left untouched.
template <class List>
void SortIfNeeded(List& list) {
    MidiEventComparer comparer;
    auto less = [&comparer](const auto& a, const auto& b) { return comparer.Compare(a.Get(), b.Get()) < 0; };
    if (!std::is_sorted(list.begin(), list.end(), less)) std::stable_sort(list.begin(), list.end(), less);
}

}  // namespace

// The conversions from ticks divide by this result, so a zero or negative microsecond count is
// replaced here for all of them.
double MidiSequencer::Bpm(const TempoEvent& tempoEvent) {
    if (tempoEvent.MicrosecondsPerQuarterNote <= 0) return 120.0;
    return tempoEvent.GetTempo();
}

// ---------------------------------------------------------------- entry points

void MidiSequencer::Initialize(std::shared_ptr<AudioClip> musicClip, bool tempoOverrideOn, float tempoBPM) {
    // Dereferences the media hub's instance, so the hub must exist; the overload that takes a path
    // does not need it.
    Initialize(MIDIControl::Instance->GetMIDIPath(), std::move(musicClip), tempoOverrideOn, tempoBPM);
}

void MidiSequencer::Initialize(const std::filesystem::path& midiPath, std::shared_ptr<AudioClip> musicClip,
                               bool tempoOverrideOn, float tempoBPM) {
    // The null last argument makes this the computing load: the file is parsed and every list is
    // built from it.
    InitializeCommon(midiPath, std::move(musicClip), tempoOverrideOn, tempoBPM, nullptr);
}

void MidiSequencer::InitializeWithData(
    std::shared_ptr<AudioClip> musicClip, std::shared_ptr<std::vector<TempoList>> tempoEventsData,
    std::shared_ptr<std::vector<EventPtr<ControlChangeEvent>>> sustainEventsData,
    std::shared_ptr<std::vector<EventPtr<TimeSignatureEvent>>> timeSignatureEventsData,
    std::shared_ptr<std::vector<SequencerBar>> barsData, std::shared_ptr<std::vector<MidiTrack>> tracksData,
    std::shared_ptr<std::vector<int>> channelsData, double durationData, double originalLengthData,
    int tempoTrackToUseData) {
    InitializeWithData(MIDIControl::Instance->GetMIDIPath(), std::move(musicClip), std::move(tempoEventsData),
                       std::move(sustainEventsData), std::move(timeSignatureEventsData), std::move(barsData),
                       std::move(tracksData), std::move(channelsData), durationData, originalLengthData,
                       tempoTrackToUseData);
}

void MidiSequencer::InitializeWithData(
    const std::filesystem::path& midiPath, std::shared_ptr<AudioClip> musicClip,
    std::shared_ptr<std::vector<TempoList>> tempoEventsData,
    std::shared_ptr<std::vector<EventPtr<ControlChangeEvent>>> sustainEventsData,
    std::shared_ptr<std::vector<EventPtr<TimeSignatureEvent>>> timeSignatureEventsData,
    std::shared_ptr<std::vector<SequencerBar>> barsData, std::shared_ptr<std::vector<MidiTrack>> tracksData,
    std::shared_ptr<std::vector<int>> channelsData, double durationData, double originalLengthData,
    int tempoTrackToUseData) {
    // The file pointer is null here, so the file at `midiPath` is parsed again for its division
    // and to fill MidiFile, while all the lists come from the caller.
    SharedData shared{std::move(tempoEventsData), std::move(sustainEventsData), std::move(timeSignatureEventsData),
                      std::move(barsData),        std::move(tracksData),        std::move(channelsData),
                      durationData,               originalLengthData,           tempoTrackToUseData,
                      nullptr};
    // The tempo arguments have no effect: with shared data the calculation that reads them is
    // skipped.
    InitializeCommon(midiPath, std::move(musicClip), false, 120, &shared);
}

void MidiSequencer::ShareLoadOf(const MidiSequencer* from, std::shared_ptr<AudioClip> musicClip) {
    // MidiFile is null until a load has passed its checks and is reset when a load is refused, so
    // it tells whether there is anything to share. On this path no load event is raised and
    // `initialized` stays false.
    if (!from || !from->MidiFile) {
        initialized = false;
        Stop();
        MusicInterface.SetClip(std::move(musicClip));
        MusicInterface.SetVolume(musicVolume);
        ClearForLoad();
        return;
    }
    const MidiSequencer& main = *from;
    SharedData shared{main.tempoEvents, main.sustainEvents, main.timeSignatureEvents, main.bars,
                      main.tracks,      main.channels,      main.duration,            main.originalLength,
                      main.tempoTrackToUse, main.MidiFile};
    // The path can be empty because `shared` carries the file already read, so nothing is opened.
    InitializeCommon({}, std::move(musicClip), false, 120, &shared);
}

// Goes straight to the reading step, past the Stop, clip, reset and event calls of
// InitializeCommon, and leaves `initialized` as it was. The sequencer that will play the result
// picks it up through TakeLoadOf.
void MidiSequencer::ReadMidiFile(const std::filesystem::path& midiPath, bool tempoOverrideOn, float tempoBPM) {
    InitializeMidiFile(midiPath, tempoOverrideOn, tempoBPM, nullptr);
}

void MidiSequencer::TakeLoadOf(const MidiSequencer& reader, std::shared_ptr<AudioClip> musicClip) {
    // The shared pointers keep the file and lists alive, so `reader` may be destroyed after this
    // call.
    ShareLoadOf(&reader, std::move(musicClip));
    // What the reading advanced or found beside the lists.
    RandomValueSeed = reader.RandomValueSeed;
    tracksAreTimeStacked = reader.tracksAreTimeStacked;
    trackTempoEventsMax = reader.trackTempoEventsMax;
    logCount = reader.logCount;
}

void MidiSequencer::InitializeCommon(const std::filesystem::path& midiPath, std::shared_ptr<AudioClip> musicClip,
                                     bool tempoOverrideOn, float tempoBPM, const SharedData* shared) {
    // Cleared before anything that can throw, so a failed load leaves the sequencer marked as not
    // loaded.
    initialized = false;
    Stop();
    MusicInterface.SetClip(std::move(musicClip));
    MusicInterface.SetVolume(musicVolume);
    // Exceptions pass through to the caller; the lines below then do not run, and no handler hears
    // of a load that failed.
    InitializeMidiFile(midiPath, tempoOverrideOn, tempoBPM, shared);
    initialized = true;
    ResetSequencer();
    SetSpeed(speed);
    // Raised last, so that handlers find the lists, positions and speed of the new piece in place.
    OnMidiLoaded.Invoke();
    OnInitialized.Invoke();
}

// Makes new lists instead of emptying the old ones, which another sequencer may still share:
// clearing them in place would empty that sequencer as well.
void MidiSequencer::ClearForLoad() {
    tracks = std::make_shared<std::vector<MidiTrack>>();
    tempoEvents = std::make_shared<std::vector<TempoList>>();
    sustainEvents = std::make_shared<std::vector<EventPtr<ControlChangeEvent>>>();
    timeSignatureEvents = std::make_shared<std::vector<EventPtr<TimeSignatureEvent>>>();
    bars = std::make_shared<std::vector<SequencerBar>>();
    // Not among the lists a load replaces first, but a failed load should not keep the old channels.
    channels = std::make_shared<std::vector<int>>();
    eventPos.clear();
    endOfTrack.clear();
    MidiFile.reset();
    State = MidiSeqStates::None;
    // `duration` has to start at 0, because the calculation only ever raises it to the latest time
    // it meets.
    ticks = fractionalTicks = duration = lastDeltaTime = lastDeltaTicks = time = 0;
    deltaTimeNumerator = deltaTimeRest = 0;
}

void MidiSequencer::InitializeMidiFile(const std::filesystem::path& midiPath, bool tempoOverrideOn, float tempoBPM,
                                       const SharedData* shared) {
    ClearForLoad();

    auto file = shared && shared->file ? shared->file : std::make_shared<::MidiFile>(midiPath, false);
    // The reader takes any division word as it stands; the clock needs ticks per quarter note.
    const int division = file->DeltaTicksPerQuarterNote();
    // The division is a divisor in each tick conversion. This check and the two below come before
    // MidiFile is set, so a file they refuse leaves the sequencer empty.
    if (division == 0) throw MidiFormatException("MIDI file has no ticks per quarter note");
    // In a MIDI header the top bit of the division word marks frame-based SMPTE time, which has no
    // ticks per quarter note: 0x01E0, or 480, passes, and 0xE728 is refused.
    if (division & 0x8000) throw MidiFormatException("SMPTE time division is not supported");
    // The calculation puts the end marker into track 0 and needs a track to hold a tempo, so at
    // least one must exist.
    if (file->GetTrackCount() == 0) throw MidiFormatException("MIDI file has no tracks");
    MidiFile = file;

    // The sequencer plays the file's own lists: a piece's events are listed once, not once more
    // for the sequencer (8 bytes per event). Nothing reads the file's lists apart from its sequencers.
    if (!shared) tracks = file->Events().Tracks;
    PPQN = division;

    // Shared lists must not go through the calculation again: it changes tracks in place and would
    // append a second end marker to track 0.
    if (shared) {
        FillWithExistingData(*shared);
    } else {
        try {
            CalculateMIDIEventSeconds(tempoOverrideOn, tempoBPM);
            RefuseTooManyShownNotes(*tracks, originalLength);
        } catch (...) {
            ClearForLoad();  // a refused piece keeps none of its events
            throw;
        }
    }

    ticks = time = fractionalTicks = deltaTimeNumerator = deltaTimeRest = lastDeltaTime = lastDeltaTicks = 0;
    // One position and one end flag per track, so both are sized only once `tracks` points at the
    // final lists.
    eventPos.assign(tracks->size(), 0);
    endOfTrack.assign(tracks->size(), false);
    State = MidiSeqStates::None;
}

void MidiSequencer::FillWithExistingData(const SharedData& shared) {
    tempoEvents = shared.tempoEvents;
    sustainEvents = shared.sustainEvents;
    tracks = shared.tracks;
    timeSignatureEvents = shared.timeSignatureEvents;
    bars = shared.bars;
    channels = shared.channels;
    duration = shared.duration;
    originalLength = shared.originalLength;
    tempoTrackToUse = shared.tempoTrackToUse;
}

// ---------------------------------------------------------------- event seconds

void MidiSequencer::DetectStackedTracks(std::vector<int64_t>& lastTicks) {
    const std::size_t n = tracks->size();
    // -1 stands for "no tick known". An event at tick 0 is already above it, so a track with
    // events gets a real last tick even without a note-on.
    lastTicks.assign(n, -1);
    if (n < 2) return;
    std::vector<int64_t> firstTicks(n, -1);
    for (std::size_t t = 0; t < n; ++t) {
        const MidiTrack& track = (*tracks)[t];
        const std::size_t length = track.size();
        // Only the events before the first note-on and the last 200 events count.
        const std::size_t tailStart = length > 199 ? length - 199 : 0;
        bool noteOnMet = false;
        for (std::size_t j = 0; j < length; ++j) {
            // Once the first note-on is met, the middle of a long track is skipped. With 1000
            // events and the first note-on at index 5, the loop goes from 5 to 801 and reads on to
            // 999.
            if (noteOnMet && j < tailStart) j = tailStart;
            const MidiEvent& e = *track[j];
            if (!noteOnMet && e.CommandCode() == MidiCommandCode::NoteOn) {
                firstTicks[t] = lastTicks[t] = e.AbsoluteTime;
                noteOnMet = true;
            } else if (e.AbsoluteTime > lastTicks[t]) {
                lastTicks[t] = e.AbsoluteTime;
            }
        }
    }
    // Tracks count as stacked when each one with notes starts no earlier than the track before it
    // ends. If track 0 ends at tick 1920, a first note in track 1 at 1920 keeps them stacked, and
    // one at 1919 settles it as not stacked. Tracks without a note-on are passed over.
    for (std::size_t t = 1; t < n; ++t) {
        if (firstTicks[t] == -1 || lastTicks[t] == -1) continue;
        if (lastTicks[t - 1] != -1 && firstTicks[t] < lastTicks[t - 1]) {
            tracksAreTimeStacked = false;
            break;
        }
        tracksAreTimeStacked = true;
    }
    if (!tracksAreTimeStacked) return;
    // From here on the values serve as amounts to subtract from event ticks, so the -1 marks have
    // to be replaced.
    if (lastTicks[0] == -1) lastTicks[0] = 0;
    for (std::size_t t = 1; t < n; ++t) {
        if (lastTicks[t] != -1) continue;
        Log("Entering tracksAreTimeStacked while loop");
        int64_t found = 0;
        for (std::size_t k = t - 1; k >= 1; --k) {
            if (lastTicks[k] != -1) {
                found = lastTicks[k];
                break;
            }
        }
        lastTicks[t] = found;
    }
}

void MidiSequencer::CalculateMIDIEventSeconds(bool tempoOverrideOn, float tempoBPM) {
    // The seed grows by one per note-on and note-off and carries over between loads; starting over
    // here keeps it well away from the end of the int range.
    if (RandomValueSeed > 1000000000) RandomValueSeed = 0;
    // DetectStackedTracks leaves the flag alone when no track after the first has a note-on, so it
    // needs a known value first.
    tracksAreTimeStacked = false;
    std::vector<int64_t> lastTicks;
    DetectStackedTracks(lastTicks);

    tempoTrackToUse = 0;
    trackTempoEventsMax = -1;
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        MidiTrack& track = (*tracks)[i];
        tempoEvents->emplace_back();
        TempoList& tempoList = tempoEvents->back();
        // With an override every track gets a single tempo at tick 0, both in its tempo list and
        // at its front, and tempoTrackToUse stays 0, since any list would give the same seconds.
        if (tempoOverrideOn) {
            auto overrideTempo = MakeEvent<TempoEvent>(OverrideMicroseconds(tempoBPM), 0);
            overrideTempo->StartTime = 0;
            tempoList.push_back(overrideTempo);
            const bool shift = tracksAreTimeStacked && i > 0;
            bool removeTempos = false;
            for (std::size_t j = track.size(); j-- > 0;) {
                MidiEvent& e = *track[j];
                // Moves a stacked track back by the tick where the track before it ends, so that
                // the tracks sound together: if that end is 1920, an event at 2400 moves to 480.
                // The events are the file's own and are changed in place.
                if (shift && e.AbsoluteTime > 0) e.AbsoluteTime -= lastTicks[i - 1];
                if (IsSustain(e)) {
                    sustainEvents->push_back(StaticEventCast<ControlChangeEvent>(track[j]));
                } else if (AsMeta(e, MetaEventType::SetTempo)) {
                    removeTempos = true;
                } else if (AsMeta(e, MetaEventType::TimeSignature)) {
                    if (auto ts = EventCast<TimeSignatureEvent>(track[j])) timeSignatureEvents->push_back(ts);
                }
            }
            if (removeTempos) {
                // The file's own tempo events would contradict the override when the track is
                // played. They are removed after the loop, as erasing inside it would shift the
                // indexes it walks.
                std::erase_if(track, [](const MidiEventPtr& e) { return AsMeta(*e, MetaEventType::SetTempo) != nullptr; });
            }
            track.insert(track.begin(), overrideTempo);
        } else {
            for (const MidiEventPtr& e : track) {
                if (IsSustain(*e)) {
                    sustainEvents->push_back(StaticEventCast<ControlChangeEvent>(e));
                } else if (AsMeta(*e, MetaEventType::SetTempo)) {
                    if (auto t = EventCast<TempoEvent>(e)) tempoList.push_back(t);
                } else if (AsMeta(*e, MetaEventType::TimeSignature)) {
                    if (auto ts = EventCast<TimeSignatureEvent>(e)) timeSignatureEvents->push_back(ts);
                }
            }
            // The strict comparison lets the earliest track win a tie: with 3, 0 and 3 tempo
            // events, track 0 supplies the map.
            if (static_cast<int>(tempoList.size()) > trackTempoEventsMax) {
                tempoTrackToUse = static_cast<int>(i);
                trackTempoEventsMax = static_cast<int>(tempoList.size());
            }
        }
    }
    // The chosen track has the most tempo events, so an empty list here means that no track has
    // any. The default of 500000 microseconds is 120 BPM, and it goes into the track as well as
    // the map.
    if (!tempoOverrideOn && !tempoEvents->empty() && (*tempoEvents)[tempoTrackToUse].empty()) {
        auto defaultTempo = MakeEvent<TempoEvent>(500000, 0);
        MidiTrack& track = (*tracks)[tempoTrackToUse];
        track.insert(track.begin(), defaultTempo);
        (*tempoEvents)[tempoTrackToUse].push_back(defaultTempo);
    }

    // Each tempo's start builds on the StartTime of the entry before it, so the inner loop must go
    // upwards.
    for (std::size_t list = 0; list < tempoEvents->size(); ++list)
        for (std::size_t n = 0; n < (*tempoEvents)[list].size(); ++n)
            (*tempoEvents)[list][n]->StartTime =
                ConvertTicksToTimeForTempoInit(static_cast<int>(list), static_cast<int>(n));

    // Every sustain event is converted from the start of the tempo map; a sorted map lets the search jump.
    if (const TempoList* map = TempoMap(); map && !map->empty() &&
        std::is_sorted(map->begin(), map->end(),
                       [](const auto& a, const auto& b) { return a->AbsoluteTime < b->AbsoluteTime; })) {
        const int last = static_cast<int>(map->size()) - 1;
        for (auto& s : *sustainEvents) {
            double tick = static_cast<double>(s->AbsoluteTime);
            auto above = std::upper_bound(map->begin(), map->end(), tick,
                                          [](double v, const auto& t) { return v < static_cast<double>(t->AbsoluteTime); });
            // Gives the same index as the linear search in ConvertTicksToTime. With tempos at 0,
            // 960 and 1920, a pedal event at tick 1000 gets i = 2, and the segment conversion then
            // uses tempo 1.
            int i = std::min(static_cast<int>(above - map->begin()), last);
            s->StartTime = TicksToTimeInSegment(*map, tick, i);
            if (i > 0) ticksToTimeStartPos = i - 1;
        }
    } else {
        // Without an ordered map there is no shortcut, so the search starts from position 0 for
        // each event.
        for (auto& s : *sustainEvents) {
            ticksToTimeStartPos = 0;
            s->StartTime = ConvertTicksToTime(static_cast<double>(s->AbsoluteTime), true, ticksToTimeStartPos);
        }
    }

    channels = std::make_shared<std::vector<int>>();
    // Must come before the notes are timed: the search position kept along a track relies on ticks
    // that do not go backwards. The pedal events already have their seconds and carry them along.
    SortEvents();

    // Pedal times and, for each pedal event, the index of the first pedal-up from there on.
    std::vector<float> pedalTimes;
    // The extra last entry stays -1, so the backward fill can read k + 1 without a special case.
    // Controller values 127, 0, 64 give 1, 1, -1, -1: only 0 counts as pedal up.
    std::vector<int> nextPedalUp(sustainEvents->size() + 1, -1);
    pedalTimes.reserve(sustainEvents->size());
    for (const auto& s : *sustainEvents) pedalTimes.push_back(s->StartTime);
    const bool pedalTimesSorted = std::is_sorted(pedalTimes.begin(), pedalTimes.end());
    for (std::size_t k = sustainEvents->size(); k-- > 0;)
        nextPedalUp[k] = (*sustainEvents)[k]->ControllerValue() == 0 ? static_cast<int>(k) : nextPedalUp[k + 1];

    // Copies the map's start seconds, so it can be built only after the tempos have theirs and the
    // lists are sorted.
    const TickSeconds seconds(TempoMap(), PPQN);
    auto toSeconds = [&](int64_t tick, bool assignStartPos) {
        // The position goes in twice: by value as the place to start from, and by reference as the
        // place to store the new one.
        return seconds.Convert(static_cast<double>(tick), assignStartPos, ticksToTimeStartPos, ticksToTimeStartPos);
    };
    // Seventeen entries let channels 1 to 16 index the array directly; any other channel number is
    // looked up in the list itself.
    bool channelSeen[17] = {};
    std::size_t eventCount = 0, eventsDone = 0;
    if (loadProgress)
        for (const MidiTrack& track : *tracks) eventCount += track.size();
    for (MidiTrack& track : *tracks) {
        // Each track starts again from its earliest tick, so the position reached in the track
        // before would be too far along.
        ticksToTimeStartPos = 0;
        std::size_t searchStart = 0;
        for (const MidiEventPtr& ptr : track) {
            // Reports once per 65536 events, so a shorter piece makes no call at all.
            if (loadProgress && (++eventsDone & 0xFFFF) == 0)
                loadProgress(static_cast<float>(eventsDone) / static_cast<float>(eventCount));
            MidiEvent& e = *ptr;
            int channel = e.GetChannel();
            if (channel >= 1 && channel <= 16) {
                if (!channelSeen[channel]) {
                    channelSeen[channel] = true;
                    channels->push_back(channel);
                }
            } else if (std::find(channels->begin(), channels->end(), channel) == channels->end()) {
                channels->push_back(channel);
            }

            const MidiCommandCode code = e.CommandCode();
            if (code == MidiCommandCode::NoteOn || code == MidiCommandCode::NoteOff) {
                e.StartTime = toSeconds(e.AbsoluteTime, true);
                // The random value depends only on how many notes were counted before, so the same
                // file read from the same seed gets the same values.
                RandomValueSeed += 1;
                e.RandomValue = SeededRandomValue(RandomValueSeed);
            }
            if (code == MidiCommandCode::NoteOn) {
                auto* note = dynamic_cast<NoteOnEvent*>(&e);
                if (!note) continue;
                if (note->OffEvent()) {
                    // Passes false to leave the search position where the note starts: the next
                    // note in the track may begin before this one ends.
                    note->EndTime = toSeconds(note->OffEvent()->AbsoluteTime, false);
                    duration = std::max(duration, static_cast<double>(note->EndTime));
                    note->Duration = note->EndTime - note->StartTime;
                } else if (note->Velocity() > 0) {
                    logCount += 1;
                    if (logCount <= kLoggedMissingOffs) Log("no offEvent for onEvent");
                    // A sounding note without an off event is given a tenth of a second, so that
                    // it still has an end.
                    note->EndTime = note->StartTime + 0.1f;
                    note->Duration = note->EndTime - note->StartTime;
                    duration = std::max(duration, static_cast<double>(note->EndTime));
                }
                duration = std::max(duration, static_cast<double>(note->StartTime));
                // Uses the note's EndTime and Duration, so it comes after both branches that set
                // them.
                SetSustainFields(*note, searchStart, pedalTimes, pedalTimesSorted, nextPedalUp);
            } else if (code == MidiCommandCode::ControlChange) {
                // A controller event after the last note, such as a late pedal lift, lengthens the
                // piece too.
                duration = std::max(duration, static_cast<double>(toSeconds(e.AbsoluteTime, true)));
            }
        }
    }
    // A raised note carries its channel's place in this list, so sorting makes that place
    // independent of the order in which channels were met.
    std::sort(channels->begin(), channels->end());

    // The length without the ten seconds added below; the count of shown notes uses this one.
    originalLength = duration;
    const float endTime = static_cast<float>(duration) + 10.0f;
    // A last note ending at 62.5 seconds puts the marker at 72.5, which is tick 69600 at 120 BPM
    // and 480 ticks per quarter. Being a plain event, it does not count as a pedal change.
    auto endMarker = MakeEvent<MidiEvent>(TruncateToTick(ConvertTimeToTicks(endTime)), 1, MidiCommandCode::ControlChange);
    endMarker->StartTime = endTime;
    (*tracks)[0].push_back(endMarker);
    duration = endMarker->StartTime;

    // Lays out bars up to `duration`, so it must follow the line that adds the tail.
    UpdateBars();
}

// Works out how long a note rings on. If the pedal is up at the note's end, the sustain fields
// repeat the note's own end and duration; if it is down, the note lasts until the next pedal-up
// event, or gets the never-lifted marker when there is none.
void MidiSequencer::SetSustainFields(NoteOnEvent& note, std::size_t& searchStart, const std::vector<float>& pedalTimes,
                                     bool pedalTimesSorted, const std::vector<int>& nextPedalUp) {
    const auto& pedal = *sustainEvents;
    if (pedal.empty()) return;
    const float end = note.EndTime;
    // The first pedal event comes only after the note has ended, so no pedal can hold it.
    if (pedalTimes[0] > end) {
        note.SustainEndTime = end;
        note.SustainDuration = note.Duration;
        return;
    }
    const std::size_t last = pedal.size() - 1;
    // The first index b from the search start on that is the last one or whose successor lies
    // after the note's end: the pedal state when the note ends.
    std::size_t b = searchStart;
    if (b < last && !(pedalTimes[b + 1] > end)) {
        if (pedalTimesSorted) {
            // The entry just before the first time above `end` is the one wanted. With times 1, 2,
            // 3, 5, an end of 3.5 and b = 0, the search finds index 3 and b becomes 2.
            auto after = std::upper_bound(pedalTimes.begin() + static_cast<long>(b) + 1, pedalTimes.end(), end);
            b = after == pedalTimes.end() ? last : static_cast<std::size_t>(after - pedalTimes.begin()) - 1;
        } else {
            while (b < last && !(pedalTimes[b + 1] > end)) ++b;
        }
    }
    const bool down = pedal[b]->ControllerValue() != 0;
    if (b == last) {
        if (down) {
            note.SustainEndTime = note.SustainDuration = static_cast<float>(kPedalNeverLifted);
        } else {
            note.SustainEndTime = end;
            note.SustainDuration = note.Duration;
        }
        return;
    }
    if (down) {
        // The event at b is a pedal-down, so the index found lies after b.
        const int up = nextPedalUp[b];
        if (up < 0) {
            note.SustainEndTime = note.SustainDuration = static_cast<float>(kPedalNeverLifted);
        } else {
            note.SustainEndTime = pedalTimes[static_cast<std::size_t>(up)];
            // Measured from the note's start, not from its release: a note from 2.0 to 2.5 seconds
            // under a pedal lifted at 4.0 gets a sustain duration of 2.0.
            note.SustainDuration = note.SustainEndTime - note.StartTime;
        }
    } else {
        note.SustainEndTime = end;
        note.SustainDuration = note.Duration;
    }
    searchStart = b;
}

// The sustain events were gathered track by track, so sorting merges them into one timeline for
// the whole piece.
void MidiSequencer::SortEvents() {
    SortIfNeeded(*sustainEvents);
    for (MidiTrack& track : *tracks) SortIfNeeded(track);
    for (TempoList& list : *tempoEvents) SortIfNeeded(list);
}

// ---------------------------------------------------------------- bars

void MidiSequencer::UpdateBars() {
    ticksToTimeStartPos = 0;
    const auto& signatures = *timeSignatureEvents;
    // Without a time signature a bar is 1/1 * 4 quarter notes, the same length as a 4/4 bar.
    int numerator = 1;
    int denominator = 1;
    std::size_t next = 0;
    auto apply = [&](const TimeSignatureEvent& ts) {
        // A numerator of 0 would make a bar of no length.
        numerator = ts.Numerator == 0 ? 1 : ts.Numerator;
        int power = ts.DenominatorPower == 0 ? 1 : std::min<int>(ts.DenominatorPower, kMaxDenominatorPower);
        denominator = 1 << power;
    };
    // The first signature in the list applies from the first bar on, even if its own tick is
    // later.
    if (!signatures.empty()) apply(*signatures[next++]);

    float c = 0;
    float d = 0;
    while (duration > d) {
        if (bars->size() >= kMaxBars) {
            Log("UpdateBars - bar list cut at ", static_cast<uint64_t>(kMaxBars), " bars");
            break;
        }
        // A change takes effect at the first bar that starts at or after its tick. With bars of
        // 1920 ticks, a signature at tick 1000 waits for the bar at 1920, and when several are
        // due, the last one holds.
        while (next < signatures.size() && static_cast<float>(signatures[next]->AbsoluteTime) <= c)
            apply(*signatures[next++]);
        // The bar's length in ticks: 6/8 at 480 ticks per quarter gives 6 / 8 * 4 * 480 = 1440.
        const float e = static_cast<float>(numerator) / static_cast<float>(denominator) * 4.0f * static_cast<float>(PPQN);
        // Converting the bar's end does not move the search position; only its start does, on the
        // next line. The difference takes in any tempo change within the bar.
        const float g = ConvertTicksToTime(c + e, false, ticksToTimeStartPos);
        const float h = ConvertTicksToTime(c, true, ticksToTimeStartPos);
        const float length = g - h;
        // Start in seconds, start in ticks, length in seconds, length in ticks.
        bars->push_back(SequencerBar{d, c, length, e});
        const float nextD = d + length;
        if (!(nextD > d)) {
            // Single precision has run out of room: no further bar would start later than this one.
            Log("UpdateBars - bars stop at ", d, " s");
            break;
        }
        d = nextD;
        c += e;
    }
}

// ---------------------------------------------------------------- conversions

const TempoList* MidiSequencer::TempoMap() const {
    if (tempoEvents->empty() || tempoTrackToUse < 0 || tempoTrackToUse >= static_cast<int>(tempoEvents->size()))
        return nullptr;
    // Points into the list held by `tempoEvents`, so it must not be kept across a load, which
    // replaces that list.
    return &(*tempoEvents)[tempoTrackToUse];
}

float MidiSequencer::TicksToTimeInSegment(const TempoList& list, double ticksToConvert, int i) const {
    // Index 0 means a single tempo or a tick before the first one; both count from tick 0 at the
    // first tempo's rate, in line with the start that ConvertTicksToTimeForTempoInit gives that
    // tempo.
    if (i == 0) return static_cast<float>(ticksToConvert / (Bpm(*list[0]) / 60.0) / PPQN);
    const TempoEvent& t = ticksToConvert < static_cast<double>(list[i]->AbsoluteTime) ? *list[i - 1] : *list[i];
    return t.StartTime +
           static_cast<float>((ticksToConvert - static_cast<double>(t.AbsoluteTime)) / (Bpm(t) / 60.0) / PPQN);
}

// TickSeconds::Convert repeats this search and arithmetic for the notes of a load, so a change
// here has to be made there too, or notes and bars would drift apart.
float MidiSequencer::ConvertTicksToTime(double ticksToConvert, bool assignStartPos, int startPos) {
    const TempoList* list = TempoMap();
    if (!list || list->empty()) return static_cast<float>(ticksToConvert * 0.5 / PPQN);
    const int size = static_cast<int>(list->size());
    int i = startPos < 0 ? 0 : startPos;
    if (i >= size) return 0;
    while (ticksToConvert >= static_cast<double>((*list)[i]->AbsoluteTime) && i != size - 1) ++i;
    float result = TicksToTimeInSegment(*list, ticksToConvert, i);
    if (assignStartPos && i > 0) ticksToTimeStartPos = i - 1;
    return result;
}

// Needs the StartTime of the entry before it. With 480 ticks per quarter, 120 BPM at tick 0 and a
// new tempo at tick 960, the new one starts at 0 + 960 / 2 / 480 = 1.0 second.
float MidiSequencer::ConvertTicksToTimeForTempoInit(int track, int eventNumber) {
    const TempoList& list = (*tempoEvents)[track];
    const TempoEvent& e = *list[eventNumber];
    if (eventNumber == 0) {
        if (e.AbsoluteTime < 1) return 0;
        return static_cast<float>(static_cast<double>(e.AbsoluteTime) / (Bpm(e) / 60.0) / PPQN);
    }
    const TempoEvent& previous = *list[eventNumber - 1];
    return previous.StartTime +
           static_cast<float>(static_cast<double>(e.AbsoluteTime - previous.AbsoluteTime) / (Bpm(previous) / 60.0) /
                              PPQN);
}

// The inverse of the tick conversion. It adds up each tempo's start in double precision instead of
// reading the stored float StartTime. With 480 ticks per quarter, 120 BPM at tick 0 and 60 BPM at
// tick 960, 1.5 seconds gives 960 + 0.5 * 1 * 480 = 1200.
double MidiSequencer::ConvertTimeToTicks(double timeToConvert) const {
    const TempoList* list = TempoMap();
    if (!list || list->empty()) return 2.0 * timeToConvert * PPQN;
    double bpm = 120;
    double previousTick = 0;
    double elapsed = 0;
    const std::size_t last = list->size() - 1;
    for (std::size_t k = 0; k <= last; ++k) {
        const TempoEvent& t = *(*list)[k];
        // Ticks before the first tempo event run at that tempo's own rate, as they do in the other
        // direction.
        if (k == 0) bpm = Bpm(t);
        const double tick = static_cast<double>(t.AbsoluteTime);
        const double start = t.AbsoluteTime < 1 ? elapsed : elapsed + (tick - previousTick) / (bpm / 60.0) / PPQN;
        // The time falls before this tempo starts, so the tempo before it still applies: in the
        // example, 0.5 seconds gives 0 + 0.5 * 2 * 480 = 480.
        if (timeToConvert < start) return previousTick + (timeToConvert - elapsed) * (bpm / 60.0) * PPQN;
        if (k == last) return tick + (timeToConvert - start) * (Bpm(t) / 60.0) * PPQN;
        bpm = Bpm(t);
        previousTick = tick;
        elapsed = start;
    }
    return 0;
}
