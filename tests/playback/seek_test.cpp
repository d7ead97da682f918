// Seeking: the sequencers, the audio and the key state land at the requested time in every
// direction; playback goes on through a seek; the listener is silent only while a seek runs.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "playback/midicontrol_scene.h"
#include "support/shown_objects.h"
#include "editor/NoteOperations.h"
#include "midi/NoteOnEvent.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"

using namespace hubtest;

namespace {

class Seek : public HubScene {
  protected:
    void LoadPiece(double seconds, bool pianoRoll, double noteSeconds = 0.5) {
        PieceOfLength(seconds, "piece.mid", noteSeconds);
        scene->MIDIFile = "piece.mid";
        UsePianoRoll(pianoRoll);
        Load();
        MarkStarted();
    }
    void SeekTo(float t) {
        hub->trackTime = t;
        hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, true, false, true));
    }
};

struct LandingCase {
    bool pianoRoll;
    float target;
    double mainTime;       // where the main sequencer lands
    int lit;               // the note sounding at the target is lit: 1, not lit: 0, unchecked: -1
};

class SeekLanding : public Seek, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(SeekLanding, TheSequencersLandAtTheRequestedTime) {
    const LandingCase c = GetParam();
    LoadPiece(20, c.pianoRoll, 2);
    scene->MIDIStartTimeBuffer = 3;
    scene->pianoRollDelay = 1.5f;
    scene->PianoRollBuffer = 0;
    SeekTo(c.target);

