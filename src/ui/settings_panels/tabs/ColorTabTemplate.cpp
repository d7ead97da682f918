// Builder of the colour tab: the colour-mode choice, the four mode panels with their colour rows,
// the editor of the selected row, the gradient editor and the list of colour saves over time.

#include <string>

#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/GradientPicker.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/settings_panels/tabs/TabParts.h"
#include "ui/settings_panels/tabs/TabTemplates.h"

using namespace TabParts;

namespace {

using C = SettingsColor;
// The sizes of a colour cell derive from this: the cell is 34 + 6 = 40 wide and 34 + 30 = 64 high,
// its frame is 40 square, and the preview inside, inset by 4 on each side, comes out 32 square.
// Rows that hold cells use kSwatch + 30 as their height, so they grow with it.
constexpr float kSwatch = 34;

// Makes a container that stacks its children downwards. Forced height expansion is turned off so
// that spare height is not shared out among the children, which keep the height their own layout
// asks for.
Handle<GameObject> Column(Transform* parent, const std::string& name, float spacing = 6) {
    Handle<GameObject> go = CreateUIObject(name, parent);
    auto v = go->AddComponent<VerticalLayoutGroup>();
    v->spacing = spacing;
    v->childForceExpandHeight = false;
    return go;
}

// An empty object with exactly the size of a colour cell, so it fills one cell's place in a row.
// The tab keeps the handles of the spacers built below.
Handle<GameObject> Spacer(Transform* row, const std::string& name) {
    Handle<GameObject> go = CreateUIObject(name, row);
    Fixed(go.Get(), kSwatch + 6, kSwatch + 30);
    return go;
}

// One colour row: its hidden picker, its swatch (a tap selects the row), the selection outline
// around the swatch and the name and hue labels under it.
void ColorCell(Transform* row, Handle<SettingsColor> tab, int code, const std::string& suffix, bool withName,
               Handle<ColorPicker> sharedPicker = {}, bool extra = false) {
    // The code is the row's key in tab->Rows. The builders here use -2 for the key colour, -1 for
    // the background, 0 to 11 for the twelve pitches, 31 to 38 for the tracks and 51 to 58 for the
    // gradient colours.
    Handle<GameObject> cell = Column(row, "ColorCell" + suffix, 1);
    Fixed(cell.Get(), kSwatch + 6, kSwatch + 30);
    Handle<ColorPicker> picker = sharedPicker;
    // Without a shared picker the cell makes its own. The swatches of row -2 pass one in, so that
    // a colour set in that picker reaches the key swatch of each panel.
    if (!picker) {
        Handle<GameObject> pickerObject = CreateUIObject("ColorPicker" + suffix, cell.Get());
        // The picker object is a child of the cell's column, but it must not take up a slot in the
        // stack or push the swatch down.
        pickerObject->AddComponent<LayoutElement>()->ignoreLayout = true;
        picker = pickerObject->AddComponent<ColorPicker>();
    }
    Handle<GameObject> frame = CreateUIObject("ColorPreviewFrame" + suffix, cell.Get());
    Fixed(frame.Get(), kSwatch + 6, kSwatch + 6);
    // Built before the preview so that it lies behind it: the outline fills the whole frame and
    // the preview covers all but a rim of 4. It starts disabled, so no row looks selected until
    // the tab enables one.
    Handle<UIImage> outline = BuildPanel(frame->transform(), "ColorPreviewOutline" + suffix, {1, 1, 1, 1});
    GetRect(outline.Get())->Stretch();
    outline->SetEnabled(false);
    Handle<GameObject> preview = CreateUIObject("ColorPreview" + suffix, frame.Get());
    GetRect(preview.Get())->Stretch(4, 4, 4, 4);
    auto swatch = preview->AddComponent<ColorSwatch>();
    swatch->picker = picker;
    auto button = preview->AddComponent<Button>();
    button->targetGraphic = swatch;
    // The listener copies the handle and the code and tests the handle at tap time, so a tap does
    // nothing once the tab is gone.
    button->onClick.AddPersistentListener([tab, code] {
        if (tab) tab->ColorPreviewTapAction(code);
    });
    // Stays an empty handle when withName is false and is stored that way in the row, so code that
    // reads a row's name label must test it first.
    Handle<Label> name;
    if (withName) {
        name = BuildLabel(cell->transform(), "ColorPreviewLabel" + suffix, "", 12, TextAnchor::MiddleCenter);
        Fixed(name->gameObject(), -1, 12);
    }
    Handle<Label> hue = BuildLabel(cell->transform(), "ColorPreviewHueLabel" + suffix, "", 11, TextAnchor::MiddleCenter);
    Fixed(hue->gameObject(), -1, 12);
    if (extra) {
        // An extra swatch of the key colour: it follows row -2.
        tab->KeyOutlines.push_back(outline);
        // Outline and hue label are pushed together, so the same index in both lists means the
        // same extra swatch. Returning here leaves Rows[-2] alone; otherwise each extra swatch
        // would replace the record of the real key row.
        tab->KeyHueLabels.push_back(hue);
        return;
    }
    // Replaces the whole record. For row -2 the picker was stored beforehand, and it survives
    // because the same handle was passed in as sharedPicker.
    tab->Rows[code] = {preview, picker, outline, name, hue};
}

// The key, quality and accidentals buttons of one panel.
void KeyButtons(Transform* column, Handle<SettingsColor> tab, const std::string& suffix) {
    // Runs once for each of the four mode panels and adds to the tab's shared lists in the order
    // single, twelve, track, gradient. As long as each button has a label, the same index in the
    // lists belongs to the same panel, so the order of the builder calls matters.
    Handle<GameObject> row = LabelledRow(column, "KeyButtons" + suffix, "Key");
    auto add = [&](const std::string& name, void (C::*action)(), std::vector<Handle<Label>>& texts,
                   std::vector<Handle<GameObject>>* buttons) {
        // The caption starts empty. The label is collected below so that the tab can write the
        // text into the copy on each panel.
        Handle<Button> b = ButtonIn(row->transform(), name + suffix, "", Bind(tab, action), 90);
        // The key button passes no list, so only its text is kept; for the quality and accidentals
        // buttons the tab also gets the button objects themselves.
        if (buttons) buttons->push_back(Handle<GameObject>(b->gameObject()));
        if (auto label = b->gameObject()->GetComponentInChildren<Label>()) {
            // Gives the label a name of its own in place of the one it was built with: KeyButton
            // on the single panel gets KeyButtonTextSingleColor.
            label->gameObject()->name = name + "Text" + suffix;
            texts.push_back(label);
        }
    };
    add("KeyButton", &C::KeyButtonAction, tab->KeyButtonTexts, nullptr);
    add("QualityButton", &C::QualityButtonAction, tab->QualityButtonTexts, &tab->QualityButtons);
    add("AccidentalsButton", &C::AccidentalsButtonAction, tab->AccidentalsButtonTexts,
        &tab->AccidentalsButtons);
}

// Makes a captioned row with a slider and ties it to a member function of the tab. The handler
// takes no argument, so the new value is dropped here and the handler has to get it some other
// way, such as from the slider handle the caller stores in the tab.
template <class F>
Handle<Slider> SliderRow(Transform* column, const std::string& rowName, const std::string& label, const std::string& name,
                         float min, float max, Handle<SettingsColor> tab, F handler, Handle<GameObject>* rowOut = nullptr) {
    Handle<GameObject> row = LabelledRow(column, rowName, label);
    // Lets a caller keep the row as well as the slider, so that caption and slider can be shown or
    // hidden as one.
    if (rowOut) *rowOut = row;
    Handle<Slider> slider = SliderIn(row->transform(), name, min, max, true);
    slider->onValueChanged.AddPersistentListener([tab, handler](float) {
        if (tab) ((*tab).*handler)();
    });
    return slider;
}

// Rows[-2] must already hold the key picker: at() throws when the entry is missing. The same holds
// for the track and gradient panels, so BuildColorTab stores the picker before it calls any of
// them.
void BuildSinglePanel(Transform* parent, Handle<SettingsColor> tab) {
    Handle<GameObject> panel = Column(parent, "SingleColorPanel");
    tab->SingleColorPanel = panel;
    Handle<GameObject> row = LabelledRow(panel->transform(), "SingleColorRow", "Note Color", kSwatch + 30);
    ColorCell(row->transform(), tab, -2, "SingleColorKey", false, tab->Rows.at(-2).picker, true);
    KeyButtons(panel->transform(), tab, "SingleColor");
}

void BuildTwelvePanel(Transform* parent, Handle<SettingsColor> tab) {
    Handle<GameObject> panel = Column(parent, "TwelveColorPanel");
    tab->TwelveColorPanel = panel;
    // Two rows of six: half 0 makes codes 0 to 5 and half 1 makes 6 to 11. Codes count from 0 and
    // names from 1, so code 6 sits in ColorCell7 on ColorRow2Panel.
    for (int half = 0; half < 2; ++half) {
        Handle<GameObject> row = Row(panel->transform(), "ColorRow" + std::to_string(half + 1) + "Panel", kSwatch + 30);
        for (int i = half * 6; i < half * 6 + 6; ++i) ColorCell(row->transform(), tab, i, std::to_string(i + 1), true);
    }
    KeyButtons(panel->transform(), tab, "TwelveColor");
}

// Builds the controls for the four ways of colouring by track at once. The rows whose handles go
// into the tab can then be switched on and off without building anything again.
void BuildTrackPanel(Transform* parent, Handle<SettingsColor> tab) {
    Handle<GameObject> panel = Column(parent, "TrackColorPanel");
    tab->TrackColorPanel = panel;
    Transform* p = panel->transform();
    Handle<GameObject> mode = LabelledRow(p, "TrackColorModeRow", "Color By");
    // The captions carry no code of their own; only their order tells the segments apart, so
    // reordering them changes what a position stands for.
    tab->TrackColorModeControl =
        SegmentsIn(mode->transform(), "Track Color Mode Control", {"Track", "Channel", "Split", "Random"});
    // The upper end of 8 matches the eight TrackColor cells made below; a larger range would also
    // need more cells and more row codes.
    tab->NumberOfTracksSlider = SliderRow(p, "NumberOfTracksRow", "Track Colors", "NumberOfTracksSlider", 1, 8, tab,
                                          &C::NumberOfTracksSliderChanged);
    tab->RandomNumberOfChannelsSlider =
        SliderRow(p, "RandomNumberOfChannelsPanel", "Random Channels", "RandomNumberOfChannelsSlider", 1, 8, tab,
                  &C::RandomNumberOfChannelsSliderChanged, &tab->RandomNumberOfChannelsPanel);
    tab->DividePointSlider = SliderRow(p, "DividePointSliderPanel", "Split Point", "DividePointSlider", 0, 87, tab,
                                       &C::DividePointSliderChanged, &tab->DividePointSliderPanel);
    Handle<GameObject> channel = LabelledRow(p, "UseChannelForTrackColorSwitchPanel", "Use MIDI Channels");
    SwitchParts sw = BuildSwitch(channel->transform(), "UseChannelForTrackColorSwitch");
    Fixed(sw.go.Get(), 52, 28);
    tab->UseChannelForTrackColorSwitch = sw.sw;
    // The new state is not passed on: the tab's action is called without it, and the tab holds the
    // switch handle stored just above.
    sw.sw->onValueChanged.AddPersistentListener([tab](bool) {
        if (tab) tab->UseChannelForTrackColorAction();
    });
    Handle<GameObject> first = Row(p, "TrackColorFirstHalfPanel", kSwatch + 30);
    ColorCell(first->transform(), tab, -2, "TrackColorKey", false, tab->Rows.at(-2).picker, true);
    // Each cell sits in a wrapper of the same size, and TrackColor[i] holds the wrapper, so a
    // colour can be shown or hidden whole, with swatch and label. Index 0 maps to row code 31 and
    // to the name TrackColor1.
    for (int i = 0; i < 4; ++i) {
        tab->TrackColor[i] = CreateUIObject("TrackColor" + std::to_string(i + 1), first.Get());
        tab->TrackColor[i]->AddComponent<HorizontalLayoutGroup>();
        Fixed(tab->TrackColor[i].Get(), kSwatch + 6, kSwatch + 30);
        ColorCell(tab->TrackColor[i]->transform(), tab, 31 + i, "Track" + std::to_string(i + 1), false);
    }
    // Added after the cells, so as built they stand at the end of the first row, each taking the
    // room of one colour.
    tab->TrackColorSpacer1 = Spacer(first->transform(), "TrackColorSpacer1");
    tab->TrackColorSpacerLeft = Spacer(first->transform(), "TrackColorSpacerLeft");
    tab->TrackColorSpacerRight = Spacer(first->transform(), "TrackColorSpacerRight");
    Handle<GameObject> second = Row(p, "TrackColorSecondHalfPanel", kSwatch + 30);
    tab->TrackColorSecondHalfPanel = second;
    // Continues the same numbering on the second row: index 4 is row code 35 and index 7 is row
    // code 38.
    for (int i = 4; i < 8; ++i) {
        tab->TrackColor[i] = CreateUIObject("TrackColor" + std::to_string(i + 1), second.Get());
        tab->TrackColor[i]->AddComponent<HorizontalLayoutGroup>();
        Fixed(tab->TrackColor[i].Get(), kSwatch + 6, kSwatch + 30);
        ColorCell(tab->TrackColor[i]->transform(), tab, 31 + i, "Track" + std::to_string(i + 1), false);
    }
    KeyButtons(p, tab, "TrackColor");
}

// GradientPicker::Create switches on the parent of the strip, which is this holder. The title, the
// strip and the input row therefore have to stay under it to appear together.
void BuildGradientEditor(Transform* parent, Handle<SettingsColor> tab) {
    Handle<GameObject> holder = Column(parent, "GradientPickerPanel", 4);
    Handle<Label> title = BuildLabel(holder->transform(), "GradientPickerTitle", "", 12);
    Fixed(title->gameObject(), -1, 14);
    Handle<GameObject> strip = CreateUIObject("GradientPicker", holder.Get());
    Fixed(strip.Get(), -1, 60);
    Handle<UIImage> preview = strip->AddComponent<UIImage>();
    // The picker sits on the strip itself, because it makes its key sliders as children of its own
    // transform. A key's time from 0 to 1 therefore runs along the strip's width.
    auto editor = strip->AddComponent<GradientPicker>();
    editor->preview = preview;
    editor->title = title;
    // The colour keys hang below the strip's bottom edge: room for them above the location row.
    Handle<GameObject> keyRoom = CreateUIObject("GradientKeyRoom", holder.Get());
    Fixed(keyRoom.Get(), -1, TabTemplates::kGradientKeyRoom);
    Handle<GameObject> inputs = Row(holder->transform(), "GradientPickerInputs", 30);
    auto locationLabel = BuildLabel(inputs->transform(), "LocationLabel", "Location", 13);
    Fixed(locationLabel->gameObject(), 70, 28);
    editor->locationInput = NumberFieldIn(inputs->transform(), "LocationInput", 56);
    editor->locationInput->contentType = InputField::ContentType::IntegerNumber;
    Handle<GradientPicker> e = editor;
    // Fires when editing ends, not on each keystroke, so a half-typed number moves nothing. The
    // field holds a percentage: 25 puts the selected key at 0.25.
    editor->locationInput->onEndEdit.AddPersistentListener([e](const std::string& text) {
        if (e) e->SetTime(text);
    });
    // More than a display: GradientPicker::SetTime takes a visible swatch as the sign that a typed
    // location is meant for the colour key and not for the alpha key.
    editor->colorSwatch = BuildPanel(inputs->transform(), "ColorSwatch", {1, 1, 1, 1});
    Fixed(editor->colorSwatch->gameObject(), 28, 28);
    ButtonIn(inputs->transform(), "ChooseColorButton", "Pick", Bind(e, &GradientPicker::ChooseColor), 60);
    // Bound to the tab, unlike the button before it, which goes straight to the gradient editor.
    ButtonIn(inputs->transform(), "RemoveGradientAlphaKeyButton", "- Alpha", Bind(tab, &C::RemoveGradientAlphaKey), 76);
    tab->gradientPickerComponent = editor;
}

void BuildGradientPanel(Transform* parent, Handle<SettingsColor> tab) {
    Handle<GameObject> panel = Column(parent, "GradientColorPanel");
    tab->GradientColorPanel = panel;
    Transform* p = panel->transform();
    Handle<GameObject> direction = LabelledRow(p, "GradientDirectionRow", "Direction");
    tab->GradientDirectionControl =
        SegmentsIn(direction->transform(), "GradientDirectionControl", {"Across", "Up", "Diagonal", "Down"});
    // The range starts at 2, the same floor that GradientPicker::CheckDeleteKey keeps, and ends at
    // 8, the number of GradientColor cells built below.
    tab->NumberOfGradientColorsSlider = SliderRow(p, "NumberOfGradientColorsRow", "Gradient Colors",
                                                  "NumberOfGradientColorsSlider", 2, 8, tab,
                                                  &C::NumberOfGradientColorsSliderChanged);
    Handle<GameObject> first = Row(p, "GradientColorFirstHalfPanel", kSwatch + 30);
    ColorCell(first->transform(), tab, -2, "GradientColorKey", false, tab->Rows.at(-2).picker, true);
    // Codes run from 51 for index 0 to 58 for index 7. GradientPicker adds the same 51 to a key's
    // index to find its row, so the two places must change together.
    for (int i = 0; i < 4; ++i) {
        tab->GradientColor[i] = CreateUIObject("GradientColor" + std::to_string(i + 1), first.Get());
        tab->GradientColor[i]->AddComponent<HorizontalLayoutGroup>();
        Fixed(tab->GradientColor[i].Get(), kSwatch + 6, kSwatch + 30);
        ColorCell(tab->GradientColor[i]->transform(), tab, 51 + i, "Gradient" + std::to_string(i + 1), false);
    }
    tab->GradientColorSpacer1 = Spacer(first->transform(), "GradientColorSpacer1");
    tab->GradientColorSpacerLeft = Spacer(first->transform(), "GradientColorSpacerLeft");
    tab->GradientColorSpacerRight = Spacer(first->transform(), "GradientColorSpacerRight");
    Handle<GameObject> second = Row(p, "GradientColorSecondHalfPanel", kSwatch + 30);
    tab->GradientColorSecondHalfPanel = second;
    for (int i = 4; i < 8; ++i) {
        tab->GradientColor[i] = CreateUIObject("GradientColor" + std::to_string(i + 1), second.Get());
        tab->GradientColor[i]->AddComponent<HorizontalLayoutGroup>();
        Fixed(tab->GradientColor[i].Get(), kSwatch + 6, kSwatch + 30);
        ColorCell(tab->GradientColor[i]->transform(), tab, 51 + i, "Gradient" + std::to_string(i + 1), false);
    }
    BuildGradientEditor(p, tab);
    KeyButtons(p, tab, "GradientColor");
}

// The editor of the selected row: hue box and strip, saturation slider and the HSL fields.
void BuildEditor(Transform* parent, Handle<SettingsColor> tab) {
    Handle<GameObject> right = Column(parent, "ColorPanelRightContainer");
    tab->ColorPanelRightContainer = right;
    Handle<GameObject> boxRow = Row(right->transform(), "ColorHueRow", 120);
    Handle<GameObject> box = CreateUIObject("ColorHueCircle", boxRow.Get());
    Fixed(box.Get(), 260, 120);
    tab->ColorHueCircle = box->AddComponent<ColorHueCircleBox>();
    Handle<GameObject> strip = CreateUIObject("ColorHueStrip", boxRow.Get());
    Fixed(strip.Get(), 24, 120);
    tab->ColorHueStrip = strip->AddComponent<ColorHueBar>();
    Handle<GameObject> satRow = LabelledRow(right->transform(), "ColorSaturationRow", "Saturation");
    // Saturation is a fraction from 0 to 1 here, while the S field below takes whole numbers.
    tab->ColorSaturationSlider = SliderIn(satRow->transform(), "ColorSaturationSlider", 0, 1, false);
    tab->ColorSaturationSlider->onValueChanged.AddPersistentListener([tab](float) {
        if (tab) tab->ColorSliderChanged();
    });
    Handle<GameObject> fields = Row(right->transform(), "ColorValueRow", 30);
    // Makes one captioned number field and returns it. It captures by reference, which is fine
    // because it is called only inside this function.
    auto field = [&](const char* label, const char* name, void (C::*handler)()) {
        auto text = BuildLabel(fields->transform(), std::string(name) + "Label", label, 13);
        Fixed(text->gameObject(), 30, 28);
        Handle<InputField> f = NumberFieldIn(fields->transform(), name, 60);
        f->contentType = InputField::ContentType::IntegerNumber;
        // Copies tab and handler: the listener lives on after this function has returned, when
        // references to its locals would dangle. The typed text is dropped, so the handler gets no
        // argument.
        f->onEndEdit.AddPersistentListener([tab, handler](const std::string&) {
            if (tab) ((*tab).*handler)();
        });
        return f;
    };
    tab->HueValueText = field("H", "HueValueText", &C::ColorHueValueTextChanged);
    tab->SatValueText = field("S", "SatValueText", &C::ColorSatValueTextChanged);
    tab->LumValueText = field("L", "LumValueText", &C::ColorLumValueTextChanged);
    Handle<GameObject> bg = LabelledRow(right->transform(), "BackgroundColorRow", "Background Color", kSwatch + 30);
    // Passes no shared picker, so the background row gets its own. It sits beside the editor and
    // not in a mode panel, so switching those panels does not touch it.
    ColorCell(bg->transform(), tab, -1, "BG", false);
}

void BuildTimeView(Transform* column, Handle<SettingsColor> tab) {
    Handle<GameObject> view = Column(column, "ColorTimeSettings");
    tab->ColorTimeSettings = view;
    ListViewParts list = BuildListView(view->transform(), "ColorTimeScroller");
    // A fixed height keeps the list from growing with its entries; the scrollbar stored below
    // reaches the rest.
    Fixed(list.go.Get(), -1, 260);
    tab->TimeSettingsScroller = list.go;
    tab->TimeSettingsScrollbar = list.scrollbar->gameObject();
    Handle<GameObject> buttons = Row(view->transform(), "ColorTimeButtons");
    ButtonIn(buttons->transform(), "AddColorSaveButton", "Add Color Change", Bind(tab, &C::AddColorSave));
    ButtonIn(buttons->transform(), "RemoveColorSaveButton", "Remove", Bind(tab, &C::RemoveColorSave));
    // Hidden at the start, so the tab opens with the colour panels. The handle in
    // ColorTimeSettings is what brings it back.
    view->SetActive(false);
}

}  // namespace

