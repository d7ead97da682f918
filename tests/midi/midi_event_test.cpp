/*
 * Checks single MIDI events byte by byte: the variable-length numbers used for delta times,
 * export, channel limits, classification, text, short messages, cloning and the shared event
 * pointer. Export takes the gap from the caller's running tick to the event's own tick, writes it
 * as a variable-length number followed by the status byte, and then moves the running tick on. The
 * tests of failed exports therefore also check that the writer is still empty and the running tick
 * unchanged. Bytes are compared as hex text so that a mismatch is readable.
 */
#include <gtest/gtest.h>

#include "MidiTestBytes.h"
#include "midi/ControlChangeEvent.h"
#include "midi/MetaEvent.h"
#include "midi/NoteOnEvent.h"

TEST(VarInt, ReadsUpToFourBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        int value;
    };
    // Each byte gives its low seven bits, and a set top bit says that another follows: 81 00 is 1
    // * 128 + 0 = 0x80, and 81 80 80 00 is 1 << 21 = 0x200000. Four bytes hold 28 bits, so
    // 0x0FFFFFFF is the largest value.
    for (const Case& c : {Case{Bytes({0x00}), 0}, Case{Bytes({0x7F}), 0x7F}, Case{Bytes({0x81, 0x00}), 0x80},
                          Case{Bytes({0x81, 0x80, 0x80, 0x00}), 0x200000},
                          Case{Bytes({0xFF, 0xFF, 0xFF, 0x7F}), 0x0FFFFFFF}}) {
        MidiByteReader reader(c.bytes);
        EXPECT_EQ(MidiEvent::ReadVarInt(reader), c.value) << Hex(c.bytes);
        // A reader left short of or past the last byte would misread whatever follows the number.
        EXPECT_EQ(reader.Position(), c.bytes.size()) << Hex(c.bytes);
    }
}

TEST(VarInt, FifthByteIsNeverRead) {
    // The fourth byte still asks for another, so the number is refused there and the reader stays
    // at 4, before the closing 00.
    auto bytes = Bytes({0x80, 0x80, 0x80, 0x80, 0x00});
    MidiByteReader reader(bytes);
    EXPECT_THROW(
        try { MidiEvent::ReadVarInt(reader); } catch (const MidiFormatException& e) {
            EXPECT_STREQ(e.what(), "Invalid Var Int");
            // Rethrown after the text check, so that EXPECT_THROW still sees the exception and
            // checks its type.
            throw;
        },
        MidiFormatException);
    EXPECT_EQ(reader.Position(), 4u);
}

TEST(VarInt, ShortInputIsAFormatError) {
    auto bytes = Bytes({0x81, 0x80});
    MidiByteReader reader(bytes);
    EXPECT_THROW(MidiEvent::ReadVarInt(reader), MidiFormatException);
}

TEST(VarInt, WritesSevenBitGroupsMostSignificantFirst) {
    struct Case {
        int value;
        std::vector<uint8_t> bytes;
    };
    // The cases stand on both sides of a length change: 0x7F is the last value in one byte, 0x80
    // the first in two, and 0x3FFF (127 * 128 + 127) the last in two.
    for (const Case& c : {Case{0, Bytes({0x00})}, Case{0x7F, Bytes({0x7F})}, Case{0x80, Bytes({0x81, 0x00})},
                          Case{0x3FFF, Bytes({0xFF, 0x7F})}, Case{0x200000, Bytes({0x81, 0x80, 0x80, 0x00})},
                          Case{0x0FFFFFFF, Bytes({0xFF, 0xFF, 0xFF, 0x7F})}}) {
        MidiByteWriter writer;
        MidiEvent::WriteVarInt(writer, c.value);
        EXPECT_EQ(Hex(writer.Bytes()), Hex(c.bytes)) << c.value;
    }
}

TEST(VarInt, OutOfRangeValuesWriteNothing) {
    struct Case {
        int value;
        const char* message;
    };
    // The nearest values outside 0 to 0x0FFFFFFF. A refused value must not leave a half-written
    // number in the output.
    for (const Case& c : {Case{-1, "Cannot write a negative Var Int"},
                          Case{0x10000000, "Maximum allowed Var Int is 0x0FFFFFFF"}}) {
        MidiByteWriter writer;
        try {
            MidiEvent::WriteVarInt(writer, c.value);
            ADD_FAILURE() << c.value;
        } catch (const MidiRangeException& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_STREQ(e.ParamName(), "value");
        }
        EXPECT_TRUE(writer.Bytes().empty());
    }
}

