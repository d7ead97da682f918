// Any bytes from a MIDI keyboard reach the event hub as note, controller and pedal events with
// data in range, or are dropped: never a crash. The input is cut into messages by its own bytes.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/core/main_queue.h"
#include "platform/devices/midi_devices.h"

namespace {
struct Hub {
    MidiDeviceKit kit{MidiDeviceKit::Options{false, "Tonelume fuzz"}};
    std::shared_ptr<VirtualMidiInput> input = kit.CreateVirtualInput("Keyboard");
    MidiDeviceEvents events{kit};
    Hub() {
        kit.RefreshInputDevices();
        if (!kit.ConnectInput("Keyboard")) std::abort();
        auto check = [](int a, int b, int channel) {
            if (a < 0 || a > 127 || b < 0 || b > 127 || channel < 1 || channel > 16) std::abort();
        };
        events.NoteOn.AddListener(check);
        events.NoteOff.AddListener(check);
        events.Controller.AddListener(check);
        events.DamperPedal.AddListener([check](int c, int v, int channel) {
            if (c != 64) std::abort();
            check(c, v, channel);
        });
        events.SoftPedal.AddListener([check](int c, int v, int channel) {
            if (c != 67) std::abort();
            check(c, v, channel);
        });
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Hub* hub = new Hub;
    // Each message: a length byte (0..3, as a device delivers), then that many bytes.
    size_t i = 0;
    while (i < size) {
        const size_t length = data[i++] % 4;
        MidiMessage message(data + i, data + std::min(size, i + length));
        i += length;
        hub->input->Send(message);
    }
    MainQueue::RunPending();
    return 0;
}
