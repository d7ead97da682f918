// A user opens a short MIDI file with the program, makes a piece of it and plays it to its end under
// each state of the player tab's loop button: the clock runs through the five seconds after the last
// note to the piece's length, and then the piece plays again (looping the list, or repeating the
// piece) or stops at its end, where Play starts it again. At every frame the bar's and the player
// tab's clock, slider and play buttons say the same, and after the last note no key stays lit.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "library/SettingsPlayer.h"
#include "platform/core/file_activation.h"
#include "platform/ui/ui.h"
#include "support/drawn_keys.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsPanelClass.h"

namespace {

constexpr int kPitch = 72;
constexpr double kLastNote = 4;  // the notes end four seconds in
constexpr double kStep = 0.05;

// Four one-second notes of `kPitch`, one after another.
std::string FourSecondsOfNotes() {
    std::string m("MThd\0\0\0\6\0\0\0\1\1\xe0", 14);  // one track, 480 ticks a beat, 120 beats a minute
    std::string t;
    for (int i = 0; i < 4; ++i) {
        t += std::string{'\0', '\x90', char(kPitch), '\x64'};
        t += std::string{'\x87', '\x40', '\x80', char(kPitch), '\0'};  // 960 ticks: one second
    }
    t += std::string("\0\xff\x2f\0", 4);
    m += "MTrk";
    for (int i = 3; i >= 0; --i) m.push_back(char((t.size() >> (8 * i)) & 0xff));
    return m + t;
}

// The keys that sound, and so emit sparks.
std::string SoundingKeys() {
    std::string keys;
    for (int k = 0; k < 88; ++k)
        if (MIDIControl::Instance->NotesOnOffArray[size_t(k)].Velocity > 0) keys += " " + std::to_string(k);
    return keys;
}

std::shared_ptr<Sprite> SpriteOf(const Handle<Button>& button) {
    Handle<UIImage> image = button && button->targetGraphic ? button->targetGraphic.As<UIImage>() : Handle<UIImage>();
    return image ? image->sprite : nullptr;
}

class PieceEndJourney : public SceneHarness {
  protected:
    UIManager& UI() { return *scene->UIManager; }
    SettingsPanelClass& Bar() { return *UI().SettingsPanelClass; }
    SettingsPlayer& Tab() { return *UI().SettingsPlayer; }

    // The bar and the player tab show the clock at `trackTime` and the play state of `playing`.
    void ExpectControlsAgree(const std::string& when) {
        const float t = hub->trackTime, L = hub->trackLength;
        const std::string played = UIManager::TimeToMinutesSeconds(t);
        const std::string left = "-" + UIManager::TimeToMinutesSeconds(L - t);
        const std::shared_ptr<Sprite> picture = scene->playing ? UI().pauseButtonSprite : UI().playButtonSprite;
        EXPECT_EQ(Bar().TimePlayedLabel->text, played) << when;
        EXPECT_EQ(Bar().TimeLeftLabel->text, left) << when;
        EXPECT_NEAR(Bar().PlaybackSlider->value(), t / L, 1e-3) << when;
        EXPECT_EQ(SpriteOf(Bar().PlayButton), picture) << when << ": the bar's play button";
        EXPECT_EQ(Tab().TimePlayedLabelPlayer->text, played) << when;
        EXPECT_EQ(Tab().TimeLeftLabelPlayer->text, left) << when;
        EXPECT_NEAR(Tab().PlaybackSliderPlayer->value(), t / L, 1e-3) << when;
        EXPECT_EQ(SpriteOf(Tab().PlayButtonPlayer), picture) << when << ": the player tab's play button";
    }

    // Frames `kStep` apart while the piece plays on to its end and what follows it: until the clock
    // goes back or playback stops. Every frame the controls agree; once past the last note, with
    // the notes' release behind, the keys are drawn at rest. Returns the last time of the clock
    // before it went back or stopped.
    float PlayThroughTheEnd(const std::string& when) {
        const double B = scene->MIDIStartTimeBuffer;
        float last = hub->trackTime;
        bool keysChecked = false;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            FrameAt(now + kStep);
            if (!scene->playing || hub->trackTime < last - 0.5f) break;
            last = hub->trackTime;
            ExpectControlsAgree(when + " at " + std::to_string(last));
            if (!keysChecked && last > kLastNote + B + 2) {
                keysChecked = true;
                EXPECT_TRUE(KeysDrawnLit(KeepShot(ReadFrame(), "piece-tail")).empty())
                    << when << ": a key is lit after the last note";
                EXPECT_EQ(SoundingKeys(), "") << when << ": keys sound after the last note";
            }
            if (HasFailure()) break;
        }
        CheckStep(when);
        EXPECT_TRUE(keysChecked) << when << ": the clock never ran into the tail";
        return last;
    }
    void ClickLoopUntil(int state) {
        for (int i = 0; i < 3 && UI().loopState != state; ++i) Click(Tab().LoopButton->gameObject());
        ASSERT_EQ(UI().loopState, state);
    }
};

