// The creation step and the start-up routine across frames: its waits, the restored selection, and
// files opened with the program.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "settings/Preferences.h"
#include "support/startup_fixture.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

// BuildScene gives a scene whose start-up can finish under RunUntilInitialized; the helper here
// gives one whose waits must run out. Frames are stepped by hand, so a check can sit between two
// known frames.
class StartupSequenceTest : public StartupSceneTest {
  protected:
    // The state object with the settings manager and the window hub only: no media hub and no
    // keyboard ever report ready.
    static Handle<SceneSingleton> BuildWithoutHubAndKeyboard() {
        // As the first local it is destroyed last, after the references below are set in both
        // directions.
        SceneBuild build;
        auto state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        auto prefs = GameObject::Create("Preferences")->AddComponent<Preferences>();
        auto ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        state->Preferences = prefs;
        state->UIManager = ui;
        prefs->SceneSingleton = state;
        prefs->UIManager = ui;
        return state;
    }
    // Gives the first line holding the fragment, or lines.size() when there is none. A missing
    // line thus compares as later than any found one, so check against lines.size() before relying
    // on an order.
    static std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& fragment) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(fragment) != std::string::npos) return i;
        return lines.size();
    }
};

TEST_F(StartupSequenceTest, TheLogBeginsWithVersionPlatformAndOperatingSystem) {
    LogCapture log;
    BuildScene();
    const auto lines = log.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Tonelume Version: " + SceneSingleton::Instance->appVersion);
    EXPECT_FALSE(SceneSingleton::Instance->appVersion.empty());
    EXPECT_EQ(lines[1], "Platform: Linux");
    // rfind with position 0 can match only at the very start, so the result is 0 or npos.
    EXPECT_EQ(lines[2].rfind("Operating System: ", 0), 0u);
    EXPECT_GT(lines[2].size(), std::string("Operating System: ").size());
}

TEST_F(StartupSequenceTest, TheCreationStepReadsTheReviewCountersAndChoosesTheBackEnds) {
    // Stored before the state object exists: the values are read during creation, and the checks
    // on them come before the first frame.
    PrefsStore::Shared().SetInt("RenderedVideos", 14);
    PrefsStore::Shared().SetBool("HasAskedForReview", true);
    Handle<SceneSingleton> state;
    Handle<GameObject> cameraPanel, rater;
    {
        SceneBuild build;
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        auto ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        cameraPanel = GameObject::Create("AVPro Camera Panel");
        rater = GameObject::Create("AppRater");
        ui->AVProCameraPanel = cameraPanel;
        state->UIManager = ui;
        state->AppRater = rater;
    }
    EXPECT_EQ(state->RenderedVideos, 14);
    EXPECT_TRUE(state->hasAskedForReview);
    EXPECT_TRUE(state->AVProVideoAllowed);
    EXPECT_TRUE(state->UseTextureFrameCount);
    EXPECT_FALSE(state->UseAVProSeekCompleted);
    EXPECT_FALSE(state->UseAVProCamera);
    // A handle turns false once its object is gone; the frame gives the removal time to take
    // place.
    Engine::RunFrame();
    EXPECT_FALSE(cameraPanel) << "no alternative camera back end here";
    EXPECT_FALSE(rater) << "no store review prompt here";
}

TEST_F(StartupSequenceTest, StepOneRunsAtTheEndOfTheFirstFrameAndTheSceneInitialisesLater) {
    BuildScene();
    auto state = SceneSingleton::Instance;
    EXPECT_FALSE(fs::exists(data / "Save Files"));
    Engine::RunFrame();
    EXPECT_TRUE(fs::is_directory(data / "Save Files")) << "the library exists after frame 1";
    EXPECT_TRUE(fs::exists(data / "App Preferences" / "tonelumepreferences.tlsettings"));
    EXPECT_FALSE(state->sceneInitialized);
    Time::UseManualClock(0.1);
    RunUntilInitialized();
    EXPECT_TRUE(state->sceneInitialized);
    EXPECT_TRUE(state->keyboardReady);
    EXPECT_FALSE(state->undoHistory.empty()) << "the first settings undo snapshot";
    // A second store opened on the file, not Shared(), shows that the value was written out. The
    // default of -1 separates a missing key from a stored 0.
    EXPECT_EQ(PrefsStore(data / "keyvalues.txt").GetInt("FirstRun", -1), 0) << "on disk at the end of start-up";
}

TEST_F(StartupSequenceTest, WaitsForServicesThatNeverAnswerEndWithALoggedError) {
    // The limit is static and outlives this test, so it is put back below. No ASSERT stands in
    // between, as its early return would skip that.
    const double limit = SceneSingleton::StartUpWaitLimit;
    SceneSingleton::StartUpWaitLimit = 0.5;
    LogCapture log;
    auto state = BuildWithoutHubAndKeyboard();
    for (int i = 0; i < 3; ++i) Engine::RunFrame();
    EXPECT_FALSE(state->sceneInitialized) << "still within the wait's limit";
    EXPECT_FALSE(log.Contains("did not report ready"));
    // No manual clock is set here, so time passes by sleeping. 1000 rounds of 5 ms give at least 5
    // s, room for two waits of 0.5 s in a row, and the bound ends the loop if the start never
    // does.
    for (int i = 0; i < 1000 && !state->sceneInitialized; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Engine::RunFrame();
    }
    SceneSingleton::StartUpWaitLimit = limit;
    EXPECT_TRUE(state->sceneInitialized);
    const auto lines = log.Lines();
    const std::size_t hub = IndexOf(lines, "Start-up: MIDIControl did not report ready within 0.5 s");
    const std::size_t keyboard = IndexOf(lines, "Start-up: KeyboardAnimation did not report ready within 0.5 s");
    // Needed besides the order: with the keyboard line missing, its index would be lines.size()
    // and the last comparison would still pass.
    EXPECT_LT(hub, lines.size());
    EXPECT_LT(keyboard, lines.size());
    EXPECT_LT(hub, keyboard);
}

