// The SoundFont synthesiser rendered offline through the audio engine.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/synth.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 48000;

// The small General MIDI SoundFont from Debian's timgm6mb-soundfont (scripts/install-deps).
std::string TestSoundfont() {
    const char* env = std::getenv("TONELUME_TEST_SOUNDFONT");
    return env ? env : "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

int Frames(double seconds) {
    return int(std::lround(seconds * kRate));
}

float Rms(const std::vector<float>& stereo, double from, double to) {
    const size_t a = size_t(Frames(from)) * 2, b = std::min(size_t(Frames(to)) * 2, stereo.size());
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(stereo[i]) * stereo[i];
    return b > a ? float(std::sqrt(sum / double(b - a))) : 0.0f;
}

float Peak(const std::vector<float>& stereo) {
    float peak = 0;
    for (float v : stereo) peak = std::max(peak, std::fabs(v));
    return peak;
}

// An engine with the synthesiser loaded; Render appends to `out` so a test reads one timeline.
struct Rig {
    AudioEngine engine{kRate};
    SoundfontSynth synth{engine};
    std::vector<float> out;

    explicit Rig(bool reverb = false) {
        synth.LoadSoundfont(TestSoundfont());
        synth.ReverbFilter().SetEnabled(reverb);
    }
    // An organ on channel 0: it sounds evenly for as long as it is held, then stops.
    Rig& Organ() {
        synth.ProgramChange(0, 16);
        return *this;
    }
    void Render(double seconds) {
        const std::vector<float> block = engine.Render(Frames(seconds));
        out.insert(out.end(), block.begin(), block.end());
    }
    // A note on channel 0 held 0.3 s and let go: its level 1.2 s on, against its level held.
    float LevelAfterRelease() {
        out.clear();
        synth.NoteOn(0, 64, 110);
        Render(0.3);
        synth.NoteOff(0, 64);
        Render(1.2);
        return Rms(out, 1.2, 1.5) / Rms(out, 0.1, 0.3);
    }
};

}  // namespace

TEST(SynthRender, NoteGivesSignalWhereItIsAndSilenceBefore) {
    Rig rig(true);
    ASSERT_TRUE(rig.synth.IsLoaded());
    EXPECT_EQ(rig.synth.SoundfontPath(), TestSoundfont());
    rig.Render(0.5);
    rig.synth.PlayEvent({.command = SynthEvent::NoteOn, .channel = 1, .note = 60, .velocity = 100});
    rig.Render(0.5);

    for (int i = 0; i < Frames(0.5) * 2; ++i) ASSERT_EQ(rig.out[size_t(i)], 0.0f) << "frame " << i / 2;
    int first = -1;
    for (size_t i = size_t(Frames(0.5)) * 2; i < rig.out.size() && first < 0; ++i)
        if (rig.out[i] != 0.0f) first = int(i / 2);
    EXPECT_NEAR(first, Frames(0.5), 128);  // within FluidSynth's first blocks
    EXPECT_GT(Rms(rig.out, 0.55, 0.75), 0.003f);
    EXPECT_GT(rig.synth.ActiveVoices(), 0);
}

TEST(SynthRender, SustainHoldsAReleasedNoteUntilThePedalLifts) {
    Rig held, plain;
    for (Rig* rig : {&held.Organ(), &plain.Organ()}) {
        if (rig == &held) rig->synth.Sustain(0, 127);
        rig->synth.NoteOn(0, 64, 110);
        rig->Render(0.3);
        rig->synth.NoteOff(0, 64);
        rig->Render(1.2);
    }
    const float heldLevel = Rms(held.out, 1.2, 1.5), plainLevel = Rms(plain.out, 1.2, 1.5);
    EXPECT_GT(heldLevel, 0.5f * Rms(held.out, 0.1, 0.3));
    EXPECT_GT(heldLevel, 10 * plainLevel);

    held.synth.Sustain(0, 0);
    held.Render(1.5);
    EXPECT_LT(Rms(held.out, 2.8, 3.0), 0.1f * heldLevel);
}

TEST(SynthRender, ClearAllSilencesAtOnceAndLiftsThePedal) {
    Rig rig(true);
    rig.synth.ReverbFilter().SetDecayTime(5.0f);
    rig.synth.Sustain(0, 127);
    for (int note : {48, 52, 55, 60, 64}) rig.synth.NoteOn(0, note, 120);
    rig.Render(0.5 + 32.0 / kRate);  // ends inside one of FluidSynth's blocks
    ASSERT_GT(Rms(rig.out, 0.4, 0.5), 0.01f);
    rig.synth.ClearAll();
    rig.out.clear();
    rig.Render(0.5);
    // Voices end at once, the rest of their last block with them; the reverb's tail is dropped.
    EXPECT_LT(Peak(rig.out), 1e-6f);
    EXPECT_EQ(rig.synth.ActiveVoices(), 0);

    // The pedal went up with the clear: a released note fades as usual.
    rig.synth.ReverbFilter().SetEnabled(false);
    EXPECT_LT(rig.Organ().LevelAfterRelease(), 0.1f);
}

