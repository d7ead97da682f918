/*
 * Declares a save record whose members come from one macro list, so that the class and its
 * conversions share one set of names. TL_PIECE_RECORD_FIELDS takes two macro names and calls the
 * first for each attribute and the second for each array; PieceRecord expands it to declare its
 * members, and ToPiece and FromPiece expand it again to copy them. On reading, a filled record
 * goes through ToPiece to become a new piece; on writing, FromPiece builds a record from a piece.
 * SaveVersion travels inside the record and decides how much ToPiece takes over.
 */
#pragma once
// The stored form of a piece in the pieces save file: every colour as hue, saturation, value and
// alpha. A record starts from its own defaults, so whatever a file lacks keeps them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/fields.h"

// The forward declaration is enough because the class below names TonelumePiece only as a return
// type and as a reference in declarations, which the language allows for an incomplete type. Code
// that calls ToPiece needs the full class and must include library/TonelumePiece.h, as
// PieceRecord.cpp does. Adding a piece as a member, or an inline body that uses one, would force
// that header on everyone who includes this one.
class TonelumePiece;

// Lists of colour rows: one list per timed colour scheme.
using FloatRowLists = std::vector<FloatRows>;

// A stored colour: hue, saturation, value, alpha 1.
inline FloatArray StoredColor(float h, float s, float v) { return {h, s, v, 1}; }

