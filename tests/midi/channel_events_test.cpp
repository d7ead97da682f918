/*
 * Exercises the channel events that carry controller, patch, pitch-wheel and pressure data, from
 * raw bytes to object and back. Table-driven cases read an event, compare its text and packed
 * short message, and export it again to the same bytes. Further tests cover data bytes the reader
 * refuses, setters that reject values outside their range, and the table of patch names.
 */
#include <gtest/gtest.h>

#include "MidiTestBytes.h"
#include "midi/ChannelAfterTouchEvent.h"
#include "midi/ControlChangeEvent.h"
#include "midi/PatchChangeEvent.h"
#include "midi/PitchWheelChangeEvent.h"

// Each case: one event read from bytes (delta 0 first), its text, and the bytes it writes back.
TEST(ChannelEventReading, ReadsDescribesAndWritesBack) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
        int shortMessage;
    };
    // The short message packs status, first and second data byte from the lowest byte up. B0 40 7F
    // becomes 0xB0 + 64 * 256 + 127 * 65536. The text shows the low half of the status plus one,
    // so B3 is channel 4. Pitch bytes arrive low seven bits first: 7F 7F is 127 + 127 * 128 =
    // 16383, and the bracketed number is that minus the centre, 8192.
    const Case cases[] = {
        {Bytes({0x00, 0xB0, 0x40, 0x7F}), "0 ControlChange Ch: 1 Controller Sustain Value 127",
         0xB0 + 64 * 256 + 127 * 65536},
        {Bytes({0x00, 0xB3, 0x14, 0x00}), "0 ControlChange Ch: 4 Controller 20 Value 0", 0xB3 + 20 * 256},
        // Controller bytes are stored as read, whatever their value.
        {Bytes({0x00, 0xB0, 0x80, 0x90}), "0 ControlChange Ch: 1 Controller 128 Value 144",
         0xB0 + 128 * 256 + 144 * 65536},
        {Bytes({0x00, 0xC0, 0x00}), "0 PatchChange Ch: 1 Acoustic Grand", 0xC0},
        {Bytes({0x00, 0xC1, 0x7F}), "0 PatchChange Ch: 2 Gunshot", 0xC1 + 127 * 256},
        {Bytes({0x00, 0xE0, 0x00, 0x40}), "0 PitchWheelChange Ch: 1 Pitch 8192 (0)", 0xE0 + 0x40 * 65536},
        {Bytes({0x00, 0xE0, 0x7F, 0x7F}), "0 PitchWheelChange Ch: 1 Pitch 16383 (8191)",
         0xE0 + 0x7F * 256 + 0x7F * 65536},
        {Bytes({0x00, 0xE0, 0x00, 0x00}), "0 PitchWheelChange Ch: 1 Pitch 0 (-8192)", 0xE0},
        // Channel pressure shows no pressure in its text or short message.
        {Bytes({0x00, 0xD0, 0x40}), "0 ChannelAfterTouch Ch: 1", 0xD0},
    };
    for (const Case& c : cases) {
        MidiEventPtr read = ReadOne(c.bytes);
        EXPECT_EQ(read->ToString(), c.text);
        EXPECT_EQ(read->GetAsShortMessage(), c.shortMessage) << c.text;
        EXPECT_EQ(Hex(ExportBytes(*read)), Hex(c.bytes)) << c.text;
    }
}

TEST(ChannelEventReading, ValuesAsRead) {
    auto controller = EventCast<ControlChangeEvent>(ReadOne(Bytes({0x00, 0xB0, 0x40, 0x7F})));
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->Controller(), MidiController::Sustain);
    EXPECT_EQ(controller->ControllerValue(), 127);
    auto pitch = EventCast<PitchWheelChangeEvent>(ReadOne(Bytes({0x00, 0xE0, 0x00, 0x40})));
    ASSERT_TRUE(pitch);
    // The bytes 00 40 combine to 0x40 * 128 = 0x2000, the centre of the wheel.
    EXPECT_EQ(pitch->Pitch(), 0x2000);
    auto pressure = EventCast<ChannelAfterTouchEvent>(ReadOne(Bytes({0x00, 0xD0, 0x40})));
    ASSERT_TRUE(pressure);
    EXPECT_EQ(pressure->AfterTouchPressure(), 64);
    auto patch = EventCast<PatchChangeEvent>(ReadOne(Bytes({0x00, 0xC0, 0x05})));
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->Patch(), 5);
}

