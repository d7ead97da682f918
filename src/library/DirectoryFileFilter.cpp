/*
 * Walks one folder, keeps the regular files with a wanted extension and sorts them by name at the
 * end. SameIgnoringCase decides the match and folds ASCII letters only.
 */
#include "library/DirectoryFileFilter.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::vector<fs::directory_entry> DirectoryFileFilter::GetFilesWithExtensions(
    const fs::path& directory, const std::vector<std::string>& extensions) {
    std::vector<fs::directory_entry> files;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        // An error here drops just this entry: continue runs increment, which sets ec afresh
        // before the loop tests it.
        if (!it->is_regular_file(ec)) continue;
        const std::string extension = it->path().extension().string();
        // std::filesystem gives a file named just ".mid" no extension, so it is skipped.
        if (extension.empty()) continue;
        if (std::any_of(extensions.begin(), extensions.end(),
                        [&](const std::string& wanted) { return SameIgnoringCase(extension, wanted); }))
            files.push_back(*it);
    }
    // Directory order is unspecified. The comparison is bytewise, so "B.mid" comes before "a.mid".
    std::sort(files.begin(), files.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    return files;
}
