/*
 * Converts between a stored PieceRecord and a live TonelumePiece, in both directions. Same-named
 * fields are copied by expanding the header's field list with small macros, while colours, point
 * lists and a few dependent fields are converted by hand. ToPiece starts from a new piece and
 * overwrites only what the record supplies and its version allows, so the piece's own defaults
 * show through the gaps. FromPiece starts from a default record and applies no version tests.
 */
#include "library/PieceRecord.h"

#include "app/SceneSingleton.h"
#include "library/TonelumePiece.h"
#include "settings/Preferences.h"

namespace {

// A stored colour of fewer than four numbers (an empty attribute) leaves `fallback`, the piece's default.
Color StoredToColor(const FloatArray& hsva, Color fallback) {
    // FloatToColorArray works on rows, so the colour goes in as a single row and front() takes it
    // back out.
    return hsva.size() < 4 ? fallback : SceneSingleton::FloatToColorArray({hsva}).front();
}

// Arrays read from a file may be shorter than the counts the colour code indexes; the missing
// entries take the value that means "unused".
template <class T>
std::vector<T> PadTo(std::vector<T> values, size_t length, T filler) {
    // This only lengthens: {44} padded to 7 with -1 becomes {44, -1, -1, -1, -1, -1, -1}, while a
    // list already longer than `length` keeps its extra entries.
    if (values.size() < length) values.resize(length, filler);
    return values;
}

// Stored colour attributes taken in order into a piece's colour array, as far as both reach.
void TakeColors(ColorArray& colors, size_t first, std::initializer_list<const FloatArray*> stored) {
    size_t i = first;
    for (const FloatArray* hsva : stored) {
        // The array does not grow; a stored colour past its end is skipped. Passing the slot's
        // present value as the fallback is what keeps the piece's default there.
        if (i < colors.size()) colors[i] = StoredToColor(*hsva, colors[i]);
        ++i;
    }
}

// The reverse of TakeColors, starting at slot 0. A piece with two colours sets the first two
// stored fields, and the others keep the record's defaults.
void PutColors(const ColorArray& colors, std::initializer_list<FloatArray*> stored) {
    size_t i = 0;
    for (FloatArray* hsva : stored) {
        if (i < colors.size()) *hsva = Preferences::ColorToFloatArray(colors[i]);
        ++i;
    }
}

}  // namespace

TonelumePiece PieceRecord::ToPiece() const {
    TonelumePiece p;
    const PieceRecord& r = *this;

    // Thirteen colours are offered: the background goes to index 12, after the twelve pitches, if
    // the array reaches that far. FromPiece stores only the first twelve, so that slot is filled
    // again from BackgroundColor on each read.
    TakeColors(p.PitchColors, 0,
               {&r.PitchColor1, &r.PitchColor2, &r.PitchColor3, &r.PitchColor4, &r.PitchColor5, &r.PitchColor6,
                &r.PitchColor7, &r.PitchColor8, &r.PitchColor9, &r.PitchColor10, &r.PitchColor11, &r.PitchColor12,
                &r.BackgroundColor});
    p.BackgroundColor = StoredToColor(r.BackgroundColor, p.BackgroundColor);
    p.KeyColor = StoredToColor(r.KeyColor, p.KeyColor);
    // The switch is taken only along with a colour; when SaberColor is empty, both keep the new
    // piece's values.
    if (!r.SaberColor.empty()) {
        p.SaberColor = StoredToColor(r.SaberColor, p.SaberColor);
        p.CustomSaberColorOn = r.CustomSaberColorOn;
    }
    TakeColors(p.GradientColors, 0, {&r.GradientColor1, &r.GradientColor2});
    // GradientColor3 decides for colours 3 to 8 together. They go in from index 2, behind the two
    // taken above.
    if (!r.GradientColor3.empty()) {
        TakeColors(p.GradientColors, 2,
                   {&r.GradientColor3, &r.GradientColor4, &r.GradientColor5, &r.GradientColor6, &r.GradientColor7,
                    &r.GradientColor8});
    }
    if (!r.TrackColor1.empty()) {
        TakeColors(p.TrackColors, 0,
                   {&r.TrackColor1, &r.TrackColor2, &r.TrackColor3, &r.TrackColor4, &r.TrackColor5, &r.TrackColor6,
                    &r.TrackColor7, &r.TrackColor8});
    }
    if (!r.TrackDividePoints.empty()) p.TrackDividePoints = PadTo<int32_t>(r.TrackDividePoints, 7, -1);
    if (!r.GradientPoints.empty()) p.GradientPoints = PadTo<float>(r.GradientPoints, 8, 1.0f);
    if (!r.TrackColorMode.empty()) p.TrackColorMode = r.TrackColorMode;

    const int version = r.SaveVersion;
// The word in the field list picks the macro: ATTR(SAME, float, TempoBPM, 120) is pasted to
// TL_ATTR_SAME(TempoBPM), which gives p.TempoBPM = r.TempoBPM. OWN expands to nothing because the
// lines above have already converted those fields.
#define TL_ATTR_SAME(name) p.name = r.name;
#define TL_ATTR_TEX(name) \
    if (version >= 4) p.name = r.name;
#define TL_ATTR_MIRROR(name) \
    if (version >= 5) p.name = r.name;
#define TL_ATTR_OWN(name)
#define TL_ATTR_META(name)
#define TL_READ_ATTR(how, type, name, def) TL_ATTR_##how(name)
#define TL_SKIP_ARRAY(how, type, name)
    TL_PIECE_RECORD_FIELDS(TL_READ_ATTR, TL_SKIP_ARRAY)

    if (version >= 3) {
// A record below version 3 leaves the piece's timed lists as the new piece has them. From version
// 3 on they are assigned even when empty.
#define TL_ARRAY_SAME(name) p.name = r.name;
#define TL_ARRAY_COLORS(name) p.name = SceneSingleton::FloatToColorArray(r.name);
#define TL_ARRAY_COLORLISTS(name) p.name = SceneSingleton::FloatStagToColorArray(r.name);
#define TL_SKIP_ATTR(how, type, name, def)
#define TL_READ_ARRAY(how, type, name) TL_ARRAY_##how(name)
        TL_PIECE_RECORD_FIELDS(TL_SKIP_ATTR, TL_READ_ARRAY)
    }
#undef TL_ATTR_SAME
#undef TL_ATTR_TEX
#undef TL_ATTR_MIRROR
#undef TL_ATTR_OWN
#undef TL_ATTR_META
#undef TL_READ_ATTR
#undef TL_SKIP_ARRAY
#undef TL_ARRAY_SAME
#undef TL_ARRAY_COLORS
#undef TL_ARRAY_COLORLISTS
#undef TL_SKIP_ATTR
#undef TL_READ_ARRAY
    return p;
}

