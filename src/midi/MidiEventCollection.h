#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "midi/MidiEvent.h"

using MidiTrack = std::vector<MidiEventPtr>;

// A piece as tracks of events: what a Standard MIDI File holds. Events are shared, never copied.
class MidiEventCollection {
  public:
    MidiEventCollection(int midiFileType, int deltaTicksPerQuarterNote);

    // 0: one track; 1: several tracks played together.
    int32_t MidiFileType;
    // A caller may install a list of its own here; the collection then works on that list in place.
    std::shared_ptr<std::vector<MidiTrack>> Tracks = std::make_shared<std::vector<MidiTrack>>();
    int32_t DeltaTicksPerQuarterNote;
    // Where the writer's running tick starts.
    int64_t StartAbsoluteTime = 0;

    // The new track's own list; it stays valid until tracks are added or removed.
    MidiTrack& AddTrack();
    // Type 0 files everything into track 0; type 1 files by source track, or by channel from track 0.
    void AddEvent(MidiEventPtr midiEvent, int sourceTrack);
    void EnsureTracks(int count);
    void RemoveTrack(int index);
    int GetTrackCount() const { return static_cast<int>(Tracks->size()); }
    MidiTrack& GetTrack(int index);
    const MidiTrack& GetTrack(int index) const;
    // Sorts every track, keeps one end-of-track event at the end of each and drops tracks without events.
    void PrepareForExport();
};
