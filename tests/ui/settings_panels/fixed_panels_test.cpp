// The phone layout's fixed category panels: each opens from the call its category button makes,
// shows its rows in pages, and a slider dragged and a switch tapped through the UI event system
// change their settings; resets and Close act as their buttons say.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/devices/dialogs.h"
#include "platform/ui/ui.h"
#include "settings/MIDIControlSettings.h"
#include "support/canvas_shot.h"
#include "support/chooser_rows.h"
#include "support/ui_typing.h"
#include "ui/phone_ui_scene.h"
#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_panels/CameraSettings.h"
#include "ui/settings_panels/FixedSettingsPanel.h"
#include "ui/settings_panels/GlowSettings.h"
#include "ui/settings_panels/KeyboardSettings.h"
#include "ui/settings_panels/LightSettings.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/NoteTextureSettings.h"
#include "ui/settings_panels/ParticleSettings.h"
#include "ui/settings_panels/SaberSettings.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/settings_panels/dynamic/DynamicColorPicker.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/settings_saves/ResetSettings.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/SpecialAlert.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// A panel of the phone layout as its category button opens it, and its close.
struct PhonePanel {
    // Key by which OpenFileChooser and the two-decimals test find the panel. It is a plain C
    // string, so two of them have to be compared through std::string and not with ==, which would
    // compare addresses.
    const char* name;
    // Makes the opening call, then reads the panel from the UIManager's handle. The result can be
    // null when no panel was opened, so callers check it after letting a few frames run.
    std::function<FixedSettingsPanel*()> open;
    // Closes the panel through the UIManager, not through its Close button, so it works whichever
    // page the panel shows.
    std::function<void()> close;
};

// Builds the list anew on each call. The lambdas hold `ui` by reference, so a copied `close`, such
// as the one OpenFileChooser keeps, must not outlive the UIManager. The list holds just the four
// panels that are looked up by name; a fifth has to be added here before OpenFileChooser can find
// it.
std::vector<PhonePanel> PhonePanels(UIManager& ui) {
    return {{"NoteTextureSettings",
             [&ui] {
                 ui.CreateTextureSettingsDynamic();
                 return static_cast<FixedSettingsPanel*>(ui.NoteTextureSettings.Get());
             },
             [&ui] { ui.CloseNoteTextureSettings(); }},
            {"SaberSettings",
             [&ui] {
                 DynamicPanelOpeners::SaberSettingsButtonAction();
                 return static_cast<FixedSettingsPanel*>(ui.SaberSettings.Get());
             },
             [&ui] { ui.CloseSaberSettings(); }},
            {"BackgroundSettings",
             [&ui] {
                 DynamicPanelOpeners::BackgroundSettingsButtonAction();
                 return static_cast<FixedSettingsPanel*>(ui.BackgroundSettings.Get());
             },
             [&ui] { ui.CloseBackgroundSettings(); }},
            {"GlowSettings",
             [&ui] {
                 DynamicPanelOpeners::GlowSettingsButtonAction();
                 return static_cast<FixedSettingsPanel*>(ui.GlowSettings.Get());
             },
             [&ui] { ui.CloseGlowSettings(); }}};
}

// Shared helpers for driving a panel through clicks, wheel and drags. Helpers that use ASSERT
// return void, and a failed ASSERT leaves just the helper: the calling test records the failure
// and goes on with its next line.
class FixedPanelsTest : public PhoneUISceneTest {
  protected:
    // The base set-up runs first because `state` and `ui` are used right after it. The flag is
    // cleared before the scaler is updated, so the canvas is scaled for the phone layout and the
    // opening calls build fixed panels instead of the dynamic one.
    void SetUp() override {
        PhoneUISceneTest::SetUp();
        state->UseDesktopUI = false;
        ui->UpdateCanvasScaler();
    }
    // Reads a setting by the name a row carries in VariableName. Scene settings are searched
    // first, then the MIDI control settings, so a name in both tables gives the scene's value. An
    // unknown name gives a default Value and no failure of its own.
    Value Setting(const std::string& name) {
        if (const auto* f = SceneSingleton::Fields().Find(name)) return f->get(*state);
        if (const auto* m = MIDIControlSettings::Fields().Find(name)) return m->get(*media);
        return Value();
    }
    // Scrolls the panel's scroll view with the wheel until `target` is inside its viewport.
    void ScrollToSee(GameObject* panel, GameObject* target) {
        // Gathers the scroll views that contain the target, leaving out those not shown. The first
        // one found does the scrolling, and with none the helper stops with a failure.
        std::vector<Handle<ScrollRect>> scrolls;
        for (auto& scroll : panel->GetComponentsInChildren<ScrollRect>(false))
            if (target->transform()->IsChildOf(scroll->transform())) scrolls.push_back(scroll);
        ASSERT_FALSE(scrolls.empty());
        // Starts with one wheel direction and a distance larger than any on the canvas, so the
        // first step can't be taken for a wrong turn.
        float direction = -1, before = 1e9f;
        // The bound keeps a row that can't be reached from looping forever; after 80 wheel steps
        // the helper reports it.
        for (int i = 0; i < 80; ++i) {
            // The rectangles below are read from the layout, which has to be rebuilt after the
            // last wheel step or they would be stale.
            Canvas::ForceUpdateCanvases();
            const Rect view = GetRect(scrolls[0]->viewport.Get())->WorldRect();
            const Rect r = GetRect(target)->WorldRect();
            // The whole height of the row has to fit. With a viewport from 100 to 500, a row from
            // 90 to 130 is not yet seen, and one from 120 to 160 is. A row taller than its
            // viewport can't meet this and ends in the failure below.
            if (r.y >= view.y && r.y + r.height <= view.y + view.height) return;
            // Distance between the two centres. With the viewport's centre at 300, a row going
            // from 700 to 750 grows the distance from 400 to 450, and the wheel turns round. An
            // equal distance doesn't turn it, since the comparison is strict.
            const float distance = std::abs((r.y + r.height / 2) - (view.y + view.height / 2));
            if (distance > before) direction = -direction;  // the wheel went the wrong way
            before = distance;
            es->Scroll({view.x + view.width / 2, view.y + view.height / 2}, {0, direction});
            Frames(1);
        }
        // A non-fatal failure: the calling test goes on and tries its click or drag anyway.
        ADD_FAILURE() << target->name << " never scrolls into view";
    }
    // Focuses the field with a click, types the text over what it held and presses Return.
    void Type(InputField& field, const std::string& text) {
        // The shared typing helper knows neither the fixture's Click nor its Frames, so both are
        // handed over as callbacks.
        TypeIntoField(*es, field, text, [this](GameObject& go) { Click(&go); }, [this] { Frames(1); });
    }
    // The first row of a kind on a shown page, showing the page that holds one when needed.
    template <class Row>
    Row* FirstRow(FixedSettingsPanel& panel) {
        // Walks the pages in order and returns the first shown row of the type, or null. It may
        // click a tab on the way, so a row found by an earlier call can be on a hidden page
        // afterwards.
        for (size_t p = 0; p < panel.Pages.size(); ++p) {
            // Hidden rows count here, because all the rows of a page that isn't shown are inactive
            // and the page would otherwise look empty.
            auto rows = panel.Pages[p]->GetComponentsInChildren<Row>(true);
            if (rows.empty()) continue;
            // A panel without tabs opens its other pages from its own buttons (tested with the panel).
            if (!panel.Pages[p]->activeSelf() && !panel.TabControl) continue;
            if (!panel.Pages[p]->activeSelf()) {
                // Segment p belongs to page p, and the check after the click holds the panel to
                // that pairing.
                if (panel.TabControl) Click(panel.TabControl->segments[p]->gameObject());
                EXPECT_EQ(panel.shownPage, static_cast<int>(p)) << "the tab shows its page";
                Frames(2);
            }
            // Now hidden rows are left out, as the caller is going to drag or click the row. The
            // loop returns on its first pass; if the page has hidden rows alone, it ends without
            // returning and the next page is tried.
            for (auto& r : panel.Pages[p]->GetComponentsInChildren<Row>(false)) return r.Get();
        }
        return nullptr;
    }
    // The page of a panel shown by its tab, as a user picks it.
    void ShowPage(FixedSettingsPanel& panel, int page) {
        // Without tabs there is nothing to click, so page 0 is the one page that can be asked for.
        if (!panel.TabControl) {  // a panel of one page
            ASSERT_EQ(page, 0);
            return;
        }
        Click(panel.TabControl->segments[size_t(page)]->gameObject());
        Frames(2);
        ASSERT_EQ(panel.shownPage, page);
    }
    // Whether the colour or switch row of `variable` is shown.
    static bool RowShown(FixedSettingsPanel& panel, const char* variable) {
        // Colour rows are a type of their own and are searched directly, hidden ones included; if
        // none matches, the switch rows are tried. activeInHierarchy also needs the row's page to
        // be shown. A name with no such row reads as hidden, so an expected false is best paired
        // with an expected true for the same name, as the callers do.
        for (auto& row : panel.gameObject()->GetComponentsInChildren<DynamicColorPicker>(true))
            if (row->VariableName == variable) return row->gameObject()->activeInHierarchy();
        SwitchControl* r = panel.FindRow<SwitchControl>(variable);
        return r && r->gameObject()->activeInHierarchy();
    }
    // Opens the phone panel of that name and, with a click on its `variable` row's button, the
    // file chooser; `closePanel` then closes the panel.
    ModalWindowScrollSelection& OpenFileChooser(const std::string& panelName, const char* variable) {
        // Problems are thrown and not asserted, because this helper returns a reference and ASSERT
        // needs a void function. GoogleTest reports the exception as a failure of the running
        // test.
        for (const PhonePanel& p : PhonePanels(*ui)) {
            if (p.name != panelName) continue;
            FixedSettingsPanel* panel = p.open();
            Frames(3);
            if (!panel) throw std::runtime_error("no panel " + panelName);
            NameButtonControl* file = panel->FindRow<NameButtonControl>(variable);
            if (!file) throw std::runtime_error(std::string("no row ") + variable);
            // Clicks one tab after another until the row's page is shown. The condition is tested
            // before each click, so a row that is already visible costs no click and the search
            // stops on the right page.
            for (size_t page = 0; page < panel->Pages.size() && !file->gameObject()->activeInHierarchy();
                 ++page)
                Click(panel->TabControl->segments[page]->gameObject());
            Click(file->ButtonComponent->gameObject());
            Frames(3);
            if (!ui->ModalWindowScrollSelection) throw std::runtime_error("no chooser on " + panelName);
            // Stored once the chooser is known to be open, for CloseFileChooser or for a test that
            // closes the panel itself.
            closePanel = p.close;
            return *ui->ModalWindowScrollSelection;
        }
        throw std::runtime_error("no panel " + panelName);
    }
    // Cancels the chooser and closes its panel.
    void CloseFileChooser() {
        // Needs an earlier OpenFileChooser and a chooser that is still open. The chooser goes
        // first, since it lies over the panel that opened it, and the frames between let each
        // closing finish before the next step.
        Click(ui->ModalWindowScrollSelection->modalWindowScrollerCancelButton->gameObject());
        Frames(2);
        closePanel();
        Frames(2);
    }
    // Set by OpenFileChooser for the panel it opened last. It is empty until then, and calling an
    // empty std::function throws.
    std::function<void()> closePanel;
    // The value a panel's slider row for `variable` shows.
    static float Shown(GameObject& panel, const std::string& variable) {
        // Looks at shown rows alone, so the page with the row must be open; tests call ShowPage
        // before they use this.
        for (auto& row : panel.GetComponentsInChildren<SliderControl>(false))
            if (row->VariableName == variable) return row->SliderComponent->value();
        ADD_FAILURE() << "no row shown for " << variable;
        // NaN equals nothing, so the caller's comparison fails as well and can't pass by chance.
        return NAN;
    }
};

