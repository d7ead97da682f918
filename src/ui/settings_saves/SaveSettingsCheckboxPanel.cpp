/*
 * Builds the grouped checkbox rows and keeps them in step with the owner's list, which holds the
 * real ticks; the toggles are only a copy. CreateControls makes a group for each settings
 * category, SetControls then hides what is not listed and copies ticks and texts, and
 * UpdatePanelLayout adds up the heights of what is left. A tap travels from a row or group through
 * UIManager to the owner. Because SetControls changes toggles itself, it holds a guard that makes
 * the reset panel ignore the callbacks this causes.
 */
#include "ui/settings_saves/SaveSettingsCheckboxPanel.h"

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "playback/MIDIControl.h"
#include "settings/MIDIControlSettings.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/settings_panels/dynamic/DynamicUIGroupPanel.h"
#include "ui/settings_saves/ResetSettings.h"
#include "ui/settings_saves/SaveUI.h"
#include "ui/settings_saves/SettingsValueText.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

float Height(GameObject* go) {
    return DynamicUIGroupPanel::MeasuredHeight(go);
}

// A missing object or one without a vertical layout group counts as having no spacing.
float Spacing(GameObject* go) {
    if (!go) return 0;
    auto layout = go->GetComponent<VerticalLayoutGroup>();
    return layout ? layout->spacing : 0;
}

void SetHeight(Component* c, float height) {
    GetRect(c)->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}

// Clears the owners' tap guards while the toggles are set from code, and restores them on every exit.
class CallbackGuard {
  public:
    // Either owner may be null, as the panel can serve just one of them.
    CallbackGuard(SaveUI* save, ResetSettings* reset) : save_(save), reset_(reset) {
        if (save_) save_->ToggleCallbacksOn = false;
        if (reset_) reset_->ToggleCallbacksOn = false;
    }
    // Sets the flags to true whatever they were before, so guards must not be nested: the inner
    // one would turn callbacks back on too early.
    ~CallbackGuard() {
        if (save_) save_->ToggleCallbacksOn = true;
        if (reset_) reset_->ToggleCallbacksOn = true;
    }
    // A copy would restore the flags when it is destroyed, while the first guard is still meant to
    // hold them off.
    CallbackGuard(const CallbackGuard&) = delete;
    CallbackGuard& operator=(const CallbackGuard&) = delete;

  private:
    SaveUI* save_;
    ResetSettings* reset_;
};

// A missing label gives an empty string, so callers need no check of their own.
std::string Text(const Handle<Label>& label) {
    return label ? label->text : std::string();
}

}  // namespace

// The label text is the row's only identity: stripped of spaces it becomes the name the owner
// looks up. Changing the shown text to something else would break that match.
void SaveSettingsCheckbox::CheckboxTapped() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui || !Checkbox) return;
    const std::string name = Preferences::RemoveSpaces(Text(VariableText));
    const bool on = Checkbox->isOn();
    if (::SaveUI* save = ui->SaveUI.Get()) save->SettingsCheckboxTapped(name, on);
    if (::ResetSettings* reset = ui->ResetSettings.Get()) reset->SettingsCheckboxTapped(name, on);
}

void SaveSettingsCheckboxGroup::CategoryCheckboxTapped() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui || !CategoryCheckbox) return;
    const bool on = CategoryCheckbox->isOn();
    // The local copy stays valid even if handling the tap changes or rebuilds this group.
    const std::vector<std::string> names = SettingsVariables;
    if (::SaveUI* save = ui->SaveUI.Get()) save->CategoryCheckboxTapped(names, on);
    if (::ResetSettings* reset = ui->ResetSettings.Get()) reset->CategoryCheckboxTapped(names, on);
}

