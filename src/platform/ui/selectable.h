#pragma once
// Controls that take the pointer: Selectable (states and their look), Button, Toggle and the
// animated Switch. Values can be set with or without raising their change events.

#include "platform/ui/event.h"
#include "platform/ui/graphic.h"

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9f, 0.9f, 0.9f, 1};
    Color pressedColor{0.75f, 0.75f, 0.75f, 1};
    Color selectedColor{0.95f, 0.95f, 0.95f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    Handle<Graphic> targetGraphic;
    ColorBlock colors;
    // Shown only while the control is highlighted or pressed, and the other only otherwise (the
    // "...HighlightText" and "...Text" labels of a window button).
    Handle<Graphic> highlightGraphic;
    Handle<Graphic> normalGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Interactable and not switched off by a canvas group above it.
    bool IsInteractable() const;
    State currentState() const { return state_; }
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    void Select();

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    // Recomputes the state and shows it.
    void Refresh();
    virtual void ApplyState(State state);

private:
    State ComputeState() const;
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    State state_ = State::Normal;
    bool applied_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    // A click as the pointer would give it (nothing when not interactable).
    void Press();
    void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // The tick: drawn only while on.
    Handle<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);  // raises onValueChanged when the value changes
    void SetIsOnWithoutNotify(bool value);
    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;

protected:
    virtual void UpdateLook(bool animated);
    bool isOn_ = false;
};

// An on/off switch: a knob that slides between the ends of a track whose colour follows.
class Switch : public Toggle {
public:
    Handle<RectTransform> knob;
    Handle<Graphic> track;
    Color onColor{0.27f, 0.55f, 0.95f, 1};
    Color offColor{0.32f, 0.33f, 0.37f, 1};
    float animationDuration = 0.15f;  // seconds for a full change of look

    // Plays the change of look to the current state (animated or at once).
    void AnimateSwitch(bool animated = true);
    float lookPosition() const { return position_; }  // 0 off .. 1 on
    bool animating() const { return position_ != target_; }

    void Update() override;

protected:
    void UpdateLook(bool animated) override;

private:
    void ShowPosition();
    float position_ = 0;
    float target_ = 0;
};
