// The live camera in the scene: with no camera on the machine the test-pattern device stands in;
// the user switches the camera view on with the settings window's camera button and sees the
// pattern's bars in the view, then switches it off and the view is gone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/devices/camera.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "playback/LiveCamera.h"
#include "render/CreateVideo.h"
#include "render/VideoRenderer.h"
#include "support/short_render.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/DynamicUIGroupPanel.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/settings_panels/tabs/SettingsInput.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/TonelumeScrollerController.h"

namespace {

// Drives the program through its own controls while the device layer hands out a generated
// picture, and checks the outcome in scene state, in interface objects and in pixels. The fixture
// turns that picture on before a test starts the program and off again afterwards. Two tests
// recognise the camera by colour alone: one helper counts the pixels near a bar's colour, the
// other finds the leftmost column holding one, in a window frame or in a still taken from a
// rendered video. The other tests check that switches elsewhere follow the window's camera button,
// and that a tap on a list row selects the camera.
class CameraJourney : public ShortRenderHarness {
  protected:
    void SetUp() override {
        ShortRenderHarness::SetUp();
        // Set before the test body calls StartProgram, so the program meets the pattern device
        // from its first look for cameras.
        CameraDevice::ForceTestPattern(true);
    }
    void TearDown() override {
        // The setting is static and outlives the fixture object, so it is taken back here or it
        // would carry over into later tests of the same process.
        CameraDevice::ForceTestPattern(false);
        ShortRenderHarness::TearDown();
    }
    // Pixels of the frame within `tolerance` of a pattern bar's colour.
    static int PixelsOfBar(const Image& frame, int bar, int tolerance = 24) {
        const unsigned char* c = CameraDevice::kTestPatternBars[bar];
        int count = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const uint8_t* p = frame.At(x, y);
                // Each channel is compared on its own with an inclusive bound: with a tolerance of
                // 24, a bar channel of 255 accepts 231 to 255 and one of 0 accepts 0 to 24. The
                // bytes widen to int before the subtraction, so a negative difference does not
                // wrap.
                if (std::abs(p[0] - c[0]) <= tolerance && std::abs(p[1] - c[1]) <= tolerance &&
                    std::abs(p[2] - c[2]) <= tolerance)
                    ++count;
            }
        return count;
    }
    // The left-to-right order of the magenta and cyan bars in a row through the view.
    static int FirstColumnOfBar(const Image& frame, int bar, int tolerance = 24) {
        const unsigned char* c = CameraDevice::kTestPatternBars[bar];
        // Columns are the outer loop, so the first match is the leftmost one in any row; with rows
        // outside, it would be the leftmost match of the topmost matching row instead.
        for (int x = 0; x < frame.width; ++x)
            for (int y = 0; y < frame.height; ++y) {
                const uint8_t* p = frame.At(x, y);
                if (std::abs(p[0] - c[0]) <= tolerance && std::abs(p[1] - c[1]) <= tolerance &&
                    std::abs(p[2] - c[2]) <= tolerance)
                    return x;
            }
        // No pixel of the bar's colour was found; as a column, -1 sorts left of every real one.
        return -1;
    }
};

