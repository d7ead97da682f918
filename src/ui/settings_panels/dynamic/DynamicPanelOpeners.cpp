/*
 * Opens, replaces and closes the desktop settings panels and applies the keyboard and light
 * presets. A category opener first offers its name to the phone layout; if no fixed panel opens,
 * it picks a definition table, drops the rows that do not suit the current settings and passes the
 * table to CreateDynamicSettingsPanel. That function leaves the new panel in the UIManager, where
 * closing, redrawing and the lighting panels find it again. The panel's object name matters as
 * well, because CheckRedrawDynamicSettings searches by it.
 */
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"

#include <algorithm>
#include <cctype>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

using D = SettingsPanelDefinitions;

namespace {
std::vector<ScrollerRowData> Rows(std::initializer_list<const char*> names) {
    std::vector<ScrollerRowData> rows;
    for (const char* n : names) {
        ScrollerRowData row;
        row.Name = n;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The phone layout's fixed panel instead of the dynamic one.
bool PhonePanel(const std::string& name) {
    // True means a fixed panel has opened and the caller must stop. Without a UIManager the answer
    // is false, and the caller goes on to the dynamic panel.
    UIManager* ui = UIManager::Instance.Get();
    return ui && ui->OpenFixedSettingsPanel(name);
}
void OpenWhole(const DefinitionTable& table, const std::string& name, Transform* parent) {
    DynamicPanelOpeners::CreateDynamicSettingsPanel(table, name, parent);
}
}  // namespace

Handle<DynamicSettingsPanelClass> DynamicPanelOpeners::CreateDynamicSettingsPanel(const DefinitionTable& table,
                                                                                 const std::string& panelName,
                                                                                 Transform* parent) {
    // Must come before Instantiate, which needs the panel template to be registered; later calls
    // return at once.
    RegisterDynamicPanelTemplates();
    UIManager* ui = UIManager::Instance.Get();
    if (ui) {
        ui->ShowHidePreviousWindow(false);
        ui->CheckSettingsCanvasActive();
        ui->UpdateCanvasScaler();
        // A parent given by the caller wins. With neither a parent nor a settings canvas, the
        // panel is made with a null parent.
        if (!parent && ui->SettingsCanvas) parent = ui->SettingsCanvas->transform();
    }
    Handle<GameObject> go = Instantiate(DynamicPanelTemplates::Panel, parent);
    go->transform()->localScale = {1, 1, 1};
    // The openers and CheckRedrawDynamicSettings share these names: renaming a texture or note
    // panel in one place would stop it from being found and rebuilt.
    go->name = panelName;
    Handle<DynamicSettingsPanelClass> panel = go->GetComponent<DynamicSettingsPanelClass>();
    // The table has to be in place before the panel is shown and activated below, since the rows
    // are built from it on first activation.
    panel->Variables = table;
    if (ui) {
        ui->DynamicSettingsPanel = go;
        ui->DynamicSettingsPanelClass = panel;
        ui->ShowDynamicSettingsPanel();
    }
    go->SetActive(true);
    return panel;
}

void DynamicPanelOpeners::CloseDynamicSettingsAction() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    // The handles are cleared along with the destroy request, so that code asking the UIManager
    // for the open panel does not get the one going away.
    Destroy(ui->DynamicSettingsPanel);
    ui->DynamicSettingsPanel.Reset();
    ui->DynamicSettingsPanelClass.Reset();
}

void DynamicPanelOpeners::CreateNoteSettingsDynamic(Transform* parent) {
    if (PhonePanel("NoteSettings")) return;
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    if (s->NoteDimensions == "3D") {
        // Works on a copy, because the two filters below can both apply, one after the other. With
        // reflection on and a shape other than "crystal", the rows TextureMovesWithNotes and
        // BumpTextureScale are both left out.
        DefinitionTable table = D::NoteSettings3DTable();
        if (s->NoteTextureReflectionOn) table = D::FilterDefinitionTable(table, {"TextureMovesWithNotes"});
        if (s->NoteShape3D != "crystal") table = D::FilterDefinitionTable(table, {"BumpTextureScale"});
        OpenWhole(table, "NoteSettingsDynamic", parent);
    } else {
        OpenWhole(D::NoteSettings2DTable(), "NoteSettingsDynamic", parent);
    }
}

void DynamicPanelOpeners::CreateTextureSettingsDynamic(Transform* parent) {
    if (PhonePanel("NoteTextureSettings")) return;
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    // The image table is also the choice when there is no KeyboardAnimation to ask.
    const DefinitionTable& table =
        keyboard && keyboard->NoteTextureIsVideo() ? D::TextureVideoTable() : D::TextureImageTable();
    // Three cases: 3D with reflection drops the two rows named here, 2D drops the reflection
    // switch whatever its value, and what remains, such as 3D without reflection, gets the whole
    // table.
    if (s->NoteTextureReflectionOn && s->NoteDimensions == "3D")
        OpenWhole(D::FilterDefinitionTable(table, {"TextureMovesWithNotes", "RandomizeTexture"}),
                  "TextureSettingsDynamic", parent);
    else if (s->NoteDimensions == "2D")
        OpenWhole(D::FilterDefinitionTable(table, {"NoteTextureReflectionOn"}), "TextureSettingsDynamic", parent);
    else
        OpenWhole(table, "TextureSettingsDynamic", parent);
}

// This opener and the ones below it show their table unfiltered, so they need no SceneSingleton.
// The name tried for the phone layout lacks the "Dynamic" ending of the desktop panel's name.
void DynamicPanelOpeners::KeyboardSettingsButtonAction(Transform* p) {
    if (PhonePanel("KeyboardSettings")) return;
    OpenWhole(D::KeyboardTable(), "KeyboardSettingsDynamic", p);
}
void DynamicPanelOpeners::GlowSettingsButtonAction(Transform* p) {
    if (PhonePanel("GlowSettings")) return;
    OpenWhole(D::GlowTable(), "GlowSettingsDynamic", p);
}
void DynamicPanelOpeners::ParticleSettingsButtonAction(Transform* p) {
    if (PhonePanel("ParticleSettings")) return;
    OpenWhole(D::ParticleTable(), "ParticleSettingsDynamic", p);
}
void DynamicPanelOpeners::LightSettingsButtonAction(Transform* p) {
    if (PhonePanel("LightSettings")) return;
    OpenWhole(D::LightTable(), "LightSettingsDynamic", p);
}
void DynamicPanelOpeners::SaberSettingsButtonAction(Transform* p) {
    if (PhonePanel("SaberSettings")) return;
    OpenWhole(D::SaberTable(), "SaberSettingsDynamic", p);
}
void DynamicPanelOpeners::BackgroundSettingsButtonAction(Transform* p) {
    if (PhonePanel("BackgroundSettings")) return;
    OpenWhole(D::BackgroundTable(), "BackgroundSettingsDynamic", p);
}
void DynamicPanelOpeners::VideoSettingsButtonAction(Transform* p) {
    if (PhonePanel("VideoSettings")) return;
    OpenWhole(D::VideoTable(), "VideoSettingsDynamic", p);
}
void DynamicPanelOpeners::MIDISettingsButtonAction(Transform* p) {
    if (PhonePanel("MIDISettings")) return;
    OpenWhole(D::MIDITable(), "MIDISettingsDynamic", p);
}
// Unlike its neighbours, this one does not try a phone panel first.
void DynamicPanelOpeners::AudioSettingsButtonAction(Transform* p) { OpenWhole(D::AudioFileTable(), "AudioSettingsDynamic", p); }
void DynamicPanelOpeners::CameraSettingsButtonAction(Transform* p) {
    if (PhonePanel("CameraSettings")) return;
    OpenWhole(D::CameraTable(), "CameraSettingsDynamic", p);
}

void DynamicPanelOpeners::OpenDynamicLightingSettings(const std::string& parentName, const std::string& variableName) {
    Log("OpenDynamicLightingSettings - ParentSettingsName: ", parentName);
    Transform* parent = nullptr;
    // The lighting panel takes the place of the open one, under the same parent. The parent is
    // read here because CloseDynamicSettingsAction clears the handle it is reached through. With
    // no open panel it stays null, and CreateDynamicSettingsPanel chooses the canvas.
    if (UIManager* ui = UIManager::Instance.Get())
        if (ui->DynamicSettingsPanel && ui->DynamicSettingsPanel->transform()->parent())
            parent = ui->DynamicSettingsPanel->transform()->parent();
    if (variableName == "NoteLighting") {
        SceneSingleton* s = SceneSingleton::Instance.Get();
        DefinitionTable table = D::NoteLightingTable();
        // In 3D the four outline rows are left out; without a scene the table stays whole.
        if (s && s->NoteDimensions == "3D")
            table = D::FilterDefinitionTable(table, {"OutlineWidth", "OutlineDepth", "OutlineColor", "OutlineBlend"});
        CloseDynamicSettingsAction();
        CreateDynamicSettingsPanel(table, parentName + "Lighting", parent);
    } else if (variableName == "TextureLighting") {
        CloseDynamicSettingsAction();
        CreateDynamicSettingsPanel(D::TextureLightingTable(), parentName + "Lighting", parent);
    }
}

void DynamicPanelOpeners::CheckRedrawDynamicSettings() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    auto parentOfOpen = [ui]() -> Transform* {
        return ui->DynamicSettingsPanel ? ui->DynamicSettingsPanel->transform()->parent() : nullptr;
    };
    if (GameObject::Find("TextureSettingsDynamic") || GameObject::Find("TextureSettingsDynamicImage")) {
        // Read before closing, for afterwards the lambda would find no panel and return null.
        Transform* parent = parentOfOpen();
        CloseDynamicSettingsAction();
        CreateTextureSettingsDynamic(parent);
    }
    if (GameObject::Find("NoteSettingsDynamic")) {
        Transform* parent = parentOfOpen();
        CloseDynamicSettingsAction();
        // Going back through the opener, and not reusing the old table, is what makes the row
        // filters look at the settings again.
        CreateNoteSettingsDynamic(parent);
    }
}

