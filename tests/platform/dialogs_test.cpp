// The file dialogs: what the in-app window lists, the paths it gives, and how results reach the
// subscribed handlers, also from another thread.

#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/devices/dialogs.h"
#include "platform/core/main_queue.h"
#include "platform/ui/ui.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a small folder tree and handlers of its own. Most drive the in-app window through
// its buttons. The others set a presenter, which takes the window's place and hands the test the
// callback that a real dialog would answer through.
class DialogsTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        FileDialogs::Reset();
        MobilePickers::Reset();
        root = fs::temp_directory_path() / ("tonelume-dialogs-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "b folder");
        fs::create_directories(root / "A folder");
        fs::create_directories(root / ".hidden");
        // One file for each case of the listing: extensions in upper and lower case, a type the
        // MIDI filter leaves out, and a name with a leading dot that would pass the filter.
        for (const char* name : {"zeta.MID", "alpha.mid", "notes.txt", ".secret.mid"}) std::ofstream(root / name) << "x";
    }
    void TearDown() override {
        FileDialogs::Reset();
        MobilePickers::Reset();
        MainQueue::Clear();
        fs::remove_all(root);
        UITest::TearDown();
    }
    // Turns entries into plain names that can be compared as a list. A folder gets a slash at the
    // end, so "A folder/" cannot be mistaken for a file of that name.
    static std::vector<std::string> Names(const std::vector<FileDialogs::Entry>& entries) {
        std::vector<std::string> names;
        for (const auto& e : entries) names.push_back(e.folder ? e.name + "/" : e.name);
        return names;
    }
    // A button of the open window by its object name.
    static Button* WindowButton(const std::string& name) {
        Handle<GameObject> go = GameObject::Find(name);
        // Null when no object has the name. Tests use that to show that an entry is not listed, so
        // check the result before pressing a button that may be missing.
        return go ? go->GetComponent<Button>().Get() : nullptr;
    }
    fs::path root;
};

TEST_F(DialogsTest, TheWindowListsFoldersThenTheFilteredFilesByName) {
    // The filter applies to files only: both folders are listed though they match no pattern, and
    // "notes.txt" is left out. The two names with a leading dot are in none of the lists, not even
    // with "*".
    EXPECT_EQ(Names(FileDialogs::List(root.string(), {{"", {"mid", "MID"}}}, false)),
              (std::vector<std::string>{"A folder/", "b folder/", "alpha.mid", "zeta.MID"}));
    EXPECT_EQ(Names(FileDialogs::List(root.string(), {{"", {"*"}}}, false)),
              (std::vector<std::string>{"A folder/", "b folder/", "alpha.mid", "notes.txt", "zeta.MID"}));
    // The last argument asks for folders alone, as a folder dialog does.
    EXPECT_EQ(Names(FileDialogs::List(root.string(), {}, true)), (std::vector<std::string>{"A folder/", "b folder/"}));
    // A folder that cannot be found gives an empty list and not an exception.
    EXPECT_TRUE(FileDialogs::List((root / "missing").string(), {}, false).empty());
}

TEST_F(DialogsTest, ASavePathGetsTheExtensionWhenTheNameLacksIt) {
    EXPECT_EQ(FileDialogs::SavePath("/x", "Songs", "tonelume"), "/x/Songs.tonelume");
    // The extension is compared without regard to case and the name stays as typed, so
    // "Songs.TONELUME" does not become "Songs.TONELUME.tonelume".
    EXPECT_EQ(FileDialogs::SavePath("/x", "Songs.TONELUME", "tonelume"), "/x/Songs.TONELUME");
    // An empty extension adds nothing, not even a dot.
    EXPECT_EQ(FileDialogs::SavePath("/x", "clip", ""), "/x/clip");
}

