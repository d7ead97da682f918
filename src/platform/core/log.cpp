/*
 * Sends a line through one path: LogLine cuts it, adds the level's prefix, then writes it to
 * stderr, the log file and the live LogCapture objects. logMutex guards the stream, the capture
 * list and the captures' lines_, so lines from different threads don't mix. The default file is
 * opened by the first LogLine unless SetLogFile has made a choice before.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "platform/core/app_env.h"

namespace {
std::mutex logMutex;
std::vector<LogCapture*> captures;
std::ofstream file;
bool fileChosen = false;

// Runs with logMutex held by LogLine; that mutex is not recursive, so nothing called from here may
// log.
void OpenDefaultFile() {
    // Set before the attempt, so a failed or skipped open is not tried again for the next line.
    fileChosen = true;
    // Test runs keep the user's data folder out of it unless a test asks for a file.
    if (const char* t = std::getenv("TONELUME_TESTING"); t && *t && std::string_view(t) != "0") return;
    try {
        file.open(AppEnv::DataFolder() / "tonelume.log", std::ios::out | std::ios::trunc);
    } catch (...) {
    }
}

// The line as written: cut after kMaxLogLine bytes, on a character's start, with the length left out.
std::string_view Bounded(std::string_view line, std::string& cut) {
    if (line.size() <= kMaxLogLine) return line;
    // With 2500 bytes and a two-byte character across bytes 1999 and 2000, end steps back to 1999
    // and the note says 501 more bytes.
    size_t end = kMaxLogLine;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    cut.assign(line.substr(0, end));
    cut += "... (";
    logdetail::Append(cut, line.size() - end);
    cut += " more bytes)";
    return cut;
}

std::string_view Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "Warning: ";
        case LogLevel::Error:
            return "Error: ";
        case LogLevel::Plain:
            break;
    }
    return {};
}
}  // namespace

void LogLine(std::string_view whole, LogLevel level) {
    // Bounded may return a view into cut, so cut has to outlive line.
    std::string cut;
    const std::string_view line = Bounded(whole, cut);
    const std::string_view prefix = Prefix(level);
    std::lock_guard lock(logMutex);
    if (level != LogLevel::Plain) {
        std::fwrite(prefix.data(), 1, prefix.size(), stderr);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (!fileChosen) OpenDefaultFile();
    if (file.is_open()) {
        file << prefix << line << '\n';
        file.flush();
    }
    for (LogCapture* c : captures) c->lines_.emplace_back(line);
}

void SetLogFile(const std::filesystem::path& path) {
    std::lock_guard lock(logMutex);
    fileChosen = true;
    if (file.is_open()) file.close();
    file.clear();
    if (!path.empty()) file.open(path, std::ios::out | std::ios::trunc);
}

LogCapture::LogCapture() {
    std::lock_guard lock(logMutex);
    captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(logMutex);
    // Under the lock, so no LogLine on another thread can reach a destroyed capture.
    std::erase(captures, this);
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(logMutex);
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(logMutex);
    for (auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(logMutex);
    lines_.clear();
}
