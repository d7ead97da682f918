#pragma once
// Files opened with the program by the desktop: they arrive as command-line paths (the desktop
// entry starts the program with the files) and reach the subscribers on the main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct ActivatedFile {
    std::string name;  // file name without folder
    std::uint64_t size = 0;
    std::string path;
};

class FileActivation {
  public:
    using Handler = std::function<void(const ActivatedFile&)>;
    static int Subscribe(Handler handler);
    static void Unsubscribe(int id);
    static void Clear();  // tests

    // Reports a file opened with the program. Any thread may call it; the subscribers run at the
    // start of the next frame, on the main thread.
    static void Activate(const std::filesystem::path& path);
    // The record of a path (name, size in bytes, the path made absolute).
    static ActivatedFile Describe(const std::filesystem::path& path);
};
