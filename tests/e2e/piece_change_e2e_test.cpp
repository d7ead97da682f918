// A user moves from the piece the program starts on to another one (the piece list, the bar's next
// button, a file opened with the program, a new empty piece): from then on only the new piece's
// notes are drawn, as the drawn note objects, the keys and a rendered video show.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/atomic_file.h"
#include "platform/core/file_activation.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "support/drawn_keys.h"
#include "render/VideoRenderer.h"
#include "support/scene_harness.h"
#include "support/short_render.h"
#include "support/shown_objects.h"
#include "support/step_checks.h"
#include "support/video_probe.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"
#include "library/SettingsPiece.h"

namespace {

constexpr int kImportedPitch = 100;  // E7: no sample piece's first notes are up there

// One long note of `pitch` at the first beat, and one more two beats later.
std::string TwoNoteMidi(int pitch) {
    std::string m("MThd\0\0\0\6\0\0\0\1\1\xe0", 14);  // one track, 480 ticks a beat
    std::string t;
    const char p = char(pitch);
    t += std::string{'\0', '\x90', p, '\x64'};
    t += std::string{'\x87', '\x40', '\x80', p, '\0'};  // 960 ticks later
    t += std::string{'\0', '\x90', p, '\x64'};
    t += std::string{'\x87', '\x40', '\x80', p, '\0'};
    t += std::string("\0\xff\x2f\0", 4);
    m += "MTrk";
    for (int i = 3; i >= 0; --i) m.push_back(char((t.size() >> (8 * i)) & 0xff));
    return m + t;
}

class PieceChangeJourney : public ShortRenderHarness {
  protected:
    // Started as a user meets it: the welcome closed with its Enter button, the first piece loaded.
    void StartAndEnter() {
        ASSERT_NO_FATAL_FAILURE(StartProgram(false));
        ui = scene->UIManager;
        GameObject* enter = ShownWithText("Enter");
        ASSERT_NE(enter, nullptr) << "the welcome shows its Enter button";
        Click(enter);
        ASSERT_TRUE(RunUntil([&] { return !ui->HelpClass && !hub->loading && hub->MIDILoaded; }));
        Frame(5);
        ASSERT_NE(scene->Title.find("Prelude"), std::string::npos) << "the program starts on the Prelude";
        ASSERT_FALSE(DrawnNotes().empty()) << "the Prelude's first notes are drawn";
    }
    // Pitch and start of every note object that reaches the draw list.
    static std::vector<std::pair<int, float>> DrawnNotes() {
        std::vector<std::pair<int, float>> drawn;
        for (const step_checks::DrawnNote& n : step_checks::DrawnNotes()) drawn.emplace_back(n.pitch, n.start);
        return drawn;
    }
    void ExpectOnlyThePiecesNotes(const std::string& when) {
        EXPECT_EQ(step_checks::NoteNotOfThePiece(), "") << when;
    }
    // Frames on the clock while the piece plays, each checked for notes of another piece.
    void PlayFor(double seconds, const std::string& when) {
        const double end = now + seconds;
        while (now < end) {
            RunFor(0.25);
            const std::string fault = step_checks::NoteNotOfThePiece();
            if (!fault.empty()) {
                ADD_FAILURE() << when << ", " << hub->trackTime << " s in: " << fault;
                return;
            }
        }
    }