PieceRecord PieceRecord::FromPiece(const TonelumePiece& p) {
    PieceRecord r;
#define TL_WRITE_SAME(name) r.name = p.name;
// An alias is enough here: after pasting, TL_WRITE_TEX(name) is scanned again and becomes
// TL_WRITE_SAME(name). Writing needs no version test, since the record is in the current version.
#define TL_WRITE_TEX TL_WRITE_SAME
#define TL_WRITE_MIRROR TL_WRITE_SAME
#define TL_WRITE_OWN(name)
#define TL_WRITE_META(name)
#define TL_WRITE_COLORS(name) r.name = Preferences::ColorArrayToFloatArray(p.name);
#define TL_WRITE_COLORLISTS(name) r.name = Preferences::ColorStagArrayToFloatArray(p.name);
#define TL_WRITE_ATTR(how, type, name, def) TL_WRITE_##how(name)
#define TL_WRITE_ARRAY(how, type, name) TL_WRITE_##how(name)
    // META fields get no assignment, so SaveVersion and NoteTextureOn leave here with the record's
    // defaults, 5 and true.
    TL_PIECE_RECORD_FIELDS(TL_WRITE_ATTR, TL_WRITE_ARRAY)
#undef TL_WRITE_SAME
#undef TL_WRITE_TEX
#undef TL_WRITE_MIRROR
#undef TL_WRITE_OWN
#undef TL_WRITE_META
#undef TL_WRITE_COLORS
#undef TL_WRITE_COLORLISTS
#undef TL_WRITE_ATTR
#undef TL_WRITE_ARRAY

    r.CustomSaberColorOn = p.CustomSaberColorOn;
    r.TrackColorMode = p.TrackColorMode;
    r.TrackDividePoints = p.TrackDividePoints;
    r.GradientPoints = p.GradientPoints;
    r.BackgroundColor = Preferences::ColorToFloatArray(p.BackgroundColor);
    r.KeyColor = Preferences::ColorToFloatArray(p.KeyColor);
    r.SaberColor = Preferences::ColorToFloatArray(p.SaberColor);
    PutColors(p.PitchColors, {&r.PitchColor1, &r.PitchColor2, &r.PitchColor3, &r.PitchColor4, &r.PitchColor5,
                              &r.PitchColor6, &r.PitchColor7, &r.PitchColor8, &r.PitchColor9, &r.PitchColor10,
                              &r.PitchColor11, &r.PitchColor12});
    PutColors(p.GradientColors, {&r.GradientColor1, &r.GradientColor2, &r.GradientColor3, &r.GradientColor4,
                                 &r.GradientColor5, &r.GradientColor6, &r.GradientColor7, &r.GradientColor8});
    PutColors(p.TrackColors, {&r.TrackColor1, &r.TrackColor2, &r.TrackColor3, &r.TrackColor4, &r.TrackColor5,
                              &r.TrackColor6, &r.TrackColor7, &r.TrackColor8});
    return r;
}
