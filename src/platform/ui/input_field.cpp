/*
 * Edits a line of text with a caret, a selection, a clipboard and keyboard focus. The value is
 * kept as UTF-8, while edits decode it to code points, so caret positions count characters and not
 * bytes. Typing, pasting and key edits change a decoded copy and hand it to Replace, which stores
 * it, refreshes the label and raises the change event. OnSelect opens an editing session and
 * EndEdit closes it, restoring the starting text after a cancel. While focused, OnUpdateSelected
 * feeds keys and typed text in each frame. A caret graphic under the label draws from the
 * positions in the label's layout.
 */
#include "platform/ui/input_field.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/ui/build.h"

namespace {

// Process-wide store that keeps copy and paste working when SDL's video part is not running.
std::string& LocalClipboard() {
    static std::string text;
    return text;
}

// Picks one to four bytes by the size of the code point: U+00E9 takes the second branch and
// becomes C3 A9.
std::string EncodeUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Draws the caret and the selection of the field that owns it, in the text's local space.
class InputCaret : public Graphic {
public:
    Handle<InputField> field;
    void PopulateMesh(UIMeshBuilder& out, float alpha) const override {
        InputField* f = field.Get();
        // The handle turns null once the field is gone, and an unfocused field shows neither caret
        // nor selection.
        if (!f || !f->isFocused()) return;
        for (Rect r : f->SelectionRects()) {
            Color c = f->selectionColor;
            c.a *= alpha;
            out.AddQuad(nullptr, r, Rect(0, 0, 1, 1), c);
        }
        if (f->caretVisible()) {
            Color c = f->caretColor;
            c.a *= alpha;
            out.AddQuad(nullptr, f->CaretRect(), Rect(0, 0, 1, 1), c);
        }
    }
};

// Seconds. A held key repeats at most once per frame, so a slow frame rate also slows the repeat.
constexpr double kRepeatDelay = 0.45, kRepeatInterval = 0.04;

}  // namespace

namespace UIClipboard {
std::string Get() {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        // SDL hands over an allocated string, which must be copied before SDL_free releases it.
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        SDL_free(t);
        return s;
    }
    return LocalClipboard();
}

void Set(const std::string& text) {
    LocalClipboard() = text;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}
}  // namespace UIClipboard

// ---- text ---------------------------------------------------------------------------------------

std::u32string InputField::Chars() const { return DecodeUtf8(text_); }

// Rich text is switched off so that markup typed by the user appears as plain characters. The
// placeholder is active just while the value is empty.
void InputField::ShowText() {
    if (Label* l = textComponent.Get()) {
        l->richText = false;
        l->text = text_;
    }
    if (Graphic* p = placeholder.Get()) p->gameObject()->SetActive(text_.empty());
}

// Text is cut to the limit first, and both selection ends are then clamped to the shortened
// length. The event comes last, so listeners find the value, label and selection already in
// agreement.
void InputField::Replace(std::u32string chars, bool notify) {
    if (characterLimit > 0 && static_cast<int>(chars.size()) > characterLimit) chars.resize(characterLimit);
    std::string value = EncodeUtf8(chars);
    int n = static_cast<int>(chars.size());
    anchor_ = std::clamp(anchor_, 0, n);
    focus_ = std::clamp(focus_, 0, n);
    // An unchanged value raises no event, so a listener that sets the same text again does not
    // loop. The label is refreshed all the same.
    if (value == text_) {
        ShowText();
        return;
    }
    text_ = value;
    ShowText();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& value) {
    Replace(DecodeUtf8(value), true);
    // An unfocused field puts its caret at the end. A focused one keeps its place, within the
    // clamp done by Replace. The length is read again because the limit may have cut the value.
    if (!focused_) anchor_ = focus_ = static_cast<int>(Chars().size());
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    Replace(DecodeUtf8(value), false);
    if (!focused_) anchor_ = focus_ = static_cast<int>(Chars().size());
}

// ---- caret and selection ------------------------------------------------------------------------

void InputField::SetCaretPosition(int position) { SetSelection(position, position); }

// The anchor is the fixed end and the focus the moving one; when equal they are a plain caret.
// Restarting the blink shows the caret at once after a move.
void InputField::SetSelection(int anchor, int focus) {
    int n = static_cast<int>(Chars().size());
    anchor_ = std::clamp(anchor, 0, n);
    focus_ = std::clamp(focus, 0, n);
    blinkStart_ = Time::unscaledTime();
}

void InputField::SelectAll() { SetSelection(0, static_cast<int>(Chars().size())); }

