#pragma once
// The flushes and renames the program makes, as the system sees them: a test program that includes
// this header (in one source file) takes fsync and rename in place of the C library's, notes each
// call with the paths it concerns, and passes it on.

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

struct FileSyncCall {
    std::string kind;  // "fsync" or "rename"
    std::filesystem::path path, to;  // fsync: the file or folder flushed; rename: from and to
};

namespace filesynccalls {
inline std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
inline std::vector<FileSyncCall>& Calls() {
    static std::vector<FileSyncCall> calls;
    return calls;
}
inline std::filesystem::path PathOf(int fd) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::filesystem::path(std::string(target, static_cast<size_t>(n))) : std::filesystem::path();
}
inline void Note(FileSyncCall call) {
    std::lock_guard<std::mutex> lock(Mutex());
    Calls().push_back(std::move(call));
}
}  // namespace filesynccalls

// The calls noted so far, in order.
inline std::vector<FileSyncCall> FileSyncCalls() {
    std::lock_guard<std::mutex> lock(filesynccalls::Mutex());
    return filesynccalls::Calls();
}

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    filesynccalls::Note({"fsync", filesynccalls::PathOf(fd), {}});
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    const int r = real(from, to);
    if (r == 0) filesynccalls::Note({"rename", std::filesystem::absolute(from), std::filesystem::absolute(to)});
    return r;
}

// Whether `target` took its place from a temporary file as a crash cannot undo: the temporary file
// flushed before it was renamed over `target`, and `target`'s folder flushed after. Gives what is
// missing, or an empty text.
inline std::string PlacedDurably(const std::filesystem::path& target) {
    const std::vector<FileSyncCall> calls = FileSyncCalls();
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(target);
    for (size_t i = calls.size(); i-- > 0;) {
        const FileSyncCall& c = calls[i];
        if (c.kind != "rename" || std::filesystem::weakly_canonical(c.to) != wanted) continue;
        const std::filesystem::path temp = std::filesystem::weakly_canonical(c.path);
        // The same temporary name may have served an earlier file: only the flushes since count.
        size_t since = 0;
        for (size_t j = 0; j < i; ++j)
            if (calls[j].kind == "rename" && std::filesystem::weakly_canonical(calls[j].path) == temp) since = j + 1;
        bool fileFlushed = false, folderFlushed = false;
        for (size_t j = since; j < i; ++j)
            fileFlushed |= calls[j].kind == "fsync" && std::filesystem::weakly_canonical(calls[j].path) == temp;
        for (size_t j = i + 1; j < calls.size(); ++j)
            folderFlushed |= calls[j].kind == "fsync" && calls[j].path == wanted.parent_path();
        if (!fileFlushed) return target.filename().string() + " was renamed into place before it was flushed";
        if (!folderFlushed) return target.filename().string() + "'s folder was not flushed after the rename";
        return {};
    }
    return target.filename().string() + " was never renamed into place";
}
