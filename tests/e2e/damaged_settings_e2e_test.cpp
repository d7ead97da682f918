// A preferences file holding a value the program cannot use (not a number, infinite, out of its
// list, a colour far out of range) still starts the program, which runs with the value mended and
// says which setting it mended; the next save holds no such value.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/atomic_file.h"
#include "platform/core/file_activation.h"
#include "platform/core/log.h"
#include "library/TonelumeSave.h"
#include "midi/MidiFile.h"
#include "playback/MIDIControl.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "settings/ColorSaveRecord.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "platform/ui/animation.h"
#include "platform/ui/label.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

struct DamagedValue {
    const char* element;  // as it stands in the preferences file
    const char* field;
    std::function<bool(const SceneSingleton&)> mended;
};

// Whether `hit` is `root` or lies inside it.
bool Within(GameObject* hit, GameObject* root) {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

class DamagedSettings : public SceneHarness {
  protected:
    // The shared alert once it shows `title`; null when it does not within a few seconds.
    ModalWindowAlert* Notice(const std::string& title) {
        ModalWindowAlert* alert = nullptr;
        const bool shown = RunUntil([&] {
            alert = scene->UIManager->ModalWindowAlert.Get();
            return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == title;
        }, 10);
        return shown ? alert : nullptr;
    }
    // Starts the program on the written files until the notice `title` stands over the welcome;
    // null when it does not.
    ModalWindowAlert* NoticeOverWelcome(const std::string& title) {
        StartProgram(false);
        ModalWindowAlert* alert = Notice(title);
        if (!alert) return nullptr;
        Frame(60);  // the window fades in
        EXPECT_TRUE(scene->UIManager->HelpClass) << "the welcome is still open";
        return scene->UIManager->HelpClass ? alert : nullptr;
    }
    // The notice's OK is what a click at its centre meets, and a click on it closes the notice.
    void AnswerNotice(ModalWindowAlert& alert, const WindowManager& window) {
        GameObject* ok = alert.modalWindowOkButton->gameObject();
        ASSERT_TRUE(ok->activeInHierarchy());
        const std::vector<RaycastResult> hits = Events().RaycastAll(ScreenCenterOf(ok));
        ASSERT_FALSE(hits.empty());
        EXPECT_TRUE(Within(hits.front().gameObject.Get(), ok))
            << "the OK button is covered by " << hits.front().gameObject->name;
        Click(ok);
        EXPECT_FALSE(window.isOn()) << "OK closes the notice";
        const UIManager& ui = *scene->UIManager;
        ASSERT_TRUE(RunUntil([&] { return !ui.ModalWindowAlertPanel || !ui.ModalWindowAlertPanel->activeInHierarchy(); }, 10));
    }
};

TEST_F(DamagedSettings, TheProgramStartsWithEachDamagedValueMended) {
    const TonelumeSettingsSave defaults;
    const std::vector<DamagedValue> cases = {
        {"<MIDIStartTimeBuffer>NaN</MIDIStartTimeBuffer>", "MIDIStartTimeBuffer",
         [&](const SceneSingleton& s) { return s.MIDIStartTimeBuffer == defaults.MIDIStartTimeBuffer; }},
        {"<MIDIStartTimeBuffer>INF</MIDIStartTimeBuffer>", "MIDIStartTimeBuffer",
         [&](const SceneSingleton& s) { return s.MIDIStartTimeBuffer == defaults.MIDIStartTimeBuffer; }},
        {"<AnimationSpeed>-INF</AnimationSpeed>", "AnimationSpeed",
         [&](const SceneSingleton& s) { return s.AnimationSpeed == defaults.AnimationSpeed; }},
        {"<Framerate>-5</Framerate>", "Framerate", [](const SceneSingleton& s) { return s.Framerate == 30; }},
        {"<Framerate>100000</Framerate>", "Framerate", [](const SceneSingleton& s) { return s.Framerate == 60; }},
        {"<AnimationDirection>sideways</AnimationDirection>", "AnimationDirection",
         [&](const SceneSingleton& s) { return s.AnimationDirection == defaults.AnimationDirection; }},
        {"<OutlineColor><r>3E+38</r><g>-2</g><b>NaN</b><a>1</a></OutlineColor>", "OutlineColor",
         [](const SceneSingleton& s) {
             const Color c = s.OutlineColor;
             return std::isfinite(c.r) && c.r <= 1000 && c.g == 0 && std::isfinite(c.b) && c.a == 1;
         }},
    };
    const std::filesystem::path prefs = data / "App Preferences" / "tonelumepreferences.tlsettings";
    for (const DamagedValue& c : cases) {
        SCOPED_TRACE(c.element);
        std::filesystem::remove_all(data);
        Write(prefs, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSettingsSave>") + c.element +
                         "</TonelumeSettingsSave>");
        LogCapture log;
        StartProgram();
        ASSERT_TRUE(scene && scene->sceneInitialized);
        Frame(30);  // the time labels and the frame pacing run with the mended value
        EXPECT_TRUE(c.mended(*scene));
        EXPECT_TRUE(log.Contains(std::string("Setting ") + c.field + " read from file")) << "one line names it";

        // What the program writes back holds the mended value, never the damaged one.
        scene->Preferences->SaveSettings();
        const std::string written = Read(prefs);
        EXPECT_EQ(written.find(c.element), std::string::npos);
        EXPECT_EQ(written.find(">NaN<"), std::string::npos);
        Engine::Reset();
    }
}

TEST_F(DamagedSettings, ADataFolderThatCannotBeWrittenIsToldOnceOnScreen) {
    // A folder standing where the check writes makes every write there fail, as a full disk would.
    std::filesystem::create_directories(data / ".write-check" / "in the way");
    LogCapture log;
    StartProgram(false);  // the welcome stays open: the alert stands above it
    EXPECT_TRUE(log.Contains("Could not write to the data folder - "));
    ModalWindowAlert* alert = scene->UIManager->ModalWindowAlert.Get();
    ASSERT_TRUE(alert && alert->modalWindowTitle);
    EXPECT_EQ(alert->modalWindowTitle->text, "Could Not Save");
    GameObject* panel = scene->UIManager->ModalWindowAlertPanel.Get();
    ASSERT_TRUE(panel);
    Handle<WindowManager> window = panel->GetComponent<WindowManager>();
    ASSERT_TRUE(window && window->isOn());
    Frame(60);  // the window fades in
    Click(alert->modalWindowOkButton->gameObject());
    EXPECT_FALSE(window->isOn()) << "OK closes it";

    // Later failures are logged, not shown again.
    scene->ReportWriteFailure(std::runtime_error("again"));
    Frame();
    EXPECT_EQ(scene->UIManager->ModalWindowAlertPanel.Get(), panel);
    EXPECT_FALSE(window->isOn());
}

// A full disk under the data folder is told in the words every file alert uses, not in the
// system's text, and the alert's text starts below the rule under its title.
TEST_F(DamagedSettings, AFullDiskIsToldInWordsBelowTheAlertsTitle) {
    std::filesystem::create_directories(data);
    // The write check's temporary file meets a full device.
    std::filesystem::create_symlink("/dev/full", TempPathBeside(data / ".write-check"));
    StartProgram(false);
    ModalWindowAlert* alert = scene->UIManager->ModalWindowAlert.Get();
    ASSERT_TRUE(alert && alert->modalWindowTitle);
    ASSERT_EQ(alert->modalWindowTitle->text, "Could Not Save");
    Label& body = *alert->modalWindowTextComponent;
    EXPECT_NE(body.text.find("Not enough space is left on the disk."), std::string::npos) << body.text;
    EXPECT_EQ(body.text.find(".write-check"), std::string::npos) << body.text;
    EXPECT_EQ(body.text.find("No space left on device"), std::string::npos) << body.text;
    Frame(60);  // the window fades in

    // The drawn text: its first line below the rule, and the rule's row free of text.
    const Rect rule = GetRect(alert->modalWindowSeparator.Get())->WorldRect();
    float textTop = -1e9f;
    for (const LaidGlyph& glyph : body.Layout().glyphs)
        textTop = std::max(textTop, body.transform()->TransformPoint({0, glyph.rect.yMax(), 0}).y);
    EXPECT_LT(textTop, rule.y) << "the text's top stands over the rule";
    const Image frame = ReadFrame();
    int bright = 0;
    for (int x = static_cast<int>(rule.x); x < static_cast<int>(rule.xMax()); ++x)
        for (int y = static_cast<int>(rule.yMax()) + 1; y < static_cast<int>(rule.yMax()) + 4; ++y) {
            const uint8_t* c = frame.At(x, frame.height - 1 - y);
            bright += (c[0] + c[1] + c[2]) / 3 > 150;
        }
    if (const char* dir = std::getenv("TONELUME_SHOTS")) frame.SavePNG(std::string(dir) + "/could-not-save.png");
    EXPECT_EQ(bright, 0) << "text drawn just above the rule";
}

TEST_F(DamagedSettings, StartUpNoticesAndAnOpenedFilesAlertShowOneAfterTheOther) {
    std::filesystem::create_directories(data / ".write-check" / "in the way");  // every write there fails
    Write(data / "App Preferences" / "tonelumepreferences.tlsettings",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSettingsSave><NoteSize>2</NoteSize><Brok");
    const std::filesystem::path opened = data.parent_path() / "Opened Song.mid";
    Write(opened, "MThd opened with the program");
    StartProgram(false);
    // As main.cpp hands over the files of its command line once the scene is initialised.
    FileActivation::Activate(opened);
    Frame(2);

    UIManager& ui = *scene->UIManager;
    auto shownTitle = [&]() -> std::string {
        GameObject* panel = ui.ModalWindowAlertPanel.Get();
        ModalWindowAlert* alert = ui.ModalWindowAlert.Get();
        if (!panel || !panel->activeInHierarchy() || !alert || !alert->modalWindowTitle) return "";
        Handle<WindowManager> window = panel->GetComponent<WindowManager>();
        return window && window->isOn() ? alert->modalWindowTitle->text : "";
    };
    for (const char* title : {"Could Not Save", "Preferences Could Not Be Read"}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(RunUntil([&] { return shownTitle() == title; }, 10)) << "shown: " << shownTitle();
        EXPECT_FALSE(std::filesystem::exists(ui.MIDIFilesPath + "Opened Song.mid")) << "the file waits its turn";
        Frame(60);  // the window fades in
        Click(ui.ModalWindowAlert->modalWindowOkButton->gameObject());
    }
    ASSERT_TRUE(RunUntil([&] { return shownTitle() == "MIDI File Imported"; }, 10)) << "shown: " << shownTitle();
    EXPECT_TRUE(std::filesystem::exists(ui.MIDIFilesPath + "Opened Song.mid"));
    Frame(60);
    Click(ui.ModalWindowAlert->modalWindowButton2->gameObject());  // "Store"
    Frame(60);
    EXPECT_EQ(shownTitle(), "") << "nothing is left to show";
}

}  // namespace

namespace {

// A save file whose pieces name a MIDI file that is damaged, and another save file that cannot be
// read at all: neither is written over at start-up.
TEST_F(DamagedSettings, DamagedFilesBehindAPieceAreNotWrittenOver) {
    Write(data / "MIDI Files" / "Broken.mid", "MThd\0\0\0\6garbage");
    const std::string pieces =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSave><Pieces><Piece Title=\"Broken\" "
        "MIDIFile=\"Broken.mid\" NumberOfTracks=\"3\" /></Pieces></TonelumeSave>";
    Write(data / "Save Files" / "A Songs.tonelume", pieces);
    StartProgram();
    ASSERT_EQ(scene->saveFilesList.at(scene->selectedSaveIndex).Name, "A Songs");
    Frame(30);
    EXPECT_FALSE(hub->MIDILoaded);
    EXPECT_EQ(scene->NumberOfTracks, 3) << "a failed load derives nothing";
    EXPECT_NE(Read(data / "Save Files" / "A Songs.tonelume").find("NumberOfTracks=\"3\""), std::string::npos);
    Engine::Reset();

    std::filesystem::remove_all(data);
    const std::string unreadable = "<TonelumeSave><Pieces><Piece Title=";
    Write(data / "Save Files" / "A Songs.tonelume", unreadable);
    StartProgram();
    Frame(30);
    EXPECT_EQ(Read(data / "Save Files" / "A Songs.tonelume"), unreadable) << "left until its pieces change";
    EXPECT_FALSE(std::filesystem::exists(data / "Save Files" / "A Songs.tonelume.bak"));
}

}  // namespace

namespace {

ino_t Inode(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A start writes a file only when its content changes; a readable save file of the user's that
// the start would write differently is kept as ".bak" first, byte for byte.
TEST_F(DamagedSettings, AStartWritesOnlyWhatChangesAndKeepsTheUsersFileBeforeARewrite) {
    const std::filesystem::path prefs = data / "App Preferences" / "tonelumepreferences.tlsettings";
    const std::filesystem::path save = data / "Save Files" / "A Songs.tonelume";
    Write(save, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSave><Pieces><Piece Title=\"Etude\" />"
                "</Pieces></TonelumeSave>");
    StartProgram();
    RunFor(1.0);
    ASSERT_EQ(scene->saveFilesList.at(scene->selectedSaveIndex).Name, "A Songs");
    Engine::Reset();
    std::filesystem::remove(save.string() + ".bak");  // the first start wrote the hand-made file in full

    // A second start over the files the first one left: none is replaced.
    const ino_t prefsBefore = Inode(prefs), saveBefore = Inode(save);
    StartProgram();
    RunFor(1.0);  // past the piece's load, which saves the pieces
    EXPECT_EQ(Inode(prefs), prefsBefore) << "the preferences are not rewritten with the same bytes";
    EXPECT_EQ(Inode(save), saveBefore) << "the save file is not rewritten with the same bytes";
    Engine::Reset();

    // The same save written by another editor, with a byte-order mark and CRLF line ends.
    std::string text = Read(save), crlf = "\xEF\xBB\xBF";
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Write(save, crlf);
    StartProgram();
    RunFor(1.0);
    EXPECT_EQ(Read(std::filesystem::path(save.string() + ".bak")), crlf) << "the user's file as it was";
    EXPECT_EQ(Read(save), text);
    EXPECT_FALSE(std::filesystem::exists(prefs.string() + ".bak")) << "the preferences did not change";
}

}  // namespace

namespace {

// A save the start rewrites, in a folder where its copy cannot be kept: the piece opens from what
// was read, with its notes and its length; the rewrite is not made, and the notice says so.
TEST_F(DamagedSettings, ARewriteThatCannotBeMadeLeavesThePieceOpenAndSaysSo) {
    const std::filesystem::path save = data / "Save Files" / "A Songs.tonelume";
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TonelumeSave><Pieces><Piece Title=\"Etude\" "
                             "MIDIFile=\"Etude.mid\" /></Pieces></TonelumeSave>";
    Write(save, text);
    Write(data / "MIDI Files" / "Etude.mid", Read(std::filesystem::path(TONELUME_FIXTURES) / "midi/type1.mid"));
    // A folder standing where the copy goes makes keeping it fail, as a full or read-only folder would.
    std::filesystem::create_directories(save.string() + ".bak/in the way");
    PrefsStore::Shared().SetInt("SaveIndex", 0);
    LogCapture log;
    StartProgram(false);
    ModalWindowAlert* alert = Notice("Could Not Save");
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->modalWindowTextComponent->text.find("The file could not be copied aside before it was rewritten."),
              std::string::npos) << alert->modalWindowTextComponent->text;
    EXPECT_FALSE(log.Contains("Routine ended by an error"));
    Frame(60);  // the window fades in
    Click(alert->modalWindowOkButton->gameObject());
    scene->UIManager->CloseHelp();
    Frame(10);

    ASSERT_EQ(scene->Title, "Etude");
    EXPECT_TRUE(hub->MIDILoaded);
    EXPECT_GT(hub->trackLength, 5);
    UIManager& ui = *scene->UIManager;
    if (!ui.SettingsPanel || !ui.SettingsPanel->activeInHierarchy()) ui.OpenSettingsPanel(false);
    Frame(3);
    const Label& left = *ui.SettingsPanelClass->TimeLeftLabel;
    EXPECT_NE(left.text, "-0:00") << "the clock shows the piece's length";
    EXPECT_EQ(Read(save), text) << "the rewrite is not made";
}

// A save file and a preferences file the user keeps as links to files elsewhere stay links: what the
// start writes lands in the files they lead to.
TEST_F(DamagedSettings, FilesKeptAsLinksStayLinksAndTheirTargetsAreWritten) {
    const std::filesystem::path elsewhere = data.parent_path() / "kept elsewhere";
    std::filesystem::remove_all(elsewhere);
    const std::filesystem::path save = data / "Save Files" / "A Songs.tonelume";
    const std::filesystem::path prefs = data / "App Preferences" / "tonelumepreferences.tlsettings";
    // Hand-made, so the start writes both in full.
    Write(elsewhere / "Songs.tonelume", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TonelumeSave><Pieces>"
                                         "<Piece Title=\"Etude\" /></Pieces></TonelumeSave>");
    Write(elsewhere / "prefs.tlsettings",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSettingsSave><NoteSize>2</NoteSize></TonelumeSettingsSave>");
    std::filesystem::create_directories(save.parent_path());
    std::filesystem::create_directories(prefs.parent_path());
    std::filesystem::create_symlink(elsewhere / "Songs.tonelume", save);
    std::filesystem::create_symlink(elsewhere / "prefs.tlsettings", prefs);
    PrefsStore::Shared().SetInt("SaveIndex", 0);
    StartProgram();
    RunFor(1.0);  // past the piece's load, which saves the pieces
    ASSERT_EQ(scene->saveFilesList.at(scene->selectedSaveIndex).Name, "A Songs");
    EXPECT_TRUE(std::filesystem::is_symlink(save));
    EXPECT_TRUE(std::filesystem::is_symlink(prefs));
    EXPECT_EQ(TonelumeSave::Load((elsewhere / "Songs.tonelume").string()).Pieces.at(0).Title, "Etude");
    EXPECT_EQ(Read(elsewhere / "Songs.tonelume").find("\r\n"), std::string::npos) << "written by the program";
    EXPECT_NE(Read(elsewhere / "prefs.tlsettings").find("<AspectRatio>"), std::string::npos) << "written in full";
    std::filesystem::remove_all(elsewhere);
}

// Every backup under `folder`, by its path relative to it.
std::vector<std::string> Backups(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".bak") found.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

// Starts over one data folder leave one backup a file at most, and none of the packaged samples the
// start copies in again; a damaged preferences file is kept once, under the name its notice gives.
TEST_F(DamagedSettings, StartsKeepOneBackupAFileAndNoneOfThePackagedSamples) {
    const std::filesystem::path save = data / "Save Files" / "A Songs.tonelume";
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        StartProgram();
        RunFor(1.0);  // past the piece's load, which saves the pieces
        EXPECT_EQ(Backups(data), std::vector<std::string>{});
        Engine::Reset();
    }

    // A hand-made save file rewritten at every start, each time by another editor's hand.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TonelumeSave><Pieces><Piece Title=\"Etude " +
                                 std::to_string(start) + "\" /></Pieces></TonelumeSave>";
        Write(save, text);
        PrefsStore::Shared().SetInt("SaveIndex", 0);
        StartProgram();
        RunFor(1.0);
        ASSERT_EQ(scene->saveFilesList.at(scene->selectedSaveIndex).Name, "A Songs");
        EXPECT_EQ(Backups(data), std::vector<std::string>{"Save Files/A Songs.tonelume.bak"});
        EXPECT_EQ(Read(save.string() + ".bak"), text) << "the file before the last rewrite";
        Engine::Reset();
    }

    std::filesystem::remove_all(data);
    const std::filesystem::path prefs = data / "App Preferences" / "tonelumepreferences.tlsettings";
    const std::string damaged =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSettingsSave><NoteSize>2</NoteSize><Brok";
    Write(prefs, damaged);
    StartProgram(false);
    ModalWindowAlert* alert = scene->UIManager->ModalWindowAlert.Get();
    ASSERT_TRUE(RunUntil([&] {
        return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == "Preferences Could Not Be Read";
    }, 10));
    EXPECT_NE(alert->modalWindowTextComponent->text.find("<b>tonelumepreferences.tlsettings.bak</b>"),
              std::string::npos);
    RunFor(1.0);
    EXPECT_EQ(Backups(data), std::vector<std::string>{"App Preferences/tonelumepreferences.tlsettings.bak"});
    EXPECT_EQ(Read(prefs.string() + ".bak"), damaged);
}

}  // namespace

