// Every file the atomic writer puts in place is flushed before it takes its name and its folder
// after, whether the writer made the file or another writer (an encoder) made it under the
// temporary name; a finishing step that fails leaves the old file and the temporary one as they were.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/atomic_file.h"
#include "support/file_sync_calls.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileFlush : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tonelume-atomic-flush-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    static void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path folder;
};

TEST_F(AtomicFileFlush, EveryWayIntoPlaceFlushesTheFileThenItsFolder) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> write;  // puts "new" at the path
    };
    const Case cases[] = {
        {"whole bytes", [](const fs::path& p) { WriteFileAtomically(p, "new"); }},
        {"pieces", [](const fs::path& p) { WriteFileAtomically(p, [](const FileWriterSink& w) { w("ne"), w("w"); }); }},
        {"a copy",
         [this](const fs::path& p) {
             Put(folder / "source", "new");
             CopyFileAtomically(folder / "source", p);
         }},
        {"a file another writer made",
         [](const fs::path& p) {
             Put(TempPathBeside(p), "new");
             FinishFileAtomically(TempPathBeside(p), p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder / (std::string(c.name) + ".video");
        Put(target, "old");
        c.write(target);
        EXPECT_EQ(Read(target), "new");
        EXPECT_FALSE(fs::exists(TempPathBeside(target)));
        EXPECT_EQ(PlacedDurably(target), "");
    }
}

// A working copy (an undo state) is renamed into place whole, but nothing waits for the disk.
TEST_F(AtomicFileFlush, AWorkingCopyTakesItsNameWithoutWaitingForTheDisk) {
    Put(folder / "piece.mid", "new");
    const fs::path target = folder / "0.mid";
    Put(target, "old");
    const size_t before = FileSyncCalls().size();
    CopyWorkingFile(folder / "piece.mid", target);
    EXPECT_EQ(Read(target), "new");
    EXPECT_FALSE(fs::exists(TempPathBeside(target)));
    const std::vector<FileSyncCall> calls = FileSyncCalls();
    ASSERT_EQ(calls.size(), before + 1) << "only the rename";
    EXPECT_EQ(calls.back().kind, "rename");
    EXPECT_EQ(fs::weakly_canonical(calls.back().to), fs::weakly_canonical(target));
}

TEST_F(AtomicFileFlush, AFinishThatFailsLeavesTheOldFileAndTheTemporaryOne) {
    const fs::path target = folder / "clip.mp4";
    Put(target, "old");
    // No temporary file to finish.
    EXPECT_THROW(FinishFileAtomically(TempPathBeside(target), target), FileError);
    EXPECT_EQ(Read(target), "old");

    // A target that is a folder holding a file cannot be replaced.
    const fs::path busy = folder / "busy.mp4";
    fs::create_directories(busy);
    Put(busy / "inside", "x");
    Put(TempPathBeside(busy), "new");
    try {
        FinishFileAtomically(TempPathBeside(busy), busy);
        ADD_FAILURE() << "a folder was replaced";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("busy.mp4"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(busy));
    EXPECT_EQ(Read(TempPathBeside(busy)), "new") << "the finished file stays for another try";
}

}  // namespace
