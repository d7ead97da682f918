/*
 * Works single rows of the settings panels the way a user does, by typing, dragging, tapping and
 * pressing, and after each step compares the value in state with what the row shows. Rows come
 * from a panel opened with a definition table, or from a bare template with no panel around it.
 * Many tests also count undo steps, comparing with a count taken shortly before the action so that
 * steps from earlier work do not matter. Values written straight into state bypass the rows, so a
 * test calls SetControls before it reads them back from an open row. A test that opens a second
 * panel closes the first and runs a frame in between.
 */
#include <filesystem>

#include "panels_fixture.h"
#include "ui/settings_panels/dynamic/DynamicColorPicker.h"
#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/ModalWindowScrollSelection.h"

namespace {

using D = SettingsPanelDefinitions;

class ControlRowsTest : public PanelsTest {
  protected:
    // Puts the text in silently and then fires onEndEdit by hand, so the row's handler sees one
    // finished edit instead of one per character. The field already holds the typed text when the
    // handler runs, which is why an input that is turned down can be checked as still standing
    // there.
    void Type(InputField& field, const std::string& text) {
        field.SetTextWithoutNotify(text);
        field.onEndEdit.Invoke(text);
    }
    // An empty name shows "Click to Assign", any other the name itself.
    NameButtonControl& ShowsNameOrClickToAssign(const DefinitionTable& table, const std::string& rowName,
                                                std::string SceneSingleton::*field, const std::string& name) {
        (*state).*field = "";
        // The setting is emptied before the panel opens, so the first text checked comes from
        // opening alone. The second one needs the explicit SetControls, because the name is
        // written past the row.
        auto& panel = Open(table, "NameSettingsDynamic");
        auto& row = Row<NameButtonControl>(panel, rowName);
        EXPECT_EQ(row.ButtonText->text, "Click to Assign");
        (*state).*field = name;
        panel.SetControls();
        EXPECT_EQ(row.ButtonText->text, name);
        return row;
    }
    // A row made from its template with no owning panel, as other panels place them.
    template <class T>
    T& Loose(const char* templatePath, const std::string& variable) {
        // The row gets its setting name only after the template has been instantiated, and nothing
        // here calls SetControls. A test that wants the stored value shown has to refresh the row
        // itself. The returned reference is to a component of the new object, so it is good only
        // while that object lives.
        Handle<GameObject> go = Instantiate(templatePath, ui->SettingsCanvas->transform());
        auto row = go->GetComponent<T>();
        row->VariableName = variable;
        return *row;
    }
};

TEST_F(ControlRowsTest, SliderShowsTheStoredValueAndTypedValuesAreClampedToItsRange) {
    // This slider works on a hundred times the stored value: 1.795 is shown as 179.5, and a typed
    // 250 is stored as 2.5. The limit of 300 is in shown units too, so 500 becomes 300 and is
    // stored as 3.
    state->KeyboardScale = 1.795f;
    auto& panel = Open(D::KeyboardTable(), "KeyboardSettingsDynamic");
    auto& scale = Row<SliderControl>(panel, "KeyboardScale Slider");
    // The tolerance absorbs float rounding, since 1.795 has no exact binary form and is multiplied
    // by 100. The text can be compared exactly because it is rounded when formatted.
    EXPECT_NEAR(scale.SliderComponent->value(), 179.5f, 1e-3);
    EXPECT_EQ(scale.InputFieldComponent->text(), "179.5");

    const size_t steps = UndoSteps();
    Type(*scale.InputFieldComponent, "250");
    EXPECT_FLOAT_EQ(state->KeyboardScale, 2.5f);
    EXPECT_FLOAT_EQ(scale.SliderComponent->value(), 250);
    EXPECT_EQ(UndoSteps(), steps + 1);

    Type(*scale.InputFieldComponent, "500");
    EXPECT_EQ(scale.InputFieldComponent->text(), "300");
    EXPECT_FLOAT_EQ(state->KeyboardScale, 3);

    // This row has no factor of 100, so typed and stored numbers agree. The cases cover a value
    // below the range, a decimal comma that is read as a point and shown back as one, a value
    // above the range, and a fraction that is kept.
    auto& guides = Row<SliderControl>(panel, "Key Guides Opacity Slider");
    struct Case {
        const char* typed;
        float stored;
        const char* shown;
    } cases[] = {{"-5", 0, "0"}, {"1,5", 1.5f, "1.5"}, {"101", 100, "100"}, {"42.25", 42.25f, "42.25"}};
    for (const Case& c : cases) {
        Type(*guides.InputFieldComponent, c.typed);
        EXPECT_FLOAT_EQ(state->KeyGuidesOpacity, c.stored) << c.typed;
        EXPECT_EQ(guides.InputFieldComponent->text(), c.shown) << c.typed;
    }
    // Text that is not a finite number writes nothing and stays as typed.
    for (const char* bad : {"abc", "NaN", "Infinity", ""}) {
        // NaN and Infinity are in the list because the standard text-to-float functions accept
        // them, so a check that only asks whether parsing succeeded would let them into the
        // settings.
        Type(*guides.InputFieldComponent, bad);
        // The expected 42.25 is left over from the last entry of cases, so this loop depends on
        // running after that one. An entry added at the end of the table changes the number needed
        // here.
        EXPECT_FLOAT_EQ(state->KeyGuidesOpacity, 42.25f) << bad;
        EXPECT_EQ(guides.InputFieldComponent->text(), bad);
    }

    state->KeyboardBaseOpacity = 0.123456f;
    panel.SetControls();
    auto& opacity = Row<SliderControl>(panel, "KeyboardBaseOpacity Slider");
    // 0.123456 times 100 is 12.3456, which is shown rounded to three decimals.
    EXPECT_EQ(opacity.InputFieldComponent->text(), "12.346");
}

TEST_F(ControlRowsTest, DragWritesContinuouslyAndTheEndOfTheDragRecordsOneUndoStep) {
    state->NoteOpacity = 0.2f;
    auto& panel = Open(D::NoteSettings2DTable(), "NoteSettingsDynamic");
    auto& opacity = Row<SliderControl>(panel, "Note Opacity Slider");
    const size_t steps = UndoSteps();
    // Three steps of one drag. Each is written through at once, but if each also recorded an undo
    // step, one gesture would take three undos to take back.
    for (float v : {0.3f, 0.5f, 0.8f}) {
        opacity.SliderComponent->SetValue(v);
        EXPECT_FLOAT_EQ(state->NoteOpacity, v);
    }
    EXPECT_EQ(opacity.InputFieldComponent->text(), "0.8");
    EXPECT_EQ(UndoSteps(), steps);
    // SetValue does not raise the end of a drag, so the event is fired by hand. It is what turns
    // the whole gesture into a single undo step.
    opacity.SliderComponent->onEndDrag.Invoke();
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(std::filesystem::exists(PreferencesFile()));
}

TEST_F(ControlRowsTest, PanelSliderIgnoresMovesUntilItsFirstRefreshButALooseOneWrites) {
    state->ParticleSize = 1;
    auto& panel = Open(D::ParticleTable(), "ParticleSettingsDynamic");
    auto& inPanel = Loose<SliderControl>(DynamicPanelTemplates::Slider, "ParticleSize");
    // Having an owning panel is what makes this row wait. Until its first SetControls the slider
    // does not yet stand at the stored value, so a move made while the row is being set up would
    // overwrite the stored 1 with 0.4.
    inPanel.desktopSettingsPanel = Handle<DynamicSettingsPanelClass>(&panel);
    inPanel.SliderComponent->SetValue(0.4f);
    EXPECT_FLOAT_EQ(state->ParticleSize, 1);
    // The first refresh puts the stored 1 on the slider and lets later moves through: the same
    // SetValue(0.4f) that was ignored above is now written.
    inPanel.SetControls();
    EXPECT_FLOAT_EQ(inPanel.SliderComponent->value(), 1);
    inPanel.SliderComponent->SetValue(0.4f);
    EXPECT_FLOAT_EQ(state->ParticleSize, 0.4f);

    auto& loose = Loose<SliderControl>(DynamicPanelTemplates::Slider, "ParticleSize");
    // With no owning panel there is no first refresh to wait for, so the very first move is
    // stored.
    loose.SliderComponent->SetValue(1.5f);
    EXPECT_FLOAT_EQ(state->ParticleSize, 1.5f);
}

TEST_F(ControlRowsTest, SwitchTapStoresTheOppositeWithOneUndoStepAndAnimates) {
    state->GlowMasterOn = true;
    auto& panel = Open(D::GlowTable(), "GlowSettingsDynamic");
    auto& master = Row<SwitchControl>(panel, "Glow Master On Switch");
    // Lets any animation from opening end, so that the look position is at rest at 1 before the
    // tap.
    Frames(30);
    EXPECT_TRUE(master.SwitchComponent->isOn());
    EXPECT_FLOAT_EQ(master.SwitchComponent->lookPosition(), 1);
    const size_t steps = UndoSteps();
    master.SwitchComponent->SetIsOn(false);  // the tap
    EXPECT_FALSE(state->GlowMasterOn);
    EXPECT_FALSE(master.SwitchComponent->isOn());
    EXPECT_EQ(UndoSteps(), steps + 1);
    // The value and isOn change at once while the look follows over the next frames, so code that
    // needs the setting must not read it from the look position.
    EXPECT_TRUE(master.SwitchComponent->animating());
    Frames(30);
    EXPECT_FLOAT_EQ(master.SwitchComponent->lookPosition(), 0);
    // A refresh shows a value changed elsewhere and writes nothing.
    state->GlowMasterOn = true;
    panel.SetControls();
    EXPECT_TRUE(master.SwitchComponent->isOn());
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(ControlRowsTest, RowsReachTheLiveValuesTheSettingsFilesDoNotHold) {
    state->CameraViewOn = false;
    auto& camera = Open(D::CameraTable(), "CameraSettingsDynamic");
    auto& view = Row<SwitchControl>(camera, "Camera View On Switch");
    view.SwitchComponent->SetIsOn(true);
    EXPECT_TRUE(state->CameraViewOn);
    EXPECT_TRUE(view.SwitchComponent->isOn());

    // One panel at a time: the open one is closed and given a frame before the next is opened.
    DynamicPanelOpeners::CloseDynamicSettingsAction();
    Frames(1);
    ShowsNameOrClickToAssign(D::BackgroundTable(), "Background File Name Button", &SceneSingleton::BackgroundFile,
                             "b.png");
}

TEST_F(ControlRowsTest, SegmentedRowsSelectAndStoreEnumerationBoolAndStringSettings) {
    state->KeyLabelsMode = KeyLabelMode::WhiteKeys;
    auto& keyboard = Open(D::KeyboardTable(), "KeyboardSettingsDynamic");
    // The segments are touched only after two frames, which gives the control time to build its
    // buttons. The other panels below get the same wait.
    Frames(2);
    auto& mode = Row<DynamicSegmentedControl>(keyboard, "Key Labels Mode Segmented");
    EXPECT_EQ(mode.SegmentedControlComponent->selectedSegment, 1);
    const size_t steps = UndoSteps();
    // The pressed index is turned into the setting's own kind: here 3 stands for All and 1 for
    // WhiteKeys, further down 0 and 1 stand for false and true, and for the camera framework they
    // stand for the two texts.
    mode.SegmentedControlComponent->segments[3]->Press();
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::All);
    EXPECT_EQ(UndoSteps(), steps + 1);
    mode.SegmentedControlComponent->segments[1]->Press();
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::WhiteKeys);