TEST(SynthRender, StartFromSilenceDropsEveryTailAndKeepsTheChannelsSettings) {
    Rig rig(true);
    rig.synth.ReverbFilter().SetDecayTime(5.0f);
    rig.Organ();
    rig.synth.ControlChange(0, 93, 127);  // through the synthesiser's own chorus as well
    rig.synth.Sustain(0, 127);
    for (int note : {48, 52, 55, 60, 64}) rig.synth.NoteOn(0, note, 120);
    rig.Render(0.5 + 32.0 / kRate);  // ends inside one of the synthesiser's blocks
    ASSERT_GT(Rms(rig.out, 0.4, 0.5), 0.01f);
    rig.synth.StartFromSilence();
    rig.out.clear();
    rig.Render(0.5);
    EXPECT_EQ(Peak(rig.out), 0.0f) << "nothing of the earlier sound, from the first frame on";
    EXPECT_EQ(rig.synth.ActiveVoices(), 0);

    // The organ and the held pedal are still set: a released note sounds on evenly.
    EXPECT_GT(rig.LevelAfterRelease(), 0.5f);
}

TEST(SynthRender, MoreRenderCoresGiveTheSameSoundAndKeepTheChannels) {
    Rig one, four;
    for (Rig* rig : {&one, &four}) rig->Organ().synth.ControlChange(0, 7, 90);
    four.synth.SetRenderCores(4);
    EXPECT_EQ(four.synth.RenderCores(), 4);
    // A dense passage, so that the voices are shared among the threads.
    for (Rig* rig : {&one, &four})
        for (int i = 0; i < 40; ++i) {
            rig->synth.NoteOn(i % 3 == 0 ? 0 : 1, 36 + (i * 7) % 60, 60 + i);
            rig->Render(0.05);
        }
    ASSERT_EQ(one.out.size(), four.out.size());
    float worst = 0;
    for (size_t i = 0; i < one.out.size(); ++i) worst = std::max(worst, std::fabs(one.out[i] - four.out[i]));
    EXPECT_GT(Rms(one.out, 0.5, 2.0), 0.01f);
    EXPECT_LT(worst, 1e-6f) << "the organ and its volume on channel 0 stay; the sound is the same";
    four.synth.SetRenderCores(1);
    EXPECT_EQ(four.synth.RenderCores(), 1);

    // Back and forth, as renders go: the synthesiser kept from before starts silent, without the
    // note held on the live one, with the channels as they stand, and sounds as a fresh one (to
    // the voices' last traces: one that played before never matches a fresh one to the sample).
    Rig fresh;
    fresh.Organ().synth.ControlChange(0, 7, 90);
    fresh.synth.SetRenderCores(4);
    four.synth.NoteOn(1, 40, 100);  // on the live one, held across the switch
    four.Render(0.1);
    four.synth.SetRenderCores(4);
    EXPECT_EQ(four.synth.RenderCores(), 4);
    for (Rig* rig : {&four, &fresh}) {
        rig->synth.StartFromSilence();
        rig->out.clear();
        rig->Render(0.3);
        EXPECT_LT(Peak(rig->out), 1e-4f) << "nothing sounds on";
        rig->out.clear();
        for (int i = 0; i < 20; ++i) {
            rig->synth.NoteOn(0, 48 + (i * 5) % 30, 70 + i);
            rig->Render(0.05);
        }
    }
    ASSERT_EQ(four.out.size(), fresh.out.size());
    EXPECT_GT(Rms(fresh.out, 0.2, 1.0), 0.01f);
    EXPECT_NEAR(Rms(four.out, 0, 1.0), Rms(fresh.out, 0, 1.0), 0.02f * Rms(fresh.out, 0, 1.0))
        << "the organ and its volume on channel 0 stay";
}

TEST(SynthRender, TimedNoteEndsByItselfUnlessStruckAgain) {
    Rig timed, restruck, held;
    for (Rig* rig : {&timed, &restruck, &held}) rig->Organ();
    timed.synth.NoteOn(0, 67, 100, 200);
    restruck.synth.NoteOn(0, 67, 100, 200);
    held.synth.NoteOn(0, 67, 100);
    for (Rig* rig : {&timed, &restruck, &held}) rig->Render(0.1);
    restruck.synth.NoteOn(0, 67, 100);  // a new strike with no end of its own
    for (Rig* rig : {&timed, &restruck, &held}) rig->Render(1.4);

    const float heldLevel = Rms(held.out, 1.2, 1.5);
    EXPECT_GT(heldLevel, 0.5f * Rms(held.out, 0.05, 0.1));
    EXPECT_LT(Rms(timed.out, 1.2, 1.5), 0.1f * heldLevel);
    EXPECT_GT(Rms(restruck.out, 1.2, 1.5), 0.5f * heldLevel);
}

