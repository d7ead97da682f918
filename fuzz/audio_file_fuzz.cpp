// Any audio file given to a piece ends in a clip of finite samples or in an AudioError that names
// the file: never a crash, a hang or runaway memory.

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "platform/audio/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInputFile input(data, size, ".audio");  // outlives every reader of it
    const std::string path = input.path().string();
    try {
        std::shared_ptr<AudioClip> clip = LoadAudioClip(path);
        if (!clip || clip->channels <= 0 || clip->frequency <= 0 || clip->samples < 0) std::abort();
        std::vector<float> block(static_cast<size_t>(std::min(clip->samples, 4096)) * clip->channels);
        if (!block.empty() && clip->GetData(block.data(), block.size(), 0))
            for (float sample : block)
                if (!std::isfinite(sample)) std::abort();
    } catch (const AudioError& e) {
        if (std::string(e.what()).find(path) == std::string::npos) std::abort();
    }
    return 0;
}
