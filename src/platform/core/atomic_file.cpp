/*
 * Replaces files so that a reader finds either the old contents or the whole new ones. A TempFile
 * beside the target takes the bytes, Finish flushes it unless told not to and closes it, and then
 * a rename or a hard link gives it its real name; a name given before the flush could survive a
 * crash without its bytes. Failures of the system's calls travel as FileError, with one text for
 * the log and one for the user. The process id in temporary and record names lets
 * RemoveStaleTempFiles tell leftovers of ended processes from files still in use.
 */
#include "platform/core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view kSuffix = ".tltmp";

std::string SystemError(const std::string& what, const std::filesystem::path& path) {
    return what + " '" + path.string() + "': " + std::strerror(errno);
}

// The process id a temporary name of ours holds, or 0 when the name is none of ours.
long OwnerOf(const std::string& name) {
    // For ".score.txt.123.tltmp" end is 14 and the last dot before it is at 10, so characters 11
    // to 13 give 123. ".123.tltmp" has that dot at 0, with no file name before it, and is refused.
    if (name.size() <= kSuffix.size() + 2 || name[0] != '.' ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return 0;
    const size_t end = name.size() - kSuffix.size();
    const size_t dot = name.rfind('.', end - 1);
    if (dot == std::string::npos || dot == 0 || dot + 1 >= end) return 0;
    long pid = 0;
    auto r = std::from_chars(name.data() + dot + 1, name.data() + end, pid);
    // The number must fill the whole gap between dot and suffix. Zero and negative values are
    // refused because kill would take them as process groups.
    if (r.ec != std::errc{} || r.ptr != name.data() + end || pid <= 0) return 0;
    return pid;
}

// Signal 0 delivers nothing and only tests whether the process exists; EPERM means it does but
// belongs to someone else. A number since given to another process counts as running, so its files
// are kept.
bool Running(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// The file a path names once its symbolic links are followed: a file the user keeps as a link is
// rewritten where it lies, as editors do, and the link stays.
std::filesystem::path ThroughLinks(const std::filesystem::path& path) {
    std::filesystem::path file = path;
    for (int hop = 0; hop < 40; ++hop) {  // the system's own limit of links in a row
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) break;
        const std::filesystem::path to = std::filesystem::read_symlink(file, ec);
        if (ec) break;
        // A relative link counts from the folder the link is in: /a/x leading to ../b/y becomes
        // /a/../b/y.
        file = to.is_absolute() ? to : file.parent_path() / to;
    }
    return file;
}

}  // namespace

// /a/score.txt in process 123 gives /a/.score.txt.123.tltmp, the form OwnerOf parses. Staying in
// the same folder lets rename and link work, as neither can cross file systems.
std::filesystem::path TempPathBeside(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + std::string(kSuffix));
}

namespace {

// `file`, when given, is the file that could not be written: a folder that is there but takes no
// new files (a system folder such as /proc) answers "no such file" too, and is told apart from one
// that is missing.
std::string WriteWords(int error, const std::filesystem::path& file = {}) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "Not enough space is left on the disk.";
        case EROFS:
            return "The folder is on a disk that cannot be written to.";
        case EACCES:
        case EPERM:
            return "Tonelume is not allowed to write to the folder.";
        case ENOENT:
        case ENOTDIR: {
            std::error_code ec;
            if (!file.empty() && std::filesystem::is_directory(file.parent_path(), ec))
                return "The folder exists, but the system does not let files be created in it.";
            return "The folder does not exist.";
        }
        default:
            return std::string("The file could not be written (") + std::strerror(error) + ").";
    }
}

std::string ReadWords(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return "The file could not be found.";
        case EACCES:
        case EPERM:
            return "Tonelume is not allowed to read the file.";
        case EISDIR:
            return "It is a folder, not a file.";
        default:
            return std::string("The file could not be read (") + std::strerror(error) + ").";
    }
}

}  // namespace

std::string WriteFailureWords(int code, const std::filesystem::path& file) { return WriteWords(code, file); }

std::string FileFailureWords(const std::exception& error, bool writing) {
    if (const auto* file = dynamic_cast<const FileError*>(&error)) return file->words;
    // Only these two categories hold errno values on Linux. A stream's own failure, for one, has
    // another category and falls through to its what() text.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error);
        system && system->code().value() != 0 &&
        (system->code().category() == std::generic_category() || system->code().category() == std::system_category()))
        return writing ? WriteWords(system->code().value()) : ReadWords(system->code().value());
    if (*error.what()) return error.what();  // the program's own text, not the system's
    return writing ? "The file could not be written." : "The file could not be read.";
}

