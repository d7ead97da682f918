// What the dispatcher's rows do to the scene, beyond which rows run: the delayed live events, the
// sync panel's controls, tracks and rows, and the camera view switch.

#include "platform/devices/camera.h"
#include "playback/MIDIControl.h"
#include "playback/Syncer.h"
#include "settings/settings_scene.h"

namespace {

using DispatcherEffectsTest = SettingsSceneTest;

TEST_F(DispatcherEffectsTest, LiveMIDIDelaySwitchEmptiesBothDelayedListsEitherWay) {
    for (bool on : {true, false}) {
        // Both lists are filled again on each pass, so the pass with the switch off has entries of
        // its own to empty.
        media->DelayedNoteEvents = {{60, 90, 1}, {62, 0, 1.2f}};
        media->DelayedSustainEvents = {{0, 127, 1.1f}};
        prefs->BoolVariableUpdate("LiveMIDIDelayOn", on);
        EXPECT_TRUE(media->DelayedNoteEvents.empty()) << on;
        EXPECT_TRUE(media->DelayedSustainEvents.empty()) << on;
    }
}

TEST_F(DispatcherEffectsTest, SyncSettingsRefreshTheOpenSyncPanel) {
    ui->SyncButtonAction();
    Engine::RunFrame();
    ASSERT_TRUE(ui->Syncer);
    Syncer& sync = *ui->Syncer;
    // A fixed width lets the track positions be worked out by hand.
    sync.trackWidthPixels = 400;

    const int generation = sync.waveformGeneration;
    prefs->NumericVariableUpdate("SyncWindowLength", 15, false);
    EXPECT_EQ(state->SyncWindowLength, 20) << "the panel's controls show 15 s as 20 s";
    EXPECT_GT(sync.waveformGeneration, generation) << "the tracks are redrawn";

    // Set again so that the positions below rest on 400 pixels, whatever the redraw did to the
    // width.
    sync.trackWidthPixels = 400;
    prefs->NumericVariableUpdate("AudioTimeOffset", 2, false);
    // 400 pixels for 20 s is 20 pixels per second, so an offset of 2 s moves the track 40 pixels
    // left. The video's -1 s below moves its track 20 pixels right.
    EXPECT_FLOAT_EQ(sync.AudioTrackRT->anchoredPosition().x, -(2.0f / 20 * 400));
    EXPECT_EQ(sync.AudioOffsetInputField->text(), "2");
    prefs->NumericVariableUpdate("VideoTimeOffset", -1, false);
    EXPECT_FLOAT_EQ(sync.VideoTrackRT->anchoredPosition().x, 1.0f / 20 * 400);
    EXPECT_EQ(sync.VideoOffsetInputField->text(), "-1");

    // Closed, the rows leave the panel alone.
    sync.CloseAction();
    Engine::RunFrame();
    prefs->NumericVariableUpdate("AudioTimeOffset", 3, false);
    EXPECT_FALSE(ui->Syncer);
}

TEST_F(DispatcherEffectsTest, CameraViewOnFallsBackToTheFirstCamera) {
    // A static switch outlives the fixture, which is why the test turns it off again at its end.
    CameraDevice::ForceTestPattern(true);
    state->CameraFramework = "DeviceCamera";
    media->selectedVideoInput = -1;
    // The camera button flips the flag, then dispatches it.
    state->CameraViewOn = true;
    prefs->UpdateSceneForVariable("CameraViewOn", false, false, false);
    EXPECT_EQ(media->selectedVideoInput, 0) << "an invalid choice takes the first camera";
    state->CameraViewOn = false;
    prefs->UpdateSceneForVariable("CameraViewOn", false, false, false);
    // Switching the view off keeps the camera that was picked; the choice does not go back to -1.
    EXPECT_EQ(media->selectedVideoInput, 0);
    CameraDevice::ForceTestPattern(false);
}

}  // namespace
