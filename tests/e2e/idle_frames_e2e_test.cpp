// What the started program draws when left alone: ten seconds of the program's own frame loop on a
// manual clock on each still screen (the welcome, the paused main screen with the settings window,
// a modal alert over it), with the saber band on and off (the note texture a still colour). With
// the saber off nothing moves and no frame is drawn; with it on, a frame is drawn for each new saber
// picture only (its video runs at 30 pictures a second, the loop at 60 frames), and what changes
// in the picture lies in the band along the top of the keys.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "app/FrameLoop.h"
#include "platform/media/video.h"
#include "playback/MIDIControl.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

enum class Screen { Welcome, PausedWithSettings, ModalAlert };

struct Case {
    Screen screen;
    bool saber;
};

std::string Name(const testing::TestParamInfo<Case>& info) {
    const char* screens[] = {"Welcome", "PausedWithSettings", "ModalAlert"};
    return std::string(screens[int(info.param.screen)]) + (info.param.saber ? "SaberOn" : "SaberOff");
}

class IdleLoop : public SceneHarness {
  protected:
    // Pictures the program's loop draws over `seconds` of a manual clock a sixtieth of a second a
    // frame, after `settle` seconds of the same loop (window fades and the moments after the last
    // input), with `later` seconds more run after them.
    long DrawnOver(double seconds, double settle, double later = 0) {
        return DrawnWhileShowing(seconds, settle, later, nullptr, 0).drawn;
    }
    struct Span {
        long drawn = 0;
        uint64_t pictures = 0;  // the player's new pictures over the same frames
        // Those frames in which it showed a new picture, as far apart as the loop draws motion: a
        // loaded machine may show two in one frame, or in frames closer than that, drawn as one.
        long showing = 0;
    };
    // The same, going on past `seconds` until `player` has shown `pictures` new pictures, and past
    // `later` until it shows another picture than `otherThan`: its decoder works on its own
    // thread's time, which a loaded machine stretches against the clock.
    Span DrawnWhileShowing(double seconds, double settle, double later, const VideoPlayer* player,
                           uint64_t pictures, int64_t otherThan = -1) {
        const long start = std::lround(settle * 60), least = start + std::lround(seconds * 60);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(runLimit);
        long frame = 0, end = -1, before = 0;
        uint64_t shownBefore = 0, last = 0;
        auto counted = std::chrono::steady_clock::time_point{};
        Span span;
        auto shown = [&] { return player ? player->presentedFrameCount() : 0; };
        RunFrameLoop(*window_, 0, {}, [&] {
            const long f = frame++;
            if (f == start) {
                before = FramesDrawnByLoop();
                shownBefore = last = shown();
            }
            if (f > start && end < 0 && shown() != last) {
                const auto now = std::chrono::steady_clock::now();
                if (now - counted >= std::chrono::duration<double>(IdleFrames::kMotionInterval)) {
                    ++span.showing;
                    counted = now;
                }
                last = shown();
            }
            if (end < 0 && f >= least && shown() - shownBefore >= pictures) {
                end = f;
                span.drawn = FramesDrawnByLoop() - before;
                span.pictures = shown() - shownBefore;
            }
            if (end < 0 && std::chrono::steady_clock::now() > limit) {
                ADD_FAILURE() << "the player showed " << shown() - shownBefore << " of " << pictures << " pictures";
                return true;
            }
            return end >= 0 && f >= end + std::lround(later * 60) && (!player || player->frame() != otherThan);
        });
        return span;
    }
};

class IdleScreens : public IdleLoop, public testing::WithParamInterface<Case> {};

