// The 2D note looks a user picks from the Visuals tab, read off the drawn frame of the sample piece
// paused 6 s in: the round heads of the circle styles, the blurred trace, deep notes
// with their glow, the note labels, the halo's fade, the glow's opacity and brightness and the
// note texture's opacity. Settings change as a control row changes them, while paused, and the
// paused view is drawn again with them. When TONELUME_UI_SHOTS names a folder the frames are kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "platform/render/scene.h"
#include "settings/Preferences.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// How far above the keyboard the sparks of the keys sounding at the pause stay, in world units.
constexpr float kAboveSparks = 3;

struct Pixel {
    float x, y;  // top row 0
};

class NoteLooks2D : public SceneHarness {
  protected:
    // Started, the settings window put away, the sample piece played a moment and paused, then
    // moved to 6 s by a seek of the paused view, as a click on the time bar does: the same notes
    // stand in the view however fast the machine ran the playing part.
    void PlayThenPause() {
        StartProgram();
        ASSERT_FALSE(HasFatalFailure());
        stepChecks.Waive(StepChecks::ControlsShown);  // the picture is looked at without the window
        if (scene->UIManager->SettingsPanelOpen) scene->UIManager->CloseSettingsPanel(false);
        hub->StartCoroutine(hub->StartTrack());
        ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
        RunFor(1);
        scene->UIManager->PauseVisualization();
        Frame(10);
        ASSERT_FALSE(scene->playing);
        SeekPaused(6);
    }
    void SeekPaused(float seconds) {
        hub->trackTime = seconds;
        hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, false, false, false));
        Frame(30);
    }
    // A setting as its control row sets it, and the paused view drawn again with it.
    void Set(const std::string& name, const std::string& value) {
        Preferences::Instance->StringVariableUpdate(name, value);
        Frame(20);
    }
    void Set(const std::string& name, float value) {
        Preferences::Instance->NumericVariableUpdate(name, value, false);
        Frame(20);
    }
    void Set(const std::string& name, bool value) {
        Preferences::Instance->BoolVariableUpdate(name, value);
        Frame(20);
    }

    Pixel ToScreen(Vector3 world) const {
        const Vector3 p = scene->mainCamera->WorldToScreenPoint(world);
        return {p.x, static_cast<float>(window_->DrawableHeight()) - p.y};
    }
    float PixelsPerUnit() const { return ToScreen({1, 0, 0}).x - ToScreen({0, 0, 0}).x; }

    // The notes standing wholly in the note area, clear of the keyboard by `margin` world units.
    std::vector<Note*> ShownNotes(float margin) const {
        std::vector<Note*> shown;
        const float top = KeyboardAnimation::Instance->keyboardTop;
        const float sceneTop = scene->mainCamera->transform()->position().y + scene->mainCamera->orthographicSize;
        for (Transform* child : NoteAnimation::Instance->notes->transform()->children()) {
            Handle<Note> n = child->gameObject()->GetComponent<Note>();
            if (!n || !n->note || !n->note->activeInHierarchy()) continue;
            const Vector3 c = n->note->transform()->position();
            const float half = std::max(n->drawWidth, n->drawHeight) * 0.5f;
            if (c.y - half > top + margin && c.y + half < sceneTop - margin) shown.push_back(n.Get());
        }
        return shown;
    }
    // Every note with a body, shown or not: what may stand beside a note that is looked at.
    std::vector<Note*> AllNotes() const { return ShownNotes(-1000); }
    // Half the extent of a note's body across and along its way: a circle note is as wide as its
    // diameter and as long as its draw width, a bar note as its draw sizes.
    static Vector2 HalfExtent(const Note& n) {
        if (n.noteTrace) return {n.noteDiameter * 0.5f, n.drawWidth * 0.5f};
        return {n.drawWidth * 0.5f, n.drawHeight * 0.5f};
    }
    // Whether no shown note but `self` has its body within `margin` world units of `p`.
    static bool FreeAt(Vector3 p, const std::vector<Note*>& notes, const Note* self, float margin) {
        for (const Note* o : notes) {
            if (o == self) continue;
            const Vector3 c = o->note->transform()->position();
            const Vector2 h = HalfExtent(*o);
            if (std::fabs(p.x - c.x) < h.x + margin && std::fabs(p.y - c.y) < h.y + margin) return false;
        }
        return true;
    }
};

