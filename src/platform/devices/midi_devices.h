#pragma once
// MIDI devices: the inputs and outputs of the ALSA sequencer (through RtMidi) and in-process
// virtual devices that tests feed and read.
//
//   MidiDeviceKit kit;                       // opens the ALSA sequencer when there is one
//   kit.RefreshInputDevices();
//   kit.ConnectInput(kit.InputDeviceNames()[0]);
//   MidiDeviceEvents events(kit);            // note-on, note-off, controllers, pedals
//   events.NoteOn.AddListener([](int note, int velocity, int channel) { ... });
//
// Threads: messages arrive on the device's own thread (RtMidi's, or whoever feeds a virtual
// input); each is checked and posted to the main-thread queue (main_queue.h), so every event and
// DeviceDisconnected is raised on the main thread when the engine runs that queue. The kit itself
// is used from the main thread.
//
// A machine without an ALSA sequencer (no /dev/snd/seq) gives a kit that is initialised and
// lists no system devices; that is logged once, never thrown.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/event.h"

class RtMidiIn;
class RtMidiOut;
class MidiDeviceKit;
class MidiDeviceEvents;
struct MidiDeviceShared;

// One short MIDI message (status byte and its data bytes).
using MidiMessage = std::vector<uint8_t>;

// An input that exists only inside this process. Listed after the system inputs, connected like
// them; Send may be called from any thread.
class VirtualMidiInput {
  public:
    const std::string& name() const { return name_; }
    // Delivered only while the input is connected (and the kit alive), like a real device.
    void Send(const MidiMessage& message);
    void SendNoteOn(int note, int velocity, int channel = 1);    // channel 1..16
    void SendNoteOff(int note, int velocity, int channel = 1);
    void SendControlChange(int controller, int value, int channel = 1);

  private:
    friend class MidiDeviceKit;
    VirtualMidiInput(std::string name, std::shared_ptr<MidiDeviceShared> kit)
        : name_(std::move(name)), kit_(std::move(kit)) {}
    std::string name_;
    std::shared_ptr<MidiDeviceShared> kit_;
};

// An output that only records what was sent to it; safe to read from any thread.
class VirtualMidiOutput {
  public:
    const std::string& name() const { return name_; }
    std::vector<MidiMessage> Messages() const;
    void Clear();

  private:
    friend class MidiDeviceKit;
    explicit VirtualMidiOutput(std::string name) : name_(std::move(name)) {}
    void Record(const MidiMessage& message);
    std::string name_;
    mutable std::mutex mutex_;
    std::vector<MidiMessage> messages_;
};

class MidiDeviceKit {
  public:
    struct Options {
        bool useSystemDevices = true;  // false: virtual devices only (tests)
        std::string clientName = "Tonelume";
    };
    MidiDeviceKit();
    explicit MidiDeviceKit(Options options);
    ~MidiDeviceKit();  // closes every port; messages still queued are dropped
    MidiDeviceKit(const MidiDeviceKit&) = delete;
    MidiDeviceKit& operator=(const MidiDeviceKit&) = delete;

    // True once construction has finished, with or without a MIDI system.
    bool IsInitialized() const { return initialized_; }
    bool HasSystemDevices() const { return systemAvailable_; }

    // Inputs. The list is the one read by the last refresh (the constructor reads it once).
    void RefreshInputDevices();
    const std::vector<std::string>& InputDeviceNames() const { return inputNames_; }
    // False (and logged) when no input of that name is listed or it cannot be opened; true when
    // it is connected now or already was.
    bool ConnectInput(const std::string& name);
    void DisconnectInput(const std::string& name);
    void DisconnectAllInputs();
    std::vector<std::string> ConnectedInputs() const;
    bool IsInputConnected(const std::string& name) const;

    // A connected input that went away (unplugged, or a virtual input removed), with its name.
    // The system inputs are checked at each refresh and once a second while one is connected.
    UIEvent<const std::string&> DeviceDisconnected;

    // Outputs. One output is connected at a time; connecting another closes the first.
    std::vector<std::string> OutputDeviceNames();  // read afresh at each call
    bool ConnectOutput(const std::string& name);
    void DisconnectOutput();
    const std::string& ConnectedOutput() const { return outputName_; }
    // Sends status, data1, data2 (data2 left out for program change and channel pressure).
    // False when no output is connected or a byte is out of range.
    bool SendShortMessage(int status, int data1, int data2 = 0);

    // Virtual devices, named uniquely among the kit's devices.
    std::shared_ptr<VirtualMidiInput> CreateVirtualInput(const std::string& name);
    std::shared_ptr<VirtualMidiOutput> CreateVirtualOutput(const std::string& name);
    // Removes the device; a connected input raises DeviceDisconnected.
    void RemoveVirtualInput(const std::string& name);
    void RemoveVirtualOutput(const std::string& name);

  private:
    friend class MidiDeviceEvents;
    friend struct MidiDeviceShared;
    struct SystemInput;
    void Dispatch(const std::string& device, const MidiMessage& message);
    void DeviceGone(const std::string& name);
    void CheckSystemInputs(const std::vector<std::string>& present);
    std::vector<std::string> SystemInputNames();
    void StartWatcher();
    void StopWatcher();

    Options options_;
    bool initialized_ = false;
    bool systemAvailable_ = false;
    std::shared_ptr<MidiDeviceShared> shared_;
    std::unique_ptr<RtMidiIn> probeIn_;
    std::unique_ptr<RtMidiOut> probeOut_;
    std::unique_ptr<RtMidiOut> output_;
    std::string outputName_;
    std::shared_ptr<VirtualMidiOutput> virtualOutput_;
    std::vector<std::string> inputNames_;
    std::map<std::string, std::unique_ptr<SystemInput>> systemInputs_;
    std::vector<std::shared_ptr<VirtualMidiInput>> virtualInputs_;
    std::vector<std::shared_ptr<VirtualMidiOutput>> virtualOutputs_;
    std::vector<MidiDeviceEvents*> hubs_;
    std::thread watcher_;
};

// The event hub over the kit's connected inputs. Channels are 1..16. A note-on of velocity 0 is
// raised as a note-on (the listener decides); controller 64 raises Controller and DamperPedal,
// controller 67 Controller and SoftPedal. Other messages are ignored.
class MidiDeviceEvents {
  public:
    explicit MidiDeviceEvents(MidiDeviceKit& kit);
    ~MidiDeviceEvents();
    MidiDeviceEvents(const MidiDeviceEvents&) = delete;
    MidiDeviceEvents& operator=(const MidiDeviceEvents&) = delete;

    UIEvent<int, int, int> NoteOn;       // note, velocity, channel
    UIEvent<int, int, int> NoteOff;      // note, velocity, channel
    UIEvent<int, int, int> Controller;   // controller, value, channel
    UIEvent<int, int, int> DamperPedal;  // controller (64), value, channel
    UIEvent<int, int, int> SoftPedal;    // controller (67), value, channel

    void Raise(const MidiMessage& message) const;

  private:
    friend class MidiDeviceKit;
    MidiDeviceKit* kit_;
};
