// The sync panel as a user meets it: opened from the player tab's sync button, it draws the MIDI
// notes of the window's first seconds, its playhead follows a seek made from the playback bar, a
// typed audio offset moves the audio row, the window-length control redraws, and it closes again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "library/SettingsPlayer.h"
#include "platform/ui/ui.h"
#include "playback/MidiSequencer.h"
#include "playback/Syncer.h"
#include "render/VideoRenderer.h"
#include "support/scene_harness.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/SettingsPanelClass.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

using SyncPanelJourney = SceneHarness;

TEST_F(SyncPanelJourney, ThePlayheadFollowsASeekAndOffsetsMoveTheRows) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    Click(ui->SettingsPanelClass->PlayerButton->gameObject());
    Frame(2);
    ASSERT_TRUE(ui->SettingsPlayer);
    ASSERT_TRUE(ui->SettingsPlayer->SyncButtonPanel->activeInHierarchy()) << "the sync button can be reached";
    Click(ui->SettingsPlayer->SyncButtonPanel->transform()->Find("SyncButton")->gameObject());
    ASSERT_TRUE(ui->Syncer) << "the sync panel opens";
    EXPECT_TRUE(scene->SyncerOpen);
    ASSERT_TRUE(RunUntil([&] { return !hub->loading && ui->Syncer->waveformGeneration > 0; }, 10));
    Frame(5);
    Syncer& sync = *ui->Syncer;
    EXPECT_EQ(scene->SyncWindowLength, 10) << "a stored 5 s window opens as 10 s";
    EXPECT_GT(sync.MIDITrack->transform()->children().size(), 0u) << "the window's notes are drawn";
    EXPECT_TRUE(sync.TimelineTicksImage->sprite) << "the timeline is drawn";
    EXPECT_FALSE(sync.TimelineLabels->transform()->children().empty());

    // A seek from the playback bar: the playhead stands at the new sequencer time.
    ui->SettingsPanelClass->PlaybackSlider->SetValue(4.0f / hub->trackLength);
    const double target = hub->SequencerTimeFromTrackTime(4);
    ASSERT_TRUE(RunUntil([&] { return std::fabs(hub->sequencer->time - target) < 0.05; }, 10))
        << hub->sequencer->time << " for " << target;
    Frame(2);
    const float expected =
        sync.trackWidth * static_cast<float>(hub->sequencer->time) / scene->SyncWindowLength;
    EXPECT_NEAR(sync.PlayheadRT->anchoredPosition().x, expected, 0.5f);
    EXPECT_GT(expected, 1.0f);

    // A typed audio offset moves the audio row to the left by its share of the window.
    scene->AudioFile = "take.wav";
    Click(sync.AudioOffsetInputField->gameObject());
    sync.AudioOffsetInputField->SetTextWithoutNotify("");
    EXPECT_TRUE(sync.AudioOffsetInputField->isFocused());
    Type("2.5", false);
    EXPECT_EQ(sync.AudioOffsetInputField->text(), "2.5");

    PressKey(KeyCode::Return);
    EXPECT_FLOAT_EQ(scene->AudioTimeOffset, 2.5f);
    EXPECT_NEAR(sync.AudioTrackRT->anchoredPosition().x, -(2.5f / 10 * float(sync.trackWidthPixels)), 0.01f);

    if (const char* out = std::getenv("TONELUME_TEST_FRAMES"))
        ReadFrame().SavePNG(std::string(out) + "/sync_panel.png");
    // The window-length control: 20 s.
    ASSERT_GE(sync.LengthSegmentedControl->segments.size(), 2u);
    Click(sync.LengthSegmentedControl->segments[1]->gameObject());
    EXPECT_EQ(sync.LengthSegmentedControl->selectedSegment, 1);
    EXPECT_EQ(scene->SyncWindowLength, 20);

    Click(ui->SyncerPanel->transform()->Find("SyncCloseButton")->gameObject());
    Frame(2);
    EXPECT_FALSE(ui->Syncer);
    EXPECT_FALSE(scene->SyncerOpen);
}

// A recording of the listener running when the panel closes ends there, its sound kept as a file.
TEST_F(SyncPanelJourney, ClosingThePanelEndsARunningListenerRecording) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    Click(ui->SettingsPanelClass->PlayerButton->gameObject());
    Frame(2);
    Click(ui->SettingsPlayer->SyncButtonPanel->transform()->Find("SyncButton")->gameObject());
    ASSERT_TRUE(ui->Syncer);
    ASSERT_TRUE(scene->videoCaptureCam);
    VideoRenderer& recorder = *scene->videoCaptureCam;
    recorder.StartListenerRecording();
    ASSERT_TRUE(recorder.ListenerRecording());
    Frame(30);
    Click(ui->SyncerPanel->transform()->Find("SyncCloseButton")->gameObject());
    Frame(2);
    EXPECT_FALSE(ui->Syncer);
    EXPECT_FALSE(recorder.ListenerRecording()) << "the recording ends with the panel";
    EXPECT_TRUE(std::filesystem::exists(data / "VideoAudioRecording.wav"));
}

