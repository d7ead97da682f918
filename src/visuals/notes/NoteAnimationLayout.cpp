// Note placement over the keyboard and note sizes.

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteStyles.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/shell/UIManager.h"

namespace {
// Width of the keyboard in its reference units.
constexpr float kKeyboardReferenceWidth = 17.777779f;


// True where a note is drawn as a stretched bar instead of a circle. 3D notes and the simple look
// count as bars whatever NoteStyle says.
bool BarLook(const SceneSingleton& s, bool simple) {
    return s.NoteStyle == "pianoRoll" || s.NoteStyle == "outline" || s.NoteDimensions == "3D" || simple;
}

// The editor's interface top, while the editor's own interface is not there.
constexpr float kEditorInterfaceTop = 0;
}  // namespace

bool NoteAnimation::IsWhiteKey(int keyIndex) {
    return KeyboardAnimation::isWhiteKey(keyIndex);
}

float NoteAnimation::KeyboardTop() const {
    const KeyboardAnimation* k = KeyboardAnimation::Instance.Get();
    return k ? k->keyboardTop : 0;
}

// Turns a key index into a place across the keyboard, roughly -1 to 1. Index 0 is an A, and the
// offsets shift certain keys of the octave off the even spacing. They are matched by exact
// remainder, so a fractional pitch gets none.
float NoteAnimation::GetNotePositionValue(float pitch, bool distort) const {
    float offset = 0;
    const float c = std::fmod(pitch, 12.0f);
    if (c == 0) offset = -0.1f;
    else if (c == 1) offset = -0.06f;
    else if (c == 2) offset = -0.4f;
    else if (c == 3) offset = 0.23f;
    else if (c == 7) offset = -0.3f;
    else if (c == 8) offset = 0.38f;
    else if (c == 9) offset = 0.05f;
    else if (c == 10) offset = 0.2f;
    // For key 44 the remainder is 8 and the offset 0.38, which gives 45.38 / 44.6 - 1 + 0.001,
    // about 0.018, just right of the middle.
    float value = ((pitch + 0.4f) + 0.6f + offset) / 44.6f - 1 + 0.001f;
    if (distort) value += GetOffsetForPitchPositionValue(value);
    return value;
}

// The size grows with the distance from the middle, while the sign follows the distortion setting,
// so both halves shift the same way. A distortion of 50 at value -0.5 adds 0.05.
float NoteAnimation::GetOffsetForPitchPositionValue(float value) const {
    const SceneSingleton* s = Scene();
    const float d = s ? s->NotePositionDistortion : 0;
    const float m = std::fabs(d * value / 100 * 0.2f);
    return d >= 0 ? m : -m;
}

// Gives x along the keyboard for vertical movement or when keyboardAxis is set, and otherwise y
// within the animation area. The edge form is tested before the editor and sync panel forms, so it
// wins over them.
float NoteAnimation::GetNotePosition(float pitch, bool edge, bool keyboardAxis) const {
    const SceneSingleton* s = Scene();
    if (!s) return 0;
    const std::string& dir = s->AnimationDirection;
    if (dir == "up" || dir == "down" || keyboardAxis) {
        const float kw = s->keyboardWidth;
        float v = GetNotePositionValue(pitch, true);
        // The outermost keys skip the offsets and distortion and land symmetrically, at about
        // -0.978 and 0.978.
        if (pitch == 0 || pitch == 87) v = (pitch + 0.5f - 44) / 44.5f;
        if (edge) return ((pitch - 44) - 0.5f + 0.4f) / 44.5f * kw * 0.5f;
        // The same 0.9875 narrows simple vertical bars in SetNoteDrawWidthHeight; keep the two
        // equal so bars and lanes stay aligned.
        if (s->MIDIEditingOn) return ((pitch - 44) + 0.4f) / 44 * kw * 0.5f * 0.9875f;
        if (s->SyncerOpen) return ((pitch - 44) + 0.5f) / 44 * kw * 0.5f * 0.9875f;
        return kw * v * 0.5f;
    }
    // The animation area ends at the top of the scene, so d lifts positions past the part below
    // it. With a scene height of 10 and an area of 8, edge 44 lies at 4 + 2 = 6.
    const float aH = s->animationHeight, d = s->sceneHeight - aH;
    if (edge) return pitch / 88 * aH + d;
    if (s->MIDIEditingOn) return aH * 0.5f + ((pitch - 44 + 0.5f) / 44 * aH * 0.5f * 0.9875f + kEditorInterfaceTop);
    return (pitch + 0.5f) / 88 * aH + d;
}