TEST_F(DialogsTest, TheInAppWindowOpensAFileAndReportsIt) {
    std::vector<std::string> got;
    int calls = 0;
    FileDialogs::SubscribeOpenFilesCompleted("test", [&](bool selected, const std::string& single,
                                                         const std::vector<std::string>& files) {
        ++calls;
        EXPECT_TRUE(selected);
        EXPECT_EQ(files.size(), 1u);
        got.push_back(single);
    });
    FileDialogs::OpenFilePanelAsync("Open MIDI File", root.string(), {{"", {"mid", "MID"}}}, false);
    ASSERT_TRUE(WindowButton("Confirm"));
    // Confirm without a choice must neither report nor close the window, since the presses below
    // go on in the same one.
    WindowButton("Confirm")->Press();
    EXPECT_EQ(calls, 0) << "nothing is picked yet";
    ASSERT_TRUE(WindowButton("alpha.mid"));
    WindowButton("alpha.mid")->Press();
    WindowButton("Confirm")->Press();
    // No frame is run before this check: the handler is called within Press itself.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, std::vector<std::string>{(fs::weakly_canonical(root) / "alpha.mid").string()});
}

TEST_F(DialogsTest, CancelReportsNothingChosenAndAFolderCanBeEntered) {
    // Both values start as something a cancelled dialog must not report, so a handler that is
    // never called fails the test too.
    bool selected = true;
    std::string folder = "unset";
    FileDialogs::SubscribeOpenFoldersCompleted("test", [&](bool s, const std::string& f, const std::vector<std::string>&) {
        selected = s;
        folder = f;
    });
    FileDialogs::OpenFolderPanelAsync("", root.string(), false);
    EXPECT_FALSE(WindowButton("alpha.mid")) << "a folder dialog lists folders only";
    WindowButton("Cancel")->Press();
    EXPECT_FALSE(selected);
    EXPECT_EQ(folder, "");

    FileDialogs::OpenFolderPanelAsync("", root.string(), false);
    // Buttons are found by name, and both windows have the same names. Until the frame has removed
    // the cancelled window, a search could still return one of its buttons.
    Engine::RunFrame();  // the cancelled window is gone
    WindowButton("b folder")->Press();
    WindowButton("Confirm")->Press();
    EXPECT_TRUE(selected);
    EXPECT_EQ(folder, (fs::weakly_canonical(root) / "b folder").string());
}

TEST_F(DialogsTest, ASaveDialogOffersItsNameAndAddsTheExtension) {
    std::string saved;
    FileDialogs::SubscribeSaveFileCompleted("test", [&](bool, const std::string& path) { saved = path; });
    FileDialogs::SaveFilePanelAsync("", root.string(), "Songs", "tonelume");
    Handle<GameObject> name = GameObject::Find("Name");
    ASSERT_TRUE(name);
    InputField* field = name->GetComponent<InputField>().Get();
    // The proposed name already shows the extension, so the user sees the name the file will get.
    EXPECT_EQ(field->text(), "Songs.tonelume");
    // The new text replaces the whole name, extension included. Confirm adds it again: "Concert"
    // is saved as "Concert.tonelume".
    field->SetText("Concert");
    WindowButton("Confirm")->Press();
    EXPECT_EQ(saved, (fs::weakly_canonical(root) / "Concert.tonelume").string());
}

