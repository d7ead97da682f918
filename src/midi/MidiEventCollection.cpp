/*
 * Files events into tracks and brings the tracks into the form a writer needs. AddEvent creates
 * missing tracks as it goes. PrepareForExport then sorts, settles the end-of-track events and
 * removes empty tracks, in that order, since the later steps rely on the last event of a sorted
 * list.
 */
#include "midi/MidiEventCollection.h"

#include <algorithm>
#include <stdexcept>

#include "midi/MetaEvent.h"
#include "midi/MidiEventComparer.h"
#include "midi/StableListSort.h"

MidiEventCollection::MidiEventCollection(int midiFileType, int deltaTicksPerQuarterNote)
    : MidiFileType(midiFileType), DeltaTicksPerQuarterNote(deltaTicksPerQuarterNote) {}

MidiTrack& MidiEventCollection::AddTrack() {
    return Tracks->emplace_back();
}

void MidiEventCollection::AddEvent(MidiEventPtr midiEvent, int sourceTrack) {
    int track = 0;
    if (MidiFileType != 0) {
        if (sourceTrack != 0) {
            track = sourceTrack;
        } else if (static_cast<uint8_t>(midiEvent->CommandCode()) < 0xF0) {
            // Channel n goes to track n; track 0 keeps the events of no channel.
            track = midiEvent->GetChannel();
        }
    }
    // Tracks below the target are created too: an event for track 3 of an empty collection makes
    // four.
    EnsureTracks(track + 1);
    (*Tracks)[track].push_back(std::move(midiEvent));
}

void MidiEventCollection::EnsureTracks(int count) {
    while (GetTrackCount() < count) AddTrack();
}

void MidiEventCollection::RemoveTrack(int index) {
    // Called for its range check alone.
    GetTrack(index);
    Tracks->erase(Tracks->begin() + index);
}

MidiTrack& MidiEventCollection::GetTrack(int index) {
    if (index < 0 || index >= GetTrackCount()) throw std::out_of_range("Track index out of range");
    return (*Tracks)[index];
}

const MidiTrack& MidiEventCollection::GetTrack(int index) const {
    return const_cast<MidiEventCollection*>(this)->GetTrack(index);
}

void MidiEventCollection::PrepareForExport() {
    MidiEventComparer comparer;
    for (MidiTrack& track : *Tracks) {
        // Among events of equal tick the comparer puts end-of-track last, so it cannot land before
        // a note of the same tick.
        StableListSort::Sort(track, comparer);
        // Every end-of-track event but one in the last place goes, in one pass.
        if (track.size() > 1) {
            auto kept = std::remove_if(track.begin(), track.end() - 1,
                                       [](const MidiEventPtr& e) { return MidiEvent::IsEndTrack(e); });
            track.erase(kept, track.end() - 1);
        }
    }
    int index = 0;
    while (index < GetTrackCount()) {
        MidiTrack& track = (*Tracks)[index];
        if (track.empty() || (track.size() == 1 && MidiEvent::IsEndTrack(track[0]))) {
            RemoveTrack(index);
            // The following track has moved into this index, so the index must not advance.
            continue;
        }
        if (!MidiEvent::IsEndTrack(track.back())) {
            // The new end takes the tick of the last event, which gives it a delta of 0.
            track.push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, track.back()->AbsoluteTime));
        }
        ++index;
    }
}
