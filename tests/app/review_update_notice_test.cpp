// The update notice: the version list's reading, its hand-over to the main thread, and the hosted
// store's answer format and request.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/SceneSingleton.h"
#include "platform/devices/backend.h"
#include "platform/core/main_queue.h"
#include "platform/core/scene.h"
#include "support/startup_fixture.h"
#include "platform/ui/ui.h"
#include "ui/shell/HelpClass.h"
#include "ui/shell/UIManager.h"

namespace {

// Builds a successful answer whose entries are all texts. The field name and the list are filled
// separately, so a test can also make an answer that names VersionList but holds no list for it.
BackendResult Listing(const std::vector<std::string>& entries) {
    BackendResult r;
    r.succeeded = true;
    r.fields = {"VersionList"};
    auto& list = r.lists["VersionList"];
    for (const auto& e : entries) list.push_back({true, e});
    return r;
}

// Reduces rows to their names, in order, so that a mismatch prints as a plain list.
std::vector<std::string> Names(const std::vector<ScrollerRowData>& rows) {
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.Name);
    return names;
}

// Entries are read in order, each as a version, a separator and notes. The first one that cannot
// be read ends the reading: with "3.1", "3.2 beta", "3.3" only 3.1 becomes a row, although 3.3 is
// well formed.
TEST(VersionList, RowsUpdateAndCompletenessFollowTheEntries) {
    struct Case {
        const char* what;
        // The version the entries are compared with. If it cannot be read itself, as with "dev",
        // there are no rows and the result is incomplete.
        const char* running;
        std::vector<std::string> entries;
        // Names are the text before the separator, unchanged: "3.1 ----- notes" gives "3.1 " with
        // its blank, although the comparison ignores that blank.
        std::vector<std::string> rows;
        // True as soon as one row is above the running version, wherever it stands in the list.
        // Parts compare as numbers, so 3.10 is above 3.9, and 3.0.0 is above 3.0 because a missing
        // part ranks below zero.
        bool update;
        // Tells a list read to its end from one cut short. An empty list is complete, while a list
        // whose first entry is bad also gives no rows but is not.
        bool complete;
    } cases[] = {
        {"newer in the middle", "3.0", {"2.9-----A", "3.1-----B", "3.0.5-----C"}, {"2.9", "3.1", "3.0.5"}, true, true},
        {"nothing newer", "3.1", {"3.0-----X", "3.1-----Y"}, {"3.0", "3.1"}, false, true},
        {"a build part is above a missing one", "3.0", {"3.0.0-----Z"}, {"3.0.0"}, true, true},
        {"parts compare as numbers", "3.9", {"3.10-----T"}, {"3.10"}, true, true},
        {"blanks around the parts", "3.0", {"3.1 ----- notes"}, {"3.1 "}, true, true},
        {"four parts", "1.2.3.4", {"1.2.3.5-----r"}, {"1.2.3.5"}, true, true},
        {"a bad version ends the reading", "3.0", {"3.1-----A", "3.2 beta-----B", "3.3-----C"}, {"3.1"}, true, false},
        {"no separator ends the reading", "3.0", {"2.0-----A", "2.1 notes"}, {"2.0"}, false, false},
        {"one part is not a version", "3.0", {"4-----A"}, {}, false, false},
        {"five parts are not a version", "3.0", {"1.2.3.4.5-----A"}, {}, false, false},
        {"a negative part is not a version", "3.0", {"3.-1-----A"}, {}, false, false},
        {"an empty list", "3.0", {}, {}, false, true},
        {"an unreadable running version", "dev", {"3.1-----A"}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parsed = SceneSingleton::ParseVersionList(Listing(c.entries), c.running);
        EXPECT_EQ(Names(parsed.rows), c.rows);
        EXPECT_EQ(parsed.updateAvailable, c.update);
        EXPECT_EQ(parsed.complete, c.complete);
    }
}

// The separator is five hyphens, so the notes begin right after it. Only the first separator
// splits the entry; the later "-----x" stays part of the notes.
TEST(VersionList, NotesStartFiveCharactersPastTheSeparator) {
    auto parsed = SceneSingleton::ParseVersionList(Listing({"3.1-----Faster; Fewer crashes-----x"}), "3.0");
    ASSERT_EQ(parsed.rows.size(), 1u);
    EXPECT_EQ(parsed.rows[0].SecondaryText, "Faster; Fewer crashes-----x");
}

TEST(VersionList, AFailedRequestOrAMissingListGivesNothing) {
    BackendResult failed = Listing({"3.1-----A"});
    // The list is still filled in, so the empty result must come from the failure flag and not
    // from missing data.
    failed.succeeded = false;
    BackendResult notAList;
    notAList.succeeded = true;
    // The field is named but has no entry in `lists`, as for an answer where VersionList is not an
    // array.
    notAList.fields = {"VersionList"};
    BackendResult nonText = Listing({"3.1-----A"});
    nonText.lists["VersionList"].push_back({false, ""});
    // A readable entry after the non-text one shows that reading stops there and does not merely
    // skip it: 3.2 must not appear among the rows.
    nonText.lists["VersionList"].push_back({true, "3.2-----B"});
    for (const BackendResult* r : {&failed, &notAList}) {
        auto parsed = SceneSingleton::ParseVersionList(*r, "3.0");
        EXPECT_TRUE(parsed.rows.empty());
        EXPECT_FALSE(parsed.complete);
    }
    auto parsed = SceneSingleton::ParseVersionList(nonText, "3.0");
    EXPECT_EQ(Names(parsed.rows), (std::vector<std::string>{"3.1"}));
    EXPECT_FALSE(parsed.complete) << "an entry that is not a text ends the reading";
}

// The answer mixes escapes, entries that are not texts and a nested object with the same field
// name, so each kind is checked against one parse.
TEST(BackendAnswer, TheObjectsListsAndOtherFieldsAreRead) {
    auto r = BackendClient::ParseObject(
        R"( { "objectId": "x1", "VersionList": ["3.0-----A \"quoted\" \u00e9\ud83c\udfb9", 5, null, {"a": [1]}, "3.1-----B"],
              "count": 2, "nested": {"VersionList": "not here"} } )");
    ASSERT_TRUE(r.succeeded) << r.error;
    // Only the names of the outer object are listed, in the order they appear; the VersionList
    // inside "nested" adds nothing.
    EXPECT_EQ(r.fields, (std::vector<std::string>{"objectId", "VersionList", "count", "nested"}));
    const auto* list = r.GetList("VersionList");
    ASSERT_NE(list, nullptr);
    // Entries that are not texts keep their place with isText false. ParseVersionList depends on
    // this, since it has to stop at them.
    ASSERT_EQ(list->size(), 5u);
    EXPECT_TRUE((*list)[0].isText);
    EXPECT_EQ((*list)[0].text, "3.0-----A \"quoted\" \xC3\xA9\xF0\x9F\x8E\xB9");
    EXPECT_FALSE((*list)[1].isText);
    EXPECT_FALSE((*list)[2].isText);
    EXPECT_FALSE((*list)[3].isText);
    EXPECT_EQ((*list)[4].text, "3.1-----B");
    // A number or a text is a known field but not a list, so asking for it as a list gives null.
    EXPECT_EQ(r.GetList("count"), nullptr);
    EXPECT_EQ(r.GetList("objectId"), nullptr);
}

