#pragma once
// The desktop's own file choosers: the desktop portal's FileChooser over the session bus, else
// zenity or kdialog when installed, each started with an argument vector (never a shell). The
// file dialogs (dialogs.h) use them where a desktop is running and fall back to their own window.

#include <string>
#include <vector>

#include "platform/devices/dialogs.h"

namespace DesktopChoosers {

enum class Outcome {
    Chosen,       // paths holds the choice
    Cancelled,    // the user closed the chooser
    Unavailable,  // this chooser is not there or could not start
};

struct Result {
    Outcome outcome = Outcome::Unavailable;
    std::vector<std::string> paths;
};

// Each blocks until the chooser closes; call them off the main thread. `folder` is the start folder.
Result Portal(const FileDialogRequest& request, const std::string& folder);
Result Zenity(const FileDialogRequest& request, const std::string& folder);
Result Kdialog(const FileDialogRequest& request, const std::string& folder);
// The first of portal, zenity and kdialog that is there: its result, Unavailable when none is.
Result Run(const FileDialogRequest& request, const std::string& folder);

// The argument vectors (program name first).
std::vector<std::string> ZenityArguments(const FileDialogRequest& request, const std::string& folder);
std::vector<std::string> KdialogArguments(const FileDialogRequest& request, const std::string& folder);
// A filter's glob patterns, each once: "*.mid" and "*.MID" for "mid" (or "MID"), "*" for every file.
std::vector<std::string> Patterns(const FileDialogFilter& filter);
// "file:///home/a%20b/x.mid" -> "/home/a b/x.mid"; "" for anything but a local file URI.
std::string PathFromFileUri(const std::string& uri);
// An executable of this name on PATH, "" when none.
std::string FindOnPath(const std::string& program);

}  // namespace DesktopChoosers
