/*
 * Turns pointer, selection and interactability changes into one visual state, and builds a button,
 * a toggle and an animated switch on it. The handlers set flags and call Refresh, which derives
 * the state and applies it only when it changed. LateUpdate repeats this because a CanvasGroup
 * above can change interactability without a call here. Toggle keeps its value apart from that
 * state and shows it through UpdateLook; Switch has its own version, with Update moving the knob.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"

// ---- selectable ---------------------------------------------------------------------------------

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    Refresh();
}

bool Selectable::IsInteractable() const { return interactable_ && GroupsAllowInteraction(gameObject()); }

void Selectable::Select() {
    if (EventSystem* es = EventSystem::Get()) es->SetSelectedGameObject(gameObject());
}

// The order of the tests is the priority. A held press shows only while the pointer is inside:
// dragged off, the control falls back to Selected or Normal, and it is Pressed again on return.
Selectable::State Selectable::ComputeState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    if (hasSelection_) return State::Selected;
    return State::Normal;
}

void Selectable::Refresh() {
    State s = ComputeState();
    // A cleared applied_ forces the look to be applied after enabling, even if the state is the
    // same.
    if (applied_ && s == state_) return;
    state_ = s;
    applied_ = true;
    ApplyState(s);
}

void Selectable::ApplyState(State state) {
    if (Graphic* g = targetGraphic.Get()) {
        switch (state) {
            case State::Normal: g->CrossFadeColor(colors.normalColor); break;
            case State::Highlighted: g->CrossFadeColor(colors.highlightedColor); break;
            case State::Pressed: g->CrossFadeColor(colors.pressedColor); break;
            case State::Selected: g->CrossFadeColor(colors.selectedColor); break;
            case State::Disabled: g->CrossFadeColor(colors.disabledColor); break;
        }
    }
    bool lit = state == State::Highlighted || state == State::Pressed;
    if (Graphic* h = highlightGraphic.Get()) h->tint.a = lit ? 1.0f : 0.0f;
    // Hidden only when a highlight graphic exists to take its place.
    if (Graphic* n = normalGraphic.Get(); n && highlightGraphic) n->tint.a = lit ? 0.0f : 1.0f;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    Refresh();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    Refresh();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != 0) return;
    if (IsInteractable()) Select();
    // Recorded even while not interactable, so the control shows as pressed if it becomes
    // interactable during the hold.
    pointerDown_ = true;
    pointerInside_ = true;
    Refresh();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != 0) return;
    pointerDown_ = false;
    Refresh();
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    Refresh();
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    Refresh();
}

void Selectable::OnEnable() {
    applied_ = false;
    Refresh();
}

void Selectable::OnDisable() {
    // Cleared so that the control does not come back pressed or highlighted from before.
    pointerDown_ = pointerInside_ = hasSelection_ = false;
    applied_ = false;
}

void Selectable::LateUpdate() { Refresh(); }

// ---- button -------------------------------------------------------------------------------------

void Button::Press() {
    // Checked here and not in the click handler, so direct calls obey it too.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != 0) return;
    Press();
}

// ---- toggle -------------------------------------------------------------------------------------

void Toggle::SetIsOn(bool value) {
    if (value == isOn_) return;
    // Stored before the event, so a listener that sets the same value again returns at once.
    isOn_ = value;
    UpdateLook(true);
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    UpdateLook(true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateLook(false);
}

void Toggle::UpdateLook(bool) {
    if (Graphic* g = graphic.Get()) g->tint.a = isOn_ ? 1.0f : 0.0f;
}

// ---- switch -------------------------------------------------------------------------------------

void Switch::AnimateSwitch(bool animated) { UpdateLook(animated); }

void Switch::UpdateLook(bool animated) {
    target_ = isOn_ ? 1.0f : 0.0f;
    // Jumps to the end; with no duration this also makes Update return before it divides by it.
    if (!animated || animationDuration <= 0) position_ = target_;
    ShowPosition();
}

void Switch::Update() {
    if (position_ == target_) return;
    Engine::NoteMotion();  // the knob moves: frames until it stands
    float step = Time::unscaledDeltaTime() / animationDuration;
    // A duration of 0.2 s and frames of 0.05 s give steps of 0.25, so four frames. Clamping to
    // target_ lets the equality test above end the motion.
    position_ = target_ > position_ ? std::min(target_, position_ + step) : std::max(target_, position_ - step);
    ShowPosition();
}

void Switch::ShowPosition() {
    if (RectTransform* k = knob.Get()) {
        // The knob's anchors run along the track: 0 at the left end, 1 at the right.
        k->SetAnchors({position_, 0.5f}, {position_, 0.5f});
        // The pivot moves with the anchor, so the knob's left edge meets the track's left end at 0
        // and its right edge the right end at 1.
        k->SetPivot({position_, 0.5f});
        k->SetAnchoredPosition({0, 0});
    }
    if (Graphic* t = track.Get()) {
        t->color = Color::Lerp(offColor, onColor, position_);
    }
    if (Graphic* g = graphic.Get()) g->tint.a = position_;
}
