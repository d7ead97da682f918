// Controls show the value in force after something other than their own click changed it: a
// category reset, the side column's Undo, a settings save applied, a background file chosen; the
// reset panel names the background type; a deleted last save leaves nothing to apply.

#include <algorithm>
#include <filesystem>

#include "support/drawn_controls.h"
#include "settings/Preferences.h"
#include "support/mouse_harness.h"
#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/DynamicUIGroupPanel.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/tabs/SettingsVisual.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/settings_saves/ResetSettings.h"
#include "ui/settings_saves/SaveSettingsCheckboxPanel.h"
#include "ui/settings_saves/SaveUI.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/TonelumeScrollerController.h"

namespace {

// Drives the started program with mouse clicks and compares two things after each change: the
// value the scene holds and what the controls show. Highlights are read through Shown and value
// texts through DrawnValues, both after the click has settled. The helpers reach the panels
// through ui(), which dereferences the scene's manager unchecked, so StartProgram has to come
// first.
class ValuesInForce : public MouseHarness {
  protected:
    UIManager& ui() { return *scene->UIManager; }
    // A shown button below `panel` by its object name, clicked with the mouse.
    void ClickNamed(GameObject* panel, const std::string& name, int settle = 3) {
        // A failed assertion in this helper ends the helper, not the test that called it, so a
        // test runs on unless it asserts on what the click should have brought.
        ASSERT_NE(panel, nullptr);
        // Hidden buttons of the same name are passed over, and the first shown match is clicked
        // and ends the search. The caller's panel matters, since names such as ResetButton,
        // SaveButton and CloseButton occur in more than one panel.
        for (auto& b : panel->GetComponentsInChildren<Button>(true))
            if (b->gameObject()->name == name && b->gameObject()->activeInHierarchy()) {
                ScrollIntoView(*b->gameObject());
                return MouseClick(b->gameObject(), settle);
            }
        // Reached only when the loop found no match, as a match returns from inside it.
        FAIL() << "no shown button " << name;
    }
    // Frames until the screen is still: every highlight at rest, and a second of frames after.
    void LetFramesRunOut() {
        RunFor(1.0);
    }
    // The segment drawn highlighted, once the frames have run out.
    int Shown(SegmentedControl* control) {
        // Fatal assertions need a void function, so null is reported without stopping and then
        // handled by hand. The -1 matches no segment index, so the caller's comparison fails as
        // well.
        EXPECT_NE(control, nullptr);
        if (!control) return -1;
        LetFramesRunOut();
        EXPECT_TRUE(control->gameObject()->activeInHierarchy()) << control->gameObject()->name << " is not shown";
        return HighlightedSegment(*control);
    }
    // Looked up afresh at each call and null while the visual tab does not exist. Shown copes with
    // the null, but callers that index its segments need the tab open.
    SegmentedControl* Direction() {
        return ui().SettingsVisual ? ui().SettingsVisual->AnimationDirectionControl.Get() : nullptr;
    }
    // The open dynamic panel's segmented row for a setting.
    SegmentedControl* PanelSegments(const std::string& variable) {
        if (!ui().DynamicSettingsPanelClass) return nullptr;
        // Two levels are walked: the panel's control objects are groups, and each group's control
        // objects are rows. Empty handles and objects without the wanted component turn into an
        // empty handle and are skipped.
        for (const Handle<GameObject>& group : ui().DynamicSettingsPanelClass->ControlObjects)
            if (auto rows = group ? group->GetComponent<DynamicUIGroupPanel>() : Handle<DynamicUIGroupPanel>())
                for (const Handle<GameObject>& row : rows->ControlObjects)
                    if (auto c = row ? row->GetComponent<DynamicSegmentedControl>() : Handle<DynamicSegmentedControl>();
                        c && c->VariableName == variable)
                        return c->SegmentedControlComponent.Get();
        return nullptr;
    }
    // The checkbox row of a setting in an open save or reset panel.
    static SaveSettingsCheckbox* CheckboxRow(SaveSettingsCheckboxPanel& panel, const std::string& variable) {
        // Rows are found by their label with the spaces taken out, so a label "Animation
        // Direction" answers to "AnimationDirection". A reworded label therefore makes the lookup
        // return null.
        for (auto& r : panel.gameObject()->GetComponentsInChildren<SaveSettingsCheckbox>(true))
            if (r->VariableText && Preferences::RemoveSpaces(r->VariableText->text) == variable) return r.Get();
        return nullptr;
    }
    // The two value texts of a setting's row as drawn, scrolled into view.
    std::pair<std::string, std::string> DrawnValues(SaveSettingsCheckboxPanel& panel, const std::string& variable) {
        SaveSettingsCheckbox* row = CheckboxRow(panel, variable);
        EXPECT_NE(row, nullptr) << "no row for " << variable;
        if (!row) return {};
        // Its group opened, as a user opens a folded category to see its rows.
        for (Transform* t = row->transform()->parent(); t; t = t->parent())
            if (auto group = t->gameObject()->GetComponent<SaveSettingsCheckboxGroup>(); group && group->isMinimized) {
                // The walk climbs from the row to the root, so nested folded groups are opened
                // from the inside out. A group that is already open is not clicked.
                ScrollIntoView(*group->MinimizeButton);
                MouseClick(group->MinimizeButton.Get(), 3);
            }
        // Scrolled only after the groups are opened, because unfolding moves rows. Both texts are
        // then read from one frame, so they belong to the same moment.
        ScrollIntoView(*row->gameObject());
        const Image frame = ReadFrame();
        return {DrawnLabelText(row->SaveValueText.Get(), frame), DrawnLabelText(row->CurrentValueText.Get(), frame)};
    }
    void OpenVisualTab() {
        MouseClick(ui().SettingsPanelClass->VisualSettingsButton->gameObject(), 5);
        ASSERT_TRUE(ui().SettingsVisual);
    }
    void OpenSavePanel() {
        // Searched for beneath the settings window's SaveButtonPanel, since the save panel has a
        // SaveButton of its own with a different job.
        Transform* save = ui().SettingsPanelClass->SaveButtonPanel->transform()->Find("SaveButton");
        ASSERT_TRUE(save);
        MouseClick(save->gameObject(), 3);
        ASSERT_TRUE(ui().SaveUI);
    }
};

TEST_F(ValuesInForce, AResetAndTheSideUndoShowTheirValuesInTheOpenPanelAndTheVisualTab) {
    StartProgram();
    OpenVisualTab();
    ASSERT_EQ(scene->AnimationDirection, "down");
    // The segments used in this test stand for down at 0, up at 1 and left at 2. Starting from
    // down, this click gives the reset something to take back.
    MouseClick(Direction()->segments[1]->gameObject());
    ASSERT_EQ(scene->AnimationDirection, "up");
    EXPECT_EQ(Shown(Direction()), 1);

    // The note panel: the outline style chosen, then the note category reset and the reset closed.
    MouseClick(ShownInView("NoteSettingsButton"), 5);
    SegmentedControl* style = PanelSegments("NoteStyle");
    ASSERT_NE(style, nullptr);
    MouseClick(style->segments[1]->gameObject());
    ASSERT_EQ(scene->NoteStyle, "outline");
    EXPECT_EQ(Shown(style), 1);
    // This ResetButton opens the reset panel; the button of the same name inside that panel
    // carries out the reset.
    ClickNamed(ui().DynamicSettingsPanel.Get(), "ResetButton", 5);
    ASSERT_TRUE(ui().ResetSettings);
    ClickNamed(ui().ResetSettingsPanel.Get(), "ResetButton", 10);
    ClickNamed(ui().ResetSettingsPanel.Get(), "CloseButton", 10);
    ASSERT_FALSE(ui().ResetSettings);
    ASSERT_EQ(scene->NoteStyle, "pianoRoll");
    // The direction was changed in the visual tab, yet resetting from the note panel returns it to
    // down too. That is what makes the later check of the visual tab's highlight meaningful.
    ASSERT_EQ(scene->AnimationDirection, "down");
    // Looked up again so that the check reads the row the panel holds now, not a pointer taken
    // before the reset.
    style = PanelSegments("NoteStyle");
    KeepShot(ReadFrame(), "e2e-values-note-after-reset");
    EXPECT_EQ(Shown(style), 0) << "the note panel shows the style the reset left";
    ClickNamed(ui().DynamicSettingsPanel.Get(), "CloseButton", 5);
    ASSERT_FALSE(ui().DynamicSettingsPanelClass);
    KeepShot(ReadFrame(), "e2e-values-visual-after-reset");
    EXPECT_EQ(Shown(Direction()), 0) << "the visual tab shows the direction the reset left";

    // The side column's Undo of a direction change.
    MouseClick(Direction()->segments[2]->gameObject());
    // The value before this click was down, so a single undo has to lead from left back to down.
    ASSERT_EQ(scene->AnimationDirection, "left");
    MouseClick("UndoButtonControl", 5);
    ASSERT_EQ(scene->AnimationDirection, "down");
    EXPECT_EQ(Shown(Direction()), 0) << "the visual tab shows the direction the undo left";
}

TEST_F(ValuesInForce, TheResetPanelShowsTheBackgroundTypeInForceAndItsDefault) {
    StartProgram();
    OpenVisualTab();
    SegmentedControl* type = ui().SettingsVisual->BackgroundTypeControl.Get();
    ASSERT_NE(type, nullptr);
    // Pairs of segment index and the text expected in the reset panel. Black comes last, so
    // choosing it is a real change from dynamic, and both columns then read the same.
    const std::pair<int, const char*> choices[] = {{1, "singleColor"}, {2, "dynamic"}, {0, "black"}};
    for (auto [segment, text] : choices) {
        SCOPED_TRACE(text);
        ScrollIntoView(*type->gameObject());
        MouseClick(type->segments[static_cast<size_t>(segment)]->gameObject());
        MouseClick(ShownInView("NoteSettingsButton"), 5);
        ClickNamed(ui().DynamicSettingsPanel.Get(), "ResetButton", 5);
        ASSERT_TRUE(ui().ResetSettings);
        // In the reset panel the row's first text is the value in force and the second its
        // default. In the save panel the same two texts hold the saved value and the current one.
        const auto [current, defaults] = DrawnValues(*ui().ResetSettings->SaveSettingsCheckboxPanel, "BackgroundType");
        EXPECT_EQ(current, text);
        EXPECT_EQ(defaults, "black");
        // Closing without pressing ResetButton leaves the chosen type in force; with both panels
        // closed, the next round can click the visual tab again.
        ClickNamed(ui().ResetSettingsPanel.Get(), "CloseButton", 5);
        ClickNamed(ui().DynamicSettingsPanel.Get(), "CloseButton", 5);
    }
}

TEST_F(ValuesInForce, AnAppliedSaveShowsItsValuesAsCurrentAndTheLastSaveDeletedLeavesNothingToApply) {
    StartProgram();
    OpenVisualTab();
    // A save of every setting, made while the notes fall down.
    OpenSavePanel();
    ClickNamed(ui().SaveUIPanel.Get(), "NewSaveButton");
    ClickNamed(ui().SaveUIPanel.Get(), "SelectAllButton");
    ClickNamed(ui().SaveUIPanel.Get(), "SaveButton");
    ASSERT_TRUE(ui().ModalWindowAlert);
    MouseClick(ui().ModalWindowAlert->modalWindowOkButton->gameObject(), 5);
    ClickNamed(ui().SaveUIPanel.Get(), "CloseButton", 5);
    ASSERT_FALSE(ui().SaveUI);

    // The direction changed, then the save applied: the Current column shows the applied value.
    OpenVisualTab();
    MouseClick(Direction()->segments[1]->gameObject());
    ASSERT_EQ(scene->AnimationDirection, "up");
    OpenSavePanel();
    // This reference is used until the end of the test, so the save panel has to stay open through
    // the apply and the delete.
    SaveSettingsCheckboxPanel& panel = *ui().SaveUI->SaveSettingsCheckboxPanel;
    // The columns must differ before the apply, saved down against current up, or the equal pair
    // expected afterwards would prove nothing.
    EXPECT_EQ(DrawnValues(panel, "AnimationDirection"), std::make_pair(std::string("down"), std::string("up")));
    ClickNamed(ui().SaveUIPanel.Get(), "ApplyButton");
    ASSERT_TRUE(ui().ModalWindowScrollSelection);
    MouseClick(ui().ModalWindowScrollSelection->modalWindowScrollerOkButton->gameObject(), 5);
    // Applying a save can set the program loading, so the values are read once that has ended.
    ASSERT_TRUE(RunUntil([&] { return !hub->loading; }));
    LetFramesRunOut();
    ASSERT_EQ(scene->AnimationDirection, "down");
    KeepShot(ReadFrame(), "e2e-values-save-applied");
    EXPECT_EQ(DrawnValues(panel, "AnimationDirection"), std::make_pair(std::string("down"), std::string("down")))
        << "the Current column shows the value the apply left";

    // The only save deleted: no save is listed, no setting is, and Apply does nothing.
    ClickNamed(ui().SaveUIPanel.Get(), "DeleteButton");
    ASSERT_TRUE(ui().ModalWindowAlert);
    MouseClick(ui().ModalWindowAlert->modalWindowOkButton->gameObject(), 5);
    LetFramesRunOut();
    // The kept picture is also the frame the row names are read from, so a failure can be compared
    // with exactly what was examined.
    const Image frame = KeepShot(ReadFrame(), "e2e-values-save-deleted");
    ListView& saves = *ui().SaveUI->SettingsSaveScrollerController->myScroller;
    EXPECT_TRUE(DrawnRowNames(saves, frame).empty());
    // Row objects can remain in the tree while hidden, so those active on screen are counted, not
    // those that exist.
    int listed = 0;
    for (auto& row : panel.gameObject()->GetComponentsInChildren<SaveSettingsCheckbox>(true))
        if (row->gameObject()->activeInHierarchy()) ++listed;
    EXPECT_EQ(listed, 0) << "the deleted save's settings are still listed";
    Transform* apply = ui().SaveUI->MainButtons->transform()->Find("ApplyButton");
    ASSERT_TRUE(apply);
    EXPECT_FALSE(apply->gameObject()->GetComponent<Button>()->interactable());
    // Clicked although it is disabled, to show that the click itself has no effect.
    MouseClick(apply->gameObject(), 3);
    // The window opened for the earlier apply may still exist, so this fails only if it exists and
    // its panel is active too.
    EXPECT_FALSE(ui().ModalWindowScrollSelection && ui().ModalWindowScrollSelectionPanel->activeInHierarchy())
        << "Apply offers the deleted save's settings";
}

TEST_F(ValuesInForce, ABackgroundFileChosenInTheTouchPanelShowsItsImageOn) {
    StartProgram();
    const std::filesystem::path folder = ui().backgroundFilesPath;
    std::filesystem::create_directories(folder);
    // Overwriting lets the copy succeed when the folder already holds a file of that name.
    std::filesystem::copy_file(std::filesystem::path(TONELUME_FIXTURES) / "render/post_bloom_before.png",
                               folder / "sky.png", std::filesystem::copy_options::overwrite_existing);
    // The program started before the picture was copied, so the folder has to be read again for
    // the chooser to list it.
    hub->ReadBackgroundDirectory();  // as a start finds it in its folder
    // The layout flag is changed before the scaler is updated and the settings window opened, so
    // that both work from the touch layout.
    scene->UseDesktopUI = false;
    ui().UpdateCanvasScaler();
    ui().OpenSettingsPanel(false);
    Frame(3);
    ui().BackgroundSettingsButtonAction();
    Frame(3);
    ASSERT_TRUE(ui().BackgroundSettings);
    BackgroundSettings& panel = *ui().BackgroundSettings;
    ASSERT_FALSE(scene->BackgroundImageOn);
    EXPECT_EQ(Shown(panel.BackgroundImageToggleControl.Get()), 0);

    NameButtonControl* file = panel.FindRow<NameButtonControl>("BackgroundFile");
    ASSERT_NE(file, nullptr);
    ScrollIntoView(*file->ButtonComponent->gameObject());
    MouseClick(file->ButtonComponent->gameObject(), 3);
    ASSERT_TRUE(ui().ModalWindowScrollSelection);
    ModalWindowScrollSelection& chooser = *ui().ModalWindowScrollSelection;
    LetFramesRunOut();
    ListView& list = *chooser.modalWindowScrollerController->myScroller;
    TonelumeCellView* sky = nullptr;
    // Taken from the cells drawn in this frame, so the one found is on screen and the mouse can
    // reach it.
    for (TonelumeCellView* cell : DrawnCells(list, ReadFrame()))
        if (cell->nameText->text == "sky.png") sky = cell;
    ASSERT_NE(sky, nullptr) << "the chooser lists the file";
    MouseClick(sky->gameObject());
    MouseClick(chooser.modalWindowScrollerOkButton->gameObject(), 5);
    ASSERT_EQ(scene->BackgroundFile, "sky.png");
    ASSERT_TRUE(scene->BackgroundImageOn);
    // Checked before `panel` is used again, because that reference depends on the panel still
    // being open after the choice.
    ASSERT_TRUE(ui().BackgroundSettings);
    KeepShot(ReadFrame(), "e2e-values-background-chosen");
    EXPECT_EQ(Shown(panel.BackgroundImageToggleControl.Get()), 1) << "Image reads Off while the image shows";
}

// The preset gallery offers the kinds it holds presets of; each lists its own, and a reopened
// gallery shows the kind it was left on, its row lit and its presets listed.
TEST_F(ValuesInForce, ThePresetGalleryListsTheKindItShowsAndReopensOnIt) {
    StartProgram();
    OpenVisualTab();
    // Keeps the file names without their extension, and only for files with the settings save
    // extension. They are sorted because directory iteration has no set order; `listed` sorts the
    // drawn names likewise, so contents are compared, not order.
    const auto presetsOf = [&](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ui().settingsSaveExtension) names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> notes = presetsOf(ui().PresetNoteSampleDirectory);
    const std::vector<std::string> particles = presetsOf(ui().PresetParticleSampleDirectory);
    // With an empty folder, a gallery that listed nothing would pass the comparison.
    ASSERT_FALSE(notes.empty());
    ASSERT_FALSE(particles.empty());
    const auto listed = [&] {
        LetFramesRunOut();
        std::vector<std::string> names =
            DrawnRowNames(*ui().PresetGallery->SettingsSaveScrollerController->myScroller, ReadFrame());
        std::sort(names.begin(), names.end());
        return names;
    };
    // The two rounds leave the gallery on segment 1 and then on 0, so a gallery that reopened on a
    // fixed segment would fail one of them.
    const std::pair<int, const std::vector<std::string>*> kinds[] = {{1, &particles}, {0, &notes}};
    for (auto [segment, presets] : kinds) {
        SCOPED_TRACE(segment);
        MouseClick(ShownInView("PresetsGalleryButton"), 5);
        ASSERT_TRUE(ui().PresetGallery);
        SegmentedControl& kind = *ui().PresetGallery->PresetCategoryControl;
        // Fatal, as the next line indexes the segments.
        ASSERT_EQ(kind.segments.size(), 2u) << "a kind without presets is offered";
        MouseClick(kind.segments[static_cast<size_t>(segment)]->gameObject());
        EXPECT_EQ(Shown(&kind), segment);
        EXPECT_EQ(listed(), *presets);
        ClickNamed(ui().PresetGalleryPanel.Get(), "CloseButton", 5);
        ASSERT_FALSE(ui().PresetGallery);

        MouseClick(ShownInView("PresetsGalleryButton"), 5);
        ASSERT_TRUE(ui().PresetGallery);
        // Fetched through ui() again, since `kind` refers to the control of the gallery that was
        // just closed.
        EXPECT_EQ(Shown(ui().PresetGallery->PresetCategoryControl.Get()), segment) << "reopened on another kind";
        EXPECT_EQ(listed(), *presets) << "reopened with other rows";
        ClickNamed(ui().PresetGalleryPanel.Get(), "CloseButton", 5);
    }
}

}  // namespace