// A drag across a slider from one end to the other (whichever it is further from).
void DragAcross(EventSystem* es, Slider& slider) {
    // The slider's rectangle is read next, so a layout change still pending has to be applied
    // first.
    Canvas::ForceUpdateCanvases();
    const Rect r = GetRect(&slider)->WorldRect();
    // The drag starts at the end nearer to the current value and finishes at the other, which
    // makes the change large. At a normalized 0.8 it runs from 0.95 to 0.05, at 0.1 from 0.05 to
    // 0.95. The choice uses the slider's value and not the setting, so a test that sets a setting
    // directly calls SetControls before it drags.
    const float from = slider.normalizedValue() > 0.5f ? 0.95f : 0.05f;
    es->Drag({r.x + r.width * from, r.y + r.height / 2}, {r.x + r.width * (1 - from), r.y + r.height / 2});
}

// The shown object of that name under `root`.
GameObject* Child(GameObject* root, const std::string& name) {
    // Depth first, with the root itself included. A hidden object ends the search of its whole
    // subtree, so of several buttons with the same name on different pages the one on a shown page
    // is found. Null when there is none.
    if (!root->activeInHierarchy()) return nullptr;
    if (root->name == name) return root;
    for (int i = 0; i < root->transform()->childCount(); ++i)
        if (GameObject* found = Child(root->transform()->GetChild(i)->gameObject(), name)) return found;
    return nullptr;
}

// One row of the table below: how a panel is opened and where the UIManager keeps its object.
struct PanelCase {
    const char* name;
    std::function<void()> open;
    // A pointer to the member and not the handle's value, so the same entry can be read after
    // opening, when it must be set, and again after Close, when it must be empty.
    Handle<GameObject> UIManager::*object;
};

// One pass over the phone panels with the same steps for each: open, drag the first slider, tap
// the first switch, close. A panel without one of these rows skips that step, because FirstRow
// gives null.
TEST_F(FixedPanelsTest, EveryPanelOpensFromItsButtonAndItsRowsChangeTheirSettings) {
    const PanelCase cases[] = {
        {"NoteSettings", [this] { ui->NoteSettingsButtonAction(); }, &UIManager::NoteSettingsPanel},
        {"NoteTextureSettings", [this] { ui->CreateTextureSettingsDynamic(); },
         &UIManager::NoteTextureSettingsPanel},
        {"KeyboardSettings", [] { DynamicPanelOpeners::KeyboardSettingsButtonAction(); },
         &UIManager::KeyboardSettingsPanel},
        {"LightSettings", [] { DynamicPanelOpeners::LightSettingsButtonAction(); },
         &UIManager::LightSettingsPanel},
        {"GlowSettings", [] { DynamicPanelOpeners::GlowSettingsButtonAction(); },
         &UIManager::GlowSettingsPanel},
        {"VideoSettings", [] { DynamicPanelOpeners::VideoSettingsButtonAction(); },
         &UIManager::VideoSettingsPanel},
        {"CameraSettings", [] { DynamicPanelOpeners::CameraSettingsButtonAction(); },
         &UIManager::CameraSettingsPanel},
        {"SaberSettings", [] { DynamicPanelOpeners::SaberSettingsButtonAction(); },
         &UIManager::SaberSettingsPanel},
        {"BackgroundSettings", [] { DynamicPanelOpeners::BackgroundSettingsButtonAction(); },
         &UIManager::BackgroundSettingsPanel},
        {"ParticleSettings", [] { DynamicPanelOpeners::ParticleSettingsButtonAction(); },
         &UIManager::ParticleSettingsPanel},
        {"MIDISettings", [] { DynamicPanelOpeners::MIDISettingsButtonAction(); },
         &UIManager::MIDISettingsPanel},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        Frames(3);
        Handle<GameObject> object = (*ui).*(c.object);
        ASSERT_TRUE(object) << "the phone layout opens the fixed panel";
        EXPECT_FALSE(ui->DynamicSettingsPanelClass) << "not the desktop's dynamic panel";
        auto panel = object->GetComponent<FixedSettingsPanel>();
        ASSERT_TRUE(panel);
        DrawCanvasShot(1280, 720, std::string("fixed-") + c.name);

        if (SliderControl* slider = FirstRow<SliderControl>(*panel)) {
            // Read before the drag, by the name the row carries, so the test needs no list of
            // settings.
            const Value before = Setting(slider->VariableName);
            ScrollToSee(object.Get(), slider->gameObject());
            Canvas::ForceUpdateCanvases();
            const Rect r = GetRect(slider->SliderComponent.Get())->WorldRect();
            // As in DragAcross, the drag goes away from the current value, here between 0.1 and
            // 0.9. A slider at 0.7 is dragged from 0.9 to 0.1, which changes its setting whatever
            // its range is.
            const float from = slider->SliderComponent->normalizedValue() > 0.5f ? 0.9f : 0.1f;
            const float to = 1 - from;
            es->Drag({r.x + r.width * from, r.y + r.height / 2}, {r.x + r.width * to, r.y + r.height / 2});
            Frames(1);
            // Only a change is asked for, since the ranges differ from panel to panel.
            EXPECT_NE(Setting(slider->VariableName), before) << slider->VariableName << " follows its slider";
        }
        // The search starts again at the first page and may change the tab, so the slider has to
        // be finished with before this point.
        if (SwitchControl* sw = FirstRow<SwitchControl>(*panel)) {
            const bool before = sw->GetCurrentVariableValue();
            ScrollToSee(object.Get(), sw->gameObject());
            Click(sw->SwitchComponent->gameObject());
            EXPECT_NE(sw->GetCurrentVariableValue(), before) << sw->VariableName << " follows its switch";
        }
        // The button is picked by its name and by its parent, so a CloseButton elsewhere in the
        // panel isn't clicked. The loop stops after the click because the panel whose buttons it
        // walks is then closed.
        for (auto& b : object->GetComponentsInChildren<Button>(false))
            if (b->gameObject()->name == "CloseButton" &&
                b->gameObject()->transform()->parent()->gameObject()->name == "Buttons") {
                Click(b->gameObject());
                break;
            }
        // Reads the UIManager's member again through the pointer; the local `object` was copied
        // before Close.
        EXPECT_FALSE((*ui).*(c.object)) << "Close destroys the panel";
    }
}

// Two things that depend on the open glow panel: which values its Reset button changes, and which
// category the reset panel picks up from it.
TEST_F(FixedPanelsTest, TheGlowResetSetsItsValuesAndTheResetPanelTicksTheGlowCategory) {
    // All three start away from what Reset writes or could write. Intensity 2 has to become 0.3
    // and the switch has to go on, while 1.5 has to survive, so a reset that touched too much or
    // too little shows up.
    state->BloomIntensity = 2;
    state->NoteGlowOn = false;
    state->GlowIntensity = 1.5f;
    DynamicPanelOpeners::GlowSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->GlowSettings);
    // The button is looked up by name among the shown ones and clicked, so the wiring from the
    // button to the reset is tested too.
    for (auto& b : ui->GlowSettingsPanel->GetComponentsInChildren<Button>(false))
        if (b->gameObject()->name == "ResetButton") {
            Click(b->gameObject());
            break;
        }
    EXPECT_FLOAT_EQ(state->BloomIntensity, 0.3f);
    EXPECT_TRUE(state->NoteGlowOn);
    EXPECT_FLOAT_EQ(state->GlowIntensity, 1.5f) << "the reset leaves glow intensity";

    ui->OpenResetSettingsPanel();
    Frames(2);
    ASSERT_TRUE(ui->ResetSettings);
    // The category comes from the panel that was open when the reset panel was opened; nothing in
    // this test names it.
    EXPECT_EQ(ui->ResetSettings->openPanelCategory, "GlowSettings");
    // The panel is hidden, not closed: its object is still there, and closing the reset panel
    // makes the same object active again.
    EXPECT_FALSE(ui->GlowSettingsPanel->activeSelf()) << "the reset panel hides the panel beneath";
    ui->ResetSettings->CloseResetSettingsPanel();
    EXPECT_TRUE(ui->GlowSettingsPanel->activeSelf());
}

// Both resets are called directly, without a click on their buttons. Each starts from values that
// differ from the results: reverb time 7 goes to 3 and mix 0.2 to 0.75.
TEST_F(FixedPanelsTest, TheMIDIResetRestoresTheReverbAndTheKeyboardResetTheKeyboard) {
    state->MIDIReverbTime = 7;
    state->MIDIReverbMix = 0.2f;
    DynamicPanelOpeners::MIDISettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->MIDISettingsClass);
    ui->MIDISettingsClass->ResetMIDISettingsButtonAction();
    EXPECT_FLOAT_EQ(state->MIDIReverbTime, 3);
    EXPECT_FLOAT_EQ(state->MIDIReverbMix, 0.75f);
    // The MIDI panel is closed before the keyboard panel opens, so the second half starts with one
    // panel again.
    ui->CloseMIDISettings();

    // Scale 1.6 has to return to 1 and the labels have to go off. The distortion of 4 is set to
    // prove that this reset passes it by.
    state->KeyboardScale = 1.6f;
    state->KeyLabelsOn = true;
    state->NotePositionDistortion = 4;
    DynamicPanelOpeners::KeyboardSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->KeyboardSettings);
    ui->KeyboardSettings->ResetKeyboardSettings();
    EXPECT_FLOAT_EQ(state->KeyboardScale, 1);
    EXPECT_FALSE(state->KeyLabelsOn);
    EXPECT_FLOAT_EQ(state->NotePositionDistortion, 4) << "the reset leaves the distortion";
}

