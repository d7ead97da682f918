// The sparks of a paused piece, seen through the program's own frame loop: after the keys stop
// (|<, the particles switched off) what was thrown flies on and fades within its life, and nothing
// of it stays in the window; while a key held by the pause still throws sparks, only where they fly
// is drawn anew over the kept picture, and what the window shows is the whole picture of the moment.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "app/FrameLoop.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/shell/SettingsPanelClass.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

class PausedSparks : public SceneHarness {
  public:
    // Enter, Play, the piece for five seconds, and Play again: paused with a key still held.
    void PlayAndPause() {
        StartProgram(false);
        Click(GameObject::Find("EnterAppButtonPanelButton").Get());
        Frame(3);
        ui = scene->UIManager.Get();
        ASSERT_TRUE(ui->SettingsPanelClass);
        Click(ui->SettingsPanelClass->PlayButton->gameObject());
        ASSERT_TRUE(RunUntil([&] { return scene->playing && !hub->seeking; }));
        RunFor(5);
        Click(ui->SettingsPanelClass->PlayButton->gameObject());
        ASSERT_FALSE(scene->playing);
        ASSERT_GT(Sparks(), 0) << "sparks in the air at the pause";
    }
    // The saber band's and the note texture's looping videos off, as their switches leave them:
    // nothing but the sparks moves by itself.
    void VideosOff() {
        scene->NoteTextureOn = false;
        ui->ToggleNoteTexture(true);
        scene->KeyboardSaberOn = false;
        ui->SaberMasterSwitchAction();
    }
    // A shown control clicked, and the scene's state, for the table's rows.
    void Press(const std::string& name) { ClickShown(name); }
    const SceneSingleton& State() const { return *scene; }
    int Sparks() const { return ui->emitterSystem->particleCount() + ui->streakletEmitterSystem->particleCount(); }
    int Sounding() const {
        int n = 0;
        for (const KeyNoteState& k : hub->NotesOnOffArray) n += k.Velocity > 0;
        return n;
    }
    // The program's loop for `seconds` of a clock stepped a sixtieth of a second a frame, or until
    // `done`; the pictures it drew.
    long Loop(double seconds, const std::function<bool()>& done = {}) {
        StepClockEveryFrame(1.0 / 60);
        const long before = FramesDrawnByLoop(), frames = std::lround(seconds * 60);
        long frame = 0;
        RunFrameLoop(*window_, 0, {}, [&] { return frame++ >= frames || (done && done()); });
        now = Time::unscaledTime();
        return FramesDrawnByLoop() - before;
    }
    static double Psnr(const Image& a, const Image& b, int& worst) {
        double sum = 0;
        worst = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int d = std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c]));
                    sum += double(d) * d;
                    worst = std::max(worst, d);
                }
        const double mse = sum / (3.0 * a.width * a.height);
        return mse <= 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
    }

    UIManager* ui = nullptr;
};

// After the keys stop, the sparks in the air fly on and fade within their life; once the frames
// run out (the two videos off, so that nothing else moves) the window holds no spark (it is the whole picture of the scene as it stands) and the
// loop draws no more.
struct Stop {
    const char* name;
    void (*stop)(PausedSparks&);
};

class SparksAfterTheKeysStop : public PausedSparks, public testing::WithParamInterface<Stop> {};

