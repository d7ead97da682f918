// The desktop's own choosers behind the file dialogs: the argument vectors they are started with,
// their answers reaching the handlers, the fall-back to the in-app window, and that window's typed
// path and remembered folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/main_queue.h"
#include "platform/core/prefs_store.h"
#include "platform/chooser_requests.h"
#include "platform/devices/desktop_choosers.h"
#include "platform/devices/dialogs.h"
#include "platform/devices/input.h"
#include "platform/ui/ui.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;
using DesktopChoosers::KdialogArguments;
using DesktopChoosers::ZenityArguments;

namespace {

// A request with a title and one filter but no folder, because the builders take the start folder
// as an argument of their own. The rows for single and multiple choice share it, so their expected
// vectors differ only in the options that multiselect adds.
FileDialogRequest OpenMidi(bool multiple = false) {
    FileDialogRequest r;
    r.kind = FileDialogKind::OpenFile;
    r.title = "Import";
    r.filters = {{"MIDI Files", {"mid", "midi"}}};
    r.multiselect = multiple;
    return r;
}

// The builders are pure functions from a request and a folder to an argument vector, so no chooser
// has to be installed for these checks. The vectors are compared whole, and a changed order fails
// just as a missing option does.
TEST(DesktopChooserArguments, EachKindOfDialogHasItsArgumentVector) {
    FileDialogRequest save;
    save.kind = FileDialogKind::SaveFile;
    save.defaultName = "Songs";
    save.extension = "tonelume";
    FileDialogRequest folder;
    folder.kind = FileDialogKind::OpenFolder;
    using V = std::vector<std::string>;
    // Each row holds one request and the vector expected from each program. The folder "/music"
    // becomes "/music/" for zenity and stays "/music" for kdialog. `save` and `folder` have
    // neither title nor filters, and their vectors then carry no title or filter argument at all,
    // not an empty one. The saved name is joined from folder, name and extension: "/music" +
    // "Songs" + "tonelume" gives "/music/Songs.tonelume".
    const struct {
        FileDialogRequest request;
        V zenity, kdialog;
    } cases[] = {
        {OpenMidi(),
         V{"zenity", "--file-selection", "--title=Import", "--filename=/music/",
           "--file-filter=MIDI Files | *.mid *.MID *.midi *.MIDI"},
         V{"kdialog", "--title", "Import", "--getopenfilename", "/music", "*.mid *.MID *.midi *.MIDI|MIDI Files"}},
        {OpenMidi(true),
         V{"zenity", "--file-selection", "--title=Import", "--filename=/music/", "--multiple", "--separator=\n",
           "--file-filter=MIDI Files | *.mid *.MID *.midi *.MIDI"},
         V{"kdialog", "--title", "Import", "--getopenfilename", "/music", "*.mid *.MID *.midi *.MIDI|MIDI Files",
           "--multiple", "--separate-output"}},
        {save, V{"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=/music/Songs.tonelume"},
         V{"kdialog", "--getsavefilename", "/music/Songs.tonelume"}},
        {folder, V{"zenity", "--file-selection", "--directory", "--filename=/music/"},
         V{"kdialog", "--getexistingdirectory", "/music"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZenityArguments(c.request, "/music"), c.zenity);
        EXPECT_EQ(KdialogArguments(c.request, "/music"), c.kdialog);
    }
    // A name from outside stays one argument: no shell ever reads it.
    FileDialogRequest odd = save;
    odd.defaultName = "a; rm -rf ~ $(x)";
    // `odd` has no filters, so the file name is the last argument and back() finds it. The
    // extension is still added after the odd characters.
    EXPECT_EQ(ZenityArguments(odd, "/m").back(), "--filename=/m/a; rm -rf ~ $(x).tonelume");
    // A "*" among the extensions takes the place of the others: "mid" gives no pattern of its own
    // beside it.
    EXPECT_EQ(DesktopChoosers::Patterns({"All", {"mid", "*"}}), std::vector<std::string>{"*"});
}

// With more than one filter the two programs differ in form. Zenity gets one option per filter,
// label first. Kdialog gets a single argument with a line per filter, patterns first and label
// after the bar. Both keep the order of the request.
TEST(DesktopChooserArguments, EachFilterReachesZenityAndKdialogWithEachPatternOnce) {
    // The kind is left at its default, and the expected vectors show what that is: they have
    // neither a save nor a directory option, so a plain request opens a file.
    FileDialogRequest import;
    import.title = "Add File";
    import.filters = {{"MIDI files", {"mid", "midi"}}, {"All supported", {"mid", "midi", "mp3"}}};
    // The program's own request for saving a render, not one built here. A change to its title,
    // proposed name or filter has to be followed in the two expected vectors below.
    const FileDialogRequest render = RenderSaveRequest();
    using V = std::vector<std::string>;
    EXPECT_EQ(ZenityArguments(import, "/music"),
              (V{"zenity", "--file-selection", "--title=Add File", "--filename=/music/",
                 "--file-filter=MIDI files | *.mid *.MID *.midi *.MIDI",
                 "--file-filter=All supported | *.mid *.MID *.midi *.MIDI *.mp3 *.MP3"}));
    EXPECT_EQ(KdialogArguments(import, "/music"),
              (V{"kdialog", "--title", "Add File", "--getopenfilename", "/music",
                 "*.mid *.MID *.midi *.MIDI|MIDI files\n*.mid *.MID *.midi *.MIDI *.mp3 *.MP3|All supported"}));
    EXPECT_EQ(ZenityArguments(render, "/videos"),
              (V{"zenity", "--file-selection", "--title=Save Video As\u2026", "--save", "--confirm-overwrite",
                 "--filename=/videos/Prelude.mp4", "--file-filter=MP4 video | *.mp4 *.MP4"}));
    EXPECT_EQ(KdialogArguments(render, "/videos"),
              (V{"kdialog", "--title", "Save Video As\u2026", "--getsavefilename", "/videos/Prelude.mp4",
                 "*.mp4 *.MP4|MP4 video"}));
    // An extension given in both cases still makes each pattern once.
    EXPECT_EQ(DesktopChoosers::Patterns({"MIDI", {"mid", "MID", "Mid"}}), (V{"*.mid", "*.MID"}));
}

TEST(DesktopChooserArguments, OnlyLocalFileUrisBecomePaths) {
    // An empty expected path means the URI is refused. The host may be empty or "localhost", while
    // "server" names another machine. Percent codes are decoded byte by byte, so %E2%99%AA becomes
    // the three bytes of one UTF-8 character. A %00 would put a zero byte into the path, where a C
    // string ends, and the whole URI is turned down.
    const std::pair<const char*, const char*> cases[] = {
        {"file:///home/a%20b/x.mid", "/home/a b/x.mid"},
        {"file://localhost/tmp/y.mid", "/tmp/y.mid"},
        {"file:///tmp/%E2%99%AA.mid", "/tmp/\xE2\x99\xAA.mid"},
        {"file://server/share/z.mid", ""},
        {"https://example.org/z.mid", ""},
        {"file:///tmp/bad%00name", ""},
    };
    for (const auto& [uri, path] : cases) EXPECT_EQ(DesktopChoosers::PathFromFileUri(uri), path) << uri;
}

// Runs the real dialog code against small shell scripts that play zenity and kdialog. PATH and the
// bus address belong to the whole process, so SetUp saves them and TearDown puts them back;
// otherwise later tests would run without the system's programs.
class DesktopDialogsTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        FileDialogs::Reset();
        // The process number keeps test programs that run at the same time out of each other's
        // folders. The removal below clears what an earlier process with the same number may have
        // left.
        root = fs::temp_directory_path() / ("tonelume-choosers-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        fs::create_directories(root / "music" / "sub");
        std::ofstream(root / "music" / "piece.mid") << "x";
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // Kept as an optional because a variable that was not set must be unset again in TearDown,
        // which is not the same as setting it to an empty text.
        savedBus = bus ? std::optional<std::string>(bus) : std::nullopt;
        // No session bus, so no portal; only the choosers this test puts on PATH.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
        // PATH holds nothing but this folder, so an installed zenity or kdialog is not found. The
        // scripts still run, since they name /bin/sh in full and use only what the shell has built
        // in.
        setenv("PATH", (root / "bin").c_str(), 1);
        // The remembered folder lives in the shared preferences, which outlast a single test. It
        // is deleted before and after each one, so that a dialog without a folder does not start
        // where another test ended.
        PrefsStore::Shared().DeleteKey("LastFileDialogFolder");
        FileDialogs::UseDesktopChoosers(true);
    }
    // The handlers capture locals of the test body, which are gone by the time this runs. Clearing
    // the queue keeps work that is still posted from reaching them during a later test.
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        if (savedBus) setenv("DBUS_SESSION_BUS_ADDRESS", savedBus->c_str(), 1);
        else unsetenv("DBUS_SESSION_BUS_ADDRESS");
        PrefsStore::Shared().DeleteKey("LastFileDialogFolder");
        FileDialogs::Reset();
        MainQueue::Clear();
        Input::Reset();
        fs::remove_all(root);
        UITest::TearDown();
    }
    // A stand-in chooser: records its arguments one a line, prints `answer`, exits with `status`.
    void FakeChooser(const std::string& name, const std::string& answer, int status) {
        const fs::path program = root / "bin" / name;
        // "$@" in quotes keeps an argument with spaces on one line, so "--title=Add File" is
        // recorded as one entry. The single > starts the record afresh at each run, so it holds
        // the last call only. The answer stands between single quotes in the script and must not
        // contain one itself. The stream is a temporary that closes at the end of the statement,
        // so the script is complete before it can be started.
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                               << (root / "args").string() << "'\nprintf '%s\\n' '" << answer << "'\nexit "
                               << status << "\n";
        // A file written by a stream is not executable; without this bit the system would refuse
        // to start the script.
        chmod(program.c_str(), 0755);
    }
    // The program's own name is not part of "$@", so index 0 is the first real argument, such as
    // "--file-selection". The list is empty if no chooser has run.
    std::vector<std::string> RecordedArguments() {
        std::vector<std::string> lines;
        std::ifstream in(root / "args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Frames until `done` holds (the chooser runs beside the frames), at most ten seconds.
    template <class F>
    bool Until(F done) {
        // The steady clock is used because a change of the system time must not shorten or stretch
        // the limit.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first frame, so one that already holds runs no frame.
        // It is asked once more at the end, so it must be free of side effects.
        while (!done() && std::chrono::steady_clock::now() < limit) {
            Engine::RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void Click(const std::string& name) {
        Handle<GameObject> go = GameObject::Find(name);
        // A failed ASSERT returns from this helper only; the test is marked as failed but its body
        // goes on.
        ASSERT_TRUE(go) << name;
        es->Click(go.Get());
    }
    // The click selects the field, as only the selected one gets the keys. Text and Return come in
    // separate input frames, so the text is in the field before Return submits it. The release in
    // a third frame makes Return a new press when the helper is used again.
    void TypeAndReturn(const std::string& fieldName, const std::string& text) {
        Click(fieldName);
        Input::BeginFrame();
        Input::InjectText(text);
        es->UpdateSelected();
        Input::BeginFrame();
        Input::InjectKey(KeyCode::Return, true);
        es->UpdateSelected();
        Input::BeginFrame();
        Input::InjectKey(KeyCode::Return, false);
    }
    fs::path root;
    std::string savedPath;
    std::optional<std::string> savedBus;
};

TEST_F(DesktopDialogsTest, ZenityAnswersTheImportAndKdialogServesWithoutIt) {
    std::atomic<int> calls{0};
    std::mutex m;
    std::vector<std::string> got;
    // `calls` is raised after `got` is stored, so a test that sees the new count also sees the
    // files that belong to it, whichever thread delivered them.
    FileDialogs::SubscribeOpenFilesCompleted("test", [&](bool, const std::string&, const std::vector<std::string>& files) {
        std::lock_guard lock(m);
        got = files;
        ++calls;
    });
    const std::string piece = (root / "music" / "piece.mid").string();
    FakeChooser("zenity", piece, 0);
    FileDialogs::OpenFilePanelAsync("Import", (root / "music").string(), {{"MIDI Files", {"mid"}}}, false);
    ASSERT_TRUE(Until([&] { return calls == 1; }));
    EXPECT_EQ(got, std::vector<std::string>{piece});
    EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"--file-selection", "--title=Import",
                                                             "--filename=" + (root / "music").string() + "/",
                                                             "--file-filter=MIDI Files | *.mid *.MID"}));
    Engine::RunFrame();  // the main thread keeps the folder
    // What is remembered is the folder of the chosen file: ".../music/piece.mid" leaves
    // ".../music". The next call passes an empty folder and depends on this.
    EXPECT_EQ(PrefsStore::Shared().GetString("LastFileDialogFolder"), (root / "music").string());

    // Cancelled: nothing chosen, and no window of our own follows.
    FakeChooser("zenity", "", 1);
    FileDialogs::OpenFilePanelAsync("Import", "", {}, false);
    // A cancelled dialog calls the handler too, with an empty list. Callers can rely on one call
    // for each dialog and need no separate signal for cancelling.
    ASSERT_TRUE(Until([&] { return calls == 2; }));
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(GameObject::Find("FileDialogCanvas"));
    // The last folder is where a dialog without one opens.
    EXPECT_EQ(RecordedArguments()[2], "--filename=" + (root / "music").string() + "/");

    // With this script gone, kdialog is the only chooser left on PATH.
    fs::remove(root / "bin" / "zenity");
    FakeChooser("kdialog", piece, 0);
    FileDialogs::OpenFilePanelAsync("Import", "", {}, false);
    ASSERT_TRUE(Until([&] { return calls == 3; }));
    EXPECT_EQ(got, std::vector<std::string>{piece});
    // The first argument tells which program ran: kdialog's vector starts with "--title" here,
    // zenity's with "--file-selection".
    EXPECT_EQ(RecordedArguments()[0], "--title");
}

// No FakeChooser is written in this test, so the bin folder is empty and the search for a chooser
// finds nothing.
TEST_F(DesktopDialogsTest, WithoutAChooserTheInAppWindowTakesATypedPath) {
    std::string saved, opened;
    FileDialogs::SubscribeSaveFileCompleted("test", [&](bool, const std::string& path) { saved = path; });
    FileDialogs::SubscribeOpenFilesCompleted("test", [&](bool, const std::string& single, const std::vector<std::string>&) {
        opened = single;
    });
    FileDialogs::OpenFilePanelAsync("Import", "", {{"MIDI Files", {"mid"}}}, false);
    ASSERT_TRUE(Until([] { return static_cast<bool>(GameObject::Find("FileDialogCanvas")); }))
        << "the program's own window opens at the next frame";
    // A folder typed into the path field is shown; a file typed there is opened.
    TypeAndReturn("Path", (root / "music").string());
    EXPECT_TRUE(GameObject::Find("piece.mid"));
    // A name without a folder is taken from the folder the window shows, which is "music" since
    // the line typed before.
    TypeAndReturn("Path", "piece.mid");
    ASSERT_TRUE(Until([&] { return !opened.empty(); }));
    // The window gives canonical paths. The temporary folder may be reached through a symbolic
    // link, so the expected path is made canonical as well before the name is added.
    EXPECT_EQ(opened, (fs::weakly_canonical(root / "music") / "piece.mid").string());

    // The next dialog opens in that folder; a typed name with a folder saves there.
    Engine::RunFrame();
    FileDialogs::SaveFilePanelAsync("", "", "Songs", "tonelume");
    ASSERT_TRUE(Until([] { return static_cast<bool>(GameObject::Find("FileDialogCanvas")); }));
    EXPECT_TRUE(GameObject::Find("sub")) << "the last folder's entries";
    // The typed text is split into a folder, again relative to the one shown, and a name:
    // "sub/Concert" goes into "music/sub" and gets the extension of the dialog, giving
    // "Concert.tonelume".
    TypeAndReturn("Path", "sub/Concert");
    ASSERT_TRUE(Until([&] { return !saved.empty(); }));
    EXPECT_EQ(saved, (fs::weakly_canonical(root / "music" / "sub") / "Concert.tonelume").string());
}

}  // namespace