TEST_F(PieceEndJourney, ThePiecePlaysThroughItsTailThenLoopsRepeatsOrStopsAtItsEnd) {
    StartProgram();
    const std::filesystem::path file = data.parent_path() / "Four Seconds.mid";
    Write(file, FourSecondsOfNotes());
    FileActivation::Activate(file);
    ASSERT_TRUE(RunUntil([&] { return UI().ModalWindowAlert && UI().ModalWindowAlert->modalWindowOkButton; }, 10));
    ASSERT_EQ(UI().ModalWindowAlert->modalWindowOkButtonText->text, "Create Piece");
    Click(UI().ModalWindowAlert->modalWindowOkButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->Title == "Four Seconds.mid" && !hub->loading && hub->MIDILoaded; }));
    const int piece = scene->selectedPieceIndex;
    const int count = static_cast<int>(scene->piecesList.size());
    const double B = scene->pianoRollMode ? scene->MIDIStartTimeBuffer : 0;
    const float length = hub->trackLength;
    ASSERT_NEAR(length, kLastNote + B + 5, 0.01) << "five seconds after the last note";

    ClickShown("PlayerButton", 3);
    ASSERT_TRUE(UI().SettingsPlayer);
    ExpectControlsAgree("loaded");
    EXPECT_EQ(Bar().TimeLeftLabel->text, "-" + UIManager::TimeToMinutesSeconds(length));

    // Looping the list (the default): the end comes at the piece's length, then the next piece of
    // the list, here the same one when it is alone, plays from its start.
    ASSERT_EQ(UI().loopState, 1);
    Click(Bar().PlayButton->gameObject());
    float end = PlayThroughTheEnd("looping the list");
    EXPECT_GT(end, length - 0.2f) << "the clock reached the end";
    ASSERT_TRUE(RunUntil([&] { return !hub->loading && scene->playing; }, kStep, 30));
    EXPECT_EQ(scene->selectedPieceIndex, (piece + 1) % count);
    if (count > 1) {
        scene->StartCoroutine(scene->ChangePieceTo(piece, true));
        ASSERT_TRUE(RunUntil([&] { return scene->selectedPieceIndex == piece && !hub->loading && scene->playing; }));
    }
    EXPECT_LT(hub->trackTime, 1) << "from the start";

    // Repeating the piece: the clock goes back to 0 and playback goes on.
    ClickLoopUntil(2);
    end = PlayThroughTheEnd("repeating the piece");
    EXPECT_GT(end, length - 0.2f);
    RunFor(0.5, kStep);
    EXPECT_TRUE(scene->playing);
    EXPECT_EQ(scene->selectedPieceIndex, piece);
    EXPECT_LT(hub->trackTime, 1) << "from the start";
    ExpectControlsAgree("repeated");

    // Looping off: the piece stops at its end, the clock at its length, the bar full, every play
    // button showing play, no key lit.
    ClickLoopUntil(0);
    PlayThroughTheEnd("looping off");
    EXPECT_FALSE(scene->playing);
    RunFor(1, kStep);
    EXPECT_FLOAT_EQ(hub->trackTime, length);
    EXPECT_EQ(Bar().TimeLeftLabel->text, "-0:00");
    EXPECT_EQ(Bar().TimePlayedLabel->text, UIManager::TimeToMinutesSeconds(length));
    EXPECT_FLOAT_EQ(Bar().PlaybackSlider->value(), 1);
    ExpectControlsAgree("stopped at the end");
    EXPECT_TRUE(KeysDrawnLit(KeepShot(ReadFrame(), "piece-stopped-at-end")).empty()) << "a key is lit at the end";
    EXPECT_EQ(SoundingKeys(), "") << "keys sound at the end";

    // Play starts the piece again from its start.
    Click(Tab().PlayButtonPlayer->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->playing && !hub->seeking; }, kStep, 10));
    RunFor(1, kStep);
    EXPECT_TRUE(scene->playing);
    EXPECT_NEAR(hub->trackTime, 1, 0.2);
    ExpectControlsAgree("played again");
}

}  // namespace
