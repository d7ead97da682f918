// Builders of the shell's window templates. Each window is a themed window (group alpha, fade
// states, window manager) laid out as a column: title, separator, body and a row of buttons; the
// parts carry the names their components know them by.

#include "ui/shell/ShellTemplates.h"

#include <string>

#include "platform/ui/ui.h"
#include "ui/shell/HelpClass.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowCheckboxAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/ModalWindowTutorial.h"
#include "ui/shell/SpecialAlert.h"
#include "ui/shell/TemplateParts.h"
#include "ui/shell/TonelumeCellView.h"

namespace {

// The window's parts together with the transform its content goes under. body is the window's own
// transform, not a separate child, so content sits directly in the window's column.
struct Window {
    WindowParts parts;
    Transform* body = nullptr;
};

// Starts a window without a parent and lays its children out in a column with a spacing of 8.
// Children are stacked in the order they are created, so the order of calls in a builder below is
// the order on screen.
Window MakeWindow(const std::string& name, Vector2 size) {
    Window w;
    w.parts = BuildWindow(nullptr, name, size);
    w.body = w.parts.go->transform();
    Column(w.parts.go.Get(), 8, {22, 22, 18, 18});
    return w;
}

// The text is left empty, as with the other texts of these windows; the returned label goes into a
// field of the window's component, which can fill it later.
Handle<Label> Title(Transform* parent, const std::string& name) {
    auto title = BuildLabel(parent, name, "", UITheme::titleSize, TextAnchor::MiddleCenter);
    title->bold = true;
    Sized(title->gameObject(), 30);
    return title;
}

// The line does not take pointer events. The handle matters only to a window whose component keeps
// it, as the alert does; the others drop it.
Handle<UIImage> Separator(Transform* parent, const std::string& name) {
    auto line = BuildPanel(parent, name, UITheme::separator);
    line->raycastTarget = false;
    Sized(line->gameObject(), 2);
    return line;
}

// A body container holding one stretched label.
Handle<Label> Body(Transform* parent, const std::string& container, const std::string& label,
                   Handle<GameObject>& out, float flexible = 6) {
    // One call fills two fields of a component: the container through out, the label through the
    // return value. Hiding the container takes the text's space out of the column, while the label
    // is for changing the words.
    out = Container(parent, container, 40, flexible);
    auto text = BuildLabel(out->transform(), label, "", 18, TextAnchor::MiddleCenter);
    GetRect(text.Get())->Stretch();
    return text;
}

// The row may grow with its flexible weight, but the group neither sets nor stretches the height
// of the buttons, so they keep their own height and stand in the middle of it. A larger weight
// therefore gives more space around the buttons, not taller buttons.
Handle<GameObject> ButtonRow(Transform* parent, const std::string& name, float flexible) {
    auto row = CreateUIObject(name, parent);
    Sized(row.Get(), 36, flexible, 36);
    auto h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childForceExpandHeight = false;
    h->childControlHeight = false;
    h->childAlignment = TextAnchor::MiddleCenter;
    return row;
}

// Builds one button at the end of the row and hands its button and both of its labels to the
// caller's fields, passed by reference. The order of the calls is the order from left to right.
void AddButton(Transform* row, const std::string& name, Handle<Button>& button, Handle<Label>& text,
               Handle<Label>& highlight) {
    ButtonParts b = BuildButton(row, name, "");
    button = b.button;
    text = b.text;
    highlight = b.highlightText;
}

// Behind an alert the whole screen is dimmed and takes the clicks, so nothing behind the alert
// answers until it is closed; the window itself is opaque, so its words read as clearly over an
// open panel as over the scene. Both lie under the window's parts and out of its layout and fade
// with it. Returns the dimmed layer.
Handle<UIImage> AddBackdrop(Window& w) {
    // The backdrop is a child of the window and so is drawn over the window's own background,
    // which would be dimmed along with the scene. That background is made invisible, and an opaque
    // panel is laid over the backdrop in its place.
    w.parts.background->color = Color{0, 0, 0, 0};
    // Builds one layer that reaches margin units beyond the window on its four sides; the negated
    // values turn the insets of Stretch into an overhang. With 8192, a window of 560 by 360 gets a
    // layer of 16944 by 16744, while 0 gives the size of the window.
    auto layer = [&](const char* name, Color color, float margin, bool takesClicks) {
        Handle<GameObject> go = CreateUIObject(name, w.body);
        GetRect(go.Get())->Stretch(-margin, -margin, -margin, -margin);
        // Without this the window's column would stack the layer as a row of its own between the
        // title and the text.
        go->AddComponent<LayoutElement>()->ignoreLayout = true;
        Handle<UIImage> image = go->AddComponent<UIImage>();
        image->color = color;
        image->raycastTarget = takesClicks;
        return image;
    };
    // The order of the two layers counts: the backdrop comes first, so the panel made after it is
    // drawn on top and is not dimmed.
    Handle<UIImage> backdrop = layer("Backdrop", Color{0, 0, 0, 0.55f}, 8192, true);
    // A copy, so that raising the alpha to 1 does not change the theme's colour for other panels.
    Color panel = UITheme::panel;
    panel.a = 1;
    // The panel takes no clicks itself; a click on an empty spot of the window lands on the
    // backdrop, which lies under it as well.
    layer("Window Background", panel, 0, false);
    return backdrop;
}

// Builds the alert with its optional parts present: two input fields, a checkbox and five buttons.
// Nothing is hidden here, so choosing what a given alert shows is left to whoever uses the fields
// wired below. A part added here needs both its place in the creation order and its field.
Handle<GameObject> BuildAlert() {
    Window w = MakeWindow("Alert Modal Window", {560, 360});
    // Has to come before the title and the other parts: layers created later would be drawn over
    // them.
    Handle<UIImage> backdrop = AddBackdrop(w);
    auto alert = w.parts.go->AddComponent<ModalWindowAlert>();
    alert->backdrop = backdrop;
    alert->modalWindowTitle = Title(w.body, "modalWindowTitle");
    alert->modalWindowSeparator = Separator(w.body, "modalWindowSeparator");
    alert->modalWindowTextComponent =
        Body(w.body, "modalWindowText", "modalWindowTextComponent", alert->modalWindowText);
    alert->modalWindowTextComponent->fontSize = 18;
    alert->modalWindowTextComponent->keepTopInside = true;
    alert->modalWindowTextComponent->fitHeight = true;  // a long path must not run under the buttons

    // The 120 holds both inputs: two boxes of 52, the spacer of 6 and two gaps of 4 make 118. A
    // taller box or another part in this group needs a larger number here.
    alert->modalWindowInputFields = Container(w.body, "modalWindowInputFields", 120);
    Column(alert->modalWindowInputFields.Get(), 4);
    // Builds input n as a box with a label above a field and stores the four handles through the
    // references. The box height of 52 is the label's 20, the gap of 2 and the field's 30. For n =
    // 1 the objects are modalWindowInputField1 and the same name with Label, Component and
    // Placeholder added.
    auto input = [&](int n, Handle<GameObject>& box, Handle<Label>& label, Handle<Label>& placeholder,
                     Handle<InputField>& field) {
        const std::string name = "modalWindowInputField" + std::to_string(n);
        box = Container(alert->modalWindowInputFields->transform(), name, 52);
        Column(box.Get(), 2);
        label = BuildLabel(box->transform(), name + "Label", "", UITheme::fontSize);
        Sized(label->gameObject(), 20);
        InputFieldParts parts = BuildInputField(box->transform(), name + "Component", "");
        Sized(parts.go.Get(), 30);
        placeholder = parts.placeholder;
        // The input field's builder makes the placeholder itself, so its name can only be set
        // afterwards.
        placeholder->gameObject()->name = name + "Placeholder";
        field = parts.field;
    };
    input(1, alert->modalWindowInputField1, alert->modalWindowInputField1Label,
          alert->modalWindowInputField1Placeholder, alert->modalWindowInputField1Component);
    // Created between the two inputs because that is its place in the column.
    alert->modalWindowInputSpacer1 =
        Container(alert->modalWindowInputFields->transform(), "modalWindowInputSpacer1", 6);
    input(2, alert->modalWindowInputField2, alert->modalWindowInputField2Label,
          alert->modalWindowInputField2Placeholder, alert->modalWindowInputField2Component);
    // This spacer belongs to the window's column, not to the input group, so hiding the group does
    // not remove it.
    alert->modalWindowInputSpacer2 = Container(w.body, "modalWindowInputSpacer2", 8);

    alert->modalAlertCheckboxPanel = Container(w.body, "modalAlertCheckboxPanel", 28);
    ToggleParts check = BuildToggle(alert->modalAlertCheckboxPanel->transform(), "modalAlertCheckbox", "");
    GetRect(check.go.Get())->Stretch(60, 0, 60, 0);
    // The checkbox starts ticked. The value is set without notification and before the listener is
    // added, so building the alert does not count as a tap.
    check.toggle->SetIsOnWithoutNotify(true);
    alert->modalAlertCheckbox = check.toggle;
    alert->modalAlertCheckboxText = check.label;
    check.label->gameObject()->name = "modalAlertCheckboxText";
    // The listener holds a handle and tests it, so a change that arrives once the alert is gone
    // does nothing. The new value is not passed on; ModalAlertSwitchTapped takes no argument.
    check.toggle->onValueChanged.AddPersistentListener([alert](bool) {
        if (alert) alert->ModalAlertSwitchTapped();
    });

    auto row = ButtonRow(w.body, "modalWindowButtons", 3);
    alert->modalWindowButtons = row;
    // Cancel is leftmost and OK rightmost, with the numbered buttons between them; the same order
    // is used in the other windows of this kind.
    AddButton(row->transform(), "modalWindowCancelButton", alert->modalWindowCancelButton,
              alert->modalWindowCancelButtonText, alert->modalWindowCancelButtonHighlightText);
    AddButton(row->transform(), "modalWindowButton2", alert->modalWindowButton2,
              alert->modalWindowButton2Text, alert->modalWindowButton2HighlightText);
    AddButton(row->transform(), "modalWindowButton3", alert->modalWindowButton3,
              alert->modalWindowButton3Text, alert->modalWindowButton3HighlightText);
    AddButton(row->transform(), "modalWindowButton4", alert->modalWindowButton4,
              alert->modalWindowButton4Text, alert->modalWindowButton4HighlightText);
    AddButton(row->transform(), "modalWindowOkButton", alert->modalWindowOkButton,
              alert->modalWindowOkButtonText, alert->modalWindowOkButtonHighlightText);
    return w.parts.go;
}

// Unlike the alert, this window gets no backdrop: it keeps the background made by BuildWindow, and
// nothing added here dims or blocks the rest of the screen.
Handle<GameObject> BuildCheckboxAlert() {
    Window w = MakeWindow("Checkbox Alert Modal Window", {560, 340});
    auto c = w.parts.go->AddComponent<ModalWindowCheckboxAlert>();
    c->modalWindowCheckboxTitle = Title(w.body, "modalWindowCheckboxTitle");
    Separator(w.body, "Separator");
    c->modalWindowCheckboxTextComponent = Body(
        w.body, "modalWindowCheckboxText", "modalWindowCheckboxTextComponent", c->modalWindowCheckboxText);
    // Builds checkbox n in a panel of its own, so that one checkbox can be hidden without the
    // other. For n = 2 the names are modalWindowCheckbox2Panel, modalWindowCheckbox2 and
    // modalWindowCheckbox2Text. No listener is attached and no starting value is set, unlike the
    // alert's checkbox.
    auto checkbox = [&](int n, Handle<GameObject>& panel, Handle<Toggle>& toggle, Handle<Label>& text) {
        const std::string name = "modalWindowCheckbox" + std::to_string(n);
        panel = Container(w.body, name + "Panel", 28);
        ToggleParts t = BuildToggle(panel->transform(), name, "");
        GetRect(t.go.Get())->Stretch(60, 0, 60, 0);
        toggle = t.toggle;
        text = t.label;
        t.label->gameObject()->name = name + "Text";
    };
    checkbox(1, c->modalWindowCheckbox1Panel, c->modalWindowCheckbox1, c->modalWindowCheckbox1Text);
    checkbox(2, c->modalWindowCheckbox2Panel, c->modalWindowCheckbox2, c->modalWindowCheckbox2Text);
    auto row = ButtonRow(w.body, "modalWindowCheckboxButtons", 3);
    AddButton(row->transform(), "modalWindowCheckboxCancelButton", c->modalWindowCheckboxCancelButton,
              c->modalWindowCheckboxCancelButtonText, c->modalWindowCheckboxCancelButtonHighlightText);
    AddButton(row->transform(), "modalWindowCheckboxButton2", c->modalWindowCheckboxButton2,
              c->modalWindowCheckboxButton2Text, c->modalWindowCheckboxButton2HighlightText);
    AddButton(row->transform(), "modalWindowCheckboxButton3", c->modalWindowCheckboxButton3,
              c->modalWindowCheckboxButton3Text, c->modalWindowCheckboxButton3HighlightText);
    AddButton(row->transform(), "modalWindowCheckboxOkButton", c->modalWindowCheckboxOkButton,
              c->modalWindowCheckboxOkButtonText, c->modalWindowCheckboxOkButtonHighlightText);
    return w.parts.go;
}

// A larger window for long text with an optional picture below it. The text scrolls, so its length
// does not change the size of the window.
Handle<GameObject> BuildTutorial() {
    Window w = MakeWindow("Tutorial Modal Window", {640, 440});
    auto t = w.parts.go->AddComponent<ModalWindowTutorial>();
    t->modalWindowTutorialTitle = Title(w.body, "modalWindowTutorialTitle");
    Separator(w.body, "Separator");
    // With a weight of 6 against the picture panel's 3, the text gets twice as much of the spare
    // height as the picture.
    t->modalWindowTutorialText = Container(w.body, "modalWindowTutorialText", 80, 6);
    ScrollViewParts scroll =
        BuildScrollView(t->modalWindowTutorialText->transform(), "modalWindowTutorialScrollView");
    GetRect(scroll.go.Get())->Stretch();
    t->modalWindowTutorialScrollView = scroll.scroll;
    Column(scroll.content->gameObject(), 0, {8, 8, 6, 6});
    // Makes the scrolled content as tall as the label needs, by way of the column set up above.
    // Without it the content's height would not follow the text, and the view could not know how
    // far to scroll.
    auto fitter = scroll.content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    t->modalWindowTutorialTextComponent = BuildLabel(
        scroll.content->transform(), "modalWindowTutorialTextComponent", "", 16, TextAnchor::UpperLeft);
    // Tags in the tutorial text are shown as they are written instead of being read as formatting.
    t->modalWindowTutorialTextComponent->richText = false;
    // Spacer and picture panel are separate objects: for a page without a picture both have to be
    // hidden, or a gap stays in the column.
    t->modalWindowTutorialImageSpacer = Container(w.body, "modalWindowTutorialImageSpacer", 6);
    t->modalWindowTutorialImagePanel = Container(w.body, "modalWindowTutorialImagePanel", 120, 3);
    auto image = CreateUIObject("modalWindowTutorialImage", t->modalWindowTutorialImagePanel.Get());
    GetRect(image.Get())->Stretch();
    t->modalWindowTutorialImage = image->AddComponent<UIImage>();
    // The image is stretched over its panel, so without this a picture of another shape would be
    // distorted.
    t->modalWindowTutorialImage->preserveAspect = true;
    auto row = ButtonRow(w.body, "modalWindowTutorialButtons", 1);
    t->modalWindowTutorialButtons = row;
    AddButton(row->transform(), "modalWindowTutorialCancelButton", t->modalWindowTutorialCancelButton,
              t->modalWindowTutorialCancelButtonText, t->modalWindowTutorialCancelButtonHighlightText);
    AddButton(row->transform(), "modalWindowTutorialButton2", t->modalWindowTutorialButton2,
              t->modalWindowTutorialButton2Text, t->modalWindowTutorialButton2HighlightText);
    AddButton(row->transform(), "modalWindowTutorialButton3", t->modalWindowTutorialButton3,
              t->modalWindowTutorialButton3Text, t->modalWindowTutorialButton3HighlightText);
    AddButton(row->transform(), "modalWindowTutorialButton4", t->modalWindowTutorialButton4,
              t->modalWindowTutorialButton4Text, t->modalWindowTutorialButton4HighlightText);
    AddButton(row->transform(), "modalWindowTutorialOkButton", t->modalWindowTutorialOkButton,
              t->modalWindowTutorialOkButtonText, t->modalWindowTutorialOkButtonHighlightText);
    return w.parts.go;
}

// Differs from the alert in having a switch with a separate label in place of a checkbox, no input
// fields, and three buttons besides Cancel, counting OK.
Handle<GameObject> BuildSpecialAlert() {
    Window w = MakeWindow("SpecialAlertPanel", {560, 320});
    auto a = w.parts.go->AddComponent<SpecialAlert>();
    a->SpecialAlertTitle = Title(w.body, "SpecialAlertTitle");
    Separator(w.body, "Separator");
    a->SpecialAlertTextComponent =
        Body(w.body, "SpecialAlertText", "SpecialAlertTextComponent", a->SpecialAlertText);
    a->SwitchPanel = Container(w.body, "SwitchPanel", 30);
    SwitchParts sw = BuildSwitch(a->SwitchPanel->transform(), "SpecialAlertSwitch");
    // Switch and label are placed by hand, as SwitchPanel has no layout group. With centred pivots
    // the switch, 46 wide at -100, ends at -77, and the text, 200 wide at 40, starts at -60, which
    // leaves 17 between them. Change one and the other has to move too.
    PlaceFixed(GetRect(sw.go.Get()), {0.5f, 0.5f}, {46, 24}, {-100, 0});
    // Starts switched on; set before the listener below is added, so SpecialAlertSwitchTapped does
    // not run while the window is built.
    sw.sw->SetIsOnWithoutNotify(true);
    a->SpecialAlertSwitch = sw.sw;
    a->SpecialAlertSwitchText =
        BuildLabel(a->SwitchPanel->transform(), "SpecialAlertSwitchText", "", UITheme::fontSize);
    PlaceFixed(GetRect(a->SpecialAlertSwitchText.Get()), {0.5f, 0.5f}, {200, 24}, {40, 0});
    sw.sw->onValueChanged.AddPersistentListener([a](bool) {
        if (a) a->SpecialAlertSwitchTapped();
    });
    auto row = ButtonRow(w.body, "SpecialAlertButtons", 5);
    a->SpecialAlertButtons = row;
    AddButton(row->transform(), "SpecialAlertCancelButton", a->SpecialAlertCancelButton,
              a->SpecialAlertCancelButtonText, a->SpecialAlertCancelButtonHighlightText);
    AddButton(row->transform(), "SpecialAlertButton2", a->SpecialAlertButton2, a->SpecialAlertButton2Text,
              a->SpecialAlertButton2HighlightText);
    AddButton(row->transform(), "SpecialAlertButton3", a->SpecialAlertButton3, a->SpecialAlertButton3Text,
              a->SpecialAlertButton3HighlightText);
    AddButton(row->transform(), "SpecialAlertOkButton", a->SpecialAlertOkButton, a->SpecialAlertOkButtonText,
              a->SpecialAlertOkButtonHighlightText);
    return w.parts.go;
}

Handle<GameObject> BuildScrollSelection() {
    Window w = MakeWindow("Scroll Selection Modal Window", {560, 440});
    // The list sets itself up at creation, once the parts below are wired.
    auto m = w.parts.go->AddComponent<ModalWindowScrollSelection>();
    m->modalWindowScrollerTitle = Title(w.body, "modalWindowScrollerTitle");
    Separator(w.body, "Separator");
    // The weight of 1 replaces the default of 6, so that the spare height goes to the list below,
    // which has a weight of 8.
    m->modalWindowScrollerText = Body(w.body, "modalWindowScrollerTextPanel", "modalWindowScrollerText",
                                      m->modalWindowScrollerTextPanel, 1);
    m->modalWindowScrollerText->fontSize = 16;
    ListViewParts list = BuildListView(w.body, "modalWindowScroller");
    Sized(list.go.Get(), 200, 8);
    // The component gets the list as an object and the scrollbar on its own. No rows are made
    // here.
    m->modalWindowScroller = list.go;
    m->modalWindowScrollbar = list.scrollbar;
    auto row = ButtonRow(w.body, "modalWindowScrollerButtons", 1);
    AddButton(row->transform(), "modalWindowScrollerCancelButton", m->modalWindowScrollerCancelButton,
              m->modalWindowScrollerCancelButtonText, m->modalWindowScrollerCancelButtonHighlightText);
    AddButton(row->transform(), "modalWindowScrollerButton2", m->modalWindowScrollerButton2,
              m->modalWindowScrollerButton2Text, m->modalWindowScrollerButton2HighlightText);
    AddButton(row->transform(), "modalWindowScrollerButton3", m->modalWindowScrollerButton3,
              m->modalWindowScrollerButton3Text, m->modalWindowScrollerButton3HighlightText);
    AddButton(row->transform(), "modalWindowScrollerButton4", m->modalWindowScrollerButton4,
              m->modalWindowScrollerButton4Text, m->modalWindowScrollerButton4HighlightText);
    AddButton(row->transform(), "modalWindowScrollerOkButton", m->modalWindowScrollerOkButton,
              m->modalWindowScrollerOkButtonText, m->modalWindowScrollerOkButtonHighlightText);
    return w.parts.go;
}

// A button bound to a help action, in a panel of its own so that the panel can be hidden.
Handle<GameObject> HelpButton(Transform* parent, const std::string& panelName, const std::string& text,
                              Handle<HelpClass> help, void (HelpClass::*action)(),
                              Handle<UIImage>* image = nullptr) {
    auto panel = CreateUIObject(panelName, parent);
    // The layout element sits on the panel, and the button is only stretched over it. Hiding the
    // panel therefore gives up the whole place in the row, which hiding the button alone would
    // not.
    auto fit = panel->AddComponent<LayoutElement>();
    fit->preferredWidthValue = 130;
    ButtonParts b = BuildButton(panel->transform(), panelName + "Button", text);
    GetRect(b.go.Get())->Stretch();
    // The action is a pointer to a member function and is called on the object behind the handle
    // at the time of the click; with an empty handle the click does nothing.
    b.button->onClick.AddPersistentListener([help, action] {
        if (help) (help.Get()->*action)();
    });
    // Written once, during the call: image may point into a field of the component, and the
    // pointer is not kept. Callers that need no access to the button's background leave it out.
    if (image) *image = b.background;
    return panel;
}

// Covers the whole parent instead of being a MakeWindow window, so it has no title row or
// separator. It has three layers, created from back to front: the page, the button row and the
// table of contents. The page holds the parts of both the topic view and the welcome view at once;
// nothing here decides which of them shows.
Handle<GameObject> BuildHelp() {
    auto root = CreateUIObject("HelpParentPanel");
    GetRect(root.Get())->Stretch();
    root->AddComponent<UIImage>()->color = UITheme::panelCovering;
    auto help = root->AddComponent<HelpClass>();

    // The topic page: a text column and a picture column above a row of buttons.
    auto page = CreateUIObject("HelpPanel", root.Get());
    GetRect(page.Get())->Stretch(30, 80, 30, 30);
    help->HelpPanel = page;
    auto columns = page->AddComponent<HorizontalLayoutGroup>();
    columns->spacing = 20;
    auto textPanel = CreateUIObject("HelpTextPanel", page.Get());
    Column(textPanel.Get(), 8);
    // The text column's 15 against the right column's 10 splits the spare width 3 to 2: of 1000
    // units the text gets 600.
    textPanel->AddComponent<LayoutElement>()->flexibleWidthValue = 15;
    help->HelpTextPanel = textPanel;
    auto header = BuildLabel(textPanel->transform(), "HelpHeaderText", "", 26, TextAnchor::MiddleLeft);
    header->bold = true;
    Sized(header->gameObject(), 40);
    // The component's field holds the object, not the label, so code that sets the header has to
    // fetch the Label from it. HelpText and TonelumeText are stored the same way.
    help->HelpHeaderText = header->gameObject();
    auto tonelume =
        BuildLabel(textPanel->transform(), "TonelumeText", "Tonelume", 48, TextAnchor::MiddleCenter);
    tonelume->bold = true;
    Sized(tonelume->gameObject(), 120, 1);
    help->TonelumeText = tonelume->gameObject();
    ScrollViewParts scroll = BuildScrollView(textPanel->transform(), "HelpTextScrollView");
    Sized(scroll.go.Get(), 200, 6);
    help->HelpTextScrollView = scroll.go;
    Column(scroll.content->gameObject(), 0, {10, 10, 8, 8});
    scroll.content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    auto text = BuildLabel(scroll.content->transform(), "HelpText", "", 17, TextAnchor::MiddleLeft);
    help->HelpText = text->gameObject();
    // Runs the same action as the Back button in the bottom row, but has a panel of its own, so
    // the two can be shown independently.
    help->EnterAppButtonPanel =
        HelpButton(textPanel->transform(), "EnterAppButtonPanel", "Enter", help, &HelpClass::CloseHelp);
    Sized(help->EnterAppButtonPanel.Get(), 40);
    help->WelcomeSpacer = Container(textPanel->transform(), "WelcomeSpacer", 10);
    help->UpdateButtonPanel =
        HelpButton(textPanel->transform(), "UpdateButtonPanel", "", help, &HelpClass::UpdateButtonAction);
    Sized(help->UpdateButtonPanel.Get(), 36);
    // HelpButton returns only the panel, so the label is found by its path: the panel's name with
    // Button added, and that name with Text added. The path must match exactly, as the result is
    // used at once; renaming the panel means changing both parts of the path.
    help->UpdateButtonText = help->UpdateButtonPanel->transform()
                                 ->Find("UpdateButtonPanelButton/UpdateButtonPanelButtonText")
                                 ->gameObject()
                                 ->GetComponent<Label>();
    help->UpdateButtonSpacer = Container(textPanel->transform(), "UpdateButtonSpacer", 6);
    help->VersionButtonText =
        BuildLabel(textPanel->transform(), "VersionButtonText", "", 13, TextAnchor::MiddleCenter);
    Sized(help->VersionButtonText->gameObject(), 20);
    help->VersionButtonText->color = UITheme::textDim;

    // This column has no layout group: the screenshot panel and the welcome panel are both
    // stretched over the same area, with the welcome panel in front as it is created later.
    // Showing the screenshot therefore means hiding the welcome panel.
    auto right = CreateUIObject("HelpRightColumn", page.Get());
    right->AddComponent<LayoutElement>()->flexibleWidthValue = 10;
    help->HelpScreenshotImagePanel = CreateUIObject("HelpScreenshotImagePanel", right.Get());
    GetRect(help->HelpScreenshotImagePanel.Get())->Stretch();
    auto shot = CreateUIObject("HelpScreenshotImage", help->HelpScreenshotImagePanel.Get());
    GetRect(shot.Get())->Stretch();
    shot->AddComponent<UIImage>()->preserveAspect = true;
    help->HelpScreenshotImage = shot;
    help->WelcomeRightPanel = CreateUIObject("WelcomeRightPanel", right.Get());
    GetRect(help->WelcomeRightPanel.Get())->Stretch();
    help->WelcomeImagePanel = CreateUIObject("WelcomeImagePanel", help->WelcomeRightPanel.Get());
    GetRect(help->WelcomeImagePanel.Get())->Stretch();
    help->WelcomeImageStill = CreateUIObject("WelcomeImageStill", help->WelcomeImagePanel.Get());
    GetRect(help->WelcomeImageStill.Get())->Stretch();
    help->WelcomeImageStill->AddComponent<UIImage>()->preserveAspect = true;

    // The button row along the bottom.
    auto row = CreateUIObject("HelpButtons", root.Get());
    // Anchored to the bottom edge: the row runs from 20 to 60 above it, so it is 40 high, and
    // keeps 30 free at both ends.
    Place(GetRect(row.Get()), {0, 0}, {1, 0}, {30, 20}, {-30, 60});
    auto h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    // Keeps the buttons at their preferred width of 130 when some panels are hidden, instead of
    // spreading the rest over the full row. With everything visible, eight buttons, the switch of
    // 180 and eight gaps of 10 need 1300.
    h->childForceExpandWidth = false;
    help->HelpBackButtonPanel =
        HelpButton(row->transform(), "HelpBackButtonPanel", "Back", help, &HelpClass::CloseHelp);
    help->HelpIndexButtonPanel = HelpButton(row->transform(), "HelpIndexButtonPanel", "Index", help,
                                            &HelpClass::HelpTableOfContentsAction);
    // The returned panel is dropped and only the background image is stored, so this button has no
    // field through which it could be hidden, unlike its neighbours.
    HelpButton(row->transform(), "VideoTutorialsButtonPanel", "Tutorials", help,
               &HelpClass::VideoTutorialsButtonAction, &help->VideoTutorialsButtonImage);
    help->SupportForumPanel = HelpButton(row->transform(), "SupportForumPanel", "Support Forum", help,
                                         &HelpClass::SupportForumButtonAction, &help->SupportButtonImage);
    help->FAQButton = HelpButton(row->transform(), "FAQButton", "FAQ", help, &HelpClass::FAQButtonAction,
                                 &help->FAQButtonImage);
    help->ChangelogButton = HelpButton(row->transform(), "ChangelogButton", "Changelog", help,
                                       &HelpClass::OpenChangelog, &help->ChangelogButtonImage);
    // The two launch buttons run the same actions as the FAQ and Changelog buttons above, but have
    // panels of their own, so either pair can be shown without the other.
    help->FAQLaunchButton =
        HelpButton(row->transform(), "FAQLaunchButton", "FAQ", help, &HelpClass::FAQButtonAction);
    help->ChangelogLaunchButton =
        HelpButton(row->transform(), "ChangelogLaunchButton", "Changelog", help, &HelpClass::OpenChangelog);
    ToggleParts welcome = BuildToggle(row->transform(), "HelpShowWelcomeSwitch", "Show at launch");
    welcome.go->AddComponent<LayoutElement>()->preferredWidthValue = 180;
    help->HelpShowWelcomeSwitch = welcome.go;
    // As with the other switches, the listener ignores the value it is given. No starting state is
    // set here, so a later write that should not count as a tap has to go in without notification.
    welcome.toggle->onValueChanged.AddPersistentListener([help](bool) {
        if (help) help->ShowWelcomeSwitchTapped();
    });

    // The table of contents over the page.
    auto toc = CreateUIObject("HelpTableOfContentsPanel", root.Get());
    // Created last so that it lies in front of the page; it has a background of its own because
    // the page stays in place behind it.
    GetRect(toc.Get())->Stretch(200, 80, 200, 30);
    toc->AddComponent<UIImage>()->color = UITheme::panelRaised;
    help->HelpTableOfContentsPanel = toc;
    ListViewParts list = BuildListView(toc->transform(), "HelpTableOfContentsScroller");
    GetRect(list.go.Get())->Stretch(10, 10, 10, 10);
    help->HelpTableOfContentsScroller = list.go;
    return root;
}

// Which parts a row template has.
struct CellKind {
    // With no flag set a row has a name and a second text below it. The rows are registered with
    // designated initialisers, which must follow the order of these members, so reordering them
    // breaks that code.
    bool checkbox = false;
    bool third = false;
    // Goes before third: with both set, only the field is built. The second text exists only when
    // neither is set.
    bool input = false;
    bool palette = false;
};

// Builds one list row from the flags. Parts that the kind leaves out are not created, and their
// handles in the cell stay unset, so code that uses a cell has to test them or know the kind. The
// background image on the root serves as both the selection panel and the target of the row's
// button.
Handle<GameObject> BuildCell(const std::string& name, CellKind kind) {
    auto go = CreateUIObject(name);
    PlaceFixed(GetRect(go.Get()), {0.5f, 0.5f}, {400, 55});
    auto cell = go->AddComponent<TonelumeCellView>();
    auto panel = go->AddComponent<UIImage>();
    cell->selectionPanel = panel;
    // Tells the cell which optional parts it has; these must agree with the branches below that
    // create them.
    cell->inputFieldEnabled = kind.input;
    cell->PaletteImageEnabled = kind.palette;
    auto press = go->AddComponent<Button>();
    press->targetGraphic = panel;
    press->colors = UITheme::ControlColors();
    press->onClick.AddPersistentListener([cell] {
        if (cell) cell->OnSelected();
    });
    // Space taken at the two ends of the row by the optional parts. The branches below set it and
    // the text panel and input field use it, so the checkbox and the palette have to be handled
    // first.
    float left = 0, right = 0;
    if (kind.checkbox) {
        ToggleParts t = BuildToggle(go->transform(), "Checkbox", "");
        // Spans 6 to 36 from the left edge at full row height, which is why left becomes 36.
        Place(GetRect(t.go.Get()), {0, 0}, {0, 1}, {6, 0}, {36, 0});
        t.tick->type = UIImage::Type::Filled;
        cell->Checkbox = t.go;
        t.toggle->onValueChanged.AddPersistentListener([cell](bool) {
            if (cell) cell->CheckboxTapped();
        });
        left = 36;
    }
    if (kind.palette) {
        auto image = CreateUIObject("PaletteImage", go.Get());
        // The preview is 80 wide, from 90 to 10 before the right edge, and in a row 55 high it is
        // 39 high. Reserving 100 leaves 10 between it and the text.
        Place(GetRect(image.Get()), {1, 0}, {1, 1}, {-90, 8}, {-10, -8});
        cell->PaletteImage = image->AddComponent<UIImage>();
        // Lets a press on the preview through to the row, so it selects the row as a press
        // elsewhere does.
        cell->PaletteImage->raycastTarget = false;
        right = 100;
    }
    auto textPanel = CreateUIObject("TextPanel", go.Get());
    // The text starts 20 after whatever is on its left: at 20 in a plain row, at 56 behind a
    // checkbox.
    GetRect(textPanel.Get())->Stretch(left + 20, 4, right, 4);
    cell->TextPanel = Handle<RectTransform>(GetRect(textPanel.Get()));
    cell->nameText = BuildLabel(textPanel->transform(), "nameText", "", 17, TextAnchor::MiddleLeft);
    GetRect(cell->nameText.Get())->Stretch();
    if (kind.input) {
        InputFieldParts field = BuildInputField(go->transform(), "InputField", "");
        // Starts at 55 percent of the row's width and ends 10 before the edge or the space kept
        // for the palette. In a row 400 wide that is 220 to 390 without a palette and 220 to 290
        // with one, so a wider preview quickly eats up the field.
        Place(GetRect(field.go.Get()), {0.55f, 0}, {1, 1}, {0, 8}, {-10 - right, -8});
        cell->InputField = field.field;
        // The edited text is not handed over; InputFieldEdited takes no argument, so the cell has
        // to read it from the field stored above.
        field.field->onEndEdit.AddPersistentListener([cell](const std::string&) {
            if (cell) cell->InputFieldEdited();
        });
        field.field->onSelect.AddPersistentListener([cell](const std::string&) {
            if (cell) cell->InputFieldSelected();
        });
    } else if (kind.third) {
        // Shares one line with the name: the name is aligned left, this text right, over the same
        // panel. Nothing keeps long texts apart.
        cell->thirdText = BuildLabel(textPanel->transform(), "thirdText", "", 14, TextAnchor::MiddleRight);
        GetRect(cell->thirdText.Get())->Stretch(0, 0, 10, 0);
        cell->thirdText->color = UITheme::textDim;
    } else {
        cell->secondaryText =
            BuildLabel(textPanel->transform(), "secondaryText", "", 14, TextAnchor::UpperLeft);
        // Takes the lower half of the text panel by its anchors, so it follows the row's height:
        // in a row of 55 the panel is 47 high and this text gets 23.5.
        Place(GetRect(cell->secondaryText.Get()), {0, 0}, {1, 0.5f});
        cell->secondaryText->color = UITheme::textDim;
    }
    return go;
}

}  // namespace

