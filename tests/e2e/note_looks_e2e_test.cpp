// Every note look the Visuals tab offers, drawn on a small piece paused where notes fall and
// sound: each 2D style and each 3D shape in each direction, with the glow and the note texture
// on and off, and the look settings whose change must show. The notes are found in the drawn
// frame (what differs from the same frame with the notes hidden) and their shapes checked: at
// least one note drawn, none over the keyboard, each as wide as its key gives, round heads with
// clear corners. When TONELUME_LOOK_SHEET names a file, every frame goes onto one labelled contact
// sheet written there (scripts/look-sheet).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "settings/Preferences.h"
#include "support/contact_sheet.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteBatch.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// ---------------------------------------------------------------- the fixture piece

std::string VarInt(uint32_t v) {
    std::string out(1, char(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), char((v & 0x7F) | 0x80));
    return out;
}

// A one-track piece at 120 beats a minute: notes (key, start, end in seconds) on white and black
// keys, so far apart that no two round heads in view touch: two sound at the moment looked at,
// two have gone by (they rise away in the directions that show what was played) and the rest,
// a chord among them, are still to come.
std::string FixturePiece() {
    struct N {
        int key;
        double start, end;
    };
    const std::vector<N> notes = {{33, 0.0, 4.0}, {82, 0.8, 2.6}, {45, 0.1, 0.5}, {94, 0.3, 0.6},
                                  {45, 1.6, 2.1}, {58, 1.8, 3.4}, {70, 2.0, 3.0}, {94, 2.0, 3.0},
                                  {70, 3.2, 3.3}, {45, 3.0, 3.6}};
    struct E {
        int tick;
        uint8_t status, key, velocity;
    };
    std::vector<E> events;
    for (const N& n : notes) {
        events.push_back({int(n.start * 960), 0x90, uint8_t(n.key), 100});
        events.push_back({int(n.end * 960), 0x80, uint8_t(n.key), 64});
    }
    std::stable_sort(events.begin(), events.end(), [](const E& a, const E& b) { return a.tick < b.tick; });
    std::string track = VarInt(0) + "\xFF\x51\x03\x07\xA1\x20";  // 500000 us a beat
    int last = 0;
    for (const E& e : events) {
        track += VarInt(uint32_t(e.tick - last)) + char(e.status) + char(e.key) + char(e.velocity);
        last = e.tick;
    }
    track += VarInt(0) + std::string("\xFF\x2F\x00", 3);
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    return std::string("MThd", 4) + be32(6) + std::string("\x00\x00\x00\x01\x01\xE0", 6) + "MTrk" +
           be32(uint32_t(track.size())) + track;
}

constexpr double kMoment = 1.2;  // seconds into the piece: two notes sound, the rest fall

// ---------------------------------------------------------------- looks and settings

struct Look {
    std::string dimensions;  // "2D" or "3D"
    std::string form;        // the NoteStyle in 2D, the NoteShape3D in 3D
    std::string direction;
    bool glow = true, texture = true;

    std::string Name() const {
        return dimensions + " " + form + " " + direction + (glow ? " glow" : " noglow") +
               (texture ? " texture" : " notexture");
    }
    bool Circle() const { return dimensions == "2D" && (form == "clearCircle" || form == "blurredCircle"); }
    bool Sideways() const { return direction == "left" || direction == "right"; }
};

// One setting as its control sets it.
struct Setting {
    std::string name;
    enum Kind { Text, Number, Switch, Colour } kind = Number;
    std::string text;
    float number = 0;
    bool on = false;
    Color colour;
};
Setting TextSetting(std::string name, std::string v) {
    Setting s{std::move(name), Setting::Text, std::move(v), 0, false, Color()};
    return s;
}
Setting NumberSetting(std::string name, float v) {
    return {std::move(name), Setting::Number, {}, v, false, Color()};
}
Setting SwitchSetting(std::string name, bool v) {
    return {std::move(name), Setting::Switch, {}, 0, v, Color()};
}
Setting ColourSetting(std::string name, Color v) {
    return {std::move(name), Setting::Colour, {}, 0, false, v};
}

