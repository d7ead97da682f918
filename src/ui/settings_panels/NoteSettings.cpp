/*
 * Builds the note panel with five tabbed pages and keeps its rows in step with the note settings.
 * SetControls refreshes the values, then shows or hides rows according to whether notes are 2D or
 * 3D. NoteSettingsControlAction changes the page and refreshes switches on it, which works only
 * after the page is visible. Two shortcut buttons on the first page lead to the outline and label
 * pages, and their brightness tells whether those features are on.
 */
#include "ui/settings_panels/NoteSettings.h"

#include "app/SceneSingleton.h"
#include "ui/settings_panels/FixedPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicControlType.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/UIManager.h"

namespace {

// The slider rows whose number fields SetControls shows with two decimals. Names must match the
// rows' variable names, without the spaces used in the table below.
constexpr const char* kValues[] = {"NoteSize",        "NoteDepth",          "NoteEdgeWidth",      "NoteCornerRoundness",
                                   "NoteOpacity",     "NoteReflectivity",   "NoteLight1Intensity", "NoteLight1AngleX",
                                   "NoteLight1AngleY", "NoteLight2Intensity", "NoteLight2AngleX",  "NoteLight2AngleY",
                                   "NoteLightAmbient", "OutlineWidth",       "OutlineBlend",       "OutlineDepth",
                                   "NoteLabelSize",   "NoteLabelOpacity",   "BarLinesOpacity"};
// Rows only 2D notes use, and rows only 3D notes use.
constexpr const char* k2DRows[] = {"OutlineWidth", "OutlineDepth", "OutlineBlend", "OutlineColor", "NoteDepth"};
constexpr const char* k3DRows[] = {"NoteShape3D", "NoteReflectivity", "NoteTextureReflectionOn"};

// Sets the switch from the row's current value without notifying, so the refresh does not count as
// a user's change. With onlyWhenShown, a row that is inactive in the hierarchy is skipped.
void ShowSwitch(FixedSettingsPanel& panel, const char* variable, bool onlyWhenShown) {
    SwitchControl* row = panel.FindRow<SwitchControl>(variable);
    if (!row || !row->SwitchComponent || (onlyWhenShown && !row->gameObject()->activeInHierarchy())) return;
    row->SwitchComponent->SetIsOnWithoutNotify(row->GetCurrentVariableValue());
    row->SwitchComponent->AnimateSwitch(false);
}

}  // namespace

// Does not call the base class's Start; it chooses the page itself so that the page's switches are
// refreshed too. A shownPage of -1, meaning none chosen yet, opens page 0. The key is updated
// last, once the rows show their values.
void NoteSettings::Start() {
    NoteSettingsControlAction(shownPage >= 0 ? shownPage : 0);
    SetControls();
    if (UIManager* ui = UIManager::Instance.Get()) ui->UpdateKey();
}

void NoteSettings::SetControls() {
    FixedSettingsPanel::SetControls();
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    for (const char* name : kValues) ShowValue(name, 2);
    // These two are refreshed even when their page is hidden, which is why the page change below
    // has no case for the outline and label pages.
    ShowSwitch(*this, "NoteOutlineOn", false);
    ShowSwitch(*this, "NoteLabelsOn", false);
    // Dimensions are compared as text, so a value other than "2D" or "3D" hides both sets of rows.
    // Switching from 2D to 3D hides the outline and depth rows and brings up the shape and
    // reflection rows.
    for (const char* name : k2DRows) ShowRow(name, s->NoteDimensions == "2D");
    for (const char* name : k3DRows) ShowRow(name, s->NoteDimensions == "3D");
    const UIManager* ui = UIManager::Instance.Get();
    // Used as the alpha of a feature that is off, with 0.15 standing in when there is no
    // UIManager. The outline button uses twice that, so with 0.15 it is drawn at 0.3 and the
    // labels button at 0.15.
    const float dim = ui ? ui->inactiveButtonAlpha : 0.15f;
    if (NoteLabelsButton)
        if (auto image = NoteLabelsButton->GetComponent<UIImage>()) image->color = {1, 1, 1, s->NoteLabelsOn ? 1 : dim};
    if (NoteOutlineButton) {
        // The outline button is hidden unless notes are 2D, like the outline rows above.
        NoteOutlineButton->gameObject()->SetActive(s->NoteDimensions == "2D");
        if (auto image = NoteOutlineButton->GetComponent<UIImage>())
            image->color = {1, 1, 1, s->NoteOutlineOn ? 1 : 2 * dim};
    }
}

void NoteSettings::NoteSettingsControlAction(int index) {
    // Indexes 0 to 4 are the five pages; anything else, such as 5, becomes -1 and hides them all.
    // This has to come before the switch refreshes, which skip rows that are not active.
    ShowPage(index >= 0 && index <= 4 ? index : -1);
    if (index == 0) {
        ShowSwitch(*this, "SustainHoldOn", true);
        ShowSwitch(*this, "NoteTextureReflectionOn", true);
    } else if (index == 1) {
        ShowSwitch(*this, "NoteLight1On", true);
        ShowSwitch(*this, "NoteLight2On", true);
    } else if (index == 4) {
        ShowSwitch(*this, "BarLinesOn", true);
    }
}

void NoteSettings::ResetNoteSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetNoteSettings();
}

void NoteSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseNoteSettings();
}

