// With no sound output (the audio driver cannot open) the program starts, says so once in an alert,
// and plays a piece silently without filling the synthesiser with notes nobody renders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/audio/synth.h"
#include "platform/core/log.h"
#include "platform/ui/animation.h"
#include "support/scene_harness.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

class NoSoundOutput : public SceneHarness {
  protected:
    void SetUp() override {
        const char* was = std::getenv("SDL_AUDIODRIVER");
        previousDriver = was ? std::optional<std::string>(was) : std::nullopt;
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        SceneHarness::SetUp();
    }
    void TearDown() override {
        SceneHarness::TearDown();
        if (previousDriver)
            setenv("SDL_AUDIODRIVER", previousDriver->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    // The title of the alert on screen, "" when none is.
    std::string ShownAlert() {
        UIManager& ui = *scene->UIManager;
        GameObject* panel = ui.ModalWindowAlertPanel.Get();
        ModalWindowAlert* alert = ui.ModalWindowAlert.Get();
        if (!panel || !panel->activeInHierarchy() || !alert || !alert->modalWindowTitle) return "";
        Handle<WindowManager> window = panel->GetComponent<WindowManager>();
        return window && window->isOn() ? alert->modalWindowTitle->text : "";
    }
    std::optional<std::string> previousDriver;
};

TEST_F(NoSoundOutput, TheUserIsToldOnceAndAPlayedPieceQueuesNoNotes) {
    LogCapture log;
    StartProgram();
    ASSERT_TRUE(hub->audioEngine && hub->midiStreamPlayer);
    EXPECT_FALSE(hub->audioEngine->IsDeviceOpen());
    ASSERT_TRUE(RunUntil([&] { return ShownAlert() == "No Sound Output"; }, 10)) << "shown: " << ShownAlert();
    const std::string body = scene->UIManager->ModalWindowAlert->modalWindowTextComponent->text;
    EXPECT_NE(body.find("pieces play without sound"), std::string::npos) << body;
    Frame(60);  // the window fades in
    // The settings window may stand over part of the alert: the user clicks where OK shows.
    GameObject* ok = scene->UIManager->ModalWindowAlert->modalWindowOkButton->gameObject();
    const Vector2 centre = ScreenCenterOf(ok);
    std::optional<Vector2> shown;
    for (float dx = 0; dx < 400 && !shown; dx += 8)
        for (const Vector2 at : {Vector2(centre.x + dx, centre.y), Vector2(centre.x - dx, centre.y)}) {
            const auto hits = EventSystem::Get()->RaycastAll(at);
            if (!hits.empty() && hits[0].gameObject.Get() == ok) shown = at;
        }
    ASSERT_TRUE(shown) << "no part of OK is shown";
    ClickAt(*shown);
    EXPECT_EQ(ShownAlert(), "");

    Click(scene->UIManager->SettingsPanelClass->PlayButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
    RunFor(8);  // well into the piece's notes
    EXPECT_GT(hub->trackTime, 5.0f) << "the piece plays on";
    EXPECT_EQ(hub->midiStreamPlayer->ActiveVoices(), 0);
    for (const char* flood : {"Ringbuffer full", "Failed to allocate"})
        EXPECT_FALSE(log.Contains(flood)) << flood;
    EXPECT_EQ(ShownAlert(), "") << "told once";
}

}  // namespace
