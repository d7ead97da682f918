// The editor switched on and off from the settings window as a user does: the layers it hides while
// editing (performance video, saber, note texture) come back when it is left, its toolbar chooses
// the editor colour mode and the direction, and a sample piece's edit and export tell the user what
// became of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "editor/EditorButtons.h"
#include "platform/devices/dialogs.h"
#include "platform/ui/ui.h"
#include "settings/Preferences.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "support/ui_typing.h"
#include "platform/render/render.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsPanelClass.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace fs = std::filesystem;

namespace {

class EditorLayersJourney : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        DrawEveryFrame(true);
    }
    UIManager& ui() { return *scene->UIManager; }
    // The Edit button of the settings window's playback bar, or the toolbar's Back.
    void ToggleEditor() {
        if (!scene->MIDIEditingOn) {
            Transform* edit = ui().SettingsPanelClass->PlaybackControlsPanel->transform()->Find("MIDIEditorButton");
            ASSERT_TRUE(edit);
            Click(edit->gameObject());
        } else {
            ASSERT_TRUE(ui().EditorButtons);
            Transform* back = ui().EditorButtons->transform()->Find("Editor Interface/Commands/Back Button");
            ASSERT_TRUE(back);
            Click(back->gameObject());
        }
        ASSERT_TRUE(RunUntil([&] { return !hub->seeking && !hub->loading; }, 20));
        Frame(10);
    }
    // Pixels of the performance video's first frames: red low, green high, blue about half.
    static long VideoPixels(const Image& image) {
        long n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = image.At(x, y);
                if (p[0] < 90 && p[1] > 180 && p[2] > 80 && p[2] < 180) ++n;
            }
        return n;
    }
    // The toolbar's segments, once the control has built them.
    Button* Segment(const Handle<SegmentedControl>& control, int index) {
        EXPECT_TRUE(control);
        if (!control) return nullptr;
        EXPECT_TRUE(RunUntil([&] { return control->isInitialized && static_cast<int>(control->segments.size()) > index; }, 5));
        return index < static_cast<int>(control->segments.size()) ? control->segments[index].Get() : nullptr;
    }
    ModalWindowAlert* ShownAlert() {
        ModalWindowAlert* alert = ui().ModalWindowAlert.Get();
        return alert && alert->gameObject()->activeInHierarchy() ? alert : nullptr;
    }
};

TEST_F(EditorLayersJourney, ThePerformanceVideoIsDrawnAgainAfterTheEditor) {
    StartProgram();
    fs::create_directories(ui().videoFilesPath);
    fs::copy_file(fs::path(TONELUME_FIXTURES) / "video" / "frames_10fps.mp4", fs::path(ui().videoFilesPath) / "clip.mp4",
                  fs::copy_options::overwrite_existing);
    scene->VideoFile = "clip.mp4";
    scene->PerformanceVideoOn = true;
    scene->VideoOpacity = 100;
    scene->LoadVideoBuiltin = true;
    ASSERT_TRUE(RunUntil([&] { return hub->videoLoaded && !hub->loadingVideo; }, 30)) << "the video loads";
    Frame(10);
    ASSERT_FALSE(scene->MIDIEditorVideoOn) << "the editor hides the video by default";
    const long before = VideoPixels(KeepShot(ReadFrame(), "editor-video-before"));
    ASSERT_GT(before, 500) << "the performance video is drawn";

    ASSERT_NO_FATAL_FAILURE(ToggleEditor());
    ASSERT_TRUE(scene->MIDIEditingOn);
    EXPECT_LT(VideoPixels(KeepShot(ReadFrame(), "editor-video-editing")), before / 10) << "hidden in the editor";

    ASSERT_NO_FATAL_FAILURE(ToggleEditor());
    ASSERT_FALSE(scene->MIDIEditingOn);
    EXPECT_GT(VideoPixels(KeepShot(ReadFrame(), "editor-video-after")), before / 2) << "drawn again after the editor";
}