TEST(MidiEventExport, WritesDeltaAndFullStatusByte) {
    MidiEvent plain(100, 3, MidiCommandCode::ControlChange);
    // The event stands at the running tick, so its delta is 0; channel 3 adds 2 to the code B0.
    int64_t running = 100;
    MidiByteWriter writer;
    plain.Export(running, writer);
    EXPECT_EQ(Hex(writer.Bytes()), "00 B2");
    EXPECT_EQ(running, 100);

    // From tick 0 the same event has a delta of 100, or 64 in hex, and export moves the running
    // tick up to 100.
    running = 0;
    MidiByteWriter later;
    plain.Export(running, later);
    EXPECT_EQ(Hex(later.Bytes()), "64 B2");
    EXPECT_EQ(running, 100);

    // System events carry channel 1 and so are written with their own code; meta events as FF.
    EXPECT_EQ(Hex(ExportBytes(MidiEvent(0, 1, MidiCommandCode::TimingClock))), "00 F8");
    EXPECT_EQ(Hex(ExportBytes(MetaEvent(MetaEventType::EndTrack, 0, 0))), "00 FF 2F 00");
}

TEST(MidiEventExport, UnsortedEventWritesNothing) {
    NoteOnEvent note(100, 1, 60, 100, 10);
    // One tick past the event, which would make the delta -1.
    int64_t running = 101;
    MidiByteWriter writer;
    EXPECT_EQ(ErrorText([&] { note.Export(running, writer); }), "Can't export unsorted MIDI events");
    EXPECT_TRUE(writer.Bytes().empty());
    EXPECT_EQ(running, 101);
    // The same call again, now for the exception type, as the check above looks at the message
    // only. It fails alike because the first failure left the running tick at 101.
    EXPECT_THROW(note.Export(running, writer), MidiFormatException);
}

TEST(MidiEventExport, GapBeyondVarIntRangeFailsInsteadOfWrapping) {
    // Cut to 32 bits, this gap of 2^32 + 5 ticks would become 5 and be written as a valid but
    // wrong delta, so the range check has to see the 64-bit value.
    MidiEvent plain((int64_t{1} << 32) + 5, 1, MidiCommandCode::TimingClock);
    int64_t running = 0;
    MidiByteWriter writer;
    EXPECT_EQ(ErrorText([&] { plain.Export(running, writer); }), "Maximum allowed Var Int is 0x0FFFFFFF");
    EXPECT_TRUE(writer.Bytes().empty());
    EXPECT_EQ(running, 0);
}

TEST(MidiEventExport, RunningStatusIsNeverWritten) {
    MidiByteWriter writer;
    int64_t running = 0;
    // Both events have status 80. The MIDI file format lets the second leave it out, but export
    // repeats it, so its bytes can be read without the event before.
    NoteEvent(0, 1, MidiCommandCode::NoteOff, 60, 0).Export(running, writer);
    NoteEvent(0, 1, MidiCommandCode::NoteOff, 62, 0).Export(running, writer);
    EXPECT_EQ(Hex(writer.Bytes()), "00 80 3C 00 00 80 3E 00");
}

TEST(MidiEventChannel, OutOfRangeLeavesChannel) {
    MidiEvent plain(0, 4, MidiCommandCode::ControlChange);
    for (int bad : {0, 17}) {
        try {
            plain.SetChannel(bad);
            ADD_FAILURE() << bad;
        } catch (const MidiRangeException& e) {
            EXPECT_EQ(std::string(e.what()), "Channel must be 1-16 (Got " + std::to_string(bad) + ")");
            EXPECT_STREQ(e.ParamName(), "value");
        }
        // A refused value is not stored, so the earlier channel stays.
        EXPECT_EQ(plain.GetChannel(), 4);
    }
    EXPECT_EQ(ErrorText([] { MidiEvent(0, 0, MidiCommandCode::NoteOn); }), "Channel must be 1-16 (Got 0)");
}

TEST(MidiEventClassify, NoteOnNoteOffAndEndTrack) {
    auto on = MakeEvent<NoteOnEvent>(0, 1, 60, 100, 10);
    // A note-on with velocity 0 counts as a note-off, the usual MIDI convention.
    auto ending = MakeEvent<NoteOnEvent>(0, 1, 60, 0, -1);
    auto off = MakeEvent<NoteEvent>(0, 1, MidiCommandCode::NoteOff, 60, 64);
    auto pressure = MakeEvent<NoteEvent>(0, 1, MidiCommandCode::KeyAfterTouch, 60, 0);
    auto endTrack = MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, 0);
    auto marker = MakeEvent<MidiEvent>(0, 1, MidiCommandCode::NoteOn);  // a plain event used as a marker
    // A null pointer is a valid argument: the three checks answer false for it.
    MidiEventPtr missing;

    EXPECT_TRUE(MidiEvent::IsNoteOn(on));
    EXPECT_FALSE(MidiEvent::IsNoteOff(on));
    EXPECT_TRUE(MidiEvent::IsNoteOff(ending));
    EXPECT_FALSE(MidiEvent::IsNoteOn(ending));
    EXPECT_TRUE(MidiEvent::IsNoteOff(off));
    EXPECT_FALSE(MidiEvent::IsNoteOff(pressure));
    EXPECT_FALSE(MidiEvent::IsNoteOn(pressure));
    EXPECT_FALSE(MidiEvent::IsNoteOn(missing));
    EXPECT_FALSE(MidiEvent::IsNoteOff(missing));
    EXPECT_FALSE(MidiEvent::IsEndTrack(missing));
    EXPECT_TRUE(MidiEvent::IsEndTrack(endTrack));
    EXPECT_FALSE(MidiEvent::IsEndTrack(MakeEvent<MetaEvent>(MetaEventType::Copyright, 0, 0)));
    // The code alone is not enough: the marker has the NoteOn code but is not a note event, so it
    // has no velocity to decide by.
    EXPECT_FALSE(MidiEvent::IsNoteOn(marker));
    EXPECT_FALSE(MidiEvent::IsNoteOff(marker));
}

