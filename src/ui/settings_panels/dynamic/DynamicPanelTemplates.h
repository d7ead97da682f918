#pragma once
// The object templates of the desktop settings panels: the panel, its collapsible group, each kind
// of row, the preset button and the segmented control's segment.

namespace DynamicPanelTemplates {
inline constexpr const char* Panel = "UI/Dynamic Settings Prefab";
inline constexpr const char* GroupPanel = "UI/Dynamic Settings Prefabs/Dynamic UI Group Panel";
inline constexpr const char* Slider = "UI/Dynamic Settings Prefabs/SliderControl";
inline constexpr const char* Switch = "UI/Dynamic Settings Prefabs/SwitchControl";
inline constexpr const char* Segmented = "UI/Dynamic Settings Prefabs/DynamicSegmentedControl";
inline constexpr const char* NameButton = "UI/Dynamic Settings Prefabs/NameButtonControl";
inline constexpr const char* ColorPicker = "UI/Dynamic Settings Prefabs/DynamicColorPicker";
inline constexpr const char* PresetRow = "UI/Dynamic Settings Prefabs/PresetButtonControl";
inline constexpr const char* PresetButton = "UI/Dynamic Settings Prefabs/PresetButton";
inline constexpr const char* Text = "UI/Dynamic Settings Prefabs/TextControl";
inline constexpr const char* Lighting = "UI/Dynamic Settings Prefabs/LightingButtonControl";
inline constexpr const char* Segment = "UI/Dynamic Settings Prefabs/Segment";
}  // namespace DynamicPanelTemplates

// Registers the templates above once (a later call does nothing).
void RegisterDynamicPanelTemplates();
