// The 3D note looks and the note-look settings, read off the drawn frame of a paused moment of the
// selected piece: 3D notes end at the keyboard's top edge as 2D notes do, and a setting's change
// changes the notes' pixels the way it should. When TONELUME_UI_SHOTS names a folder the frames
// are kept there for looking at them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include "platform/render/scene.h"
#include "settings/Preferences.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/KeyboardLightHolders.h"

namespace {

constexpr int kNoteLayer = 9;

class NoteLook3D : public SceneHarness {
  protected:
    // Started, Enter clicked, the settings window put away, sparks off (they move while paused).
    void Start() {
        Enter();
        Preferences::Instance->BoolVariableUpdate("ParticlesOn", false);
        Settle();
    }
    // Started and Enter clicked, the settings window put away.
    void Enter() {
        StartProgram(false);
        Frame(5);
        Click(GameObject::Find("EnterAppButtonPanelButton").Get());
        Frame(10);
        stepChecks.Waive(StepChecks::ControlsShown);  // the picture is looked at without the window
        if (scene->UIManager->SettingsPanelOpen) scene->UIManager->CloseSettingsPanel(false);
    }
    // The videos off (the note texture's and the saber's): their pictures move while paused.
    void StillPictures() {
        Set("NoteTextureOn", false);
        Set("KeyboardSaberOn", false);
    }
    // Frames until the note pictures are built and the redraws they start are done.
    void Settle() {
        NoteAnimation& notes = *NoteAnimation::Instance;
        Frame(3);
        ASSERT_TRUE(RunUntil([&] { return !notes.creatingNoteSprites && !hub->seeking; }));
        Frame(3);
        ASSERT_TRUE(RunUntil([&] { return !notes.creatingNoteSprites && !hub->seeking; }));
    }
    // Paused at `seconds` into the piece, as a click on the time bar leaves it.
    void PauseAt(float seconds) {
        // Each drawing of a crystal note takes the next bump offset: counted from the same place,
        // the same moment is drawn the same.
        NoteAnimation::Instance->offsetRandomCounter = 0;
        NoteAnimation::Instance->uvRandomCounter = 0;
        hub->trackTime = seconds;
        hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, false, false, false));
        Settle();
    }
    void Set(const std::string& name, const std::string& value) {
        Preferences::Instance->StringVariableUpdate(name, value);
        Settle();
    }
    void Set(const std::string& name, float value) {
        Preferences::Instance->NumericVariableUpdate(name, value, false);
        Settle();
    }
    void Set(const std::string& name, const Color& value) {
        Preferences::Instance->ColorVariableUpdate(name, value, false);
        Settle();
    }
    void Set(const std::string& name, bool value) {
        Preferences::Instance->BoolVariableUpdate(name, value);
        Settle();
    }
    // What the notes draw below the keyboard's top edge, and above it, in the frame drawn now.
    struct Drawn {
        long below = 0, above = 0;
    };
    Drawn NotesAgainstKeyboard(const std::string& name) {
        const Image with = KeepShot(ReadFrame(), "notes-end-" + name);
        const Image without = FrameWithoutNotes();
        const int top = KeyboardTopRow(with);
        EXPECT_GT(top, with.height / 3) << name;
        return {ChangedPixels(with, without, top + 1, with.height, 8), ChangedPixels(with, without, 0, top, 8)};
    }
    // The frame as drawn without the notes' layer: what the notes add is the difference.
    Image FrameWithoutNotes() {
        Camera& camera = *scene->mainCamera;
        const int kept = camera.cullingMask;
        camera.cullingMask = kept & ~(1 << kNoteLayer);
        Image frame = ReadFrame();
        camera.cullingMask = kept;
        return frame;
    }
    // The frame row of a world height.
    int Row(const Image& frame, float worldY) const {
        return frame.height - static_cast<int>(scene->mainCamera->WorldToScreenPoint({0, worldY, 0}).y);
    }
    // The keys whose lights are on.
    static int LitCentres() {
        int n = 0;
        for (const auto& light : KeyboardAnimation::Instance->LightRayComponentArray) n += light && light->LightOn;
        return n;
    }
    int KeyboardTopRow(const Image& frame) const { return Row(frame, KeyboardAnimation::Instance->keyboardTop); }
};