namespace {

// A save file with one piece's colour cut short opens with every piece; that colour is its
// default, and the notice names the piece and the setting.
TEST_F(DamagedSettings, ABadPieceValueIsReadAsItsDefaultAndNamed) {
    const std::filesystem::path save = data / "Save Files" / "A Songs.tonelume";
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSave><Pieces>"
        "<Piece Title=\"Etude\" KeyColor=\"0.6 0.82 0.84\" />"
        "<Piece Title=\"Nocturne\" Composer=\"Someone\" NumberOfTracks=\"many\" />"
        "<Piece Title=\"Waltz\" /></Pieces></TonelumeSave>";
    Write(save, text);
    StartProgram(false);
    ASSERT_EQ(scene->saveFilesList.at(scene->selectedSaveIndex).Name, "A Songs");
    ASSERT_EQ(scene->piecesList.size(), 3u);
    const TonelumePiece byDefault = PieceRecord().ToPiece();  // as a piece without these attributes reads
    EXPECT_EQ(scene->piecesList[0].KeyColor, byDefault.KeyColor);
    EXPECT_EQ(scene->piecesList[1].Composer, "Someone") << "the rest of the piece is read";
    EXPECT_EQ(scene->piecesList[1].NumberOfTracks, byDefault.NumberOfTracks);
    EXPECT_EQ(scene->piecesList[2].Title, "Waltz");

    ModalWindowAlert* alert = scene->UIManager->ModalWindowAlert.Get();
    ASSERT_TRUE(RunUntil([&] {
        return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == "Some Piece Settings Could Not Be Read";
    }, 10));
    const std::string& body = alert->modalWindowTextComponent->text;
    EXPECT_NE(body.find("<b>Etude</b>: KeyColor"), std::string::npos) << body;
    EXPECT_NE(body.find("<b>Nocturne</b>: NumberOfTracks"), std::string::npos) << body;
    EXPECT_NE(body.find("<b>A Songs</b>"), std::string::npos) << body;

    // The piece's load writes the file whole again, the user's file kept beside it.
    RunFor(1.0);
    EXPECT_EQ(Read(save.string() + ".bak"), text);
    const TonelumeSave written = TonelumeSave::Load(save.string());
    EXPECT_TRUE(written.Faults.empty());
    ASSERT_EQ(written.Pieces.size(), 3u);
    EXPECT_EQ(written.Pieces[0].KeyColor.size(), 4u);
}

// A timed colour scheme's row cut short reads as the scheme's default colour: the save opens with
// every piece, the notice names the piece and the scheme array, and the next write holds it whole.
TEST_F(DamagedSettings, AShortSchemeColourIsReadAsItsDefaultAndNamed) {
    const std::filesystem::path save = data / "Save Files" / "A Songs.tonelume";
    std::filesystem::create_directories(save.parent_path());
    std::filesystem::copy_file(std::string(TONELUME_FIXTURES) + "/pieces/short-scheme-colours.tonelume", save);
    StartProgram(false);
    ASSERT_EQ(scene->saveFilesList.at(scene->selectedSaveIndex).Name, "A Songs");
    ASSERT_EQ(scene->piecesList.size(), 3u);
    EXPECT_EQ(scene->piecesList[0].Composer, "Someone");
    ASSERT_EQ(scene->piecesList[0].KeyColorSaved.size(), 2u);
    EXPECT_EQ(scene->piecesList[0].KeyColorSaved[1], ColorSaveRecord::DefaultSchemeColor());

    ModalWindowAlert* alert = Notice("Some Piece Settings Could Not Be Read");
    ASSERT_TRUE(alert);
    const std::string& body = alert->modalWindowTextComponent->text;
    for (const char* named : {"<b>A Songs</b>", "<b>Etude</b>: KeyColorSaved", "<b>Etude</b>: PitchColorsSaved",
                              "<b>Waltz</b>: BackgroundColorSaved"})
        EXPECT_NE(body.find(named), std::string::npos) << named << " in " << body;

    RunFor(1.0);
    const TonelumeSave written = TonelumeSave::Load(save.string());
    EXPECT_TRUE(written.Faults.empty());
    EXPECT_EQ(written.Pieces.size(), 3u);
}

}  // namespace

