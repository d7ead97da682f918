#pragma once
// A name-button row: shows a name setting (a library file, or the piece's key, quality or
// accidentals) on a button that opens the list chooser; the chooser confirms a row, deletes or
// imports a file, or unassigns the video or background.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "ui/shell/ScrollerRowData.h"

class DynamicSettingsPanelClass;
class ModalWindowScrollSelection;
class NameButtonControl;

// One opening of the chooser: the window it opened and the row that opened it.
struct NameButtonChooserClosure {
    Handle<ModalWindowScrollSelection> ModalScroller;
    Handle<NameButtonControl> Row;
    // The key lists are made anew at each opening and live as long as this opening.
    std::shared_ptr<std::vector<ScrollerRowData>> ownRows;

    void DeleteFileAction();
    void ImportFileAction();
    void UnassignFileAction();
    void ConfirmAction();
    // The name of the chooser's selected row; "" with no valid selection.
    std::string SelectedName() const;
};

class NameButtonControl : public Component {
  public:
    Handle<Label> LabelText;
    Handle<Button> ButtonComponent;
    Handle<Label> ButtonText;
    std::string VariableName;
    Handle<DynamicSettingsPanelClass> desktopSettingsPanel;
    // The chooser's title; the row's label when empty.
    std::string ChooserTitle;
    // The button's text while no name is assigned.
    std::string EmptyText = "Click to Assign";
    // The chooser preselects the stored name's row with letter case ignored (the touch layout's
    // texture and saber choosers); otherwise only an exact match is preselected.
    bool PreselectIgnoringCase = false;
    // The chooser's Confirm, given the selected row's name ("" with none), in place of the write
    // through the settings model (which records an undo step): the touch layout's file panels
    // assign their file themselves.
    std::function<void(const std::string& name)> Confirm;

    std::string GetCurrentVariableValue() const;
    void SetControls();
    void ButtonAction();
    // The chooser this row opened last, while it lives.
    std::shared_ptr<NameButtonChooserClosure> chooser;
};
