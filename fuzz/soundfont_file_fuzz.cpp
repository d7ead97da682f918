// Any SoundFont file given to the synthesiser ends in a loaded SoundFont that plays finite sound,
// or in a SynthError that names the file with the SoundFont in use kept: never a crash, a hang or
// runaway memory.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "platform/audio/audio.h"
#include "platform/audio/synth.h"

namespace {
constexpr int kRate = 22050;
AudioEngine& Engine() {
    static AudioEngine* engine = new AudioEngine(kRate);  // never closed: the process ends with it
    return *engine;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInputFile input(data, size, ".sf2");  // outlives every reader of it
    const std::string path = input.path().string();
    SoundfontSynth synth(Engine());
    try {
        synth.LoadSoundfont(path);
    } catch (const SynthError& e) {
        if (std::string(e.what()).find(path) == std::string::npos || synth.IsLoaded()) std::abort();
        return 0;
    }
    if (!synth.IsLoaded()) std::abort();
    // A few notes across the range and programs, as a piece would play them.
    for (int program : {0, 1, 40}) {
        synth.ProgramChange(0, program);
        for (int note : {21, 60, 108}) synth.NoteOn(0, note, 100, 50);
        for (float sample : Engine().Render(kRate / 20))
            if (!std::isfinite(sample)) std::abort();
    }
    synth.NoteOn(9, 36, 127, 20);
    for (float sample : Engine().Render(kRate / 20))
        if (!std::isfinite(sample)) std::abort();
    return 0;
}
