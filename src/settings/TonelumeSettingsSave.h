#pragma once

#include <string>

#include "settings/SettingsCatalogue.h"

// The stored form of the settings: the root of every settings file, preset and the preferences file,
// and the snapshot the undo history and comparisons work on. Fields in declared (file) order.
class TonelumeSettingsSave {
public:
#define TL_RECORD_TYPE_RECORD(type) type
#define TL_RECORD_TYPE_SCENE(type) type
#define TL_RECORD_TYPE_SCENE_P(type) type
#define TL_RECORD_TYPE_SCENE_ENUM(type) std::string
#define TL_RECORD_TYPE_MEDIA(type) type
#define TL_RECORD_TYPE_MEDIA_P(type) type
#define TL_RECORD_TYPE_PIECE_ONLY(type) type
#define X(home, name, type, def, start, order, pieceDef) TL_RECORD_TYPE_##home(type) name = def;
#include "settings/SettingsCatalogue.inc"
#undef X

    static const FieldTable<TonelumeSettingsSave>& Fields();
};
