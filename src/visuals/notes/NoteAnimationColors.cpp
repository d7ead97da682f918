// Note colours: per-note colouring through the shared property block, circle fades, gradient
// colour at a note.

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteShaderIds.h"
#include "visuals/notes/NoteStyles.h"
#include "visuals/notes/NoteColorMath.h"
#include "visuals/notes/NoteOverlayColors.h"

namespace {
// Colour of notes in the sync panel while the panel's own colour is not published.
constexpr Color kUIBlueColorBright(0.35f, 0.7f, 1.0f, 1.0f);


// Falls back instead of reading past the end. The index is unsigned, so a negative number cast to
// size_t turns huge and yields the fallback too. The result may refer to the fallback itself, so
// callers copy it out before their local goes away.
template <class T>
const T& At(const std::vector<T>& v, size_t i, const T& fallback) {
    return i < v.size() ? v[i] : fallback;
}
}  // namespace

// Decides which of the two bar branches SetNoteColor takes; without a scene the answer is true.
bool NoteAnimation::PerNoteColoring() const {
    const SceneSingleton* s = Scene();
    return !s || NoteOverlayColors::PerNoteColoring(*s);
}

// Resolves a colour by mode. While editing, EditorColorMode "track" selects track colours whatever
// ColorMode says. Without a scene the result is white.
Color NoteAnimation::GetPitchColor(int keyIndex, float track, bool /*flag*/) const {
    const SceneSingleton* s = Scene();
    if (!s) return Color(1, 1, 1, 1);
    const Color white(1, 1, 1, 1);
    const bool editorTrack = s->MIDIEditingOn && s->EditorColorMode == "track";
    if (editorTrack || s->ColorMode == "track") {
        const auto& tc = s->TrackColors;
        if (s->TrackColorMode == "track" || s->MIDIEditingOn) {
            // A track outside either the colour list or this limit falls back to colour 0. With a
            // limit of 4, track 3 gets colour 3 and track 4 gets colour 0.
            const int limit = s->RandomTrackColorOn ? s->RandomNumberOfChannels : s->NumberOfTracks;
            if (track >= 0 && track < static_cast<float>(tc.size()) && track < static_cast<float>(limit))
                return tc[static_cast<size_t>(track)];
            return At(tc, 0, white);
        }
        // Here the keyboard is split by key rather than by track: with a divide point of 40, key
        // 39 takes colour 0 and key 40 takes colour 1. An empty list puts the split at 0.
        const int divide = s->TrackDividePoints.empty() ? 0 : s->TrackDividePoints[0];
        return keyIndex < divide ? At(tc, 0, white) : At(tc, 1, white);
    }
    if (s->ColorMode == "singleColor") return s->KeyColor;
    if (s->ColorMode == "dynamicColor") return notecolor::BalanceColor(s->dynamicColor);
    // The double modulo keeps the index within 0 to 11 for negative keys as well: 27 gives 3 and
    // -1 gives 11.
    if (s->ColorMode == "twelveColor")
        return At(s->PitchColors, static_cast<size_t>(((keyIndex % 12) + 12) % 12), white);
    // Modes not handled above, gradient among them, end up white.
    return white;
}