    DynamicPanelOpeners::CloseDynamicSettingsAction();
    Frames(1);
    state->LightsAboveVideo = false;
    auto& lights = Open(D::LightTable(), "LightSettingsDynamic");
    Frames(2);
    auto& above = Row<DynamicSegmentedControl>(lights, "Lights Above Video Segmented");
    EXPECT_EQ(above.SegmentedControlComponent->selectedSegment, 0);
    above.SegmentedControlComponent->segments[1]->Press();
    EXPECT_TRUE(state->LightsAboveVideo);

    DynamicPanelOpeners::CloseDynamicSettingsAction();
    Frames(1);
    state->CameraFramework = "Builtin";
    auto& camera = Open(D::CameraTable(), "CameraSettingsDynamic");
    Frames(2);
    auto& framework = Row<DynamicSegmentedControl>(camera, "Camera Framework Segmented");
    EXPECT_EQ(framework.SegmentedControlComponent->selectedSegment, 0);
    framework.SegmentedControlComponent->segments[1]->Press();
    EXPECT_EQ(state->CameraFramework, "DeviceCamera");
    // A stored text that matches no value leaves the selection, and a refresh writes nothing.
    state->CameraFramework = "builtin";
    const size_t before = UndoSteps();
    // The comparison is case-sensitive, so "builtin" does not match "Builtin". Segment 1 stays
    // selected from the press above, and the unknown text is kept instead of being replaced by
    // that segment's value.
    camera.SetControls();
    EXPECT_EQ(framework.SegmentedControlComponent->selectedSegment, 1);
    EXPECT_EQ(state->CameraFramework, "builtin");
    EXPECT_EQ(UndoSteps(), before);
}