TEST(MidiEventText, NamesCodeAndChannel) {
    EXPECT_EQ(MidiEvent(480, 1, MidiCommandCode::NoteOn).ToString(), "480 NoteOn Ch: 1");
    // System codes are printed without a channel, and a code without a name as its decimal number:
    // 0xF9 is 249.
    EXPECT_EQ(MidiEvent(0, 1, MidiCommandCode::TimingClock).ToString(), "0 TimingClock");
    EXPECT_EQ(MidiEvent(7, 1, static_cast<MidiCommandCode>(0xF9)).ToString(), "7 249");
}

TEST(MidiEventShortMessage, BaseIsCodePlusChannel) {
    EXPECT_EQ(MidiEvent(0, 3, MidiCommandCode::ControlChange).GetAsShortMessage(), 0xB2);
    // The status takes the low byte, the note number the second and the velocity the third: 0x81 +
    // 0x3C00 + 0x400000 = 0x403C81.
    EXPECT_EQ(NoteEvent(0, 2, MidiCommandCode::NoteOff, 60, 64).GetAsShortMessage(),
              0x81 + 60 * 256 + 64 * 65536);
}

TEST(MidiEventClone, CopiesEveryField) {
    ControlChangeEvent controller(240, 5, MidiController::Sustain, 127);
    // These fields are not constructor arguments, so a clone rebuilt from those arguments alone
    // would lose them.
    controller.StartTime = 1.5f;
    controller.EndTime = 2.5f;
    controller.Duration = 1.0f;
    controller.SustainEndTime = -500;
    controller.SustainDuration = -500;
    controller.Scheduled = true;
    controller.Drawn = true;
    controller.RandomValue = 0.25f;
    MidiEventPtr copy = controller.Clone();
    // Clone returns the base pointer, and the checked cast shows that the copy kept its derived
    // type.
    auto clone = EventCast<ControlChangeEvent>(copy);
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.Get(), &controller);
    EXPECT_EQ(clone->AbsoluteTime, 240);
    EXPECT_EQ(clone->GetChannel(), 5);
    EXPECT_EQ(clone->Controller(), MidiController::Sustain);
    EXPECT_EQ(clone->ControllerValue(), 127);
    EXPECT_EQ(clone->StartTime, 1.5f);
    EXPECT_EQ(clone->EndTime, 2.5f);
    EXPECT_EQ(clone->Duration, 1.0f);
    EXPECT_EQ(clone->SustainEndTime, -500);
    EXPECT_EQ(clone->SustainDuration, -500);
    EXPECT_TRUE(clone->Scheduled);
    EXPECT_TRUE(clone->Drawn);
    EXPECT_EQ(clone->RandomValue, 0.25f);

    // An event read from bytes has a stored delta time (10 in hex is 16), which a clone has to
    // carry over as well.
    auto read = ReadOne(Bytes({0x10, 0xF8}));
    read->StartTime = 3;
    MidiEventPtr plainCopy = read->Clone();
    EXPECT_EQ(plainCopy->DeltaTime(), 16);
    EXPECT_EQ(plainCopy->CommandCode(), MidiCommandCode::TimingClock);
    EXPECT_EQ(plainCopy->StartTime, 3);
}

TEST(EventPtr, SharesOneEventAndFreesItWithTheLastReference) {
    // Static because a local class cannot use the ordinary locals of its function.
    static int alive = 0;
    struct Counted : MidiEvent {
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    {
        EventPtr<Counted> first = MakeEvent<Counted>();
        MidiEventPtr second = first;
        std::vector<MidiEventPtr> list{first, second};
        EXPECT_EQ(alive, 1);
        first.Reset();
        second.Reset();
        EXPECT_EQ(alive, 1);
        // A reference made again from the raw pointer joins the same count.
        MidiEventPtr again(list[0].Get());
        // Now only the reference made from the raw pointer is left. With a separate count,
        // clearing the list would have destroyed the event under it.
        list.clear();
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}
