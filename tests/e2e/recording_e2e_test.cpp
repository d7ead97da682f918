// A user records from a capture device: picks it in the input tab's audio input list, chooses audio only in the
// record-type window, records two seconds, stops and makes a piece of the recording.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "library/SettingsPlayer.h"
#include "platform/audio/capture.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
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
    // The audio input `device` chosen in the input tab (when audio is recorded), the kinds set in
    // the record-type window, two seconds recorded (through the missing-input warning's "Start
    // Recording" when it shows) and stopped.
    void RecordTwoSeconds(const std::string& device, bool midi, bool audio) {
        Handle<UIManager> ui = scene->UIManager;
        if (audio) {
            int row = -1;
            for (size_t i = 0; i < hub->AudioInputs.size(); ++i)
                if (hub->AudioInputs[i].Name == device) row = int(i);
            ASSERT_GE(row, 0) << "start-up lists " << device;
            // The input tab's list of audio inputs.
            Click(ui->SettingsPanelClass->InputButton->gameObject());
            ASSERT_TRUE(ui->SettingsInput);
            const TonelumeScrollerController& list = *ui->SettingsInput->AudioInputScrollerController;
            ASSERT_TRUE(RunUntil([&] { return Cell(list, row) != nullptr; }, 10)) << "the tab lists the capture devices";
            Click(Cell(list, row));
            EXPECT_EQ(hub->selectedAudioInput, row);
            EXPECT_EQ(hub->SelectedAudioInputName, device);
            EXPECT_EQ(PrefsStore::Shared().GetString("SelectedAudioInput"), device);
        }

        // The player tab, then the record-type window.
        ASSERT_TRUE(ui->SettingsPanelClass);
        Click(ui->SettingsPanelClass->PlayerButton->gameObject());
        Frame(2);
        ASSERT_TRUE(ui->SettingsPlayer) << "the player tab is open";
        Click(ui->SettingsPlayer->recordSettingsButton->gameObject());
        Frame(2);
        ASSERT_TRUE(ui->ModalWindowRecordSettings) << "the record-type window opens";
        if (scene->RecordMIDI != midi) Click(ui->ModalWindowRecordSettings->recordMIDISettingsButton.Get());
        if (scene->RecordAudio != audio) Click(ui->ModalWindowRecordSettings->recordAudioSettingsButton.Get());
        EXPECT_EQ(scene->RecordMIDI, midi);
        EXPECT_EQ(scene->RecordAudio, audio);
        if (audio) {
            EXPECT_EQ(ui->ModalWindowRecordSettings->recordAudioSettingsButton->GetComponent<UIImage>()->color,
                      ui->UIBlueColor);
        }
        Click(ui->ModalWindowRecordSettings->gameObject()
                  ->transform()
                  ->Find("recordSettingsCloseButton")
                  ->gameObject());
        Frame(30);
        ASSERT_TRUE(ui->SettingsPlayer);

        Click(ui->SettingsPlayer->RecordButtonPlayer->gameObject());
        Frame(2);
        const bool warned = midi && hub->selectedMIDIInput == -1;
        if (!warned) {
            EXPECT_FALSE(ui->ModalWindowAlert) << "the input was found: no warning";
        }
        if (warned) {
            ASSERT_TRUE(ui->ModalWindowAlert);
            EXPECT_EQ(ui->ModalWindowAlert->modalWindowTitle->text, "MIDI Input Not Connected");
            ASSERT_EQ(ui->ModalWindowAlert->modalWindowOkButtonText->text, "Start Recording");
            Click(ui->ModalWindowAlert->modalWindowOkButton->gameObject());
        }
        ASSERT_TRUE(RunUntil([&] { return scene->isRecording && (!audio || hub->audioRecordingStartComplete); }, 10));
        EXPECT_FALSE(ui->SettingsPlayer->recordSettingsButton->interactable()) << "locked while recording";
        Frame(120);  // two seconds on the manual clock
        Click(ui->SettingsPlayer->RecordButtonPlayer->gameObject());
        EXPECT_FALSE(scene->isRecording);
        ASSERT_TRUE(ui->ModalWindowAlert);
    }
    // The microphone chosen in the input tab, audio only in the record-type window, two seconds
    // recorded and stopped: the completion alert is open.
    void RecordTwoSecondsOfAudio() {
        ASSERT_EQ(hub->AudioInputs.size(), 2u) << "start-up lists the capture devices";
        EXPECT_EQ(hub->AudioInputs[1].Name, kMicrophone);
        RecordTwoSeconds(kMicrophone, false, true);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(scene->UIManager->ModalWindowAlert->modalWindowInputField1Component->text().empty());
        EXPECT_EQ(scene->UIManager->ModalWindowAlert->modalWindowTitle->text, "Audio Recording Complete");
    }
    // The files of a kind in a folder.
    static std::vector<std::string> FilesEndingIn(const std::filesystem::path& folder, const std::string& extension) {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == extension) found.push_back(entry.path().filename().string());
        return found;
    }
    // The shown alert's buttons, by label.
    std::vector<std::string> ShownButtons() {
        const ModalWindowAlert& a = *scene->UIManager->ModalWindowAlert;
        std::vector<std::string> shown;
        for (const auto& [button, text] : {std::pair{a.modalWindowCancelButton, a.modalWindowCancelButtonText},
                                           std::pair{a.modalWindowButton2, a.modalWindowButton2Text},
                                           std::pair{a.modalWindowButton3, a.modalWindowButton3Text},
                                           std::pair{a.modalWindowOkButton, a.modalWindowOkButtonText}})
            if (button->gameObject()->activeInHierarchy()) shown.push_back(text->text);
        return shown;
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
    RecordTwoSecondsOfAudio();
    ASSERT_FALSE(HasFatalFailure());
    Handle<UIManager> ui = scene->UIManager;
    ui->ModalWindowAlert->modalWindowInputField1Component->SetText("Take One");

    Click(ui->ModalWindowAlert->modalWindowOkButton->gameObject());
    // The samples are open: the new piece goes to a save file of the user's, kept across starts.
    ASSERT_TRUE(RunUntil([&] { return !scene->piecesList.empty() && scene->piecesList.back().Title == "Take One" && !hub->loading; }, 20));
    EXPECT_EQ(scene->saveFilesList.at(size_t(scene->selectedSaveIndex)).Name, "New Save File");
    const std::string wav = ui->audioFilesPath + "Take One.wav";
    ASSERT_TRUE(std::filesystem::exists(wav));
    const double seconds = double(WavDataBytes(wav)) / (kRate * 2 * 2);
    EXPECT_NEAR(seconds, 2.0, 0.1) << "the WAV holds the recorded length";
    EXPECT_EQ(scene->piecesList.back().Title, "Take One");
    EXPECT_EQ(scene->piecesList.back().AudioFile, "Take One.wav");
    EXPECT_EQ(scene->AudioFile, "Take One.wav") << "the new piece is selected";
}

