#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsCatalogue.h"

// One piece in memory: title, composer, media files, sound switches, tempo, colours with their timed
// colour schemes, and background, video and note-texture settings. Field names are setting names.
class TonelumePiece {
  public:
#define TL_PIECE_FIELD_SCENE_P(name, type, def, pieceDef) type name = TL_PICK(def, pieceDef);
#define TL_PIECE_FIELD_MEDIA_P TL_PIECE_FIELD_SCENE_P
#define TL_PIECE_FIELD_PIECE_ONLY TL_PIECE_FIELD_SCENE_P
#define TL_PIECE_FIELD_RECORD(...)
#define TL_PIECE_FIELD_SCENE(...)
#define TL_PIECE_FIELD_SCENE_ENUM(...)
#define TL_PIECE_FIELD_MEDIA(...)
#define X(home, name, type, def, start, order, pieceDef) TL_PIECE_FIELD_##home(name, type, def, pieceDef)
#include "settings/SettingsCatalogue.inc"
#undef X

    // A deep copy: every array and every row is new; floats of arrays pass through their
    // seven-significant-digit text, as every settings array copy does.
    TonelumePiece Clone() const;

    static const FieldTable<TonelumePiece>& Fields();
    // The field names in the piece's own order (title first, texture lighting last).
    static const std::vector<std::string_view>& FieldNames();

    // Which piece this is, so the live colour and point arrays are written back only into the piece
    // they came from: a copy of the object (a list growing) keeps it, a new piece or a clone gets its own.
    uint64_t Identity() const { return identity_; }

private:
    static uint64_t NewIdentity();
    uint64_t identity_ = NewIdentity();
};