// The fields in declared order, which is also the order of a Piece element's attributes and of its
// array elements.
//   ATTR(how, type, name, default)  an attribute. `how` says how it meets the piece's field:
//     SAME    same-named field, both ways;
//     TEX     same-named field; read only from version 4 on;
//     MIRROR  same-named field; read only from version 5 on;
//     OWN     converted by hand (colours, lists, and the fields read only when another is present);
//     META    never copied (the record's version, the note-texture switch).
//   ARRAY(how, type, name)  an array element of the timed colour schemes. `how`:
//     SAME    same-named field as it is; COLORS  rows of colours; COLORLISTS  lists of such rows.
#define TL_PIECE_RECORD_FIELDS(ATTR, ARRAY)                                                         \
    ATTR(SAME, std::string, Title, "Untitled Piece")                                                \
    ATTR(SAME, std::string, Composer, "Unknown Composer")                                           \
    ATTR(SAME, std::string, AudioFile, "")                                                          \
    ATTR(SAME, std::string, MIDIFile, "")                                                           \
    ATTR(SAME, std::string, VideoFile, "")                                                          \
    ATTR(SAME, bool, TempoOverrideOn, false)                                                        \
    ATTR(SAME, float, TempoBPM, 120)                                                                \
    ATTR(SAME, int32_t, AudioSoundOn, -1)                                                           \
    ATTR(SAME, int32_t, MIDISoundOn, -1)                                                            \
    ATTR(SAME, bool, VideoSoundOn, true)                                                            \
    ATTR(SAME, OptText, BackgroundType, "")                                                         \
    ATTR(SAME, bool, BackgroundColorOn, false)                                                      \
    ATTR(SAME, bool, BackgroundChangesColor, false)                                                 \
    ATTR(SAME, std::string, ColorMode, "singleColor")                                               \
    ATTR(SAME, std::string, GradientDirection, "vertical")                                          \
    ATTR(OWN, FloatArray, KeyColor, StoredColor(0.6f, 0.87f, 0.9f))                                 \
    ATTR(OWN, FloatArray, SaberColor, StoredColor(0.6f, 0.87f, 0.9f))                               \
    ATTR(OWN, bool, CustomSaberColorOn, false)                                                      \
    ATTR(OWN, FloatArray, BackgroundColor, StoredColor(0.6f, 0.87f, 0.9f))                          \
    ATTR(OWN, FloatArray, PitchColor1, StoredColor(0.16f, 0.87f, 0.9f))                             \
    ATTR(OWN, FloatArray, PitchColor2, StoredColor(0.6f, 0.87f, 0.9f))                              \
    ATTR(OWN, FloatArray, PitchColor3, StoredColor(0.91f, 0.87f, 0.9f))                             \
    ATTR(OWN, FloatArray, PitchColor4, StoredColor(0.54f, 0.87f, 0.9f))                             \
    ATTR(OWN, FloatArray, PitchColor5, StoredColor(0.6f, 0.87f, 0.9f))                              \
    ATTR(OWN, FloatArray, PitchColor6, StoredColor(0.125f, 0.87f, 0.9f))                            \
    ATTR(OWN, FloatArray, PitchColor7, StoredColor(0.414f, 0.87f, 0.9f))                            \
    ATTR(OWN, FloatArray, PitchColor8, StoredColor(0.11f, 0.87f, 0.9f))                             \
    ATTR(OWN, FloatArray, PitchColor9, StoredColor(0.58f, 0.87f, 0.9f))                             \
    ATTR(OWN, FloatArray, PitchColor10, StoredColor(0.673f, 0.87f, 0.9f))                           \
    ATTR(OWN, FloatArray, PitchColor11, StoredColor(0.797f, 0.87f, 0.9f))                           \
    ATTR(OWN, FloatArray, PitchColor12, StoredColor(0.56f, 0.87f, 0.9f))                            \
    ATTR(OWN, FloatArray, GradientColor1, StoredColor(0.72f, 0.87f, 1))                             \
    ATTR(OWN, FloatArray, GradientColor2, StoredColor(0.22f, 0.87f, 0.8f))                          \
    ATTR(OWN, FloatArray, GradientColor3, StoredColor(0.91f, 0.87f, 0.9f))                          \
    ATTR(OWN, FloatArray, GradientColor4, StoredColor(0.54f, 0.87f, 0.9f))                          \
    ATTR(OWN, FloatArray, GradientColor5, StoredColor(0.6f, 0.87f, 0.9f))                           \
    ATTR(OWN, FloatArray, GradientColor6, StoredColor(0.125f, 0.87f, 0.9f))                         \
    ATTR(OWN, FloatArray, GradientColor7, StoredColor(0.414f, 0.87f, 0.9f))                         \
    ATTR(OWN, FloatArray, GradientColor8, StoredColor(0.11f, 0.87f, 0.9f))                          \
    ATTR(OWN, FloatArray, GradientPoints, (FloatArray{0, 1, 1, 1, 1, 1, 1}))                        \
    ATTR(OWN, FloatArray, TrackColor1, StoredColor(0.72f, 0.87f, 1))                                \
    ATTR(OWN, FloatArray, TrackColor2, StoredColor(0.22f, 0.87f, 0.8f))                             \
    ATTR(OWN, FloatArray, TrackColor3, StoredColor(0.91f, 0.87f, 0.9f))                             \
    ATTR(OWN, FloatArray, TrackColor4, StoredColor(0.54f, 0.87f, 0.9f))                             \
    ATTR(OWN, FloatArray, TrackColor5, StoredColor(0.6f, 0.87f, 0.9f))                              \
    ATTR(OWN, FloatArray, TrackColor6, StoredColor(0.125f, 0.87f, 0.9f))                            \
    ATTR(OWN, FloatArray, TrackColor7, StoredColor(0.414f, 0.87f, 0.9f))                            \
    ATTR(OWN, FloatArray, TrackColor8, StoredColor(0.11f, 0.87f, 0.9f))                             \
    ATTR(SAME, int32_t, NumberOfTracks, 2)                                                          \
    ATTR(SAME, int32_t, NumberOfGradientColors, 2)                                                  \
    ATTR(SAME, bool, UseChannelForTrackColor, false)                                                \
    ATTR(OWN, IntArray, TrackDividePoints, (IntArray{44, -1, -1, -1, -1, -1, -1}))                  \
    ATTR(OWN, std::string, TrackColorMode, "track")                                                 \
    ATTR(SAME, bool, RandomTrackColorOn, false)                                                     \
    ATTR(SAME, int32_t, RandomNumberOfChannels, 3)                                                  \
    ARRAY(SAME, StringArray, ColorModeSaved)                                                        \
    ARRAY(SAME, FloatArray, ColorSaveTimes)                                                         \
    ARRAY(SAME, StringArray, GradientDirectionSaved)                                                \
    ARRAY(COLORS, FloatRows, BackgroundColorSaved)                                                  \
    ARRAY(SAME, BoolArray, BackgroundChangesColorSaved)                                             \
    ARRAY(COLORS, FloatRows, KeyColorSaved)                                                         \
    ARRAY(COLORS, FloatRows, SaberColorSaved)                                                       \
    ARRAY(SAME, BoolArray, CustomSaberColorOnSaved)                                                 \
    ARRAY(COLORLISTS, FloatRowLists, PitchColorsSaved)                                              \
    ARRAY(COLORLISTS, FloatRowLists, GradientColorsSaved)                                           \
    ARRAY(SAME, FloatRows, GradientPointsSaved)                                                     \
    ARRAY(COLORLISTS, FloatRowLists, TrackColorsSaved)                                              \
    ARRAY(SAME, IntArray, NumberOfTracksSaved)                                                      \
    ARRAY(SAME, IntArray, NumberOfGradientColorsSaved)                                              \
    ARRAY(SAME, IntRows, TrackDividePointsSaved)                                                    \
    ARRAY(SAME, StringArray, TrackColorModeSaved)                                                   \
    ARRAY(SAME, BoolArray, RandomTrackColorOnSaved)                                                 \
    ARRAY(SAME, IntArray, RandomNumberOfChannelsSaved)                                              \
    ATTR(SAME, std::string, Key, "A")                                                               \
    ATTR(SAME, std::string, KeyQuality, "major")                                                    \
    ATTR(META, int32_t, SaveVersion, 5)                                                             \
    ATTR(SAME, std::string, AtonalAccidentals, "♭")                                                 \
    ATTR(SAME, bool, BackgroundImageOn, false)                                                      \
    ATTR(SAME, float, BackgroundImageOpacity, 75)                                                   \
    ATTR(SAME, float, BackgroundImageScale, 100)                                                    \
    ATTR(SAME, float, BackgroundImageRotation, 0)                                                   \
    ATTR(SAME, std::string, BackgroundImageFile, "")                                                \
    ATTR(SAME, float, BackgroundImagePositionTopBottom, 0)                                          \
    ATTR(SAME, float, BackgroundImagePositionLeftRight, 0)                                          \
    ATTR(SAME, float, BackgroundImageBrightness, 0)                                                 \
    ATTR(SAME, float, BackgroundImageContrast, 1)                                                   \
    ATTR(SAME, float, BackgroundImageHue, 0)                                                        \
    ATTR(SAME, float, BackgroundImageSaturation, 1)                                                 \
    ATTR(SAME, float, BackgroundImageCropTop, 0)                                                    \
    ATTR(SAME, float, BackgroundImageCropBottom, 0)                                                 \
    ATTR(SAME, float, BackgroundImageCropLeft, 0)                                                   \
    ATTR(SAME, float, BackgroundImageCropRight, 0)                                                  \
    ATTR(SAME, float, VideoOpacity, 75)                                                             \
    ATTR(SAME, float, VideoScale, 100)                                                              \
    ATTR(SAME, float, VideoRotation, 0)                                                             \
    ATTR(SAME, float, VideoDistortion, 0)                                                           \
    ATTR(SAME, float, VideoCropTop, 0)                                                              \
    ATTR(SAME, float, VideoCropBottom, 0)                                                           \
    ATTR(SAME, float, VideoCropLeft, 0)                                                             \
    ATTR(SAME, float, VideoCropRight, 0)                                                            \
    ATTR(SAME, float, VideoBrightness, 0)                                                           \
    ATTR(SAME, float, VideoContrast, 1)                                                             \
    ATTR(SAME, float, VideoHue, 0)                                                                  \
    ATTR(SAME, float, VideoSaturation, 1)                                                           \
    ATTR(SAME, float, VideoPositionTopBottom, 50)                                                   \
    ATTR(SAME, float, VideoPositionLeftRight, 0)                                                    \
    ATTR(SAME, float, VideoTimeOffset, 0)                                                           \
    ATTR(SAME, float, AudioTimeOffset, 0)                                                           \
    ATTR(SAME, std::string, NoteTextureFile, "Note Texture Preset 1.mp4")                           \
    ATTR(META, bool, NoteTextureOn, true)                                                           \
    ATTR(SAME, float, NoteTextureOpacity, 100)                                                      \
    ATTR(SAME, float, NoteTextureBlendColor, 100)                                                   \
    ATTR(SAME, float, NoteTextureScale, 100)                                                        \
    ATTR(SAME, float, NoteTextureRotation, 0)                                                       \
    ATTR(MIRROR, bool, NoteTextureMirroring, true)                                                  \
    ATTR(SAME, float, NoteTexturePositionTopBottom, 0)                                              \
    ATTR(SAME, float, NoteTexturePositionLeftRight, 0)                                              \
    ATTR(SAME, float, NoteTextureBrightness, 0)                                                     \
    ATTR(SAME, float, NoteTextureContrast, 0.75f)                                                   \
    ATTR(SAME, float, NoteTextureHue, 0)                                                            \
    ATTR(SAME, float, NoteTextureSaturation, 1)                                                     \
    ATTR(TEX, bool, TextureMovesWithNotes, true)                                                    \
    ATTR(TEX, bool, RandomizeTexture, false)                                                        \
    ATTR(TEX, bool, TextureEmbossOn, false)                                                         \
    ATTR(TEX, float, TextureEmbossBlur, 1)                                                          \
    ATTR(TEX, float, TextureEmbossDepth, 1)                                                         \
    ATTR(TEX, float, TextureOriginalOpacity, 50)                                                    \
    ATTR(TEX, bool, TextureCutOutOn, false)                                                         \
    ATTR(TEX, float, TextureCutOutThreshold, 50)                                                    \
    ATTR(TEX, float, TextureCutOutOpacity, 0)                                                       \
    ATTR(TEX, bool, TextureLight1On, true)                                                          \
    ATTR(TEX, float, TextureLight1Intensity, 1)                                                     \
    ATTR(TEX, float, TextureLight1AngleX, 50)                                                       \
    ATTR(TEX, float, TextureLight1AngleY, 20)                                                       \
    ATTR(TEX, bool, TextureLight2On, false)                                                         \
    ATTR(TEX, float, TextureLight2Intensity, 1)                                                     \
    ATTR(TEX, float, TextureLight2AngleX, 20)                                                       \
    ATTR(TEX, float, TextureLight2AngleY, -20)                                                      \
    ATTR(TEX, float, TextureLightAmbient, 0)

