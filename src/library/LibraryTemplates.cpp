// Builders of the library's tab panels: the pieces tab (save files and pieces, each list with its
// buttons) and the player tab's file buttons. The lists carry the object names their row handlers
// are picked by.

#include <string>

#include "library/SettingsPiece.h"
#include "library/SettingsPlayer.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui.h"
#include "ui/shell/TemplateParts.h"

namespace {

// Starts the tree of either tab. The builders add titles, lists and rows to this column in the
// order they are to appear, so moving a block of their code moves it on screen.
Handle<GameObject> Panel(const std::string& name) {
    // Fills the tab area like the other tabs: a fixed size sat in the middle of a tall window with
    // a blank band above it and ran over the tab bar in a short one.
    Handle<GameObject> go = CreateUIObject(name);
    GetRect(go.Get())->Stretch();
    Column(go.Get(), 6, {12, 12, 10, 10});
    return go;
}

// One strip of controls side by side, used by both tabs. The group neither controls nor stretches
// the height of its children, so they keep their own height inside the 32 of the row.
Handle<GameObject> Row(Transform* parent, const std::string& name) {
    Handle<GameObject> row = CreateUIObject(name, parent);
    Sized(row.Get(), 32);
    auto h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 6;
    h->childForceExpandHeight = false;
    h->childControlHeight = false;
    return row;
}

// For buttons whose handle the tab does not keep. T is deduced from both the handle and the
// method, so the two must belong to the same class: a SettingsPiece handle with a SettingsPlayer
// method does not compile.
template <class T>
void AddButton(Transform* row, const std::string& name, const std::string& caption, Handle<T> target,
               void (T::*action)()) {
    BuildButton(row, name, caption).button->onClick.AddPersistentListener(Call(target, action));
}

// Builds the same tree for each name it is given; only the root object's name differs. The
// component is added before the controls because every button needs its handle as the click
// target.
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
        // The list and its scrollbar are separate handles and both go to the tab. A list added
        // here needs the same two assignments.
        tab->SaveFileScroller = saveList.go;
        tab->SaveFileScrollbar = saveList.scrollbar;
        Handle<GameObject> saveRow = Row(root, "SaveFileButtons");
        AddButton(saveRow->transform(), "NewSaveFileButton", "New", tab, &SettingsPiece::NewSaveFileActionFromButton);
        AddButton(saveRow->transform(), "EditSaveFileButton", "Rename", tab, &SettingsPiece::EditSaveFileAction);
        AddButton(saveRow->transform(), "DuplicateSaveFileButton", "Duplicate", tab,
                  &SettingsPiece::DuplicateSaveFileAction);
        AddButton(saveRow->transform(), "ShareSaveFileButton", "Share", tab, &SettingsPiece::ShareSaveFileAction);
        AddButton(saveRow->transform(), "DeleteSaveFileButton", "Delete", tab, &SettingsPiece::DeleteSaveFileAction);

        // The second half repeats the pattern of the first: title, list, handles, buttons. The
        // piece list has its own pair of fields, so the two lists do not share a scrollbar.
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
        // The piece list has eight buttons in two rows of four. This row holds the ones that move,
        // copy and paste.
        Handle<GameObject> orderRow = Row(root, "PieceOrderButtons");
        AddButton(orderRow->transform(), "PieceUpButton", "Up", tab, &SettingsPiece::PieceUpButton);
        AddButton(orderRow->transform(), "PieceDownButton", "Down", tab, &SettingsPiece::PieceDownButton);
        AddButton(orderRow->transform(), "CopyPieceButton", "Copy", tab, &SettingsPiece::CopyPieceAction);
        AddButton(orderRow->transform(), "PastePieceButton", "Paste", tab, &SettingsPiece::PastePieceAction);
    }
    return go;
}

// A button drawn as its sprite (the sprite is its own target image).
template <class T>
Handle<Button> AddIconButton(Transform* row, const std::string& name, const std::string& sprite, Handle<T> target,
                             void (T::*action)(), float size = 34) {
    // The caption is empty because the sprite takes its place. The button still has a text part,
    // which simply shows nothing.
    ButtonParts b = BuildButton(row, name, "");
    auto e = b.go->AddComponent<LayoutElement>();
    e->preferredWidthValue = size;
    e->preferredHeightValue = size;
    b.background->sprite = Sprite::Load(sprite);
    // Keeps the sprite's proportions when the layout gives the button a shape that is not square.
    b.background->preserveAspect = true;
    // White is the neutral tint, so the sprite shows in its own colours and not in the button's
    // usual background colour.
    b.background->color = Color{1, 1, 1, 1};
    b.button->onClick.AddPersistentListener(Call(target, action));
    return b.button;
}

// Works like AddButton but returns the button, so the caller can store it in the tab or adjust its
// layout.
template <class T>
Handle<Button> AddTextButton(Transform* row, const std::string& name, const std::string& caption, Handle<T> target,
                             void (T::*action)()) {
    ButtonParts b = BuildButton(row, name, caption);
    // A null method pointer gives a button without a listener. The calls below all pass a method.
    if (action) b.button->onClick.AddPersistentListener(Call(target, action));
    return b.button;
}

