// Loading the three sequencers from a Standard MIDI File, and files the clock cannot play.

#include <gtest/gtest.h>

#include "midi/MidiExceptions.h"
#include "midi/MidiFile.h"
#include "platform/core/log.h"
#include "playback/sequencer_test_data.h"

using namespace seqtest;

namespace {

class SequencerFileLoad : public SequencerScene {};

std::vector<uint8_t> HeaderWith(int format, int trackCount, int division) {
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(format), 0, static_cast<uint8_t>(trackCount),
            static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division & 0xFF)};
}

std::vector<uint8_t> OneNoteTrack() {
    return {'M', 'T', 'r', 'k', 0, 0, 0, 13, 0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(SequencerFileLoad, AFileLoadsIntoTrackListsWithSecondsAndEvents) {
    auto path = WriteMidi({TrackBuilder{Tempo(500000, 0), Pedal(240, true), Pedal(1200, false)},
                           TrackBuilder{Note(480, 480, 60), Note(960, 240, 64, 90, 2)}},
                          480);
    MidiSequencer& seq = NewSequencer("mainTrack");
    std::vector<std::string> events;
    seq.OnStop.Subscribe([&] { events.push_back("stop"); });
    seq.OnMidiLoaded.Subscribe([&] { events.push_back("loaded"); });
    seq.OnInitialized.Subscribe([&] { events.push_back("initialized"); });

    seq.Initialize(path, nullptr, false, 120);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "initialized"}));
    ASSERT_TRUE(seq.MidiFile);
    EXPECT_TRUE(seq.initialized);
    EXPECT_EQ(seq.State, MidiSeqStates::None);
    EXPECT_EQ(seq.PPQN, 480);
    ASSERT_EQ(seq.tracks->size(), 2u);
    EXPECT_EQ(seq.eventPos, (std::vector<int>{0, 0}));
    EXPECT_EQ(*seq.channels, (std::vector<int>{1, 2}));
    EXPECT_EQ(seq.sustainEvents->size(), 2u);

    auto note = EventCast<NoteOnEvent>((*seq.tracks)[1][0]);
    ASSERT_TRUE(note);
    EXPECT_FLOAT_EQ(note->StartTime, 0.5f);
    EXPECT_FLOAT_EQ(note->EndTime, 1.0f);
    EXPECT_FLOAT_EQ(note->SustainEndTime, 1.25f);  // the pedal is lifted at 1.25 s
    EXPECT_DOUBLE_EQ(seq.originalLength, 1.25);
    EXPECT_DOUBLE_EQ(seq.duration, 11.25);
    // The events are the file's own objects, in the file's own lists (held once).
    EXPECT_EQ((*seq.tracks)[1][0].Get(), seq.MidiFile->Events().GetTrack(1)[0].Get());
    EXPECT_EQ(seq.tracks.get(), seq.MidiFile->Events().Tracks.get());

    // A second load stops the first one first.
    events.clear();
    seq.Initialize(path, nullptr, false, 120);
    EXPECT_EQ(events, (std::vector<std::string>{"stop", "loaded", "initialized"}));
}

TEST_F(SequencerFileLoad, TheOtherTwoSequencersShareTheMainOnesLists) {
    auto path = WriteMidi({TrackBuilder{Tempo(500000, 0), TimeSignature(0, 3, 2)}, TrackBuilder{Note(0, 480)}});
    MidiSequencer& main = NewSequencer("mainTrack");
    MidiSequencer& pianoRoll = NewSequencer("pianoRollNotes");
    MidiSequencer& video = NewSequencer("createVideoAudio");
    main.Initialize(path, nullptr, true, 90);
    ShareFrom(pianoRoll, path, main);
    ShareFrom(video, path, main);
    for (MidiSequencer* seq : {&pianoRoll, &video}) {
        EXPECT_EQ(seq->tracks.get(), main.tracks.get());
        EXPECT_EQ(seq->tempoEvents.get(), main.tempoEvents.get());
        EXPECT_EQ(seq->sustainEvents.get(), main.sustainEvents.get());
        EXPECT_EQ(seq->timeSignatureEvents.get(), main.timeSignatureEvents.get());
        EXPECT_EQ(seq->bars.get(), main.bars.get());
        EXPECT_EQ(seq->channels.get(), main.channels.get());
        EXPECT_EQ(seq->duration, main.duration);
        EXPECT_EQ(seq->originalLength, main.originalLength);
        EXPECT_EQ(seq->tempoTrackToUse, main.tempoTrackToUse);
        EXPECT_TRUE(seq->MidiFile);
        EXPECT_NE(seq->MidiFile.get(), main.MidiFile.get());  // every sequencer reads the file
        EXPECT_EQ(seq->eventPos.size(), 2u);
        EXPECT_TRUE(seq->initialized);
    }
    // The loaded events carry the override's tempo for all three.
    EXPECT_EQ(EventCast<TempoEvent>((*pianoRoll.tracks)[1][0])->MicrosecondsPerQuarterNote, 666666);

    // A new load of the main sequencer gets new lists; the others keep theirs until they reload.
    auto before = pianoRoll.tracks;
    main.Initialize(path, nullptr, false, 120);
    EXPECT_NE(main.tracks.get(), before.get());
    EXPECT_EQ(pianoRoll.tracks.get(), before.get());
}

