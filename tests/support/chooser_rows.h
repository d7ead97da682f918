#pragma once
// The list chooser's rows by name, for tests that pick one before they press its buttons.

#include <string>
#include <vector>

#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/TonelumeScrollerController.h"

// Selects the last row of that name in the chooser's list; false when it lists none.
inline bool SelectChooserRow(ModalWindowScrollSelection& chooser, const std::string& name) {
    TonelumeScrollerController* list = chooser.modalWindowScrollerController.Get();
    if (!list || !list->_data) return false;
    int found = -1;
    for (size_t i = 0; i < list->_data->size(); ++i)
        if ((*list->_data)[i].Name == name) found = static_cast<int>(i);
    if (found >= 0) list->SelectRow(found);
    return found >= 0;
}
