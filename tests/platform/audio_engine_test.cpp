// Clips, sources, listener and reverb, mixed offline on the manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio.h"

namespace {

// Engine and most clips share this rate, so at pitch 1 one output frame consumes one clip frame
// and expected values can be read straight from the clip data.
constexpr int kRate = 48000;

// A mono clip whose frame i holds value(i).
std::shared_ptr<AudioClip> Ramp(int frames, int frequency = kRate) {
    // Frames count from 1/frames up to exactly 1.0, so none is zero and each value tells its
    // position: with 1000 frames, frame 100 holds 0.101. A silent output can therefore never be
    // mistaken for a clip frame.
    std::vector<float> data(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) data[size_t(i)] = float(i + 1) / float(frames);
    return AudioClip::Create("ramp", std::move(data), 1, frequency);
}

// Root mean square over frames fromFrame up to but not including toFrame, both channels pooled.
// Frame numbers are doubled because the samples are interleaved. The divisor is the full window,
// so the window must be non-empty and lie inside the buffer.
float Rms(const std::vector<float>& stereo, size_t fromFrame, size_t toFrame) {
    double sum = 0;
    for (size_t i = 2 * fromFrame; i < 2 * toFrame && i < stereo.size(); ++i)
        sum += double(stereo[i]) * stereo[i];
    return float(std::sqrt(sum / double(2 * (toFrame - fromFrame))));
}

}  // namespace

TEST(AudioClip, DataReadsBackAndStaysInsideTheClip) {
    auto clip = AudioClip::Create("c", 4, 2, 44100);
    EXPECT_EQ(clip->samples, 4);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frequency, 44100);
    EXPECT_FLOAT_EQ(clip->length, 4.0f / 44100);

    const float in[] = {1, 2, 3, 4, 5, 6};
    // The last argument is an offset in frames, not samples: frame 1 of a stereo clip begins at
    // index 2, so the first two samples keep the zeros the clip was created with.
    ASSERT_TRUE(clip->SetData(in, 6, 1));
    EXPECT_EQ(clip->GetData(), (std::vector<float>{0, 0, 1, 2, 3, 4, 5, 6}));

    // Reading past the end gives zeros; writing past the end is dropped.
    std::vector<float> out(6, -1.0f);
    // Six samples are three stereo frames starting at frame 2 of 4, so the last pair has no
    // source. The -1 fill proves that the zeros are written and not merely left over.
    ASSERT_TRUE(clip->GetData(out.data(), out.size(), 2));
    EXPECT_EQ(out, (std::vector<float>{3, 4, 5, 6, 0, 0}));
    const float tail[] = {9, 9, 9, 9};
    // Two frames are offered at frame 3, but only the first fits. A partial overlap still counts
    // as success.
    ASSERT_TRUE(clip->SetData(tail, 4, 3));
    EXPECT_EQ(clip->GetData(), (std::vector<float>{0, 0, 1, 2, 3, 4, 9, 9}));

    // An offset outside the clip is refused with false, unlike a range that starts inside and runs
    // over the end.
    EXPECT_FALSE(clip->GetData(out.data(), out.size(), 5));
    EXPECT_FALSE(clip->SetData(in, 2, -1));
}

TEST(AudioClip, ImpossibleFormatsThrow) {
    EXPECT_THROW(AudioClip::Create("c", 10, 0, 48000), AudioError);
    EXPECT_THROW(AudioClip::Create("c", 10, 2, 0), AudioError);
    EXPECT_THROW(AudioClip::Create("c", -1, 2, 48000), AudioError);
    // Three samples cannot be split into whole two-channel frames.
    EXPECT_THROW(AudioClip::Create("c", std::vector<float>(3), 2, 48000), AudioError);
}

TEST(AudioSource, ClipPlaysIntoTheOfflineMixAndStopsAtItsEnd) {
    AudioEngine engine(kRate);
    AudioSource source(engine);
    // Stereo clip: left and right must stay apart.
    std::vector<float> data;
    // The right channel is the negated left, so swapped or blended channels would change the
    // result.
    for (int i = 0; i < 100; ++i) {
        data.push_back(0.01f * i);
        data.push_back(-0.01f * i);
    }
    source.SetClip(AudioClip::Create("lr", data, 2, kRate));
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());

    // Rendering 50 frames more than the clip holds makes the end fall inside a single call: the
    // rest must be silent.
    const std::vector<float> out = engine.Render(150);
    for (int i = 0; i < 100; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], 0.01f * i) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], -0.01f * i) << i;
    }
    for (int i = 100; i < 150; ++i) ASSERT_EQ(out[2 * i], 0.0f);
    EXPECT_FALSE(source.IsPlaying());
    // Reaching the end rewinds the position to 0, while the engine's count goes on through the
    // silent frames as well.
    EXPECT_EQ(source.TimeSamples(), 0);
    EXPECT_EQ(engine.MixedFrames(), 150);
}