// Minimised, the group is as high as its first control, the heading. Expanded, it is the sum of
// its active rows plus the gaps between them: three rows of 30 with a spacing of 5 give 90 + 10 =
// 100. PanelHeight is written only when expanded.
void SaveSettingsCheckboxGroup::UpdatePanelLayout() {
    if (isMinimized) {
        const float first =
            !ControlObjects.empty() && ControlObjects[0] ? Height(ControlObjects[0].Get()) : 0;
        SetHeight(this, first);
    } else {
        PanelHeight = 0;
        int active = 0;
        for (auto& entry : ControlObjects) {
            // Rows that SetControls has hidden take no space.
            if (!entry || !entry->activeInHierarchy()) continue;
            PanelHeight += Height(entry.Get());
            ++active;
        }
        if (active >= 2) PanelHeight += Spacing(VerticalLayoutPanel.Get()) * static_cast<float>(active - 1);
        SetHeight(this, PanelHeight);
    }
    if (MinimizeButton) {
        const Vector3 e = transform()->eulerAngles();
        // Only the z angle shows the state, 0 when minimised and -90 when expanded; x and y follow
        // the group.
        MinimizeButton->transform()->SetEulerAngles({e.x, e.y, isMinimized ? 0.0f : -90.0f});
    }
}

void SaveSettingsCheckboxGroup::MinimizeButtonAction() {
    ::SaveSettingsCheckboxPanel* panel = SaveSettingsCheckboxPanel.Get();
    if (panel) {
        // The height and scroll position must be recorded before the state flips, because the
        // panel's layout uses them to keep the same content at the top of the view.
        panel->OldPanelHeight = panel->PanelHeight;
        if (panel->scrollRect) panel->OldScrollPosition = panel->scrollRect->verticalNormalizedPosition();
    }
    isMinimized = !isMinimized;
    // The panel's layout also lays out each active group, this one included, so the direct call is
    // needed only without a panel.
    if (panel)
        panel->UpdatePanelLayout();
    else
        UpdatePanelLayout();
}

void SaveSettingsCheckboxPanel::Awake() {
    if (UIManager* ui = UIManager::Instance.Get()) {
        // Copied only when set, so an owner handle already given to this panel is not cleared.
        if (ui->SaveUI) SaveUI = ui->SaveUI;
        if (ui->ResetSettings) ResetSettings = ui->ResetSettings;
    }
}

// Throws away the old controls and builds new ones for all categories. Filtering by the listed
// names is left to SetControls, so a changed list needs no rebuild.
void SaveSettingsCheckboxPanel::CreateControls() {
    ControlObjects.clear();
    // The fallback loop walks a copy of the child list, so destroying children cannot upset the
    // iteration.
    if (VerticalLayoutPanel) {
        if (NoteAnimation* notes = NoteAnimation::Instance.Get())
            notes->RemoveAllChildren(VerticalLayoutPanel.Get());
        else
            for (Transform* child : std::vector<Transform*>(VerticalLayoutPanel->transform()->children()))
                Destroy(child->gameObject());
    }
    PanelHeight = 0;
    Transform* content = VerticalLayoutPanel ? VerticalLayoutPanel->transform() : transform();

    auto spacer = CreateUIObject("");
    GetRect(spacer.Get())->SetSizeDelta({10, 8});
    spacer->transform()->SetParent(content, true);
    spacer->transform()->localScale = {1, 1, 1};
    // The spacer is kept with the groups so that its height is counted in the layout. SetControls
    // passes over it because it has no group component.
    ControlObjects.push_back(spacer);

    // Points at the owner's own list, so later changes to it are seen without setting the pointer
    // again. The list must outlive its use here.
    if (SaveUI) Variables = &SaveUI->settingsInSave;
    if (ResetSettings && Preferences) {
        // Kept in a member because Variables still points to it after this method returns. When
        // both owners are set, this list replaces the one above.
        ownVariables_ = Preferences->GetAllSettings(true);
        Variables = &ownVariables_;
    }
    if (!Preferences) return;

    for (const std::string& category : Preferences->SettingsCategories) {
        Handle<GameObject> groupObject = Instantiate(CheckboxGroupPanelPrefab);
        if (!groupObject) continue;
        auto group = groupObject->GetComponent<SaveSettingsCheckboxGroup>();
        if (!group) continue;
        group->SettingsCategory = category;
        for (const std::string& display : Preferences->GetCategoryVariables(category)) {
            // The group keeps names without spaces for matching, while the row is given the
            // display name to show.
            group->SettingsVariables.push_back(Preferences::RemoveSpaces(display));
            CreateCheckboxControl(display, *group);
        }
        if (group->CategoryText) group->CategoryText->SetText(category);
        groupObject->transform()->SetParent(content, true);
        groupObject->transform()->localScale = {1, 1, 1};
        // MinimizeButtonAction needs this link to lay out the whole panel and hold the scroll
        // position.
        group->SaveSettingsCheckboxPanel = Handle<SaveSettingsCheckboxPanel>(this);
        ControlObjects.push_back(groupObject);
        group->isMinimized = true;
    }

    auto last = CreateUIObject("");
    GetRect(last.Get())->SetSizeDelta({10, 8});
    last->transform()->SetParent(content, true);
    last->transform()->localScale = {1, 1, 1};
    ControlObjects.push_back(last);
}

