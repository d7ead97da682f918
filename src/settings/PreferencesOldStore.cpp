// Settings an earlier version kept in the key-value store: moved into the live settings once.

#include <algorithm>
#include <cctype>

#include "app/SceneSingleton.h"
#include "platform/core/prefs_store.h"
#include "settings/Preferences.h"

namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

// Renamed keys go first, then keys under current names, so where the store holds both, the current
// name's value wins. Keys are deleted as they are handled, which makes a later call find nothing
// to move.
void Preferences::TransferOldPreferences() {
    ::SceneSingleton* state = SceneSingleton.Get();
    // Leaves before any key is deleted, so the old values survive for a later call.
    if (!state) return;
    PrefsStore& store = PrefsStore::Shared();

    // isInt marks a switch stored as an integer; the others are read as floats.
    struct OldKey {
        const char* key;
        bool isInt;
        const char* variable;
    };
    const OldKey renamed[] = {
        {"ParticleFogCount", false, "ParticleSmokeCount"},
        {"KeyboardLightsOn", true, "LightsOn"},
        {"MainLightsOn", true, "LightGlowOn"},
        {"KeyboardShadowsOn", true, "LightRaysOn"},
        {"ClassicLightsOn", true, "BrightCenterLightsOn"},
        {"MainLightsScale", false, "LightGlowScale"},
        {"MainLightsStrength", false, "LightGlowStrength"},
        {"KeyboardShadowsOpacity", false, "LightRayOpacity"},
        {"ClassicLightsScale", false, "BrightCenterScale"},
        {"ClassicLightsOpacity", false, "BrightCenterOpacity"},
        {"NotesEnabled", true, "NotesOn"},
    };
    for (const auto& old : renamed) {
        if (!store.HasKey(old.key)) continue;
        const auto* field = ::SceneSingleton::Fields().Find(old.variable);
        if (field) {
            // A stored 0 becomes false and any other integer true.
            Value value = old.isInt ? Value(store.GetInt(old.key) != 0) : Value(store.GetFloat(old.key));
            field->set(*state, value);
        }
        // Deleted even when no field matched, so an unknown target is not tried again.
        store.DeleteKey(old.key);
    }

    for (const auto& display : GetAllSettings(true)) {
        const std::string name = RemoveSpaces(display);
        // The skip comes before the deletion, so a stored render frame rate stays in the store.
        if (!store.HasKey(name) || Lower(name) == "renderframerate") continue;
        if (const auto* field = ::SceneSingleton::Fields().Find(name)) {
            switch (field->kind) {
                case ValueKind::Int32:
                    field->set(*state, Value(static_cast<int32_t>(store.GetInt(name))));
                    break;
                case ValueKind::Single:
                    field->set(*state, Value(store.GetFloat(name)));
                    break;
                case ValueKind::Boolean:
                    field->set(*state, Value(store.GetInt(name) != 0));
                    break;
                case ValueKind::String:
                    field->set(*state, Value(store.GetString(name)));
                    break;
                default:
                    break;  // colours, arrays and the enumeration were never stored there
            }
        }
        // Also reached from the default case: the key goes although no value was moved.
        store.DeleteKey(name);
    }
}
