#pragma once
// 16-bit PCM WAV files. The file is written next to its final name and renamed over it, so a
// failed write never leaves a half file behind.

#include <cstddef>
#include <string>

class AudioClip;

// Writes interleaved float samples (clamped to -1..1) as 16-bit PCM. Throws AudioError when the
// file cannot be written.
void WriteWav16(const std::string& path, const float* interleaved, size_t frames, int channels,
                int sampleRate);
void WriteWav16(const std::string& path, const AudioClip& clip);
