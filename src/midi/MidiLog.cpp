/*
 * Passes log lines to one process-wide handler, or to std::clog while none is installed.
 */
#include "midi/MidiLog.h"

#include <iostream>
#include <utility>

namespace {
MidiLog::Handler& CurrentHandler() {
    // A local static is built on first use, so logging works even during static initialisation.
    static MidiLog::Handler handler;
    return handler;
}
}  // namespace

MidiLog::Handler MidiLog::SetHandler(Handler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}

void MidiLog::Write(MidiLogLevel level, const std::string& message) {
    if (const Handler& handler = CurrentHandler()) {
        handler(level, message);
        return;
    }
    std::clog << (level == MidiLogLevel::Warning ? "Warning: " : "") << message << '\n';
}
