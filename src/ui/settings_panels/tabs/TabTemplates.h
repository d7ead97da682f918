#pragma once
// The object templates of the colour, visual, input and advanced tabs, in both layouts.

namespace TabTemplates {
inline constexpr const char* ColorTab = "UI/SettingsColorTabPanelDesktop";
inline constexpr const char* VisualTab = "UI/SettingsVisualTabPanelDesktop";
inline constexpr const char* InputTab = "UI/SettingsInputTabPanelDesktop";
inline constexpr const char* AdvancedTab = "UI/SettingsAdvancedTabPanelDesktop";
// A key of the gradient editor: a slider whose handle holds the frame and, inside it, the swatch.
inline constexpr const char* GradientKey = "UI/Gradient Picker Key";
}  // namespace TabTemplates

void RegisterTabTemplates();
