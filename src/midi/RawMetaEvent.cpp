/*
 * Keeps a meta event's payload as plain bytes and hands them to the base class's helpers for text
 * and export.
 */
#include "midi/RawMetaEvent.h"

// The base is initialised before Data, so the size is read before the move.
RawMetaEvent::RawMetaEvent(::MetaEventType metaEventType, int64_t absoluteTime, std::vector<uint8_t> data)
    : MetaEvent(metaEventType, static_cast<int>(data.size()), absoluteTime), Data(std::move(data)) {}

std::string RawMetaEvent::ToString() const {
    return MetaDescription(Data);
}

void RawMetaEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    ExportMeta(absoluteTime, writer, Data);
}

MidiEventPtr RawMetaEvent::Clone() const {
    return MakeEvent<RawMetaEvent>(MetaEventType(), AbsoluteTime, Data);
}
