#pragma once

#include "settings/SettingsCatalogue.h"

// The settings whose live values the media hub holds rather than the state object.
struct MIDIControlSettings {
#define TL_MEDIA_FIELD_MEDIA(name, type, def, start) type name = TL_PICK(def, start);
#define TL_MEDIA_FIELD_MEDIA_P TL_MEDIA_FIELD_MEDIA
#define TL_MEDIA_FIELD_RECORD(...)
#define TL_MEDIA_FIELD_SCENE(...)
#define TL_MEDIA_FIELD_SCENE_P(...)
#define TL_MEDIA_FIELD_SCENE_ENUM(...)
#define TL_MEDIA_FIELD_PIECE_ONLY(...)
#define X(home, name, type, def, start, order, pieceDef) TL_MEDIA_FIELD_##home(name, type, def, start)
#include "settings/SettingsCatalogue.inc"
#undef X

    static const FieldTable<MIDIControlSettings>& Fields();
};
