/*
 * Checks that the key-value store keeps its values across instances and that a save replaces the
 * file as a whole or not at all. A second PrefsStore opened on the same path plays the part of a
 * restart, since it knows only what is on disk. TempPathBeside gives the name a save writes to
 * before renaming, which lets the tests occupy it.
 */
#include "platform/core/atomic_file.h"
#include "platform/core/prefs_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace {

class PrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together give each test its own folder, even when several run
        // at once.
        dir = fs::temp_directory_path() / ("tonelume-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "keyvalues.txt";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir, file;
};

TEST_F(PrefsStoreTest, ValuesSurviveARestart) {
    {
        PrefsStore store(file);
        store.SetInt("SaveIndex", 3);
        store.SetInt("PieceIndex", -1);
        store.SetFloat("Volume", 0.1f);
        store.SetBool("HasAskedForReview", true);
        // The file is made of lines with tab-separated fields, so a tab, a newline and a backslash
        // inside a value come back intact only if they are escaped.
        store.SetString("SelectedMIDIInput", "Keys\tport 1\nline two \\ end");
        store.Save();
    }
    PrefsStore again(file);
    EXPECT_EQ(again.GetInt("SaveIndex"), 3);
    EXPECT_EQ(again.GetInt("PieceIndex"), -1);
    EXPECT_EQ(again.GetFloat("Volume"), 0.1f);
    EXPECT_TRUE(again.GetBool("HasAskedForReview"));
    EXPECT_EQ(again.GetString("SelectedMIDIInput"), "Keys\tport 1\nline two \\ end");
}

TEST_F(PrefsStoreTest, MissingKeysAndOtherKindsGiveTheDefault) {
    PrefsStore store(file);
    EXPECT_FALSE(store.HasKey("FirstRun"));
    EXPECT_EQ(store.GetInt("FirstRun", 7), 7);
    store.SetString("FirstRun", "yes");
    EXPECT_TRUE(store.HasKey("FirstRun"));
    // The key exists but holds a string, so asking for an int gives the caller's default of 7
    // instead of a conversion or 0.
    EXPECT_EQ(store.GetInt("FirstRun", 7), 7);
    store.DeleteKey("FirstRun");
    EXPECT_FALSE(store.HasKey("FirstRun"));
    store.SetInt("A", 1);
    store.DeleteAll();
    store.Save();
    EXPECT_FALSE(PrefsStore(file).HasKey("A"));
}

TEST_F(PrefsStoreTest, UnsavedChangesAreNotOnDisk) {
    PrefsStore store(file);
    store.SetInt("SaveIndex", 1);
    store.Save();
    store.SetInt("SaveIndex", 2);
    // The open store holds 2 in memory, while the new one reads the 1 from the last Save.
    EXPECT_EQ(PrefsStore(file).GetInt("SaveIndex"), 1);
}

TEST_F(PrefsStoreTest, ACrashBetweenWriteAndRenameLeavesTheOldFileReadable) {
    {
        PrefsStore store(file);
        store.SetInt("SaveIndex", 4);
        store.Save();
    }
    // What a crash leaves behind: a half-written temporary file next to the store.
    const fs::path tmp = TempPathBeside(file);
    // The leftover carries 9, so reading the temporary file by mistake would show up against the
    // stored 4.
    std::ofstream(tmp) << "tonelume-keyvalues 1\nint\tSaveIndex\t9";
    PrefsStore after(file);
    EXPECT_EQ(after.GetInt("SaveIndex"), 4);
    // The next save replaces the leftover and the store.
    after.SetInt("SaveIndex", 5);
    after.Save();
    EXPECT_EQ(PrefsStore(file).GetInt("SaveIndex"), 5);
    EXPECT_FALSE(fs::exists(tmp));
}

TEST_F(PrefsStoreTest, AFailedSaveKeepsTheOldFile) {
    {
        PrefsStore store(file);
        store.SetInt("SaveIndex", 4);
        store.Save();
    }
    // The temporary name is taken by a folder, so writing fails before anything is renamed.
    fs::create_directories(TempPathBeside(file));
    PrefsStore store(file);
    store.SetInt("SaveIndex", 8);
    // A failed save has to reach the caller as an exception, with the stored 4 untouched and the 8
    // not on disk.
    EXPECT_THROW(store.Save(), std::runtime_error);
    EXPECT_EQ(PrefsStore(file).GetInt("SaveIndex"), 4);
}

TEST_F(PrefsStoreTest, DamagedLinesAreSkippedAndLogged) {
    std::ofstream(file) << "tonelume-keyvalues 1\nint\tGood\t12\nint\tBad\t1x\nbogus line\nfloat\tF\t2.5\n";
    LogCapture log;
    PrefsStore store(file);
    EXPECT_EQ(store.GetInt("Good"), 12);
    EXPECT_FALSE(store.HasKey("Bad"));
    EXPECT_EQ(store.GetFloat("F"), 2.5f);
    EXPECT_TRUE(log.Contains("line 3 skipped"));
    EXPECT_TRUE(log.Contains("line 4 skipped"));
}

}  // namespace