namespace {

// A file of `notes` zero-length notes, `gap` ticks apart (0: all at once), in running status.
std::string ZeroLengthNotes(int notes, uint8_t gap) {
    std::string events = {0x00, char(0x90), 60, 64};
    for (int i = 1; i < notes * 2; ++i) events += {char(i % 2 ? 0 : gap), char(21 + (i / 2) % 88), char(i % 2 ? 0 : 64)};
    events += std::string("\x00\xFF\x2F\x00", 4);
    std::string file("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk", 18);
    for (int shift = 24; shift >= 0; shift -= 8) file += char((events.size() >> shift) & 0xFF);
    return file + events;
}

// A piece whose MIDI file cannot be read opens without notes, and the user is told why on screen:
// a damaged file, and one too large for the memory left, which is refused before it is read, or
// before the notes it shows at once are made. The piece stays in the library either way.
TEST_F(DamagedSettings, APieceWhoseMIDIFileCannotBeReadSaysWhyOnScreen) {
    std::vector<uint8_t> events = {0x00, 0x90, 60, 64};
    for (int i = 1; i < 100000; ++i) events.insert(events.end(), {0x00, uint8_t(21 + i % 88), uint8_t(i % 2 ? 0 : 64)});
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::string dense("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk", 18);
    for (int shift = 24; shift >= 0; shift -= 8) dense += char((events.size() >> shift) & 0xFF);
    dense.append(events.begin(), events.end());
    ASSERT_GE(dense.size(), MIDIControl::offFrameLoadBytes) << "read off the frame, as a large file is";

    struct Case {
        const char* file;
        std::string bytes;
        uint64_t budget;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"Dense.mid", dense, 4u << 20, "is too large to open"},
        {"Dense.mid", dense.substr(0, 200000), 4u << 20, "is too large to open"},  // read on the frame
        // Small as a file, but its 4000 notes sound at once: more than the 8 MB their objects may take.
        {"Chord.mid", ZeroLengthNotes(4000, 0), 8u << 20, "is too large to open"},
        {"Broken.mid", std::string("MThd\0\0\0\6garbage", 15), 0, "Unexpected end of MIDI data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.bytes.size()));
        std::filesystem::remove_all(data);
        Write(data / "MIDI Files" / c.file, c.bytes);
        const std::string save = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSave><Pieces>"
                                             "<Piece Title=\"Black Page\" MIDIFile=\"") +
                                 c.file + "\" /></Pieces></TonelumeSave>";
        Write(data / "Save Files" / "A Songs.tonelume", save);
        MidiFile::SetMemoryBudget(c.budget);
        StartProgram(false);  // the alert stands above the welcome
        MidiFile::SetMemoryBudget(0);
        ASSERT_TRUE(scene->sceneInitialized);
        EXPECT_FALSE(hub->MIDILoaded);
        ModalWindowAlert* alert = scene->UIManager->ModalWindowAlert.Get();
        ASSERT_TRUE(RunUntil([&] {
            return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == "MIDI File Could Not Be Read";
        }, 10));
        const std::string& body = alert->modalWindowTextComponent->text;
        EXPECT_NE(body.find(c.reason), std::string::npos) << body;
        EXPECT_NE(body.find("<b>Black Page</b>"), std::string::npos) << body;
        EXPECT_NE(body.find(std::string("<b>") + c.file + "</b>"), std::string::npos) << body;
        // A second load failing alike while the notice stands is not told again.
        scene->ShowFileNotice("MIDI File Could Not Be Read", body);
        Frame(60);
        Click(alert->modalWindowOkButton->gameObject());
        EXPECT_FALSE(scene->UIManager->ModalWindowAlertPanel->GetComponent<WindowManager>()->isOn())
            << alert->modalWindowTitle->text << alert->modalWindowTextComponent->text;

        // The piece and its file stay.
        ASSERT_EQ(scene->piecesList.size(), 1u);
        EXPECT_EQ(scene->piecesList[0].MIDIFile, c.file);
        EXPECT_NE(Read(data / "Save Files" / "A Songs.tonelume").find(std::string("MIDIFile=\"") + c.file),
                  std::string::npos);
        EXPECT_EQ(Read(data / "MIDI Files" / c.file), c.bytes);
        Engine::Reset();
    }
}

