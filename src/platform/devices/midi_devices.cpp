/*
 * Carries MIDI messages from device threads to listeners on the main thread, and sends short
 * messages to one output at a time. A system callback or a virtual Send passes its bytes to
 * MidiDeviceShared::Post, which checks them and queues an action; the action calls Dispatch, which
 * hands the message to the registered hubs, whose Raise turns it into events. The kit, its inputs,
 * the watcher and queued actions share ownership of MidiDeviceShared, so it can outlive the kit.
 * System connections live in systemInputs_, virtual ones in a set of names under a mutex.
 */
#include "platform/devices/midi_devices.h"

#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <set>

#include "platform/core/log.h"
#include "platform/core/main_queue.h"

namespace {

// Data bytes a channel message of this status carries; -1 for what the hub never handles.
int DataBytes(uint8_t status) {
    // The low four bits hold the channel and are masked off, so 0x90 and 0x93 both give 2. Values
    // from 0xF0 up and bytes below 0x80 fall through to -1.
    switch (status & 0xF0) {
        case 0x80:
        case 0x90:
        case 0xA0:
        case 0xB0:
        case 0xE0:
            return 2;
        case 0xC0:
        case 0xD0:
            return 1;
        default:
            return -1;
    }
}

// Devices can send anything; only well-formed channel messages reach the main thread.
bool IsValidChannelMessage(const MidiMessage& m) {
    if (m.empty() || !(m[0] & 0x80)) return false;
    int n = DataBytes(m[0]);
    // The length must match exactly: {0x90, 60, 100} passes as 2 + 1 bytes and {0xC0, 5} as 1 + 1,
    // but {0x90, 60} is refused. Raise relies on this when it reads message[1].
    if (n < 0 || m.size() != static_cast<size_t>(n) + 1) return false;
    return std::all_of(m.begin() + 1, m.end(), [](uint8_t b) { return b <= 0x7F; });
}

// Takes ints so that a value is tested before it is narrowed: 300 is refused here, where a cast to
// uint8_t would turn it into 44.
bool ByteInRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The system ports, leaving out our own (our output port is readable, so it lists as an input).
std::vector<std::string> ListPorts(RtMidi& ports, const std::string& clientName, const char* what) {
    std::vector<std::string> names;
    try {
        unsigned count = ports.getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            std::string name = ports.getPortName(i);
            // The colon is part of the test, so another client whose name merely begins with ours
            // is still listed.
            if (name.empty() || name.rfind(clientName + ":", 0) == 0) continue;
            names.push_back(name);
        }
    } catch (const RtMidiError& e) {
        Log("MIDI devices: listing ", what, " failed - ", e.getMessage());
    }
    return names;
}

