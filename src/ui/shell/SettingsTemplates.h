#pragma once
// Registers the templates of the settings window, the main menu and the settings indicator.
void RegisterSettingsTemplates();
