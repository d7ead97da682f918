// The settings saves, the preset gallery and the reset panel, operated through the UI event system
// of the headless settings canvas as a user does: buttons clicked, names typed, rows tapped.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/main_queue.h"
#include "platform/ui/ui.h"
#include "support/canvas_shot.h"
#include "support/file_sync_calls.h"
#include "support/ui_typing.h"
#include "ui/phone_ui_scene.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/settings_saves/ResetSettings.h"
#include "ui/settings_saves/SaveSettingsCheckboxPanel.h"
#include "ui/settings_saves/SaveUI.h"
#include "ui/settings_saves/SettingsValueText.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/SettingsIndicator.h"
#include "ui/shell/TonelumeCellView.h"
#include "ui/shell/TonelumeScrollerController.h"

namespace {

// Operates the settings-save window, the preset gallery and the reset panel by clicking, then
// checks the result in the live state, in the panel's own lists and in the files on disk. The
// scene, its state, preferences, file-dialog requests and alert access come from the base fixture;
// the helpers here find controls by object name or shown text. A test prepares files and state
// first, opens the panel, runs frames and only then takes references to it. Those references last
// as long as the panel: the close button empties the handles they came from.
class SettingsSavesTest : public PhoneUISceneTest {
  protected:
    using PhoneUISceneTest::Click;
    // An empty handle is passed on as a null object instead of being dereferenced here. The
    // using-declaration above is needed because this overload would otherwise hide the inherited
    // ones.
    void Click(const Handle<Button>& b) { Click(b ? b->gameObject() : nullptr); }
    // A button of an open panel by its object name.
    void ClickNamed(GameObject* panel, const std::string& name) {
        // Inactive buttons are collected too and then filtered by activeInHierarchy, so a hidden
        // button of the same name is passed over and the first shown one is clicked.
        for (auto& b : panel->GetComponentsInChildren<Button>(true))
            if (b->gameObject()->name == name && b->gameObject()->activeInHierarchy()) return Click(b);
        // FAIL returns from this helper only, so the calling test records the failure and carries
        // on with its next line.
        FAIL() << "no shown button " << name;
    }
    // The checkbox row of a setting by its display name.
    SaveSettingsCheckbox* Row(SaveSettingsCheckboxPanel& panel, const std::string& display) {
        // Inactive rows are searched as well, rows without a label are skipped, and the first
        // match wins. The text must match the display name, such as "Note Size", not the variable
        // name "NoteSize".
        for (auto& r : panel.gameObject()->GetComponentsInChildren<SaveSettingsCheckbox>(true))
            if (r->VariableText && r->VariableText->text == display) return r.Get();
        return nullptr;
    }
    // The cell shown for a row of a list controller.
    TonelumeCellView* Cell(TonelumeScrollerController& c, int row) {
        // Rows count from 0 in data order. The cast gives null for a cell of another type, and the
        // tests use the result at once, so frames have to run after opening a panel before a cell
        // is asked for.
        return dynamic_cast<TonelumeCellView*>(c.myScroller->GetCellViewAtDataIndex(row));
    }
    // Binary mode keeps line endings as they are, so comparisons are byte for byte. A file that
    // can't be opened reads as an empty string, so existence has to be checked separately.
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    Image Draw(const std::string& name) { return DrawCanvasShot(1280, 720, name); }
    // Pixels brighter than the panels' dark background: text and controls.
    static int BrightPixels(const Image& img) {
        // Samples every second pixel both ways, which is 640 x 360 = 230400 samples of a 1280 x
        // 720 shot. The average is an integer division and must exceed 150: a channel sum of 452
        // gives 150 and is not counted, 453 gives 151 and is.
        int n = 0;
        for (int y = 0; y < img.height; y += 2)
            for (int x = 0; x < img.width; x += 2) {
                const uint8_t* c = img.At(x, y);
                if ((c[0] + c[1] + c[2]) / 3 > 150) ++n;
            }
        return n;
    }
};

// Each panel is closed before the next one opens, so the bright pixels counted belong to one panel
// at a time.
TEST_F(SettingsSavesTest, ThePanelsDrawTheirTextsAndControls) {
    state->UseDesktopUI = false;
    // The layout switch is only a flag in the state; the scaler is told to follow it before
    // anything is drawn.
    ui->UpdateCanvasScaler();
    // Gives the save list a row to draw.
    prefs->SaveSettingsXML("Evening", false, false, false);
    ui->OpenSaveUIPanel();
    Frames(3);
    EXPECT_GT(BrightPixels(Draw("save-ui")), 500);
    ClickNamed(ui->SaveUIPanel.Get(), "CloseButton");
    ui->OpenResetSettingsPanel();
    Frames(3);
    EXPECT_GT(BrightPixels(Draw("reset-settings")), 500);
    ClickNamed(ui->ResetSettingsPanel.Get(), "CloseButton");
    // The folder must exist before the copy, since copy_file does not create it and throws on
    // failure. The sample is in place before the gallery opens, so the gallery has an entry to
    // list.
    std::filesystem::create_directories(ui->PresetNoteSampleDirectory);
    std::filesystem::copy_file(
        std::string(TONELUME_ASSETS) + "/sample preset/sample preset note/default.tlsettings",
        ui->PresetNoteSamplePath + "Default.tlsettings");
    ui->OpenPresetGallery();
    Frames(3);
    EXPECT_GT(BrightPixels(Draw("preset-gallery")), 500);
}

// Follows one save through its whole life: choose settings, name the file, meet a name clash,
// change the live values, apply the save. The three values set first differ from the ones set
// later, so finding them again proves that they came from the file.
TEST_F(SettingsSavesTest, ASavedSettingsSaveBringsBackTheSettingsChangedAfterIt) {
    state->NoteSize = 1.25f;
    state->NoteOpacity = 0.9f;
    state->NoteStyle = "pianoRoll";
    // The phone layout's indicator bar carries the Save button.
    state->UseDesktopUI = false;
    ui->ShowSettingsIndicator();
    Frames(1);
    ASSERT_TRUE(ui->SettingsIndicatorPanel);
    ClickNamed(ui->SettingsIndicatorPanel.Get(), "SaveButton");
    Frames(1);
    ASSERT_TRUE(ui->SaveUI);
    SaveUI& saves = *ui->SaveUI;
    ClickNamed(ui->SaveUIPanel.Get(), "NewSaveButton");
    EXPECT_TRUE(saves.CreatingNewSave);
    EXPECT_EQ(saves.TitleComponent->text, "Select New Save Settings");
    ClickNamed(ui->SaveUIPanel.Get(), "SelectNoneButton");
    // An assertion rather than an expectation, because the exact comparisons of ticked variables
    // below only make sense from an empty selection.
    ASSERT_TRUE(saves.GetSavedVariables().empty()) << "Select None unticks every setting";
    // One setting ticked in its opened group, then the whole note category by its checkbox.
    auto groupOf = [](SaveSettingsCheckbox* row) {
        // The group component sits two levels above the row, so the walk goes through the row's
        // container to the group's own object.
        return row->transform()
            ->parent()
            ->parent()
            ->gameObject()
            ->GetComponent<SaveSettingsCheckboxGroup>()
            .Get();
    };
    SaveSettingsCheckbox* particleRow = Row(*saves.SaveSettingsCheckboxPanel, "Particle Opacity");
    ASSERT_NE(particleRow, nullptr);
    SaveSettingsCheckboxGroup* particles = groupOf(particleRow);
    Click(particles->MinimizeButton.Get());
    EXPECT_FALSE(particles->isMinimized);
    Click(particleRow->Checkbox->gameObject());
    // Compares the whole list, so opening the group must not have ticked anything besides the one
    // row clicked.
    EXPECT_EQ(saves.GetSavedVariables(), std::vector<std::string>{"ParticleOpacity"});
    EXPECT_TRUE(particles->CategoryCheckbox->isOn()) << "a ticked row ticks its category";
    Click(particleRow->Checkbox->gameObject());
    // Unticking the only ticked row has to clear its category too, which shows that the category
    // checkbox follows its rows in both directions.
    EXPECT_TRUE(saves.GetSavedVariables().empty());
    EXPECT_FALSE(particles->CategoryCheckbox->isOn());
    Click(particles->MinimizeButton.Get());
    SaveSettingsCheckboxGroup* notes = groupOf(Row(*saves.SaveSettingsCheckboxPanel, "Note Size"));
    Click(notes->CategoryCheckbox->gameObject());
    // Kept for two later checks: that the category checkbox ticked its rows, and that the written
    // file lists the same variables.
    const std::vector<std::string> ticked = saves.GetSavedVariables();
    for (const char* name : {"NoteSize", "NoteOpacity", "NoteStyle"})
        EXPECT_NE(std::find(ticked.begin(), ticked.end(), name), ticked.end()) << name;
    // The particle setting was ticked and unticked again, so no trace of it may remain in the
    // selection.
    EXPECT_EQ(std::find(ticked.begin(), ticked.end(), "ParticleOpacity"), ticked.end());
    ClickNamed(ui->SaveUIPanel.Get(), "SaveButton");
    ASSERT_TRUE(Alert());
    EXPECT_EQ(AlertTitle(), "Save Settings");
    EXPECT_EQ(Alert()->modalWindowInputField1Component->text(), "Tonelume Settings");
    // Replaces the suggested name directly in the field; the OK click then takes whatever the
    // field holds.
    Alert()->modalWindowInputField1Component->SetText("Evening");
    Click(Alert()->modalWindowOkButton);

    const std::string file = ui->settingsSavePath + "Evening.tlsettings";
    ASSERT_TRUE(Exists(file));
    // Vector equality covers the order as well as the names, so the file must list the variables
    // just as the panel returned them.
    EXPECT_EQ(TonelumeSettingsSave::Load(file).SavedVariables, ticked);
    EXPECT_FALSE(saves.CreatingNewSave) << "a written save returns to browsing";
    EXPECT_EQ(saves.settingsSaveFiles, std::vector<std::string>{"Evening"});
    EXPECT_EQ(saves.selectedSettingsSaveIndex, 0);

    // The same name again: nothing is written and the name dialog comes back with the clash text.
    ClickNamed(ui->SaveUIPanel.Get(), "NewSaveButton");
    ClickNamed(ui->SaveUIPanel.Get(), "SaveButton");
    Alert()->modalWindowInputField1Component->SetText("Evening");
    // Read just before OK is clicked, so the comparison below shows that the refused save left the
    // existing file untouched.
    const std::string before = Bytes(file);
    Click(Alert()->modalWindowOkButton);
    EXPECT_EQ(AlertTitle(), "Save Settings");
    EXPECT_EQ(AlertText(),
              "There is already a save file with that name. \n\nPlease choose a different name.");
    // The dialog returns with the rejected name still in it, so the user can edit it rather than
    // start over.
    EXPECT_EQ(Alert()->modalWindowInputField1Component->text(), "Evening");
    EXPECT_EQ(Bytes(file), before);
    // A name that would leave the folder is refused the same way.
    Alert()->modalWindowInputField1Component->SetText("../Escape");
    Click(Alert()->modalWindowOkButton);
    // The path checked resolves to the folder above the saves, which is where a file would land if
    // the name were simply joined to the folder.
    EXPECT_FALSE(Exists(ui->settingsSavePath + "../Escape.tlsettings"));
    // The refused name leaves the dialog open. This cancels the dialog, and the next click uses
    // the save window's own CancelButton.
    Click(Alert()->modalWindowCancelButton);
    ClickNamed(ui->SaveUIPanel.Get(), "CancelButton");

    prefs->NumericVariableUpdate("NoteSize", 2.5f, false);
    prefs->NumericVariableUpdate("NoteOpacity", 0.3f, false);
    prefs->StringVariableUpdate("NoteStyle", "outline");
    // Makes sure the live value really moved away from the saved 1.25; otherwise the checks after
    // applying would pass without any work done.
    ASSERT_EQ(state->NoteSize, 2.5f);

    // "Evening" is the only save, so it is row 0.
    Click(Cell(*saves.SettingsSaveScrollerController, 0)->gameObject());
    ClickNamed(ui->SaveUIPanel.Get(), "ApplyButton");
    // ApplyButton opens a list of settings to confirm; the saved values reach the state through
    // that list's OK button.
    ModalWindowScrollSelection* list = ui->ModalWindowScrollSelection.Get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->modalWindowScrollerTitle->text, "Apply Settings");
    Click(list->modalWindowScrollerOkButton);
    Frames(3);