    EXPECT_FALSE(hub->seeking);
    EXPECT_FLOAT_EQ(hub->audioEngine->Listener().Volume(), 1) << "the listener sounds again";
    EXPECT_NEAR(hub->sequencer->time, c.mainTime, 1e-6);
    EXPECT_NEAR(hub->sequencer->lastTime, c.mainTime, 1e-6);
    EXPECT_NEAR(hub->sequencer->ticks, c.mainTime < 0 ? hub->sequencer->ConvertTimeToTicks(-1)
                                                      : static_cast<double>(Ticks(c.mainTime)), 1);
    EXPECT_FLOAT_EQ(hub->TimeAtStart, c.target);
    if (c.pianoRoll) {
        EXPECT_NEAR(hub->pianoRollNotesSequencer->time, std::max(c.target - 3 + 1.5, 0.0), 1e-5);
    }
    // The 2 s notes are at key 60 - 21; the one sounding at the target is lit.
    if (c.lit >= 0) {
        EXPECT_EQ(hub->MIDIOnOffArray[39].Velocity > 0, c.lit == 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, SeekLanding,
                         ::testing::Values(LandingCase{false, 7.5f, 7.5, 1}, LandingCase{false, 0, 0, -1},
                                           LandingCase{true, 10, 7, 1},
                                           LandingCase{true, 2, -1, 0}));  // inside the lead-in

TEST_F(Seek, PlaybackGoesOnThroughASeekAndAStoppedTrackStaysStopped) {
    LoadPiece(20, false);
    Play();
    RunFor(0.5);
    SeekTo(6);
    EXPECT_EQ(hub->sequencer->State, MidiSeqStates::Playing);
    RunFor(1);
    EXPECT_NEAR(hub->trackTime, 7, 0.05) << "the clock runs on from the target";

    hub->StopTrack();
    SeekTo(3);
    EXPECT_NE(hub->sequencer->State, MidiSeqStates::Playing);
    RunFor(0.5);
    EXPECT_NEAR(hub->sequencer->time, 3, 1e-6) << "a seek does not start playback";
}

TEST_F(Seek, APieceSoughtWhilePlayingEndsWithItsLastNoteInEveryDirection) {
    for (bool pianoRoll : {false, true}) {
        LoadPiece(10, pianoRoll);
        scene->MIDIStartTimeBuffer = 3;
        Play();
        RunFor(0.5);
        SeekTo(pianoRoll ? 11 : 8);
        RunFor(4);
        EXPECT_EQ(hub->sequencer->State, MidiSeqStates::Finished) << "piano roll " << pianoRoll;
        EXPECT_NEAR(hub->sequencer->time, 10, 0.05) << "not at the marker 10 s later; piano roll " << pianoRoll;
        hub->StopTrack();
    }
}

TEST_F(Seek, WhileAVideoIsCreatedTheVideoAudioSequencerFollowsTheMainOne) {
    LoadPiece(20, false);
    scene->isCreatingVideo = true;
    SeekTo(6.25f);
    scene->isCreatingVideo = false;
    const MidiSequencer& main = *hub->sequencer;
    const MidiSequencer& videoAudio = *hub->createVideoAudioSequencer;
    EXPECT_DOUBLE_EQ(videoAudio.time, main.time);
    EXPECT_DOUBLE_EQ(videoAudio.lastTime, main.time);
    EXPECT_DOUBLE_EQ(videoAudio.ticks, main.ticks);
    EXPECT_EQ(videoAudio.eventPos, main.eventPos);
}

TEST_F(Seek, EachSeekTakesANewRequestNumber) {
    LoadPiece(10, false);
    const int before = hub->seekRequest;
    SeekTo(1);
    hub->RedrawVisuals(false, true, false, true);
    EXPECT_EQ(hub->seekRequest, before + 2);
    EXPECT_NEAR(hub->sequencer->time, 1, 1e-6) << "a redraw keeps the time";
}

TEST_F(Seek, TheAudioIsPlacedByItsOffsetAndNeverPastItsEnd) {
    LoadPiece(10, false);
    hub->audioSource->SetClip(AudioClip::Create("tone", 48000 * 4, 2, 48000));  // 4 s
    for (auto [offset, expected] : {std::pair{0.5f, 2.5f}, {3.0f, 3.9f}, {-5.0f, 0.0f}}) {
        scene->AudioTimeOffset = offset;
        SeekTo(2);
        EXPECT_NEAR(hub->audioSource->Time(), expected, 1e-3) << "offset " << offset;
    }
}

// Handles of the note objects on screen.
std::vector<Handle<GameObject>> NotesOnScreen(const NoteAnimation& notes) {
    std::vector<Handle<GameObject>> out;
    for (Transform* child : notes.notes->transform()->children()) out.push_back(child->gameObject());
    return out;
}

// The walk over the piece stops past the seek's range, but a saved selection may lie anywhere.
TEST_F(Seek, ASeekDrawsNoNoteFarPastItsRangeButASavedSelectionsNoteWhereverItLies) {
    LoadPiece(20, false);
    ASSERT_TRUE(hub->NoteOperations);
    auto notesPast10s = [this] {
        int n = 0;
        for (const Handle<GameObject>& go : NotesOnScreen(*hub->NoteAnimation))
            if (go->GetComponent<::Note>()->startTime > 10) ++n;
        return n;
    };
    auto fullSeekTo1 = [this](bool restoreSelection) {
        const int before = hub->NoteAnimation->drawNoteRequests;
        hub->trackTime = 1;
        hub->StartCoroutine(hub->SeekToTrackTime(true, true, restoreSelection, false, false, true));
        EXPECT_FALSE(hub->seeking);
        return hub->NoteAnimation->drawNoteRequests - before;
    };
    SeekTo(1);
    ASSERT_FALSE(NotesOnScreen(*hub->NoteAnimation).empty());
    EXPECT_EQ(notesPast10s(), 0);
    const int drawnInRange = fullSeekTo1(false);

    // The note at 15 s (key 60), kept as the editor's write-back keeps a selection. Drawn, it
    // leaves the view with the seek's closing move.
    hub->NoteOperations->SavedSelection = {{15.0f, 60 - 21, 0.5f}};
    EXPECT_EQ(fullSeekTo1(true), drawnInRange + 1) << "the selected note is drawn, far as it lies";
}

TEST_F(Seek, AnOptimizedRedrawKeepsTheNoteObjectsAndAFullOneRebuildsThem) {
    LoadPiece(20, false);
    SeekTo(1);
    const std::vector<Handle<GameObject>> before = NotesOnScreen(*hub->NoteAnimation);
    ASSERT_FALSE(before.empty()) << "the notes of the last seconds are drawn";

    hub->RedrawVisuals(false, true, false, true);
    FrameAt(now + 1.0 / 60);
    const std::vector<Handle<GameObject>> kept = NotesOnScreen(*hub->NoteAnimation);
    EXPECT_EQ(kept.size(), before.size()) << "no note is drawn twice";
    for (const Handle<GameObject>& note : before) EXPECT_TRUE(note) << "an unchanged note stays";

    // A full redraw draws every note again; the objects come back from the pool, made anew.
    const int drawn = hub->NoteAnimation->drawNoteRequests;
    for (const Handle<GameObject>& note : before) note->GetComponent<::Note>()->noteDrawLength = -1;
    hub->RedrawVisuals(false, false, false, true);
    FrameAt(now + 1.0 / 60);
    EXPECT_EQ(NotesOnScreen(*hub->NoteAnimation).size(), before.size());
    EXPECT_EQ(hub->NoteAnimation->drawNoteRequests - drawn, static_cast<int>(before.size()))
        << "a full redraw recreates every note";
    for (const Handle<GameObject>& note : NotesOnScreen(*hub->NoteAnimation))
        EXPECT_GT(note->GetComponent<::Note>()->noteDrawLength, 0) << "no note keeps its old state";
}

TEST_F(Seek, ASpeedRedrawUpdatesTheNotesInPlace) {
    LoadPiece(20, false);
    SeekTo(1);
    const std::vector<Handle<GameObject>> before = NotesOnScreen(*hub->NoteAnimation);
    ASSERT_FALSE(before.empty());
    const float length = before.front()->GetComponent<::Note>()->noteDrawLength;

    scene->physicalAnimationSpeed *= 2;
    hub->RedrawVisuals(false, true, true, true);  // as the editor's size and speed changes ask
    FrameAt(now + 1.0 / 60);
    const std::vector<Handle<GameObject>> after = NotesOnScreen(*hub->NoteAnimation);
    EXPECT_EQ(after.size(), before.size()) << "no note is drawn twice";
    for (const Handle<GameObject>& note : before) EXPECT_TRUE(note) << "each note object stays";
    EXPECT_NEAR(before.front()->GetComponent<::Note>()->noteDrawLength, 2 * length, 1e-4)
        << "and takes the new speed's length";
}

TEST_F(Seek, AnOptimizedRedrawTakesAMovedNoteInPlace) {
    LoadPiece(20, false);
    SeekTo(1);
    const std::vector<Handle<GameObject>> before = NotesOnScreen(*hub->NoteAnimation);
    ASSERT_FALSE(before.empty());
    ::Note& note = *before.front()->GetComponent<::Note>();
    NoteOnEvent& event = *note.noteOnEvent;
    const float start = event.StartTime;
    note.startTime = start + 0.5f;  // the editor moved the event back under a drawn note
    note.track = 3;
    hub->RedrawVisuals(false, true, false, true);
    FrameAt(now + 1.0 / 60);
    EXPECT_TRUE(before.front()) << "the changed note is updated, not rebuilt";
    EXPECT_FLOAT_EQ(note.startTime, start);
    EXPECT_EQ(static_cast<int>(note.track), event.Track);
}

TEST_F(Seek, AFileReadAgainForANewTempoDrawsEachNoteOnceAtItsNewTime) {
    LoadPiece(20, false);
    SeekTo(4);
    const size_t before = NotesOnScreen(*hub->NoteAnimation).size();
    ASSERT_GT(before, 0u);

    // Twice the tempo: the notes in view are the new read's, each once, none of the read before.
    scene->TempoOverrideOn = true;
    scene->TempoBPM = 240;
    hub->StartCoroutine(hub->UpdateTempo());
    FrameAt(now + 1.0 / 60);
    std::set<const NoteOnEvent*> events;
    for (const MidiTrack& track : *hub->sequencer->tracks)
        for (const MidiEventPtr& e : track) events.insert(dynamic_cast<const NoteOnEvent*>(e.Get()));
    const std::vector<Handle<GameObject>> after = NotesOnScreen(*hub->NoteAnimation);
    ASSERT_FALSE(after.empty());
    std::set<const NoteOnEvent*> drawn;
    for (const Handle<GameObject>& go : after) {
        const ::Note& note = *go->GetComponent<::Note>();
        EXPECT_TRUE(events.count(note.noteOnEvent.Get())) << "a note of the earlier read at " << note.startTime << " s";
        EXPECT_TRUE(drawn.insert(note.noteOnEvent.Get()).second) << "the note at " << note.startTime << " s is drawn twice";
        EXPECT_FLOAT_EQ(note.startTime, note.noteOnEvent->StartTime);
    }
}

// A dense piece in the program as it starts: far more notes in view than a frame draws. Notes of
// one key never overlap, and the notes carry no texture, so two seeks to one time draw the same
// picture.
class DenseSeek : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        StartProgram();
        TrackBuilder notes{std::initializer_list<MidiEventPtr>{}};
        for (int i = 0; i < 12000; ++i)
            for (int k = 0; k < 8; ++k) notes.Add(seqtest::Note(i, 10, 21 + (i + 11 * k) % 88));
        const auto ui = scene->UIManager;
        fs::copy_file(WriteMidi({TrackBuilder{Tempo(500000, 0)}, notes}, 480, "dense.mid"),
                      fs::path(ui->MIDIFilesPath) / "dense.mid", fs::copy_options::overwrite_existing);
        scene->MIDIFile = "dense.mid";
        scene->NoteTextureOn = false;
        hub->StartCoroutine(hub->LoadTrack(false));
        ASSERT_TRUE(RunUntil([this] { return !hub->loading && !hub->seeking; })) << "the piece did not load";
        emptyFrame = ReadFrame();
        RedrawAt(kTime);  // on the manual clock: every note at once
        EXPECT_FALSE(hub->seeking);
        reference = StartTimes();
        referencePlaces = Places();
        referenceFrame = KeepShot(ReadFrame(), "dense-seek-at-once");
    }
    void TearDown() override {
        Time::UseManualClock(0);
        SceneHarness::TearDown();
    }
    std::multiset<float> StartTimes() const {
        std::multiset<float> out;
        for (const Handle<GameObject>& go : NotesOnScreen(*hub->NoteAnimation))
            out.insert(go->GetComponent<::Note>()->startTime);
        return out;
    }
    // Where each note stands: its time, key and position in the notes parent (to a thousandth).
    std::multiset<std::tuple<float, float, long, long>> Places() const {
        std::multiset<std::tuple<float, float, long, long>> out;
        for (const Handle<GameObject>& go : NotesOnScreen(*hub->NoteAnimation)) {
            const Vector3 p = go->transform()->localPosition;
            const ::Note& n = *go->GetComponent<::Note>();
            out.insert({n.startTime, n.pitch, std::lround(p.x * 1000), std::lround(p.y * 1000)});
        }
        return out;
    }
    // A seek that draws the view anew, as a load's or a setting's.
    void RedrawAt(float t) {
        hub->trackTime = t;
        hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, false, false, true));
    }
    // Frames of the program's loop on the real clock until the seek ends.
    int FramesUntilTheSeekEnds() {
        int frames = 0;
        while (hub->seeking && frames < 10000) {
            Engine::RunFrame();
            ++frames;
        }
        return frames;
    }
    // Pixels that notes cover in the rows the falling notes fill (the lit keys' glow and the
    // particles below them move with the frames, and the order of overlapping glows is random).
    long NotesCovered(const Image& frame) const {
        return ChangedPixels(frame, emptyFrame, frame.height * 15 / 100, frame.height * 65 / 100, 8);
    }
    // The picture holds the notes the at-once seek draws: they cover as much of the view.
    void ExpectTheWholePicture(const Image& frame) const {
        ASSERT_EQ(frame.width, referenceFrame.width);
        const long area = static_cast<long>(frame.width) * (frame.height * 50 / 100);
        ASSERT_GT(NotesCovered(referenceFrame), area / 5) << "the notes fill the view";
        EXPECT_NEAR(NotesCovered(frame), NotesCovered(referenceFrame), area / 100);
    }
    static constexpr float kTime = 8;
    std::multiset<float> reference;
    std::multiset<std::tuple<float, float, long, long>> referencePlaces;
    Image referenceFrame, emptyFrame;
};

