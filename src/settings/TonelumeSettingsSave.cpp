/*
 * Builds the table of fields from the settings list on the first call and returns that same table
 * afterwards.
 */
#include "settings/TonelumeSettingsSave.h"

const FieldTable<TonelumeSettingsSave>& TonelumeSettingsSave::Fields() {
    static const FieldTable<TonelumeSettingsSave> table({
#define X(home, name, ...) MakeField<&TonelumeSettingsSave::name>(#name),
#include "settings/SettingsCatalogue.inc"
#undef X
    });
    return table;
}