TEST_F(ControlRowsTest, SegmentedRowOfTextValuesWritesFloatsAndIntegers) {
    auto& row = Loose<DynamicSegmentedControl>(DynamicPanelTemplates::Segmented, "NoteSize");
    // A loose row has no table entry to supply its values and titles, so they are given by hand.
    // The values are texts and are converted to the kind of the bound setting on writing: index 2
    // gives "2", stored in NoteSize as the float 2.
    row.SegmentValuesString = {"0.5", "1", "2"};
    row.SegmentedControlComponent->numberOfSegments = 3;
    row.SegmentedControlComponent->segment1Title = "0.5";
    row.SegmentedControlComponent->segment2Title = "1";
    row.SegmentedControlComponent->segment3Title = "2";
    Frames(2);
    const size_t steps = UndoSteps();
    row.SegmentedControlComponent->selectedSegment = 2;
    // Here selectedSegment is only assigned, so the action that a press would lead to is called
    // directly; it does the writing.
    row.SegmentedControlAction();
    EXPECT_FLOAT_EQ(state->NoteSize, 2);
    EXPECT_EQ(UndoSteps(), steps + 1);
    state->NoteSize = 1;
    row.SetControls();
    EXPECT_EQ(row.SegmentedControlComponent->selectedSegment, 2);  // text values are for writing only

    // The same row is bound to another setting just by changing its name, so the action has to
    // look the setting up when it runs. "30" is now stored as an integer.
    row.VariableName = "Framerate";
    row.SegmentValuesString = {"24", "30", "60"};
    row.SegmentedControlComponent->selectedSegment = 1;
    row.SegmentedControlAction();
    EXPECT_EQ(state->Framerate, 30);
}

