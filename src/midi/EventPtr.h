#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <utility>

// A shared reference to a MIDI event. The count lives in the event itself (see MidiEvent), which keeps
// a reference at one pointer and spares a control block per event: a black-MIDI file holds millions.
// An event lives as long as any EventPtr holds it. Make events with MakeEvent; an EventPtr may also be
// made from the raw pointer of an event that some EventPtr already holds.
template <class T>
class EventPtr {
  public:
    EventPtr() = default;
    EventPtr(std::nullptr_t) {}
    explicit EventPtr(T* event) : event_(event) { Acquire(); }
    EventPtr(const EventPtr& other) : event_(other.event_) { Acquire(); }
    EventPtr(EventPtr&& other) noexcept : event_(std::exchange(other.event_, nullptr)) {}
    template <class U>
    EventPtr(const EventPtr<U>& other) : event_(other.Get()) {
        Acquire();
    }
    template <class U>
    EventPtr(EventPtr<U>&& other) noexcept : event_(other.Detach()) {}
    ~EventPtr() { Drop(); }

    EventPtr& operator=(EventPtr other) noexcept {
        std::swap(event_, other.event_);
        return *this;
    }

    T* Get() const { return event_; }
    T* operator->() const { return event_; }
    T& operator*() const { return *event_; }
    explicit operator bool() const { return event_ != nullptr; }
    void Reset() {
        Drop();
        event_ = nullptr;
    }
    // Gives up the reference without dropping it; for the moving conversions.
    T* Detach() { return std::exchange(event_, nullptr); }
    // Holds a new event that no reference holds yet, taking its first reference.
    static EventPtr Adopt(T* event) {
        EventPtr held;
        held.event_ = event;
        if (event) event->AdoptFirstReference();
        return held;
    }

    template <class U>
    bool operator==(const EventPtr<U>& other) const {
        return event_ == other.Get();
    }
    bool operator==(std::nullptr_t) const { return event_ == nullptr; }
    template <class U>
    std::strong_ordering operator<=>(const EventPtr<U>& other) const {
        return std::compare_three_way()(static_cast<const void*>(event_),
                                        static_cast<const void*>(other.Get()));
    }

  private:
    friend class MidiFile;
    // Holds a reference that the reader has already counted in the event.
    static EventPtr AttachCounted(T* event) {
        EventPtr held;
        held.event_ = event;
        return held;
    }

    void Acquire() {
        if (event_) event_->AddReference();
    }
    void Drop() {
        if (event_) event_->ReleaseReference();
    }

    T* event_ = nullptr;
};

template <class T, class... Args>
EventPtr<T> MakeEvent(Args&&... args) {
    return EventPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

// The event as kind T, or null when it is of another kind.
template <class T, class U>
EventPtr<T> EventCast(const EventPtr<U>& event) {
    return EventPtr<T>(dynamic_cast<T*>(event.Get()));
}

// For callers that already know the kind (by its command code, for instance).
template <class T, class U>
EventPtr<T> StaticEventCast(const EventPtr<U>& event) {
    return EventPtr<T>(static_cast<T*>(event.Get()));
}

template <class T>
struct std::hash<EventPtr<T>> {
    std::size_t operator()(const EventPtr<T>& event) const noexcept { return std::hash<T*>()(event.Get()); }
};
