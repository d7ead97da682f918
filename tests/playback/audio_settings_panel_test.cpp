// The audio-track panel: the offset as coarse step plus fine part, typed numbers, the reset, the
// small player and the sound switch's colour.

#include <gtest/gtest.h>

#include "playback/AudioSettingsClass.h"
#include "playback/midicontrol_scene.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"

using namespace hubtest;

namespace {

// Builds the panel in a hub scene and plays the part of the user. The tests rest on one rule: the
// scene's AudioTimeOffset is the sum of its coarse and fine parts.
class AudioPanel : public HubScene {
  protected:
    // The scene's values are set before the panel is created, because the panel fills its controls
    // from them. fmod keeps the sign of its first argument: -12.5 gives a fine part of -2.5 and a
    // coarse part of -10. One frame runs before the panel is handed back.
    Handle<AudioSettingsClass> Open(float storedOffset = 0) {
        scene->AudioTimeOffset = storedOffset;
        // As a piece is read: the fine part keeps the remainder of 10 s, the coarse part the rest.
        scene->audioTimeSmallOffset = std::fmod(storedOffset, 10.0f);
        scene->audioTimeLargeOffset = storedOffset - scene->audioTimeSmallOffset;
        Handle<GameObject> go = Instantiate(AudioSettingsClass::Template, ui->SettingsCanvas ? ui->SettingsCanvas->transform() : nullptr);
        Handle<AudioSettingsClass> panel = go->GetComponent<AudioSettingsClass>();
        ui->AudioSettingsClass = panel;
        FrameAt(now + 1.0 / 60);
        return panel;
    }
    // Imitates finished typing: the text is set silently, then the end-of-edit event is raised
    // once, so only that handler reacts.
    void Type(AudioSettingsClass& panel, const std::string& text) {
        panel.AudioTimeOffsetValueText->SetTextWithoutNotify(text);
        panel.AudioTimeOffsetValueText->onEndEdit.Invoke(text);
    }
};

TEST_F(AudioPanel, TheOffsetIsTheCoarseStepPlusTheFinePartAndEachChangeMovesTheAudio) {
    Handle<AudioSettingsClass> panel = Open();
    panel->AudioTimeSlider->SetValue(1.25f);
    EXPECT_FLOAT_EQ(scene->AudioTimeOffset, 1.25f);
    EXPECT_EQ(panel->AudioTimeOffsetValueText->text(), "1.25");

    // Taken after the slider's change, so the count below covers the segment change alone.
    const int seeks = hub->seekRequest;
    // Segments are 10 s apart with segment 2 at zero. Segment 3 gives 10 + 1.25 = 11.25 s, and
    // segment 0 further down gives -20 + 1.25 = -18.75 s.
    panel->TimeOffsetControlAction(3);
    EXPECT_FLOAT_EQ(scene->audioTimeLargeOffset, 10);
    EXPECT_FLOAT_EQ(scene->AudioTimeOffset, 11.25f);
    EXPECT_EQ(panel->AudioTimeLabel->text, "+11.250 s");
    EXPECT_EQ(hub->seekRequest, seeks + 1) << "the audio is repositioned";

    panel->TimeOffsetControlAction(7);  // no such segment: the coarse part stays
    EXPECT_FLOAT_EQ(scene->AudioTimeOffset, 11.25f);
    panel->TimeOffsetControlAction(0);
    EXPECT_EQ(panel->AudioTimeLabel->text, "-18.750 s");
}

TEST_F(AudioPanel, TypedNumbersAreClampedAndReadWithAPointOrAComma) {
    Handle<AudioSettingsClass> panel = Open();
    struct Case {
        std::string typed, shown;
        float fine;
    };
    // The fine part is limited to -10 up to 10, so 15 is shown as 10 and -11 as -10. A comma is
    // read as a decimal point and shown as one. The coarse part is zero here, which makes the
    // total equal the fine part.
    for (const Case& c : {Case{"15", "10", 10}, Case{"-2,5", "-2.5", -2.5f}, Case{"-11", "-10", -10}}) {
        Type(*panel, c.typed);
        EXPECT_EQ(panel->AudioTimeOffsetValueText->text(), c.shown) << c.typed;
        EXPECT_FLOAT_EQ(scene->audioTimeSmallOffset, c.fine) << c.typed;
        EXPECT_FLOAT_EQ(scene->AudioTimeOffset, c.fine) << c.typed;
        EXPECT_FLOAT_EQ(panel->AudioTimeSlider->value(), c.fine) << "the slider follows " << c.typed;
    }
    Type(*panel, "abc");
    // -10 is what the last case above left behind.
    EXPECT_FLOAT_EQ(scene->AudioTimeOffset, -10) << "text that is not a number changes nothing";
}

TEST_F(AudioPanel, AStoredOffsetOpensAsItsSegmentAndFinePart) {
    Handle<AudioSettingsClass> panel = Open(-12.5f);
    // -12.5 s splits into -10, which is segment 1, and -2.5 for the slider.
    EXPECT_EQ(panel->AudioTimeLargeOffsetControl->selectedSegment, 1);
    EXPECT_FLOAT_EQ(panel->AudioTimeSlider->value(), -2.5f);
    EXPECT_EQ(panel->AudioTimeOffsetValueText->text(), "-2.5");
    EXPECT_EQ(panel->AudioTimeLabel->text, "-12.500 s");

    // 30 s matches no segment: the selection stays, the total still counts.
    panel->AudioTimeLargeOffsetControl->selectedSegment = 4;
    scene->AudioTimeOffset = 30;
    scene->audioTimeSmallOffset = 0;
    scene->audioTimeLargeOffset = 30;
    // The scene was changed directly, so the panel has to read it again. The selection was moved
    // to 4 beforehand to show that a coarse part without a segment leaves it untouched.
    panel->SetControls();
    EXPECT_EQ(panel->AudioTimeLargeOffsetControl->selectedSegment, 4);
    EXPECT_EQ(panel->AudioTimeLabel->text, "+30.000 s");
}

TEST_F(AudioPanel, AResetZeroesTheOffsetAndFillsThePanelAgain) {
    Handle<AudioSettingsClass> panel = Open(-12.5f);
    panel->ResetAudioSettingsButtonAction();
    EXPECT_EQ(scene->AudioTimeOffset, 0);
    EXPECT_EQ(scene->audioTimeSmallOffset, 0);
    EXPECT_EQ(scene->audioTimeLargeOffset, 0);
    // Zero carries no sign, unlike the positive offsets, which get a plus.
    EXPECT_EQ(panel->AudioTimeLabel->text, "0.000 s");
    EXPECT_EQ(panel->AudioTimeLargeOffsetControl->selectedSegment, 2);
    EXPECT_EQ(panel->AudioTimeOffsetValueText->text(), "0");
}

TEST_F(AudioPanel, ThePlayerFollowsTheClockAndItsSliderSeeksOnlyWhenMovedByHand) {
    Handle<AudioSettingsClass> panel = Open();
    hub->trackLength = 100;
    // Times are cut to whole seconds: 75.9 s played reads 1:15, and the remaining 24.1 s read
    // -0:24. The slider holds the fraction 75.9 / 100.
    hub->trackTime = 75.9f;
    hub->UpdateTimeLabels();
    EXPECT_EQ(panel->TimePlayedLabelAudioSettings->text, "1:15");
    EXPECT_EQ(panel->TimeLeftLabelAudioSettings->text, "-0:24");
    EXPECT_NEAR(panel->PlaybackSliderAudioSettings->value(), 0.759f, 1e-5);

    const int seeks = hub->seekRequest;
    // With this flag set, a slider change counts as the clock's own and must not seek; otherwise
    // each label update would reposition the playback.
    ui->seeking = true;  // the clock is writing the sliders
    panel->PlaybackSliderAudioSettings->SetValue(0.25f);
    EXPECT_EQ(hub->seekRequest, seeks);
    EXPECT_FLOAT_EQ(hub->trackTime, 75.9f);
    ui->seeking = false;
    // With the flag down, the same kind of change is the user's: 0.5 × 100 s seeks to 50 s.
    panel->PlaybackSliderAudioSettings->SetValue(0.5f);
    EXPECT_EQ(hub->seekRequest, seeks + 1);
    EXPECT_FLOAT_EQ(hub->trackTime, 50);
}

TEST_F(AudioPanel, TheSoundButtonIsBlueOnlyWhileTheAudioSounds) {
    Handle<AudioSettingsClass> panel = Open();
    hub->AudioSoundOn = 1;
    ui->UpdateSoundButtons();
    EXPECT_EQ(panel->AudioSoundButtonImage->color, ui->UIBlueColor);
    // Both 0 and -1 count as not sounding and get the same dimmed colour.
    for (int off : {0, -1}) {
        hub->AudioSoundOn = off;
        ui->UpdateSoundButtons();
        EXPECT_EQ(panel->AudioSoundButtonImage->color, (Color{2, 2, 2, 2 * ui->inactiveButtonAlpha})) << off;
    }
}

TEST_F(AudioPanel, ThePagesAndClosing) {
    Handle<AudioSettingsClass> panel = Open();
    // One of the two pages is active at a time, and opening or closing the time page swaps them.
    EXPECT_TRUE(panel->AudioSettingsWindow->activeSelf());
    EXPECT_FALSE(panel->AudioTimeSettingsWindow->activeSelf());
    panel->AudioTimeSettingsButtonAction();
    EXPECT_FALSE(panel->AudioSettingsWindow->activeSelf());
    EXPECT_TRUE(panel->AudioTimeSettingsWindow->activeSelf());
    panel->CloseAudioTimeSettings();
    EXPECT_TRUE(panel->AudioSettingsWindow->activeSelf());
    EXPECT_FALSE(panel->AudioTimeSettingsWindow->activeSelf());

    panel->CloseAudioSettingsButtonAction();
    // The interface lets go of its handle at once, while the object itself is gone after the next
    // frame. The panel's own handle then tests false.
    EXPECT_FALSE(ui->AudioSettingsClass);
    FrameAt(now + 1.0 / 60);
    EXPECT_FALSE(panel) << "the panel is destroyed";
}

}  // namespace
