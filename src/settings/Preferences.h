#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/scene.h"

class SceneSingleton;
class UIManager;
class MIDIControl;
class TonelumeSettingsSave;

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
    // Settings of no list above that only the preferences file keeps: the saber's look switches.
    NameList PreferencesFileSettings;

    Preferences();

    // Creation step: the singleton step, then the piece's field names.
    void Awake() override;

    // Copies of the stored lists.
    NameList GetCategoryVariables(const std::string& category) const;
    NameList GetAllSettings(bool includePieceVariables) const;

    // A display name's variable name: every space removed, nothing else changed.
    static std::string RemoveSpaces(std::string_view name);
    // Whether the name (spaces or none) is one of the piece's own fields: a record holds its value only
    // when written with the piece's values included.
    bool IsPieceVariable(std::string_view name) const;
    // Whether a record built from the live state holds the name's value whatever the piece flag: the
    // settings to save and the few piece fields always copied from the live settings.
    bool IsFilledFromLiveState(std::string_view name) const;
    // The piece fields that every record built from the live state holds.
    static const NameList& LiveFilledPieceFields();

    // Setting changes from the controls: store the value in the state object's field of that name, then
    // hand the name to UpdateSceneForVariable. Int settings truncate toward zero; enumeration
    // settings take the exact name of a value once spaces are removed.
    void NumericVariableUpdate(const std::string& variableName, float value, bool sliding);
    void StringVariableUpdate(const std::string& variableName, const std::string& value);
    void BoolVariableUpdate(const std::string& variableName, bool value);
    void ColorVariableUpdate(const std::string& variableName, const Color& value, bool sliding);
    // Copies one named setting from the record into the state object, or else the media hub; arrays
    // as fresh copies. Nothing is dispatched, saved or recorded.
    void ApplySaveSetting(const std::string& variableName, const TonelumeSettingsSave& save);

    // A snapshot of the live settings: the saved settings, with `preferences` also the app's own, with
    // `pieceIncluded` also those of the selected piece.
    TonelumeSettingsSave CreateSettingsSave(bool pieceIncluded, bool preferences);
    // The variable names (no spaces) whose values differ, in the order of GetAllSettings(true).
    NameList CompareSettingsSaves(const TonelumeSettingsSave& first, const TonelumeSettingsSave& second);
    // Writes the named settings of the record into the live state; see the flags' uses.
    void ApplySaveSettings(const TonelumeSettingsSave& save, const NameList& names, bool rebuildColorSaves,
                           bool noSave, bool reloadPreferences, bool skipTitleComposer);

    // Writes one settings file: a settings save, a preset or (with `preferences`) the preferences file.
    // `save` is written when given (and marked in place), else a fresh snapshot. Throws when the file
    // cannot be written or `name` cannot be a file name.
    void SaveSettingsXML(const std::string& name, bool preferences, bool pieceIncluded, bool overwrite,
                         const StringArray* savedVariables = nullptr, TonelumeSettingsSave* save = nullptr,
                         bool notePreset = false, bool particlePreset = false);
    // After a settings save or preset was written: the open save panel and preset gallery list it
    // again and select it.
    void ShowWrittenSettingsFile(::UIManager& ui, const std::string& name);
    // The preferences file from the live settings.
    void SaveSettings();
    // False for a name that would leave its folder or that the file system cannot hold.
    static bool IsUsableFileName(const std::string& name);

    // Copies the live piece settings into the selected piece (and its colour schemes) and rewrites the
    // pieces save file. A write that fails is told as SceneSingleton::ReportWriteFailure tells it
    // (`tellAgain`: also when told before, for a write the user asked for by name), and the pieces
    // stay as they are in memory; false then.
    bool SavePiecesXML(bool updateCurrentPiece, bool updateColorSaves, bool writeActiveColorSave,
                       bool tellAgain = false);
    // SavePiecesXML's work; throws when the file cannot be written.
    void WritePiecesXML(bool updateCurrentPiece, bool updateColorSaves, bool writeActiveColorSave);
    // Moves settings an earlier version kept in the key-value store into the live settings, once.
    void TransferOldPreferences();

    // The apply-to-scene dispatcher: persists the change and brings the scene up to date.
    void UpdateSceneForVariable(const std::string& variableName, bool sliding, bool restoring, bool updateUI);
    // The dispatcher's rows that act for a change of that name, in order (their letters and numbers).
    NameList DispatchRows(const std::string& variableName, bool sliding, bool restoring);

    // Difference of two values of one kind by the comparison rules above.
    static bool ValuesDiffer(const Value& a, const Value& b);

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
