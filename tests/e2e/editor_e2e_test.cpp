// The real scene starts headless with a piece of the user's own; the Edit button opens the
// piano-roll editor over it, the roll shows the piece's notes, a note dragged by the pointer moves
// in pitch and time and is written to the piece's file, and Undo takes file and roll back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/BuildScene.h"
#include "app/DrawFrame.h"
#include "app/SceneSingleton.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "editor/EditorButtons.h"
#include "editor/NoteObject.h"
#include "editor/NoteOperations.h"
#include "midi/MidiFile.h"
#include "midi/NoteOnEvent.h"
#include "platform/core/engine.h"
#include "platform/core/image.h"
#include "platform/devices/cursor.h"
#include "platform/devices/dialogs.h"
#include "platform/devices/input.h"
#include "platform/render/assets.h"
#include "platform/render/scene.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace fs = std::filesystem;

namespace {

class EditorEndToEnd : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Input::Reset();
        DrawEveryFrame(true);
    }
    void TearDown() override {
        Input::Reset();
        SceneHarness::TearDown();
    }
    std::vector<Note*> RollNotes() const {
        std::vector<Note*> out;
        for (Transform* child : NoteAnimation::Instance->notes->transform()->children())
            if (Handle<Note> n = child->gameObject()->GetComponent<Note>())
                if (child->gameObject()->activeSelf()) out.push_back(n.Get());
        return out;
    }
};

