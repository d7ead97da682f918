// Builders of the editor toolbar's templates. The toolbar fills its host; its body (the editor
// panel) is anchored at the bottom with its pivot in the middle of its height, the minimise bar on
// its top edge, then a row of command buttons, the velocity, zoom and playback controls and the
// track buttons. Each control calls the handler of its name.

#include "editor/EditorTemplates.h"

#include <string>

#include "editor/EditorButtons.h"
#include "editor/MinimizeBar.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"

namespace {

using Handler = void (EditorButtons::*)();

// The width set here is the button's share of the row, since Row does not stretch its children.
// The button is returned so that the caller can keep a handle for later refreshes.
Handle<Button> CommandButton(Transform* row, const std::string& name, const std::string& text,
                             Handle<EditorButtons> bar, Handler handler) {
    ButtonParts b = BuildButton(row, name, text);
    auto e = b.go->AddComponent<LayoutElement>();
    e->preferredWidthValue = 70;
    // The listener holds a handle and tests it, so a click that arrives after the toolbar has gone
    // does nothing.
    b.button->onClick.AddListener([bar, handler] {
        if (bar) (bar.Get()->*handler)();
    });
    return b.button;
}

// The anchors are fractions of the parent and set the row's band within the panel; the offsets
// then leave 6 units free at the sides and 2 above and below.
Handle<GameObject> Row(Transform* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax) {
    Handle<GameObject> row = CreateUIObject(name, parent);
    Place(GetRect(row.Get()), anchorMin, anchorMax, {6, 2}, {-6, -2});
    auto layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 4;
    // Children keep their preferred widths and do not share out the spare width of the row.
    layout->childForceExpandWidth = false;
    return row;
}

// A choice bound to a setting: a click writes the segment's value through the settings path, which
// redraws what the setting changes.
Handle<SegmentedControl> SettingSegments(Transform* row, const std::string& name, const std::string& variable,
                                         const std::vector<std::string>& titles, const std::vector<std::string>& values,
                                         float width) {
    // Titles and values are paired by position: segment i shows titles[i] and stands for
    // values[i]. Their lengths are not compared here, so the caller must pass lists of equal size.
    Handle<GameObject> go = CreateUIObject(name, row);
    go->AddComponent<UIImage>()->color = UITheme::control;
    go->AddComponent<LayoutElement>()->preferredWidthValue = width;
    Handle<SegmentedControl> control = go->AddComponent<SegmentedControl>();
    control->segmentedControlSegment = DynamicPanelTemplates::Segment;
    control->numberOfSegments = static_cast<int>(titles.size());
    control->segmentTitles = std::vector<std::optional<std::string>>(titles.begin(), titles.end());
    control->fontSize = 13;
    // This second component ties the segments to the setting named by VariableName, which is why
    // EditorButtons has no handler for these choices.
    Handle<DynamicSegmentedControl> setting = go->AddComponent<DynamicSegmentedControl>();
    setting->SegmentedControlComponent = control;
    setting->VariableName = variable;
    for (const std::string& v : values) setting->SegmentValues.emplace_back(v);
    return control;
}

// Builds the whole toolbar and returns its root. The desktop flag changes nothing but the root's
// name; layout and handlers are the same for both.
Handle<GameObject> BuildToolbar(bool desktop) {
    // Must come before the segmented controls are built, as SettingSegments takes its segment
    // template from the dynamic panel templates.
    RegisterDynamicPanelTemplates();
    Handle<GameObject> root = CreateUIObject(desktop ? "EditorButtonsDesktop" : "EditorButtons");
    Place(GetRect(root.Get()), {0, 0}, {1, 1});
    // Added before the controls exist, because their listeners capture this handle. The
    // component's own handles are filled in below as the controls are made, and EditorButtons
    // waits a frame before its first refresh.
    Handle<EditorButtons> bar = root->AddComponent<EditorButtons>();

    Handle<UIImage> body = BuildPanel(root->transform(), "Editor Interface");
    RectTransform* bodyRect = GetRect(body.Get());
    bodyRect->SetAnchors({0, 0}, {1, 0});
    bodyRect->SetPivot({0.5f, 0.5f});
    bodyRect->SetSizeDelta({0, 180});
    // With the pivot at half of the 180 height, a y of 90 puts the lower edge at 90 - 0.5 * 180 =
    // 0, flush with the bottom of the host.
    bodyRect->SetAnchoredPosition({0, 90});
    bar->EditorInterfaceObject = body->gameObject();
    Transform* b = body->transform();

    Handle<UIImage> minimize = BuildPanel(b, "MinimizeBar", Color(0.3f, 0.3f, 0.3f, 1));
    // Anchored to the top edge and reaching 20 units down, the bar covers heights 160 to 180 of
    // the panel.
    Place(GetRect(minimize.Get()), {0, 1}, {1, 1}, {0, -20}, {0, 0});
    minimize->gameObject()->AddComponent<MinimizeBar>();
    bar->MinimizeBar = minimize->gameObject();

    // On a panel 180 high this band runs from 111.6 to 158.4, just under the minimise bar. The
    // values row (61.2 to 108) and the transport row (10.8 to 57.6) follow below it without
    // overlap.
    Handle<GameObject> commands = Row(b, "Commands", {0, 0.62f}, {1, 0.88f});
    Transform* c = commands->transform();
    CommandButton(c, "Cut Button", "Cut", bar, &EditorButtons::CutAction);
    CommandButton(c, "Copy Button", "Copy", bar, &EditorButtons::CopyAction);
    CommandButton(c, "Paste Button", "Paste", bar, &EditorButtons::PasteAction);
    CommandButton(c, "Delete Button", "Delete", bar, &EditorButtons::DeleteNotesButtonAction);
    CommandButton(c, "Split Button", "Split", bar, &EditorButtons::SplitAction);
    CommandButton(c, "Join Button", "Join", bar, &EditorButtons::JoinAction);
    CommandButton(c, "Align Beginning Button", "Align Start", bar, &EditorButtons::AlignBeginningAction);
    CommandButton(c, "Align End Button", "Align End", bar, &EditorButtons::AlignEndAction);
    bar->UndoButton = CommandButton(c, "Undo Button", "Undo", bar, &EditorButtons::UndoAction);
    // The image is kept beside the button because SetControls dims its colour apart from switching
    // the button on or off.
    bar->UndoButtonImage = bar->UndoButton->gameObject()->GetComponent<UIImage>();
    bar->RedoButton = CommandButton(c, "Redo Button", "Redo", bar, &EditorButtons::RedoAction);
    bar->RedoButtonImage = bar->RedoButton->gameObject()->GetComponent<UIImage>();
    Handle<Button> add = CommandButton(c, "Add Notes Button", "Add", bar, &EditorButtons::AddNotesButtonAction);
    bar->AddNotesButtonImage = add->gameObject()->GetComponent<UIImage>();
    CommandButton(c, "Export Button", "Export", bar, &EditorButtons::ExportButtonAction);
    CommandButton(c, "Back Button", "Back", bar, &EditorButtons::BackButtonAction);

    Handle<GameObject> values = Row(b, "Values", {0, 0.34f}, {1, 0.6f});
    Transform* v = values->transform();
    BuildLabel(v, "Velocity Label", "Velocity");
    SliderParts velocity = BuildSlider(v, "Velocity Slider", 1, 127);
    // Whole steps matter to ApplyVelocityDifference, which truncates the difference to an integer
    // and then moves its baseline. With steps of 0.4, each difference would become 0 and a slow
    // drag would change nothing.
    velocity.slider->SetWholeNumbers(true);
    velocity.go->AddComponent<LayoutElement>()->preferredWidthValue = 160;
    velocity.slider->onValueChanged.AddListener([bar](float) {
        if (bar) bar->VelocitySliderChanged();
    });
    // Value changes edit the notes during the drag, and the release of the pointer saves them, so
    // both listeners are needed.
    velocity.slider->onPointerUp.AddListener([bar] {
        if (bar) bar->VelocitySliderEndDrag();
    });
    bar->VelocitySlider = velocity.slider;
    InputFieldParts velocityField = BuildInputField(v, "Velocity Input Field", "");
    velocityField.go->AddComponent<LayoutElement>()->preferredWidthValue = 50;
    // Bound to the end of editing and not to each keystroke; otherwise typing "100" would first
    // apply 1 and then 10.
    velocityField.field->onEndEdit.AddListener([bar](const std::string&) {
        if (bar) bar->VelocityTextInputChanged();
    });
    bar->VelocityInputField = velocityField.field;
    BuildLabel(v, "Zoom Label", "Zoom");
    // The range equals the bounds that EditorZoomTextInputChanged passes for the field. Change the
    // two together, or field and slider will disagree.
    SliderParts zoom = BuildSlider(v, "EditorZoomSlider", 0, 100);
    zoom.go->AddComponent<LayoutElement>()->preferredWidthValue = 160;
    zoom.slider->onValueChanged.AddListener([bar](float) {
        if (bar) bar->EditorZoomSliderChanged();
    });
    bar->EditorZoomSlider = zoom.slider;
    InputFieldParts zoomField = BuildInputField(v, "EditorZoomValueText", "");
    zoomField.go->AddComponent<LayoutElement>()->preferredWidthValue = 50;
    zoomField.field->onEndEdit.AddListener([bar](const std::string&) {
        if (bar) bar->EditorZoomTextInputChanged();
    });
    bar->EditorZoomValueText = zoomField.field;
    // SetControls relies on this order: segment 0 is "velocity" and segment 1 is "track".
    bar->ColorSegmentedControl = SettingSegments(v, "ColorSegmentedControl", "EditorColorMode", {"Velocity", "Track"},
                                                 {"velocity", "track"}, 150);
    // Same order as the direction list in SetControls, which selects the segment by position.
    bar->AnimationDirectionControl = SettingSegments(v, "AnimationDirectionControl", "AnimationDirection",
                                                     {"Down", "Up", "Left", "Right"}, {"down", "up", "left", "right"}, 220);

    Handle<GameObject> transport = Row(b, "Transport", {0, 0.06f}, {1, 0.32f});
    Transform* t = transport->transform();
    // Drawn as the play or the pause picture, as the other play buttons are, so it shows the state.
    bar->PlayButton = CommandButton(t, "Play Button", "", bar, &EditorButtons::PlayButtonAction);
    bar->PlayButtonImage = bar->PlayButton->gameObject()->GetComponent<UIImage>();
    if (bar->PlayButtonImage) {
        bar->PlayButtonImage->sprite = Sprite::Load("Icons/playIcon");
        // Keeps the picture's proportions, whatever shape the layout gives the button.
        bar->PlayButtonImage->preserveAspect = true;
        bar->PlayButtonImage->color = Color{1, 1, 1, 1};
    }
    CommandButton(t, "Previous Button", "Prev", bar, &EditorButtons::PreviousTrackButtonAction);
    CommandButton(t, "Next Button", "Next", bar, &EditorButtons::NextTrackButtonAction);
    CommandButton(t, "Next Frame Button", "Frame", bar, &EditorButtons::NextFrameButtonAction);
    bar->TimePlayedLabel = BuildLabel(t, "TimePlayedLabel", "0:00");
    // The slider holds a fraction of the track, which PlaybackSliderEditorChanged multiplies by
    // the track's length.
    SliderParts playback = BuildSlider(t, "PlaybackSlider", 0, 1);
    playback.go->AddComponent<LayoutElement>()->preferredWidthValue = 220;
    playback.slider->onValueChanged.AddListener([bar](float) {
        if (bar) bar->PlaybackSliderEditorChanged();
    });
    bar->PlaybackSlider = playback.slider;
    bar->TimeLeftLabel = BuildLabel(t, "TimeLeftLabel", "-0:00");
    bar->PieceLabel = BuildLabel(t, "PieceLabel", "");

    // Track buttons: button i moves the selection to track i; the one past the last track adds it.
    Handle<GameObject> tracks = CreateUIObject("Track Buttons", b);
    // Takes the same height band as the transport row, over the right 22 per cent of the panel's
    // width.
    Place(GetRect(tracks.Get()), {0.78f, 0.06f}, {1, 0.32f});
    tracks->AddComponent<HorizontalLayoutGroup>()->spacing = 2;
    for (int i = 0; i < 9; ++i) {
        Handle<GameObject> button = CreateUIObject("Track Button " + std::to_string(i), tracks->transform());
        Handle<Button> click = button->AddComponent<Button>();
        Handle<UIImage> face = BuildPanel(button->transform(), "Face");
        Place(GetRect(face.Get()), {0, 0}, {1, 1});
        // The image sits on the child, so the button has to be told which graphic shows its
        // states.
        click->targetGraphic = face;
        // Labels count from one while indices count from zero: button 0 reads "1", button 7 reads
        // "8" and button 8 reads "+".
        Handle<Label> label = BuildLabel(face->transform(), "Label", i < 8 ? std::to_string(i + 1) : "+");
        Place(GetRect(label.Get()), {0, 0}, {1, 1});
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        click->onClick.AddListener([bar, i] {
            if (bar) bar->TrackButtonAction(i);
        });
    }
    bar->TrackButtons = tracks;
    return root;
}

}  // namespace

// May be called repeatedly: a name that is already registered keeps its template. What is
// registered is a builder, so no toolbar is made until the template is used.
void RegisterEditorTemplates() {
    if (!HasTemplate("UI/EditorButtonsDesktop")) RegisterTemplate("UI/EditorButtonsDesktop", [] { return BuildToolbar(true); });
    if (!HasTemplate("UI/EditorButtons")) RegisterTemplate("UI/EditorButtons", [] { return BuildToolbar(false); });
}
