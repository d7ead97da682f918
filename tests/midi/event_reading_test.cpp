/*
 * Feeds hand-written byte sequences to the event reader and checks how it picks the kind of event.
 * The main subject is running status: a byte below 0x80 in the status position makes the reader
 * give that byte back and reuse the previous event's command and channel. The remaining tests
 * cover plain system events, refused command codes and input that ends too early.
 */
#include <gtest/gtest.h>

#include "MidiTestBytes.h"
#include "midi/ControlChangeEvent.h"
#include "midi/NoteOnEvent.h"
#include "midi/SysexEvent.h"
#include "midi/TextEvent.h"

namespace {
// Reads events until the bytes run out, each with the previous one for running status.
std::vector<MidiEventPtr> ReadAll(const std::vector<uint8_t>& bytes) {
    MidiByteReader reader(bytes);
    std::vector<MidiEventPtr> events;
    while (reader.Remaining() > 0) {
        // The raw pointer stays valid during the call because the vector still holds the previous
        // event; the new one is added only after the read returns.
        events.push_back(MidiEvent::ReadNextEvent(reader, events.empty() ? nullptr : events.back().Get()));
    }
    return events;
}
}  // namespace

TEST(EventReading, RunningStatusAfterChannelEvents) {
    // The second event has no status byte: after delta 0x10 comes 3E, which is below 0x80, so 90
    // is used again.
    auto events = ReadAll(Bytes({0x00, 0x90, 0x3C, 0x64, 0x10, 0x3E, 0x64}));
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events) {
        auto note = EventCast<NoteOnEvent>(e);
        ASSERT_TRUE(note);
        EXPECT_EQ(note->GetChannel(), 1);
        EXPECT_EQ(note->Velocity(), 100);
        EXPECT_EQ(note->AbsoluteTime, 0);  // the file reader sets ticks
    }
    EXPECT_EQ(EventCast<NoteOnEvent>(events[0])->GetNoteNumber(), 60);
    EXPECT_EQ(EventCast<NoteOnEvent>(events[1])->GetNoteNumber(), 62);
    EXPECT_EQ(events[0]->DeltaTime(), 0);
    EXPECT_EQ(events[1]->DeltaTime(), 16);

    // This splits into 9F 3C 64, then 3C 00 under running status, then B3 40 7F after delta 5,
    // then 40 00 under the new status B3.
    auto mixed =
        ReadAll(Bytes({0x00, 0x9F, 0x3C, 0x64, 0x00, 0x3C, 0x00, 0x05, 0xB3, 0x40, 0x7F, 0x00, 0x40, 0x00}));
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[0]->GetChannel(), 16);
    EXPECT_EQ(mixed[1]->GetChannel(), 16);
    // A note-on with velocity 0 counts as a note-off.
    EXPECT_TRUE(MidiEvent::IsNoteOff(mixed[1]));
    auto pedalUp = EventCast<ControlChangeEvent>(mixed[3]);
    ASSERT_TRUE(pedalUp);
    EXPECT_EQ(pedalUp->GetChannel(), 4);
    EXPECT_EQ(pedalUp->ControllerValue(), 0);
}

TEST(EventReading, RunningStatusAfterMetaSysexAndPlainEvents) {
    // The given-back byte becomes the meta type.
    auto meta = ReadAll(Bytes({0x00, 0xFF, 0x01, 0x01, 0x41, 0x00, 0x03, 0x01, 0x42}));
    ASSERT_EQ(meta.size(), 2u);
    auto name = EventCast<TextEvent>(meta[1]);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->MetaEventType(), MetaEventType::SequenceTrackName);
    EXPECT_EQ(name->Text, "B");

    // The second event is 00 05 F7. Its 05 is given back and so becomes the first data byte, not a
    // length.
    auto sysex = ReadAll(Bytes({0x00, 0xF0, 0x01, 0xF7, 0x00, 0x05, 0xF7}));
    ASSERT_EQ(sysex.size(), 2u);
    auto second = EventCast<SysexEvent>(sysex[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(Hex(second->Data), "05");

    // A clock has no data, so after delta 5 the byte 7F is only looked at and remains unread.
    auto clocks = Bytes({0x00, 0xF8, 0x05, 0x7F});
    MidiByteReader reader(clocks);
    MidiEventPtr first = MidiEvent::ReadNextEvent(reader, nullptr);
    MidiEventPtr again = MidiEvent::ReadNextEvent(reader, first.Get());
    EXPECT_EQ(again->CommandCode(), MidiCommandCode::TimingClock);
    EXPECT_EQ(again->DeltaTime(), 5);
    EXPECT_EQ(reader.Position(), 3u);  // the status byte was given back
}

TEST(EventReading, SystemRealTimeEventsArePlain) {
    for (int code : {0xF8, 0xFA, 0xFB, 0xFC}) {
        auto bytes = Bytes({0x00, code});
        MidiEventPtr read = ReadOne(bytes);
        // Compares the exact class, since a cast to the base would also accept a derived event.
        EXPECT_EQ(typeid(*read), typeid(MidiEvent));
        EXPECT_EQ(static_cast<int>(read->CommandCode()), code);
        EXPECT_EQ(read->GetChannel(), 1);
    }
    EXPECT_EQ(ReadOne(Bytes({0x00, 0xF8}))->ToString(), "0 TimingClock");
}

TEST(EventReading, UnsupportedCodes) {
    for (int code : {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF9, 0xFD, 0xFE}) {
        std::string expected = "Unsupported MIDI Command Code " + Hex(Bytes({code}));
        EXPECT_EQ(ErrorText([&] { ReadOne(Bytes({0x00, code})); }), expected);
        EXPECT_THROW(ReadOne(Bytes({0x00, code})), MidiFormatException);
    }
    // A code taken over by running status is refused the same way.
    MidiEvent marker(0, 1, static_cast<MidiCommandCode>(0xF9));
    EXPECT_EQ(ErrorText([&] { ReadOne(Bytes({0x00, 0x10}), &marker); }), "Unsupported MIDI Command Code F9");
}

TEST(EventReading, RunningStatusWithoutPreviousEventFails) {
    // 3C is no status byte, and without a previous event there is no command to take over.
    EXPECT_THROW(ReadOne(Bytes({0x00, 0x3C, 0x64})), MidiFormatException);
}

TEST(EventReading, ShortInputIsAFormatError) {
    // The inputs end at different points: before the delta, before the status, within or before
    // the data bytes, and after 0x81, whose top bit announces another delta byte.
    for (const auto& bytes : {Bytes({}), Bytes({0x00}), Bytes({0x00, 0x90, 0x3C}), Bytes({0x00, 0xB0}),
                              Bytes({0x81}), Bytes({0x00, 0xC0})}) {
        EXPECT_THROW(ReadOne(bytes), MidiFormatException) << Hex(bytes);
    }
}
