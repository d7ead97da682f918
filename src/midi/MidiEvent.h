#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "midi/EventArena.h"
#include "midi/EventPtr.h"
#include "midi/MidiByteStream.h"
#include "midi/MidiCommandCode.h"

class MidiEvent;
using MidiEventPtr = EventPtr<MidiEvent>;

// One timed message of one track, with the playback fields that the sequencers fill in and the visuals,
// the audio and video sync and the editor read. Held by EventPtr and shared between lists; only Clone
// copies. Kept small on purpose: a file can hold millions of these.
class MidiEvent {
  public:
    MidiEvent() : inArena_(EventArena::Placed(this)) {}
    MidiEvent(int64_t absoluteTime, int channel, MidiCommandCode commandCode);
    virtual ~MidiEvent() = default;
    MidiEvent& operator=(const MidiEvent&) = delete;

    int64_t AbsoluteTime = 0;

  private:
    int32_t deltaTime_ = 0;

  public:
    float StartTime = 0;
    float EndTime = 0;
    float Duration = 0;
    // -500 marks a note whose pedal is never lifted after it ends.
    float SustainEndTime = 0;
    float SustainDuration = 0;
    float RandomValue = 0;

    MidiCommandCode CommandCode() const { return commandCode_; }
    int DeltaTime() const { return deltaTime_; }

    virtual std::string ToString() const;
    virtual void SetChannel(int channel);
    // Writes delta time and status byte and moves the running tick on to this event.
    virtual void Export(int64_t& absoluteTime, MidiByteWriter& writer) const;
    virtual MidiEventPtr Clone() const;
    virtual int GetAsShortMessage() const;
    virtual int GetChannel() const { return channel_; }

    static int ReadVarInt(MidiByteReader& reader);
    static void WriteVarInt(MidiByteWriter& writer, int value);
    static bool IsNoteOn(const MidiEvent* midiEvent);
    static bool IsNoteOff(const MidiEvent* midiEvent);
    static bool IsEndTrack(const MidiEvent* midiEvent);
    template <class T>
    static bool IsNoteOn(const EventPtr<T>& midiEvent) {
        return IsNoteOn(midiEvent.Get());
    }
    template <class T>
    static bool IsNoteOff(const EventPtr<T>& midiEvent) {
        return IsNoteOff(midiEvent.Get());
    }
    template <class T>
    static bool IsEndTrack(const EventPtr<T>& midiEvent) {
        return IsEndTrack(midiEvent.Get());
    }

    // Reads one event of a track chunk; running status comes from `previous`, the last event of the track.
    static MidiEventPtr ReadNextEvent(MidiByteReader& reader, const MidiEvent* previous);

    void AddReference() const { references_.fetch_add(1, std::memory_order_relaxed); }
    // The first reference to a new event, taken without an atomic update (nothing else can see it yet).
    void AdoptFirstReference() const { references_.store(1, std::memory_order_relaxed); }
    // The last reference goes without an atomic update: no other holder is left to race with.
    void ReleaseReference() const {
        if (references_.load(std::memory_order_acquire) == 1 ||
            references_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Destroy();
    }

    // Events made while an EventArena::Scope stands are placed in its arena (see EventArena).
    static void* operator new(std::size_t size);
    static void operator delete(void* p);

  protected:
    // Lets the classifications on hot paths (IsNoteOff, the event order) tell kinds apart without RTTI.
    enum class EventClass : uint8_t { Plain, Note, Meta };

    // A copy of every field; the copy starts unshared.
    MidiEvent(const MidiEvent& other);
    void SetEventClass(EventClass eventClass) { eventClass_ = eventClass; }
    void SetCommandCode(MidiCommandCode commandCode) { commandCode_ = commandCode; }
    static void CheckChannel(int channel);
    void StoreChannel(int channel) { channel_ = static_cast<uint8_t>(channel); }

  private:
    friend class MidiFile;
    // The exact kind of a note event made by a file read, whose teardown then needs no virtual call.
    enum class ReadNote : uint8_t { None, Note, NoteOn };

    void Destroy() const;
    // Another reference while a file read still holds the event alone.
    void AddReferenceWhileReading() const {
        references_.store(references_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }

    mutable std::atomic<uint32_t> references_{0};
    uint8_t channel_ = 0;
    MidiCommandCode commandCode_{};
    EventClass eventClass_ : 2 = EventClass::Plain;
    ReadNote readNote_ : 2 = ReadNote::None;
    // Placed in an arena block rather than allocated on its own; shares the byte of the class so
    // that a note event stays within 64 bytes.
    bool inArena_ : 1;

  public:
    bool Scheduled = false;
    bool Drawn = false;
};