// Index of the port of that name now, or -1.
int FindPort(RtMidi& ports, const std::string& name) {
    // Looked up at the moment of connecting, because port numbers can shift as devices come and
    // go; names are what the kit stores. An RtMidiError raised here is left to the caller's try
    // block.
    unsigned count = ports.getPortCount();
    for (unsigned i = 0; i < count; ++i)
        if (ports.getPortName(i) == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

// What device threads may reach: the kit pointer is cleared (on the main thread) when the kit
// goes, so actions still waiting in the main-thread queue do nothing.
struct MidiDeviceShared {
    MidiDeviceKit* kit = nullptr;  // main thread only
    std::mutex mutex;
    std::set<std::string> connectedVirtual;  // under mutex
    // Mirrors systemInputs_.size() for the watcher thread, which must not touch the map itself.
    // Store it again after every change to the map, or the watcher idles while an input is
    // connected.
    std::atomic<int> connectedSystem{0};
    std::mutex watchMutex;
    std::condition_variable watchWake;
    bool stopWatch = false;  // under watchMutex

    void Post(std::shared_ptr<MidiDeviceShared> self, std::string device, MidiMessage message) {
        if (!IsValidChannelMessage(message)) return;
        // The action owns a reference to the shared state, so it can run after the kit is gone.
        // The kit pointer is read only inside the action, on the main thread where it is also
        // cleared.
        MainQueue::Post([self = std::move(self), device = std::move(device), message = std::move(message)] {
            if (self->kit) self->kit->Dispatch(device, message);
        });
    }
};

struct MidiDeviceKit::SystemInput {
    std::shared_ptr<MidiDeviceShared> shared;
    std::string name;
    // Declared last so that it is destroyed first: the input thread has stopped before the name
    // and shared pointer that Callback reads are released.
    std::unique_ptr<RtMidiIn> in;

    static void Callback(double, std::vector<unsigned char>* message, void* user) {
        auto* self = static_cast<SystemInput*>(user);
        if (!message) return;
        // The bytes are copied because the vector belongs to RtMidi and is only lent for the
        // callback.
        self->shared->Post(self->shared, self->name, MidiMessage(message->begin(), message->end()));
    }
};

// ---- virtual devices ----

void VirtualMidiInput::Send(const MidiMessage& message) {
    {
        // The lock covers only the lookup and is released before posting. Dispatch checks the
        // connection again, since the input may be disconnected while the message waits in the
        // queue.
        std::lock_guard lock(kit_->mutex);
        if (!kit_->connectedVirtual.count(name_)) return;
    }
    kit_->Post(kit_, name_, message);
}

void VirtualMidiInput::SendNoteOn(int note, int velocity, int channel) {
    // Channels 1..16 become the low bits 0..15: channel 1 gives status 0x90, channel 16 gives
    // 0x9F.
    Send({static_cast<uint8_t>(0x90 | ((channel - 1) & 0x0F)), static_cast<uint8_t>(note),
          static_cast<uint8_t>(velocity)});
}

void VirtualMidiInput::SendNoteOff(int note, int velocity, int channel) {
    Send({static_cast<uint8_t>(0x80 | ((channel - 1) & 0x0F)), static_cast<uint8_t>(note),
          static_cast<uint8_t>(velocity)});
}

void VirtualMidiInput::SendControlChange(int controller, int value, int channel) {
    Send({static_cast<uint8_t>(0xB0 | ((channel - 1) & 0x0F)), static_cast<uint8_t>(controller),
          static_cast<uint8_t>(value)});
}

std::vector<MidiMessage> VirtualMidiOutput::Messages() const {
    // Returns a copy made under the lock, so the caller can walk it while more messages are
    // recorded.
    std::lock_guard lock(mutex_);
    return messages_;
}

void VirtualMidiOutput::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

void VirtualMidiOutput::Record(const MidiMessage& message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
}

// ---- the kit ----

MidiDeviceKit::MidiDeviceKit() : MidiDeviceKit(Options{}) {}

MidiDeviceKit::MidiDeviceKit(Options options) : options_(std::move(options)) {
    shared_ = std::make_shared<MidiDeviceShared>();
    // Set before any input can be connected, since queued messages reach the kit only through this
    // pointer.
    shared_->kit = this;
    if (options_.useSystemDevices) {
        // Checked first: without a sequencer RtMidi prints its own complaints before throwing.
        if (access("/dev/snd/seq", R_OK | W_OK) != 0) {
            Log("MIDI devices: no ALSA sequencer (/dev/snd/seq); no system MIDI devices");
        } else {
            try {
                probeIn_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, options_.clientName);
                probeOut_ = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, options_.clientName);
                systemAvailable_ = true;
            } catch (const RtMidiError& e) {
                Log("MIDI devices: the ALSA sequencer cannot be opened - ", e.getMessage(),
                    "; no system MIDI devices");
                // Both probes go together: if the input probe opened but the output probe threw,
                // the kit would otherwise list system inputs while HasSystemDevices is false.
                probeIn_.reset();
                probeOut_.reset();
            }
        }
    }
    RefreshInputDevices();
    if (systemAvailable_) StartWatcher();
    initialized_ = true;
}

MidiDeviceKit::~MidiDeviceKit() {
    // The watcher is joined first, so it posts nothing more; then the pointer is cleared, which
    // disarms the actions already queued.
    StopWatcher();
    shared_->kit = nullptr;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->connectedVirtual.clear();
    }
    // Closing a port joins RtMidi's input thread, so no callback outlives its SystemInput.
    systemInputs_.clear();
    // A hub may outlive the kit; with a null pointer its destructor no longer reaches into hubs_.
    for (auto* hub : hubs_) hub->kit_ = nullptr;
}