// The saber and the note texture are on by default; in the roll the keys show without the saber and
// the notes sample no texture, and both come back after the editor.
TEST_F(EditorLayersJourney, TheSaberAndTheNoteTextureAreNotDrawnWhileEditing) {
    StartProgram();
    ASSERT_TRUE(scene->KeyboardSaberOn);
    ASSERT_TRUE(scene->NoteTextureOn);
    KeyboardAnimation& keyboard = *KeyboardAnimation::Instance;
    ASSERT_TRUE(RunUntil([&] { return keyboard.saberVideoLoaded && keyboard.noteTextureLoaded; }, 30));
    ASSERT_NO_FATAL_FAILURE(ToggleEditor());
    const Image with = KeepShot(ReadFrame(), "editor-with-saber-texture");
    const int height = with.height;
    const Camera& camera = *scene->mainCamera;
    auto row = [&](float y) { return height - static_cast<int>(camera.WorldToScreenPoint({0, y, 0}).y); };
    const int keysTop = row(keyboard.keyboardTop), keysBottom = row(keyboard.keyboardTop - scene->keyboardHeight);
    // The notes do not sample the texture while it is hidden.
    EXPECT_FALSE(keyboard.NoteTexture->activeInHierarchy());
    EXPECT_FALSE(Shader::IsKeywordEnabled("_NOTETEXTURE_ON"));
    ASSERT_NO_FATAL_FAILURE(ToggleEditor());
    EXPECT_TRUE(keyboard.keyboardSaber->activeInHierarchy()) << "the saber is back after the editor";
    EXPECT_TRUE(keyboard.NoteTexture->activeSelf()) << "the note texture is back after the editor";

    // The keys in the roll look the same with the saber switched off.
    Preferences::Instance->BoolVariableUpdate("KeyboardSaberOn", false);
    Frame(10);
    ASSERT_NO_FATAL_FAILURE(ToggleEditor());
    const Image without = KeepShot(ReadFrame(), "editor-without-saber");
    EXPECT_LT(ChangedPixels(with, without, keysTop, keysBottom, 6), 100) << "no saber over the keys in the roll";
}

TEST_F(EditorLayersJourney, TheToolbarChoosesTheColourModeAndTheDirection) {
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(ToggleEditor());
    EditorButtons& bar = *ui().EditorButtons;
    ASSERT_EQ(scene->EditorColorMode, "velocity");
    Button* track = Segment(bar.ColorSegmentedControl, 1);
    ASSERT_TRUE(track);
    EXPECT_EQ(bar.ColorSegmentedControl->selectedSegment, 0) << "the toolbar shows the stored mode";
    const Image velocity = KeepShot(ReadFrame(), "editor-colour-velocity");
    Click(track->gameObject());
    Frame(5);
    EXPECT_EQ(scene->EditorColorMode, "track");
    const Image byTrack = KeepShot(ReadFrame(), "editor-colour-track");
    const int rollBottom = byTrack.height - static_cast<int>(scene->mainCamera->WorldToScreenPoint(
                                                {0, KeyboardAnimation::Instance->keyboardTop, 0}).y);
    EXPECT_GT(ChangedPixels(byTrack, velocity, 0, rollBottom, 20), 500) << "the notes take their track's colour";

    ASSERT_EQ(scene->AnimationDirection, "down");
    Button* left = Segment(bar.AnimationDirectionControl, 2);
    ASSERT_TRUE(left);
    Click(left->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !hub->seeking; }, 10));
    Frame(5);
    EXPECT_EQ(scene->AnimationDirection, "left");
    const Image sideways = KeepShot(ReadFrame(), "editor-direction-left");
    EXPECT_GT(ChangedPixels(sideways, byTrack, 0, rollBottom, 20), 5000) << "the roll turns";
    // The toolbar shows the stored choices when it is made again.
    ASSERT_NO_FATAL_FAILURE(ToggleEditor());
    ASSERT_NO_FATAL_FAILURE(ToggleEditor());
    ASSERT_TRUE(ui().EditorButtons);
    Frame(3);
    EXPECT_EQ(ui().EditorButtons->ColorSegmentedControl->selectedSegment, 1);
    EXPECT_EQ(ui().EditorButtons->AnimationDirectionControl->selectedSegment, 2);
}

