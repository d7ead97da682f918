#pragma once
// The decoders of media files read from a path, as the program gives them one: each input is
// written to one file of the fuzzing process, removed when it ends.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline const std::filesystem::path& FuzzInputFile(const std::string& extension) {
    static const std::filesystem::path path = [&] {
        std::filesystem::path p = std::filesystem::temp_directory_path() /
                                  ("tonelume-fuzz-" + std::to_string(::getpid()) + extension);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(FuzzInputFile(""), ignored);
        });
        return p;
    }();
    return path;
}

inline const std::filesystem::path& WriteFuzzInput(const uint8_t* data, size_t size, const std::string& extension) {
    const std::filesystem::path& path = FuzzInputFile(extension);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path;
}
