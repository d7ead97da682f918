// The phone layout's category panels in the running program: opened from the settings window's
// openers, drawn in the program's own frame with their rows starting at the top of their lists, and
// operated through the UI event system.

#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/FixedSettingsPanel.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"

namespace {

class PhonePanelsJourney : public SceneHarness {
  protected:
    // The frame as drawn, kept as `name`.png when TONELUME_UI_SHOTS names a folder.
    Image Shot(const std::string& name) { return KeepShot(ReadFrame(), name); }
};

TEST_F(PhonePanelsJourney, ThePanelsOpenWithTheirRowsAtTheTopOfTheirListsAndTheirControlsAct) {
    StartProgram();
    scene->UseDesktopUI = false;
    UIManager* ui = scene->UIManager.Get();
    ui->UpdateCanvasScaler();
    ui->OpenSettingsPanel(false);
    Frame(3);

    ui->NoteSettingsButtonAction();
    Frame(3);
    ASSERT_TRUE(ui->NoteSettings);
    NoteSettings& note = *ui->NoteSettings;
    Shot("e2e-phone-NoteSettings");

    // The first group of the shown page fills the top of its list: no empty band above the rows.
    Canvas::ForceUpdateCanvases();
    auto* rows = note.PageRows[0].Get();
    ASSERT_TRUE(rows && !rows->ControlObjects.empty());
    const Rect firstGroup = GetRect(rows->ControlObjects[0].Get())->WorldRect();
    const Rect view = GetRect(rows->scrollRect->viewport.Get())->WorldRect();
    EXPECT_NEAR(firstGroup.yMax(), view.yMax(), 2);

    // The note width slider dragged through the event system changes the notes' setting.
    SliderControl* size = note.FindRow<SliderControl>("NoteSize");
    ASSERT_TRUE(size);
    scene->NoteSize = 0.2f;
    note.SetControls();
    Canvas::ForceUpdateCanvases();
    const Rect r = GetRect(size->SliderComponent.Get())->WorldRect();
    Drag({r.x + r.width * 0.05f, r.y + r.height / 2}, {r.x + r.width * 0.95f, r.y + r.height / 2});
    EXPECT_GT(scene->NoteSize, 1.5f);
    ui->CloseNoteSettings();
    Frame(2);

    // The MIDI panel from the player's section: the tempo slider stops at 240.
    ui->MIDISettingsButtonAction("Playback");
    Frame(3);
    ASSERT_TRUE(ui->MIDISettingsClass);
    Shot("e2e-phone-MIDISettings");
    EXPECT_FLOAT_EQ(ui->MIDISettingsClass->TempoBPMSlider->maxValue(), 240);
    ui->CloseMIDISettings();
    Frame(2);
}

}  // namespace
