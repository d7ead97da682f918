/*
 * Builds the light panel as four pages without a tab bar and moves between them with buttons. The
 * page constants of the class are positions in the definition table, so the two must stay in the
 * same order. The buttons sit in a strip on the main page and are tinted from the scene's settings
 * whenever SetControls runs. shownPage decides whether close goes back to the main page or closes
 * the whole panel.
 */
#include "ui/settings_panels/LightSettings.h"

#include "app/SceneSingleton.h"
#include "ui/settings_panels/FixedPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicControlType.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// A lit button takes the UI's blue; an unlit one is white at the inactive alpha. A handle that is
// still empty is skipped, so SetControls can run before the buttons are assigned.
void Tint(const Handle<Button>& button, bool on, const UIManager& ui) {
    if (!button) return;
    if (auto image = button->GetComponent<UIImage>())
        image->color = on ? ui.UIBlueColor : Color{1, 1, 1, ui.inactiveButtonAlpha};
}

}  // namespace

void LightSettings::SetControls() {
    FixedSettingsPanel::SetControls();
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const UIManager* ui = UIManager::Instance.Get();
    // Both objects are needed for the tints; without either, the two-decimal values below are
    // skipped as well.
    if (!s || !ui) return;
    Tint(MainLightsButton, s->LightGlowOn, *ui);
    Tint(KeyboardShadowsButton, s->LightRaysOn, *ui);
    Tint(ClassicLightsButton, s->BrightCenterLightsOn, *ui);
    for (const char* name : {"LightGlowScale", "LightGlowStrength", "LightRayOpacity", "BrightCenterScale",
                             "BrightCenterOpacity"})
        ShowValue(name, 2);
}

void LightSettings::LightSettings2DButtonAction() {
    ShowPage(k2DWindow);
    SetControls();
}

void LightSettings::CloseSubWindow() {
    ShowPage(kMainWindow);
    SetControls();
}

void LightSettings::LightsAboveVideoControlAction(int segment) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // Segment 1 stores true and 0 stores false; any other segment keeps the stored value but still
    // runs the steps below.
    if (segment == 0 || segment == 1) s->LightsAboveVideo = segment == 1;
    SavePreferencesLogged();
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) keyboard->SetKeyboardLightsAboveBelowVideo();
    s->AddUndoState();
}

void LightSettings::ResetLightSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetLightSettings(false);
}

void LightSettings::CloseAction() {
    // Any page but the main one counts as a sub-window here, including -1 for no page shown, so
    // the first close then leads to the main window and the next one closes the panel.
    if (shownPage != kMainWindow) {
        CloseSubWindow();
        return;
    }
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseLightSettings();
}

namespace {

using C = DynamicControlType;

// The first group is the title, so the second becomes page 0 (main), then 1 light glow, 2 light
// rays and 3 bright center. Moving a group means changing the k...Window constants too. Names are
// spaced here, while lookups use them without spaces, as in "LightGlowScale".
const DefinitionTable& PhoneLightTable() {
    static const DefinitionTable table{
        {FixedEntry({std::string("Light Settings")})},
        {FixedEntry({std::string("Light Presets"), C::PresetButton, std::string("Presets"),
                     std::string("Lights Over Video"), std::string("Artificial Shadows")}),
         FixedEntry({std::string("Lights Above Video"), C::SegmentedControl, std::string("Lights"),
                     std::vector<std::string>{"Under Video", "Above Video"},
                     std::vector<std::string>{"Under Video", "Above Video"}}),
         FixedSwitch("Artificial Shadows On", "Artificial Shadows")},
        {FixedSwitch("Light Glow On", "Light Glow"), FixedSlider("Light Glow Scale", "Scale", 0, 2),
         FixedSlider("Light Glow Strength", "Opacity", 0, 1)},
        {FixedSwitch("Light Rays On", "Light Rays"), FixedSlider("Light Ray Opacity", "Opacity", 0, 1)},
        {FixedSwitch("Bright Center Lights On", "Bright Center"), FixedSlider("Bright Center Scale", "Scale", 0, 3),
         FixedSlider("Bright Center Opacity", "Opacity", 0, 1)}};
    return table;
}

}  // namespace

Handle<GameObject> BuildLightSettingsPanel() {
    // The windows are reached by the main window's buttons, not by tabs.
    Handle<GameObject> go = BuildFixedPanel<LightSettings>("Light Settings Prefab", PhoneLightTable(), "", {},
                                                           &LightSettings::ResetLightSettingsAction);
    Handle<LightSettings> p = go->GetComponent<LightSettings>();
    p->OnSegments("LightsAboveVideo", [p](int segment) {
        if (p) p->LightsAboveVideoControlAction(segment);
    });
    // The strip belongs to page 0, so the three buttons are hidden together with the main window.
    Transform* line = FixedPanelParts::StripLine(FixedPanelParts::StripColumn(p->PageStrip(0, "LightButtons", 48)),
                                                 "LightButtonsLine");
    // The outer lambda may capture by reference because it runs during this build alone. The click
    // handler outlives the function, so it copies the panel handle and the action, and does
    // nothing once the panel is gone.
    auto button = [&](const std::string& name, const std::string& text, void (LightSettings::*action)()) {
        return FixedPanelParts::StripButton(line, name, text, 0, [p, action] {
            if (p) (p.Get()->*action)();
        });
    };
    p->MainLightsButton = button("MainLightsButton", "Light Glow", &LightSettings::LightSettings2DButtonAction);
    p->KeyboardShadowsButton = button("KeyboardShadowsButton", "Light Rays", &LightSettings::LightSettings3DButtonAction);
    p->ClassicLightsButton =
        button("ClassicLightsButton", "Bright Center", &LightSettings::BrightCenterLightSettingsButtonAction);
    return go;
}
