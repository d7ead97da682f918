// Choosing and loading the SoundFont: the path from the setting, the samples, the load and what it
// stores, and the fallback to the sample when a SoundFont does not load.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/ui/build.h"
#include "platform/ui/label.h"
#include "playback/noteroad_scene.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/ModalWindowTutorial.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "ui/settings_panels/MIDISettingsClass.h"

namespace fs = std::filesystem;

namespace {

using noteroad::NoteRoadScene;
using noteroad::TestSoundfont;

// Runs whole SoundFont loads through the media hub and checks what each one leaves behind. A test
// copies the working SoundFont into the library under a name of its choice, has the hub read the
// folder again, starts the SetSoundfont coroutine and runs frames until loadingSoundfont clears.
// The outcome is then read in up to three places that can differ: the setting in scene->MIDISound,
// the path the player really loaded, and the saved preferences file. Files must be in the library
// before the load starts.
class SoundfontChoice : public NoteRoadScene {
  protected:
    void SetUp() override {
        NoteRoadScene::SetUp();
        fs::create_directories(ui->soundfontDirectory);
        fs::create_directories(ui->preferencesDirectory);
        media->ReadSoundfontDirectory();
        // A fatal failure here keeps the test body from running. The fallback tests compare paths
        // with this sample, so an empty path would make their results meaningless.
        ASSERT_FALSE(media->GetSampleSoundfontFile("grand piano.sf2").empty()) << "the sample SoundFont";
    }
    std::string Library(const std::string& name) { return ui->soundfontPath + name; }
    void AddToLibrary(const std::string& name) {
        // Every library file made here is a copy of the same SoundFont, so tests tell them apart
        // by name and path, not by sound.
        fs::copy_file(TestSoundfont(), Library(name), fs::copy_options::overwrite_existing);
        media->ReadSoundfontDirectory();
    }
    // Runs frames until no SoundFont load is under way; false when that takes more than 20 s.
    bool FinishLoading(double* seconds = nullptr) {
        // The load must already be under way when the wait begins. Otherwise the loop would be
        // skipped and a load that never started would count as finished.
        EXPECT_TRUE(media->loadingSoundfont);
        const auto start = std::chrono::steady_clock::now();
        while (media->loadingSoundfont) {
            // The limit is taken from the steady clock, so a load that hangs fails the test by
            // real time, however many frames have run.
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Engine::RunFrame();
        }
        // Written only when the load ends in time; after a timeout the caller's value is left as
        // it was.
        if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return true;
    }
    bool SetSoundfont(const std::string& name, double* seconds = nullptr) {
        media->StartCoroutine(media->SetSoundfont(name));
        return FinishLoading(seconds);
    }
    // A file that cannot be opened gives an empty string, so a check that a name is absent proves
    // little unless another check finds a name that is present.
    std::string SavedPreferences() {
        std::ifstream in(ui->preferencesPath + "tonelumepreferences.tlsettings");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Resolves a name through the setting without loading anything. scene->MIDISound keeps the
    // last name tried.
    std::string PathFor(const std::string& soundfont) {
        scene->MIDISound = soundfont;
        media->SetSoundfontPath();
        return media->soundfontFilePath;
    }
};

// A library file with exactly the stored name comes first, then a sample by its exact name, then a
// sample by the name in lowercase. Whatever matches none of these ends at the grand piano sample,
// as the deleted and the empty name do.
TEST_F(SoundfontChoice, ThePathFromTheSetting) {
    const std::string sample = media->GetSampleSoundfontFile("grand piano.sf2");
    AddToLibrary("My Piano.sf2");
    EXPECT_EQ(PathFor("My Piano.sf2"), Library("My Piano.sf2"));
    EXPECT_EQ(PathFor("my piano.sf2"), sample) << "library names keep their case";
    {
        // Both spellings give the same path, so the log line is what shows which branch was taken.
        // Each capture has its own block to keep the two cases apart.
        LogCapture log;
        EXPECT_EQ(PathFor("grand piano.sf2"), sample);
        EXPECT_TRUE(log.Contains("Set sample Soundfont path with no case change"));
    }
    {
        LogCapture log;
        EXPECT_EQ(PathFor("Grand Piano.SF2"), sample);
        EXPECT_TRUE(log.Contains("Set sample Soundfont path using lowercase"));
    }
    EXPECT_EQ(PathFor("deleted.sf2"), sample);
    EXPECT_EQ(PathFor(""), sample);
    // A stored name cannot point out of the library folder.
    std::ofstream(data / "outside.sf2") << "x";
    EXPECT_EQ(PathFor("../outside.sf2"), sample);
}

TEST_F(SoundfontChoice, ASoundfontThatLoadsBecomesTheSettingAndTheWaitEndsWithTheLoad) {
    AddToLibrary("studio.sf2");
    // The label is wired up by hand because the load writes the chosen name to the settings
    // button.
    auto text = CreateUIObject("Soundfont Button Text")->AddComponent<Label>();
    ui->MIDISettingsClass = GameObject::Create("MIDI Settings")->AddComponent<MIDISettingsClass>();
    ui->MIDISettingsClass->MIDISoundfontButtonText = text;
    // Any mix that moves the dry level will do, as the level is read after the load: 0.5 gives
    // 0.95, which fits one minus a tenth of the mix.
    scene->MIDIReverbMix = 0.5f;

    LogCapture log;
    double seconds = 0;
    ASSERT_TRUE(SetSoundfont("studio.sf2", &seconds));
    EXPECT_LT(seconds, 8.0) << "no fixed wait";
    EXPECT_TRUE(log.Contains("Set Soundfont studio.sf2"));
    EXPECT_TRUE(log.Contains("Soundfont Loading Complete - successful: True"));
    EXPECT_FALSE(log.Contains("SetSoundfont Error: "));
    EXPECT_EQ(media->midiStreamPlayer->SoundfontPath(), Library("studio.sf2"));
    EXPECT_EQ(scene->MIDISound, "studio.sf2");
    EXPECT_NE(SavedPreferences().find("studio.sf2"), std::string::npos);
    EXPECT_EQ(text->text, "studio.sf2");
    EXPECT_FLOAT_EQ(media->midiStreamPlayer->ReverbFilter().DryLevel(), 0.95f) << "reverb applied after the load";

    // The new SoundFont sounds.
    media->midiStreamPlayer->ReverbFilter().SetEnabled(false);
    // The 1 marks a live note, which does not depend on the MIDI sound switch. The filter is off,
    // so what is heard is the note and not its reverb.
    media->CheckAndPlaySynthNote(40, 100, 1, false);
    EXPECT_TRUE(Sounds());
}

TEST_F(SoundfontChoice, ASoundfontThatFailsKeepsTheChoiceAndTheSamplePlays) {
    AddToLibrary("studio.sf2");
    // A good load first puts studio.sf2 into the preferences, giving the failed load something it
    // could wrongly replace.
    ASSERT_TRUE(SetSoundfont("studio.sf2"));
    std::ofstream(Library("broken.sf2")) << "RIFF....not a SoundFont";
    media->ReadSoundfontDirectory();

    LogCapture log;
    // The broken file exists in the library, so its name resolves and the failure comes from
    // loading it. One wait covers both loads: loadingSoundfont has to stay set from the failed one
    // until the sample is in, which is why the log holds a False and a True.
    ASSERT_TRUE(SetSoundfont("broken.sf2"));
    EXPECT_TRUE(log.Contains("SetSoundfont Error: "));
    EXPECT_TRUE(log.Contains("Soundfont Loading Complete - successful: False"));
    EXPECT_TRUE(log.Contains("Soundfont Not Loaded - broken.sf2"));
    EXPECT_TRUE(log.Contains("Soundfont Loading Complete - successful: True"));
    EXPECT_EQ(scene->MIDISound, "broken.sf2") << "the choice stays; the sample only stands in";
    EXPECT_EQ(media->midiStreamPlayer->SoundfontPath(), media->GetSampleSoundfontFile("grand piano.sf2"));
    const std::string saved = SavedPreferences();
    EXPECT_EQ(saved.find("grand piano.sf2"), std::string::npos) << "the stand-in is never stored";
    // Finding the earlier name also proves that the file was read, so the absence checked above is
    // not just an empty string.
    EXPECT_NE(saved.find("studio.sf2"), std::string::npos) << "the failed load writes nothing";

    // The user is told.
    ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->modalWindowTitle->text, "Soundfont Not Loaded");
    EXPECT_NE(alert->modalWindowTextComponent->text.find("<b>broken.sf2</b>"), std::string::npos);
    EXPECT_EQ(alert->modalWindowOkButtonText->text, "Ok");
    EXPECT_TRUE(alert->modalWindowOkButton->gameObject()->activeSelf());
}

// The second choice is made while the first coroutine is still running, with no frame in between.
TEST_F(SoundfontChoice, TheNewestOfTwoChoicesWins) {
    AddToLibrary("first.sf2");
    AddToLibrary("second.sf2");
    media->StartCoroutine(media->SetSoundfont("first.sf2"));
    ASSERT_TRUE(SetSoundfont("second.sf2"));
    // Extra frames give the overtaken first load a chance to finish late; it must not change the
    // setting or the player then.
    for (int i = 0; i < 5; ++i) Engine::RunFrame();
    EXPECT_FALSE(media->loadingSoundfont);
    EXPECT_EQ(scene->MIDISound, "second.sf2");
    EXPECT_EQ(media->midiStreamPlayer->SoundfontPath(), Library("second.sf2"));
}

TEST_F(SoundfontChoice, TheChooserListsTheSoundfontsWithTheCurrentOneChosen) {
    AddToLibrary("alpha.sf2");
    AddToLibrary("studio.sf2");
    // Only the setting is changed and nothing is loaded, so the row chosen in the list has to come
    // from the setting.
    scene->MIDISound = "studio.sf2";
    ui->MIDISoundButtonAction();
    ModalWindowScrollSelection* window = ui->ModalWindowScrollSelection.Get();
    ASSERT_TRUE(window);
    Engine::RunFrame();
    Engine::RunFrame();  // the list selects its first row after a frame
    EXPECT_EQ(window->modalWindowScrollerTitle->text, "Choose Soundfont File");
    EXPECT_EQ(window->modalWindowScrollerCancelButtonText->text, "Cancel");
    EXPECT_EQ(window->modalWindowScrollerButton2Text->text, "Delete File");
    EXPECT_EQ(window->modalWindowScrollerButton3Text->text, "Import File");
    EXPECT_EQ(window->modalWindowScrollerOkButtonText->text, "Confirm");
    EXPECT_EQ(window->modalWindowScrollerOkButtonHighlightText->text, "Confirm");
    EXPECT_FALSE(window->modalWindowScrollerButton4->gameObject()->activeSelf());
    TonelumeScrollerController* list = window->modalWindowScrollerController.Get();
    ASSERT_TRUE(list);
    // The pointers are compared, not the contents: the list shows the hub's own vector, so a row
    // number is also an index into soundfontFiles.
    EXPECT_EQ(list->_data, &media->soundfontFiles) << "the library's files and the samples";
    EXPECT_EQ(ui->ChosenSoundfont(), "studio.sf2");

    // Import asks for the desktop dialog.
    window->modalWindowScrollerButton3->Press();
    EXPECT_EQ(ui->OpenFileAsyncFunction, "AddSoundfontFile");
    ASSERT_TRUE(ui->openFileDialog);
    EXPECT_EQ(ui->openFileDialog->title, "Open Soundfont File");
    EXPECT_EQ(ui->openFileDialog->directory, "");
    ASSERT_EQ(ui->openFileDialog->filters.size(), 1u);
    EXPECT_EQ(ui->openFileDialog->filters[0].name, "SoundFonts");
    EXPECT_EQ(ui->openFileDialog->filters[0].extensions, (std::vector<std::string>{"sf2"}));
    EXPECT_FALSE(ui->openFileDialog->multiselect);

    // The row is looked up by name because the list also holds the samples, so its place is not
    // fixed by the two files added here.
    int alpha = -1;
    for (size_t i = 0; i < media->soundfontFiles.size(); ++i)
        if (media->soundfontFiles[i].Name == "alpha.sf2") alpha = int(i);
    list->SelectRow(alpha);
    window->modalWindowScrollerOkButton->Press();
    // Confirm has to start the load within the press itself, since the wait expects
    // loadingSoundfont to be set at once.
    ASSERT_TRUE(FinishLoading()) << "confirm loads the chosen SoundFont";
    EXPECT_EQ(scene->MIDISound, "alpha.sf2");
    EXPECT_EQ(media->midiStreamPlayer->SoundfontPath(), Library("alpha.sf2"));
    // The window takes some frames to go. The loop stops as soon as the panel handle is empty, and
    // 120 frames is the most it waits.
    for (int i = 0; i < 120 && ui->ModalWindowScrollSelectionPanel; ++i) Engine::RunFrame();
    EXPECT_FALSE(ui->ModalWindowScrollSelectionPanel) << "and closes the window";
}

TEST_F(SoundfontChoice, OnTheIPhoneImportingShowsHowToShareTheFile) {
    // The variable holds for the whole process, so it is removed right after the call; left set,
    // it would turn later tests into iOS ones.
    setenv("TONELUME_PLATFORM", "ios", 1);
    ui->AddSoundfontFile();
    unsetenv("TONELUME_PLATFORM");
    ModalWindowTutorial* window = ui->ModalWindowTutorial.Get();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->modalWindowTutorialTitle->text, "Import Soundfont");
    EXPECT_EQ(window->modalWindowTutorialTextComponent->text,
              "•  Double Tap the file\n\n•  Tap the Share button\n\n•  Tap <b>More</b>\n\n"
              "•  Tap <b>Open in Tonelume</b>\n\n");
    EXPECT_EQ(window->modalWindowTutorialTextComponent->fontSize, 18);
    EXPECT_EQ(window->modalWindowTutorialButton2Text->text, "Back");
    EXPECT_TRUE(window->modalWindowTutorialButton2->gameObject()->activeSelf());
    EXPECT_FALSE(window->modalWindowTutorialOkButton->gameObject()->activeSelf());
    // On the desktop the import sets this name to AddSoundfontFile, as the chooser test shows, so
    // an empty string means that path was not taken.
    EXPECT_TRUE(ui->OpenFileAsyncFunction.empty()) << "no desktop dialog";
}

// An empty path is what a cancelled dialog hands over. It leads to a full load of the SoundFont in
// the setting, not to an early return.
TEST_F(SoundfontChoice, ACancelledDialogReloadsTheCurrentSoundfont) {
    AddToLibrary("studio.sf2");
    ASSERT_TRUE(SetSoundfont("studio.sf2"));
    // Capturing starts after the first load, so the log line expected below can only come from the
    // reload.
    LogCapture log;
    ui->AddSoundfontFileAfterOpen("");
    ASSERT_TRUE(FinishLoading());
    EXPECT_TRUE(log.Contains("Set Soundfont studio.sf2"));
    EXPECT_EQ(scene->MIDISound, "studio.sf2");
}

}  // namespace
