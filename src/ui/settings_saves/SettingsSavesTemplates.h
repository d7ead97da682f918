#pragma once
// The object templates of the settings saves, the reset panel, the preset gallery and the settings
// checkbox panel's group and row, registered by resource path (safe to call again).
void RegisterSettingsSavesTemplates();
