#pragma once
// Scratch folders of a test program's own, removed as the program ends: after its last test and
// after what the program saves into them on its way out (the key-value store).

#include <filesystem>
#include <system_error>
#include <vector>

namespace scratch {

struct Folders {
    ~Folders() {
        for (const std::filesystem::path& folder : all) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
    std::vector<std::filesystem::path> all;
};
// Made before anything else (constant-initialised): it is the last to end.
inline Folders folders;

}  // namespace scratch

inline void RemoveAtExit(const std::filesystem::path& folder) { scratch::folders.all.push_back(folder); }