TEST_F(StartupSequenceTest, OnlyTheLiveInstanceStartsUp) {
    auto state = BuildWithoutHubAndKeyboard();
    GameObject::Create("Second")->AddComponent<SceneSingleton>();
    // Capturing starts after both objects exist, so the count covers the frame alone. A second
    // start-up would log the line twice.
    LogCapture log;
    Engine::RunFrame();
    const auto lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Internet Reachability Verifier"), 1);
}

TEST_F(StartupSequenceTest, TheStoredSaveFileAndPieceAreRestored) {
    // The files share one content, so a case depends on its indices alone. The sample needs three
    // to seven pieces: index 2 must exist and index 7 must not.
    const std::string sample = Read(fs::path(TONELUME_ASSETS) / "sample saves" / "sample pieces.tonelume");
    for (const char* name : {"A", "B", "C"}) Write(data / "Save Files" / (std::string(name) + ".tonelume"), sample);
    struct Case {
        int saveIndex;  // -1: no key
        int pieceIndex;  // -1: no key
        int selectedSave;
        int selectedPiece;
    } cases[] = {
        {-1, -1, 0, 0},  // no key: written as 0, the first file with its first piece
        {1, 2, 1, 2},    // both keys valid
        {2, -1, 2, 0},   // no piece key: the first piece
        {5, 1, 0, 0},    // out of the list: the first file with its first piece
        {1, 7, 1, 0},    // a piece index past the pieces: the first piece
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SaveIndex " << c.saveIndex << " PieceIndex " << c.pieceIndex);
        // The scene and the keys start anew for each case, while the three files stay on disk.
        // Without DeleteAll, a key from the previous case would fill in for one meant to be
        // missing.
        Engine::Reset();
        Time::UseManualClock(0.1);
        PrefsStore::Shared().DeleteAll();
        if (c.saveIndex >= 0) PrefsStore::Shared().SetInt("SaveIndex", c.saveIndex);
        if (c.pieceIndex >= 0) PrefsStore::Shared().SetInt("PieceIndex", c.pieceIndex);
        BuildScene();
        RunUntilInitialized();
        auto state = SceneSingleton::Instance;
        ASSERT_TRUE(state->sceneInitialized);
        ASSERT_EQ(state->saveFilesList.size(), 4u) << "three files of the user's, then the samples";
        EXPECT_EQ(state->selectedSaveIndex, c.selectedSave);
        EXPECT_EQ(state->selectedPieceIndex, c.selectedPiece);
        // The key is corrected along with the selection: four files allow 0 to 3, so a stored 5 is
        // expected back as 0.
        EXPECT_EQ(PrefsStore::Shared().GetInt("SaveIndex", -1), c.selectedSave);
    }
}

TEST_F(StartupSequenceTest, FilesOpenedWithTheProgramAreLoggedOnTheMainThread) {
    BuildScene();
    Engine::RunFrame();
    Write(data / "clip.MOV", "12345");
    LogCapture log;
    // Nothing is logged until a frame runs. The first one reports that the file waits, and its
    // details follow once the start-up has ended.
    FileActivation::Activate(data / "clip.MOV");
    EXPECT_FALSE(log.Contains("clip.MOV")) << "handled at the next frame";
    Engine::RunFrame();
    EXPECT_TRUE(log.Contains("Opened file clip.MOV waits for the notices on screen")) << "the start is still on";
    EXPECT_FALSE(log.Contains("File name: "));
    Time::UseManualClock(0.1);
    RunUntilInitialized();
    Engine::RunFrame();
    EXPECT_TRUE(log.Contains("File name: clip.MOV size: 5"));
    EXPECT_TRUE(log.Contains("Path: " + (data / "clip.MOV").string()));
}

// Extensions are matched with their dot and by exact case, so .MOV gives an empty kind although
// .mov is Video. Unknown and empty extensions give the empty kind too.
TEST_F(StartupSequenceTest, FileKindsByExtension) {
    struct Case {
        const char* extension;
        const char* kind;
    } cases[] = {
        {".mid", "MIDI"},   {".midi", "MIDI"},     {".wav", "Audio"},        {".mp3", "Audio"},
        {".mov", "Video"},  {".webm", "Video"},    {".png", "Image"},        {".tiff", "Image"},
        {".sf2", "Soundfont"}, {".tonelume", "Save"}, {".tlsettings", "SettingsSave"},
        {".MOV", ""},       {".PNG", ""},          {".txt", ""},             {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UIManager::GetFileTypeFromExtension(c.extension), c.kind) << c.extension;
}

TEST_F(StartupSequenceTest, NetworkStatusChangesAreOnlyLogged) {
    BuildScene();
    auto state = SceneSingleton::Instance;
    LogCapture log;
    // These two statuses must leave the log empty, while Offline gives one line and Error three,
    // the second carrying the message argument.
    state->OnNetStatusChanged("PendingVerification", "");
    state->OnNetStatusChanged("NetVerified", "");
    EXPECT_TRUE(log.Lines().empty());
    state->OnNetStatusChanged("Offline", "");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Net status changed: Offline"}));
    log.Clear();
    state->OnNetStatusChanged("Error", "no crossdomain.xml at the address");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Net status changed: Error");
    EXPECT_EQ(lines[1], "Error: no crossdomain.xml at the address");
}

}  // namespace
