#pragma once
// Files the program rewrites are written beside their target under a temporary name and renamed over
// it, so a crash mid-write never loses the old file. The temporary name says it is ours and which
// process wrote it (".NAME.PID.tltmp"), so one left behind by a killed run is known and removed at
// the next start.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A file that could not be read or written. what() names the file and the system's cause, for the
// log; `words` says what failed as a user reads it ("Not enough space is left on the disk.");
// `code` is the errno behind it (0 when none).
class FileError : public std::runtime_error {
  public:
    FileError(const std::string& message, std::string words, int code)
        : std::runtime_error(message), words(std::move(words)), code(code) {}
    const std::string words;
    const int code;
};

// What failed with a file, as a user reads it, for every alert about one: a FileError's words, the
// same words for any other error that carries the system's cause (a std::system_error); any other
// error says what the program found in its own text. The system's text is for the log.
std::string FileFailureWords(const std::exception& error, bool writing = true);
// The same words for the system's error `code` (an errno) when `file` could not be written.
std::string WriteFailureWords(int code, const std::filesystem::path& file);

// A temporary name beside `path` for this process.
std::filesystem::path TempPathBeside(const std::filesystem::path& path);

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over `path`.
// A `path` that is a symbolic link stays one: the file it leads to is the one written (here and in
// the writes and copies below that rename over their target).
// A file that holds `bytes` already is left untouched. Throws FileError naming the file when any
// step fails; the old file is then left as it was and the temporary file is gone.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// The finishing step of every write above, for a file that was written under TempPathBeside(target)
// by other means (an encoder writing a video): flushes `temp` to disk, renames it over `target` and
// flushes the folder, so that after a crash `target` is the old file or the whole new one. Throws
// FileError naming the file when the flush or the rename fails; `temp` then stays as it was.
void FinishFileAtomically(const std::filesystem::path& temp, const std::filesystem::path& target);
// The same for a file made a piece at a time (a long recording): `produce` hands each piece to the
// writer it is given, and may throw to give up; the old file then stays and no temporary is left.
using FileWriterSink = std::function<void(std::string_view)>;
void WriteFileAtomically(const std::filesystem::path& path, const std::function<void(const FileWriterSink&)>& produce);

// While one lives (on this thread), a WriteFileAtomically that changes an existing file first
// keeps it as its backup (KeepBackup): for the program's own rewrites of a user's files (a newer
// format, mended values), not for the user's changes. A failed copy writes nothing.
class KeepBackupsOfRewrites {
  public:
    KeepBackupsOfRewrites();
    ~KeepBackupsOfRewrites();
    KeepBackupsOfRewrites(const KeepBackupsOfRewrites&) = delete;
    KeepBackupsOfRewrites& operator=(const KeepBackupsOfRewrites&) = delete;
};

// Copies `source` the same way: into a temporary file beside `target`, flushed, then renamed over
// `target`. Throws FileError (a source that is missing, empty when `refuseEmpty`, or unreadable
// says so); no temporary file is left.
void CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                        bool refuseEmpty = false);
// Copies `source` as CopyFileAtomically does, whole under its name or not at all, but leaves the
// writing out to the system: for the program's working copies that a crash leaves no use for (a
// piece's undo states, cleared with every change of piece), where flushing a dense piece's tens
// of megabytes would hold up the frame that asked for the copy.
void CopyWorkingFile(const std::filesystem::path& source, const std::filesystem::path& target);

// Copies `source` as CopyFileAtomically does, but never over a file: the whole copy takes the name
// `names(0)` gives only while it is free (a hard link, atomic against other processes too), and
// while one is taken asks `names(1)`, `names(2)` ... for the next, up to `attempts` names. Every
// name must lie in the folder of the first. Returns the name taken; throws FileError (EEXIST
// when every name was taken). No temporary file is left.
std::filesystem::path CopyFileToFreeName(const std::filesystem::path& source,
                                         const std::function<std::filesystem::path(int)>& names,
                                         bool refuseEmpty = false, int attempts = 20);

// Removes, under `folder` and its subfolders, the temporary files of processes that no longer run,
// and those that the records of such processes in `folder` list elsewhere (see below). Returns how
// many it removed.
int RemoveStaleTempFiles(const std::filesystem::path& folder);

// A temporary file of this process outside the folder the start-up clean-up looks in (a render
// beside the file the user chose) is noted in this process's record in `recordFolder`
// (".PID.tltemps", one path a line) until it is forgotten; the record goes with its last entry.
// A killed run's record lets the next start find its file. Only names of our temporary pattern
// that carry the record's process id are ever removed through it. False when the record could not
// be written.
bool RememberTempFile(const std::filesystem::path& recordFolder, const std::filesystem::path& temp);
void ForgetTempFile(const std::filesystem::path& recordFolder, const std::filesystem::path& temp);

// Keeps `path` as it is now as its one backup "<file>.bak" beside it, replacing the backup kept
// before (a backup that holds the same bytes is left as it is); the numbered backups earlier
// versions kept ("<file>.1.bak", ...) go. Returns the backup's path, or an empty path when the
// copy failed.
std::filesystem::path KeepBackup(const std::filesystem::path& path);