TEST_F(ControlRowsTest, NameButtonShowsClickToAssignAndItsChooserConfirmsTheSelectedRow) {
    auto& key = ShowsNameOrClickToAssign(D::KeyboardTable(), "Key Name Button", &SceneSingleton::Key, "D");

    key.ButtonComponent->Press();
    ModalWindowScrollSelection* chooser = ui->ModalWindowScrollSelection.Get();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->modalWindowScrollerTitle->text, "Label Key");
    EXPECT_EQ(chooser->initialSelectedRow, 7);
    // The chooser holds the row's own text object, not a copy of its text. That is how confirming
    // can rename the row without the panel being refreshed.
    EXPECT_EQ(chooser->NameButtonText.Get(), key.ButtonText.Get());
    EXPECT_TRUE(chooser->modalWindowScrollerCancelButton->gameObject()->activeSelf());
    EXPECT_FALSE(chooser->modalWindowScrollerButton2->gameObject()->activeSelf());
    EXPECT_FALSE(chooser->modalWindowScrollerButton3->gameObject()->activeSelf());
    EXPECT_FALSE(chooser->modalWindowScrollerButton4->gameObject()->activeSelf());
    EXPECT_EQ(chooser->modalWindowScrollerOkButtonText->text, "Confirm");
    // The preselected row is applied to the list over the next frames, so selectedIndex is read
    // only after them.
    Frames(3);
    EXPECT_EQ(chooser->modalWindowScrollerController->selectedIndex, 7);
    chooser->modalWindowScrollerController->SelectRow(10);  // "E"
    chooser->modalWindowScrollerOkButton->Press();
    EXPECT_EQ(state->Key, "E");
    EXPECT_EQ(key.ButtonText->text, "E");

    // Cancel changes nothing.
    key.ButtonComponent->Press();
    Frames(3);
    // Another row is selected before Cancel, so a selection that wrote the setting directly would
    // show up as a changed key. The chooser is fetched from ui again because the earlier pointer
    // belongs to the window that was confirmed.
    ui->ModalWindowScrollSelection->modalWindowScrollerController->SelectRow(0);
    ui->ModalWindowScrollSelection->modalWindowScrollerCancelButton->Press();
    EXPECT_EQ(state->Key, "E");
}