// Beyond broken syntax, this covers valid JSON that is not an object ("[]" and a bare text), text
// after the closing brace, half a surrogate pair, and arrays nested very deeply.
TEST(BackendAnswer, MalformedAnswersFail) {
    for (const char* text : {"", "[]", "\"VersionList\"", "{\"VersionList\": [\"a\",]}", "{\"a\": 1} trailing",
                             "{\"a\": \"\\ud800\"}", "{\"a\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                                     "[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
                                                     "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
                             "<html>Not Found</html>"}) {
        EXPECT_FALSE(BackendClient::ParseObject(text).succeeded) << text;
    }
}

// The command is a list of arguments, and an empty list means the request is refused.
TEST(BackendRequest, OnlyPlainHttpsAddressesAreAsked) {
    auto argv = BackendClient::RequestCommand("https://store.example/Versions/abc", "app-1");
    ASSERT_FALSE(argv.empty());
    EXPECT_EQ(argv.front(), "curl");
    EXPECT_EQ(argv.back(), "https://store.example/Versions/abc");
    // The address comes last, as the value of --url, so curl takes it as an address and not as an
    // option of its own.
    EXPECT_EQ(argv[argv.size() - 2], "--url");
    EXPECT_NE(std::find(argv.begin(), argv.end(), "X-Application-Id: app-1"), argv.end());
    EXPECT_NE(std::find(argv.begin(), argv.end(), "=https"), argv.end()) << "no other protocol, redirects included";
    for (const char* refused : {"http://store.example/x", "file:///etc/passwd", "https://", "-o /tmp/x",
                                "https://store.example/a b", "https://store.example/\nx"})
        EXPECT_TRUE(BackendClient::RequestCommand(refused, "").empty()) << refused;
    // A line break in the id would end the header and begin a second one, so the whole command is
    // refused.
    EXPECT_TRUE(BackendClient::RequestCommand("https://store.example/x", "id\r\nX-Evil: 1").empty());
}

TEST(BackendRequest, WithoutAServerNothingIsAskedAndTheFetchFailsOnItsWorker) {
    BackendClient::Initialize("", "");
    std::atomic<bool> called{false}, failed{false};
    // A plain variable written on the worker, so it is read only after WaitForFetches has
    // returned. The callback holds references to these locals, which is another reason to wait
    // before the test ends.
    std::thread::id worker;
    BackendClient::FetchObject("Versions", "abc", [&](const BackendResult& r) {
        worker = std::this_thread::get_id();
        failed = !r.succeeded;
        called = true;
    });
    BackendClient::WaitForFetches(false);
    // This has to be checked as well: a thread id that was never set also differs from the main
    // thread's, so the last check alone would pass without a callback.
    EXPECT_TRUE(called);
    EXPECT_TRUE(failed);
    EXPECT_NE(worker, std::this_thread::get_id());
}

// Follows an answer along its whole path: UpdateVersionList asks through the replaced transport,
// the worker's result is posted to MainQueue, and a frame on the main thread writes the fields and
// shows the notice.
class UpdateNoticeTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        UIScreen::SetOverride(1280, 720, 107);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        state->SetEnabled(false);  // no start-up here: only the notice
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        state->UIManager = ui;
        // A fixed running version keeps the comparisons independent of the version the program is
        // built with.
        state->appVersion = "3.0";
    }
    void TearDown() override {
        StartupTest::TearDown();
        UIScreen::ClearOverride();
    }
    // Null while no help window is open, which is how the tests check that no notice was shown.
    HelpClass* Help() const { return ui->HelpClass.As<HelpClass>().Get(); }
    // The store answers with `entries` from a thread of its own; the main thread has not yet drained.
    void Answer(const std::vector<std::string>& entries) {
        // The transport runs on the worker and writes askedClass and askedId there. The entries
        // are copied into it because it is kept after this call returns.
        BackendClient::SetTransport([entries, this](const std::string& className, const std::string& id) {
            askedClass = className;
            askedId = id;
            return Listing(entries);
        });
        state->VersionListObjectId = "versions-id";
        state->StartCoroutine(state->UpdateVersionList());
        // Waiting here makes those two members readable and leaves the result in the queue. The
        // caller must run a frame before it looks at the state's fields.
        BackendClient::WaitForFetches(false);
    }

    Handle<SceneSingleton> state;
    Handle<UIManager> ui;
    std::string askedClass, askedId;
};

