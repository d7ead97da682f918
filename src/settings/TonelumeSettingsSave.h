#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsCatalogue.h"

// The stored form of the settings: the root of every settings file, preset and the preferences file,
// and the snapshot the undo history and comparisons work on. Fields in declared (file) order.
class TonelumeSettingsSave {
  public:
#define TL_RECORD_TYPE_RECORD(type) type
#define TL_RECORD_TYPE_SCENE(type) type
#define TL_RECORD_TYPE_SCENE_P(type) type
#define TL_RECORD_TYPE_SCENE_ENUM(type) std::string
#define TL_RECORD_TYPE_MEDIA(type) type
#define TL_RECORD_TYPE_MEDIA_P(type) type
#define TL_RECORD_TYPE_PIECE_ONLY(type) type
#define X(home, name, type, def, start, order, pieceDef) TL_RECORD_TYPE_##home(type) name = def;
#include "settings/SettingsCatalogue.inc"
#undef X

    static const FieldTable<TonelumeSettingsSave>& Fields();

    // Reads the settings file at `path` and migrates a record older than format 8. Throws
    // SettingsFileError for a missing or unreadable file, another root element, or content that does
    // not fit its field.
    static TonelumeSettingsSave Load(const std::string& path);
    // The same, but a value that does not fit its field keeps the field's default: the field's name
    // goes into `unreadFields` and the reason into `faults`. A file that is no settings document
    // still throws.
    static TonelumeSettingsSave Load(const std::string& path, std::vector<std::string>& unreadFields,
                                     std::vector<std::string>& faults);
    // The record in a document, as read (no migration).
    static TonelumeSettingsSave FromXml(std::string_view text);
    // The record as far as a damaged document can be read: elements that do not fit their field, and
    // everything after a break in the document, keep their defaults; `faults` gets one line for each.
    static TonelumeSettingsSave FromDamagedXml(std::string_view text, std::vector<std::string>& faults);
    // Format 8 reading rule: below it, the particle opacity takes in the additive factor.
    void MigrateOldVersion();

    // The document: one element per field in declared order.
    std::string ToXml() const;
    // Writes the document through a temporary file renamed into place.
    void Save(const std::filesystem::path& path) const;
};

class SettingsFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
