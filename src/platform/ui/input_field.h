#pragma once
// Single-line text entry: placeholder, caret and selection, typing, the editing keys, the
// clipboard (through SDL when a display is up, else within the program), and the events for
// a changed value, the end of editing, focus gained and lost, and Return.

#include <string>

#include "platform/devices/input.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"

namespace UIClipboard {
std::string Get();
void Set(const std::string& text);
}  // namespace UIClipboard

class InputField : public Selectable, public IPointerClickHandler, public IDragHandler, public IUpdateSelectedHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    Handle<Label> textComponent;
    Handle<Graphic> placeholder;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: none
    bool readOnly = false;
    Color caretColor{0.9f, 0.92f, 0.95f, 1};
    Color selectionColor{0.27f, 0.55f, 0.95f, 0.45f};
    float caretBlinkRate = 0.85f;  // blinks per second

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;   // editing ended (Return, focus lost, Escape)
    UIEvent<const std::string&> onSelect;    // the field took the focus
    UIEvent<const std::string&> onDeselect;  // the field lost the focus
    UIEvent<const std::string&> onSubmit;    // Return was pressed

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);  // raises onValueChanged when it changes
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return focused_; }
    bool wasCanceled() const { return canceled_; }
    // Starts and ends editing (focus through the event system).
    void ActivateInputField();
    void DeactivateInputField();

    // Caret and selection in characters (code points); anchor == focus means no selection.
    int caretPosition() const { return focus_; }
    int selectionAnchorPosition() const { return anchor_; }
    int selectionFocusPosition() const { return focus_; }
    void SetCaretPosition(int position);
    void SetSelection(int anchor, int focus);
    void SelectAll();
    std::string SelectedText() const;

    // Editing as the keyboard does it (the focused field's per-frame step calls these).
    void Insert(const std::string& utf8);
    enum class Modifiers { None = 0, Shift = 1, Control = 2 };
    void ProcessKey(KeyCode key, int modifiers = 0);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnUpdateSelected() override;
    void Awake() override;
    void LateUpdate() override;

    // Where the caret and the selection are drawn, in the text component's local space.
    bool caretVisible() const;
    Rect CaretRect() const;
    std::vector<Rect> SelectionRects() const;

private:
    std::u32string Chars() const;
    void Replace(std::u32string chars, bool notify);
    void DeleteSelection(std::u32string& chars);
    bool Accepts(const std::u32string& current, size_t at, char32_t c) const;
    int CharIndexAt(Vector2 screen) const;
    void EndEdit();
    void ShowText();
    void EnsureCaretGraphic();

    std::string text_;
    std::string original_;
    bool focused_ = false;
    bool canceled_ = false;
    int anchor_ = 0, focus_ = 0;
    double blinkStart_ = 0;
    // Key repeat while an editing key is held.
    KeyCode repeatKey_ = KeyCode::None;
    double repeatNext_ = 0;
};