void DynamicPanelOpeners::KeyboardPresetButtonAction(int keys) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    struct Preset {
        int keys;
        float offset, scale;
    };
    // Key count, horizontal offset and scale. The scale falls to 1 at 88 keys, so smaller
    // keyboards are drawn larger.
    static const Preset presets[] = {{49, 0.086f, 1.795f}, {54, 0.031f, 1.63f}, {61, -0.028f, 1.445f},
                                     {73, 0.011f, 1.21f},  {76, -0.0108f, 1.16f}, {88, 0, 1}};
    for (const Preset& p : presets) {
        if (p.keys != keys) continue;
        s->KeyboardHorizontalOffset = p.offset;
        s->KeyboardScale = p.scale;
    }
    // Worked out for any key count, from the scale now stored. A scale of 1 gives 0.33; the 61-key
    // scale of 1.445 gives 0.445 * -0.37 + 0.33, about 0.165.
    s->KeyboardPosition = (s->KeyboardScale - 1) * -0.37f + 0.33f;
    // The new values are saved, then applied to the keyboard, then shown in the controls, and the
    // undo step closes the change.
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
    if (KeyboardAnimation* k = KeyboardAnimation::Instance.Get()) k->SetKeyboardPositionAndScale();
    if (UIManager* ui = UIManager::Instance.Get()) ui->SetControls();
    s->AddUndoState();
}

