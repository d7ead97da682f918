/*
 * Builds the particle panel and switches it between a simple and an advanced view of the same
 * rows. Three slider rows exist once and are moved between the main column and their advanced
 * groups, so both views edit the same control. The open flag and the name of the last group decide
 * what is shown and what closing does. Values are filled from one slider table, which also gives
 * the builder its labels and ranges.
 */
#include "ui/settings_panels/ParticleSettings.h"

#include <array>

#include "app/SceneSingleton.h"
#include "platform/core/active.h"
#include "ui/settings_panels/FixedPanelTemplates.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/TemplateParts.h"
#include "ui/shell/UIManager.h"

namespace {

// The sliders in the order they are filled: setting, label, range and the decimals of its field.
struct SliderRow {
    const char* variable;
    const char* label;
    float min, max;
    int decimals;
};
// The builder looks rows up here through Find and SetControls fills them from here, so a name
// changed in this table must change in the builder as well; otherwise Find falls back to the first
// entry.
constexpr std::array<SliderRow, 25> kSliders{{
    {"ParticleSize", "Size", 0, 2, 2},
    {"ParticleCount", "Count", 0, 2, 2},
    {"ParticleSmokeCount", "Fog Count", 0, 2, 2},
    {"ParticleStreakletCount", "Streaklet Count", 0, 2, 2},
    {"ParticleOpacity", "Opacity", 0, 1, 2},
    {"ParticleBrightness", "Brightness", 0, 2, 3},
    {"ParticleAlphaFactor", "Alpha Blend", 0, 1, 2},
    {"ParticleAdditiveFactor", "Additive Blend", 0, 1, 2},
    {"FireOpacity", "Fire Opacity", 0, 1, 2},
    {"SmokeOpacity", "Smoke Opacity", 0, 1, 2},
    {"ParticleLifetime", "Lifetime", 0, 5, 2},
    {"ParticleSpeed", "Speed", 0, 2, 2},
    {"ParticleTurbulence", "Turbulence", 0, 2, 2},
    {"StreakletTurbulence", "Streaklet Turbulence", 0, 2, 2},
    {"StreakletLifetime", "Streaklet Lifetime", 0, 2, 2},
    {"StreakletWidth", "Streaklet Width", 0, 2, 2},
    {"StreakletSpeed", "Streaklet Speed", 0, 2, 2},
    {"StreakletOpacity", "Streaklet Opacity", 0, 1, 2},
    {"EvolutionSpeed", "Evolution Speed", 0, 2, 2},
    {"ParticleSpread", "Spread", 0, 2, 2},
    {"TurbulenceFrequency", "Turbulence Frequency", 0, 2, 2},
    {"ParticleRayLength", "Ray Length", 0, 3, 2},
    {"ParticleRayOpacity", "Ray Opacity", 0, 1, 2},
    {"ParticleRayAngle", "Ray Angle", -180, 180, 2},
    {"ParticleRaySpread", "Ray Spread", 0, 180, 2},
}};
constexpr std::array<const char*, 4> kSwitches{"MainParticlesOn", "ParticleRaysOn", "ParticleStreakletsOn",
                                               "ParticleSmokeOn"};
// The position is the segment index and also the place in the groups array of ShowAdvancedOptions,
// so both orders must change together. The texts are the values AdvancedOptionOpen takes.
constexpr std::array<const char*, 5> kGroups{"Turbulence", "Count", "Blending", "Streaklet", "Rays"};

constexpr float kSimpleRowHeight = 3.8f, kAdvancedRowHeight = 14;

// Reuses the row's LayoutElement if it has one, so repeated view changes do not pile up
// components. A null row is ignored.
void SetFlexibleHeight(GameObject* row, float height) {
    if (!row) return;
    Handle<LayoutElement> e = row->GetComponent<LayoutElement>();
    if (!e) e = row->AddComponent<LayoutElement>();
    e->flexibleHeightValue = height;
}

// The container of a group panel that receives a shared row.
Transform* GroupContainer(const Handle<GameObject>& group) {
    // Null for a missing or childless group, and the caller then leaves the row where it is. The
    // first child is the right one because Group creates its rows container before anything else.
    return group && group->transform()->childCount() > 0 ? group->transform()->GetChild(0) : nullptr;
}

}  // namespace

