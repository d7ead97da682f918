#pragma once
// What must hold after any step a user takes, whatever the journey: the notes drawn are notes of
// the piece that is current (none when it has none), the settings window or the playback bar is on
// screen, the window fits the display's work area, and the data folder holds no temporary file left
// by the writer and at most one backup of a file. Each check reads what is drawn or on disk (the
// renderers that reach a draw, the widgets shown, the window's own size and place, the folder's
// files), not the flags that say what should be.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/SceneSingleton.h"

namespace step_checks {

// A note object that reaches the draw list: its key's pitch, its start, whether it was played live.
struct DrawnNote {
    int pitch = 0;
    float start = 0;
    bool live = false;
};
std::vector<DrawnNote> DrawnNotes();
// The first drawn note object that is not a note of the current piece, described; "" when every
// drawn note is one.
std::string NoteNotOfThePiece();
// "" when the settings window or the playback bar is shown, or a window that stands in for them.
std::string NoControlsShown();
// "" when the window lies inside the usable area of its display.
std::string WindowOutsideWorkArea();
// Whether a window of that size is larger than the display's work area.
bool LargerThanWorkArea(int width, int height);
// Moves the window so that one of that size stays inside the work area, where it can.
void MoveInsideWorkArea(int width, int height);
// "" when `folder` holds no temporary file that no writer holds open, and no file with more than
// one backup.
std::string UntidyDataFolder(const std::filesystem::path& folder);

}  // namespace step_checks


// The checks a journey (a test of tests/e2e) runs after each step; the scene tests that share the
// harness build states no user reaches and are left out. A journey that breaks a check on purpose
// (the user hid the controls) says so with Waive; each broken check is reported once, at the first
// step that broke it.
class StepChecks {
  public:
    enum Check { NotesOfThePiece = 1, ControlsShown = 2, WindowFits = 4, TidyDataFolder = 8 };

    void Waive(Check check) { waived_ |= check; }

    // Runs the checks not waived; `step` names the step in the failure.
    void After(const std::string& step, const std::filesystem::path& dataFolder) {
        const SceneSingleton* scene = SceneSingleton::Instance.Get();
        if (!scene || !scene->sceneInitialized || !InJourney()) return;
        Report(NotesOfThePiece, step, [] { return step_checks::NoteNotOfThePiece(); });
        Report(ControlsShown, step, [] { return step_checks::NoControlsShown(); });
        Report(WindowFits, step, [] { return step_checks::WindowOutsideWorkArea(); });
        Report(TidyDataFolder, step, [&] { return step_checks::UntidyDataFolder(dataFolder); });
    }

  private:
    static bool InJourney() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test && std::string(test->file()).find("e2e/") != std::string::npos;
    }
    template <class Find>
    void Report(Check check, const std::string& step, Find find) {
        if ((waived_ & check) || (reported_ & check)) return;
        const std::string fault = find();
        if (fault.empty()) return;
        reported_ |= check;
        ADD_FAILURE() << "after " << step << ": " << fault;
    }
    int waived_ = 0;
    int reported_ = 0;
};
