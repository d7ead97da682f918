/*
 * Turns a MIDI command code into text for event descriptions, with a number for codes that the
 * enumeration does not name.
 */
#include "midi/MidiCommandCode.h"

std::string MidiCommandCodeName(MidiCommandCode code) {
    switch (code) {
        case MidiCommandCode::NoteOff:
            return "NoteOff";
        case MidiCommandCode::NoteOn:
            return "NoteOn";
        case MidiCommandCode::KeyAfterTouch:
            return "KeyAfterTouch";
        case MidiCommandCode::ControlChange:
            return "ControlChange";
        case MidiCommandCode::PatchChange:
            return "PatchChange";
        case MidiCommandCode::ChannelAfterTouch:
            return "ChannelAfterTouch";
        case MidiCommandCode::PitchWheelChange:
            return "PitchWheelChange";
        case MidiCommandCode::Sysex:
            return "Sysex";
        case MidiCommandCode::Eox:
            return "Eox";
        case MidiCommandCode::TimingClock:
            return "TimingClock";
        case MidiCommandCode::StartSequence:
            return "StartSequence";
        case MidiCommandCode::ContinueSequence:
            return "ContinueSequence";
        case MidiCommandCode::StopSequence:
            return "StopSequence";
        case MidiCommandCode::AutoSensing:
            return "AutoSensing";
        case MidiCommandCode::MetaEvent:
            return "MetaEvent";
    }
    // Each case above returns, so this line is left to values without an enumerator. Such values
    // can arise because ReadNextEvent casts a status byte straight to the enumeration: 0xF1 would
    // give "241".
    return std::to_string(static_cast<int>(code));
}
