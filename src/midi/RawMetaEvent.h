#pragma once

#include <vector>

#include "midi/MetaEvent.h"

// A meta event of a type that has no class of its own, its data kept as read.
class RawMetaEvent : public MetaEvent {
  public:
    RawMetaEvent(::MetaEventType metaEventType, int64_t absoluteTime, std::vector<uint8_t> data);

    std::vector<uint8_t> Data;

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;
};