// Twelve-colour and track modes keep their own colours even with a texture. In the other modes a
// texture or a gradient replaces the pitch colour, but just for bar styles and 3D notes.
Color NoteAnimation::GetNoteColor(const Note& n) const {
    const SceneSingleton* s = Scene();
    const int k = static_cast<int>(n.pitch);
    if (!s) return GetPitchColor(k, n.track);
    if (s->ColorMode == "twelveColor" || s->ColorMode == "track") return GetPitchColor(k, n.track);
    if (!s->NoteTextureOn && s->ColorMode != "gradient") return GetPitchColor(k, n.track);
    // The alpha matters as much as the grey: when PerNoteColoring is false, SetNoteColor hands it
    // on to the outline, so it is 1 in 2D and 0 in 3D.
    if (s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline" || s->NoteDimensions == "3D")
        return s->NoteDimensions == "2D" ? Color(0.5f, 0.5f, 0.5f, 1) : Color(0, 0, 0, 0);
    return GetPitchColor(k, n.track);
}

Color NoteAnimation::GetVelocityColor(float velocity, bool selected) {
    return notecolor::VelocityColor(velocity, selected);
}

Color NoteAnimation::GetSelectionColor(Color x) {
    return notecolor::SelectionColor(x);
}

// The three factors scale the opacity of the body (fb), the trace (ft) and the label (fl), and
// take effect for 2D circles alone. A negative fl leaves the label's colour as it is. The sync
// panel is tested before the editor, and both before the regular looks.
void NoteAnimation::SetNoteColor(Note& n, float fb, float ft, float fl) {
    const SceneSingleton* s = Scene();
    if (!s) return;
    const float sel = n.Selected ? 1.0f : 0.0f;
    if (s->SyncerOpen) {
        WriteBodyBlock(n, [](MaterialPropertyBlock& b) {
            // Both properties get the same colour, so a selected note does not stand out in the
            // sync panel.
            b.SetColor(noteids::kBaseColor, kUIBlueColorBright);
            b.SetColor(noteids::kSelectedNoteColor, kUIBlueColorBright);
        });
        return;
    }
    // The editor writes a ready pair of colours, plain and selected, and applies neither
    // NoteOpacity nor the fade factors.
    if (s->MIDIEditingOn) {
        Color base, selected;
        if (s->EditorColorMode == "velocity") {
            base = GetVelocityColor(n.velocity, false);
            selected = GetVelocityColor(n.velocity, true);
        } else {
            base = GetPitchColor(static_cast<int>(n.pitch), n.track);
            selected = GetSelectionColor(base);
        }
        WriteBodyBlock(n, [&](MaterialPropertyBlock& b) {
            b.SetColor(noteids::kBaseColor, base);
            b.SetColor(noteids::kSelectedNoteColor, selected);
        });
        return;
    }
    Color c = GetNoteColor(n);
    if (s->NoteDimensions == "2D" && IsCircle(s->NoteStyle)) {
        WriteBodyBlock(n, [&](MaterialPropertyBlock& b) {
            b.SetColor(noteids::kBaseColor, Color(c.r, c.g, c.b, s->NoteOpacity * fb));
            b.SetFloat(noteids::kSelected, sel);
        });
        WriteBlock(n.traceSpriteRenderer.Get(), [&](MaterialPropertyBlock& b) {
            b.SetColor(noteids::kBaseColor, Color(c.r, c.g, c.b, s->NoteOpacity * ft));
            b.SetFloat(noteids::kSelected, sel);
        });
        if (s->NoteLabelsOn && n.labelComponent && fl >= 0) {
            // GetNoteColor does not give the gradient's colour at this spot, so the label samples
            // it from the container's position.
            if (s->ColorMode == "gradient") {
                const Color g = GetGradientColorAtNote(n.noteContainer.Get());
                c = Color(g.r, g.g, g.b, c.a);
            }
            // NoteLabelOpacity is a percentage: a NoteOpacity of 0.8, fl of 0.5 and label opacity
            // of 50 give 0.2.
            const float a = s->NoteOpacity * fl * s->NoteLabelOpacity / 100;
            n.labelComponent->color = Color(notecolor::To8Bit(c.r) / 255.0f, notecolor::To8Bit(c.g) / 255.0f,
                                            notecolor::To8Bit(c.b) / 255.0f, notecolor::To8Bit(a) / 255.0f);
        }
        return;
    }
    float alpha;
    // With per-note colouring, body, glow and mesh carry the note's colour. Otherwise they get
    // white, and the note's own colour reaches just the outline.
    if (PerNoteColoring()) {
        alpha = s->NoteOpacity;
        const Color col(c.r, c.g, c.b, alpha);
        auto set = [&](MaterialPropertyBlock& b) {
            b.SetColor(noteids::kBaseColor, col);
            b.SetFloat(noteids::kSelected, sel);
        };
        WriteBodyBlock(n, set);
        WriteBlock(n.glowSpriteRenderer.Get(), set);
        WriteBlock(n.noteMeshRenderer.Get(), [&](MaterialPropertyBlock& b) {
            b.SetColor(noteids::kIndividualColor, col);
            b.SetFloat(noteids::kSelected, sel);
        });
    } else {
        // Comes from GetNoteColor and is used for the outline below, in place of NoteOpacity.
        alpha = c.a;
        WriteBodyBlock(n, [&](MaterialPropertyBlock& b) {
            b.SetColor(noteids::kBaseColor, Color(1, 1, 1, 0));
            b.SetFloat(noteids::kSelected, sel);
        });
        WriteBlock(n.glowSpriteRenderer.Get(), [&](MaterialPropertyBlock& b) {
            b.SetColor(noteids::kBaseColor, Color(1, 1, 1, s->NoteOpacity));
            b.SetFloat(noteids::kSelected, sel);
        });
        WriteBlock(n.noteMeshRenderer.Get(), [&](MaterialPropertyBlock& b) {
            b.SetColor(noteids::kIndividualColor, Color(1, 1, 1, s->NoteOpacity));
            b.SetFloat(noteids::kSelected, sel);
        });
    }
    WriteBlock(n.outlineSpriteRenderer.Get(),
               [&](MaterialPropertyBlock& b) { b.SetColor(noteids::kBaseColor, Color(c.r, c.g, c.b, alpha)); });
    if (s->NoteLabelsOn && n.labelComponent)
        WriteBlock(n.labelComponent.Get(), [&](MaterialPropertyBlock& b) {
            b.SetColor("_FaceColor", Color(1, 1, 1, s->NoteOpacity * s->NoteLabelOpacity / 100));
        });
}

// Works out the body, trace and label opacity of a circle from its age, then passes them to
// SetNoteColor. It stores lastActiveOpacity while the note sounds, so that the fade after release
// can start from there.
void NoteAnimation::SetCircleNoteColor(Note& n) {
    const SceneSingleton* s = Scene();
    MIDIControl* midi = Midi();
    if (!s) return;
    float body, label;
    if (n.activeNote) {
        // Fade-in is linear: an age of 0.1 with a fadeInLength of 0.4 gives 0.25. The stored value
        // is already 1, so a note released this early fades out from full opacity.
        if (n.age < fadeInLength && s->AnimationDirection != "down") {
            n.lastActiveOpacity = 1;
            body = label = n.age / fadeInLength;
        } else {
            body = 1 - n.age / decayTime;
            n.lastActiveOpacity = body;
            label = 1;
        }
    } else {
        // notActiveAt has to be on the same clock as t: engine time for live notes, sequencer or
        // track time for the rest.
        float t = 0;
        if (n.isLiveNote > 0) t = static_cast<float>(Time::time());
        else if (midi) t = s->pianoRollMode ? midi->GetPianoRollSequencerTime() : midi->trackTime;
        // Reaches zero one fadeLength after release. From a stored 0.6, half of fadeLength later
        // leaves 0.3.
        body = n.lastActiveOpacity - n.lastActiveOpacity * (t - n.notActiveAt) / fadeLength;
        label = 1;
    }
    // Without a trace object nothing is written, not even the body colour.
    if (!n.noteTrace) return;
    // Used when there is no material to read. Being above both full values in GetNoteTraceOpacity,
    // it makes a released note that is younger than decayTime take the full trace opacity.
    float current = 1;
    if (n.traceSpriteRenderer)
        if (auto m = n.traceSpriteRenderer->sharedMaterial()) current = m->GetColor("_BaseColor").a;
    const float trace = GetNoteTraceOpacity(n, current);
    // The linear fades run below zero once their time is over, so the body is clamped here.
    SetNoteColor(n, std::max(body, 0.0f), trace, label);
}

float NoteAnimation::GetNoteTraceOpacity(const Note& n, float current) const {
    const SceneSingleton* s = Scene();
    const float full = s && s->NoteStyle == "blurredCircle" ? 0.92f : 0.75f;
    // Falls linearly from full at decayTime to zero at noteTraceDecayTime; halfway, 0.75 has
    // become 0.375. The two times must differ, or this divides by zero.
    if (n.age >= decayTime) return full - full * (n.age - decayTime) / (noteTraceDecayTime - decayTime);
    const float ramp = std::min(full, full * n.age / decayTime);
    if (n.activeNote) return ramp;
    // A note released before its trace is full keeps brightening from the current value by a step
    // per call. With full 0.75, ramp 0.25, fadeLength 0.5 and a frame of 0.02 s, the step is
    // 0.0275.
    if (current < full && ramp < full)
        return std::min(full, current + (full - ramp) * Time::deltaTime() / (fadeLength * 0.8f) * 1.1f);
    return full;
}

Color NoteAnimation::GetGradientColorAtNote(GameObject* container) const {
    const SceneSingleton* s = Scene();
    if (!s || !container) return Color(1, 1, 1, 1);
    const Vector3 p = container->transform()->localPosition;
    // Height above the keyboard top as a share of the animation area, held within 0 to 1. The
    // horizontal share below counts from the left edge, as x is 0 in the middle.
    const float v = std::clamp((p.y - KeyboardTop()) / s->animationHeight, 0.0f, 1.0f);
    const float u = (p.x + s->animationWidth / 2) / s->animationWidth;
    // For v of 0.2 and u of 0.6, "diagonal" gives 0.4 and "diagonalDown" gives 0.7. Any unlisted
    // direction is treated as vertical.
    float t;
    if (s->GradientDirection == "diagonal") t = 0.5f * v + 0.5f * u;
    else if (s->GradientDirection == "diagonalDown") t = 0.5f * (1 - v) + 0.5f * u;
    else if (s->GradientDirection == "horizontal") t = u;
    else t = v;
    // The same keys the keyboard gradient is built from.
    const notecolor::Gradient g =
        notecolor::BuildGradient(s->GradientColors, s->NumberOfGradientColors, s->GradientPoints, nullptr, nullptr);
    return g.Evaluate(t);
}

// Repaints the children of the notes object that have a Note, with full body opacity, a hidden
// circle trace and untouched circle labels.
void NoteAnimation::SetAllNotesColor() {
    if (!notes) return;
    Transform* parent = notes->transform();
    for (int i = 0; i < parent->childCount(); ++i)
        if (Handle<Note> n = parent->GetChild(i)->gameObject()->GetComponent<Note>()) SetNoteColor(*n, 1, 0, -1);
}

// Scales the HSV value and leaves hue and saturation alone, so the note darkens without changing
// its tint.
Color NoteAnimation::NoteColorWithDarkness(Color x) const {
    const SceneSingleton* s = Scene();
    notecolor::HSV c = notecolor::ToHSV(x);
    c.v *= s ? s->colorDarknessFactor : 1;
    return notecolor::FromHSV(c);
}

Color NoteAnimation::GetLabelColor(int keyIndex, float track) const {
    const SceneSingleton* s = Scene();
    if (s && s->pianoRollMode) return Color(1, 1, 1, 1);
    notecolor::HSV c = notecolor::ToHSV(GetPitchColor(keyIndex, track));
    // Paler and brighter than the note, so the label stands apart from it: saturation 0.8 becomes
    // 0.6 and value 0.7 becomes 0.85.
    c.s -= 0.2f;
    c.v += 0.15f;
    return notecolor::FromHSV(c);
}