namespace {

[[noreturn]] void ThrowWriteError(const std::string& what, const std::filesystem::path& path, int error) {
    // SystemError takes its cause from errno, so the saved error is put back first.
    errno = error;
    throw FileError(SystemError(what, path), WriteWords(error, path), error);
}

// Flushes the folder's entry of a file just renamed into it. The file itself is whole already, so a
// folder that cannot be flushed (a file system without it) leaves the rename standing.
void SyncFolderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void RenameIntoPlace(const std::filesystem::path& temp, const std::filesystem::path& target, bool flush = true) {
    if (::rename(temp.c_str(), target.c_str()) != 0) ThrowWriteError("Could not replace", target, errno);
    if (flush) SyncFolderOf(target);
}

// A temporary file of ours beside a target; it is removed unless it was renamed or linked into place.
class TempFile {
  public:
    explicit TempFile(const std::filesystem::path& target) : target_(target), path_(TempPathBeside(target)) {
        // O_TRUNC clears a file left under the same name, for example by an earlier process with
        // this id. If open fails the constructor throws and the destructor does not run, so
        // nothing is unlinked.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) ThrowWriteError("Could not create", path_, errno);
    }
    // Also runs when an exception unwinds, so a throw from Write, Finish or the rename leads to
    // the temporary file's removal.
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!placed_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void Write(const char* data, size_t size) {
        // write may take only part: of 100 bytes with 60 accepted, the next turn sends the last
        // 40. EINTR means nothing was written, so the same bytes are tried again.
        while (size > 0) {
            ssize_t n = ::write(fd_, data, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                ThrowWriteError("Could not write", target_, errno);
            }
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    // Flushes the bytes to disk (unless `flush` is false); they are whole from here on.
    void Finish(bool flush = true) {
        // The descriptor is closed even when the flush failed, and each errno is saved before the
        // next call can replace it.
        const bool synced = !flush || ::fsync(fd_) == 0;
        const int error = errno;
        const bool closed = ::close(fd_) == 0;
        const int closeError = errno;
        // Cleared before any throw, so the destructor does not close the number again, which may
        // belong to another file by then.
        fd_ = -1;
        if (!synced) ThrowWriteError("Could not write", target_, error);
        if (!closed) ThrowWriteError("Could not write", target_, closeError);
    }
    void RenameOver(const std::filesystem::path& target, bool flush = true) {
        RenameIntoPlace(path_, target, flush);
        placed_ = true;
    }
    int fd() const { return fd_; }
    // False when `target` exists already; the temporary file stays for another name.
    bool LinkAs(const std::filesystem::path& target) {
        // link, unlike rename, refuses a name in use. placed_ stays false on success, so the
        // destructor unlinks the temporary name and the new name alone keeps the file.
        if (::link(path_.c_str(), target.c_str()) == 0) return true;
        if (errno == EEXIST) return false;
        ThrowWriteError("Could not write", target, errno);
    }

  private:
    std::filesystem::path target_, path_;
    int fd_ = -1;
    bool placed_ = false;
};

// Streams `source` into `out`.
void CopyInto(const std::filesystem::path& source, TempFile& out, bool refuseEmpty) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        const int error = errno;
        throw FileError(SystemError("Could not open", source), ReadWords(error), error);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        errno = error;
        throw FileError(SystemError("Could not read", source), ReadWords(error), error);
    }
    if (refuseEmpty && info.st_size == 0)
        throw FileError("Could not copy '" + source.string() + "': the file is empty", "The file is empty.", 0);
    // The kernel copies within the page cache, or shares the blocks where the file system can.
    // Where it can't (another file system, a device), the loop below copies what is left from
    // where it stopped; it also reads on to the end whatever the kernel's copy left.
    for (;;) {
        // Null offsets make both descriptors advance by the bytes copied, so the read loop goes on
        // exactly where this one ended. An error here is not reported: the read loop meets a
        // lasting one itself.
        const ssize_t n = ::copy_file_range(in, nullptr, out.fd(), nullptr, std::size_t{1} << 30, 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            throw FileError(SystemError("Could not read", source), ReadWords(error), error);
        }
        if (n == 0) break;
        out.Write(buffer.data(), static_cast<size_t>(n));
    }
}

}  // namespace

