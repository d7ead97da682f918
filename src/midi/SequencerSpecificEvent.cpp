/*
 * Holds a sequencer-specific payload as plain bytes, which the base class's helpers describe and
 * export.
 */
#include "midi/SequencerSpecificEvent.h"

// The base is initialised before Data, so data.size() is taken while the vector is still full.
SequencerSpecificEvent::SequencerSpecificEvent(std::vector<uint8_t> data, int64_t absoluteTime)
    : MetaEvent(::MetaEventType::SequencerSpecific, static_cast<int>(data.size()), absoluteTime),
      Data(std::move(data)) {}

SequencerSpecificEvent::SequencerSpecificEvent(MidiByteReader& reader, int length) {
    // The span is just a view, so its bytes are copied into the event.
    std::span<const uint8_t> data = reader.ReadUpTo(static_cast<std::size_t>(length));
    Data.assign(data.begin(), data.end());
}

std::string SequencerSpecificEvent::ToString() const {
    return MetaDescription(Data);
}

void SequencerSpecificEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    ExportMeta(absoluteTime, writer, Data);
}

MidiEventPtr SequencerSpecificEvent::Clone() const {
    return MakeEvent<SequencerSpecificEvent>(Data, AbsoluteTime);
}
