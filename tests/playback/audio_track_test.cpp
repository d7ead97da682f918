// The audio the renderer and the sync panel take: sample ranges of a clip, resampling, whether any
// sound is on, and extracting a video's audio with the media converter.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "playback/MediaConverter.h"
#include "playback/midicontrol_scene.h"

using namespace hubtest;

namespace {

// 100 sample frames a second; frame i of channel c holds (i + 1) * (c == 0 ? 1 : -1).
std::shared_ptr<AudioClip> Ramp(int frames, int channels) {
    std::vector<float> data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) data.push_back(static_cast<float>(i + 1) * (c == 0 ? 1.0f : -1.0f));
    return AudioClip::Create("ramp", std::move(data), channels, 100);
}

TEST(AudioSamples, ARangeStartsAtTheFrameOfItsStartTimeWhateverTheChannels) {
    struct Case {
        int channels;
        float start, end;
        size_t count;       // interleaved values returned
        size_t zeros;       // leading silence
        float firstValue;   // the first value after the silence
    };
    for (Case c : {Case{1, 0.5f, 1.0f, 50, 0, 51}, Case{2, 0.5f, 1.0f, 100, 0, 51},
                   Case{2, -1.0f, 0.5f, 300, 200, 1},  // a second of silence, then the clip from its start
                   Case{1, -0.25f, 0.25f, 50, 25, 1}}) {
        const std::shared_ptr<AudioClip> clip = Ramp(200, c.channels);  // 2 s
        const std::vector<float> v = MIDIControl::GetSamplesFromClip(*clip, c.start, c.end);
        ASSERT_EQ(v.size(), c.count) << c.channels << " channels from " << c.start;
        for (size_t i = 0; i < c.zeros; ++i) ASSERT_EQ(v[i], 0.0f) << "value " << i;
        EXPECT_FLOAT_EQ(v[c.zeros], c.firstValue) << c.channels << " channels from " << c.start;
        if (c.channels == 2) {
            EXPECT_FLOAT_EQ(v[c.zeros + 1], -c.firstValue) << "left, then right";
        }
    }
    // Past the clip's end the values are silence, never read beyond the clip.
    const std::vector<float> tail = MIDIControl::GetSamplesFromClip(*Ramp(200, 2), 1.5f, 2.5f);
    ASSERT_EQ(tail.size(), 200u);
    EXPECT_FLOAT_EQ(tail[98], 200.0f);
    EXPECT_EQ(tail[100], 0.0f);
    EXPECT_EQ(tail[199], 0.0f);
}

TEST(AudioSamples, ResamplingAveragesTheInputOfEachOutputSampleAndKeepsTheLength) {
    // 1 s at 4 Hz to 2 Hz: two input frames per output frame.
    std::shared_ptr<AudioClip> stereo = AudioClip::Create("tone", {1, 10, 2, 20, 3, 30, 4, 40}, 2, 4);
    std::shared_ptr<AudioClip> half = MIDIControl::SetSampleRate(stereo, 2);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->name, "tone_2");
    EXPECT_EQ(half->frequency, 2);
    EXPECT_EQ(half->channels, 2);
    EXPECT_EQ(half->samples, 2) << "as long as the source, no trailing silence";
    EXPECT_FLOAT_EQ(half->length, 1.0f);
    EXPECT_EQ(half->GetData(), (std::vector<float>{1.5f, 15, 3.5f, 35}));

    // Upsampling leaves the output samples no input maps to at 0.
    std::shared_ptr<AudioClip> mono = AudioClip::Create("m", {5, 7}, 1, 2);
    EXPECT_EQ(MIDIControl::SetSampleRate(mono, 4)->GetData(), (std::vector<float>{5, 0, 7, 0}));

    // The same rate, or more than two channels: the clip itself.
    EXPECT_EQ(MIDIControl::SetSampleRate(stereo, 4), stereo);
    std::shared_ptr<AudioClip> three = AudioClip::Create("t", std::vector<float>(12, 1.0f), 3, 4);
    EXPECT_EQ(MIDIControl::SetSampleRate(three, 2), three);
}

