/*
 * Exercises the writers that build a file under a temporary name and then rename it into place,
 * along with their backups, links, copies, error wording and cleaning. The temporary name carries
 * the process id, and cleaning turns on it: files of ended processes go, those of live ones stay.
 * Folder() gives a directory whose path is the same for the whole process, so a test calls it
 * once, first, and removes it last. DeadPid() and the parent's id stand for an ended run and a
 * live one.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/atomic_file.h"

namespace fs = std::filesystem;

namespace {

// Wipes what an earlier test, or an earlier process with the same id, left there. The entry sub
// counts in the directory totals checked below.
fs::path Folder() {
    fs::path f = fs::temp_directory_path() / ("tonelume-atomic-" + std::to_string(::getpid()));
    fs::remove_all(f);
    fs::create_directories(f / "sub");
    return f;
}

void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

// The child ends at once with _exit, which skips the test program's own exit work. waitpid then
// collects it; an uncollected child would still hold its process id and look alive.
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
    // A temporary file left behind would make this 3.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "the file and sub/";
    // For process 42 the name is .prefs.tlsettings.42.tltmp. It lies in the target's own folder,
    // since a rename can't cross file systems.
    EXPECT_EQ(TempPathBeside(target).filename().string(),
              ".prefs.tlsettings." + std::to_string(::getpid()) + ".tltmp");
    EXPECT_THROW(WriteFileAtomically(folder / "missing" / "x", "y"), std::runtime_error);
    fs::remove_all(folder);
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Rewrites kept aside leave one backup a file: the content before the last rewrite that changed
// it, whatever backups earlier versions left.
TEST(AtomicFile, RewritesKeepOneBackupAFile) {
    const fs::path folder = Folder();
    const fs::path target = folder / "Songs.tonelume";
    const fs::path other = folder / "Songs.tonelume.old";  // another file's name, not a backup
    WriteFileAtomically(target, "the user's");
    for (const char* left : {"Songs.tonelume.1.bak", "Songs.tonelume.17.bak"}) Touch(folder / left);
    Touch(other);
    {
        KeepBackupsOfRewrites keep;
        WriteFileAtomically(target, "first rewrite");
        WriteFileAtomically(target, "first rewrite");  // no change: the backup stays
        EXPECT_EQ(ReadAll(target.string() + ".bak"), "the user's");
        // The text replaced here becomes the backup, and the user's own text is gone from it.
        WriteFileAtomically(target, "second rewrite");
    }
    WriteFileAtomically(target, "the user's change");  // outside the scope: no backup taken
    EXPECT_EQ(ReadAll(target), "the user's change");
    EXPECT_EQ(ReadAll(target.string() + ".bak"), "first rewrite");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The numbered backups were removed along the way, and the .old file was not taken for one.
    EXPECT_EQ(names, (std::vector<std::string>{"Songs.tonelume", "Songs.tonelume.bak", "Songs.tonelume.old", "sub"}));
    fs::remove_all(folder);
}

// A file kept as a symbolic link (relative, absolute, or a link to a link) stays a link: each way
// of writing it replaces the file the link leads to, and nothing is left beside the link.
TEST(AtomicFile, AWriteThroughALinkReplacesTheFileItLeadsTo) {
    const fs::path folder = Folder();
    const fs::path real = folder / "sub" / "real.tonelume";
    const fs::path source = folder / "source";
    std::ofstream(source) << "copied";
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> writes = {
        {"bytes", [](const fs::path& p) { WriteFileAtomically(p, "written"); }},
        {"pieces", [](const fs::path& p) { WriteFileAtomically(p, [](const FileWriterSink& sink) { sink("writ"); sink("ten"); }); }},
        {"copy", [&](const fs::path& p) { CopyFileAtomically(source, p); }},
    };
    for (const auto& [name, write] : writes) {
        for (const char* shape : {"relative", "absolute", "chain"}) {
            SCOPED_TRACE(std::string(name) + " " + shape);
            const fs::path link = folder / "Songs.tonelume";
            // remove takes away the link itself, not the file it leads to. The real file's text is
            // then reset, so a result left by the last pass can't satisfy the check.
            fs::remove(link);
            fs::remove(folder / "middle");
            std::ofstream(real) << "the user's";
            if (std::string(shape) == "relative") fs::create_symlink("sub/real.tonelume", link);
            if (std::string(shape) == "absolute") fs::create_symlink(real, link);
            if (std::string(shape) == "chain") {
                fs::create_symlink("sub/real.tonelume", folder / "middle");
                fs::create_symlink("middle", link);
            }
            {
                KeepBackupsOfRewrites keep;
                write(link);
            }
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(ReadAll(real), std::string(name) == "copy" ? "copied" : "written");
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_EQ(entry.path().filename().string().find(".tltmp"), std::string::npos) << entry.path();
            // The backup stands beside the real file, not beside the link; it is removed so that
            // each pass starts without one.
            fs::remove(real.string() + ".bak");
        }
    }
    // A link that leads nowhere yet makes its file.
    fs::remove(real);
    // The link from the last pass is the chain, so this write goes through middle to a file that
    // is no longer there.
    WriteFileAtomically(folder / "Songs.tonelume", "new");
    EXPECT_EQ(ReadAll(real), "new");
    fs::remove_all(folder);
}

TEST(AtomicFile, AStartRemovesOnlyTheTemporaryFilesOfEndedRuns) {
    const fs::path folder = Folder();
    const long dead = DeadPid();
    const fs::path stale = folder / (".a.tonelume." + std::to_string(dead) + ".tltmp");
    const fs::path staleDeep = folder / "sub" / (".b.mid." + std::to_string(dead) + ".tltmp");
    // The parent process is still running, so its id marks a live run that isn't this one.
    const fs::path live = folder / (".c.tonelume." + std::to_string(::getppid()) + ".tltmp");
    const fs::path own = TempPathBeside(folder / "d.tonelume");
    // These must stay: e.tltmp and .f.tltmp have no process id, .g.x1.tltmp has x1 where a number
    // belongs, piece.mid is an ordinary file, and live and own belong to running processes.
    for (const fs::path& kept : {folder / "e.tltmp", folder / ".f.tltmp", folder / ".g.x1.tltmp",
                                 folder / "piece.mid", live, own})
        Touch(kept);
    Touch(stale);
    Touch(staleDeep);

    // One from the folder itself and one from sub, so subfolders are searched too.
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

TEST(AtomicFile, TwoProcessesCopyingToOneNameAtOnceEachTakeAFreeName) {
    const fs::path folder = Folder();
    std::ofstream(folder / "sub" / "source.mid", std::ios::binary) << std::string(200000, 'm');
    auto names = [&](int attempt) {
        return folder / (attempt == 0 ? std::string("Song.mid") : "Song " + std::to_string(attempt) + ".mid");
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // The pipe serves as a starting gate: both children block in read until the parent writes,
        // so their copies overlap as much as possible.
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        pid_t children[2];
        for (pid_t& child : children) {
            child = ::fork();
            if (child == 0) {
                char go;
                ::close(gate[1]);
                // Each child takes one byte. If the parent went away without writing, read would
                // return 0 and the child would end with 2 instead of waiting forever; that needs
                // the child's own write end closed first.
                if (::read(gate[0], &go, 1) != 1) ::_exit(2);
                try {
                    CopyFileToFreeName(folder / "sub" / "source.mid", names);
                } catch (const FileError&) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
        }
        ::close(gate[0]);
        EXPECT_EQ(::write(gate[1], "gg", 2), 2);  // both start at once
        ::close(gate[1]);
        // Finding the first name taken is no failure: the later child must move on to the next
        // name and still exit with 0.
        for (pid_t child : children) {
            int status = -1;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy failed";
        }
        // A full 200000 bytes under each name shows that neither copy replaced or cut short the
        // other. Removing both frees the names for the next round.
        for (const fs::path& name : {names(0), names(1)}) {
            EXPECT_EQ(fs::file_size(name), 200000u) << name;
            fs::remove(name);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
            << "only sub/: no third name, no temporary file";
    }
    fs::remove_all(folder);
}

// A copy larger than one step of the loop holds every byte in order, over the file that stood
// there. (Where the kernel can't copy, the loop does: the full disk below is such a target.)
TEST(AtomicFile, CopiesHoldEveryByteOfTheSource) {
    const fs::path folder = Folder();
    std::string bytes(3 * (1 << 20) + 12345, '\0');
    uint32_t x = 7;
    // The fixed seed gives the same bytes on each run, and the top byte of each step varies enough
    // that pieces swapped or repeated would show. The sequence relies on unsigned overflow
    // wrapping.
    for (char& c : bytes) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    std::ofstream(folder / "sub" / "dense.mid", std::ios::binary) << bytes;
    for (const bool working : {false, true}) {
        SCOPED_TRACE(working ? "a working copy" : "a copy");
        const fs::path target = folder / (working ? "0.mid" : "piece.mid");
        std::ofstream(target) << "an older, shorter file";
        if (working)
            CopyWorkingFile(folder / "sub" / "dense.mid", target);
        else
            CopyFileAtomically(folder / "sub" / "dense.mid", target);
        // Compared as a bool so that a mismatch doesn't print three megabytes.
        EXPECT_TRUE(ReadAll(target) == bytes);
        EXPECT_FALSE(fs::exists(TempPathBeside(target)));
    }
    // Not a regular file: refused, as before.
    EXPECT_THROW(CopyWorkingFile("/dev/zero", folder / "1.mid"), FileError);
    // /dev/zero never ends, so a copy of it would run until the disk was full.
    EXPECT_FALSE(fs::exists(folder / "1.mid"));
    fs::remove_all(folder);
}

TEST(AtomicFile, ACopyIntoAFullDiskFailsInWordsAndLeavesNoTemporaryFile) {
    const fs::path folder = Folder();
    std::ofstream(folder / "sub" / "source.mid") << "MThd";
    const fs::path target = folder / "piece.mid";
    // Linux answers each write to /dev/full with ENOSPC. The link sits at the exact path the copy
    // will use for its temporary file, so the copy's writes go through it.
    fs::create_symlink("/dev/full", TempPathBeside(target));  // the temporary file meets a full device
    for (int replace = 0; replace < 3; ++replace) {
        // The failed pass before removed the link, so it has to be made again.
        if (replace) fs::create_symlink("/dev/full", TempPathBeside(target));
        try {
            if (replace == 2)
                CopyWorkingFile(folder / "sub" / "source.mid", target);
            else if (replace)
                CopyFileAtomically(folder / "sub" / "source.mid", target);
            else
                CopyFileToFreeName(folder / "sub" / "source.mid", [&](int) { return target; });
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.code, ENOSPC);
            EXPECT_EQ(e.words, "Not enough space is left on the disk.");
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(target));
        EXPECT_FALSE(fs::is_symlink(TempPathBeside(target)));
    }
    fs::remove_all(folder);
}

// Every file alert words what failed the same way, whichever error carried it.
TEST(AtomicFile, FileFailuresAreWordedAlikeWhateverCarriedThem) {
    struct Case {
        std::function<void()> fail;
        bool writing;
        std::string words;
    };
    // ENOSPC gets one wording whether a FileError or a filesystem_error carries it. EACCES is
    // worded by the writing flag. An error with no system code passes its own text through.
    const std::vector<Case> cases = {
        {[] { throw FileError("Could not write 'x': No space left on device", "Not enough space is left on the disk.", ENOSPC); },
         true, "Not enough space is left on the disk."},
        {[] { throw fs::filesystem_error("rename", "a", "b", std::error_code(ENOSPC, std::generic_category())); },
         true, "Not enough space is left on the disk."},
        {[] { throw std::system_error(EACCES, std::generic_category(), "Could not open x"); }, false,
         "Tonelume is not allowed to read the file."},
        {[] { throw std::system_error(EACCES, std::generic_category(), "Could not open x"); }, true,
         "Tonelume is not allowed to write to the folder."},
        {[] { throw std::runtime_error("The library folders are not set up."); }, true,
         "The library folders are not set up."},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
        } catch (const std::exception& e) {
            EXPECT_EQ(FileFailureWords(e, c.writing), c.words) << e.what();
        }
    }
    // The words hold none of the system's own text.
    const fs::path folder = Folder();
    fs::create_symlink("/dev/full", TempPathBeside(folder / "prefs"));
    try {
        WriteFileAtomically(folder / "prefs", "x");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(FileFailureWords(e), "Not enough space is left on the disk.");
    }
    fs::remove_all(folder);
}

TEST(AtomicFile, AnEndedRunsRecordRemovesOnlyItsOwnTemporaryFilesElsewhere) {
    const fs::path folder = Folder();
    const fs::path data = folder / "data", elsewhere = folder / "sub";
    fs::create_directories(data);
    const long dead = DeadPid();
    const fs::path left = elsewhere / (".Song.mp4." + std::to_string(dead) + ".tltmp");
    const fs::path othersTemp = elsewhere / (".Song.mp4." + std::to_string(::getppid()) + ".tltmp");
    const fs::path usersFile = elsewhere / "Song.mp4";
    for (const fs::path& p : {left, othersTemp, usersFile}) Touch(p);
    // One path a line, in a record named after the ended process. Only the first entry has that
    // process's id in its name; the others carry another id, are an ordinary file or are not
    // absolute, so they must be left.
    std::ofstream(data / ("." + std::to_string(dead) + ".tltemps"))
        << left.string() << "\n" << othersTemp.string() << "\n" << usersFile.string() << "\nrelative.tltmp\n";

    // This run's own record lives while its entries do.
    const fs::path mine = TempPathBeside(elsewhere / "Mine.mp4");
    EXPECT_TRUE(RememberTempFile(data, mine));
    const fs::path record = data / ("." + std::to_string(::getpid()) + ".tltemps");
    EXPECT_TRUE(fs::exists(record));

    // The count is 1 for left alone; the ended run's record goes too but isn't counted. left lies
    // outside data, so only the record leads to it.
    EXPECT_EQ(RemoveStaleTempFiles(data), 1);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(othersTemp)) << "a name of another process is never removed through the record";
    EXPECT_TRUE(fs::exists(usersFile)) << "a user's file is never removed through the record";
    EXPECT_FALSE(fs::exists(data / ("." + std::to_string(dead) + ".tltemps")));
    EXPECT_TRUE(fs::exists(record)) << "a live run's record stays";

    ForgetTempFile(data, mine);
    EXPECT_FALSE(fs::exists(record)) << "the record goes with its last entry";
    fs::remove_all(folder);
}