namespace {

using C = DynamicControlType;
using Texts = std::vector<std::string>;

// Titles and values are parallel lists: the title at a position is what the user sees and the
// value at the same position is the setting's text, so "Blurred" goes with "blurredCircle". Add or
// move entries in both together.
DefinitionEntryPtr Selector(const std::string& name, const std::string& label, Texts titles, Texts values) {
    return FixedEntry({name, C::SegmentedControl, label, std::move(titles), std::move(values)});
}
// A row with a name button in place of a slider or switch, used here for the key, its quality and
// the accidentals.
DefinitionEntryPtr Chooser(const std::string& name, const std::string& label) {
    return FixedEntry({name, C::NameButton, label});
}

// After the title come notes, lighting, outline, labels and bar lines, as pages 0 to 4. The tab
// titles, the page switch and the shortcut buttons rely on this order. Ranges differ between
// similar rows: note opacity runs from 0 to 1, but label and bar line opacity from 0 to 100.
const DefinitionTable& PhoneNoteTable() {
    static const DefinitionTable table{
        {FixedEntry({std::string("Note Settings")})},
        {Selector("Note Style", "Style", {"Piano Roll", "Outline", "Clear", "Blurred", "Image"},
                  {"pianoRoll", "outline", "clearCircle", "blurredCircle", "customImage"}),
         Selector("Note Dimensions", "Dimensions", {"2D", "3D"}, {"2D", "3D"}),
         Selector("Note Shape 3D", "3D Shape", {"Gem", "Round", "Outline", "Angled"},
                  {"gem", "round", "outline", "angled"}),
         FixedSlider("Note Size", "Note Width", 0, 2), FixedSlider("Note Corner Roundness", "Corner Size", 0, 4),
         FixedSlider("Note Depth", "Depth", 0, 6), FixedSlider("Note Edge Width", "Edge Width", 0, 5),
         FixedSlider("Note Opacity", "Opacity", 0, 1), FixedSlider("Note Reflectivity", "3D Reflectivity", 0, 1),
         FixedSwitch("Sustain Hold On", "Sustain Draw Hold"),
         FixedSwitch("Note Texture Reflection On", "Color Reflections")},
        {FixedSwitch("Note Light 1 On", "Light 1 On"), FixedSlider("Note Light 1 Intensity", "Light 1 Intensity", 0, 3),
         FixedSlider("Note Light 1 Angle X", "Light 1 Angle X", -360, 360),
         FixedSlider("Note Light 1 Angle Y", "Light 1 Angle Y", -360, 360), FixedSwitch("Note Light 2 On", "Light 2 On"),
         FixedSlider("Note Light 2 Intensity", "Light 2 Intensity", 0, 3),
         FixedSlider("Note Light 2 Angle X", "Light 2 Angle X", -360, 360),
         FixedSlider("Note Light 2 Angle Y", "Light 2 Angle Y", -360, 360),
         FixedSlider("Note Light Ambient", "Ambient Light", 0, 1)},
        {FixedSwitch("Note Outline On", "Outline"), FixedSlider("Outline Width", "Width", 0, 2),
         FixedSlider("Outline Depth", "Depth", 0, 2), FixedSlider("Outline Blend", "Blend", 0, 100),
         FixedEntry({std::string("Outline Color"), C::ColorPicker, std::string("Color")})},
        {FixedSwitch("Note Labels On", "Labels"), FixedSlider("Note Label Size", "Label Size", 0, 2),
         FixedSlider("Note Label Opacity", "Label Opacity", 0, 100), Chooser("Key", "Label Key"),
         Chooser("Key Quality", "Label Quality"), Chooser("Atonal Accidentals", "Accidentals")},
        {FixedSwitch("Bar Lines On", "Bar Lines"), FixedSlider("Bar Lines Opacity", "Opacity", 0, 100)}};
    return table;
}

}  // namespace

Handle<GameObject> BuildNoteSettingsPanel() {
    Handle<GameObject> go = BuildFixedPanel<NoteSettings>("Note Settings Prefab", PhoneNoteTable(), "NoteSettingsControl",
                                                          {"Notes", "Lighting", "Outline", "Labels", "Bar Lines"},
                                                          &NoteSettings::ResetNoteSettingsAction);
    Handle<NoteSettings> p = go->GetComponent<NoteSettings>();
    // The strip is attached to page 0, so the shortcuts appear with the notes page alone.
    Transform* line = FixedPanelParts::StripLine(FixedPanelParts::StripColumn(p->PageStrip(0, "NoteButtons", 48)),
                                                 "NoteButtonsLine");
    // The tab number is copied into the handler, and the click goes through
    // NoteSettingsControlAction, so the page opens with the same range check and switch refresh as
    // in Start.
    auto tabButton = [&](const std::string& name, const std::string& text, int tab) {
        return FixedPanelParts::StripButton(line, name, text, 0, [p, tab] {
            if (p) p->NoteSettingsControlAction(tab);
        });
    };
    // The numbers 2 and 3 are the outline and labels pages of the table. Storing the handles lets
    // SetControls dim the buttons, and hide the outline one.
    p->NoteOutlineButton = tabButton("NoteOutlineButton", "Outline", 2);
    p->NoteLabelsButton = tabButton("NoteLabelsButton", "Labels", 3);
    return go;
}