// The brightest channel, averaged over the 3x3 pixels around a point.
float Brightness(const Image& f, Pixel p) {
    float sum = 0;
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = int(std::lround(p.x)) + dx, y = int(std::lround(p.y)) + dy;
            if (x < 0 || y < 0 || x >= f.width || y >= f.height) continue;
            const uint8_t* c = f.At(x, y);
            sum += std::max({c[0], c[1], c[2]});
            ++n;
        }
    return n ? sum / float(n) : 0;
}

// A circle note falling down has its head at the bottom: the head's centre, and the two corners
// of the box around the head on its leading side. A note shorter than its diameter draws its
// sprite's two ends squeezed into its length, the head's centre at the note's centre.
struct CircleHead {
    Vector3 centre, leftCorner, rightCorner;
};
CircleHead HeadOf(const Note& n) {
    const Vector3 body = n.note->transform()->position();
    const float d = n.noteDiameter, w = n.drawWidth;
    const Vector3 c{body.x, body.y - std::max(0.0f, (w - d) * 0.5f), body.z};
    const float across = 0.45f * d, along = 0.45f * std::min(w, d);
    return {c, {c.x - across, c.y - along, c.z}, {c.x + across, c.y - along, c.z}};
}

// Both circle styles keep round heads with the glow on, as with it off: where the head's square
// has its corners the ground shows, not the note's colour.
TEST_F(NoteLooks2D, CircleNotesWithTheGlowOnHaveRoundHeads) {
    PlayThenPause();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(scene->GlowMasterOn && scene->NoteGlowOn) << "the default look glows";
    for (const char* style : {"clearCircle", "blurredCircle"}) {
        SCOPED_TRACE(style);
        Set("NoteStyle", std::string(style));
        const Image frame = KeepShot(ReadFrame(), std::string("round-heads-") + style);
        const std::vector<Note*> notes = ShownNotes(kAboveSparks);
        int heads = 0;
        for (Note* n : notes) {
            if (n->drawWidth < n->noteDiameter * 0.5f) continue;  // a dot without a head
            const CircleHead h = HeadOf(*n);
            const float margin = 0.05f * n->noteDiameter;
            if (!FreeAt(h.leftCorner, AllNotes(), n, margin) || !FreeAt(h.rightCorner, AllNotes(), n, margin)) continue;
            const float centre = Brightness(frame, ToScreen(h.centre));
            if (centre < 80) continue;  // a note fading out
            ++heads;
            // The blurred style's trace is a soft blur around the head, lighter than the head.
            const float most = centre * (std::string(style) == "clearCircle" ? 0.35f : 0.75f);
            EXPECT_LT(Brightness(frame, ToScreen(h.leftCorner)), most) << "pitch " << n->pitch;
            EXPECT_LT(Brightness(frame, ToScreen(h.rightCorner)), most) << "pitch " << n->pitch;
        }
        EXPECT_GE(heads, 2) << "circle notes stand alone in the note area";
    }
}

// The blurred circle draws its trace as a soft blur around the head, which the clear circle does
// not have: beside the head, past the body's edge, the blurred style is lit and the clear one dark;
// behind the head the blur fades out instead of ending at an edge.
TEST_F(NoteLooks2D, TheBlurredCircleShowsItsBlurredTrace) {
    PlayThenPause();
    ASSERT_FALSE(HasFatalFailure());
    Set("NoteGlowOn", false);
    float beside[2] = {0, 0};
    int counted[2] = {0, 0}, faded = 0;
    const char* styles[2] = {"clearCircle", "blurredCircle"};
    for (int k = 0; k < 2; ++k) {
        Set("NoteStyle", std::string(styles[k]));
        const Image frame = KeepShot(ReadFrame(), std::string("trace-") + styles[k]);
        const std::vector<Note*> notes = ShownNotes(kAboveSparks);
        for (Note* n : notes) {
            if (n->drawWidth < n->noteDiameter * 0.5f) continue;
            const CircleHead h = HeadOf(*n);
            const float centre = Brightness(frame, ToScreen(h.centre));
            const float d = n->noteDiameter;
            const Vector3 side{h.centre.x + 0.75f * d, h.centre.y, h.centre.z};
            if (centre < 80 || !FreeAt(side, AllNotes(), n, 0.1f * d)) continue;
            beside[k] += Brightness(frame, ToScreen(side)) / centre;
            ++counted[k];
            // Out from the head against its way the blur fades: no hard edge where it ends.
            if (k == 1) {
                const Pixel from = ToScreen(h.centre);
                const int reach = int(1.4f * d * PixelsPerUnit());
                bool clear = true;
                for (int i = 0; i <= reach && clear; ++i)
                    clear = FreeAt({h.centre.x, h.centre.y + float(i) / PixelsPerUnit(), h.centre.z}, AllNotes(), n, 0.1f * d);
                if (!clear) continue;
                float step = 0;
                for (int i = reach / 2; i < reach; ++i)
                    step = std::max(step, Brightness(frame, {from.x, from.y - i}) - Brightness(frame, {from.x, from.y - i - 1}));
                EXPECT_LT(step, centre * 0.1f) << "the blurred trace is cut off, pitch " << n->pitch;
                ++faded;
            }
        }
        ASSERT_GE(counted[k], 2) << styles[k];
        beside[k] /= float(counted[k]);
    }
    EXPECT_GE(faded, 1) << "a blurred trace with nothing above it";
    // The scene's glow lights a little around any note; the blurred trace much more.
    EXPECT_LT(beside[0], 0.2f) << "the clear circle ends at its body";
    EXPECT_GT(beside[1], std::max(0.2f, 2 * beside[0])) << "the blurred trace spreads past the body";
}

