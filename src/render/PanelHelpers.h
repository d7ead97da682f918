#pragma once
// Small steps the render's panels and alerts repeat: writing labels, saving the preferences and
// binding an alert button to an action run through the main-thread queue (objects are shown with
// SetActive of platform/core/active.h).

#include <functional>
#include <string>

#include "platform/core/active.h"
#include "platform/core/main_queue.h"
#include "platform/core/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "settings/Preferences.h"
#include "ui/shell/ModalWindowAlert.h"

namespace renderui {
inline void SetLabel(const Handle<Label>& l, const std::string& text) {
    if (Label* label = l.Get()) label->SetText(text);
}
inline void SaveSettings() {
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
}
// Both labels of the button, and its one run-time action, which runs at the next frame.
inline void BindAlertButton(const Handle<Button>& button, const Handle<Label>& text, const Handle<Label>& highlight,
                            const std::string& label, std::function<void()> action) {
    BindWindowButton(button, text, highlight, label, [action] { MainQueue::Post(action); });
}
}  // namespace renderui