TEST_F(UpdateNoticeTest, TheWorkersResultReachesTheFieldsOnlyThroughTheMainThreadQueue) {
    Answer({"2.9-----A", "3.1-----B", "3.0.5-----C"});
    EXPECT_EQ(askedClass, "Versions");
    EXPECT_EQ(askedId, "versions-id");
    EXPECT_TRUE(state->versionInformation.empty()) << "the worker writes no field";
    EXPECT_FALSE(state->updateAvailable);
    // The whole answer is handed over as one queued call, not one for each row.
    EXPECT_EQ(MainQueue::PendingCount(), 1u);
    Engine::RunFrame();
    EXPECT_EQ(Names(state->versionInformation), (std::vector<std::string>{"2.9", "3.1", "3.0.5"}));
    EXPECT_EQ(state->versionInformation[1].SecondaryText, "B");
    EXPECT_TRUE(state->updateAvailable);
    EXPECT_EQ(state->mostRecentVersion, "3.0.5") << "the last entry, although 3.1 is higher";
    ASSERT_NE(Help(), nullptr) << "the help window opens with the notice";
    EXPECT_EQ(Help()->UpdateButtonText->text, "Update to 3.0.5");
    EXPECT_TRUE(Help()->UpdateButtonPanel->activeSelf());
}

