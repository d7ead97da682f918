#pragma once
// Reading a live setting by its variable name for the control rows. Every read goes back to the
// state object's field; nothing is cached.

#include <optional>
#include <string>

#include "platform/core/fields.h"

class SceneSingleton;

namespace PanelSettingAccess {
// The live field of that name: the settings of the catalogue, and the background file and the
// camera view switch, which the state object holds beside them.
const FieldInfo<SceneSingleton>* Find(const std::string& name);
// Live values the catalogue does not hold (the background file, the camera view switch) are
// stored here before the change is handed to the settings manager, which cannot reach them by name.
void StoreOutsideCatalogue(const std::string& name, const Value& value);
// The field's current value, or no value when there is no state object or no such field.
Value Get(const std::string& name);
std::optional<float> GetFloat(const std::string& name);
std::optional<bool> GetBool(const std::string& name);
std::optional<std::string> GetString(const std::string& name);
std::optional<Color> GetColor(const std::string& name);
}  // namespace PanelSettingAccess
