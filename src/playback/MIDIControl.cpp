#include "playback/MIDIControl.h"

void MIDIControl::Awake() {
    TakeSingleton(Instance, this);
}

std::string MIDIControl::GetMIDIPath() {
    return {};
}