std::vector<std::string> MidiDeviceKit::SystemInputNames() {
    return probeIn_ ? ListPorts(*probeIn_, options_.clientName, "inputs") : std::vector<std::string>{};
}

void MidiDeviceKit::RefreshInputDevices() {
    std::vector<std::string> names = SystemInputNames();
    CheckSystemInputs(names);
    for (const auto& v : virtualInputs_) names.push_back(v->name());
    inputNames_ = std::move(names);
}

void MidiDeviceKit::CheckSystemInputs(const std::vector<std::string>& present) {
    // Names are collected before anything is erased, because erasing inside the loop would
    // invalidate its iterator, and listeners run by DeviceGone may change the map too.
    std::vector<std::string> gone;
    for (const auto& [name, input] : systemInputs_)
        if (std::find(present.begin(), present.end(), name) == present.end()) gone.push_back(name);
    for (const auto& name : gone) {
        systemInputs_.erase(name);
        shared_->connectedSystem.store(static_cast<int>(systemInputs_.size()));
        // Raised after the erase and the new count, so a listener that asks IsInputConnected gets
        // false and may connect again.
        DeviceGone(name);
    }
}

void MidiDeviceKit::DeviceGone(const std::string& name) {
    Log("MIDI devices: input disconnected - ", name);
    DeviceDisconnected.Invoke(name);
}

bool MidiDeviceKit::ConnectInput(const std::string& name) {
    // Asked before the mutex is taken below, because IsInputConnected locks the same non-recursive
    // mutex. Returning here also keeps a port from being opened twice.
    if (IsInputConnected(name)) return true;
    // Virtual inputs are searched first, so one hides a system port of the same name.
    for (const auto& v : virtualInputs_) {
        if (v->name() != name) continue;
        std::lock_guard lock(shared_->mutex);
        shared_->connectedVirtual.insert(name);
        return true;
    }
    if (probeIn_) {
        try {
            if (int i = FindPort(*probeIn_, name); i >= 0) {
                auto input = std::make_unique<SystemInput>();
                input->shared = shared_;
                input->name = name;
                input->in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, options_.clientName);
                // The callback is set before the port opens, so that no early message lands in
                // RtMidi's own queue instead. The raw pointer stays good when the unique_ptr moves
                // into the map, since the object itself does not move.
                input->in->setCallback(&SystemInput::Callback, input.get());
                input->in->openPort(i, options_.clientName + " Input");
                systemInputs_[name] = std::move(input);
                shared_->connectedSystem.store(static_cast<int>(systemInputs_.size()));
                // Wakes the watcher at once instead of leaving it to the end of its one-second
                // wait.
                shared_->watchWake.notify_all();
                return true;
            }
        } catch (const RtMidiError& e) {
            Log("MIDI devices: cannot connect input ", name, " - ", e.getMessage());
            return false;
        }
    }
    Log("MIDI devices: no input named ", name);
    return false;
}

void MidiDeviceKit::DisconnectInput(const std::string& name) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->connectedVirtual.erase(name);
    }
    // Nothing happens when the name is unknown. A disconnect asked for by the program does not
    // raise DeviceDisconnected; that is kept for devices that went away.
    systemInputs_.erase(name);
    shared_->connectedSystem.store(static_cast<int>(systemInputs_.size()));
}

void MidiDeviceKit::DisconnectAllInputs() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->connectedVirtual.clear();
    }
    systemInputs_.clear();
    shared_->connectedSystem.store(0);
}

std::vector<std::string> MidiDeviceKit::ConnectedInputs() const {
    std::vector<std::string> names;
    for (const auto& [name, input] : systemInputs_) names.push_back(name);
    std::lock_guard lock(shared_->mutex);
    for (const auto& v : virtualInputs_)
        if (shared_->connectedVirtual.count(v->name())) names.push_back(v->name());
    return names;
}

bool MidiDeviceKit::IsInputConnected(const std::string& name) const {
    if (systemInputs_.count(name)) return true;
    std::lock_guard lock(shared_->mutex);
    return shared_->connectedVirtual.count(name) > 0;
}