TEST_P(SparksAfterTheKeysStop, FlyOnAndFadeAndNoneStaysInTheWindow) {
    PlayAndPause();
    VideosOff();
    Loop(0.5);
    GetParam().stop(*this);
    // A streaklet lives about a second and a half, a main spark its life setting's span.
    const double life = scene->ParticleLifetime * 3.696 + 0.5;
    Loop(2);
    EXPECT_EQ(ui->streakletEmitterSystem->particleCount(), 0) << "streaklets hang in the air";
    Loop(life, [&] { return Sparks() == 0; });
    EXPECT_EQ(Sparks(), 0) << "sparks outlive their life";
    Loop(0.5);
    EXPECT_LE(Loop(1), 1) << "the loop draws on (past its first picture) with nothing moving";
    const Image shown = KeepShot(ReadWindow(), std::string("sparks-gone-") + GetParam().name);
    const Image whole = ReadFrame();
    int worst = 0;
    const double psnr = Psnr(shown, whole, worst);
    EXPECT_LE(worst, 2) << "the window shows what is gone (PSNR " << psnr << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SparksAfterTheKeysStop,
    testing::Values(Stop{"Rewind",
                         [](PausedSparks& t) {
                             t.Press("PreviousTrackButton");
                             EXPECT_EQ(t.Sounding(), 0) << "a key held at the start";
                         }},
                    Stop{"ParticlesOff",
                         [](PausedSparks& t) {
                             t.Press("VisualSettingsButton");
                             t.Press("ParticlesSwitch");
                             EXPECT_FALSE(t.State().ParticlesOn);
                         }}),
    [](const testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

// Paused with a key held, the key's sparks fly: only where they fly (and the saber band and the
// notes showing the note texture, which move by themselves) is drawn anew over the kept picture,
// and the window then shows the whole picture of the same moment. In the default look, and with
// the two videos off, the sparks alone.
class HeldKeysSparks : public PausedSparks, public testing::WithParamInterface<bool> {};

TEST_P(HeldKeysSparks, AreDrawnAnewOverTheKeptPicture) {
    const bool videos = GetParam();
    PlayAndPause();
    ASSERT_GT(Sounding(), 0) << "a key held at the pause";
    if (!videos) VideosOff();
    const int width = window_->DrawableWidth(), height = window_->DrawableHeight();
    Loop(1);
    const long parts0 = BandFramesDrawnByLoop(), drawn0 = FramesDrawnByLoop();
    // The sparks' parts are those drawn anew every time.
    auto sparkArea = [] {
        double area = 0;
        for (const RegionPart& p : PartsDrawnAnewByLoop())
            if (p.shows.empty()) area += double(p.rect.width) * p.rect.height;
        return area;
    };
    // The loop until it has drawn pictures in parts, the last just now with the sparks among them.
    const long before = FramesDrawnByLoop();
    Loop(3, [&] { return BandFramesDrawnByLoop() - parts0 >= 30 && sparkArea() > 0 && FramesDrawnByLoop() != before; });
    const long parts = BandFramesDrawnByLoop() - parts0, drawn = FramesDrawnByLoop() - drawn0;
    EXPECT_GT(Sparks(), 0);
    EXPECT_GE(parts, 30) << "the sparks' pictures are not drawn in parts";
    EXPECT_GE(parts, drawn - 2) << "whole pictures for a few sparks";
    ASSERT_GT(sparkArea(), 0) << "the sparks were not among the parts drawn anew";
    EXPECT_LT(sparkArea(), width * height / 6.0) << "the sparks' parts are much of the picture";
    // Sparks that do not glow are drawn over the picture kept before them, not with all that
    // lies beneath; the parts drawn before leave them out.
    ASSERT_FALSE(BandMotion::SparksGlow());
    for (const RegionPart& p : PartsDrawnAnewByLoop()) {
        if (p.shows.empty()) EXPECT_FALSE(p.beneath) << "the sparks' part is drawn with what lies beneath";
        else EXPECT_FALSE(p.leftOut.empty()) << "a part before the sparks' draws them too";
    }
    const std::string look = videos ? "default" : "sparks-alone";
    const Image shown = KeepShot(ReadWindow(), "sparks-parts-" + look);
    const Image whole = KeepShot(ReadFrame(), "sparks-whole-" + look);
    int worst = 0;
    const double psnr = Psnr(shown, whole, worst);
    std::printf("%s: against the whole picture PSNR %.2f dB, largest step %d\n", look.c_str(), psnr, worst);
    EXPECT_GE(psnr, 38.0);
    EXPECT_LE(worst, 12) << "a spark or its glow drawn where it no longer is";
}

INSTANTIATE_TEST_SUITE_P(Looks, HeldKeysSparks, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Default" : "SparksAlone");
                         });

}  // namespace
