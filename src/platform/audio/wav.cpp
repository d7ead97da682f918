/*
 * Turns float samples into a 16-bit PCM WAV file. Both WriteWav16 overloads hand WriteWav16Blocks
 * a reader for their kind of source; it checks the format, builds the header, then pulls, converts
 * and writes one block after another. The header goes out first and already holds the sizes, so
 * the frame count must be final before the call.
 */
#include "platform/audio/wav.h"

#include "platform/core/atomic_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/audio/audio.h"

namespace {

constexpr size_t kBlockValues = 65536;

void PutU32(std::vector<char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

void PutU16(std::vector<char>& out, uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

void PutTag(std::vector<char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// Fills `count` values from value `first` on.
using ReadValues = std::function<void(size_t first, size_t count, float* out)>;

void WriteWav16Blocks(const std::string& path, size_t frames, int channels, int sampleRate, const ReadValues& read) {
    if (channels <= 0 || sampleRate <= 0) throw AudioError("WAV format impossible for " + path);
    const uint64_t dataBytes = uint64_t(frames) * uint64_t(channels) * 2;
    // The RIFF size field counts 36 header bytes besides the samples (4 for WAVE, 24 for the fmt
    // chunk, 8 for the data chunk's head), and the sum must fit 32 bits.
    if (dataBytes > 0xffffffffull - 36) throw AudioError("recording too long for a WAV file: " + path);

    std::vector<char> header;
    PutTag(header, "RIFF");
    PutU32(header, uint32_t(36 + dataBytes));
    PutTag(header, "WAVE");
    PutTag(header, "fmt ");
    PutU32(header, 16);
    PutU16(header, 1);  // PCM
    PutU16(header, uint16_t(channels));
    PutU32(header, uint32_t(sampleRate));
    PutU32(header, uint32_t(sampleRate * channels * 2));
    PutU16(header, uint16_t(channels * 2));
    PutU16(header, 16);
    PutTag(header, "data");
    PutU32(header, uint32_t(dataBytes));

    // Through the program's one writer: a cut recording never leaves a half WAV under its name.
    try {
        WriteFileAtomically(path, [&](const FileWriterSink& write) {
            write(std::string_view(header.data(), header.size()));
            // Converted a block at a time: a long recording is not held twice in memory.
            std::vector<char> block;
            std::vector<float> values(kBlockValues);
            const size_t count = frames * size_t(channels);
            // 150000 values go out as 65536, 65536 and 18928; zero frames leave a file with only
            // the header.
            for (size_t i = 0; i < count; i += kBlockValues) {
                block.clear();
                const size_t n = std::min(count - i, kBlockValues);
                read(i, n, values.data());
                for (size_t j = 0; j < n; ++j) {
                    // NaN is replaced first, since clamp would let it through and lrint has no
                    // defined result for it.
                    const float v = std::isnan(values[j]) ? 0.0f : std::clamp(values[j], -1.0f, 1.0f);
                    // Full scale is symmetric: 1 gives 32767 and -1 gives -32767. The cast through
                    // int16_t keeps the two's complement bits of negative samples.
                    PutU16(block, uint16_t(int16_t(std::lrint(v * 32767.0f))));
                }
                write(std::string_view(block.data(), block.size()));
            }
        });
    } catch (const FileError& e) {
        throw AudioError("cannot write WAV file " + path + ": " + e.what());
    }
}

}  // namespace

void WriteWav16(const std::string& path, const float* interleaved, size_t frames, int channels,
                int sampleRate) {
    WriteWav16Blocks(path, frames, channels, sampleRate, [interleaved](size_t first, size_t count, float* out) {
        std::copy_n(interleaved + first, count, out);
    });
}

// Read a block at a time: a clip whose samples are in a file stays there.
void WriteWav16(const std::string& path, const AudioClip& clip) {
    // Zero channels never reach the division in the reader, because WriteWav16Blocks throws before
    // its first read.
    const size_t ch = size_t(clip.channels);
    WriteWav16Blocks(path, size_t(clip.samples), clip.channels, clip.frequency,
                     [&clip, ch](size_t first, size_t count, float* out) {
                         // Blocks are whole frames only when they start on one; read from the frame.
                         const size_t skip = first % ch;
                         // With 6 channels the second block starts at value 65536, which is 4
                         // values into frame 10922; the clip is read from that frame and the first
                         // 4 values are dropped.
                         std::vector<float> frames(count + skip);
                         if (!clip.GetData(frames.data(), frames.size(), int(first / ch)))
                             throw AudioError("cannot read the clip " + clip.name);
                         std::copy_n(frames.begin() + ptrdiff_t(skip), count, out);
                     });
}
