/*
 * Connects the background panel's rows to the scene's settings and to the Background object. The
 * build function lays out the pages and attaches the callbacks; SetControls then carries the
 * scene's state to the controls, and the action methods carry the user's choices back. The scene,
 * the background and the UI manager are looked up on each use, and an action whose target is
 * absent does nothing with it.
 */
#include "ui/settings_panels/BackgroundSettings.h"

#include "app/SceneSingleton.h"
#include "ui/settings_panels/FixedPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicControlType.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/Background.h"

void BackgroundSettings::SetControls() {
    // The base class runs first so that the row visibility set below has the last word.
    FixedSettingsPanel::SetControls();
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    UpdateBackgroundImageButtonText();
    BackgroundColorSwitchAction();
    if (s && BackgroundImageToggleControl) BackgroundImageToggleControl->ShowSegment(s->BackgroundImageOn ? 1 : 0);
}

void BackgroundSettings::UpdateBackgroundImageButtonText() {
    // The button refreshes its own text; a panel without this row is passed over.
    if (NameButtonControl* file = FindRow<NameButtonControl>("BackgroundFile")) file->SetControls();
}

// Called both when the panel is filled and after the colour switch changes, so the two rows follow
// the flag in either case.
void BackgroundSettings::BackgroundColorSwitchAction() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    ShowRow("BackgroundColor", s->BackgroundColorOn);
    ShowRow("BackgroundChangesColor", s->BackgroundColorOn);
}

void BackgroundSettings::BackgroundImageToggleControlAction(int segment) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // Another index leaves the flag alone, but the save and the reload below still run.
    if (segment == 0 || segment == 1) s->BackgroundImageOn = segment == 1;
    s->SavePiecesXML(true, false);
    // Started after the flag is set, so the load works from the new choice.
    if (Background* background = Background::Instance.Get()) background->StartCoroutine(background->LoadBackground());
}

void BackgroundSettings::BackgroundFileConfirmAction(const std::string& name) {
    // An empty name stops here, before the background is touched.
    if (name.empty()) return;
    if (Background* background = Background::Instance.Get()) background->ChangeTrackBackgroundImageTo(name);
}

void BackgroundSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseBackgroundSettings();
}

namespace {

using C = DynamicControlType;

// The first group is the title; the three after it are the pages, in the order of the tab titles
// given to BuildFixedPanel. Names are written with spaces here, while the code asks for rows
// without them: "Background File" is found as "BackgroundFile". Renaming a row means changing
// those lookups too.
const DefinitionTable& PhoneBackgroundTable() {
    static const DefinitionTable table{
        {FixedEntry({std::string("Background Settings")})},
        {FixedEntry({std::string("Background File"), C::NameButton, std::string("Image File")}),
         FixedSlider("Background Image Opacity", "Opacity", 0, 100), FixedSlider("Background Image Scale", "Scale", 0, 200),
         FixedSlider("Background Image Rotation", "Rotation", -360, 360),
         FixedSlider("Background Image Position Left Right", "Position X", -100, 100),
         FixedSlider("Background Image Position Top Bottom", "Position Y", -100, 100)},
        {FixedSlider("Background Image Brightness", "Brightness", -1, 1), FixedSlider("Background Image Contrast", "Contrast", 0, 2),
         FixedSlider("Background Image Hue", "Hue", -360, 360), FixedSlider("Background Image Saturation", "Saturation", 0, 2)},
        {FixedEntry({std::string("Background Color On"), C::Switch, std::string("Color On")}),
         FixedEntry({std::string("Background Color"), C::ColorPicker, std::string("Color")}),
         FixedEntry({std::string("Background Changes Color"), C::Switch, std::string("Changes With Color")})}};
    return table;
}

}  // namespace

Handle<GameObject> BuildBackgroundSettingsPanel() {
    // The closing nullptr stands where the camera panel passes its reset action; this panel has
    // none.
    Handle<GameObject> go = BuildFixedPanel<BackgroundSettings>("Background Settings Prefab", PhoneBackgroundTable(),
                                                                "BackgroundSettingsControl",
                                                                {"Image", "Image Color", "Color"}, nullptr);
    Handle<BackgroundSettings> p = go->GetComponent<BackgroundSettings>();
    p->ShowDecimals(2);
    if (NameButtonControl* file = p->FindRow<NameButtonControl>("BackgroundFile")) {
        file->ChooserTitle = "Choose Background Image File";
        file->EmptyText = "Click To Assign Image";
        // The callbacks hold their own copy of the handle and test it when they run, since the
        // panel may be gone by then.
        file->Confirm = [p](const std::string& name) {
            if (p) p->BackgroundFileConfirmAction(name);
        };
    }
    // The two dependent rows are shown or hidden once the switch has been used.
    p->AfterSwitch("BackgroundColorOn", [p] {
        if (p) p->BackgroundColorSwitchAction();
    });
    Handle<GameObject> toggle = p->PageStrip(0, "BackgroundImageTogglePanel", 44);
    // The order of the titles matters: "Off" is segment 0 and "On" is segment 1, which is how both
    // the action and SetControls read the index.
    p->BackgroundImageToggleControl = FixedPanelParts::LabelledSegments(
        toggle->transform(), "Image", "BackgroundImageToggleControl", {"Off", "On"}, [p](int segment) {
            if (p) p->BackgroundImageToggleControlAction(segment);
        });
    return go;
}
