/*
 * Exercises environment lookups, address opening, program starting and logging. Results that
 * depend on environment variables are tested under EnvVar guards, which change a variable for one
 * scope and undo it after. The log cases compare what one line leaves in up to three places: a
 * LogCapture in memory, the file given to SetLogFile, and the terminal on stderr. SetLogFile gets
 * an empty path before the file is read back.
 */
#include "platform/core/app_env.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old text is copied before setenv or unsetenv runs, since the pointer from getenv may
        // not outlive them. A null value means the variable is unset for the scope.
        if (const char* old = getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set to empty text.
    bool had_ = false;
};

TEST(AppEnvTest, PlatformFollowsTheEnvironment) {
    struct Case {
        const char* value;
        RuntimePlatform platform;
        bool mobile;
    };
    // The match ignores case for IOS, and a name that isn't known, such as windows, gives the same
    // answer as no value.
    for (Case c :
         {Case{nullptr, RuntimePlatform::Linux, false}, Case{"android", RuntimePlatform::Android, true},
          Case{"ios", RuntimePlatform::IPhone, true}, Case{"IOS", RuntimePlatform::IPhone, true},
          Case{"windows", RuntimePlatform::Linux, false}}) {
        EnvVar env("TONELUME_PLATFORM", c.value);
        EXPECT_EQ(AppEnv::Platform(), c.platform) << (c.value ? c.value : "unset");
        EXPECT_EQ(AppEnv::IsMobilePlatform(), c.mobile);
    }
}

TEST(AppEnvTest, DataFolderUnderXdgDataHomeOrHome) {
    fs::path tmp = fs::temp_directory_path() / ("tonelume-env-" + std::to_string(getpid()));
    fs::remove_all(tmp);
    {
        EnvVar xdg("XDG_DATA_HOME", tmp.c_str());
        EXPECT_EQ(AppEnv::DataFolder(), tmp / "Tonelume");
        EXPECT_TRUE(fs::is_directory(tmp / "Tonelume"));
    }
    {
        EnvVar xdg("XDG_DATA_HOME", nullptr);
        EnvVar home("HOME", tmp.c_str());
        EXPECT_EQ(AppEnv::DataFolder(), tmp / ".local" / "share" / "Tonelume");
    }
    {
        EnvVar xdg("XDG_DATA_HOME", "relative/path");  // not absolute: ignored
        EnvVar home("HOME", tmp.c_str());
        EXPECT_EQ(AppEnv::DataFolder(), tmp / ".local" / "share" / "Tonelume");
    }
    fs::remove_all(tmp);
}

TEST(AppEnvTest, VersionOsAndPackagedFolder) {
    EXPECT_EQ(AppEnv::Version(), TONELUME_VERSION);
    EXPECT_NE(AppEnv::OperatingSystem().find("Linux"), std::string::npos);
    // Test programs sit in the build's bin folder, next to the assets link.
    fs::path packaged = AppEnv::PackagedDataFolder();
    // canonical throws on a path that does not exist, so the test stops here on an empty one. It
    // also resolves links, so the assets link and the real folder compare equal.
    ASSERT_FALSE(packaged.empty());
    EXPECT_EQ(fs::canonical(packaged), fs::canonical(TONELUME_ASSETS));
}

TEST(AppEnvTest, OnlyWebAddressesAreOpened) {
    EXPECT_EQ(AppEnv::OpenURLCommand("https://example.org/faq?a=1&b=2"),
              (std::vector<std::string>{"xdg-open", "https://example.org/faq?a=1&b=2"}));
    EXPECT_EQ(AppEnv::OpenURLCommand("HTTP://example.org").size(), 2u);
    // Refused are other schemes, a scheme with nothing after it, text that starts with a dash and
    // could be read as an option, and addresses with a blank or line break inside.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "", "-x https://a",
                            "https://a b", "https://a\nb", "ftp://example.org", "example.org"})
        EXPECT_TRUE(AppEnv::OpenURLCommand(bad).empty()) << bad;
    EXPECT_FALSE(AppEnv::OpenURL("file:///etc/passwd"));
}