TEST(SynthRender, VolumeScalesTheOutputAndVelocityZeroIsANoteOff) {
    Rig soft, loud, off;
    for (Rig* rig : {&soft, &loud, &off}) rig->Organ();
    loud.synth.SetVolume(2 * soft.synth.Volume());
    off.synth.SetVolume(0.0f);
    for (Rig* rig : {&soft, &loud, &off}) {
        rig->synth.NoteOn(0, 72, 90);
        rig->Render(0.3);
        rig->synth.PlayEvent({.command = SynthEvent::NoteOn, .channel = 0, .note = 72, .velocity = 0});
        rig->Render(1.2);
    }
    EXPECT_NEAR(Rms(loud.out, 0.0, 0.3) / Rms(soft.out, 0.0, 0.3), 2.0f, 0.05f);
    EXPECT_LT(Peak(off.out), 1e-6f);
    EXPECT_LT(Rms(soft.out, 1.2, 1.5), 0.1f * Rms(soft.out, 0.1, 0.3));
}

TEST(SynthRender, ProgramChangeChangesTheInstrument) {
    Rig piano, flute;
    flute.synth.PlayEvent({.command = SynthEvent::ProgramChange, .channel = 0, .value = 73});
    for (Rig* rig : {&piano, &flute}) {
        rig->synth.NoteOn(0, 72, 100);
        rig->Render(0.3);
    }
    double diff = 0;
    for (size_t i = 0; i < piano.out.size(); ++i) diff += std::fabs(piano.out[i] - flute.out[i]);
    EXPECT_GT(diff / double(piano.out.size()), 0.001);
}

class SynthLoad : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tonelume_synth_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        std::ofstream(dir_ / "broken.sf2") << "RIFF....sfbk this is no SoundFont";
    }
    void TearDown() override { fs::remove_all(dir_); }
    static bool WaitForLoad(SoundfontSynth& synth) {
        for (int i = 0; i < 3000; ++i) {
            if (!synth.IsLoadingSoundfont()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    fs::path dir_;
};

TEST_F(SynthLoad, BadSoundfontFailsWithAClearErrorAndKeepsTheOneInUse) {
    AudioEngine engine(kRate);
    SoundfontSynth synth(engine);
    EXPECT_FALSE(synth.IsLoaded());
    synth.NoteOn(0, 60, 100);  // nothing loaded: silent, no harm
    EXPECT_EQ(Peak(engine.Render(4800)), 0.0f);

    synth.LoadSoundfont("file://" + TestSoundfont());
    ASSERT_TRUE(synth.IsLoaded());
    struct Case {
        fs::path path;
        std::string cause;
    };
    for (const Case& c : {Case{dir_ / "missing.sf2", "file not found"}, Case{dir_, "file not found"},
                          Case{dir_ / "broken.sf2", ""}}) {
        SCOPED_TRACE(c.path);
        try {
            synth.LoadSoundfont(c.path.string());
            ADD_FAILURE() << "no error";
        } catch (const SynthError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.path.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.cause), std::string::npos) << what;
            EXPECT_EQ(synth.LoadError(), what);
        }
        EXPECT_TRUE(synth.IsLoaded());
        EXPECT_EQ(synth.SoundfontPath(), TestSoundfont());
    }
    synth.NoteOn(0, 60, 100);
    EXPECT_GT(Peak(engine.Render(9600)), 0.01f);
}

TEST_F(SynthLoad, BackgroundLoadSwitchesWhenPolledAndTheNewestRequestWins) {
    AudioEngine engine(kRate);
    SoundfontSynth synth(engine);
    EXPECT_FALSE(synth.IsLoadingSoundfont());

    synth.StartLoadingSoundfont((dir_ / "missing.sf2").string());
    synth.StartLoadingSoundfont(TestSoundfont());  // supersedes the first
    ASSERT_TRUE(WaitForLoad(synth));
    EXPECT_TRUE(synth.IsLoaded());
    EXPECT_EQ(synth.LoadError(), "");
    EXPECT_EQ(synth.SoundfontPath(), TestSoundfont());

    synth.StartLoadingSoundfont((dir_ / "broken.sf2").string());
    ASSERT_TRUE(WaitForLoad(synth));
    EXPECT_NE(synth.LoadError().find("broken.sf2"), std::string::npos);
    EXPECT_EQ(synth.SoundfontPath(), TestSoundfont());
    synth.NoteOn(0, 60, 100);
    EXPECT_GT(Peak(engine.Render(9600)), 0.01f);
}
