// A sample piece played by the main sequencer through the note road and rendered offline by the
// synthesiser, one video frame of audio per frame.

#include <gtest/gtest.h>

#include <algorithm>

#include "playback/noteroad_scene.h"

namespace {

using noteroad::NoteRoadScene;

class PieceRender : public NoteRoadScene {
  protected:
    static constexpr double kLeadIn = 0.5;  // silence rendered before play starts

    std::vector<float> out;
    void RenderFrame() {
        std::vector<float> block = media->audioEngine->Render(media->audioEngine->OutputSampleRate() / 30);
        out.insert(out.end(), block.begin(), block.end());
    }
    float Rms(double from, double to) const {
        const int rate = media->audioEngine->OutputSampleRate();
        const size_t a = size_t(std::max(0.0, from) * rate) * 2, b = std::min(size_t(to * rate) * 2, out.size());
        double sum = 0;
        for (size_t i = a; i < b; ++i) sum += double(out[i]) * out[i];
        return b > a ? float(std::sqrt(sum / double(b - a))) : 0.0f;
    }
};

TEST_F(PieceRender, TheSoundIsWhereTheNotesAreAndSilentBeforeTheFirst) {
    LoadSoundfont();
    MidiSequencer& main = *media->sequencer;
    main.Id = "mainTrack";
    media->pianoRollNotesSequencer->Id = "pianoRollNotes";
    main.Initialize(std::string(TONELUME_ASSETS) + "/sample midi/Beethoven - Fur Elise.mid", nullptr, false, 120);
    ASSERT_TRUE(main.initialized);
    media->InitializeMIDIEvents();

    std::vector<float> starts;
    for (const MidiTrack& track : *main.tracks)
        for (const MidiEventPtr& e : track)
            if (auto note = EventCast<NoteOnEvent>(e); note && note->Velocity() > 0) starts.push_back(note->StartTime);
    std::sort(starts.begin(), starts.end());
    ASSERT_GT(starts.size(), 8u);
    const double first = starts.front();

    for (int i = 0; i < int(kLeadIn * 30); ++i) RenderFrame();
    // The track plays: a sequencer playing while the track is stopped is paused by the play-state check.
    scene->playing = true;
    main.Play(false);
    const int frames = int((starts[8] + 1) * 30) + 1;
    for (int i = 0; i < frames; ++i) {
        Engine::RunFrame();
        media->UpdateNoteStates();
        media->ShowNotesOnKeyboard();
        RenderFrame();
    }

    // Each frame's audio follows the notes its clock step fired: a note sounds within a frame of its time.
    const double frame = 1.0 / 30;
    EXPECT_LT(Rms(0, kLeadIn + first - 1.5 * frame), 1e-6f) << "silence before the first note at " << first;
    for (int n = 0; n < 8; ++n) {
        const double t = kLeadIn + starts[size_t(n)];
        EXPECT_GT(Rms(t, t + 0.1), 2e-3f) << "note " << n << " at " << starts[size_t(n)];
    }
    EXPECT_GT(Rms(kLeadIn + first, kLeadIn + first + frame), 1e-4f) << "the first note starts on time";
}

}  // namespace