    EXPECT_FLOAT_EQ(state->NoteSize, 1.25f);
    EXPECT_FLOAT_EQ(state->NoteOpacity, 0.9f);
    EXPECT_EQ(state->NoteStyle, "pianoRoll");
    // Applying must also reach the preferences file, so the values are loaded back from disk and
    // not just read from the state.
    const TonelumeSettingsSave written = TonelumeSettingsSave::Load(PreferencesFile());
    EXPECT_FLOAT_EQ(written.NoteSize, 1.25f);
    EXPECT_FLOAT_EQ(written.NoteOpacity, 0.9f);
    EXPECT_EQ(written.NoteStyle, "pianoRoll");

    ClickNamed(ui->SaveUIPanel.Get(), "CloseButton");
    // Both the component and its panel object are gone, so the reference taken earlier must not be
    // used from here on.
    EXPECT_FALSE(ui->SaveUI);
    EXPECT_FALSE(ui->SaveUIPanel);
}

TEST_F(SettingsSavesTest, ASavedSettingsFileIsExportedAndImportedThroughTheFileDialogs) {
    state->NoteOpacity = 0.7f;
    prefs->SaveSettingsXML("Travel", false, false, false);
    ui->OpenSaveUIPanel();
    Frames(2);
    SaveUI& saves = *ui->SaveUI;
    // With a single save in the list, ExportButton below works without a row being clicked first.
    ASSERT_EQ(saves.settingsSaveFiles, std::vector<std::string>{"Travel"});
    ClickNamed(ui->SaveUIPanel.Get(), "ExportButton");
    // The requests pile up over the test: one after Export, two after Import. Each count shows
    // that the click asked for exactly one file dialog.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].defaultName, "Travel");
    EXPECT_EQ(requests[0].extension, "tlsettings");
    // The copy gets another name, so importing it later does not clash with "Travel", which is
    // still in the saves folder.
    const std::string exported = (outside / "Travel copy.tlsettings").string();
    Answer({exported});
    Frames(1);
    const std::string source = ui->settingsSavePath + "Travel.tlsettings";
    ASSERT_TRUE(Exists(exported));
    EXPECT_EQ(Bytes(exported), Bytes(source));
    EXPECT_EQ(AlertTitle(), "Settings File Exported");
    Click(Alert()->modalWindowOkButton);

    ClickNamed(ui->SaveUIPanel.Get(), "ImportButton");
    ASSERT_EQ(requests.size(), 2u);
    Answer({exported});
    Frames(1);
    const std::string imported = ui->settingsSavePath + "Travel copy.tlsettings";
    ASSERT_TRUE(Exists(imported));
    EXPECT_EQ(Bytes(imported), Bytes(exported));
    EXPECT_EQ(AlertTitle(), "Settings File Imported");
    // Looks the name up through the selected index instead of a fixed row, so the check holds
    // wherever the list places the imported file.
    EXPECT_EQ(saves.settingsSaveFiles[static_cast<size_t>(saves.selectedSettingsSaveIndex)], "Travel copy");
    Click(Alert()->modalWindowOkButton);
    ASSERT_TRUE(ui->ModalWindowScrollSelection);
    EXPECT_EQ(ui->ModalWindowScrollSelection->modalWindowScrollerTitle->text, "Apply Settings");
}