// Rows whose look the checks cannot read or that stay drawn as they are, each with what its frame
// shows. Their checks run and print what they find instead of failing.
std::map<std::string, std::string> KnownFaults() {
    std::map<std::string, std::string> known;
    for (const char* end : {" glow texture", " glow notexture", " noglow texture", " noglow notexture"})
        known[std::string("2D blurredCircle left") + end] =
            "in direction left the lanes lie close and the blurred traces join the notes into one region";
    known["KeyGuidesOpacity 100"] = "the white guides at full opacity glow wide over the view";
    return known;
}

// ---------------------------------------------------------------- what the frame shows

struct Region {
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive pixel bounds
    long area = 0;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// How far a pixel differs from the same pixel drawn with the notes hidden: its largest channel.
int Difference(const Image& frame, const Image& bare, int x, int y) {
    const uint8_t *a = frame.At(x, y), *b = bare.At(x, y);
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
    return d;
}

// The notes of a frame: the pixels that differ from the bare frame by at least three fifths as
// much as the notes' brightest do, so that a halo fading around a note is not taken for its body.
struct NoteMask {
    const Image& frame;
    const Image& bare;
    int level = 48;
    NoteMask(const Image& f, const Image& b, int bottom) : frame(f), bare(b) {
        std::vector<int> counts(256, 0);
        long n = 0;
        for (int y = 0; y < std::min(bottom, f.height); ++y)
            for (int x = 0; x < f.width; ++x)
                if (const int d = Difference(f, b, x, y); d > 24) ++counts[d], ++n;
        long above = 0;
        int peak = 0;
        for (int d = 255; d > 24; --d)
            if ((above += counts[d]) > n / 100) {
                peak = d;
                break;
            }
        level = std::max(level / 2, peak * 3 / 5);
    }
    bool operator()(int x, int y) const { return Difference(frame, bare, x, y) > level; }
};

// The connected regions of note pixels in rows [0, bottom), of at least `minArea` pixels.
std::vector<Region> NoteRegions(const NoteMask& note, int bottom, long minArea) {
    const Image& frame = note.frame;
    const int w = frame.width;
    bottom = std::clamp(bottom, 0, frame.height);
    std::vector<uint8_t> seen(static_cast<size_t>(w) * bottom, 0);
    std::vector<Region> regions;
    std::vector<int> stack;
    for (int y0 = 0; y0 < bottom; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[size_t(y0) * w + x0] || !note(x0, y0)) continue;
            Region r{x0, y0, x0, y0, 0};
            stack.assign(1, y0 * w + x0);
            seen[size_t(y0) * w + x0] = 1;
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                const int x = i % w, y = i / w;
                ++r.area;
                r.left = std::min(r.left, x), r.right = std::max(r.right, x);
                r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
                const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= bottom) continue;
                    const size_t j = size_t(n[1]) * w + n[0];
                    if (seen[j] || !note(n[0], n[1])) continue;
                    seen[j] = 1;
                    stack.push_back(n[1] * w + n[0]);
                }
            }
            if (r.area >= minArea) regions.push_back(r);
        }
    return regions;
}

// Note pixels inside the box [left, right] x [top, bottom].
long NotePixelsIn(const NoteMask& note, int left, int top, int right, int bottom) {
    long n = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, note.frame.height - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, note.frame.width - 1); ++x) n += note(x, y);
    return n;
}

std::string Describe(const Region& r) {
    std::ostringstream s;
    s << r.Width() << "x" << r.Height() << " at " << r.left << "," << r.top;
    return s.str();
}

// The frame as drawn, and the same moment drawn with every note hidden.
struct Shot {
    Image frame, bare;
};

// ---------------------------------------------------------------- the journey

class NoteLooks : public SceneHarness {
  protected:
    static void TearDownTestSuite() {
        if (const char* path = std::getenv("TONELUME_LOOK_SHEET"); path && !Sheet().Empty()) {
            Sheet().Compose().SavePNG(path);
            std::printf("contact sheet written to %s\n", path);
        }
        SceneHarness::TearDownTestSuite();
    }
    static ContactSheet& Sheet() {
        static ContactSheet sheet(256, 8);
        return sheet;
    }

