// The FFmpeg encoder: frames land where their timestamps put them, sound keeps its place across
// gaps, codecs and containers that cannot go together are refused, and transparency reaches the
// codecs that keep it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/media/encode.h"

namespace {

namespace fs = std::filesystem;

// Asks ffprobe about one value of one stream, so the written file is judged by a reader other than
// the encoder. Counting frames makes it decode the stream, which "nb_read_frames" needs. The
// result is empty if ffprobe is missing or cannot read the file, and a comparison with the
// expected text then fails. The path is put between single quotes and must not contain one.
std::string ProbeEntry(const fs::path& file, const std::string& stream, const std::string& entry) {
    const std::string command = "ffprobe -v error -count_frames -select_streams " + stream + " -show_entries stream=" +
                                entry + " -of default=nw=1:nk=1 '" + file.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[256];
        if (std::fgets(line, sizeof line, pipe)) out = line;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

Image Solid(int w, int h, uint8_t r, uint8_t a = 255) {
    Image image;
    image.width = w;
    image.height = h;
    // Four bytes a pixel in the order red, green, blue, alpha: 64 by 48 makes 12288 bytes. The
    // cast comes first so that the product is computed as size_t and not as int.
    image.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = r;
        image.pixels[i + 3] = a;
    }
    return image;
}

class EncodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tonelume-encode-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Small picture settings that each test completes. Both sides are even, as 4:2:0 video needs.
    // Tests that want sound set the sample rate and the channels themselves.
    EncoderSettings Settings(const std::string& name) const {
        EncoderSettings s;
        s.path = (folder / name).string();
        s.width = 64;
        s.height = 48;
        s.frameRate = 30;
        s.videoBitrate = 1000000;
        return s;
    }
    fs::path folder;
};

TEST_F(EncodeTest, FramesTakeThePlaceOfTheirTimestampAndRepeatsAreDropped) {
    EncoderSettings s = Settings("frames.mp4");
    MovieEncoder encoder(s);
    // The division cuts the interval to 33333333 ns, so a multiple falls just short of its place:
    // 5 * frame is 4.99999995 intervals. The encoder must round to the nearest place. Cutting
    // would put the stamp of frame 1 on place 0 and drop it.
    const int64_t frame = 1000000000LL / 30;
    for (int64_t stamp : {int64_t{0}, frame, 2 * frame, 2 * frame, 5 * frame})
        encoder.CommitFrame(Solid(64, 48, 200), stamp);
    // The get() waits until the file is complete; probing it earlier would read an unfinished one.
    EXPECT_EQ(encoder.FinishWriting().get(), s.path);
    EXPECT_EQ(encoder.framesWritten(), 4) << "the second frame stamped at 2 lands on a place already written";
    EXPECT_EQ(ProbeEntry(s.path, "v:0", "codec_name"), "h264");
    // Places 3 and 4 got no picture and are not filled with copies: the file holds the four frames
    // at 0, 1, 2 and 5.
    EXPECT_EQ(ProbeEntry(s.path, "v:0", "nb_read_frames"), "4");
    // Commits after the finish are not written.
    encoder.CommitFrame(Solid(64, 48, 0), 6 * frame);
    EXPECT_EQ(encoder.framesWritten(), 4);
}

TEST_F(EncodeTest, SoundAfterAGapInItsStampsStartsAtItsStamp) {
    EncoderSettings s = Settings("gap.mp4");
    s.sampleRate = 48000;
    s.channels = 2;
    MovieEncoder encoder(s);
    ASSERT_TRUE(encoder.hasAudio());
    // Two channels interleaved, so 2000 floats are 1000 samples in time. CommitSamples is given
    // the number of floats.
    std::vector<float> chunk(2 * 1000, 0.25f);
    encoder.CommitFrame(Solid(64, 48, 10), 0);
    encoder.CommitSamples(chunk.data(), chunk.size(), 0);
    // One second later: the second before is filled with silence.
    encoder.CommitSamples(chunk.data(), chunk.size(), 1000000000LL);
    // Stamped a few samples early, as a clock's rounding does: no gap, no overlap.
    encoder.CommitSamples(chunk.data(), chunk.size(), 1000000000LL + 1000 * 1000000000LL / 48000 - 20000);
    encoder.FinishWriting().get();
    // Counted per channel, silence included. The first chunk ends at 1000, silence fills up to
    // 48000, and the second chunk ends at 49000. The third is stamped 20000 ns early, which is
    // 0.96 of a sample, and is simply joined on, ending at 50000.
    EXPECT_EQ(encoder.samplesWritten(), 48000 + 2000);
    EXPECT_EQ(ProbeEntry(s.path, "a:0", "codec_name"), "aac");
}

