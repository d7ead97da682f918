#pragma once
// One collapsible group of a settings panel: its rows stacked in a column, and an arrow button that
// collapses the group to its first row and expands it again.

#include <vector>

#include "platform/ui/ui.h"

class DynamicSettingsPanelClass;

class DynamicUIGroupPanel : public Component {
  public:
    Handle<GameObject> MinimizeButton;
    bool isMinimized = false;
    std::vector<Handle<GameObject>> ControlObjects;
    float PanelHeight = 0;
    Handle<GameObject> VerticalLayoutPanel;
    Handle<::DynamicSettingsPanelClass> DynamicSettingsPanelClass;

    void UpdatePanelLayout();
    void MinimizeButtonAction();
    void MinimizeObjects();
    void ShowAllObjects();

    // A rectangle's height pixel-adjusted against the settings canvas.
    static float MeasuredHeight(GameObject* go);
};
