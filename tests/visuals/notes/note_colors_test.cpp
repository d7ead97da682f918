/*
 * Checks note colours on three levels: plain colour arithmetic, the values written into a note's
 * property block, and the overlay texture and shader globals that notes share. The arithmetic
 * tests need no scene and mostly compare hue, saturation and value. The scene tests choose a
 * colour mode and style, draw or recolour a note and read its block back, since the mode decides
 * whether the note carries its colour itself or leaves it to the overlay. The overlay tests call
 * SetOverlayColor several times on one object, and there the order of calls matters because an
 * unchanged gradient is kept.
 */
#include "notes_scene.h"
#include "visuals/notes/NoteColorMath.h"
#include "visuals/notes/NoteOverlayColors.h"

namespace notestest {
namespace {

// ToHSV gives the hue as a fraction of the colour circle; times 360 it reads in degrees.
float Hue(Color c) {
    return notecolor::ToHSV(c).h * 360;
}

// Between velocities 0 and 85 the hue falls from 250 to 60 degrees, and halfway, at 42.5, it is
// (250 + 60) / 2 = 155. From 85 to 127 it falls the remaining 60 degrees to red.
TEST(NoteColorMath, VelocityHuesRunFromBlueVioletToRed) {
    struct Case {
        float velocity, hue;
    } cases[] = {{0, 250}, {85, 60}, {127, 0}, {42.5f, 155}};
    for (const Case& c : cases) EXPECT_NEAR(Hue(notecolor::VelocityColor(c.velocity, false)), c.hue, 0.05f);
    // With the flag set, the velocity colour gets the same pale saturation of 0.2 that
    // SelectionColor gives to pure red.
    EXPECT_NEAR(notecolor::ToHSV(notecolor::VelocityColor(64, true)).s, 0.2f, 1e-5f);
    EXPECT_NEAR(notecolor::ToHSV(notecolor::SelectionColor(Color(1, 0, 0, 1))).s, 0.2f, 1e-5f);
}

TEST(NoteColorMath, BalancedColoursDarkenGreensAndBrightenBlues) {
    struct Case {
        // Hue 200 lies on a slope between two levels: 0.85 - 0.1 * 10 / 30 is about 0.817, a third
        // of the way down from 0.85 to the 0.75 of the greens.
        float hue, value;
    } cases[] = {{200, 0.85f - 0.1f * 10 / 30}, {250, 0.98f}, {300, 0.85f}, {100, 0.75f}, {10, 0.85f}};
    for (const Case& c : cases) {
        const notecolor::HSV b = notecolor::ToHSV(notecolor::BalanceColor(Color::HSVToRGB(c.hue / 360, 1, 1)));
        EXPECT_NEAR(b.v, c.value, 1e-3f) << c.hue;
        EXPECT_NEAR(b.s, 0.85f, 1e-4f) << c.hue;
    }
}

TEST(NoteColorMath, BrightnessFillsTheValueFirstThenWashesOutTheSaturation) {
    // 0.8 * 1.5 = 1.2 is more than the value can hold, so it stops at 1 and the saturation gives
    // way, from 1 to 0.6. Darkening has no such limit: 0.8 * 0.5 = 0.4 and the saturation stays.
    const notecolor::HSV up = notecolor::ToHSV(notecolor::GetColorWithBrightness(Color::HSVToRGB(0.3f, 1, 0.8f), 1.5f));
    EXPECT_NEAR(up.v, 1, 1e-5f);
    EXPECT_NEAR(up.s, 0.6f, 1e-5f);
    const notecolor::HSV down = notecolor::ToHSV(notecolor::GetColorWithBrightness(Color::HSVToRGB(0.3f, 1, 0.8f), 0.5f));
    EXPECT_NEAR(down.v, 0.4f, 1e-5f);
    EXPECT_NEAR(down.s, 1, 1e-5f);
}

TEST(NoteColorMath, EightBitChannelsClampAndRoundHalfToEven) {
    EXPECT_EQ(notecolor::To8Bit(-1), 0);
    EXPECT_EQ(notecolor::To8Bit(2), 255);
    EXPECT_EQ(notecolor::To8Bit(0.5f), 128);  // 127.5 rounds to the even 128
    // This case tells the rounding rules apart: 2.5 goes to the even 2, where rounding half up
    // would give 3. For 127.5 both rules give 128.
    EXPECT_EQ(notecolor::To8Bit(2.5f / 255), 2);
}

TEST(NoteColorMath, GradientsCapTheirKeysAndRepeatTheLastColour) {
    std::string error, warning;
    std::vector<Color> ten(10, Color(1, 0, 0, 1));
    // Too many colours only bring a warning, while none at all is an error. Either message pointer
    // may be null, as the calls below show.
    notecolor::BuildGradient(ten, 10, std::vector<float>(10, 0), &error, &warning);
    EXPECT_EQ(warning, "Too many colors! maximum is 8, assigned: 10");
    notecolor::BuildGradient({}, 2, {}, &error, nullptr);
    EXPECT_EQ(error, "No colors assigned");
    // Two colours for three keys give red at 0, blue at 0.5 and blue again at 1. A quarter of the
    // way along is therefore halfway from red to blue, 0.5 of each.
    const auto g = notecolor::BuildGradient({Color(1, 0, 0, 1), Color(0, 0, 1, 1)}, 3, {0, 0.5f, 1}, nullptr, nullptr);
    EXPECT_EQ(g.Evaluate(1), Color(0, 0, 1, 1)) << "the third key repeats the last colour";
    const Color mid = g.Evaluate(0.25f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
}

class NoteColors : public NotesScene {
  protected:
    // A property missing from the block comes back as -1 in all channels. No real colour has that,
    // so a value that was never written can't pass for black or transparent.
    Color Block(Renderer* r, const char* name) {
        const ShaderValue* v = r->propertyBlock().Find(Shader::PropertyToID(name));
        return v ? Color(v->v.x, v->v.y, v->v.z, v->v.w) : Color(-1, -1, -1, -1);
    }
};

TEST_F(NoteColors, TrackColoursFallBackToTheFirstOutsideTheirLimit) {
    scene->ColorMode = "track";
    scene->TrackColorMode = "track";
    scene->TrackColors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1),
                          Color(0, 1, 1, 1), Color(1, 0, 1, 1), Color(0.5f, 0, 0, 1), Color(0, 0.5f, 0, 1)};
    // Eight colours are listed but only the first four count, so tracks 7 and -1 both get colour
    // 0. Random track colours use their own limit of 8, which lets track 7 through.
    scene->NumberOfTracks = 4;
    EXPECT_EQ(na->GetPitchColor(10, 2), scene->TrackColors[2]);
    EXPECT_EQ(na->GetPitchColor(10, 7), scene->TrackColors[0]);
    EXPECT_EQ(na->GetPitchColor(10, -1), scene->TrackColors[0]);
    scene->RandomTrackColorOn = true;
    scene->RandomNumberOfChannels = 8;
    EXPECT_EQ(na->GetPitchColor(10, 7), scene->TrackColors[7]);
    scene->TrackColorMode = "dividePoint";
    // With a divide point the pitch decides and the track, 5 here, plays no part. The point itself
    // belongs to the upper side: 39 gets the first colour and 40 the second.
    scene->TrackDividePoints = {40};
    EXPECT_EQ(na->GetPitchColor(39, 5), scene->TrackColors[0]);
    EXPECT_EQ(na->GetPitchColor(40, 5), scene->TrackColors[1]);
}

TEST_F(NoteColors, TexturedAndGradientBarNotesStayNeutralUnderTheOverlay) {
    // A bare note that was never drawn is enough, since the colour follows from the scene and the
    // note's fields.
    Note n;
    n.pitch = 3;
    scene->ColorMode = "gradient";
    scene->NoteStyle = "outline";
    EXPECT_EQ(na->GetNoteColor(n), Color(0.5f, 0.5f, 0.5f, 1));
    scene->NoteDimensions = "3D";
    EXPECT_EQ(na->GetNoteColor(n), Color(0, 0, 0, 0));
    scene->ColorMode = "twelveColor";
    EXPECT_EQ(na->GetNoteColor(n), scene->PitchColors[3]);
}

TEST_F(NoteColors, PerNoteAndOverlayColouringWriteTheirOwnValues) {
    scene->ColorMode = "singleColor";
    scene->KeyColor = Color(0.2f, 0.4f, 0.6f, 1);
    scene->NoteOpacity = 0.8f;
    Note* n = Draw(60);
    // The colour comes from KeyColor, but its alpha is the note opacity of 0.8.
    EXPECT_EQ(Block(n->noteSpriteRenderer.Get(), "_BaseColor"), Color(0.2f, 0.4f, 0.6f, 0.8f));
    scene->NoteTextureOn = true;  // single colour with the texture on is overlay colouring
    na->SetNoteColor(*n, 1, 0, -1);
    // Under overlay colouring the note's own value is white with alpha 0, and neither KeyColor nor
    // the opacity shows in it any more.
    EXPECT_EQ(Block(n->noteSpriteRenderer.Get(), "_BaseColor"), Color(1, 1, 1, 0));
    n->Selected = true;
    na->SetNoteColor(*n, 1, 0, -1);
    EXPECT_FLOAT_EQ(n->noteSpriteRenderer->propertyBlock().Find(Shader::PropertyToID("_Selected"))->v.x, 1);
}

TEST_F(NoteColors, EditorNotesShowTheirVelocity) {
    scene->MIDIEditingOn = true;
    Note* n = Draw(60, 0);
    // Velocity 0 gives hue 250, as in the table of VelocityHuesRunFromBlueVioletToRed. The editing
    // mode has to be on before the note is drawn.
    EXPECT_NEAR(Hue(Block(n->noteSpriteRenderer.Get(), "_BaseColor")), 250, 0.05f);
    EXPECT_NEAR(notecolor::ToHSV(Block(n->noteSpriteRenderer.Get(), "_SelectedNoteColor")).s, 0.2f, 1e-5f);
}

TEST_F(NoteColors, CircleTracesFadeInThenOutAndRecolouringHidesThem) {
    scene->NoteStyle = "blurredCircle";
    Note* n = Draw(60);
    // The opacity climbs to 0.92 over the first 6 of age and falls over the next 5. Age 3 gives
    // 0.92 * 3 / 6 = 0.46, and so does 8.5, halfway down; at 12 the line has run on to 0.92 - 0.92
    // * 6 / 5 = -0.184.
    n->age = 3;
    EXPECT_NEAR(na->GetNoteTraceOpacity(*n, 0), 0.92f * 3 / 6, 1e-6f);
    n->age = 8.5f;
    EXPECT_NEAR(na->GetNoteTraceOpacity(*n, 0), 0.92f - 0.92f * 2.5f / 5, 1e-6f);
    n->age = 12;
    EXPECT_LT(na->GetNoteTraceOpacity(*n, 0), 0) << "not clamped below zero";
    // At age 1 the opacity is 0.92 / 6, about 0.15, so the trace is visible before the recolouring
    // takes it to 0.
    n->age = 1;
    na->SetCircleNoteColor(*n);
    EXPECT_GT(Block(n->traceSpriteRenderer.Get(), "_BaseColor").a, 0);
    na->SetAllNotesColor();
    EXPECT_EQ(Block(n->traceSpriteRenderer.Get(), "_BaseColor").a, 0);
}

TEST_F(NoteColors, CircleLabelsTakeEightBitColours) {
    scene->NoteStyle = "clearCircle";
    scene->NoteLabelsOn = true;
    scene->ColorMode = "singleColor";
    scene->KeyColor = Color(0.5f, 0.25f, 1, 1);
    scene->NoteOpacity = 1;
    scene->NoteLabelOpacity = 50;
    Note* n = Draw(60);
    ASSERT_TRUE(n->labelComponent);
    na->SetNoteColor(*n, 1, 0, 1);
    // Channels are rounded to whole steps of 255: 0.5 is 127.5 and becomes 128, 0.25 is 63.75 and
    // becomes 64. The label opacity is a percentage, so 50 also ends at 128.
    const Color c = n->labelComponent->color;
    EXPECT_FLOAT_EQ(c.r, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 64 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
}

}  // namespace
}  // namespace notestest

