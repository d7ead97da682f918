#pragma once
// Small questions about files on disk, answered without throwing.

#include <filesystem>
#include <string>
#include <system_error>

// A regular file stands at `path` (an empty path names none).
inline bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
