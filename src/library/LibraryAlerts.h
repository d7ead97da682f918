#pragma once
// The library's messages and questions in the shared alert window: which parts show, the texts,
// and each shown button's two labels and its only click action.

#include <functional>
#include <optional>
#include <string>

#include <vector>

#include "ui/shell/ModalWindowAlert.h"

struct ScrollerRowData;
class UIManager;
class ModalWindowAlert;
class Button;
class Label;
template <class T>
class Handle;

struct AlertButton {
    bool shown = false;
    std::optional<std::string> label;  // none: the template's own label stays
    std::function<void()> action;      // none: the template's own actions stay
};

struct LibraryAlert {
    std::optional<std::string> title;
    std::optional<std::string> text;  // shown when set
    bool input1 = false, input2 = false;
    float fontSize = 18;
    AlertButton cancel, button2, button3, button4, ok;
};

// A shown button with a label and an action.
AlertButton Shown(std::string label, std::function<void()> action);
// Opens the alert window for `alert`; the window, or none when it could not be made.
ModalWindowAlert* ShowLibraryAlert(UIManager& ui, const LibraryAlert& alert);
// The index of the first row named `name` (ignoring ASCII case when asked), -1 when none is.
int RowNamed(const std::vector<ScrollerRowData>& rows, const std::string& name, bool ignoreCase = false);
