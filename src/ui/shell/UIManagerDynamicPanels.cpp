// The settings window's openers of the category panels: the desktop layout builds them from their
// definition tables under the window's desktop panel; the touch layout opens their own windows.

#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/shell/SettingsPanelClass.h"
#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "playback/AudioSettingsClass.h"
#include "ui/settings_panels/tabs/SettingsInput.h"
#include "ui/settings_panels/tabs/SettingsVisual.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"

namespace {
// Null when the settings window or its desktop panel does not exist; the callers pass that on to
// the panel openers as it is.
Transform* DesktopParent(UIManager& ui) {
    if (SettingsPanelClass* window = ui.SettingsPanelClass.Get())
        if (GameObject* panel = window->DesktopParentPanel.Get()) return panel->transform();
    return nullptr;
}

using D = SettingsPanelDefinitions;

// A touch-layout panel: its own window on the settings canvas, with the settings window hidden.
// The phone layout's panel of a template: the fixed panel of its category.
std::string FixedPanelOf(const std::string& resource) {
    // The whole path must match exactly. The audio template has no entry, so its panel is always
    // made from the template.
    static const std::pair<const char*, const char*> panels[] = {
        {"UI/Note Settings Prefab", "NoteSettings"},     {"UI/Note Texture Settings Prefab", "NoteTextureSettings"},
        {"UI/KeyboardSettingsPrefab", "KeyboardSettings"}, {"UI/Glow Settings Prefab", "GlowSettings"},
        {"UI/Light Settings Prefab", "LightSettings"},   {"UI/ParticleSettings Prefab", "ParticleSettings"},
        {"UI/Saber Settings Prefab", "SaberSettings"},   {"UI/Video Settings Prefab", "VideoSettings"},
        {"UI/Background Settings Prefab", "BackgroundSettings"}, {"UI/MIDI Settings Prefab", "MIDISettings"},
        {"UI/Camera Settings Prefab", "CameraSettings"}};
    for (const auto& [path, name] : panels)
        if (resource == path) return name;
    return "";
}

// Tries the fixed panel first; when that opens, the slot is left untouched, so a caller cannot
// take a filled slot for granted. Otherwise it creates the template's window and keeps it in the
// slot.
void OpenTouchPanel(UIManager& ui, const std::string& resource, Handle<GameObject>& slot) {
    if (const std::string fixed = FixedPanelOf(resource); !fixed.empty() && ui.OpenFixedSettingsPanel(fixed)) return;
    // Has to come before Instantiate, which dereferences the settings canvas for its parent.
    ui.CheckSettingsCanvasActive();
    try {
        slot = Instantiate(resource, ui.SettingsCanvas->transform());
        slot->transform()->localScale = {1, 1, 1};
    } catch (const TemplateNotFound& e) {
        // A missing template leaves the slot as it was and returns before the settings window is
        // hidden, so the user is not left without a window.
        Log("OpenTouchPanel - ", e.what());
        return;
    }
    if (ui.SettingsPanel) ui.SettingsPanel->SetActive(false);
}

// What brings the settings window back after a close: WindowExists asks only for the window
// object, while WindowOpen asks for the manager's SettingsPanelOpen flag.
enum class Reshow { WindowExists, WindowOpen };
// When the visual tab's controls are set again after a close; WhenReshown ties this to the
// settings window having been shown again.
enum class Refresh { Always, WhenReshown, Never };

// Shared end of the touch panels. It drops the component handle and the window, then shows the
// settings window and refreshes the visual tab as the two policies say. With WindowOpen and
// WhenReshown, a false SettingsPanelOpen means neither happens; with Always, the refresh happens
// even when no window is shown.
template <class C>
void CloseTouchPanel(UIManager& ui, Handle<GameObject>& slot, Handle<C>& component, Reshow reshow, Refresh refresh) {
    // Both handles are emptied around the Destroy, so later tests of them see a closed panel.
    component.Reset();
    Destroy(slot);
    slot.Reset();
    // Read after the panel is gone and kept, because the refresh below depends on the same answer.
    const bool show = reshow == Reshow::WindowExists ? static_cast<bool>(ui.SettingsPanel) : ui.SettingsPanelOpen;
    if (show) ui.ShowSettingsPanel(false);
    if (refresh == Refresh::Always || (refresh == Refresh::WhenReshown && show))
        if (SettingsVisual* visual = ui.SettingsVisual.Get()) visual->SetControls();
}

}  // namespace

