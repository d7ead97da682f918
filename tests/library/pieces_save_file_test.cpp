/*
 * Checks how pieces are stored as XML and read back. A piece goes through PieceRecord::FromPiece
 * into a TonelumeSave, which becomes text or a file; FromXml or Load and then ToPiece bring it
 * back. The tests fix the written order and defaults, the fields that depend on the stored version
 * or on a leading field, and the split between input that throws and input that is replaced by a
 * default and listed in Faults. Colours are stored as hue, saturation, value and alpha, so those
 * that made a round trip are compared with a tolerance.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "library/PieceRecord.h"
#include "library/TonelumePiece.h"
#include "library/TonelumeSave.h"
#include "settings/ColorSaveRecord.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) { return std::string(TONELUME_FIXTURES) + "/pieces/" + name; }

// Converts through ToPiece, so the tests see the piece the program would work with and not the raw
// record; order is kept.
std::vector<TonelumePiece> Read(const TonelumeSave& save) {
    std::vector<TonelumePiece> pieces;
    for (const PieceRecord& r : save.Pieces) pieces.push_back(r.ToPiece());
    return pieces;
}

// Takes zero or more Piece elements and supplies the root around them.
std::vector<TonelumePiece> ReadText(const std::string& pieces) {
    return Read(TonelumeSave::FromXml("<TonelumeSave><Pieces>" + pieces + "</Pieces></TonelumeSave>"));
}

// HSVToRGB takes no alpha here, so it is set afterwards.
Color Hsva(float h, float s, float v, float a = 1) {
    Color c = Color::HSVToRGB(h, s, v);
    c.a = a;
    return c;
}

// The tolerance absorbs the rounding of a trip from red, green and blue to hue, saturation and
// value and back.
void ExpectColorNear(const Color& a, const Color& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.r, b.r, tolerance);
    EXPECT_NEAR(a.g, b.g, tolerance);
    EXPECT_NEAR(a.b, b.b, tolerance);
    EXPECT_NEAR(a.a, b.a, tolerance);
}

// The attribute names of each Piece start tag, in order.
std::vector<std::vector<std::string>> PieceAttributeNames(const std::string& xml) {
    std::vector<std::vector<std::string>> pieces;
    // The word boundary keeps the enclosing Pieces tag from matching. The match ends at the first
    // ">", so attribute values must not contain a bare one.
    std::regex tag("<Piece\\b([^>]*)>");
    std::regex attribute("([A-Za-z0-9]+)=\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator(); ++it) {
        // Copied into a named string because the inner iterator keeps positions within it; a
        // temporary would be gone while the loop still runs.
        std::string body = (*it)[1];
        std::vector<std::string> names;
        for (auto a = std::sregex_iterator(body.begin(), body.end(), attribute); a != std::sregex_iterator(); ++a)
            names.push_back((*a)[1]);
        pieces.push_back(names);
    }
    return pieces;
}

}  // namespace

TEST(PieceRecord, DefaultsAreTheStoredForm) {
    PieceRecord r;
    EXPECT_EQ(r.Title, "Untitled Piece");
    EXPECT_EQ(r.Composer, "Unknown Composer");
    EXPECT_EQ(r.SaveVersion, 5);
    EXPECT_TRUE(r.NoteTextureOn);
    // A fresh record has an empty type, while a piece can have none at all, and the two are
    // written differently.
    EXPECT_EQ(r.BackgroundType, "");
    // Hue, saturation, value and alpha, not red, green and blue.
    EXPECT_EQ(r.KeyColor, (FloatArray{0.6f, 0.87f, 0.9f, 1}));
    EXPECT_EQ(r.GradientColor1, (FloatArray{0.72f, 0.87f, 1, 1}));
    // Seven points are stored although a piece holds eight; reading adds the last one.
    EXPECT_EQ(r.GradientPoints, (FloatArray{0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(r.TrackDividePoints, (IntArray{44, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(r.AtonalAccidentals, "♭");
    EXPECT_TRUE(r.PitchColorsSaved.empty());
}

TEST(TonelumeSave, WritesEveryFieldInDeclaredOrder) {
    TonelumeSave save;
    TonelumePiece piece;
    // A version other than the written one, to show that the piece's own number does not reach the
    // file.
    piece.SaveVersion = 2;
    piece.BackgroundType = "image";
    save.Pieces.push_back(PieceRecord::FromPiece(piece));
    save.Pieces.push_back(PieceRecord::FromPiece(TonelumePiece()));  // BackgroundType absent
    std::string xml = save.ToXml();

    auto names = PieceAttributeNames(xml);
    ASSERT_EQ(names.size(), 2u);
    // The first piece has a background type and gives 121 attributes; the second has none, and the
    // attribute is left out altogether, which gives 120.
    ASSERT_EQ(names[0].size(), 121u);
    EXPECT_EQ(names[1].size(), 120u);
    EXPECT_EQ(names[0][0], "Title");
    // Fixed positions along the list: a field inserted, dropped or moved before one of them shifts
    // it and fails here, even if the total still fits.
    EXPECT_EQ(names[0][10], "BackgroundType");
    EXPECT_EQ(names[0][54], "RandomNumberOfChannels");
    EXPECT_EQ(names[0][55], "Key");
    EXPECT_EQ(names[0][57], "SaveVersion");
    EXPECT_EQ(names[0][120], "TextureLightAmbient");
    EXPECT_EQ(std::count(names[1].begin(), names[1].end(), "BackgroundType"), 0);

    // Whatever the piece's version, the written record is version 5 with the texture switch on.
    EXPECT_NE(xml.find("SaveVersion=\"5\""), std::string::npos);
    EXPECT_EQ(xml.find("SaveVersion=\"2\""), std::string::npos);
    EXPECT_NE(xml.find("NoteTextureOn=\"true\""), std::string::npos);
    EXPECT_NE(xml.find("AtonalAccidentals=\"♭\""), std::string::npos);

    // The eighteen scheme arrays follow as empty elements, in order.
    size_t first = xml.find("<ColorModeSaved />");
    size_t last = xml.find("<RandomNumberOfChannelsSaved />");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    // Both ends and one array between them are checked, so a changed order at either end shows.
    EXPECT_LT(first, xml.find("<PitchColorsSaved />"));
    EXPECT_LT(xml.find("<PitchColorsSaved />"), last);
}

TEST(TonelumeSave, SeveralPiecesReadBackEqual) {
    std::vector<TonelumePiece> pieces(3);
    pieces[0].Title = "Nocturne & <Waltz> \"No. 2\"";
    // An XML reader turns a raw tab in an attribute into a space, so it survives only if it is
    // written as a character reference; the markup characters in the title need escaping likewise.
    pieces[0].Composer = "Anon\tymous";
    pieces[0].MIDIFile = "nocturne.mid";
    pieces[0].TempoBPM = 96.5f;
    pieces[0].AudioSoundOn = 1;
    pieces[0].MIDISoundOn = 0;
    pieces[0].ColorMode = "gradient";
    pieces[0].KeyColor = Hsva(0.3f, 0.5f, 0.7f, 0.25f);
    pieces[0].PitchColors[3] = Hsva(0.9f, 1, 1);
    pieces[0].GradientPoints = {0, 0.125f, 0.5f, 1, 1, 1, 1, 1};
    pieces[0].TrackDividePoints = {30, 50, 70, -1, -1, -1, -1};
    pieces[0].VideoTimeOffset = -12.25f;
    // Plain fixed notation with six decimals would store this as zero.
    pieces[0].TextureLight2AngleY = 1e-7f;
    pieces[0].NoteTextureMirroring = false;
    pieces[0].BackgroundType = "singleColor";
    pieces[1].Title = "Étude ♯";
    pieces[1].VideoSoundOn = false;
    pieces[1].BackgroundImageFile = "sky.png";
    pieces[1].TextureEmbossOn = true;
    // Empty here and absent in the third piece, two states that both read back as an empty string.
    pieces[1].BackgroundType = "";
    // Two schemes give the saved arrays two entries apiece. Many values depend on i, such as 3 and
    // 4 tracks, so swapped or repeated entries are noticed.
    for (int i = 0; i < 2; ++i) {
        TonelumePiece& p = pieces[2];
        p.ColorModeSaved.push_back(i ? "track" : "twelveColor");
        p.ColorSaveTimes.push_back(i * 10.5f);
        p.GradientDirectionSaved.push_back("horizontal");
        p.BackgroundColorSaved.push_back(Hsva(0.1f * i, 0.5f, 0.5f));
        p.BackgroundChangesColorSaved.push_back(i == 1);
        p.KeyColorSaved.push_back(Hsva(0.2f, 0.5f, 0.5f, 0.5f));
        p.SaberColorSaved.push_back(Hsva(0.3f, 0.5f, 0.5f));
        p.CustomSaberColorOnSaved.push_back(i == 0);
        p.PitchColorsSaved.push_back(p.PitchColors);
        p.GradientColorsSaved.push_back(p.GradientColors);
        p.GradientPointsSaved.push_back({0, 0.5f});
        p.TrackColorsSaved.push_back(p.TrackColors);
        p.NumberOfTracksSaved.push_back(3 + i);
        p.NumberOfGradientColorsSaved.push_back(2);
        p.TrackDividePointsSaved.push_back({40 + i});
        p.TrackColorModeSaved.push_back("region");
        p.RandomTrackColorOnSaved.push_back(true);
        p.RandomNumberOfChannelsSaved.push_back(4);
    }

    TonelumeSave save;
    for (const auto& p : pieces) save.Pieces.push_back(PieceRecord::FromPiece(p));
    // The process id keeps test runs that happen at the same time from using one file.
    fs::path file = fs::temp_directory_path() / ("pieces-roundtrip-" + std::to_string(::getpid()) + ".tonelume");
    save.Save(file.string());
    std::vector<TonelumePiece> back = Read(TonelumeSave::Load(file.string()));
    fs::remove(file);

    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(pieces[i].Title);
        // Walks the piece's own field table, so a field added there is compared without a change
        // to this test.
        for (const auto& field : TonelumePiece::Fields().Fields()) {
            // The version does not survive as it was: it is checked on its own after the loop.
            if (field.name == "SaveVersion") continue;
            Value want = field.get(pieces[i]);
            Value got = field.get(back[i]);
            // The thirteenth pitch colour has no attribute of its own; reading fills it with the
            // background colour, whatever the piece held there.
            if (field.name == "PitchColors") std::get<ColorArray>(want)[12] = pieces[i].BackgroundColor;
            // A missing attribute takes the record's default, an empty string, so the difference
            // between absent and empty is lost on the way.
            if (field.name == "BackgroundType" && !pieces[i].BackgroundType) want = std::string();
            SCOPED_TRACE(std::string(field.name));
            // Colours come back through hue, saturation and value.
            std::visit(
                [&](const auto& w) {
                    using T = std::decay_t<decltype(w)>;
                    // Both values come from the same field, so they hold the same type; a mismatch
                    // would throw here.
                    const T& g = std::get<T>(got);
                    if constexpr (std::is_same_v<T, Color>) {
                        ExpectColorNear(g, w);
                    } else if constexpr (std::is_same_v<T, ColorArray>) {
                        // Sizes are asserted before indexing. A failure leaves just this lambda,
                        // so the remaining fields are still compared.
                        ASSERT_EQ(g.size(), w.size());
                        for (size_t k = 0; k < w.size(); ++k) ExpectColorNear(g[k], w[k]);
                    } else if constexpr (std::is_same_v<T, ColorRows>) {
                        ASSERT_EQ(g.size(), w.size());
                        for (size_t k = 0; k < w.size(); ++k) {
                            ASSERT_EQ(g[k].size(), w[k].size());
                            for (size_t j = 0; j < w[k].size(); ++j) ExpectColorNear(g[k][j], w[k][j]);
                        }
                    } else {
                        EXPECT_TRUE(g == w);
                    }
                },
                want);
        }
        // A piece that was read carries 4, although the file said 5, so this number does not tell
        // which version was stored.
        EXPECT_EQ(back[i].SaveVersion, 4);
    }
    EXPECT_EQ(back[0].Title, "Nocturne & <Waltz> \"No. 2\"");
    // Compared exactly: numbers other than colours must come back bit for bit.
    EXPECT_EQ(back[0].TextureLight2AngleY, 1e-7f);
}

TEST(TonelumeSave, LongerColourArraysAreCutAndShorterOnesKeepTheRecordDefaults) {
    TonelumePiece p;
    // Ten colours for eight attributes: the last two are dropped without an error.
    p.GradientColors.resize(10, Hsva(0.5f, 1, 1));
    // Three colours fill TrackColor1 to TrackColor3; the fourth and later ones keep what a new
    // record holds, so the attribute count below does not shrink.
    p.TrackColors.resize(3);
    PieceRecord r = PieceRecord::FromPiece(p);
    EXPECT_EQ(r.TrackColor4, (FloatArray{0.54f, 0.87f, 0.9f, 1}));
    std::string xml = [&] {
        TonelumeSave s;
        s.Pieces.push_back(r);
        return s.ToXml();
    }();
    EXPECT_EQ(xml.find("PitchColor13"), std::string::npos);
    EXPECT_EQ(xml.find("GradientColor9"), std::string::npos);
    EXPECT_EQ(PieceAttributeNames(xml)[0].size(), 120u);  // the absent BackgroundType only
}

TEST(TonelumeSave, SchemesAreReadByVersionEvenWithoutPitchColoursAndSurviveTheNextSave) {
    std::vector<TonelumePiece> pieces = Read(TonelumeSave::Load(Fixture("schemes-without-pitch-colours.tonelume")));
    ASSERT_EQ(pieces.size(), 1u);
    // Used twice, on the fixture and on the same piece written and read again, so a loss in either
    // direction shows.
    auto expectSchemes = [](const TonelumePiece& p) {
        // The missing pitch colours are the point: the other arrays must be read by version, not
        // by whether this one has entries.
        EXPECT_TRUE(p.PitchColorsSaved.empty());
        EXPECT_EQ(p.ColorModeSaved, (StringArray{"gradient", "track"}));
        EXPECT_EQ(p.ColorSaveTimes, (FloatArray{0, 30}));
        ASSERT_EQ(p.KeyColorSaved.size(), 2u);
        // Cyan, which is stored as hue 0.5 with full saturation and value.
        ExpectColorNear(p.KeyColorSaved[1], Color(0, 1, 1, 1));
        EXPECT_EQ(p.NumberOfGradientColorsSaved, (IntArray{3, 5}));
    };
    expectSchemes(pieces[0]);
    TonelumeSave save;
    save.Pieces.push_back(PieceRecord::FromPiece(pieces[0]));
    expectSchemes(Read(TonelumeSave::FromXml(save.ToXml()))[0]);
}

// A timed scheme's colour row of fewer than four numbers is read as the scheme's default colour in
// its place: the file opens, the other rows and schemes keep their places, and the array is named.
TEST(TonelumeSave, AShortSchemeColourRowIsReadAsTheSchemeDefaultAndNamed) {
    const TonelumeSave save = TonelumeSave::Load(Fixture("short-scheme-colours.tonelume"));
    ASSERT_EQ(save.Pieces.size(), 3u);
    std::vector<std::string> named;
    for (const TonelumeSave::Fault& f : save.Faults) {
        named.push_back(f.piece + ": " + f.attribute);
        // The reason repeats the attribute's name, so it can be understood without the rest of the
        // fault.
        EXPECT_NE(f.reason.find(f.attribute), std::string::npos) << f.reason;
    }
    // An empty list of colours is no fault; the version-2 piece's schemes are not read, so neither
    // are their rows.
    EXPECT_EQ(named, (std::vector<std::string>{"Etude: KeyColorSaved", "Etude: PitchColorsSaved",
                                               "Waltz: BackgroundColorSaved"}));
    // Rows are counted from one in the text: row 2 is index 1 in the pitch colours checked below,
    // and it holds one number where a colour needs four.
    EXPECT_NE(save.Faults[1].reason.find("row 2 of 1 numbers"), std::string::npos) << save.Faults[1].reason;

    std::vector<TonelumePiece> pieces;
    ASSERT_NO_THROW(pieces = Read(save));
    const TonelumePiece& etude = pieces[0];
    EXPECT_EQ(etude.Composer, "Someone");
    EXPECT_EQ(etude.ColorSaveTimes, (FloatArray{0, 30}));
    ASSERT_EQ(etude.KeyColorSaved.size(), 2u);
    ExpectColorNear(etude.KeyColorSaved[0], Hsva(0.5f, 1, 1));
    // The bad row is replaced, not removed; dropping it would leave one colour for two scheme
    // times.
    ExpectColorNear(etude.KeyColorSaved[1], ColorSaveRecord::DefaultSchemeColor());
    ASSERT_EQ(etude.PitchColorsSaved.size(), 2u);
    ASSERT_EQ(etude.PitchColorsSaved[1].size(), 3u);
    ExpectColorNear(etude.PitchColorsSaved[1][0], Hsva(0.5f, 1, 1));
    // The default for a pitch depends on its position, so the second pitch gets the second default
    // and its neighbours keep their stored colours.
    ExpectColorNear(etude.PitchColorsSaved[1][1], ColorSaveRecord::DefaultPitchColors()[1]);
    ExpectColorNear(etude.PitchColorsSaved[1][2], Hsva(0.75f, 1, 1));
    ASSERT_EQ(pieces[1].BackgroundColorSaved.size(), 1u);
    ExpectColorNear(pieces[1].BackgroundColorSaved[0], ColorSaveRecord::DefaultSchemeColor());

    // Written again, the file holds whole colours and reads without a fault.
    TonelumeSave again;
    // The replacements are now ordinary colours in the pieces, so saving makes them permanent and
    // the faults do not come back.
    for (const TonelumePiece& p : pieces) again.Pieces.push_back(PieceRecord::FromPiece(p));
    EXPECT_TRUE(TonelumeSave::FromXml(again.ToXml()).Faults.empty());
}

TEST(TonelumeSave, HandWrittenFileReadsByTheVersionRules) {
    // The rules add up by version: schemes are read from version 3, texture rows from version 4
    // and the mirroring switch from version 5. The first five pieces cover these steps and the
    // defaults; the sixth belongs to the next test.
    std::vector<TonelumePiece> pieces = Read(TonelumeSave::Load(Fixture("versions.tonelume")));
    ASSERT_EQ(pieces.size(), 6u);
    // Stands for the piece's own defaults, which apply where a version skips a field; a field that
    // is merely missing takes the record's default.
    const TonelumePiece fresh;

    // A title and nothing else: the record's defaults, version 5 rules.
    const TonelumePiece& only = pieces[0];
    EXPECT_EQ(only.Title, "Only a title");
    EXPECT_EQ(only.Composer, "Unknown Composer");
    EXPECT_EQ(only.BackgroundType, "");
    // Exact comparison works here because both sides convert the same stored numbers once, in the
    // same direction.
    EXPECT_EQ(only.KeyColor, Hsva(0.6f, 0.87f, 0.9f));
    EXPECT_EQ(only.SaberColor, Hsva(0.6f, 0.87f, 0.9f));
    EXPECT_EQ(only.PitchColors[0], Hsva(0.16f, 0.87f, 0.9f));
    EXPECT_EQ(only.PitchColors[11], Hsva(0.56f, 0.87f, 0.9f));
    EXPECT_EQ(only.PitchColors[12], only.BackgroundColor);
    EXPECT_EQ(only.GradientColors[0], Hsva(0.72f, 0.87f, 1));
    EXPECT_EQ(only.GradientColors[7], Hsva(0.11f, 0.87f, 0.9f));
    EXPECT_EQ(only.TrackColors[1], Hsva(0.22f, 0.87f, 0.8f));
    // The stored seven gradient points, padded to the eight the gradient reads.
    EXPECT_EQ(only.GradientPoints, (FloatArray{0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(only.TrackDividePoints, (IntArray{44, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(only.NoteTextureContrast, 0.75f);
    EXPECT_EQ(only.SaveVersion, 4);

    // Version 3: schemes read, texture rows and mirroring left at the piece's defaults.
    const TonelumePiece& v3 = pieces[1];
    EXPECT_EQ(v3.TextureEmbossOn, fresh.TextureEmbossOn);
    EXPECT_EQ(v3.TextureLight2AngleX, 20.0f);
    EXPECT_TRUE(v3.NoteTextureMirroring);
    EXPECT_EQ(v3.NoteTextureHue, 0.5f);
    EXPECT_EQ(v3.ColorModeSaved, (StringArray{"gradient", "track"}));
    EXPECT_EQ(v3.ColorSaveTimes, (FloatArray{0, 12.5f}));
    ASSERT_EQ(v3.KeyColorSaved.size(), 2u);
    EXPECT_EQ(v3.KeyColorSaved[0], Color(1, 1, 1, 1));
    EXPECT_EQ(v3.KeyColorSaved[1], Color(1, 0, 0, 0.25f));
    ASSERT_EQ(v3.PitchColorsSaved.size(), 2u);
    EXPECT_EQ(v3.PitchColorsSaved[0], (ColorArray{Color(0, 0, 0, 1)}));
    // A scheme without colours keeps its empty entry, so index 1 still belongs to the second
    // scheme.
    EXPECT_TRUE(v3.PitchColorsSaved[1].empty());
    EXPECT_EQ(v3.GradientPointsSaved, (FloatRows{{0, 0.5f}, {}}));
    EXPECT_EQ(v3.TrackDividePointsSaved, (IntRows{{40, 60}, {}}));
    // One entry although there are two schemes: the arrays are taken as stored and not padded, so
    // an index that is valid in one may be past the end of another.
    EXPECT_EQ(v3.RandomNumberOfChannelsSaved, (IntArray{5}));
    EXPECT_TRUE(v3.RandomTrackColorOnSaved.empty());

    // Version 2: no schemes, no texture rows.
    EXPECT_TRUE(pieces[2].ColorModeSaved.empty());
    EXPECT_TRUE(pieces[2].PitchColorsSaved.empty());
    // The piece's default for embossing is off, so the switch stays off when its row is skipped.
    EXPECT_FALSE(pieces[2].TextureEmbossOn);

    // Version 4: texture rows read, mirroring stays on.
    EXPECT_TRUE(pieces[3].TextureEmbossOn);
    EXPECT_EQ(pieces[3].TextureLightAmbient, 0.3f);
    EXPECT_TRUE(pieces[3].NoteTextureMirroring);

    // No version: read as version 5, so everything is taken.
    EXPECT_FALSE(pieces[4].NoteTextureMirroring);
    // A missing version must not be taken for an old one, or these fields would be dropped.
    EXPECT_TRUE(pieces[4].TextureEmbossOn);
    EXPECT_EQ(pieces[4].ColorModeSaved, (StringArray{"velocity"}));
    EXPECT_EQ(pieces[4].PitchColorsSaved.size(), 1u);
}

TEST(TonelumeSave, FieldsReadOnlyWhenTheirLeadingFieldHoldsAValue) {
    const TonelumePiece fresh;
    const TonelumePiece p = Read(TonelumeSave::Load(Fixture("versions.tonelume")))[5];
    // An empty composer is kept as it is; "Unknown Composer" stands in for a missing attribute.
    EXPECT_EQ(p.Composer, "");
    // An empty saber colour leaves both the colour and its switch.
    EXPECT_EQ(p.SaberColor, fresh.SaberColor);
    // The switch depends on the colour because it would otherwise turn on a custom colour that was
    // not given.
    EXPECT_FALSE(p.CustomSaberColorOn);
    // Gradient colours 3 to 8 come as a block with the third, track colours with the first.
    EXPECT_EQ(p.GradientColors[0], Color(1, 1, 1, 1));
    EXPECT_EQ(p.GradientColors[1], Hsva(0.22f, 0.87f, 0.8f));
    for (int i = 2; i < 8; ++i) EXPECT_EQ(p.GradientColors[i], fresh.GradientColors[i]);
    EXPECT_EQ(p.TrackColors, fresh.TrackColors);
    // The mode is read by itself, even though the track colours were left alone.
    EXPECT_EQ(p.TrackColorMode, "track");
    // Short point lists are padded: gradient points with 1, divide points with "no split".
    EXPECT_EQ(p.GradientPoints, (FloatArray{0, 0.25f, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(p.TrackDividePoints, (IntArray{30, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(p.PitchColors[4], Color(1, 1, 1, 0.5f));
    EXPECT_EQ(p.BackgroundColor, Color(0.5f, 0.5f, 0.5f, 0.5f));
    // The last pitch slot follows the background colour that was read, not the default one.
    EXPECT_EQ(p.PitchColors[12], p.BackgroundColor);
    EXPECT_EQ(p.BackgroundType, "singleColor");
}

TEST(TonelumeSave, ColoursAreNotClamped) {
    auto p = ReadText("<Piece KeyColor=\"0.25 2 1.5 -1\" />");
    ASSERT_EQ(p.size(), 1u);
    // Saturation 2, value 1.5 and alpha -1 lie outside 0 to 1. The expected colour takes the same
    // conversion, so a clamp while reading would break the exact match.
    Color want = Color::HSVToRGB(0.25f, 2, 1.5f);
    want.a = -1;
    EXPECT_EQ(p[0].KeyColor, want);
}

TEST(TonelumeSave, FailuresNameWhatWentWrong) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // A wrong root is named, broken markup is located by offset, and a word inside a number array
    // names the array. The last differs from a bad attribute value, which becomes a default and
    // does not stop the reading.
    const Case cases[] = {
        {"<Other><Pieces /></Other>", "<Other>"},
        {"<TonelumeSave><Pieces><Piece Title=\"x\"", "offset"},
        {"<TonelumeSave><Pieces><Piece><ColorSaveTimes><float>soon</float></ColorSaveTimes></Piece></Pieces>"
         "</TonelumeSave>",
         "ColorSaveTimes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            TonelumeSave::FromXml(c.text);
            // Reached when nothing was thrown; without it such a case would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const PiecesFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    // A file that cannot be opened gives the same exception type as bad content, so one handler
    // covers both.
    EXPECT_THROW(TonelumeSave::Load(Fixture("no such file.tonelume")), PiecesFileError);
}

// An attribute whose value does not fit its field is read as the field's default and named; the
// piece's other attributes and the other pieces are read.
TEST(TonelumeSave, AValueThatDoesNotFitIsReadAsItsDefaultAndNamed) {
    struct Case {
        const char* attribute;
        const char* value;
        std::function<bool(const PieceRecord&)> byDefault;
    };
    // The predicates below hold a reference to this record, so it is declared before them and
    // lives as long.
    const PieceRecord defaults;
    // A value is taken whole or not at all: 2.5 is not cut to 2 for a whole number, "0 x" does not
    // keep its leading 0, and a colour of three numbers is not completed with an alpha.
    const std::vector<Case> cases = {
        {"TempoBPM", "fast", [&](const PieceRecord& r) { return r.TempoBPM == defaults.TempoBPM; }},
        {"NumberOfTracks", "2.5", [&](const PieceRecord& r) { return r.NumberOfTracks == defaults.NumberOfTracks; }},
        {"GradientPoints", "0 x", [&](const PieceRecord& r) { return r.GradientPoints == defaults.GradientPoints; }},
        {"KeyColor", "0.6 0.82 0.84", [&](const PieceRecord& r) { return r.KeyColor == defaults.KeyColor; }},
        {"PitchColor5", "0 0 1", [&](const PieceRecord& r) { return r.PitchColor5 == defaults.PitchColor5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // The bad value sits in the second piece beside a good attribute, so the fault must name
        // the right piece and Composer must still be read.
        const TonelumeSave save = TonelumeSave::FromXml(
            std::string("<TonelumeSave><Pieces><Piece Title=\"One\" /><Piece Title=\"Two\" Composer=\"Me\" ") +
            c.attribute + "=\"" + c.value + "\" /></Pieces></TonelumeSave>");
        ASSERT_EQ(save.Pieces.size(), 2u);
        EXPECT_TRUE(c.byDefault(save.Pieces[1]));
        EXPECT_EQ(save.Pieces[1].Composer, "Me");
        // Exactly one, so neither the first piece nor the other attributes add faults of their
        // own.
        ASSERT_EQ(save.Faults.size(), 1u);
        EXPECT_EQ(save.Faults[0].piece, "Two");
        EXPECT_EQ(save.Faults[0].attribute, c.attribute);
        EXPECT_NE(save.Faults[0].reason.find(c.attribute), std::string::npos) << save.Faults[0].reason;
        // The replaced value must leave a record that can be converted, since a colour list of the
        // wrong length would otherwise cause trouble at that later step.
        EXPECT_NO_THROW(save.Pieces[1].ToPiece());
    }
    // An empty colour, which no piece writes, reads as the piece's default colour.
    const TonelumeSave empty =
        TonelumeSave::FromXml("<TonelumeSave><Pieces><Piece KeyColor=\"\" /></Pieces></TonelumeSave>");
    EXPECT_EQ(empty.Pieces.at(0).ToPiece().KeyColor, TonelumePiece().KeyColor);
}

// Neither form is an error, so code that loads a save file has to expect a list without pieces.
TEST(TonelumeSave, MissingOrEmptyPiecesHoldNoPieces) {
    EXPECT_TRUE(TonelumeSave::FromXml("<TonelumeSave />").Pieces.empty());
    EXPECT_TRUE(TonelumeSave::FromXml("<TonelumeSave><Pieces /></TonelumeSave>").Pieces.empty());
}

TEST(TonelumeSave, PackagedSamplePiecesRead) {
    TonelumeSave save = TonelumeSave::Load(std::string(TONELUME_ASSETS) + "/sample saves/sample pieces.tonelume");
    std::vector<TonelumePiece> pieces = Read(save);
    // Keeps the loop below from passing on an empty or shortened file.
    ASSERT_GE(pieces.size(), 3u);
    for (const TonelumePiece& p : pieces) {
        SCOPED_TRACE(p.Title);
        EXPECT_FALSE(p.Title.empty());
        EXPECT_FALSE(p.Composer.empty());
        // MIDIFile is a bare name, joined to the folder of the packaged MIDI files.
        EXPECT_TRUE(fs::exists(std::string(TONELUME_ASSETS) + "/sample midi/" + p.MIDIFile));
        // The sample pieces carry a new piece's colours.
        const TonelumePiece fresh;
        // Stops at twelve because the thirteenth slot holds the piece's background colour.
        for (size_t i = 0; i < 12; ++i) ExpectColorNear(p.PitchColors[i], fresh.PitchColors[i]);
        ExpectColorNear(p.KeyColor, fresh.KeyColor);
        ExpectColorNear(p.GradientColors[7], fresh.GradientColors[7]);
        ExpectColorNear(p.TrackColors[7], fresh.TrackColors[7]);
        EXPECT_EQ(p.GradientPoints, fresh.GradientPoints);
        EXPECT_EQ(p.TrackDividePoints, fresh.TrackDividePoints);
        EXPECT_EQ(p.VideoPositionTopBottom, 50.0f);
        EXPECT_EQ(p.TextureLight2AngleX, 20.0f);
    }
}

TEST(TonelumePiece, IdentityFollowsTheObjectNotItsValues) {
    std::vector<TonelumePiece> list(1);
    const uint64_t first = list[0].Identity();
    // Growing to 41 elements moves the storage several times, so an identity based on the address
    // would change; it has to travel with the piece.
    for (int i = 0; i < 40; ++i) list.emplace_back();  // reallocations copy the pieces
    EXPECT_EQ(list[0].Identity(), first);
    EXPECT_NE(list[1].Identity(), first);
    // Clone is the way to get a separate piece with the same values, in contrast to the copies
    // made by the growing list.
    EXPECT_NE(list[0].Clone().Identity(), first);
    // The record does not carry the identity, so a piece that was saved and read again counts as a
    // new one.
    EXPECT_NE(PieceRecord::FromPiece(list[0]).ToPiece().Identity(), first);
}
