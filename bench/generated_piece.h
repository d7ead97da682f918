#pragma once
// The benches' large piece: ten minutes of `notes` notes over 16 tracks, with tempo changes and a
// pedal every bar. A larger count makes denser music, not a longer piece. The file is written once
// per count into the temporary folder and kept there for later runs.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "midi/ControlChangeEvent.h"
#include "midi/EventArena.h"
#include "midi/MetaEvent.h"
#include "midi/MidiEventCollection.h"
#include "midi/MidiFile.h"
#include "midi/NoteOnEvent.h"
#include "midi/TempoEvent.h"

namespace bench {

constexpr int kPieceTracks = 16;
constexpr double kPieceSeconds = 600;

inline std::filesystem::path PieceWithNotes(int notes) {
    constexpr int kPpqn = 480;
    auto folder = std::filesystem::temp_directory_path() / "tonelume-sequencer-bench";
    // The name changes with the music, so a file kept from an older generator is not taken.
    auto path = folder / ("piece-v1-" + std::to_string(notes) + ".mid");
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;

    // The events in blocks of their own, given back whole once the file is written: ten million
    // notes in small heap blocks would stay in the process and count as the loads' memory.
    EventArena arena(true);
    EventArena::Scope placing(arena);
    MidiEventCollection collection(1, kPpqn);
    const int64_t lastTick = static_cast<int64_t>(kPieceSeconds * 2 * kPpqn);  // 120 bpm
    MidiTrack& conductor = collection.AddTrack();
    for (int64_t tick = 0; tick < lastTick; tick += 16 * kPpqn) {
        conductor.push_back(MakeEvent<TempoEvent>(tick % (32 * kPpqn) == 0 ? 500000 : 480000, tick));
        conductor.push_back(MakeEvent<ControlChangeEvent>(tick, 1, MidiController::Sustain, 127));
        conductor.push_back(MakeEvent<ControlChangeEvent>(tick + 15 * kPpqn, 1, MidiController::Sustain, 0));
    }
    conductor.push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, lastTick));
    const int perTrack = notes / kPieceTracks;
    for (int t = 0; t < kPieceTracks; ++t) {
        MidiTrack& track = collection.AddTrack();
        const double spacing = static_cast<double>(lastTick) / perTrack;
        for (int i = 0; i < perTrack; ++i) {
            int64_t tick = static_cast<int64_t>(i * spacing) + t;
            auto on = MakeEvent<NoteOnEvent>(tick, t % 16 + 1, 21 + (i * 7 + t * 5) % 88, 40 + i % 80,
                                             static_cast<int>(spacing * 3) + 1);
            track.push_back(on);
            track.push_back(on->OffEvent());
        }
        int64_t end = 0;
        for (const auto& e : track) end = std::max(end, e->AbsoluteTime);
        track.push_back(MakeEvent<MetaEvent>(MetaEventType::EndTrack, 0, end));
    }
    std::filesystem::create_directories(folder);
    // Written beside and renamed: a run stopped halfway leaves no half file under the kept name.
    auto partial = path;
    partial += ".part";
    MidiFile::Export(partial, collection);
    std::filesystem::rename(partial, path);
    return path;
}

}  // namespace bench
