#pragma once
// What the SoundFont import asks of the desktop open-file dialog. Until the in-app file dialog is
// part of the program, UIManager keeps the request in this record.

#include <string>
#include <vector>

#include "platform/devices/dialogs.h"

struct OpenFileDialogRequest {
    std::string title;
    std::string directory;
    std::vector<FileDialogFilter> filters;
    bool multiselect = false;
};
