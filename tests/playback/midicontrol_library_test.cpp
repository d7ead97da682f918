// The media library lists and the paths of the current piece's files.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "playback/midicontrol_scene.h"

using namespace hubtest;

namespace {

// Checks which files the hub offers in its media lists and which path it builds from the file name
// a piece stores. Tests put one-byte files into the library folders and into a packaged folder of
// their own, run a read method or ReloadFiles, and compare row names or paths. The files and the
// LoadSamplePieces switch have to be in place before the read, because the lists are rebuilt at
// that moment and do not follow later changes by themselves. One test uses a sound font installed
// on the system instead and is skipped where that is absent.
std::vector<std::string> Names(const std::vector<ScrollerRowData>& rows) {
    std::vector<std::string> names;
    for (const ScrollerRowData& row : rows) names.push_back(row.Name);
    return names;
}

// Makes the missing parent folders first, since opening an ofstream does not create them. An
// existing file of that name is overwritten. One byte is enough because the lists go by file name.
void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

class MediaLibrary : public HubScene {
  protected:
    void SetUp() override {
        HubScene::SetUp();
        packaged = TestFolder() / "packaged";
        // Clears what an earlier test left behind, so its samples cannot appear in this test's
        // lists. Removing a folder that does not exist is no error.
        fs::remove_all(packaged);
        PackagedFiles::SetRoot(packaged);
    }
    fs::path packaged;
};

TEST_F(MediaLibrary, EachListTakesItsExtensionsWithoutRegardToCaseSortedAndWithoutSubfolders) {
    const fs::path midi = ui->MIDIFilesDirectory;
    // Only the last extension counts, so "c.mid.bak" stays out. The order ignores case too: by
    // character code "Song.MID" would come before "a.midi".
    for (const char* name : {"b.mid", "Song.MID", "a.midi", "notes.txt", "c.mid.bak"}) Touch(midi / name);
    // A folder whose own name matches the extension: neither it nor the file inside may be listed.
    fs::create_directories(midi / "folder.mid");
    Touch(midi / "folder.mid" / "inner.mid");
    scene->LoadSamplePieces = false;
    LogCapture capture;
    hub->ReadMIDIDirectory();
    EXPECT_EQ(Names(hub->MIDIFiles), (std::vector<std::string>{"a.midi", "b.mid", "Song.MID"}));
    EXPECT_TRUE(capture.Contains("ReadMIDIDirectory"));

    // One kind of media: the files put into its folder, the names expected in order, the reader to
    // call and the list it fills. The list is held by pointer, so the comparison after the read
    // sees the new rows.
    struct Case {
        std::string folder;
        std::vector<std::string> files;
        std::vector<std::string> listed;
        std::function<void()> read;
        std::vector<ScrollerRowData>* list;
    };
    std::vector<Case> cases = {
        {ui->audioFilesDirectory, {"a.WAV", "b.aiff", "c.aif", "d.ogg", "e.mp3"}, {"a.WAV", "b.aiff", "c.aif", "d.ogg"},
         [this] { hub->ReadAudioDirectory(); }, &hub->audioFiles},
        {ui->videoFilesDirectory, {"a.mp4", "b.MOV", "c.webm", "d.avi"}, {"a.mp4", "b.MOV", "c.webm"},
         [this] { hub->ReadVideoDirectory(); }, &hub->videoFiles},
        {ui->noteTextureFilesDirectory, {"a.png", "b.JPEG", "c.mp4", "d.txt", "e.tiff"}, {"a.png", "b.JPEG", "c.mp4", "e.tiff"},
         [this] { hub->ReadNoteTextureDirectory(); }, &hub->noteTextureFiles},
        {ui->soundfontDirectory, {"piano.SF2", "strings.sf2", "x.sf3"}, {"piano.SF2", "strings.sf2"},
         [this] {
             hub->ReadSoundfontDirectory();
             // Sample sound fonts follow the library's own even with LoadSamplePieces off, and
             // their number depends on the machine. Cutting that many rows from the end leaves the
             // library files: with two of them and one sample, 3 - 1 = 2.
             hub->soundfontFiles.resize(hub->soundfontFiles.size() - hub->SampleSoundfontNames.size());
         },
         &hub->soundfontFiles},
        {ui->backgroundFilesDirectory, {"a.gif", "b.mov", "c.wav"}, {"a.gif", "b.mov"},
         [this] { hub->ReadBackgroundDirectory(); }, &hub->backgroundFiles},
    };
    for (Case& c : cases) {
        // The cases share one expectation, so the trace tells which folder a failure belongs to.
        SCOPED_TRACE(c.folder);
        for (const std::string& f : c.files) Touch(fs::path(c.folder) / f);
        c.read();
        EXPECT_EQ(Names(*c.list), c.listed);
    }
}

TEST_F(MediaLibrary, SamplesFollowTheLibraryFilesAsTheSwitchSays) {
    for (const char* name : {"sample midi/zeta.mid", "sample midi/Alpha.mid", "sample midi/readme.txt",
                             "sample audio/tone.ogg", "sample audio/tone.wav", "sample video/clip.mp4",
                             "sample saber video/saber.mp4", "sample note texture/b.jpg", "sample note texture/a.mp4",
                             "sample soundfonts/piano.sf2", "sample soundfonts/other.Sf2"})
        Touch(packaged / name);
    Touch(fs::path(ui->MIDIFilesDirectory) / "zeta.mid");
    Touch(fs::path(ui->backgroundFilesDirectory) / "back.png");

    scene->LoadSamplePieces = true;
    hub->ReloadFiles();
    EXPECT_EQ(Names(hub->MIDIFiles), (std::vector<std::string>{"zeta.mid", "Alpha.mid", "zeta.mid"}))
        << "library first, then the samples, also when a name is in both";
    EXPECT_EQ(hub->SampleMIDINames, (std::vector<std::string>{"Alpha.mid", "zeta.mid"}));
    // The packaged "tone.wav" is left out, so sample audio accepts fewer extensions than the
    // library folder, where a .WAV file is listed.
    EXPECT_EQ(Names(hub->audioFiles), (std::vector<std::string>{"tone.ogg"}));
    EXPECT_EQ(Names(hub->videoFiles), (std::vector<std::string>{"clip.mp4"}));
    EXPECT_EQ(Names(hub->saberVideoFiles), (std::vector<std::string>{"saber.mp4"}));
    EXPECT_EQ(Names(hub->noteTextureFiles), (std::vector<std::string>{"a.mp4", "b.jpg"})) << "videos, then pictures";
    EXPECT_EQ(Names(hub->backgroundFiles), (std::vector<std::string>{"back.png"})) << "never samples";
    ASSERT_FALSE(hub->soundfontFiles.empty());
    EXPECT_EQ(hub->soundfontFiles[0].Name, "piano.sf2") << "only the exact extensions .sf2 and .SF2";
    EXPECT_EQ(std::count(hub->SampleSoundfontNames.begin(), hub->SampleSoundfontNames.end(), "other.Sf2"), 0);

    // With the switch off, a reload drops the MIDI, audio and video samples, while saber videos,
    // note textures and sound fonts keep theirs. Old rows must be replaced as well, or the three
    // MIDI rows from before would remain.
    scene->LoadSamplePieces = false;
    hub->ReloadFiles();
    EXPECT_EQ(Names(hub->MIDIFiles), (std::vector<std::string>{"zeta.mid"}));
    EXPECT_TRUE(hub->audioFiles.empty());
    EXPECT_TRUE(hub->videoFiles.empty());
    EXPECT_EQ(Names(hub->saberVideoFiles), (std::vector<std::string>{"saber.mp4"}));
    EXPECT_EQ(hub->noteTextureFiles.size(), 2u);
    EXPECT_EQ(hub->soundfontFiles[0].Name, "piano.sf2");
}

TEST_F(MediaLibrary, TheInstalledSoundFontsAreTheSampleSoundFontsUnderTheirPackagedNames) {
    const fs::path installed = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!fs::exists(installed)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    hub->ReadSoundfontDirectory();
    ASSERT_NE(std::find(hub->SampleSoundfontNames.begin(), hub->SampleSoundfontNames.end(), "grand piano.sf2"),
              hub->SampleSoundfontNames.end());
    EXPECT_EQ(hub->GetSampleSoundfontFile("grand piano.sf2"), installed.string());
    // An unknown name gives an empty string, which callers can tell from a found file.
    EXPECT_EQ(hub->GetSampleSoundfontFile("not a sample.sf2"), "");

    Touch(packaged / "sample soundfonts" / "grand piano.sf2");
    hub->ReadSoundfontDirectory();
    // The name now has two sources, the installed font and the packaged file, yet it may be listed
    // only once.
    EXPECT_EQ(std::count(hub->SampleSoundfontNames.begin(), hub->SampleSoundfontNames.end(), "grand piano.sf2"), 1);
    EXPECT_EQ(hub->GetSampleSoundfontFile("grand piano.sf2"),
              (packaged / "sample soundfonts" / "grand piano.sf2").string())
        << "a packaged file of that name comes first";
}

TEST_F(MediaLibrary, ThePathsPreferTheSampleOfTheSameNameThenItsLowerCase) {
    Touch(packaged / "sample midi" / "nocturne.mid");
    Touch(packaged / "sample midi" / "Etude.mid");
    Touch(packaged / "sample video" / "clip.mp4");
    scene->LoadSamplePieces = true;
    hub->ReloadFiles();

    struct Case {
        std::string stored, path;
    };
    // "Etude.mid" matches a sample as stored, "Nocturne.mid" only after lowering its case.
    // "Mine.mid" has no sample and gets the library path, although no such file was created, so
    // that path is built without a check. In "a/b.mid" the slash becomes a hyphen, which keeps it
    // a single file name.
    for (const Case& c : {Case{"Etude.mid", ui->sampleMIDIFilesPath + "Etude.mid"},
                          Case{"Nocturne.mid", ui->sampleMIDIFilesPath + "nocturne.mid"},
                          Case{"Mine.mid", ui->MIDIFilesPath + "Mine.mid"},
                          Case{"a/b.mid", ui->MIDIFilesPath + "a-b.mid"}}) {
        scene->MIDIFile = c.stored;
        EXPECT_EQ(hub->GetMIDIPath(), c.path) << c.stored;
    }

    LogCapture capture;
    scene->VideoFile = "Clip.mp4";
    EXPECT_EQ(hub->GetPerformanceVideoPath(), ui->sampleVideoFilesPath + "clip.mp4");
    EXPECT_TRUE(capture.Contains("Video Path with toLower: "));
    // True while the current VideoFile resolves to a sample, here through its lower-case name, and
    // false once the path falls back to the library folder.
    EXPECT_TRUE(hub->VideoStreamingAssetExists());
    scene->VideoFile = "own.mp4";
    EXPECT_EQ(hub->GetPerformanceVideoPath(), ui->videoFilesPath + "own.mp4");
    EXPECT_FALSE(hub->VideoStreamingAssetExists());
}

}  // namespace