// The notes of a MIDI file: (key, start tick, length in ticks, velocity), sorted.
struct FileNote {
    int key;
    int64_t start;
    int length;
    int velocity;
    auto operator<=>(const FileNote&) const = default;
};
std::vector<FileNote> FileNotes(const std::string& path) {
    MidiFile file(path, false);
    std::vector<FileNote> out;
    for (int t = 0; t < file.Events().GetTrackCount(); ++t)
        for (const MidiEventPtr& e : file.Events().GetTrack(t))
            if (auto on = EventCast<NoteOnEvent>(e); on && MidiEvent::IsNoteOn(on) && on->OffEvent())
                out.push_back({on->GetNoteNumber(), on->AbsoluteTime, on->GetNoteLength(), on->Velocity()});
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(EditorEndToEnd, ANoteDraggedInTheEditorIsWrittenAndUndoTakesItBack) {
    StartProgram();
    Handle<UIManager> ui = UIManager::Instance;
    Frame(30);
    ASSERT_TRUE(ui->SettingsPanel);

    // A piece of the user's own.
    std::string path;
    ASSERT_NO_FATAL_FAILURE(OpenOwnPrelude(path));
    const std::vector<FileNote> before = FileNotes(path);
    Frame(10);

    // The Edit button of the settings window's playback bar.
    SettingsPanelClass& frame = *ui->SettingsPanelClass;
    Transform* edit = frame.PlaybackControlsPanel->transform()->Find("MIDIEditorButton");
    ASSERT_TRUE(edit);
    EventSystem* es = &Events();
    es->Click(edit->gameObject());
    Frame(10);
    ASSERT_TRUE(scene->MIDIEditingOn);
    ASSERT_TRUE(ui->EditorButtons);
    EditorButtons& bar = *ui->EditorButtons;
    EXPECT_FALSE(frame.ParentPanel->activeInHierarchy()) << "the settings give way to the roll";
    EXPECT_EQ(bar.TimeLeftLabel->text, "-" + UIManager::TimeToMinutesSeconds(hub->trackLength));
    EXPECT_FALSE(RollNotes().empty()) << "the roll shows the piece's first notes";

    // Play for a few seconds and pause: the toolbar's times follow the track like the main bar's.
    Transform* play = bar.transform()->Find("Editor Interface/Transport/Play Button");
    ASSERT_TRUE(play);
    ASSERT_TRUE(bar.PlayButtonImage);
    EXPECT_EQ(bar.PlayButtonImage->sprite, ui->playButtonSprite) << "stopped, the toolbar shows Play";
    es->Click(play->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
    Frame(2);
    EXPECT_EQ(bar.PlayButtonImage->sprite, ui->pauseButtonSprite) << "playing, the toolbar shows Pause";
    if (const char* out = std::getenv("TONELUME_TEST_FRAMES")) ReadFrame().SavePNG(std::string(out) + "/editor_playing.png");
    const double started = now;
    while (now - started < 4.5) Frame();
    es->Click(play->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !scene->playing && !hub->seeking; }));
    Frame(5);
    EXPECT_EQ(bar.PlayButtonImage->sprite, ui->playButtonSprite);
    EXPECT_GT(hub->trackTime, 4);
    EXPECT_EQ(bar.TimePlayedLabel->text, UIManager::TimeToMinutesSeconds(hub->trackTime));
    EXPECT_EQ(bar.TimePlayedLabel->text, frame.TimePlayedLabel->text);
    EXPECT_EQ(bar.TimeLeftLabel->text, frame.TimeLeftLabel->text);
    EXPECT_NEAR(bar.PlaybackSlider->value(), hub->trackTime / hub->trackLength, 1e-3);

    // The Frame button steps the paused track one frame of the program's rate.
    Transform* frameButton = bar.transform()->Find("Editor Interface/Transport/Next Frame Button");
    ASSERT_TRUE(frameButton);
    const float paused = hub->trackTime;
    es->Click(frameButton->gameObject());
    Frame(3);
    EXPECT_NEAR(hub->trackTime - paused, 1.0f / (scene->Framerate > 0 ? scene->Framerate : 30), 1e-4);

    // The note drawn nearest the middle of the roll, away from its edges.
    const Camera& camera = *scene->mainCamera;
    const float middle = (KeyboardAnimation::Instance->keyboardTop + scene->sceneHeight) / 2;
    Note* target = nullptr;
    for (Note* n : RollNotes()) {
        if (n->GetTopBoundary() - n->GetBottomBoundary() < 0.3f) continue;
        if (!target || std::abs((n->GetTopBoundary() + n->GetBottomBoundary()) / 2 - middle) <
                           std::abs((target->GetTopBoundary() + target->GetBottomBoundary()) / 2 - middle))
            target = n;
    }
    ASSERT_TRUE(target);
    const int key = target->noteOnEvent->GetNoteNumber();
    const int64_t tick = target->noteOnEvent->AbsoluteTime;
    const float startTime = target->noteOnEvent->StartTime;
    const Vector3 at{(target->GetLeftBoundary() + target->GetRightBoundary()) / 2,
                     (target->GetTopBoundary() + target->GetBottomBoundary()) / 2, 0};
    auto pointer = [&](Vector3 world) {
        const Vector3 screen = camera.WorldToScreenPoint(world);
        Input::InjectMouseMove(screen.x, screen.y);
    };
    auto pointerFrame = [&](Vector3 world, int button) {
        Input::BeginFrame();
        pointer(world);
        if (button >= 0) Input::InjectMouseButton(0, button == 1);
        Frame();
    };

    // Press, drag three keys to the right and half a second later, release.
    const float v = scene->physicalAnimationSpeed;
    const float keyWidth = scene->animationWidth / 88;
    const Vector3 to{at.x + 3 * keyWidth, at.y + 0.5f * v, 0};
    // The event system follows the real pointer from here on, as it does for a user.
    es->readMouse = true;
    // Hovering a note's middle shows the move cursor; near its top end, the drag-end cursor.
    const Vector3 nearTop{at.x, target->GetTopBoundary() - 0.02f, 0};
    pointerFrame(nearTop, -1);
    EXPECT_TRUE(Cursor::Current().custom);
    EXPECT_EQ(Cursor::Current().width, 15);
    EXPECT_EQ(Cursor::Current().height, 11);
    EXPECT_EQ(Cursor::Current().hotspotX, 7);
    EXPECT_EQ(Cursor::Current().hotspotY, 5);
    pointerFrame(at, -1);
    EXPECT_EQ(Cursor::Current().width, 19);
    EXPECT_EQ(Cursor::Current().hotspotX, 9);
    EXPECT_EQ(Cursor::Current().hotspotY, 9);
    pointerFrame(at, 1);
    for (int i = 1; i <= 6; ++i) pointerFrame(at + (to - at) * (i / 6.0f), -1);
    pointerFrame(to, 0);
    Frame(10);

    const std::vector<FileNote> after = FileNotes(path);
    ASSERT_EQ(after.size(), before.size());
    std::vector<FileNote> gone, added;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    ASSERT_EQ(gone.size(), 1u);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(gone[0].key, key);
    EXPECT_EQ(gone[0].start, tick);
    EXPECT_EQ(added[0].key, key + 3);
    EXPECT_EQ(added[0].length, gone[0].length);
    EXPECT_EQ(added[0].velocity, gone[0].velocity);
    const double ticksPerSecond = double(tick) / startTime;
    EXPECT_NEAR(double(added[0].start - tick) / ticksPerSecond, 0.5, 0.05) << "half a second later";
    // The roll shows the moved note, selected.
    auto rollHas = [&](int k, float time) {
        for (Note* n : RollNotes())
            if (n->noteOnEvent && n->noteOnEvent->GetNoteNumber() == k &&
                std::abs(n->noteOnEvent->StartTime - time) < 0.02f)
                return n;
        return static_cast<Note*>(nullptr);
    };
    Note* moved = rollHas(key + 3, startTime + float(added[0].start - tick) / float(ticksPerSecond));
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->Selected);
    EXPECT_FALSE(rollHas(key, startTime));

    // Undo: the file is the original again and so is the roll.
    Transform* undo = bar.transform()->Find("Editor Interface/Commands/Undo Button");
    ASSERT_TRUE(undo);
    EXPECT_TRUE(bar.UndoButton->interactable());
    es->Click(undo->gameObject());
    Frame(10);
    EXPECT_EQ(FileNotes(path), before);
    EXPECT_TRUE(rollHas(key, startTime));
    EXPECT_FALSE(rollHas(key + 3, startTime + float(added[0].start - tick) / float(ticksPerSecond)));

    // The add button shows the add cursor, and a second click the system's again.
    Transform* add = bar.transform()->Find("Editor Interface/Commands/Add Notes Button");
    ASSERT_TRUE(add);
    es->Click(add->gameObject());
    EXPECT_TRUE(scene->AddNotesOn);
    EXPECT_EQ(Cursor::Current().width, 17);
    EXPECT_EQ(Cursor::Current().hotspotX, 8);
    es->Click(add->gameObject());
    EXPECT_FALSE(scene->AddNotesOn);
    EXPECT_FALSE(Cursor::Current().custom);

    // Export: the save dialog is answered with a path outside the library; the copy is the file.
    const fs::path exported = data / "exports" / "Prelude export.mid";
    fs::create_directories(exported.parent_path());
    FileDialogRequest asked;
    FileDialogs::SetPresenter([&](const FileDialogRequest& request, FileDialogs::Done done) {
        asked = request;
        done({exported.string()});
    });
    Transform* exportButton = bar.transform()->Find("Editor Interface/Commands/Export Button");
    ASSERT_TRUE(exportButton);
    es->Click(exportButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return fs::exists(exported); }));
    FileDialogs::SetPresenter({});
    EXPECT_EQ(asked.kind, FileDialogKind::SaveFile);
    EXPECT_EQ(asked.defaultName, "My Prelude");
    EXPECT_EQ(asked.extension, "mid");
    EXPECT_EQ(Read(exported), Read(path));
}

