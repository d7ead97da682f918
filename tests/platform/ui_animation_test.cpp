// Fades of panels through their animator, the window manager's close, and the tooltip host.
#include "platform/ui/animation.h"

#include "platform/ui_fixture.h"

namespace {

class UIAnimationTest : public UITest {
protected:
    // Group, animator and window manager sit on one object, so playing a state directly and
    // opening the window both show up in the same group's alpha.
    Handle<GameObject> Window() {
        auto go = CreateUIObject("Window", canvas.Get());
        go->AddComponent<CanvasGroup>();
        go->AddComponent<Animator>()->AddFadeStates();
        go->AddComponent<WindowManager>();
        return go;
    }
};

TEST_F(UIAnimationTest, FadeInMovesGroupAlphaOverFramesAtTheAnimatorSpeed) {
    auto go = Window();
    auto group = go->GetComponent<CanvasGroup>();
    auto animator = go->GetComponent<Animator>();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    group->alpha = 0.01f;
    animator->Play("Fade-in");
    // Set after Play, the speed must still govern the state already started: the first frame is
    // expected to advance by 2.5/60 of the clip.
    animator->speed = 2.5f;
    // One second of clip at speed 2.5 is 0.4 s: 24 frames at 60 per second.
    std::vector<float> alphas;
    for (int i = 0; i < 30; ++i) {
        Engine::RunFrame();
        alphas.push_back(group->alpha);
    }
    // Entry i is the alpha after i + 1 frames, so the first is 0.01 + 0.99 * 0.0417, about 0.051.
    EXPECT_NEAR(alphas[0], 0.01f + 0.99f * (2.5f / 60), 1e-4f);
    // Twelve frames are 0.2 s, half the clip at this speed, giving 0.505.
    EXPECT_NEAR(alphas[11], 0.01f + 0.99f * 0.5f, 1e-3f);
    // The strict rise is checked only up to entry 23, the frame on which the clip ends; after that
    // the alpha holds at 1.
    for (size_t i = 1; i < 24; ++i) EXPECT_GT(alphas[i], alphas[i - 1]);
    EXPECT_FLOAT_EQ(alphas[24], 1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fade-in"));
    // A finished state keeps its name, so the end of a fade shows in normalizedTime and not in
    // IsName.
    EXPECT_GE(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1);

    // Played through, the state no longer writes: code may set the alpha.
    group->alpha = 0.5f;
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
}

TEST_F(UIAnimationTest, WindowManagerCloseFadesOutOfTheFadeInState) {
    auto go = Window();
    auto wm = go->GetComponent<WindowManager>();
    auto group = go->GetComponent<CanvasGroup>();
    auto animator = go->GetComponent<Animator>();
    wm->OpenWindow();
    // Opening sets the starting alpha at once, before any frame has run.
    EXPECT_FLOAT_EQ(group->alpha, 0.01f);
    for (int i = 0; i < 10; ++i) Engine::RunFrame();
    float mid = group->alpha;
    wm->CloseWindow();  // closing half-way fades from where it stands
    Engine::RunFrame();
    // One frame is enough to drop below the half-way value; a fade-out restarting from 1 would
    // still be above it.
    EXPECT_LT(group->alpha, mid);
    for (int i = 0; i < 30; ++i) Engine::RunFrame();
    EXPECT_LT(group->alpha, 0.001f);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fade-in"));
    // A panel deactivated and shown again starts in its default state.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(UIAnimationTest, TooltipShowsAfterHoveringAndHides) {
    // The host sits on the tip's parent, so it stays active while the tip itself is switched off.
    auto hostGo = CreateUIObject("Tooltip", canvas.Get());
    auto host = hostGo->AddComponent<TooltipHost>();
    auto tip = CreateUIObject("Tip", hostGo.Get());
    PlaceFixed(GetRect(tip.Get()), {0.5f, 0.5f}, {120, 24});
    host->tooltipObject = tip;
    host->tooltipLabel = tip->AddComponent<Label>();
    tip->SetActive(false);
    auto target = CreateUIObject("Help Button", canvas.Get());
    // The button covers 100 to 140 on both axes: (120, 120) is its centre and (500, 500) is well
    // outside.
    PlaceFixed(GetRect(target.Get()), {0, 0}, {40, 40}, {100, 100});
    target->AddComponent<Graphic>();
    target->AddComponent<TooltipTrigger>()->text = "Open the help";

    es->PointerMove({120, 120});
    // Entering the target only starts the wait; the tip stays hidden until frames have passed.
    EXPECT_TRUE(host->pending());
    EXPECT_FALSE(tip->activeSelf());
    // Forty frames are about 0.67 s, which must outlast the hover delay.
    for (int i = 0; i < 40; ++i) Engine::RunFrame();
    EXPECT_TRUE(tip->activeSelf());
    EXPECT_EQ(host->tooltipLabel->text, "Open the help");
    Rect r = GetRect(tip.Get())->WorldRect();
    // The tip opens to the right of and below the pointer, so it does not cover what is being
    // pointed at.
    EXPECT_GE(r.x, 120);
    EXPECT_LE(r.yMax(), 120);
    es->PointerMove({500, 500});
    // Leaving hides the tip at once, with no frame in between.
    EXPECT_FALSE(tip->activeSelf());
    host->tooltipsEnabled = false;
    es->PointerMove({120, 120});
    // With tooltips disabled, hovering does not even begin the wait.
    EXPECT_FALSE(host->pending());
}

}  // namespace
