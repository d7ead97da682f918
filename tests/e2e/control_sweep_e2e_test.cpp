// Every panel of both layouts opened as a user opens it, each of its choice controls, switches and
// sliders operated once through the UI event system, then the program's own frame loop run until it
// draws no more (the frames have run out). What the window then shows is checked against what is in
// force: a segmented control's highlight drawn on the chosen segment, a switch's track lit and its
// knob at the end its state gives, a slider's handle where its value puts it, each bound row agreeing
// with its setting; the settings window or a way back stays on screen, and the step checks hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/FixedSettingsPanel.h"
#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/ModalWindowAlert.h"

namespace {

// A panel of the sweep: how a user brings it up, and the object under which its controls lie.
struct Panel {
    const char* name;
    bool touch;                       // the touch layout's
    std::vector<const char*> clicks;  // shown objects clicked in turn to open it
    const char* root;                 // the shown object that holds its controls ("-": the open panel)
};

// Controls a sweep leaves alone, each for a reason of its own.
const std::set<std::string> kLeftAlone = {
    "UI Mode Control",  // changes the layout: the touch rows reach the other layout by it
    "PlaybackSlider",   // the playback bar's time, swept by the playback journeys
    "PlaybackSliderPlayer",
};

// A child's name, with its place among the siblings of the same name after '#' when it has such
// siblings (a panel's groups share one name).
std::string Step(Transform* t) {
    const std::string& name = t->gameObject()->name;
    Transform* parent = t->parent();
    if (!parent) return name;
    int same = 0, place = 0;
    for (Transform* c : parent->children()) {
        if (c == t) place = same;
        if (c->gameObject()->name == name) ++same;
    }
    return same > 1 ? name + "#" + std::to_string(place) : name;
}
std::string PathBelow(GameObject* go, GameObject* root) {
    std::string path = Step(go->transform());
    for (Transform* t = go->transform()->parent(); t && t->gameObject() != root; t = t->parent())
        path = Step(t) + "/" + path;
    return path;
}
// The object at such a path below `root`, or none.
GameObject* AtPath(GameObject* root, const std::string& path) {
    Transform* t = root->transform();
    size_t from = 0;
    while (t && from <= path.size()) {
        const size_t slash = path.find('/', from);
        std::string step = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        int place = 0;
        if (const size_t hash = step.rfind('#'); hash != std::string::npos) {
            place = std::stoi(step.substr(hash + 1));
            step.resize(hash);
        }
        Transform* next = nullptr;
        for (Transform* c : t->children())
            if (c->gameObject()->name == step && place-- == 0) {
                next = c;
                break;
            }
        t = next;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return t ? t->gameObject() : nullptr;
}

enum class Kind { Segmented, Switch, Slider };

struct Found {
    Kind kind;
    std::string path;  // below the panel's root
};

// The swept controls shown under `root`, from the last laid out to the first: a group's master switch
// (first in its group) hides the rows below it, so it is operated after them.
std::vector<Found> ControlsUnder(GameObject* root) {
    std::vector<Found> found;
    std::function<void(Transform*)> visit = [&](Transform* t) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy() || kLeftAlone.count(go->name)) return;
        if (go->GetComponent<SegmentedControl>()) {
            found.push_back({Kind::Segmented, PathBelow(go, root)});
            return;  // its segments are its own
        }
        if (go->GetComponent<Switch>()) found.push_back({Kind::Switch, PathBelow(go, root)});
        else if (go->GetComponent<Slider>()) found.push_back({Kind::Slider, PathBelow(go, root)});
        for (Transform* child : t->children()) visit(child);
    };
    for (Transform* child : root->transform()->children()) visit(child);
    std::reverse(found.begin(), found.end());
    return found;
}

