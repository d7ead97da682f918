#pragma once
// The events through which the MIDI event hub listens to a sequencer, and the multicast event type
// the sequencers raise them with.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "midi/ControlChangeEvent.h"
#include "midi/NoteOnEvent.h"
#include "midi/PitchWheelChangeEvent.h"

using SubscriptionId = uint64_t;

// Listeners are called in the order they subscribed, synchronously, inside Invoke. Raising
// allocates nothing: the listener list is copied on change instead, so a listener that subscribes
// or unsubscribes while the event is being raised takes effect from the next raise.
template <class... Args>
class MulticastEvent {
public:
    using Fn = std::function<void(Args...)>;

    SubscriptionId Subscribe(Fn fn) {
        auto next = std::make_shared<std::vector<Entry>>(*listeners_);
        next->push_back(Entry{++lastId_, std::move(fn)});
        listeners_ = std::move(next);
        return lastId_;
    }
    void Unsubscribe(SubscriptionId id) {
        auto next = std::make_shared<std::vector<Entry>>(*listeners_);
        next->erase(std::remove_if(next->begin(), next->end(), [id](const Entry& e) { return e.id == id; }),
                    next->end());
        listeners_ = std::move(next);
    }
    bool HasSubscribers() const { return !listeners_->empty(); }
    int SubscriberCount() const { return static_cast<int>(listeners_->size()); }

    void Invoke(Args... args) const {
        std::shared_ptr<const std::vector<Entry>> keep = listeners_;
        for (const Entry& e : *keep) e.fn(args...);
    }

private:
    struct Entry {
        SubscriptionId id;
        Fn fn;
    };
    std::shared_ptr<const std::vector<Entry>> listeners_ = std::make_shared<const std::vector<Entry>>();
    SubscriptionId lastId_ = 0;
};

// What a sequencer offers the event hub: its name and the three events the hub subscribes to.
class MidiEventSender {
public:
    std::string Id;

    // (short message) — part of the interface, never raised by a sequencer.
    MulticastEvent<int> ShortMessageEvent;
    // (note, sender Id, track, fromSeek, index of the note-on in its track list)
    MulticastEvent<const EventPtr<NoteOnEvent>&, const std::string&, int, bool, int> NoteOnCustomEventEvent;
    // (event, sender Id, track index, flag)
    MulticastEvent<const EventPtr<PitchWheelChangeEvent>&, const std::string&, int, bool> PitchWheelCustomEventEvent;
    MulticastEvent<const EventPtr<ControlChangeEvent>&, const std::string&, int, bool> ControlChangeCustomEventEvent;
};