TEST(AudioSource, MonoClipSoundsOnBothSidesAndSourcesAdd) {
    AudioEngine engine(kRate);
    // Sources are declared after their engine throughout, so they are destroyed before it.
    AudioSource a(engine), b(engine);
    a.SetClip(AudioClip::Create("a", std::vector<float>(64, 0.25f), 1, kRate));
    b.SetClip(AudioClip::Create("b", std::vector<float>(64, 0.5f), 1, kRate));
    a.Play();
    b.Play();
    const std::vector<float> out = engine.Render(32);
    // 0.25 + 0.5 on both sides: a mono clip reaches each channel at full level, and sources are
    // summed without averaging.
    for (float v : out) ASSERT_FLOAT_EQ(v, 0.75f);
}

TEST(AudioSource, VolumeAndListenerVolumeScale) {
    AudioEngine engine(kRate);
    AudioSource source(engine);
    source.SetClip(AudioClip::Create("c", std::vector<float>(1000, 0.8f), 1, kRate));
    source.SetVolume(0.5f);
    engine.Listener().SetVolume(0.5f);
    source.Play();
    std::vector<float> out = engine.Render(10);
    // The two volumes multiply: 0.8 × 0.5 × 0.5 = 0.2.
    EXPECT_FLOAT_EQ(out[0], 0.2f);

    source.SetVolume(3.0f);  // clamped
    engine.Listener().SetVolume(0.0f);
    out = engine.Render(10);
    EXPECT_EQ(source.Volume(), 1.0f);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_TRUE(source.IsPlaying());  // a muted listener does not stop the sources
}

TEST(AudioSource, PitchAndClipRateSetTheSpeed) {
    struct Case {
        float pitch;
        int clipRate;
        double step;  // clip frames per output frame
    };
    // The expected step is pitch × clip rate / engine rate. For the last case that is 1.5 × 96000
    // / 48000 = 3 clip frames per output frame.
    for (const Case c : {Case{2.0f, kRate, 2.0}, Case{0.5f, kRate, 0.5}, Case{1.0f, kRate / 2, 0.5},
                         Case{1.5f, kRate * 2, 3.0}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " rate " << c.clipRate);
        AudioEngine engine(kRate);
        AudioSource source(engine);
        // At the fastest step 100 output frames use 300 clip frames, so 4000 are plenty to keep
        // the source from reaching its end.
        source.SetClip(Ramp(4000, c.clipRate));
        source.SetPitch(c.pitch);
        source.Play();
        const std::vector<float> out = engine.Render(100);
        // TimeSamples counts whole frames of the clip, hence the tolerance of one. Time divides by
        // the clip's own rate, not the engine's: at step 3, 300 / 96000 = 0.003125 s.
        EXPECT_NEAR(source.TimeSamples(), 100 * c.step, 1.0);
        EXPECT_NEAR(source.Time(), 100 * c.step / c.clipRate, 1e-6);
        // Frame k sounds the clip at k × step (linear between its frames).
        for (int k : {10, 33, 99}) EXPECT_NEAR(out[2 * k], float(k * c.step + 1) / 4000.0f, 1e-5) << k;
    }
}

TEST(AudioSource, PauseHoldsThePlaceStopRewindsLoopWraps) {
    AudioEngine engine(kRate);
    AudioSource source(engine);
    source.SetClip(Ramp(1000));
    source.Play();
    engine.Render(100);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    std::vector<float> out = engine.Render(50);
    // The ramp is positive everywhere, so a maximum of 0 means that nothing of it was heard.
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    EXPECT_EQ(source.TimeSamples(), 100);

    source.UnPause();
    out = engine.Render(1);
    EXPECT_FLOAT_EQ(out[0], 101.0f / 1000);  // resumes with frame 100

    source.Pause();
    source.Play();  // Play after Pause resumes too
    out = engine.Render(1);
    EXPECT_FLOAT_EQ(out[0], 102.0f / 1000);

    source.Stop();
    source.UnPause();  // nothing to resume after Stop
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 0);

    source.SetTime(0.01f);
    EXPECT_NEAR(source.Time(), 0.01f, 1e-6);
    // 0.01 s × 48000 = 480; the tolerance allows for float rounding.
    EXPECT_NEAR(source.TimeSamples(), 480, 1);
    source.SetTime(5.0f);  // past the end: held at the end
    // The end position equals the frame count, one past the last frame's index.
    EXPECT_EQ(source.TimeSamples(), 1000);
    // A position set while stopped is kept by the next Play, which starts at 500 and not at the
    // beginning.
    source.SetTimeSamples(500);
    source.SetLoop(true);
    source.Play();
    // Output frames 0 to 499 play clip frames 500 to 999, then the remaining 100 come from the
    // start, which leaves the position at 100.
    out = engine.Render(600);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(out[2 * 499], 1.0f);         // the clip's last frame
    EXPECT_FLOAT_EQ(out[2 * 500], 1.0f / 1000);  // then its first again
    EXPECT_EQ(source.TimeSamples(), 100);
}