void ParticleSettings::Start() {
    // The builder does not hide the parts of either view, so the view is chosen here before the
    // values are filled.
    ToggleSimpleParticleUI();
    SetControls();
}

void ParticleSettings::RefreshSwitches() {
    for (const char* name : kSwitches)
        if (SwitchControl* row = FindRow<SwitchControl>(name)) {
            // Set silently, so that showing the stored value does not count as a change by the
            // user.
            row->SwitchComponent->SetIsOnWithoutNotify(row->GetCurrentVariableValue());
            row->SwitchComponent->AnimateSwitch(false);
        }
}

void ParticleSettings::SetControls() {
    RefreshSwitches();
    for (const SliderRow& r : kSliders) {
        SliderControl* row = FindRow<SliderControl>(r.variable);
        if (!row) continue;
        const float value = row->GetCurrentVariableValue();
        // Slider and field are both set without notice; otherwise a mere refresh would be reported
        // as an edit.
        if (row->SliderComponent) row->SliderComponent->SetValueWithoutNotify(value);
        if (row->InputFieldComponent)
            row->InputFieldComponent->SetTextWithoutNotify(PanelNumberText::Format(value, r.decimals));
    }
}

// Undoes ShowAdvancedOptions: hides the advanced parts and brings the three shared rows back into
// the column. AdvancedOptionOpen is kept, so the next opening shows the group chosen last.
void ParticleSettings::ToggleSimpleParticleUI() {
    AdvancedOptionsOpen = false;
    SetActive(OpenAdvancedOptionsButton, true);
    SetActive(ParticleSettingsTopSpacer, true);
    SetActive(ParticleSettingsElementSpacer, true);
    SetActive(ParticleLifetimeSliderPanel, false);
    SetActive(ParticleSettingsAdvancedOptionsControlPanel, false);
    // The numbers are the places the builder gives these rows: with the top spacer at 0 and
    // ParticleSize at 3, turbulence stands at 4, count at 5 and opacity at 8.
    const std::array<std::pair<Handle<GameObject>*, int>, 3> shared{
        {{&ParticleTurbulenceSliderPanel, 4}, {&ParticleCountSliderPanel, 5}, {&ParticleOpacitySliderPanel, 8}}};
    if (ParticleSettingsPanel) {
        for (auto& [row, index] : shared)
            if (*row) (*row)->transform()->SetParent(ParticleSettingsPanel->transform(), false);
        // All three are attached first and then placed in rising order. Without them the column
        // runs ParticleSize 3, ParticleBrightness 4, ParticleSpeed 5; turbulence at 4 and count at
        // 5 push the latter two to 6 and 7, so that opacity fits at 8.
        for (auto& [row, index] : shared)
            if (*row) (*row)->transform()->SetSiblingIndex(index);
    }
    for (auto& [row, index] : shared) SetFlexibleHeight(row->Get(), kSimpleRowHeight);
    SetActive(ParticleElementTogglePanel, true);
    for (Handle<GameObject>* group : {&AdvancedTurbulencePanel, &AdvancedCountPanel, &AdvancedBlendingPanel,
                                      &AdvancedStreakletPanel, &AdvancedRaysPanel})
        SetActive(*group, false);
    RefreshSwitches();
}

// Swaps the simple view's parts for the advanced ones, shows the group named by AdvancedOptionOpen
// and moves the shared rows into their groups. It runs again on each group choice, when the rows
// are already in place.
void ParticleSettings::ShowAdvancedOptions() {
    AdvancedOptionsOpen = true;
    SetActive(OpenAdvancedOptionsButton, false);
    SetActive(ParticleElementTogglePanel, false);
    SetActive(ParticleSettingsTopSpacer, false);
    SetActive(ParticleSettingsElementSpacer, false);
    SetActive(ParticleLifetimeSliderPanel, true);
    SetActive(ParticleSettingsAdvancedOptionsControlPanel, true);
    const std::array<Handle<GameObject>*, 5> groups{&AdvancedTurbulencePanel, &AdvancedCountPanel,
                                                    &AdvancedBlendingPanel, &AdvancedStreakletPanel, &AdvancedRaysPanel};
    // With AdvancedOptionOpen at "Count", i is 1 and only AdvancedCountPanel ends up active. A
    // text that matches no group leaves all five panels as they were.
    for (size_t i = 0; i < kGroups.size(); ++i)
        if (AdvancedOptionOpen == kGroups[i])
            for (size_t j = 0; j < groups.size(); ++j) SetActive(*groups[j], i == j);
    // Each shared row takes second place in its group's container, for example ParticleTurbulence
    // just below EvolutionSpeed. The streaklet and rays groups receive none.
    const std::array<std::pair<Handle<GameObject>*, Handle<GameObject>*>, 3> shared{
        {{&ParticleTurbulenceSliderPanel, &AdvancedTurbulencePanel},
         {&ParticleCountSliderPanel, &AdvancedCountPanel},
         {&ParticleOpacitySliderPanel, &AdvancedBlendingPanel}}};
    for (auto& [row, group] : shared) {
        Transform* container = GroupContainer(*group);
        if (!*row || !container) continue;
        (*row)->transform()->SetParent(container, false);
        (*row)->transform()->SetSiblingIndex(1);
        SetFlexibleHeight(row->Get(), kAdvancedRowHeight);
    }
}