// Changes made outside a phone panel's own rows reach it while it is open: the saber reset, the GPU
// alert's "Set to CPU", and a piece's background values when the piece is read.
TEST_F(FixedPanelsTest, OpenPanelsShowValuesChangedBehindThem) {
    // Set before the panel opens, so 40 is what the row shows at first and a later 100 can be told
    // from it.
    state->SaberOpacity = 40;
    DynamicPanelOpeners::SaberSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->SaberSettings);
    // The page is picked first because Shown finds rows on a visible page alone.
    ShowPage(*ui->SaberSettings, 0);
    EXPECT_FLOAT_EQ(Shown(*ui->SaberSettingsPanel, "SaberOpacity"), 40);
    // Written straight to the setting, with no refresh. The following reset has to bring both the
    // setting and the open row to 100.
    state->SaberOpacity = 55;
    ASSERT_TRUE(KeyboardAnimation::Instance);
    KeyboardAnimation::Instance->ResetSaberSettings();
    EXPECT_FLOAT_EQ(state->SaberOpacity, 100);
    EXPECT_FLOAT_EQ(Shown(*ui->SaberSettingsPanel, "SaberOpacity"), 100) << "the reset refreshes the panel";
    ui->CloseSaberSettings();

    state->VFXEmittersOn = true;
    DynamicPanelOpeners::ParticleSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->ParticleSettings);
    ShowPage(*ui->ParticleSettings, 0);
    // A probe: the alert's button doesn't have to change this setting, but the row can show 0.2
    // only after a refresh. That way the check below sees the refresh itself. The setting is
    // written after the panel has opened for the same reason.
    state->ParticleCount = 0.2f;
    ui->GPUParticlesOnAlert();
    ASSERT_TRUE(ui->SpecialAlert);
    // The second button is the "Set to CPU" choice; it turns the emitters off and refreshes the
    // open panel.
    Click(ui->SpecialAlert->SpecialAlertButton2->gameObject());
    EXPECT_FALSE(state->VFXEmittersOn);
    EXPECT_FLOAT_EQ(Shown(*ui->ParticleSettingsPanel, "ParticleCount"), 0.2f) << "Set to CPU refreshes the panel";
    ui->CloseParticleSettings();

    // Appends a piece with its own opacity and selects it. The index is the size less one, so with
    // two pieces already in the list the new one is the third, at index 2.
    state->piecesList.emplace_back().BackgroundImageOpacity = 30;
    state->selectedPieceIndex = static_cast<int>(state->piecesList.size()) - 1;
    DynamicPanelOpeners::BackgroundSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->BackgroundSettings);
    ShowPage(*ui->BackgroundSettings, 0);
    // Reading the piece brings its 30 into the settings and has to refresh the panel that was
    // opened before.
    state->ParseCurrentPiece();
    EXPECT_FLOAT_EQ(Shown(*ui->BackgroundSettingsPanel, "BackgroundImageOpacity"), 30) << "a piece read refreshes it";
    ASSERT_TRUE(Background::Instance);
    // The same kind of probe as the particle count: 64 is written behind the panel, and the row
    // shows it if assigning a picture refreshes the panel.
    state->BackgroundImageOpacity = 64;
    Background::Instance->ChangeTrackBackgroundImageTo("Picture.png");
    EXPECT_FLOAT_EQ(Shown(*ui->BackgroundSettingsPanel, "BackgroundImageOpacity"), 64) << "an assigned picture too";
}

// Opens the panel twice, once for each section. `panel` and `playback` are different objects:
// after the first close `panel` must not be used again.
TEST_F(FixedPanelsTest, TheMIDIPanelOpensOnItsSectionAndItsTransportTempoAndJackRowsAct) {
    ui->MIDISettingsButtonAction("LiveInput");
    Frames(3);
    ASSERT_TRUE(ui->MIDISettingsClass);
    MIDISettingsClass& panel = *ui->MIDISettingsClass;
    // The name given to the opening call picks the page: "LiveInput" opens page 1 and "Playback"
    // page 0. The tab control has to agree with the page, which the next line checks.
    EXPECT_EQ(panel.shownPage, 1) << "from the input tab: the live-input section";
    EXPECT_EQ(panel.TabControl->selectedSegment, 1);
    EXPECT_EQ(panel.TabControl->segments[1]->gameObject()->GetComponentsInChildren<Label>(true).at(0)->text, "Live Input");
    DrawCanvasShot(1280, 720, "fixed-MIDISettings-live");

    // The MIDI-jack mode: segment On stores it.
    state->UseMIDIJack = false;
    ASSERT_TRUE(panel.UseMIDIJackControl && panel.UseMIDIJackControl->gameObject()->activeInHierarchy());
    // Segment 1 is On and segment 0 is Off. Both are clicked, so the mode is seen to go each way.
    Click(panel.UseMIDIJackControl->segments[1]->gameObject());
    EXPECT_TRUE(state->UseMIDIJack);
    Click(panel.UseMIDIJackControl->segments[0]->gameObject());
    EXPECT_FALSE(state->UseMIDIJack);

    // The live delay switch writes its setting.
    state->LiveMIDIDelayOn = false;
    SwitchControl* delay = panel.FindRow<SwitchControl>("LiveMIDIDelayOn");
    ASSERT_TRUE(delay && delay->gameObject()->activeInHierarchy());
    Click(delay->SwitchComponent->gameObject());
    EXPECT_TRUE(state->LiveMIDIDelayOn);
    ui->CloseMIDISettings();

    // From the player tab: the playback section. A stored tempo beyond the slider shows at its end.
    state->TempoBPM = 300;
    ui->MIDISettingsButtonAction("Playback");
    Frames(3);
    ASSERT_TRUE(ui->MIDISettingsClass);
    MIDISettingsClass& playback = *ui->MIDISettingsClass;
    EXPECT_EQ(playback.shownPage, 0);
    ASSERT_TRUE(playback.TempoBPMSlider);
    // The slider stops at its end, 240, while the field keeps the stored 300. Field and slider may
    // differ in this way for a tempo out of range.
    EXPECT_FLOAT_EQ(playback.TempoBPMSlider->value(), 240);
    EXPECT_EQ(playback.TempoBPMValueText->text(), "300");
    state->TempoBPM = 120.125f;
    playback.SetControls();
    // Two decimals. 120.125 is exact in binary, so it lies halfway between 120.12 and 120.13, and
    // the tie goes to the even last digit.
    EXPECT_EQ(playback.TempoBPMValueText->text(), "120.12");
    state->TempoBPM = 0.5f;
    playback.SetControls();
    // The same at the lower end: 0.5 puts the slider at 1. Moving the slider for display must not
    // write that 1 back, which the next line checks.
    EXPECT_FLOAT_EQ(playback.TempoBPMSlider->value(), 1);
    EXPECT_FLOAT_EQ(state->TempoBPM, 0.5f) << "showing a value stores nothing";
    DrawCanvasShot(1280, 720, "fixed-MIDISettings-playback");

    // Dragging the tempo slider stores a tempo within 1..240.
    DragAcross(es, *playback.TempoBPMSlider);
    Frames(1);
    EXPECT_GT(state->TempoBPM, 200);
    EXPECT_LE(state->TempoBPM, 240);

    // The transport: the position slider seeks, the previous button goes back to the start.
    media->trackLength = 100;
    media->trackTime = 0;
    // With a track of 100 at time 0 the drag runs towards the end, so a position past 50 proves
    // the seek without relying on an exact pixel.
    DragAcross(es, *playback.PlaybackSliderMIDISettings);
    Frames(1);
    EXPECT_GT(media->trackTime, 50) << "the track follows the position slider";
    Click(Child(playback.gameObject(), "PreviousTrackButtonMIDISettings"));
    EXPECT_FLOAT_EQ(media->trackTime, 0);
    // This flag marks slider moves made by the program. While it is set, the new value 0.5 must
    // leave the track at 0; it is cleared again so that later slider moves count as the user's.
    ui->seeking = true;
    playback.PlaybackSliderMIDISettings->SetValue(0.5f);
    EXPECT_FLOAT_EQ(media->trackTime, 0) << "no seek while the time labels move the slider";
    ui->seeking = false;
    // Compared with the earlier state and not with a fixed one, so the test holds whether the
    // track was playing or stopped.
    const bool playing = state->playing;
    Click(playback.PlayButtonMIDISettings->gameObject());
    EXPECT_NE(state->playing, playing) << "the play button plays or pauses";

    // The MIDI sound button toggles the piece's MIDI sound; the SoundFont button shows the SoundFont.
    const auto sound = media->MIDISoundOn;
    Click(playback.MIDISoundButton->gameObject());
    EXPECT_NE(media->MIDISoundOn, sound);
    EXPECT_EQ(playback.MIDISoundfontButtonText->text, state->MIDISound);

    // Reset through its button.
    state->MIDIReverbTime = 1;
    for (auto& b : playback.gameObject()->GetComponentsInChildren<Button>(false))
        if (b->gameObject()->name == "ResetButton") Click(b->gameObject());
    EXPECT_FLOAT_EQ(state->MIDIReverbTime, 3);
    // The reset also refreshes the field: it shows the mix of 0.75 with no SetControls call from
    // the test.
    EXPECT_EQ(playback.FindRow<SliderControl>("MIDIReverbMix")->InputFieldComponent->text(), "0.75");
}

