/*
 * Forwards the menu's buttons to UIManager; each tab entry goes through OpenTab with its tab's
 * name, and without a UIManager nothing happens.
 */
#include "ui/shell/Menu.h"

#include "ui/shell/UIManager.h"

void Menu::MenuButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->MenuButtonAction();
}

void Menu::CloseSettingsButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseMenuPanelReturnToScene();
}

void Menu::OpenTab(const std::string& tab) {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    // The order matters: the menu closes and the settings window opens before the tab is chosen
    // inside it.
    ui->SettingsIndicatorOpen = false;
    ui->CloseMenuPanel(false);
    ui->OpenSettingsPanel(false);
    ui->SettingsTabButtonAction(tab);
}

void Menu::SettingsVisualSettingsTabButtonAction() {
    OpenTab("visualSettings");
}
void Menu::SettingsColorTabButtonAction() {
    OpenTab("color");
}
void Menu::SettingsPieceTabButtonAction() {
    OpenTab("piece");
}
void Menu::SettingsPlayerTabButtonAction() {
    OpenTab("player");
}
void Menu::SettingsInputTabButtonAction() {
    OpenTab("input");
}
void Menu::SettingsAdvancedTabButtonAction() {
    OpenTab("advanced");
}