// Works in the keyboard's reference width, so the result does not follow the current
// keyboardWidth. valueAtEnds keeps the offset value for keys 0 and 87 too.
float NoteAnimation::GetNotePositionUnscaled(float pitch, bool valueAtEnds, bool distort) const {
    float v = GetNotePositionValue(pitch, distort);
    if ((pitch == 0 || pitch == 87) && !valueAtEnds) v = (pitch + 0.5f - 44) / 44.5f;
    return v * kKeyboardReferenceWidth * 0.5f;
}

// Derives the drawn size from noteDrawLength, pitch and, for circles, noteDiameter. It must run
// before SetNotePositionVariables, which places the note by these sizes.
void NoteAnimation::SetNoteDrawWidthHeight(Note& n) {
    const SceneSingleton* s = Scene();
    if (!s) return;
    const bool simple = GetSimpleDraw();
    const std::string& dir = s->AnimationDirection;
    const float len = n.noteDrawLength;
    // NoteMinimumLength counts from 1: a minimumDrawSize of 0.3 with a setting of 1.2 gives 0.5.
    const float minLen = minimumDrawSize + (s->NoteMinimumLength - 1);
    const bool white = IsWhiteKey(static_cast<int>(n.pitch));
    const bool bar = BarLook(*s, simple);
    if (bar && (dir == "right" || dir == "left")) {
        n.drawWidth = len;
        // One lane is 1/88 of the area. For sideways movement it sets the height and the length
        // sets the width; for vertical movement the roles swap.
        n.drawHeight = s->animationHeight / 88 * NoteSizeFactor;
        if (!simple) {
            if (minLen > n.drawWidth) n.drawWidth = minLen;
            if (white) n.drawHeight *= whiteKeyWidthFactor;
        }
    } else if (bar && (dir == "up" || dir == "down")) {
        n.drawWidth = NoteSizeFactor * s->animationWidth / 88;
        n.drawHeight = len;
        if (simple) {
            n.drawWidth *= 0.9875f;
        } else {
            if (minLen > n.drawHeight) n.drawHeight = minLen;
            if (white) n.drawWidth *= whiteKeyWidthFactor;
        }
    }
    if (simple) {
        // The floor grows with the camera scale, so simple bars do not get too thin to see when
        // zoomed out.
        const float m = s->cameraSizeScaler * 0.02f;
        n.drawWidth = std::max(n.drawWidth, m);
        n.drawHeight = std::max(n.drawHeight, m);
    } else if (IsCircle(s->NoteStyle)) {
        const float d = n.noteDiameter;
        n.drawWidth = len;
        n.drawHeight = d;
        if (d <= len) n.pastMinimumLength = true;
        // A circle shorter than its diameter widens at 1.5 times its length until it is round.
        // With a diameter of 0.6, a length of 0.3 gives 0.45, and 0.5 gives 0.6.
        if (d > len) n.drawWidth = 1.5f * len <= d ? 1.5f * len : d;
        n.circleNoteScaler = d / circleBaseDiameter;
        n.diameterPositionOffset = std::min(n.drawWidth, d) / 4;
    } else {
        // pastMinimumLength is set here and never cleared, so a note that once reached the minimum
        // keeps the flag.
        if (n.drawWidth < minimumDrawSize) n.drawWidth = minimumDrawSize;
        else n.pastMinimumLength = true;
        n.drawHeight = std::max(n.drawHeight, minimumDrawSize);
    }
    if (OutlineIsOn()) {
        // Added after the minimums, so the outline's margin also applies to the smallest notes.
        n.drawWidth += 0.03f;
        n.drawHeight += 0.03f;
    }
}