void SaveSettingsCheckboxPanel::CreateCheckboxControl(const std::string& settingName,
                                                      SaveSettingsCheckboxGroup& group) {
    Handle<GameObject> row = Instantiate(CheckboxControlPrefab);
    if (!row) return;
    row->name = "Settings Checkbox";
    // Appended, so the heading already in the group stays first, which the minimised height
    // depends on.
    group.ControlObjects.push_back(row);
    Transform* parent =
        group.VerticalLayoutPanel ? group.VerticalLayoutPanel->transform() : group.transform();
    row->transform()->SetParent(parent, false);
    row->transform()->localScale = {1, 1, 1};
    if (auto c = row->GetComponent<SaveSettingsCheckbox>())
        if (c->VariableText) c->VariableText->SetText(settingName);
}

// `name` must come without spaces, as only the listed side is stripped here. Without a list
// nothing counts as listed.
bool SaveSettingsCheckboxPanel::Listed(const std::string& name) const {
    if (!Variables) return false;
    // Saves may list display names: both forms compare without spaces.
    return std::any_of(Variables->begin(), Variables->end(),
                       [&](const std::string& v) { return Preferences::RemoveSpaces(v) == name; });
}

// Collects the stored, default and live texts as far as they apply, then picks two by owner. A
// value that is not found becomes an empty string and overwrites the label, so no old text
// remains.
void SaveSettingsCheckboxPanel::WriteValueTexts(SaveSettingsCheckbox& row, const std::string& name) {
    const auto text = [&name](const SettingsValueText::FieldReader& holder) {
        return SettingsValueText::Text(name, holder).value_or(std::string());
    };
    const auto& record = TonelumeSettingsSave::Fields();
    std::string stored, defaults, live;
    // While a new save is being created there is no stored value to show, so that text stays
    // blank.
    if (SaveUI && !SaveUI->CreatingNewSave && SaveUI->CurrentSave)
        stored = text(SettingsValueText::ReaderOf(record, *SaveUI->CurrentSave));
    if (ResetSettings) {
        // Built once on first use and then shared by all rows.
        static const TonelumeSettingsSave fresh;
        defaults = text(SettingsValueText::ReaderOf(record, fresh));
    }
    // The scene state is asked first and the MIDI settings only if it lacks the name.
    if (SceneSingleton && ::SceneSingleton::Fields().Has(name))
        live = text(SettingsValueText::ReaderOf(::SceneSingleton::Fields(), *SceneSingleton.Get()));
    else if (MIDIControl && MIDIControlSettings::Fields().Has(name))
        live = text(SettingsValueText::ReaderOf(MIDIControlSettings::Fields(), static_cast<const MIDIControlSettings&>(*MIDIControl.Get())));
    // The same two labels change meaning with the owner: stored and live for the save and load
    // panel, live and default for the reset panel.
    if (SaveUI) {
        if (row.SaveValueText) row.SaveValueText->SetText(stored);
        if (row.CurrentValueText) row.CurrentValueText->SetText(live);
    } else {
        if (row.SaveValueText) row.SaveValueText->SetText(live);
        if (row.CurrentValueText) row.CurrentValueText->SetText(defaults);
    }
}