// Every 3D shape, falling and rising: nothing of a note is drawn over the keys or in the band
// under them, while above the keyboard the notes are drawn.
TEST_F(NoteLook3D, NotesEndAtTheKeyboardTopInEveryShape) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    struct Look {
        const char* dims;
        const char* shape;
        const char* direction;
    };
    // The bloom of the whole picture spreads light past any edge: what is read is what the notes
    // themselves draw.
    Set("BloomOn", false);
    const Look looks[] = {{"2D", "round", "down"},   {"3D", "round", "down"},  {"3D", "gem", "down"},
                          {"3D", "outline", "down"}, {"3D", "angled", "down"}, {"3D", "crystal", "down"},
                          {"3D", "round", "up"},     {"3D", "crystal", "up"}};
    for (const bool texture : {true, false})
    for (const Look& look : looks) {
        if (scene->NoteTextureOn != texture) Set("NoteTextureOn", texture);
        Set("NoteDimensions", std::string(look.dims));
        Set("NoteShape3D", std::string(look.shape));
        Set("AnimationDirection", std::string(look.direction));
        PauseAt(6);
        ASSERT_FALSE(HasFatalFailure());
        const std::string name = std::string(look.dims) + " " + look.shape + " " + look.direction +
                                 (texture ? " textured" : "");
        const auto [below, above] = NotesAgainstKeyboard(name);
        EXPECT_EQ(below, 0) << name << ": note pixels over the keyboard or under it";
        EXPECT_GT(above, 2000) << name << ": notes drawn above the keyboard";
    }
}

// Sums of red, green and blue over the rows [top, bottom).
struct Light {
    double r = 0, g = 0, b = 0;
    double sum() const { return r + g + b; }
};
Light LightOf(const Image& frame, int top, int bottom) {
    Light l;
    for (int y = std::max(top, 0); y < std::min(bottom, frame.height); ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.At(x, y);
            l.r += p[0], l.g += p[1], l.b += p[2];
        }
    return l;
}

// As a user meets it: a fresh data folder whose preferences file asks for 3D gems, Enter, Play.
TEST_F(NoteLook3D, ThreeDNotesOfThePreferencesFileEndAtTheKeyboardWhilePlaying) {
    Write(data / "App Preferences" / "tonelumepreferences.tlsettings",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSettingsSave><MinimizeVisualOn>false</MinimizeVisualOn>"
          "<NoteDimensions>3D</NoteDimensions><NoteShape3D>gem</NoteShape3D><BloomOn>false</BloomOn>"
          "</TonelumeSettingsSave>");
    Enter();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(scene->NoteDimensions, "3D");
    hub->StartCoroutine(hub->StartTrack());
    ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
    RunFor(scene->MIDIStartTimeBuffer + 4);
    const auto [below, above] = NotesAgainstKeyboard("3D gem playing");
    EXPECT_EQ(below, 0) << "note pixels over the keyboard or under it";
    EXPECT_GT(above, 2000) << "notes drawn above the keyboard";
}

