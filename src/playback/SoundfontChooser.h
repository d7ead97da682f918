#pragma once
// What the SoundFont chooser and the SoundFont import show: the shared list window over the
// SoundFont files, the desktop open-file dialog and the phone help window. Until those windows are
// part of the program, UIManager keeps the request in these records.

#include <string>
#include <vector>

#include "ui/shell/ScrollerRowData.h"

struct SoundfontChooser {
    std::string title = "Choose Soundfont File";
    bool centredText = true;
    std::vector<ScrollerRowData> rows;
    int initialSelectedRow = -1;
    int selectedIndex = -1;
    std::string cancelLabel = "Cancel";
    std::string secondLabel = "Delete File";
    std::string thirdLabel = "Import File";
    std::string confirmLabel = "Confirm";

    // Selects the first row named `name` (none when no row is).
    void SelectRowNamed(const std::string& name);
    // The selected row's name, "" when none is selected.
    std::string SelectedName() const;
};

struct OpenFileDialogRequest {
    std::string title;
    std::string directory;
    std::string filterName;
    std::vector<std::string> extensions;
    bool multiselect = false;
};

struct TutorialWindowRequest {
    std::string title;
    std::string text;
    std::string image;
    std::string secondButtonLabel;
    float fontSize = 18;
    bool centredText = true;
};
