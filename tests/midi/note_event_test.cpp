/*
 * Exercises note events as they are read from bytes, constructed, paired, named, printed, exported
 * and cloned. ReadNoteOn feeds the reading cases one event at a time; the others call the
 * constructors. A note-on holds its off event through a pointer and keeps it on its own channel
 * and note number. Length is the off event's tick minus the note-on's, so moving either one
 * changes it.
 */
#include <gtest/gtest.h>

#include "MidiTestBytes.h"
#include "midi/NoteOnEvent.h"

namespace {
// Puts a delta time of 0 and the status byte 0x90 (note-on, channel 1) before the data. Velocity 0
// still gives a NoteOnEvent, so the cast holds.
EventPtr<NoteOnEvent> ReadNoteOn(std::initializer_list<int> dataBytes) {
    std::vector<uint8_t> bytes = Concat({Bytes({0x00, 0x90}), Bytes(dataBytes)});
    return StaticEventCast<NoteOnEvent>(ReadOne(bytes));
}
}  // namespace

TEST(NoteReading, MasksVelocityAndRefusesHighNoteByte) {
    struct Case {
        std::initializer_list<int> data;
        int note;
        int velocity;
    };
    // Only the low seven bits of the velocity count: 0xE4 is 228, and 228 - 128 gives 100, while
    // 0x80 gives 0.
    for (const Case& c :
         {Case{{0x3C, 0x64}, 60, 100}, Case{{0x3C, 0xE4}, 60, 100}, Case{{0x3C, 0x80}, 60, 0}}) {
        auto note = ReadNoteOn(c.data);
        EXPECT_EQ(note->GetNoteNumber(), c.note);
        EXPECT_EQ(note->Velocity(), c.velocity);
        EXPECT_FALSE(note->OffEvent());
    }
    EXPECT_TRUE(MidiEvent::IsNoteOff(ReadNoteOn({0x3C, 0x80})));

    // The note byte is not masked: 0x80 is 128 and throws, where masking would have turned it into
    // note 0. The try block lets both the text and the parameter name be checked.
    try {
        ReadNoteOn({0x80, 0x64});
        ADD_FAILURE();
    } catch (const MidiRangeException& e) {
        EXPECT_STREQ(e.what(), "Note number must be in the range 0-127");
        EXPECT_STREQ(e.ParamName(), "value");
    }
}

TEST(NoteOnEventBuild, MakesItsNoteOff) {
    // The off event lands at 960 + 480 = 1440 with the same channel and note, and velocity 0.
    NoteOnEvent note(960, 2, 64, 90, 480);
    const auto& off = note.OffEvent();
    ASSERT_TRUE(off);
    EXPECT_EQ(off->CommandCode(), MidiCommandCode::NoteOff);
    EXPECT_EQ(off->AbsoluteTime, 1440);
    EXPECT_EQ(off->GetChannel(), 2);
    EXPECT_EQ(off->GetNoteNumber(), 64);
    EXPECT_EQ(off->Velocity(), 0);
    EXPECT_EQ(note.GetNoteLength(), 480);

    // With a length of -1 no off event is made, and the length then reads as 0.
    NoteOnEvent open(960, 2, 64, 90, -1);
    EXPECT_FALSE(open.OffEvent());
    EXPECT_EQ(open.GetNoteLength(), 0);
}

TEST(NoteOnEventBuild, RangeErrorsStopTheConstruction) {
    EXPECT_EQ(ErrorText([] { NoteOnEvent(0, 17, 60, 100, 1); }), "Channel must be 1-16 (Got 17)");
    EXPECT_EQ(ErrorText([] { NoteOnEvent(0, 1, 128, 100, 1); }), "Note number must be in the range 0-127");
    EXPECT_EQ(ErrorText([] { NoteOnEvent(0, 1, 60, -1, 1); }), "Velocity must be in the range 0-127");
    EXPECT_EQ(ErrorText([] { NoteEvent(0, 1, MidiCommandCode::NoteOff, -1, 0); }),
              "Note number must be in the range 0-127");
}