void SaveSettingsCheckboxPanel::SetControls(bool updateValueTexts) {
    // Must be in place before the first toggle is set, and it is released on the early return as
    // well.
    CallbackGuard guard(SaveUI.Get(), ResetSettings.Get());
    if (!Preferences) return;

    // A category is shown when at least one of its settings is listed; the break keeps it from
    // being added twice.
    std::vector<std::string> shown;
    for (const std::string& category : Preferences->SettingsCategories)
        for (const std::string& display : Preferences->GetCategoryVariables(category))
            if (Listed(Preferences::RemoveSpaces(display))) {
                shown.push_back(category);
                break;
            }

    for (auto& entry : ControlObjects) {
        if (!entry) continue;
        auto group = entry->GetComponent<SaveSettingsCheckboxGroup>();
        if (!group) continue;
        entry->SetActive(std::find(shown.begin(), shown.end(), group->SettingsCategory) != shown.end());
        bool anyTicked = false;
        for (auto& rowObject : group->ControlObjects) {
            if (!rowObject) continue;
            auto row = rowObject->GetComponent<SaveSettingsCheckbox>();
            // Entries without this component are left as they are, neither hidden nor counted.
            if (!row) continue;
            const std::string name = Preferences::RemoveSpaces(Text(row->VariableText));
            if (!Listed(name)) {
                // A hidden row is skipped before the ticks are read, so it cannot turn on its
                // category checkbox.
                rowObject->SetActive(false);
                continue;
            }
            rowObject->SetActive(true);
            if (SaveUI)
                for (const SettingsSaveListEntry& e : SaveUI->settingsOnList)
                    if (Preferences::RemoveSpaces(e.VariableName) == name) {
                        if (row->Checkbox) row->Checkbox->SetIsOn(e.Included);
                        anyTicked = anyTicked || e.Included;
                    }
            // Runs after the block for the save and load panel, so if both owners list the
            // setting, the reset panel's tick is the one that stays.
            if (ResetSettings)
                for (const ScrollerRowData& r : ResetSettings->settingsScrollerList)
                    if (Preferences::RemoveSpaces(r.Name) == name) {
                        if (row->Checkbox) row->Checkbox->SetIsOn(r.CheckboxOn);
                        anyTicked = anyTicked || r.CheckboxOn;
                    }
            if (updateValueTexts) WriteValueTexts(*row, name);
        }
        // One ticked row is enough: with 1 of 5 ticked the category shows as on, and tapping it
        // then sends off for all 5.
        if (group->CategoryCheckbox) group->CategoryCheckbox->SetIsOn(anyTicked);
    }
}

// Sizes the content and keeps the same distance scrolled from the top. With a viewport of 200, an
// old height of 1000 and an old position of 0.75, the offset is 800 * 0.25 = 200. If the content
// is now 600 high the range is 400, and the new position is 1 - 200 / 400 = 0.5.
void SaveSettingsCheckboxPanel::UpdatePanelLayout() {
    RectTransform* own = GetRect(this);
    const float viewport = own->height() - 20;
    const float topOffset = (OldPanelHeight - viewport) * std::clamp(1 - OldScrollPosition, 0.0f, 1.0f);
    PanelHeight = 0;
    int counted = 0;
    for (auto& entry : ControlObjects) {
        if (!entry || !entry->activeInHierarchy()) continue;
        // The group has to set its own height before it is measured on the next line.
        if (auto group = entry->GetComponent<SaveSettingsCheckboxGroup>()) group->UpdatePanelLayout();
        PanelHeight += Height(entry.Get());
        ++counted;
    }
    if (counted >= 2) PanelHeight += Spacing(VerticalLayoutPanel.Get()) * static_cast<float>(counted - 1);
    if (VerticalLayoutPanelRT)
        VerticalLayoutPanelRT->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, PanelHeight);
    // The new content height must be in effect before the scroll position is set, since that
    // position is a fraction of the scrollable range.
    LayoutRebuilder::ForceRebuildLayoutImmediate(own);
    // OldPanelHeight starts at 0 and is recorded by MinimizeButtonAction, so a layout before that
    // leaves the scroll position alone.
    if (OldPanelHeight > 0 && scrollRect) {
        // Content no taller than the view has nowhere to scroll: it stays at the top.
        const float range = PanelHeight - viewport;
        // The clamp covers an offset larger than the new range, which lands at the bottom, and a
        // negative one from old content shorter than the view, which lands at the top.
        scrollRect->SetVerticalNormalizedPosition(range > 0 ? std::clamp(1 - topOffset / range, 0.0f, 1.0f)
                                                            : 1.0f);
    }
}