// An imported settings file with one value of the wrong type is read but for that value, which
// the import names and which is neither offered nor applied.
TEST_F(SettingsSavesTest, AnImportedFileWithOneUnreadableValueAppliesTheRestAndNamesIt) {
    // Both live values differ from those in the file, 0.4 against 0.9 and 1.25 against 2, so an
    // applied value can be told from one left alone.
    state->NoteOpacity = 0.4f;
    state->NoteSize = 1.25f;
    TonelumeSettingsSave other;
    other.NoteOpacity = 0.9f;
    other.NoteSize = 2;
    std::string text = other.ToXml();
    const std::string size = "<NoteSize>2</NoteSize>";
    // Guards the replacement below: if the value were written in another form, find would return
    // npos and replace would throw.
    ASSERT_NE(text.find(size), std::string::npos);
    text.replace(text.find(size), size.size(), "<NoteSize>large</NoteSize>");
    const std::string outsideFile = (outside / "Shared.tlsettings").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the import reads it.
    std::ofstream(outsideFile, std::ios::binary) << text;

    ui->OpenSaveUIPanel();
    Frames(2);
    ClickNamed(ui->SaveUIPanel.Get(), "ImportButton");
    ASSERT_FALSE(requests.empty());
    Answer({outsideFile});
    Frames(1);
    ASSERT_EQ(AlertTitle(), "Settings File Imported");
    EXPECT_NE(AlertText().find("could not be read and are left out: <b>NoteSize</b>"), std::string::npos)
        << AlertText();
    Click(Alert()->modalWindowOkButton);  // "Apply"
    ModalWindowScrollSelection* list = ui->ModalWindowScrollSelection.Get();
    ASSERT_NE(list, nullptr);
    // Accepts the list as offered, without touching a tick, so what is applied is the importer's
    // own choice.
    Click(list->modalWindowScrollerOkButton);
    Frames(3);
    EXPECT_FLOAT_EQ(state->NoteOpacity, 0.9f) << "the rest is applied";
    EXPECT_FLOAT_EQ(state->NoteSize, 1.25f) << "the unread value is not";
    EXPECT_FLOAT_EQ(TonelumeSettingsSave::Load(PreferencesFile()).NoteOpacity, 0.9f);
}