std::string InputField::SelectedText() const {
    std::u32string c = Chars();
    // A selection made backwards has its focus before its anchor, so the ends are ordered first:
    // anchor 5 and focus 2 yield characters 2 to 4.
    int a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
    return EncodeUtf8(c.substr(a, b - a));
}

// Works on the caller's copy, which must still match the current indices. The stored text changes
// when the caller passes the copy to Replace. Without a selection nothing is erased.
void InputField::DeleteSelection(std::u32string& chars) {
    int a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
    chars.erase(a, b - a);
    anchor_ = focus_ = a;
}

bool InputField::Accepts(const std::u32string& current, size_t at, char32_t c) const {
    if (c < 0x20 || c == 0x7F) return false;  // control characters; the field is one line
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            // A minus sign is taken once and just at the front: with "12", it is accepted at
            // position 0 and refused at 1.
            return (c >= U'0' && c <= U'9') || (c == U'-' && at == 0 && current.find(U'-') == std::u32string::npos);
        case ContentType::DecimalNumber:
            if (c >= U'0' && c <= U'9') return true;
            if (c == U'-') return at == 0 && current.find(U'-') == std::u32string::npos;
            // Either separator is taken; the readers turn a comma into a point.
            if (c == U'.' || c == U',')
                return current.find(U'.') == std::u32string::npos && current.find(U',') == std::u32string::npos;
            return false;
    }
    return false;
}

// Shared by typing and pasting. Each character is checked against the text built so far; refused
// ones are skipped, while reaching the limit stops the loop. An integer field with limit 4 holding
// "12" turns a pasted "3a45" at its end into "1234".
void InputField::Insert(const std::string& utf8) {
    if (readOnly || !IsInteractable()) return;
    std::u32string chars = Chars();
    // Removing the selection first frees its room under the character limit.
    DeleteSelection(chars);
    for (char32_t c : DecodeUtf8(utf8)) {
        if (characterLimit > 0 && static_cast<int>(chars.size()) >= characterLimit) break;
        if (!Accepts(chars, focus_, c)) continue;
        chars.insert(chars.begin() + focus_, c);
        anchor_ = ++focus_;
    }
    Replace(chars, true);
    blinkStart_ = Time::unscaledTime();
}

// Movement, submit and cancel come first, then Control shortcuts, then deletion. A read-only field
// still allows moving, selecting and copying, because it is turned away just before the editing
// steps.
void InputField::ProcessKey(KeyCode key, int modifiers) {
    bool shift = modifiers & static_cast<int>(Modifiers::Shift);
    bool control = modifiers & static_cast<int>(Modifiers::Control);
    std::u32string chars = Chars();
    int n = static_cast<int>(chars.size());
    bool hasSelection = anchor_ != focus_;
    // With Shift the anchor stays behind, so the selection grows or shrinks; without it both ends
    // move together.
    auto move = [&](int to) {
        to = std::clamp(to, 0, n);
        focus_ = to;
        if (!shift) anchor_ = to;
        blinkStart_ = Time::unscaledTime();
    };
    switch (key) {
        case KeyCode::LeftArrow:
            // A plain arrow collapses a selection to its edge instead of stepping: for 2 to 5,
            // left lands on 2 and right on 5.
            if (!shift && hasSelection) move(std::min(anchor_, focus_));
            else move(focus_ - 1);
            return;
        case KeyCode::RightArrow:
            if (!shift && hasSelection) move(std::max(anchor_, focus_));
            else move(focus_ + 1);
            return;
        case KeyCode::Home: move(0); return;
        case KeyCode::End: move(n); return;
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            // Submit is raised while the field is still focused; the end-of-edit event follows
            // from the deactivation.
            onSubmit.Invoke(text_);
            DeactivateInputField();
            return;
        case KeyCode::Escape:
            // Must be set before deactivating, since EndEdit reads it to decide whether to restore
            // the old text.
            canceled_ = true;
            DeactivateInputField();
            return;
        default: break;
    }
    if (control) {
        if (key == KeyCode::A) {
            SelectAll();
        } else if (key == KeyCode::C && hasSelection) {
            UIClipboard::Set(SelectedText());
        } else if (key == KeyCode::X && hasSelection && !readOnly) {
            // Copying has to come first, because DeleteSelection collapses the range that
            // SelectedText reads.
            UIClipboard::Set(SelectedText());
            DeleteSelection(chars);
            Replace(chars, true);
        } else if (key == KeyCode::V && !readOnly) {
            Insert(UIClipboard::Get());
        }
        // Control combinations end here, so Control with Backspace deletes nothing.
        return;
    }
    if (readOnly) return;
    if (key == KeyCode::Backspace || key == KeyCode::Delete) {
        if (hasSelection) {
            DeleteSelection(chars);
        } else if (key == KeyCode::Backspace && focus_ > 0) {
            chars.erase(focus_ - 1, 1);
            // Backspace moves the caret back with the removed character, while Delete leaves it in
            // place. At the ends of the text nothing is erased and Replace raises no event.
            anchor_ = --focus_;
        } else if (key == KeyCode::Delete && focus_ < n) {
            chars.erase(focus_, 1);
        }
        Replace(chars, true);
        blinkStart_ = Time::unscaledTime();
    }
}

