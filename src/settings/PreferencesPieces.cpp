// The pieces save file written from the settings manager; the library's writer fills it in.

#include "settings/Preferences.h"

void Preferences::SavePiecesXML(bool, bool, bool) {}
