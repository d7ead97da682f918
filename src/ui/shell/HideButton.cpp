/*
 * Hides and shows a settings panel by shifting it to the left, and adjusts the controls around it
 * to match. The two public actions share isHidden and PanelToHide but treat the surroundings
 * differently. Each flips the state first, then moves the panel, swaps the icon, sets the left
 * edge of the playback controls and finally passes the state on through FollowMinimized. Layouts
 * are rebuilt at once around the move, so later steps work with current sizes.
 */
#include "ui/shell/HideButton.h"

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"

namespace {
using ShellControls::DesktopLayout;

// Both horizontal edge offsets at -d (0 brings the panel back); the vertical ones stay.
void Slide(GameObject* panel, float d) {
    // Offsets are set, not added to, so sliding twice by the same distance changes nothing
    // further. Giving both edges the same value moves the panel without changing its width: d =
    // 510 puts both at -510.
    if (!panel) return;
    RectTransform* rt = GetRect(panel);
    rt->SetOffsetMin({-d, rt->offsetMin().y});
    rt->SetOffsetMax({-d, rt->offsetMax().y});
}

void Rebuild(Transform* t) {
    if (!t) return;
    if (auto rt = t->gameObject()->GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(rt.Get());
}

// Gives null when the hierarchy ends before `levels` steps, and `t` itself for 0 levels.
Transform* Up(Transform* t, int levels) {
    for (int i = 0; i < levels && t; ++i) t = t->parent();
    return t;
}

// Only the left edge moves; the right one stays, so the object widens or narrows.
void SetLeftOffset(const Handle<GameObject>& go, float left) {
    if (!go) return;
    RectTransform* rt = GetRect(go.Get());
    rt->SetOffsetMin({left, rt->offsetMin().y});
}

// The aspect is set again only while the scene is minimized; otherwise hiding the panel leaves it
// alone.
void FollowMinimized(bool hidden) {
    if (SceneSingleton* s = SceneSingleton::Instance.Get(); s && s->GetMinimized()) s->SetAspect(false, false, hidden);
}

SettingsPanelClass* Frame() {
    UIManager* ui = UIManager::Instance.Get();
    return ui ? ui->SettingsPanelClass.Get() : nullptr;
}
}  // namespace

void HideButton::Start() {
    // In desktop layout the icons and the panel keep whatever was assigned to them; the touch
    // layout loads its own icons and takes the button's parent as the panel.
    if (DesktopLayout()) return;
    ShowPanelIcon = Sprite::Load("ShowPanelEyeIcon");
    HidePanelIcon = Sprite::Load("HidePanelEyeIcon");
    if (Transform* parent = transform()->parent()) PanelToHide = Handle<GameObject>(parent->gameObject());
}

void HideButton::HideButtonDesktopAction(bool forceHide) {
    Log(std::string("HideButtonDesktopAction: ") + (forceHide ? "True" : "False"));
    // `forceHide` true hides whatever the state was, and repeating it is harmless; false means
    // toggle, not show.
    isHidden = forceHide ? true : !isHidden;
    SettingsPanelClass* frame = Frame();
    if (frame) {
        for (const Handle<GameObject>& panel :
             {frame->RecordButtonPanel, frame->ResetButtonPanel, frame->MinimizeButtonPanel, frame->SaveButtonPanel})
            if (panel) panel->SetActive(!isHidden);
        if (frame->BackgroundImage) frame->BackgroundImage->SetEnabled(!isHidden);
    }
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const float width = s ? s->SettingsPanelWidth : 560;
    Transform* parent = PanelToHide ? PanelToHide->transform()->parent() : nullptr;
    float columnHeight = 464;
    if (isHidden) {
        Rebuild(parent);
        // The distance leaves the right-hand strip visible: with the fallback values, 560 - 50 =
        // 510.
        Slide(PanelToHide.Get(), width - (s ? s->SettingsPanelRightWidth : 50));
        if (ButtonImage) ButtonImage->sprite = ShowPanelIcon;
        Rebuild(parent);
        if (frame) SetLeftOffset(frame->PlaybackControls, 110);
        columnHeight = 290;
    } else {
        Slide(PanelToHide.Get(), 0);
        if (ButtonImage) ButtonImage->sprite = HidePanelIcon;
        Rebuild(parent);
        if (frame) SetLeftOffset(frame->PlaybackControls, width);
    }
    if (frame && frame->HideUndoLayoutRT) {
        RectTransform* column = frame->HideUndoLayoutRT.Get();
        column->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, columnHeight);
        // The centre is placed half the height below the anchor, so with a centred pivot the top
        // edge stays put while the height changes: y is -145 for 290 and -232 for 464.
        column->SetAnchoredPosition({column->anchoredPosition().x, -0.5f * columnHeight});
    }
    if (DesktopLayout())
        if (UIManager* ui = UIManager::Instance.Get()) ui->HideTooltip();
    FollowMinimized(isHidden);
}

void HideButton::HideButtonAction() {
    isHidden = !isHidden;
    if (ButtonImage) ButtonImage->sprite = isHidden ? ShowPanelIcon : HidePanelIcon;
    SettingsPanelClass* frame = Frame();
    if (frame) {
        if (frame->HelpButton) frame->HelpButton->SetActive(!isHidden);
        if (frame->NavigationPanel) frame->NavigationPanel->SetActive(!isHidden);
    }
    // Only the image is disabled, not its object, because this button sits beneath it and would
    // vanish too.
    if (Transform* grandparent = Up(transform(), 2))
        if (auto image = grandparent->gameObject()->GetComponent<UIImage>()) image->SetEnabled(!isHidden);
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const float width = s ? s->SettingsPanelWidth : 560;
    const bool desktop = DesktopLayout();
    UIManager* ui = UIManager::Instance.Get();
    GameObject* window = ui ? ui->SettingsPanel.Get() : nullptr;
    Transform* outer = Up(transform(), 3);
    if (isHidden) {
        // The layout is brought up to date before the panel's width is measured below.
        Rebuild(outer);
        // Desktop keeps the strip; touch replaces this distance with the panel's full
        // pixel-adjusted width, so nothing of it remains.
        float d = width - (s ? s->SettingsPanelRightWidth : 50);
        if (!desktop && PanelToHide) {
            const Canvas* canvas = ui && ui->SettingsCanvas ? ui->SettingsCanvas->GetComponent<Canvas>().Get() : nullptr;
            d = PixelAdjustRect(GetRect(PanelToHide.Get()), canvas).width;
        }
        Slide(PanelToHide.Get(), d);
        Rebuild(outer);
        if (frame) SetLeftOffset(frame->PlaybackControls, 110);
        if (!desktop && window) {
            // Only the playback bar shows.
            window->SetActive(true);
            if (auto image = window->GetComponent<UIImage>()) image->SetEnabled(false);
            // All direct children go off first; the playback controls must be switched on after
            // this loop, or it could turn them off again.
            for (Transform* child : window->transform()->children()) child->gameObject()->SetActive(false);
            if (frame && frame->PlaybackControls) frame->PlaybackControls->SetActive(true);
        }
    } else {
        Slide(PanelToHide.Get(), 0);
        Rebuild(outer);
        if (frame) SetLeftOffset(frame->PlaybackControls, width);
        if (!desktop && window) {
            if (frame && frame->PlaybackControls) frame->PlaybackControls->SetActive(false);
            // The image is enabled again before the window is deactivated, so its background is
            // there the next time the window is shown.
            if (auto image = window->GetComponent<UIImage>()) image->SetEnabled(true);
            window->SetActive(false);
        }
    }
    FollowMinimized(isHidden);
}