TEST_F(DialogsTest, ResultsFromAnotherThreadReachTheHandlersAndResubscribingReplaces) {
    FileDialogs::Done done;
    // The presenter only stores the callback. The dialog stays open as long as the test likes and
    // can be answered from any thread.
    FileDialogs::SetPresenter([&](const FileDialogRequest& request, FileDialogs::Done d) {
        EXPECT_EQ(request.title, "Open File");
        done = std::move(d);
    });
    int first = 0, second = 0;
    FileDialogs::SubscribeOpenFilesCompleted("hub", [&](bool, const std::string&, const std::vector<std::string>&) { ++first; });
    // Subscribing again under the key "hub" replaces the first handler, so one answer raises
    // `second` alone.
    FileDialogs::SubscribeOpenFilesCompleted("hub", [&](bool, const std::string&, const std::vector<std::string>&) { ++second; });
    FileDialogs::OpenFilePanelAsync("Open File", "", {}, false);
    ASSERT_TRUE(done);
    std::thread worker([&] { done({"/tmp/a.mid"}); });
    // After the join the count is read without a frame in between: this handler runs inside the
    // call to `done`, on the worker's thread. Handlers must be ready for that.
    worker.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// Unlike the subscribed handlers above, a picker's callback goes through the main queue. It has
// not run when the worker has ended, only after the next frame.
TEST_F(DialogsTest, PickerResultsArriveOnTheMainThreadAtTheNextFrame) {
    FileDialogs::Done done;
    FileDialogs::SetPresenter([&](const FileDialogRequest&, FileDialogs::Done d) { done = std::move(d); });
    std::string picked = "unset";
    MobilePickers::PickVideo("", "video/*", [&](const std::string& path) { picked = path; });
    std::thread worker([&] { done({"/tmp/clip.mp4"}); });
    worker.join();
    EXPECT_EQ(picked, "unset");
    Engine::RunFrame();
    EXPECT_EQ(picked, "/tmp/clip.mp4");

    MobilePickers::PickImage("", "image/*", [&](const std::string& path) { picked = path; });
    // An empty list is how a presenter says that nothing was chosen; the picker passes it on as an
    // empty path. `picked` still holds the clip's path here, so the check also proves that the
    // callback ran.
    done({});
    Engine::RunFrame();
    EXPECT_EQ(picked, "") << "a cancelled pick gives no path";
}

TEST_F(DialogsTest, SharingCopiesIntoTheChosenFolderWithoutReplacingAFile) {
    FileDialogs::Done done;
    FileDialogs::SetPresenter([&](const FileDialogRequest& request, FileDialogs::Done d) {
        EXPECT_EQ(request.kind, FileDialogKind::OpenFolder);
        done = std::move(d);
    });
    // Empty until the reporter is called, which lets the test tell "not yet reported" from a
    // report without entries.
    std::optional<MobilePickers::ShareReport> report;
    MobilePickers::SetShareReporter([&](const MobilePickers::ShareReport& r) { report = r; });
    fs::create_directories(root / "target");
    // The fixture's file of this name holds "x". Finding "keep" afterwards shows that the older
    // file was not overwritten.
    std::ofstream(root / "target" / "zeta.MID") << "keep";
    // One file for each outcome: "alpha.mid" can be copied, "zeta.MID" meets a file of its name,
    // and "gone.mid" does not exist. A failure must not stop the others.
    MobilePickers::Share({(root / "alpha.mid").string(), (root / "zeta.MID").string(),
                          (root / "gone.mid").string()});
    // The list is filled when sharing starts, before a folder is chosen, and also counts the files
    // that will fail.
    EXPECT_EQ(MobilePickers::LastShared().size(), 3u);
    // Copying happens inside this call, so the files can be checked at once. The report alone
    // waits for a frame.
    done({(root / "target").string()});
    EXPECT_TRUE(fs::exists(root / "target" / "alpha.mid"));
    std::ifstream kept(root / "target" / "zeta.MID");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
    // What was left out is reported on the main thread, each file with its reason.
    EXPECT_FALSE(report);
    Engine::RunFrame();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->folder, (root / "target").string());
    // Copied files are given by their full path in the target, those left out by name with a
    // reason, in the order they were shared.
    EXPECT_EQ(report->copied, std::vector<std::string>{(root / "target" / "alpha.mid").string()});
    ASSERT_EQ(report->notCopied.size(), 2u);
    EXPECT_EQ(report->notCopied[0], (std::pair<std::string, std::string>{"zeta.MID", "A file of that name is already there."}));
    EXPECT_EQ(report->notCopied[1].first, "gone.mid");
    EXPECT_FALSE(report->notCopied[1].second.empty()) << "a missing file says why";
    // The reporter refers to the local `report`, which ends before TearDown runs, so it is dropped
    // here.
    MobilePickers::Reset();
}

}  // namespace