// The window's pixels inside `r` (window coordinates, y up), shrunk by `inset` of its size.
template <class Test>
long CountInside(const Image& frame, Rect r, float inset, Test test) {
    const float dx = r.width * inset, dy = r.height * inset;
    long n = 0;
    for (int y = std::max(0, int(r.y + dy)); y < std::min(frame.height, int(r.yMax() - dy)); ++y)
        for (int x = std::max(0, int(r.x + dx)); x < std::min(frame.width, int(r.xMax() - dx)); ++x)
            if (test(frame.At(x, frame.height - 1 - y))) ++n;
    return n;
}
long AreaInside(Rect r, float inset) {
    return std::max(1L, long(r.width * (1 - 2 * inset)) * long(r.height * (1 - 2 * inset)));
}

// The blue of a chosen segment's highlight or a lit switch track, as drawn over the dark panel (the
// labels of the segments not chosen are drawn in the same blue, over a small share of their area).
bool Lit(const uint8_t* c) { return c[2] > 140 && c[2] - c[0] > 80; }

class ControlSweep : public SceneHarness, public testing::WithParamInterface<Panel> {
  protected:
    // The program's loop, a sixtieth of a second a frame, until it has drawn no whole picture for a
    // half a second (the saber band's video and the note texture's go on being drawn where they lie), or
    // for a second where a layer moves the whole picture by itself.
    static long WholeFramesDrawn() { return FramesDrawnByLoop() - BandFramesDrawnByLoop(); }
    void RunOutFrames() {
        long last = WholeFramesDrawn(), quiet = 0, frames = 0;
        RunFrameLoop(*window_, 0, {}, [&] {
            const long drawn = WholeFramesDrawn();
            quiet = drawn == last ? quiet + 1 : 0;
            last = drawn;
            return quiet >= 30 || ++frames > 60;
        });
    }

    // Alerts a control raised (a device that is missing, a choice that needs a restart) are read
    // and closed by their first button, as a user would.
    void CloseAlerts(const std::string& after) {
        for (int i = 0; i < 3; ++i) {
            GameObject* panel = UIManager::Instance->ModalWindowAlertPanel.Get();
            if (!panel || !panel->activeInHierarchy()) return;
            ModalWindowAlert& alert = *UIManager::Instance->ModalWindowAlert;
            alerts << after << ": \"" << alert.modalWindowTitle->text << "\"\n";
            Button* way = nullptr;
            for (const Handle<Button>& b : {alert.modalWindowOkButton, alert.modalWindowCancelButton,
                                            alert.modalWindowButton2})
                if (!way && b && b->gameObject()->activeInHierarchy()) way = b.Get();
            ASSERT_NE(way, nullptr) << "an alert with no button after " << after;
            Click(way->gameObject());
            Frame(40);
        }
    }

    GameObject* Root(const Panel& p) {
        GameObject* root = FindShown(p.root);
        if (root) return root;
        // A dynamic panel is named for its category; the hub keeps the open one. A touch panel is
        // the one shown.
        if (!p.touch) {
            auto panel = UIManager::Instance->DynamicSettingsPanelClass;
            return panel && panel->gameObject()->activeInHierarchy() ? panel->gameObject() : nullptr;
        }
        if (FixedSettingsPanel* panel = ShownTouchPanel()) return panel->gameObject();
        return nullptr;
    }
    static FixedSettingsPanel* ShownTouchPanel() {
        FixedSettingsPanel* found = nullptr;
        std::function<void(Transform*)> visit = [&](Transform* t) {
            if (found || !t->gameObject()->activeInHierarchy()) return;
            if (auto panel = t->gameObject()->GetComponent<FixedSettingsPanel>()) {
                found = panel.Get();
                return;
            }
            for (Transform* child : t->children()) visit(child);
        };
        for (const Handle<GameObject>& root : RootObjects())
            if (root) visit(root->transform());
        return found;
    }

    void Open(const Panel& p) {
        for (const char* click : p.clicks) {
            ClickShown(click, 3);
            CloseAlerts(click);
        }
        Frame(20);
    }

