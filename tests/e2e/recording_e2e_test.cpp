// A user records from a capture device: picks it in the input tab's audio input list, chooses audio only in the
// record-type window, records two seconds, stops and makes a piece of the recording.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/SettingsPlayer.h"
#include "platform/audio/capture.h"
#include "platform/core/prefs_store.h"
#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "ui/settings_panels/tabs/SettingsInput.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowRecordSettings.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/TonelumeCellView.h"
#include "ui/shell/TonelumeScrollerController.h"

namespace {

constexpr const char* kMicrophone = "Stand-in Microphone";
constexpr int kRate = 8000;

class RecordingJourney : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        AudioCapture::UseStandInDevices({"Other Input", kMicrophone}, kRate);
    }
    void TearDown() override {
        AudioCapture::UseStandInDevices({});
        SceneHarness::TearDown();
    }
    GameObject* Cell(const TonelumeScrollerController& list, int row) {
        ListViewCell* cell = list.myScroller ? list.myScroller->GetCellViewAtDataIndex(row) : nullptr;
        return cell ? cell->gameObject() : nullptr;
    }
    static long WavDataBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        char header[44];
        in.read(header, 44);
        if (!in) return -1;
        return static_cast<long>(std::filesystem::file_size(path)) - 44;
    }
};

TEST_F(RecordingJourney, TwoSecondsFromTheChosenInputBecomeANewPiece) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    ASSERT_EQ(hub->AudioInputs.size(), 2u) << "start-up lists the capture devices";
    EXPECT_EQ(hub->AudioInputs[1].Name, kMicrophone);

    // The input tab's list of audio inputs.
    Click(ui->SettingsPanelClass->InputButton->gameObject());
    ASSERT_TRUE(ui->SettingsInput);
    const TonelumeScrollerController& list = *ui->SettingsInput->AudioInputScrollerController;
    ASSERT_TRUE(RunUntil([&] { return Cell(list, 1) != nullptr; }, 10)) << "the tab lists the capture devices";
    Click(Cell(list, 1));
    EXPECT_EQ(hub->selectedAudioInput, 1);
    EXPECT_EQ(hub->SelectedAudioInputName, kMicrophone);
    EXPECT_EQ(PrefsStore::Shared().GetString("SelectedAudioInput"), kMicrophone);

    // The player tab, then the record-type window: MIDI off, audio on.
    ASSERT_TRUE(ui->SettingsPanelClass);
    Click(ui->SettingsPanelClass->PlayerButton->gameObject());
    Frame(2);
    ASSERT_TRUE(ui->SettingsPlayer) << "the player tab is open";
    Click(ui->SettingsPlayer->recordSettingsButton->gameObject());
    Frame(2);
    ASSERT_TRUE(ui->ModalWindowRecordSettings) << "the record-type window opens";
    if (scene->RecordMIDI) Click(ui->ModalWindowRecordSettings->recordMIDISettingsButton.Get());
    if (!scene->RecordAudio) Click(ui->ModalWindowRecordSettings->recordAudioSettingsButton.Get());
    EXPECT_FALSE(scene->RecordMIDI);
    EXPECT_TRUE(scene->RecordAudio);
    EXPECT_EQ(ui->ModalWindowRecordSettings->recordAudioSettingsButton->GetComponent<UIImage>()->color,
              ui->UIBlueColor);
    Click(ui->ModalWindowRecordSettings->gameObject()
              ->transform()
              ->Find("recordSettingsCloseButton")
              ->gameObject());
    Frame(30);
    ASSERT_TRUE(ui->SettingsPlayer);

    Click(ui->SettingsPlayer->RecordButtonPlayer->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->isRecording && hub->audioRecordingStartComplete; }, 10));
    EXPECT_FALSE(ui->ModalWindowAlert) << "the input was found: no warning";
    EXPECT_FALSE(ui->SettingsPlayer->recordSettingsButton->interactable()) << "locked while recording";
    Frame(120);  // two seconds on the manual clock
    Click(ui->SettingsPlayer->RecordButtonPlayer->gameObject());
    EXPECT_FALSE(scene->isRecording);
    ASSERT_TRUE(ui->ModalWindowAlert);
    EXPECT_EQ(ui->ModalWindowAlert->modalWindowTitle->text, "Audio Recording Complete");
    ui->ModalWindowAlert->modalWindowInputField1Component->SetText("Take One");

    const size_t pieces = scene->piecesList.size();
    Click(ui->ModalWindowAlert->modalWindowOkButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->piecesList.size() == pieces + 1 && !hub->loading; }, 20));
    const std::string wav = ui->audioFilesPath + "Take One.wav";
    ASSERT_TRUE(std::filesystem::exists(wav));
    const double seconds = double(WavDataBytes(wav)) / (kRate * 2 * 2);
    EXPECT_NEAR(seconds, 2.0, 0.1) << "the WAV holds the recorded length";
    EXPECT_EQ(scene->piecesList.back().Title, "Take One");
    EXPECT_EQ(scene->piecesList.back().AudioFile, "Take One.wav");
    EXPECT_EQ(scene->AudioFile, "Take One.wav") << "the new piece is selected";
}

}  // namespace