    Handle<UIManager> ui;
};

// The two ways a user moves to the next piece of the list.
struct Move {
    const char* name;
    std::function<GameObject*(UIManager&)> control;
};
void PrintTo(const Move& move, std::ostream* out) { *out << move.name; }

class PieceChangeMoves : public PieceChangeJourney, public ::testing::WithParamInterface<Move> {};

TEST_P(PieceChangeMoves, TheNextPieceShowsNoNoteOfTheLastOne) {
    ASSERT_NO_FATAL_FAILURE(StartAndEnter());
    GameObject* control = GetParam().control(*ui);
    ASSERT_NE(control, nullptr);
    Click(control);
    ASSERT_TRUE(RunUntil([&] { return scene->Title.find("Elise") != std::string::npos && !hub->loading && hub->MIDILoaded; }));
    Frame(3);
    ExpectOnlyThePiecesNotes("just after the change");
    EXPECT_FALSE(DrawnNotes().empty()) << "Für Elise's first notes are drawn";

    // Played on: the old notes would reach the keyboard with the new piece's.
    if (!scene->playing) Click(ui->SettingsPanelClass->PlayButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
    PlayFor(4, "while Für Elise plays");
    std::set<int> unsure;
    const std::set<int> sounding = KeysSoundingNow(0.05, &unsure);
    for (int key : KeysDrawnLit(ReadFrame()))
        EXPECT_TRUE(sounding.count(key) || unsure.count(key)) << "key " << key << " is lit, no note of the piece sounds on it";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PieceChangeMoves,
    ::testing::Values(Move{"PieceListRow", [](UIManager&) { return ShownWithText("Für Elise, WoO 59"); }},
                      Move{"NextButton", [](UIManager&) { return FindShown("NextTrackButton"); }}),
    [](const ::testing::TestParamInfo<Move>& info) { return std::string(info.param.name); });

TEST_F(PieceChangeJourney, AFileOpenedWithTheProgramIsDrawnAloneAsItsOwnPiece) {
    ASSERT_NO_FATAL_FAILURE(StartAndEnter());
    const std::filesystem::path file = data.parent_path() / "High Notes.mid";
    Write(file, TwoNoteMidi(kImportedPitch));
    FileActivation::Activate(file);
    ASSERT_TRUE(RunUntil([&] { return ui->ModalWindowAlert && ui->ModalWindowAlert->modalWindowOkButton; }, 10));
    ASSERT_EQ(ui->ModalWindowAlert->modalWindowOkButtonText->text, "Create Piece");
    Click(ui->ModalWindowAlert->modalWindowOkButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->Title == "High Notes.mid" && !hub->loading && hub->MIDILoaded; }));
    Frame(3);
    const auto drawn = DrawnNotes();
    ASSERT_FALSE(drawn.empty()) << "the new piece's notes are drawn";
    for (const auto& [pitch, start] : drawn) EXPECT_EQ(pitch, kImportedPitch) << "a note at " << start << " s";
    ExpectOnlyThePiecesNotes("the imported piece");
    if (!scene->playing) Click(ui->SettingsPanelClass->PlayButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
    PlayFor(2, "while the imported piece plays");
}

TEST_F(PieceChangeJourney, ANewEmptyPieceDrawsNoNoteAndItsClockStaysAtTheStart) {
    ASSERT_NO_FATAL_FAILURE(StartAndEnter());
    ASSERT_TRUE(ui->SettingsPiece) << "the pieces tab is open";
    Click(FindShown("NewPieceButton"));
    ASSERT_TRUE(ui->ModalWindowAlert && ui->ModalWindowAlert->modalWindowInputField1Component);
    Click(ui->ModalWindowAlert->modalWindowInputField1Component->gameObject());
    Type("Evening Song", false);
    GameObject* create = ShownWithText("Create");
    ASSERT_NE(create, nullptr);
    Click(create);
    ASSERT_TRUE(RunUntil([&] { return scene->Title == "Evening Song" && !hub->loading; }));
    Frame(3);
    EXPECT_TRUE(DrawnNotes().empty()) << "a piece without a MIDI file has no notes to draw";

    // Nothing to play: the clock has no medium to follow and stays at the start.
    Click(ui->SettingsPanelClass->PlayButton->gameObject());
    RunFor(2);
    EXPECT_TRUE(DrawnNotes().empty());
    EXPECT_EQ(ui->SettingsPanelClass->TimePlayedLabel->text, "0:00");
}

// A new piece whose save cannot be written is told in the words of every full disk, and kept: it is
// listed, it opens, and it is written with the next save that can be made.
TEST_F(PieceChangeJourney, ANewPieceOnAFullDiskIsToldAndKeptForTheRun) {
    ASSERT_NO_FATAL_FAILURE(StartAndEnter());
    auto create = [&](const std::string& title, const std::function<void()>& beforeCreate) {
        Click(FindShown("NewPieceButton"));
        ASSERT_TRUE(ui->ModalWindowAlert && ui->ModalWindowAlert->modalWindowInputField1Component);
        Click(ui->ModalWindowAlert->modalWindowInputField1Component->gameObject());
        Type(title, false);
        GameObject* button = ShownWithText("Create");
        ASSERT_NE(button, nullptr);
        beforeCreate();
        Click(button);
    };
    ASSERT_NO_FATAL_FAILURE(create("Morning Song", [] {}));  // into a save file of the user's
    ASSERT_TRUE(RunUntil([&] { return scene->Title == "Morning Song" && !hub->loading; }));
    const std::filesystem::path save = ui->saveFilesPath + "New Save File" + ui->saveExtension;
    ASSERT_TRUE(std::filesystem::exists(save));

    // The next write of the save file meets a full device.
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(create("Evening Song", [&] { std::filesystem::create_symlink("/dev/full", TempPathBeside(save)); }));
    ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
    ASSERT_TRUE(RunUntil([&] { return alert->modalWindowTitle->text == "Could Not Save"; }, 10))
        << alert->modalWindowTitle->text;
    EXPECT_NE(alert->modalWindowTextComponent->text.find("Not enough space is left on the disk."), std::string::npos)
        << alert->modalWindowTextComponent->text;
    EXPECT_FALSE(log.Contains("Update failed")) << "the error stays out of the event system";
    Frame(60);  // the window fades in
    Click(alert->modalWindowOkButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->Title == "Evening Song" && !hub->loading; }));
    Frame(3);
    EXPECT_NE(ShownWithText("Evening Song"), nullptr) << "the new piece is listed";
    EXPECT_NE(ShownWithText("Morning Song"), nullptr);
    // The device was the write's once: the piece's load writes the file whole.
    const std::string written = Read(save);
    EXPECT_NE(written.find("Evening Song"), std::string::npos) << written;
    EXPECT_NE(written.find("Morning Song"), std::string::npos) << written;
}

