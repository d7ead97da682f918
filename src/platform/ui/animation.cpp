/*
 * Runs timed alpha fades on UI panels and shows a delayed tooltip near the pointer. Play records
 * the starting alpha, and Update then moves the group from it to the state's target on unscaled
 * time. Opening and closing a window are fades played this way, with a direct jump of the alpha
 * where no animator is found. Triggers reach the tooltip host through one shared handle, which
 * Awake sets and OnDestroy clears.
 */
#include "platform/ui/animation.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"

// ---- animator -----------------------------------------------------------------------------------

void Animator::AddState(State state) {
    // Names stay unique: adding a state under a known name replaces it, so AddFadeStates can be
    // called again with another duration.
    for (State& s : states_)
        if (s.name == state.name) {
            s = state;
            return;
        }
    states_.push_back(std::move(state));
}

void Animator::AddFadeStates(float duration) {
    AddState({"Idle", 1, false, 0});
    AddState({"Fade-in", duration, true, 1});
    AddState({"Fade-out", duration, true, 0});
}

bool Animator::HasState(const std::string& name) const { return Find(name) != nullptr; }

// The pointer leads into states_, so a later AddState may invalidate it.
const Animator::State* Animator::Find(const std::string& name) const {
    for (const State& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Play(const std::string& name) {
    current_ = name;
    time_ = 0;
    done_ = false;
    auto group = GetComponent<CanvasGroup>();
    from_ = group ? group->alpha : 1;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    const State* s = Find(current_);
    // An unknown state or a zero duration divides by 1 instead.
    float duration = s && s->duration > 0 ? s->duration : 1;
    return {current_, time_ / duration};
}

void Animator::OnEnable() {
    current_ = defaultState;
    time_ = 0;
    // Being done from the start, the default state writes no alpha until Play is called.
    done_ = true;
}

void Animator::Update() {
    if (done_) return;
    Engine::NoteMotion();
    const State* s = Find(current_);
    if (!s) {
        done_ = true;
        return;
    }
    time_ += Time::unscaledDeltaTime() * speed;
    // With a duration of 1 and speed 2.5, t reaches 1 after 0.4 seconds; a fade-out begun at alpha
    // 0.6 stands at 0.3 when t is 0.5.
    float t = s->duration > 0 ? std::min(1.0f, time_ / s->duration) : 1.0f;
    if (s->drivesAlpha)
        if (auto group = GetComponent<CanvasGroup>()) group->alpha = from_ + (s->targetAlpha - from_) * t;
    // Once played through the state keeps its name but no longer writes, so code may set the alpha.
    if (t >= 1) done_ = true;
}

// ---- window manager -----------------------------------------------------------------------------

void WindowManager::OpenWindow() {
    // Activation precedes Play because an OnEnable after it would return to the default state and
    // cancel the fade.
    gameObject()->SetActive(true);
    isOn_ = true;
    // Set before Play, which takes this value as the start of the fade.
    if (auto group = GetComponent<CanvasGroup>()) group->alpha = 0.01f;
    if (auto animator = GetComponent<Animator>()) {
        animator->Play("Fade-in");
        animator->speed = animationSpeed;
    } else if (auto group = GetComponent<CanvasGroup>()) {
        group->alpha = 1;
    }
}

void WindowManager::CloseWindow() {
    isOn_ = false;
    if (auto animator = GetComponent<Animator>(); animator && animator->HasState("Fade-out")) {
        animator->Play("Fade-out");
        animator->speed = animationSpeed;
    } else if (auto group = GetComponent<CanvasGroup>()) {
        group->alpha = 0;
    }
}

// ---- tooltips -----------------------------------------------------------------------------------

namespace {
Handle<TooltipHost>& CurrentHost() {
    static Handle<TooltipHost> h;
    return h;
}
}  // namespace

TooltipHost* TooltipHost::Current() { return CurrentHost().Get(); }

void TooltipHost::Awake() { CurrentHost() = Handle<TooltipHost>(this); }

void TooltipHost::OnDestroy() {
    // A host destroyed after a newer one has registered must leave the newer handle alone.
    if (CurrentHost().Get() == this) CurrentHost().Reset();
}

void TooltipHost::Show(const std::string& text, Vector2 screen, bool now) {
    if (!tooltipsEnabled || text.empty()) return;
    text_ = text;
    at_ = screen;
    // A delayed call just stores its text, point and due time; Update later repeats the call with
    // `now` set, which clears the pending mark.
    pending_ = !now;
    showAt_ = Time::unscaledTime() + delay;
    if (now) {
        if (Label* l = tooltipLabel.Get()) l->text = text_;
        if (GameObject* t = tooltipObject.Get()) t->SetActive(true);
        Place(at_);
    }
}

void TooltipHost::Hide() {
    pending_ = false;
    if (GameObject* t = tooltipObject.Get()) t->SetActive(false);
}

void TooltipHost::Place(Vector2 screen) {
    GameObject* t = tooltipObject.Get();
    if (!t) return;
    RectTransform* rt = GetRect(t);
    RectTransform* parent = rt->parentRect();
    if (!parent) return;
    // The label has just received its text, so layout is brought up to date before the size is
    // read.
    Canvas::ForceUpdateCanvases();
    // Below and right of the pointer, kept on the screen.
    Rect size = rt->WorldRect();
    // On a screen 800 wide, a tooltip 100 wide with the pointer at 750 gets min(762, 700) = 700.
    float x = std::min(screen.x + 12, static_cast<float>(UIScreen::width()) - size.width);
    float y = std::max(screen.y - 18 - size.height, 0.0f);
    // localPosition places the pivot, so the pivot's point is converted rather than the lower left
    // corner.
    Vector2 local = parent->ScreenToLocal({x + size.width * rt->pivot().x, y + size.height * rt->pivot().y});
    rt->transform()->localPosition.x = local.x;
    rt->transform()->localPosition.y = local.y;
    rt->Sync();
}

void TooltipHost::Update() {
    if (pending_ && Time::unscaledTime() >= showAt_) Show(text_, at_, true);
}

void TooltipTrigger::OnPointerEnter(PointerEventData& e) {
    if (TooltipHost* h = TooltipHost::Current()) h->Show(text, e.position);
}

void TooltipTrigger::OnPointerExit(PointerEventData&) {
    if (TooltipHost* h = TooltipHost::Current()) h->Hide();
}