// The audio library folder cannot be written (a file stands in its place): whichever button keeps
// the recording, the user is told why and where the WAV is, and no piece takes a file that is not
// in the library.
TEST_F(RecordingJourney, ARecordingTheLibraryCannotTakeIsToldAndGivenToNoPiece) {
    namespace fs = std::filesystem;
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    const fs::path library = fs::path(ui->audioFilesPath).parent_path();
    const fs::path aside = library.string() + " aside";
    struct Case {
        const char* button;
        Handle<Button> ModalWindowAlert::*control;
    };
    for (const Case c : {Case{"Store", &ModalWindowAlert::modalWindowButton2},
                         Case{"Assign to Current", &ModalWindowAlert::modalWindowButton3},
                         Case{"Create Piece", &ModalWindowAlert::modalWindowOkButton}}) {
        SCOPED_TRACE(c.button);
        RecordTwoSecondsOfAudio();
        ASSERT_FALSE(HasFatalFailure());
        const std::string recorded = hub->audioRecordingPath;
        ASSERT_TRUE(fs::is_regular_file(recorded));
        const std::string audioBefore = scene->AudioFile;
        const size_t piecesBefore = scene->piecesList.size();
        fs::rename(library, aside);
        std::ofstream(library) << "not a folder";

        ModalWindowAlert& complete = *ui->ModalWindowAlert;
        ASSERT_EQ((complete.*c.control)->gameObject()->GetComponentInChildren<Label>()->text, c.button);
        Click((complete.*c.control)->gameObject());
        Frame(60);  // the window fades in
        ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
        ASSERT_TRUE(alert && alert->gameObject()->activeInHierarchy());
        EXPECT_EQ(alert->modalWindowTitle->text, "Audio Recording Not Saved");
        const std::string& text = alert->modalWindowTextComponent->text;
        EXPECT_NE(text.find("The folder does not exist."), std::string::npos) << text;
        EXPECT_NE(text.find("It is kept at <b>" + recorded + "</b>"), std::string::npos) << text;
        EXPECT_TRUE(fs::is_regular_file(recorded)) << "the recording is where the alert says";
        // The title is drawn: light text on the window's dark face.
        const Image frame = KeepShot(ReadFrame(), "audio-recording-not-saved");
        const Rect title = GetRect(alert->modalWindowTitle->gameObject())->WorldRect();
        int bright = 0;
        for (int x = int(title.x); x < int(title.xMax()); ++x)
            for (int y = int(title.y); y < int(title.yMax()); ++y) {
                const uint8_t* p = frame.At(x, frame.height - 1 - y);
                bright += (p[0] + p[1] + p[2]) / 3 > 150;
            }
        EXPECT_GT(bright, 20) << "the title is drawn";
        EXPECT_EQ(scene->AudioFile, audioBefore);
        EXPECT_EQ(scene->piecesList.size(), piecesBefore) << "no piece is made of it";
        Click(alert->modalWindowOkButton->gameObject());
        EXPECT_EQ(alert->modalWindowOkButtonText->text, "Back");

        fs::remove(library);
        fs::rename(aside, library);
        fs::remove(recorded);
        Frame(60);
    }
}

