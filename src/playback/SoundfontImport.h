#pragma once
// What the SoundFont import asks of the desktop open-file dialog. Until the in-app file dialog is
// part of the program, UIManager keeps the request in this record.

#include <string>
#include <vector>

struct OpenFileDialogRequest {
    std::string title;
    std::string directory;
    std::string filterName;
    std::vector<std::string> extensions;
    bool multiselect = false;
};
