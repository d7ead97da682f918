#pragma once
// Lists the files of one library folder by extension.

#include <filesystem>
#include <string>
#include <vector>

class DirectoryFileFilter {
public:
    // The files lying directly in `directory` (no subfolders) whose extension, with its dot, equals
    // one of `extensions` ignoring case (".mid" takes "a.MID"), sorted by name so that an index kept
    // between runs points at the same file. A missing or unreadable folder lists nothing.
    static std::vector<std::filesystem::directory_entry> GetFilesWithExtensions(
        const std::filesystem::path& directory, const std::vector<std::string>& extensions);
};
