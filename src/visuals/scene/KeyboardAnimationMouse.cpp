// Keys played with the pointer: the key under the pointer sounds as a live note and lights, a
// short falling note is drawn, and dragging releases the keys left behind.

#include <cmath>

#include "app/SceneSingleton.h"
#include "midi/NoteOnEvent.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// Key indices run from 0 to 87, while mousePitch and draggedKeys count from 1 to 88.
constexpr int kKeys = 88;
// The drawn note of a pointer press: 0.2 s at velocity 85, while the synthesiser gets 127.
constexpr float kMouseNoteSeconds = 0.2f;
constexpr int kMouseNoteVelocity = 85;
constexpr int kMouseSoundVelocity = 127;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

// Serves press and release alike: 144 is the MIDI note-on status, and a note-on with velocity 0
// means release.
void SendMouseNote(int keyIndex, float velocity) {
    if (MIDIControl* media = MIDIControl::Instance.Get())
        media->MIDINoteReceived(144, static_cast<float>(keyIndex), velocity, 0, false, 1, -1, -1, true, false, {},
                                false);
}

}  // namespace

// Returns a pitch counted from 1. Multiples of 7 belong to the octave before, hence the step back:
// 7 gives 0 * 12 + 11 = 11, 8 gives 13 and 52 gives 88.
int KeyboardAnimation::WhiteKeyOrdinalToKeyIndex(int n) {
    static constexpr int kOffsets[7] = {11, 1, 3, 4, 6, 8, 9};
    int o = n / 7;
    const int r = n % 7;
    if (r == 0 && n > 1) --o;
    return o * 12 + kOffsets[r];
}

// Turns a pointer position into mousePitch and passes it to DrawMouseNote. Actions other than
// "down" and "drag" count as a release.
void KeyboardAnimation::AnalyzeMousePitch(float x, float y, const std::string& action) {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    const std::string onOff = action == "down" || action == "drag" ? "on" : "off";
    const bool sideways = s->AnimationDirection == "left" || s->AnimationDirection == "right";
    const bool sideKeyboard = s->MIDIEditingOn && sideways;
    const float editorTop = UIManager::Instance ? UIManager::Instance->EditorInterfaceTop : 0.0f;
    const ::NoteAnimation* notes = ::NoteAnimation::Instance.Get();
    const float offsetFactor = notes ? notes->horizontalOffsetFactor : 0.25f;
    const float W = s->sceneWidth;

    const bool over = sideKeyboard ? y > editorTop && x < offsetFactor * W
                                   : keyboardTop - s->keyboardHeight < y && y < keyboardTop;
    // Away from the keyboard the pointer matters just when ClickCreatesNote is on.
    if (!over && !s->ClickCreatesNote) return;

    const float off = s->MIDIEditingOn ? 0 : s->KeyboardHorizontalOffset * W;
    const float left = off + 0.5f * W - 0.5f * W * s->KeyboardScale;
    const float right = off + W * (1 - (1 - s->KeyboardScale) * 0.5f);
    // The place along the keyboard from 0 to 1. With W = 1000, scale 0.5 and no offset, the edges
    // are 250 and 750, so x = 500 gives 0.5 and chromatic pitch 45. The extreme ends round to 0
    // and 89, which DrawMouseNote rejects.
    const float e = (x - left) / (right - left);
    const int chromatic = static_cast<int>(std::floor(e * 89 + 0.5f));
    // The white-key zone's left edge plays A0, not the key the ordinal 0 would give.
    auto whiteKey = [](float place) { return WhiteKeyOrdinalToKeyIndex(std::max(1, RoundHalfEven(place * 52.99f))); };

    if (over && s->KeyboardOn) {
        if (sideKeyboard) {
            const float e2 = (y - editorTop) / (s->sceneHeight - editorTop);
            mousePitch = x > W * offsetFactor * 0.335f ? static_cast<int>(std::floor(e2 * 89 + 0.5f)) : whiteKey(e2);
            DrawMouseNote(onOff, action);
        } else if (left < x && x < right) {
            // The upper 66.5 percent of the height picks among all keys, the strip below it among
            // white keys.
            mousePitch = y > keyboardTop - 0.665f * s->keyboardHeight ? chromatic : whiteKey(e);
            DrawMouseNote(onOff, action);
        }
        if (onOff == "off") mousePitch = -1;
    } else if (sideways) {
        if (keyboardTop < y && y < s->sceneHeight) {
            mousePitch = static_cast<int>((y - keyboardTop) / s->animationHeight * 89 + 0.5f);
            DrawMouseNote(onOff, action);
        }
    } else if (left < x && x < right) {
        mousePitch = chromatic;
        DrawMouseNote(onOff, action);
    }

    // Updated after DrawMouseNote, which needs the previous pitch and the list without the new key
    // to tell a fresh key from a held one.
    if ((action == "drag" || action == "down") && mouseDragPitch != mousePitch) {
        mouseDragPitch = mousePitch;
        draggedKeys.push_back(mousePitch);
    }
}

