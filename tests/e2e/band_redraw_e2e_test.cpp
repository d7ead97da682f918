// A frame in which only the saber band moved is drawn anew only where the band lies, over the
// picture kept from the last whole frame, and where the note texture's video moved besides, where
// the notes showing it lie: what the loop leaves in the window then is the whole picture of the
// same moment.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "app/FrameLoop.h"
#include "platform/media/video.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// The paused main screen at 1080p with the settings window, the saber on: the picture the loop
// leaves after drawing only the band anew, against the whole picture of the same moment.
// The band's look: as it starts, as bright as its intensity, colour and opacity go, or with the
// glow off (the band drawn then by the one camera that draws everything); the note texture off, or
// on as in the default look; and run until the saber's video came round, its band then copied
// from the part drawn with the same frame before.
struct Look {
    const char* name;
    bool brightest;
    bool glowOff;
    bool noteTexture = false;
    bool again = false;
};

class BandRedraw : public SceneHarness, public testing::WithParamInterface<Look> {
  protected:
    static void SetUpTestSuite() { OpenWindow(1920, 1080); }
};

TEST_P(BandRedraw, ABandDrawnAnewOverTheKeptPictureMatchesTheWholePicture) {
    StartProgram(false);
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    ASSERT_TRUE(RunUntil([&] { return keyboard->saberVideoLoaded && !keyboard->loadingSaberVideo; }));
    if (GetParam().noteTexture) {
        ASSERT_TRUE(scene->NoteTextureOn) << "the default look has the note texture";
        ASSERT_TRUE(RunUntil([&] { return keyboard->noteTextureLoaded && !keyboard->loadingNoteTexture; }));
    } else {
        scene->NoteTextureOn = false;
        scene->UIManager->ToggleNoteTexture(true);
    }
    Click(GameObject::Find("EnterAppButtonPanelButton").Get());
    Frame(3);
    ASSERT_TRUE(scene->UIManager->SettingsPanelClass) << "the settings window opened";
    // Start-up goes full screen, which the offscreen display makes 1024x768.
    window_->SetFullscreen(false);
    Resize(1920, 1080);
    ASSERT_EQ(window_->DrawableWidth(), 1920);
    if (GetParam().brightest) {
        scene->SaberBrightness = 2;
        scene->SaberBrightnessColor = 2;
        scene->SaberOpacity = 100;
        scene->UIManager->SetOverlayColor();
        keyboard->UpdateSaberProperties();
    }
    if (GetParam().glowOff) {
        scene->BloomOn = false;
        scene->SetBloom(1);
        ASSERT_FALSE(scene->mainCamera->postProcessing);
    }
    if (GetParam().noteTexture && !GetParam().again) {
        // From the part of the texture's loop where its pictures brighten and darken the notes the
        // most, and with them the glow around the notes, as far out as it changes visibly. (Run
        // until the loop comes round, the parts copied again are of any part of it.)
        const VideoPlayer* texture = keyboard->ShownNoteTexturePlayer();
        ASSERT_TRUE(texture);
        ASSERT_TRUE(RunUntil([&] { return texture->frame() >= 70 && texture->frame() < 90; }, 20.0))
            << "the note texture's video did not reach its 70th picture";
    }
    StepClockEveryFrame(1.0 / 60);
    const Image earlier = ReadFrame();
    // The loop until it has drawn several band pictures, the last of them just now (with the
    // notes drawn anew in it, where the note texture is on). The videos' decoders run on their own
    // threads' time, so the wait is for their pictures, bounded in real time.
    const long band0 = BandFramesDrawnByLoop();
    long drawnSeen = FramesDrawnByLoop(), bandSeen = band0, againSeen = PartsCopiedAgain();
    // Again: every part of the last band picture was copied (none, else).
    bool lastWasBand = false, lastWasAgain = false;
    auto notesDrawnAnew = [] {
        for (const RegionPart& part : PartsDrawnAnewByLoop())
            if (part.beneath) return true;
        return false;
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(runLimit);
    RunFrameLoop(*window_, 0, {}, [&] {
        if (FramesDrawnByLoop() != drawnSeen) {
            lastWasBand = BandFramesDrawnByLoop() != bandSeen;
            const long copied = PartsCopiedAgain() - againSeen;
            lastWasAgain = copied > 0 && copied == long(PartsDrawnAnewByLoop().size());
            if (copied > 0 && !lastWasAgain) lastWasBand = false;  // neither
        }
        drawnSeen = FramesDrawnByLoop();
        bandSeen = BandFramesDrawnByLoop();
        againSeen = PartsCopiedAgain();
        const bool done = lastWasBand && bandSeen - band0 >= 20 && (!GetParam().noteTexture || notesDrawnAnew()) &&
                          lastWasAgain == GetParam().again;
        return done || std::chrono::steady_clock::now() > limit;
    });
    ASSERT_TRUE(lastWasBand) << "no band picture drawn";
    ASSERT_EQ(lastWasAgain, GetParam().again) << "the band's parts copied as drawn before";
    // The band's one draw stands in only while a part is drawn anew: whole pictures keep the two.
    EXPECT_EQ(keyboard->keyboardSaberRenderer->sharedMaterials().size(), 2u);
    const std::optional<Rect> region = BandMotion::Region(1920, 1080);
    ASSERT_TRUE(region);
    EXPECT_LT(region->height, 1080 / 3) << "the band is a part of the picture";
    // Only where the band's picture is lit is it drawn anew: its black rows add nothing. The
    // notes showing the note texture are a part of their own, a small one.
    const std::vector<RegionPart> parts = PartsDrawnAnewByLoop();
    const RegionPart* bandPart = nullptr;
    const RegionPart* notesPart = nullptr;
    for (const RegionPart& part : parts) (part.beneath ? notesPart : bandPart) = &part;
    if (bandPart) {
        const Rect& anew = bandPart->rect;
        EXPECT_GT(anew.height, 0);
        EXPECT_LT(anew.height, region->height * 0.8f) << "the band's black rows are drawn anew";
        EXPECT_GE(anew.y, region->y);
        EXPECT_LE(anew.yMax(), region->yMax());
    }
    if (GetParam().noteTexture) {
        ASSERT_TRUE(notesPart) << "the notes were not drawn anew";
        EXPECT_LT(notesPart->rect.width * notesPart->rect.height, 1920 * 1080 / 5) << "the notes' part is the picture";
    } else {
        EXPECT_FALSE(notesPart);
        EXPECT_TRUE(bandPart);
    }
    const Image band = KeepShot(ReadWindow(), "band-redrawn");
    const Image whole = KeepShot(ReadFrame(), "band-whole");
    ASSERT_EQ(band.pixels.size(), whole.pixels.size());
    // The band and the notes keep the glow of the last whole picture, and outside their parts the
    // kept picture misses only the change in their far glow: both too faint to see, and no edge
    // where a part ends.
    double sum = 0;
    int worstInside = 0, worstOutside = 0;
    const int top = band.height - int(region->yMax()), bottom = band.height - int(region->y);
    for (int y = 0; y < band.height; ++y)
        for (int x = 0; x < band.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(band.At(x, y)[c]) - int(whole.At(x, y)[c]));
                sum += double(d) * d;
                const int up = band.height - 1 - y;  // rows from the bottom, as the parts count them
                const bool inNotes = notesPart && notesPart->rect.Contains(Vector2{x + 0.5f, up + 0.5f});
                const bool inside =
                    inNotes || (y >= top && y < bottom && x >= int(region->x) && x < int(region->xMax()));
                (inside ? worstInside : worstOutside) = std::max(inside ? worstInside : worstOutside, d);
            }
    EXPECT_GT(ChangedPixels(band, earlier, top, bottom, 8), 100) << "the band moved meanwhile";
    if (notesPart) {
        const int notesTop = band.height - int(notesPart->rect.yMax()), notesBottom = band.height - int(notesPart->rect.y);
        EXPECT_GT(ChangedPixels(band, earlier, notesTop, notesBottom, 8), 100) << "the notes' faces moved meanwhile";
    }
    const double mse = sum / (3.0 * band.width * band.height);
    const double psnr = mse <= 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
    std::printf("band rows %d to %d: against the whole picture PSNR %.2f dB, largest step inside %d, outside %d\n",
                top, bottom, psnr, worstInside, worstOutside);
    EXPECT_GE(psnr, 38.0);
    EXPECT_LE(worstInside, 8) << "the band's glow";
    EXPECT_LE(worstOutside, 3) << "an edge where the band's region ends";
}

INSTANTIATE_TEST_SUITE_P(Looks, BandRedraw, testing::Values(Look{"Default", false, false}, Look{"Brightest", true, false},
                                                         Look{"GlowOff", false, true},
                                                         Look{"NoteTexture", false, false, true},
                                                         Look{"NoteTextureGlowOff", false, true, true},
                                                         Look{"Again", false, false, false, true},
                                                         Look{"BrightestAgain", true, false, false, true},
                                                         Look{"NoteTextureAgain", false, false, true, true}),
                         [](const testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

}  // namespace