// A plain value with public members and no checks of its own. A default record has SaveVersion 5
// and so passes every version gate in ToPiece. With SaveVersion 4, its TextureEmbossOn reaches the
// piece but its NoteTextureMirroring does not, and the piece keeps the value it was created with.
// Code that fills a record from an older file must therefore set SaveVersion as well; otherwise
// this record's defaults for fields which that file lacks would replace the piece's own.
class PieceRecord {
public:
// Each attribute becomes a member with its default: ATTR(SAME, float, TempoBPM, 120) turns into
// `float TempoBPM = 120;`. The `how` word is not used here; ToPiece and FromPiece paste it into a
// macro name. The preprocessor splits arguments at commas outside round brackets, and braces do
// not count as brackets. That is why the defaults of GradientPoints and TrackDividePoints stand in
// an extra pair, while StoredColor(0.6f, 0.87f, 0.9f) needs none. A new default with a braced list
// needs the same wrapping, or the macro receives too many arguments and does not compile.
#define TL_PIECE_RECORD_ATTR(how, type, name, def) type name = def;
// An array member has no initialiser and starts as its type's default constructor leaves it;
// FloatRowLists, a std::vector, starts empty. A bare number type must not go through ARRAY,
// because it would start with an undefined value. ToPiece copies the SAME lists without testing
// for empty, so from version 3 on an empty list in the record replaces what the new piece held.
// TrackDividePoints and GradientPoints differ: they are attributes converted by hand, and when
// empty they leave the piece's value alone.
#define TL_PIECE_RECORD_ARRAY(how, type, name) type name;
    // One entry in the list is enough for a new SAME, TEX or MIRROR attribute if TonelumePiece has
    // a member of the same name and an assignable type: the member here and the copies in both
    // directions follow. An OWN field also needs a line in ToPiece and another in FromPiece.
    // Without them it still compiles, but keeps its default on writing and is ignored on reading.
    // A new `how` word needs a TL_ATTR_ macro in ToPiece, or TL_ARRAY_ for an array, and a
    // TL_WRITE_ macro in FromPiece.
    TL_PIECE_RECORD_FIELDS(TL_PIECE_RECORD_ATTR, TL_PIECE_RECORD_ARRAY)
#undef TL_PIECE_RECORD_ATTR
#undef TL_PIECE_RECORD_ARRAY

    // The piece this record stands for: a new piece filled by the reading rules of the record's
    // version. Throws std::out_of_range for a colour of fewer than four numbers.
    TonelumePiece ToPiece() const;
    // The stored form of a piece, written with the current version.
    static PieceRecord FromPiece(const TonelumePiece& piece);
};
