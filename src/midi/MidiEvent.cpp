/*
 * Implements the base of all track events: reading them from a chunk, writing their common head,
 * classifying them and managing their storage. ReadNextEvent decodes delta time and status, lets a
 * class chosen by the command code read the data, and fills in the shared fields last. Export does
 * the reverse against a running tick that the caller passes from event to event, so events must
 * come in tick order. Storage comes from an arena when one accepts the request and from the heap
 * otherwise, and Destroy, run when the last reference goes, follows that difference.
 */
#include "midi/MidiEvent.h"

#include "midi/ChannelAfterTouchEvent.h"
#include "midi/EventArena.h"
#include "midi/ControlChangeEvent.h"
#include "midi/MetaEvent.h"
#include "midi/MidiText.h"
#include "midi/NoteOnEvent.h"
#include "midi/PatchChangeEvent.h"
#include "midi/PitchWheelChangeEvent.h"
#include "midi/SysexEvent.h"

namespace {
constexpr int MaxVarInt = 0x0FFFFFFF;
}

MidiEvent::MidiEvent(int64_t absoluteTime, int channel, MidiCommandCode commandCode)
    : AbsoluteTime(absoluteTime), inArena_(EventArena::Placed(this)) {
    // During construction this resolves to the version of this class, not to an override; a
    // channel outside 1 to 16 throws.
    SetChannel(channel);
    commandCode_ = commandCode;
}

// The reference count and readNote_ keep their defaults, so a copy starts unowned and is torn down
// by its destructor. Whether it lies in an arena depends on its own address, not on that of the
// source.
MidiEvent::MidiEvent(const MidiEvent& other)
    : AbsoluteTime(other.AbsoluteTime),
      deltaTime_(other.deltaTime_),
      StartTime(other.StartTime),
      EndTime(other.EndTime),
      Duration(other.Duration),
      SustainEndTime(other.SustainEndTime),
      SustainDuration(other.SustainDuration),
      RandomValue(other.RandomValue),
      channel_(other.channel_),
      commandCode_(other.commandCode_),
      eventClass_(other.eventClass_),
      inArena_(EventArena::Placed(this)),
      Scheduled(other.Scheduled),
      Drawn(other.Drawn) {}

// The arena places events eight bytes apart.
static_assert(alignof(MidiEvent) <= 8 && alignof(NoteOnEvent) <= 8 && alignof(SysexEvent) <= 8 &&
              alignof(MetaEvent) <= 8 && alignof(ControlChangeEvent) <= 8 && alignof(PatchChangeEvent) <= 8);

void* MidiEvent::operator new(std::size_t size) {
    if (void* p = EventArena::Allocate(size)) return p;
    return ::operator new(size);
}

void MidiEvent::operator delete(void* p) {
    // Only a constructor that throws gives arena storage back this way.
    if (EventArena::Placed(p))
        EventArena::Release(p);
    else
        ::operator delete(p);
}

void MidiEvent::Destroy() const {
    if (!inArena_) {
        delete this;
        return;
    }
    // Kept aside because the object must not be used once its destructor has run.
    const void* storage = this;
    switch (readNote_) {
        case ReadNote::NoteOn:
            // A note of a file read holds nothing but the link to its end.
            if (NoteEvent* off = const_cast<NoteOnEvent*>(static_cast<const NoteOnEvent*>(this))->offEvent_.Detach())
                off->ReleaseReference();
            break;
        // No destructor runs for these; their storage is simply given back.
        case ReadNote::Note:
            break;
        case ReadNote::None:
            const_cast<MidiEvent*>(this)->~MidiEvent();
            break;
    }
    EventArena::Release(storage);
}

void MidiEvent::CheckChannel(int channel) {
    if (channel < 1 || channel > 16) {
        throw MidiRangeException("Channel must be 1-16 (Got " + std::to_string(channel) + ")");
    }
}

void MidiEvent::SetChannel(int channel) {
    CheckChannel(channel);
    StoreChannel(channel);
}

std::string MidiEvent::ToString() const {
    std::string text = std::to_string(AbsoluteTime) + " " + MidiCommandCodeName(commandCode_);
    if (static_cast<uint8_t>(commandCode_) < 0xF0) text += " Ch: " + std::to_string(channel_);
    return text;
}

void MidiEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    // Equal ticks pass with a delta of 0; with the running tick at 480, an event at 240 fails.
    if (AbsoluteTime < absoluteTime) throw MidiFormatException("Can't export unsorted MIDI events");
    // A gap beyond the var-int range fails rather than wrapping into a wrong delta.
    int64_t delta = AbsoluteTime - absoluteTime;
    if (delta > MaxVarInt) throw MidiRangeException("Maximum allowed Var Int is 0x0FFFFFFF");
    WriteVarInt(writer, static_cast<int>(delta));
    absoluteTime = AbsoluteTime;
    // The channel goes into the low bits: NoteOn (0x90) on channel 3 gives 0x92. A meta event
    // stays 0xFF whatever channel it holds.
    int status =
        commandCode_ == MidiCommandCode::MetaEvent ? 0xFF : static_cast<int>(commandCode_) + channel_ - 1;
    writer.WriteByte(static_cast<uint8_t>(status));
}

MidiEventPtr MidiEvent::Clone() const {
    return MidiEventPtr(new MidiEvent(*this));
}

int MidiEvent::GetAsShortMessage() const {
    return static_cast<int>(commandCode_) + channel_ - 1;
}

