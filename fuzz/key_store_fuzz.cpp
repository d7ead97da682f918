// Any key-value store file reads (damaged lines are skipped), and what was read writes back and reads
// again as the same entries.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "platform/core/prefs_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file goes as soon as the input is done with (the store's rewrites leave nothing beside it).
    const FuzzInputFile input(data, size, ".keyvalues.txt");
    const std::filesystem::path& file = input.path();
    PrefsStore store(file);
    store.SetInt("PieceIndex", store.GetInt("PieceIndex", 0));  // dirty, so Save writes
    store.Save();
    const std::string once = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    PrefsStore again(file);
    again.SetInt("PieceIndex", again.GetInt("PieceIndex", 0));
    again.Save();
    std::ifstream in(file, std::ios::binary);
    if (std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) != once) std::abort();
    return 0;
}