void ParticleSettings::AdvancedOptionsControlAction(int index) {
    // The choice is remembered as text, so 2 stores "Blending". An index outside 0 to 4 still
    // opens the advanced view, with the earlier group.
    if (index >= 0 && index < static_cast<int>(kGroups.size())) AdvancedOptionOpen = kGroups[static_cast<size_t>(index)];
    ShowAdvancedOptions();
}

void ParticleSettings::ToggleVFXEmittersAction(int index) {
    if (SceneSingleton* s = SceneSingleton::Instance.Get()) {
        // Only 0 and 1 change the mode; with another index the preferences are still saved and the
        // UI manager is still called.
        if (index == 1) s->VFXEmittersOn = true;
        else if (index == 0) s->VFXEmittersOn = false;
    }
    SavePreferencesLogged();
    if (UIManager* ui = UIManager::Instance.Get()) ui->ToggleVFXEmittersOn(false);
}

void ParticleSettings::ResetParticleSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetParticleSettings();
}

void ParticleSettings::CloseAction() {
    if (AdvancedOptionsOpen) {
        ToggleSimpleParticleUI();
        return;
    }
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseParticleSettings();
}

namespace {

const DefinitionTable& TitleOnly() {
    // The table supplies the title alone; the builder adds the rows itself.
    static const DefinitionTable table{{FixedEntry({std::string("Particle Settings")})}};
    return table;
}

const SliderRow& Find(const char* variable) {
    // Compared as strings, because == on two const char pointers would compare addresses.
    for (const SliderRow& r : kSliders)
        if (std::string(r.variable) == variable) return r;
    // An unknown name gets the label and range of ParticleSize, though ValueRow still names the
    // row by what it was given.
    return kSliders[0];
}

Handle<GameObject> ValueRow(Transform* parent, const char* variable, float height = 40) {
    const SliderRow& r = Find(variable);
    Handle<GameObject> row = FixedPanelParts::SliderRow(parent, variable, r.label, r.min, r.max);
    Sized(row.Get(), height);
    return row;
}

// A group panel: its container of rows as its first child.
Handle<GameObject> Group(Transform* parent, const std::string& name, std::initializer_list<const char*> rows) {
    Handle<GameObject> group = CreateUIObject(name, parent);
    Column(group.Get(), 4);
    Handle<GameObject> container = CreateUIObject(name + " Rows", group->transform());
    Column(container.Get(), 4);
    for (const char* v : rows) ValueRow(container->transform(), v);
    return group;
}

}  // namespace

