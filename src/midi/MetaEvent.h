#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "midi/MidiEvent.h"

// A type byte read from a file is kept as it is, named here or not.
enum class MetaEventType : uint8_t {
    TrackSequenceNumber = 0x00,
    TextEvent = 0x01,
    Copyright = 0x02,
    SequenceTrackName = 0x03,
    TrackInstrumentName = 0x04,
    Lyric = 0x05,
    Marker = 0x06,
    CuePoint = 0x07,
    ProgramName = 0x08,
    DeviceName = 0x09,
    MidiChannel = 0x20,
    MidiPort = 0x21,
    EndTrack = 0x2F,
    SetTempo = 0x51,
    SmpteOffset = 0x54,
    TimeSignature = 0x58,
    KeySignature = 0x59,
    SequencerSpecific = 0x7F,
};

std::string MetaEventTypeName(MetaEventType type);

// A meta event (status 0xFF); also the class of end-of-track events and of placeholders.
class MetaEvent : public MidiEvent {
  public:
    MetaEvent(::MetaEventType metaEventType, int metaDataLength, int64_t absoluteTime);

    // Reads the event that follows a 0xFF status byte.
    static EventPtr<MetaEvent> ReadMetaEvent(MidiByteReader& reader);

    ::MetaEventType MetaEventType() const { return metaEventType_; }
    // The length declared in the file (or given at creation), not always what Export writes.
    int MetaDataLength() const { return metaDataLength_; }

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    MidiEventPtr Clone() const override;

  protected:
    // For the reading constructors; ReadMetaEvent sets type and length afterwards.
    MetaEvent();
    MetaEvent(const MetaEvent& other) = default;
    // The tick and the type's name, which every description starts with.
    std::string MetaDescription() const;
    // The description followed by each data byte in hexadecimal.
    std::string MetaDescription(std::span<const uint8_t> data) const;
    // Delta time, status, type, the count of `data` and `data` itself; nothing is written when it fails.
    void ExportMeta(int64_t& absoluteTime, MidiByteWriter& writer, std::span<const uint8_t> data) const;
    // Reading constructors refuse a declared length other than their own before reading anything.
    static void CheckLength(int length, int expected, const std::string& message);

  private:
    ::MetaEventType metaEventType_{};
    int32_t metaDataLength_ = 0;
};
