/*
 * Builds the Create Video window in code and registers it as a template under the name by which
 * UIManager instantiates it. The builder adds a CreateVideo component to the window, lays three
 * pages over one another for the main view, the settings and the progress, and stores the widgets
 * the component needs in its fields. User input flows back through listeners that call the
 * component's methods, while segmented controls go through the settings dispatcher by name. The
 * small helpers above the builder fix the sizes, so that rows and captions line up on each page.
 * Which page is seen is decided later by the component, not here.
 */
#include "render/CreateVideoTemplate.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/build.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/theme.h"
#include "render/CreateVideo.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"

namespace {

// Shared by rows, buttons and segmented controls, so that a control fits the row it stands in.
constexpr float kRowHeight = 30;

// A page: a panel filling the window with its rows stacked from the top.
Handle<GameObject> Page(Transform* parent, const std::string& name) {
    // Zero margins on all sides make each page cover the window, so pages lie on top of one
    // another and have to be switched on and off.
    Handle<UIImage> panel = BuildPanel(parent, name, UITheme::panel);
    GetRect(panel.Get())->Stretch(0, 0, 0, 0);
    Handle<VerticalLayoutGroup> layout = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 6;
    layout->padding = RectOffset{16, 16, 16, 16};
    // Without this the column would stretch its children to use up the height, and the rows would
    // drift apart.
    layout->childForceExpandHeight = false;
    return panel->gameObject();
}

// A row of the rows' one height: it takes none of the page's room to spare, which stays below
// the last row.
Handle<GameObject> Row(Transform* parent, const std::string& name) {
    Handle<GameObject> row = CreateUIObject(name, parent);
    Handle<HorizontalLayoutGroup> layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 6;
    Handle<LayoutElement> size = row->AddComponent<LayoutElement>();
    size->preferredHeightValue = kRowHeight;
    size->flexibleHeightValue = 0;
    return row;
}

// Gives a label its own LayoutElement, which Caption later fetches and adjusts. The height of 26
// stays within the 30 of a row.
Handle<Label> Text(Transform* parent, const std::string& name, const std::string& text = "") {
    Handle<Label> label = BuildLabel(parent, name, text);
    label->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 26;
    return label;
}

// A button; standing in a page's column it takes a row's height.
Handle<Button> Action(Transform* parent, const std::string& name, const std::string& text, std::function<void()> fn) {
    ButtonParts b = BuildButton(parent, name, text);
    // The function is moved into the listener, which then owns it together with the handle it has
    // captured.
    b.button->onClick.AddPersistentListener(std::move(fn));
    Handle<LayoutElement> size = b.go->AddComponent<LayoutElement>();
    size->preferredHeightValue = kRowHeight;
    size->flexibleHeightValue = 0;
    return b.button;
}

// A segmented control named `name`: its clicks reach the panel through the settings dispatcher,
// which knows the control by that name.
Handle<SegmentedControl> Segments(Transform* parent, const std::string& name, const std::vector<std::string>& titles) {
    Handle<GameObject> row = CreateUIObject(name, parent);
    Handle<LayoutElement> size = row->AddComponent<LayoutElement>();
    size->preferredHeightValue = kRowHeight;
    // Room for 80 units a title: three titles ask for 240. The flexible width then lets the
    // control take what is left of the row.
    size->preferredWidthValue = 80.0f * static_cast<float>(titles.size());
    size->flexibleWidthValue = 1;
    row->AddComponent<UIImage>()->color = UITheme::control;
    Handle<SegmentedControl> control = row->AddComponent<SegmentedControl>();
    control->segmentedControlSegment = DynamicPanelTemplates::Segment;
    // The count and the titles both come from the one list, so they cannot disagree. The position
    // of a title is the segment number the component's action methods receive.
    control->numberOfSegments = static_cast<int>(titles.size());
    // Each title is converted to an optional string, the element type this field holds, by
    // building the vector from a pair of iterators.
    control->segmentTitles = std::vector<std::optional<std::string>>(titles.begin(), titles.end());
    control->fontSize = 13;
    return control;
}

// The name of what a row sets, at its left in a column of one width.
void Caption(Transform* row, const std::string& name, const std::string& text) {
    Handle<Label> label = Text(row, name, text);
    label->fontSize = 14;
    label->color = UITheme::textDim;
    // Present without a test, because Text adds this element to each label it makes.
    Handle<LayoutElement> size = label->GetComponent<LayoutElement>();
    // A fixed width with no flexible share makes the controls of successive rows start at the same
    // place, whatever the length of the caption.
    size->preferredWidthValue = 104;
    size->flexibleWidthValue = 0;
}

// A choice beside the name of what it sets; `cell` is the object that holds
// both, so that hiding or moving the choice takes its name along.
Handle<SegmentedControl> Named(Transform* parent, const std::string& caption, const std::string& name,
                               const std::vector<std::string>& titles, Handle<GameObject>* cell = nullptr) {
    Handle<GameObject> row = CreateUIObject(name + " Row", parent);
    Handle<HorizontalLayoutGroup> layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 8;
    // Otherwise spare width would be shared out to the caption as well, and the column of names
    // would no longer have one width.
    layout->childForceExpandWidth = false;
    Handle<LayoutElement> size = row->AddComponent<LayoutElement>();
    size->preferredHeightValue = kRowHeight;
    size->flexibleHeightValue = 0;
    size->flexibleWidthValue = 1;
    Caption(row->transform(), name + " Name", caption);
    // Callers that need to hide the choice pass a field here; for the others the argument is null
    // and the row is known only to its parent.
    if (cell) *cell = row;
    return Segments(row->transform(), name, titles);
}

// Makes the whole window and returns its root. The listeners capture a handle to the component and
// test it when they run, so an event that arrives after the component is gone is ignored. The
// field assignments matter as much as the layout: the component finds its widgets through them
// alone.
Handle<GameObject> BuildCreateVideo() {
    WindowParts w = BuildWindow(nullptr, "CreateVideo Prefab", {900, 560});
    Handle<CreateVideo> cv = w.go->AddComponent<CreateVideo>();
    Transform* root = w.go->transform();

    // Main page.
    Handle<GameObject> main = Page(root, "CreateVideoPanel");
    cv->CreateVideoPanel = main;
    Transform* m = main->transform();
    cv->CreateVideoPieceLabel = Text(m, "CreateVideoPieceLabel");
    RangeSliderParts range = BuildRangeSlider(m, "CreateVideoRangeSlider");
    range.go->AddComponent<LayoutElement>()->preferredHeightValue = 24;
    cv->CreateVideoRangeSlider = range.slider;
    // The two values passed in are ignored; RenderRangeChanged reads both handles from the slider
    // itself.
    range.slider->onValueChanged.AddPersistentListener([cv](float, float) {
        if (cv) cv->RenderRangeChanged();
    });
    Handle<GameObject> rangeLabels = Row(m, "RangeLabels");
    cv->CreateVideoRangeLeftLabel = Text(rangeLabels->transform(), "CreateVideoRangeLeftLabel");
    cv->CreateVideoDurationLabel = Text(rangeLabels->transform(), "CreateVideoDurationLabel");
    cv->CreateVideoRangeRightLabel = Text(rangeLabels->transform(), "CreateVideoRangeRightLabel");
    // The summary: each value under a caption that says what it is.
    Handle<GameObject> summary = Row(m, "Summary");
    // Each cell stacks a caption and a value of 26 each, 52 together, which a single row of 30
    // could not hold. Two row heights give 60.
    summary->GetComponent<LayoutElement>()->preferredHeightValue = 2 * kRowHeight;
    // Ties a label field of the component to its object name and caption. The field is a pointer
    // to member, so one loop can build the cells and fill a different field each time.
    struct Summary {
        Handle<Label> CreateVideo::*field;
        const char* name;
        const char* caption;
    };
    // The first entry names its type so that the element type of the list can be deduced; the
    // others then need only braces. A further value for the summary is added by one more entry
    // here and the code that sets its label.
    for (const Summary& item : {Summary{&CreateVideo::CreateVideoFramerateLabel, "CreateVideoFramerateLabel", "Frame Rate"},
                                {&CreateVideo::CreateVideoResolutionLabel, "CreateVideoResolutionLabel", "Resolution"},
                                {&CreateVideo::CreateVideoQualityLabel, "CreateVideoQualityLabel", "Size"},
                                {&CreateVideo::CreateVideoFrameworkLabel, "CreateVideoFrameworkLabel", "Framework"},
                                {&CreateVideo::CreateVideoVolumeBoostLabel, "CreateVideoVolumeBoostLabel", "Volume Boost"}}) {
        Handle<GameObject> cell = CreateUIObject(std::string(item.name) + "Cell", summary->transform());
        cell->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
        cell->AddComponent<LayoutElement>()->flexibleWidthValue = 1;
        Handle<Label> caption = Text(cell->transform(), std::string(item.name) + "Caption", item.caption);
        caption->fontSize = 12;
        caption->color = UITheme::textDim;
        // The raw pointer is fetched first because overloading the arrow on a handle does not
        // provide the ->* operator that a pointer to member needs.
        cv.Get()->*item.field = Text(cell->transform(), item.name);
    }
    Handle<GameObject> formatLabels = Row(m, "FormatLabels");
    // Stores the row as well as the label, so that a format's label can be hidden together with
    // the space it takes. Both are passed by reference to the component's fields.
    auto labelRow = [&](Handle<GameObject>& rowField, Handle<Label>& labelField, const std::string& name) {
        rowField = Row(formatLabels->transform(), name + "Panel");
        labelField = Text(rowField->transform(), name);
    };
    labelRow(cv->RenderVideoCodecLabelPanel, cv->RenderVideoCodecLabel, "RenderVideoCodecLabel");
    labelRow(cv->RenderAudioCodecLabelPanel, cv->RenderAudioCodecLabel, "RenderAudioCodecLabel");
    labelRow(cv->RenderExtensionLabelPanel, cv->RenderExtensionLabel, "RenderExtensionLabel");
    labelRow(cv->RenderTransparentLabelPanel, cv->RenderTransparentLabel, "RenderTransparentLabel");
    cv->FrameworkSoundLayoutPanel = Row(m, "FrameworkSoundLayoutPanel");
    ButtonParts soundMain = BuildButton(cv->FrameworkSoundLayoutPanel->transform(), "RenderVideoSoundButtonMain", "Sound");
    // The background image is kept, not the button, since ToggleRenderSound shows the state of the
    // sound by colouring it. The settings page has a second button that is treated alike.
    cv->RenderVideoSoundButtonMain = soundMain.background;
    soundMain.button->onClick.AddPersistentListener([cv] {
        if (cv) cv->RenderVideoSoundButtonAction();
    });
    Handle<GameObject> buttons = Row(m, "Buttons");
    Transform* b = buttons->transform();
    // These four call the component directly, unlike the segmented controls, whose clicks travel
    // by name through the dispatcher.
    Action(b, "RenderButton", "Render", [cv] { if (cv) cv->RenderButtonAction(); });
    Action(b, "SettingsButton", "Settings", [cv] { if (cv) cv->CreateVideoSettingsButtonAction(); });
    Action(b, "HelpButton", "Help", [cv] { if (cv) cv->RenderHelpButtonAction(); });
    Action(b, "CloseButton", "Close", [cv] { if (cv) cv->CloseCreateVideoPanel(); });

    // Settings page.
    Handle<GameObject> settings = Page(root, "CreateVideoSettings");
    cv->CreateVideoSettings = settings;
    Transform* s = settings->transform();
    // The segmented controls below refer to a segment template of this set, so it is registered
    // before the first of them is made.
    RegisterDynamicPanelTemplates();
    // Each choice under the name the summary gives what it sets.
    cv->CaptureFramerateControl = Named(s, "Frame Rate", "Capture Framerate Control", {"30", "60"});
    cv->VideoResolutionControl = Named(s, "Resolution", "Video Resolution Control", {"720p", "1080p", "4K"});
    cv->VideoQualityControl = Named(s, "Quality", "Video Quality Control", {"Medium", "High", "Best"});
    cv->RenderFrameworkPanel = Row(s, "RenderFrameworkPanel");
    // The row around the control and the cell with the caption are stored separately, as
    // RenderFrameworkPanel and FrameworkPanel. The first title must remain the one for movie
    // capture, since segment 0 turns UseMovieCapture on.
    cv->RenderFrameworkControl = Named(cv->RenderFrameworkPanel->transform(), "Framework", "RenderFrameworkControl",
                                       {"AVPro", "Basic"}, &cv->FrameworkPanel);
    cv->RenderAspectRatioControl = Named(s, "Aspect Ratio", "RenderAspectRatioControl", {"16:9", "1:1", "9:16", "Fill"});
    // One row holds two captioned choices side by side. Each has its own cell, so one codec choice
    // can be hidden while the other stays.
    cv->CodecParentPanel = Row(s, "CodecParentPanel");
    cv->RenderVideoCodecControl = Named(cv->CodecParentPanel->transform(), "Video Codec", "RenderVideoCodecControl",
                                        {"H.264", "HEVC", "Lagarith", "Magic"}, &cv->RenderVideoCodecPanel);
    cv->RenderAudioCodecControl = Named(cv->CodecParentPanel->transform(), "Audio Codec", "RenderAudioCodecControl",
                                        {"AAC", "LPCM"}, &cv->RenderAudioCodecPanel);
    cv->ExtensionParentPanel = Row(s, "ExtensionParentPanel");
    cv->RenderExtensionControl = Named(cv->ExtensionParentPanel->transform(), "Container", "RenderExtensionControl",
                                       {".mp4", ".avi"}, &cv->RenderExtensionPanel);
    // The row is stored along with its label because UpdateCreateVideoLabels hides it whenever
    // there is no note to show.
    cv->RenderContainerNotePanel = Row(s, "RenderContainerNotePanel");
    cv->RenderContainerNoteLabel = Text(cv->RenderContainerNotePanel->transform(), "RenderContainerNoteLabel");
    cv->RenderContainerNoteLabel->fontSize = 13;
    cv->RenderContainerNoteLabel->color = UITheme::textDim;
    cv->RenderTransparentControl =
        Named(s, "Transparency", "RenderTransparentControl", {"Off", "On"}, &cv->RenderTransparentPanel);
    // The format section's segments are filled from the platform's lists when the panel starts.
    cv->ConfigureVideoCodecPanel = Row(s, "ConfigureVideoCodecPanel");
    Action(cv->ConfigureVideoCodecPanel->transform(), "ConfigureVideoCodecButton", "Configure Video Codec",
           [cv] { if (cv) cv->ConfigureVideoCodecButtonAction(); });
    Handle<GameObject> boost = Row(s, "VolumeBoost");
    // Needed so that the caption keeps its width of 104; the spare width is handed to the other
    // parts further down.
    boost->GetComponent<HorizontalLayoutGroup>()->childForceExpandWidth = false;
    Caption(boost->transform(), "VolumeBoost Name", "Volume Boost");
    // The ends of the slider are also written out in VolumeBoostTextInputChanged, which limits
    // typed numbers to them.
    SliderParts slider = BuildSlider(boost->transform(), "VolumeBoostSlider", -5, 5);
    cv->VolumeBoostSlider = slider.slider;
    slider.slider->onValueChanged.AddPersistentListener([cv](float) {
        if (cv) cv->VolumeBoostSliderChanged();
    });
    InputFieldParts field = BuildInputField(boost->transform(), "VolumeBoostValueText", "");
    cv->VolumeBoostValueText = field.field;
    // Listens for the end of editing and not for each keystroke, so a half typed text such as "-"
    // is not read while the user is still busy with it.
    field.field->onEndEdit.AddPersistentListener([cv](const std::string&) {
        if (cv) cv->VolumeBoostTextInputChanged();
    });
    ButtonParts sound = BuildButton(boost->transform(), "RenderVideoSoundButton", "Sound");
    cv->RenderVideoSoundButton = sound.background;
    sound.button->onClick.AddPersistentListener([cv] {
        if (cv) cv->RenderVideoSoundButtonAction();
    });
    // Past the name, the row's width goes to its three parts alike.
    for (GameObject* part : {slider.go.Get(), field.go.Get(), sound.go.Get()}) {
        Handle<LayoutElement> size = part->GetComponent<LayoutElement>();
        if (!size) size = part->AddComponent<LayoutElement>();
        size->flexibleWidthValue = 1;
    }
    cv->ShowRenderPreviewPanel = Row(s, "ShowRenderPreviewPanel");
    ToggleParts preview = BuildToggle(cv->ShowRenderPreviewPanel->transform(), "ShowRenderPreviewCheckbox", "Preview");
    cv->ShowRenderPreviewCheckbox = preview.toggle;
    // The new state in the argument is not used; the handler asks the toggle itself.
    preview.toggle->onValueChanged.AddPersistentListener([cv](bool) {
        if (cv) cv->ShowRenderPreviewCheckboxAction();
    });
    Action(s, "BackButton", "Back", [cv] { if (cv) cv->CloseCreateVideoSettings(); });

    // Progress page.
    Handle<GameObject> progress = Page(root, "CreateVideoProgressPanel");
    cv->CreateVideoProgressPanel = progress;
    Transform* p = progress->transform();
    cv->CreateVideoProgressPieceLabel = Text(p, "CreateVideoProgressPieceLabel");
    cv->CreateVideoProgressActionText = Text(p, "CreateVideoProgressActionText");
    // The preview needs a parent of a definite size to be fitted into, so this object sets aside a
    // height of 260 and the image becomes its child.
    Handle<GameObject> previewBack = CreateUIObject("CreateVideoProgressBackground", p);
    previewBack->AddComponent<LayoutElement>()->preferredHeightValue = 260;
    cv->CreateVideoProgressBackground = previewBack;
    Handle<UIImage> previewImage = BuildPanel(previewBack->transform(), "CreateVideoProgressPreview", Color(1, 1, 1, 1));
    // Fills the whole background, which is what remains in effect when the fitter is switched off
    // for the fillWindow ratio.
    GetRect(previewImage.Get())->Stretch(0, 0, 0, 0);
    cv->CreateVideoProgressPreview = previewImage->gameObject();
    cv->CreateVideoProgressPreviewImage = previewImage;
    // The same object as CreateVideoProgressPreview under a second field: hiding it through one
    // hides it for the other too.
    cv->CreateVideoProgressImage = previewImage->gameObject();
    Handle<AspectRatioFitter> fitter = previewImage->gameObject()->AddComponent<AspectRatioFitter>();
    // Keeps the image inside its background at the ratio that Start sets. At a height of 260 a
    // 9:16 picture is 146.25 wide, and a 1:1 picture is 260 wide.
    fitter->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    cv->CreateVideoProgressPreviewFitter = fitter;
    ProgressBarParts bar = BuildProgressBar(p, "CreateVideoProgressBar");
    bar.go->AddComponent<LayoutElement>()->preferredHeightValue = 24;
    cv->CreateVideoProgressBar = bar.bar;
    Handle<GameObject> stats = Row(p, "ProgressStats");
    cv->CreateVideoProgressTimeLeft = Text(stats->transform(), "CreateVideoProgressTimeLeft");
    cv->createVideoSpeedText = Text(stats->transform(), "createVideoSpeedText");
    cv->createVideoFramerateText = Text(stats->transform(), "createVideoFramerateText");
    // The only button on this page; it leaves the stopping of the render to the component.
    Action(p, "CancelButton", "Cancel", [cv] { if (cv) cv->CancelCreateVideo(); });
    return w.go;
}

}  // namespace

// Called on each opening of the panel, so it has to bear repetition: the test by name keeps the
// builder from being registered twice. The name must stay the same as the one UIManager passes
// when it instantiates the panel.
void RegisterCreateVideoTemplate() {
    RegisterDynamicPanelTemplates();
    if (!HasTemplate("UI/CreateVideo Prefab")) RegisterTemplate("UI/CreateVideo Prefab", BuildCreateVideo);
}
