#pragma once
// Opening the desktop settings panels: the panel from a definition table, the category panels
// filtered by the current settings, the lighting panels, the keyboard-size and light presets, and
// the key, quality and accidentals lists. The settings window's buttons call these.

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "ui/settings_panels/dynamic/SettingsPanelDefinitions.h"
#include "ui/shell/ScrollerRowData.h"

class DynamicSettingsPanelClass;

class DynamicPanelOpeners {
  public:
    // Makes the panel from "UI/Dynamic Settings Prefab" under `parent` (none: the settings canvas),
    // names it, hands it the table and keeps it as the window hub's open panel; it builds its rows
    // when it first becomes active.
    static Handle<DynamicSettingsPanelClass> CreateDynamicSettingsPanel(const DefinitionTable& table,
                                                                        const std::string& panelName,
                                                                        Transform* parent = nullptr);
    // Destroys the open panel and forgets it.
    static void CloseDynamicSettingsAction();

    // The category panels of the desktop layout.
    static void CreateNoteSettingsDynamic(Transform* parent = nullptr);
    static void CreateTextureSettingsDynamic(Transform* parent = nullptr);
    static void KeyboardSettingsButtonAction(Transform* parent = nullptr);
    static void GlowSettingsButtonAction(Transform* parent = nullptr);
    static void ParticleSettingsButtonAction(Transform* parent = nullptr);
    static void LightSettingsButtonAction(Transform* parent = nullptr);
    static void SaberSettingsButtonAction(Transform* parent = nullptr);
    static void BackgroundSettingsButtonAction(Transform* parent = nullptr);
    static void VideoSettingsButtonAction(Transform* parent = nullptr);
    static void MIDISettingsButtonAction(Transform* parent = nullptr);
    static void AudioSettingsButtonAction(Transform* parent = nullptr);
    static void CameraSettingsButtonAction(Transform* parent = nullptr);
    // "NoteLighting" and "TextureLighting" open their tables as `parentName` + "Lighting".
    static void OpenDynamicLightingSettings(const std::string& parentName, const std::string& variableName);
    // An open texture or note panel is built again for the current settings.
    static void CheckRedrawDynamicSettings();

    // Keyboard sizes 49, 54, 61, 73, 76 and 88 keys; other numbers keep scale and offset.
    static void KeyboardPresetButtonAction(int keys);
    // "Artificial Shadows" puts the lights under the video with shadows; any other name above it.
    static void LightPresetButtonAction(const std::string& presetName);

    // The chooser lists of the piece's key, quality and accidentals, in their stored order.
    static std::vector<ScrollerRowData> GetKeyScrollerData();
    static std::vector<ScrollerRowData> GetQualityScrollerData();
    static std::vector<ScrollerRowData> GetAccidentalsScrollerData();
};
