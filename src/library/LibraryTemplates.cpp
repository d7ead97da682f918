// Builders of the library's tab panels: the pieces tab (save files and pieces, each list with its
// buttons) and the player tab's file buttons. The lists carry the object names their row handlers
// are picked by.

#include <string>

#include "library/SettingsPiece.h"
#include "library/SettingsPlayer.h"
#include "platform/ui/ui.h"

namespace {

void Sized(GameObject* go, float height, float flexible = -1) {
    auto e = go->AddComponent<LayoutElement>();
    e->preferredHeightValue = height;
    e->flexibleHeightValue = flexible;
}

Handle<GameObject> Panel(const std::string& name) {
    Handle<GameObject> go = CreateUIObject(name);
    GetRect(go.Get())->SetSizeDelta(Vector2{520, 640});
    auto column = go->AddComponent<VerticalLayoutGroup>();
    column->spacing = 6;
    column->padding = {12, 12, 10, 10};
    column->childForceExpandHeight = false;
    return go;
}

Handle<GameObject> Row(Transform* parent, const std::string& name) {
    Handle<GameObject> row = CreateUIObject(name, parent);
    Sized(row.Get(), 32);
    auto h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 6;
    h->childForceExpandHeight = false;
    h->childControlHeight = false;
    return row;
}

template <class T>
void AddButton(Transform* row, const std::string& name, const std::string& caption, Handle<T> target,
               void (T::*action)()) {
    BuildButton(row, name, caption).button->onClick.AddPersistentListener([target, action] {
        if (target) (target.Get()->*action)();
    });
}

Handle<GameObject> BuildPieceTab(const std::string& name) {
    Handle<GameObject> go = Panel(name);
    go->tag = "MainSettingsPanel";
    // Instantiate holds Awake back until the tree is built, so the lists are wired before the tab
    // makes their controllers.
    Handle<SettingsPiece> tab = go->AddComponent<SettingsPiece>();
    {
        Transform* root = go->transform();

        Handle<Label> saves = BuildLabel(root, "SaveFilesTitle", "Save Files", UITheme::titleSize);
        Sized(saves->gameObject(), 26);
        ListViewParts saveList = BuildListView(root, "SaveFileScroller");
        Sized(saveList.go.Get(), 160, 1);
        tab->SaveFileScroller = saveList.go;
        tab->SaveFileScrollbar = saveList.scrollbar;
        Handle<GameObject> saveRow = Row(root, "SaveFileButtons");
        AddButton(saveRow->transform(), "NewSaveFileButton", "New", tab, &SettingsPiece::NewSaveFileActionFromButton);
        AddButton(saveRow->transform(), "EditSaveFileButton", "Rename", tab, &SettingsPiece::EditSaveFileAction);
        AddButton(saveRow->transform(), "DuplicateSaveFileButton", "Duplicate", tab,
                  &SettingsPiece::DuplicateSaveFileAction);
        AddButton(saveRow->transform(), "ShareSaveFileButton", "Share", tab, &SettingsPiece::ShareSaveFileAction);
        AddButton(saveRow->transform(), "DeleteSaveFileButton", "Delete", tab, &SettingsPiece::DeleteSaveFileAction);

        Handle<Label> pieces = BuildLabel(root, "PiecesTitle", "Pieces", UITheme::titleSize);
        Sized(pieces->gameObject(), 26);
        ListViewParts pieceList = BuildListView(root, "PieceScroller");
        Sized(pieceList.go.Get(), 220, 2);
        tab->PieceScroller = pieceList.go;
        tab->PieceScrollbar = pieceList.scrollbar;
        Handle<GameObject> pieceRow = Row(root, "PieceButtons");
        AddButton(pieceRow->transform(), "NewPieceButton", "New", tab, &SettingsPiece::NewPieceAction);
        AddButton(pieceRow->transform(), "EditPieceButton", "Edit", tab, &SettingsPiece::EditPieceAction);
        AddButton(pieceRow->transform(), "DuplicatePieceButton", "Duplicate", tab, &SettingsPiece::DuplicatePieceAction);
        AddButton(pieceRow->transform(), "DeletePieceButton", "Delete", tab, &SettingsPiece::DeletePieceAction);
        Handle<GameObject> orderRow = Row(root, "PieceOrderButtons");
        AddButton(orderRow->transform(), "PieceUpButton", "Up", tab, &SettingsPiece::PieceUpButton);
        AddButton(orderRow->transform(), "PieceDownButton", "Down", tab, &SettingsPiece::PieceDownButton);
        AddButton(orderRow->transform(), "CopyPieceButton", "Copy", tab, &SettingsPiece::CopyPieceAction);
        AddButton(orderRow->transform(), "PastePieceButton", "Paste", tab, &SettingsPiece::PastePieceAction);
    }
    return go;
}

Handle<GameObject> BuildPlayerTab(const std::string& name) {
    Handle<GameObject> go = Panel(name);
    go->tag = "MainSettingsPanel";
    Handle<SettingsPlayer> tab = go->AddComponent<SettingsPlayer>();
    Transform* root = go->transform();
    tab->PieceTitleText = BuildLabel(root, "PieceTitleText", "", UITheme::titleSize, TextAnchor::MiddleCenter);
    Sized(tab->PieceTitleText->gameObject(), 28);
    auto fileButton = [&](const std::string& buttonName, Handle<Label>& label, void (SettingsPlayer::*action)()) {
        ButtonParts b = BuildButton(root, buttonName, "");
        Sized(b.go.Get(), 34);
        label = b.text;
        b.text->gameObject()->name = buttonName + "Text";
        b.button->onClick.AddPersistentListener([tab, action] {
            if (tab) (tab.Get()->*action)();
        });
    };
    fileButton("MIDIFileButton", tab->MIDIFileButtonText, &SettingsPlayer::MIDIFileButtonAction);
    fileButton("AudioFileButton", tab->AudioFileButtonText, &SettingsPlayer::AudioFileButtonAction);
    fileButton("VideoFileButton", tab->VideoFileButtonText, &SettingsPlayer::VideoFileButtonAction);
    Handle<GameObject> row = Row(root, "PlayerFileButtons");
    AddButton(row->transform(), "ShareFilesButton", "Share", tab, &SettingsPlayer::ShareFilesButtonAction);
    AddButton(row->transform(), "AddFilesButton", "Import", tab, &SettingsPlayer::AddFilesButtonAction);
    AddButton(row->transform(), "HelpButton", "Help", tab, &SettingsPlayer::HelpButtonTapped);
    ButtonParts video = BuildButton(row->transform(), "PerformanceVideoButton", "Video");
    tab->PerformanceVideoButton = video.background;
    video.button->onClick.AddPersistentListener([tab] {
        if (tab) tab->VideoButtonAction();
    });
    Handle<GameObject> settings = Row(root, "PlayerSettingsButtons");
    AddButton(settings->transform(), "MIDISettingsButton", "MIDI", tab, &SettingsPlayer::MIDISettingsButtonAction);
    AddButton(settings->transform(), "AudioSettingsButton", "Audio", tab, &SettingsPlayer::AudioSettingsButtonAction);
    AddButton(settings->transform(), "VideoSettingsButton", "Video", tab, &SettingsPlayer::VideoSettingsButtonAction);
    return go;
}

}  // namespace

void RegisterLibraryTemplates() {
    auto add = [](const std::string& path, TemplateBuilder builder) {
        if (!HasTemplate(path)) RegisterTemplate(path, std::move(builder));
    };
    add("UI/SettingsPieceTabPanel", [] { return BuildPieceTab("SettingsPieceTabPanel"); });
    add("UI/SettingsPieceTabPanelDesktop", [] { return BuildPieceTab("SettingsPieceTabPanelDesktop"); });
    add("UI/SettingsPlayerTabPanel", [] { return BuildPlayerTab("SettingsPlayerTabPanel"); });
    add("UI/SettingsPlayerTabPanelDesktop", [] { return BuildPlayerTab("SettingsPlayerTabPanelDesktop"); });
}