namespace {

// The chooser's answer reaches the program once the chooser has left the screen, which the window
// learns when it has the keyboard back; a desktop that never gives it back is waited for a while.
TEST_F(DesktopDialogsTest, AnAnswerWaitsUntilTheChooserHasGivenTheWindowBack) {
    std::atomic<bool> focused{false};
    // The probe stands in for the real window's keyboard focus, so the test decides when the
    // chooser counts as gone.
    FileDialogs::SetWindowFocusProbe([&] { return focused.load(); });
    std::atomic<int> calls{0};
    FileDialogs::SubscribeOpenFilesCompleted("test", [&](bool, const std::string&, const std::vector<std::string>&) {
        ++calls;
    });
    FakeChooser("zenity", (root / "music" / "piece.mid").string(), 0);
    // One pass for each way the wait can end: focus comes back, or the wait runs out.
    for (bool givenBack : {true, false}) {
        SCOPED_TRACE(givenBack ? "the window gets the keyboard back" : "it never does");
        focused = false;
        while (MainQueue::PendingCount() > 0) Engine::RunFrame();  // only the chooser's answer is posted next
        // The count goes on over both passes, so each compares with its own starting value.
        const int before = calls;
        FileDialogs::OpenFilePanelAsync("Import", (root / "music").string(), {{"MIDI Files", {"mid"}}}, false);
        ASSERT_TRUE(Until([] { return MainQueue::PendingCount() > 0; })) << "the chooser answered";
        // The answer is already posted but must be held back through these frames while the probe
        // says no.
        for (int i = 0; i < 20; ++i) Engine::RunFrame();
        EXPECT_EQ(calls, before) << "the chooser's window may still be on screen";
        if (givenBack) {
            focused = true;
            Engine::RunFrame();
            EXPECT_EQ(calls, before + 1);
        } else {
            // Without focus the answer has to come by itself. It was held for the 20 frames above
            // and must arrive within 30 more. The limit of 100 only ends the loop if it never
            // comes.
            int frames = 0;
            while (calls == before && frames < 100) {
                Engine::RunFrame();
                ++frames;
            }
            EXPECT_EQ(calls, before + 1);
            EXPECT_LE(frames, 30) << "a while, not for good";
        }
    }
}

}  // namespace
