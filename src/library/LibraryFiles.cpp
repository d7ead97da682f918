/*
 * Turns stored names into paths inside a library folder and copies files in, either over a target
 * or under a free name. CopyFileNew relies on UniqueLibraryName, which lengthens a taken name with
 * LibraryTimeStamp.
 */
#include "library/LibraryFiles.h"

std::string LibraryBaseName(std::string_view storedName) {
    size_t slash = storedName.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? storedName : storedName.substr(slash + 1);
    // These two name folders, not files: "x/.." gives an empty name, as "x/" does.
    if (base == "." || base == "..") return {};
    return std::string(base);
}

std::string LibraryFilePath(const std::string& folderPath, std::string_view storedName) {
    std::string base = LibraryBaseName(storedName);
    // Without the empty check the result would be the folder itself.
    return base.empty() ? std::string() : folderPath + base;
}

#include "platform/core/atomic_file.h"

#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

std::string LibraryTimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(LibraryClock());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, " %m-%d %H.%M.%S", &local);
    return text;
}

// If "Song.mid" is taken, the next try is "Song 05-12 10.30.00.mid". The base grows each round, so
// even a clock that stands still leads to new names.
std::string UniqueLibraryName(std::string base, const std::string& extension,
                              const std::vector<std::string>& folders) {
    auto taken = [&](const std::string& name) {
        std::error_code ec;
        for (const std::string& folder : folders)
            if (!folder.empty() && fs::exists(folder + name, ec)) return true;
        return false;
    };
    while (taken(base + extension)) base += LibraryTimeStamp();
    return base + extension;
}

void CopyFileReplacing(const std::string& source, const std::string& target) {
    std::error_code ec;
    // The existence test comes first because equivalent needs both files. It also recognises one
    // file reached by two different paths.
    if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) return;
    CopyFileAtomically(source, target);
}

std::string CopyFileNew(const std::string& source, const std::string& base, const std::string& extension,
                        const std::vector<std::string>& folders) {
    // The list must not be empty. Its first folder receives the file; the others only rule names
    // out.
    const std::string& folder = folders.front();
    // Each attempt asks again: a name another instance took since the last one is passed over.
    const fs::path stored = CopyFileToFreeName(
        source, [&](int) { return fs::path(folder + UniqueLibraryName(base, extension, folders)); }, true);
    return stored.filename().string();
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}
