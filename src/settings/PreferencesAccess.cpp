// Settings by name: the update operations of the controls and the apply of one setting from a record.

#include <cmath>
#include <limits>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "settings/MIDIControlSettings.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/shell/UIManager.h"

namespace {

// Gives null for a name that SceneSingleton's field table does not hold. StoreOrReport accepts
// that null; the other users test it themselves.
const FieldInfo<SceneSingleton>* LiveField(const std::string& name) {
    return SceneSingleton::Fields().Find(name);
}

// Drops the fraction: 2.9 gives 2 and -2.9 gives -2. Casting a float outside the int32 range, or a
// NaN, is undefined in C++, so those inputs are settled before the cast.
int32_t TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // As a float, 2147483647 rounds up to 2147483648, so >= catches exactly the values that no
    // longer fit. The largest float below it, 2147483520, still goes through the cast.
    if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);  // toward zero
}

void LogUnhandled(std::string_view kindName) {
    Log("Unhandled type: ", kindName);
}

void LogEnumFailure(const std::string& text) {
    Log("Could not parse enum from string value - caught error: ", text);
}

// Stores a value of the field's own kind; a field of another kind is reported and left.
template <class Owner>
void StoreOrReport(Owner& owner, const FieldInfo<Owner>* field, const Value& value) {
    // An unknown name ends here without a log entry; only a value the field's setter refuses is
    // reported.
    if (!field) return;
    if (!field->set(owner, value)) LogUnhandled(field->typeName);
}

// One setting from the record into the holder's field of that name.
template <class Owner>
void CopyFromRecord(Owner& target, const FieldInfo<Owner>& field,
                    const FieldInfo<TonelumeSettingsSave>& source, const TonelumeSettingsSave& save) {
    Value value = source.get(save);
    switch (source.kind) {
        case ValueKind::String:
            if (field.kind == ValueKind::String) {
                field.set(target, value);
            } else if (field.kind == ValueKind::Enum) {
                // The record keeps an enum as text, and the field's setter parses it. The text is
                // handed over as stored, without the RemoveSpaces step that StringVariableUpdate
                // applies.
                const auto* text = std::get_if<std::string>(&value);
                if (!text || !field.set(target, value)) LogEnumFailure(text ? *text : std::string());
            }
            return;
        case ValueKind::Int32:
        case ValueKind::Single:
        case ValueKind::Boolean:
        case ValueKind::Color:
            StoreOrReport(target, &field, value);
            return;
        case ValueKind::None:
        case ValueKind::Enum:
            LogUnhandled(field.typeName);
            return;
        // CopyValue also rounds float arrays to seven significant digits, so the live array can
        // differ in its last bits from the one in the record.
        default:  // every array kind: a copy of its own
            StoreOrReport(target, &field, Preferences::CopyValue(value));
            return;
    }
}

}  // namespace

// The record's field kind, not the live field's, decides between whole number and float. A name
// that only the live table knows therefore gets kind None and is logged as unhandled. The scene
// update at the end runs in every case, even when nothing was stored.
void Preferences::NumericVariableUpdate(const std::string& variableName, float value, bool sliding) {
    ::SceneSingleton* state = ::SceneSingleton::Instance.Get();
    const auto* record = TonelumeSettingsSave::Fields().Find(variableName);
    const auto* live = LiveField(variableName);
    const ValueKind kind = record ? record->kind : ValueKind::None;
    if (state && live && kind == ValueKind::Int32) {
        StoreOrReport(*state, live, Value(TruncateToInt(value)));
    } else if (state && live && kind == ValueKind::Single) {
        if (variableName == "VideoCropTop") {
            // The old crop has to be taken before the store below overwrites it. The dispatcher's
            // VideoCropTop row later passes previousCropTop to UpdatePositionTopBottomFromCropTop.
            if (::UIManager* ui = ::UIManager::Instance.Get()) ui->previousCropTop = state->VideoCropTop;
        }
        StoreOrReport(*state, live, Value(value));
    } else if (live) {
        LogUnhandled(live->typeName);
    } else {
        Log("No setting named ", variableName);
    }
    UpdateSceneForVariable(variableName, sliding, false, false);
}

// Accepts text for string and enum fields. A field of another kind is left alone without a log
// entry, and the scene update still runs.
void Preferences::StringVariableUpdate(const std::string& variableName, const std::string& value) {
    ::SceneSingleton* state = ::SceneSingleton::Instance.Get();
    const auto* live = LiveField(variableName);
    if (state && live) {
        if (live->kind == ValueKind::String) {
            live->set(*state, Value(value));
        } else if (live->kind == ValueKind::Enum) {
            // The spaces are removed only for the parse; a failure logs the text as the control
            // gave it.
            if (!live->set(*state, Value(RemoveSpaces(value)))) LogEnumFailure(value);
        }
    }
    UpdateSceneForVariable(variableName, false, false, false);
}

void Preferences::BoolVariableUpdate(const std::string& variableName, bool value) {
    if (::SceneSingleton* state = ::SceneSingleton::Instance.Get())
        StoreOrReport(*state, LiveField(variableName), Value(value));
    UpdateSceneForVariable(variableName, false, false, false);
}

// The sliding flag travels on to the dispatcher, where it suppresses the undo step for the call.
void Preferences::ColorVariableUpdate(const std::string& variableName, const Color& value, bool sliding) {
    if (::SceneSingleton* state = ::SceneSingleton::Instance.Get())
        StoreOrReport(*state, LiveField(variableName), Value(value));
    UpdateSceneForVariable(variableName, sliding, false, false);
}

// Only stores the value: it neither saves files nor calls the dispatcher, so a caller that wants
// the scene to follow must trigger that itself. SceneSingleton's fields are tried first, and a
// name found there never reaches the MIDI settings, even when no SceneSingleton instance exists.
void Preferences::ApplySaveSetting(const std::string& variableName, const TonelumeSettingsSave& save) {
    const auto* source = TonelumeSettingsSave::Fields().Find(variableName);
    if (!source) return;
    if (const auto* field = LiveField(variableName)) {
        if (::SceneSingleton* state = SceneSingleton.Get()) CopyFromRecord(*state, *field, *source, save);
        return;
    }
    if (const auto* field = MIDIControlSettings::Fields().Find(variableName)) {
        if (::MIDIControl* media = MIDIControl.Get()) {
            // Binding to MIDIControlSettings first gives CopyFromRecord one consistent Owner type.
            // Passing *media directly would deduce MIDIControl from the target but
            // MIDIControlSettings from the field, and would not compile.
            MIDIControlSettings& settings = *media;
            CopyFromRecord(settings, *field, *source, save);
        }
    }
}