// Removing index 2 of three saves leaves indices 0 and 1, so the old selection would point past
// the end and has to move to 1.
TEST_F(SettingsSavesTest, DeletingTheLastSaveSelectsTheNewLastOne) {
    for (const char* name : {"A", "B", "C"}) prefs->SaveSettingsXML(name, false, false, false);
    ui->OpenSaveUIPanel();
    Frames(2);
    SaveUI& saves = *ui->SaveUI;
    Click(Cell(*saves.SettingsSaveScrollerController, 2)->gameObject());
    ClickNamed(ui->SaveUIPanel.Get(), "DeleteButton");
    EXPECT_EQ(AlertTitle(), "Delete Settings Save File");
    // Naming C shows that the click on row 2 changed the selection, before OK removes the file.
    EXPECT_EQ(AlertText(), "Are you sure you want to delete this Save File?\r\n\r\nC");
    Click(Alert()->modalWindowOkButton);
    EXPECT_FALSE(Exists(ui->settingsSavePath + "C.tlsettings"));
    EXPECT_EQ(saves.settingsSaveFiles, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(saves.selectedSettingsSaveIndex, 1);
}

TEST_F(SettingsSavesTest, ASamplePresetAppliesAtOnceAndRevertBringsTheOpeningSettingsBack) {
    state->UseDesktopUI = false;
    // These two values are what the gallery finds when it opens, and so what Revert has to bring
    // back at the end.
    state->NoteStyle = "pianoRoll";
    state->NoteOpacity = 1.0f;
    std::filesystem::create_directories(ui->PresetNoteSampleDirectory);
    std::filesystem::copy_file(
        std::string(TONELUME_ASSETS) + "/sample preset/sample preset note/soft outline.tlsettings",
        ui->PresetNoteSamplePath + "Soft Outline.tlsettings");
    std::filesystem::copy_file(
        std::string(TONELUME_ASSETS) + "/sample preset/sample preset note/default.tlsettings",
        ui->PresetNoteSamplePath + "Default.tlsettings");
    ui->OpenPresetGallery();
    Frames(2);
    ASSERT_TRUE(ui->PresetGallery);
    PresetGallery& gallery = *ui->PresetGallery;
    EXPECT_EQ(gallery.gameObject()->name, "Preset Gallery Prefab");
    // "Default" is listed first although it was copied in second, so the rows do not follow the
    // order of copying. Row 1 is therefore "Soft Outline".
    ASSERT_EQ(gallery.settingsSaveFiles, (std::vector<std::string>{"Default", "Soft Outline"}));
    Click(Cell(*gallery.SettingsSaveScrollerController, 1)->gameObject());
    // No confirmation list comes in between here, unlike applying a save: the click on the row
    // changes the state itself.
    EXPECT_EQ(state->NoteStyle, "outline");
    EXPECT_FLOAT_EQ(state->NoteOpacity, 0.8f);
    EXPECT_TRUE(state->NoteOutlineOn);
    EXPECT_EQ(TonelumeSettingsSave::Load(PreferencesFile()).NoteStyle, "outline");

    // Save takes the first free name and selects it; Delete refuses the sample and removes the user preset.
    ClickNamed(ui->PresetGalleryPanel.Get(), "SaveButton");
    ASSERT_TRUE(Exists(ui->PresetNotePath + "Note Preset.tlsettings"));
    EXPECT_TRUE(TonelumeSettingsSave::Load(ui->PresetNotePath + "Note Preset.tlsettings").IsNotePreset);
    // The new user preset takes row 0, ahead of the two samples.
    EXPECT_EQ(gallery.selectedSettingsSaveIndex, 0);
    ClickNamed(ui->PresetGalleryPanel.Get(), "DeleteButton");
    EXPECT_EQ(AlertTitle(), "Delete Preset");
    Click(Alert()->modalWindowOkButton);
    EXPECT_FALSE(Exists(ui->PresetNotePath + "Note Preset.tlsettings"));
    // After the deletion nothing is selected, shown as -1; the selection does not move to a
    // neighbouring row as it does in the save list.
    EXPECT_EQ(gallery.selectedSettingsSaveIndex, -1);

    ClickNamed(ui->PresetGalleryPanel.Get(), "RevertButton");
    EXPECT_EQ(state->NoteStyle, "pianoRoll");
    EXPECT_FLOAT_EQ(state->NoteOpacity, 1.0f);

    // Closed, the canvas's scaler is set for the layout again, whatever stood while it was open.
    ASSERT_TRUE(ui->SettingsCanvasScaler);
    // Switched off on purpose, so that finding it enabled after the close proves that closing sets
    // it up again.
    ui->SettingsCanvasScaler->SetEnabled(false);
    ClickNamed(ui->PresetGalleryPanel.Get(), "CloseButton");
    EXPECT_FALSE(ui->PresetGallery);
    EXPECT_TRUE(ui->SettingsCanvasScaler->enabled());
    EXPECT_FLOAT_EQ(ui->SettingsCanvasScaler->referenceResolution.x, 800);
    EXPECT_FLOAT_EQ(ui->SettingsCanvasScaler->referenceResolution.y, 450);
}

TEST_F(SettingsSavesTest, ResettingTheGlowCategoryChangesOnlyTheGlowSettings) {
    // Both values are moved off what the test expects of a reset: the glow must fall from 1.7 to
    // 0.5, while the note size must stay at 2.
    state->GlowIntensity = 1.7f;
    state->NoteSize = 2.0f;
    DynamicPanelOpeners::GlowSettingsButtonAction();
    Frames(2);
    ASSERT_TRUE(ui->DynamicSettingsPanelClass);
    ClickNamed(ui->DynamicSettingsPanel.Get(), "ResetButton");
    Frames(1);
    ASSERT_TRUE(ui->ResetSettings);
    ResetSettings& reset = *ui->ResetSettings;
    // The category comes from the settings panel whose ResetButton was clicked, and it decides
    // which rows start out ticked.
    EXPECT_EQ(reset.openPanelCategory, "GlowSettings");
    ASSERT_FALSE(reset.settingsScrollerList.empty());
    EXPECT_EQ(reset.settingsScrollerList.front().Name, "Glow Master On") << "ticked rows come first";
    SaveSettingsCheckbox* row = Row(*reset.SaveSettingsCheckboxPanel, "Glow Intensity");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Checkbox->isOn());
    // In this panel SaveValueText holds the live value, 1.7, and CurrentValueText holds the value
    // a reset would give, 0.5.
    EXPECT_EQ(row->SaveValueText->text, "1.7");
    EXPECT_EQ(row->CurrentValueText->text, "0.5");

    ClickNamed(ui->ResetSettingsPanel.Get(), "ResetButton");
    Frames(2);
    // A default-constructed save carries the default settings, so the expected value follows the
    // defaults if they change.
    EXPECT_FLOAT_EQ(state->GlowIntensity, TonelumeSettingsSave().GlowIntensity);
    EXPECT_FLOAT_EQ(state->NoteSize, 2.0f) << "a setting of another category keeps its value";
    // The row pointer taken before the reset is still used here: the panel stays open and
    // refreshes the texts of the same row.
    EXPECT_EQ(row->SaveValueText->text, "0.5") << "the current column shows the value the reset left";
    EXPECT_EQ(row->CurrentValueText->text, "0.5");
    EXPECT_TRUE(row->Checkbox->isOn()) << "the ticks stay";
    EXPECT_FLOAT_EQ(TonelumeSettingsSave::Load(PreferencesFile()).GlowIntensity,
                    TonelumeSettingsSave().GlowIntensity);

    ClickNamed(ui->ResetSettingsPanel.Get(), "CloseButton");
    EXPECT_FALSE(ui->ResetSettings);
    EXPECT_FALSE(ui->ResetSettingsPanel);
}

