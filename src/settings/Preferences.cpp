/*
 * Answers which setting names belong together and where a name's value comes from. The lists hold
 * display names, while lookups compare names stripped of spaces. Piece field names join at Awake,
 * so queries that depend on them find none before it.
 */
#include "settings/Preferences.h"

#include <algorithm>

#include "library/TonelumePiece.h"

void Preferences::Awake() {
    TakeSingleton(Instance, this);
    // Appends without clearing, so running this step twice would list each field twice.
    for (std::string_view name : TonelumePiece::FieldNames()) TonelumePieceVariables.emplace_back(name);
}

// Matches the category exactly, case included; an unknown one gives an empty list. "Color" joins
// two lists in a new copy, leaving the members unchanged.
NameList Preferences::GetCategoryVariables(const std::string& category) const {
    if (category == "Particle") return ParticleSettingsVariables;
    if (category == "Color") {
        NameList names = ColorSettingsVariables;
        names.insert(names.end(), ColorSaveSettings.begin(), ColorSaveSettings.end());
        return names;
    }
    if (category == "Keyboard") return KeyboardSettingsVariables;
    if (category == "Light") return LightSettingsVariables;
    if (category == "Note") return NoteSettingsVariables;
    if (category == "Saber") return SaberSettingsVariables;
    if (category == "Texture") return TextureSettingsVariables;
    if (category == "Video") return VideoSettingsVariables;
    if (category == "Background") return BackgroundSettingsVariables;
    if (category == "Camera") return CameraSettingsVariables;
    if (category == "Media") return MediaSettingsVariables;
    if (category == "MIDI") return MIDISettingsVariables;
    if (category == "Glow") return GlowSettingsVariables;
    if (category == "App") return AppOnlySettings;
    return {};
}

// Order is saved settings, app settings, then piece fields; a name in two lists appears twice.
NameList Preferences::GetAllSettings(bool includePieceVariables) const {
    NameList names = SettingsToSave;
    names.insert(names.end(), AppOnlySettings.begin(), AppOnlySettings.end());
    if (includePieceVariables) {
        names.insert(names.end(), TonelumePieceVariables.begin(), TonelumePieceVariables.end());
    }
    return names;
}

bool Preferences::IsPieceVariable(std::string_view name) const {
    const std::string bare = RemoveSpaces(name);
    // Only the query is stripped here, so the stored piece names must already be free of spaces.
    return std::find(TonelumePieceVariables.begin(), TonelumePieceVariables.end(), bare) !=
           TonelumePieceVariables.end();
}

const NameList& Preferences::LiveFilledPieceFields() {
    static const NameList fields = {"OctaveScale", "TextureLightAmbient"};
    return fields;
}

bool Preferences::IsFilledFromLiveState(std::string_view name) const {
    const std::string bare = RemoveSpaces(name);
    // Tested before both lists, so this name gives false even if SettingsToSave holds it.
    if (bare == "EditorColorMode") return false;
    const NameList& extra = LiveFilledPieceFields();
    // For example, "Octave Scale" becomes "OctaveScale" and matches here, without a search of
    // SettingsToSave.
    if (std::find(extra.begin(), extra.end(), bare) != extra.end()) return true;
    return std::any_of(SettingsToSave.begin(), SettingsToSave.end(),
                       [&bare](const std::string& display) { return RemoveSpaces(display) == bare; });
}

std::string Preferences::RemoveSpaces(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        // Drops the space character alone; tabs and letter case stay, so lookups remain
        // case-sensitive.
        if (c != ' ') out.push_back(c);
    }
    return out;
}
