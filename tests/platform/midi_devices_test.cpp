/*
 * Connects virtual MIDI inputs and outputs to a device kit and follows messages through it in both
 * directions. An input sends from whatever thread it likes; the message waits on the main queue,
 * and MainQueue::RunPending then raises it in the listening hubs, where a Recorder writes it down.
 * An output keeps the short messages sent to it for comparison. Nothing arrives until RunPending
 * is called, and a message is dropped if its input, hub or kit has gone by then.
 */
#include "platform/devices/midi_devices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>
#include <tuple>

#include "platform/core/log.h"
#include "platform/core/main_queue.h"

namespace {

using Triple = std::tuple<int, int, int>;

// Leaves out the devices of the machine, so the lists of names are the same wherever the tests
// run.
MidiDeviceKit::Options VirtualOnly() {
    MidiDeviceKit::Options o;
    o.useSystemDevices = false;
    return o;
}

// Records every event of a hub as (kind, a, b, channel).
struct Recorder {
    // The listeners capture this, so a Recorder must stay at its address for as long as the hub
    // can raise events.
    explicit Recorder(MidiDeviceEvents& events) {
        events.NoteOn.AddListener([this](int a, int b, int c) { seen.push_back({"on", a, b, c}); });
        events.NoteOff.AddListener([this](int a, int b, int c) { seen.push_back({"off", a, b, c}); });
        events.Controller.AddListener([this](int a, int b, int c) { seen.push_back({"cc", a, b, c}); });
        events.DamperPedal.AddListener([this](int a, int b, int c) { seen.push_back({"damper", a, b, c}); });
        events.SoftPedal.AddListener([this](int a, int b, int c) { seen.push_back({"soft", a, b, c}); });
    }
    struct Event {
        std::string kind;
        int a, b, channel;
        // Lets the tests compare whole vectors, which checks the order of events as well as their
        // contents.
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> seen;
};

// The queue is shared by the whole process; a message left waiting by one test would otherwise run
// in the next.
class MidiDevicesTest : public ::testing::Test {
  protected:
    void SetUp() override { MainQueue::Clear(); }
    void TearDown() override { MainQueue::Clear(); }
};

TEST_F(MidiDevicesTest, KitWithoutSequencerIsInitialisedWithNoDevicesAndSaysSo) {
    // With a sequencer present the kit could find real devices, and the expectations below would
    // depend on the machine.
    if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
    // Must be created before the kit, whose constructor writes the message looked for below.
    LogCapture log;
    MidiDeviceKit kit;
    EXPECT_TRUE(kit.IsInitialized());
    EXPECT_FALSE(kit.HasSystemDevices());
    EXPECT_TRUE(kit.InputDeviceNames().empty());
    EXPECT_TRUE(kit.OutputDeviceNames().empty());
    EXPECT_TRUE(log.Contains("no system MIDI devices"));
    EXPECT_FALSE(kit.ConnectInput("USB Midi  USB Midi"));
    EXPECT_FALSE(kit.ConnectOutput("USB Midi  USB Midi"));
    EXPECT_FALSE(kit.SendShortMessage(0x90, 60, 100));
}

TEST_F(MidiDevicesTest, VirtualInputsAreListedInOrderAfterRefresh) {
    MidiDeviceKit kit(VirtualOnly());
    EXPECT_TRUE(kit.IsInitialized());
    kit.CreateVirtualInput("Keys A");
    kit.CreateVirtualInput("Keys B");
    EXPECT_TRUE(kit.InputDeviceNames().empty()) << "the list is the one read by the last refresh";
    kit.RefreshInputDevices();
    EXPECT_EQ(kit.InputDeviceNames(), (std::vector<std::string>{"Keys A", "Keys B"}));
    // The same name gives the same device.
    EXPECT_EQ(kit.CreateVirtualInput("Keys A"), kit.CreateVirtualInput("Keys A"));
    kit.RemoveVirtualInput("Keys A");
    kit.RefreshInputDevices();
    EXPECT_EQ(kit.InputDeviceNames(), (std::vector<std::string>{"Keys B"}));
}

TEST_F(MidiDevicesTest, MessagesFromAnotherThreadAreRaisedOnTheMainQueue) {
    MidiDeviceKit kit(VirtualOnly());
    auto keys = kit.CreateVirtualInput("Keys");
    // Connecting finds the device by name without a refresh; only the list of names waits for one.
    ASSERT_TRUE(kit.ConnectInput("Keys"));
    MidiDeviceEvents events(kit);
    Recorder rec(events);

    // Channels are given as 1 to 16, so the note-off below uses the highest one.
    std::thread device([&] {
        keys->SendNoteOn(60, 100, 1);
        keys->SendNoteOn(60, 0, 1);  // velocity 0 stays a note-on; the listener decides
        keys->SendNoteOff(61, 64, 16);
        keys->SendControlChange(64, 127, 2);
        keys->SendControlChange(67, 90, 3);
        keys->SendControlChange(7, 80, 1);
    });
    device.join();
    EXPECT_TRUE(rec.seen.empty()) << "nothing may run on the device's thread";

    MainQueue::RunPending();
    using E = Recorder::Event;
    // Six messages give eight events: controllers 64 and 67 are raised first as plain controllers
    // and then as pedals, while controller 7 has no pedal event.
    EXPECT_EQ(rec.seen, (std::vector<E>{{"on", 60, 100, 1},
                                        {"on", 60, 0, 1},
                                        {"off", 61, 64, 16},
                                        {"cc", 64, 127, 2},
                                        {"damper", 64, 127, 2},
                                        {"cc", 67, 90, 3},
                                        {"soft", 67, 90, 3},
                                        {"cc", 7, 80, 1}}));
}

TEST_F(MidiDevicesTest, MalformedAndUnhandledMessagesNeverReachTheHandlers) {
    MidiDeviceKit kit(VirtualOnly());
    auto keys = kit.CreateVirtualInput("Keys");
    kit.ConnectInput("Keys");
    MidiDeviceEvents events(kit);
    Recorder rec(events);

    // A status byte has its top bit set and a data byte does not, so 0x80 is the lowest value
    // refused as data. The last two entries are well formed and show that kinds without a handler
    // are passed over quietly.
    const std::vector<MidiMessage> bad = {
        {},                  // empty
        {60, 100},           // no status byte
        {0x90, 60},          // too short
        {0x90, 60, 100, 1},  // too long
        {0x90, 0x80, 100},   // data byte above 0x7F
        {0xB0, 64, 0xFF},    // data byte above 0x7F
        {0xF8},              // clock
        {0xF0, 1, 2, 0xF7},  // system exclusive
        {0xE0, 0, 64},       // pitch wheel: well formed but not handled
        {0xC0, 5},           // program change: not handled
    };
    // Send takes raw bytes, so the filtering has to happen between the device and the listeners.
    for (const auto& m : bad) keys->Send(m);
    MainQueue::RunPending();
    EXPECT_TRUE(rec.seen.empty());
}

TEST_F(MidiDevicesTest, OnlyConnectedInputsDeliver) {
    MidiDeviceKit kit(VirtualOnly());
    auto a = kit.CreateVirtualInput("A");
    auto b = kit.CreateVirtualInput("B");
    MidiDeviceEvents events(kit);
    Recorder rec(events);

    a->SendNoteOn(60, 1);
    MainQueue::RunPending();
    EXPECT_TRUE(rec.seen.empty()) << "not connected";

    EXPECT_TRUE(kit.ConnectInput("A"));
    EXPECT_TRUE(kit.ConnectInput("A")) << "connecting twice is harmless";
    EXPECT_EQ(kit.ConnectedInputs(), std::vector<std::string>{"A"});
    // B is never connected, so its note 62 must not show up. Exactly one event for note 61 also
    // proves that connecting A twice did not subscribe twice.
    b->SendNoteOn(62, 1);
    a->SendNoteOn(61, 1);
    MainQueue::RunPending();
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0].a, 61);
    // Posted before the disconnect, run after it: dropped, as the device is gone.
    a->SendNoteOn(64, 1);
    kit.DisconnectAllInputs();
    MainQueue::RunPending();
    EXPECT_EQ(rec.seen.size(), 1u);
    EXPECT_FALSE(kit.IsInputConnected("A"));

