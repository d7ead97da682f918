// The player tab's playback, sound and record controls, operated as a user does.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "library/SettingsPlayer.h"
#include "library_scene.h"
#include "platform/render/sprite.h"
#include "playback/MIDIControl.h"
#include "playback/Syncer.h"
#include "ui/shell/ModalWindowRecordSettings.h"

namespace {

// Each test starts with the settings window open on the player tab, over a library holding one
// save file with two pieces. The tests press the tab's buttons and move its sliders, then compare
// the widgets with the values held by ui, media and state. Several go the other way, setting a
// value directly and calling the update that copies it to the widgets. Where a load may be
// running, SettleLoad has to come before the next press or check.
class PlayerTabControlsTest : public LibrarySceneTest {
  protected:
    // The base scene comes first because state and ui are used right after it. The tab is fetched
    // only once its panel has been opened, and a failed assert here keeps the test body from
    // running with an empty handle.
    void SetUp() override {
        LibrarySceneTest::SetUp();
        WritePieces(SavePath("Songs"), {"Etude", "Nocturne"});
        state->LoadSamplePieces = false;
        state->LoadSaveFiles();
        state->ChangeSaveFileTo(0, -1);
        Frames(2);
        ui->OpenSettingsPanel(false);
        ui->SettingsTabButtonAction("player");
        Frames(2);
        tab = ui->SettingsPlayer;
        ASSERT_TRUE(tab);
    }
    // Reads the image on the button's own object without a null check, so it suits only buttons
    // that carry one there.
    static Color Tint(const Handle<Button>& b) { return b->GetComponent<UIImage>()->color; }
    // Frames until the piece change and its track load have ended (the load reads on a worker).
    // Frames until the track's load is over, within a minute of real time (a sanitizer build loads
    // far slower than the frames count).
    void SettleLoad() {
        // The steady clock is not moved by changes to the system time. Each round runs a frame for
        // the main thread and sleeps a millisecond to give the worker real time. Reaching the
        // limit ends the wait without a failure, which leaves it to the caller's next checks.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (media->loading && std::chrono::steady_clock::now() < limit) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frames(2);
    }
    Handle<SettingsPlayer> tab;
};

TEST_F(PlayerTabControlsTest, LoopStepsThroughItsThreeStatesAndShuffleStartsANewRound) {
    // The expected cycle is 1, 2, 0, 1, so the table below holds only from this start.
    ASSERT_EQ(ui->loopState, 1);
    // States 0 and 1 share an icon and differ only in alpha, 0.2 against 1, while state 2 has its
    // own icon at full alpha. Both have to be checked to tell the three apart.
    struct Step {
        int state;
        float alpha;
        const char* icon;
    };
    for (const Step& step : {Step{2, 1, "Icons/baseline_loop-1.imageset/ic_loop1 x3"},
                             Step{0, 0.2f, "Icons/baseline_loop.imageset/ic_loop x3"},
                             Step{1, 1, "Icons/baseline_loop.imageset/ic_loop x3"}}) {
        tab->LoopButton->Press();
        EXPECT_EQ(ui->loopState, step.state);
        EXPECT_FLOAT_EQ(Tint(tab->LoopButton).a, step.alpha) << step.state;
        EXPECT_EQ(tab->LoopButton->GetComponent<UIImage>()->sprite, Sprite::Load(step.icon)) << step.state;
    }
    // One played track is put in first, so the empty list after the press shows that turning
    // shuffle on cleared it.
    ui->shufflePlayedTracks = {1};
    tab->ShuffleButton->Press();
    EXPECT_TRUE(ui->shuffleOn);
    EXPECT_TRUE(ui->shufflePlayedTracks.empty());
    EXPECT_FLOAT_EQ(Tint(tab->ShuffleButton).a, 1);
    tab->ShuffleButton->Press();
    EXPECT_FALSE(ui->shuffleOn);
    EXPECT_FLOAT_EQ(Tint(tab->ShuffleButton).a, 0.5f);
}

TEST_F(PlayerTabControlsTest, VolumeAndPositionSlidersDriveTheHub) {
    tab->VolumeSlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(media->volume, 0.4f);
    // Now the other direction: the value changes behind the slider, and SetControls brings the
    // slider to it.
    media->volume = 0.7f;
    tab->SetControls();
    EXPECT_FLOAT_EQ(tab->VolumeSlider->value(), 0.7f);

    media->trackLength = 200;
    // Both labels drop the fraction: 75.9 seconds played gives 75, or 1:15, and the remaining
    // 124.1 gives 124, or 2:04. The slider keeps the fraction, at 75.9 / 200 = 0.3795.
    media->trackTime = 75.9f;
    media->UpdateTimeLabels();
    EXPECT_EQ(tab->TimePlayedLabelPlayer->text, "1:15");
    EXPECT_EQ(tab->TimeLeftLabelPlayer->text, "-2:04");
    EXPECT_NEAR(tab->PlaybackSliderPlayer->value(), 75.9f / 200, 1e-6);
    // The slider runs from 0 to 1 over the track, so 0.5 of 200 seconds is 100.
    tab->PlaybackSliderPlayer->SetValue(0.5f);
    EXPECT_FLOAT_EQ(media->trackTime, 100) << "a drag of the position seeks";
    // With the flag up, a slider change is not taken as a drag. A seek to 0.25 would have moved
    // the time to 50.
    ui->seeking = true;
    tab->PlaybackSliderPlayer->SetValue(0.25f);
    EXPECT_FLOAT_EQ(media->trackTime, 100) << "no seek while the labels are written";
    ui->seeking = false;
}

TEST_F(PlayerTabControlsTest, SoundSwitchesToggleAndShowTheirState) {
    // A piece with a MIDI file sounds it; the switch mutes it, and the next press sounds it again.
    std::filesystem::copy_file(std::string(TONELUME_FIXTURES) + "/midi/type1.mid",
                               ui->MIDIFilesPath + "type1.mid");
    state->MIDIFile = "type1.mid";
    // The file name is saved into the piece before the change to piece 0. The change is a
    // coroutine, so its outcome is checked only after SettleLoad.
    state->SavePiecesXML(true, false);
    state->StartCoroutine(state->ChangePieceTo(0, false));
    SettleLoad();
    ASSERT_EQ(media->MIDISoundOn, 1);
    // The user presses the switches in the settings window, which a load may have put away.
    auto press = [&](Button& button) {
        // Runs before each press because a button in a hidden window is not active. A failed
        // assert in this lambda leaves only the lambda, and the test goes on.
        ui->ShowSettingsPanel(false);
        ASSERT_TRUE(button.isActiveAndEnabled());
        button.Press();
    };
    press(*tab->MIDISoundOnButton);
    EXPECT_EQ(media->MIDISoundOn, 0);
    EXPECT_EQ(Tint(tab->MIDISoundOnButton), Color(2, 2, 2, 2 * ui->inactiveButtonAlpha));
    // Read back from disk with no save call in the test, so the press itself must have written it.
    EXPECT_EQ(TonelumeSave::Load(SavePath("Songs")).Pieces[0].MIDISoundOn, 0) << "the piece keeps its switch";
    SettleLoad();
    press(*tab->MIDISoundOnButton);
    EXPECT_EQ(media->MIDISoundOn, 1);
    EXPECT_EQ(Tint(tab->MIDISoundOnButton), ui->UIBlueColor);
    SettleLoad();

    // Only the file's name is set, and the test creates no clip of that name.
    state->VideoSoundOn = false;
    state->VideoFile = "clip.mp4";
    press(*tab->VideoSoundOnButton);
    EXPECT_TRUE(state->VideoSoundOn);
    EXPECT_EQ(Tint(tab->VideoSoundOnButton), ui->UIBlueColor);
    // The sound flag was last seen on, so the faded tint here comes from the missing file: the
    // button shows blue only with both.
    state->VideoFile = "";
    ui->UpdateSoundButtons();
    EXPECT_EQ(Tint(tab->VideoSoundOnButton), Color(2, 2, 2, 2 * ui->inactiveButtonAlpha))
        << "no video, no sound";
}

TEST_F(PlayerTabControlsTest, TheRecordButtonShowsTheRecordTypeAndTheWindowLocksWhileRecording) {
    state->RecordVideo = true;
    tab->SetControls();
    EXPECT_EQ(tab->RecordButtonPlayer->GetComponent<UIImage>()->sprite,
              Sprite::Load("Icons/screenCaptureIconOff.imageset/screenCaptureIconOff x3"));
    state->RecordVideo = false;

    tab->recordSettingsButton->Press();
    ASSERT_TRUE(ui->ModalWindowRecordSettings);
    EXPECT_FALSE(ui->SettingsPanel->activeSelf()) << "the window stands in for the settings window";
    Frames(1);
    ModalWindowRecordSettings& window = *ui->ModalWindowRecordSettings;
    // The starting value is read, not assumed, so the check holds for either default: from off it
    // expects on and blue, from on it expects off and faded white.
    const bool midi = state->RecordMIDI;
    window.recordMIDISettingsButton->GetComponent<Button>()->Press();
    EXPECT_EQ(state->RecordMIDI, !midi);
    EXPECT_EQ(window.recordMIDISettingsButton->GetComponent<UIImage>()->color,
              !midi ? ui->UIBlueColor : Color(1, 1, 1, ui->inactiveButtonAlpha));

    // The flag is set by hand and no recording is started; DisableControlsForRecording then locks
    // the controls.
    state->isRecording = true;
    ui->DisableControlsForRecording();
    EXPECT_FALSE(window.recordAudioSettingsButton->GetComponent<Button>()->interactable());
    EXPECT_FALSE(tab->recordSettingsButton->interactable());
    const bool audio = state->RecordAudio;
    // Press is called on a locked button and has to leave the type as it was.
    window.recordAudioSettingsButton->GetComponent<Button>()->Press();
    EXPECT_EQ(state->RecordAudio, audio) << "the types read at the stop are those of the start";
    state->isRecording = false;
    ui->EnableControlsAfterRecording();
    EXPECT_TRUE(tab->recordSettingsButton->interactable());

    // The window reference taken above must not be used after this call.
    window.CloseRecordSettings();
    EXPECT_TRUE(ui->SettingsPanel->activeSelf()) << "the settings window comes back";
}

TEST_F(PlayerTabControlsTest, TheSyncButtonOpensTheSyncPanel) {
    // The button is reached by its child name under the panel, so renaming that object in the
    // scene breaks this lookup.
    Button* sync =
        tab->SyncButtonPanel->transform()->Find("SyncButton")->gameObject()->GetComponent<Button>().Get();
    ASSERT_TRUE(sync);
    sync->Press();
    EXPECT_TRUE(state->SyncerOpen);
    ASSERT_TRUE(ui->Syncer);
    // Closing has to clear both the open flag and the handle to the panel.
    ui->Syncer->CloseAction();
    EXPECT_FALSE(state->SyncerOpen);
    EXPECT_FALSE(ui->Syncer);
}

}  // namespace