// Places the body and trace relative to the container along the direction of travel. It expects
// the sizes from SetNoteDrawWidthHeight and leaves the note as it is for an unknown direction.
void NoteAnimation::SetNotePositionVariables(Note& n) {
    const SceneSingleton* s = Scene();
    if (!s) return;
    const std::string& dir = s->AnimationDirection;
    const bool horizontal = dir == "right" || dir == "left";
    const bool vertical = dir == "up" || dir == "down";
    if (!horizontal && !vertical) return;
    // The body trails behind its leading edge, so the offset is negative when moving right or up.
    const float sigma = (dir == "right" || dir == "up") ? -1.0f : 1.0f;
    const bool simple = GetSimpleDraw();
    if (s->NoteDimensions == "2D" || s->NoteDimensions == "3D") {
        if (horizontal) n.notePositionY = 0;
        else n.notePositionX = 0;
    }
    // Bound to the axis of travel, so the formulas below serve both orientations.
    float& along = horizontal ? n.notePositionX : n.notePositionY;
    float& trace = horizontal ? n.noteTracePositionX : n.noteTracePositionY;
    const bool bar = BarLook(*s, simple);
    bool useBar;
    // For "up", being 3D is not enough to count as a bar; the style or the simple look decides.
    if (dir == "up") useBar = s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline" || simple;
    else useBar = bar;
    if (useBar) {
        const float L = horizontal ? n.drawWidth : n.drawHeight;
        along = sigma * L / 2;
        // Writes back the drawn length, including any minimum and outline margin, so later users
        // see what is on screen.
        n.noteDrawLength = L;
    } else {
        along = sigma * (n.drawWidth / 2 - n.diameterPositionOffset);
        n.noteDrawLength = n.drawWidth;
    }
    float t;
    // A circle still shorter than its diameter uses its current width for the trace. At width 0.45
    // the offset is 0.1125, so the trace lies 0.225 - 0.1125 = 0.1125 from the container.
    if (n.drawWidth < n.noteDiameter) t = n.drawWidth;
    else t = s->NoteStyle == "clearCircle" ? n.drawWidth : n.noteDiameter;
    trace = sigma * (t / 2 - n.diameterPositionOffset);
    n.noteTracePosition = sigma * t / 2;
    // Flipped after the formulas above have used it. For circles the sizing step makes it positive
    // again, so run that step before calling this one a second time.
    if (dir == "down") n.diameterPositionOffset = -n.diameterPositionOffset;
}

void NoteAnimation::SetWhiteKeyWidthFactor() {
    if (const SceneSingleton* s = Scene()) whiteKeyWidthFactor = s->WhiteBlackWidthRatio;
}

// The thickness of a black-key bar, before minimums and outline.
float NoteAnimation::GetSmallDrawWidth() const {
    const SceneSingleton* s = Scene();
    if (!s) return 0;
    const bool horizontal = s->AnimationDirection == "right" || s->AnimationDirection == "left";
    const float E = horizontal ? s->animationHeight : s->animationWidth;
    return E / 88 * NoteSizeFactor;
}

float NoteAnimation::GetWhiteKeyNoteWidth() const {
    return std::max(minimumDrawSize, GetSmallDrawWidth() * whiteKeyWidthFactor);
}

// When lanes are thinner than the mesh borders allow, the borders shrink in proportion: a lane of
// 0.1 against a minimum of 0.2 halves both. The results are stored in the scene settings, and the
// sprites are rebuilt to match.
void NoteAnimation::CheckNoteWidthAgainstMinimum() {
    SceneSingleton* s = Scene();
    const float small = GetSmallDrawWidth();
    if (!s || !(small < minimumDrawSize)) return;
    s->NoteCornerRoundness *= small / minimumDrawSize;
    s->NoteEdgeWidth *= small / minimumDrawSize;
    StartCoroutine(CreateNoteSprites());
}

