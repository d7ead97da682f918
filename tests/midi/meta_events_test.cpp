/*
 * Covers meta events and system-exclusive events: reading them from bytes, describing them,
 * writing them back, building them directly and cloning them. Most tests go through a small helper
 * that puts a zero delta in front of the event bytes, and a matching one that strips it from the
 * export. Length handling is the recurring theme, because kinds differ in whether they reject a
 * wrong declared length, skip the surplus, or keep whatever arrived. The cloning test separates
 * classes that copy every field from those rebuilt through a constructor.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MidiTestBytes.h"
#include "midi/ByteEncoding.h"
#include "midi/KeySignatureEvent.h"
#include "midi/RawMetaEvent.h"
#include "midi/SequencerSpecificEvent.h"
#include "midi/SmpteOffsetEvent.h"
#include "midi/SysexEvent.h"
#include "midi/TempoEvent.h"
#include "midi/TextEvent.h"
#include "midi/TimeSignatureEvent.h"
#include "midi/TrackSequenceNumberEvent.h"

namespace {
// The event after a delta time of 0.
MidiEventPtr ReadAtZero(const std::vector<uint8_t>& eventBytes) {
    // The reader expects a delta time before every event, so the cases can leave it out.
    return ReadOne(Concat({Bytes({0x00}), eventBytes}));
}

std::string ExportAtZero(const MidiEventPtr& midiEvent) {
    std::vector<uint8_t> bytes = ExportBytes(*midiEvent);
    // The event sits at tick 0 and the export starts from running tick 0, so exactly one zero
    // delta byte comes first. Dropping it below makes the result comparable with the input.
    EXPECT_EQ(bytes.at(0), 0x00);
    return Hex(std::vector<uint8_t>(bytes.begin() + 1, bytes.end()));
}
}  // namespace

// Each case: the bytes of one event, its text, its declared length and what it writes back.
TEST(MetaEventReading, ReadsDescribesAndWritesBack) {
    // An empty written field means the export equals the input. It is filled only where the reader
    // accepts bytes that the writer does not reproduce.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
        int declaredLength;
        std::vector<uint8_t> written;
    };
    // Tempo bytes 07 A1 20 form 500000 microseconds per quarter, and 60000000 / 500000 gives 120
    // bpm. The second time signature byte is a power of two, so 3 shows as 8, while 0 and 6 show
    // as unknown. The key byte FD is signed and means -3. A track number is read only when the
    // length is 2; with length 0 or 3 it becomes 0 and is written as two zero bytes. End-of-track
    // data is dropped on export.
    const Case cases[] = {
        {Bytes({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}), "0 SetTempo 120bpm (500000)", 3, {}},
        {Bytes({0xFF, 0x51, 0x03, 0x00, 0x00, 0x00}), "0 SetTempo 0bpm (0)", 3, {}},
        {Bytes({0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08}),
         "0 TimeSignature 6/8 TicksInClick:24 32ndsInQuarterNote:8",
         4,
         {}},
        {Bytes({0xFF, 0x58, 0x04, 0x06, 0x00, 0x18, 0x08}),
         "0 TimeSignature 6/Unknown (0) TicksInClick:24 32ndsInQuarterNote:8",
         4,
         {}},
        {Bytes({0xFF, 0x58, 0x04, 0x06, 0x06, 0x18, 0x08}),
         "0 TimeSignature 6/Unknown (6) TicksInClick:24 32ndsInQuarterNote:8",
         4,
         {}},
        {Bytes({0xFF, 0x59, 0x02, 0xFD, 0x01}), "0 KeySignature -3 1", 2, {}},
        {Bytes({0xFF, 0x54, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05}), "0 SmpteOffset 1:2:3:4:5", 5, {}},
        {Concat({Bytes({0xFF, 0x03, 0x05}), Bytes(std::string("Piano"))}),
         "0 SequenceTrackName Piano",
         5,
         {}},
        // A zero byte ends the text; the actual length is written back.
        {Concat({Bytes({0xFF, 0x03, 0x06}), Bytes(std::string("Piano")), Bytes({0x00})}),
         "0 SequenceTrackName Piano", 6, Concat({Bytes({0xFF, 0x03, 0x05}), Bytes(std::string("Piano"))})},
        {Bytes({0xFF, 0x02, 0x00}), "0 Copyright ", 0, {}},
        {Bytes({0xFF, 0x2F, 0x00}), "0 EndTrack", 0, {}},
        {Bytes({0xFF, 0x2F, 0x02, 0xAA, 0xBB}), "0 EndTrack", 2, Bytes({0xFF, 0x2F, 0x00})},
        {Bytes({0xFF, 0x00, 0x02, 0x00, 0x07}), "0 TrackSequenceNumber 7", 2, {}},
        {Bytes({0xFF, 0x00, 0x00}), "0 TrackSequenceNumber 0", 0, Bytes({0xFF, 0x00, 0x02, 0x00, 0x00})},
        {Bytes({0xFF, 0x00, 0x03, 0x01, 0x02, 0x03}), "0 TrackSequenceNumber 0", 3,
         Bytes({0xFF, 0x00, 0x02, 0x00, 0x00})},
        {Bytes({0xFF, 0x20, 0x01, 0x05}), "0 MidiChannel 05", 1, {}},
        {Bytes({0xFF, 0x21, 0x01, 0x00}), "0 MidiPort 00", 1, {}},
        {Bytes({0xFF, 0x7E, 0x01, 0x33}), "0 126 33", 1, {}},
        {Bytes({0xFF, 0x7F, 0x03, 0x00, 0x00, 0x41}), "0 SequencerSpecific 00 00 41", 3, {}},
        {Bytes({0xFF, 0x7F, 0x00}), "0 SequencerSpecific", 0, {}},
    };
    for (const Case& c : cases) {
        MidiEventPtr read = ReadAtZero(c.bytes);
        auto meta = EventCast<MetaEvent>(read);
        ASSERT_TRUE(meta) << c.text;
        EXPECT_EQ(meta->ToString(), c.text);
        EXPECT_EQ(meta->CommandCode(), MidiCommandCode::MetaEvent);
        EXPECT_EQ(meta->GetChannel(), 1);
        // Byte 0 is the FF status, so byte 1 holds the type, whether or not that type has a name.
        EXPECT_EQ(static_cast<int>(meta->MetaEventType()), c.bytes[1]) << c.text;
        // This is the length as read, not the length written. The zero-terminated title declares 6
        // bytes yet exports 5.
        EXPECT_EQ(meta->MetaDataLength(), c.declaredLength) << c.text;
        EXPECT_EQ(ExportAtZero(read), Hex(c.written.empty() ? c.bytes : c.written)) << c.text;
    }
}

// Checks which class the reader creates for each type number, and the decoded fields behind the
// texts tested above.
TEST(MetaEventReading, BuildsTheClassOfItsType) {
    auto tempo = EventCast<TempoEvent>(ReadAtZero(Bytes({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})));
    ASSERT_TRUE(tempo);
    EXPECT_EQ(tempo->MicrosecondsPerQuarterNote, 500000);
    EXPECT_DOUBLE_EQ(tempo->GetTempo(), 120.0);
    auto stopped = EventCast<TempoEvent>(ReadAtZero(Bytes({0xFF, 0x51, 0x03, 0x00, 0x00, 0x00})));
    // Zero microseconds per quarter gives positive infinity here, although the event's text shows
    // 0bpm.
    EXPECT_TRUE(std::isinf(stopped->GetTempo()) && stopped->GetTempo() > 0);

    auto time = EventCast<TimeSignatureEvent>(ReadAtZero(Bytes({0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08})));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->GetTimeSignature(), "6/8");
    EXPECT_EQ(time->Numerator, 6);
    EXPECT_EQ(time->DenominatorPower, 3);
    EXPECT_EQ(time->TicksInClick, 24);
    EXPECT_EQ(time->ThirtySecondsInQuarterNote, 8);

    auto key = EventCast<KeySignatureEvent>(ReadAtZero(Bytes({0xFF, 0x59, 0x02, 0xFD, 0x01})));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->SharpsOrFlats, -3);
    EXPECT_EQ(key->MajorOrMinor, 1);

    // The type numbers 1 to 9 share one text class.
    for (int type = 0x01; type <= 0x09; ++type) {
        auto text = EventCast<TextEvent>(ReadAtZero(Bytes({0xFF, type, 0x01, 0x41})));
        ASSERT_TRUE(text) << type;
        EXPECT_EQ(text->Text, "A");
    }
    EXPECT_TRUE(EventCast<TrackSequenceNumberEvent>(ReadAtZero(Bytes({0xFF, 0x00, 0x02, 0x00, 0x07}))));
    // Type 0x20 has a name but no class of its own, so its bytes are kept raw.
    EXPECT_TRUE(EventCast<RawMetaEvent>(ReadAtZero(Bytes({0xFF, 0x20, 0x01, 0x05}))));
    EXPECT_TRUE(EventCast<SequencerSpecificEvent>(ReadAtZero(Bytes({0xFF, 0x7F, 0x00}))));
    auto endTrack = ReadAtZero(Bytes({0xFF, 0x2F, 0x00}));
    // End of track is the base meta class itself. A cast would accept derived classes too, hence
    // the exact type comparison.
    EXPECT_EQ(typeid(*endTrack), typeid(MetaEvent));
    EXPECT_TRUE(MidiEvent::IsEndTrack(endTrack));
}

// A reader that stops too early or too late would make the next event start at the wrong byte, so
// the position is checked after each skip.
TEST(MetaEventReading, SkippedBytesAreConsumedAndNoMore) {
    // Delta, status, type and a length of 0 make four bytes. The 00 90 behind them belongs to the
    // next event.
    auto bytes = Bytes({0x00, 0xFF, 0x00, 0x00, 0x00, 0x90});
    MidiByteReader reader(bytes);
    MidiEvent::ReadNextEvent(reader, nullptr);
    EXPECT_EQ(reader.Position(), 4u);

    // Two data bytes are skipped after the four leading ones, giving position 6 and leaving the
    // final 00 unread.
    auto endTrack = Bytes({0x00, 0xFF, 0x2F, 0x02, 0xAA, 0xBB, 0x00});
    MidiByteReader endReader(endTrack);
    MidiEvent::ReadNextEvent(endReader, nullptr);
    EXPECT_EQ(endReader.Position(), 6u);
}

// Each case supplies as many data bytes as it declares, so the wrong length alone causes the
// error, not the end of the input.
TEST(MetaEventReading, FixedLengthKindsTestTheLengthFirst) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {Bytes({0xFF, 0x51, 0x02, 0x07, 0xA1}), "Invalid tempo length"},
        {Bytes({0xFF, 0x54, 0x04, 1, 2, 3, 4}), "Invalid SMPTE Offset length: Got 4, expected 5"},
        {Bytes({0xFF, 0x58, 0x03, 6, 3, 24}), "Invalid time signature length: Got 3, expected 4"},
        {Bytes({0xFF, 0x59, 0x03, 0xFD, 0x01, 0x00}), "Invalid key signature length"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Concat({Bytes({0x00}), c.bytes});
        // Declared outside the try block so that its position can still be read after the
        // exception.
        MidiByteReader reader(bytes);
        try {
            MidiEvent::ReadNextEvent(reader, nullptr);
            ADD_FAILURE() << c.message;
        } catch (const MidiFormatException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(reader.Position(), 4u) << c.message;  // delta, status, type, length; no data byte
    }
}

TEST(MetaEventReading, ShortInput) {
    // The length announces 5 bytes but only 2 follow.
    EXPECT_EQ(ErrorText([] {
                  ReadAtZero(Bytes({0xFF, 0x7E, 0x05, 0x01, 0x02}));
              }),
              "Failed to read metaevent's data fully");
    // A length far beyond the input is refused before anything is allocated.
    EXPECT_EQ(ErrorText([] {
                  ReadAtZero(Bytes({0xFF, 0x7E, 0xFF, 0xFF, 0xFF, 0x7F, 0x01}));
              }),
              "Failed to read metaevent's data fully");
    // Text and sequencer data keep what arrived.
    auto text = EventCast<TextEvent>(ReadAtZero(Bytes({0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x42})));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text, "AB");
    // The declared length survives even though only two bytes came in; the export below counts the
    // text again and writes 02.
    EXPECT_EQ(text->MetaDataLength(), 0x0FFFFFFF);
    EXPECT_EQ(ExportAtZero(text), "FF 01 02 41 42");
    auto data = EventCast<SequencerSpecificEvent>(ReadAtZero(Bytes({0xFF, 0x7F, 0x05, 0x01})));
    ASSERT_TRUE(data);
    EXPECT_EQ(Hex(data->Data), "01");
    // Fixed-size data, type byte and length fail with the end of the input.
    for (const auto& bytes : {Bytes({0xFF, 0x51, 0x03, 0x07}), Bytes({0xFF}), Bytes({0xFF, 0x51, 0x83}),
                              Bytes({0xFF, 0x00, 0x02, 0x00})}) {
        // The cases are a tempo with one of three bytes, a status without a type, a length whose
        // 0x83 promises another byte, and a track number with one of two bytes.
        EXPECT_THROW(ReadAtZero(bytes), MidiFormatException) << Hex(bytes);
    }
}

// Text is held as UTF-8 in memory and stored as one Latin-1 byte per character in the event.
TEST(ByteEncodingText, LatinOneBothWays) {
    auto text = EventCast<TextEvent>(ReadAtZero(Bytes({0xFF, 0x05, 0x04, 0x63, 0x61, 0x66, 0xE9})));
    ASSERT_TRUE(text);
    // The single byte E9 turns into the two bytes C3 A9. The export reverses this, so its length
    // is again 4, although the string holds five bytes.
    EXPECT_EQ(text->Text, "caf\xC3\xA9");
    EXPECT_EQ(ExportAtZero(text), "FF 05 04 63 61 66 E9");

    std::vector<uint8_t> all;
    // Starts at 1 because a zero byte would end the decoded text at once.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
    std::string decoded = ByteEncoding::Instance.GetString(all);
    EXPECT_EQ(Hex(ByteEncoding::Instance.GetBytes(decoded)), Hex(all));
    // Decoding stops at the zero, so the 42 behind it is lost.
    EXPECT_EQ(ByteEncoding::Instance.GetString(Bytes({0x41, 0x00, 0x42})), "A");
    // Characters beyond Latin-1 keep their low eight bits; a stray byte stands for itself.
    EXPECT_EQ(Hex(ByteEncoding::Instance.GetBytes("\xE2\x82\xAC")), "AC");
    // FF cannot begin a UTF-8 sequence, so it passes through as one byte and Z is read normally
    // after it.
    EXPECT_EQ(Hex(ByteEncoding::Instance.GetBytes("\xFFZ")), "FF 5A");
}

TEST(SysexReading, KeepsLengthBytesAndSurvivesTheEndOfInput) {
    // The 05 after F0 looks like a length but is stored as data. Reading goes on until F7, which
    // is not stored and is added again on export.
    auto bytes = Bytes({0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    auto sysex = EventCast<SysexEvent>(ReadAtZero(bytes));
    ASSERT_TRUE(sysex);
    EXPECT_EQ(Hex(sysex->Data), "05 7E 7F 09 01");
    EXPECT_EQ(sysex->CommandCode(), MidiCommandCode::Sysex);
    EXPECT_EQ(sysex->GetChannel(), 1);
    // Each byte is followed by a space, so the text ends with one.
    EXPECT_EQ(sysex->ToString(), "0 Sysex: 5 bytes\r\n05 7E 7F 09 01 ");
    EXPECT_EQ(ExportAtZero(sysex), Hex(bytes));
    EXPECT_FALSE(MidiEvent::IsEndTrack(sysex));

    // There is no closing F7 here; the end of the input finishes the event and what arrived is
    // kept, without an exception.
    auto cut = Bytes({0x00, 0xF0, 0x43, 0x12});
    MidiByteReader reader(cut);
    auto cutSysex = EventCast<SysexEvent>(MidiEvent::ReadNextEvent(reader, nullptr));
    ASSERT_TRUE(cutSysex);
    EXPECT_EQ(Hex(cutSysex->Data), "43 12");
    EXPECT_EQ(reader.Remaining(), 0u);

    auto empty = EventCast<SysexEvent>(ReadAtZero(Bytes({0xF0, 0xF7})));
    // Without data the heading and its line break remain.
    EXPECT_EQ(empty->ToString(), "0 Sysex: 0 bytes\r\n");
}

TEST(MetaEventBuild, CreatingConstructors) {
    TempoEvent tempo(500000, 0);
    EXPECT_EQ(tempo.MetaEventType(), MetaEventType::SetTempo);
    // With no bytes the trailing space after the name disappears as well.
    EXPECT_EQ(tempo.MetaDataLength(), 3);
    EXPECT_EQ(Hex(ExportBytes(tempo)), "00 FF 51 03 07 A1 20");

    // The base class can stand for a type that normally has its own class; it then writes just the
    // type and a zero length.
    MetaEvent placeholder(MetaEventType::Copyright, 0, 0);
    EXPECT_EQ(placeholder.GetChannel(), 1);
    EXPECT_EQ(Hex(ExportBytes(placeholder)), "00 FF 02 00");

    SequencerSpecificEvent data(Bytes({0x00, 0x00, 0x41}), 960);
    EXPECT_EQ(data.MetaDataLength(), 3);
    EXPECT_EQ(data.ToString(), "960 SequencerSpecific 00 00 41");
    EXPECT_EQ(SequencerSpecificEvent({}, 960).ToString(), "960 SequencerSpecific");

    // Type 0x60 has no name, so the text shows its decimal number, 96. The length comes from the
    // two bytes passed in.
    RawMetaEvent raw(static_cast<MetaEventType>(0x60), 5, Bytes({0x01, 0xAB}));
    EXPECT_EQ(raw.MetaDataLength(), 2);
    EXPECT_EQ(raw.ToString(), "5 96 01 AB");
}

TEST(MetaEventClone, CopyOrRebuildByClass) {
    // Kinds that copy every field, timing fields and delta time included.
    for (const auto& bytes :
         {Bytes({0x10, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}), Bytes({0x10, 0xFF, 0x03, 0x02, 0x41, 0x42}),
          Bytes({0x10, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08}),
          Bytes({0x10, 0xFF, 0x59, 0x02, 0xFD, 0x01}),
          Bytes({0x10, 0xFF, 0x54, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05}),
          Bytes({0x10, 0xFF, 0x00, 0x02, 0x00, 0x07}), Bytes({0x10, 0xF0, 0x01, 0xF7})}) {
        MidiEventPtr read = ReadOne(bytes);
        // Reading leaves the tick at 0, so it is set here to match the delta of 0x10, which is 16.
        // The other fields get values unlike their defaults, so a field left out of the copy would
        // be noticed.
        read->AbsoluteTime = 16;
        read->StartTime = 1.25f;
        read->Drawn = true;
        MidiEventPtr clone = read->Clone();
        EXPECT_NE(clone, read);
        // Cloning through the base handle must still produce the derived class.
        EXPECT_EQ(typeid(*clone), typeid(*read)) << Hex(bytes);
        EXPECT_EQ(clone->ToString(), read->ToString());
        EXPECT_EQ(clone->DeltaTime(), 16) << Hex(bytes);
        EXPECT_EQ(clone->StartTime, 1.25f) << Hex(bytes);
        EXPECT_TRUE(clone->Drawn) << Hex(bytes);
        EXPECT_EQ(Hex(ExportBytes(*clone)), Hex(ExportBytes(*read)));
    }
    // Kinds rebuilt through their creating constructor: delta 0, timing fields unset.
    for (const auto& bytes : {Bytes({0x10, 0xFF, 0x2F, 0x00}), Bytes({0x10, 0xFF, 0x7E, 0x01, 0x33}),
                              Bytes({0x10, 0xFF, 0x7F, 0x01, 0x33})}) {
        MidiEventPtr read = ReadOne(bytes);
        read->AbsoluteTime = 16;
        read->StartTime = 1.25f;
        MidiEventPtr clone = read->Clone();
        EXPECT_EQ(typeid(*clone), typeid(*read)) << Hex(bytes);
        EXPECT_EQ(clone->ToString(), read->ToString());
        // The rebuilt clone loses the delta of 16 it was read with. Its tick is passed on, so the
        // position in the piece stays the same.
        EXPECT_EQ(clone->DeltaTime(), 0) << Hex(bytes);
        EXPECT_EQ(clone->StartTime, 0) << Hex(bytes);
        EXPECT_EQ(clone->AbsoluteTime, 16);
    }
    // Byte arrays are the clone's own.
    auto raw = EventCast<RawMetaEvent>(ReadAtZero(Bytes({0xFF, 0x7E, 0x01, 0x33})));
    auto rawClone = EventCast<RawMetaEvent>(raw->Clone());
    // Writing through the clone would also change the original if both used one buffer.
    rawClone->Data[0] = 0x44;
    EXPECT_EQ(raw->Data[0], 0x33);
}
