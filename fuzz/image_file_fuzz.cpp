// Any picture file given as a background or a note texture ends in an image of whole RGBA rows or
// in the decoder's error: never a crash, a hang or runaway memory. What was read encodes again.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "fuzz/fuzz_input_file.h"
#include "platform/core/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Image fromMemory = Image::LoadMemory(data, size);
        if (fromMemory.Empty() ||
            fromMemory.pixels.size() != static_cast<size_t>(fromMemory.width) * fromMemory.height * 4)
            std::abort();
        // The program reads backgrounds and textures from their files.
        Image fromFile = Image::LoadFile(FuzzInputFile(data, size, ".img").path().string());
        if (fromFile.width != fromMemory.width || fromFile.height != fromMemory.height ||
            fromFile.pixels != fromMemory.pixels)
            std::abort();
        if (static_cast<size_t>(fromMemory.width) * fromMemory.height <= 256 * 256) {
            fromMemory.FlipVertically();
            const std::vector<uint8_t> png = fromMemory.EncodePNG();
            Image again = Image::LoadMemory(png.data(), png.size());
            if (again.pixels != fromMemory.pixels) std::abort();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
