// The program under a real X server with a window manager, as a desktop user meets it: the built
// binary started on a 1920 x 1080 screen, its window read back from the display (place, frame,
// icon), then ended from outside the way a desktop ends programs (the window destroyed, the
// display going away at the end of a session). Each start gets its own server (xvfb-run) and
// window manager (openbox); the waits are on what the display and the data folder show.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/image.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The whole numbers of a line "NAME(TYPE) = a, b, c" or "NAME = a, b, c".
std::vector<long long> Numbers(const std::string& text) {
    std::vector<long long> out;
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return out;
    std::istringstream in(text.substr(eq + 1));
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::stoll(item));
    return out;
}

int Field(const std::string& xwininfo, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(xwininfo, m, std::regex(name + ":\\s+(-?[0-9]+)"))) return -1;
    return std::stoi(m[1]);
}

// One start of the program under its own X server and window manager. `ending` says how it is
// ended once started: "windowclose" (the window destroyed by another client), "display" (the X
// server goes away).
struct Session {
    int exitCode = -1;
    std::string stderrText, geometry, frame, workArea, icon;
    fs::path data;
};

// `preferences`: the settings the data folder's preferences file holds before the start (none:
// a first start).
Session StartAndEnd(const std::string& ending, const fs::path& folder, const std::string& preferences = "") {
    Session s;
    s.data = folder / "data";
    fs::create_directories(s.data);
    if (!preferences.empty()) {
        const fs::path file = s.data / "Tonelume" / "App Preferences" / "tonelumepreferences.tlsettings";
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSettingsSave>\n"
                            << preferences << "</TonelumeSettingsSave>\n";
    }
    const fs::path script = folder / "session.sh";
    std::ofstream(script) << R"(#!/bin/sh
out="$1"; data="$2"; ending="$3"; program="$4"
openbox >/dev/null 2>&1 &
i=0; until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do
  i=$((i+1)); [ $i -gt 1200 ] && break; sleep 0.1; done
# As a user starts it: none of the test run's settings but a fresh data folder and no sound card.
env -u TONELUME_TESTING XDG_DATA_HOME="$data" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 "$program" >"$out/stdout" 2>"$out/stderr" &
pid=$!
# Started: the scene is up once its emitters are switched on, and the window is the program's.
i=0; until grep -q VFXEmittersOnOff "$data/Tonelume/tonelume.log" 2>/dev/null; do
  i=$((i+1)); [ $i -gt 1800 ] && break; sleep 0.1; done
id=""; i=0; until [ -n "$id" ]; do
  id=$(xdotool search --pid $pid --name '^Tonelume$' 2>/dev/null | head -1)
  i=$((i+1)); [ $i -gt 600 ] && break; sleep 0.1; done
# The window manager has framed and placed it once the frame is known and the place stops moving.
last=""; i=0; while :; do
  now=$(xwininfo -id "$id" 2>/dev/null; xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null)
  case "$now" in *_NET_FRAME_EXTENTS*=*) [ "$now" = "$last" ] && break ;; esac
  last="$now"; i=$((i+1)); [ $i -gt 300 ] && break; sleep 0.2; done
xwininfo -id "$id" >"$out/geometry" 2>&1
xprop -id "$id" _NET_FRAME_EXTENTS >"$out/frame" 2>&1
xprop -root _NET_WORKAREA >"$out/workarea" 2>&1
xprop -id "$id" -notype 32c _NET_WM_ICON >"$out/icon" 2>&1
case "$ending" in
  windowclose) xdotool windowclose "$id" ;;
  display) kill $(ps -o pid= -o args= -C Xvfb | awk -v d=" $DISPLAY " 'index($0 " ", d) {print $1}') ;;
esac
wait $pid
echo $? >"$out/exit"
)";
    fs::permissions(script, fs::perms::owner_all);
    const std::string command = "xvfb-run -a -n " + std::to_string(100 + ::getpid() % 5000) +
                                " -s '-screen 0 1920x1080x24' '" + script.string() + "' '" + folder.string() +
                                "' '" + s.data.string() + "' " + ending + " '" + TONELUME_PROGRAM +
                                "' >/dev/null 2>&1";
    std::system(command.c_str());
    const std::string code = Contents(folder / "exit");
    if (!code.empty()) s.exitCode = std::stoi(code);
    s.stderrText = Contents(folder / "stderr");
    s.geometry = Contents(folder / "geometry");
    s.frame = Contents(folder / "frame");
    s.workArea = Contents(folder / "workarea");
    s.icon = Contents(folder / "icon");
    return s;
}