// Makes one gradient key from an ordinary slider, without a parent. GradientPicker::MakeKey relies
// on this structure when it sets up a key.
Handle<GameObject> BuildGradientKey() {
    SliderParts s = BuildSlider(nullptr, "ColorKey", 0, 1);
    // Only the handle shows: the strip under it is the preview.
    if (UIImage* back = s.go->transform()->Find("Background") ? s.go->transform()->Find("Background")->gameObject()->GetComponent<UIImage>().Get() : nullptr)
        back->SetEnabled(false);
    if (UIImage* fill = s.fill.Get()) fill->SetEnabled(false);
    // Only the colour is cleared; unlike the background and the fill, the handle image stays
    // enabled.
    if (UIImage* handle = s.handle.Get()) handle->color = {0, 0, 0, 0};
    // GradientPicker finds the frame as the first child of the handle and the swatch as the first
    // child of the frame. Anything inserted ahead of them would be recoloured in their place.
    Handle<UIImage> frame = BuildPanel(s.slider->handleRect->transform(), "Frame", {0.15f, 0.15f, 0.15f, 1});
    const float overhang = TabTemplates::kGradientKeyFrameOverhang;
    // Negative margins widen the frame past the handle on the left and right. MakeKey counts the
    // same overhang twice, once for each side, when it works out how far a key may travel.
    GetRect(frame.Get())->Stretch(-overhang, 0, -overhang, 0);
    Handle<UIImage> swatch = BuildPanel(frame->transform(), "Swatch", {1, 1, 1, 1});
    // The inset leaves a rim of 3 around the swatch. That rim is the frame's colour, which the
    // picker changes to mark the selected key.
    GetRect(swatch.Get())->Stretch(3, 3, 3, 3);
    // Has to sit on the same object as the slider, because MakeKey looks there for it to hook up
    // presses.
    s.go->AddComponent<GradientKeyEvents>();
    return s.go;
}

