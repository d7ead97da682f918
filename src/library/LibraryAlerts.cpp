/*
 * Opens the shared alert window with the requested parts, then fills in its texts and click
 * actions. ShowLibraryAlert opens first, because the labels and buttons that Bind changes are
 * reached through the window. RowNamed stands apart and only searches a list of rows.
 */
#include "library/LibraryAlerts.h"

#include "library/LibraryFiles.h"
#include "ui/shell/ScrollerRowData.h"

#include "platform/ui/ui.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"

AlertButton Shown(std::string label, std::function<void()> action) {
    return {true, std::move(label), std::move(action)};
}

namespace {

void Bind(const AlertButton& spec, const Handle<Button>& button, const Handle<Label>& text,
          const Handle<Label>& highlight) {
    if (!spec.shown) return;
    // A button has a normal and a highlight label. Both get the same text, or the caption would
    // change with the highlight.
    if (spec.label)
        for (const Handle<Label>& label : {text, highlight})
            if (Label* l = label.Get()) l->SetText(*spec.label);
    if (spec.action)
        if (Button* b = button.Get()) {
            // Without this, actions already on the button would run along with the new one. A spec
            // with no action never gets here, so its listeners stay.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener(spec.action);
        }
}

}  // namespace

ModalWindowAlert* ShowLibraryAlert(UIManager& ui, const LibraryAlert& a) {
    ui.OpenModalAlertWindow(a.text.has_value(), a.input1, a.input2, a.cancel.shown, a.button2.shown,
                            a.button3.shown, a.ok.shown, a.fontSize, false, a.button4.shown, std::nullopt, false);
    ModalWindowAlert* w = ui.ModalWindowAlert.Get();
    if (!w) return nullptr;
    if (a.title)
        if (Label* title = w->modalWindowTitle.Get()) title->SetText(*a.title);
    if (a.text)
        if (Label* body = w->modalWindowTextComponent.Get()) body->SetText(*a.text);
    Bind(a.cancel, w->modalWindowCancelButton, w->modalWindowCancelButtonText, w->modalWindowCancelButtonHighlightText);
    Bind(a.button2, w->modalWindowButton2, w->modalWindowButton2Text, w->modalWindowButton2HighlightText);
    Bind(a.button3, w->modalWindowButton3, w->modalWindowButton3Text, w->modalWindowButton3HighlightText);
    Bind(a.button4, w->modalWindowButton4, w->modalWindowButton4Text, w->modalWindowButton4HighlightText);
    Bind(a.ok, w->modalWindowOkButton, w->modalWindowOkButtonText, w->modalWindowOkButtonHighlightText);
    return w;
}

int RowNamed(const std::vector<ScrollerRowData>& rows, const std::string& name, bool ignoreCase) {
    // The wanted name is lowered once, each row's name as it is compared. With rows "Etude" and
    // "etude", "ETUDE" gives 0 when case is ignored and -1 when it is not.
    const std::string wanted = ignoreCase ? LowerAscii(name) : name;
    for (size_t i = 0; i < rows.size(); ++i)
        if ((ignoreCase ? LowerAscii(rows[i].Name) : rows[i].Name) == wanted) return static_cast<int>(i);
    return -1;
}