TEST_F(ControlRowsTest, FileChoosersOfferUnassignOnlyForVideoAndBackgroundAndConfirmWithoutSelectionChangesNothing) {
    state->VideoFile = "gone.mp4";
    auto& video = Open(D::VideoTable(), "VideoSettingsDynamic");
    auto& file = Row<NameButtonControl>(video, "Video File Name Button");
    EXPECT_EQ(file.ButtonText->text, "gone.mp4");
    file.ButtonComponent->Press();
    ModalWindowScrollSelection* chooser = ui->ModalWindowScrollSelection.Get();
    ASSERT_TRUE(chooser);
    // The stored name matches no row in the list, so nothing is preselected, and -1 stands for
    // that.
    EXPECT_EQ(chooser->initialSelectedRow, -1);
    EXPECT_TRUE(chooser->modalWindowScrollerButton2->gameObject()->activeSelf());
    EXPECT_EQ(chooser->modalWindowScrollerButton2Text->text, "Delete File");
    EXPECT_EQ(chooser->modalWindowScrollerButton3Text->text, "Import File");
    EXPECT_TRUE(chooser->modalWindowScrollerButton4->gameObject()->activeSelf());
    EXPECT_EQ(chooser->modalWindowScrollerButton4Text->text, "Unassign File");
    Frames(3);
    // Confirming with no row selected must leave the setting alone; -1 must not be used as an
    // index into the list of files.
    chooser->modalWindowScrollerOkButton->Press();
    EXPECT_EQ(state->VideoFile, "gone.mp4");

    DynamicPanelOpeners::CloseDynamicSettingsAction();
    Frames(1);
    auto& saber = Open(D::SaberTable(), "SaberSettingsDynamic");
    Row<NameButtonControl>(saber, "Saber Video File Name Button").ButtonComponent->Press();
    ASSERT_TRUE(ui->ModalWindowScrollSelection);
    EXPECT_FALSE(ui->ModalWindowScrollSelection->modalWindowScrollerButton4->gameObject()->activeSelf());
    EXPECT_TRUE(ui->ModalWindowScrollSelection->modalWindowScrollerButton3->gameObject()->activeSelf());
}