// Pins down both the message and how far the reader has moved when a data byte has its top bit
// set. The end position counts the delta and status bytes too, so a one-byte event stops at 3 and
// the pitch wheel at 4.
TEST(ChannelEventReading, RefusedDataBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
        std::size_t endPosition;
    };
    const Case cases[] = {
        {Bytes({0x00, 0xC0, 0x80}), "Invalid patch", 3},
        {Bytes({0x00, 0xD0, 0x80}), "Invalid afterTouchPressure", 3},
        // Both pitch-wheel bytes are read before either is tested.
        {Bytes({0x00, 0xE0, 0x80, 0x00}), "Invalid pitchwheelchange byte 1", 4},
        {Bytes({0x00, 0xE0, 0x80, 0x80}), "Invalid pitchwheelchange byte 1", 4},
        {Bytes({0x00, 0xE0, 0x00, 0x80}), "Invalid pitchwheelchange byte 2", 4},
    };
    for (const Case& c : cases) {
        MidiByteReader reader(c.bytes);
        try {
            MidiEvent::ReadNextEvent(reader, nullptr);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.message;
        } catch (const MidiFormatException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(reader.Position(), c.endPosition) << c.message;
    }
    // A missing second pitch byte raises the same exception type as an invalid one.
    EXPECT_THROW(ReadOne(Bytes({0x00, 0xE0, 0x00})), MidiFormatException);
}

TEST(ChannelEventBuild, RangeErrorsLeaveTheEvent) {
    PitchWheelChangeEvent pitch(0, 1, 0x1234);
    // 0x1234 is 4660, which is 36 * 128 + 52, so the low part 0x34 is written before the high part
    // 0x24.
    EXPECT_EQ(Hex(ExportBytes(pitch)), "00 E0 34 24");
    // Both values lie just outside the range. The setter has to test before it stores, or the old
    // pitch would be lost.
    for (int bad : {16384, -1}) {
        EXPECT_EQ(ErrorText([&] { pitch.SetPitch(bad); }), "Pitch value must be in the range 0 - 0x3FFF");
        EXPECT_EQ(pitch.Pitch(), 0x1234);
    }

    ControlChangeEvent controller(0, 2, MidiController::MainVolume, 100);
    // Channels count from 1 in the object and from 0 in the status byte, so channel 2 is written
    // as B1.
    EXPECT_EQ(Hex(ExportBytes(controller)), "00 B1 07 64");
    for (int bad : {128, -1}) {
        EXPECT_EQ(ErrorText([&] { controller.SetControllerValue(bad); }),
                  "Controller Value must be in the range 0-127");
        EXPECT_EQ(controller.ControllerValue(), 100);
    }
    EXPECT_EQ(ErrorText([&] { controller.SetController(static_cast<MidiController>(128)); }),
              "Controller number must be in the range 0-127");
    EXPECT_EQ(controller.Controller(), MidiController::MainVolume);
    // The constructor enforces the same range as the setter, so no event with value 200 comes into
    // being.
    EXPECT_THROW(ControlChangeEvent(0, 1, MidiController::Pan, 200), MidiRangeException);
}

TEST(PatchNames, GeneralMidiOrderAsSpelled) {
    // The spellings are part of the expected output and are compared letter by letter; correcting
    // one in the table breaks this test.
    EXPECT_EQ(PatchChangeEvent::GetPatchName(0), "Acoustic Grand");
    EXPECT_EQ(PatchChangeEvent::GetPatchName(21), "Accoridan");
    EXPECT_EQ(PatchChangeEvent::GetPatchName(23), "Tango Accordian");
    EXPECT_EQ(PatchChangeEvent::GetPatchName(77), "Skakuhachi");
    EXPECT_EQ(PatchChangeEvent::GetPatchName(87), "Lead 8 (bass+lead)");
    EXPECT_EQ(PatchChangeEvent::GetPatchName(127), "Gunshot");
    // Numbers on either side of 0 to 127 yield a fallback name instead of reading past the table.
    EXPECT_EQ(PatchChangeEvent::GetPatchName(128), "unknown");
    EXPECT_EQ(PatchChangeEvent::GetPatchName(-1), "unknown");
    for (const char* name : PatchChangeEvent::PatchNames) EXPECT_NE(std::string(name), "");
}