TEST_F(CameraJourney, TheCameraButtonShowsTheTestPatternInTheView) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    EXPECT_EQ(scene->CameraFramework, "DeviceCamera");
    // The bars are matched by colour, which blending with the scene behind would shift.
    scene->CameraOpacity = 100;
    ASSERT_TRUE(ui->SettingsPanelClass && ui->SettingsPanelClass->CameraViewButtonScene);
    // The interface may hold pixels of this colour already, so later counts are judged against
    // this one: with 120 here, the view must bring more than 620, and switching off must leave at
    // most 170.
    const int magentaBefore = PixelsOfBar(ReadFrame(), 4);

    Click(ui->SettingsPanelClass->CameraViewButtonScene->gameObject());
    EXPECT_TRUE(scene->CameraViewOn);
    // Fatal on a mismatch, because the next line reads element 0.
    ASSERT_EQ(hub->VideoInputs.size(), 1u);
    EXPECT_EQ(hub->VideoInputs[0].Name, CameraDevice::kTestPatternName);
    EXPECT_EQ(hub->selectedVideoInput, 0) << "an invalid choice falls back to the first camera";
    // The click only asks for the camera; its texture turns up some frames later, so the picture
    // is read after this wait.
    ASSERT_TRUE(RunUntil([] { return LiveCamera::Instance->textureOutput != nullptr; }, 10));
    Frame(2);
    Image frame = ReadFrame();
    if (const char* out = std::getenv("TONELUME_TEST_FRAMES"))
        frame.SavePNG(std::string(out) + "/camera_on.png");
    EXPECT_GT(PixelsOfBar(frame, 4), magentaBefore + 500) << "the magenta bar shows";
    EXPECT_GT(PixelsOfBar(frame, 2), 500) << "the cyan bar shows";
    // The counts checked just before show that both bars are present, which gives the two columns
    // their meaning.
    EXPECT_LT(FirstColumnOfBar(frame, 2), FirstColumnOfBar(frame, 4))
        << "cyan stands left of magenta, as sent";
    EXPECT_EQ(ui->SettingsPanelClass->CameraViewButtonScene->GetComponent<UIImage>()->color,
              Color(1, 1, 1, 1));

    Click(ui->SettingsPanelClass->CameraViewButtonScene->gameObject());
    EXPECT_FALSE(scene->CameraViewOn);
    EXPECT_EQ(LiveCamera::Instance->textureOutput, nullptr) << "off frees the texture";
    EXPECT_FALSE(ui->cameraViewPanel->activeSelf());
    EXPECT_LE(PixelsOfBar(ReadFrame(), 4), magentaBefore + 50);
}

TEST_F(CameraJourney, ARenderedVideoHoldsTheCameraPicture) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    scene->CameraOpacity = 100;
    Click(ui->SettingsPanelClass->CameraViewButtonScene->gameObject());
    ASSERT_TRUE(RunUntil([] { return LiveCamera::Instance->textureOutput != nullptr; }, 10));
    DrawEveryFrame(true);

    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tonelume-camera-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "camera.mp4";
    scene->UseMovieCapture = false;
    // A fatal assertion inside a helper returns only from that helper; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(StartShortRender(2, 30, false));
    scene->videoCaptureCam->SetSaveFilenameAfterOpen(path.string());
    // Waits for the start before the end: the flag is also false before rendering begins, so the
    // second wait alone could pass at once.
    ASSERT_TRUE(RunUntil([&] { return scene->isCreatingVideo; }, 30));
    ASSERT_TRUE(RunUntil([&] { return !scene->isCreatingVideo; }, 120));
    ASSERT_TRUE(RunUntil(
        [&] {
            ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
            return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == "Render Complete";
        },
        60));
    DrawEveryFrame(false);

    const std::filesystem::path still = folder / "still.png";
    // ffmpeg counts n from zero, so this picks the 31st picture. The doubled backslash reaches
    // ffmpeg as one, keeping the comma inside eq() from being read as the end of the filter.
    const std::string command = "ffmpeg -v error -y -i '" + path.string() +
                                "' -vf 'select=eq(n\\,30)' -frames:v 1 '" + still.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Image frame = Image::LoadFile(still.string());
    if (const char* out = std::getenv("TONELUME_TEST_FRAMES"))
        frame.SavePNG(std::string(out) + "/camera_render.png");
    const int area = frame.width * frame.height;
    // Video encoding shifts colours, hence the wider tolerance of 40. The threshold scales with
    // the picture: at 1920x1080 a bar needs more than 51840 pixels.
    EXPECT_GT(PixelsOfBar(frame, 4, 40), area / 40) << "the magenta bar is in the video";
    EXPECT_GT(PixelsOfBar(frame, 2, 40), area / 40) << "the cyan bar is in the video";
    std::filesystem::remove_all(folder);
}

