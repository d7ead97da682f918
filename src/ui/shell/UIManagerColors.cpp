// Whole-palette colour changes: balancing the pitch colours and turning them with the key colour.

#include "app/SceneSingleton.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteColorMath.h"

void UIManager::BalanceColors() {
    ::SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || s->piecesList.empty()) return;
    for (Color& c : s->PitchColors) c = notecolor::BalanceColor(c);
}

void UIManager::SetColorsByHueDiff(Color colour) {
    ::SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    const float turn = notecolor::ToHSV(colour).h - notecolor::ToHSV(s->KeyColor).h;
    s->KeyColor = colour;
    for (Color& c : s->PitchColors) {
        notecolor::HSV x = notecolor::ToHSV(c);
        x.h += turn;
        if (x.h > 1) x.h -= 1;
        if (x.h < 0) x.h += 1;
        c = notecolor::FromHSV(x);
        c.a = 1;
    }
    if (MIDIControl* media = MIDIControl::Instance.Get()) media->RedrawVisuals(false, true, false, true);
}