// A recording that catches nothing of what was asked for says why and offers nothing to name: the
// system's capture device that gives only silence, and MIDI with no MIDI device. Nothing is
// written, no piece is made.
struct NothingCase {
    const char* name;
    bool midi, audio;
    const char* reason;
};
void PrintTo(const NothingCase& c, std::ostream* out) { *out << c.name; }

class NothingRecorded : public RecordingJourney, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(NothingRecorded, TheUserIsToldAndNothingIsWritten) {
    const NothingCase c = GetParam();
    AudioCapture::UseStandInDevices({});  // the system's own capture device
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    const size_t pieces = scene->piecesList.size();
    const auto wavsBefore = FilesEndingIn(ui->audioFilesPath, ".wav");
    const auto midisBefore = FilesEndingIn(ui->MIDIFilesPath, ".mid");
    RecordTwoSeconds("System audio capture device", c.midi, c.audio);
    ASSERT_FALSE(HasFatalFailure());
    Frame(60);  // the window fades in

    ModalWindowAlert& alert = *ui->ModalWindowAlert;
    EXPECT_EQ(alert.modalWindowTitle->text, "Nothing Recorded");
    EXPECT_NE(alert.modalWindowTextComponent->text.find(c.reason), std::string::npos)
        << alert.modalWindowTextComponent->text;
    EXPECT_FALSE(alert.modalWindowInputField1->activeInHierarchy()) << "nothing to name";
    EXPECT_EQ(ShownButtons(), std::vector<std::string>{"Back"});
    KeepShot(ReadFrame(), std::string("nothing-recorded-") + c.name);
    EXPECT_EQ(FilesEndingIn(data, ".wav"), std::vector<std::string>{}) << "no WAV in the data folder";
    EXPECT_EQ(FilesEndingIn(ui->audioFilesPath, ".wav"), wavsBefore);
    EXPECT_EQ(FilesEndingIn(ui->MIDIFilesPath, ".mid"), midisBefore);

    Click(alert.modalWindowOkButton->gameObject());
    Frame(40);
    EXPECT_EQ(scene->piecesList.size(), pieces) << "no piece is made";
    EXPECT_EQ(FilesEndingIn(ui->MIDIFilesPath, ".mid"), midisBefore);
    EXPECT_FALSE(ui->ModalWindowAlert && ui->ModalWindowAlert->gameObject()->activeInHierarchy() &&
                 ui->ModalWindowAlert->modalWindowTitle->text == "Nothing Recorded")
        << "Back closes the notice";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingRecorded,
    ::testing::Values(NothingCase{"SilentCaptureDevice", false, true,
                                  "No sound came from the audio input <b>System audio capture device</b>"},
                      NothingCase{"NoMIDIDevice", true, false, "No MIDI input was chosen: no notes were recorded."}),
    [](const ::testing::TestParamInfo<NothingCase>& info) { return std::string(info.param.name); });