namespace {

// Counts nested KeepBackupsOfRewrites objects: with two alive it is 2, and backups go on until the
// outer one ends.
thread_local int backupScopes = 0;

// Whether `path` is a readable file holding exactly `bytes`; false when it is missing.
bool Holds(const std::filesystem::path& path, std::string_view bytes, bool& exists) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // exists says that a size could be read, even when the contents differ; WriteFileAtomically
    // needs that to decide on a backup.
    exists = !ec;
    if (ec || size != bytes.size()) return false;
    std::ifstream in(path, std::ios::binary);
    std::string held(bytes.size(), '\0');
    return in.read(held.data(), static_cast<std::streamsize>(held.size())) && held == bytes;
}

}  // namespace

KeepBackupsOfRewrites::KeepBackupsOfRewrites() { ++backupScopes; }
KeepBackupsOfRewrites::~KeepBackupsOfRewrites() { --backupScopes; }

void WriteFileAtomically(const std::filesystem::path& link, std::string_view bytes) {
    // Resolved first, so that the comparison, the backup and the temporary file all concern the
    // real file.
    const std::filesystem::path path = ThroughLinks(link);
    bool exists = false;
    if (Holds(path, bytes, exists)) return;
    // Comes after the comparison, so an unchanged rewrite leaves the previous backup alone.
    if (exists && backupScopes > 0) {
        const std::filesystem::path backup = KeepBackup(path);
        if (backup.empty())
            throw FileError("Could not keep a copy of '" + path.string() + "' before rewriting it",
                            "The file could not be copied aside before it was rewritten.", 0);
    }
    TempFile temp(path);
    temp.Write(bytes.data(), bytes.size());
    temp.Finish();
    temp.RenameOver(path);
}

void FinishFileAtomically(const std::filesystem::path& temp, const std::filesystem::path& target) {
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowWriteError("Could not open", temp, errno);
    // The bytes were written through another descriptor; fsync flushes the file, not only this
    // descriptor's writes, so opening it read-only is enough.
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced) ThrowWriteError("Could not write", target, error);
    RenameIntoPlace(temp, target);
}

void WriteFileAtomically(const std::filesystem::path& link, const std::function<void(const FileWriterSink&)>& produce) {
    const std::filesystem::path path = ThroughLinks(link);
    TempFile temp(path);
    // Pieces go straight to the temporary file. A throw from produce skips the finish and rename,
    // and the destructor of temp cleans up. The contents are not known beforehand, so unlike the
    // overload above this one neither compares nor keeps a backup.
    produce([&temp](std::string_view piece) { temp.Write(piece.data(), piece.size()); });
    temp.Finish();
    temp.RenameOver(path);
}

namespace {

// A copy under a temporary name renamed over `target`; `flush`: the copy and the folder reach the
// disk before and after the rename.
void CopyIntoPlace(const std::filesystem::path& source, const std::filesystem::path& link, bool refuseEmpty,
                   bool flush) {
    const std::filesystem::path target = ThroughLinks(link);
    TempFile temp(target);
    CopyInto(source, temp, refuseEmpty);
    // An unflushed copy is still renamed only when complete, so other processes never see a part
    // of it under the target's name; a crash of the system may lose its bytes.
    temp.Finish(flush);
    temp.RenameOver(target, flush);
}

}  // namespace

void CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                        bool refuseEmpty) {
    CopyIntoPlace(source, target, refuseEmpty, true);
}

void CopyWorkingFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    CopyIntoPlace(source, target, false, false);
}

std::filesystem::path CopyFileToFreeName(const std::filesystem::path& source,
                                         const std::function<std::filesystem::path(int)>& names,
                                         bool refuseEmpty, int attempts) {
    // names(0) is asked once and also fixes the folder of the temporary file. The copy is made and
    // flushed before any name is tried, so a taken name costs just another link call.
    const std::filesystem::path first = names(0);
    TempFile temp(first);
    CopyInto(source, temp, refuseEmpty);
    temp.Finish();
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::filesystem::path name = attempt == 0 ? first : names(attempt);
        if (temp.LinkAs(name)) return name;
    }
    errno = EEXIST;
    throw FileError(SystemError("Could not name", first), "No free name is left for the file in its folder.", EEXIST);
}