// The same notes as the refused chord, spread over a minute, show few at a time: they open in the
// memory the chord could not have.
TEST_F(DamagedSettings, NotesSpreadOverTimeOpenWhereTheSameNotesAtOnceAreRefused) {
    Write(data / "MIDI Files" / "Run.mid", ZeroLengthNotes(4000, 16));
    Write(data / "Save Files" / "A Songs.tonelume",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSave><Pieces>"
          "<Piece Title=\"Run\" MIDIFile=\"Run.mid\" /></Pieces></TonelumeSave>");
    MidiFile::SetMemoryBudget(8u << 20);
    StartProgram(false);
    MidiFile::SetMemoryBudget(0);
    ASSERT_TRUE(RunUntil([&] { return hub->MIDILoaded && !hub->loading; }, 10));
    EXPECT_GT(hub->trackLength, 60);
    ModalWindowAlert* alert = scene->UIManager->ModalWindowAlert.Get();
    EXPECT_FALSE(alert && alert->gameObject()->activeInHierarchy() &&
                 alert->modalWindowTitle->text == "MIDI File Could Not Be Read");
}

}  // namespace

namespace {

// A chosen note texture that cannot be loaded keeps the choice: the user is told once, and the
// packaged default is loaded in its place for the run.
TEST_F(DamagedSettings, ANoteTextureThatCannotBeLoadedKeepsTheChoiceAndSaysSo) {
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case& c : {Case{"Broken.mp4", "It is not a video that can be played."},
                          Case{"Fake.png", "It is not a picture that can be read."}}) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(data);
        Write(data / "Note Texture Files" / c.file, "this is neither a video nor a picture");
        const std::filesystem::path save = data / "Save Files" / "A Songs.tonelume";
        Write(save, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSave><Pieces><Piece "
                                "Title=\"Etude\" NoteTextureFile=\"") +
                        c.file + "\" /></Pieces></TonelumeSave>");
        StartProgram(false);
        ModalWindowAlert* alert = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            alert = scene->UIManager->ModalWindowAlert.Get();
            return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == "Note Texture Not Loaded";
        }, 10));
        const std::string& body = alert->modalWindowTextComponent->text;
        EXPECT_NE(body.find(std::string("<b>") + c.file + "</b>"), std::string::npos) << body;
        EXPECT_NE(body.find(c.reason), std::string::npos) << body;
        Frame(60);
        Click(alert->modalWindowOkButton->gameObject());
        RunFor(2.0);
        GameObject* panel = scene->UIManager->ModalWindowAlertPanel.Get();
        Handle<WindowManager> window = panel ? panel->GetComponent<WindowManager>() : Handle<WindowManager>();
        EXPECT_FALSE(panel && panel->activeInHierarchy() && window && window->isOn()) << "told once";

        // The default is what loads; the choice stays, in the settings and on disk.
        EXPECT_EQ(scene->NoteTextureFile, c.file);
        EXPECT_EQ(KeyboardAnimation::ShownNoteTextureFile(), KeyboardAnimation::kDefaultNoteTexture);
        EXPECT_EQ(std::filesystem::path(hub->GetTextureVideoPath()).filename(), KeyboardAnimation::kDefaultNoteTexture);
        KeyboardAnimation& keyboard = *KeyboardAnimation::Instance;
        EXPECT_TRUE(RunUntil([&] { return keyboard.noteTextureLoaded && !keyboard.textureVideoLoadFailed; }, 10))
            << "the default is drawn meanwhile";
        // The choice is the piece's: its save file keeps it.
        scene->SavePiecesXML(true, false);
        EXPECT_NE(Read(save).find(std::string("NoteTextureFile=\"") + c.file + "\""), std::string::npos);
        Engine::Reset();
    }
}

}  // namespace