// The saber is put away while the panel is open; once it closes the band moves again.
TEST_F(SyncPanelJourney, ClosingThePanelBringsTheSaberBackMoving) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    Handle<KeyboardAnimation> keyboard = KeyboardAnimation::Instance;
    ASSERT_TRUE(scene->KeyboardSaberOn);
    ASSERT_TRUE(RunUntil([&] { return keyboard->saberVideoLoaded && !keyboard->loadingSaberVideo; }));
    Click(ui->SettingsPanelClass->PlayerButton->gameObject());
    Frame(2);
    Click(ui->SettingsPlayer->SyncButtonPanel->transform()->Find("SyncButton")->gameObject());
    ASSERT_TRUE(ui->Syncer);
    ASSERT_TRUE(RunUntil([&] { return !hub->loading; }, 10));
    Frame(30);
    EXPECT_FALSE(keyboard->keyboardSaber->activeInHierarchy()) << "no saber over the sync panel";
    const int saberRequest = scene->SaberLoadRequest;
    Click(ui->SyncerPanel->transform()->Find("SyncCloseButton")->gameObject());
    Frame(2);
    ASSERT_FALSE(ui->Syncer);
    ASSERT_TRUE(keyboard->keyboardSaber->activeInHierarchy());
    EXPECT_GT(scene->SaberLoadRequest, saberRequest) << "the saber's player is restarted for its next frame";

    // The band just above the keys, as drawn now and as drawn after the saber video moved on.
    Camera* camera = scene->mainCamera.Get();
    const Vector3 edge = camera->WorldToScreenPoint({0, keyboard->keyboardTop, 0});
    const int top = window_->DrawableHeight() - 1 - static_cast<int>(std::lround(edge.y));
    const int band = std::max(8, window_->DrawableHeight() / 40);
    auto bandOf = [&](const Image& image) {
        std::vector<uint8_t> rows;
        for (int y = std::max(0, top - band); y < std::min(image.height, top + band); ++y)
            for (int x = 0; x < image.width; ++x)
                for (int c = 0; c < 3; ++c) rows.push_back(image.At(x, y)[c]);
        return rows;
    };
    const std::vector<uint8_t> first = bandOf(ReadFrame());
    EXPECT_TRUE(RunUntil([&] { return bandOf(ReadFrame()) != first; }, 20))
        << "the saber's video shows new pictures after the panel closed";
}

TEST_F(SyncPanelJourney, TimelineTicksAndStepsFollowTheVisibleSpan) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    ui->SyncButtonAction();
    Frame(3);
    ASSERT_TRUE(ui->Syncer);
    Syncer& sync = *ui->Syncer;
    struct Case {
        float window, zoom, step;
    };
    for (const Case& c :
         {Case{12, 1, 1}, Case{40, 1, 2}, Case{60, 1, 5}, Case{120, 1, 11}, Case{120, 4, 1}}) {
        scene->SyncWindowLength = c.window;
        sync.zoom = c.zoom;
        EXPECT_FLOAT_EQ(sync.TimelineLabelStep(), c.step) << c.window << " s at zoom " << c.zoom;
    }
    // 12 s over 120 columns: a major tick two columns wide each second, a minor one each half second.
    scene->SyncWindowLength = 12;
    sync.zoom = 1;
    std::shared_ptr<Texture> ticks = sync.GenerateTimelineTicks(120, 8);
    auto tall = [&](int column, int row) { return ticks->GetPixel(column, row).b > 0.5f; };
    EXPECT_TRUE(tall(0, 6) && tall(1, 6)) << "the second at 0";
    EXPECT_TRUE(tall(10, 6) && tall(11, 6)) << "the second at 1";
    EXPECT_TRUE(tall(5, 3) && !tall(5, 6)) << "a minor tick at 0.5 s";
    EXPECT_FALSE(tall(3, 3));
    EXPECT_TRUE(tall(3, 0)) << "the bottom row is a full line";
    // Auto-sync: audio passing the threshold 0.85 s after the first MIDI note sets the offset.
    std::vector<float> samples(1000, 0.0f);
    for (size_t i = 205; i < samples.size(); ++i) samples[i] = 0.5f;  // 2.05 s of a 10 s window
    scene->SyncWindowLength = 10;
    EXPECT_NEAR(sync.GetFirstNoteTimeFromSamples(samples), 2.05f, 1e-4);
    EXPECT_EQ(sync.GetFirstNoteTimeFromSamples({}), 0);
    EXPECT_EQ(sync.GetFirstNoteTimeFromSamples(std::vector<float>(10, -0.9f)), 0)
        << "only positive values pass";
}

}  // namespace
