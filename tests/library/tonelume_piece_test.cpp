/*
 * Checks the piece record from three sides: the values a fresh object starts with, the size and
 * order of its field table, and what a clone carries over. The tests share no state; each builds
 * its own piece or reads the static field table. The clone test fills a source, copies it, changes
 * the copy and then goes back to the source, so a list shared between the two would show up there.
 */
#include <gtest/gtest.h>

#include "library/TonelumePiece.h"

TEST(TonelumePiece, NewPieceCarriesThePieceDefaults) {
    TonelumePiece piece;
    EXPECT_EQ(piece.Title, "New Piece");
    EXPECT_EQ(piece.Composer, "");
    EXPECT_EQ(piece.PitchColors.size(), 13u);
    EXPECT_EQ(piece.GradientColors.size(), 8u);
    EXPECT_EQ(piece.GradientPoints.size(), 8u);
    EXPECT_EQ(piece.TrackColors.size(), 8u);
    EXPECT_EQ(piece.TrackDividePoints, (IntArray{44, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(piece.AudioSoundOn, -1);
    EXPECT_EQ(piece.MIDISoundOn, -1);
    EXPECT_TRUE(piece.VideoSoundOn);
    EXPECT_EQ(piece.SaveVersion, 4);
    EXPECT_FALSE(piece.BackgroundType.has_value());
    EXPECT_FALSE(piece.BackgroundChangesColor);
    EXPECT_EQ(piece.VideoPositionTopBottom, 50.0f);
    EXPECT_EQ(piece.TextureLight2AngleX, 20.0f);
    EXPECT_EQ(piece.TextureLight2AngleY, -20.0f);
    EXPECT_EQ(piece.NoteTextureContrast, 0.75f);
    EXPECT_EQ(piece.VideoScale, 100.0f);
    EXPECT_TRUE(piece.ColorModeSaved.empty());
    EXPECT_TRUE(piece.PitchColorsSaved.empty());
    EXPECT_TRUE(piece.TrackDividePointsSaved.empty());

    // Value 0.84 for the second pitch and gradient colour, the key and saber colours; grey last gradient.
    float h, s, v;
    // Brightness is read back through HSV, so these colours may differ in hue and saturation. The
    // tolerance absorbs float rounding in the conversion.
    for (const Color& c : {piece.PitchColors[1], piece.GradientColors[1], piece.KeyColor, piece.SaberColor}) {
        Color::RGBToHSV(c, h, s, v);
        EXPECT_NEAR(v, 0.84f, 1e-6f);
    }
    Color::RGBToHSV(piece.PitchColors[0], h, s, v);
    EXPECT_NEAR(v, 0.77f, 1e-6f);
    Color::RGBToHSV(piece.GradientColors[7], h, s, v);
    // Zero saturation alone makes a colour grey, so the hue left in h carries no meaning and is
    // not tested.
    EXPECT_EQ(s, 0.0f);
}

TEST(TonelumePiece, FieldNamesFollowThePieceOrder) {
    const auto& names = TonelumePiece::FieldNames();
    // Stops the test on a wrong count, because the reads below index up to 112, the last valid
    // position.
    ASSERT_EQ(names.size(), 113u);
    EXPECT_EQ(names[0], "Title");
    EXPECT_EQ(names[9], "BackgroundType");
    EXPECT_EQ(names[29], "ColorModeSaved");
    EXPECT_EQ(names[49], "SaveVersion");
    EXPECT_EQ(names[57], "BackgroundImageFile");
    EXPECT_EQ(names[82], "VideoSoundOn");
    EXPECT_EQ(names[83], "NoteTextureFile");
    EXPECT_EQ(names[112], "TextureLightAmbient");
    EXPECT_EQ(TonelumePiece::Fields().Size(), 113u);
    EXPECT_FALSE(TonelumePiece::Fields().Has("NoteTextureOn"));
}

TEST(TonelumePiece, CloneSharesNothingAndKeepsEveryField) {
    TonelumePiece source;
    source.Title = "Etude";
    source.SaveVersion = 6;
    source.NoteTextureHue = 0.25f;
    // Has more digits than a cloned array keeps: 1234.5678 comes back as 1234.568, while 0.5
    // returns unchanged.
    source.GradientPoints[1] = 1234.5678f;
    for (int i = 0; i < 3; ++i) {
        source.PitchColorsSaved.push_back(source.PitchColors);
        source.GradientPointsSaved.push_back({0.5f, 1234.5678f});
        source.ColorSaveTimes.push_back(static_cast<float>(i));
    }

    TonelumePiece copy = source.Clone();
    EXPECT_EQ(copy.Title, "Etude");
    EXPECT_EQ(copy.SaveVersion, 6);
    EXPECT_EQ(copy.NoteTextureHue, 0.25f);
    EXPECT_FALSE(copy.BackgroundType.has_value());
    EXPECT_EQ(copy.PitchColorsSaved.size(), 3u);
    EXPECT_EQ(copy.ColorSaveTimes.size(), 3u);
    // Array floats pass through seven significant digits.
    EXPECT_EQ(copy.GradientPoints[1], 1234.568f);
    EXPECT_EQ(copy.GradientPointsSaved[2][1], 1234.568f);
    EXPECT_EQ(copy.GradientPointsSaved[2][0], 0.5f);

    copy.PitchColorsSaved[0][0] = Color(0, 0, 0, 0);
    copy.GradientPoints[0] = 9;
    EXPECT_EQ(source.PitchColorsSaved[0][0], source.PitchColors[0]);
    EXPECT_EQ(source.GradientPoints[0], 0.0f);
    // The rounding touches the copy alone; the source still holds the full value after cloning.
    EXPECT_EQ(source.GradientPoints[1], 1234.5678f);

    // The unset optional was cloned above; this covers one that holds a value.
    source.BackgroundType = "singleColor";
    EXPECT_EQ(source.Clone().BackgroundType, "singleColor");
}