    // One control operated: a segment other than the chosen one, a switch flipped, a slider dragged
    // to the far side of its track.
    void Operate(const Found& f, GameObject* go) {
        ScrollIntoView(*go);
        Canvas::ForceUpdateCanvases();
        if (f.kind == Kind::Segmented) {
            SegmentedControl& c = *go->GetComponent<SegmentedControl>();
            ASSERT_GT(c.segments.size(), 1u) << f.path;
            const size_t next = (size_t(std::max(c.selectedSegment, 0)) + 1) % c.segments.size();
            Click(c.segments[next]->gameObject());
        } else if (f.kind == Kind::Switch) {
            Click(go);
        } else {
            Slider& s = *go->GetComponent<Slider>();
            const Rect r = GetRect(go)->WorldRect();
            const float from = (s.value() - s.minValue()) / std::max(1e-6f, s.maxValue() - s.minValue());
            const float to = from < 0.5f ? 0.8f : 0.2f;
            const Rect handle = s.handleRect ? s.handleRect->WorldRect() : Rect{r.x + r.width * from, r.y, 0, r.height};
            Drag({handle.x + handle.width / 2, r.y + r.height / 2}, {r.x + r.width * to, r.y + r.height / 2});
        }
    }

    // What the window shows of the control, against its own state and the setting it is bound to;
    // "" when they agree.
    std::string DrawnWrong(const Found& f, GameObject* go, const Image& frame) {
        std::ostringstream out;
        if (f.kind == Kind::Segmented) {
            SegmentedControl& c = *go->GetComponent<SegmentedControl>();
            const int chosen = c.selectedSegment;
            if (auto row = go->GetComponentInParent<DynamicSegmentedControl>()) {
                const Value inForce = row->GetCurrentVariableValue();
                for (size_t i = 0; i < row->SegmentValues.size(); ++i)
                    if (row->SegmentValues[i] == inForce && int(i) != chosen)
                        out << "segment " << chosen << " chosen, the setting holds segment " << i << "'s value; ";
            }
            // The chosen segment lies under the highlight; the others show only their titles or
            // icons, which may be drawn in the same blue.
            std::vector<float> lit(c.segments.size(), 0);
            for (size_t i = 0; i < c.segments.size(); ++i) {
                const Rect r = GetRect(c.segments[i]->gameObject())->WorldRect();
                lit[i] = float(CountInside(frame, r, 0.2f, Lit)) / float(AreaInside(r, 0.2f));
            }
            const float chosenLit = chosen >= 0 && chosen < int(lit.size()) ? lit[size_t(chosen)] : 0;
            if (chosenLit < 0.6f)
                out << "the chosen segment " << chosen << " is lit over " << int(chosenLit * 100) << "% only; ";
            for (size_t i = 0; i < lit.size(); ++i)
                if (int(i) != chosen && lit[i] >= chosenLit)
                    out << "segment " << i << " (not chosen) is lit over " << int(lit[i] * 100) << "%; ";
        } else if (f.kind == Kind::Switch) {
            Switch& s = *go->GetComponent<Switch>();
            if (auto row = go->GetComponentInParent<SwitchControl>())
                if (row->GetCurrentVariableValue() != s.isOn())
                    out << "the switch shows " << s.isOn() << ", the setting holds " << !s.isOn() << "; ";
            if (s.track) {
                const Rect r = GetRect(s.track->gameObject())->WorldRect();
                const float lit = float(CountInside(frame, r, 0.1f, Lit)) /
                                  float(AreaInside(r, 0.1f));
                if (s.isOn() && lit < 0.4f) out << "on, but its track is lit over " << int(lit * 100) << "% only; ";
                if (!s.isOn() && lit > 0.1f) out << "off, but its track is lit over " << int(lit * 100) << "%; ";
                if (s.knob) {
                    const Rect k = s.knob->WorldRect();
                    const float centre = k.x + k.width / 2, mid = r.x + r.width / 2;
                    if (s.isOn() != (centre > mid)) out << "its knob sits at the " << (centre > mid ? "on" : "off") << " end; ";
                }
            }
        } else {
            Slider& s = *go->GetComponent<Slider>();
            if (auto row = go->GetComponentInParent<SliderControl>())
                if (std::abs(row->ShownValue() - s.value()) > 1e-3f * std::max(1.0f, std::abs(s.value())))
                    out << "the slider shows " << s.value() << ", the setting gives " << row->ShownValue() << "; ";
            if (s.handleRect) {
                const Rect r = GetRect(go)->WorldRect(), h = s.handleRect->WorldRect();
                const float fraction = (s.value() - s.minValue()) / std::max(1e-6f, s.maxValue() - s.minValue());
                const float want = r.x + r.width * std::clamp(fraction, 0.0f, 1.0f);
                if (std::abs(h.x + h.width / 2 - want) > std::max(4.0f, h.width))
                    out << "its handle is drawn at x " << h.x + h.width / 2 << ", its value puts it at " << want << "; ";
            }
        }
        return out.str();
    }