void MidiDeviceKit::Dispatch(const std::string& device, const MidiMessage& message) {
    // A message that was on its way when its device was disconnected is dropped.
    if (!IsInputConnected(device)) return;
    auto hubs = hubs_;  // a listener may create or destroy a hub
    // The loop walks the copy, but each hub is looked up in the live list before use, so one
    // destroyed by an earlier listener is skipped. A hub created meanwhile gets its first message
    // next time.
    for (auto* hub : hubs)
        if (std::find(hubs_.begin(), hubs_.end(), hub) != hubs_.end()) hub->Raise(message);
}

// ---- outputs ----

std::vector<std::string> MidiDeviceKit::OutputDeviceNames() {
    std::vector<std::string> names;
    if (probeOut_) names = ListPorts(*probeOut_, options_.clientName, "outputs");
    for (const auto& v : virtualOutputs_) names.push_back(v->name());
    return names;
}

bool MidiDeviceKit::ConnectOutput(const std::string& name) {
    if (!outputName_.empty() && outputName_ == name) return true;
    // The old output is closed before the new one is looked for, so a failed connect leaves none
    // connected.
    DisconnectOutput();
    for (const auto& v : virtualOutputs_) {
        if (v->name() != name) continue;
        virtualOutput_ = v;
        outputName_ = name;
        return true;
    }
    if (probeOut_) {
        try {
            if (int i = FindPort(*probeOut_, name); i >= 0) {
                auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, options_.clientName);
                out->openPort(i, options_.clientName + " Output");
                // Stored only once openPort has succeeded; if it throws, the local port is
                // destroyed and output_ stays empty.
                output_ = std::move(out);
                outputName_ = name;
                return true;
            }
        } catch (const RtMidiError& e) {
            Log("MIDI devices: cannot connect output ", name, " - ", e.getMessage());
            return false;
        }
    }
    Log("MIDI devices: no output named ", name);
    return false;
}

void MidiDeviceKit::DisconnectOutput() {
    output_.reset();
    virtualOutput_.reset();
    outputName_.clear();
}

bool MidiDeviceKit::SendShortMessage(int status, int data1, int data2) {
    if (!ByteInRange(status, 0x80, 0xEF) || !ByteInRange(data1, 0, 127) || !ByteInRange(data2, 0, 127))
        return false;
    MidiMessage message{static_cast<uint8_t>(status), static_cast<uint8_t>(data1)};
    // Program change and channel pressure carry one data byte, so status 0xC0 with data1 5 sends
    // {0xC0, 5}. Their data2 is still range-checked above.
    if (DataBytes(static_cast<uint8_t>(status)) == 2) message.push_back(static_cast<uint8_t>(data2));
    if (virtualOutput_) {
        virtualOutput_->Record(message);
        return true;
    }
    if (!output_) return false;
    try {
        output_->sendMessage(message.data(), message.size());
        return true;
    } catch (const RtMidiError& e) {
        Log("MIDI devices: sending to ", outputName_, " failed - ", e.getMessage());
        return false;
    }
}

// ---- virtual device registry ----

std::shared_ptr<VirtualMidiInput> MidiDeviceKit::CreateVirtualInput(const std::string& name) {
    // Asking for an existing name returns the same device, so several callers can share it.
    for (const auto& v : virtualInputs_)
        if (v->name() == name) return v;
    std::shared_ptr<VirtualMidiInput> input(
        new VirtualMidiInput(name, shared_));
    virtualInputs_.push_back(input);
    return input;
}

std::shared_ptr<VirtualMidiOutput> MidiDeviceKit::CreateVirtualOutput(const std::string& name) {
    for (const auto& v : virtualOutputs_)
        if (v->name() == name) return v;
    std::shared_ptr<VirtualMidiOutput> output(new VirtualMidiOutput(name));
    virtualOutputs_.push_back(output);
    return output;
}