// The program's own shared load: the main sequencer's file and lists, the file not read again
// (the events of a piece are held once); with no loaded main, an empty sequencer that cannot play.
TEST_F(SequencerFileLoad, ASharedLoadTakesTheMainOnesFileAndAnEmptyMainLeavesItEmpty) {
    auto path = WriteMidi({TrackBuilder{Tempo(500000, 0)}, TrackBuilder{Note(0, 480), Note(480, 480, 62)}});
    MidiSequencer& main = NewSequencer("mainTrack");
    MidiSequencer& pianoRoll = NewSequencer("pianoRollNotes");
    main.Initialize(path, nullptr, false, 120);
    std::filesystem::remove(path);  // nothing left to read
    pianoRoll.ShareLoadOf(&main, nullptr);
    EXPECT_EQ(pianoRoll.MidiFile.get(), main.MidiFile.get());
    EXPECT_EQ(pianoRoll.tracks.get(), main.tracks.get());
    EXPECT_EQ(pianoRoll.bars.get(), main.bars.get());
    EXPECT_EQ(pianoRoll.PPQN, main.PPQN);
    EXPECT_EQ(pianoRoll.duration, main.duration);
    EXPECT_EQ(pianoRoll.eventPos.size(), 2u);
    EXPECT_TRUE(pianoRoll.initialized);
    pianoRoll.Play(false);
    EXPECT_EQ(pianoRoll.State, MidiSeqStates::Playing);

    MidiSequencer& empty = NewSequencer("mainTrack");
    for (const MidiSequencer* from : std::initializer_list<const MidiSequencer*>{nullptr, &empty}) {
        pianoRoll.ShareLoadOf(from, nullptr);
        EXPECT_FALSE(pianoRoll.MidiFile);
        EXPECT_FALSE(pianoRoll.initialized);
        EXPECT_TRUE(pianoRoll.tracks->empty());
        EXPECT_TRUE(pianoRoll.eventPos.empty());
        pianoRoll.Play(false);
        EXPECT_EQ(pianoRoll.State, MidiSeqStates::None);
    }
}

TEST_F(SequencerFileLoad, AFailedLoadLeavesAnEmptySequencerThatCannotPlay) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;  // "" for the reader's own failure
    };
    const Case cases[] = {
        {"not a MIDI file", {'R', 'I', 'F', 'F'}, ""},
        {"division 0", Join(HeaderWith(1, 1, 0), OneNoteTrack()), "MIDI file has no ticks per quarter note"},
        {"SMPTE division", Join(HeaderWith(1, 1, 0xE728), OneNoteTrack()), "SMPTE time division is not supported"},
        {"no tracks", HeaderWith(1, 0, 480), "MIDI file has no tracks"},
    };
    auto good = WriteMidi({TrackBuilder{Tempo(500000, 0), Note(0, 480)}}, 480, "good.mid");
    for (const Case& c : cases) {
        MidiSequencer& seq = NewSequencer("mainTrack");
        seq.Initialize(good, nullptr, false, 120);
        auto path = WriteBytes(c.bytes, std::string(c.name) + ".mid");
        try {
            seq.Initialize(path, nullptr, false, 120);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const std::exception& e) {
            if (*c.message) {
                EXPECT_STREQ(e.what(), c.message) << c.name;
            }
        }
        EXPECT_FALSE(seq.MidiFile) << c.name;
        EXPECT_FALSE(seq.initialized) << c.name;
        EXPECT_TRUE(seq.tracks->empty()) << c.name;
        EXPECT_TRUE(seq.bars->empty()) << c.name;
        EXPECT_TRUE(seq.channels->empty()) << c.name;
        EXPECT_TRUE(seq.eventPos.empty()) << c.name;
        seq.Play(false);
        EXPECT_EQ(seq.State, MidiSeqStates::None) << c.name;
    }
    MidiSequencer& missing = NewSequencer("mainTrack");
    EXPECT_ANY_THROW(missing.Initialize(TestFolder() / "no such file.mid", nullptr, false, 120));
    EXPECT_FALSE(missing.MidiFile);
}

