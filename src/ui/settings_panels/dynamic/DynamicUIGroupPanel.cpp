/*
 * Sizes a group's rectangle from its visible rows and toggles it between that full height and the
 * height of its first row. The arrow button flips isMinimized, the group resizes itself, and then
 * the owning panel is asked to lay out its column again. UpdatePanelLayout on its own resizes this
 * group and does not tell the owner.
 */
#include "ui/settings_panels/dynamic/DynamicUIGroupPanel.h"

#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/shell/UIManager.h"

float DynamicUIGroupPanel::MeasuredHeight(GameObject* go) {
    const Canvas* canvas = nullptr;
    if (UIManager* ui = UIManager::Instance.Get())
        if (ui->SettingsCanvas) canvas = ui->SettingsCanvas->GetComponent<Canvas>().Get();
    return PixelAdjustRect(GetRect(go), canvas).height;
}

namespace {
float Spacing(const Handle<GameObject>& layout) {
    if (!layout) return 0;
    auto group = layout->GetComponent<VerticalLayoutGroup>();
    return group ? group->spacing : 0;
}
void SetHeight(RectTransform* rt, float height) {
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}
}  // namespace

void DynamicUIGroupPanel::UpdatePanelLayout() {
    PanelHeight = 0;
    // A hidden row takes no room.
    size_t shown = 0;
    for (auto& row : ControlObjects)
        if (row && row->activeSelf()) {
            PanelHeight += MeasuredHeight(row.Get());
            ++shown;
        }
    // Gaps lie between rows, so three shown rows of 40, 30 and 30 with a spacing of 5 give 100 + 2
    // * 5 = 110.
    PanelHeight += Spacing(VerticalLayoutPanel) * (static_cast<float>(shown) - 1);
    RectTransform* rt = GetRect(this);
    SetHeight(rt, PanelHeight);
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    if (ControlObjects.size() <= 1 && MinimizeButton) MinimizeButton->SetActive(false);
}

void DynamicUIGroupPanel::MinimizeObjects() {
    const float first = !ControlObjects.empty() && ControlObjects[0] ? MeasuredHeight(ControlObjects[0].Get()) : 0;
    // PanelHeight keeps the expanded sum here; just the rectangle shrinks.
    SetHeight(GetRect(this), first);
    if (DynamicSettingsPanelClass) DynamicSettingsPanelClass->UpdatePanelLayout();
}

void DynamicUIGroupPanel::ShowAllObjects() {
    UpdatePanelLayout();
    if (DynamicSettingsPanelClass) DynamicSettingsPanelClass->UpdatePanelLayout();
}

void DynamicUIGroupPanel::MinimizeButtonAction() {
    isMinimized = !isMinimized;
    // x and y come from the group's own transform; z is 0 when collapsed and -90 when expanded.
    const Vector3 e = transform()->eulerAngles();
    float angle;
    if (isMinimized) {
        MinimizeObjects();
        angle = 0;
    } else {
        ShowAllObjects();
        angle = -90;
    }
    if (MinimizeButton) MinimizeButton->transform()->SetEulerAngles({e.x, e.y, angle});
}