TEST_F(UpdateNoticeTest, AnOpenHelpWindowShowsTheNoticeInPlace) {
    ui->OpenHelp(true);
    // The window gets a frame of its own first, so its hidden button is checked before any answer
    // exists.
    Engine::RunFrame();
    HelpClass* help = Help();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->UpdateButtonPanel->activeSelf());
    Answer({"3.2-----A"});
    Engine::RunFrame();
    EXPECT_EQ(Help(), help) << "the same window";
    EXPECT_EQ(help->UpdateButtonText->text, "Update to 3.2");
    EXPECT_TRUE(help->UpdateButtonPanel->activeSelf());
}

TEST_F(UpdateNoticeTest, NothingNewerShowsNothingButListsTheVersions) {
    state->appVersion = "3.1";
    Answer({"3.0-----X", "3.1-----Y"});
    Engine::RunFrame();
    // The list is stored even without an update, so the versions can still be shown.
    EXPECT_EQ(Names(state->versionInformation), (std::vector<std::string>{"3.0", "3.1"}));
    EXPECT_FALSE(state->updateAvailable);
    EXPECT_EQ(Help(), nullptr);
}

TEST_F(UpdateNoticeTest, ABadEntryKeepsTheRowsBeforeItButSetsNoMostRecentVersion) {
    Answer({"3.1-----A", "3.2 beta-----B"});
    Engine::RunFrame();
    EXPECT_EQ(Names(state->versionInformation), (std::vector<std::string>{"3.1"}));
    // The row read before the bad entry is newer than 3.0, so the flag is set. The most recent
    // version is the last entry of a complete list, and without it there is no notice.
    EXPECT_TRUE(state->updateAvailable);
    EXPECT_EQ(state->mostRecentVersion, "");
    EXPECT_EQ(Help(), nullptr) << "no notice";
}

TEST_F(UpdateNoticeTest, AnUnreachableStoreChangesNothing) {
    BackendClient::SetTransport([](const std::string&, const std::string&) {
        BackendResult r;
        // `succeeded` keeps its initial value, which the parsing treats as a failure.
        r.error = "the store could not be reached";
        return r;
    });
    state->StartCoroutine(state->UpdateVersionList());
    BackendClient::WaitForFetches(false);
    // A failed request posts nothing at all, unlike a list cut short, which still hands over the
    // rows it has.
    EXPECT_EQ(MainQueue::PendingCount(), 0u);
    Engine::RunFrame();
    EXPECT_TRUE(state->versionInformation.empty());
    EXPECT_FALSE(state->updateAvailable);
    EXPECT_EQ(state->mostRecentVersion, "");
}

TEST_F(UpdateNoticeTest, AStateObjectGoneBeforeTheAnswerIsLeftAlone) {
    // Holds the worker inside the transport until the state object is gone, so the answer comes
    // too late on every run and not just by luck of timing.
    std::atomic<bool> release{false};
    BackendClient::SetTransport([&release](const std::string&, const std::string&) {
        while (!release) std::this_thread::yield();
        return Listing({"3.1-----A"});
    });
    state->StartCoroutine(state->UpdateVersionList());
    DestroyImmediate(state->gameObject());
    // Must come before the wait: the worker spins until this is set, so waiting first would never
    // end. The transport refers to this local, so the wait must also finish before the test
    // returns.
    release = true;
    BackendClient::WaitForFetches(false);
    Engine::RunFrame();  // the posted hand-over finds no state object and does nothing
    // The check is that the frame above ends without touching the destroyed object; there is no
    // value left to compare.
    SUCCEED();
}

}  // namespace
