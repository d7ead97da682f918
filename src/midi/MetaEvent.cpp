/*
 * Reads, names, describes and writes the meta events of a MIDI track. ReadMetaEvent takes the type
 * byte and the declared length, lets the class for that type read the data, and then stores type
 * and length in the finished event. Writing goes the other way: a subclass such as
 * KeySignatureEvent gathers its data bytes and hands them to ExportMeta, which puts delta time,
 * status, type and length in front. Types without a class of their own keep their bytes in a
 * RawMetaEvent, so an unknown type does not stop a file from being read.
 */
#include "midi/MetaEvent.h"

#include "midi/KeySignatureEvent.h"
#include "midi/MidiText.h"
#include "midi/RawMetaEvent.h"
#include "midi/SequencerSpecificEvent.h"
#include "midi/SmpteOffsetEvent.h"
#include "midi/TempoEvent.h"
#include "midi/TextEvent.h"
#include "midi/TimeSignatureEvent.h"
#include "midi/TrackSequenceNumberEvent.h"

std::string MetaEventTypeName(MetaEventType type) {
    switch (type) {
        case MetaEventType::TrackSequenceNumber:
            return "TrackSequenceNumber";
        case MetaEventType::TextEvent:
            return "TextEvent";
        case MetaEventType::Copyright:
            return "Copyright";
        case MetaEventType::SequenceTrackName:
            return "SequenceTrackName";
        case MetaEventType::TrackInstrumentName:
            return "TrackInstrumentName";
        case MetaEventType::Lyric:
            return "Lyric";
        case MetaEventType::Marker:
            return "Marker";
        case MetaEventType::CuePoint:
            return "CuePoint";
        case MetaEventType::ProgramName:
            return "ProgramName";
        case MetaEventType::DeviceName:
            return "DeviceName";
        case MetaEventType::MidiChannel:
            return "MidiChannel";
        case MetaEventType::MidiPort:
            return "MidiPort";
        case MetaEventType::EndTrack:
            return "EndTrack";
        case MetaEventType::SetTempo:
            return "SetTempo";
        case MetaEventType::SmpteOffset:
            return "SmpteOffset";
        case MetaEventType::TimeSignature:
            return "TimeSignature";
        case MetaEventType::KeySignature:
            return "KeySignature";
        case MetaEventType::SequencerSpecific:
            return "SequencerSpecific";
    }
    // Reached for a type byte without an enumerator: 0x0A gives "10".
    return std::to_string(static_cast<int>(type));
}

MetaEvent::MetaEvent() {
    SetEventClass(EventClass::Meta);
    SetCommandCode(MidiCommandCode::MetaEvent);
    StoreChannel(1);
}

MetaEvent::MetaEvent(::MetaEventType metaEventType, int metaDataLength, int64_t absoluteTime)
    : MidiEvent(absoluteTime, 1, MidiCommandCode::MetaEvent),
      metaEventType_(metaEventType),
      metaDataLength_(metaDataLength) {
    SetEventClass(EventClass::Meta);
}

EventPtr<MetaEvent> MetaEvent::ReadMetaEvent(MidiByteReader& reader) {
    uint8_t typeByte = reader.ReadByte();
    int length = ReadVarInt(reader);
    EventPtr<MetaEvent> metaEvent;
    switch (typeByte) {
        case 0x00:
            metaEvent = MakeEvent<TrackSequenceNumberEvent>(reader, length);
            break;
        case 0x01:
        case 0x02:
        case 0x03:
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07:
        case 0x08:
        case 0x09:
            metaEvent = MakeEvent<TextEvent>(reader, length);
            break;
        case 0x2F:
            // Data on an end-of-track event are dropped.
            reader.ReadUpTo(length);
            // The base class itself stands for end of track. The declared length is still recorded
            // below, but Export writes a length of zero.
            metaEvent = EventPtr<MetaEvent>(new MetaEvent());
            break;
        case 0x51:
            metaEvent = MakeEvent<TempoEvent>(reader, length);
            break;
        case 0x54:
            metaEvent = MakeEvent<SmpteOffsetEvent>(reader, length);
            break;
        case 0x58:
            metaEvent = MakeEvent<TimeSignatureEvent>(reader, length);
            break;
        case 0x59:
            metaEvent = MakeEvent<KeySignatureEvent>(reader, length);
            break;
        case 0x7F:
            metaEvent = MakeEvent<SequencerSpecificEvent>(reader, length);
            break;
        default: {
            // Checked before anything is allocated: the length comes from the file.
            if (reader.Remaining() < static_cast<std::size_t>(length)) {
                throw MidiFormatException("Failed to read metaevent's data fully");
            }
            std::span<const uint8_t> data = reader.ReadUpTo(length);
            // Returns at once because this constructor already takes the type; the assignments
            // after the switch serve events whose constructors do not get it.
            return MakeEvent<RawMetaEvent>(static_cast<::MetaEventType>(typeByte), 0,
                                           std::vector<uint8_t>(data.begin(), data.end()));
        }
    }
    // The type byte is stored as read, so the text types 0x01 to 0x09 share one class and stay
    // distinct: 0x03 remains SequenceTrackName.
    MetaEvent& read = *metaEvent;
    read.metaEventType_ = static_cast<::MetaEventType>(typeByte);
    read.metaDataLength_ = length;
    return metaEvent;
}

void MetaEvent::CheckLength(int length, int expected, const std::string& message) {
    if (length != expected) throw MidiFormatException(message);
}

std::string MetaEvent::MetaDescription() const {
    return std::to_string(AbsoluteTime) + " " + MetaEventTypeName(metaEventType_);
}

std::string MetaEvent::MetaDescription(std::span<const uint8_t> data) const {
    std::string text = MetaDescription();
    for (uint8_t b : data) text += " " + HexByte(b);
    return text;
}

void MetaEvent::ExportMeta(int64_t& absoluteTime, MidiByteWriter& writer,
                           std::span<const uint8_t> data) const {
    // Tested ahead of the base call, because WriteVarInt would refuse the size only after delta
    // time, status and type had been written and the running tick had moved on.
    if (data.size() > 0x0FFFFFFF) throw MidiRangeException("Maximum allowed Var Int is 0x0FFFFFFF");
    // The qualified call runs the base version; a virtual call would come back here through the
    // override and never end.
    MidiEvent::Export(absoluteTime, writer);
    writer.WriteByte(static_cast<uint8_t>(metaEventType_));
    WriteVarInt(writer, static_cast<int>(data.size()));
    writer.Write(data);
}

std::string MetaEvent::ToString() const {
    return MetaDescription();
}

void MetaEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    // The empty span gives a length byte of 0, whatever MetaDataLength returns.
    ExportMeta(absoluteTime, writer, {});
}

MidiEventPtr MetaEvent::Clone() const {
    // Carries over type, length and tick; delta time and the playback fields of the new event
    // start at their defaults.
    return MakeEvent<MetaEvent>(metaEventType_, metaDataLength_, AbsoluteTime);
}