// The input tab's camera switch follows the camera when the settings window's camera button turns
// it on and off: its knob comes to rest at the camera's state.
TEST_F(CameraJourney, TheInputTabsCameraSwitchFollowsTheWindowsCameraButton) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    Click(ui->SettingsPanelClass->InputButton->gameObject());
    ASSERT_TRUE(ui->SettingsInput && ui->SettingsInput->CameraViewSwitch);
    Switch& shown = *ui->SettingsInput->CameraViewSwitch;
    ASSERT_TRUE(shown.gameObject()->activeInHierarchy());
    ASSERT_FALSE(scene->CameraViewOn);
    // Each click toggles the camera, so the order rests on the camera being off, as asserted
    // above.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        Click(ui->SettingsPanelClass->CameraViewButtonScene->gameObject());
        ASSERT_EQ(scene->CameraViewOn, on);
        // The knob slides to its new place, so its anchor is compared exactly only after the
        // animation; 1 is the on end, 0 the off end.
        RunUntil([&] { return !shown.animating(); }, 5);
        Frame(2);
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(shown.isOn(), on);
        EXPECT_FLOAT_EQ(shown.knob->anchorMin().x, on ? 1.0f : 0.0f) << "the knob stands at its end";
    }
}

// The camera panel opened from the input tab stays open while the window's camera button turns
// the camera on and off: its "Camera View On" switch follows.
TEST_F(CameraJourney, TheOpenCameraPanelsSwitchFollowsTheWindowsCameraButton) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    Click(ui->SettingsPanelClass->InputButton->gameObject());
    ClickShown("CameraSettingsButton", 3);
    ASSERT_TRUE(ui->DynamicSettingsPanelClass);
    Switch* shown = nullptr;
    // The panel holds groups and the groups hold rows, so the switch is found by the variable it
    // is bound to. Empty handles and rows of other kinds are passed over.
    for (const Handle<GameObject>& group : ui->DynamicSettingsPanelClass->ControlObjects)
        if (auto rows = group ? group->GetComponent<DynamicUIGroupPanel>() : Handle<DynamicUIGroupPanel>())
            for (const Handle<GameObject>& row : rows->ControlObjects)
                if (auto c = row ? row->GetComponent<SwitchControl>() : Handle<SwitchControl>(); c && c->VariableName == "CameraViewOn")
                    shown = c->SwitchComponent.Get();
    ASSERT_NE(shown, nullptr) << "the panel has no camera switch";
    ASSERT_FALSE(scene->CameraViewOn);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        Click(ui->SettingsPanelClass->CameraViewButtonScene->gameObject());
        ASSERT_EQ(scene->CameraViewOn, on);
        // The switch found above is held as a plain pointer into this panel, so the panel must
        // still be open before it is used again.
        ASSERT_TRUE(ui->DynamicSettingsPanelClass) << "the panel closed";
        RunUntil([&] { return !shown->animating(); }, 5);
        Frame(2);
        Canvas::ForceUpdateCanvases();
        EXPECT_TRUE(shown->gameObject()->activeInHierarchy());
        EXPECT_FLOAT_EQ(shown->knob->anchorMin().x, on ? 1.0f : 0.0f) << "the knob stands at its end";
    }
}

// The input tab lists the camera; a tap on its row selects it.
TEST_F(CameraJourney, ATapOnTheInputTabsCameraRowSelectsIt) {
    StartProgram();
    Handle<UIManager> ui = scene->UIManager;
    Click(ui->SettingsPanelClass->InputButton->gameObject());
    ASSERT_TRUE(ui->SettingsInput);
    const TonelumeScrollerController& list = *ui->SettingsInput->VideoInputScrollerController;
    // Gives null while the list or its first row does not exist yet, so it can be polled; the row
    // is looked up afresh on each call rather than kept.
    auto cell = [&list]() -> GameObject* {
        ListViewCell* c = list.myScroller ? list.myScroller->GetCellViewAtDataIndex(0) : nullptr;
        return c ? c->gameObject() : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return cell() != nullptr; }, 10)) << "the tab lists the camera";
    // Clears the choice first, so that index 0 afterwards can only come from the tap and not from
    // an earlier selection.
    hub->selectedVideoInput = -1;
    Click(cell());
    EXPECT_EQ(hub->selectedVideoInput, 0);
}

}  // namespace