// Only the desktop layout supplies a parent; in the touch layout the opener receives null.
void UIManager::CreateDynamicSettingsPanel(const DefinitionTable& table, const std::string& panelName) {
    DynamicPanelOpeners::CreateDynamicSettingsPanel(table, panelName,
                                                    ShellControls::DesktopLayout() ? DesktopParent(*this) : nullptr);
}

// Does not test the layout itself; NoteSettingsButtonAction does that before calling it.
void UIManager::CreateNoteSettingsDynamic() {
    DynamicPanelOpeners::CreateNoteSettingsDynamic(DesktopParent(*this));
}

void UIManager::NoteSettingsButtonAction() {
    if (ShellControls::DesktopLayout()) CreateNoteSettingsDynamic();
    else OpenTouchPanel(*this, "UI/Note Settings Prefab", NoteSettingsPanel);
}

// Like the note settings, this has a desktop builder of its own instead of a definition table
// passed through OpenCategory.
void UIManager::NoteTextureSettingsButtonAction() {
    if (ShellControls::DesktopLayout()) CreateTextureSettingsDynamic();
    else OpenTouchPanel(*this, "UI/Note Texture Settings Prefab", NoteTextureSettingsPanel);
}

namespace {
// One category's two ways to open. The table is held as a function, so it is fetched only when the
// desktop panel is really built.
struct Category {
    const DefinitionTable& (*table)();
    const char* panelName;
    const char* resource;
};
// On the desktop the slot is not filled, so code that uses it afterwards must test it.
void OpenCategory(UIManager& ui, const Category& c, Handle<GameObject>& slot) {
    if (ShellControls::DesktopLayout())
        ui.CreateDynamicSettingsPanel(c.table(), c.panelName);
    else
        OpenTouchPanel(ui, c.resource, slot);
}
}  // namespace

void UIManager::KeyboardSettingsButtonAction() {
    OpenCategory(*this, {&D::KeyboardTable, "KeyboardSettingsDynamic", "UI/KeyboardSettingsPrefab"},
                 KeyboardSettingsPanel);
}
void UIManager::GlowSettingsButtonAction() {
    OpenCategory(*this, {&D::GlowTable, "GlowSettingsDynamic", "UI/Glow Settings Prefab"}, GlowSettingsPanel);
}
void UIManager::LightSettingsButtonAction() {
    OpenCategory(*this, {&D::LightTable, "LightSettingsDynamic", "UI/Light Settings Prefab"}, LightSettingsPanel);
}
void UIManager::ParticleSettingsButtonAction() {
    // The settings window is shown first, whatever its state. In the touch layout OpenTouchPanel
    // hides it again once it has created the panel from its template.
    if (SettingsPanel) SettingsPanel->SetActive(true);
    OpenCategory(*this, {&D::ParticleTable, "ParticleSettingsDynamic", "UI/ParticleSettings Prefab"},
                 ParticleSettingsPanel);
}
void UIManager::SaberSettingsButtonAction() {
    OpenCategory(*this, {&D::SaberTable, "SaberSettingsDynamic", "UI/Saber Settings Prefab"}, SaberSettingsPanel);
}
void UIManager::VideoSettingsButtonAction() {
    OpenCategory(*this, {&D::VideoTable, "VideoSettingsDynamic", "UI/Video Settings Prefab"}, VideoSettingsPanel);
}
void UIManager::BackgroundSettingsButtonAction() {
    OpenCategory(*this, {&D::BackgroundTable, "BackgroundSettingsDynamic", "UI/Background Settings Prefab"},
                 BackgroundSettingsPanel);
}
// The section picks the touch panel's page; the desktop panel holds both.
void UIManager::MIDISettingsButtonAction(const std::string& section) {
    OpenCategory(*this, {&D::MIDITable, "MIDISettingsDynamic", "UI/MIDI Settings Prefab"}, MIDISettingsPanel);
    // "LiveInput" gives page 1 and any other section page 0. OpenCategory does not set this handle
    // itself, hence the test.
    if (MIDISettingsClass) MIDISettingsClass->MIDISettingsControlAction(section == "LiveInput" ? 1 : 0);
}
void UIManager::AudioSettingsButtonAction() {
    OpenCategory(*this, {&D::AudioFileTable, "AudioSettingsDynamic", "UI/Audio Settings Prefab"}, AudioSettingsPanel);
    // Only the touch window carries the component fetched here. The slot is tested because a
    // missing template may have left it empty.
    if (!ShellControls::DesktopLayout() && AudioSettingsPanel)
        AudioSettingsClass = AudioSettingsPanel->GetComponent<::AudioSettingsClass>();
}
void UIManager::CameraSettingsButtonAction() {
    OpenCategory(*this, {&D::CameraTable, "CameraSettingsDynamic", "UI/Camera Settings Prefab"}, CameraSettingsPanel);
}

