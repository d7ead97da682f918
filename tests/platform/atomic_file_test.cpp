#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/atomic_file.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder() {
    fs::path f = fs::temp_directory_path() / ("tonelume-atomic-" + std::to_string(::getpid()));
    fs::remove_all(f);
    fs::create_directories(f / "sub");
    return f;
}

void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

long DeadPid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(AtomicFile, WritesWholeAndLeavesNoTemporaryFile) {
    const fs::path folder = Folder();
    const fs::path target = folder / "prefs.tlsettings";
    WriteFileAtomically(target, "first");
    WriteFileAtomically(target, "second");
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "the file and sub/";
    EXPECT_EQ(TempPathBeside(target).filename().string(),
              ".prefs.tlsettings." + std::to_string(::getpid()) + ".tltmp");
    EXPECT_THROW(WriteFileAtomically(folder / "missing" / "x", "y"), std::runtime_error);
    fs::remove_all(folder);
}

TEST(AtomicFile, AStartRemovesOnlyTheTemporaryFilesOfEndedRuns) {
    const fs::path folder = Folder();
    const long dead = DeadPid();
    const fs::path stale = folder / (".a.tonelume." + std::to_string(dead) + ".tltmp");
    const fs::path staleDeep = folder / "sub" / (".b.mid." + std::to_string(dead) + ".tltmp");
    const fs::path live = folder / (".c.tonelume." + std::to_string(::getppid()) + ".tltmp");
    const fs::path own = TempPathBeside(folder / "d.tonelume");
    for (const fs::path& kept : {folder / "e.tltmp", folder / ".f.tltmp", folder / ".g.x1.tltmp",
                                 folder / "piece.mid", live, own})
        Touch(kept);
    Touch(stale);
    Touch(staleDeep);

    EXPECT_EQ(RemoveStaleTempFiles(folder), 2);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(staleDeep));
    for (const fs::path& kept : {folder / "e.tltmp", folder / ".f.tltmp", folder / ".g.x1.tltmp",
                                 folder / "piece.mid", live, own})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_EQ(RemoveStaleTempFiles(folder / "none"), 0);
    fs::remove_all(folder);
}

}  // namespace