// The toolbar's Add button wears the other buttons' face while off and green while on; a click on an
// empty part of the roll draws the time bar across the roll where it was clicked.
TEST_F(EditorEndToEnd, TheAddButtonShowsItsModeAndAClickOnTheRollDrawsTheTimeBar) {
    StartProgram();
    Handle<UIManager> ui = UIManager::Instance;
    Frame(30);
    std::string path;
    ASSERT_NO_FATAL_FAILURE(OpenOwnPrelude(path));
    Frame(10);
    EventSystem* es = &Events();
    es->Click(ui->SettingsPanelClass->PlaybackControlsPanel->transform()->Find("MIDIEditorButton")->gameObject());
    Frame(10);
    ASSERT_TRUE(scene->MIDIEditingOn && ui->EditorButtons);
    Transform* commands = ui->EditorButtons->transform()->Find("Editor Interface/Commands");
    ASSERT_TRUE(commands);
    GameObject* add = commands->Find("Add Notes Button")->gameObject();
    GameObject* cut = commands->Find("Cut Button")->gameObject();
    // A button's face as drawn, beside its text.
    auto face = [&](const Image& frame, GameObject* button) {
        const Rect r = GetRect(button)->WorldRect();
        const uint8_t* p = frame.At(static_cast<int>(r.x + 4), frame.height - 1 - static_cast<int>(r.y + 4));
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto sameFace = [&](const std::string& shot) {
        const Image frame = KeepShot(ReadFrame(), shot);
        const auto a = face(frame, add), b = face(frame, cut);
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 12) return false;
        return true;
    };
    EXPECT_TRUE(sameFace("editor-add-off")) << "off, Add looks like the toolbar's other buttons";
    es->Click(add);
    Frame(3);
    ASSERT_TRUE(scene->AddNotesOn);
    const auto on = face(KeepShot(ReadFrame(), "editor-add-on"), add);
    EXPECT_GT(on[1], on[0] + 40) << "on, Add is green";
    EXPECT_GT(on[1], on[2] + 40);
    es->Click(add);
    Frame(3);
    ASSERT_FALSE(scene->AddNotesOn);

    // A click on the roll right of the piece's notes, half way up the roll.
    const Camera& camera = *scene->mainCamera;
    const float top = KeyboardAnimation::Instance->keyboardTop;
    const float y = top + 0.8f * (scene->sceneHeight - top);
    const Vector3 screen = camera.WorldToScreenPoint({0.46f * scene->animationWidth, y, 0});
    es->readMouse = true;
    auto pointerFrame = [&](int button) {
        Input::BeginFrame();
        Input::InjectMouseMove(screen.x, screen.y);
        if (button >= 0) Input::InjectMouseButton(0, button == 1);
        Frame();
    };
    pointerFrame(-1);
    pointerFrame(1);
    pointerFrame(0);
    Frame(5);
    ASSERT_GT(NoteOperations::Instance->TimeBarTime, -1) << "the click places the time bar";
    EXPECT_TRUE(sameFace("editor-add-off-again")) << "with the pointer gone from it, Add is off as before";
    const Image frame = KeepShot(ReadFrame(), "editor-time-bar");
    // The bar's blue (105, 174, 255) along the rows round the click, across the roll.
    const int row = frame.height - 1 - static_cast<int>(screen.y);
    int blue = 0;
    for (int x = 0; x < frame.width; ++x) {
        bool hit = false;
        for (int r = std::max(0, row - 3); r <= std::min(frame.height - 1, row + 3) && !hit; ++r) {
            const uint8_t* p = frame.At(x, r);
            hit = std::abs(p[0] - 105) < 45 && std::abs(p[1] - 174) < 45 && p[2] > 200;
        }
        blue += hit;
    }
    EXPECT_GT(blue, frame.width * 3 / 4) << "a line shows where the time bar stands";
}

}  // namespace