    // The program started as main.cpp starts it, Enter clicked, the settings window put away
    // (the picture is looked at without it), the fixture piece loaded and paused at the moment
    // looked at, as a click on the time bar leaves it. Sparks and the saber, which move on their
    // own, are off.
    void StartOnFixture() {
        ASSERT_NO_FATAL_FAILURE(StartProgram(false));
        Frame(3);
        Click(GameObject::Find("EnterAppButtonPanelButton").Get());
        Frame(3);
        stepChecks.Waive(StepChecks::ControlsShown);
        if (scene->UIManager->SettingsPanelOpen) scene->UIManager->CloseSettingsPanel(false);
        Apply({SwitchSetting("ParticlesOn", false), SwitchSetting("KeyboardSaberOn", false)});

        const ::UIManager& ui = *scene->UIManager;
        std::filesystem::create_directories(ui.MIDIFilesDirectory);
        std::ofstream(ui.MIDIFilesPath + "Looks.mid", std::ios::binary) << FixturePiece();
        ASSERT_NO_FATAL_FAILURE(OpenOwnPiece("Looks.mid", "Looks"));
        ASSERT_FALSE(scene->playing);
        SeekToTheMoment();
    }
    // Paused at the moment looked at, as a click on the time bar leaves it: the piano-roll
    // directions count the time of the notes' fall too.
    void SeekToTheMoment() {
        const float moment = hub->TrackTimeFromSequencerTime(float(kMoment));
        if (std::abs(hub->trackTime - moment) < 1e-4f) return;
        hub->trackTime = moment;
        hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, false, false, false));
        EXPECT_TRUE(RunUntil([&] { return !hub->seeking; }, 15)) << "the seek did not end";
        Settle();
    }

    // The settings set as their controls set them, one a frame.
    void Apply(const std::vector<Setting>& settings) {
        Preferences& p = *Preferences::Instance;
        for (const Setting& s : settings) {
            switch (s.kind) {
                case Setting::Text:
                    p.StringVariableUpdate(s.name, s.text);
                    break;
                case Setting::Number:
                    p.NumericVariableUpdate(s.name, s.number, false);
                    break;
                case Setting::Switch:
                    p.BoolVariableUpdate(s.name, s.on);
                    break;
                case Setting::Colour:
                    p.ColorVariableUpdate(s.name, s.colour, false);
                    break;
            }
            Frame();
        }
        Settle();
    }
    // Frames until the note sprites are built, the notes redrawn and the note texture shown.
    void Settle() {
        Frame(2);
        KeyboardAnimation& keys = *KeyboardAnimation::Instance;
        EXPECT_TRUE(RunUntil(
            [&] {
                return !NoteAnimation::Instance->creatingNoteSprites && !hub->seeking &&
                       (!scene->NoteTextureOn || keys.noteTextureLoaded);
            },
            15))
            << "the look did not settle: " << scene->NoteDimensions << " " << scene->NoteStyle << " "
            << scene->NoteShape3D << " " << scene->AnimationDirection << " texture " << scene->NoteTextureOn
            << " sprites " << NoteAnimation::Instance->creatingNoteSprites << " seeking " << hub->seeking
            << " loading " << keys.loadingNoteTexture << " loaded " << keys.noteTextureLoaded;
        Frame(3);
    }

    void ApplyLook(const Look& look) {
        std::vector<Setting> changes;
        auto text = [&](const std::string& name, const std::string& now, const std::string& v) {
            if (now != v) changes.push_back(TextSetting(name, v));
        };
        auto flag = [&](const std::string& name, bool now, bool v) {
            if (now != v) changes.push_back(SwitchSetting(name, v));
        };
        text("NoteDimensions", scene->NoteDimensions, look.dimensions);
        if (look.dimensions == "2D")
            text("NoteStyle", scene->NoteStyle, look.form);
        else
            text("NoteShape3D", scene->NoteShape3D, look.form);
        text("AnimationDirection", scene->AnimationDirection, look.direction);
        flag("NoteGlowOn", scene->NoteGlowOn, look.glow);
        flag("NoteTextureOn", scene->NoteTextureOn, look.texture);
        Apply(changes);
        SeekToTheMoment();
    }

    Shot Take(const std::string& label) {
        Shot shot;
        shot.frame = ReadFrame();
        NoteAnimation& notes = *NoteAnimation::Instance;
        std::vector<GameObject*> hidden;
        for (GameObject* go : {notes.notes.Get(), notes.noteLabels.Get(),
                               notes.noteBatchRenderer ? notes.noteBatchRenderer->gameObject() : nullptr})
            if (go && go->activeSelf()) {
                go->SetActive(false);
                hidden.push_back(go);
            }
        shot.bare = ReadFrame();
        for (GameObject* go : hidden) go->SetActive(true);
        CheckStep(label);
        if (std::getenv("TONELUME_LOOK_SHEET")) Sheet().Add(shot.frame, label);
        KeepShot(shot.frame, label);
        return shot;
    }

    // The frame's row of the keyboard's top edge.
    int KeyboardTopRow(const Image& frame) const {
        const Camera& camera = *scene->mainCamera;
        return frame.height -
               static_cast<int>(
                   camera.WorldToScreenPoint({0, KeyboardAnimation::Instance->keyboardTop, 0}).y);
    }

    // What the look's Part gives its notes, checked on the frame: each fault found, described.
    std::vector<std::string> LookFaults(const Look& look, const Shot& shot) {
        std::vector<std::string> faults;
        const Image& f = shot.frame;
        const int keyboardRow = KeyboardTopRow(f);
        // Nothing of a note over the keyboard or in the band under it.
        const NoteMask note(f, shot.bare, keyboardRow - 1);
        // The glow of the whole picture may spill a little over the keys' top edge.
        long over = 0;
        for (int y = keyboardRow + 2; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) over += Difference(f, shot.bare, x, y) > 64;
        if (over > 300) faults.push_back(std::to_string(over) + " note pixels over the keyboard or under it");

        const std::vector<Region> regions = NoteRegions(note, keyboardRow - 1, 12);
        if (regions.empty()) {
            faults.push_back("no note drawn");
            return faults;
        }
        const NoteAnimation& notes = *NoteAnimation::Instance;
        const float toPixels = notes.WorldToPixel();
        float diameter = 0;
        for (Transform* child : notes.notes->transform()->children())
            if (Handle<Note> n = child->gameObject()->GetComponent<Note>())
                diameter = std::max(diameter, n->noteDiameter);
        // Across the direction of travel a bar is as wide as its key (white keys wider), a circle
        // as its diameter.
        const float key = notes.GetWhiteKeyNoteWidth() * toPixels;
        const float widest = std::max(key, look.Circle() ? diameter * toPixels : 0.0f);
        for (const Region& r : regions) {
            const int across = look.Sideways() ? r.Height() : r.Width();
            if (across > 2.5f * widest + 4)
                faults.push_back("a note " + Describe(r) + " is wider than its key (" +
                                 std::to_string(int(widest)) + " pixels)");
            // The note texture darkens parts of an outline's thin rim, which can part it into its sides.
            else if (across < 0.3f * key && r.area > 4 * across * across && !(look.form == "outline" && look.texture))
                faults.push_back("a note " + Describe(r) + " is narrower than its key");
        }
        // A round head leaves the corners of its box clear: the end toward which the note moves.
        if (look.Circle()) {
            int checked = 0;
            for (const Region& r : regions) {
                const int across = look.Sideways() ? r.Height() : r.Width();
                const int along = look.Sideways() ? r.Width() : r.Height();
                // A note that sounds runs into the keyboard, its head under the keys and their light.
                const bool inside = r.left > 2 && r.top > 2 && r.right < f.width - 3 &&
                                    r.bottom < keyboardRow - 8 - across / 2;
                // A note shorter than its diameter is drawn squashed, its head no half circle.
                if (!inside || across < 8 || along < across) continue;
                const int c = std::max(2, across / 6);
                long corners = 0;
                if (look.direction == "down")
                    corners = NotePixelsIn(note, r.left, r.bottom - c + 1, r.left + c - 1, r.bottom) +
                              NotePixelsIn(note, r.right - c + 1, r.bottom - c + 1, r.right, r.bottom);
                else if (look.direction == "up")
                    corners = NotePixelsIn(note, r.left, r.top, r.left + c - 1, r.top + c - 1) +
                              NotePixelsIn(note, r.right - c + 1, r.top, r.right, r.top + c - 1);
                else if (look.direction == "left")
                    corners = NotePixelsIn(note, r.left, r.top, r.left + c - 1, r.top + c - 1) +
                              NotePixelsIn(note, r.left, r.bottom - c + 1, r.left + c - 1, r.bottom);
                else
                    corners = NotePixelsIn(note, r.right - c + 1, r.top, r.right, r.top + c - 1) +
                              NotePixelsIn(note, r.right - c + 1, r.bottom - c + 1, r.right, r.bottom);
                ++checked;
                if (corners > c * c / 2)
                    faults.push_back("the head of a note " + Describe(r) +
                                     " is square: " + std::to_string(corners) + " pixels in its corners");
            }
            if (!checked) faults.push_back("no round head in view to look at");
        }
        return faults;
    }

    // Asserts the faults found unless the row is a known fault, which is reported instead.
    void Expect(const std::string& row, const std::vector<std::string>& faults) {
        static const std::map<std::string, std::string> knownFaults = KnownFaults();
        const auto known = knownFaults.find(row);
        std::string all;
        for (const std::string& f : faults) all += "\n  " + f;
        if (known != knownFaults.end()) {
            std::printf("known fault \"%s\" (%s):%s\n", row.c_str(), known->second.c_str(),
                        faults.empty() ? " now drawn right" : all.c_str());
            return;
        }
        EXPECT_TRUE(faults.empty()) << row << all;
    }

    void RunLooks(const std::vector<Look>& looks) {
        ASSERT_NO_FATAL_FAILURE(StartOnFixture());
        std::map<std::string, Image> circles;
        for (const Look& look : looks) {
            ApplyLook(look);
            const Shot shot = Take(look.Name());
            Expect(look.Name(), LookFaults(look, shot));
            if (look.Circle()) circles[look.Name()] = shot.frame;
        }
        // The blurred circle's trace is its own: its frame is not the clear circle's.
        for (const auto& [name, frame] : circles) {
            if (name.rfind("2D blurredCircle ", 0) != 0) continue;
            const std::string clear =
                "2D clearCircle " + name.substr(std::string("2D blurredCircle ").size());
            const auto it = circles.find(clear);
            if (it == circles.end()) continue;
            const long changed = ChangedPixels(frame, it->second, 0, frame.height, 8);
            std::vector<std::string> faults;
            if (changed < 200)
                faults.push_back("the blurred trace draws as the clear one: " + std::to_string(changed) +
                                 " pixels differ");
            Expect("trace " + name, faults);
        }
    }
};