// A user preset renamed in its row takes the new name on the disk only once the rename is flushed.
TEST_F(SettingsSavesTest, APresetRenamedInItsRowIsOnTheDiskUnderTheNewName) {
    state->UseDesktopUI = false;
    ui->OpenPresetGallery();
    Frames(2);
    ASSERT_TRUE(ui->PresetGallery);
    PresetGallery& gallery = *ui->PresetGallery;
    ClickNamed(ui->PresetGalleryPanel.Get(), "SaveButton");
    const std::string before = ui->PresetNotePath + "Note Preset.tlsettings";
    ASSERT_TRUE(Exists(before));
    // The content is kept from before the rename, to show later that only the name changed.
    const std::string bytes = Bytes(before);
    ASSERT_EQ(gallery.selectedSettingsSaveIndex, 0);

    // A second tap on the selected row, a moment later, opens its name for typing.
    Frames(40);
    Click(Cell(*gallery.SettingsSaveScrollerController, 0)->gameObject());
    // The cell is asked for again after the click, so the field belongs to the cell shown now.
    InputField* field = Cell(*gallery.SettingsSaveScrollerController, 0)->InputField.Get();
    // An interactable field is the sign that the second tap opened the name for editing; typing
    // before that would prove nothing.
    ASSERT_TRUE(field && field->interactable());
    // The shared typing helper knows no fixture, so it is handed this one's way to click and to
    // run a frame.
    TypeIntoField(*es, *field, "Calm", [this](GameObject& go) { Click(&go); }, [this] { Frames(1); });

    const std::string after = ui->PresetNotePath + "Calm.tlsettings";
    EXPECT_FALSE(Exists(before));
    ASSERT_TRUE(Exists(after));
    EXPECT_EQ(Bytes(after), bytes);
    EXPECT_EQ(PlacedDurably(after), "");
    EXPECT_EQ(gallery.settingsSaveFiles, std::vector<std::string>{"Calm"});
}

