// Audio files: decoding into clips, the WAV writer, and the recorder of what the listener plays.
//
// Fixtures in tests/fixtures/audio were made with Debian's ffmpeg:
//   tone_440_880_stereo.ogg: 0.5 s, 44100 Hz, left 440 Hz sine, right 880 Hz (libvorbis -q:a 3)
//   tone_440_mono.mp3: 0.5 s, 22050 Hz, mono 440 Hz sine (libmp3lame 64k)

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/wav.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(TONELUME_FIXTURES) + "/audio/";

// Sign changes per second of one channel, halved: the frequency of a clean tone.
double ToneFrequency(const AudioClip& clip, int channel) {
    // Counts sign changes between neighbouring frames of one channel, leaving out 1/20 s at each
    // end. The clip must therefore be longer than a tenth of a second, or no window remains.
    const std::vector<float> d = clip.GetData();
    int crossings = 0;
    // Skip the codec's start-up frames.
    const int from = clip.frequency / 20, to = clip.samples - clip.frequency / 20;
    for (int i = from + 1; i < to; ++i)
        if ((d[size_t(i - 1) * clip.channels + channel] < 0) != (d[size_t(i) * clip.channels + channel] < 0))
            ++crossings;
    // A sine changes sign twice per cycle: 440 Hz over a 0.4 s window gives about 352 changes, and
    // 352 / 2 / 0.4 = 440.
    return crossings / 2.0 / (double(to - from) / clip.frequency);
}

// Gives each test its own folder under the system's temporary directory. Process id and test name
// are both in the folder's name, so tests running in parallel processes do not touch each other's
// files. The folder is removed with all its contents afterwards, also when an assertion has ended
// the test early.
class AudioFiles : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tonelume_audio_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Returns the raw bytes. A file that cannot be opened yields an empty vector, so callers assert
// the size before they index into it.
std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Little-endian, as WAV stores its numbers. The top byte is widened to unsigned before the shift,
// since a byte of 128 or more shifted by 24 does not fit in an int. Indexes are not checked.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}
// Reads the same 16 bits as a signed sample: bytes 00 C0 are 49152 unsigned and -16384 here.
int16_t S16(const std::vector<uint8_t>& b, size_t at) {
    return int16_t(U16(b, at));
}

}  // namespace

TEST(AudioFile, DecodesCompressedFilesAtTheirOwnRateAndChannels) {
    struct Case {
        std::string file;
        AudioType type;
        int channels, frequency;
        std::vector<double> tones;  // per channel
    };
    // The mp3 appears twice, the second time with an unknown type, so the loader must also manage
    // without a hint.
    for (const Case& c : {Case{"tone_440_880_stereo.ogg", AudioType::OGGVORBIS, 2, 44100, {440, 880}},
                          Case{"tone_440_mono.mp3", AudioType::MPEG, 1, 22050, {440}},
                          Case{"tone_440_mono.mp3", AudioType::Unknown, 1, 22050, {440}}}) {
        SCOPED_TRACE(c.file);
        auto clip = LoadAudioClip("file://" + kFixtures + c.file, c.type);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, fs::path(c.file).stem().string());
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->frequency, c.frequency);
        EXPECT_NEAR(clip->length, 0.5f, 0.06f);  // encoders pad a little
        // Different tones left and right would expose swapped or mixed channels.
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_NEAR(ToneFrequency(*clip, ch), c.tones[size_t(ch)], 10.0);
    }
}

TEST_F(AudioFiles, UnreadableFilesFailWithTheirNameAndCause) {
    const fs::path garbage = dir_ / "noise.wav";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(garbage) << "this is not audio at all, only text pretending to be a wave file";
    const fs::path empty = dir_ / "empty.ogg";
    // Creates a zero-length file. The braces matter: with parentheses this would declare a new
    // stream variable named empty and create nothing.
    std::ofstream{empty};
    for (const fs::path& p : {dir_ / "missing.ogg", garbage, empty}) {
        SCOPED_TRACE(p);
        try {
            LoadAudioClip(p.string(), AudioType::Unknown);
            // Records a failure without throwing, so the remaining paths are still tried.
            ADD_FAILURE() << "no error";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
        }
    }
    try {
        // The loop above already requires a missing file to throw; this looks only at the wording
        // of the cause.
        LoadAudioClip((dir_ / "missing.ogg").string());
    } catch (const AudioError& e) {
        EXPECT_NE(std::string(e.what()).find("file not found"), std::string::npos);
    }
}