    void SetUp() override {
        SceneHarness::SetUp();
        if (const char* dir = std::getenv("TONELUME_UI_SHOTS")) std::filesystem::create_directories(dir);
    }

    std::ostringstream alerts;
};

TEST_P(ControlSweep, EachControlShowsTheValueInForceOnceTheFramesRunOut) {
    const Panel& p = GetParam();
    StartProgram();
    StepClockEveryFrame(1.0 / 60);
    if (p.touch) {
        ClickShown("SettingsAdvancedTabButton", 3);
        GameObject* layout = ShownInView("UI Mode Control");
        ASSERT_NE(layout, nullptr);
        Click(layout->GetComponent<SegmentedControl>()->segments[0]->gameObject());
        Frame(20);
        ASSERT_FALSE(scene->UseDesktopUI) << "the layout control chose the touch layout";
    }
    Open(p);
    ASSERT_NE(Root(p), nullptr) << "the panel did not open";
    // A touch panel's pages, each chosen on its tab bar as a user chooses it.
    FixedSettingsPanel* touch = p.touch ? ShownTouchPanel() : nullptr;
    const int pages = touch && touch->TabControl ? int(touch->TabControl->segments.size()) : 1;

    std::ostringstream faults;
    int operated = 0;
    size_t swept = 0;
    for (int page = 0; page < pages; ++page) {
        if (pages > 1) {
            SCOPED_TRACE("page " + std::to_string(page));
            touch = ShownTouchPanel();
            ASSERT_NE(touch, nullptr) << "the touch panel closed";
            Click(touch->TabControl->segments[size_t(page)]->gameObject());
            Frame(20);
        }
        const std::vector<Found> controls = ControlsUnder(Root(p));
        ASSERT_FALSE(controls.empty()) << "page " << page << " shows no control";
        swept += controls.size();
        for (const Found& f : controls) {
            SCOPED_TRACE(f.path);
            GameObject* root = Root(p);
            if (!root) {
                Open(p);  // a control may close its panel (a choice that opens another window)
                root = Root(p);
                ASSERT_NE(root, nullptr) << "the panel could not be opened again";
            }
            GameObject* go = AtPath(root, f.path);
            if (!go || !go->activeInHierarchy()) continue;  // hidden by an earlier choice
            // The tab bar is operated by the page loop.
            if (pages > 1 && go->GetComponent<SegmentedControl>() == ShownTouchPanel()->TabControl) continue;
            Operate(f, go);
            CloseAlerts(f.path);
            RunOutFrames();
            CheckStep("the frames after \"" + f.path + "\"");
            root = Root(p);
            go = root ? AtPath(root, f.path) : nullptr;
            if (!go || !go->activeInHierarchy()) continue;  // its panel was rebuilt for the choice
            ++operated;
            const Image frame = ReadWindow();
            if (const std::string wrong = DrawnWrong(f, go, frame); !wrong.empty()) {
                faults << f.path << ": " << wrong << "\n";
                KeepShot(frame, std::string("sweep-") + p.name + "-" + go->name);
            }
        }
    }
    EXPECT_EQ(faults.str(), "") << "alerts on the way:\n" << alerts.str();
    EXPECT_GT(operated, 0);
    std::cout << p.name << ": " << operated << " of " << swept << " controls operated over " << pages
              << " page(s)\n";
    // A way back: the settings window stays, or its close and back buttons do.
    EXPECT_EQ(step_checks::NoControlsShown(), "");
}