TEST(AppEnvTest, StartDetachedRunsAnArgumentVectorWithoutAShell) {
    fs::path marker = fs::temp_directory_path() / ("tonelume-spawn-" + std::to_string(getpid()) + " $(x)");
    fs::remove(marker);
    // The name holds shell syntax; without a shell it is just a file name.
    ASSERT_TRUE(AppEnv::StartDetached({"touch", marker.string()}));
    // The program runs on its own after the call returns, so its file is awaited for up to 200 *
    // 10 ms = 2 seconds.
    for (int i = 0; i < 200 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(marker));
    fs::remove(marker);
    EXPECT_FALSE(AppEnv::StartDetached({"/no/such/program"}));
    EXPECT_FALSE(AppEnv::StartDetached({}));
}

TEST(LogTest, LinesGoToCapturesAndTheLogFile) {
    fs::path file = fs::temp_directory_path() / ("tonelume-log-" + std::to_string(getpid()) + ".log");
    SetLogFile(file);
    {
        LogCapture capture;
        Log("ChangeSaveFileTo: ", 3, " ", 0.5f, " ", true);
        std::thread([] { Log("from a thread"); }).join();
        EXPECT_EQ(capture.Lines(),
                  (std::vector<std::string>{"ChangeSaveFileTo: 3 0.5 True", "from a thread"}));
    }
    SetLogFile({});
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "ChangeSaveFileTo: 3 0.5 True");
    fs::remove(file);
}

TEST(LogTest, TheTerminalGetsWarningsAndErrorsWhileTheFileKeepsEveryLine) {
    struct Case {
        void (*write)();
        const char* file;      // the line in the log file
        const char* terminal;  // what stderr shows; "" for nothing
    };
    const Case cases[] = {
        {[] { Log("Loading MIDI"); }, "Loading MIDI", ""},
        {[] { LogWarning("Too many colors! maximum is 8, assigned: ", 9); },
         "Warning: Too many colors! maximum is 8, assigned: 9", "Warning: Too many colors! maximum is 8, assigned: 9\n"},
        {[] { LogError("No colors assigned"); }, "Error: No colors assigned", "Error: No colors assigned\n"},
    };
    const fs::path file = fs::temp_directory_path() / ("tonelume-levels-" + std::to_string(getpid()) + ".log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each pass reads the first line of the same path, so the file has to start empty with
        // every SetLogFile call that names it.
        SetLogFile(file);
        LogCapture capture;
        testing::internal::CaptureStderr();
        c.write();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.terminal);
        SetLogFile({});
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, c.file);
        // Captures see the words without the level.
        ASSERT_EQ(capture.Lines().size(), 1u);
        // Compares the end of the file's line: "Error: No colors assigned" has 25 characters and
        // the captured text 18, so the first 7 are skipped.
        EXPECT_EQ(line.substr(line.size() - capture.Lines()[0].size()), capture.Lines()[0]);
    }
    fs::remove(file);
}

TEST(LogTest, ALongValueIsCutOnACharacterAndSaysHowMuchWasLeftOut) {
    const std::string huge(10 * 1024 * 1024, 'x');
    const std::string accents(3000, 'a');
    std::string wide;
    for (int i = 0; i < 1500; ++i) wide += "\xc3\xa9";  // 3000 bytes of two-byte characters
    struct Case {
        std::string label, value;
    };
    // The label x shifts the two-byte characters to odd offsets, so a cut at an even offset would
    // land inside one.
    for (const Case& c : {Case{"Preferences value: ", huge}, Case{"", accents}, Case{"x", wide}}) {
        LogCapture capture;
        testing::internal::CaptureStderr();
        LogWarning(c.label, c.value);
        const std::string terminal = testing::internal::GetCapturedStderr();
        ASSERT_EQ(capture.Lines().size(), 1u);
        const std::string line = capture.Lines()[0];
        // The 40 leaves room for the tail: for 10 MiB it takes at most 5 + 8 + 12 = 25 characters.
        EXPECT_LE(line.size(), kMaxLogLine + 40);
        EXPECT_EQ(line.rfind(c.label, 0), 0u);
        // The marker's position is also the number of bytes kept from label and value together, so
        // whole - kept is the number left out.
        const size_t kept = line.find("... (");
        ASSERT_NE(kept, std::string::npos) << line.substr(0, 80);
        const size_t whole = c.label.size() + c.value.size();
        EXPECT_EQ(line.substr(kept), "... (" + std::to_string(whole - kept) + " more bytes)");
        // No character is split: the kept bytes end before a character's first byte.
        EXPECT_NE(static_cast<unsigned char>((c.label + c.value)[kept]) & 0xC0, 0x80);
        EXPECT_EQ(terminal, "Warning: " + line + "\n");
    }
}

}  // namespace
