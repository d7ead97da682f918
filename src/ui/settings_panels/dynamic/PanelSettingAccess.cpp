/*
 * Finds a setting's field by name and reads it from the live SceneSingleton. Lookups try the
 * catalogue's table first and then a small extra table, and the typed getters all go through Get.
 */
#include "ui/settings_panels/dynamic/PanelSettingAccess.h"

#include "app/SceneSingleton.h"

namespace {
// Built on the first call and kept for the rest of the run, so the field pointers Find returns
// stay valid.
const FieldTable<SceneSingleton>& Extra() {
    static const FieldTable<SceneSingleton> table({MakeField<&SceneSingleton::BackgroundFile>("BackgroundFile"),
                                                   MakeField<&SceneSingleton::CameraViewOn>("CameraViewOn")});
    return table;
}

// Matches the stored type exactly and converts nothing: a bool setting asked for as a float gives
// no value, just as an unknown name does.
template <class T>
std::optional<T> As(const std::string& name) {
    Value v = PanelSettingAccess::Get(name);
    if (const T* p = std::get_if<T>(&v)) return *p;
    return std::nullopt;
}
}  // namespace

const FieldInfo<SceneSingleton>* PanelSettingAccess::Find(const std::string& name) {
    if (const auto* f = SceneSingleton::Fields().Find(name)) return f;
    return Extra().Find(name);
}

void PanelSettingAccess::StoreOutsideCatalogue(const std::string& name, const Value& value) {
    SceneSingleton* state = SceneSingleton::Instance.Get();
    // Catalogue settings are left untouched here, so a caller can pass any variable name.
    if (!state || SceneSingleton::Fields().Has(name)) return;
    if (const auto* field = Extra().Find(name)) field->set(*state, value);
}

Value PanelSettingAccess::Get(const std::string& name) {
    SceneSingleton* state = SceneSingleton::Instance.Get();
    const auto* field = Find(name);
    if (!state || !field) return Value();
    return field->get(*state);
}

std::optional<float> PanelSettingAccess::GetFloat(const std::string& name) { return As<float>(name); }
std::optional<bool> PanelSettingAccess::GetBool(const std::string& name) { return As<bool>(name); }
std::optional<std::string> PanelSettingAccess::GetString(const std::string& name) { return As<std::string>(name); }
std::optional<Color> PanelSettingAccess::GetColor(const std::string& name) { return As<Color>(name); }