void UIManager::OpenDynamicLightingSettings(const std::string& parentName, const std::string& lightingKind) {
    DynamicPanelOpeners::OpenDynamicLightingSettings(parentName, lightingKind);
}

// Follows the mere existence of the settings window, and refreshes the visual tab even when there
// is none.
void UIManager::CloseNoteSettings() {
    CloseTouchPanel(*this, NoteSettingsPanel, NoteSettings, Reshow::WindowExists, Refresh::Always);
}
void UIManager::CloseNoteTextureSettings() {
    CloseTouchPanel(*this, NoteTextureSettingsPanel, NoteTextureSettings, Reshow::WindowOpen, Refresh::Always);
}
void UIManager::CloseKeyboardSettings() {
    CloseTouchPanel(*this, KeyboardSettingsPanel, KeyboardSettings, Reshow::WindowExists, Refresh::Always);
}
// The one close that refreshes the visual tab only if the settings window came back.
void UIManager::CloseGlowSettings() {
    CloseTouchPanel(*this, GlowSettingsPanel, GlowSettings, Reshow::WindowOpen, Refresh::WhenReshown);
}
void UIManager::CloseLightSettings() {
    CloseTouchPanel(*this, LightSettingsPanel, LightSettings, Reshow::WindowExists, Refresh::Always);
}
void UIManager::CloseParticleSettings() {
    CloseTouchPanel(*this, ParticleSettingsPanel, ParticleSettings, Reshow::WindowExists, Refresh::Always);
}
void UIManager::CloseSaberSettings() {
    CloseTouchPanel(*this, SaberSettingsPanel, SaberSettings, Reshow::WindowOpen, Refresh::Always);
}
void UIManager::CloseVideoSettings() {
    CloseTouchPanel(*this, VideoSettingsPanel, VideoSettings, Reshow::WindowOpen, Refresh::Always);
}
void UIManager::CloseBackgroundSettings() {
    CloseTouchPanel(*this, BackgroundSettingsPanel, BackgroundSettings, Reshow::WindowExists, Refresh::Always);
}
// MIDI, audio and camera settings close without touching the visual tab's controls.
void UIManager::CloseMIDISettings() {
    CloseTouchPanel(*this, MIDISettingsPanel, MIDISettingsClass, Reshow::WindowOpen, Refresh::Never);
}
void UIManager::CloseAudioSettings() {
    CloseTouchPanel(*this, AudioSettingsPanel, AudioSettingsClass, Reshow::WindowOpen, Refresh::Never);
}
void UIManager::CloseCameraSettings() {
    CloseTouchPanel(*this, CameraSettingsPanel, CameraSettings, Reshow::WindowOpen, Refresh::Never);
}

// Takes the desktop parent without testing the layout, as CreateNoteSettingsDynamic does.
void UIManager::CreateTextureSettingsDynamic() {
    DynamicPanelOpeners::CreateTextureSettingsDynamic(DesktopParent(*this));
}

void UIManager::CheckRedrawDynamicSettings() {
    DynamicPanelOpeners::CheckRedrawDynamicSettings();
}
