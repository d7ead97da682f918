#pragma once
// The keyboard as a read-back frame shows it: where each key stands in the window, and whether the
// picture shows it lit in a colour or at rest (white and black keys are grey).

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/image.h"
#include "platform/render/render.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

// A point on a key, in the frame's pixels (top row first): low on a white key, below the black
// keys; high on a black key.
inline bool KeyPixel(const Image& frame, int key, int& x, int& y) {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    const NoteAnimation* notes = NoteAnimation::Instance.Get();
    if (!s || !keyboard || !notes || !s->mainCamera) return false;
    const Camera& camera = *s->mainCamera;
    const float worldX = notes->GetNotePosition(key, false, true) + s->KeyboardHorizontalOffset * s->sceneWidth;
    const float share = KeyboardAnimation::isWhiteKey(key) ? 0.8f : 0.3f;
    const Vector3 p = camera.WorldToScreenPoint({worldX, keyboard->keyboardTop - s->keyboardHeight * share, 0});
    x = static_cast<int>(std::lround(p.x));
    y = frame.height - 1 - static_cast<int>(std::lround(p.y));
    return x >= 0 && x < frame.width && y >= 0 && y < frame.height;
}

// The mean colour of a small square on the key.
inline Color KeyColourDrawn(const Image& frame, int key) {
    int cx = 0, cy = 0;
    if (!KeyPixel(frame, key, cx, cy)) return Color(0, 0, 0, 0);
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x) {
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            const uint8_t* p = frame.At(x, y);
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
        }
    if (!n) return Color(0, 0, 0, 0);
    return Color(float(sum[0] / n / 255), float(sum[1] / n / 255), float(sum[2] / n / 255), 1);
}

// A key at rest is grey; a lit key shows its note's colour.
inline bool KeyDrawnLit(const Image& frame, int key) {
    const Color c = KeyColourDrawn(frame, key);
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo > 0.2f;
}

inline std::set<int> KeysDrawnLit(const Image& frame) {
    std::set<int> lit;
    for (int k = 0; k < 88; ++k)
        if (KeyDrawnLit(frame, k)) lit.insert(k);
    return lit;
}

// The keys of the loaded piece's notes that sound at the main sequencer's time, those within
// `margin` seconds of their start or end left out as either way (`unsure` gets them).
inline std::set<int> KeysSoundingNow(double margin, std::set<int>* unsure = nullptr) {
    std::set<int> keys;
    const MIDIControl* hub = MIDIControl::Instance.Get();
    if (!hub || !hub->sequencer || !hub->MIDILoaded) return keys;
    const double t = hub->sequencer->time;
    for (const MidiTrack& track : *hub->sequencer->tracks)
        for (const MidiEventPtr& event : track) {
            if (event->CommandCode() != MidiCommandCode::NoteOn) continue;
            const auto* note = dynamic_cast<const NoteOnEvent*>(event.Get());
            if (!note || note->Velocity() < 1 || !note->OffEvent()) continue;
            const double start = note->StartTime, end = note->OffEvent()->StartTime;
            const int key = note->GetNoteNumber() - 21;
            if (t > start + margin && t < end - margin)
                keys.insert(key);
            else if (unsure && t > start - margin && t < end + margin)
                unsure->insert(key);
        }
    return keys;
}

inline std::string KeyList(const std::set<int>& keys) {
    std::string s;
    for (int k : keys) s += (s.empty() ? "" : " ") + std::to_string(k);
    return "{" + s + "}";
}