// ---- focus --------------------------------------------------------------------------------------

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    Select();
    // Covers the case where Select has not led to OnSelect; the test keeps the session from being
    // opened twice.
    if (!focused_) OnSelect();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Editing ends before the selection is cleared, so the OnDeselect that follows finds the field
    // unfocused and raises no second set of events.
    EndEdit();
    if (EventSystem* es = EventSystem::Current(); es && es->currentSelectedGameObject() == gameObject())
        es->SetSelectedGameObject(nullptr);
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared first, so a nested call returns at once and the restored text gets its caret at the
    // end.
    focused_ = false;
    // A cancel restores the text without a change event, and onEndEdit below then receives the
    // restored value.
    if (canceled_) SetTextWithoutNotify(original_);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    // A listener of onEndEdit may destroy the field, so the handle is tested before another member
    // is touched.
    Handle<InputField> self(this);
    onEndEdit.Invoke(text_);
    if (self) onDeselect.Invoke(text_);
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    canceled_ = false;
    // Kept for the whole session as the text that Escape brings back.
    original_ = text_;
    SelectAll();
    // SDL delivers typed characters as text events just while text input is started; EndEdit stops
    // it again.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
    onSelect.Invoke(text_);
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    EndEdit();
}

void InputField::OnUpdateSelected() {
    if (!focused_) return;
    Handle<InputField> self(this);
    int mods = 0;
    if (Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift)) mods |= static_cast<int>(Modifiers::Shift);
    if (Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl))
        mods |= static_cast<int>(Modifiers::Control);
    // Editing keys and shortcut letters are polled here, while ordinary characters arrive through
    // InputString below.
    static const KeyCode keys[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Home,   KeyCode::End,
                                   KeyCode::Backspace, KeyCode::Delete,     KeyCode::Return, KeyCode::KeypadEnter,
                                   KeyCode::Escape,    KeyCode::A,          KeyCode::C,      KeyCode::V,
                                   KeyCode::X};
    double now = Time::unscaledTime();
    for (KeyCode k : keys) {
        // A key handled earlier in the loop can end the focus, or its listeners can destroy the
        // field, so both are checked before each key.
        if (!self || !focused_) return;
        bool letter = k == KeyCode::A || k == KeyCode::C || k == KeyCode::V || k == KeyCode::X;
        // Without Control a letter is plain text. Skipping it here also keeps it from taking over
        // the repeating key.
        if (letter && !(mods & static_cast<int>(Modifiers::Control))) continue;
        if (Input::GetKeyDown(k)) {
            // The latest key pressed is the one that repeats. Pressed at 10.00 and held, it acts
            // again from 10.45 and then from 10.49 at the earliest.
            repeatKey_ = k;
            repeatNext_ = now + kRepeatDelay;
            ProcessKey(k, mods);
        } else if (k == repeatKey_ && Input::GetKey(k) && now >= repeatNext_) {
            repeatNext_ = now + kRepeatInterval;
            ProcessKey(k, mods);
        }
    }
    if (!self || !focused_) return;
    // Text is inserted after the keys, so a Backspace in the same frame acts first. Control
    // suppresses it, so a shortcut does not also type its letter.
    if (!(mods & static_cast<int>(Modifiers::Control)) && !Input::InputString().empty()) Insert(Input::InputString());
}

// ---- pointer ------------------------------------------------------------------------------------