void NoteAnimation::CheckNoteWidthAgainstVariables(bool rebuild) {
    SceneSingleton* s = Scene();
    if (!s) return;
    const float small = GetSmallDrawWidth();
    if (minimumDrawSize > small) {
        // Raises the note size by the missing ratio, up to 2: a minimum of 0.2, a lane of 0.1 and
        // a size of 0.8 give 1.6.
        s->NoteSize = std::min(minimumDrawSize / small * s->NoteSize, 2.0f);
        StartCoroutine(CreateNoteSprites());
    } else if (rebuild) {
        StartCoroutine(CreateNoteSprites());
    }
}

float NoteAnimation::WorldToPixel() const {
    const SceneSingleton* s = Scene();
    const Camera* cam = s && s->mainCamera ? s->mainCamera.Get() : Camera::main();
    if (!cam || cam->orthographicSize == 0) return 1;
    // orthographicSize is half the visible height: 1080 pixels at size 5 give 108 pixels per unit.
    // The early return of 1 keeps PixelToWorld from dividing by a zero scale when there is no
    // camera.
    return static_cast<float>(Screen::height()) / (2 * cam->orthographicSize);
}

float NoteAnimation::PixelToWorld() const {
    return 1 / WorldToPixel();
}

float NoteAnimation::GetHorizontalLeftBoundary() const {
    const SceneSingleton* s = Scene();
    if (!s) return 0;
    // x is 0 in the middle of the scene: a width of 16 with a factor of 0.1 gives -6.4.
    return s->sceneWidth * horizontalOffsetFactor - s->sceneWidth / 2;
}

Routine NoteAnimation::UpdateNoteDimensions(bool Redraw, bool ReopenNoteSettings) {
    return NoteDimensionUpdateRoutine(Redraw, ReopenNoteSettings);
}

// Switches shader settings and antialiasing to the new dimensions, rebuilds the sprites, and
// redraws once they are ready. The white key factor is set before the rebuild starts.
Routine NoteAnimation::NoteDimensionUpdateRoutine(bool redraw, bool reopenNoteSettings) {
    SceneSingleton* s = Scene();
    if (!s) co_return;
    Update3DNoteSetup();
    if (s->NoteDimensions == "2D") {
        // Shader globals outlast this call, so both branches write both values.
        Shader::SetGlobalFloat("_TextureBottomCropOn", 1);
        Shader::SetGlobalFloat("_ThreeDBlending", 0);
        if (s->mainCamera) s->mainCamera->antialiasing = AntialiasingMode::None;
    } else if (s->NoteDimensions == "3D") {
        Shader::SetGlobalFloat("_TextureBottomCropOn", 0);
        Shader::SetGlobalFloat("_ThreeDBlending", 1);
        if (s->mainCamera) s->mainCamera->antialiasing = AntialiasingMode::SMAA;
    }
    SetWhiteKeyWidthFactor();
    StartCoroutine(CreateNoteSprites());
    const double started = Time::realtimeSinceStartup();
    // The object may be destroyed while the coroutine waits, so the condition checks a handle
    // before it reads the flag.
    Handle<NoteAnimation> self(this);
    auto spritesDone = [self, started] {
        return !self || !self->creatingNoteSprites || Time::realtimeSinceStartup() - started > 5;
    };
    co_await WaitUntil(spritesDone);
    // After five seconds the wait ends without the sprites; neither the redraw nor the panel
    // refresh is done then.
    if (Time::realtimeSinceStartup() - started > 5) co_return;
    if (redraw)
        if (MIDIControl* midi = Midi()) midi->RedrawVisuals(false, false, false, true);
    // The open note panel shows the rows of the new dimensions.
    if (reopenNoteSettings)
        if (UIManager* ui = UIManager::Instance.Get())
            if (::NoteSettings* panel = ui->NoteSettings.Get()) panel->SetControls();
}
