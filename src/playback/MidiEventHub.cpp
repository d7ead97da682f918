/*
 * Relays the note, pitch wheel and control change events of many senders to one handler per kind.
 * AddSender stores three subscription ids beside the sender's address, and RemoveSender or the
 * destructor uses them to unsubscribe. The callbacks capture the hub itself, so none may stay
 * subscribed on a live sender once the hub is gone.
 */
#include "playback/MidiEventHub.h"

MidiEventHub::~MidiEventHub() {
    for (Entry& e : senders_) {
        if (MidiEventSender* s = e.sender.Get()) {
            s->NoteOnCustomEventEvent.Unsubscribe(e.noteOn);
            s->PitchWheelCustomEventEvent.Unsubscribe(e.pitchWheel);
            s->ControlChangeCustomEventEvent.Unsubscribe(e.controlChange);
        }
    }
}

std::vector<MidiEventHub::Entry>::iterator MidiEventHub::Find(const MidiEventSender* sender) {
    return std::find_if(senders_.begin(), senders_.end(), [sender](const Entry& e) { return e.key == sender; });
}

bool MidiEventHub::HasSender(const Handle<MidiEventSender>& sender) const {
    // The address alone is not enough: the entry's own handle must also still be live, because a
    // new sender can occupy a destroyed one's address.
    return sender && std::any_of(senders_.begin(), senders_.end(),
                                 [&](const Entry& e) { return e.key == sender.Get() && e.sender; });
}

void MidiEventHub::AddSender(const Handle<MidiEventSender>& sender) {
    MidiEventSender* s = sender.Get();
    if (!s) return;
    auto it = Find(s);
    if (it != senders_.end()) {
        if (it->sender) return;
        senders_.erase(it);  // a destroyed sender whose address came back
    }
    Entry e{sender, s, 0, 0, 0};
    e.noteOn = s->NoteOnCustomEventEvent.Subscribe(
        [this](const EventPtr<NoteOnEvent>& note, const std::string& id, int track, bool fromSeek, int index) {
            // The handler is looked up at each raise, so it can be bound or replaced after the
            // senders were added.
            if (NoteOnMessageHandler) NoteOnMessageHandler(note, id, track, fromSeek, index);
        });
    e.pitchWheel = s->PitchWheelCustomEventEvent.Subscribe(
        [this](const EventPtr<PitchWheelChangeEvent>& event, const std::string& id, int track, bool flag) {
            if (PitchWheelMessageHandler) PitchWheelMessageHandler(event, id, track, flag);
        });
    e.controlChange = s->ControlChangeCustomEventEvent.Subscribe(
        [this](const EventPtr<ControlChangeEvent>& event, const std::string& id, int track, bool flag) {
            if (ControlChangeMessageHandler) ControlChangeMessageHandler(event, id, track, flag);
        });
    senders_.push_back(std::move(e));
}

void MidiEventHub::RemoveSender(const Handle<MidiEventSender>& sender) {
    MidiEventSender* s = sender.Get();
    // An entry whose sender is destroyed cannot be found this way and stays listed.
    if (!s) return;
    auto it = Find(s);
    if (it == senders_.end()) return;
    s->NoteOnCustomEventEvent.Unsubscribe(it->noteOn);
    s->PitchWheelCustomEventEvent.Unsubscribe(it->pitchWheel);
    s->ControlChangeCustomEventEvent.Unsubscribe(it->controlChange);
    senders_.erase(it);
}