TEST_F(EncodeTest, PcmSoundIsCopiedSampleForSample) {
    EncoderSettings s = Settings("pcm.mov");
    s.sampleRate = 44100;
    s.channels = 2;
    s.audioCodec = "PCM";
    MovieEncoder encoder(s);
    std::vector<float> ramp(2 * 3000);
    // The left channel climbs from 0 towards 1 and the right one mirrors it below zero. Each
    // position has its own value, so a shifted sample or swapped channels would show.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = (i % 2 ? -1.0f : 1.0f) * static_cast<float>(i / 2) / 3000.0f;
    encoder.CommitFrame(Solid(64, 48, 10), 0);
    // The stamp -1 gives no position: the sound follows what is already written, with no silence
    // added, as the length of exactly 3000 shows.
    encoder.CommitSamples(ramp.data(), ramp.size(), -1);
    encoder.FinishWriting().get();
    std::shared_ptr<AudioClip> clip = LoadAudioClip(s.path);
    ASSERT_EQ(clip->samples, 3000);
    ASSERT_EQ(clip->frequency, 44100);
    const std::vector<float> back = clip->GetData();
    // The step of 501 is odd, so the checks fall on left and right in turn. The tolerance is two
    // steps of a 16-bit sample.
    for (size_t i = 0; i < ramp.size(); i += 501) EXPECT_NEAR(back[i], ramp[i], 1.0 / 16384) << i;
}

// What the media libraries say (the encoders' statistics, a decoder's complaint about a damaged
// file) is in the log with its level and never on the terminal, whichever encoder wrote.
TEST_F(EncodeTest, TheMediaLibrariesSpeakIntoTheLogNotTheTerminal) {
    const fs::path terminal = folder / "stderr";
    // Text still in the buffer belongs to the real terminal and must go out before the descriptor
    // is changed.
    std::fflush(stderr);
    // The descriptor itself is redirected, not just the C++ stream, so that output the libraries
    // print directly is caught too. This copy is the way back.
    const int saved = ::dup(2);
    const int file = ::open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Checked before the redirection, so a failure here leaves the terminal as it was.
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    ::close(file);
    LogCapture log;
    // Both codecs are tried because x264 and x265 are separate libraries, each with messages of
    // its own.
    for (const char* codec : {"H264", "HEVC"}) {
        EncoderSettings s = Settings(std::string(codec) + ".mp4");
        s.videoCodec = codec;
        s.sampleRate = 48000;
        s.channels = 2;
        MovieEncoder encoder(s);
        const std::vector<float> chunk(2 * 4800, 0.25f);
        for (int i = 0; i < 10; ++i) encoder.CommitFrame(Solid(64, 48, static_cast<uint8_t>(20 * i)), i * 1000000000LL / 30);
        encoder.CommitSamples(chunk.data(), chunk.size(), 0);
        encoder.FinishWriting().get();
    }
    // The H.264 file cut short: its index is gone.
    const fs::path damaged = folder / "damaged.mp4";
    fs::copy_file(folder / "H264.mp4", damaged);
    fs::resize_file(damaged, fs::file_size(damaged) / 2);
    // Runs while the terminal is still redirected, so the decoder's complaint is covered by the
    // same check as the encoders' output.
    EXPECT_ANY_THROW(LoadAudioClip(damaged.string()));
    // Flushed before the descriptor is restored; otherwise the rest of the buffer would reach the
    // real terminal and be missing from the file.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);

    std::ifstream in(terminal);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* library : {"libx264", "x265", "aac @", "mov,mp4", "[info]"})
        EXPECT_EQ(printed.find(library), std::string::npos) << library << " on the terminal:\n" << printed;
    EXPECT_TRUE(log.Contains("Media library info: [libx264 @ ")) << "the encoder's statistics are logged";
    bool damageLogged = false;
    // rfind with position 0 tests whether the line begins with the text. Either level will do, as
    // long as the complaint carries one.
    for (const std::string& line : log.Lines())
        damageLogged |= line.rfind("Media library error: [mov,mp4", 0) == 0 || line.rfind("Media library warning: [mov,mp4", 0) == 0;
    EXPECT_TRUE(damageLogged) << "the damaged file's complaint is logged at its level";
}