// Three rows (turbulence, count and opacity) are shared between the simple and the advanced view.
// They are moved from one parent to another and not duplicated, so the test follows their parent,
// their position and their height through each change of view.
TEST_F(FixedPanelsTest, TheParticlePanelSwitchesViewsMovesItsSharedRowsAndSetsTheProcessingMode) {
    DynamicPanelOpeners::ParticleSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->ParticleSettings);
    ParticleSettings& panel = *ui->ParticleSettings;
    DrawCanvasShot(1280, 720, "fixed-ParticleSettings-simple");
    // The parent of the shared rows in the simple view, kept for comparison after the advanced
    // view has been left.
    Transform* simple = panel.ParticleSettingsPanel->transform();
    // Position among the siblings, which is the order in which the layout places the rows.
    auto index = [](const Handle<GameObject>& row) { return row->transform()->GetSiblingIndex(); };
    EXPECT_FALSE(panel.AdvancedOptionsOpen);
    EXPECT_FALSE(panel.ParticleLifetimeSliderPanel->activeSelf());
    EXPECT_FALSE(panel.ParticleSettingsAdvancedOptionsControlPanel->activeSelf());
    EXPECT_FALSE(panel.AdvancedTurbulencePanel->activeSelf());
    EXPECT_EQ(panel.ParticleTurbulenceSliderPanel->transform()->parent(), simple);
    // Places of the shared rows in the simple view: 4, 5 and 8. Leaving the advanced view has to
    // restore them, or the rows would come back in another order.
    EXPECT_EQ(index(panel.ParticleTurbulenceSliderPanel), 4);
    EXPECT_EQ(index(panel.ParticleCountSliderPanel), 5);
    EXPECT_EQ(index(panel.ParticleOpacitySliderPanel), 8);
    // The row's share of the free height also depends on the view: 3.8 here and 14 in the advanced
    // view below.
    EXPECT_FLOAT_EQ(panel.ParticleCountSliderPanel->GetComponent<LayoutElement>()->flexibleHeightValue, 3.8f);

    // A switch of the simple view and a slider write their settings.
    state->ParticleRaysOn = false;
    Click(panel.FindRow<SwitchControl>("ParticleRaysOn")->SwitchComponent->gameObject());
    EXPECT_TRUE(state->ParticleRaysOn);
    state->ParticleSize = 0.1f;
    // Brings the slider down to 0.1 first, so the drag that follows goes upwards and can end past
    // 1.5.
    panel.SetControls();
    DragAcross(es, *panel.FindRow<SliderControl>("ParticleSize")->SliderComponent);
    Frames(1);
    EXPECT_GT(state->ParticleSize, 1.5f);

    // The values as the fields show them; showing them stores nothing.
    state->ParticleBrightness = 1.0625f;
    state->ParticleSize = 0.125f;
    state->ParticleRayAngle = -30;
    panel.SetControls();
    // This row has three decimals and the size row two. 1.0625 and 0.125 are both exact halves in
    // the last place, and both round to the even digit: 1.062 and 0.12. The angle has no decimals
    // to show.
    EXPECT_EQ(panel.FindRow<SliderControl>("ParticleBrightness")->InputFieldComponent->text(), "1.062");
    EXPECT_EQ(panel.FindRow<SliderControl>("ParticleSize")->InputFieldComponent->text(), "0.12");
    EXPECT_EQ(panel.FindRow<SliderControl>("ParticleRayAngle")->InputFieldComponent->text(), "-30");
    EXPECT_FLOAT_EQ(state->ParticleSize, 0.125f);

    // The advanced view: the chosen group only, the three rows in their groups at position 1.
    ScrollToSee(panel.gameObject(), panel.OpenAdvancedOptionsButton.Get());
    Click(panel.OpenAdvancedOptionsButton.Get());
    EXPECT_TRUE(panel.AdvancedOptionsOpen);
    EXPECT_TRUE(panel.AdvancedTurbulencePanel->activeSelf()) << "a new panel opens on Turbulence";
    // Segment 3 is the Streaklet group. Choosing it has to hide the other four groups, which the
    // loop below checks one by one.
    Click(panel.ParticleSettingsAdvancedOptionsControl->segments[3]->gameObject());
    EXPECT_EQ(panel.AdvancedOptionOpen, "Streaklet");
    EXPECT_TRUE(panel.AdvancedStreakletPanel->activeSelf());
    for (GameObject* other : {panel.AdvancedTurbulencePanel.Get(), panel.AdvancedCountPanel.Get(),
                              panel.AdvancedBlendingPanel.Get(), panel.AdvancedRaysPanel.Get()})
        EXPECT_FALSE(other->activeSelf()) << other->name;
    // The rows go into the first child of their group's panel, not directly under the panel, so
    // the parent is compared with that child.
    EXPECT_EQ(panel.ParticleCountSliderPanel->transform()->parent(), panel.AdvancedCountPanel->transform()->GetChild(0));
    EXPECT_EQ(panel.ParticleOpacitySliderPanel->transform()->parent(),
              panel.AdvancedBlendingPanel->transform()->GetChild(0));
    // Position 1, behind the one child that stays first in the group.
    EXPECT_EQ(index(panel.ParticleTurbulenceSliderPanel), 1);
    EXPECT_FLOAT_EQ(panel.ParticleCountSliderPanel->GetComponent<LayoutElement>()->flexibleHeightValue, 14);
    EXPECT_TRUE(panel.ParticleLifetimeSliderPanel->activeSelf());
    Click(panel.ParticleSettingsAdvancedOptionsControl->segments[0]->gameObject());
    DrawCanvasShot(1280, 720, "fixed-ParticleSettings-advanced");
    // Goes back to Streaklet after the picture of segment 0, so that it is the group chosen last
    // when the view is opened again below.
    Click(panel.ParticleSettingsAdvancedOptionsControl->segments[3]->gameObject());

    // Close leaves the advanced view first; the advanced view opens again on the group chosen last.
    GameObject* close = Child(panel.gameObject(), "CloseButton");
    // The same button does two things. In the advanced view it returns to the simple one and the
    // panel stays; in the simple view it closes the panel, as the last lines of the test show.
    Click(close);
    ASSERT_TRUE(ui->ParticleSettings) << "the first close only leaves the advanced view";
    EXPECT_FALSE(panel.AdvancedOptionsOpen);
    EXPECT_EQ(panel.ParticleOpacitySliderPanel->transform()->parent(), simple);
    EXPECT_EQ(index(panel.ParticleOpacitySliderPanel), 8);
    ScrollToSee(panel.gameObject(), panel.OpenAdvancedOptionsButton.Get());
    Click(panel.OpenAdvancedOptionsButton.Get());
    // The chosen group outlives the change of view: the panel comes back on Streaklet and not on
    // Turbulence, where a new panel starts.
    EXPECT_TRUE(panel.AdvancedStreakletPanel->activeSelf());
    // Leaves the advanced view once more, since the rest of the test works in the simple one.
    Click(close);

    // The processing mode: GPU asks first, CPU switches at once.
    state->VFXEmittersOn = false;
    ScrollToSee(panel.gameObject(), panel.ToggleVFXEmittersControl->gameObject());
    Click(panel.ToggleVFXEmittersControl->segments[1]->gameObject());
    // The setting is already on when the alert appears; the alert comes on top of the change and
    // doesn't hold it back.
    EXPECT_TRUE(state->VFXEmittersOn);
    ASSERT_TRUE(ui->SpecialAlert) << "the GPU alert opens";
    EXPECT_EQ(ui->SpecialAlert->SpecialAlertTitle->text, "GPU Particles");
    // Hidden directly and not answered, so none of its buttons acts and it is out of the way of
    // the next click.
    ui->SpecialAlert->gameObject()->SetActive(false);
    Click(panel.ToggleVFXEmittersControl->segments[0]->gameObject());
    EXPECT_FALSE(state->VFXEmittersOn);

    // Reset keeps the rays switch and the mode.
    state->ParticleRaysOn = true;
    state->ParticleCount = 1.7f;
    Click(Child(panel.gameObject(), "ResetButton"));
    // 1.7 goes back to 1, while the rays stay on and the CPU mode stays chosen.
    EXPECT_FLOAT_EQ(state->ParticleCount, 1);
    EXPECT_TRUE(state->ParticleRaysOn);
    EXPECT_FALSE(state->VFXEmittersOn);
    EXPECT_EQ(panel.FindRow<SliderControl>("ParticleCount")->InputFieldComponent->text(), "1");
    Click(close);
    EXPECT_FALSE(ui->ParticleSettings) << "from the simple view Close closes the panel";
}

// Follows one open panel from 2D to 3D notes. The rows on the tabs, the two shortcut buttons and
// the texts of the fields all depend on settings, so most steps change a setting, refresh with
// SetControls and then look.
TEST_F(FixedPanelsTest, TheNotePanelHasItsFiveTabsAndShowsTheRowsOfItsDimensions) {
    // Chosen before opening, because the first checks are about the rows the panel shows without
    // any refresh.
    state->NoteDimensions = "2D";
    ui->NoteSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->NoteSettings);
    NoteSettings& panel = *ui->NoteSettings;
    ASSERT_TRUE(panel.TabControl);
    const char* titles[] = {"Notes", "Lighting", "Outline", "Labels", "Bar Lines"};
    ASSERT_EQ(panel.TabControl->segments.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(panel.TabControl->segments[i]->gameObject()->GetComponentsInChildren<Label>(true).at(0)->text,
                  titles[i]);
    // Tells whether a row is switched on by itself, with activeSelf, so rows on tabs that aren't
    // open can be asked about too. Segmented, slider and switch rows are tried in turn, and an
    // unknown name is a failure, not a quiet false.
    auto shown = [&](const char* variable) {
        for (auto& t : panel.gameObject()->GetComponentsInChildren<DynamicSegmentedControl>(true))
            if (t->VariableName == variable) return t->gameObject()->activeSelf();
        if (SliderControl* r = panel.FindRow<SliderControl>(variable)) return r->gameObject()->activeSelf();
        if (SwitchControl* r = panel.FindRow<SwitchControl>(variable)) return r->gameObject()->activeSelf();
        ADD_FAILURE() << "no row " << variable;
        return false;
    };
    EXPECT_TRUE(shown("NoteDepth"));
    EXPECT_FALSE(shown("NoteShape3D"));
    EXPECT_FALSE(shown("NoteReflectivity"));
    EXPECT_FALSE(shown("NoteTextureReflectionOn"));
    DrawCanvasShot(1280, 720, "fixed-NoteSettings-2D");

    // The outline and labels buttons are dimmed while those are off (the outline twice as bright)
    // and open their tabs; the outline one is for 2D notes only.
    state->NoteLabelsOn = false;
    state->NoteOutlineOn = false;
    panel.SetControls();
    ASSERT_TRUE(panel.NoteLabelsButton && panel.NoteOutlineButton);
    // The dimmed strength is read from the UIManager, so the check follows that value if it
    // changes. The labels button takes it as it is and the outline button doubles it.
    const float dim = ui->inactiveButtonAlpha;
    EXPECT_FLOAT_EQ(panel.NoteLabelsButton->GetComponent<UIImage>()->color.a, dim);
    EXPECT_FLOAT_EQ(panel.NoteOutlineButton->GetComponent<UIImage>()->color.a, 2 * dim);
    ASSERT_TRUE(panel.NoteOutlineButton->gameObject()->activeInHierarchy());
    Click(panel.NoteOutlineButton->gameObject());
    // Page 2 is Outline and page 3 Labels, in the order of the titles above.
    EXPECT_EQ(panel.shownPage, 2);
    SwitchControl* outline = panel.FindRow<SwitchControl>("NoteOutlineOn");
    ASSERT_TRUE(outline && outline->gameObject()->activeInHierarchy());
    Click(outline->SwitchComponent->gameObject());
    EXPECT_TRUE(state->NoteOutlineOn);
    panel.SetControls();
    EXPECT_FLOAT_EQ(panel.NoteOutlineButton->GetComponent<UIImage>()->color.a, 1);
    // Back to the first tab, where the labels button is; a click needs it to be visible.
    Click(panel.TabControl->segments[0]->gameObject());
    Click(panel.NoteLabelsButton->gameObject());
    EXPECT_EQ(panel.shownPage, 3);
    Click(panel.TabControl->segments[0]->gameObject());

    // The dimensions segment 3D stores "3D"; once the notes are rebuilt the 3D rows show.
    DynamicSegmentedControl* dimensions = nullptr;
    // Searched with hidden rows included. The last match is kept, and null means there is no such
    // row.
    for (auto& t : panel.gameObject()->GetComponentsInChildren<DynamicSegmentedControl>(true))
        if (t->VariableName == "NoteDimensions") dimensions = t.Get();
    ASSERT_TRUE(dimensions);
    Click(dimensions->SegmentedControlComponent->segments[1]->gameObject());
    EXPECT_EQ(state->NoteDimensions, "3D");
    // Gives the notes some frames to be rebuilt in their new dimensions before the panel is
    // refreshed; the rows are checked after both.
    Frames(5);
    panel.SetControls();
    EXPECT_FALSE(shown("NoteDepth"));
    EXPECT_TRUE(shown("NoteShape3D"));
    EXPECT_TRUE(shown("NoteReflectivity"));
    // The outline shortcut goes away with the 2D notes while the labels shortcut stays.
    EXPECT_FALSE(panel.NoteOutlineButton->gameObject()->activeSelf());
    EXPECT_TRUE(panel.NoteLabelsButton->gameObject()->activeSelf());
    DrawCanvasShot(1280, 720, "fixed-NoteSettings-3D");

    // Values with two decimals; a second refresh writes nothing.
    state->NoteSize = 0.125f;
    state->NoteOpacity = 0.375f;
    panel.SetControls();
    // Both values are exact halves in the third decimal and go to the even digit: 0.125 down to
    // 0.12, 0.375 up to 0.38.
    EXPECT_EQ(panel.FindRow<SliderControl>("NoteSize")->InputFieldComponent->text(), "0.12");
    EXPECT_EQ(panel.FindRow<SliderControl>("NoteOpacity")->InputFieldComponent->text(), "0.38");
    // The fields hold the rounded texts by now. If a refresh wrote them back, the size would turn
    // from 0.125 into 0.12.
    panel.SetControls();
    EXPECT_FLOAT_EQ(state->NoteSize, 0.125f);

    // The lighting tab shows the lights; its switch writes its setting.
    Click(panel.TabControl->segments[1]->gameObject());
    EXPECT_EQ(panel.shownPage, 1);
    SwitchControl* light = panel.FindRow<SwitchControl>("NoteLight1On");
    ASSERT_TRUE(light && light->gameObject()->activeInHierarchy());
    const bool on = state->NoteLight1On;
    Click(light->SwitchComponent->gameObject());
    EXPECT_NE(state->NoteLight1On, on);

    // The bar lines tab's slider writes the opacity.
    Click(panel.TabControl->segments[4]->gameObject());
    SliderControl* bars = panel.FindRow<SliderControl>("BarLinesOpacity");
    ASSERT_TRUE(bars && bars->gameObject()->activeInHierarchy());
    state->BarLinesOpacity = 5;
    // The slider takes on the 5 here, so the drag runs upwards and has to pass 80.
    panel.SetControls();
    DragAcross(es, *bars->SliderComponent);
    Frames(1);
    EXPECT_GT(state->BarLinesOpacity, 80);
    DrawCanvasShot(1280, 720, "fixed-NoteSettings-barlines");

    // The tabs have the indices 0 to 4, so 5 belongs to no page and all of them are hidden.
    panel.NoteSettingsControlAction(5);
    for (auto& page : panel.Pages) EXPECT_FALSE(page->activeSelf()) << "an index beyond the tabs shows none";
}