const char* const kSide = "SettingsAdvancedTabButton";
const Panel kPanels[] = {
    {"ColorTab", false, {"ColorButton"}, "SettingsColorTabPanelDesktop"},
    {"VisualTab", false, {"VisualSettingsButton"}, "SettingsVisualTabPanelDesktop"},
    {"InputTab", false, {"InputButton"}, "SettingsInputTabPanelDesktop"},
    {"AdvancedTab", false, {kSide}, "SettingsAdvancedTabPanelDesktop"},
    {"PlayerTab", false, {"PlayerButton"}, "SettingsPlayerTabPanelDesktop"},
    {"NotePanel", false, {"VisualSettingsButton", "NoteSettingsButton"}, "-"},
    {"TexturePanel", false, {"VisualSettingsButton", "NoteTextureSettingsButton"}, "-"},
    {"KeyboardPanel", false, {"VisualSettingsButton", "KeyboardSettingsButton"}, "-"},
    {"GlowPanel", false, {"VisualSettingsButton", "GlowSettingsButton"}, "-"},
    {"LightPanel", false, {"VisualSettingsButton", "LightSettingsButton"}, "-"},
    {"ParticlePanel", false, {"VisualSettingsButton", "ParticleSettingsButton"}, "-"},
    {"SaberPanel", false, {"VisualSettingsButton", "SaberSettingsButton"}, "-"},
    {"BackgroundPanel", false, {"VisualSettingsButton", "BackgroundSettingsButton"}, "-"},
    {"VideoPanel", false, {"VisualSettingsButton", "VideoSettingsButton"}, "-"},
    {"MIDIPanel", false, {"PlayerButton", "MIDISettingsButton"}, "-"},
    {"AudioPanel", false, {"PlayerButton", "AudioSettingsButton"}, "-"},
    {"CameraPanel", false, {"InputButton", "CameraSettingsButton"}, "-"},
    {"PresetGallery", false, {"VisualSettingsButton", "PresetsGalleryButton"}, "PresetGallery"},
    {"CreateVideo", false, {"CreateVideoButton"}, "CreateVideoPanel"},
    {"CreateVideoSettings", false, {"CreateVideoButton", "CreateVideoPanel/Buttons/SettingsButton"}, "CreateVideoSettings"},
    {"TouchNote", true, {"VisualSettingsButton", "NoteSettingsButton"}, "-"},
    {"TouchTexture", true, {"VisualSettingsButton", "NoteTextureSettingsButton"}, "-"},
    {"TouchKeyboard", true, {"VisualSettingsButton", "KeyboardSettingsButton"}, "-"},
    {"TouchGlow", true, {"VisualSettingsButton", "GlowSettingsButton"}, "-"},
    {"TouchLight", true, {"VisualSettingsButton", "LightSettingsButton"}, "-"},
    {"TouchParticle", true, {"VisualSettingsButton", "ParticleSettingsButton"}, "-"},
    {"TouchSaber", true, {"VisualSettingsButton", "SaberSettingsButton"}, "-"},
    {"TouchBackground", true, {"VisualSettingsButton", "BackgroundSettingsButton"}, "-"},
    {"TouchVideo", true, {"VisualSettingsButton", "VideoSettingsButton"}, "-"},
    {"TouchMIDI", true, {"PlayerButton", "MIDISettingsButton"}, "-"},
    {"TouchCamera", true, {"InputButton", "CameraSettingsButton"}, "-"},
};

INSTANTIATE_TEST_SUITE_P(Panels, ControlSweep, testing::ValuesIn(kPanels),
                         [](const testing::TestParamInfo<Panel>& info) { return std::string(info.param.name); });

}  // namespace
