#pragma once
// Animation of panels: an Animator with named states that drive the group alpha of its object
// ("Fade-in" to 1, "Fade-out" to 0, from wherever the alpha stands, in one second at speed 1),
// a WindowManager whose close plays the fade-out, and the tooltip host with its triggers.

#include <string>
#include <vector>

#include "platform/ui/label.h"

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // 0 at the start, 1 and more once played through
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Component {
public:
    struct State {
        std::string name;
        float duration = 1;       // seconds at speed 1
        bool drivesAlpha = false;  // a state without a curve holds whatever is set
        float targetAlpha = 1;
    };

    float speed = 1;
    std::string defaultState = "Idle";

    // Adds "Idle" (no curve), "Fade-in" and "Fade-out".
    void AddFadeStates(float duration = 1);
    void AddState(State state);
    bool HasState(const std::string& name) const;

    // Starts a state from its beginning; the group alpha moves from its present value.
    void Play(const std::string& name);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

    void OnEnable() override;  // back to the default state, as a re-activated panel starts
    void Update() override;

private:
    const State* Find(const std::string& name) const;
    std::vector<State> states_;
    std::string current_;
    float time_ = 0;
    float from_ = 0;
    bool done_ = true;
};

// Opens and closes the window it sits on through its animator and group.
class WindowManager : public Component {
public:
    float animationSpeed = 2.5f;
    bool isOn() const { return isOn_; }
    // Active, alpha 0.01, "Fade-in".
    void OpenWindow();
    // "Fade-out" (the object stays; its owner destroys or deactivates it once faded).
    void CloseWindow();

private:
    bool isOn_ = false;
};

// The tooltip of the UI: one tooltip object that shows the text of the trigger under the pointer.
class TooltipHost : public Component {
public:
    Handle<GameObject> tooltipObject;
    Handle<Label> tooltipLabel;
    float delay = 0.6f;  // seconds of hovering before it shows
    bool tooltipsEnabled = true;

    static TooltipHost* Current();
    // Shows `text` near a window point (after the delay unless `now`).
    void Show(const std::string& text, Vector2 screen, bool now = false);
    void Hide();
    bool pending() const { return pending_; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Place(Vector2 screen);
    bool pending_ = false;
    double showAt_ = 0;
    std::string text_;
    Vector2 at_;
};

// Gives its object a tooltip.
class TooltipTrigger : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    std::string text;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
};