// Each byte adds seven bits, high group first, and a set top bit announces another byte: 0x83 0x60
// gives 3 * 128 + 96 = 480. A fourth byte that still announces more is refused, so the result
// never exceeds 0x0FFFFFFF.
int MidiEvent::ReadVarInt(MidiByteReader& reader) {
    int value = 0;
    for (int n = 0; n < 4; ++n) {
        uint8_t b = reader.ReadByte();
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) return value;
    }
    throw MidiFormatException("Invalid Var Int");
}

void MidiEvent::WriteVarInt(MidiByteWriter& writer, int value) {
    if (value < 0) throw MidiRangeException("Cannot write a negative Var Int");
    if (value > MaxVarInt) throw MidiRangeException("Maximum allowed Var Int is 0x0FFFFFFF");
    uint8_t groups[4];
    int count = 0;
    // Groups are collected low end first and written in reverse: 480 gives 0x60 and 0x03, written
    // as 0x83 0x60. Testing at the bottom makes 0 take one byte.
    do {
        groups[count++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value > 0);
    while (count > 1) writer.WriteByte(static_cast<uint8_t>(groups[--count] | 0x80));
    writer.WriteByte(groups[0]);
}

bool MidiEvent::IsNoteOn(const MidiEvent* midiEvent) {
    // The class is tested before the cast, since a command code alone does not prove that the
    // object is a NoteEvent. A NoteOn of velocity 0 counts as a note off.
    return midiEvent && midiEvent->commandCode_ == MidiCommandCode::NoteOn &&
           midiEvent->eventClass_ == EventClass::Note &&
           static_cast<const NoteEvent*>(midiEvent)->Velocity() > 0;
}

bool MidiEvent::IsNoteOff(const MidiEvent* midiEvent) {
    if (!midiEvent) return false;
    if (midiEvent->commandCode_ == MidiCommandCode::NoteOff) return true;
    return midiEvent->commandCode_ == MidiCommandCode::NoteOn && midiEvent->eventClass_ == EventClass::Note &&
           static_cast<const NoteEvent*>(midiEvent)->Velocity() == 0;
}

bool MidiEvent::IsEndTrack(const MidiEvent* midiEvent) {
    return midiEvent && midiEvent->eventClass_ == EventClass::Meta &&
           static_cast<const MetaEvent*>(midiEvent)->MetaEventType() == MetaEventType::EndTrack;
}

MidiEventPtr MidiEvent::ReadNextEvent(MidiByteReader& reader, const MidiEvent* previous) {
    int deltaTime = ReadVarInt(reader);
    uint8_t status = reader.ReadByte();
    MidiCommandCode code;
    int channel;
    if (status & 0x80) {
        if (status >= 0xF0) {
            code = static_cast<MidiCommandCode>(status);
            channel = 1;
        } else {
            // 0x92 splits into NoteOn and channel 3.
            code = static_cast<MidiCommandCode>(status & 0xF0);
            channel = (status & 0x0F) + 1;
        }
    } else {
        if (!previous) throw MidiFormatException("Running status without a previous event");
        // A data byte such as 0x3C after a NoteOn on channel 3 starts another NoteOn on channel 3.
        code = previous->CommandCode();
        channel = previous->channel_;
        // The byte is the first data byte of this event.
        reader.SetPosition(reader.Position() - 1);
    }

    MidiEventPtr midiEvent;
    ReadNote readNote = ReadNote::None;
    switch (code) {
        case MidiCommandCode::NoteOff:
        case MidiCommandCode::KeyAfterTouch:
            midiEvent = MakeEvent<NoteEvent>(reader);
            readNote = ReadNote::Note;
            break;
        case MidiCommandCode::NoteOn:
            midiEvent = MakeEvent<NoteOnEvent>(reader);
            readNote = ReadNote::NoteOn;
            break;
        case MidiCommandCode::ControlChange:
            midiEvent = MakeEvent<ControlChangeEvent>(reader);
            break;
        case MidiCommandCode::PatchChange:
            midiEvent = MakeEvent<PatchChangeEvent>(reader);
            break;
        case MidiCommandCode::ChannelAfterTouch:
            midiEvent = MakeEvent<ChannelAfterTouchEvent>(reader);
            break;
        case MidiCommandCode::PitchWheelChange:
            midiEvent = MakeEvent<PitchWheelChangeEvent>(reader);
            break;
        case MidiCommandCode::Sysex:
            midiEvent = SysexEvent::ReadSysexEvent(reader);
            break;
        case MidiCommandCode::Eox:
            midiEvent = SysexEscapeEvent::ReadEscapeEvent(reader);
            break;
        case MidiCommandCode::MetaEvent:
            midiEvent = MetaEvent::ReadMetaEvent(reader);
            break;
        case MidiCommandCode::TimingClock:
        case MidiCommandCode::StartSequence:
        case MidiCommandCode::ContinueSequence:
        case MidiCommandCode::StopSequence:
            midiEvent = MakeEvent<MidiEvent>();
            break;
        // AutoSensing has a name but no case here, so it is refused like an unnamed code.
        default:
            throw MidiFormatException("Unsupported MIDI Command Code " + HexByte(static_cast<uint8_t>(code)));
    }
    // Set last, because the constructors above are given neither channel nor delta time.
    // AbsoluteTime is not derived from the delta here.
    MidiEvent& read = *midiEvent;
    read.channel_ = static_cast<uint8_t>(channel);
    read.deltaTime_ = deltaTime;
    read.commandCode_ = code;
    // Destroy looks at this mark for arena events alone; heap events go through the virtual
    // destructor.
    if (read.inArena_) read.readNote_ = readNote;
    return midiEvent;
}