// MIDI and audio asked for, only the audio caught: the completion names an audio recording, says
// that the MIDI is missing, and its piece takes the WAV alone.
TEST_F(RecordingJourney, AMIDIAndAudioRecordingWithoutMIDIDeviceKeepsItsAudio) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    const auto midisBefore = FilesEndingIn(ui->MIDIFilesPath, ".mid");
    RecordTwoSeconds(kMicrophone, true, true);
    ASSERT_FALSE(HasFatalFailure());
    ModalWindowAlert& alert = *ui->ModalWindowAlert;
    EXPECT_EQ(alert.modalWindowTitle->text, "Audio Recording Complete");
    EXPECT_NE(alert.modalWindowTextComponent->text.find("No MIDI input was chosen"), std::string::npos)
        << alert.modalWindowTextComponent->text;
    alert.modalWindowInputField1Component->SetText("Take Two");
    Click(alert.modalWindowOkButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->piecesList.back().Title == "Take Two" && !hub->loading; }, 20));
    EXPECT_EQ(scene->piecesList.back().AudioFile, "Take Two.wav");
    EXPECT_EQ(scene->piecesList.back().MIDIFile, "");
    EXPECT_TRUE(std::filesystem::exists(ui->audioFilesPath + "Take Two.wav"));
    EXPECT_EQ(FilesEndingIn(ui->MIDIFilesPath, ".mid"), midisBefore) << "no MIDI file of nothing";
}

// The record-type window's Video button: video is not recorded live here, and the button says so
// instead of doing nothing; a video record type left on (the phone layout's camera switch) is
// switched off by it, and a Record with only video on says the same instead of running a
// recording that keeps nothing.
TEST_F(RecordingJourney, TheVideoRecordTypeSaysItIsNotRecordedHere) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    Click(ui->SettingsPanelClass->PlayerButton->gameObject());
    Frame(2);
    ASSERT_TRUE(ui->SettingsPlayer);
    const auto unavailable = [&](const std::string& when) {
        Frame(60);  // the window fades in
        KeepShot(ReadFrame(), "video-recording-unavailable");
        ASSERT_TRUE(ui->ModalWindowAlert) << when;
        EXPECT_EQ(ui->ModalWindowAlert->modalWindowTitle->text, "Video Recording Unavailable") << when;
        EXPECT_NE(ui->ModalWindowAlert->modalWindowTextComponent->text.find("not recorded live"), std::string::npos);
        EXPECT_EQ(ShownButtons(), std::vector<std::string>{"Back"}) << when;
        Click(ui->ModalWindowAlert->modalWindowOkButton->gameObject());
        Frame(40);
    };
    const auto videoButton = [&] {
        return ui->ModalWindowRecordSettings->recordVideoSettingsButton->GetComponent<UIImage>();
    };

    for (const bool leftOn : {false, true}) {
        SCOPED_TRACE(leftOn ? "video left on" : "video off");
        scene->RecordVideo = leftOn;
        Click(ui->SettingsPlayer->recordSettingsButton->gameObject());
        Frame(2);
        ASSERT_TRUE(ui->ModalWindowRecordSettings);
        EXPECT_EQ(videoButton()->color, leftOn ? ui->UIBlueColor : Color(1, 1, 1, ui->inactiveButtonAlpha));
        Click(ui->ModalWindowRecordSettings->recordVideoSettingsButton.Get());
        unavailable("the Video button");
        EXPECT_FALSE(scene->RecordVideo);
        ASSERT_TRUE(ui->ModalWindowRecordSettings) << "the record-type window stays";
        KeepShot(ReadFrame(), "after-video-notice");
        EXPECT_EQ(videoButton()->color, Color(1, 1, 1, ui->inactiveButtonAlpha)) << "unlit";
        Click(ui->ModalWindowRecordSettings->gameObject()->transform()->Find("recordSettingsCloseButton")->gameObject());
        Frame(30);
    }

    // Only video on, as the phone layout's camera switch leaves it: Record starts nothing.
    scene->RecordMIDI = scene->RecordAudio = false;
    scene->RecordVideo = true;
    Click(ui->SettingsPlayer->RecordButtonPlayer->gameObject());
    EXPECT_FALSE(scene->isRecording);
    unavailable("Record with only video on");
    EXPECT_FALSE(scene->isRecording);
}

}  // namespace
