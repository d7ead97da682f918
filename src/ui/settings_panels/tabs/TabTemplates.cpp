// Builders of the visual, input and advanced tabs (the colour tab's builder is in
// ColorTabTemplate.cpp). Both layouts use the same builders.

#include "ui/settings_panels/tabs/TabTemplates.h"

#include <string>

#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/SettingsAdvanced.h"
#include "ui/settings_panels/tabs/SettingsInput.h"
#include "ui/settings_panels/tabs/SettingsVisual.h"
#include "ui/settings_panels/tabs/TabParts.h"

using namespace TabParts;

// Declared at global scope, before the unnamed namespace opens, so that the calls in
// RegisterTabTemplates link to definitions in another source file.
Handle<GameObject> BuildColorTab(const std::string& name);
Handle<GameObject> BuildGradientKey();

namespace {

// Looks at direct children in their order and returns the first that carries a Label. A button
// without one gives an empty handle, which the caller has to test.
Handle<Label> FirstLabelOf(const Handle<Button>& button) {
    GameObject* go = button->gameObject();
    for (Transform* child : go->transform()->children())
        if (auto label = child->gameObject()->GetComponent<Label>()) return label;
    return {};
}

// Turns a failed lookup into nullptr instead of calling gameObject() on a null transform.
GameObject* FindChild(GameObject* go, const std::string& name) {
    Transform* t = go->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

// Builds the tab from top to bottom, so the order of the statements is the order on screen. The
// SettingsVisual component is added before any control, because the handlers bind to its handle
// and the controls are stored in its fields as they are made. Both layouts run this same code and
// differ only in the name of the root.
Handle<GameObject> BuildVisualTab(const std::string& name) {
    Transform* column = nullptr;
    Handle<GameObject> go = TabRoot(name, column);
    Handle<SettingsVisual> tab = go->AddComponent<SettingsVisual>();
    using V = SettingsVisual;
    auto b = [&](void (V::*f)()) { return Bind(tab, f); };
    // A layer's icon: its caption carries the on and off tint.
    auto icon = [&](Transform* row, const std::string& name, const std::string& text, std::function<void()> f) {
        Handle<Button> button = ButtonIn(row, name, text, std::move(f));
        if (auto label = FirstLabelOf(button)) {
            // The caption becomes the button's target graphic, and the normal and highlight
            // graphics are cleared so that they do not compete with it. The label starts white,
            // which leaves a later tint to show unmixed.
            button->targetGraphic = label;
            button->normalGraphic.Reset();
            button->highlightGraphic.Reset();
            label->color = {1, 1, 1, 1};
        }
        // Here "name" is the icon's own name and hides the tab's: for "NotesButton" the child
        // looked up is "NotesButtonHighlightText". It is switched off when present and ignored
        // when absent.
        if (GameObject* lit = FindChild(button->gameObject(), name + "HighlightText")) lit->SetActive(false);
        return button;
    };

    Title(column, "LayersTitle", "Layers");
    Handle<GameObject> icons = Row(column, "LayerButtons", 34);
    tab->NotesButton = icon(icons->transform(), "NotesButton", "Notes", b(&V::NotesButtonAction));
    tab->KeyboardButtonVisualSettings = icon(icons->transform(), "KeyboardButtonVisualSettings", "Keys",
                                                 b(&V::KeyboardButtonAction));
    tab->ParticlesButton = icon(icons->transform(), "ParticlesButton", "Sparks", b(&V::ParticlesButtonAction));
    tab->KeyboardSaberButton = icon(icons->transform(), "KeyboardSaberButton", "Saber",
                                        b(&V::KeyboardSaberButtonAction));
    Handle<GameObject> icons2 = Row(column, "LayerButtons2", 34);
    tab->KeyboardLightsButton = icon(icons2->transform(), "KeyboardLightsButton", "Lights",
                                         b(&V::KeyboardLightsButtonAction));
    tab->NoteGlowButton = icon(icons2->transform(), "NoteGlowButton", "Glow", b(&V::NoteGlowButtonAction));
    tab->PerformanceVideoButton = icon(icons2->transform(), "PerformanceVideoButton", "Video",
                                           b(&V::VideoButtonAction));
    tab->NoteTextureButton = icon(icons2->transform(), "NoteTextureButton", "Texture",
                                      b(&V::ToggleNoteTextureButtonAction));

    // Each layer: its switch and the button that opens its settings.
    struct Layer {
        const char* row;
        const char* label;
        // A pointer to a member names a field of the tab without needing a tab, so the table can
        // say where each new switch is to be stored. The two handler pointers below work the same
        // way and are bound to the real tab in the loop.
        Handle<Switch> V::*sw;
        const char* switchName;
        void (V::*toggle)();
        const char* opener;
        void (V::*open)();
    };
    // One entry makes one row, in this order. A new layer needs its switch field and both handlers
    // in SettingsVisual before it can be listed here.
    const Layer layers[] = {
        {"NotesRow", "Falling Notes", &V::NotesSwitch, "NotesSwitch", &V::NotesSwitchAction, "NoteSettingsButton",
         &V::NoteSettingsButtonAction},
        {"TextureRow", "Note Texture", &V::TextureSwitch, "TextureSwitch", &V::TextureSwitchAction,
         "NoteTextureSettingsButton", &V::NoteTextureSettingsButtonAction},
        {"KeyboardRow", "Keyboard", &V::KeyboardSwitch, "KeyboardSwitch", &V::KeyboardSwitchAction,
         "KeyboardSettingsButton", &V::KeyboardSettingsButtonAction},
        {"GlowRow", "Glow", &V::GlowSwitch, "GlowSwitch", &V::GlowSwitchAction, "GlowSettingsButton",
         &V::GlowSettingsButtonAction},
        {"LightsRow", "Keyboard Lights", &V::LightsSwitch, "LightsSwitch", &V::LightsSwitchAction,
         "LightSettingsButton", &V::LightSettingsButtonAction},
        {"ParticlesRow", "Particles", &V::ParticlesSwitch, "ParticlesSwitch", &V::ParticlesSwitchAction,
         "ParticleSettingsButton", &V::ParticleSettingsButtonAction},
        {"SaberRow", "Keyboard Saber", &V::SaberSwitch, "SaberSwitch", &V::SaberSwitchAction, "SaberSettingsButton",
         &V::SaberSettingsButtonAction},
        {"BackgroundRow", "Background", &V::BackgroundSwitch, "BackgroundSwitch", &V::BackgroundSwitchAction,
         "BackgroundSettingsButton", &V::BackgroundButtonAction},
    };
    for (const Layer& l : layers) {
        // The dot in l.sw binds tighter than the member-pointer operator, so the field pointer is
        // read first and then applied to the tab. For the first entry the line amounts to
        // tab->NotesSwitch = SwitchIn(..., "NotesSwitch", ...).
        Handle<GameObject> row = LabelledRow(column, l.row, l.label);
        (*tab).*l.sw = SwitchIn(row->transform(), l.switchName, b(l.toggle));
        // The opener is not kept in a field of the tab; its object name is what identifies it
        // afterwards.
        ButtonIn(row->transform(), l.opener, "Settings", b(l.open), 110);
    }
    Handle<GameObject> video = LabelledRow(column, "VideoRow", "Performance Video");
    ButtonIn(video->transform(), "VideoSettingsButton", "Settings", b(&V::VideoSettingsButtonAction), 110);
    Handle<GameObject> presets = LabelledRow(column, "PresetsRow", "Presets");
    ButtonIn(presets->transform(), "PresetsGalleryButton", "Gallery", b(&V::PresetsGalleryButtonAction), 110);

    Title(column, "MotionTitle", "Motion");
    Handle<GameObject> speed = LabelledRow(column, "AnimationSpeedRow", "Fall Speed");
    tab->AnimationSpeedSlider = SliderIn(speed->transform(), "AnimationSpeedSlider", 0, 2, false);
    // The listener captures the handle by value and tests it, so a slider event that arrives after
    // the tab is destroyed does nothing. The new value is not passed on, since the handler takes
    // no argument.
    tab->AnimationSpeedSlider->onValueChanged.AddPersistentListener([tab](float) {
        if (tab) tab->AnimationSpeedSliderChanged();
    });
    tab->AnimationSpeedValueText = NumberFieldIn(speed->transform(), "AnimationSpeedValueText");
    // Listens for the end of editing, so half-typed numbers do not reach the handler.
    tab->AnimationSpeedValueText->onEndEdit.AddPersistentListener([tab](const std::string&) {
        if (tab) tab->AnimationSpeedTextInputChanged();
    });
    Handle<GameObject> direction = LabelledRow(column, "AnimationDirectionRow", "Direction");
    tab->AnimationDirectionControl =
        SegmentsIn(direction->transform(), "AnimationDirectionControl", {"Down", "Up", "Left", "Right"});
    // A click writes the direction through the settings like a panel row.
    auto row = tab->AnimationDirectionControl->gameObject()->AddComponent<DynamicSegmentedControl>();
    row->SegmentedControlComponent = tab->AnimationDirectionControl;
    row->VariableName = "AnimationDirection";
    // Titles and values pair up by position: the third title, "Left", goes with the third value,
    // "left". Reordering or adding to one list without the other would make a segment write the
    // wrong direction.
    row->SegmentValuesString = {"down", "up", "left", "right"};
    // Unlike the direction control, this one gets no row component, so its clicks are reported by
    // name. UIManager::segmentedControlHandler routes "BackgroundTypeControl" to
    // SettingsVisual::BackgroundTypeAction, so the name must change in both places together.
    Handle<GameObject> type = LabelledRow(column, "BackgroundTypeRow", "Background Type");
    tab->BackgroundTypeControl =
        SegmentsIn(type->transform(), "BackgroundTypeControl", {"Black", "Single Color", "Dynamic"});
    return go;
}

// Stacks the MIDI monitor, the device lists and the camera row in one column. The tab receives the
// list and scrollbar objects by field; the rows inside the lists are not made here.
Handle<GameObject> BuildInputTab(const std::string& name) {
    Transform* column = nullptr;
    Handle<GameObject> go = TabRoot(name, column);
    Handle<SettingsInput> tab = go->AddComponent<SettingsInput>();
    using I = SettingsInput;
    // Adds a title and a list, and writes the list object and its scrollbar object straight into
    // the two tab fields passed by reference. The title is named after the scroller, as in
    // "MIDIInputScrollerTitle". The parts are returned for a caller that has to add something on
    // top, as the audio list does.
    auto list = [&](const std::string& title, const std::string& scroller, Handle<GameObject>& field,
                    Handle<GameObject>& bar) {
        Title(column, scroller + "Title", title);
        ListViewParts l = BuildListView(column, scroller);
        // The column grows to fit its content, so the list needs a height of its own to scroll
        // inside instead of stretching the tab.
        Fixed(l.go.Get(), -1, 96);
        field = l.go;
        bar = l.scrollbar->gameObject();
        return l;
    };
    Handle<GameObject> midiRow = Row(column, "MIDIMonitorRow", 28);
    auto monitorLabel = BuildLabel(midiRow->transform(), "MIDIMonitorLabel", "MIDI Input");
    // The 190 repeats kLabelWidth, which is private to TabParts.cpp. Change both together, or this
    // label no longer lines up with those of the labelled rows.
    Fixed(monitorLabel->gameObject(), 190, 28);
    Handle<UIImage> light = BuildPanel(midiRow->transform(), "MidiMonitorImage", {0.4f, 0.4f, 0.4f, 1});
    Fixed(light->gameObject(), 18, 18);
    tab->MidiMonitorImage = light;
    ButtonIn(midiRow->transform(), "MIDISettingsButton", "MIDI Settings", Bind(tab, &I::MIDISettingsButtonAction), 130);
    list("MIDI Devices", "MIDIInputScroller", tab->MIDIInputScroller, tab->MIDIInputScrollbar);
    Handle<GameObject> play = LabelledRow(column, "PlayExternalNotesRow", "Play External Notes");
    Handle<Button> playButton =
        ButtonIn(play->transform(), "PlayExternalNotesButton", "Sound", Bind(tab, &I::PlayExternalNotesButtonAction), 90);
    // The tab keeps the button's image, not the button itself; the click is already wired by
    // ButtonIn.
    tab->PlayExternalNotesButton = playButton->GetComponent<UIImage>();
    ListViewParts audio = list("Audio Inputs", "AudioInputScroller", tab->AudioInputScroller, tab->AudioInputScrollbar);
    // Parented to the audio list's own object and stretched over it, so the cover follows that
    // list's size and leaves the other two lists reachable.
    Handle<UIImage> overlay = BuildPanel(audio.go->transform(), "AudioInputNoMicPermissionOverlay", {0, 0, 0, 0.6f});
    GetRect(overlay.Get())->Stretch();
    // The cover takes the taps meant for the list under it.
    Handle<Button> cover = overlay->gameObject()->AddComponent<Button>();
    cover->targetGraphic = overlay;
    cover->onClick.AddPersistentListener(Bind(tab, &I::MicPermissionsOverlayClicked));
    // Hidden until something activates it through the field set on the next line.
    overlay->gameObject()->SetActive(false);
    tab->AudioInputNoMicPermissionOverlay = overlay->gameObject();
    list("Cameras", "VideoInputScroller", tab->VideoInputScroller, tab->VideoInputScrollbar);
    Handle<GameObject> camera = LabelledRow(column, "CameraViewRow", "Camera View");
    tab->CameraViewSwitch = SwitchIn(camera->transform(), "CameraViewSwitch", Bind(tab, &I::CameraButtonAction));
    // Both fields lead to the same object, so deactivating CameraViewButton also hides the switch.
    tab->CameraViewButton = tab->CameraViewSwitch->gameObject();
    ButtonIn(camera->transform(), "CameraSettingsButton", "Settings", Bind(tab, &I::CameraSettingsButtonAction), 110);
    return go;
}

Handle<GameObject> BuildAdvancedTab(const std::string& name) {
    Transform* column = nullptr;
    Handle<GameObject> go = TabRoot(name, column);
    Handle<SettingsAdvanced> tab = go->AddComponent<SettingsAdvanced>();
    using A = SettingsAdvanced;
    // Returns the row together with its control, because callers differ in what they keep: most
    // take the control, the screenshot choice takes the row, and the aspect guide and video player
    // take both. Holding the row lets the label and control be shown or hidden as one.
    auto choice = [&](const char* rowName, const char* label, const char* controlName,
                      std::initializer_list<const char*> titles) {
        Handle<GameObject> row = LabelledRow(column, rowName, label);
        return std::make_pair(row, SegmentsIn(row->transform(), controlName, titles));
    };
    Title(column, "ViewTitle", "View");
    // The control names with spaces are lookup keys, not captions: "Aspect Ratio Control" is
    // spelled the same way in the route table of UIManagerDispatch.cpp. The text a user reads is
    // the row label and the segment titles.
    tab->AspectRatioControl =
        choice("AspectRatioRow", "Aspect Ratio", "Aspect Ratio Control", {"Fill", "16:9", "1:1", "9:16"}).second;
    auto guide = choice("AspectGuideControlPanel", "Aspect Guide", "Aspect Guide Control", {"Off", "On"});
    tab->AspectGuideControlPanel = guide.first;
    tab->AspectGuideControl = guide.second;
    tab->ResolutionControl =
        choice("ResolutionRow", "Window Size", "Resolution Control", {"720p", "1080p", "Full Screen"}).second;
    tab->FramerateControl = choice("FramerateRow", "Frame Rate", "Framerate Control", {"30", "60"}).second;
    tab->ScreenshotResolutionControlPanel =
        choice("ScreenshotResolutionControlPanel", "Screenshot Aspect", "Screenshot Resolution Control",
               {"4:3", "16:10", "16:9", "19.5:9"})
            .first;
    tab->NotesPositionControl =
        choice("NotesPositionRow", "Notes Position", "Notes Position Control", {"Fill Screen", "Above Keys"}).second;
    Title(column, "AppTitle", "Application");
    tab->LoadSampleControl = choice("LoadSampleRow", "Sample Pieces", "Load Sample Control", {"Show", "Hide"}).second;
    tab->UIModeControl = choice("UIModeRow", "Layout", "UI Mode Control", {"Touch", "Desktop"}).second;
    auto video = choice("VideoFrameworkControlPanel", "Video Player", "Video Framework Control", {"Built-in", "Media"});
    tab->VideoFrameworkControlPanel = video.first;
    tab->VideoFrameworkControl = video.second;
    Handle<GameObject> tips = LabelledRow(column, "TooltipsSwitchPanel", "Tooltips");
    tab->TooltipsSwitchPanel = tips;
    tab->TooltipsSwitch = SwitchIn(tips->transform(), "TooltipsSwitch", Bind(tab, &A::TooltipsSwitchAction));
    Title(column, "HelpTitle", "Help");
    Handle<GameObject> help = Row(column, "HelpButtons");
    // No width is given, so the default of -1 makes both help buttons flexible and they fill the
    // row between them.
    ButtonIn(help->transform(), "HelpButton", "Help", Bind(tab, &A::HelpButtonAction));
    ButtonIn(help->transform(), "SupportForumButton", "Support Forum", Bind(tab, &A::SupportForumButtonAction));
    return go;
}

}  // namespace

// Registers each tab under two paths, one per layout, with builders that differ only in the root
// name they pass. A path that already has a builder keeps it, so a repeated call changes nothing
// and an earlier registration from elsewhere wins.
void RegisterTabTemplates() {
    auto add = [](const std::string& path, TemplateBuilder builder) {
        if (!HasTemplate(path)) RegisterTemplate(path, std::move(builder));
    };
    add("UI/SettingsColorTabPanel", [] { return BuildColorTab("SettingsColorTabPanel"); });
    add(TabTemplates::ColorTab, [] { return BuildColorTab("SettingsColorTabPanelDesktop"); });
    add("UI/SettingsVisualTabPanel", [] { return BuildVisualTab("SettingsVisualTabPanel"); });
    add(TabTemplates::VisualTab, [] { return BuildVisualTab("SettingsVisualTabPanelDesktop"); });
    add("UI/SettingsInputTabPanel", [] { return BuildInputTab("SettingsInputTabPanel"); });
    add(TabTemplates::InputTab, [] { return BuildInputTab("SettingsInputTabPanelDesktop"); });
    add("UI/SettingsAdvancedTabPanel", [] { return BuildAdvancedTab("SettingsAdvancedTabPanel"); });
    add(TabTemplates::AdvancedTab, [] { return BuildAdvancedTab("SettingsAdvancedTabPanelDesktop"); });
    // Passed directly rather than through a lambda, since this builder takes no name and has a
    // single path.
    add(TabTemplates::GradientKey, BuildGradientKey);
}