void KeyboardAnimation::DrawMouseNote(const std::string& onOff, const std::string& action) {
    const bool on = onOff == "on";
    // Dragging within the same key is no new strike; a down action or a change of key is.
    const bool repeat = mouseDragPitch == mousePitch ? action != "drag" : true;

    // Release the keys the pointer left; the newest stays listed while the press goes on.
    int visits = 0;
    // Runs from the newest entry back, so an erase does not shift the entries still to be visited.
    for (int i = static_cast<int>(draggedKeys.size()) - 1;
         i >= 0 && visits < static_cast<int>(draggedKeys.size()); --i, ++visits) {
        const int p = draggedKeys[static_cast<size_t>(i)];
        if (p < 1 || p > kKeys || p == mousePitch) continue;
        SendMouseNote(p - 1, 0);
        if (!(visits == 0 && on)) draggedKeys.erase(draggedKeys.begin() + i);
    }

    // For a press with an empty list the first half is already true, so back() is not called on an
    // empty list.
    bool fresh = !(on && !draggedKeys.empty()) || draggedKeys.back() != mousePitch;
    const int k = mousePitch - 1;
    if (k < 0) return;
    MIDIControl* media = MIDIControl::Instance.Get();
    // A key already sounding from the piece or a live keyboard is not struck again.
    if (media && k < static_cast<int>(media->MIDIOnOffArray.size()) &&
        static_cast<int>(media->MIDIOnOffArray[static_cast<size_t>(k)].Velocity) != 0)
        fresh = false;
    // A release passes whatever the flags say; a press needs both.
    if (k >= kKeys || (onOff != "off" && !(repeat && fresh))) return;

    if (on) {
        SendMouseNote(k, kMouseSoundVelocity);
        MidiSequencer* sequencer = media ? media->sequencer.Get() : nullptr;
        const double now = sequencer ? sequencer->time : 0;
        // Adding 20 turns the pitch into a MIDI note number: 1 becomes 21 (A0) and 40 becomes 60
        // (middle C).
        auto event = MakeEvent<NoteOnEvent>(
            static_cast<int64_t>(sequencer ? sequencer->ConvertTimeToTicks(now) : 0), 1, mousePitch + 20,
            kMouseNoteVelocity, 200);
        event->StartTime = static_cast<float>(now);
        event->Duration = kMouseNoteSeconds;
        event->EndTime = event->StartTime + kMouseNoteSeconds;
        const SceneSingleton* s = SceneSingleton::Instance.Get();
        // The sound has already been sent, so these settings affect just the drawn note.
        if (s && s->NotesOn && !s->MIDIEditingOn) {
            if (::NoteAnimation* notes = ::NoteAnimation::Instance.Get())
                notes->DrawNote(event, kMouseNoteSeconds, 0, 1, -1);
        }
    } else {
        SendMouseNote(k, 0);
        // Forgets the pitch and the list, so the next press starts without held keys.
        mousePitch = -1;
        draggedKeys.clear();
    }
}