TEST(AudioEngine, TapsSeeTheFinishedMix) {
    AudioEngine engine(kRate);
    AudioSource source(engine);
    source.SetClip(AudioClip::Create("c", std::vector<float>(100, 0.5f), 1, kRate));
    engine.Listener().SetVolume(0.5f);
    std::vector<float> seen;
    // The tap gets interleaved stereo, two floats per frame. It captures a local vector that is
    // destroyed before the engine, so it must not be called after the vector is gone.
    const int id =
        engine.AddTap([&](const float* s, int frames) { seen.insert(seen.end(), s, s + 2 * frames); });
    source.Play();
    engine.Render(40);
    engine.RemoveTap(id);
    engine.Render(40);
    // Only the 40 frames rendered before RemoveTap arrive, at two samples each. Their value, 0.5 ×
    // 0.5, shows that the listener's volume is already applied.
    ASSERT_EQ(seen.size(), 80u);
    EXPECT_FLOAT_EQ(seen[0], 0.25f);
}

TEST(AudioEngine, LiveDevicePlaysFromItsOwnThreadUntilTheManualClockTakesOver) {
    // The driver has to be chosen before the device opens. The final 0 keeps a value already set
    // in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioEngine engine(kRate);
    AudioSource source(engine);
    source.SetClip(AudioClip::Create("c", std::vector<float>(kRate / 10, 0.5f), 1, kRate));
    ASSERT_NO_THROW(engine.OpenDevice());  // the dummy driver under test
    EXPECT_TRUE(engine.IsDeviceOpen());
    source.Play();
    // Polls for up to 3 s for a 100 ms clip, so a slow machine does not fail the test.
    for (int i = 0; i < 300 && source.IsPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(source.IsPlaying());  // played to its end on the device's clock
    EXPECT_GE(engine.MixedFrames(), kRate / 10);

    engine.SetManualClock(true);
    // Gives a device callback already under way time to finish before the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int64_t frozen = engine.MixedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(engine.MixedFrames(), frozen);
    // With the device still open, Render alone now advances the count, by exactly the frames asked
    // for.
    engine.Render(10);
    EXPECT_EQ(engine.MixedFrames(), frozen + 10);
    engine.CloseDevice();
    EXPECT_FALSE(engine.IsDeviceOpen());
}

TEST(AudioReverb, LevelsDecayAndBypass) {
    // A short burst: the dry part passes at the dry level, the room rings on after it.
    const auto run = [](AudioReverbFilter& filter, int frames) {
        std::vector<float> s(size_t(2 * frames), 0.0f);
        // A 10 ms burst that flips sign on each frame, starting at -0.5. Frame 1000 lies well past
        // it, so anything heard there is reverb.
        for (int i = 0; i < 480; ++i) s[size_t(2 * i)] = s[size_t(2 * i + 1)] = (i % 2 ? 0.5f : -0.5f);
        filter.Process(s.data(), frames);
        return s;
    };
    AudioReverbFilter dryOnly(kRate);
    dryOnly.SetDryLevel(0.925f);
    dryOnly.SetReverbLevel(0.0f);
    std::vector<float> out = run(dryOnly, 4800);
    EXPECT_FLOAT_EQ(out[0], -0.5f * 0.925f);
    EXPECT_EQ(out[2 * 1000], 0.0f);

    AudioReverbFilter bypass(kRate);
    bypass.SetEnabled(false);
    out = run(bypass, 4800);
    EXPECT_EQ(out[1], -0.5f);
    EXPECT_EQ(out[2 * 1000], 0.0f);

    // The tail falls 60 dB per decay time: over 0.5 s at decay 2 s, about 15 dB.
    AudioReverbFilter room(kRate);
    room.SetDryLevel(0.0f);
    room.SetReverbLevel(1.0f);
    room.SetDecayTime(2.0f);
    // The burst is all high frequency, so damping would make the tail fall faster than the decay
    // time says.
    room.SetHFDamping(0.0f);
    out = run(room, kRate);
    // The windows start 0.5 s apart and both lie after the burst: 60 dB × 0.5 / 2 = 15 dB.
    const float early = Rms(out, size_t(0.2 * kRate), size_t(0.3 * kRate));
    const float late = Rms(out, size_t(0.7 * kRate), size_t(0.8 * kRate));
    ASSERT_GT(early, 0.0f);
    EXPECT_NEAR(20 * std::log10(early / late), 15.0, 4.0);

    // The tail is kept between Process calls, so without Clear the silent input would come out
    // with the old ringing.
    room.Clear();
    std::vector<float> silence(2000, 0.0f);
    room.Process(silence.data(), 1000);
    EXPECT_EQ(*std::max_element(silence.begin(), silence.end()), 0.0f);
}

TEST(AudioReverb, ConcertHallPresetThenUserValues) {
    AudioReverbFilter filter(kRate);
    filter.SetPreset(AudioReverbPreset::ConcertHall);
    EXPECT_EQ(filter.Preset(), AudioReverbPreset::ConcertHall);
    EXPECT_GT(filter.DecayTime(), 3.0f);
    filter.SetPreset(AudioReverbPreset::User);
    // Decay time is clamped to 20 s, and setting it leaves the User preset in place.
    filter.SetDecayTime(100.0f);
    EXPECT_EQ(filter.Preset(), AudioReverbPreset::User);
    EXPECT_EQ(filter.DecayTime(), 20.0f);
}
