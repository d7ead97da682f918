/*
 * Checks which definition table each opener picks, how many rows remain after the filters that
 * depend on the settings, and when an open panel is rebuilt. The settings are written first, then
 * an opener runs, and a few frames later the result is read through the panel registered in ui.
 * The row helpers look at that registered panel at each call, so they follow a rebuild but need a
 * panel to be open. The last test goes the other way, from a value typed into a row back to the
 * settings.
 */
#include "panels_fixture.h"
#include "ui/settings_panels/dynamic/SliderControl.h"

namespace {

class PanelOpenersTest : public PanelsTest {
  protected:
    size_t RowCount() {
        size_t rows = 0;
        for (auto& g : ui->DynamicSettingsPanelClass->ControlObjects)
            rows += g->GetComponent<DynamicUIGroupPanel>()->ControlObjects.size();
        return rows;
    }
    // Returns false for a missing row, where the fixture's Row throws, so a test can also state
    // that a row is absent.
    bool HasRow(const std::string& objectName) {
        for (auto& g : ui->DynamicSettingsPanelClass->ControlObjects)
            for (auto& r : g->GetComponent<DynamicUIGroupPanel>()->ControlObjects)
                if (r->name == objectName) return true;
        return false;
    }
};

TEST_F(PanelOpenersTest, NotePanelTakesTheTableOfTheNoteDimensionsFilteredByReflectionAndShape) {
    // Taking the first case's 31 rows as the base, the shape "gem" drops the bump row (30) and
    // switching reflection off adds the "Texture Moves With Notes" switch (32). The 2D case has
    // that switch although reflection is on, so this filter does not remove it there.
    struct Case {
        const char* dimensions;
        bool reflection;
        const char* shape;
        size_t rows;
        bool movesWithNotes, bump;
    } cases[] = {
        {"3D", true, "crystal", 31, false, true},
        {"3D", true, "gem", 30, false, false},
        {"3D", false, "crystal", 32, true, true},
        {"2D", true, "gem", 29, true, false},
    };
    for (const Case& c : cases) {
        state->NoteDimensions = c.dimensions;
        state->NoteTextureReflectionOn = c.reflection;
        state->NoteShape3D = c.shape;
        DynamicPanelOpeners::CreateNoteSettingsDynamic();
        Frames(2);
        EXPECT_EQ(ui->DynamicSettingsPanel->name, "NoteSettingsDynamic");
        EXPECT_EQ(RowCount(), c.rows) << c.dimensions << c.reflection << c.shape;
        EXPECT_EQ(HasRow("Texture Moves With Notes Switch"), c.movesWithNotes) << c.dimensions << c.shape;
        EXPECT_EQ(HasRow("Bump Texture Scale Slider"), c.bump) << c.dimensions << c.shape;
        DynamicPanelOpeners::CloseDynamicSettingsAction();
        Frames(1);
    }
}

TEST_F(PanelOpenersTest, TexturePanelFollowsTheTextureKindAndIsRebuiltWhenItsFilterChanges) {
    state->NoteTextureFile = "stripes.png";
    state->NoteDimensions = "2D";
    DynamicPanelOpeners::CreateTextureSettingsDynamic();
    Frames(2);
    EXPECT_EQ(ui->DynamicSettingsPanel->name, "TextureSettingsDynamic");
    EXPECT_EQ(RowCount(), 19u);
    EXPECT_FALSE(HasRow("Note Texture Reflection On Switch"));

    state->NoteDimensions = "3D";
    state->NoteTextureReflectionOn = true;
    // The panel open now was built for 2D. This call compares nothing in the test itself; it must
    // replace the rows by those of the 3D table, filtered by the reflection just switched on.
    DynamicPanelOpeners::CheckRedrawDynamicSettings();
    Frames(2);
    EXPECT_EQ(RowCount(), 18u);
    EXPECT_FALSE(HasRow("Randomize Texture Switch"));
    // The rebuilt panel has the same name as the old one, so the lookup by name is compared with
    // the registered object to catch an old panel left in the scene.
    EXPECT_EQ(GameObject::Find("TextureSettingsDynamic").Get(), ui->DynamicSettingsPanel.Get());

    state->NoteTextureReflectionOn = false;
    // The file name ending in .mp4 is what moves the panel from the image rows to the video table.
    state->NoteTextureFile = "waves.mp4";
    DynamicPanelOpeners::CheckRedrawDynamicSettings();
    Frames(2);
    EXPECT_EQ(RowCount(), 12u);  // the video table, whole
    EXPECT_FALSE(HasRow("Texture Lighting Lighting Button"));

    // Nothing open of either kind: nothing is built.
    DynamicPanelOpeners::KeyboardSettingsButtonAction();
    Frames(2);
    // The handle is kept so that object identity can be compared: a rebuilt keyboard panel would
    // carry the same name and could not be told apart by it.
    Handle<GameObject> keyboard = ui->DynamicSettingsPanel;
    DynamicPanelOpeners::CheckRedrawDynamicSettings();
    Frames(1);
    EXPECT_EQ(ui->DynamicSettingsPanel.Get(), keyboard.Get());
}

TEST_F(PanelOpenersTest, EveryCategoryButtonOpensItsWholeTableUnderItsPanelName) {
    struct Case {
        void (*open)(Transform*);
        const char* name;
        size_t rows;
    } cases[] = {
        {&DynamicPanelOpeners::KeyboardSettingsButtonAction, "KeyboardSettingsDynamic", 16},
        {&DynamicPanelOpeners::GlowSettingsButtonAction, "GlowSettingsDynamic", 11},
        {&DynamicPanelOpeners::ParticleSettingsButtonAction, "ParticleSettingsDynamic", 36},
        {&DynamicPanelOpeners::LightSettingsButtonAction, "LightSettingsDynamic", 12},
        {&DynamicPanelOpeners::SaberSettingsButtonAction, "SaberSettingsDynamic", 9},
        {&DynamicPanelOpeners::BackgroundSettingsButtonAction, "BackgroundSettingsDynamic", 19},
        {&DynamicPanelOpeners::VideoSettingsButtonAction, "VideoSettingsDynamic", 18},
        {&DynamicPanelOpeners::MIDISettingsButtonAction, "MIDISettingsDynamic", 11},
        {&DynamicPanelOpeners::AudioSettingsButtonAction, "AudioSettingsDynamic", 1},
        {&DynamicPanelOpeners::CameraSettingsButtonAction, "CameraSettingsDynamic", 15},
    };
    // A holder of its own shows that the openers use the parent they are given; without one, a
    // panel goes directly under the settings canvas.
    Handle<GameObject> holder = CreateUIObject("Tab Area", ui->SettingsCanvas->transform());
    for (const Case& c : cases) {
        c.open(holder->transform());
        Frames(2);
        ASSERT_TRUE(ui->DynamicSettingsPanel) << c.name;
        EXPECT_EQ(ui->DynamicSettingsPanel->name, c.name);
        EXPECT_EQ(ui->DynamicSettingsPanel->transform()->parent(), holder->transform());
        EXPECT_EQ(RowCount(), c.rows) << c.name;
        DynamicPanelOpeners::CloseDynamicSettingsAction();
        // The reference in ui is cleared by the close call itself, while the object is looked up
        // in the scene only after a further frame.
        EXPECT_FALSE(ui->DynamicSettingsPanelClass);
        Frames(1);
        EXPECT_FALSE(GameObject::Find(c.name)) << c.name;
    }
}

TEST_F(PanelOpenersTest, TempoTypedBeyondItsRangeStoresTheEndAndTheOverrideSwitchFollows) {
    // The override starts switched off, so finding it on afterwards must come from the typed
    // tempo.
    state->TempoOverrideOn = false;
    DynamicPanelOpeners::MIDISettingsButtonAction();
    Frames(2);
    auto& panel = *ui->DynamicSettingsPanelClass;
    auto& tempo = Row<SliderControl>(panel, "Tempo BPM Slider");
    EXPECT_FLOAT_EQ(tempo.SliderComponent->maxValue(), 600);
    // Typing is imitated in two steps: the text is placed without raising events, then the
    // end-of-edit event is raised by hand. 700 lies above the slider's end of 600, so 600 is
    // stored.
    tempo.InputFieldComponent->SetTextWithoutNotify("700");
    tempo.InputFieldComponent->onEndEdit.Invoke("700");
    EXPECT_FLOAT_EQ(state->TempoBPM, 600);
    EXPECT_TRUE(state->TempoOverrideOn);
    EXPECT_TRUE(Row<SwitchControl>(panel, "Tempo Override On Switch").SwitchComponent->isOn());
}

}  // namespace
