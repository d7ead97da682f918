/*
 * Builds the note texture panel from a table of rows and handles its tabs, file choice, reset and
 * closing. A tab change picks the page and then refreshes the shown values. A confirmed file name
 * goes into the scene singleton, is saved with the piece, and is loaded by a coroutine on the
 * keyboard animation. Reset and close are passed on to the UI manager, and an absent manager just
 * leaves out that step.
 */
#include "ui/settings_panels/NoteTextureSettings.h"

#include "app/SceneSingleton.h"
#include "visuals/scene/KeyboardAnimation.h"

#include "ui/settings_panels/dynamic/DynamicControlType.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/UIManager.h"

namespace {

// The names of the thirteen sliders in PhoneTextureTable, there written with spaces. A slider
// added to the table needs its name here too, or SetControls will not pass it to ShowValue.
constexpr const char* kValues[] = {"NoteTextureOpacity",   "NoteTextureBlendColor",        "NoteTextureScale",
                                   "NoteTextureRotation",  "NoteTexturePositionTopBottom", "NoteTexturePositionLeftRight",
                                   "NoteTextureBrightness", "NoteTextureContrast",         "NoteTextureHue",
                                   "NoteTextureSaturation", "TextureEmbossDepth",          "TextureCutOutThreshold",
                                   "TextureCutOutOpacity"};

}  // namespace

void NoteTextureSettings::SetControls() {
    FixedSettingsPanel::SetControls();
    for (const char* name : kValues) ShowValue(name, 2);
}

void NoteTextureSettings::NoteTextureSettingsControlAction(int index) {
    // Indexes 0 to 2 match the three tab titles given in the builder, so a fourth tab needs this
    // bound raised; 3 and -4 both become -1.
    ShowPage(index >= 0 && index <= 2 ? index : -1);
    SetControls();
}

void NoteTextureSettings::NoteTextureConfirmAction(const std::string& name) {
    // The chooser closes before the checks below, so it also goes away when the name is empty or
    // there is no scene.
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseModalScrollerWindow(true);
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || name.empty()) return;
    // The name must be in the scene before the save, the load and the row's refresh, as none of
    // them is handed it.
    s->NoteTextureFile = name;
    s->SavePiecesXML(true, false);
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get())
        keyboard->StartCoroutine(keyboard->LoadNoteTexture(false));
    if (NameButtonControl* file = FindRow<NameButtonControl>("NoteTextureFile")) file->SetControls();
}

void NoteTextureSettings::ResetNoteTextureSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetNoteTextureSettings();
}

void NoteTextureSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseNoteTextureSettings();
}

namespace {

using C = DynamicControlType;

const DefinitionTable& PhoneTextureTable() {
    // The first group holds the title; the three after it follow the order of the tab titles
    // Texture, Color and Effects. The table is built on the first call and kept, so the returned
    // reference stays valid.
    static const DefinitionTable table{
        {FixedEntry({std::string("Note Texture Settings")})},
        {FixedEntry({std::string("Note Texture File"), C::NameButton, std::string("Texture File")}),
         FixedSlider("Note Texture Opacity", "Opacity", 0, 100), FixedSlider("Note Texture Blend Color", "Color Blend", 0, 100),
         FixedSlider("Note Texture Scale", "Scale", 0, 500), FixedSlider("Note Texture Rotation", "Rotation", -360, 360),
         FixedSlider("Note Texture Position Top Bottom", "Position Y", -100, 100),
         FixedSlider("Note Texture Position Left Right", "Position X", -100, 100)},
        {FixedSlider("Note Texture Brightness", "Brightness", -1, 1), FixedSlider("Note Texture Contrast", "Contrast", 0, 2),
         FixedSlider("Note Texture Hue", "Hue", -360, 360), FixedSlider("Note Texture Saturation", "Saturation", 0, 2)},
        {FixedSwitch("Texture Emboss On", "Emboss"), FixedSlider("Texture Emboss Depth", "Emboss Depth", 0, 10),
         FixedSwitch("Texture Cut Out On", "Cut Out"), FixedSlider("Texture Cut Out Threshold", "Cut Out Threshold", 0, 100),
         FixedSlider("Texture Cut Out Opacity", "Cut Out Opacity", 0, 100),
         FixedSwitch("Texture Moves With Notes", "Moves With Notes"), FixedSwitch("Randomize Texture", "Randomize")}};
    return table;
}

}  // namespace

Handle<GameObject> BuildNoteTextureSettingsPanel() {
    Handle<GameObject> go = BuildFixedPanel<NoteTextureSettings>(
        "Note Texture Settings Prefab", PhoneTextureTable(), "NoteTextureSettingsControl", {"Texture", "Color", "Effects"},
        &NoteTextureSettings::ResetNoteTextureSettingsAction);
    Handle<NoteTextureSettings> p = go->GetComponent<NoteTextureSettings>();
    if (NameButtonControl* file = p->FindRow<NameButtonControl>("NoteTextureFile")) {
        file->ChooserTitle = "Choose Note Texture File";
        file->PreselectIgnoringCase = true;
        // The handle is captured by value and tested at each confirm, as the panel may be gone by
        // then.
        file->Confirm = [p](const std::string& name) {
            if (p) p->NoteTextureConfirmAction(name);
        };
    }
    return go;
}
