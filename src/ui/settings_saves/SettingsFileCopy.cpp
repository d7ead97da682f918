/*
 * Small stateless helpers around settings files. File errors do not reach the caller as exceptions
 * from listing or copying: they shorten the result or turn into false.
 */
#include "ui/settings_saves/SettingsFileCopy.h"

#include <algorithm>
#include <filesystem>

#include "library/LibraryAlerts.h"
#include "library/LibraryFiles.h"
#include "platform/core/log.h"
#include "platform/devices/dialogs.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

std::vector<std::string> ListSettingsFiles(const std::string& directory, const std::string& extension) {
    std::vector<std::string> names;
    if (directory.empty()) return names;
    std::error_code ec;
    // A folder that cannot be opened sets ec and yields no names; an error while stepping on ends
    // the loop with the names found so far.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // The filesystem library returns extensions with their leading dot, so the argument needs
        // it too.
        if (p.extension().string() == extension && it->is_regular_file(ec))
            names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool CopySettingsFile(const std::string& source, const std::string& target) {
    try {
        CopyFileReplacing(source, target);
        FileDialogs::RememberWrittenFile(target);  // the target was chosen in a save dialog
    } catch (const std::exception& e) {
        Log("Export Settings File Failed - ", e.what());
        return false;
    }
    return true;
}

void ShowSettingsExportedAlert(UIManager& ui, const std::string& exportFileName) {
    Handle<UIManager> self(&ui);
    LibraryAlert alert;
    alert.title = "Settings File Exported";
    alert.text = "Successfully Exported Settings File:\r\n\r\n\r\n" + exportFileName;
    alert.ok = Shown("Ok", [self] {
        if (self) self->CloseModalAlertWindow(true);
    });
    ShowLibraryAlert(ui, alert);
}

std::string SettingsDisplayName(const std::string& variableName) {
    std::string out;
    const size_t n = variableName.size();
    auto lower = [&](size_t k) { return variableName[k] >= 'a' && variableName[k] <= 'z'; };
    for (size_t i = 0; i < n; ++i) {
        const char c = variableName[i];
        const bool upper = c >= 'A' && c <= 'Z';
        // A capital starts a word after a small letter or before one. In "UIColor" the "I" has
        // neither neighbour, while "C" stands before "o", which gives "UI Color".
        if (i > 0 && upper && (lower(i - 1) || (i + 1 < n && lower(i + 1)))) out += ' ';
        out += c;
    }
    return out;
}
