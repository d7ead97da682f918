// The 3D note looks and the note-look settings, read off the drawn frame of a paused moment of the
// selected piece: 3D notes end at the keyboard's top edge as 2D notes do, and a setting's change
// changes the notes' pixels the way it should. When TONELUME_UI_SHOTS names a folder the frames
// are kept there for looking at them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/render/scene.h"
#include "settings/Preferences.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

constexpr int kNoteLayer = 9;

class NoteLook3D : public SceneHarness {
  protected:
    // Started, Enter clicked, the settings window put away, sparks off (they move while paused).
    void Start() {
        StartProgram(false);
        Frame(5);
        Click(GameObject::Find("EnterAppButtonPanelButton").Get());
        Frame(10);
        stepChecks.Waive(StepChecks::ControlsShown);  // the picture is looked at without the window
        if (scene->UIManager->SettingsPanelOpen) scene->UIManager->CloseSettingsPanel(false);
        Preferences::Instance->BoolVariableUpdate("ParticlesOn", false);
        Settle();
    }
    // Frames until the note pictures are built and the redraws they start are done.
    void Settle() {
        NoteAnimation& notes = *NoteAnimation::Instance;
        Frame(3);
        ASSERT_TRUE(RunUntil([&] { return !notes.creatingNoteSprites && !hub->seeking; }));
        Frame(3);
        ASSERT_TRUE(RunUntil([&] { return !notes.creatingNoteSprites && !hub->seeking; }));
    }
    // Paused at `seconds` into the piece, as a click on the time bar leaves it.
    void PauseAt(float seconds) {
        hub->trackTime = seconds;
        hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, false, false, false));
        Settle();
    }
    void Set(const std::string& name, const std::string& value) {
        Preferences::Instance->StringVariableUpdate(name, value);
        Settle();
    }
    void Set(const std::string& name, float value) {
        Preferences::Instance->NumericVariableUpdate(name, value, false);
        Settle();
    }
    void Set(const std::string& name, bool value) {
        Preferences::Instance->BoolVariableUpdate(name, value);
        Settle();
    }
    // The frame as drawn without the notes' layer: what the notes add is the difference.
    Image FrameWithoutNotes() {
        Camera& camera = *scene->mainCamera;
        const int kept = camera.cullingMask;
        camera.cullingMask = kept & ~(1 << kNoteLayer);
        Image frame = ReadFrame();
        camera.cullingMask = kept;
        return frame;
    }
    // The frame row of a world height.
    int Row(const Image& frame, float worldY) const {
        return frame.height - static_cast<int>(scene->mainCamera->WorldToScreenPoint({0, worldY, 0}).y);
    }
    int KeyboardTopRow(const Image& frame) const { return Row(frame, KeyboardAnimation::Instance->keyboardTop); }
};

// Every 3D shape, falling and rising: nothing of a note is drawn over the keys or in the band
// under them, while above the keyboard the notes are drawn.
TEST_F(NoteLook3D, NotesEndAtTheKeyboardTopInEveryShape) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    struct Look {
        const char* dims;
        const char* shape;
        const char* direction;
    };
    const Look looks[] = {{"2D", "round", "down"},   {"3D", "round", "down"},  {"3D", "gem", "down"},
                          {"3D", "outline", "down"}, {"3D", "angled", "down"}, {"3D", "crystal", "down"},
                          {"3D", "round", "up"},     {"3D", "crystal", "up"}};
    for (const Look& look : looks) {
        Set("NoteDimensions", std::string(look.dims));
        Set("NoteShape3D", std::string(look.shape));
        Set("AnimationDirection", std::string(look.direction));
        PauseAt(6);
        ASSERT_FALSE(HasFatalFailure());
        const std::string name = std::string(look.dims) + " " + look.shape + " " + look.direction;
        const Image with = KeepShot(ReadFrame(), "notes-end-" + name);
        const Image without = FrameWithoutNotes();
        const int top = KeyboardTopRow(with);
        ASSERT_GT(top, with.height / 3) << name;
        // The glow's bloom spreads a few pixels past the edge; the notes themselves stop there.
        const long below = ChangedPixels(with, without, top + 4, with.height, 24);
        const long above = ChangedPixels(with, without, 0, top, 24);
        EXPECT_EQ(below, 0) << name << ": note pixels over the keyboard or under it";
        EXPECT_GT(above, 2000) << name << ": notes drawn above the keyboard";
    }
}

}  // namespace
