// Importing a file: its kind and stored name, refusals, the post-import window and its answers,
// and names from outside that must stay in their folder.

#include <gtest/gtest.h>

#include <functional>

#include "library_scene.h"
#include "settings/Preferences.h"

namespace {

// The tests import files from a folder outside the library and check the returned name, the file
// on disk and the window that opens. Tests that assign something to a piece, or count pieces,
// first call MakeSaveFile.
class ImportTest : public LibrarySceneTest {
  protected:
    // Returns the name under which the file was stored, or an empty string if it was refused or
    // could not be copied. copyTo chooses the folder for images and videos, which can serve
    // several purposes.
    std::string Import(const std::string& path, const std::string& copyTo = "", bool alert = true) {
        return ui->CopyFileToLibrary(path, alert, false, false, false, false, false, false, false, false,
                                     std::nullopt, copyTo, "");
    }
    // The file has to exist before the list is loaded, and the list before an entry can be
    // selected. The frames let the change take effect.
    void MakeSaveFile() {
        WritePieces(SavePath("Songs"), {"Etude"});
        state->LoadSaveFiles();
        state->ChangeSaveFileTo(0, -1);
        Frames(2);
    }
};

TEST_F(ImportTest, FilesAreStoredUnderCleanNamesInTheFolderOfTheirKind) {
    struct Case {
        const char* source;
        const char* copyTo;
        const char* stored;
        std::string folder;
        const char* title;
    };
    // Cleaning drops characters such as # and ! but keeps spaces, and lowers the extension. Text
    // and karaoke names become .mid, and a .mid already inside the name is not doubled:
    // song.mid.txt gives song.mid and not song.mid.mid.
    const Case cases[] = {
        {"Song#1!.mid", "", "Song1.mid", ui->MIDIFilesPath, "MIDI File Imported"},
        {"notes.txt", "", "notes.mid", ui->MIDIFilesPath, "MIDI File Imported"},
        {"song.mid.txt", "", "song.mid", ui->MIDIFilesPath, "MIDI File Imported"},
        {"Carol.KAR", "", "Carol.mid", ui->MIDIFilesPath, "MIDI File Imported"},
        {"Take 2.WAV", "", "Take 2.wav", ui->audioFilesPath, "Audio File Imported"},
        {"clip.avi", "", "clip.avi", ui->videoFilesPath, "Video File Imported"},
        {"glow.mp4", "NoteTexture", "glow.mp4", ui->noteTextureFilesPath, "Note Texture File Imported"},
        {"beam.mov", "SaberVideo", "beam.mov", ui->saberVideoFilesPath, "Saber Video File Imported"},
        {"sky.png", "Background", "sky.png", ui->backgroundFilesPath, "Background File Imported"},
        {"piano.sf2", "", "piano.sf2", ui->soundfontPath, "Soundfont File Imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Import(Outside(c.source), c.copyTo), c.stored);
        EXPECT_TRUE(Exists(c.folder + c.stored));
        EXPECT_EQ(AlertTitle(), c.title);
        // Only the start is fixed, the stored name in bold. What follows differs by kind.
        EXPECT_EQ(AlertText().rfind(std::string("<b>") + c.stored + "</b>", 0), 0u) << AlertText();
    }
    // No button was pressed in the loop, so these assignments come from the import itself.
    EXPECT_EQ(state->NoteTextureFile, "glow.mp4") << "the copy-to kinds are assigned at once";
    EXPECT_EQ(state->SaberVideoFile, "beam.mov");
}

TEST_F(ImportTest, AClashAppendsTheTimeOfTheCopyAgainAndAgain) {
    Outside("Song.mid");
    std::ofstream(ui->MIDIFilesPath + "Song.mid") << "old";
    // The extension is lowered before the clash is looked for: Song.MID becomes Song.mid, which is
    // taken, and so gets the time.
    EXPECT_EQ(Import(Outside("Song.MID")), "Song 12-25 14.03.07.mid");
    // The clock stands still, so the name with the time is now taken too. The time is then added
    // to that name, which is why it appears twice.
    EXPECT_EQ(Import(Outside("Song.MID")), "Song 12-25 14.03.07 12-25 14.03.07.mid");
    EXPECT_EQ(ReadText(ui->MIDIFilesPath + "Song.mid"), "old") << "an existing file is never replaced";
}

TEST_F(ImportTest, UnsupportedFilesAreRefusedWithoutCopying) {
    // MP3 has a message of its own that names the formats to convert to. Other unknown types get
    // the general one below.
    EXPECT_EQ(Import(Outside("track.mp3")), "");
    EXPECT_EQ(AlertTitle(), "Could Not Import File");
    EXPECT_EQ(AlertText(),
              "<b>track.mp3</b>\r\n\r\n\n Unfortunately, the MP3 format is not supported by Builtin.\n\n\nPlease "
              "convert your audio to .wav, .aif, or .ogg format.\n");
    EXPECT_EQ(AlertButtons(), std::vector<std::string>{"Ok"});

    EXPECT_EQ(Import(Outside("readme.pdf")), "");
    EXPECT_EQ(AlertText(), "<b>readme.pdf</b>\r\n\r\n is a file type that is not currently supported by Tonelume.");
    // The kind comes from the extension. copyTo only picks among the uses of a kind that is
    // already known.
    EXPECT_EQ(Import(Outside("cover.xyz"), "Background"), "") << "a copy-to kind does not make a kind";
    EXPECT_FALSE(Exists(ui->audioFilesPath + "track.mp3"));
    EXPECT_FALSE(Exists(ui->backgroundFilesPath + "cover.xyz"));
    // The lookup knows lower-case extensions only, so a caller has to lower the extension before
    // asking.
    EXPECT_EQ(UIManager::GetFileTypeFromExtension(".MP4"), "");
}

TEST_F(ImportTest, TheWindowOffersWhatTheKindAllows) {
    Import(Outside("song.mid"));
    // Of the three kinds tried here, only MIDI can start a new piece. A soundfont is set to the
    // synth and not to a piece.
    EXPECT_EQ(AlertButtons(), (std::vector<std::string>{"Store", "Assign to Current", "Create Piece"}));
    Import(Outside("sky.png"), "Background");
    EXPECT_EQ(AlertButtons(), (std::vector<std::string>{"Store", "Assign to Current"}));
    Import(Outside("piano.sf2"));
    EXPECT_EQ(AlertButtons(), (std::vector<std::string>{"Store", "Set To Synth"}));
}

TEST_F(ImportTest, CreatePieceMakesAPieceNamedAfterTheFileWithItInItsSlot) {
    MakeSaveFile();
    Import(Outside("Nocturne.mid"));
    Press("Create Piece");
    Frames(2);
    ASSERT_EQ(state->piecesList.size(), 2u);
    // The title is the stored file name with its extension.
    EXPECT_EQ(state->piecesList[1].Title, "Nocturne.mid");
    EXPECT_EQ(state->piecesList[1].MIDIFile, "Nocturne.mid");
    // The new piece is appended after Etude, at index 1, and becomes the selected one.
    EXPECT_EQ(state->selectedPieceIndex, 1);
    EXPECT_EQ(Titles(SavePath("Songs")), (std::vector<std::string>{"Etude", "Nocturne.mid"}));
}

TEST_F(ImportTest, AssigningABackgroundSwitchesTheLayerOnAndKeepsTheSwitch) {
    MakeSaveFile();
    // Switched off first, so that the check below shows the assignment turning it on.
    state->BackgroundOn = false;
    Import(Outside("sky.png"), "Background");
    Press("Assign to Current");
    EXPECT_TRUE(state->BackgroundOn);
    EXPECT_TRUE(state->BackgroundImageOn);
    EXPECT_EQ(state->BackgroundFile, "sky.png");
    EXPECT_EQ(state->BackgroundImageOpacity, 75);
    // One assignment is saved in two places: the switch goes to the preferences and the image's
    // name to the piece. Both files have to be written.
    EXPECT_TRUE(TonelumeSettingsSave::Load(PreferencesFile()).BackgroundOn) << "the switch is saved";
    EXPECT_EQ(TonelumeSave::Load(SavePath("Songs")).Pieces[0].BackgroundImageFile, "sky.png");
}

TEST_F(ImportTest, SettingsFilesGoToTheFolderOfWhatTheyHoldWithoutAWindow) {
    TonelumeSettingsSave particle;
    // Both files in this test end in .tlsettings, so the extension cannot tell them apart. This
    // flag inside the file sends it to the particle presets.
    particle.IsParticlePreset = true;
    const std::string particlePath = (outside / "Sparks.tlsettings").string();
    particle.Save(particlePath);
    EXPECT_EQ(Import(particlePath), "Sparks.tlsettings");
    EXPECT_TRUE(Exists(ui->PresetParticlePath + "Sparks.tlsettings"));
    EXPECT_FALSE(ui->ModalWindowAlert) << "no window opens";

    // The text cannot be parsed, so no flag can be read and the file goes to the settings folder.
    // It was still copied, so the stored name comes back and not the empty string of a refusal.
    EXPECT_EQ(Import(Outside("Broken.tlsettings", "not xml")), "Broken.tlsettings");
    EXPECT_TRUE(Exists(ui->settingsSavePath + "Broken.tlsettings")) << "an unreadable one is a settings save";
    EXPECT_EQ(AlertTitle(), "Settings File Could Not Be Read") << "and the user hears of it";
    EXPECT_EQ(AlertText(), "<b>Broken.tlsettings</b>\r\n\r\n was imported as a settings save, but it could not be "
                           "read: it is damaged or holds no settings.\n\nLoading it changes no setting.");
    EXPECT_EQ(AlertButtons(), std::vector<std::string>{"Ok"});
}

TEST_F(ImportTest, AnImportedSaveFileBecomesTheCurrentOne) {
    // Another save file is current first, which makes the switch to the imported one visible.
    MakeSaveFile();
    std::ofstream(outside / "Concert.tonelume")
        << "<TonelumeSave><Pieces><Piece Title=\"Waltz\" /></Pieces></TonelumeSave>";
    EXPECT_EQ(Import((outside / "Concert.tonelume").string()), "Concert.tonelume");
    // The list holds names without their extension: Concert.tonelume is listed as Concert.
    EXPECT_EQ(state->saveFilesList[size_t(state->selectedSaveIndex)].Name, "Concert");
    ASSERT_FALSE(state->piecesList.empty());
    EXPECT_EQ(state->piecesList[0].Title, "Waltz");
    EXPECT_EQ(AlertTitle(), "Save File Imported");
}

TEST_F(ImportTest, AFileOpenedWithTheProgramStaysInsideItsFolder) {
    const std::string source = Outside("payload.mid", "MThd");
    // Joined to the MIDI folder as they stand, the first two names would climb out of it and the
    // third would lead into a subfolder.
    for (const char* name : {"../App Preferences/evil.mid", "../../evil.mid", "sub/evil.mid"}) {
        SCOPED_TRACE(name);
        ActivatedFile record{name, 4, source};
        const std::string stored =
            ui->CopyFileToLibrary(source, true, false, false, false, false, false, false, false, false, record, "",
                                  name);
        // The exact stored name is left open. What counts is that it has no slash and that the
        // file lies directly in the MIDI folder.
        EXPECT_EQ(stored.find('/'), std::string::npos);
        EXPECT_TRUE(Exists(ui->MIDIFilesPath + stored));
        EXPECT_EQ(ReadText(ui->MIDIFilesPath + stored), "MThd") << "the record's content is copied";
    }
    // These are the places that the two climbing names would have reached.
    EXPECT_FALSE(Exists(ui->preferencesPath + "evil.mid"));
    EXPECT_FALSE(Exists(data.parent_path() / "evil.mid"));
}

TEST_F(ImportTest, AFailedCopyIsReportedInWordsAndLeavesNothingBehind) {
    namespace fs = std::filesystem;
    const std::string midiFolder = ui->MIDIFilesPath;
    struct Case {
        const char* name;
        // A function and not a finished path, so that each set-up runs when its case comes up. The
        // last one moves the MIDI folder away, which would spoil all the others if it ran while
        // the table was built, and for the same reason it has to stay last.
        std::function<std::string()> source;  // the path imported, after the case's set-up
        std::string text;  // after the file's name
    };
    const std::string kCopy = " could not be copied into the library.\n\n";
    const Case cases[] = {
        {"missing", [&] { return (outside / "missing.mid").string(); }, kCopy + "The file could not be found."},
        {"empty",
         [&] { return Outside("empty.mid", ""); }, kCopy + "The file is empty."},
        {"a folder", [&] {
             // The folder's name ends in .mid, so it passes the check of the extension and fails
             // only at the copy.
             fs::create_directories(outside / "folder.mid");
             return (outside / "folder.mid").string();
         },
         kCopy + "It is a folder, not a file."},
        // The copy's temporary name leads to a device that is always full, as a full disk is.
        {"full disk", [&] {
             // Every write to /dev/full fails for lack of space. This works only while the import
             // uses the same temporary name that TempPathBeside returns here.
             fs::create_symlink("/dev/full", TempPathBeside(midiFolder + "full.mid"));
             return Outside("full.mid", "MThd");
         },
         kCopy + "Not enough space is left on the disk."},
        {"library folder gone", [&] {
             fs::rename(midiFolder, data / "MIDI moved away");
             return Outside("gone.mid", "MThd");
         },
         kCopy + "The folder does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = c.source();
        EXPECT_EQ(Import(source), "");
        EXPECT_EQ(AlertTitle(), "Could Not Import File");
        EXPECT_EQ(AlertText(), "<b>" + fs::path(source).filename().string() + "</b>\r\n\r\n" + c.text);
        EXPECT_EQ(AlertButtons(), std::vector<std::string>{"Ok"});
        std::error_code ec;
        // The last case has no folder left to look into, and is_empty would throw on it. The
        // exists call takes an error code so that it does not throw itself.
        if (fs::exists(midiFolder, ec)) { EXPECT_TRUE(fs::is_empty(midiFolder)) << "no copy and no temporary file is left"; }
        // Closes this case's window, so that the next case cannot pass on a title left from here.
        ui->CloseModalAlertWindow(true);
        Frames(1);
    }
}

}  // namespace

namespace {

TEST_F(ImportTest, AnEmptyFileIsRefusedAndACutCopyIsNeverListed) {
    const auto empty = outside / "empty.mid";
    // Opening and closing the stream without writing leaves a file of zero bytes.
    std::ofstream(empty).close();
    EXPECT_EQ(Import(empty.string()), "");
    // The folder has to be completely empty, which rules out a temporary file as well as a
    // finished copy.
    EXPECT_TRUE(std::filesystem::is_empty(ui->MIDIFilesDirectory));

    // What a copy killed half-way leaves is under a temporary name, which the list never shows.
    std::ofstream(std::filesystem::path(ui->MIDIFilesDirectory) / ".Prelude.mid.999999.tltmp") << "MThd";
    // The folder is read again, because the leftover was placed there directly and the list in
    // memory does not know of it.
    MIDIControl::Instance->ReadMIDIDirectory();
    EXPECT_TRUE(MIDIControl::Instance->MIDIFiles.empty());
}

}  // namespace