// Works through the three tabs' controls and then Reset. The values chosen by clicks (Builtin, 60
// and 4K) all differ from what Reset writes, so each one is seen to change back.
TEST_F(FixedPanelsTest, TheCameraPanelChoosesBackEndFrameRateAndResolutionAndSwitchesTheCamera) {
    state->CameraFramework = "DeviceCamera";
    state->CameraFramerate = 25;  // none of the offered rates: the control keeps its selection
    state->CameraResolution = "720p";
    state->CameraViewOn = false;
    DynamicPanelOpeners::CameraSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->CameraSettings);
    CameraSettings& panel = *ui->CameraSettings;
    EXPECT_EQ(panel.TabControl->segments.size(), 3u);
    EXPECT_EQ(panel.CameraFrameworkControl->segments.size(), 2u) << "no third back end here";
    // Segment 1 is DeviceCamera and segment 0 Builtin, as the click further down confirms.
    EXPECT_EQ(panel.CameraFrameworkControl->selectedSegment, 1);
    // 720p is segment 1 of the resolutions and 4K segment 3.
    EXPECT_EQ(panel.CameraResolutionControl->selectedSegment, 1);
    EXPECT_FALSE(panel.FindRow<SliderControl>("CameraDistortion")->gameObject()->activeSelf())
        << "the distortion row belongs to the third back end";
    DrawCanvasShot(1280, 720, "fixed-CameraSettings-capture");

    Click(panel.CameraFrameworkControl->segments[0]->gameObject());
    EXPECT_EQ(state->CameraFramework, "Builtin");
    // Segment 2 stores 60. After Reset the rate is 30 and segment 1 is selected, so the control
    // follows the setting in both directions.
    Click(panel.CameraFramerateControl->segments[2]->gameObject());
    EXPECT_EQ(state->CameraFramerate, 60);
    Click(panel.CameraResolutionControl->segments[3]->gameObject());
    EXPECT_EQ(state->CameraResolution, "4K");

    // The camera button switches the camera view and shows it in its picture.
    Click(panel.ToggleCameraButton->gameObject());
    EXPECT_TRUE(state->CameraViewOn);
    // The button's picture is fully opaque while the camera view is on and at 0.7 while it is off.
    EXPECT_FLOAT_EQ(panel.ToggleCameraButton->GetComponent<UIImage>()->color.a, 1);
    Click(panel.ToggleCameraButton->gameObject());
    EXPECT_FALSE(state->CameraViewOn);
    EXPECT_FLOAT_EQ(panel.ToggleCameraButton->GetComponent<UIImage>()->color.a, 0.7f);

    // The crop page's slider writes its crop; its field shows two decimals.
    Click(panel.TabControl->segments[1]->gameObject());
    SliderControl* crop = panel.FindRow<SliderControl>("CameraCropTop");
    ASSERT_TRUE(crop && crop->gameObject()->activeInHierarchy());
    state->CameraCropTop = 0;
    DragAcross(es, *crop->SliderComponent);
    Frames(1);
    EXPECT_GT(state->CameraCropTop, 80);
    state->CameraRotation = 12.345f;
    panel.SetControls();
    // Rounded up, because the float nearest to 12.345 lies slightly above it; this is no tie like
    // 0.125.
    EXPECT_EQ(panel.FindRow<SliderControl>("CameraRotation")->InputFieldComponent->text(), "12.35");

    // Reset: the back end of this system, 720p at 30; the on/off state kept.
    Click(Child(panel.gameObject(), "ResetButton"));
    EXPECT_EQ(state->CameraFramework, "DeviceCamera");
    EXPECT_EQ(state->CameraResolution, "720p");
    EXPECT_EQ(state->CameraFramerate, 30);
    EXPECT_EQ(panel.CameraFramerateControl->selectedSegment, 1);
    EXPECT_FALSE(state->CameraViewOn);
}

// The offset is stored in three settings: a coarse part from a segmented control, a fine part from
// a slider, and their sum. Each change of a part has to keep the sum in step.
TEST_F(FixedPanelsTest, TheVideoPanelSplitsTheTimeOffsetAndHasAPlaybackStrip) {
    // The three start out consistent: 10 + 3.5 = 13.5. The panel shows the parts in their own
    // controls and the sum in its label.
    state->VideoTimeOffset = 13.5f;
    state->videoTimeLargeOffset = 10;
    state->videoTimeSmallOffset = 3.5f;
    DynamicPanelOpeners::VideoSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->VideoSettings);
    VideoSettings& panel = *ui->VideoSettings;
    ASSERT_EQ(panel.TabControl->segments.size(), 4u);
    Click(panel.TabControl->segments[2]->gameObject());
    ASSERT_TRUE(panel.VideoTimeSlider->gameObject()->activeInHierarchy()) << "the time page";
    Frames(3);
    panel.SetControls();
    // Segment 3 is the coarse +10 and segment 0 the coarse -20.
    EXPECT_EQ(panel.VideoTimeLargeOffsetControl->selectedSegment, 3);
    EXPECT_FLOAT_EQ(panel.VideoTimeSlider->value(), 3.5f);
    EXPECT_EQ(panel.VideoTimeOffsetValueText->text(), "3.5");
    // The sum carries its sign, even when positive, and three decimals, unlike the short text of
    // the fine field.
    EXPECT_EQ(panel.VideoTimeLabel->text, "+13.500 s");
    DrawCanvasShot(1280, 720, "fixed-VideoSettings-time");

    // The coarse step -20 s: the total follows, with an undo step.
    const size_t undo = state->undoHistory.size();
    Click(panel.VideoTimeLargeOffsetControl->segments[0]->gameObject());
    EXPECT_FLOAT_EQ(state->videoTimeLargeOffset, -20);
    // The fine part stays as it was: -20 + 3.5 = -16.5.
    EXPECT_FLOAT_EQ(state->VideoTimeOffset, -16.5f);
    EXPECT_EQ(panel.VideoTimeLabel->text, "-16.500 s");
    EXPECT_GT(state->undoHistory.size(), undo);

    // The fine part dragged to its end, then typed beyond it.
    DragAcross(es, *panel.VideoTimeSlider);
    Frames(1);
    // 3.5 lies in the upper half of the slider, so the drag goes down to the low end.
    EXPECT_LT(state->videoTimeSmallOffset, -9);
    EXPECT_FLOAT_EQ(state->VideoTimeOffset, state->videoTimeSmallOffset - 20);
    // 12 is beyond the fine slider's end and is cut to 10, in the setting as well as in the field.
    // The sum is then 10 - 20 = -10.
    Type(*panel.VideoTimeOffsetValueText, "12");
    EXPECT_FLOAT_EQ(state->videoTimeSmallOffset, 10);
    EXPECT_EQ(panel.VideoTimeOffsetValueText->text(), "10");
    EXPECT_FLOAT_EQ(state->VideoTimeOffset, -10);

    // The playback strip: the position slider seeks, the sound button switches the video's sound.
    media->trackLength = 100;
    media->trackTime = 0;
    DragAcross(es, *panel.PlaybackSliderVideoSettings);
    Frames(1);
    EXPECT_GT(media->trackTime, 50);
    Click(Child(panel.gameObject(), "PreviousTrackButtonVideoSettings"));
    EXPECT_FLOAT_EQ(media->trackTime, 0);
    const bool sound = state->VideoSoundOn;
    Click(panel.VideoSoundButton->gameObject());
    EXPECT_NE(state->VideoSoundOn, sound);
    // The previous button has just put the track at 0, so one frame forward has to give a larger
    // time.
    const float before = media->trackTime;
    Click(Child(panel.gameObject(), "NextFrameButtonVideoSettings"));
    Frames(3);
    EXPECT_GT(media->trackTime, before) << "one frame on while stopped";

    // Reset puts the position at 50 and keeps the offset.
    state->VideoPositionTopBottom = 0;
    Click(Child(panel.gameObject(), "ResetButton"));
    // The position moves from 0 to 50. The offset of -10, set by the typing above, has to be left
    // alone.
    EXPECT_FLOAT_EQ(state->VideoPositionTopBottom, 50);
    EXPECT_FLOAT_EQ(state->VideoTimeOffset, -10);
}

