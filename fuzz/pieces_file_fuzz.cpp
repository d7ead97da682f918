// Any pieces save file ends in its pieces or a PiecesFileError, and what was read writes back and
// reads again as the same document.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/TonelumeSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        TonelumeSave save = TonelumeSave::FromXml(std::string_view(reinterpret_cast<const char*>(data), size));
        const std::string written = save.ToXml();
        if (TonelumeSave::FromXml(written).ToXml() != written) std::abort();
    } catch (const PiecesFileError&) {
    }
    return 0;
}
