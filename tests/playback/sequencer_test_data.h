#pragma once
// Pieces built in memory for the sequencer tests, and a scene with sequencers on the manual clock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "midi/ControlChangeEvent.h"
#include "support/scratch_folder.h"
#include "midi/MetaEvent.h"
#include "midi/MidiByteStream.h"
#include "midi/MidiEventCollection.h"
#include "midi/MidiFile.h"
#include "midi/NoteOnEvent.h"
#include "midi/PitchWheelChangeEvent.h"
#include "midi/TempoEvent.h"
#include "midi/TimeSignatureEvent.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "playback/MidiSequencer.h"

namespace seqtest {

// A note-on with its note-off; both go into a track, as the file reader leaves them.
inline EventPtr<NoteOnEvent> Note(int64_t tick, int length, int key = 60, int velocity = 100, int channel = 1) {
    return MakeEvent<NoteOnEvent>(tick, channel, key, velocity, length);
}
// A note-on the file never ends.
inline EventPtr<NoteOnEvent> OpenNote(int64_t tick, int key = 60, int velocity = 100, int channel = 1) {
    return MakeEvent<NoteOnEvent>(tick, channel, key, velocity, -1);
}
inline EventPtr<TempoEvent> Tempo(int microsecondsPerQuarterNote, int64_t tick) {
    return MakeEvent<TempoEvent>(microsecondsPerQuarterNote, tick);
}
inline EventPtr<ControlChangeEvent> Controller(int64_t tick, int controller, int value, int channel = 1) {
    return MakeEvent<ControlChangeEvent>(tick, channel, static_cast<MidiController>(controller), value);
}
inline EventPtr<ControlChangeEvent> Pedal(int64_t tick, bool down) { return Controller(tick, 64, down ? 127 : 0); }
inline EventPtr<PitchWheelChangeEvent> PitchWheel(int64_t tick, int pitch, int channel = 1) {
    return MakeEvent<PitchWheelChangeEvent>(tick, channel, pitch);
}
inline MidiEventPtr EndOfTrack(int64_t tick) { return MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, tick); }
inline EventPtr<TimeSignatureEvent> TimeSignature(int64_t tick, int numerator, int denominatorPower) {
    std::vector<uint8_t> bytes{0x00, 0xFF, 0x58, 0x04, static_cast<uint8_t>(numerator),
                               static_cast<uint8_t>(denominatorPower), 24, 8};
    MidiByteReader reader(bytes);
    auto ts = EventCast<TimeSignatureEvent>(MidiEvent::ReadNextEvent(reader, nullptr));
    ts->AbsoluteTime = tick;
    return ts;
}

// One track: note-ons bring their note-offs along, so a track reads like one from a file.
struct TrackBuilder {
    MidiTrack events;
    TrackBuilder(std::initializer_list<MidiEventPtr> list) {
        for (const MidiEventPtr& e : list) Add(e);
    }
    TrackBuilder& Add(const MidiEventPtr& e) {
        events.push_back(e);
        if (auto on = EventCast<NoteOnEvent>(e); on && on->OffEvent()) events.push_back(on->OffEvent());
        return *this;
    }
};

// Loads tracks into a sequencer the way a load from a file does.
inline void LoadTracks(MidiSequencer& seq, const std::vector<TrackBuilder>& trackList, int ppqn = 480,
                       bool tempoOverrideOn = false, float tempoBPM = 120) {
    seq.tracks = std::make_shared<std::vector<MidiTrack>>();
    for (const TrackBuilder& t : trackList) seq.tracks->push_back(t.events);
    seq.tempoEvents = std::make_shared<std::vector<TempoList>>();
    seq.sustainEvents = std::make_shared<std::vector<EventPtr<ControlChangeEvent>>>();
    seq.timeSignatureEvents = std::make_shared<std::vector<EventPtr<TimeSignatureEvent>>>();
    seq.bars = std::make_shared<std::vector<SequencerBar>>();
    seq.duration = 0;
    seq.PPQN = ppqn;
    seq.CalculateMIDIEventSeconds(tempoOverrideOn, tempoBPM);
    seq.initialized = true;
    seq.MidiFile = std::make_shared<MidiFile>(1, ppqn);
    seq.State = MidiSeqStates::None;
    seq.ResetSequencer();
}

// A folder of its own for each test's files.
inline std::filesystem::path TestFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    static const std::filesystem::path root = [] {
        const std::filesystem::path r = std::filesystem::path(::testing::TempDir()) / ("tonelume-sequencer-" + std::to_string(::getpid()));
        RemoveAtExit(r);
        return r;
    }();
    std::filesystem::path folder = root / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::create_directories(folder);
    return folder;
}

// Writes the tracks as a Standard MIDI File of format 1.
inline std::filesystem::path WriteMidi(const std::vector<TrackBuilder>& trackList, int ppqn = 480,
                                       const std::string& name = "piece.mid") {
    MidiEventCollection collection(1, ppqn);
    for (const TrackBuilder& t : trackList) {
        MidiTrack& track = collection.AddTrack();
        track = t.events;
        int64_t last = 0;
        for (const auto& e : track) last = std::max(last, e->AbsoluteTime);
        track.push_back(EndOfTrack(last));
    }
    std::filesystem::path path = TestFolder() / name;
    MidiFile::Export(path, collection);
    return path;
}

inline std::filesystem::path WriteBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    std::filesystem::path path = TestFolder() / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The two other sequencers take the main one's lists, as the media hub loads them.
inline void ShareFrom(MidiSequencer& seq, const std::filesystem::path& path, const MidiSequencer& main) {
    seq.InitializeWithData(path, nullptr, main.tempoEvents, main.sustainEvents, main.timeSignatureEvents, main.bars,
                           main.tracks, main.channels, main.duration, main.originalLength, main.tempoTrackToUse);
}

// A scene with sequencers on the manual clock; frames run at the times a test gives.
class SequencerScene : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseManualClock(0);
        FrameAt(0);
    }
    void TearDown() override {
        sequencers.clear();
        Engine::Reset();
    }
    MidiSequencer& NewSequencer(const std::string& id) {
        Handle<GameObject> go = GameObject::Create(id);
        Handle<MidiSequencer> seq = go->AddComponent<MidiSequencer>();
        seq->Id = id;
        sequencers.push_back(seq);
        return *seq;
    }
    // Runs one frame whose clock reads `seconds`.
    void FrameAt(double seconds) {
        Time::SetManualTime(seconds);
        Engine::RunFrame();
    }

    std::vector<Handle<MidiSequencer>> sequencers;
};

}  // namespace seqtest
