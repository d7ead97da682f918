// Save files and pieces on the state object. The library's pieces file reader and writer fill in the
// loading and the piece change; saving goes through the settings manager.

#include "app/SceneSingleton.h"
#include "settings/Preferences.h"

void SceneSingleton::SavePiecesXML(bool updateCurrentPiece, bool updateColorSaves) {
    if (::Preferences* prefs = Preferences.Get())
        prefs->SavePiecesXML(updateCurrentPiece, updateColorSaves, true);
}

void SceneSingleton::ChangeSaveFileTo(int, int) {}

void SceneSingleton::ParseCurrentPiece() {}