TEST_F(DenseSeek, OnTheRealClockTheNotesComeOverFramesNearestFirstAndEndAsTheWholePicture) {
    ASSERT_GT(reference.size(), 30000u) << "the piece fills the view";
    RedrawAt(30);  // past the end: an empty view, whose frames are short
    Time::UseRealClock();
    for (int i = 0; i < 3; ++i) Engine::RunFrame();  // a frame's own time is the first budget
    RedrawAt(kTime);
    const std::multiset<float> first = StartTimes();
    ASSERT_TRUE(hub->seeking) << "the seek goes on over frames";
    ASSERT_LT(first.size(), reference.size()) << "the first frame draws part of the notes";
    ASSERT_FALSE(first.empty());

    // The first frame's notes are those nearest the time at the keys (the main sequencer's).
    const float atKeys = static_cast<float>(hub->sequencer->time);
    float farthestFirst = 0;
    for (float t : first) farthestFirst = std::max(farthestFirst, std::fabs(t - atKeys));
    std::multiset<float> later = reference;
    for (float t : first) later.erase(later.find(t));
    int nearerLater = 0;
    for (float t : later) nearerLater += std::fabs(t - atKeys) + 1e-4f < farthestFirst;
    EXPECT_EQ(nearerLater, 0);

    EXPECT_GT(FramesUntilTheSeekEnds(), 0);
    EXPECT_EQ(StartTimes(), reference) << "every note of the view is drawn, none twice";
    EXPECT_TRUE(Places() == referencePlaces) << "each note stands where the seek at once puts it";
    ExpectTheWholePicture(KeepShot(ReadFrame(), "dense-seek-over-frames"));
}

TEST_F(DenseSeek, ARendersSeekDrawsEveryNoteOfItsFrameAtOnce) {
    Time::UseRealClock();
    scene->isCreatingVideo = true;
    RedrawAt(kTime);
    EXPECT_EQ(StartTimes(), reference) << "the frame after the seek holds every note";
    const Image frame = ReadFrame();
    scene->isCreatingVideo = false;
    FramesUntilTheSeekEnds();
    ExpectTheWholePicture(frame);
}

}  // namespace