    // Capturing starts here, so the message found must come from the failed connect just below.
    LogCapture log;
    EXPECT_FALSE(kit.ConnectInput("Nothing"));
    EXPECT_TRUE(log.Contains("no input named Nothing"));
}

TEST_F(MidiDevicesTest, RemovingAConnectedInputRaisesDeviceDisconnected) {
    MidiDeviceKit kit(VirtualOnly());
    kit.CreateVirtualInput("A");
    kit.CreateVirtualInput("B");
    kit.ConnectInput("A");
    std::vector<std::string> gone;
    kit.DeviceDisconnected.AddListener([&](const std::string& name) { gone.push_back(name); });

    kit.RemoveVirtualInput("B");  // never connected: no event
    EXPECT_TRUE(gone.empty());
    kit.RemoveVirtualInput("A");
    // The event is raised during the removal itself; no RunPending is needed to see it.
    EXPECT_EQ(gone, std::vector<std::string>{"A"});
    EXPECT_TRUE(kit.ConnectedInputs().empty());
}

TEST_F(MidiDevicesTest, EveryHubSeesEveryMessageAndAGoneHubOrKitIsSafe) {
    // Held by pointer so that the test can destroy the kit while a hub and a device handle still
    // exist.
    auto kit = std::make_unique<MidiDeviceKit>(VirtualOnly());
    auto keys = kit->CreateVirtualInput("Keys");
    kit->ConnectInput("Keys");
    MidiDeviceEvents first(*kit);
    Recorder rec1(first);
    {
        MidiDeviceEvents second(*kit);
        Recorder rec2(second);
        keys->SendNoteOn(60, 90);
        MainQueue::RunPending();
        EXPECT_EQ(rec1.seen.size(), 1u);
        EXPECT_EQ(rec2.seen.size(), 1u);
        // Queued while both hubs exist but run after the second is destroyed: the first must still
        // get it, and the second must not be called.
        keys->SendNoteOn(61, 90);
    }
    MainQueue::RunPending();  // the second hub is gone
    EXPECT_EQ(rec1.seen.size(), 2u);

    keys->SendNoteOn(62, 90);
    // The hub named first outlives the kit here, so its own destruction later has to work without
    // one.
    kit.reset();  // queued message outlives the kit
    MainQueue::RunPending();
    EXPECT_EQ(rec1.seen.size(), 2u);
    keys->SendNoteOn(63, 90);  // the device handle outlives the kit too
    MainQueue::RunPending();
    EXPECT_EQ(rec1.seen.size(), 2u);
}

