// The sample piece at 1080p with the default settings, as a user sees it after the welcome's
// Enter: the picture of a moment with notes lit. When TONELUME_UI_SHOTS names a folder the
// frames are kept there for looking at them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/scene.h"
#include "support/scene_harness.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// Peak signal to noise of `b` against `a` over red, green and blue, in dB.
double Psnr(const Image& a, const Image& b) {
    double sum = 0;
    long n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (i % 4 == 3) continue;
        const double d = double(a.pixels[i]) - double(b.pixels[i]);
        sum += d * d;
        ++n;
    }
    const double mse = sum / double(std::max(n, 1L));
    return mse <= 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The glow's finest level for every frame drawn from now on: 2 is its full form, 4 the cheaper.
void GlowDownsample(int downsample) {
    for (PostProcessVolume* v : PostProcessVolume::All())
        if (v->profile) v->profile->downsample = downsample;
}

class SceneLook : public SceneHarness {
  protected:
    static void SetUpTestSuite() { OpenWindow(1920, 1080); }

    // Started, Enter clicked, the settings window put away, the sample piece some seconds in.
    void PlaySamplePiece() {
        StartProgram(false);
        Frame(5);
        Click(GameObject::Find("EnterAppButtonPanelButton").Get());
        Frame(10);
        ASSERT_FALSE(scene->UIManager->HelpClass) << "Enter closes the welcome";
        KeepShot(ReadFrame(), "settings-window");
        // The picture is looked at without the settings window, at a size above the headless display's.
        stepChecks.Waive(StepChecks::ControlsShown);
        stepChecks.Waive(StepChecks::WindowFits);
        if (scene->UIManager->SettingsPanelOpen) scene->UIManager->CloseSettingsPanel(false);
        // Start-up goes full screen, which the offscreen display makes 1024x768.
        window_->SetFullscreen(false);
        Resize(1920, 1080);
        ASSERT_EQ(window_->DrawableWidth(), 1920);
        int piece = -1;
        for (size_t i = 0; i < scene->piecesList.size(); ++i)
            if (scene->piecesList[i].MIDIFile == "Bach - Prelude in C Major.mid") piece = static_cast<int>(i);
        ASSERT_GE(piece, 0) << "the sample piece is in the library";
        scene->StartCoroutine(scene->ChangePieceTo(piece, false));
        ASSERT_TRUE(RunUntil([&] { return scene->selectedPieceIndex == piece && !hub->loading && hub->MIDILoaded; }));
        hub->StartCoroutine(hub->StartTrack());
        ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
        RunFor(scene->MIDIStartTimeBuffer + 4);
    }
};

// The white keys under no note show the key colour lit as the scene lights it, in linear light
// and written out sRGB-encoded: a light grey, not the dim one a gamma-space mix gave.
TEST_F(SceneLook, TheSamplePieceAtTenEightyDrawsInLinearLight) {
    PlaySamplePiece();
    ASSERT_FALSE(HasFatalFailure());
    const Image frame = ReadFrame();
    KeepShot(frame, "sample-piece-1080p");
    ASSERT_EQ(frame.width, 1920);
    const Camera& camera = *scene->mainCamera;
    const KeyboardAnimation& keys = *KeyboardAnimation::Instance;
    const int height = frame.height;
    auto row = [&](float worldY) { return height - static_cast<int>(camera.WorldToScreenPoint({0, worldY, 0}).y); };
    const int bottom = row(keys.keyboardTop - scene->keyboardHeight), top = row(keys.keyboardTop);
    ASSERT_GT(bottom - top, 20);
    // The lowest part of the white keys, where no black key reaches: the most common level there
    // is the unlit white key.
    int counts[256] = {};
    for (int y = bottom - (bottom - top) / 4; y < bottom - 2; ++y)
        for (int x = 0; x < frame.width; ++x) ++counts[frame.At(x, y)[1]];
    const int common = int(std::max_element(counts, counts + 256) - counts);
    EXPECT_GT(common, 150) << "an unlit white key";
}

// The glow drawn the cheaper way, from quarter size, against the same frames drawn the full
// way: still and in motion (frames a fifteenth of a second apart, notes falling and sparks
// rising), every frame within 38 dB of its reference.
TEST_F(SceneLook, TheCheaperGlowStaysWithinToleranceOfTheFullOne) {
    PlaySamplePiece();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(PostProcessVolume::All().empty());
    ASSERT_GT(Camera::main()->EffectiveBloom().intensity, 0) << "the default look glows";
    double worst = 99;
    for (int k = 0; k < 6; ++k) {
        if (k) RunFor(1.0 / 15);
        GlowDownsample(2);
        const Image full = ReadFrame();
        GlowDownsample(4);
        const Image cheap = ReadFrame();
        ASSERT_EQ(full.pixels.size(), cheap.pixels.size());
        const double psnr = Psnr(full, cheap);
        worst = std::min(worst, psnr);
        EXPECT_GE(psnr, 38.0) << "frame " << k;
        if (k == 0) {
            KeepShot(full, "glow-full");
            KeepShot(cheap, "glow-cheap");
        }
    }
    RecordProperty("worst_psnr_db", std::to_string(worst));
    std::printf("worst PSNR %.2f dB\n", worst);
}

}  // namespace