// A longer walk through rows that open other windows or depend on a switch: the background's image
// and colour pages, the keyboard's label mode and the note texture's chooser. Each panel is closed
// before the next one is opened.
TEST_F(FixedPanelsTest, TheBackgroundImageToggleAndTheFileChoosersOfThePhonePanels) {
    state->BackgroundImageOn = false;
    DynamicPanelOpeners::BackgroundSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->BackgroundSettings);
    BackgroundSettings& panel = *ui->BackgroundSettings;
    ASSERT_EQ(panel.TabControl->segments.size(), 3u);
    EXPECT_EQ(panel.BackgroundImageToggleControl->selectedSegment, 0);
    DrawCanvasShot(1280, 720, "fixed-BackgroundSettings-image");
    Click(panel.BackgroundImageToggleControl->segments[1]->gameObject());
    EXPECT_TRUE(state->BackgroundImageOn);
    Click(panel.BackgroundImageToggleControl->segments[0]->gameObject());
    EXPECT_FALSE(state->BackgroundImageOn);

    // The file button opens the chooser with the panel's own title and its five buttons.
    NameButtonControl* file = panel.FindRow<NameButtonControl>("BackgroundFile");
    ASSERT_TRUE(file);
    Click(file->ButtonComponent->gameObject());
    ASSERT_TRUE(ui->ModalWindowScrollSelection);
    ModalWindowScrollSelection& chooser = *ui->ModalWindowScrollSelection;
    EXPECT_EQ(chooser.modalWindowScrollerTitle->text, "Choose Background Image File");
    // The fourth button is the one that unassigns the file; it is clicked under that number
    // further down.
    EXPECT_EQ(chooser.modalWindowScrollerButton4Text->text, "Unassign File");
    EXPECT_TRUE(chooser.modalWindowScrollerButton4->gameObject()->activeInHierarchy());
    ui->CloseModalScrollerWindow(true);
    Frames(2);

    // The file button names the file, or asks for one; unassigning brings the request back.
    state->BackgroundFile = "";
    panel.SetControls();
    EXPECT_EQ(file->ButtonText->text, "Click To Assign Image");
    state->BackgroundFile = "sky.png";
    panel.SetControls();
    EXPECT_EQ(file->ButtonText->text, "sky.png");
    // A background load names its file on the open panel's button.
    state->BackgroundFile = "dawn.png";
    ASSERT_TRUE(Background::Instance);
    // Starts the load the way the scene would, as a coroutine on the background. SetControls isn't
    // called here, so the button's new text has to come from the load itself.
    Background::Instance->StartCoroutine(Background::Instance->LoadBackground());
    Frames(2);
    EXPECT_EQ(file->ButtonText->text, "dawn.png");
    state->BackgroundFile = "sky.png";
    Frames(30);
    // Opens the chooser a second time, now to unassign. After the click on its fourth button the
    // panel's file row has to update without a refresh from the test.
    Click(file->ButtonComponent->gameObject());
    ASSERT_TRUE(ui->ModalWindowScrollSelection);
    Frames(30);
    ASSERT_TRUE(ui->ModalWindowScrollSelection);
    Click(ui->ModalWindowScrollSelection->modalWindowScrollerButton4->gameObject());
    Frames(30);
    EXPECT_EQ(state->BackgroundFile, "");
    EXPECT_EQ(file->ButtonText->text, "Click To Assign Image");

    // The colour box and the changes-with-colour switch follow the colour switch.
    state->BackgroundColorOn = false;
    // Closed and opened again so that the panel is built with the colour switched off. `panel` and
    // `file` belong to the closed one and aren't used after this.
    ui->CloseBackgroundSettings();
    DynamicPanelOpeners::BackgroundSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->BackgroundSettings);
    BackgroundSettings& colourPanel = *ui->BackgroundSettings;
    // The colour rows are on page 2. RowShown needs that page open, or it would give false for
    // each row whatever the switch says.
    ShowPage(colourPanel, 2);
    EXPECT_FALSE(RowShown(colourPanel, "BackgroundColor"));
    EXPECT_FALSE(RowShown(colourPanel, "BackgroundChangesColor"));
    SwitchControl* colourOn = colourPanel.FindRow<SwitchControl>("BackgroundColorOn");
    ASSERT_TRUE(colourOn && colourOn->gameObject()->activeInHierarchy());
    Click(colourOn->SwitchComponent->gameObject());
    // The rows that depend on the switch are checked after two frames, with no refresh from the
    // test.
    Frames(2);
    EXPECT_TRUE(state->BackgroundColorOn);
    EXPECT_TRUE(RowShown(colourPanel, "BackgroundColor"));
    EXPECT_TRUE(RowShown(colourPanel, "BackgroundChangesColor"));
    DrawCanvasShot(1280, 720, "fixed-BackgroundSettings-color");
    Click(colourOn->SwitchComponent->gameObject());
    Frames(2);
    EXPECT_FALSE(state->BackgroundColorOn);
    EXPECT_FALSE(RowShown(colourPanel, "BackgroundColor"));
    EXPECT_FALSE(RowShown(colourPanel, "BackgroundChangesColor"));
    ui->CloseBackgroundSettings();

    // The keyboard's label mode: the third segment is solfege, the fourth all labels.
    DynamicPanelOpeners::KeyboardSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->KeyboardSettings);
    DynamicSegmentedControl* mode = nullptr;
    for (auto& row : ui->KeyboardSettings->gameObject()->GetComponentsInChildren<DynamicSegmentedControl>(true))
        if (row->VariableName == "KeyLabelsMode") mode = row.Get();
    ASSERT_TRUE(mode);
    // The tab with the mode row isn't fixed in the test: the tabs are clicked in order until the
    // row is visible.
    for (size_t page = 0; page < ui->KeyboardSettings->Pages.size() && !mode->gameObject()->activeInHierarchy(); ++page)
        Click(ui->KeyboardSettings->TabControl->segments[page]->gameObject());
    ScrollToSee(ui->KeyboardSettingsPanel.Get(), mode->gameObject());
    Click(mode->SegmentedControlComponent->segments[2]->gameObject());
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::Solfege);
    Click(mode->SegmentedControlComponent->segments[3]->gameObject());
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::All);
    // Counted after the first two choices, so the comparison below covers a single click, from All
    // to WhiteKeys.
    const size_t undoSteps = state->undoHistory.size();
    Click(mode->SegmentedControlComponent->segments[1]->gameObject());
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::WhiteKeys);
    EXPECT_EQ(state->undoHistory.size(), undoSteps + 1) << "each choice is one undo step";
    // Called directly, because no segment with index 7 exists to be clicked.
    ui->KeyboardSettings->KeyLabelsModeControlAction(7);
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::WhiteKeys) << "an unknown segment keeps the mode";
    ui->CloseKeyboardSettings();

    // The note texture chooser is titled as that panel's.
    ui->CreateTextureSettingsDynamic();
    Frames(3);
    ASSERT_TRUE(ui->NoteTextureSettings);
    NameButtonControl* texture = ui->NoteTextureSettings->FindRow<NameButtonControl>("NoteTextureFile");
    ASSERT_TRUE(texture);
    for (size_t page = 0; page < ui->NoteTextureSettings->Pages.size() && !texture->gameObject()->activeInHierarchy();
         ++page)
        Click(ui->NoteTextureSettings->TabControl->segments[page]->gameObject());
    Click(texture->ButtonComponent->gameObject());
    ASSERT_TRUE(ui->ModalWindowScrollSelection);
    EXPECT_EQ(ui->ModalWindowScrollSelection->modalWindowScrollerTitle->text, "Choose Note Texture File");
    ui->CloseModalScrollerWindow(true);
}

// The colour row depends on the switch in two ways, and both are tested: by a tap on the switch in
// the panel, and by a refresh after the setting was written from outside.
TEST_F(FixedPanelsTest, TheSaberColourBoxFollowsTheCustomColourSwitch) {
    state->CustomSaberColorOn = false;
    DynamicPanelOpeners::SaberSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->SaberSettings);
    SaberSettings& panel = *ui->SaberSettings;
    EXPECT_FALSE(RowShown(panel, "SaberColor"));
    SwitchControl* custom = panel.FindRow<SwitchControl>("CustomSaberColorOn");
    ASSERT_TRUE(custom);
    ScrollToSee(ui->SaberSettingsPanel.Get(), custom->gameObject());
    Click(custom->SwitchComponent->gameObject());
    Frames(2);
    EXPECT_TRUE(state->CustomSaberColorOn);
    EXPECT_TRUE(RowShown(panel, "SaberColor"));
    DrawCanvasShot(1280, 720, "fixed-SaberSettings-custom-color");
    Click(custom->SwitchComponent->gameObject());
    Frames(2);
    EXPECT_FALSE(state->CustomSaberColorOn);
    EXPECT_FALSE(RowShown(panel, "SaberColor"));
    // A refresh shows it by the setting changed behind the panel.
    state->CustomSaberColorOn = true;
    // Without this call the panel has no sign of the change, as the setting was written directly
    // and not through its switch.
    panel.SetControls();
    EXPECT_TRUE(RowShown(panel, "SaberColor"));
}

// The offset's field and slider use different units: the field shows the setting times 100 and the
// slider the setting itself. The scale row beside it has no such factor and serves as the
// comparison.
TEST_F(FixedPanelsTest, TheKeyboardOffsetFieldShowsHundredthsWhileItsSliderKeepsTheSetting) {
    state->KeyboardHorizontalOffset = 0.031f;
    state->KeyboardScale = 1.25f;
    DynamicPanelOpeners::KeyboardSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->KeyboardSettings);
    KeyboardSettings& panel = *ui->KeyboardSettings;
    SliderControl* offset = panel.FindRow<SliderControl>("KeyboardHorizontalOffset");
    SliderControl* scale = panel.FindRow<SliderControl>("KeyboardScale");
    ASSERT_TRUE(offset && scale);
    EXPECT_FLOAT_EQ(offset->SliderComponent->value(), 0.031f);
    // 0.031 times 100 is 3.1; the slider holds 0.031.
    EXPECT_EQ(offset->InputFieldComponent->text(), "3.1");
    EXPECT_FLOAT_EQ(scale->SliderComponent->value(), 1.25f);
    EXPECT_EQ(scale->InputFieldComponent->text(), "1.25");

    // A typed offset is in hundredths; a drag writes the slider's own value.
    ScrollToSee(ui->KeyboardSettingsPanel.Get(), offset->gameObject());
    // 25 is divided by 100 before it is stored, which gives 0.25 for both the setting and the
    // slider.
    Type(*offset->InputFieldComponent, "25");
    EXPECT_FLOAT_EQ(state->KeyboardHorizontalOffset, 0.25f);
    EXPECT_FLOAT_EQ(offset->SliderComponent->value(), 0.25f);
    // 500 would be 5, beyond the slider's end at 1, so 1 is stored.
    Type(*offset->InputFieldComponent, "500");
    EXPECT_FLOAT_EQ(state->KeyboardHorizontalOffset, 1) << "clamped to the slider's end";
    state->KeyboardHorizontalOffset = -0.9f;
    // Moves the slider to -0.9 so that the drag starts at the low end and runs up.
    panel.SetControls();
    DragAcross(es, *offset->SliderComponent);
    Frames(1);
    EXPECT_GT(state->KeyboardHorizontalOffset, 0.8f);
    EXPECT_LE(state->KeyboardHorizontalOffset, 1);
    // After the drag the text, read back as a number, has to be 100 times the setting, so field
    // and slider stay in step for dragged values too.
    EXPECT_FLOAT_EQ(std::stof(offset->InputFieldComponent->text()), state->KeyboardHorizontalOffset * 100);
}