// A piece is bounded by the notes it shows at once, each shown from a few seconds before it sounds
// to its end: ten long notes a second apart are all on screen together and need ten notes' memory;
// a chord of more notes than a frame can draw is refused whatever the memory. A refused piece
// keeps nothing.
TEST_F(SequencerFileLoad, APieceIsBoundedByTheNotesItShowsAtOnce) {
    TrackBuilder overlapping{Tempo(500000, 0)};
    for (int i = 0; i < 10; ++i) overlapping.Add(Note(i * 960, 9600, 40 + i));  // 1 s apart, 10 s long
    auto path = WriteMidi({overlapping}, 480, "overlapping.mid");
    struct Case {
        uint64_t budget;
        bool refused;
    };
    const uint64_t ten = 10 * MidiFile::kBytesPerShownNote;
    for (const Case& c : {Case{ten, false}, Case{ten - 1, true}}) {
        SCOPED_TRACE(c.budget);
        MidiFile::SetMemoryBudget(c.budget);
        MidiSequencer& seq = NewSequencer("mainTrack");
        try {
            seq.Initialize(path, nullptr, false, 120);
            EXPECT_FALSE(c.refused);
        } catch (const MidiFileTooLargeException& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_NE(std::string(e.what()).find("is too large to open"), std::string::npos) << e.what();
            EXPECT_FALSE(seq.MidiFile);
            EXPECT_TRUE(seq.tracks->empty());
        }
        MidiFile::SetMemoryBudget(0);
    }

    // One more note at once than can be drawn, all at the first tick (zero-length, in running status).
    const uint64_t chord = MidiSequencer::kMostShownNotes + 1;
    std::vector<uint8_t> events = {0x00, 0x90, 60, 64};
    for (uint64_t i = 1; i < chord * 2; ++i) events.insert(events.end(), {0x00, uint8_t(21 + i / 2 % 88), uint8_t(i % 2 ? 0 : 64)});
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> track = {'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8) track.push_back(uint8_t(events.size() >> shift));
    track.insert(track.end(), events.begin(), events.end());
    MidiSequencer& seq = NewSequencer("mainTrack");
    try {
        seq.Initialize(WriteBytes(Join(HeaderWith(0, 1, 480), track), "chord.mid"), nullptr, false, 120);
        ADD_FAILURE() << "loaded";
    } catch (const MidiFileTooLargeException& e) {
        EXPECT_STREQ(e.what(), "The file is too large to open: it shows about 200,001 notes at once, and at most "
                               "200,000 can be shown.");
    }
    EXPECT_FALSE(seq.MidiFile);
}

TEST_F(SequencerFileLoad, LoadingGivesTheMusicItsClipAndVolumeAndRewindsIt) {
    auto path = WriteMidi({TrackBuilder{Tempo(500000, 0), Note(0, 480)}});
    MidiSequencer& seq = NewSequencer("mainTrack");
    Handle<AudioSourceAdapter> adapter = seq.gameObject()->AddComponent<AudioSourceAdapter>();
    seq.MusicInterface.Adapter = adapter;
    seq.musicVolume = 0.25f;
    auto clip = AudioClip::Create("piece", 48000, 2, 48000);

    seq.SetMusic(false);
    seq.Initialize(path, clip, false, 120);
    EXPECT_EQ(adapter->Clip(), clip);  // the clip goes to the adapter even while the music is off
    EXPECT_FLOAT_EQ(adapter->Volume(), 1);

    seq.SetMusic(true);
    seq.Initialize(path, clip, false, 120);
    EXPECT_FLOAT_EQ(adapter->Volume(), 0.25f);
}

}  // namespace
