#pragma once

#include "midi/MidiEvent.h"

// The one order of MIDI events: by tick; at one tick meta events first and end-of-track events last,
// everything else in between. Ties are left to a stable sort.
class MidiEventComparer {
  public:
    int Compare(const MidiEvent* x, const MidiEvent* y) const;
    template <class T, class U>
    int Compare(const EventPtr<T>& x, const EventPtr<U>& y) const {
        return Compare(static_cast<const MidiEvent*>(x.Get()), static_cast<const MidiEvent*>(y.Get()));
    }
};