TEST_F(EditorLayersJourney, ASamplePieceSaysWhereItsEditGoesAndWhyItIsNotExported) {
    StartProgram();
    ASSERT_TRUE(ui().PieceIsSample()) << "the first start shows a sample piece";
    ASSERT_NO_FATAL_FAILURE(ToggleEditor());
    EditorButtons& bar = *ui().EditorButtons;
    ASSERT_FALSE(ShownAlert());

    // Export: no save dialog, a notice instead.
    bool asked = false;
    FileDialogs::SetPresenter([&](const FileDialogRequest&, FileDialogs::Done done) {
        asked = true;
        done({});
    });
    Transform* exportButton = bar.transform()->Find("Editor Interface/Commands/Export Button");
    ASSERT_TRUE(exportButton);
    Click(exportButton->gameObject());
    Frame(3);
    FileDialogs::SetPresenter({});
    EXPECT_FALSE(asked);
    ModalWindowAlert* alert = ShownAlert();
    ASSERT_TRUE(alert) << "the user is told why nothing is exported";
    EXPECT_EQ(alert->modalWindowTitle->text, "Sample Piece");
    EXPECT_NE(alert->modalWindowTextComponent->text.find("can't be exported"), std::string::npos);
    EXPECT_TRUE(bar.gameObject()->activeInHierarchy()) << "the toolbar stays";
    Click(alert->modalWindowOkButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !ShownAlert(); }, 5));

    // The first write-back of the sample's copy says where the edit went; the next one says nothing.
    EventSystem& es = Events();
    auto click = [this](GameObject& go) { Click(&go); };
    auto frame = [this] { Frame(); };
    TypeIntoField(es, *bar.VelocityInputField, "64", click, frame);
    Frame(3);
    alert = ShownAlert();
    ASSERT_TRUE(alert) << "the first edit of a sample piece is told";
    EXPECT_EQ(alert->modalWindowTitle->text, "Sample Piece");
    EXPECT_NE(alert->modalWindowTextComponent->text.find("starts again"), std::string::npos);
    Click(alert->modalWindowOkButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !ShownAlert(); }, 5));
    TypeIntoField(es, *bar.VelocityInputField, "70", click, frame);
    Frame(3);
    EXPECT_FALSE(ShownAlert()) << "once per piece";
}

// An alert over the editor keeps the settings window and its toolbar shown behind it, but only the
// alert takes clicks until it is answered: a click at the toolbar's play button does nothing, the alert's OK still
// closes it, and as it fades out the play button answers again.
TEST_F(EditorLayersJourney, AnAlertTakesEveryClickUntilItIsAnswered) {
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(ToggleEditor());
    Transform* exportButton = ui().EditorButtons->transform()->Find("Editor Interface/Commands/Export Button");
    ASSERT_TRUE(exportButton);
    Click(exportButton->gameObject());
    Frame(30);  // the alert fades in
    ModalWindowAlert* alert = ShownAlert();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->modalWindowTitle->text, "Sample Piece");
    GameObject* play = FindShown("Transport/Play Button");
    ASSERT_TRUE(play) << "the editor's toolbar stays behind the alert";
    const Vector2 playAt = ScreenCenterOf(play);
    const Rect window = GetRect(alert->gameObject())->WorldRect();
    ASSERT_FALSE(window.Contains(playAt)) << "the play button lies outside the alert's window";

    const std::vector<RaycastResult> hits = Events().RaycastAll(playAt);
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(hits.front().gameObject->transform()->IsChildOf(alert->transform()))
        << "the play button takes the click over the alert: " << hits.front().gameObject->name;
    const bool playing = scene->playing;
    ClickAt(playAt);
    Frame(3);
    EXPECT_EQ(scene->playing, playing) << "a click behind the alert starts nothing";
    ASSERT_EQ(ShownAlert(), alert) << "and leaves the alert open";

    Click(alert->modalWindowOkButton->gameObject());
    EXPECT_FALSE(ui().ModalWindowAlertPanel->GetComponent<WindowManager>()->isOn()) << "OK closes the alert";
    ClickAt(playAt);
    Frame(3);
    EXPECT_NE(scene->playing, playing) << "while the alert fades out the play button answers again";
}

}  // namespace