TEST(NoteOnEventPairing, ChannelAndNoteChangesReachTheOffEvent) {
    NoteOnEvent note(0, 1, 60, 100, 240);
    auto off = note.OffEvent();
    note.SetChannel(5);
    EXPECT_EQ(note.GetChannel(), 5);
    EXPECT_EQ(off->GetChannel(), 5);
    note.SetNoteNumber(72);
    EXPECT_EQ(off->GetNoteNumber(), 72);

    // A refused value must leave both events as they were; if only one changed, the pair would no
    // longer match.
    EXPECT_THROW(note.SetNoteNumber(200), MidiRangeException);
    EXPECT_EQ(note.GetNoteNumber(), 72);
    EXPECT_EQ(off->GetNoteNumber(), 72);
    EXPECT_THROW(note.SetChannel(0), MidiRangeException);
    EXPECT_EQ(off->GetChannel(), 5);

    // Moving the note-on leaves its off event; setting the length moves the off event.
    note.AbsoluteTime = 100;
    EXPECT_EQ(off->AbsoluteTime, 240);
    // The length follows from the ticks: 240 - 100 = 140, and a new length of 50 puts the off
    // event at 100 + 50 = 150.
    EXPECT_EQ(note.GetNoteLength(), 140);
    note.SetNoteLength(50);
    EXPECT_EQ(off->AbsoluteTime, 150);
    note.SetNoteLength(-1);
    EXPECT_FALSE(note.OffEvent());
}

