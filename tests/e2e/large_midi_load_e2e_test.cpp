// A piece with a million notes: its MIDI file is read while the window goes on drawing frames,
// "Loading MIDI" and a bar show how far the read has come, and then the notes are there.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "midi/MidiCommandCode.h"
#include "platform/core/image.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "playback/MidiSequencer.h"
#include "support/scene_harness.h"
#include "ui/shell/LoadProgressIndicator.h"

namespace {

void PutVarLen(std::string& out, uint32_t v) {
    char bytes[5];
    int n = 0;
    bytes[n++] = static_cast<char>(v & 0x7F);
    while (v >>= 7) bytes[n++] = static_cast<char>(0x80 | (v & 0x7F));
    while (n--) out.push_back(bytes[n]);
}
void PutBigEndian(std::string& out, uint32_t v, int bytes) {
    while (bytes--) out.push_back(static_cast<char>((v >> (8 * bytes)) & 0xFF));
}

// One track of `notes` short notes, 8 a beat at 120 bpm, over the whole keyboard.
void WriteLargePiece(const std::filesystem::path& file, int notes) {
    constexpr int kPpqn = 480, kTicksApart = kPpqn / 8, kLength = kTicksApart / 2;
    std::string track;
    track.reserve(static_cast<size_t>(notes) * 10 + 32);
    PutVarLen(track, 0);
    track += std::string("\xFF\x51\x03\x07\xA1\x20", 6);  // 500000 microseconds a beat
    for (int i = 0; i < notes; ++i) {
        const char key = static_cast<char>(21 + (i * 37) % 88);
        PutVarLen(track, i == 0 ? 0 : kTicksApart - kLength);
        track += {'\x90', key, static_cast<char>(40 + i % 80)};
        PutVarLen(track, kLength);
        track += {'\x80', key, '\x00'};
    }
    PutVarLen(track, 0);
    track += std::string("\xFF\x2F\x00", 3);
    std::string midi = "MThd";
    PutBigEndian(midi, 6, 4);
    PutBigEndian(midi, 0, 2);
    PutBigEndian(midi, 1, 2);
    PutBigEndian(midi, kPpqn, 2);
    midi += "MTrk";
    PutBigEndian(midi, static_cast<uint32_t>(track.size()), 4);
    midi += track;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << midi;
}

size_t NoteOns(const MidiSequencer& sequencer) {
    size_t n = 0;
    for (const MidiTrack& track : *sequencer.tracks)
        for (const MidiEventPtr& e : track) n += e->CommandCode() == MidiCommandCode::NoteOn;
    return n;
}

class LargeMidiLoad : public SceneHarness {};

TEST_F(LargeMidiLoad, AMillionNotesLoadWhileFramesGoOnAndTheProgressShows) {
    StartProgram();
    constexpr int kNotes = 1000000;
    UIManager* ui = scene->UIManager.Get();
    WriteLargePiece(std::filesystem::path(ui->MIDIFilesPath) / "million.mid", kNotes);

    // The piece's MIDI file changes and the media load starts, as the player tab starts it.
    scene->MIDIFile = "million.mid";
    hub->StartCoroutine(hub->LoadTrack(false));
    EXPECT_TRUE(hub->loading);
    EXPECT_FALSE(hub->MIDILoaded);

    int framesWhileLoading = 0;
    float mostShown = 0;
    bool titled = false, pictured = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!hub->loading) return true;
            ++framesWhileLoading;
            if (LoadProgressIndicator* shown = hub->loadProgressIndicator.Get()) {
                titled = titled || (shown->title && shown->title->text == "Loading MIDI" &&
                                    shown->gameObject()->activeInHierarchy());
                if (shown->bar) mostShown = std::max(mostShown, shown->bar->currentPercent());
                if (!pictured && shown->bar && shown->bar->currentPercent() > 0) {
                    ReadFrame().SavePNG((std::filesystem::temp_directory_path() / "large-midi-load.png").string());
                    pictured = true;
                }
            }
            return false;
        },
        120))
        << "the load finished";

    // The frames went on while the file was read, and the read showed how far it had come.
    EXPECT_GE(framesWhileLoading, 5);
    EXPECT_TRUE(titled) << "\"Loading MIDI\" shows in the window";
    EXPECT_GT(mostShown, 0) << "the bar moves";
    EXPECT_FALSE(hub->loadProgressIndicator) << "the indicator goes once the load ends";

    // The notes are in all three sequencers.
    ASSERT_TRUE(hub->MIDILoaded);
    EXPECT_EQ(NoteOns(*hub->sequencer), static_cast<size_t>(kNotes));
    EXPECT_EQ(hub->pianoRollNotesSequencer->tracks, hub->sequencer->tracks);
    EXPECT_EQ(hub->createVideoAudioSequencer->tracks, hub->sequencer->tracks);
    EXPECT_NEAR(hub->sequencer->originalLength, kNotes / 16.0, 1.0);
}

}  // namespace