// This panel has windows in place of tabs. A button on the main window opens each one, and Close
// goes back one level at a time, so leaving the panel from a sub-window takes two clicks.
TEST_F(FixedPanelsTest, TheLightPanelOpensItsSubWindowsFromItsButtonsAndClosesThemFirst) {
    state->LightGlowOn = true;
    state->LightRaysOn = false;
    DynamicPanelOpeners::LightSettingsButtonAction();
    Frames(3);
    ASSERT_TRUE(ui->LightSettings);
    LightSettings& panel = *ui->LightSettings;
    EXPECT_FALSE(panel.TabControl) << "the windows open from their buttons";
    EXPECT_EQ(panel.shownPage, LightSettings::kMainWindow);
    // A button shows the state of its lights: the UI's blue while they are on, the dimmed strength
    // while they are off. The two settings above make one button lit and the other dimmed.
    EXPECT_FLOAT_EQ(panel.MainLightsButton->GetComponent<UIImage>()->color.b, ui->UIBlueColor.b) << "lit while on";
    EXPECT_FLOAT_EQ(panel.KeyboardShadowsButton->GetComponent<UIImage>()->color.a, ui->inactiveButtonAlpha);
    DrawCanvasShot(1280, 720, "fixed-LightSettings-main");

    // The layering control stores its choice and adds an undo step for each click.
    DynamicSegmentedControl* above = nullptr;
    for (auto& row : panel.gameObject()->GetComponentsInChildren<DynamicSegmentedControl>(true))
        if (row->VariableName == "LightsAboveVideo") above = row.Get();
    ASSERT_TRUE(above && above->gameObject()->activeInHierarchy());
    state->LightsAboveVideo = true;
    // Taken before the two clicks, each of which has to add one step.
    const size_t undoSteps = state->undoHistory.size();
    Click(above->SegmentedControlComponent->segments[0]->gameObject());
    EXPECT_FALSE(state->LightsAboveVideo);
    Click(above->SegmentedControlComponent->segments[1]->gameObject());
    EXPECT_TRUE(state->LightsAboveVideo);
    EXPECT_EQ(state->undoHistory.size(), undoSteps + 2);
    // Called directly, as no segment 4 can be clicked. The layering was left on by the last click
    // and has to stay so.
    panel.LightsAboveVideoControlAction(4);
    EXPECT_TRUE(state->LightsAboveVideo) << "an unknown segment keeps the layering";

    Click(panel.MainLightsButton->gameObject());
    EXPECT_EQ(panel.shownPage, LightSettings::k2DWindow);
    SliderControl* scale = panel.FindRow<SliderControl>("LightGlowScale");
    ASSERT_TRUE(scale && scale->gameObject()->activeInHierarchy());
    state->LightGlowScale = 0.1f;
    // Puts the slider at 0.1, so the drag goes up and can pass 1.5.
    panel.SetControls();
    DragAcross(es, *scale->SliderComponent);
    Frames(1);
    EXPECT_GT(state->LightGlowScale, 1.5f);
    DrawCanvasShot(1280, 720, "fixed-LightSettings-glow");

    // Close steps back to the main window, then closes the panel.
    GameObject* close = Child(panel.gameObject(), "CloseButton");
    // The button was found while a sub-window was shown and is used again later: it is the same
    // one for the main window and both sub-windows.
    Click(close);
    ASSERT_TRUE(ui->LightSettings);
    EXPECT_EQ(panel.shownPage, LightSettings::kMainWindow);
    Click(panel.KeyboardShadowsButton->gameObject());
    EXPECT_EQ(panel.shownPage, LightSettings::k3DWindow);
    SwitchControl* rays = panel.FindRow<SwitchControl>("LightRaysOn");
    ASSERT_TRUE(rays && rays->gameObject()->activeInHierarchy());
    Click(rays->SwitchComponent->gameObject());
    EXPECT_TRUE(state->LightRaysOn);
    Click(close);
    // Back on the main window the button is lit. It was dimmed when the panel opened, and the rays
    // switch in the sub-window has been turned on since.
    EXPECT_FLOAT_EQ(panel.KeyboardShadowsButton->GetComponent<UIImage>()->color.b, ui->UIBlueColor.b);
    Click(close);
    EXPECT_FALSE(ui->LightSettings);
}

// The effects are on the third tab, so the row is checked for being visible after the click on
// segment 2, before its switch is tapped.
TEST_F(FixedPanelsTest, TheNoteTexturePanelHasItsThreeTabs) {
    ui->CreateTextureSettingsDynamic();
    Frames(3);
    ASSERT_TRUE(ui->NoteTextureSettings);
    NoteTextureSettings& panel = *ui->NoteTextureSettings;
    ASSERT_EQ(panel.TabControl->segments.size(), 3u);
    Click(panel.TabControl->segments[2]->gameObject());
    SwitchControl* emboss = panel.FindRow<SwitchControl>("TextureEmbossOn");
    ASSERT_TRUE(emboss && emboss->gameObject()->activeInHierarchy()) << "the effects tab";
    const bool on = state->TextureEmbossOn;
    Click(emboss->SwitchComponent->gameObject());
    EXPECT_NE(state->TextureEmbossOn, on);
    state->TextureEmbossDepth = 2.125f;
    panel.SetControls();
    // 2.125 is an exact half in the third decimal and goes to the even digit, 2.12.
    EXPECT_EQ(panel.FindRow<SliderControl>("TextureEmbossDepth")->InputFieldComponent->text(), "2.12");
    DrawCanvasShot(1280, 720, "fixed-NoteTextureSettings-effects");
}

// Opens each chooser with a stored file name and checks which row is selected before anything is
// clicked.
TEST_F(FixedPanelsTest, TheTextureAndSaberChoosersPreselectTheirFileWhateverItsCaseTheBackgroundOnlyExactly) {
    // The first two names differ in their case alone, so "STONE.png" matches both. Row 1 is
    // expected, which means the last match wins and not the first.
    media->noteTextureFiles = {{"Stone.png", ""}, {"stone.PNG", ""}, {"wood.jpg", ""}};
    media->saberVideoFiles = {{"Saber Preset 1.mp4", ""}, {"Saber Preset 2.mp4", ""}};
    // "Sky.png" is stored once as "sky.png" and once exactly. The background chooser selects no
    // row for the first and row 0 for the second.
    media->backgroundFiles = {{"Sky.png", ""}, {"sea.png", ""}};
    struct Case {
        const char* panel;
        const char* variable;
        // Points to the setting that holds the file name, so that one loop can set a different
        // setting for each case.
        std::string SceneSingleton::*stored;
        const char* value;
        // Index into the chooser's rows, with -1 for no selection, as for "bark.jpg", which isn't
        // in the list.
        int preselected;
    } cases[] = {
        {"NoteTextureSettings", "NoteTextureFile", &SceneSingleton::NoteTextureFile, "STONE.png", 1},
        {"NoteTextureSettings", "NoteTextureFile", &SceneSingleton::NoteTextureFile, "wood.jpg", 2},
        {"NoteTextureSettings", "NoteTextureFile", &SceneSingleton::NoteTextureFile, "bark.jpg", -1},
        {"SaberSettings", "SaberVideoFile", &SceneSingleton::SaberVideoFile, "saber preset 2.MP4", 1},
        {"BackgroundSettings", "BackgroundFile", &SceneSingleton::BackgroundFile, "sky.png", -1},
        {"BackgroundSettings", "BackgroundFile", &SceneSingleton::BackgroundFile, "Sky.png", 0}};
    for (const Case& c : cases) {
        (*state).*c.stored = c.value;
        ModalWindowScrollSelection& chooser = OpenFileChooser(c.panel, c.variable);
        EXPECT_EQ(chooser.modalWindowScrollerController->selectedIndex, c.preselected)
            << c.panel << " " << c.value;
        // Panel and chooser are both closed, so the next case opens them anew and reads its own
        // stored name.
        CloseFileChooser();
    }
}

// The texts are rounded to two decimals and carry no trailing zeros: 1.2345 becomes "1.23",
// 55.5555 becomes "55.56", while 0.3 stays "0.3" and 100 stays "100".
TEST_F(FixedPanelsTest, TheGlowSaberAndBackgroundPanelsShowTwoDecimals) {
    struct Case {
        const char* panel;
        const char* variable;
        float value;
        const char* shown;
    } cases[] = {{"GlowSettings", "GlowIntensity", 1.2345f, "1.23"},
                 {"GlowSettings", "BloomScatter", 0.125f, "0.12"},
                 {"SaberSettings", "SaberBrightness", 0.125f, "0.12"},
                 {"SaberSettings", "SaberOpacity", 100, "100"},
                 {"BackgroundSettings", "BackgroundImageScale", 55.5555f, "55.56"},
                 {"BackgroundSettings", "BackgroundImageContrast", 0.3f, "0.3"}};
    for (const Case& c : cases) {
        const auto* field = SceneSingleton::Fields().Find(c.variable);
        ASSERT_TRUE(field) << c.variable;
        // Set through the settings table by name and before the panel opens, so the row shows it
        // from its first refresh.
        field->set(*state, Value(c.value));
        for (const PhonePanel& p : PhonePanels(*ui)) {
            // Both names are C strings, so one is wrapped in std::string to compare the characters
            // and not the pointers.
            if (std::string(p.name) != c.panel) continue;
            FixedSettingsPanel* panel = p.open();
            Frames(3);
            ASSERT_TRUE(panel) << c.panel;
            SliderControl* row = panel->FindRow<SliderControl>(c.variable);
            ASSERT_TRUE(row && row->Field()) << c.variable;
            // Opens the tabs in order until the row is visible, so a case doesn't have to name its
            // page.
            for (size_t page = 0; page < panel->Pages.size() && !row->gameObject()->activeInHierarchy();
                 ++page)
                Click(panel->TabControl->segments[page]->gameObject());
            EXPECT_EQ(row->Field()->text(), c.shown) << c.variable;
            DrawCanvasShot(1280, 720, std::string("decimals-") + c.variable);
            p.close();
            Frames(2);
        }
    }
}