TEST(NoteOnEventPairing, SetOffEventChecksInOrder) {
    NoteOnEvent note(0, 1, 60, 100, -1);
    struct Case {
        EventPtr<NoteEvent> off;
        const char* message;
    };
    // The checks run in this order: null, kind of event, note number, channel. The KeyAfterTouch
    // and velocity-5 rows match in note and channel, so only their kind can be what is refused.
    const Case cases[] = {
        {nullptr, "OffEvent must be a valid MIDI note off event"},
        {MakeEvent<NoteEvent>(10, 1, MidiCommandCode::KeyAfterTouch, 60, 0),
         "OffEvent must be a valid MIDI note off event"},
        {MakeEvent<NoteOnEvent>(10, 1, 60, 5, -1), "OffEvent must be a valid MIDI note off event"},
        // Wrong note and wrong channel at once: the note number is tested first.
        {MakeEvent<NoteEvent>(10, 2, MidiCommandCode::NoteOff, 61, 0),
         "Note Off Event must be for the same note number"},
        {MakeEvent<NoteEvent>(10, 2, MidiCommandCode::NoteOff, 60, 0),
         "Note Off Event must be for the same channel"},
    };
    for (const Case& c : cases) {
        try {
            note.SetOffEvent(c.off);
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_FALSE(note.OffEvent());
    }

    auto ending = MakeEvent<NoteOnEvent>(30, 1, 60, 0, -1);
    note.SetOffEvent(ending);
    EXPECT_EQ(note.OffEvent(), ending);
    // An off event earlier than the note-on is accepted.
    auto early = MakeEvent<NoteEvent>(-5, 1, MidiCommandCode::NoteOff, 60, 0);
    note.SetOffEvent(early);
    EXPECT_EQ(note.GetNoteLength(), -5);
}

TEST(NoteNames, PitchClassOctaveAndDrums) {
    struct Case {
        int channel;
        int note;
        const char* name;
    };
    // The note divided by 12 gives the octave and the remainder picks the pitch: 127 = 10 * 12 + 7
    // is G10. Channel 10 has drum names instead, and notes outside them, such as 20 and 82, show
    // their number.
    for (const Case& c :
         {Case{1, 60, "C5"}, Case{1, 21, "A1"}, Case{1, 0, "C0"}, Case{1, 127, "G10"}, Case{16, 38, "D3"},
          Case{10, 38, "Acoustic Snare"}, Case{10, 35, "Acoustic Bass Drum"}, Case{10, 81, "Open Triangle"},
          Case{10, 20, "Drum 20"}, Case{10, 82, "Drum 82"}}) {
        EXPECT_EQ(NoteEvent(0, c.channel, MidiCommandCode::NoteOff, c.note, 0).GetNoteName(), c.name)
            << c.channel << "/" << c.note;
    }
}

TEST(NoteText, PairedUnpairedAndEnding) {
    EXPECT_EQ(NoteOnEvent(480, 1, 60, 100, -1).ToString(), "480 NoteOn Ch: 1 C5 Vel:100 Len: ?");
    EXPECT_EQ(NoteOnEvent(480, 1, 60, 100, 240).ToString(), "480 NoteOn Ch: 1 C5 Vel:100 Len: 240");
    EXPECT_EQ(NoteOnEvent(480, 1, 60, 0, -1).ToString(), "480 NoteOn Ch: 1 C5 Vel:0 (Note Off)");
    EXPECT_EQ(NoteEvent(10, 10, MidiCommandCode::NoteOff, 38, 64).ToString(),
              "10 NoteOff Ch: 10 Acoustic Snare Vel:64");
}

TEST(NoteExport, NoteAndVelocityBytes) {
    NoteOnEvent note(16, 1, 60, 100, 10);
    EXPECT_EQ(Hex(ExportBytes(note)), "10 90 3C 64");
    // The second argument is the tick of the event before: the off event is at 16 + 10 = 26, and
    // 26 - 16 gives the delta byte 0A.
    EXPECT_EQ(Hex(ExportBytes(*note.OffEvent(), 16)), "0A 80 3C 00");
    EXPECT_EQ(note.GetAsShortMessage(), 0x90 + 60 * 256 + 100 * 65536);
}

TEST(NoteOnEventClone, GetsANewOffEventAndNoPlaybackFields) {
    NoteOnEvent note(100, 3, 64, 90, 200);
    note.StartTime = 2.5f;
    note.Track = 3;
    note.EventIndex = 7;
    note.SequencerName = "mainTrack";
    note.Scheduled = true;
    note.RandomValue = 0.5f;
    auto clone = EventCast<NoteOnEvent>(note.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->AbsoluteTime, 100);
    EXPECT_EQ(clone->GetChannel(), 3);
    EXPECT_EQ(clone->GetNoteNumber(), 64);
    EXPECT_EQ(clone->Velocity(), 90);
    EXPECT_EQ(clone->GetNoteLength(), 200);
    ASSERT_TRUE(clone->OffEvent());
    // The two notes must not share an off event, or changing the length of one would change the
    // other.
    EXPECT_NE(clone->OffEvent(), note.OffEvent());
    EXPECT_EQ(clone->StartTime, 0);
    EXPECT_EQ(clone->Track, 0);
    EXPECT_EQ(clone->EventIndex, 0);
    EXPECT_TRUE(clone->SequencerName.Empty());
    EXPECT_FALSE(clone->Scheduled);
    EXPECT_EQ(clone->RandomValue, 0);

    // An unpaired note-on's clone gets an off event at its own tick.
    auto unpaired = EventCast<NoteOnEvent>(NoteOnEvent(40, 1, 60, 100, -1).Clone());
    ASSERT_TRUE(unpaired->OffEvent());
    EXPECT_EQ(unpaired->OffEvent()->AbsoluteTime, 40);

    // A plain note event is copied whole.
    NoteEvent off(5, 2, MidiCommandCode::NoteOff, 61, 3);
    off.Track = 4;
    auto offClone = EventCast<NoteEvent>(off.Clone());
    EXPECT_EQ(offClone->Track, 4);
    EXPECT_EQ(offClone->Velocity(), 3);
    EXPECT_EQ(offClone->CommandCode(), MidiCommandCode::NoteOff);
}

TEST(SequencerName, HoldsTheTextItWasGiven) {
    NoteEvent note(0, 1, MidiCommandCode::NoteOff, 60, 0);
    EXPECT_TRUE(note.SequencerName.Empty());
    EXPECT_EQ(note.SequencerName.Text(), "");
    note.SequencerName = "pianoRollNotes";
    EXPECT_EQ(note.SequencerName, "pianoRollNotes");
    EXPECT_FALSE(note.SequencerName == "mainTrack");
    // The temporary string is gone by the next line, so the name must hold its own copy of the
    // text.
    note.SequencerName = std::string("createVideoAudio");
    EXPECT_EQ(note.SequencerName.Text(), "createVideoAudio");
}
