#pragma once
// Typing into a text field as a user does: the field focused by a click, its text selected and
// replaced by the typed text, then Return pressed.

#include <functional>
#include <string>

#include "platform/devices/input.h"
#include "platform/ui/ui.h"

// `click` focuses the field as the caller's fixture clicks; `frame` runs one frame.
inline void TypeIntoField(EventSystem& es, InputField& field, const std::string& text,
                          const std::function<void(GameObject&)>& click, const std::function<void()>& frame) {
    click(*field.gameObject());
    field.SelectAll();
    Input::BeginFrame();
    Input::InjectText(text);
    es.UpdateSelected();
    Input::BeginFrame();
    Input::InjectKey(KeyCode::Return, true);
    es.UpdateSelected();
    Input::BeginFrame();
    Input::InjectKey(KeyCode::Return, false);
    frame();
}