void MidiDeviceKit::RemoveVirtualInput(const std::string& name) {
    auto it = std::find_if(virtualInputs_.begin(), virtualInputs_.end(),
                           [&](const auto& v) { return v->name() == name; });
    if (it == virtualInputs_.end()) return;
    virtualInputs_.erase(it);
    // The result is carried out of the locked block because DeviceGone runs listeners, and one
    // that calls ConnectInput or IsInputConnected would deadlock on the held mutex.
    bool wasConnected;
    {
        std::lock_guard lock(shared_->mutex);
        wasConnected = shared_->connectedVirtual.erase(name) > 0;
    }
    if (wasConnected) DeviceGone(name);
}

void MidiDeviceKit::RemoveVirtualOutput(const std::string& name) {
    if (outputName_ == name && virtualOutput_) DisconnectOutput();
    std::erase_if(virtualOutputs_, [&](const auto& v) { return v->name() == name; });
}

// ---- disconnect watcher ----

// RtMidi reports nothing when a device is unplugged; while a system input is connected a thread
// reads the port list once a second and the main thread compares it with what is connected.
void MidiDeviceKit::StartWatcher() {
    // The thread captures the shared state and a copy of the client name, not the kit, and leaves
    // every decision about connections to the main thread.
    watcher_ = std::thread([shared = shared_, clientName = options_.clientName] {
        std::unique_ptr<RtMidiIn> probe;
        std::unique_lock lock(shared->watchMutex);
        while (!shared->stopWatch) {
            // Ends on a timeout, a notify or a spurious wake. All are harmless, since each round
            // just reads the port list afresh.
            shared->watchWake.wait_for(lock, std::chrono::seconds(1));
            if (shared->stopWatch) break;
            if (shared->connectedSystem.load() == 0) continue;
            // Listing ports runs unlocked, so StopWatcher can set its flag without waiting for the
            // sequencer.
            lock.unlock();
            std::vector<std::string> names;
            bool listed = false;
            try {
                // Created on the first round that needs it and then kept; if creation throws, the
                // next round tries again.
                if (!probe) probe = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, clientName + " Watch");
                unsigned count = probe->getPortCount();
                for (unsigned i = 0; i < count; ++i) names.push_back(probe->getPortName(i));
                listed = true;
            } catch (const RtMidiError&) {
            }
            // A failed listing is not posted: with an empty or partial list, connected inputs
            // would look unplugged.
            if (listed) {
                MainQueue::Post([shared, names = std::move(names)] {
                    if (shared->kit) shared->kit->CheckSystemInputs(names);
                });
            }
            lock.lock();
        }
    });
}

void MidiDeviceKit::StopWatcher() {
    // Without system devices no thread was started, and there is nothing to join.
    if (!watcher_.joinable()) return;
    {
        std::lock_guard lock(shared_->watchMutex);
        // Set under the mutex so the change cannot slip between the watcher's test of the flag and
        // its wait, where the notify would be lost.
        shared_->stopWatch = true;
    }
    shared_->watchWake.notify_all();
    watcher_.join();
}

// ---- the event hub ----

MidiDeviceEvents::MidiDeviceEvents(MidiDeviceKit& kit) : kit_(&kit) { kit.hubs_.push_back(this); }

MidiDeviceEvents::~MidiDeviceEvents() {
    if (kit_) std::erase(kit_->hubs_, this);
}

void MidiDeviceEvents::Raise(const MidiMessage& message) const {
    // Checked again because Raise is public and can be called without passing through Post.
    if (!IsValidChannelMessage(message)) return;
    int kind = message[0] & 0xF0;
    // For {0xB1, 64, 127} the kind is 0xB0 and the channel 2, so Controller and then DamperPedal
    // are raised with (64, 127, 2).
    int channel = (message[0] & 0x0F) + 1;
    int a = message[1];
    int b = message.size() > 2 ? message[2] : 0;
    switch (kind) {
        case 0x90:
            NoteOn.Invoke(a, b, channel);
            break;
        case 0x80:
            NoteOff.Invoke(a, b, channel);
            break;
        case 0xB0:
            Controller.Invoke(a, b, channel);
            if (a == 64) DamperPedal.Invoke(a, b, channel);
            if (a == 67) SoftPedal.Invoke(a, b, channel);
            break;
        default:
            break;
    }
}