Handle<GameObject> BuildColorTab(const std::string& name) {
    // TabRoot fills this in with the transform that takes the tab's content, so nothing can be
    // parented to it before that call.
    Transform* column = nullptr;
    Handle<GameObject> go = TabRoot(name, column);
    // Created ahead of the controls, because the builders store their handles in it and bind their
    // buttons to it.
    Handle<SettingsColor> tab = go->AddComponent<SettingsColor>();
    Handle<GameObject> piece = Row(column, "PiecePanelContainer", 40);
    ButtonIn(piece->transform(), "PreviousTrackButton", "<", Bind(tab, &C::PreviousTrackButtonAction), 36);
    Handle<GameObject> labels = Column(piece->transform(), "PieceLabels", 0);
    // The labels take the spare width, which pushes the two arrow buttons of 36 to the ends of the
    // row.
    labels->AddComponent<LayoutElement>()->flexibleWidthValue = 1;
    tab->PieceLabelColor = BuildLabel(labels->transform(), "PieceLabelColor", "", 16, TextAnchor::MiddleCenter);
    tab->PieceLabelColor->bold = true;
    Fixed(tab->PieceLabelColor->gameObject(), -1, 20);
    tab->ComposerLabelColor = BuildLabel(labels->transform(), "ComposerLabelColor", "", 12, TextAnchor::MiddleCenter);
    Fixed(tab->ComposerLabelColor->gameObject(), -1, 16);
    ButtonIn(piece->transform(), "NextTrackButton", ">", Bind(tab, &C::NextTrackButtonAction), 36);
    Handle<GameObject> time = Row(column, "ColorTimeSwitchRow", 32);
    tab->ColorTimeSwitchControl = SegmentsIn(time->transform(), "ColorTimeSwitchControl", {"Colors", "Over Time"});
    Handle<GameObject> modeRow = Row(column, "ColorModeRow", 32);
    tab->ColorModeControl =
        SegmentsIn(modeRow->transform(), "ColorModeControl", {"Single", "Pitch", "Dynamic", "Gradient", "Tracks"});

    Handle<GameObject> panels = Column(column, "ColorPanels");
    tab->ColorPanels = panels;
    Handle<GameObject> left = Column(panels->transform(), "ColorPanelsLeft");
    tab->ColorPanelsLeft = left;
    // The key row's picker, shared by the key swatch of every panel.
    Handle<GameObject> keyPicker = CreateUIObject("ColorPickerTwelveColorKey", left.Get());
    keyPicker->AddComponent<LayoutElement>()->ignoreLayout = true;
    // The index operator creates the entry for row -2. This must come before the first panel,
    // since the panels read it with at(). The object's name is the one ColorCell would have given
    // the picker of the TwelveColorKey cell.
    tab->Rows[-2].picker = keyPicker->AddComponent<ColorPicker>();
    BuildSinglePanel(left->transform(), tab);
    {
        // The twelve-colour panel starts with the key row.
        Handle<GameObject> keyRow = LabelledRow(left->transform(), "TwelveColorKeyRow", "Key Color", kSwatch + 30);
        // The one call for row -2 that does not ask for an extra swatch, so it fills the row's
        // main record; the key swatches on the other panels only add to the lists.
        ColorCell(keyRow->transform(), tab, -2, "TwelveColorKey", false, tab->Rows.at(-2).picker);
        BuildTwelvePanel(left->transform(), tab);
        // TwelveColorPanel is set by BuildTwelvePanel, so the move has to follow that call.
        // Passing false keeps the row's local placement and lets the new parent lay it out.
        keyRow->transform()->SetParent(tab->TwelveColorPanel->transform(), false);
        // Without this the row would stay last, below the pitch rows and the key buttons.
        keyRow->transform()->SetSiblingIndex(0);
    }
    BuildTrackPanel(left->transform(), tab);
    BuildGradientPanel(left->transform(), tab);
    // Goes beside ColorPanelsLeft and not inside it, so it stays when a mode panel is hidden. The
    // parent is a vertical column, so as built the editor lies below the panels despite the name
    // of its container.
    BuildEditor(panels->transform(), tab);
    // The time view is a sibling of ColorPanels, so either can be hidden without the other.
    BuildTimeView(column, tab);
    return go;
}