class AudioExtraction : public HubScene {
  protected:
    void TearDown() override {
        MediaConverter::Program = "ffmpeg";
        HubScene::TearDown();
    }
    // A shell script standing in for the converter.
    std::string FakeConverter(const std::string& body) {
        const fs::path path = TestFolder() / "converter.sh";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path.string();
    }
    void Extract(const std::string& video, float end) {
        hub->StartCoroutine(hub->ConvertVideoToWav(video, 0, end));
    }
};

TEST_F(AudioExtraction, NoSoundIsOnOnlyWhenAllThreeSwitchesAreOff) {
    struct Case {
        int midi, audio;
        bool video, none;
    };
    for (Case c : {Case{0, -1, false, true}, Case{-1, 0, false, true}, Case{1, 0, false, false},
                   Case{0, 1, false, false}, Case{0, 0, true, false}}) {
        hub->MIDISoundOn = c.midi;
        hub->AudioSoundOn = c.audio;
        scene->VideoSoundOn = c.video;
        EXPECT_EQ(hub->NoAudioEnabled(), c.none) << c.midi << " " << c.audio << " " << c.video;
    }
}

TEST_F(AudioExtraction, TheAudioOfAVideoBecomesAClip) {
    const fs::path video = TestFolder() / "with \"quotes\" and spaces.mp4";
    const std::string make = "ffmpeg -nostdin -loglevel error -f lavfi -i sine=frequency=440:duration=2 -f lavfi -i "
                             "color=c=black:s=64x64:d=2 -shortest -y '" + video.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);

    Extract(video.string(), 2);
    ASSERT_TRUE(RunUntil([this] { return hub->FFMpegCompleted && hub->ConvertedVideoAudioClip; }, 0.001, 20));
    EXPECT_TRUE(hub->FFMpegSuccessful);
    EXPECT_NEAR(hub->ConvertedVideoAudioClip->length, 2.0, 0.1);
    EXPECT_EQ(hub->FFMpegObjects.size(), 1u);
}

TEST_F(AudioExtraction, AConverterThatWritesNothingCompletesWithoutSuccess) {
    MediaConverter::Program = FakeConverter("exit 1");
    Extract("missing.mp4", 2);
    ASSERT_TRUE(RunUntil([this] { return hub->FFMpegCompleted; }, 0.001, 10));
    EXPECT_FALSE(hub->FFMpegSuccessful);
    EXPECT_FALSE(hub->ConvertedVideoAudioClip);
}

TEST_F(AudioExtraction, AConverterPastTheTimeLimitIsEndedAndLeavesNoClip) {
    const fs::path marker = TestFolder() / "late-output";
    fs::remove(marker);
    MediaConverter::Program = FakeConverter("sleep 1; touch '" + marker.string() + "'");
    LogCapture log;
    Extract("v.mp4", 2);
    FrameAt(now + 1.0 / 60);
    FrameAt(now + 21);  // the clock passes the limit while the converter still runs
    EXPECT_TRUE(log.Contains("Waited for FFMpeg for 20 sec - Did not complete - yield break loop"));
    EXPECT_FALSE(hub->FFMpegCompleted);
    EXPECT_FALSE(hub->ConvertedVideoAudioClip);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(fs::exists(marker)) << "the converter was ended, it does not write late";
}

TEST_F(AudioExtraction, ANewExtractionEndsTheConverterOfTheOldOne) {
    const fs::path marker = TestFolder() / "old-output";
    fs::remove(marker);
    MediaConverter::Program = FakeConverter("sleep 1; touch '" + marker.string() + "'");
    Extract("first.mp4", 2);
    MediaConverter::Program = FakeConverter("exit 0");
    Extract("second.mp4", 2);
    ASSERT_TRUE(RunUntil([this] { return hub->FFMpegCompleted; }, 0.001, 10));
    EXPECT_EQ(hub->FFMpegObjects.size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