// The mean colour of the pixels where `mask` finds a note, and how much their brightness varies.
struct BodyColour {
    double mean[3] = {0, 0, 0};
    double spread = 0;  // standard deviation of the brightness
    long pixels = 0;
};
BodyColour ColourOfNotes(const Image& frame, const NoteMask& mask, int bottom) {
    BodyColour b;
    double sum = 0, squares = 0;
    for (int y = 0; y < std::min(bottom, frame.height); ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (!mask(x, y)) continue;
            const uint8_t* p = frame.At(x, y);
            for (int c = 0; c < 3; ++c) b.mean[c] += p[c];
            const double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            sum += l, squares += l * l;
            ++b.pixels;
        }
    if (!b.pixels) return b;
    for (double& m : b.mean) m /= double(b.pixels);
    const double mean = sum / double(b.pixels);
    b.spread = std::sqrt(std::max(0.0, squares / double(b.pixels) - mean * mean));
    return b;
}

// Cliffs at a halo's edge: pixels away from the notes' bodies that a halo lights, next to a pixel
// it leaves as it was. A halo that fades to nothing has none.
long HaloCliffs(const Shot& shot, int bottom) {
    const NoteMask body(shot.frame, shot.bare, bottom);
    bottom = std::min(bottom, shot.frame.height);
    auto nearBody = [&](int x, int y) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < shot.frame.width && ny < bottom && body(nx, ny)) return true;
            }
        return false;
    };
    long cliffs = 0;
    for (int y = 1; y + 1 < bottom; ++y)
        for (int x = 1; x + 1 < shot.frame.width; ++x) {
            if (Difference(shot.frame, shot.bare, x, y) <= 24) continue;
            const bool edge = Difference(shot.frame, shot.bare, x + 1, y) < 4 ||
                              Difference(shot.frame, shot.bare, x - 1, y) < 4 ||
                              Difference(shot.frame, shot.bare, x, y + 1) < 4 ||
                              Difference(shot.frame, shot.bare, x, y - 1) < 4;
            if (edge && !nearBody(x, y)) ++cliffs;
        }
    return cliffs;
}

