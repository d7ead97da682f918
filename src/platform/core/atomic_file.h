#pragma once
// Files the program rewrites are written beside their target under a temporary name and renamed over
// it, so a crash mid-write never loses the old file. The temporary name says it is ours and which
// process wrote it (".NAME.PID.tltmp"), so one left behind by a killed run is known and removed at
// the next start.

#include <filesystem>
#include <string_view>

// A temporary name beside `path` for this process.
std::filesystem::path TempPathBeside(const std::filesystem::path& path);

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over `path`.
// Throws std::runtime_error naming the file when any step fails; the old file is then left as it was.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes, under `folder` and its subfolders, the temporary files of processes that no longer run.
// Returns how many it removed.
int RemoveStaleTempFiles(const std::filesystem::path& folder);

// Copies `path` to the first free name of "<file>.bak", "<file>.1.bak", ... beside it. Returns the
// copy's path, or an empty path when the copy failed.
std::filesystem::path CopyToFreeBackupName(const std::filesystem::path& path);
