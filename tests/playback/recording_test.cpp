// Live recording: the input check and its alerts, the MIDI recording's ticks, the audio capture
// into a WAV file, and what the completion alert's buttons do with the files.

#include <gtest/gtest.h>

#include "midi/MidiFile.h"
#include "midi/NoteOnEvent.h"
#include "midi/TempoEvent.h"
#include "platform/audio/capture.h"
#include "platform/ui/input_field.h"
#include "playback/midicontrol_scene.h"
#include "support/file_sync_calls.h"
#include "support/shown_objects.h"
#include "ui/shell/ModalWindowAlert.h"

namespace {

using hubtest::HubScene;
namespace fs = std::filesystem;

// Takes recordings from their start to the alert that ends them, presses the alert's buttons and
// then looks at the disk, the scene's file names and the hub's event collection.
// RecordButtonAction runs the input check and may stop at an alert, while ContinueStartRecording
// begins the take directly. ToggleRecording ends it and raises the alert whose buttons store,
// assign or delete the result. FrameAt and RunFor move the time, so a note's place in the take is
// known exactly.
class Recording : public HubScene {
  protected:
    void TearDown() override {
        AudioCapture::UseStandInDevices({});
        HubScene::TearDown();
    }
    ModalWindowAlert& Alert() {
        EXPECT_TRUE(ui->ModalWindowAlert);
        return *ui->ModalWindowAlert;
    }
    std::string Title() { return Alert().modalWindowTitle->text; }
    // Invokes the button's listeners directly, so neither the pointer nor the window's fade-in
    // matters.
    void Click(const Handle<Button>& b) { b->onClick.Invoke(); }
    // Records from `start` for `seconds`, pressing middle C 1.5 s in when `note`.
    void RecordMIDI(double start, bool note) {
        FrameAt(start);
        ui->StartCoroutine(ui->ContinueStartRecording());
        ASSERT_TRUE(scene->isRecording);
        if (note) {
            // The frame comes before the key press, so the note is stamped 1.5 s into the take;
            // the take then runs on to 2 s before it is stopped.
            FrameAt(start + 1.5);
            hub->KeyboardNoteOnHandler(60, 90, 1);
        }
        FrameAt(start + 2);
        ui->StartCoroutine(ui->ToggleRecording());
        ASSERT_FALSE(scene->isRecording);
    }
    // Replaces the suggested name. Call it before the click, because the storing buttons take the
    // file's name from this field.
    void Name(const std::string& text) { Alert().modalWindowInputField1Component->SetText(text); }
    // The alert's words, however long, are drawn inside their part of the window: nothing light
    // between the text's part and the buttons.
    void ExpectTextAboveButtons() {
        Frame(60);  // the window fades in
        const Label& words = *Alert().modalWindowTextComponent;
        const Rect text = GetRect(words.gameObject())->WorldRect();
        const Rect button = GetRect(Alert().modalWindowOkButton->gameObject())->WorldRect();
        // World y grows upward, so the text standing above the button means that its lower edge is
        // higher than the button's upper one.
        ASSERT_GT(text.y, button.yMax()) << "the text's part stands above the buttons";
        const Image frame = KeepShot(ReadFrame(), "recording-not-saved-both");
        int light = 0;
        // Only the strip between the two parts is scanned, over the text's width; words that run
        // out of their part would leave light pixels there.
        for (int y = int(button.yMax()) + 1; y < int(text.y); ++y)
            for (int x = int(text.x); x < int(text.xMax()); ++x) {
                // World rows count from the bottom and At counts them from the top, so y = 0 reads
                // row height - 1.
                const uint8_t* p = frame.At(x, frame.height - 1 - y);
                // A pixel counts as light when the mean of its three colour values is above 150.
                light += (p[0] + p[1] + p[2]) / 3 > 150;
            }
        EXPECT_EQ(light, 0) << "text drawn below its part, over the buttons";
        const LabelLayout& laid = words.Layout();
        ASSERT_FALSE(laid.glyphs.empty());
        // The laid-out text may exceed its part by half a unit at most, to allow for rounding.
        EXPECT_LE(laid.size.y, GetRect(words.gameObject())->rect().height + 0.5f);
    }
};

TEST_F(Recording, WithNoKindOnNothingStartsAndTheUserIsTold) {
    scene->RecordMIDI = scene->RecordAudio = scene->RecordVideo = false;
    ui->RecordButtonAction();
    EXPECT_FALSE(scene->isRecording);
    EXPECT_EQ(Title(), "Enable MIDI / Audio Recording");
    EXPECT_EQ(Alert().modalWindowOkButtonText->text, "Back");
}

TEST_F(Recording, MissingInputsAreNamedAndStartRecordingRecordsAnyway) {
    scene->RecordMIDI = true;
    // An index of -1 means that no input is chosen.
    hub->selectedMIDIInput = -1;
    ui->RecordButtonAction();
    // The alert is read only after a further frame; the same short step follows the clicks that
    // start a take.
    FrameAt(now + 0.02);
    EXPECT_EQ(Title(), "MIDI Input Not Connected");
    EXPECT_EQ(Alert().modalWindowButton2Text->text, "Open Input Settings");
    // With one input missing the OK button starts the take all the same, unlike the Back button
    // shown when both are missing.
    Click(Alert().modalWindowOkButton);
    FrameAt(now + 0.02);
    EXPECT_TRUE(scene->isRecording);
    EXPECT_TRUE(hub->MIDIRecordingEventCollection);
    EXPECT_TRUE(ui->recordControlsLocked);

    // Both kinds missing: no way to record anyway.
    ui->StartCoroutine(ui->ToggleRecording());
    // The first take must be over before the button is pressed again. RecordMIDI and the missing
    // MIDI input carry over from above, so adding audio makes both kinds missing.
    scene->isRecording = false;
    scene->RecordAudio = true;
    hub->selectedAudioInput = -1;
    ui->RecordButtonAction();
    FrameAt(now + 0.02);
    EXPECT_EQ(Title(), "No Inputs Detected");
    EXPECT_EQ(Alert().modalWindowOkButtonText->text, "Back");
}

TEST_F(Recording, TheAlertOfOneMissingInputNamesThatInput) {
    struct Case {
        bool midi, audio;
        const char* title;
    };
    for (const Case c : {Case{true, false, "MIDI Input Not Connected"}, Case{false, true, "Audio Input Not Connected"}}) {
        SCOPED_TRACE(c.title);
        scene->RecordMIDI = c.midi;
        scene->RecordAudio = c.audio;
        // Both inputs are missing in each case, yet the alert may name only the one whose kind is
        // switched on.
        hub->selectedMIDIInput = -1;
        hub->selectedAudioInput = -1;
        ui->RecordButtonAction();
        FrameAt(now + 0.02);
        EXPECT_EQ(Title(), c.title);
        // Cancelling must start nothing, which also leaves the next case without a running take.
        Click(Alert().modalWindowCancelButton);
        FrameAt(now + 0.02);
        EXPECT_FALSE(scene->isRecording);
    }
}

// The chosen MIDI device is gone: after "Start Recording" a take with nothing played is no
// recording, while notes played meanwhile (the screen's keyboard) are kept.
TEST_F(Recording, WithoutItsMIDIDeviceOnlyWhatWasPlayedIsKept) {
    scene->RecordMIDI = true;
    scene->RecordAudio = false;
    hub->selectedMIDIInput = 0;
    // The index is valid but the name fits no connected device, so the check treats the chosen
    // input as gone.
    hub->SelectedMIDIInputName = "Unplugged Keyboard";
    for (const bool played : {false, true}) {
        SCOPED_TRACE(played ? "a note played" : "nothing played");
        ui->RecordButtonAction();
        FrameAt(now + 0.02);
        ASSERT_EQ(Title(), "MIDI Input Not Connected");
        Click(Alert().modalWindowOkButton);
        FrameAt(now + 0.02);
        ASSERT_TRUE(scene->isRecording);
        // The note enters through the hub's keyboard handler and needs no device, which is why
        // this take is worth keeping.
        if (played) hub->KeyboardNoteOnHandler(60, 90, 1);
        FrameAt(now + 1);
        ui->StartCoroutine(ui->ToggleRecording());
        const fs::path file = fs::path(ui->MIDIFilesPath) / "Kept.mid";
        if (!played) {
            EXPECT_EQ(Title(), "Nothing Recorded");
            EXPECT_EQ(Alert().modalWindowTextComponent->text, "No MIDI device was connected: no notes were recorded.");
            // An empty take leaves no event collection behind, so nothing of it can be stored
            // later or mixed into the second pass.
            EXPECT_FALSE(hub->MIDIRecordingEventCollection);
            Click(Alert().modalWindowOkButton);
            continue;
        }
        ASSERT_EQ(Title(), "MIDI Recording Complete");
        Name("Kept");
        Click(Alert().modalWindowButton2);  // Store
        EXPECT_TRUE(fs::exists(file));
    }
}

TEST_F(Recording, LiveNotesLandAtTheirTicksAndStoreNamesTheFileSafely) {
    scene->RecordMIDI = true;
    scene->RecordAudio = false;
    hub->selectedMIDIInput = 0;
    // The take starts at 3 s, not 0, so the tick checked below also proves that times count from
    // the start of the take and not from the clock's zero.
    RecordMIDI(3, true);
    EXPECT_EQ(Title(), "MIDI Recording Complete");
    EXPECT_NE(Alert().modalWindowInputField1Component->text().find("Recording "), std::string::npos);
    // The slash would make "My" a folder. The stored file has to carry the name that
    // checkCharacters returns, directly in the library.
    Name("My/Take");
    Click(Alert().modalWindowButton2);  // Store
    EXPECT_FALSE(hub->MIDIRecordingEventCollection);
    const fs::path file = fs::path(ui->MIDIFilesPath) / (UIManager::checkCharacters("My/Take") + ".mid");
    ASSERT_TRUE(fs::exists(file)) << file;
    MidiFile midi(file, false);
    ASSERT_EQ(midi.Events().GetTrackCount(), 1);
    // 960 ticks a quarter at 500000 microseconds a quarter gives two quarters, or 1920 ticks, a
    // second, so the key pressed at 1.5 s belongs at tick 2880.
    EXPECT_EQ(midi.DeltaTicksPerQuarterNote(), 960);
    bool tempo = false, note = false;
    for (const MidiEventPtr& e : midi.Events().GetTrack(0)) {
        if (auto t = EventCast<TempoEvent>(e)) tempo = t->MicrosecondsPerQuarterNote == 500000 && e->AbsoluteTime == 0;
        // Note-ons of velocity 0 are skipped, since they stand for note-offs and would fail the
        // tick check.
        if (auto n = EventCast<NoteOnEvent>(e); n && n->Velocity() > 0) {
            note = true;
            EXPECT_EQ(e->AbsoluteTime, 2880) << "1.5 s at 1920 ticks a second";
            EXPECT_EQ(n->GetNoteNumber(), 60);
        }
    }
    EXPECT_TRUE(tempo);
    EXPECT_TRUE(note);
}

TEST_F(Recording, ANameTakenInTheLibraryGetsTheDateAndDeleteWritesNothing) {
    scene->RecordMIDI = true;
    hub->selectedMIDIInput = 0;
    // This file occupies the name before the take is stored; the recording must go beside it under
    // a different name.
    std::ofstream(fs::path(ui->MIDIFilesPath) / "Etude.mid") << "x";
    RecordMIDI(1, true);
    Name("Etude");
    Click(Alert().modalWindowButton2);
    int dated = 0;
    for (const auto& entry : fs::directory_iterator(ui->MIDIFilesPath)) {
        const std::string n = entry.path().filename().string();
        // The date changes from run to run, so only the form is checked: the "Etude " prefix and
        // the 24 characters of a name with month, day and time.
        if (n != "Etude.mid" && n.rfind("Etude ", 0) == 0 && n.size() == std::string("Etude 12-31 23.59.59.mid").size())
            ++dated;
    }
    EXPECT_EQ(dated, 1);

    // The first take ended at 3 s, so the second starts later, at 10, to keep the scene's time
    // moving forward.
    RecordMIDI(10, true);
    Name("Gone");
    Click(Alert().modalWindowCancelButton);  // Delete
    EXPECT_FALSE(fs::exists(fs::path(ui->MIDIFilesPath) / "Gone.mid"));
    EXPECT_FALSE(hub->MIDIRecordingEventCollection);
}

TEST_F(Recording, AudioFromTheInputIsWrittenAsWavAndStoredInTheLibrary) {
    AudioCapture::UseStandInDevices({"Test Microphone"}, 8000);
    scene->RecordMIDI = false;
    scene->RecordAudio = true;
    hub->selectedAudioInput = 0;
    ui->StartCoroutine(ui->ContinueStartRecording());
    ASSERT_TRUE(scene->isRecording);
    ASSERT_TRUE(hub->audioRecordingDevice);
    EXPECT_EQ(hub->audioRecordingDevice->channels(), 2);
    // At 8000 frames a second, 0.5 s of two channels with 2 bytes each makes 16000 bytes of
    // samples. The size check at the end allows 1600 bytes either way, which is 0.05 s of sound.
    RunFor(0.5);
    ui->StartCoroutine(ui->ToggleRecording());
    EXPECT_EQ(Title(), "Audio Recording Complete");
    ASSERT_TRUE(fs::exists(hub->audioRecordingPath)) << hub->audioRecordingPath;
    // The path is copied before the click, because storing takes the file away from there and the
    // test must still be able to look at the old place.
    const fs::path written = hub->audioRecordingPath;
    Name("Take");
    Click(Alert().modalWindowButton2);
    EXPECT_FALSE(fs::exists(written));
    const fs::path stored = fs::path(ui->audioFilesPath) / "Take.wav";
    ASSERT_TRUE(fs::exists(stored));
    EXPECT_EQ(PlacedDurably(stored), "");
    // 0.5 s of stereo 16-bit at 8 kHz after the 44-byte header.
    EXPECT_NEAR(double(fs::file_size(stored)), 44 + 0.5 * 8000 * 2 * 2, 8000 * 2 * 2 * 0.05);
}

// A library folder that cannot be written (a file stands in its place): the alert names each
// recording not saved and why, and the current piece keeps its files.
TEST_F(Recording, RecordingsTheLibraryCannotTakeAreToldAndNotAssigned) {
    struct Case {
        bool audio;
        const char* title;
    };
    AudioCapture::UseStandInDevices({"Test Microphone"}, 8000);
    // For a path that ends in a separator, parent_path removes just the separator and gives the
    // folder itself, in a form that can be renamed with a suffix.
    const fs::path midiFolder = fs::path(ui->MIDIFilesPath).parent_path();
    const fs::path audioFolder = fs::path(ui->audioFilesPath).parent_path();
    for (const Case c : {Case{false, "MIDI Recording Not Saved"}, Case{true, "Recording Not Saved"}}) {
        SCOPED_TRACE(c.title);
        scene->RecordMIDI = true;
        scene->RecordAudio = c.audio;
        hub->selectedMIDIInput = 0;
        hub->selectedAudioInput = c.audio ? 0 : -1;
        // Known names stand in the piece beforehand, so an assignment made in spite of the failed
        // write would show.
        scene->MIDIFile = "Before.mid";
        scene->AudioFile = "Before.wav";
        // The take is finished before the folders are blocked, so only the storing can fail.
        RecordMIDI(now + 1, true);
        std::vector<fs::path> blocked{midiFolder};
        if (c.audio) blocked.push_back(audioFolder);
        for (const fs::path& folder : blocked) {
            // The real folder is moved aside and a plain file takes its name, so nothing can be
            // written below that path.
            fs::rename(folder, folder.string() + " aside");
            std::ofstream(folder) << "not a folder";
        }
        Name("Take");
        Click(Alert().modalWindowButton3);  // Assign to Current
        EXPECT_EQ(Title(), c.title);
        const std::string text = Alert().modalWindowTextComponent->text;
        EXPECT_NE(text.find("The MIDI recording could not be written to\n\n<b>Take.mid</b>\n\nThe folder does not exist."),
                  std::string::npos) << text;
        // The audio sentence must appear exactly when audio was recorded too; in the MIDI-only
        // case it must be absent.
        EXPECT_EQ(text.find("The audio recording") != std::string::npos, c.audio) << text;
        EXPECT_EQ(Alert().modalWindowOkButtonText->text, "Back");
        // Only the alert naming both recordings, the longer text, is checked for running into the
        // buttons.
        if (c.audio) ExpectTextAboveButtons();
        EXPECT_EQ(scene->MIDIFile, "Before.mid");
        EXPECT_EQ(scene->AudioFile, "Before.wav");
        Click(Alert().modalWindowOkButton);
        for (const fs::path& folder : blocked) {
            // The file must go first, because a folder cannot be renamed onto an existing file.
            // Without the restore the next case would have no library to block.
            fs::remove(folder);
            fs::rename(folder.string() + " aside", folder);
        }
    }
}

TEST_F(Recording, DeletingThePiecesFilesStaysInsideTheLibraryFolders) {
    // The first parent_path gives the library folder and the second the folder around it, so this
    // file is a neighbour of the library that "../keep.mid" would reach.
    const fs::path outside = fs::path(ui->MIDIFilesPath).parent_path().parent_path() / "keep.mid";
    std::ofstream(outside) << "x";
    std::ofstream(fs::path(ui->audioFilesPath) / "take.wav") << "x";
    scene->MIDIFile = "../" + outside.filename().string();
    scene->AudioFile = "take.wav";
    ui->DeleteMIDIAudioFiles(true, true);
    EXPECT_TRUE(fs::exists(outside)) << "a stored name with a folder part deletes only inside the library";
    // The audio file, stored under a plain name, is really deleted, so the survival of the other
    // one is not due to the call doing nothing.
    EXPECT_FALSE(fs::exists(fs::path(ui->audioFilesPath) / "take.wav"));
    // Both names are cleared from the piece, even the one whose file was left in place.
    EXPECT_EQ(scene->MIDIFile, "");
    EXPECT_EQ(scene->AudioFile, "");
}

}  // namespace
