#pragma once
// File names kept in save and settings files name files inside a library folder. A stored name is
// taken by its last part only, so a name with folders in it ("../Save Files/x.tonelume") can never
// reach outside its folder; the stored text itself stays as it is.

#include <string>
#include <string_view>

// The part after the last "/"; empty when that part is empty, "." or "..".
std::string LibraryBaseName(std::string_view storedName);
// `folderPath` (ending in "/") and the base name of `storedName`; empty when no base name is left.
std::string LibraryFilePath(const std::string& folderPath, std::string_view storedName);

#include <chrono>
#include <functional>
#include <vector>

#include "platform/core/atomic_file.h"

// The clock of the name-clash stamps; tests set a fixed moment.
inline std::function<std::chrono::system_clock::time_point()> LibraryClock = [] {
    return std::chrono::system_clock::now();
};
// The local date and time as " MM-dd HH.mm.ss" (a space first), from LibraryClock.
std::string LibraryTimeStamp();
// `base` + `extension`, with the time stamp appended to the base again and again while a file of
// that name lies in any of `folders` (each ending in "/"). Returns the free name with extension.
std::string UniqueLibraryName(std::string base, const std::string& extension,
                              const std::vector<std::string>& folders);
// Copies `source` over `target` through a temporary file beside the target, so a failed copy
// leaves the old target; a target that is the source itself is left as it is. Throws FileError.
void CopyFileReplacing(const std::string& source, const std::string& target);
// Copies a non-empty `source` into the first of `folders` under UniqueLibraryName(base, extension,
// folders), never over a file: the whole copy takes its name atomically, and a name another
// instance takes meanwhile gives way to the next free one. Returns the name stored. Throws
// FileError, whose words say what failed ("The file is empty.", "Not enough space ..."); no
// temporary file is left.
std::string CopyFileNew(const std::string& source, const std::string& base, const std::string& extension,
                        const std::vector<std::string>& folders);

// ASCII letters in lower case; other bytes stay.
std::string LowerAscii(std::string text);
// "True" or "False", as the logs write flags.
inline const char* BoolText(bool value) { return value ? "True" : "False"; }
