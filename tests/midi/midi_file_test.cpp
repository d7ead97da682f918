/*
 * Checks reading and writing of whole MIDI files: header fields, track chunks, pairing of note-ons
 * with their offs, lenient and strict reading, export, round trips and the memory that events
 * take. Inputs are fixture files or are built by Header and Chunk, which can declare a wrong
 * length on purpose. Round trips export a collection to a temporary folder, read the result back
 * and compare one text signature per event. LogCapture, BudgetScope and Helpers change settings
 * that outlive a test and reset them in their destructors, so a failed assertion does not carry
 * them into the next one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "MidiTestBytes.h"
#include "platform/core/atomic_file.h"
#include "midi/EventArena.h"
#include "midi/EventArenaSupply.h"
#include "midi/MetaEvent.h"
#include "midi/MidiExceptions.h"
#include "midi/MidiFile.h"
#include "midi/MidiLog.h"
#include "midi/NoteOnEvent.h"
#include "midi/SysexEvent.h"
#include "midi/TextEvent.h"
#include "midi/TempoEvent.h"

namespace fs = std::filesystem;

namespace {
// Builds the 14-byte header chunk: the tag, the fixed length 6, then format, track count and
// division as two bytes each, high byte first. A division of 480 becomes 01 E0.
std::vector<uint8_t> Header(int format, int tracks, int division) {
    return Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, format >> 8, format & 0xFF, tracks >> 8, tracks & 0xFF,
                  division >> 8, division & 0xFF});
}

// Wraps events in a chunk with a four-byte length, high byte first. lengthAdjust changes the
// declared length and not the bytes: 11 bytes of events with -4 declare 7.
std::vector<uint8_t> Chunk(const std::vector<uint8_t>& events, int lengthAdjust = 0,
                           const char* tag = "MTrk") {
    auto length = static_cast<uint32_t>(static_cast<int>(events.size()) + lengthAdjust);
    return Concat({Bytes(std::string(tag)),
                   Bytes({static_cast<int>(length >> 24), static_cast<int>((length >> 16) & 0xFF),
                          static_cast<int>((length >> 8) & 0xFF), static_cast<int>(length & 0xFF)}),
                   events});
}

// Delta 0, then the end-of-track event: meta status FF, type 2F, length 0.
const std::vector<uint8_t> EndOfTrack = Bytes({0x00, 0xFF, 0x2F, 0x00});

// A fixture that cannot be opened gives an empty vector, which then shows up as a missing header
// chunk rather than as a file error.
std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(fs::path(TONELUME_FIXTURES) / "midi" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Kind, tick and data of every event, track by track; what a round trip has to keep.
std::vector<std::string> Signatures(const MidiFile& file) {
    std::vector<std::string> all;
    for (int t = 0; t < file.GetTrackCount(); ++t) {
        for (const auto& e : file.Events().GetTrack(t)) {
            // Exporting from the event's own tick makes the delta 0, so the hex part does not
            // depend on the event before; the tick is compared through ToString.
            all.push_back(std::to_string(t) + ": " + e->ToString() + " | " +
                          Hex(ExportBytes(*e, e->AbsoluteTime)));
        }
    }
    return all;
}

class LogCapture {
  public:
    LogCapture() {
        previous_ = MidiLog::SetHandler([this](MidiLogLevel level, const std::string& line) {
            lines.push_back((level == MidiLogLevel::Warning ? "W " : "I ") + line);
        });
    }
    ~LogCapture() { MidiLog::SetHandler(previous_); }
    std::vector<std::string> lines;

  private:
    MidiLog::Handler previous_;
};

// A folder for one test, removed with the object. Its name is made from the seed and the test name
// and can come up again in a later run, so leftovers are cleared before it is created.
class TempFolder {
  public:
    TempFolder() {
        path = fs::temp_directory_path() /
               ("tonelume-midi-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    std::vector<uint8_t> Read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Counts the entries directly in the folder, which shows whether an export left a temporary
    // file beside its target.
    std::size_t FileCount() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(path), fs::directory_iterator()));
    }
    fs::path path;
};

// A wrong index or an event of another type throws here, so the test fails instead of reading
// through a bad reference.
NoteOnEvent& NoteOnAt(MidiFile& file, int track, std::size_t index) {
    return dynamic_cast<NoteOnEvent&>(*file.Events().GetTrack(track).at(index));
}
}  // namespace

TEST(MidiFileHeader, RefusedHeaders) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // A header that declares 8 bytes is refused although those bytes are present, and one that
    // ends after its format field runs out of data. Input too short for the tag counts as a
    // missing header, not as an early end.
    const Case cases[] = {
        {Bytes({}), "Not a MIDI file - header chunk missing"},
        {Bytes(std::string("MTh")), "Not a MIDI file - header chunk missing"},
        {Bytes(std::string("RIFF\0\0\0\6\0\0\0\0\0\0")), "Not a MIDI file - header chunk missing"},
        {Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 8, 0, 1, 0, 1, 1, 0xE0, 0, 0}),
         "Unexpected header chunk length"},
        {Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}), "Unexpected end of MIDI data"},
    };
    for (const Case& c : cases) {
        try {
            MidiFile file(c.bytes, false);
            ADD_FAILURE() << c.message;
        } catch (const MidiFormatException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(MidiFileHeader, FieldsAsStored) {
    // With a track count of 0 nothing after the header is read as a chunk, so the text behind it
    // is ignored.
    MidiFile none(Concat({Header(1, 0, 480), Bytes(std::string("anything"))}), false);
    EXPECT_EQ(none.GetTrackCount(), 0);
    EXPECT_EQ(none.FileFormat(), 1);
    EXPECT_EQ(none.DeltaTicksPerQuarterNote(), 480);

    // A division with the top bit set is kept as the unsigned number in the file: 0xE7 * 256 +
    // 0x28 = 59176. The file reports format 2 as stored, while its collection gets type 1, the
    // type an export then writes.
    MidiFile smpte(Concat({Header(2, 1, 0xE728), Chunk(EndOfTrack)}), false);
    EXPECT_EQ(smpte.DeltaTicksPerQuarterNote(), 59176);
    EXPECT_EQ(smpte.Events().DeltaTicksPerQuarterNote, 59176);
    EXPECT_EQ(smpte.Events().MidiFileType, 1);
    EXPECT_EQ(smpte.FileFormat(), 2);
    EXPECT_EQ(smpte.Events().StartAbsoluteTime, 0);

    // An unknown format is reported as stored and gets a collection of type 1, and a division of 0
    // is accepted, both even in strict mode.
    MidiFile odd(Concat({Header(7, 1, 0), Chunk(EndOfTrack)}), true);
    EXPECT_EQ(odd.FileFormat(), 7);
    EXPECT_EQ(odd.Events().MidiFileType, 1);
    EXPECT_TRUE(odd.StrictChecking());

    // Both arguments are cut to 16 bits, the width of the header fields: 0x10001 becomes 1 and
    // 0x101E0 becomes 0x01E0, or 480.
    MidiFile empty(0x10001, 0x101E0);
    EXPECT_EQ(empty.FileFormat(), 1);
    EXPECT_EQ(empty.DeltaTicksPerQuarterNote(), 480);
    EXPECT_EQ(empty.GetTrackCount(), 0);
    // Unlike a format read from a file, this one reaches the collection unchanged.
    EXPECT_EQ(MidiFile(5, 96).Events().MidiFileType, 5);
}

TEST(MidiFileReading, RunningTickPerFormat) {
    // 83 60 is 3 * 128 + 96 = 480, so the first track ends at tick 480.
    auto first = Bytes({0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00});
    auto second = Bytes({0x00, 0x90, 0x40, 0x64, 0x10, 0x80, 0x40, 0x00});
    for (int format : {0, 1, 2}) {
        MidiFile file(Concat({Header(format, 2, 480), Chunk(first), Chunk(second)}), false);
        ASSERT_EQ(file.GetTrackCount(), 2);
        EXPECT_EQ(file.Events().MidiFileType, format == 0 ? 0 : 1);
        // Tracks of format 1 run side by side, so the second starts at 0 again. With formats 0 and
        // 2 the tick runs on: the second track starts at 480 and its off, 16 ticks later, stands
        // at 496.
        int64_t expected = format == 1 ? 0 : 480;
        EXPECT_EQ(file.Events().GetTrack(1)[0]->AbsoluteTime, expected) << format;
        EXPECT_EQ(file.Events().GetTrack(1)[1]->AbsoluteTime, expected + 16) << format;
        // The delta stays as stored in the file, whatever start the track was given.
        EXPECT_EQ(file.Events().GetTrack(1)[0]->DeltaTime(), 0);
    }
}

TEST(MidiFileReading, PairsFirstInFirstOutWithinChannelNoteAndChunk) {
    MidiFile file(ReadFixture("type1.mid"), false);
    ASSERT_EQ(file.GetTrackCount(), 3);
    // Notes of key 60 at 0 and 10, offs at 20 and 30.
    NoteOnEvent& early = NoteOnAt(file, 1, 1);
    NoteOnEvent& late = NoteOnAt(file, 1, 2);
    EXPECT_EQ(early.AbsoluteTime, 0);
    EXPECT_EQ(late.AbsoluteTime, 10);
    ASSERT_TRUE(early.OffEvent() && late.OffEvent());
    EXPECT_EQ(early.OffEvent()->AbsoluteTime, 20);
    EXPECT_EQ(late.OffEvent()->AbsoluteTime, 30);
    // The ending events stay in the track as events of their own.
    EXPECT_EQ(early.OffEvent(), file.Events().GetTrack(1)[3]);
    EXPECT_EQ(late.OffEvent(), file.Events().GetTrack(1)[4]);

    auto onChannel1 = Bytes({0x00, 0x90, 0x3C, 0x64, 0x10, 0x81, 0x3C, 0x00});  // the off is on channel 2
    // This off stands alone in its chunk, and pairing does not reach across chunks, so it cannot
    // end the note of the first one.
    auto offInOtherChunk = Bytes({0x10, 0x80, 0x3C, 0x00});
    // Note-on at 0, again at 5, then 3C 00 under running status at 10: a note-on with velocity 0,
    // which ends the note begun first. The one from tick 5 stays open.
    auto endedByVelocityZero = Bytes({0x00, 0x90, 0x3C, 0x64, 0x05, 0x90, 0x3C, 0x50, 0x05, 0x3C, 0x00});
    MidiFile apart(
        Concat({Header(1, 3, 96), Chunk(onChannel1), Chunk(offInOtherChunk), Chunk(endedByVelocityZero)}),
        false);
    EXPECT_FALSE(NoteOnAt(apart, 0, 0).OffEvent());
    EXPECT_EQ(apart.Events().GetTrack(1).size(), 1u);
    NoteOnEvent& first = NoteOnAt(apart, 2, 0);
    ASSERT_TRUE(first.OffEvent());
    EXPECT_EQ(first.OffEvent()->AbsoluteTime, 10);
    EXPECT_FALSE(NoteOnAt(apart, 2, 1).OffEvent());
    EXPECT_EQ(apart.Events().GetTrack(2).size(), 3u);
    EXPECT_TRUE(MidiEvent::IsNoteOff(apart.Events().GetTrack(2)[2]));
}

TEST(MidiFileReading, LenientReadingKeepsWhatStandsInTheFile) {
    LogCapture log;
    MidiFile file(ReadFixture("lenient.mid"), false);
    // Lenient reading accepts the oddities checked below without a log line.
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(file.GetTrackCount(), 3);
    const MidiTrack& first = file.Events().GetTrack(0);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_FALSE(NoteOnAt(file, 0, 0).OffEvent());  // the off is for another note
    EXPECT_TRUE(MidiEvent::IsEndTrack(first[2]));
    EXPECT_EQ(first[3]->ToString(), "32 Marker A");  // behind the end of the track, with its tick
    // The chunk one byte short still reads its last event whole; the next chunk reads from the real boundary.
    EXPECT_EQ(file.Events().GetTrack(1).size(), 3u);
    EXPECT_TRUE(MidiEvent::IsEndTrack(file.Events().GetTrack(1).back()));
    // A chunk of another name stands as a track.
    EXPECT_EQ(file.Events().GetTrack(2).size(), 3u);
    EXPECT_EQ(file.Events().GetTrack(2)[0]->ToString(), "0 NoteOn Ch: 1 A5 Vel:100 Len: 16");
}

TEST(MidiFileReading, StrictWarningsAndChunkHeader) {
    auto bytes = ReadFixture("lenient.mid");
    {
        LogCapture log;
        // The third chunk's name is refused after the first two tracks were read, which is why
        // their warnings are in the log by then.
        EXPECT_EQ(ErrorText([&] { MidiFile(bytes, true); }), "Invalid chunk header");
        // The last line compares the declared end with the real one: 11 bytes from byte 47 should
        // end at 58, and reading stopped at 59.
        const std::vector<std::string> expected = {
            "W NAudio - MidiFile - Got an off without an on 16 NoteOff Ch: 1 D5 Vel:0",
            "W NAudio - MidiFile - End Track event was not the last MIDI event on track 0",
            "W NAudio - MidiFile - Note ons without note offs 1 (file format 1)",
            "W NAudio - MidiFile - Read too far 11+47!=59",
        };
        EXPECT_EQ(log.lines, expected);
    }
    // Reading goes on in strict mode too: only the chunk header is refused.
    auto twoChunks = std::vector<uint8_t>(bytes.begin(), bytes.end() - 19);
    twoChunks[11] = 2;
    LogCapture log;
    MidiFile strict(twoChunks, true);
    EXPECT_EQ(strict.GetTrackCount(), 2);
    EXPECT_EQ(log.lines.size(), 4u);
}

TEST(MidiFileReading, TrackCountAgainstChunks) {
    auto two = Concat({Chunk(EndOfTrack), Chunk(EndOfTrack)});
    // With a chunk missing, lenient reading reports the end of the data, while strict reading
    // reports the chunk header it did not find. With a chunk too many, the surplus is left unread.
    EXPECT_EQ(ErrorText([&] {
                  MidiFile(Concat({Header(1, 3, 96), two}), false);
              }),
              "Unexpected end of MIDI data");
    EXPECT_EQ(ErrorText([&] { MidiFile(Concat({Header(1, 3, 96), two}), true); }), "Invalid chunk header");
    MidiFile one(Concat({Header(1, 1, 96), two}), false);
    EXPECT_EQ(one.GetTrackCount(), 1);
}

TEST(MidiFileReading, MalformedInputFailsWithAFormatError) {
    // In order: a chunk header cut inside its length, a note cut before its velocity, the
    // oversized length, data bytes with no status to carry over, a tempo of two bytes instead of
    // three, and the undefined status F4.
    const std::vector<uint8_t> cases[] = {
        Concat({Header(1, 1, 96), Bytes({'M', 'T', 'r', 'k', 0, 0})}),
        Concat({Header(1, 1, 96), Chunk(Bytes({0x00, 0x90, 0x3C}), 1)}),
        // A chunk length far beyond the input.
        Concat(
            {Header(1, 1, 96), Bytes({'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x90, 0x3C, 0x64})}),
        Concat({Header(1, 1, 96), Chunk(Bytes({0x00, 0x3C, 0x64}))}),
        Concat({Header(1, 1, 96), Chunk(Bytes({0x00, 0xFF, 0x51, 0x02, 0x00, 0x00}))}),
        Concat({Header(1, 1, 96), Chunk(Bytes({0x00, 0xF4}))}),
    };
    for (const auto& bytes : cases) EXPECT_THROW(MidiFile(bytes, false), MidiFormatException) << Hex(bytes);
    // Note bytes out of range are range errors of the note event, passed through.
    EXPECT_THROW(MidiFile(Concat({Header(1, 1, 96), Chunk(Bytes({0x00, 0x90, 0x80, 0x64}))}), false),
                 MidiRangeException);
}

TEST(MidiFileReading, ToStringUsesCarriageReturnLineFeed) {
    MidiFile file(Concat({Header(1, 2, 96),
                          Chunk(Concat({Bytes({0x00, 0x90, 0x3C, 0x64, 0x10, 0x3C, 0x00}), EndOfTrack})),
                          Chunk(EndOfTrack)}),
                  false);
    // The first note's length is worked out from its paired off: 16 - 0 = 16. The off itself, a
    // note-on with velocity 0, keeps its own line and is marked there.
    EXPECT_EQ(file.ToString(),
              "Format 1, Tracks 2, Delta Ticks Per Quarter Note 96\r\n"
              "0 NoteOn Ch: 1 C5 Vel:100 Len: 16\r\n"
              "16 NoteOn Ch: 1 C5 Vel:0 (Note Off)\r\n"
              "16 EndTrack\r\n"
              "0 EndTrack\r\n");
}

TEST(MidiFileReading, FromPath) {
    MidiFile file(fs::path(TONELUME_FIXTURES) / "midi" / "type0.mid");
    EXPECT_EQ(file.FileFormat(), 0);
    EXPECT_FALSE(file.StrictChecking());
    EXPECT_EQ(file.ToString(), MidiFile(ReadFixture("type0.mid"), false).ToString());
    // A path that cannot be opened is an operating system error, kept apart from the format errors
    // of bad content.
    EXPECT_THROW(MidiFile(fs::path(TONELUME_FIXTURES) / "midi" / "missing.mid"), std::system_error);
}

TEST(MidiFileRoundTrip, ReadWriteReadKeepsEveryEvent) {
    TempFolder folder;
    LogCapture log;  // the lenient file has a track without an end
    for (const char* name : {"type0.mid", "type1.mid", "type2.mid", "lenient.mid", "roundtrip.mid"}) {
        MidiFile original(ReadFixture(name), false);
        // Export sorts the tracks of the collection it is given, so the original is compared below
        // in the order that was written.
        MidiFile::Export(folder.path / name, original.Events());
        MidiFile again(folder.path / name);
        EXPECT_EQ(Signatures(again), Signatures(original)) << name;
        EXPECT_EQ(again.FileFormat(), original.FileFormat() == 0 ? 0 : 1) << name;
        EXPECT_EQ(again.DeltaTicksPerQuarterNote(), original.DeltaTicksPerQuarterNote()) << name;
        for (int t = 0; t < again.GetTrackCount(); ++t) {
            for (std::size_t i = 0; i < again.Events().GetTrack(t).size(); ++i) {
                auto before = EventCast<NoteOnEvent>(original.Events().GetTrack(t)[i]);
                auto after = EventCast<NoteOnEvent>(again.Events().GetTrack(t)[i]);
                // A note that had an ending event must have one again, and a note left open must
                // not find one on the second reading.
                if (before) { EXPECT_EQ(bool(before->OffEvent()), bool(after->OffEvent())) << name; }
            }
        }
    }
    // Format 2 becomes format 1, its later tracks starting where the earlier ones ended.
    auto type2 = folder.Read("type2.mid");
    // Byte 9 is the low byte of the format. Bytes 39 to 44 are the second chunk's length, 14, and
    // the delta of its first event, 83 60 or 480 ticks.
    EXPECT_EQ(type2[9], 1);
    EXPECT_EQ(Hex(std::vector<uint8_t>(type2.begin() + 39, type2.begin() + 45)), "00 00 00 0E 83 60");
}

TEST(MidiFileExport, WritesHeaderChunksAndFullStatusBytes) {
    TempFolder folder;
    LogCapture log;
    MidiEventCollection collection(1, 480);
    collection.AddTrack();
    MidiTrack& notes = collection.AddTrack();
    MidiEventPtr second = MakeEvent<NoteOnEvent>(480, 1, 62, 100, -1);
    MidiEventPtr first = MakeEvent<NoteOnEvent>(0, 1, 60, 100, -1);
    MidiEventPtr end = MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, 480);
    // Out of order on purpose, with the end-of-track ahead of a note at the same tick 480. A
    // stable sort by tick alone would leave it there; the expected list has it last.
    notes = {end, second, first};
    MidiFile::Export(folder.path / "out.mid", collection);
    // An empty track is written as a chunk of length 0, with no end-of-track added and no log
    // line. The other one has 4 + 5 + 4 = 13 bytes, or 0D; its second note follows 83 60 = 480
    // ticks after the first.
    EXPECT_EQ(Hex(folder.Read("out.mid")),
              "4D 54 68 64 00 00 00 06 00 01 00 02 01 E0 "
              "4D 54 72 6B 00 00 00 00 "
              "4D 54 72 6B 00 00 00 0D 00 90 3C 64 83 60 90 3E 64 00 FF 2F 00");
    EXPECT_EQ(collection.GetTrack(1), (MidiTrack{first, second, end}));  // the caller's list, sorted
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(folder.FileCount(), 1u);

    MidiEventCollection nothing(0, 96);
    // Without tracks the file is the header alone, with a track count of 0.
    MidiFile::Export(folder.path / "none.mid", nothing);
    EXPECT_EQ(Hex(folder.Read("none.mid")), "4D 54 68 64 00 00 00 06 00 00 00 00 00 60");

    MidiEventCollection open(0, 96);
    // A track with no end-of-track is written as it is and just noted in the log. Its 7 bytes hold
    // the delta 7 and a tempo of 500000, which is 07 A1 20.
    open.AddTrack().push_back(MakeEvent<TempoEvent>(500000, 7));
    MidiFile::Export(folder.path / "open.mid", open);
    EXPECT_EQ(log.lines, std::vector<std::string>{"I Exporting track 0 with a missing end track, tick 7"});
    EXPECT_EQ(Hex(folder.Read("open.mid")),
              "4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B 00 00 00 07 07 FF 51 03 07 A1 20");
}

TEST(MidiFileExport, StartAbsoluteTime) {
    TempFolder folder;
    MidiEventCollection collection(0, 96);
    // Deltas count from this tick, so an event at 100 is written with delta 0. The events begin at
    // byte 22, after 14 bytes of file header and 8 of chunk header.
    collection.StartAbsoluteTime = 100;
    collection.AddTrack().push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, 100));
    MidiFile::Export(folder.path / "start.mid", collection);
    auto bytes = folder.Read("start.mid");
    EXPECT_EQ(Hex(std::vector<uint8_t>(bytes.begin() + 22, bytes.end())), "00 FF 2F 00");
}

TEST(MidiFileExport, FailedExportLeavesTheExistingFile) {
    TempFolder folder;
    fs::path target = folder.path / "piece.mid";
    std::ofstream(target, std::ios::binary) << "old";

    MidiEventCollection twoTracks(0, 96);
    twoTracks.AddTrack();
    twoTracks.AddTrack();
    EXPECT_EQ(ErrorText([&] { MidiFile::Export(target, twoTracks); }),
              "Can't export more than one track to a type 0 file");
    EXPECT_THROW(MidiFile::Export(target, twoTracks), std::invalid_argument);

    // The first track is in order, and the second has an event at 40, before the start tick 100,
    // so it is the later track that makes the export fail.
    MidiEventCollection early(1, 96);
    early.StartAbsoluteTime = 100;
    early.AddTrack().push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, 100));
    early.AddTrack().push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, 40));
    EXPECT_EQ(ErrorText([&] { MidiFile::Export(target, early); }), "Can't export unsorted MIDI events");

    EXPECT_EQ(Hex(folder.Read("piece.mid")), Hex(Bytes(std::string("old"))));
    // The target stands alone in the folder: neither failure leaves a partial or temporary file
    // beside it.
    EXPECT_EQ(folder.FileCount(), 1u);

    MidiEventCollection fine(0, 96);
    // Here the collection can be exported and the folder is missing, so the error is a FileError
    // rather than one about events.
    EXPECT_THROW(MidiFile::Export(folder.path / "no-such-folder" / "x.mid", fine), FileError);
}

namespace {
// Looks for needle as one unbroken run of bytes and reports through found, which is overwritten on
// each call.
void Find(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle, bool& found) {
    found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}
}  // namespace

TEST(MidiFileRoundTrip, LongSystemExclusiveMessagesAndEscapesKeepTheirBytesAndTheTicksAfterThem) {
    const std::vector<uint8_t> bytes = ReadFixture("roundtrip.mid");
    MidiFile file(bytes, true);
    const MidiTrack& conductor = file.Events().GetTrack(0);
    auto sysex = EventCast<SysexEvent>(conductor[4]);
    ASSERT_TRUE(sysex);
    EXPECT_EQ(sysex->CommandCode(), MidiCommandCode::Sysex);
    // The count bytes F7 44 mean 119 * 128 + 68 = 15300 bytes: 15299 of body and the closing F7.
    // The first count byte equals the end mark, so a reader that stopped at the first F7 would
    // lose the message and misplace the ticks after it.
    EXPECT_EQ(sysex->Data.size(), 2u + 15299u) << "its length bytes and its body, without the final F7";
    EXPECT_EQ(Hex({sysex->Data[0], sysex->Data[1]}), "F7 44");
    auto escape = EventCast<SysexEscapeEvent>(conductor[5]);
    ASSERT_TRUE(escape);
    EXPECT_EQ(escape->CommandCode(), MidiCommandCode::Eox);
    // As with the long message, Data begins with the count: 03, then the three bytes F3 01 F6.
    // Here a final F6 is part of the data and is kept.
    EXPECT_EQ(Hex(escape->Data), "03 F3 01 F6");
    EXPECT_EQ(Hex(ExportBytes(*escape)), "00 F7 03 F3 01 F6");
    auto text = EventCast<TextEvent>(conductor[1]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text, "A") << "a text ends at its zero byte";
    // The events after the message stand at their own ticks.
    EXPECT_EQ(conductor[6]->AbsoluteTime, 96);
    EXPECT_EQ(conductor[7]->AbsoluteTime, 96);
    EXPECT_TRUE(MidiEvent::IsNoteOff(conductor[7]));

    // Written back, the message and the escape are the file's bytes, and the events read again the same.
    TempFolder folder;
    MidiFile::Export(folder.path / "again.mid", file.Events());
    const std::vector<uint8_t> written = folder.Read("again.mid");
    const auto status = Bytes({0xF0, 0xF7, 0x44});
    const auto at = std::search(bytes.begin(), bytes.end(), status.begin(), status.end());
    ASSERT_NE(at, bytes.end());
    bool found = false;
    // One status byte, two count bytes and the 15300 bytes they announce.
    Find(written, std::vector<uint8_t>(at, at + 1 + 2 + 15300), found);
    EXPECT_TRUE(found) << "the message byte for byte";
    Find(written, Bytes({0x00, 0xF7, 0x03, 0xF3, 0x01, 0xF6, 0x60, 0xFF, 0x06}), found);
    EXPECT_TRUE(found) << "the escape, and the next event 96 ticks later";
    EXPECT_EQ(Signatures(MidiFile(written, true)), Signatures(file));
}

TEST(MidiFileReading, DamagedTrackLengthsNameTheTrackAndWhere) {
    const auto tempo = Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    const auto notes = Bytes({0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00});
    // Each track is 7 + 4 = 11 bytes long, so the undamaged chunks start at bytes 14 and 33 and
    // their events at 22 and 41.
    const auto track0 = Concat({tempo, EndOfTrack});
    const auto track1 = Concat({notes, EndOfTrack});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;  // the error, or the warning of a file that is kept
    };
    // In the first case the reader lands at byte 29, four bytes early, and takes the tag MTrk, 4D
    // 54 72 6B, for the length 1297379947. In the second it reads on into the chunk at byte 33: M
    // is taken for a delta, T (54) for a meta type under the running status FF, and r for its
    // length 114. In the last two the length runs past the file, and an end-of-track decides: with
    // one the track is kept and a warning logged, without one reading fails at byte 48, the end of
    // the input.
    const Case cases[] = {
        {"first length 4 short", Concat({Header(1, 2, 96), Chunk(track0, -4), Chunk(track1)}), 
         "Track 1 (chunk at byte 29, length 1297379947), event at byte 37: Running status without a previous event; the chunk header at byte 29 is not MTrk: the length of track 0 does not match its events"},
        {"first length 6 long", Concat({Header(1, 2, 96), Chunk(track0, 6), Chunk(track1)}), 
         "Track 0 (chunk at byte 14, length 17), event at byte 33: Invalid SMPTE Offset length: Got 114, expected 5; the next chunk starts at byte 33, inside the length of track 0"},
        {"last length past the end, end-of-track there", Concat({Header(1, 2, 96), Chunk(track0), Chunk(track1, 9)}), 
         "kept: W NAudio - MidiFile - Track 1 is shorter than its length: 20 bytes declared at byte 37, 11 up to its end-of-track, which ends the file"},
        {"last length past the end, no end-of-track", Concat({Header(1, 2, 96), Chunk(track0), Chunk(notes, 9)}), 
         "Track 1 (chunk at byte 33, length 16), event at byte 48: Unexpected end of MIDI data"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string got = ErrorText([&] { MidiFile file(c.bytes, false); });
        // No error text means the file was read, and then the last log line stands for the result.
        if (got.empty()) got = log.lines.empty() ? "kept" : "kept: " + log.lines.back();
        EXPECT_EQ(got, c.message) << c.what;
    }
    // The kept file holds the short track's events.
    MidiFile kept(Concat({Header(1, 2, 96), Chunk(track0), Chunk(track1, 9)}), false);
    ASSERT_EQ(kept.GetTrackCount(), 2);
    EXPECT_EQ(kept.Events().GetTrack(1).size(), 3u);
    EXPECT_TRUE(MidiEvent::IsEndTrack(kept.Events().GetTrack(1).back()));
}

// A damaged file whose last system-exclusive message the file cuts short (its count runs past the
// end, or the input ends inside the count) is kept; written back, it reads as the same events.
TEST(MidiFileRoundTrip, CutSystemExclusiveMessagesWriteBackAsTheyRead) {
    const auto note = Bytes({0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00});
    struct Case {
        const char* what;
        std::vector<uint8_t> track;  // the last chunk's events; the input ends with them
        std::string kept;            // the message's bytes after its status, as written back
    };
    // The count is rewritten to fit the bytes that are there: 04 with two bytes left becomes 02.
    // If the count itself is cut off, its bytes become the body, so 81 82 is written as 02 81 82.
    // A count that still asks for more after four bytes is no valid number either, and there the
    // body runs up to the F7: 03 81 82 F7.
    const Case cases[] = {
        {"count 4, two bytes there", Concat({note, Bytes({0x00, 0xF0, 0x04, 0x01, 0x02})}), "02 01 02"},
        {"count 5, its F7 missing", Concat({note, Bytes({0x00, 0xF0, 0x05, 0x43, 0x12, 0xF7})}), "03 43 12 F7"},
        {"input ends inside the count", Concat({note, Bytes({0x00, 0xF0, 0x81, 0x82})}), "02 81 82"},
        {"only an F7 after the status", Concat({note, Bytes({0x00, 0xF0, 0xF7})}), "01 F7"},
        {"escape cut short", Concat({note, Bytes({0x00, 0xF7, 0x09, 0xF3, 0x01})}), "02 F3 01"},
        {"count of four continued bytes, an F7 among them",
         Concat({Bytes({0x00, 0xF0, 0x81, 0x82, 0xF7, 0x83, 0x00}), note}), "03 81 82 F7"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        // Format 0 has the damaged track alone, format 1 puts a whole track before it.
        for (int format : {0, 1}) {
            const std::string what = std::string(c.what) + ", format " + std::to_string(format);
            const auto bytes = format == 0 ? Concat({Header(0, 1, 96), Chunk(c.track)})
                                           : Concat({Header(1, 2, 96), Chunk(Concat({note, EndOfTrack})),
                                                     Chunk(c.track)});
            MidiFile original(bytes, false);
            original.Events().PrepareForExport();
            MidiFile::Export(folder.path / "again.mid", original.Events());
            const std::vector<uint8_t> written = folder.Read("again.mid");
            EXPECT_EQ(Signatures(MidiFile(written, false)), Signatures(original)) << what;
            const MidiTrack& last = original.Events().GetTrack(original.GetTrackCount() - 1);
            // Finds the first event with a code of F0 or above that is not the end-of-track; in
            // these tracks that is the cut message.
            auto message = std::find_if(last.begin(), last.end(), [](const MidiEventPtr& e) {
                return static_cast<uint8_t>(e->CommandCode()) >= 0xF0 && !MidiEvent::IsEndTrack(e);
            });
            ASSERT_NE(message, last.end()) << what;
            const std::string exported = Hex(ExportBytes(**message, (*message)->AbsoluteTime));
            // The first six characters are the delta 00 and the status, each two digits and a
            // space. The delta is 0 because the export starts at the event's own tick.
            EXPECT_EQ(exported.substr(6), c.kept) << what;
        }
    }
}

// The events of a large file share mapped blocks: a block stays while any of its events is held
// (here a note-on and, through its link, its note-off in a later block) and is given back with the last.
TEST(MidiFileMemory, BlocksOutliveTheFileWhileTheirEventsAreHeld) {
    // A first note that ends only at the end of the track, and 100,000 short ones between.
    std::vector<uint8_t> events = {0x00, 0x90, 100, 0x64};
    for (int i = 0; i < 100000; ++i) {
        // Keys 40 to 42 differ from key 100, so none of these offs can end the first note.
        const uint8_t note = static_cast<uint8_t>(40 + i % 3);
        events.insert(events.end(), {0x00, note, 0x64, 0x00, note, 0x00});
    }
    events.insert(events.end(), {0x00, 100, 0x00, 0x00, 0xFF, 0x2F, 0x00});
    // Taken as a baseline, since blocks may already be mapped when the test starts.
    const std::size_t before = EventArena::MappedBytes();
    EventPtr<NoteOnEvent> first;
    {
        MidiFile file(Concat({Header(0, 1, 96), Chunk(events)}), false);
        EXPECT_GE(EventArena::MappedBytes() - before, 4 * EventArena::BlockSize);
        // An unchecked cast will do, as the first event was built above as a note-on.
        first = StaticEventCast<NoteOnEvent>(file.Events().GetTrack(0)[0]);
    }
    // One block for the note-on, one for its end, which the file read last.
    EXPECT_EQ(EventArena::MappedBytes() - before, 2 * EventArena::BlockSize);
    ASSERT_TRUE(first->OffEvent());
    EXPECT_EQ(first->GetNoteNumber(), 100);
    EXPECT_EQ(first->Velocity(), 100);
    EXPECT_EQ(first->OffEvent()->GetNoteNumber(), 100);
    EXPECT_TRUE(MidiEvent::IsNoteOff(first->OffEvent()));
    // Drops the last outside reference: the note-on goes, its link releases the note-off, and with
    // them both blocks.
    first.Reset();
    EXPECT_EQ(EventArena::MappedBytes(), before);
}

namespace {

// A file of `notes` note-ons and -offs in running status, three bytes an event, as black MIDI holds them.
std::vector<uint8_t> DenseNotes(std::size_t notes) {
    std::vector<uint8_t> events = {0x00, 0x90, 60, 64};
    // Two events a note: even i is a note-on, odd i an off with velocity 0, and i / 2 gives such a
    // pair the same key, running through 21 to 108. Event 0 stands outside this pattern: it
    // carries the status byte and has key 60.
    for (std::size_t i = 1; i < notes * 2; ++i) {
        events.push_back(0x00);
        events.push_back(static_cast<uint8_t>(21 + (i / 2) % 88));
        events.push_back(i % 2 ? 0 : 64);
    }
    events.insert(events.end(), EndOfTrack.begin(), EndOfTrack.end());
    return Concat({Header(0, 1, 480), Chunk(events)});
}

// A read that fills many blocks, with or without helper threads that map and fault in its blocks
// ahead of it: its events are whole, and the blocks made ahead that the read did not need are
// given back with it.
TEST(MidiFileMemory, ALargeReadsBlocksMadeAheadHoldItsEventsAndNoneIsKept) {
    // Sets the threshold for using helpers and puts -1 back on leaving, also when an ASSERT
    // returns early from the test.
    struct Helpers {
        explicit Helpers(double slowBlockSeconds) { EventArenaSupply::SetSlowBlockSeconds(slowBlockSeconds); }
        ~Helpers() { EventArenaSupply::SetSlowBlockSeconds(-1); }
    };
    const std::size_t before = EventArena::MappedBytes();
    // Helpers for every large read, and for none.
    for (double slowBlockSeconds : {0.0, 1e9}) {
        Helpers helpers(slowBlockSeconds);
        for (std::size_t notes : {std::size_t{150000}, std::size_t{400000}}) {
            MidiFile file(DenseNotes(notes), false);
            // A lower bound of 56 bytes for each of the notes * 2 events, rounded down to whole
            // blocks: 150000 notes need at least 16.8 million bytes before rounding.
            EXPECT_GE(EventArena::MappedBytes() - before,
                      notes * 2 * 56 / EventArena::BlockSize * EventArena::BlockSize);
            const MidiTrack& track = file.Events().GetTrack(0);
            ASSERT_EQ(track.size(), notes * 2 + 1);
            // Mismatches are counted and reported once, as a check per event could print hundreds
            // of thousands of failures.
            std::size_t wrong = 0;
            // Stops before the end-of-track, which is not a note.
            for (std::size_t i = 0; i + 1 < track.size(); ++i) {
                const auto note = EventCast<NoteEvent>(track[i]);
                ASSERT_TRUE(note) << i;
                const int key = i == 0 ? 60 : static_cast<int>(21 + (i / 2) % 88);
                wrong += note->GetNoteNumber() != key || note->Velocity() != (i % 2 ? 0 : 64);
            }
            EXPECT_EQ(wrong, 0u) << notes << " notes, helpers past " << slowBlockSeconds << " s";
        }
        // Both files are gone by now, so a block still mapped beyond the baseline would be one
        // that a read had kept.
        EXPECT_EQ(EventArena::MappedBytes(), before) << "helpers past " << slowBlockSeconds << " s";
    }
}

// Sets the memory budget for one scope. Going back to 0 does not mean that nothing fits: with a
// budget of 0 the file is read, as the last case below shows.
struct BudgetScope {
    explicit BudgetScope(uint64_t bytes) { MidiFile::SetMemoryBudget(bytes); }
    ~BudgetScope() { MidiFile::SetMemoryBudget(0); }
};

// A file whose events would not fit in the memory left is refused in words before it is read;
// what fits is read, however close to the budget its bytes come.
TEST(MidiFileMemory, AFileWhoseEventsWouldNotFitIsRefusedBeforeItIsRead) {
    // The process id keeps test runs at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("tonelume-midi-budget-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path dense = folder / "dense.mid";
    const std::vector<uint8_t> bytes = DenseNotes(20000);  // 40,000 events
    std::ofstream(dense, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    struct Case {
        uint64_t budget;
        bool refused;
    };
    // 40,000 note events and the end-of-track, each at the estimate per event, plus the file's own
    // bytes. Two cases stand 4096 bytes to either side of this sum, and the smallest budget would
    // not even hold the file.
    const uint64_t need = 40001 * MidiFile::kBytesPerEvent + bytes.size();
    for (const Case& c : {Case{bytes.size() - 1, true}, Case{need - 4096, true}, Case{need + 4096, false},
                          Case{0, false}}) {
        SCOPED_TRACE(c.budget);
        BudgetScope budget(c.budget);
        if (c.refused) {
            try {
                MidiFile file(dense);
                ADD_FAILURE() << "read";
            } catch (const MidiFileTooLargeException& e) {
                EXPECT_NE(std::string(e.what()).find("is too large to open"), std::string::npos) << e.what();
            }
        } else {
            MidiFile file(dense);
            EXPECT_EQ(file.Events().GetTrack(0).size(), 40001u);
        }
    }

    // A file far larger than the machine's memory, made without writing it: refused from its size.
    const fs::path sparse = folder / "huge.mid";
    // The first 64 bytes are a real header and real events, so the refusal cannot come from a bad
    // tag. The rest is length only, up to 2^40 bytes. The budget is back at 0 here, so the limit
    // is not one set by the test.
    std::ofstream(sparse, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 64);
    fs::resize_file(sparse, uint64_t{1} << 40);
    EXPECT_THROW(MidiFile file(sparse), MidiFileTooLargeException);
    fs::remove_all(folder);
}

}  // namespace
