#pragma once
// Log lines go to "tonelume.log" in the data folder (the file is started afresh each run); warnings
// and errors go to stderr as well, so a terminal shows only what went wrong. Any thread may log.
// A line longer than kMaxLogLine bytes is cut there (a setting's value may be megabytes). Tests
// capture lines with LogCapture.
//
//   Log("ChangeSaveFileTo: ", index);          // parts are joined; numbers are written locale-free
//   LogWarning("Too many colors! maximum is 8, assigned: ", n);
//   LogCapture capture; ...; capture.Contains("LoadMIDI Failed - ");

#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace logdetail {
inline void Append(std::string& out, std::string_view s) {
    out.append(s);
}
inline void Append(std::string& out, const char* s) {
    out.append(s ? s : "");
}
inline void Append(std::string& out, const std::string& s) {
    out.append(s);
}
inline void Append(std::string& out, char c) {
    out.push_back(c);
}
inline void Append(std::string& out, bool b) {
    out.append(b ? "True" : "False");
}
template <class T>
requires std::is_arithmetic_v<T>
void Append(std::string& out, T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
}  // namespace logdetail

enum class LogLevel { Plain, Warning, Error };

inline constexpr size_t kMaxLogLine = 2000;

// Writes one line (no trailing newline needed).
void LogLine(std::string_view line, LogLevel level = LogLevel::Plain);

template <class... Parts>
void LogAt(LogLevel level, const Parts&... parts) {
    std::string line;
    (logdetail::Append(line, parts), ...);
    LogLine(line, level);
}

template <class... Parts>
void Log(const Parts&... parts) {
    LogAt(LogLevel::Plain, parts...);
}

template <class... Parts>
void LogWarning(const Parts&... parts) {
    LogAt(LogLevel::Warning, parts...);
}

template <class... Parts>
void LogError(const Parts&... parts) {
    LogAt(LogLevel::Error, parts...);
}

// Sends the log file somewhere else (tests); an empty path turns the file off.
void SetLogFile(const std::filesystem::path& path);

// Collects every line logged while it lives (on any thread).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(std::string_view fragment) const;
    void Clear();

  private:
    friend void LogLine(std::string_view line, LogLevel level);
    std::vector<std::string> lines_;
};