// One setting changed at a time from a look's baseline, the same paused moment before and after:
// the notes' pixels (or the lit keys' centres) change the way the setting says.
TEST_F(NoteLook3D, EachNoteLookSettingChangesTheNotesPixels) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    StillPictures();
    using Value = std::variant<float, bool, Color>;
    struct Change {
        const char* name;
        Value value;
    };
    enum class Shows { Dimmer, Brighter, RedderShare, BluerShare, Changes };
    struct Row {
        const char* dims;
        const char* shape;
        bool outline;  // the notes' outline on
        bool glow;     // the notes' glow on
        std::optional<Change> baseline;
        Change change;
        Shows shows;
        bool keyboardRows;  // measured on the keyboard's rows, not the notes' area
    };
    const Color red(1, 0, 0, 1);
    const Row rows[] = {
        {"3D", "round", false, false, {}, {"NoteOpacity", 0.3f}, Shows::Dimmer, false},
        {"3D", "gem", false, true, {}, {"NoteOpacity", 0.3f}, Shows::Dimmer, false},
        {"3D", "crystal", false, false, {}, {"NoteOpacity", 0.3f}, Shows::Dimmer, false},
        {"2D", "round", true, true, {}, {"OutlineColor", red}, Shows::RedderShare, false},
        {"3D", "crystal", true, false, {}, {"OutlineColor", red}, Shows::RedderShare, false},
        {"2D", "round", true, false, Change{"OutlineColor", red}, {"OutlineBlend", 0.0f}, Shows::BluerShare, false},
        {"2D", "round", true, true, {}, {"OutlineBrightness", 3.0f}, Shows::Brighter, false},
        {"3D", "crystal", true, true, {}, {"OutlineBrightness", 3.0f}, Shows::Brighter, false},
        {"3D", "crystal", false, true, {}, {"BumpTextureScale", 3.0f}, Shows::Changes, false},
        {"3D", "crystal", false, true, {}, {"NoteDepth", 3.0f}, Shows::Changes, false},
        {"2D", "round", false, true, {}, {"BrightCenterOpacity", 1.0f}, Shows::Brighter, true},
        {"2D", "round", false, true, Change{"BrightCenterOpacity", 0.5f}, {"BrightCenterScale", 3.0f}, Shows::Brighter, true},
        {"2D", "round", false, true, Change{"BrightCenterOpacity", 0.5f}, {"BrightCenterLightsOn", false}, Shows::Dimmer, true},
    };
    // The values of the start, put back after each row.
    Preferences& preferences = *Preferences::Instance;
    const TonelumeSettingsSave start = preferences.CreateSettingsSave(false, false);
    auto apply = [&](const Change& c) { std::visit([&](const auto& v) { Set(c.name, v); }, c.value); };
    auto restore = [&](const char* name) {
        preferences.ApplySaveSetting(name, start);
        preferences.UpdateSceneForVariable(name, false, false, false);
        Settle();
    };
    for (const Row& row : rows) {
        const std::string name = std::string(row.change.name) + " in " + row.dims + " " + row.shape +
                                 (row.baseline ? std::string(" from ") + row.baseline->name : "");
        Set("NoteDimensions", std::string(row.dims));
        Set("NoteShape3D", std::string(row.shape));
        Set("NoteOutlineOn", row.outline);
        Set("GlowMasterOn", row.glow);
        if (row.baseline) apply(*row.baseline);
        PauseAt(6);
        ASSERT_FALSE(HasFatalFailure());
        const Image before = KeepShot(ReadFrame(), "setting-" + name + "-before");
        PauseAt(6);
        // Drawn again, the moment is the same but for a few edge pixels.
        ASSERT_LT(ChangedPixels(ReadFrame(), before, 0, before.height, 8), 50) << name << ": the moment drawn again";
        apply(row.change);
        PauseAt(6);
        ASSERT_FALSE(HasFatalFailure());
        const Image after = KeepShot(ReadFrame(), "setting-" + name + "-after");
        const int top = KeyboardTopRow(before);
        const int from = row.keyboardRows ? top - 40 : 0, to = row.keyboardRows ? before.height : top;
        const Light a = LightOf(before, from, to), b = LightOf(after, from, to);
        const long changed = ChangedPixels(after, before, from, to, 8);
        std::printf("%-50s %7ld pixels changed, light %+.0f\n", name.c_str(), changed, b.sum() - a.sum());
        // The keys' centres light only the keys that sound: their change is read per lit key.
        const int lit = LitCentres();
        if (row.keyboardRows) {
            ASSERT_GT(lit, 0) << name << ": keys sound at the paused moment";
        }
        EXPECT_GT(changed, row.keyboardRows ? 60 * lit : 400) << name << ": pixels the change moved";
        const double least = row.keyboardRows ? 2000.0 * lit : a.sum() * (row.shows == Shows::Dimmer ? 0.1 : 0.005);
        switch (row.shows) {
            case Shows::Dimmer: EXPECT_LT(b.sum(), a.sum() - least) << name; break;
            case Shows::Brighter: EXPECT_GT(b.sum(), a.sum() + least) << name; break;
            case Shows::RedderShare: EXPECT_GT(b.r / b.sum(), a.r / a.sum() * 1.005) << name; break;
            case Shows::BluerShare: EXPECT_GT(b.b / b.sum(), a.b / a.sum() * 1.005) << name; break;
            case Shows::Changes: break;
        }
        restore(row.change.name);
        if (row.baseline) restore(row.baseline->name);
    }
}

}  // namespace