TEST_F(MidiDevicesTest, OutputsAreConnectedByNameAndRecordShortMessages) {
    MidiDeviceKit kit(VirtualOnly());
    auto first = kit.CreateVirtualOutput("USB Midi  USB Midi");
    auto second = kit.CreateVirtualOutput("Other");
    // Outputs are listed at once, in the order created; unlike inputs they need no refresh.
    EXPECT_EQ(kit.OutputDeviceNames(), (std::vector<std::string>{"USB Midi  USB Midi", "Other"}));
    EXPECT_FALSE(kit.SendShortMessage(0x90, 60, 100)) << "no output connected";

    ASSERT_TRUE(kit.ConnectOutput("USB Midi  USB Midi"));
    EXPECT_EQ(kit.ConnectedOutput(), "USB Midi  USB Midi");
    // 0x93 is a note-on in the fourth channel, as the low four bits count from 0.
    EXPECT_TRUE(kit.SendShortMessage(0x93, 60, 100));
    // Without a third argument the recorded message is two bytes long, not padded with a zero.
    EXPECT_TRUE(kit.SendShortMessage(0xC0, 5));  // program change: two bytes
    // Out of range: nothing sent.
    const std::vector<Triple> bad = {{0x7F, 1, 1}, {0xF0, 1, 1}, {0x90, 128, 1}, {0x90, 1, -1}, {0x90, 1, 300}};
    for (auto [s, d1, d2] : bad) EXPECT_FALSE(kit.SendShortMessage(s, d1, d2)) << s << " " << d1 << " " << d2;
    // Just the two accepted messages are recorded, so the refused ones did not reach the output
    // even in part.
    EXPECT_EQ(first->Messages(), (std::vector<MidiMessage>{{0x93, 60, 100}, {0xC0, 5}}));

    // There is one connected output at a time. The next message goes to Other, and the count of
    // the first stays at 2.
    ASSERT_TRUE(kit.ConnectOutput("Other"));  // replaces the first
    kit.SendShortMessage(0x80, 60, 0);
    EXPECT_EQ(first->Messages().size(), 2u);
    EXPECT_EQ(second->Messages(), (std::vector<MidiMessage>{{0x80, 60, 0}}));

    // Removing the connected output also ends the connection: its name reads as empty and sending
    // fails.
    kit.RemoveVirtualOutput("Other");
    EXPECT_EQ(kit.ConnectedOutput(), "");
    EXPECT_FALSE(kit.SendShortMessage(0x80, 60, 0));
    LogCapture log;
    EXPECT_FALSE(kit.ConnectOutput("Other"));
    EXPECT_TRUE(log.Contains("no output named Other"));
}

}  // namespace
