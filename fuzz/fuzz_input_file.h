#pragma once
// The readers of files given by their path, as the program gives them one: each input is
// written to a file of the fuzzing process that is removed as soon as the input is done with, so
// processes that end without running exit handlers (libFuzzer's fork and merge modes, a timeout)
// leave nothing behind but the file of an input that crashed.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class FuzzInputFile {
  public:
    FuzzInputFile(const uint8_t* data, size_t size, const std::string& extension)
        : path_(std::filesystem::temp_directory_path() /
                ("tonelume-fuzz-" + std::to_string(::getpid()) + extension)) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ~FuzzInputFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    const std::filesystem::path path_;
};
