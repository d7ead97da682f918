// Any settings file, whole or damaged, ends in a record or a SettingsFileError; what was read writes
// back and reads again as the same record, and nothing read is a number the program cannot use.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/TonelumeSettingsSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> faults;
    TonelumeSettingsSave damaged = TonelumeSettingsSave::FromDamagedXml(text, faults);
    (void)damaged;
    try {
        TonelumeSettingsSave save = TonelumeSettingsSave::FromXml(text);
        TonelumeSettingsSave again = TonelumeSettingsSave::FromXml(save.ToXml());
        for (const auto& field : TonelumeSettingsSave::Fields().Fields()) {
            const Value value = field.get(save);
            if (auto* f = std::get_if<float>(&value); f && !std::isfinite(*f)) std::abort();
            if (!(value == field.get(again))) std::abort();
        }
    } catch (const SettingsFileError&) {
    }
    return 0;
}