// Hands over the builders themselves, not finished objects. Each path is "UI/" followed by the
// name the builder gives its root object, so a rename has to be made in both places.
void RegisterShellTemplates() {
    RegisterIfMissing("UI/Alert Modal Window", BuildAlert);
    RegisterIfMissing("UI/Checkbox Alert Modal Window", BuildCheckboxAlert);
    RegisterIfMissing("UI/Tutorial Modal Window", BuildTutorial);
    RegisterIfMissing("UI/SpecialAlertPanel", BuildSpecialAlert);
    RegisterIfMissing("UI/Scroll Selection Modal Window", BuildScrollSelection);
    RegisterIfMissing("UI/HelpParentPanel", BuildHelp);
    // Row templates: name and second text; with a checkbox and a third text; with an inline input
    // field; with a palette preview and an input field.
    RegisterIfMissing("UI/TonelumeCellView", [] { return BuildCell("TonelumeCellView", {}); });
    RegisterIfMissing("UI/TonelumeCellViewCheckbox",
             [] { return BuildCell("TonelumeCellViewCheckbox", {.checkbox = true, .third = true}); });
    RegisterIfMissing("UI/TonelumeCellViewInput", [] { return BuildCell("TonelumeCellViewInput", {.input = true}); });
    RegisterIfMissing("UI/TonelumeCellViewPalette",
             [] { return BuildCell("TonelumeCellViewPalette", {.input = true, .palette = true}); });
}
