// The roads into the library: the desktop dialog's titles, filters and kept flags, its result
// handled on the main thread, the phone picker and gallery, and the image and video questions.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "library/LibraryFiles.h"
#include "library_scene.h"
#include "ui/shell/ModalWindowTutorial.h"

namespace {

// Each road into the library is driven from its entry point. An opened dialog or picker appears in
// requests, its callback waits in pending, and Answer completes it with the given paths, where an
// empty list means a cancelled pick. The outcome is read from the library folders, the state and
// the open window.
class ImportEntryTest : public LibrarySceneTest {
  protected:
    // AddFiles with the seven allow flags and nothing else.
    void Allow(bool midi, bool audio, bool video, bool image, bool soundfont, bool save, bool settings) {
        ui->AddFiles(midi, audio, video, image, soundfont, save, settings, false, false, false, false, false, false,
                     false, true, false, "");
    }
    // Reads the latest request and needs at least one, since back() on an empty vector is
    // undefined.
    std::vector<std::string> FilterNames() const {
        std::vector<std::string> names;
        for (const FileDialogFilter& f : requests.back().filters) names.push_back(f.name);
        return names;
    }
};

TEST_F(ImportEntryTest, TheDialogTitleAndFiltersFollowTheFirstRowThatHolds) {
    using V = std::vector<std::string>;
    // Only what the import takes: karaoke files are MIDI, text names and MP3 are not offered.
    const V midi = {"mid", "midi", "kar"}, audio = {"wav", "ogg", "aiff", "aif"},
            video = {"mov", "mp4", "webm"};
    struct Case {
        // The seven flags are in the order that Allow takes them.
        bool midi, audio, video, image, soundfont, save, settings;
        const char* title;
        V filters;              // the names, the one the action asks for first
        // Compared as a prefix, so a row may name just the first few extensions of a long list.
        V firstExtensions;      // the first filter's
        size_t allSupported;    // extensions in "All supported" (0: none offered)
    };
    // Rows can overlap, and the first that holds decides: MIDI together with soundfont, save and
    // settings still gives "Open MIDI File" and one filter. The totals add up by kind: three MIDI
    // and four audio extensions make 7, video and images make 16, and with one each for
    // soundfonts, pieces and settings the full row has 26.
    const Case cases[] = {
        {true, true, true, true, true, true, true, "Add File",
         {"All supported", "MIDI files", "Audio files", "Video files", "Images", "SoundFonts", "Tonelume pieces",
          "Tonelume settings"},
         {"mid", "midi", "kar", "wav"}, 26},
        {true, true, true, false, false, false, false, "Open MIDI / Audio File",
         {"MIDI files", "Audio files", "All supported"}, midi, 7},
        {false, false, true, true, false, false, false, "Open Video or Image File",
         {"Video files", "Images", "All supported"}, video, 16},
        {true, false, false, false, true, true, true, "Open MIDI File", {"MIDI files"}, midi, 0},
        {false, true, false, false, true, true, true, "Open Audio File", {"Audio files"}, audio, 0},
        {false, false, false, false, true, false, false, "Open Soundfont File", {"SoundFonts"}, {"sf2"}, 0},
        {false, false, false, false, false, true, true, "Open Save File", {"Tonelume pieces"}, {"tonelume"}, 0},
        {false, false, false, false, false, false, true, "Open Settings Save File", {"Tonelume settings"},
         {"tlsettings"}, 0},
        {false, false, false, false, false, false, false, "Open File", {"All files"}, {"*"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Allow(c.midi, c.audio, c.video, c.image, c.soundfont, c.save, c.settings);
        ASSERT_FALSE(requests.empty());
        // Requests pile up over the loop, so the last one belongs to this case.
        const FileDialogRequest& r = requests.back();
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.kind, FileDialogKind::OpenFile);
        EXPECT_EQ(FilterNames(), c.filters);
        ASSERT_FALSE(r.filters.empty());
        const V& first = r.filters[0].extensions;
        // The size is tested first because std::equal gets no end for the second range and would
        // read past a shorter list.
        EXPECT_TRUE(first.size() >= c.firstExtensions.size() &&
                    std::equal(c.firstExtensions.begin(), c.firstExtensions.end(), first.begin()));
        size_t kindExtensions = 0;
        for (const FileDialogFilter& f : r.filters) {
            V sorted = f.extensions;
            // adjacent_find sees only neighbours that are equal, so a sorted copy is needed to
            // find any repeated extension. The original order is left for the other checks.
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << f.name << ": each once";
            for (const std::string& e : f.extensions) EXPECT_EQ(e, LowerAscii(e)) << f.name;
            // The combined filter is counted by itself and all others are summed. Equal totals,
            // with no extension repeated inside a filter, show that the combined list left no kind
            // out.
            if (f.name == "All supported") EXPECT_EQ(f.extensions.size(), c.allSupported);
            else kindExtensions += f.extensions.size();
        }
        if (c.allSupported) { EXPECT_EQ(kindExtensions, c.allSupported) << "every kind's extensions"; }
    }
    EXPECT_EQ(ui->OpenFileAsyncFunction, "AddFiles");
}

TEST_F(ImportEntryTest, TheResultIsHandledOnTheMainThreadWithTheFlagsOfTheLastRequest) {
    const std::string song = Outside("song.mid");
    // The eighth and fifteenth flags are set in this request and not in the next. They stand for
    // the assignment and the window that must both be missing at the end.
    ui->AddFiles(true, true, false, false, false, false, false, true, false, false, false, false, false, false, true,
                 false, "");
    ui->AddFiles(true, true, false, false, false, false, false, false, false, false, false, false, false, false,
                 false, false, "");
    // The first dialog is answered after the second was requested. The flags are kept once for all
    // requests, so the answer runs with those of the second.
    FileDialogs::Done first = std::move(pending.front());
    std::thread worker([&] { first({song}); });
    // The callback has fully returned here, so a missing file means that the work was put off and
    // not that the thread was slow.
    worker.join();
    EXPECT_FALSE(Exists(ui->MIDIFilesPath + "song.mid")) << "nothing happens off the main thread";
    Frames(1);
    EXPECT_TRUE(Exists(ui->MIDIFilesPath + "song.mid"));
    EXPECT_EQ(state->MIDIFile, "") << "the second request assigns nothing";
    EXPECT_FALSE(ui->ModalWindowAlert) << "and opens no window";
}

TEST_F(ImportEntryTest, ACancelledDialogImportsNothing) {
    Allow(true, true, true, true, true, true, true);
    Answer({});
    EXPECT_TRUE(std::filesystem::is_empty(ui->MIDIFilesDirectory));
    EXPECT_FALSE(ui->ModalWindowAlert);
}

TEST_F(ImportEntryTest, AnUnassignedVideoOrImageIsAskedAbout) {
    // The window shows the name as it was picked, clip.MOV, while the stored file gets a
    // lower-case extension, clip.mov.
    ui->AddFilesAfterOpen(Outside("clip.MOV"));
    EXPECT_EQ(AlertTitle(), "Video Import Type");
    EXPECT_EQ(AlertText(), "Please choose how you'd like to import this video file: \n\n<b>clip.MOV</b>");
    EXPECT_EQ(AlertButtons(), (std::vector<std::string>{"Saber", "Texture", "Background", "Hands"}))
        << "no Cancel";
    Press("Hands");
    EXPECT_TRUE(Exists(ui->videoFilesPath + "clip.mov")) << "the hands are the performance video";

    ui->AddFilesAfterOpen(Outside("sky.jpg"));
    EXPECT_EQ(AlertTitle(), "Image Import Type");
    EXPECT_EQ(AlertButtons(), (std::vector<std::string>{"Cancel", "Note Texture", "Background Image"}));
    Press("Note Texture");
    EXPECT_TRUE(Exists(ui->noteTextureFilesPath + "sky.jpg"));
    // Choosing the texture copies the image and assigns it in one step, with no second window.
    EXPECT_EQ(state->NoteTextureFile, "sky.jpg");
}

TEST_F(ImportEntryTest, ThePhonePickerAsksAboutVideosAndCopiesTheRest) {
    ui->PickedFileMobileCallback(Outside("song.MOV"));
    EXPECT_EQ(AlertTitle(), "Video Import Type");
    // An .avi gets no question. It goes straight to the performance videos, whereas the .MOV above
    // was held back until the user chose.
    ui->PickedFileMobileCallback(Outside("take.avi"));
    EXPECT_TRUE(Exists(ui->videoFilesPath + "take.avi"));
    EXPECT_EQ(AlertTitle(), "Video File Imported");
    ui->PickedFileMobileCallback("");
    // The title is still the one from the .avi import. A window opened by the empty pick would
    // have changed it.
    EXPECT_EQ(AlertTitle(), "Video File Imported") << "a cancelled pick shows nothing";
}

TEST_F(ImportEntryTest, TheGalleryPurposeLastsUntilItsResult) {
    ui->ImportSaberVideoAction();
    // The picker returns only a path, so the purpose has to be remembered here from the request
    // until the result arrives.
    EXPECT_EQ(ui->galleryImportType, "SaberVideo");
    Answer({});
    // Without this, a later pick for something else would be stored as a saber video.
    EXPECT_EQ(ui->galleryImportType, "") << "a cancelled pick clears the purpose";

    ui->ImportSaberVideoAction();
    Answer({Outside("beam.mp4")});
    EXPECT_TRUE(Exists(ui->saberVideoFilesPath + "beam.mp4"));
    // The empty purpose selects the default, the folder of the performance videos.
    ui->AddVideoMobile("");
    Answer({Outside("hands.mp4")});
    EXPECT_TRUE(Exists(ui->videoFilesPath + "hands.mp4")) << "a plain pick is a performance video";

    ui->galleryImportType = "Unknown";
    ui->GalleryFileSelectionCallback(Outside("odd.mp4"));
    EXPECT_FALSE(Exists(ui->videoFilesPath + "odd.mp4"));
    // The purpose is cleared even when it was not understood and nothing was copied, so that the
    // next pick starts fresh.
    EXPECT_EQ(ui->galleryImportType, "");
}

TEST_F(ImportEntryTest, TheImportWindowExplainsSharingAndOffersThePickers) {
    ui->AddFilesButtonActionAndroid();
    ModalWindowTutorial* w = ui->ModalWindowTutorial.Get();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->modalWindowTutorialTitle->text, "Import Files");
    EXPECT_EQ(w->modalWindowTutorialTextComponent->text,
              "\u2022  Open <b>File Manager</b>\n\n\u2022  Tap the file\n\n\u2022  Tap <b>Share</b>\n\n\u2022  Tap "
              "<b>Tonelume</b>\n");
    EXPECT_EQ(w->modalWindowTutorialButton2Text->text, "Back");
    EXPECT_EQ(w->modalWindowTutorialButton3Text->text, "Add Video");
    EXPECT_EQ(w->modalWindowTutorialButton4Text->text, "Add Image");
    EXPECT_EQ(w->modalWindowTutorialOkButtonText->text, "Import File");
    EXPECT_FALSE(w->modalWindowTutorialCancelButton->gameObject()->activeSelf());

    MobilePickers::SetPermission(false);
    // This press finds no permission and uses itself up asking for it. The scene grants it at
    // once, yet the picker does not open until the button is pressed again.
    w->modalWindowTutorialOkButton->Press();
    EXPECT_TRUE(requests.empty()) << "without permission it is only asked for";
    EXPECT_TRUE(MobilePickers::HasPermission());
    ui->AddFilesButtonActionAndroid();
    // The window was opened anew, so the button is fetched again instead of going through the
    // older pointer w.
    ui->ModalWindowTutorial->modalWindowTutorialOkButton->Press();
    ASSERT_EQ(requests.size(), 1u);
    Answer({Outside("song.mid")});
    EXPECT_TRUE(Exists(ui->MIDIFilesPath + "song.mid"));
    // Just the lengths are checked, so adding or removing a type in either list means changing the
    // number here.
    EXPECT_EQ(ui->AndroidImportMIMETypes.size(), 17u);
    EXPECT_EQ(ui->iOSImportUTITypes.size(), 20u);
}

}  // namespace