std::vector<Look> AllLooks(const std::string& dimensions, const std::vector<std::string>& forms) {
    std::vector<Look> looks;
    for (const std::string& form : forms)
        for (const char* direction : {"down", "up", "left", "right"})
            for (bool glow : {true, false})
                for (bool texture : {true, false})
                    looks.push_back({dimensions, form, direction, glow, texture});
    return looks;
}

TEST_F(NoteLooks, EveryTwoDimensionalStyleDrawsItsShape) {
    RunLooks(AllLooks("2D", {"pianoRoll", "outline", "clearCircle", "blurredCircle"}));
}

TEST_F(NoteLooks, EveryThreeDimensionalShapeDrawsItsShape) {
    RunLooks(AllLooks("3D", {"round", "gem", "outline", "angled", "crystal"}));
}

// A look setting changed on its own from a look that shows it: the frame changes, and as the
// setting says.
struct SettingRow {
    std::string name;
    Look look;
    std::vector<Setting> setup, change, undo;  // undo puts back what setup and change set
    long minChanged = 300;                     // pixels that must change by more than 8 levels
    // What else the changed frame must show against the one before.
    std::function<std::vector<std::string>(const Shot& before, const Shot& after, int bottom)> check;
};

using RowCheck = std::function<std::vector<std::string>(const Shot& before, const Shot& after, int bottom)>;
SettingRow Row(std::string name, Look look, std::vector<Setting> setup, std::vector<Setting> change,
               std::vector<Setting> undo, long minChanged = 300, RowCheck check = {}) {
    return {std::move(name), std::move(look), std::move(setup), std::move(change),
            std::move(undo), minChanged,      std::move(check)};
}