TEST_P(IdleScreens, AStillScreenIsDrawnOnlyForTheSabersNewPictures) {
    const Case c = GetParam();
    StartProgram(false);
    ASSERT_TRUE(scene->UIManager->HelpClass) << "the welcome is shown";
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    ASSERT_TRUE(keyboard);
    ASSERT_TRUE(RunUntil([&] { return keyboard->saberVideoLoaded && !keyboard->loadingSaberVideo; }))
        << "the saber video did not start";
    // The note texture's looping video moves the notes' faces by itself, as the saber moves its
    // band: it is off here, as its switch leaves it, so the saber is the one moving layer.
    scene->NoteTextureOn = false;
    scene->UIManager->ToggleNoteTexture(true);
    if (!c.saber) {
        // As the saber's master switch leaves it.
        scene->KeyboardSaberOn = false;
        scene->UIManager->SaberMasterSwitchAction();
    }
    if (c.screen != Screen::Welcome) {
        Click(GameObject::Find("EnterAppButtonPanelButton").Get());
        Frame(3);
        ASSERT_FALSE(scene->UIManager->HelpClass) << "Enter closed the welcome";
        ASSERT_TRUE(scene->UIManager->SettingsPanelClass) << "the settings window opened";
    }
    if (c.screen == Screen::ModalAlert) {
        scene->UIManager->OpenModalAlertWindow(true, false, false, true, false, false, true, 18, false, false,
                                               std::nullopt, true);
        ASSERT_TRUE(scene->UIManager->ModalWindowAlert);
    }
    ASSERT_FALSE(scene->playing);
    const VideoPlayer* saber = keyboard->ShownSaberPlayer();
    ASSERT_TRUE(saber);
    StepClockEveryFrame(1.0 / 60);
    DrawnOver(0, 3);
    // The pictures the loop itself left in the window, the band's drawn anew over the kept ones.
    const Image before = KeepShot(ReadWindow(), "idle-before");
    const long bandBefore = BandFramesDrawnByLoop();
    // After the loop's first picture; the last off the video's two-second loop.
    // The welcome covers the whole scene: under it the saber's pictures are neither asked for nor drawn.
    const bool moves = c.saber && c.screen != Screen::Welcome;
    const Span span = moves ? DrawnWhileShowing(10, 1.0 / 60, 0.25, saber, 30, saber->frame())
                              : DrawnWhileShowing(10, 1.0 / 60, 0.25, nullptr, 0);
    const long drawn = span.drawn;
    const long bandDrawn = BandFramesDrawnByLoop() - bandBefore;
    const Image after = KeepShot(ReadWindow(), "idle-after");
    int changed = 0, top = -1, bottom = -1;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (std::memcmp(before.At(x, y), after.At(x, y), 3) != 0) {
                ++changed;
                if (top < 0) top = y;
                bottom = y;
            }
    if (!moves) {
        EXPECT_EQ(drawn, 0) << "a still screen is drawn again";
        EXPECT_EQ(bandDrawn, 0);
        EXPECT_EQ(changed, 0) << "something moves on a still screen";
    } else {
        EXPECT_GT(drawn, 0) << "the saber band moves";
        EXPECT_LE(drawn, long(span.pictures) + 1) << "frames beyond the saber's own pictures";
        // Each new picture asks its frame, past the video's loop too, where the band is copied from
        // the part drawn with the same picture before; pictures in frames one after another are
        // drawn one frame in two at the least.
        EXPECT_GE(drawn, span.showing / 2) << "new pictures left undrawn";
        EXPECT_GE(bandDrawn, drawn - 2) << "the band alone moves: its pictures are drawn only where it lies";
        EXPECT_GT(changed, 0) << "the saber band moves";
        EXPECT_LT(bottom - top, after.height / 8) << "what moves lies in one band, rows " << top << " to " << bottom;
    }
}

INSTANTIATE_TEST_SUITE_P(StillScreens, IdleScreens,
                         testing::Values(Case{Screen::Welcome, false}, Case{Screen::Welcome, true},
                                         Case{Screen::PausedWithSettings, false},
                                         Case{Screen::PausedWithSettings, true}, Case{Screen::ModalAlert, false},
                                         Case{Screen::ModalAlert, true}),
                         Name);

// The note texture's looping video moves the faces of the notes in view: on the paused main
// screen with notes in view its new pictures are drawn; with none in view (the piece's end) the
// screen is still though the video runs on.
TEST_F(IdleLoop, TheNoteTexturesPicturesAreDrawnOnlyWhileANoteShowsThem) {
    StartProgram(false);
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    ASSERT_TRUE(keyboard);
    ASSERT_TRUE(RunUntil([&] { return keyboard->saberVideoLoaded && !keyboard->loadingSaberVideo; }));
    ASSERT_TRUE(scene->NoteTextureOn) << "the default look has the note texture";
    ASSERT_TRUE(RunUntil([&] { return keyboard->noteTextureLoaded && !keyboard->loadingNoteTexture; }))
        << "the note texture's video did not start";
    scene->KeyboardSaberOn = false;
    scene->UIManager->SaberMasterSwitchAction();
    Click(GameObject::Find("EnterAppButtonPanelButton").Get());
    Frame(3);
    ASSERT_FALSE(scene->UIManager->HelpClass) << "Enter closed the welcome";
    ASSERT_FALSE(scene->playing);
    StepClockEveryFrame(1.0 / 60);
    ASSERT_GT(NoteAnimation::Instance->notes->transform()->childCount(), 0) << "notes in view at the start";
    ASSERT_TRUE(keyboard->noteTexturePlayer);
    const Span withNotes = DrawnWhileShowing(4, 3, 0, keyboard->noteTexturePlayer.get(), 40);
    EXPECT_GE(withNotes.drawn, withNotes.showing - 2) << "the notes' faces move with the video";
    EXPECT_LE(withNotes.drawn, long(withNotes.pictures) + 1) << "frames beyond the video's own pictures";

    hub->trackTime = hub->trackLength + 5;
    hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, false, false, false));
    ASSERT_TRUE(RunUntil([&] { return !hub->seeking; }));
    ASSERT_EQ(NoteAnimation::Instance->notes->transform()->childCount(), 0) << "no note in view past the end";
    EXPECT_EQ(DrawnOver(4, 3), 0) << "the video's pictures redraw a screen without notes";
}

}  // namespace