Handle<GameObject> BuildParticleSettingsPanel() {
    Handle<GameObject> go = BuildFixedPanel<ParticleSettings>("Particle Settings Prefab", TitleOnly(),
                                                              "ParticleSettingsControl", {},
                                                              &ParticleSettings::ResetParticleSettingsAction);
    Handle<ParticleSettings> p = go->GetComponent<ParticleSettings>();
    Transform* column = FixedPanelParts::ScrollingPage(go->transform(), "ParticleSettingsScroll");
    p->ParticleSettingsPanel = column->gameObject();
    p->ParticleSettingsPanel->name = "ParticleSettingsPanel";

    // ToggleSimpleParticleUI relies on the order in which the column's children are made from here
    // on. A row added above ParticleOpacity shifts the shared rows below it, and their numbers
    // there must follow.
    p->ParticleSettingsTopSpacer = Container(column, "ParticleSettingsTopSpacer", 4);
    p->ParticleElementTogglePanel = CreateUIObject("ParticleElementTogglePanel", column);
    Sized(p->ParticleElementTogglePanel.Get(), 36);
    auto line = p->ParticleElementTogglePanel->AddComponent<HorizontalLayoutGroup>();
    line->spacing = 12;
    // These four names must match kSwitches, by which RefreshSwitches finds the rows.
    for (auto [variable, label] : {std::pair{"MainParticlesOn", "Particles"}, std::pair{"ParticleRaysOn", "Rays"},
                                   std::pair{"ParticleStreakletsOn", "Streaklets"}, std::pair{"ParticleSmokeOn", "Fog"}})
        FixedPanelParts::SwitchRow(p->ParticleElementTogglePanel->transform(), variable, label);
    p->ParticleSettingsElementSpacer = Container(column, "ParticleSettingsElementSpacer", 4);
    ValueRow(column, "ParticleSize");
    p->ParticleTurbulenceSliderPanel = ValueRow(column, "ParticleTurbulence");
    p->ParticleCountSliderPanel = ValueRow(column, "ParticleCount");
    ValueRow(column, "ParticleBrightness");
    ValueRow(column, "ParticleSpeed");
    p->ParticleOpacitySliderPanel = ValueRow(column, "ParticleOpacity");
    p->ParticleLifetimeSliderPanel = ValueRow(column, "ParticleLifetime");

    ButtonParts open = BuildButton(column, "OpenAdvancedOptionsButton", "Advanced Options");
    Sized(open.go.Get(), 40);
    open.button->onClick.AddPersistentListener([p] {
        if (p) p->ShowAdvancedOptions();
    });
    p->OpenAdvancedOptionsButton = open.go;

    p->ParticleSettingsAdvancedOptionsControlPanel = Container(column, "ParticleSettingsAdvancedOptionsControlPanel", 40);
    // The segment titles come straight from kGroups, so a clicked index leads back to the same
    // text in AdvancedOptionsControlAction.
    p->ParticleSettingsAdvancedOptionsControl = FixedPanelParts::Segments(
        p->ParticleSettingsAdvancedOptionsControlPanel->transform(), "ParticleSettingsAdvancedOptionsControl",
        {kGroups.begin(), kGroups.end()}, [p](int index) {
            if (p) p->AdvancedOptionsControlAction(index);
        });
    GetRect(p->ParticleSettingsAdvancedOptionsControl.Get())->Stretch(8, 2, 8, 2);
    // Each group is built with its own rows only; the shared ones stay in the column until the
    // advanced view opens. With the seven rows made above, the five groups complete the 25 sliders
    // of kSliders.
    p->AdvancedTurbulencePanel = Group(column, "AdvancedTurbulencePanel",
                                       {"EvolutionSpeed", "TurbulenceFrequency", "ParticleSpread", "StreakletTurbulence"});
    p->AdvancedCountPanel = Group(column, "AdvancedCountPanel", {"ParticleSmokeCount", "ParticleStreakletCount"});
    p->AdvancedBlendingPanel = Group(column, "AdvancedBlendingPanel",
                                     {"ParticleAlphaFactor", "ParticleAdditiveFactor", "FireOpacity", "SmokeOpacity"});
    p->AdvancedStreakletPanel = Group(column, "AdvancedStreakletPanel",
                                      {"StreakletLifetime", "StreakletWidth", "StreakletSpeed", "StreakletOpacity"});
    p->AdvancedRaysPanel = Group(column, "AdvancedRaysPanel",
                                 {"ParticleRayLength", "ParticleRayOpacity", "ParticleRayAngle", "ParticleRaySpread"});

    Handle<GameObject> mode = Container(column, "ToggleVFXEmittersPanel", 40);
    // CPU is segment 0 and GPU segment 1, which ToggleVFXEmittersAction turns into false and true.
    // Neither view hides this row.
    p->ToggleVFXEmittersControl =
        FixedPanelParts::LabelledSegments(mode->transform(), "Processing", "ToggleVFXEmittersControl", {"CPU", "GPU"},
                                          [p](int index) {
                                              if (p) p->ToggleVFXEmittersAction(index);
                                          });
    return go;
}
