/*
 * Derives names from definition entries and makes reduced copies of the tables. Filtering takes
 * each entry's display name, strips its blanks and compares the result with the exclusions.
 * Entries that stay are shared with the source table, not cloned.
 */
#include "ui/settings_panels/dynamic/SettingsPanelDefinitions.h"

#include <algorithm>

std::string SettingsPanelDefinitions::VariableName(const std::string& displayName) {
    std::string out;
    out.reserve(displayName.size());
    for (char c : displayName)
        if (c != ' ') out += c;
    return out;
}

std::string SettingsPanelDefinitions::DisplayName(const DefinitionEntry& entry) {
    if (entry.empty()) return "";
    if (const auto* text = std::get_if<std::string>(&entry[0])) return *text;
    return "";
}

DefinitionTable SettingsPanelDefinitions::FilterDefinitionTable(const DefinitionTable& table,
                                                                const std::vector<std::string>& excluded) {
    DefinitionTable out;
    for (const DefinitionGroup& group : table) {
        DefinitionGroup kept;
        for (const DefinitionEntryPtr& entry : group) {
            const std::string name = VariableName(DisplayName(*entry));
            // Names in `excluded` must already lack blanks: "NoteSize" drops "Note Size", but
            // "Note Size" matches nothing. A title can be dropped the same way.
            if (std::find(excluded.begin(), excluded.end(), name) != excluded.end()) continue;
            kept.push_back(entry);
        }
        if (!kept.empty()) out.push_back(std::move(kept));
    }
    return out;
}
