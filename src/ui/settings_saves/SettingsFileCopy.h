#pragma once
// What the save and load panel and the preset gallery share: listing settings files, copying one
// out for an export, the export's alert and the display form of a variable name.

#include <string>
#include <vector>

class UIManager;

// Base names of the files of `directory` with `extension`, sorted by name; none for an empty or
// missing folder.
std::vector<std::string> ListSettingsFiles(const std::string& directory, const std::string& extension);
// Copies `source` over `target` as the library's copies do (whole or not at all; the source itself
// chosen as target left as it is). False, logged, on failure.
bool CopySettingsFile(const std::string& source, const std::string& target);
// "Settings File Exported" with the exported name and one "Ok".
void ShowSettingsExportedAlert(UIManager& ui, const std::string& exportFileName);
// "NoteSize" -> "Note Size", "MIDIStartTimeBuffer" -> "MIDI Start Time Buffer".
std::string SettingsDisplayName(const std::string& variableName);