namespace {

// Differs from kSuffix, so OwnerOf returns 0 for a record and the recursive walk in
// RemoveStaleTempFiles leaves it alone.
constexpr std::string_view kRecordSuffix = ".tltemps";

std::filesystem::path RecordOf(const std::filesystem::path& folder, long pid) {
    return folder / ("." + std::to_string(pid) + std::string(kRecordSuffix));
}

// The process id of a record's name ".PID.tltemps", or 0.
long RecordOwner(const std::string& name) {
    if (name.size() <= kRecordSuffix.size() + 1 || name[0] != '.' ||
        name.compare(name.size() - kRecordSuffix.size(), kRecordSuffix.size(), kRecordSuffix) != 0)
        return 0;
    long pid = 0;
    const char* end = name.data() + name.size() - kRecordSuffix.size();
    auto r = std::from_chars(name.data() + 1, end, pid);
    return r.ec == std::errc{} && r.ptr == end && pid > 0 ? pid : 0;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

bool WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::error_code ec;
    // remove returns false without an error when there was no file, and that counts as success
    // too.
    if (lines.empty()) return std::filesystem::remove(path, ec) || !ec;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    try {
        WriteFileAtomically(path, text);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace

bool RememberTempFile(const std::filesystem::path& recordFolder, const std::filesystem::path& temp) {
    const std::filesystem::path record = RecordOf(recordFolder, ::getpid());
    std::vector<std::string> lines = ReadLines(record);
    // Absolute, because the run that cleans up may have another working folder.
    const std::string entry = std::filesystem::absolute(temp).string();
    if (std::find(lines.begin(), lines.end(), entry) == lines.end()) lines.push_back(entry);
    return WriteLines(record, lines);
}

void ForgetTempFile(const std::filesystem::path& recordFolder, const std::filesystem::path& temp) {
    const std::filesystem::path record = RecordOf(recordFolder, ::getpid());
    std::vector<std::string> lines = ReadLines(record);
    const std::string entry = std::filesystem::absolute(temp).string();
    // The match is by text, so temp must be spelled as it was for RememberTempFile.
    const auto kept = std::remove(lines.begin(), lines.end(), entry);
    if (kept == lines.end()) return;
    lines.erase(kept, lines.end());
    WriteLines(record, lines);
}

int RemoveStaleTempFiles(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    // The records of ended runs first: the files they list lie elsewhere.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long owner = RecordOwner(it->path().filename().string());
        if (owner == 0 || owner == ::getpid() || Running(owner)) continue;
        for (const std::string& line : ReadLines(it->path())) {
            const fs::path listed(line);
            // Its own error code, so a failed removal does not end the walk, whose loop tests ec.
            std::error_code removeError;
            // A listed path is removed only if its own name carries the record's process id: a
            // line "/x/.a.mp4.77.tltmp" counts in the record of 77 and in no other. symlink_status
            // does not follow links, so a link under such a name stays.
            if (listed.is_absolute() && OwnerOf(listed.filename().string()) == owner &&
                fs::is_regular_file(fs::symlink_status(listed, removeError)) && fs::remove(listed, removeError))
                ++removed;
        }
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const long owner = OwnerOf(it->path().filename().string());
        if (owner == 0 || owner == ::getpid() || Running(owner)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

namespace {

// Whether `name` is "<file>.N.bak" for a number N.
bool IsNumberedBackupOf(const std::string& name, const std::string& file) {
    constexpr std::string_view kBak = ".bak";
    // For "song.txt" the name must be longer than 13 characters: "song.txt.bak" has 12 and is
    // refused, "song.txt.1.bak" has 14 and passes. That leaves at least one character for all_of
    // to test, which would be true for an empty range.
    if (name.size() <= file.size() + 1 + kBak.size() || name.compare(0, file.size(), file) != 0 ||
        name[file.size()] != '.' || name.compare(name.size() - kBak.size(), kBak.size(), kBak) != 0)
        return false;
    const auto first = name.begin() + static_cast<std::ptrdiff_t>(file.size() + 1);
    const auto last = name.end() - static_cast<std::ptrdiff_t>(kBak.size());
    return std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::filesystem::path KeepBackup(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    const fs::path backup = path.string() + ".bak";
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return {};
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {};
    try {
        bool exists = false;
        if (!Holds(backup, bytes, exists)) {
            // Written through TempFile directly: WriteFileAtomically inside a
            // KeepBackupsOfRewrites scope would make a backup of the backup.
            TempFile temp(backup);
            temp.Write(bytes.data(), bytes.size());
            temp.Finish();
            temp.RenameOver(backup);
        }
    } catch (const FileError&) {
        return {};
    }
    const std::string file = path.filename().string();
    std::error_code ec;
    // Runs only once the new backup is in place, so a failed copy loses no older one. Errors here
    // are ignored, as the backup itself is whole.
    for (fs::directory_iterator it(backup.parent_path().empty() ? fs::path(".") : backup.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code removeError;
        if (IsNumberedBackupOf(it->path().filename().string(), file)) fs::remove(it->path(), removeError);
    }
    return backup;
}