namespace {

// A start-up notice stands over the welcome and takes every click until it is answered: a click on
// the welcome's Enter meets the notice, whose OK is what a click on it meets; once the notice is
// closed Enter closes the welcome and the settings window comes back.
TEST_F(DamagedSettings, TheWelcomeUnderANoticeClosesOnceTheNoticeIsAnswered) {
    Write(data / "App Preferences" / "tonelumepreferences.tlsettings",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSettingsSave><NoteSize>2</NoteSize><Brok");
    ModalWindowAlert* alert = NoticeOverWelcome("Preferences Could Not Be Read");
    ASSERT_TRUE(alert);
    UIManager& ui = *scene->UIManager;
    Handle<WindowManager> window = ui.ModalWindowAlertPanel->GetComponent<WindowManager>();

    GameObject* enter = GameObject::Find("EnterAppButtonPanelButton").Get();
    Click(enter);
    Frame(30);
    EXPECT_TRUE(ui.HelpClass) << "the click on Enter is taken by the notice";
    EXPECT_TRUE(window->isOn()) << "the notice stays";
    EXPECT_FALSE(ui.SettingsPanel && ui.SettingsPanel->activeInHierarchy()) << "the settings window stands over the notice";
    AnswerNotice(*alert, *window);
    if (HasFatalFailure()) return;
    Click(enter);
    Frame(30);
    EXPECT_FALSE(ui.HelpClass) << "Enter closes the welcome";
    EXPECT_TRUE(RunUntil([&] { return ui.SettingsPanel && ui.SettingsPanel->activeInHierarchy(); }, 10))
        << "the settings window comes back";
}

}  // namespace

namespace {

// The same in the touch layout, where the welcome's close brings the small settings bar: a click on
// the end of the welcome's Enter bar beside the notice meets the notice, and once the notice is
// closed the same click closes the welcome and the bar is shown.
TEST_F(DamagedSettings, TheWelcomeUnderANoticeInTheTouchLayoutClosesOnceTheNoticeIsAnswered) {
    Write(data / "App Preferences" / "tonelumepreferences.tlsettings",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSettingsSave><UseDesktopUI>false</UseDesktopUI>"
          "</TonelumeSettingsSave>");
    Write(data / "Save Files" / "A Songs.tonelume",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSave><Pieces>"
          "<Piece Title=\"Etude\" KeyColor=\"0.6 0.82\" /></Pieces></TonelumeSave>");
    ModalWindowAlert* alert = NoticeOverWelcome("Some Piece Settings Could Not Be Read");
    ASSERT_TRUE(alert);
    ASSERT_FALSE(scene->UseDesktopUI);
    UIManager& ui = *scene->UIManager;
    Handle<WindowManager> window = ui.ModalWindowAlertPanel->GetComponent<WindowManager>();

    // The notice covers the middle of the welcome's Enter bar; its end beside the notice is clicked.
    const Rect enter = GetRect(GameObject::Find("EnterAppButtonPanelButton").Get())->WorldRect();
    const Vector2 enterEnd{enter.x + 8, enter.y + enter.height / 2};
    ASSERT_FALSE(GetRect(alert->gameObject())->WorldRect().Contains(enterEnd));
    ClickAt(enterEnd);
    Frame(30);
    KeepShot(ReadFrame(), "e2e-touch-notice-over-welcome");
    EXPECT_TRUE(ui.HelpClass) << "the click beside the notice is taken by it";
    EXPECT_TRUE(window->isOn()) << "the notice stays";
    AnswerNotice(*alert, *window);
    if (HasFatalFailure()) return;
    ClickAt(enterEnd);
    Frame(30);
    EXPECT_FALSE(ui.HelpClass) << "Enter closes the welcome";
    EXPECT_TRUE(ui.SettingsIndicatorPanel && ui.SettingsIndicatorPanel->activeInHierarchy()) << "the bar is shown";
}

}  // namespace
