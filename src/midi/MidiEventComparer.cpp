#include "midi/MidiEventComparer.h"

#include <limits>

#include "midi/MetaEvent.h"

namespace {
int64_t TieKey(const MidiEvent* midiEvent) {
    // Every meta event carries the meta code, so only those need a look at their class.
    if (midiEvent->CommandCode() == MidiCommandCode::MetaEvent) {
        if (auto meta = dynamic_cast<const MetaEvent*>(midiEvent)) {
            return meta->MetaEventType() == MetaEventType::EndTrack ? std::numeric_limits<int64_t>::max()
                                                                    : std::numeric_limits<int64_t>::min();
        }
    }
    return midiEvent->AbsoluteTime;
}
}  // namespace

int MidiEventComparer::Compare(const MidiEvent* x, const MidiEvent* y) const {
    int64_t xKey = x->AbsoluteTime;
    int64_t yKey = y->AbsoluteTime;
    if (xKey == yKey) {
        xKey = TieKey(x);
        yKey = TieKey(y);
    }
    return xKey < yKey ? -1 : xKey > yKey ? 1 : 0;
}
