// The live path: SDL's audio thread pulls the mix. SDL's disk driver writes what it plays to a
// file at about real-time pace, so a note played at a moment shows up at that moment in the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string TestSoundfont() {
    const char* env = std::getenv("TONELUME_TEST_SOUNDFONT");
    return env ? env : "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

TEST(SynthLive, NotePlayedLiveIsInTheDiskDriversFileAtItsTime) {
    constexpr int kRate = 48000;
    const fs::path file =
        fs::temp_directory_path() / ("tonelume_disk_audio_" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

    AudioEngine engine(kRate);
    SoundfontSynth synth(engine);
    synth.LoadSoundfont(TestSoundfont());
    synth.ReverbFilter().SetEnabled(false);

    const Clock::time_point opened = Clock::now();
    ASSERT_NO_THROW(engine.OpenDevice(480));
    std::this_thread::sleep_until(opened + std::chrono::milliseconds(600));
    const double noteAt = Seconds(Clock::now() - opened);
    synth.NoteOn(0, 60, 110);
    std::this_thread::sleep_until(opened + std::chrono::milliseconds(1000));
    synth.NoteOff(0, 60);
    std::this_thread::sleep_until(opened + std::chrono::milliseconds(1200));
    engine.CloseDevice();

    // The driver writes the device format: interleaved stereo 32-bit float at our rate.
    std::vector<float> samples(fs::file_size(file) / sizeof(float));
    std::ifstream(file, std::ios::binary)
        .read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    fs::remove(file);
    const double written = double(samples.size() / 2) / kRate;
    EXPECT_NEAR(written, 1.2, 0.25);  // paced at about real time

    size_t first = samples.size();
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > 1e-4f) {
            first = i;
            break;
        }
    ASSERT_LT(first, samples.size()) << "no note in the file";
    const double heardAt = double(first / 2) / kRate;
    // A buffer or two of latency, and the driver's pacing, allow a few tens of milliseconds.
    EXPECT_NEAR(heardAt, noteAt, 0.08) << "note sent at " << noteAt << " s, heard at " << heardAt << " s";
}

TEST(SynthLive, WithNoOutputNotesAreNotQueuedAndAPassOnTheManualClockHearsThemAgain) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    const std::string previous = was ? was : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioEngine engine(48000);
    SoundfontSynth synth(engine);
    synth.LoadSoundfont(TestSoundfont());
    EXPECT_THROW(engine.OpenDevice(), AudioError);
    if (was)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(engine.Unheard());

    // A piece's worth of notes with nothing pulling the mix.
    LogCapture log;
    for (int i = 0; i < 3000; ++i) synth.NoteOn(i % 16, 36 + i % 60, 100);
    EXPECT_EQ(synth.ActiveVoices(), 0);
    for (const char* flood : {"Ringbuffer full", "Failed to allocate"}) EXPECT_FALSE(log.Contains(flood)) << flood;

    // A render pulls the mix itself: its notes sound.
    engine.SetManualClock(true);
    EXPECT_FALSE(engine.Unheard());
    synth.NoteOn(0, 60, 110);
    float peak = 0;
    for (float v : engine.Render(4800)) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.01f);
}