TEST_F(AudioFiles, RequestDecodesOnAWorkerThread) {
    // Construction alone starts the decoding; the test makes no further call to set it going.
    AudioClipRequest good("file://" + kFixtures + "tone_440_880_stereo.ogg", AudioType::OGGVORBIS);
    AudioClipRequest bad((dir_ / "missing.mp3").string(), AudioType::MPEG);
    // Waits up to 5 s for both requests. Clip and Error are looked at only once IsDone is true.
    for (int i = 0; i < 500 && !(good.IsDone() && bad.IsDone()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(good.IsDone());
    ASSERT_TRUE(good.Clip());
    EXPECT_EQ(good.Clip()->channels, 2);
    EXPECT_EQ(good.Error(), "");
    ASSERT_TRUE(bad.IsDone());
    // A failed decode does not throw to the caller: it shows as a null clip and an error text
    // naming the file.
    EXPECT_FALSE(bad.Clip());
    EXPECT_NE(bad.Error().find("missing.mp3"), std::string::npos);
}

TEST_F(AudioFiles, WavWriterWritesPcmThatDecodesBack) {
    // Six samples at three channels make two frames, with values beyond ±1 in the second.
    auto clip = AudioClip::Create("c", std::vector<float>{0.0f, 0.5f, -0.5f, 1.0f, 2.0f, -3.0f}, 3, 22050);
    const fs::path path = dir_ / "clip.wav";
    WriteWav16(path.string(), *clip);
    const std::vector<uint8_t> b = ReadAll(path);
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own first eight bytes: 56 bytes in the file, 48 here.
    EXPECT_EQ(U32(b, 4), 36u + 12u);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(U16(b, 20), 1);  // PCM
    EXPECT_EQ(U16(b, 22), 3);  // channels
    EXPECT_EQ(U32(b, 24), 22050u);
    // Bytes per second: rate × 3 channels × 2 bytes.
    EXPECT_EQ(U32(b, 28), 22050u * 6);
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(U32(b, 40), 12u);
    const int16_t expected[] = {0, 16384, -16384, 32767, 32767, -32767};  // out-of-range values clamp
    // The tolerance of one step leaves the exact scale factor and rounding open.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(S16(b, 44 + 2 * i), expected[i], 1) << i;
    // No partly written file may stay beside the finished one.
    EXPECT_FALSE(fs::exists(dir_ / "clip.wav.part"));

    auto back = LoadAudioClip(path.string(), AudioType::WAV);
    EXPECT_EQ(back->channels, 3);
    EXPECT_EQ(back->frequency, 22050);
    EXPECT_EQ(back->samples, 2);
    // Index 1 is the second channel of the first frame. One 16-bit step is about 0.00003, well
    // inside the tolerance.
    EXPECT_NEAR(back->GetData()[1], 0.5f, 1e-4);

    // The writer does not create missing folders; it throws.
    EXPECT_THROW(WriteWav16((dir_ / "no such folder" / "x.wav").string(), *clip), AudioError);

    // Longer than one conversion block, with a NaN that must not become a full-scale click.
    std::vector<float> longData(100001, 0.125f);
    longData.back() = -0.25f;
    // Placed beyond the first 65536 samples, so that later parts of the data get the same
    // treatment as the start.
    longData[70000] = std::nanf("");
    WriteWav16((dir_ / "long.wav").string(), longData.data(), longData.size(), 1, 8000);
    const std::vector<uint8_t> l = ReadAll(dir_ / "long.wav");
    ASSERT_EQ(l.size(), 44u + 2 * longData.size());
    // 0.125 × 32768 = 4096. Together with the last sample, at index 100000, this catches data lost
    // or shifted in a long write.
    EXPECT_EQ(S16(l, 44 + 2 * 65536), 4096);
    EXPECT_EQ(S16(l, 44 + 2 * 70000), 0);
    EXPECT_EQ(S16(l, 44 + 2 * 100000), -8192);
}

TEST_F(AudioFiles, RecorderWritesWhatTheListenerPlaysAsStereoWav) {
    AudioEngine engine(48000);
    AudioRecorder recorder(engine, (dir_ / "spool").string());
    AudioSource source(engine);
    std::vector<float> lr;
    for (int i = 0; i < 4800; ++i) {
        lr.push_back(0.25f);
        lr.push_back(-0.5f);
    }
    source.SetClip(AudioClip::Create("lr", lr, 2, 48000));

    // Stopping an idle recorder returns null instead of throwing, and creates no file.
    EXPECT_EQ(recorder.StopRecording((dir_ / "nothing.wav").string()), nullptr);  // not recording
    EXPECT_FALSE(fs::exists(dir_ / "nothing.wav"));

    engine.Render(480);  // before the recording: not in the file
    recorder.StartRecording();
    EXPECT_TRUE(recorder.IsRecording());
    // Nothing is playing yet, but the silence must be recorded too, so that the file keeps the
    // timing of the mix.
    engine.Render(960);  // 20 ms of silence
    source.Play();
    engine.Render(9600);  // the clip's 100 ms, then silence
    const fs::path path = dir_ / "TonelumeVideo 01-02 03.04.05.wav";
    auto clip = recorder.StopRecording(path.string());
    EXPECT_FALSE(recorder.IsRecording());
    engine.Render(480);  // after the stop: not in the file

    ASSERT_TRUE(clip);
    // Only the final extension is dropped; the other dots in the file name stay.
    EXPECT_EQ(clip->name, "TonelumeVideo 01-02 03.04.05");
    EXPECT_EQ(clip->samples, 960 + 9600);
    EXPECT_EQ(clip->channels, 2);

    const std::vector<uint8_t> b = ReadAll(path);
    ASSERT_EQ(b.size(), 44u + (960u + 9600u) * 4u);
    EXPECT_EQ(U16(b, 22), 2);
    EXPECT_EQ(U32(b, 24), 48000u);
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(U32(b, 40), (960u + 9600u) * 4u);
    // A stereo frame takes four bytes after the 44-byte header: frame 960, channel 1 starts at 44
    // + 3840 + 2 = 3886.
    const auto frame = [&](int i, int ch) { return S16(b, 44 + size_t(i) * 4 + size_t(ch) * 2); };
    // Frames 959 and 960 straddle the moment of Play, and 960 + 4799 and 960 + 4800 the clip's
    // end, so a shift by a single frame would show.
    EXPECT_EQ(frame(959, 0), 0);
    EXPECT_EQ(frame(960, 0), 8192);    // 0.25
    EXPECT_EQ(frame(960, 1), -16384);  // -0.5
    EXPECT_EQ(frame(960 + 4799, 1), -16384);
    EXPECT_EQ(frame(960 + 4800, 0), 0);

    // The clip's samples are the recording's floats, read from its file, which has no name left.
    EXPECT_FALSE(clip->InMemory());
    EXPECT_FALSE(fs::exists(dir_ / "spool"));
    std::vector<float> two(4, 9.0f);
    // Two frames read across the same border, this time through the clip and not the WAV file.
    ASSERT_TRUE(clip->GetData(two.data(), two.size(), 959));
    EXPECT_EQ(two, (std::vector<float>{0.0f, 0.0f, 0.25f, -0.5f}));
    ASSERT_TRUE(clip->GetData(two.data(), two.size(), clip->samples - 1));  // past the end reads 0
    EXPECT_EQ(two, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(clip->GetData().size(), size_t(clip->samples) * 2);

    // Written back and played, as an in-memory clip is.
    const std::vector<float> marks{0.125f, -0.125f};
    // Overwrites frame 0 only. The values are exact in binary, so the checks below can compare for
    // equality.
    ASSERT_TRUE(clip->SetData(marks.data(), marks.size(), 0));
    AudioSource player(engine);
    player.SetClip(clip);
    player.Play();
    const std::vector<float> played = engine.Render(1000);
    EXPECT_EQ(played[0], 0.125f);
    EXPECT_EQ(played[1], -0.125f);
    // Frame 980 is 20 frames into the recorded tone and untouched by the write, so it must still
    // come from the recording.
    EXPECT_EQ(played[2 * 980], 0.25f);
    EXPECT_EQ(played[2 * 980 + 1], -0.5f);
}

TEST_F(AudioFiles, RecordingThatCannotBeWrittenFailsWithoutAWavFile) {
    AudioEngine engine(48000);
    AudioRecorder recorder(engine, (dir_ / "no such folder" / "spool").string());
    // The spool's parent folder does not exist, yet neither this call nor Render is expected to
    // throw: the error comes out of StopRecording.
    recorder.StartRecording();
    engine.Render(480);
    const fs::path path = dir_ / "failed.wav";
    EXPECT_THROW(recorder.StopRecording(path.string()), AudioError);
    // The recorder leaves the recording state even when StopRecording throws.
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(AudioFiles, SamplesThatAreNoNumbersPlayAsSilence) {
    // A float WAV of 8 stereo frames: a tone, with a NaN and two infinities among its samples.
    std::vector<float> samples = {0.5f, -0.5f, NAN, 0.25f, INFINITY, -INFINITY, 0.1f, 0.2f,
                                  0.3f, 0.4f,  0.5f, 0.6f, 0.7f,     0.8f,      0.9f, 1.0f};
    // Appends the value's bytes in the machine's own order, which matches WAV on little-endian
    // hosts.
    auto u32 = [](std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::string& out, uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    std::string wav = "RIFF";
    // 36 header bytes after the size field plus 16 samples × 4 bytes gives 100.
    u32(wav, 36 + uint32_t(samples.size() * 4));
    wav += "WAVEfmt ";
    u32(wav, 16);
    u16(wav, 3);  // IEEE float
    u16(wav, 2);
    u32(wav, 8000);
    // Each frame is 8 bytes, two channels of 4-byte floats, so 64000 bytes pass per second.
    u32(wav, 8000 * 8);
    u16(wav, 8);
    u16(wav, 32);
    wav += "data";
    u32(wav, uint32_t(samples.size() * 4));
    wav.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 4);
    const fs::path file = dir_ / "not numbers.wav";
    std::ofstream(file, std::ios::binary) << wav;

    const std::shared_ptr<AudioClip> clip = LoadAudioClip(file.string());
    ASSERT_EQ(clip->samples, 8);
    const std::vector<float> read = clip->GetData();
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(std::isfinite(read[i]));
        // Samples 2, 4 and 5 must read as 0, while their finite neighbours come through unchanged.
        EXPECT_FLOAT_EQ(read[i], std::isfinite(samples[i]) ? samples[i] : 0.0f);
    }
}