// Both panels that choose the key show its quality for a tonal key and its accidentals for an
// atonal one, from the moment they open and after every choice.
TEST_F(FixedPanelsTest, AnAtonalKeyShowsTheAccidentalsRowOfTheNoteAndKeyboardPanelsInsteadOfTheQuality) {
    // Gives the scene one piece and selects it, so that the key chosen below has a piece to belong
    // to.
    state->piecesList.emplace_back();
    state->selectedPieceIndex = 0;
    // From the open settings window, as its buttons open the panels.
    ui->OpenSettingsPanel(false);
    Frames(2);
    struct Case {
        const char* panel;
        // The key set before the panel opens. The keyboard panel is tested from both a tonal and
        // an atonal start, because the rows have to be right without any choice being made.
        const char* keyAtOpening;
        std::function<FixedSettingsPanel*()> open;
        std::function<void()> close;
    } cases[] = {
        {"NoteSettings", "C", [this] { ui->NoteSettingsButtonAction(); return ui->NoteSettings.Get(); },
         [this] { ui->CloseNoteSettings(); }},
        {"KeyboardSettings", "C", [this] { ui->KeyboardSettingsButtonAction(); return ui->KeyboardSettings.Get(); },
         [this] { ui->CloseKeyboardSettings(); }},
        {"KeyboardSettings", "Atonal",
         [this] { ui->KeyboardSettingsButtonAction(); return ui->KeyboardSettings.Get(); },
         [this] { ui->CloseKeyboardSettings(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " opened on " + c.keyAtOpening);
        state->Key = c.keyAtOpening;
        FixedSettingsPanel* panel = c.open();
        Frames(3);
        ASSERT_TRUE(panel);
        NameButtonControl* key = panel->FindRow<NameButtonControl>("Key");
        NameButtonControl* quality = panel->FindRow<NameButtonControl>("KeyQuality");
        NameButtonControl* accidentals = panel->FindRow<NameButtonControl>("AtonalAccidentals");
        ASSERT_TRUE(key && quality && accidentals);
        // ShowPage is used for the search, so each step also checks that the tab shows its page.
        for (size_t page = 0; page < panel->Pages.size() && !key->gameObject()->activeInHierarchy(); ++page)
            ShowPage(*panel, int(page));
        ASSERT_TRUE(key->gameObject()->activeInHierarchy());
        const bool atonalAtOpening = std::string(c.keyAtOpening) == "Atonal";
        // Exactly one of the two rows is visible at a time. On "C" it is the quality, on "Atonal"
        // the accidentals.
        EXPECT_EQ(quality->gameObject()->activeInHierarchy(), !atonalAtOpening) << "as the panel opens";
        EXPECT_EQ(accidentals->gameObject()->activeInHierarchy(), atonalAtOpening) << "as the panel opens";
        // Atonal first and then D, so from a panel opened on C the rows change over and back
        // again. From one opened on Atonal the first choice keeps the key, and the rows have to
        // stay as they are.
        for (const char* chosen : {"Atonal", "D"}) {
            ScrollToSee(panel->gameObject(), key->gameObject());
            Click(key->ButtonComponent->gameObject());
            // Read anew on each pass, since the click before it opens the chooser again.
            ModalWindowScrollSelection* chooser = ui->ModalWindowScrollSelection.Get();
            ASSERT_TRUE(chooser);
            Frames(3);
            ASSERT_TRUE(SelectChooserRow(*chooser, chosen));
            // Selecting a row isn't enough; the choice is stored when OK is clicked.
            Click(chooser->modalWindowScrollerOkButton->gameObject());
            Frames(3);
            const bool atonal = std::string(chosen) == "Atonal";
            EXPECT_EQ(state->Key, chosen);
            EXPECT_EQ(key->ButtonText->text, chosen);
            EXPECT_EQ(quality->gameObject()->activeInHierarchy(), !atonal) << chosen;
            EXPECT_EQ(accidentals->gameObject()->activeInHierarchy(), atonal) << chosen;
            DrawCanvasShot(1280, 720, std::string(c.panel) + "-key-" + chosen);
        }
        c.close();
        Frames(2);
    }
}

// The phone panels' file choosers assign the chosen file without an undo step; with no row chosen
// the texture and saber choosers close, and the background chooser stays open for a choice.
TEST_F(FixedPanelsTest, ThePhoneFileChoosersConfirmWithoutAnUndoStepAndTheBackgroundOneWaitsForARow) {
    // The scene gets one selected piece, and the three features that use the files are switched on
    // before the first panel opens.
    state->piecesList.emplace_back().Title = "Chosen";
    state->selectedPieceIndex = 0;
    state->NoteTextureOn = state->KeyboardSaberOn = state->BackgroundOn = true;
    media->noteTextureFiles = {{"stone.png", ""}, {"wood.jpg", ""}};
    media->saberVideoFiles = {{"Saber Preset 1.mp4", ""}, {"Saber Preset 2.mp4", ""}};
    media->backgroundFiles = {{"sky.png", ""}, {"sea.png", ""}};
    struct Case {
        const char* panel;
        const char* variable;
        std::string SceneSingleton::*stored;
        const char* chosen;
        // What OK does when no row is selected: false means the chooser closes, true that it waits
        // for a choice.
        bool staysOpenWithoutRow;
    } cases[] = {{"NoteTextureSettings", "NoteTextureFile", &SceneSingleton::NoteTextureFile, "wood.jpg", false},
                 {"SaberSettings", "SaberVideoFile", &SceneSingleton::SaberVideoFile, "Saber Preset 2.mp4", false},
                 {"BackgroundSettings", "BackgroundFile", &SceneSingleton::BackgroundFile, "sea.png", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        (*state).*c.stored = "none of the rows";
        // Records the present state first, then counts the steps. A step added by the chooser
        // would make the history longer than this count.
        state->AddUndoState();
        const size_t undoSteps = state->undoHistory.size();

        // Confirm with no row chosen.
        ModalWindowScrollSelection& unchosen = OpenFileChooser(c.panel, c.variable);
        // The stored name matches no row, so nothing is preselected and the OK below really is a
        // confirmation without a choice.
        ASSERT_EQ(unchosen.modalWindowScrollerController->selectedIndex, -1);
        Click(unchosen.modalWindowScrollerOkButton->gameObject());
        Frames(30);
        // A chooser counts as open if it exists, is active and its window is switched on. All
        // three are needed, as a closed one may fail any of them.
        const bool open = ui->ModalWindowScrollSelection &&
                          ui->ModalWindowScrollSelection->gameObject()->activeInHierarchy() &&
                          ui->ModalWindowScrollSelectionPanel->GetComponent<WindowManager>()->isOn();
        EXPECT_EQ(open, c.staysOpenWithoutRow) << "Confirm with no row chosen";
        EXPECT_EQ((*state).*c.stored, "none of the rows");
        // The background chooser is still open here and has to be cancelled before its panel is
        // closed; the other two have closed already.
        if (open) Click(ui->ModalWindowScrollSelection->modalWindowScrollerCancelButton->gameObject());
        Frames(2);
        closePanel();
        Frames(2);

        // Confirm with a row chosen.
        ModalWindowScrollSelection& chooser = OpenFileChooser(c.panel, c.variable);
        ASSERT_TRUE(SelectChooserRow(chooser, c.chosen));
        Click(chooser.modalWindowScrollerOkButton->gameObject());
        Frames(3);
        EXPECT_EQ((*state).*c.stored, c.chosen);
        NameButtonControl* file = nullptr;
        // The row is searched for on the whole settings canvas and among shown rows alone. Finding
        // it proves that the panel is visible again after the chooser has gone.
        for (auto& row : ui->SettingsCanvas->GetComponentsInChildren<NameButtonControl>(false))
            if (row->VariableName == c.variable) file = row.Get();
        ASSERT_TRUE(file) << "the panel is shown again with its file row";
        EXPECT_EQ(file->ButtonText->text, c.chosen);
        // The file has changed by now, yet the history is as long as before the first chooser was
        // opened.
        EXPECT_EQ(state->undoHistory.size(), undoSteps) << "no undo step";
        closePanel();
        Frames(2);
    }
}

// The typed tempo changes two settings: the tempo itself and the override switch. Both start from
// other values, 120 and off.
TEST_F(FixedPanelsTest, ATempoTypedIntoTheMIDIPanelShowsTheOverrideSwitchOn) {
    state->TempoOverrideOn = false;
    state->TempoBPM = 120;
    ui->MIDISettingsButtonAction("Playback");
    Frames(3);
    ASSERT_TRUE(ui->MIDISettingsClass);
    MIDISettingsClass& panel = *ui->MIDISettingsClass;
    SwitchControl* override = panel.FindRow<SwitchControl>("TempoOverrideOn");
    ASSERT_TRUE(override && override->gameObject()->activeInHierarchy());
    EXPECT_FALSE(override->SwitchComponent->isOn());
    ASSERT_TRUE(panel.TempoBPMValueText);
    Type(*panel.TempoBPMValueText, "90");
    EXPECT_FLOAT_EQ(state->TempoBPM, 90);
    EXPECT_TRUE(state->TempoOverrideOn) << "a tempo of one's own overrides the file's";
    // Nothing calls SetControls after the typing, so the switch can show On here only if the typed
    // tempo refreshed it.
    EXPECT_TRUE(override->SwitchComponent->isOn()) << "the panel shows the override on";
    DrawCanvasShot(1280, 720, "fixed-MIDISettings-tempo-typed");
}

TEST_F(FixedPanelsTest, ThePhoneFileChoosersImportFileOpensTheGalleryOfTheirKind) {
    int requests = 0;
    // Keeps the callback of the last request, which leaves the request unanswered until the test
    // calls it. The state while a pick is under way can be checked in between.
    FileDialogs::Done pending;
    // Takes the place of the real dialog: it counts the requests and stores the callback. The
    // lambda holds the test's locals by reference, so it must be removed before they go out of
    // scope, which the last line of the test does.
    FileDialogs::SetPresenter([&](const FileDialogRequest&, FileDialogs::Done done) {
        ++requests;
        pending = std::move(done);
    });
    struct Case {
        const char* panel;
        const char* variable;
        const char* purpose;
    } cases[] = {{"NoteTextureSettings", "NoteTextureFile", "NoteTexture"},
                 {"SaberSettings", "SaberVideoFile", "SaberVideo"},
                 {"BackgroundSettings", "BackgroundFile", "Background"}};
    for (const Case& c : cases) {
        ModalWindowScrollSelection& chooser = OpenFileChooser(c.panel, c.variable);
        // The requests are counted across all the cases, so each one compares with the count just
        // before its own click.
        const int before = requests;
        Click(chooser.modalWindowScrollerButton3->gameObject());
        ASSERT_EQ(requests, before + 1) << c.panel << ": Import File opens the gallery";
        // The type is set while the request is open and tells which kind of file the pick would
        // be.
        EXPECT_EQ(ui->galleryImportType, c.purpose) << "the pick is imported as its kind";
        // Moved out before it is called, so `pending` no longer holds the callback while it runs.
        FileDialogs::Done cancel = std::move(pending);
        cancel({});  // nothing picked: nothing is imported
        Frames(2);
        // A cancelled pick has to clear the type too, or it would still stand when the next
        // request comes.
        EXPECT_EQ(ui->galleryImportType, "");
        CloseFileChooser();
    }
    FileDialogs::SetPresenter(nullptr);
}

}  // namespace
