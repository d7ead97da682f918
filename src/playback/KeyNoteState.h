#pragma once
// The state of one key on the note road. A reset replaces the whole record with a fresh one.

struct KeyNoteState {
    // File notes: sequencer seconds. Live notes: seconds since the MIDI recording started, else 0.
    float StartTime = 0;
    // 0: the key is not sounding.
    float Velocity = 0;
    // Seconds since the displayed note began.
    float HeldTime = 0;
    // Real time since start-up when the record was made, or when the displayed note began.
    float TimeReceived = -1;
    // Track or channel index for colours.
    int Track = -1;
    // 0: file note; 1: live input, clicked key or editor preview.
    float Live = -1;
    // Seconds; never shorter than two frames.
    float Duration = -1;
    // Set only by the keyboard once it has shown this record.
    bool Active = false;
    bool MouseNote = false;
    bool EditorNote = false;
    bool ParticleBurstDone = false;
};

// A velocity sounds when its value truncated towards zero is 1 or more, that is when it is 1 or more.
inline bool IsSounding(float velocity) {
    return velocity >= 1.0f;
}