class DesktopSession : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"xvfb-run", "openbox", "xdotool", "xprop", "xwininfo"})
            if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
        folder =
            fs::temp_directory_path() / ("tonelume-desktop-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};

// Every file the run left in the data folder is whole: no temporary file of a write cut short,
// the settings files read as XML, the key-value store holds its entries.
void ExpectFilesWhole(const fs::path& data) {
    const fs::path root = data / "Tonelume";
    ASSERT_TRUE(fs::exists(root / "App Preferences" / "tonelumepreferences.tlsettings"));
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& p = entry.path();
        EXPECT_EQ(p.filename().string().find(".tltmp"), std::string::npos) << "left behind: " << p;
        if (p.extension() == ".tlsettings" || p.extension() == ".tonelume" || p.extension() == ".xml") {
            pugi::xml_document doc;
            EXPECT_TRUE(doc.load_file(p.c_str())) << "not whole: " << p;
        }
    }
    EXPECT_FALSE(Contents(root / "keyvalues.txt").empty());
}

TEST_F(DesktopSession, TheWindowFitsTheWorkAreaWithItsFrameAndShowsTheProgramsIcon) {
    const Session s = StartAndEnd("windowclose", folder);
    ASSERT_FALSE(s.geometry.empty()) << "the program's window never showed";

    // The client area with the window manager's frame around it lies inside the work area.
    const std::vector<long long> frame = Numbers(s.frame);    // left, right, top, bottom
    const std::vector<long long> area = Numbers(s.workArea);  // x, y, width, height (per desktop)
    ASSERT_EQ(frame.size(), 4u) << s.frame;
    ASSERT_GE(area.size(), 4u) << s.workArea;
    const int x = Field(s.geometry, "Absolute upper-left X"), y = Field(s.geometry, "Absolute upper-left Y");
    const int width = Field(s.geometry, "Width"), height = Field(s.geometry, "Height");
    EXPECT_GT(frame[2], 0) << "the window manager draws a title bar";
    EXPECT_GE(x - frame[0], area[0]);
    EXPECT_GE(y - frame[2], area[1]) << "the title bar is above the work area";
    EXPECT_LE(x + width + frame[1], area[0] + area[2]);
    EXPECT_LE(y + height + frame[3], area[1] + area[3]) << "the bottom of the window is below the screen";
    // The first start's "1080p" takes what room there is.
    EXPECT_EQ(width, area[2] - frame[0] - frame[1]);
    EXPECT_EQ(height, area[3] - frame[2] - frame[3]);

    // The icon is the packaged picture, pixel for pixel (ARGB words after its width and height).
    const Image packaged = Image::LoadFile(std::string(TONELUME_ASSETS) + "/sprites/Tonelume Icon.png");
    ASSERT_FALSE(packaged.Empty());
    const std::vector<long long> icon = Numbers(s.icon);
    ASSERT_GE(icon.size(), 2u) << "the window has no icon: " << s.icon;
    ASSERT_EQ(icon[0], packaged.width);
    ASSERT_EQ(icon[1], packaged.height);
    ASSERT_EQ(icon.size(), 2u + static_cast<size_t>(packaged.width * packaged.height));
    int differing = 0;
    for (int i = 0; i < packaged.width * packaged.height; ++i) {
        const uint8_t* p = &packaged.pixels[static_cast<size_t>(i) * 4];
        const long long argb = (static_cast<long long>(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
        if (icon[2 + i] != argb) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(DesktopSession, EndedFromOutsideTheProgramClosesAsOnItsCloseButtonWithItsFilesWhole) {
    // The welcome over the moving saber draws every frame; without the saber and the note texture's
    // video the screen stands still and draws nothing that could notice the window gone.
    const std::string still =
        "<KeyboardSaberOn>false</KeyboardSaberOn><NoteTextureOn>false</NoteTextureOn>\n";
    const struct {
        const char* ending;
        std::string preferences;
        const char* what;
    } cases[] = {
        {"windowclose", "", "window destroyed while it draws"},
        {"windowclose", still, "window destroyed on a still screen"},
        {"display", "", "display gone"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path run = folder / std::to_string(n++);
        fs::create_directories(run);
        const Session s = StartAndEnd(c.ending, run, c.preferences);
        ASSERT_FALSE(s.geometry.empty()) << "the program's window never showed";
        EXPECT_EQ(s.exitCode, 0) << s.stderrText.substr(
            s.stderrText.size() > 2000 ? s.stderrText.size() - 2000 : 0);
        EXPECT_EQ(s.stderrText.find("BadDrawable"), std::string::npos);
        EXPECT_EQ(s.stderrText.find("corrupted"), std::string::npos);
        ExpectFilesWhole(s.data);
    }
}

}  // namespace
