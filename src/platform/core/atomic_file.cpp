#include "platform/core/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr std::string_view kSuffix = ".tltmp";

std::string SystemError(const std::string& what, const std::filesystem::path& path) {
    return what + " '" + path.string() + "': " + std::strerror(errno);
}

// The process id a temporary name of ours holds, or 0 when the name is none of ours.
long OwnerOf(const std::string& name) {
    if (name.size() <= kSuffix.size() + 2 || name[0] != '.' ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return 0;
    const size_t end = name.size() - kSuffix.size();
    const size_t dot = name.rfind('.', end - 1);
    if (dot == std::string::npos || dot == 0 || dot + 1 >= end) return 0;
    long pid = 0;
    auto r = std::from_chars(name.data() + dot + 1, name.data() + end, pid);
    if (r.ec != std::errc{} || r.ptr != name.data() + end || pid <= 0) return 0;
    return pid;
}

bool Running(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

std::filesystem::path TempPathBeside(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + std::string(kSuffix));
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const std::filesystem::path temp = TempPathBeside(path);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(SystemError("Could not create", temp));
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string message = SystemError("Could not write", path);
            ::close(fd);
            ::unlink(temp.c_str());
            throw std::runtime_error(message);
        }
        written += static_cast<size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    std::string message = synced ? "" : SystemError("Could not write", path);
    if (::close(fd) != 0 && synced) {
        synced = false;
        message = SystemError("Could not write", path);
    }
    if (!synced) {
        ::unlink(temp.c_str());
        throw std::runtime_error(message);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string message = SystemError("Could not replace", path);
        ::unlink(temp.c_str());
        throw std::runtime_error(message);
    }
}

int RemoveStaleTempFiles(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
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

std::filesystem::path CopyToFreeBackupName(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path backup = path.string() + ".bak";
    for (int n = 1; fs::exists(backup, ec); ++n) backup = path.string() + "." + std::to_string(n) + ".bak";
    fs::copy_file(path, backup, ec);
    return ec ? fs::path() : backup;
}