TEST_F(ControlRowsTest, ColourRowShowsHueSaturationLightnessAlphaAndTypedValuesAreSingleChanges) {
    state->OutlineColor = Color(1, 0, 0, 1);
    auto& panel = Open(D::NoteSettings2DTable(), "NoteSettingsDynamic");
    auto& color = Row<DynamicColorPicker>(panel, "Outline Color Color Picker");
    // Hue is shown in degrees and the other three in percent, so pure opaque red reads 0, 100, 50,
    // 100.
    EXPECT_EQ(color.HueInputField->text(), "0");
    EXPECT_EQ(color.SatInputField->text(), "100");
    EXPECT_EQ(color.LumInputField->text(), "50");
    EXPECT_EQ(color.AlpInputField->text(), "100");
    EXPECT_TRUE(color.AlphaSliderPanel->activeSelf());

    const size_t steps = UndoSteps();
    // Only the hue is replaced; saturation and lightness are kept, so 120 degrees turns the red
    // into pure green.
    Type(*color.HueInputField, "120");
    EXPECT_NEAR(state->OutlineColor.r, 0, 1e-4);
    EXPECT_NEAR(state->OutlineColor.g, 1, 1e-4);
    EXPECT_NEAR(state->OutlineColor.b, 0, 1e-4);
    EXPECT_FLOAT_EQ(state->OutlineColor.a, 1);
    EXPECT_EQ(UndoSteps(), steps + 1);
    // Hue is clamped, not wrapped: 400 becomes 360 and not 40.
    Type(*color.HueInputField, "400");
    EXPECT_EQ(color.HueInputField->text(), "360");

    // A saturation drag writes on each step, keeps the texts in step and records no undo step.
    const size_t afterTyping = UndoSteps();
    // The slider runs from 0 to 1 and the text shows whole percent, so 0.2 reads as 20.
    for (float s : {0.2f, 0.6f, 1.0f}) {
        color.SaturationSlider->SetValue(s);
        EXPECT_EQ(color.SatInputField->text(), PanelNumberText::Format(s * 100, 0));
    }
    EXPECT_EQ(UndoSteps(), afterTyping);
    EXPECT_EQ(color.AlpInputField->text(), "100");  // the alpha slider's place was not applied stale
}

TEST_F(ControlRowsTest, SaberColourHasNoAlphaControlAndKeepsItsAlphaThroughAHueChange) {
    state->SaberColor = Color(0, 0, 1, 0.5f);
    auto& panel = Open(D::SaberTable(), "SaberSettingsDynamic");
    auto& color = Row<DynamicColorPicker>(panel, "Saber Color Color Picker");
    EXPECT_EQ(color.LabelText->text, "Saber Custom Color");
    EXPECT_FALSE(color.AlphaSliderPanel->activeSelf());
    EXPECT_FALSE(color.AlphaInputFieldPanel->activeSelf());
    // The row shows no alpha for this colour, yet a hue change rebuilds the colour. The stored 0.5
    // has to be carried over, or an edit would quietly make the saber opaque.
    Type(*color.HueInputField, "0");
    EXPECT_NEAR(state->SaberColor.r, 1, 1e-4);
    EXPECT_FLOAT_EQ(state->SaberColor.a, 0.5f);
    // Dragging is checked apart from typing, as it reaches the setting by way of the slider and
    // not the input field.
    color.SaturationSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(state->SaberColor.a, 0.5f);
}

TEST_F(ControlRowsTest, RefreshOfAColourRowWritesNothing) {
    state->OutlineColor = Color(0.2f, 0.4f, 0.6f, 0.3f);
    auto& panel = Open(D::NoteSettings2DTable(), "NoteSettingsDynamic");
    const size_t steps = UndoSteps();
    // If there is no preferences file yet, a default time stands in for its stamp. A file first
    // created by the refresh would then carry a different time and fail the last check.
    const auto stamp = std::filesystem::exists(PreferencesFile()) ? std::filesystem::last_write_time(PreferencesFile())
                                                                   : std::filesystem::file_time_type{};
    // A refresh moves the row's sliders, and those moves must not be taken for edits. The two
    // frames after it give a delayed write the chance to show itself.
    panel.SetControls();
    Frames(2);
    EXPECT_EQ(state->OutlineColor, Color(0.2f, 0.4f, 0.6f, 0.3f));
    EXPECT_EQ(UndoSteps(), steps);
    if (std::filesystem::exists(PreferencesFile())) { EXPECT_EQ(std::filesystem::last_write_time(PreferencesFile()), stamp); }
}

}  // namespace
