// The last gates before the synthesiser, the note and pedal events the hub sends, the pedal state of
// the piece at a tick, and reverb and volume.

#include <gtest/gtest.h>

#include "midi/ControlChangeEvent.h"
#include "playback/noteroad_scene.h"
#include "render/CreateVideo.h"

namespace {

using noteroad::NoteRoadScene;

// Feeds notes, pedal changes and settings to the media hub and checks what gets through to the
// synthesiser, mostly by listening. Level moves the rendered audio on by the given seconds and
// Sounds tells whether anything is heard, so silence has to be rendered before it can be checked.
// A SoundFont is loaded before each test, since without one a note stopped by a gate and a note
// let through would sound alike.
class SynthGates : public NoteRoadScene {
  protected:
    void SetUp() override {
        NoteRoadScene::SetUp();
        LoadSoundfont();
    }
    void OpenCreateVideoPanel(bool open) {
        if (open && !ui->CreateVideo)
            ui->CreateVideo = GameObject::Create("Create Video Panel")->AddComponent<CreateVideo>();
        if (!open && ui->CreateVideo) {
            // Destroyed at once, because the panel has to be gone before the next case's note
            // meets the gate.
            DestroyImmediate(ui->CreateVideo->gameObject());
        }
    }
};

// A file note needs MIDISoundOn at 1 (-1 counts as off) and, while a video is made, the audio
// pass; the open panel does not matter to it. A live note ignores the sound switch but is stopped
// by the panel or a video in the making. The editor preview passes in both of its cases.
TEST_F(SynthGates, WhichNotesReachTheSynthesiser) {
    enum Kind { File, Live, Editor };
    struct Case {
        const char* what;
        Kind kind;
        int MIDISoundOn;
        bool panelOpen, creatingVideo, renderingAudio;
        bool sounds;
    } cases[] = {
        {"file note, sound on", File, 1, false, false, false, true},
        {"file note, sound off", File, 0, false, false, false, false},
        {"file note, no MIDI sound decided", File, -1, false, false, false, false},
        {"file note, panel open", File, 1, true, false, false, true},
        {"file note while a video is made", File, 1, true, true, false, false},
        {"file note in the audio pass", File, 1, true, true, true, true},
        {"file note in the audio pass, sound off", File, 0, true, true, true, false},
        {"live note, sound off", Live, 0, false, false, false, true},
        {"live note, panel open", Live, 1, true, false, false, false},
        {"live note while a video is made", Live, 1, false, true, true, false},
        {"editor preview, sound off, panel open", Editor, 0, true, false, false, true},
        {"editor preview in the audio pass", Editor, 0, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing and rendering half a second removes the previous case's note, which would
        // otherwise be heard in a case that expects silence.
        media->ClearSynth();
        Level(0.5);
        media->MIDISoundOn = c.MIDISoundOn;
        OpenCreateVideoPanel(c.panelOpen);
        scene->isCreatingVideo = c.creatingVideo;
        scene->isRenderingAudio = c.renderingAudio;
        // Live and editor notes both pass 1 here; only the last argument tells them apart.
        const float live = c.kind == File ? 0 : 1;
        media->CheckAndPlaySynthNote(40, 100, live, c.kind == Editor);
        EXPECT_EQ(Sounds(), c.sounds);
    }
}

// The boost is added only to a velocity above zero, so 0 stays a note-off even with a boost of 30.
// The sum is capped at 127 and loses its fraction: 100.2 + 10.5 = 110.7 gives 110. A velocity of
// 0.5 becomes 1, as 0 would turn the note into a note-off.
TEST_F(SynthGates, TheNoteAndPedalEventsSent) {
    struct Case {
        bool boostOn;
        float boost, velocity;
        int expected;  // 0: a note-off
    } cases[] = {
        {true, 30, 120, 127}, {false, 30, 0.5f, 1}, {true, 30, 60, 90},  {false, 30, 127.9f, 127},
        {false, 30, 200, 127}, {true, 30, 0, 0},     {false, 30, -5, 0}, {true, 10.5f, 100.2f, 110},
    };
    for (const Case& c : cases) {
        scene->MIDIVelocityBoostOn = c.boostOn;
        scene->MIDIVelocityBoost = c.boost;
        const SynthEvent e = media->SynthNoteEvent(39, c.velocity);
        EXPECT_EQ(e.command, c.expected > 0 ? SynthEvent::NoteOn : SynthEvent::NoteOff) << c.velocity;
        EXPECT_EQ(e.velocity, c.expected) << c.velocity;
        // Key numbers lie 21 below MIDI notes: 39 + 21 = 60.
        EXPECT_EQ(e.note, 60);
        EXPECT_EQ(e.channel, 1);
        EXPECT_EQ(e.durationMs, 30000);
    }
}

TEST_F(SynthGates, ANoteWithoutItsOffEndsByItselfAfterThirtySeconds) {
    media->CheckAndPlaySynthNote(40, 100, 0, false);
    Level(29.5);
    EXPECT_TRUE(Sounds());
    // This brings the total to 31 s, one second past the 30000 ms duration, which leaves time for
    // the release to fade.
    Level(1.5);
    EXPECT_FALSE(Sounds());
}

TEST_F(SynthGates, TheSustainPedalHoldsReleasedNotes) {
    media->SetSynthSustain(true, 100);
    media->CheckAndPlaySynthNote(40, 100, 0, false);
    Level(0.2);
    // Velocity 0 releases the key.
    media->CheckAndPlaySynthNote(40, 0, 0, false);
    Level(1.0);
    EXPECT_TRUE(Sounds()) << "held by the pedal";
    media->SetSynthSustain(false, 100);  // off sends 0
    Level(1.0);
    EXPECT_FALSE(Sounds());
}

// The last event at or before the tick counts. At 299.5 that is still the 0 from tick 200; at 300
// two events share the tick and the later in the list wins, giving 90 and never 64.
TEST_F(SynthGates, ThePedalInForceAtATick) {
    EXPECT_EQ(media->GetSustainAtTicks(500), 0) << "no pedal events";
    auto pedal = [](int64_t tick, int value) {
        return MakeEvent<ControlChangeEvent>(tick, 1, MidiController::Sustain, value);
    };
    *media->sequencer->sustainEvents = {pedal(100, 127), pedal(200, 0), pedal(300, 64), pedal(300, 90)};
    struct Case {
        double ticks;
        int value;
    } cases[] = {{0, 0}, {99.9, 0}, {100, 127}, {150, 127}, {200, 0}, {299.5, 0}, {300, 90}, {1e9, 90}};
    for (const Case& c : cases) EXPECT_EQ(media->GetSustainAtTicks(c.ticks), c.value) << c.ticks;

    // The same lookup at the sequencer's own position: 127 at tick 150 means pedal down, 0 at tick
    // 250 means up.
    media->sequencer->ticks = 150;
    media->SetSustainFromTrack();
    EXPECT_TRUE(media->sustainPedalOn);
    media->sequencer->ticks = 250;
    media->SetSustainFromTrack();
    EXPECT_FALSE(media->sustainPedalOn);
}

TEST_F(SynthGates, ReverbMixAndTimeAndTheVolume) {
    scene->MIDIReverbMix = 0.75f;
    scene->MIDIReverbTime = 3;
    media->volume = 1;
    media->UpdateSynthReverb();
    AudioReverbFilter& reverb = media->midiStreamPlayer->ReverbFilter();
    EXPECT_FLOAT_EQ(reverb.DryLevel(), 0.925f);
    EXPECT_FLOAT_EQ(reverb.ReverbLevel(), 0.875f);
    EXPECT_FLOAT_EQ(reverb.DecayTime(), 3);
    EXPECT_EQ(reverb.Preset(), AudioReverbPreset::User);
    EXPECT_TRUE(reverb.Enabled());
    // The synthesiser gets 0.4 of the hub's volume, while the two audio sources below get all of
    // it: 0.5 becomes 0.2 for the one and stays 0.5 for the others.
    EXPECT_FLOAT_EQ(media->midiStreamPlayer->Volume(), 0.4f);

    media->volume = 0.5f;
    media->SetVolume();
    EXPECT_FLOAT_EQ(media->midiStreamPlayer->Volume(), 0.2f);
    EXPECT_FLOAT_EQ(media->audioSource->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(media->videoAudioSource->Volume(), 0.5f);
}

TEST_F(SynthGates, ClearingTheSynthesiserSilencesItAtOnce) {
    // With the pedal down, merely releasing the keys would leave the notes held, so clearing has
    // to override the pedal too.
    media->SetSynthSustain(true, 127);
    for (int key : {30, 34, 37}) media->CheckAndPlaySynthNote(key, 110, 1, false);
    ASSERT_TRUE(Sounds());
    media->ClearSynth();
    // Only 0.02 s is allowed, against the full second a normal release gets in the pedal test, so
    // a fading note would fail here.
    Level(0.02);
    EXPECT_FALSE(Sounds());
}

}  // namespace