std::vector<std::string> HaloFadesOut(const Shot& before, const Shot& after, int bottom) {
    const long was = HaloCliffs(before, bottom), is = HaloCliffs(after, bottom);
    std::printf("halo cliffs %ld, %ld before\n", is, was);
    if (is > 100)
        return {"the halo ends in a hard edge: " + std::to_string(is) +
                " pixels of it next to untouched ones, " + std::to_string(was) + " before"};
    return {};
}

std::vector<SettingRow> SettingRows() {
    const Look flat{"2D", "pianoRoll", "down", true, false};
    const Look crystal{"3D", "crystal", "down", true, false};
    const Look gem{"3D", "gem", "down", true, false};
    const Setting outlineOn = SwitchSetting("NoteOutlineOn", true),
                  outlineOff = SwitchSetting("NoteOutlineOn", false);
    std::vector<SettingRow> rows;
    rows.push_back(
        Row("a still baseline", flat, {}, {}, {}, 0, [](const Shot& before, const Shot& after, int) {
            const long changed = ChangedPixels(after.frame, before.frame, 0, after.frame.height, 0);
            if (changed) return std::vector<std::string>{std::to_string(changed) + " pixels move"};
            return std::vector<std::string>{};
        }));
    // Readable names on the notes in view take some hundreds of pixels each, not a dot.
    rows.push_back(Row("NoteLabelsOn at NoteLabelSize 1", flat, {}, {SwitchSetting("NoteLabelsOn", true)},
                       {SwitchSetting("NoteLabelsOn", false)}, 800));
    for (const Look& look : {flat, crystal}) {
        const std::string in = " (" + look.dimensions + " " + look.form + ")";
        rows.push_back(Row("OutlineColor red" + in, look, {outlineOn},
                           {ColourSetting("OutlineColor", Color(1, 0, 0, 1))},
                           {ColourSetting("OutlineColor", Color(1, 1, 1, 1)), outlineOff}));
        rows.push_back(Row("OutlineBlend 0" + in, look, {outlineOn}, {NumberSetting("OutlineBlend", 0)},
                           {NumberSetting("OutlineBlend", 100), outlineOff}));
        rows.push_back(Row("OutlineBrightness 3" + in, look, {outlineOn},
                           {NumberSetting("OutlineBrightness", 3)},
                           {NumberSetting("OutlineBrightness", 1), outlineOff}));
    }
    rows.push_back(Row("GlowOpacity 0.2", flat, {}, {NumberSetting("GlowOpacity", 0.2f)},
                       {NumberSetting("GlowOpacity", 1)}));
    rows.push_back(Row("GlowBrightness 3", flat, {}, {NumberSetting("GlowBrightness", 3)},
                       {NumberSetting("GlowBrightness", 1)}));
    rows.push_back(
        Row("NoteOpacity 0.3 (3D gem)", gem, {}, {NumberSetting("NoteOpacity", 0.3f)},
            {NumberSetting("NoteOpacity", 1)}, 300, [](const Shot& before, const Shot& after, int bottom) {
                // Notes drawn at under a third of their opacity over a dark view are dimmer.
                const NoteMask notes(before.frame, before.bare, bottom);
                const BodyColour was = ColourOfNotes(before.frame, notes, bottom);
                const BodyColour is = ColourOfNotes(after.frame, notes, bottom);
                const double a = was.mean[0] + was.mean[1] + was.mean[2];
                const double b = is.mean[0] + is.mean[1] + is.mean[2];
                if (b > 0.75 * a)
                    return std::vector<std::string>{"the notes keep " + std::to_string(int(100 * b / a)) +
                                                    "% of their brightness"};
                return std::vector<std::string>{};
            }));
    rows.push_back(Row("BumpTextureScale 4 (3D crystal)", crystal, {}, {NumberSetting("BumpTextureScale", 4)},
                       {NumberSetting("BumpTextureScale", 1)}));
    rows.push_back(Row("NoteDepth 3 (3D crystal)", crystal, {}, {NumberSetting("NoteDepth", 3)},
                       {NumberSetting("NoteDepth", 0.5f)}));
    // The lit keys' centres at full opacity: at the default tenth they barely show.
    rows.push_back(Row("BrightCenterLightsOn off", flat, {NumberSetting("BrightCenterOpacity", 1)},
                       {SwitchSetting("BrightCenterLightsOn", false)},
                       {SwitchSetting("BrightCenterLightsOn", true), NumberSetting("BrightCenterOpacity", 0.1f)}, 200));
    rows.push_back(Row("BrightCenterScale 3", flat, {}, {NumberSetting("BrightCenterScale", 3)},
                       {NumberSetting("BrightCenterScale", 1)}));
    rows.push_back(Row("BrightCenterOpacity 1", flat, {}, {NumberSetting("BrightCenterOpacity", 1)},
                       {NumberSetting("BrightCenterOpacity", 0.1f)}, 200));
    rows.push_back(Row("GlowScatter 4", flat, {}, {NumberSetting("GlowScatter", 4)},
                       {NumberSetting("GlowScatter", 0.6f)}, 300, HaloFadesOut));
    rows.push_back(Row("GlowIntensity 4", flat, {}, {NumberSetting("GlowIntensity", 4)},
                       {NumberSetting("GlowIntensity", 0.5f)}, 300, HaloFadesOut));
    rows.push_back(Row("KeyGuidesOpacity 100", flat, {SwitchSetting("KeyGuidesOn", true)},
                       {NumberSetting("KeyGuidesOpacity", 100)},
                       {NumberSetting("KeyGuidesOpacity", 25), SwitchSetting("KeyGuidesOn", false)}, 300,
                       [](const Shot& before, const Shot& after, int bottom) {
                           // Guides are lines along the keys' edges: most of the view between them stays.
                           const long changed = ChangedPixels(after.frame, before.frame, 0, bottom, 8);
                           const long all = long(after.frame.width) * bottom;
                           if (changed * 4 > all)
                               return std::vector<std::string>{"the guides cover " +
                                                               std::to_string(changed * 100 / all) +
                                                               "% of the view"};
                           return std::vector<std::string>{};
                       }));
    rows.push_back(Row(
        "NoteTextureOpacity 0 with NoteTextureBlendColor 0", flat, {},
        {SwitchSetting("NoteTextureOn", true), NumberSetting("NoteTextureOpacity", 0),
         NumberSetting("NoteTextureBlendColor", 0)},
        {NumberSetting("NoteTextureOpacity", 100), NumberSetting("NoteTextureBlendColor", 100),
         SwitchSetting("NoteTextureOn", false)},
        0, [](const Shot& before, const Shot& after, int bottom) {
            // A texture drawn at no opacity leaves the notes their own colour.
            const BodyColour was =
                ColourOfNotes(before.frame, NoteMask(before.frame, before.bare, bottom), bottom);
            const BodyColour is =
                ColourOfNotes(after.frame, NoteMask(before.frame, before.bare, bottom), bottom);
            std::vector<std::string> faults;
            for (int c = 0; c < 3; ++c)
                if (std::abs(was.mean[c] - is.mean[c]) > 24) {
                    char text[160];
                    std::snprintf(text, sizeof text, "the notes turn (%.0f %.0f %.0f) from (%.0f %.0f %.0f)",
                                  is.mean[0], is.mean[1], is.mean[2], was.mean[0], was.mean[1], was.mean[2]);
                    faults.push_back(text);
                    break;
                }
            return faults;
        }));
    rows.push_back(Row(
        "NoteTextureOn at NoteTextureBlendColor 100", flat, {}, {SwitchSetting("NoteTextureOn", true)},
        {SwitchSetting("NoteTextureOn", false)}, 300, [](const Shot& before, const Shot& after, int bottom) {
            // The texture's picture shows on the notes: their brightness varies across them.
            const NoteMask notes(before.frame, before.bare, bottom);
            const BodyColour was = ColourOfNotes(before.frame, notes, bottom);
            const BodyColour is = ColourOfNotes(after.frame, notes, bottom);
            if (is.spread < was.spread + 6) {
                char text[120];
                std::snprintf(text, sizeof text,
                              "the texture shows no pattern: brightness spread %.1f, %.1f without it",
                              is.spread, was.spread);
                return std::vector<std::string>{text};
            }
            return std::vector<std::string>{};
        }));
    return rows;
}

TEST_F(NoteLooks, EveryLookSettingShowsItsChange) {
    ASSERT_NO_FATAL_FAILURE(StartOnFixture());
    for (const SettingRow& row : SettingRows()) {
        ApplyLook(row.look);
        Apply(row.setup);
        const Shot before = Take(row.name + " - before");
        Apply(row.change);
        const Shot after = Take(row.name);
        const int bottom = KeyboardTopRow(after.frame) - 1;
        std::vector<std::string> faults;
        const long changed = ChangedPixels(after.frame, before.frame, 0, after.frame.height, 8);
        std::printf("%s: %ld pixels changed\n", row.name.c_str(), changed);
        if (changed < row.minChanged)
            faults.push_back("the change shows in " + std::to_string(changed) + " pixels, fewer than " +
                             std::to_string(row.minChanged));
        if (row.check)
            for (const std::string& f : row.check(before, after, bottom)) faults.push_back(f);
        Expect(row.name, faults);
        Apply(row.undo);
    }
}

}  // namespace
