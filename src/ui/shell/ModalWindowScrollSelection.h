#pragma once
// The list window (template "UI/Scroll Selection Modal Window"): a title, an optional text, a
// list of rows to choose from and five buttons. Its caller's rows are shown, never copied; the
// buttons' actions read the controller's selection.

#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "ui/shell/ScrollerRowData.h"
#include "ui/shell/TonelumeScrollerController.h"

class ModalWindowScrollSelection : public Component {
  public:
    // Label of the control that opened the window, or none.
    Handle<Label> NameButtonText;
    Handle<Label> modalWindowScrollerTitle;
    Handle<GameObject> modalWindowScroller;
    Handle<TonelumeScrollerController> modalWindowScrollerController;
    Handle<Scrollbar> modalWindowScrollbar;
    Handle<Button> modalWindowScrollerCancelButton;
    Handle<Label> modalWindowScrollerCancelButtonText;
    Handle<Label> modalWindowScrollerCancelButtonHighlightText;
    Handle<Button> modalWindowScrollerButton2;
    Handle<Label> modalWindowScrollerButton2Text;
    Handle<Label> modalWindowScrollerButton2HighlightText;
    Handle<Button> modalWindowScrollerButton3;
    Handle<Label> modalWindowScrollerButton3Text;
    Handle<Label> modalWindowScrollerButton3HighlightText;
    Handle<Button> modalWindowScrollerButton4;
    Handle<Label> modalWindowScrollerButton4Text;
    Handle<Label> modalWindowScrollerButton4HighlightText;
    Handle<Button> modalWindowScrollerOkButton;
    Handle<Label> modalWindowScrollerOkButtonText;
    Handle<Label> modalWindowScrollerOkButtonHighlightText;
    Handle<GameObject> modalWindowScrollerTextPanel;
    Handle<Label> modalWindowScrollerText;
    // Resource path of the row template.
    std::string TonelumeCellViewPreFab = "UI/TonelumeCellView";
    // The caller's rows.
    std::vector<ScrollerRowData>* initialData = nullptr;
    int initialSelectedRow = -1;

    void Awake() override;
    void Start() override;
    void InitialReloadScroller();
    Routine ReloadScrollerAfterOneFrame();
    void CloseModalScrollerWindow();

  private:
    Routine ReloadScrollerRoutine();
};