// Circle notes are drawn while paused in every direction: after a seek of the paused view, the
// note area above the keyboard holds the notes' colour.
TEST_F(NoteLooks2D, CircleNotesAreDrawnWhilePausedInEveryDirection) {
    StartProgram();
    ASSERT_FALSE(HasFatalFailure());
    stepChecks.Waive(StepChecks::ControlsShown);
    if (scene->UIManager->SettingsPanelOpen) scene->UIManager->CloseSettingsPanel(false);
    Set("NoteStyle", std::string("clearCircle"));
    for (const char* direction : {"down", "up", "left", "right"}) {
        SCOPED_TRACE(direction);
        Set("AnimationDirection", std::string(direction));
        SeekPaused(6);
        ASSERT_FALSE(scene->playing);
        const Image frame = KeepShot(ReadFrame(), std::string("paused-") + direction);
        const int keyboardRow = int(ToScreen({0, KeyboardAnimation::Instance->keyboardTop, 0}).y);
        long lit = 0;
        for (int y = 0; y < keyboardRow - 4; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const uint8_t* c = frame.At(x, y);
                lit += c[2] > 150 && c[2] > c[0] + 60;  // the blue of the sample piece's notes
            }
        EXPECT_GT(lit, 3000) << "circle notes in the note area";
    }
}

// Deep notes with the glow on stay filled: the middle of a note's body is as lit as the ground of
// its face near the rim, at the deepest setting as at the default one.
TEST_F(NoteLooks2D, DeepGlowingNotesAreFilled) {
    PlayThenPause();
    ASSERT_FALSE(HasFatalFailure());
    for (float depth : {1.0f, 3.0f, 6.0f}) {
        SCOPED_TRACE("NoteDepth " + std::to_string(depth));
        Set("NoteDepth", depth);
        const Image frame = KeepShot(ReadFrame(), "depth-" + std::to_string(int(depth)));
        const std::vector<Note*> notes = ShownNotes(0.5f);
        int measured = 0;
        for (Note* n : notes) {
            if (n->drawHeight < 2 * n->drawWidth) continue;
            const Vector3 c = n->note->transform()->position();
            if (!FreeAt(c, AllNotes(), n, 0.05f) || !FreeAt({c.x - n->drawWidth * 0.3f, c.y, c.z}, AllNotes(), n, 0.05f)) continue;
            const float middle = Brightness(frame, ToScreen(c));
            // A quarter of the width in from the edge, where a hollow rim's colour still lies.
            const float nearRim = Brightness(frame, ToScreen({c.x - n->drawWidth * 0.3f, c.y, c.z}));
            ASSERT_GT(nearRim, 60) << "the note is drawn, pitch " << n->pitch;
            EXPECT_GT(middle, nearRim * 0.7f) << "pitch " << n->pitch;
            ++measured;
        }
        EXPECT_GE(measured, 2) << "long notes stand alone in the note area";
    }
}

