#pragma once
// The main menu: one entry per settings tab and a return to the scene.

#include <string>

#include "platform/core/scene.h"

class Menu : public Component {
  public:
    void MenuButtonAction();
    void CloseSettingsButtonAction();
    void SettingsVisualSettingsTabButtonAction();
    void SettingsColorTabButtonAction();
    void SettingsPieceTabButtonAction();
    void SettingsPlayerTabButtonAction();
    void SettingsInputTabButtonAction();
    void SettingsAdvancedTabButtonAction();

  private:
    void OpenTab(const std::string& tab);
};
