#pragma once

#include <functional>
#include <string>

enum class MidiLogLevel { Information, Warning };

// The MIDI model stands on the standard library alone, so the program hands it a log line sink.
class MidiLog {
  public:
    using Handler = std::function<void(MidiLogLevel, const std::string&)>;

    // Returns the handler that was installed before; an empty handler restores the default (std::clog).
    static Handler SetHandler(Handler handler);
    static void Write(MidiLogLevel level, const std::string& message);
};