// Note labels at the default size read as letters on their notes: white glyph pixels on the
// notes of the note area, as tall as the label's size gives them, and none of them below the
// keyboard's top edge, where the notes they ride on end.
TEST_F(NoteLooks2D, NoteLabelsReadOnTheirNotesAtTheDefaultSize) {
    PlayThenPause();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(scene->NoteLabelSize, 1);
    Set("NoteLabelsOn", true);
    const Image frame = KeepShot(ReadFrame(), "labels");
    auto white = [&](int x, int y) {
        const uint8_t* c = frame.At(x, y);
        return c[0] > 170 && c[1] > 170 && c[2] > 170;
    };
    // The label's letter height: 2 points of a tenth of a world unit each, a letter about 0.7 of it.
    const float letter = 0.2f * 0.7f * PixelsPerUnit();
    int labelled = 0;
    for (Note* n : ShownNotes(0.5f)) {
        if (!n->label) continue;
        const Pixel at = ToScreen(n->label->transform()->position());
        int top = frame.height, bottom = -1;
        for (int y = int(at.y - letter * 1.5f); y <= int(at.y + letter * 1.5f); ++y)
            for (int x = int(at.x - letter); x <= int(at.x + letter); ++x)
                if (x >= 0 && y >= 0 && x < frame.width && y < frame.height && white(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (bottom < 0) {
            ADD_FAILURE() << "no label drawn on the note of pitch " << n->pitch;
            continue;
        }
        ++labelled;
        const float height = float(bottom - top + 1);
        EXPECT_GT(height, letter * 0.6f) << n->labelComponent->text;
        EXPECT_LT(height, letter * 1.6f) << n->labelComponent->text;
    }
    EXPECT_GE(labelled, 5);
    const int below = int(ToScreen({0, KeyboardAnimation::Instance->keyboardTop - scene->keyboardHeight, 0}).y) + 2;
    long whiteBelow = 0;
    for (int y = below; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) whiteBelow += white(x, y);
    EXPECT_EQ(whiteBelow, 0) << "labels of notes past the keyboard's top edge";
}

// A wide or strong glow fades smoothly to nothing at the halo picture's edge: along a row out of
// the note, the halo's alpha never steps by more than a few levels, and the picture's rim is clear.
TEST_F(NoteLooks2D, AWideOrStrongHaloFadesWithoutBands) {
    PlayThenPause();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char* setting;
        float value;
    } cases[] = {{"GlowScatter", 4}, {"GlowIntensity", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Set(c.setting, c.value);
        RunUntil([] { return !NoteAnimation::Instance->creatingNoteSprites; });
        const NoteAnimation& na = *NoteAnimation::Instance;
        for (const auto& glow : {na.glowSprite0, na.glowSprite3}) {
            ASSERT_TRUE(glow);
            const Texture& t = *glow->texture();
            const Rect r = glow->rect();
            const std::vector<Color32>& px = t.pixels32();
            auto alpha = [&](int x, int y) { return int(px[size_t(r.y + y) * t.width() + size_t(r.x + x)].a); };
            const int size = int(r.width), mid = size / 2;
            int largestStep = 0, rim = 0, brightest = 0;
            for (int x = mid; x + 1 < size; ++x) {
                brightest = std::max(brightest, alpha(x, mid));
                // The faint tail, where 8 bits of linear light stepped in plates.
                if (alpha(x, mid) < 40 && alpha(x + 1, mid) < 40)
                    largestStep = std::max(largestStep, std::abs(alpha(x + 1, mid) - alpha(x, mid)));
            }
            for (int i = 0; i < size; ++i) rim = std::max({rim, alpha(i, 0), alpha(i, size - 1), alpha(0, i), alpha(size - 1, i)});
            EXPECT_GT(brightest, 128) << "the note is in the picture";
            EXPECT_LE(largestStep, 4) << "the halo bands";
            EXPECT_EQ(rim, 0) << "the halo reaches the picture's edge";
        }
        Set(c.setting, 1.0f);
    }
}

// The glow's opacity and brightness change the halo drawn around a glowing note: beside a note,
// where only its halo lies, no opacity leaves the ground darker and a doubled brightness lights it
// more than the default.
TEST_F(NoteLooks2D, GlowOpacityAndBrightnessChangeTheHalo) {
    PlayThenPause();
    ASSERT_FALSE(HasFatalFailure());
    auto haloBeside = [&](const Image& frame) {
        float sum = 0;
        int n = 0;
        const std::vector<Note*> notes = ShownNotes(0.5f);
        for (Note* note : notes) {
            const Vector3 c = note->note->transform()->position();
            const Vector3 beside{c.x + note->drawWidth * 0.5f + 0.08f, c.y, c.z};
            if (!FreeAt(beside, AllNotes(), note, 0.3f)) continue;
            sum += Brightness(frame, ToScreen(beside));
            ++n;
        }
        EXPECT_GE(n, 3) << "notes stand alone";
        return n ? sum / float(n) : 0.0f;
    };
    // The sprites are made again with the default values first: a build sets the scene's glow too.
    Set("GlowBrightness", 1.0f);
    const float standard = haloBeside(KeepShot(ReadFrame(), "glow-default"));
    Set("GlowOpacity", 0.0f);
    const float none = haloBeside(KeepShot(ReadFrame(), "glow-opacity-0"));
    Set("GlowOpacity", 1.0f);
    Set("GlowBrightness", 2.0f);
    const float bright = haloBeside(KeepShot(ReadFrame(), "glow-brightness-2"));
    EXPECT_LT(none, standard * 0.7f);
    EXPECT_GT(bright, standard * 1.2f);
}

// The note texture at no opacity leaves every note its own colour, whatever the blend; at full
// opacity it shows on the notes, as it is without blend and as its light and shade at full blend.
TEST_F(NoteLooks2D, TheNoteTextureAtNoOpacityLeavesTheNotesTheirColour) {
    PlayThenPause();
    ASSERT_FALSE(HasFatalFailure());
    // Each note's centre colour, by its key and start.
    using Colours = std::map<std::pair<int, float>, std::array<int, 3>>;
    auto centres = [&](const Image& frame) {
        Colours out;
        for (Note* n : ShownNotes(0.5f)) {
            const Pixel p = ToScreen(n->note->transform()->position());
            const uint8_t* c = frame.At(int(p.x), int(p.y));
            out[{int(n->pitch), n->startTime}] = {c[0], c[1], c[2]};
        }
        return out;
    };
    Set("NoteTextureOpacity", 0.0f);
    Set("NoteTextureBlendColor", 0.0f);
    const Colours plain = centres(KeepShot(ReadFrame(), "texture-off"));
    ASSERT_GE(plain.size(), 5u);
    Set("NoteTextureOn", true);
    RunUntil([] { return !KeyboardAnimation::Instance->loadingNoteTexture; });
    Frame(20);
    const Colours hidden = centres(KeepShot(ReadFrame(), "texture-opacity-0"));
    Set("NoteTextureOpacity", 100.0f);
    const Colours shown = centres(KeepShot(ReadFrame(), "texture-opacity-100"));
    Set("NoteTextureBlendColor", 100.0f);
    // At full blend the picture's light and shade vary the notes' brightness, in their own colour.
    auto spread = [](const Colours& notes) {
        int lo = 255, hi = 0;
        for (const auto& [note, c] : notes) {
            const int v = std::max({c[0], c[1], c[2]});
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return hi - lo;
    };
    // The texture moves on while paused: at some of its pictures the notes' centres fall on much
    // the same shade, so the largest spread over a few of them counts.
    int blended = spread(centres(KeepShot(ReadFrame(), "texture-blend-100")));
    for (int k = 0; k < 4 && blended <= spread(plain) + 30; ++k) {
        Frame(12);
        blended = std::max(blended, spread(centres(ReadFrame())));
    }
    EXPECT_GT(blended, spread(plain) + 30) << "the picture's light and shade on the notes";
    int largestHidden = 0, largestShown = 0, compared = 0;
    for (const auto& [note, colour] : plain) {
        const auto h = hidden.find(note), w = shown.find(note);
        if (h == hidden.end() || w == shown.end()) continue;
        ++compared;
        for (int ch = 0; ch < 3; ++ch) {
            largestHidden = std::max(largestHidden, std::abs(h->second[ch] - colour[ch]));
            largestShown = std::max(largestShown, std::abs(w->second[ch] - colour[ch]));
        }
    }
    EXPECT_GE(compared, 5);
    EXPECT_LE(largestHidden, 20) << "a note's colour under a texture of no opacity";
    EXPECT_GT(largestShown, 40) << "the texture at full opacity";
}

}  // namespace