// A render's frames are drawn from the piece's own notes: a frame four seconds in is the frame a
// start straight onto that piece renders.
TEST_F(PieceChangeJourney, AVideoRenderedAfterAPieceChangeHoldsOnlyThatPiecesNotes) {
    DrawEveryFrame(true);
    runLimit = 120;
    const std::filesystem::path folder = data.parent_path() / "videos";
    std::filesystem::create_directories(folder);
    auto render = [&](const std::string& name) {
        const std::filesystem::path path = folder / (name + ".mp4");
        EXPECT_NO_FATAL_FAILURE(StartShortRender(5, 30, false));
        scene->videoCaptureCam->SetSaveFilenameAfterOpen(path.string());
        EXPECT_TRUE(RunUntil([&] { return scene->isCreatingVideo; }, 30)) << "the render did not start";
        EXPECT_TRUE(RunUntil([&] { return !scene->isCreatingVideo; })) << "the render did not end";
        EXPECT_TRUE(RunUntil([&] {
            const ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
            return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == "Render Complete";
        }, 60));
        return KeepShot(DecodeFrame(path, 120, folder / (name + ".png")), name);
    };

    ASSERT_NO_FATAL_FAILURE(StartAndEnter());
    Click(ShownWithText("Für Elise, WoO 59"));
    ASSERT_TRUE(RunUntil([&] { return scene->Title.find("Elise") != std::string::npos && !hub->loading && hub->MIDILoaded; }));
    const Image changed = render("after-change");

    // Started again, the program comes up on the piece it showed last.
    ASSERT_NO_FATAL_FAILURE(RestartProgram());
    ui = scene->UIManager;
    ASSERT_NE(scene->Title.find("Elise"), std::string::npos);
    const Image straight = render("straight");

    ASSERT_EQ(changed.width, 320);
    ASSERT_EQ(straight.width, changed.width);
    // The notes' part of the picture: the saber's band over the keys follows its own video's load.
    const long differing = ChangedPixels(changed, straight, 0, changed.height / 2, 64);
    EXPECT_LT(differing, changed.width * changed.height / 200) << "pixels the two frames draw apart";
}

}  // namespace