int InputField::CharIndexAt(Vector2 screen) const {
    Label* l = textComponent.Get();
    if (!l) return focus_;
    const LabelLayout& layout = l->Layout();
    Vector2 p = l->rectTransform()->ScreenToLocal(screen);
    int best = 0;
    float bestD = 1e30f;
    for (size_t i = 0; i < layout.stops.size(); ++i) {
        const CaretStop& s = layout.stops[i];
        // Vertical distance is zero anywhere between the line's ascent and descent, and otherwise
        // measured to the nearer edge.
        float dy = p.y > s.baseline + s.ascent ? p.y - s.baseline - s.ascent
                   : p.y < s.baseline - s.descent ? s.baseline - s.descent - p.y
                                                   : 0;
        // The weight makes the line matter before the column: a stop 300 units away on the pointed
        // line scores 300, one straight above but 5 units outside its line scores 5000. The stop's
        // index serves directly as the character position.
        float d = dy * 1000 + std::fabs(p.x - s.x);
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void InputField::OnPointerDown(PointerEventData& e) {
    // Read before the base call, which may already give the focus; otherwise the first press would
    // place the caret and lose the full selection.
    bool hadFocus = focused_;
    Selectable::OnPointerDown(e);  // takes the focus
    if (e.button != 0 || !IsInteractable()) return;
    // The press that gives the focus selects everything; later presses place the caret.
    if (!hadFocus) {
        ActivateInputField();
        return;
    }
    SetCaretPosition(CharIndexAt(e.position));
}

void InputField::OnDrag(PointerEventData& e) {
    if (!focused_ || e.button != 0) return;
    // The anchor set by the press stays while the moving end follows the pointer.
    SetSelection(anchor_, CharIndexAt(e.position));
}

// ---- drawing ------------------------------------------------------------------------------------

bool InputField::caretVisible() const {
    if (!focused_ || anchor_ != focus_) return false;
    if (caretBlinkRate <= 0) return true;
    // The rate is in blinks per second, and the caret shows during the first half of each: at rate
    // 2 it is on for 0.25 s, then off for 0.25 s. A rate of zero or less keeps it steady.
    double period = 1.0 / caretBlinkRate;
    return std::fmod(Time::unscaledTime() - blinkStart_, period) < period * 0.5;
}

Rect InputField::CaretRect() const {
    Label* l = textComponent.Get();
    if (!l) return {};
    const LabelLayout& layout = l->Layout();
    if (layout.stops.empty()) return {};
    // The index is held to the last stop in case the layout has fewer stops than the text has
    // positions.
    const CaretStop& s = layout.stops[std::min<size_t>(focus_, layout.stops.size() - 1)];
    return Rect(s.x - 1, s.baseline - s.descent, 2, s.ascent + s.descent);
}

std::vector<Rect> InputField::SelectionRects() const {
    std::vector<Rect> out;
    Label* l = textComponent.Get();
    if (!l || anchor_ == focus_) return out;
    const LabelLayout& layout = l->Layout();
    int a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
    // Keeps the end stop valid for the lookups below. An empty layout gives -1 and the loop does
    // not run.
    b = std::min<int>(b, static_cast<int>(layout.stops.size()) - 1);
    for (int i = a; i < b;) {
        const CaretStop& s = layout.stops[i];
        int j = i + 1;
        while (j < b && layout.stops[j].line == s.line) ++j;
        const CaretStop& e = layout.stops[j];
        // A selection running on to the next line is filled to the right edge of the text. With
        // line breaks before stop 5, selecting 2 to 7 gives one rectangle from stop 2 to that edge
        // and one from stop 5 to stop 7.
        float x1 = e.line == s.line ? e.x : layout.bounds.xMax();
        out.push_back(Rect(s.x, s.baseline - s.descent, x1 - s.x, s.ascent + s.descent));
        i = j;
    }
    return out;
}

// Called every LateUpdate, so it returns early once the label has a caret child. Repeating the
// call also covers a label assigned after Awake.
void InputField::EnsureCaretGraphic() {
    Label* l = textComponent.Get();
    if (!l) return;
    Transform* t = l->transform();
    for (Transform* c : t->children())
        if (c->gameObject()->GetComponent<InputCaret>()) return;
    auto go = CreateUIObject("Caret", t);
    auto caret = go->AddComponent<InputCaret>();
    caret->field = Handle<InputField>(this);
    // The caret lies over the text and must not take the pointer hits meant for the field.
    caret->raycastTarget = false;
    RectTransform* rt = GetRect(go.Get());
    // Stretched over the label with the same pivot, the caret shares the label's local space, so
    // layout positions can be drawn without conversion.
    rt->SetPivot(l->rectTransform()->pivot());
    Place(rt, {0, 0}, {1, 1}, {0, 0}, {0, 0}, l->rectTransform()->pivot());
}

void InputField::Awake() {
    Selectable::Awake();
    ShowText();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (focused_) Engine::NoteMotion();  // the caret blinks
    if (textComponent) {
        EnsureCaretGraphic();
        // Brings back the stored value when the label's text was changed from elsewhere while
        // nobody is editing.
        if (!focused_ && textComponent->text != text_) ShowText();
    }
}
