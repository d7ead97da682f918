#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fields.h"
#include "platform/scene.h"

class SceneSingleton;
class UIManager;
class MIDIControl;

using NameList = std::vector<std::string>;

// The settings manager: the names of every setting, their categories and lists, and the operations
// that move settings between the live state, settings records and files by name.
class Preferences : public Component {
public:
    static inline Handle<Preferences> Instance;

    Handle<::SceneSingleton> SceneSingleton;
    Handle<::UIManager> UIManager;
    Handle<::MIDIControl> MIDIControl;

    // Names as stored: most with spaces, some already without. Lookups remove the spaces.
    NameList SettingsCategories;
    NameList SettingsToSave;
    NameList ColorSettingsVariables;
    NameList ColorSaveSettings;
    NameList AppOnlySettings;
    NameList NoteSettingsVariables;
    NameList NoteLightingVariables;
    NameList KeyboardSettingsVariables;
    NameList LightSettingsVariables;
    NameList ParticleSettingsVariables;
    NameList MIDISettingsVariables;
    NameList AudioSettingsVariables;
    NameList VideoSettingsVariables;
    NameList CameraSettingsVariables;
    NameList BackgroundSettingsVariables;
    NameList MediaSettingsVariables;
    NameList SaberSettingsVariables;
    NameList GlowSettingsVariables;
    NameList TextureSettingsVariables;
    NameList TextureLightingVariables;
    NameList TonelumePieceVariables;  // filled by the creation step

    Preferences();

    // Creation step: the singleton step, then the piece's field names.
    void Awake() override;

    // Copies of the stored lists.
    NameList GetCategoryVariables(const std::string& category) const;
    NameList GetAllSettings(bool includePieceVariables) const;

    // A display name's variable name: every space removed, nothing else changed.
    static std::string RemoveSpaces(std::string_view name);

    // Copies: new arrays (and rows) of the source's length. Floats pass through their default text of
    // seven significant digits, so a copy equals the source rounded to seven digits.
    static Color CopyColor(const Color& color) { return color; }
    static ColorArray CopyColorArray(const ColorArray& source) { return source; }
    static FloatArray CopyFloatArray(const FloatArray& source);
    static IntArray CopyIntArray(const IntArray& source) { return source; }
    static BoolArray CopyBoolArray(const BoolArray& source) { return source; }
    static StringArray CopyStringArray(const StringArray& source) { return source; }
    static ColorRows CopyStagColorArray(const ColorRows& source) { return source; }
    static FloatRows CopyStagFloatArray(const FloatRows& source);
    static IntRows CopyStagIntArray(const IntRows& source) { return source; }
    // The copy above that fits the value's kind; other values as they are.
    static Value CopyValue(const Value& value);

    // Comparisons: true when the two differ. Lengths first (and row lengths), then element by element:
    // floats within 0.0001 are equal, colours are equal when every component reads the same with
    // three decimals.
    static bool CompareIntArray(const IntArray& a, const IntArray& b);
    static bool CompareFloatArray(const FloatArray& a, const FloatArray& b);
    static bool CompareBoolArray(const BoolArray& a, const BoolArray& b);
    static bool CompareStringArray(const StringArray& a, const StringArray& b);
    static bool CompareColorArray(const ColorArray& a, const ColorArray& b);
    static bool CompareStagIntArray(const IntRows& a, const IntRows& b);
    static bool CompareStagFloatArray(const FloatRows& a, const FloatRows& b);
    static bool CompareStagColorArray(const ColorRows& a, const ColorRows& b);
    static bool FloatsDiffer(float a, float b);
    static bool ColorsDiffer(const Color& a, const Color& b);

    // Colours as [hue, saturation, value, alpha] rows, the pieces save file's form.
    static FloatArray ColorToFloatArray(const Color& color);
    static FloatRows ColorArrayToFloatArray(const ColorArray& colors);
    static std::vector<FloatRows> ColorStagArrayToFloatArray(const ColorRows& rows);
};