namespace notestest {
namespace {

class OverlayColors : public NotesScene {};

TEST_F(OverlayColors, PerNoteModesUseAWhiteOverlayAndGradientsBuildOnlyWhenChanged) {
    // The test uses an object of its own, so that what it has built so far is known at every step.
    NoteOverlayColors o;
    scene->ColorMode = "twelveColor";
    scene->NoteTextureOn = false;
    o.SetOverlayColor(*scene);
    EXPECT_EQ(Shader::GetGlobalFloat("_TwelveColorBlending"), 1);
    EXPECT_TRUE(Shader::IsKeywordEnabled("_PERNOTECOLOR"));
    EXPECT_EQ(Shader::GetGlobalTexture("_NoteColorTex"), Texture::White());
    // Bloom darkens the notes' base colour: an intensity of 2 gives 1 - 0.3 = 0.7, and from about
    // 3.33 on the factor rests at 0.5.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_AlbedoFactor"), scene->GlowMasterOn && scene->BloomOn
                                                                 ? std::max(1 - 0.15f * scene->BloomIntensity, 0.5f)
                                                                 : 1.0f);
    scene->ColorMode = "gradient";
    scene->isCreatingVideo = false;
    o.SetOverlayColor(*scene);
    ASSERT_TRUE(o.overlayTexture);
    EXPECT_EQ(o.overlayTexture->width(), 591);
    EXPECT_EQ(o.overlayTexture->height(), 591);
    EXPECT_EQ(Shader::GetGlobalFloat("_TwelveColorBlending"), 0);
    EXPECT_FALSE(Shader::IsKeywordEnabled("_PERNOTECOLOR"));
    EXPECT_EQ(Shader::GetGlobalTexture("_NoteColorTex"), o.overlayTexture);
    auto first = o.overlayTexture;
    o.SetOverlayColor(*scene);
    EXPECT_EQ(o.overlayTexture, first) << "an unchanged gradient is kept";
    // One colour changes while the number of colours and their points stay, and that alone must
    // bring a new texture.
    scene->GradientColors[0] = Color(0.1f, 0.9f, 0.3f, 1);
    o.SetOverlayColor(*scene);
    EXPECT_NE(o.overlayTexture, first);
    scene->isCreatingVideo = true;
    auto during = o.overlayTexture;
    o.SetOverlayColor(*scene);
    EXPECT_NE(o.overlayTexture, during) << "a video render always rebuilds, at the view's aspect";
    EXPECT_NEAR(float(o.overlayTexture->width()) / o.overlayTexture->height(),
                scene->sceneWidth / scene->animationHeight, 0.01f);
}

TEST_F(OverlayColors, VerticalGradientsRunFromTheBottomRow) {
    scene->GradientColors = {Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
    scene->GradientPoints = {0, 1};
    scene->NumberOfGradientColors = 2;
    auto t = NoteOverlayColors::GenerateGradient(*scene, &scene->GradientColors, TextureWrapMode::Clamp,
                                                 FilterMode::Point, 500, false, -1, "vertical", nullptr);
    ASSERT_TRUE(t);
    // The pixels are stored from the bottom row up, so the first one belongs to the bottom and the
    // last one to the top.
    const Color32 bottom = t->pixels32().front(), top = t->pixels32().back();
    EXPECT_EQ(bottom.r, 255);
    EXPECT_EQ(bottom.b, 0);
    EXPECT_GT(top.b, 250);
    // Without a list of colours the result is no texture, even when there is no place for an error
    // message.
    EXPECT_FALSE(NoteOverlayColors::GenerateGradient(*scene, nullptr, TextureWrapMode::Clamp, FilterMode::Point, 500,
                                                     false, -1, "", nullptr));
}

}  // namespace
}  // namespace notestest
