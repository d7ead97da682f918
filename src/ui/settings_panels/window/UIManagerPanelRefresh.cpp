// The refresh of every open tab and panel, the shared clamp of typed numbers, and the re-showing of
// the open dynamic panel.

#include "app/SceneSingleton.h"
#include "library/SettingsPlayer.h"
#include "platform/core/main_queue.h"
#include "platform/ui/ui.h"
#include "playback/AudioSettingsClass.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/tabs/SettingsAdvanced.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/settings_panels/tabs/SettingsInput.h"
#include "ui/settings_panels/tabs/SettingsVisual.h"
#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_panels/CameraSettings.h"
#include "ui/settings_panels/GlowSettings.h"
#include "ui/settings_panels/KeyboardSettings.h"
#include "ui/settings_panels/LightSettings.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/NoteTextureSettings.h"
#include "ui/settings_panels/ParticleSettings.h"
#include "ui/settings_panels/SaberSettings.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/settings_saves/ResetSettings.h"
#include "ui/settings_saves/SaveSettingsCheckboxPanel.h"
#include "ui/settings_saves/SaveUI.h"
#include "ui/shell/UIManager.h"

// Posts the refresh to the main queue instead of running it in the caller. The handle is resolved
// when the block runs, so a UIManager destroyed in the meantime is skipped.
void UIManager::UpdateUIControls() {
    Handle<UIManager> self(this);
    MainQueue::Post([self] {
        if (UIManager* ui = self.Get()) ui->SetAllPanelControls();
    });
}

// Asks each panel that exists to reread its settings; a null handle means there is nothing to
// refresh, so any mix of open and closed panels works.
void UIManager::SetAllPanelControls() {
    // The leading :: is needed because UIManager has a member with the same name as the type;
    // without it the name would find the member.
    if (::SettingsColor* color = SettingsColor.Get()) {
        color->SetControls();
        color->UpdateEntireColorUI();
    }
    if (::SettingsVisual* visual = SettingsVisual.Get()) visual->SetControls();
    if (::SettingsPlayer* player = SettingsPlayer.Get()) player->SetControls();
    if (::SettingsInput* input = SettingsInput.Get()) input->SetControls();
    if (::SettingsAdvanced* advanced = SettingsAdvanced.Get()) advanced->SetControls();
    if (::DynamicSettingsPanelClass* panel = DynamicSettingsPanelClass.Get()) panel->SetControls();
    if (::PresetGallery* gallery = PresetGallery.Get()) gallery->SetControls();
    if (::AudioSettingsClass* audio = AudioSettingsClass.Get()) audio->SetControls();
    // These panels share the FixedSettingsPanel base, so one loop can serve them. Null entries are
    // allowed and skipped below; a new panel of this kind needs an entry here to be refreshed.
    FixedSettingsPanel* const categoryPanels[] = {
        BackgroundSettings.Get(), CameraSettings.Get(),        GlowSettings.Get(),
        KeyboardSettings.Get(),   LightSettings.Get(),         MIDISettingsClass.Get(),
        NoteSettings.Get(),       NoteTextureSettings.Get(),   ParticleSettings.Get(),
        SaberSettings.Get(),      VideoSettings.Get()};
    for (FixedSettingsPanel* panel : categoryPanels)
        if (panel) panel->SetControls();
    // The value columns of the save and reset panels show the settings now in force.
    if (::SaveUI* save = SaveUI.Get(); save && save->SaveSettingsCheckboxPanel)
        save->SaveSettingsCheckboxPanel->SetControls(true);
    // The reset panel holds its own checkbox panel, separate from the one of the save panel, so it
    // needs its own call.
    if (::ResetSettings* reset = ResetSettings.Get(); reset && reset->SaveSettingsCheckboxPanel)
        reset->SaveSettingsCheckboxPanel->SetControls(true);
}

// Hands the result of the shared helper through unchanged, including the empty optional, so
// callers must check for a value before using it.
std::optional<float> UIManager::CheckTextInputMaxMin(InputField& field, float min, float max) {
    return PanelNumberText::CheckTextInputMaxMin(field, min, max);
}

// Swaps the main settings panel for the dynamic one. If the dynamic panel does not exist it
// returns first, so the main panel is not hidden with nothing to take its place.
void UIManager::ShowDynamicSettingsPanel() {
    GameObject* panel = DynamicSettingsPanel.Get();
    if (!panel) return;
    panel->SetActive(true);
    // The object and its component sit behind separate handles. The object is activated first,
    // then the component, if present, brings its controls up to date.
    if (::DynamicSettingsPanelClass* component = DynamicSettingsPanelClass.Get()) component->SetControls();
    if (SettingsPanel) SettingsPanel->SetActive(true);
    ShowHideMainSettingsPanel(false);
    // With MinimizeVisualOn set, the aspect is worked out again once the panels have been
    // switched.
    if (SceneSingleton* s = SceneSingleton::Instance.Get(); s && s->MinimizeVisualOn) s->SetAspect(false, false, false);
}
