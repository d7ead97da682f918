/*
 * Encodes float samples as a 16-bit PCM WAV file. The whole file is assembled in memory, written
 * to a temporary neighbour and then renamed over the target, so a failed write leaves an existing
 * file as it was. Failures are thrown as AudioError.
 */
#include "platform/wav.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio.h"

namespace {

// Low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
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

}  // namespace

void WriteWav16(const std::string& path, const float* interleaved, size_t frames, int channels,
                int sampleRate) {
    if (channels <= 0 || sampleRate <= 0) throw AudioError("WAV format impossible for " + path);
    // Computed in 64 bits so that the limit check sees the true size. The RIFF size field holds 36
    // header bytes plus the data and must fit 32 bits.
    const uint64_t dataBytes = uint64_t(frames) * uint64_t(channels) * 2;
    if (dataBytes > 0xffffffffull - 36) throw AudioError("recording too long for a WAV file: " + path);

    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    PutU32(bytes, uint32_t(36 + dataBytes));
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1);  // PCM
    PutU16(bytes, uint16_t(channels));
    PutU32(bytes, uint32_t(sampleRate));
    // Bytes per second: 48000 Hz in stereo gives 192000.
    PutU32(bytes, uint32_t(sampleRate * channels * 2));
    PutU16(bytes, uint16_t(channels * 2));
    PutU16(bytes, 16);
    PutTag(bytes, "data");
    PutU32(bytes, uint32_t(dataBytes));
    const size_t count = frames * size_t(channels);
    for (size_t i = 0; i < count; ++i) {
        float v = interleaved[i];
        // Comparisons with NaN are false, so the negated test catches it, and lrint gets a finite
        // value. Full scale maps to -32767 and 32767.
        if (!(v >= -1.0f)) v = -1.0f;  // also NaN
        if (v > 1.0f) v = 1.0f;
        PutU16(bytes, uint16_t(int16_t(std::lrint(v * 32767.0f))));
    }

    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path temp = target;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw AudioError("cannot write WAV file " + path);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Flushing before the check brings out errors of data still in the buffer.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw AudioError("cannot write WAV file " + path);
        }
    }
    std::error_code ec;
    // The stream's scope has ended, so the file is closed before it is renamed.
    fs::rename(temp, target, ec);
    if (ec) {
        // The message is taken first because the removal overwrites ec.
        const std::string why = ec.message();
        fs::remove(temp, ec);
        throw AudioError("cannot write WAV file " + path + ": " + why);
    }
}

// The clip's sample count is passed as frames, that is, samples per channel.
void WriteWav16(const std::string& path, const AudioClip& clip) {
    const std::vector<float> data = clip.GetData();
    WriteWav16(path, data.data(), size_t(clip.samples), clip.channels, clip.frequency);
}
