/*
 * Answers questions about the surroundings from environment variables, /proc, /etc and the file
 * system, and starts other programs. Nothing is cached, so each call looks again. OpenURL chains
 * OpenURLCommand, which decides whether an address is acceptable, to StartDetached, which launches
 * the result without a shell.
 */
#include "platform/core/app_env.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <thread>

#ifndef TONELUME_VERSION
#define TONELUME_VERSION "0.0.0"
#endif

extern char** environ;

namespace fs = std::filesystem;

namespace {
std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
}
}  // namespace

RuntimePlatform AppEnv::Platform() {
    const char* p = std::getenv("TONELUME_PLATFORM");
    if (!p) return RuntimePlatform::Linux;
    std::string v = Lower(p);
    if (v == "android") return RuntimePlatform::Android;
    if (v == "ios") return RuntimePlatform::IPhone;
    return RuntimePlatform::Linux;
}

std::string AppEnv::PlatformName() {
    switch (Platform()) {
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhone:
            return "IPhone";
        case RuntimePlatform::Linux:
            break;
    }
    return "Linux";
}

std::string AppEnv::Version() {
    return TONELUME_VERSION;
}

std::string AppEnv::OperatingSystem() {
    std::string text;
    utsname u{};
    if (uname(&u) == 0) text = std::string(u.sysname) + " " + u.release + " " + u.machine;
    std::ifstream osr("/etc/os-release");
    for (std::string line; std::getline(osr, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string name = line.substr(12);
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\''))
            name = name.substr(1, name.size() - 2);
        // Both tests see the text before the append, so brackets appear only when uname gave
        // something to put in front.
        text += (text.empty() ? "" : " (") + name + (text.empty() ? "" : ")");
        break;
    }
    return text.empty() ? "Linux" : text;
}

fs::path AppEnv::DataFolder() {
    fs::path base;
    // A relative or empty XDG_DATA_HOME counts as unset, and HOME is tried next.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute())
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = fs::path(h) / ".local" / "share";
    else
        base = fs::temp_directory_path();
    fs::path folder = base / "Tonelume";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

fs::path AppEnv::PackagedDataFolder() {
    fs::path exeDir = ExecutableFolder();
    if (exeDir.empty()) return {};
    std::error_code ec;
    if (fs::is_directory(exeDir / "assets", ec)) return exeDir / "assets";
    fs::path installed = exeDir.parent_path() / "share" / "tonelume";
    if (fs::is_directory(installed, ec)) return installed;
    return {};
}

std::vector<std::string> AppEnv::OpenURLCommand(const std::string& url) {
    std::string lower = Lower(url);
    std::size_t rest;
    if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else
        return {};
    if (url.size() <= rest) return {};
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return {};
    // The address keeps its own letter case, as paths can depend on it; starting with the scheme,
    // it can't be taken for an option.
    return {"xdg-open", url};
}

bool AppEnv::StartDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers lead into argv's own strings, which outlive the spawn call; the list must end
    // in a null pointer.
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // Without a wait the ended child would stay as a zombie while this program runs. pid is
    // captured by value because the function may return first.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

bool AppEnv::OpenURL(const std::string& url) {
    return StartDetached(OpenURLCommand(url));
}