// Lays out the player controls from top to bottom: title, time, playback, volume, sound switches,
// recording, sync, files and settings. Controls assigned to a field of the tab are the ones it can
// reach later; the rest have only their click action.
Handle<GameObject> BuildPlayerTab(const std::string& name) {
    Handle<GameObject> go = Panel(name);
    go->tag = "MainSettingsPanel";
    Handle<SettingsPlayer> tab = go->AddComponent<SettingsPlayer>();
    Transform* root = go->transform();
    tab->PieceTitleText = BuildLabel(root, "PieceLabelPlayer", "", UITheme::titleSize, TextAnchor::MiddleCenter);
    Sized(tab->PieceTitleText->gameObject(), 28);

    Handle<GameObject> timeRow = Row(root, "PlaybackTimeRow");
    tab->TimePlayedLabelPlayer = BuildLabel(timeRow->transform(), "TimePlayedLabelPlayer", "0:00", 14, TextAnchor::MiddleRight);
    tab->TimePlayedLabelPlayer->gameObject()->AddComponent<LayoutElement>()->preferredWidthValue = 52;
    SliderParts position = BuildSlider(timeRow->transform(), "PlaybackSliderPlayer");
    // The slider takes the width the two time labels leave. In a row 400 wide that is 400 - 52 -
    // 56 - 2 * 6 = 280.
    position.go->AddComponent<LayoutElement>()->flexibleWidthValue = 1;
    tab->PlaybackSliderPlayer = position.slider;
    // The event passes the new value, but the tab's method takes none, so the lambda drops it. It
    // holds a copy of the handle and tests it before the call, so a change with no tab behind it
    // does nothing. The slider is stored in the tab first, so the field is set before any change
    // can be reported.
    position.slider->onValueChanged.AddPersistentListener([tab](float) {
        if (tab) tab->PlaybackSliderPlayerChanged();
    });
    tab->TimeLeftLabelPlayer = BuildLabel(timeRow->transform(), "TimeLeftLabelPlayer", "-0:00", 14);
    tab->TimeLeftLabelPlayer->gameObject()->AddComponent<LayoutElement>()->preferredWidthValue = 56;

    Handle<GameObject> buttons = Row(root, "PlaybackButtons");
    Transform* b = buttons->transform();
    AddTextButton(b, "PreviousTrackButtonPlayer", "|<", tab, &SettingsPlayer::PreviousTrackButtonAction);
    tab->PlayButtonPlayer = AddIconButton(b, "PlayButtonPlayer", "Icons/playIcon", tab, &SettingsPlayer::PlayButtonAction);
    AddTextButton(b, "NextTrackButtonPlayer", ">|", tab, &SettingsPlayer::NextTrackButtonAction);
    // Wide enough for its word on one line; the icons beside it take their share of the row.
    AddTextButton(b, "ReplayButtonPlayer", "Replay", tab, &SettingsPlayer::ReplayButtonAction)
        ->gameObject()
        ->AddComponent<LayoutElement>()
        ->minWidthValue = 72;
    // Loop and Shuffle are stored in the tab, as Play is. Previous, Next and Replay are not.
    tab->LoopButton = AddIconButton(b, "LoopButton", "Icons/baseline_loop.imageset/ic_loop x3", tab,
                                    &SettingsPlayer::LoopButtonAction);
    tab->ShuffleButton = AddIconButton(b, "ShuffleButton", "Icons/shuffleIcon.imageset/shuffleIcon x3", tab,
                                       &SettingsPlayer::ShuffleButtonAction);

    // Same scheme as the time row: a fixed label and a slider that takes the rest. At a width of
    // 400 the slider gets 400 - 70 - 6 = 324.
    Handle<GameObject> volumeRow = Row(root, "VolumeRow");
    Handle<Label> volumeLabel = BuildLabel(volumeRow->transform(), "VolumeLabel", "Volume", 14);
    volumeLabel->gameObject()->AddComponent<LayoutElement>()->preferredWidthValue = 70;
    SliderParts volume = BuildSlider(volumeRow->transform(), "VolumeSlider");
    volume.go->AddComponent<LayoutElement>()->flexibleWidthValue = 1;
    tab->VolumeSlider = volume.slider;
    // Drops the value and tests the handle, as the playback slider's listener does.
    volume.slider->onValueChanged.AddPersistentListener([tab](float) {
        if (tab) tab->VolumeSliderChanged();
    });

    Handle<GameObject> sounds = Row(root, "SoundButtons");
    Transform* sr = sounds->transform();
    // All four switches of this row are stored in the tab, so each field must be assigned from its
    // own button.
    tab->MIDISoundOnButton = AddTextButton(sr, "MIDISoundOnButton", "MIDI Sound", tab, &SettingsPlayer::MIDISoundOnButtonAction);
    tab->AudioSoundOnButton =
        AddTextButton(sr, "AudioSoundOnButton", "Audio Sound", tab, &SettingsPlayer::AudioSoundOnButtonAction);
    tab->VideoSoundOnButton =
        AddTextButton(sr, "VideoSoundOnButton", "Video Sound", tab, &SettingsPlayer::VideoSoundOnButtonAction);
    // Switches the performance-video layer and shows whether it is on.
    tab->PerformanceVideoButton =
        AddTextButton(sr, "PerformanceVideoButton", "Video Layer", tab, &SettingsPlayer::VideoButtonAction);

    // The record button starts with the "off" icon. Its handle is stored, so the picture can be
    // changed later.
    Handle<GameObject> record = Row(root, "RecordButtons");
    tab->RecordButtonPlayer = AddIconButton(record->transform(), "RecordButtonPlayer",
                                            "Icons/recordIconOff.imageset/recordIconOff x3", tab,
                                            &SettingsPlayer::RecordButtonAction);
    tab->recordSettingsButton = AddTextButton(record->transform(), "recordSettingsButton", "Record Settings", tab,
                                              &SettingsPlayer::RecordSettingsButtonAction);
    // The tab keeps the whole row here and not the button, so it can act on the entire line at
    // once.
    tab->SyncButtonPanel = Row(root, "SyncButtonPanel");
    AddTextButton(tab->SyncButtonPanel->transform(), "SyncButton", "Sync Audio / Video", tab,
                  &SettingsPlayer::SyncButtonAction);

    Handle<GameObject> files = CreateUIObject("MIDIAudioVideoPanel", root);
    // Room for exactly the three file buttons and the gaps between them: 3 * 34 + 2 * 6 = 114. A
    // fourth button would need 154, so change this number together with the calls below.
    Sized(files.Get(), 114);
    Column(files.Get(), 6);
    tab->MIDIAudioVideoPanelRT = Handle<RectTransform>(GetRect(files.Get()));
    // Builds one file button and stores its text label through the reference, so each call fills a
    // different field of the tab. The caption starts empty. The lambda refers to local variables
    // and must not outlive this function; the listener is given the tab's handle itself.
    auto fileButton = [&](const std::string& buttonName, Handle<Label>& label, void (SettingsPlayer::*action)()) {
        ButtonParts fb = BuildButton(files->transform(), buttonName, "");
        Sized(fb.go.Get(), 34);
        label = fb.text;
        // Gives the label a name of its own, such as "MIDIFileButtonText", so that the three
        // labels can be told apart by name.
        fb.text->gameObject()->name = buttonName + "Text";
        fb.button->onClick.AddPersistentListener(Call(tab, action));
    };
    fileButton("MIDIFileButton", tab->MIDIFileButtonText, &SettingsPlayer::MIDIFileButtonAction);
    fileButton("AudioFileButton", tab->AudioFileButtonText, &SettingsPlayer::AudioFileButtonAction);
    fileButton("VideoFileButton", tab->VideoFileButtonText, &SettingsPlayer::VideoFileButtonAction);
    Handle<GameObject> row = Row(root, "PlayerFileButtons");
    AddButton(row->transform(), "ShareFilesButton", "Share", tab, &SettingsPlayer::ShareFilesButtonAction);
    AddButton(row->transform(), "AddFilesButton", "Import", tab, &SettingsPlayer::AddFilesButtonAction);
    AddButton(row->transform(), "HelpButton", "Help", tab, &SettingsPlayer::HelpButtonTapped);
    // These captions are short, and "MIDI", "Audio" and "Video" also begin other captions in this
    // tab. The object names tell the buttons apart.
    Handle<GameObject> settings = Row(root, "PlayerSettingsButtons");
    AddButton(settings->transform(), "MIDISettingsButton", "MIDI", tab, &SettingsPlayer::MIDISettingsButtonAction);
    AddButton(settings->transform(), "AudioSettingsButton", "Audio", tab, &SettingsPlayer::AudioSettingsButtonAction);
    AddButton(settings->transform(), "VideoSettingsButton", "Video", tab, &SettingsPlayer::VideoSettingsButtonAction);
    return go;
}

}  // namespace

// Registers a plain and a Desktop path for each tab. Both use the same builder, so a change to a
// tab's layout reaches both. Nothing is built here; only the builders are handed over.
void RegisterLibraryTemplates() {
    auto add = [](const std::string& path, TemplateBuilder builder) {
        // A path that already has a template keeps it. Calling this function again therefore
        // changes nothing, and a builder registered earlier under the same path wins.
        if (!HasTemplate(path)) RegisterTemplate(path, std::move(builder));
    };
    add("UI/SettingsPieceTabPanel", [] { return BuildPieceTab("SettingsPieceTabPanel"); });
    add("UI/SettingsPieceTabPanelDesktop", [] { return BuildPieceTab("SettingsPieceTabPanelDesktop"); });
    add("UI/SettingsPlayerTabPanel", [] { return BuildPlayerTab("SettingsPlayerTabPanel"); });
    add("UI/SettingsPlayerTabPanelDesktop", [] { return BuildPlayerTab("SettingsPlayerTabPanelDesktop"); });
}
