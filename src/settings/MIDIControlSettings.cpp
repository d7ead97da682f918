/*
 * Builds the by-name field table from the settings catalogue: MEDIA and MEDIA_P entries become
 * fields, the other listed homes expand to nothing.
 */
#include "settings/MIDIControlSettings.h"

const FieldTable<MIDIControlSettings>& MIDIControlSettings::Fields() {
    // Built on the first call and then shared by later callers.
    static const FieldTable<MIDIControlSettings> table({
#define TL_MEDIA_ENTRY_MEDIA(name) MakeField<&MIDIControlSettings::name>(#name),
#define TL_MEDIA_ENTRY_MEDIA_P TL_MEDIA_ENTRY_MEDIA
#define TL_MEDIA_ENTRY_RECORD(name)
#define TL_MEDIA_ENTRY_SCENE(name)
#define TL_MEDIA_ENTRY_SCENE_P(name)
#define TL_MEDIA_ENTRY_SCENE_ENUM(name)
#define TL_MEDIA_ENTRY_PIECE_ONLY(name)
#define X(home, name, ...) TL_MEDIA_ENTRY_##home(name)
#include "settings/SettingsCatalogue.inc"
#undef X
    });
    return table;
}
