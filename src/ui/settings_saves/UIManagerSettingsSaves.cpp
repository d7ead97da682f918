// Opening and closing the save and load panel, the reset panel and the preset gallery, and the
// refresh of every open panel after settings changed from outside them.

#include "app/SceneSingleton.h"
#include "library/SettingsPlayer.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "playback/AudioSettingsClass.h"
#include "ui/settings_panels/FixedSettingsPanel.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/settings_saves/ResetSettings.h"
#include "ui/settings_saves/SaveUI.h"
#include "ui/settings_saves/SettingsSavesTemplates.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"

namespace {

// The template's object under the settings canvas at scale 1, its placement kept local.
Handle<GameObject> OnCanvas(UIManager& ui, const std::string& path, Transform* parent = nullptr) {
    // Instantiate finds the template by its path, so registration has to come first; repeating it
    // on each call is harmless.
    RegisterSettingsSavesTemplates();
    Handle<GameObject> go = Instantiate(path);
    if (!go) return go;
    // The settings canvas is the fallback parent. With neither a parent nor a canvas the object is
    // still returned, just unparented.
    if (!parent && ui.SettingsCanvas) parent = ui.SettingsCanvas->transform();
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->localScale = {1, 1, 1};
    return go;
}

}  // namespace

// SaveUI, the component handle, marks the panel as open: it is filled here after the template is
// created and cleared by CloseSaveUIPanel. If the template gives no object, the method returns
// before it touches the other panels or playback.
void UIManager::OpenSaveUIPanel() {
    // A second open would leave the first panel orphaned under the canvas.
    if (SaveUI) {
        // Being the last sibling puts the open panel in front of the others under the same parent.
        if (SaveUIPanel) SaveUIPanel->transform()->SetAsLastSibling();
        return;
    }
    SaveUIPanel = OnCanvas(*this, "UI/SaveUI Prefab");
    if (!SaveUIPanel) return;
    SaveUI = SaveUIPanel->GetComponent<::SaveUI>();
    ::SceneSingleton* s = ::SceneSingleton::Instance.Get();
    if (s && s->UseDesktopUI)
        CloseSettingsPanel(true);
    else
        HideSettingsIndicator();
    // The tap is sent only while the scene is playing, so opening the panel on a stopped scene
    // sends none.
    if (s && s->playing) PlayButtonTapped(false, false);
}

void UIManager::CloseSaveUIPanel() {
    Log("Close SaveUI");
    // Clearing this handle is what lets the next OpenSaveUIPanel build a new panel instead of
    // raising the old one.
    SaveUI.Reset();
    Destroy(SaveUIPanel);
    SaveUIPanel.Reset();
    ShowSettingsIndicator();
}

void UIManager::OpenResetSettingsPanel() {
    ResetSettingsPanel = OnCanvas(*this, "UI/Reset Settings Prefab");
    if (!ResetSettingsPanel) return;
    ResetSettings = ResetSettingsPanel->GetComponent<::ResetSettings>();
    // Hidden only once the new panel exists, so a failed creation leaves the previous window in
    // view. CloseResetSettingsPanel makes the matching call with true.
    ShowHidePreviousWindow(false);
    if (::SceneSingleton* s = ::SceneSingleton::Instance.Get(); s && s->playing)
        PlayButtonTapped(false, false);
}

void UIManager::CloseResetSettingsPanel() {
    Log("Close Reset Settings");
    ResetSettings.Reset();
    Destroy(ResetSettingsPanel);
    ResetSettingsPanel.Reset();
    ShowHidePreviousWindow(true);
}

// The desktop layout places the gallery in the settings frame's parent panel and keeps the
// settings panel active; the other layout uses its own template and deactivates the settings
// panel. Both end with the same two handles filled and the same object name.
void UIManager::OpenPresetGallery() {
    UpdateCanvasScaler();
    ::SceneSingleton* s = ::SceneSingleton::Instance.Get();
    Handle<::PresetGallery> gallery;
    if (s && s->UseDesktopUI) {
        Transform* parent = nullptr;
        // Without a frame or its desktop panel, parent stays null and OnCanvas falls back to the
        // settings canvas.
        if (::SettingsPanelClass* frame = SettingsPanelClass.Get(); frame && frame->DesktopParentPanel)
            parent = frame->DesktopParentPanel->transform();
        Handle<GameObject> panel = OnCanvas(*this, "UI/Preset Gallery Prefab", parent);
        if (!panel) return;
        // The detail panel shown before is hidden before the gallery counts as one.
        ShowHidePreviousWindow(false);
        PresetGalleryPanel = panel;
        if (SettingsPanel) SettingsPanel->SetActive(true);
        ShowHideMainSettingsPanel(false);
        gallery = PresetGalleryPanel->GetComponent<::PresetGallery>();
    } else {
        PresetGalleryPanel = OnCanvas(*this, "UI/Preset Gallery Mobile");
        if (!PresetGalleryPanel) return;
        if (SettingsPanel) SettingsPanel->SetActive(false);
        // The gallery component is picked by the name of the object that carries it, so renaming
        // that object in the mobile template would leave the handle empty and SetControls
        // uncalled.
        for (auto& g : PresetGalleryPanel->GetComponentsInChildren<::PresetGallery>(true))
            if (g->gameObject()->name == "Preset Gallery Prefab") gallery = g;
    }
    PresetGallery = gallery;
    // Gives both layouts one object name, whichever template was used.
    PresetGalleryPanel->name = "PresetGallery";
    if (gallery) gallery->SetControls();
    if (s && s->MinimizeVisualOn) s->SetAspect(false, false, false);
}


