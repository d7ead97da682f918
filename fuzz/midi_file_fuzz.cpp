// Any input must end in a read or in a format or range error: never a crash, a hang or runaway memory.
// What was read must also write back, and read again as the same events.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "midi/MidiExceptions.h"
#include "midi/MidiFile.h"
#include "midi/MidiLog.h"

namespace {
std::vector<std::string> Texts(const MidiEventCollection& events) {
    std::vector<std::string> texts;
    for (const MidiTrack& track : *events.Tracks) {
        for (const MidiEventPtr& midiEvent : track) texts.push_back(midiEvent->ToString());
    }
    return texts;
}

std::filesystem::path& WrittenPath() {
    static std::filesystem::path path;
    return path;
}

void Check(std::span<const uint8_t> bytes, bool strict) {
    try {
        MidiFile file(bytes, strict);
        file.ToString();
        for (const MidiTrack& track : *file.Events().Tracks) {
            for (const MidiEventPtr& midiEvent : track) midiEvent->Clone();
        }
        file.Events().PrepareForExport();
        try {
            MidiFile::Export(WrittenPath(), file.Events());
        } catch (const MidiRangeException&) {
            return;  // a later chunk of a format 0 or 2 file can start beyond a var-int's reach
        } catch (const std::invalid_argument&) {
            return;  // a format 0 file of several chunks
        }
        MidiFile again(WrittenPath(), false);
        if (Texts(again.Events()) != Texts(file.Events())) std::abort();
    } catch (const MidiFormatException&) {
    } catch (const MidiRangeException&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MidiLog::SetHandler([](MidiLogLevel, const std::string&) {});
    WrittenPath() =
        std::filesystem::temp_directory_path() / ("midi_file_fuzz-" + std::to_string(getpid()) + ".mid");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove(WrittenPath(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::span<const uint8_t> bytes(data, size);
    Check(bytes, false);
    Check(bytes, true);
    return 0;
}