TEST(SettingsValueText, FormsTheValuesByKind) {
    using SettingsValueText::Format;
    // 0.125 and 0.375 are exact in binary and lie halfway between two decimals. They come out as
    // 0.12 and 0.38, so a tie goes to the even last digit.
    EXPECT_EQ(Format(Value(0.125f), ValueKind::Single), "0.12");
    EXPECT_EQ(Format(Value(0.375f), ValueKind::Single), "0.38");
    // Trailing zeros and the decimal point are dropped.
    EXPECT_EQ(Format(Value(2.0f), ValueKind::Single), "2");
    EXPECT_EQ(Format(Value(int32_t{-3}), ValueKind::Int32), "-3");
    EXPECT_EQ(Format(Value(true), ValueKind::Boolean), "True");
    // A colour is shown by its hue on a scale of 0 to 1: pure green lies at 120 of 360 degrees,
    // which gives 0.33, and red lies at 0.
    EXPECT_EQ(Format(Value(Color(0, 1, 0, 1)), ValueKind::Color), "Hue: 0.33");
    EXPECT_EQ(Format(Value(Color(1, 0, 0, 1)), ValueKind::Color), "Hue: 0");
    // Arrays show a type name in place of their contents.
    EXPECT_EQ(Format(Value(FloatArray{1}), ValueKind::SingleArray), "Float[]");
    EXPECT_EQ(Format(Value(ColorRows{}), ValueKind::ColorRows), "Color[][]");
    // Float rows have no text form at all: the result is an empty optional, not an empty string.
    EXPECT_FALSE(Format(Value(FloatRows{}), ValueKind::SingleRows).has_value());
}

}  // namespace
