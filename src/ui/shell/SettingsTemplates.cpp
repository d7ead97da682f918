// Builders of the settings window (desktop and touch), the main menu and the settings indicator.
// Every part the components know is named after its field; the buttons are bound here.

#include "ui/shell/SettingsTemplates.h"

#include <functional>
#include <string>

#include "platform/render/sprite.h"
#include "platform/ui/ui.h"
#include "ui/shell/HideButton.h"
#include "ui/shell/Menu.h"
#include "ui/shell/PanelButtons.h"
#include "ui/shell/SettingsIndicator.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/TemplateParts.h"

namespace {

constexpr float kPanelWidth = 560;       // the default SettingsPanelWidth
constexpr float kPanelRightWidth = 50;   // the default SettingsPanelRightWidth
// Also the height of every TextButton, whatever its width, so a row of mixed buttons lines up.
constexpr float kQuickButton = 40;
constexpr float kQuickText = 10;
constexpr float kTabButton = 48;  // the tab bar's buttons
// Used twice: for the tabs as built and for the frame's resting colour in TabBar.
constexpr Color kTabRest{0.16f, 0.3f, 0.55f, 1};
constexpr Color kColorTab{0.5f, 0.32f, 0.62f, 1};
constexpr Color kBar{0.08f, 0.09f, 0.11f, 0.9f};

// Minimum and preferred width are set to the same value so that a crowded row cannot squeeze the
// element below it. The element is returned for callers that want more, such as the tab buttons,
// which add a flexible width.
Handle<LayoutElement> Fixed(GameObject* go, float width, float height = -1) {
    auto e = go->AddComponent<LayoutElement>();
    e->preferredWidthValue = width;
    e->minWidthValue = width;
    e->preferredHeightValue = height;
    return e;
}

// A button with a short text, calling `action` when clicked.
Handle<Button> TextButton(Transform* parent, const std::string& name, const std::string& text,
                          std::function<void()> action, float width = kQuickButton, float size = kQuickText) {
    ButtonParts b = BuildButton(parent, name, text);
    // Both labels get the same size and margins, or the word would jump when the highlighted label
    // takes over.
    b.text->fontSize = size;
    b.highlightText->fontSize = size;
    // Narrow buttons keep their word on one line.
    GetRect(b.text.Get())->Stretch(1, 0, 1, 0);
    GetRect(b.highlightText.Get())->Stretch(1, 0, 1, 0);
    Fixed(b.go.Get(), width, kQuickButton);
    b.button->onClick.AddPersistentListener(std::move(action));
    return b.button;
}

// A button drawn as a sprite: the sprite is its own target image.
Handle<Button> IconButton(Transform* parent, const std::string& name, const std::string& sprite,
                          std::function<void()> action, float size = kQuickButton) {
    // The size sets only the width; the height stays at 40. The play button, asked for at 44, is
    // therefore 44 by 40, and preserveAspect keeps its sprite from being stretched to that shape.
    Handle<Button> button = TextButton(parent, name, "", std::move(action), size);
    if (auto image = button->GetComponent<UIImage>()) {
        image->sprite = Sprite::Load(sprite);
        image->preserveAspect = true;
        // White leaves the sprite's own colours unchanged, in place of the button's background
        // colour.
        image->color = {1, 1, 1, 1};
    }
    return button;
}

Handle<Label> Text(Transform* parent, const std::string& name, const std::string& text, float size,
                   TextAnchor anchor, float width = -1) {
    auto label = BuildLabel(parent, name, text, size, anchor);
    // The default of -1 skips the layout element, so such a label is sized by its parent layout or
    // by a later call, as TitleColumn does.
    if (width > 0) Fixed(label->gameObject(), width);
    return label;
}

// Binds a component's handler to a button, through a handle so that a destroyed frame does nothing.
template <class C>
std::function<void()> Bind(Handle<C> component, void (C::*handler)()) {
    // Handle and method pointer are captured by value, since the builder's locals are gone when
    // the click comes. The handle is resolved at each click, not once at binding.
    return [component, handler] {
        if (C* c = component.Get()) (c->*handler)();
    };
}

// The playback bar's controls: previous, play, pause of the visualisation, next and next frame,
// the times around the position slider.
struct PlaybackParts {
    Handle<Button> play, pause;
    Handle<Label> played, left;
    Handle<Slider> slider;
};
// C may be any component with these handler names; SettingsPanelClass and SettingsIndicator share
// no base class for them. The suffix fits the object names to the owner's fields: "Scene" gives
// PlaybackSliderScene for the indicator, and an empty one gives PlaybackSlider for the frame. The
// caller must copy the returned handles into its fields, or its refresh will not reach the
// controls.
template <class C>
PlaybackParts PlaybackRow(Transform* parent, Handle<C> owner, const std::string& suffix) {
    PlaybackParts p;
    TextButton(parent, "PreviousTrackButton", "|<", Bind(owner, &C::PreviousTrackButtonAction), 36, 14);
    p.play = IconButton(parent, "PlayButton" + suffix, "Icons/playIcon", Bind(owner, &C::PlayButtonAction), 44);
    p.pause = TextButton(parent, "PauseVisualizationButton", "||", Bind(owner, &C::PauseVisualizationButtonAction),
                         36, 14);
    TextButton(parent, "NextTrackButton", ">|", Bind(owner, &C::NextTrackButtonAction), 36, 14);
    TextButton(parent, "NextFrameButton", "+1", Bind(owner, &C::NextFrameButtonAction), 36, 13);
    p.played = Text(parent, "TimePlayedLabel" + suffix, "0:00", 14, TextAnchor::MiddleRight, 52);
    SliderParts slider = BuildSlider(parent, "PlaybackSlider" + suffix);
    auto sliderSize = slider.go->AddComponent<LayoutElement>();
    // The slider is the only stretching part of the row. The other controls built here take 4 x 36
    // + 44 + 52 + 56 = 296 before gaps, and the slider gets what is left, but at least 120.
    sliderSize->flexibleWidthValue = 1;
    sliderSize->minWidthValue = 120;
    p.slider = slider.slider;
    // Bind takes handlers without arguments, so the slider has its own lambda. The new value is
    // dropped because the handler passes the slider itself to SeekFromSlider.
    p.slider->onValueChanged.AddPersistentListener([owner](float) {
        if (C* c = owner.Get()) c->PlaybackSliderSceneChanged();
    });
    p.left = Text(parent, "TimeLeftLabel" + suffix, "-0:00", 14, TextAnchor::MiddleLeft, 56);
    return p;
}

// The record button, the MIDI and audio record switches, create video and the camera view.
template <class C>
void RecordButtons(Transform* parent, Handle<C> owner) {
    // The owner must be alive here, as the fields are written directly. Both owners name these
    // five fields alike, which is what lets one template serve them; the indicator's extra video
    // switch is added by its own builder.
    C& c = *owner;
    c.RecordButton = IconButton(parent, "RecordButton", "Icons/recordIconOff.imageset/recordIconOff x3",
                                Bind(owner, &C::RecordButtonAction));
    c.recordMIDIButton = TextButton(parent, "recordMIDIButton", "MIDI", Bind(owner, &C::RecordMIDIButtonAction));
    c.recordAudioButton = TextButton(parent, "recordAudioButton", "Audio", Bind(owner, &C::RecordAudioButtonAction));
    c.CreateVideoButton = TextButton(parent, "CreateVideoButton", "Video", Bind(owner, &C::CreateVideoButtonAction));
    c.CameraViewButtonScene = IconButton(parent, "CameraViewButtonScene",
                                         "Icons/cameraIconGray.imageset/cameraIconGray x3",
                                         Bind(owner, &C::CameraViewButtonAction));
}

// The tab bar: one button with a highlight bar under it per tab.
void TabButton(Transform* bar, Handle<SettingsPanelClass> frame, const std::string& name, const std::string& text,
               const std::string& tab, Color rest, Handle<UIImage>& button, Handle<UIImage>& highlight) {
    // The last two parameters are outputs: the button's background image and its highlight bar,
    // which the frame recolours when the open tab changes. The tab name is copied into the click
    // handler and has to match a key that UpdateNavigationButtons knows for the tab to be marked.
    ButtonParts b = BuildButton(bar, name, text);
    // As wide as the bar's text buttons, so the bar's room is shared evenly and a tab's word stays
    // on one line.
    Fixed(b.go.Get(), kTabButton)->flexibleWidthValue = 1;
    b.background->color = rest;
    b.button->onClick.AddPersistentListener([frame, tab] {
        if (SettingsPanelClass* f = frame.Get()) f->NavigationButtonAction(tab);
    });
    button = b.background;
    auto bar3 = CreateUIObject(name + "Highlight", b.go.Get());
    // A strip 3 high along the button's bottom edge, inset by 4 on the left and right.
    Place(GetRect(bar3.Get()), {0, 0}, {1, 0}, {4, 0}, {-4, 3});
    highlight = bar3->AddComponent<UIImage>();
    // Starts at the same transparent white that UpdateNavigationButtons gives a tab at rest, so no
    // bar shows before a tab is marked.
    highlight->color = {1, 1, 1, 0};
    // The bar is decoration and leaves the pointer to the button below it.
    highlight->raycastTarget = false;
}

Handle<GameObject> TabBar(Transform* parent, Handle<SettingsPanelClass> frame) {
    auto nav = CreateUIObject("NavigationPanel", parent);
    nav->AddComponent<UIImage>()->color = UITheme::panelRaised;
    Across(nav.Get(), 4, {6, 6, 6, 6})->childForceExpandWidth = true;
    SettingsPanelClass& f = *frame;
    auto icon = CreateUIObject("tabImage", nav.Get());
    Fixed(icon.Get(), 30);
    f.tabImage = icon->AddComponent<UIImage>();
    f.tabImage->preserveAspect = true;
    f.tabImage->raycastTarget = false;
    // TabButton needs somewhere to put the image, but the frame has no field for this button.
    // Dropping the handle here means that the color tab keeps its purple and only its bar shows
    // that it is open.
    Handle<UIImage> colorButton;
    TabButton(nav->transform(), frame, "ColorButton", "Colors", "color", kColorTab, colorButton, f.ColorHighlight);
    TabButton(nav->transform(), frame, "VisualSettingsButton", "Visuals", "visualSettings", kTabRest,
              f.VisualSettingsButton, f.VisualSettingsHighlight);
    TabButton(nav->transform(), frame, "PiecesButton", "Pieces", "piece", kTabRest, f.PiecesButton,
              f.PiecesHighlight);
    TabButton(nav->transform(), frame, "PlayerButton", "Player", "player", kTabRest, f.PlayerButton,
              f.PlayerHighlight);
    TabButton(nav->transform(), frame, "InputButton", "Input", "input", kTabRest, f.InputButton, f.InputHighlight);
    // These replace the defaults in the component's header. The resting colour must equal the one
    // the tabs were built with, or their shade would change at the first tab switch.
    f.blueButtonColor = kTabRest;
    f.buttonHighlightColor = UITheme::accent;
    f.highlightColor = {1, 1, 1, 1};
    return nav;
}

// The recorded time under the piece title; the column gives it more room while recording.
template <class C>
void TitleColumn(Transform* parent, C& owner, Handle<Label>& title, const std::string& titleName) {
    // The title is an output parameter because the owners name that field differently, PieceLabel
    // and PieceLabelScene. The recording fields have the same name in both and are set through the
    // owner.
    title = Text(parent, titleName, "", 15, TextAnchor::MiddleCenter);
    title->bold = true;
    Sized(title->gameObject(), 20, 3);
    auto recorded = CreateUIObject("TimeRecordedPanel", parent);
    // Begins with a height of 0 and its text switched off, so the title has the space to itself
    // until ShowRecording, which is given both parts, changes that.
    owner.TimeRecordedPanel = Sized(recorded.Get(), 0, 2);
    owner.TimeRecordedText = Text(recorded->transform(), "TimeRecordedText", "0:00", 13, TextAnchor::MiddleCenter);
    owner.TimeRecordedText->color = {1, 0.35f, 0.35f, 1};
    GetRect(owner.TimeRecordedText.Get())->Stretch();
    owner.TimeRecordedText->gameObject()->SetActive(false);
}

// The frame's playback bar, along the bottom of the window right of the side panel.
void PlaybackBar(Transform* root, Handle<SettingsPanelClass> frame) {
    SettingsPanelClass& f = *frame;
    auto bar = CreateUIObject("PlaybackControls", root);
    // Along the top, so that it covers neither the keyboard nor the notes reaching it.
    Place(GetRect(bar.Get()), {0, 1}, {1, 1}, {kPanelWidth, -84}, {0, 0});
    bar->AddComponent<UIImage>()->color = kBar;
    Column(bar.Get(), 2, {10, 10, 4, 4});
    f.PlaybackControls = bar;
    TitleColumn(bar->transform(), f, f.PieceLabel, "PieceLabel");
    auto controls = CreateUIObject("PlaybackControlsPanel", bar.Get());
    Sized(controls.Get(), 44, 6);
    Across(controls.Get(), 6);
    f.PlaybackControlsPanel = controls;
    // The row is built for the frame with no suffix, so its objects carry the plain field names.
    // The Edit button is added afterwards and so stands at the right end.
    PlaybackParts p = PlaybackRow(controls->transform(), frame, "");
    f.PlayButton = p.play;
    f.PauseVisualizationButton = p.pause;
    f.TimePlayedLabel = p.played;
    f.TimeLeftLabel = p.left;
    f.PlaybackSlider = p.slider;
    TextButton(controls->transform(), "MIDIEditorButton", "Edit", Bind(frame, &SettingsPanelClass::MIDIEditorButtonAction));
}

// A group of quick buttons that hides while the panel is slid away.
Handle<GameObject> QuickGroup(Transform* row, const std::string& name) {
    auto group = CreateUIObject(name, row);
    Across(group.Get(), 4);
    return group;
}

Handle<GameObject> BuildDesktopFrame() {
    WindowParts w = BuildWindow(nullptr, "Settings Prefab Desktop", {1280, 720});
    // Fills the parent whatever its size; the 1280 by 720 given above does not limit the window.
    GetRect(w.go.Get())->Stretch();
    // The window's own backdrop is the touch layout's; here the scene shows beside the panel.
    w.background->SetEnabled(false);
    // The window must be fully opaque even though its backdrop is off, because the group's alpha
    // applies to everything inside it.
    w.group->alpha = 1;
    auto frame = w.go->AddComponent<SettingsPanelClass>();
    SettingsPanelClass& f = *frame;
    Transform* root = w.go->transform();

    // The side panel: a column of the panel's width holding the part that slides.
    auto column = CreateUIObject("SettingsSideColumn", root);
    Place(GetRect(column.Get()), {0, 0}, {0, 1}, {0, 0}, {kPanelWidth, 0});
    auto side = CreateUIObject("SettingsSidePanel", column.Get());
    GetRect(side.Get())->Stretch();
    f.BackgroundImage = side->AddComponent<UIImage>();
    f.BackgroundImage->color = UITheme::panelCovering;

    auto parentPanel = CreateUIObject("ParentPanel", side.Get());
    // The right margin of 50 is the strip's width, which leaves 560 - 50 = 510 for the tabs and
    // their content.
    GetRect(parentPanel.Get())->Stretch(0, 0, kPanelRightWidth, 0);
    f.ParentPanel = parentPanel;
    f.NavigationPanel = TabBar(parentPanel->transform(), frame);
    Place(GetRect(f.NavigationPanel.Get()), {0, 1}, {1, 1}, {0, -46}, {0, 0});
    f.DesktopParentPanel = CreateUIObject("DesktopParentPanel", parentPanel.Get());
    // The tab content sits between the bars: 46 at the top is the height of the tab bar, and 52 at
    // the bottom clears the quick buttons, whose upper edge is at 48, by 4.
    GetRect(f.DesktopParentPanel.Get())->Stretch(0, 52, 0, 46);

    auto quick = CreateUIObject("QuickButtons", parentPanel.Get());
    // The row has 510 - 12 = 498 of width. Its groups need 216 for recording, 92 for save and
    // import and 40 each for the last two, which makes 412 with three gaps of 8. A new button has
    // to fit into the remaining 86.
    Place(GetRect(quick.Get()), {0, 0}, {1, 0}, {6, 4}, {-6, 48});
    Across(quick.Get(), 8);
    f.RecordButtonPanel = QuickGroup(quick->transform(), "RecordButtonPanel");
    RecordButtons(f.RecordButtonPanel->transform(), frame);
    f.SaveButtonPanel = QuickGroup(quick->transform(), "SaveButtonPanel");
    TextButton(f.SaveButtonPanel->transform(), "SaveButton", "Save", Bind(frame, &SettingsPanelClass::SaveButtonAction));
    TextButton(f.SaveButtonPanel->transform(), "ImportFilesButton", "Import",
               Bind(frame, &SettingsPanelClass::ImportFilesButtonAction), 48);
    f.MinimizeButtonPanel = QuickGroup(quick->transform(), "MinimizeButtonPanel");
    // The empty action is a placeholder: the real handler belongs to a component on the button's
    // own object, which can be added and bound only once the button exists. The hide, undo and
    // redo buttons are built the same way.
    auto minimize = TextButton(f.MinimizeButtonPanel->transform(), "MinimizeButton", "Min", [] {});
    auto minimizer = minimize->gameObject()->AddComponent<MinimizeButton>();
    minimize->onClick.AddPersistentListener(Bind(minimizer, &MinimizeButton::MinimizeButtonAction));
    f.ResetButtonPanel = QuickGroup(quick->transform(), "ResetButtonPanel");
    TextButton(f.ResetButtonPanel->transform(), "SettingsAdvancedTabButton", "More",
               Bind(frame, &SettingsPanelClass::SettingsAdvancedTabButtonAction));

    // The strip that stays on screen while the panel is slid away: hide, undo and redo, back,
    // menu and help, from the top.
    auto strip = CreateUIObject("RightPanel", side.Get());
    Place(GetRect(strip.Get()), {1, 0}, {1, 1}, {-kPanelRightWidth, 0}, {0, 0});
    strip->AddComponent<UIImage>()->color = UITheme::panelRaised;
    auto hideUndo = CreateUIObject("HideUndoLayout", strip.Get());
    RectTransform* hideUndoRT = GetRect(hideUndo.Get());
    Place(hideUndoRT, {0, 1}, {1, 1}, {0, -464}, {0, 0});
    f.HideUndoLayoutRT = Handle<RectTransform>(hideUndoRT);
    // Side margins of 5 in a strip of 50 leave exactly 40, the width of a quick button.
    Column(hideUndo.Get(), 4, {5, 5, 6, 6});

    Handle<Button> hide = IconButton(hideUndo->transform(), "HideButton", "HidePanelEyeIcon", [] {});
    auto hider = hide->gameObject()->AddComponent<HideButton>();
    // The whole side panel is what gets hidden, including this strip and the button itself, so the
    // component has to be given the panel and not just the tab content.
    hider->PanelToHide = side;
    hider->ShowPanelIcon = Sprite::Load("ShowPanelEyeIcon");
    hider->HidePanelIcon = Sprite::Load("HidePanelEyeIcon");
    hider->ButtonImage = hide->GetComponent<UIImage>();
    // This handler takes an argument, which Bind does not support, so the lambda does the handle
    // check itself.
    hide->onClick.AddPersistentListener([hider] {
        if (HideButton* h = hider.Get()) h->HideButtonDesktopAction(false);
    });
    f.HideButtonComponent = hider;
    // The holder names are read by UndoButton::Awake, which looks at the button's parent to choose
    // the undo or redo list. Renaming a holder would keep its button out of both lists. The button
    // inside gets a name of its own, such as "UndoButtonControl".
    for (const char* holderName : {"UndoButton", "RedoButton"}) {
        auto holder = CreateUIObject(holderName, hideUndo.Get());
        Fixed(holder.Get(), kQuickButton, kQuickButton);
        const bool undo = std::string(holderName) == "UndoButton";
        Handle<Button> button = TextButton(holder->transform(), std::string(holderName) + "Control",
                                           undo ? "Undo" : "Redo", [] {});
        GetRect(button.Get())->Stretch();
        // Added only after the button is under its holder, since Awake needs that parent. Both
        // buttons carry the same component and differ just in the handler bound below.
        auto undoer = button->gameObject()->AddComponent<UndoButton>();
        button->onClick.AddPersistentListener(
            Bind(undoer, undo ? &UndoButton::UndoButtonAction : &UndoButton::RedoButtonAction));
    }
    TextButton(hideUndo->transform(), "BackButton", "Back", Bind(frame, &SettingsPanelClass::BackButtonDesktopAction));
    TextButton(hideUndo->transform(), "MenuButton", "Menu", Bind(frame, &SettingsPanelClass::MenuButtonAction));
    auto help = TextButton(hideUndo->transform(), "HelpButton", "Help", Bind(frame, &SettingsPanelClass::HelpButtonAction));
    f.HelpButton = Handle<GameObject>(help->gameObject());

    PlaybackBar(root, frame);
    return w.go;
}

// Builds the same component as the desktop frame but with fewer parts: there is no side column,
// strip or quick button row, and the handles for them stay empty. Code shared by both layouts has
// to test those handles before use.
Handle<GameObject> BuildTouchFrame() {
    WindowParts w = BuildWindow(nullptr, "Settings Prefab", {800, 450});
    GetRect(w.go.Get())->Stretch();
    w.background->color = UITheme::panel;
    auto frame = w.go->AddComponent<SettingsPanelClass>();
    SettingsPanelClass& f = *frame;
    Transform* root = w.go->transform();
    f.NavigationPanel = TabBar(root, frame);
    Place(GetRect(f.NavigationPanel.Get()), {0, 1}, {1, 1}, {0, -50}, {0, 0});
    Transform* nav = f.NavigationPanel->transform();
    // Help, More, Menu and Close join the tab bar here because this layout has no side strip. They
    // are added after the tabs and so follow them in the row.
    auto help = TextButton(nav, "HelpButton", "Help", Bind(frame, &SettingsPanelClass::HelpButtonAction), kTabButton);
    f.HelpButton = Handle<GameObject>(help->gameObject());
    TextButton(nav, "SettingsAdvancedTabButton", "More", Bind(frame, &SettingsPanelClass::SettingsAdvancedTabButtonAction),
               kTabButton);
    TextButton(nav, "MenuButton", "Menu", Bind(frame, &SettingsPanelClass::MenuButtonAction), kTabButton);
    TextButton(nav, "CloseButton", "Close", Bind(frame, &SettingsPanelClass::CloseSettingsPanel), kTabButton);
    PlaybackBar(root, frame);
    // Overrides the place set by PlaybackBar, which leaves room for the desktop side panel. Here
    // the bar spans the full width, from 50 to 134 below the top edge, directly under the tab bar
    // and with the same height of 84.
    Place(GetRect(f.PlaybackControls.Get()), {0, 1}, {1, 1}, {0, -134}, {0, -50});
    return w.go;
}

Handle<GameObject> BuildMenu() {
    WindowParts w = BuildWindow(nullptr, "Menu Prefab", {340, 480});
    auto menu = w.go->AddComponent<Menu>();
    // The column is nearly full: margins 40, title 30, eight buttons of 38 and eight gaps of 8
    // make 438 of the 480. One more entry needs 46 and would not fit without a taller window.
    Column(w.go.Get(), 8, {24, 24, 20, 20});
    auto title = Text(w.go->transform(), "MenuTitle", "Menu", UITheme::titleSize, TextAnchor::MiddleCenter);
    title->bold = true;
    Sized(title->gameObject(), 30);
    // The order of this table is the order on screen. Each text also names its object, so "Colors"
    // becomes "Colors Button", and changing a caption renames the button too.
    const std::pair<const char*, void (Menu::*)()> entries[] = {
        {"Visual Settings", &Menu::SettingsVisualSettingsTabButtonAction},
        {"Colors", &Menu::SettingsColorTabButtonAction},
        {"Pieces", &Menu::SettingsPieceTabButtonAction},
        {"Player", &Menu::SettingsPlayerTabButtonAction},
        {"Input", &Menu::SettingsInputTabButtonAction},
        {"Advanced", &Menu::SettingsAdvancedTabButtonAction},
        {"Return to Scene", &Menu::CloseSettingsButtonAction},
        {"Close Menu", &Menu::MenuButtonAction},
    };
    for (const auto& [text, handler] : entries) {
        ButtonParts b = BuildButton(w.go->transform(), std::string(text) + " Button", text);
        Sized(b.go.Get(), 38);
        b.button->onClick.AddPersistentListener(Bind(menu, handler));
    }
    return w.go;
}

Handle<GameObject> BuildIndicator() {
    WindowParts w = BuildWindow(nullptr, "Settings Indicator Prefab", {800, 132});
    // Anchored to both bottom corners, so the bar takes the full width of its parent and the 800
    // above does not hold; only the height of 132 stays fixed.
    Place(GetRect(w.go.Get()), {0, 0}, {1, 0}, {0, 0}, {0, 132});
    w.background->color = kBar;
    auto indicator = w.go->AddComponent<SettingsIndicator>();
    SettingsIndicator& s = *indicator;
    Column(w.go.Get(), 4, {8, 8, 6, 6});

    auto top = CreateUIObject("TopRow", w.go.Get());
    Sized(top.Get(), 40);
    // At a width of 800 the row has 784 inside its margins. The six tabs take 356, the frame rate
    // 60 and the right group 224, which is 660 with the two gaps of 10.
    Across(top.Get(), 10);
    s.NavigationPanel = CreateUIObject("NavigationPanel", top.Get());
    Across(s.NavigationPanel.Get(), 4);
    Transform* nav = s.NavigationPanel->transform();
    TextButton(nav, "ColorTab", "Colors", Bind(indicator, &SettingsIndicator::SettingsColorTabButtonAction), 56);
    TextButton(nav, "VisualTab", "Visuals", Bind(indicator, &SettingsIndicator::SettingsVisualSettingsTabButtonAction),
               56);
    TextButton(nav, "PieceTab", "Pieces", Bind(indicator, &SettingsIndicator::SettingsPieceTabButtonAction), 56);
    TextButton(nav, "PlayerTab", "Player", Bind(indicator, &SettingsIndicator::SettingsPlayerTabButtonAction), 56);
    TextButton(nav, "InputTab", "Input", Bind(indicator, &SettingsIndicator::SettingsInputTabButtonAction), 56);
    TextButton(nav, "AdvancedTab", "More", Bind(indicator, &SettingsIndicator::SettingsAdvancedTabButtonAction), 56);
    // The fixed width keeps the neighbours from moving as the number of digits changes.
    s.settingsIndicatorFramerateText =
        Text(top->transform(), "settingsIndicatorFramerateText", "", 12, TextAnchor::MiddleCenter, 60);
    s.RightPanel = CreateUIObject("RightPanel", top.Get());
    Across(s.RightPanel.Get(), 4);
    Transform* right = s.RightPanel->transform();
    TextButton(right, "SaveButton", "Save", Bind(indicator, &SettingsIndicator::SaveButtonAction));
    TextButton(right, "ImportFilesButton", "Import", Bind(indicator, &SettingsIndicator::ImportFilesButtonAction), 48);
    TextButton(right, "HelpButton", "Help", Bind(indicator, &SettingsIndicator::HelpButtonTapped));
    TextButton(right, "MenuButton", "Menu", Bind(indicator, &SettingsIndicator::MenuButtonAction));
    TextButton(right, "CloseButton", "Close", Bind(indicator, &SettingsIndicator::CloseSettingsIndicatorButtonAction));

    s.MainContent = CreateUIObject("MainContent", w.go.Get());
    // Fits under the top row: 40 + 70, a gap of 4 and margins of 12 make 126 of the 132.
    Sized(s.MainContent.Get(), 70, 1);
    Across(s.MainContent.Get(), 10)->childForceExpandHeight = true;
    s.LeftPanel = CreateUIObject("LeftPanel", s.MainContent.Get());
    Across(s.LeftPanel.Get(), 4)->childAlignment = TextAnchor::MiddleLeft;
    Transform* left = s.LeftPanel->transform();
    // Fills the recording fields that both owners share. With the two buttons added below, the
    // group holds seven of 40 and six gaps of 4, so 304 in width.
    RecordButtons(left, indicator);
    s.recordVideoButton =
        TextButton(left, "recordVideoButton", "Cam", Bind(indicator, &SettingsIndicator::RecordVideoButtonAction));
    TextButton(left, "MIDIEditorButton", "Edit", Bind(indicator, &SettingsIndicator::MIDIEditorButtonAction));

    auto playback = CreateUIObject("PlaybackColumn", s.MainContent.Get());
    // The playback column stretches over the width that the left group does not use, which gives
    // the position slider its length.
    playback->AddComponent<LayoutElement>()->flexibleWidthValue = 1;
    Column(playback.Get(), 2);
    TitleColumn(playback->transform(), s, s.PieceLabelScene, "PieceLabelScene");
    s.PlaybackControlsPanel = CreateUIObject("PlaybackControlsPanel", playback.Get());
    Sized(s.PlaybackControlsPanel.Get(), 42, 6);
    Across(s.PlaybackControlsPanel.Get(), 6);
    // The suffix "Scene" makes the object names match the indicator's fields. The handles are
    // copied out right after, and SetControls and the slider handler work through those fields.
    PlaybackParts p = PlaybackRow(s.PlaybackControlsPanel->transform(), indicator, "Scene");
    s.PlayButtonScene = p.play;
    s.PauseVisualizationButton = p.pause;
    s.TimePlayedLabelScene = p.played;
    s.TimeLeftLabelScene = p.left;
    s.PlaybackSliderScene = p.slider;
    return w.go;
}

}  // namespace

// Hands over the builders as functions under the template paths and does not call them itself. The
// paths are lookup keys, so a changed one must also be changed wherever the template is asked for.
void RegisterSettingsTemplates() {
    RegisterIfMissing("UI/Settings Prefab Desktop", BuildDesktopFrame);
    RegisterIfMissing("UI/Settings Prefab", BuildTouchFrame);
    RegisterIfMissing("UI/Menu Prefab", BuildMenu);
    RegisterIfMissing("UI/Settings Indicator Prefab", BuildIndicator);
}
