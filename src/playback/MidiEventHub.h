#pragma once
// The events through which the MIDI event hub listens to a sequencer, the multicast event type
// the sequencers raise them with, and the hub itself.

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
#include "platform/core/scene.h"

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
    virtual ~MidiEventSender() = default;  // senders are scene components, reached through handles

    std::string Id;

    // (short message) — part of the interface, never raised by a sequencer.
    MulticastEvent<int> ShortMessageEvent;
    // (note, sender Id, track, fromSeek, index of the note-on in its track list)
    MulticastEvent<const EventPtr<NoteOnEvent>&, const std::string&, int, bool, int> NoteOnCustomEventEvent;
    // (event, sender Id, track index, flag)
    MulticastEvent<const EventPtr<PitchWheelChangeEvent>&, const std::string&, int, bool> PitchWheelCustomEventEvent;
    MulticastEvent<const EventPtr<ControlChangeEvent>&, const std::string&, int, bool> ControlChangeCustomEventEvent;
};

// Connects senders (the sequencers) to one handler per event kind. A sender is subscribed at most
// once however often it is added; raised events go unchanged to the bound handler, or nowhere.
class MidiEventHub {
public:
    using NoteOnHandler = std::function<void(const EventPtr<NoteOnEvent>&, const std::string&, int, bool, int)>;
    using PitchWheelHandler = std::function<void(const EventPtr<PitchWheelChangeEvent>&, const std::string&, int, bool)>;
    using ControlChangeHandler = std::function<void(const EventPtr<ControlChangeEvent>&, const std::string&, int, bool)>;

    MidiEventHub() = default;
    ~MidiEventHub();  // unsubscribes from the senders still alive
    MidiEventHub(const MidiEventHub&) = delete;
    MidiEventHub& operator=(const MidiEventHub&) = delete;

    NoteOnHandler NoteOnMessageHandler;
    PitchWheelHandler PitchWheelMessageHandler;
    ControlChangeHandler ControlChangeMessageHandler;

    // A sender already in the list is left as it is.
    void AddSender(const Handle<MidiEventSender>& sender);
    // A sender not in the list is ignored.
    void RemoveSender(const Handle<MidiEventSender>& sender);
    bool HasSender(const Handle<MidiEventSender>& sender) const;
    int SenderCount() const { return static_cast<int>(senders_.size()); }

private:
    struct Entry {
        Handle<MidiEventSender> sender;
        MidiEventSender* key;  // identity, also once the sender is gone
        SubscriptionId noteOn, pitchWheel, controlChange;
    };
    std::vector<Entry>::iterator Find(const MidiEventSender* sender);
    std::vector<Entry> senders_;
};