void DynamicPanelOpeners::LightPresetButtonAction(const std::string& presetName) {
    Log("LightPresetButtonAction: ", presetName);
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    std::string lower = presetName;
    // Lower case makes the comparison below ignore how the name is capitalised. The unsigned char
    // parameter matters, as tolower is undefined for negative char values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool shadows = lower == "artificial shadows";
    // The two flags are always set as opposites, and before the calls below that act on the
    // lights.
    s->LightsAboveVideo = !shadows;
    s->ArtificialShadowsOn = shadows;
    if (KeyboardAnimation* k = KeyboardAnimation::Instance.Get()) k->SetKeyboardLightsAboveBelowVideo();
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetLightSettings(true);
}

std::vector<ScrollerRowData> DynamicPanelOpeners::GetKeyScrollerData() {
    // Names of the same pitch, such as C♯ and D♭, are separate rows because they are different
    // keys in notation. Inserting or moving a row would shift the positions of those after it.
    return Rows({"A", "B♭", "B", "C♭", "C", "C♯", "D♭", "D", "D♯", "E♭", "E", "F", "F♯", "G♭", "G", "G♯", "A♭",
                 "Atonal"});
}
std::vector<ScrollerRowData> DynamicPanelOpeners::GetQualityScrollerData() { return Rows({"major", "minor"}); }
std::vector<ScrollerRowData> DynamicPanelOpeners::GetAccidentalsScrollerData() { return Rows({"♭", "♯"}); }