TEST_F(EncodeTest, CodecsAndContainersThatDoNotFitAreRefused) {
    // `says` needs to be only a part of the message, so the wording around it may change.
    struct Case {
        const char* name;
        const char* file;
        const char* videoCodec;
        const char* audioCodec;
        int sampleRate;
        const char* says;  // part of the reason given, as the render's alert shows it
    };
    const Case cases[] = {
        {"PCM in an MP4 file", "a.mp4", "H264", "PCM", 48000, "The MP4 container cannot hold PCM sound."},
        {"an unknown video codec", "b.mp4", "Cinepak", "AAC", 0, "Cinepak"},
        {"an unknown audio codec", "c.mp4", "H264", "Opus?", 48000, "Opus?"},
        {"an unknown container", "d.xyz", "H264", "AAC", 0, ".xyz"},
        {"a folder that does not exist", "missing/e.mp4", "H264", "AAC", 0, "missing: The folder does not exist."},
        // There, but taking no new files: the system answers as for a missing folder.
        {"a system folder", "/proc/e.mp4", "H264", "AAC", 0,
         "/proc: The folder exists, but the system does not let files be created in it."},
        // A player would not read it back: the AVI writer has no tag for it.
        {"HEVC in an AVI file", "g.avi", "HEVC", "AAC", 0, "The AVI container cannot hold HEVC video."},
    };
    for (const Case& c : cases) {
        EncoderSettings s = Settings(c.file);
        s.videoCodec = c.videoCodec;
        s.audioCodec = c.audioCodec;
        s.sampleRate = c.sampleRate;
        // A rate of 0 goes with no channels and leaves the sound out, so those rows must fail for
        // their picture, container or folder.
        s.channels = c.sampleRate ? 2 : 0;
        try {
            // The refusal has to come from the constructor, before a frame is committed. A caller
            // then learns at once that the render cannot start, and has no half-written file to
            // remove.
            MovieEncoder encoder(s);
            ADD_FAILURE() << c.name << " was written";
        } catch (const EncodeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_FALSE(fs::exists(s.path)) << c.name << " leaves no file";
    }
    EncoderSettings zero = Settings("f.mp4");
    zero.width = 1;  // cut to 0 for a 4:2:0 codec
    EXPECT_THROW(MovieEncoder{zero}, EncodeError);
}

// The wish for transparency is not an error for a codec without an alpha channel: the file is
// written and the alpha is dropped.
TEST_F(EncodeTest, TransparencyReachesOnlyTheCodecsThatKeepIt) {
    struct Case {
        const char* file;
        const char* codec;
        bool transparent;
        const char* pixelFormat;  // as the decoder reads the file back
    };
    // ProRes 4444 appears with and without the flag, since it is the flag that decides whether the
    // file gets an alpha plane ("yuva" or "yuv"). ProRes 422 and H264 are asked for transparency
    // as well and still give formats without alpha.
    const Case cases[] = {
        {"p4444a.mov", "Apple ProRes 4444", true, "yuva444p12le"},
        {"p4444.mov", "Apple ProRes 4444", false, "yuv444p12le"},
        {"p422.mov", "Apple ProRes 422", true, "yuv422p10le"},
        {"magic.avi", "MagicYUV", true, "gbrap"},
        {"h264.mp4", "H264", true, "yuv420p"},
    };
    for (const Case& c : cases) {
        EncoderSettings s = Settings(c.file);
        s.videoCodec = c.codec;
        s.transparent = c.transparent;
        MovieEncoder encoder(s);
        // Half-transparent pixels are passed in each case, also where the flag is off, so the
        // pixel data alone must not switch the alpha plane on.
        encoder.CommitFrame(Solid(64, 48, 90, 128), 0);
        encoder.FinishWriting().get();
        EXPECT_EQ(ProbeEntry(s.path, "v:0", "pix_fmt"), c.pixelFormat) << c.file;
    }
}

TEST(EncoderCodecs, TheListsNameTheCodecsThisComputerCanEncode) {
    // Looks a codec up by the exact name that EncoderSettings takes, case included.
    auto has = [](const std::vector<EncoderCodec>& list, const std::string& name) {
        for (const EncoderCodec& c : list)
            if (c.name == name) return true;
        return false;
    };
    EXPECT_TRUE(has(VideoEncoderCodecs(), "H264"));
    EXPECT_TRUE(has(VideoEncoderCodecs(), "MagicYUV"));
    EXPECT_FALSE(has(VideoEncoderCodecs(), "Lagarith")) << "FFmpeg has no Lagarith encoder";
    EXPECT_TRUE(has(AudioEncoderCodecs(), "AAC"));
    EXPECT_TRUE(has(AudioEncoderCodecs(), "PCM"));
}

TEST(RecordingClocks, TheFixedClockStepsOneIntervalPerReading) {
    // Reading moves this clock on: the first reading gives 0 and each later one a thirtieth of a
    // second more, in whole nanoseconds. It must therefore be read once per frame, as a second
    // reading would skip an interval.
    FixedIntervalClock clock(1.0 / 30);
    EXPECT_EQ(clock.TimestampNs(), 0);
    EXPECT_EQ(clock.TimestampNs(), 33333333);
    EXPECT_EQ(clock.TimestampNs(), 66666666);
}

}  // namespace
