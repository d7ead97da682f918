#pragma once
// The object templates of the colour, visual, input and advanced tabs, in both layouts.

namespace TabTemplates {
inline constexpr const char* ColorTab = "UI/SettingsColorTabPanelDesktop";
inline constexpr const char* VisualTab = "UI/SettingsVisualTabPanelDesktop";
inline constexpr const char* InputTab = "UI/SettingsInputTabPanelDesktop";
inline constexpr const char* AdvancedTab = "UI/SettingsAdvancedTabPanelDesktop";
// A key of the gradient editor: a slider whose handle holds the frame and, inside it, the swatch.
inline constexpr const char* GradientKey = "UI/Gradient Picker Key";
// How far a gradient key's frame reaches past its slider handle on each side, and the room the
// colour tab leaves under the strip for the keys that hang below it.
inline constexpr float kGradientKeyFrameOverhang = 4;
inline constexpr float kGradientKeyRoom = 22;
}  // namespace TabTemplates

void RegisterTabTemplates();
