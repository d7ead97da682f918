// The key pass: a sounding note lights its key in the note's colour, fading with sustain.

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/render/render.h"
#include "playback/MIDIControl.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

// Runs in stages: range checks, choice of the 3D child or the 2D list entry, a possible dark
// frame, then colour, light and brightness. A call that takes the dark frame returns before it
// stores velocity or sets Active, so the note lights on a later call, once the key object is
// inactive.
void KeyboardAnimation::ShowNoteOnKeyboard(int key, float velocity, int track, bool setNow) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!s || !media || key < 0 || key >= static_cast<int>(media->NotesOnOffArray.size())) return;

    GameObject* object = nullptr;
    if (s->Keyboard3DOn) {
        if (!keys || key >= keys->transform()->childCount()) return;
        object = keys->transform()->GetChild(key)->gameObject();
    } else {
        if (!keys2D || key >= keys2D->transform()->childCount() ||
            key >= static_cast<int>(pianoKeysList.size()))
            return;
        object = pianoKeysList[size_t(key)].Get();
    }
    if (!object) return;

    // A reference, so the Active, HeldTime and Velocity writes below land in MIDIControl's own
    // array.
    KeyNoteState& e = media->NotesOnOffArray[size_t(key)];
    if (!e.Active) {
        if (object->activeSelf()) {
            // A note the keyboard has not shown yet: one dark frame before it lights the key.
            object->SetActive(false);
            object->name = "off";
            TogglePianoKeyBaseOnOff(key, false);
            SetPianoKeyColor(object, Color(1, 1, 1, 0), 0, key, false);
            return;
        }
    }
    e.Active = true;
    float held = 0;
    // A fresh strike restarts the fade and stores its velocity. Otherwise the velocity argument is
    // ignored and the stored one is used.
    if (setNow) {
        e.HeldTime = 0;
        e.Velocity = velocity;
    } else {
        velocity = e.Velocity;
        held = e.HeldTime;
    }

    const Color colour = GetKeyboardNoteColor(key, static_cast<float>(track), velocity);
    SetPianoKeyColor(object, colour, s->KeyboardOpacity, key, false);
    if (s->LightsOn && !s->MIDIEditingOn && key < static_cast<int>(KeyboardLightsList.size()))
        TurnOnKeyboardLight(key, 0, 0, colour);
    object->name = "on";

    float brightness = 1;
    if (!s->pianoRollMode && s->SustainHoldOn) {
        const float m = minimumOnAlpha;
        const float decay = NoteAnimation::Instance ? NoteAnimation::Instance->decayTime : 6.0f;
        // With decay 6, held 0 gives 0.9998, held 3 about 0.014 and held 6 about 0.0002.
        const float f = 4999.0f / static_cast<float>(std::pow(5000.0, static_cast<double>(held / decay + 1)));
        // Velocity 127 gives 1.0 and velocity 0 still gives 0.6, so soft notes stay visible.
        const float g = static_cast<float>(static_cast<double>(velocity) * 0.4 / 127 + 0.6);
        brightness = m + std::max(0.0f, (1 - m) * f * g);
    }
    SetPianoKeyColor(object, colour, brightness, key, false);
}
