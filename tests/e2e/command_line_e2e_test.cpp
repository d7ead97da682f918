// The program's command line as a shell user meets it: the built binary started with --help,
// --version and wrong options, its output and exit status read back.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Ran {
    // Stays -1 unless the run ended by a normal exit, so it can't match an expected exit status.
    int status = -1;
    std::string out, err;
};

std::string Quoted(const std::string& s) {
    std::string q = "'";
    // A single quote can't stand inside a single-quoted shell word, so the word is closed, an
    // escaped quote added and the word opened again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that can't be opened reads as an empty string, not as an error.
std::string Contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program through the shell and blocks until it ends, with both output streams sent to
// files that are read back before the folder is removed. The folder is named by process id alone,
// so two calls at once in one process would share it.
Ran Start(const std::vector<std::string>& arguments, const std::string& program = TONELUME_PROGRAM) {
    const fs::path folder = fs::temp_directory_path() / ("tonelume-command-line-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // The program starts inside the scratch folder, so a relative path to it would be resolved
    // from there.
    std::string command = "cd " + Quoted(folder.string()) + " && " + Quoted(program);
    for (const std::string& a : arguments) command += " " + Quoted(a);
    command += " >" + Quoted((folder / "out").string()) + " 2>" + Quoted((folder / "err").string());
    const int raw = std::system(command.c_str());
    Ran ran;
    // std::system returns a wait status, not the exit code: the code has to be unpacked before it
    // can be compared with 0, 1 or 2.
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ran.out = Contents(folder / "out");
    ran.err = Contents(folder / "err");
    fs::remove_all(folder);
    return ran;
}

// Without a newline, find gives npos and the whole text is returned.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

const std::string kUsageLine = "Usage: tonelume [--frames N] [FILE...]";

TEST(CommandLine, HelpPrintsTheUsageAndVersionTheVersion) {
    const Ran help = Start({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(FirstLine(help.out), kUsageLine);
    EXPECT_NE(help.out.find("--frames N"), std::string::npos);
    EXPECT_NE(help.out.find("FILE"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const Ran version = Start({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tonelume ") + TONELUME_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST(CommandLine, AWrongOptionPrintsOneLineAndTheUsageAndExitsWithTwo) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "tonelume: unknown option '--bogus'"},
        {{"song.mid", "-x"}, "tonelume: unknown option '-x'"},
        {{"--frames"}, "tonelume: --frames needs a number of frames"},
        {{"--frames", "-3"}, "tonelume: --frames needs a number of frames, not '-3'"},
        {{"--frames", "12x"}, "tonelume: --frames needs a number of frames, not '12x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const Ran ran = Start(c.arguments);
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(FirstLine(ran.err), c.error);
        // The usage must be the second line. If the output has no newline, npos + 1 wraps to 0,
        // the error line is compared again and the check fails.
        EXPECT_EQ(FirstLine(ran.err.substr(ran.err.find('\n') + 1)), kUsageLine);
    }
}

// A copy of the program with no data folder beside it (a broken install) stops with a message
// and a failure status instead of opening a window it can't draw.
TEST(CommandLine, WithoutItsDataFolderTheProgramSaysWhatIsMissingAndExitsWithOne) {
    const fs::path lone = fs::temp_directory_path() / ("tonelume-lone-" + std::to_string(getpid()));
    fs::create_directories(lone / "bin");
    fs::copy_file(TONELUME_PROGRAM, lone / "bin" / "tonelume", fs::copy_options::overwrite_existing);
    // The started program inherits this; the final 0 keeps a driver already set in the
    // environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const Ran ran = Start({"--frames", "5"}, (lone / "bin" / "tonelume").string());
    fs::remove_all(lone);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(FirstLine(ran.err), "tonelume: The program's data folder \"assets\" has no shaders. "
                                  "Install the program again or start it from its build folder.");
}

}  // namespace
