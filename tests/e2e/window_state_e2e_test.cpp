// The real scene as the program starts it: what the window shows follows the user's actions on
// pieces (create, select, delete) and on the playback bar (seek, |<), with the keys drawn lit being
// those of the notes at the time shown, also while the picture stands still (||), and a newer piece
// change winning over an older one still loading.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/drawn_keys.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "library/SettingsPiece.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsIndicator.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

GameObject* Descendant(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (Transform* child : root->transform()->children()) {
        if (child->gameObject()->name == name) return child->gameObject();
        if (GameObject* found = Descendant(child->gameObject(), name)) return found;
    }
    return nullptr;
}

class WindowStateScene : public SceneHarness {
  protected:
    // The program started, the welcome closed, the first piece loaded and the pieces tab open.
    void Start() {
        StartProgram();
        ui = UIManager::Instance;
        Frame(60);
        ASSERT_TRUE(ui->SettingsPanelClass);
        ASSERT_TRUE(RunUntil([&] { return !hub->loading && hub->MIDILoaded; }));
        Click(ui->SettingsPanelClass->PiecesButton->gameObject());
        Frame(2);
        ASSERT_TRUE(ui->SettingsPiece);
    }
    void ClickNamed(GameObject* root, const std::string& name) {
        GameObject* go = Descendant(root, name);
        ASSERT_NE(go, nullptr) << name;
        Click(go);
    }
    // Clicks the shown alert button with this label.
    void Press(const std::string& label) {
        ModalWindowAlert* w = ui->ModalWindowAlert.Get();
        ASSERT_TRUE(w);
        for (const auto& [button, text] :
             {std::pair{w->modalWindowCancelButton, w->modalWindowCancelButtonText},
              std::pair{w->modalWindowButton2, w->modalWindowButton2Text},
              std::pair{w->modalWindowOkButton, w->modalWindowOkButtonText}}) {
            if (button && button->gameObject()->activeInHierarchy() && text->text == label) {
                Click(button->gameObject());
                return;
            }
        }
        FAIL() << "no button " << label;
    }
    int LitKeys() {
        int lit = 0;
        for (int k = 0; k < 88; ++k) lit += KeyboardAnimation::Instance->KeyShownOn(k) ? 1 : 0;
        return lit;
    }
    // Plays until at least one key is lit.
    void PlayUntilKeysLit() {
        if (!scene->playing) Click(ui->SettingsPanelClass->PlayButton->gameObject());
        ASSERT_TRUE(RunUntil([&] { return scene->playing && LitKeys() > 0; })) << "no key lit while playing";
    }

    // A click on the playback bar at a share of its length.
    void ClickBarAt(float fraction) {
        Canvas::ForceUpdateCanvases();
        const Rect track = GetRect(ui->SettingsPanelClass->PlaybackSlider->gameObject())->WorldRect();
        ClickAt({track.x + track.width * fraction, track.y + track.height / 2});
    }
    // The frame once the scene settled, kept as a picture to look at.
    Image Settled(const std::string& name) {
        EXPECT_TRUE(RunUntil([&] { return !hub->seeking && !hub->loading; }));
        Frame(5);
        return KeepShot(ReadFrame(), name);
    }
    // The keys drawn lit are those of the notes that sound now, notes at their very edge left out.
    void ExpectDrawnKeysSound(const Image& frame, const std::string& when) {
        std::set<int> unsure;
        const std::set<int> sounding = KeysSoundingNow(0.05, &unsure);
        std::set<int> drawn = KeysDrawnLit(frame);
        for (int k : unsure) drawn.erase(k);
        EXPECT_EQ(KeyList(drawn), KeyList(sounding)) << when << " at " << hub->trackTime << " s";
    }

    // Half a second of 16-bit mono silence at 44.1 kHz.
    static void WriteSilentWav(const std::string& path) {
        const uint32_t samples = 22050, rate = 44100, bytes = samples * 2;
        std::string w = "RIFF";
        auto u32 = [&w](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(char((v >> (8 * i)) & 0xff)); };
        auto u16 = [&w](uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back(char((v >> (8 * i)) & 0xff)); };
        u32(36 + bytes);
        w += "WAVEfmt ";
        u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
        w += "data";
        u32(bytes);
        w.append(bytes, '\0');
        Write(path, w);
    }

    Handle<UIManager> ui;
};

TEST_F(WindowStateScene, ANewPieceIsSelectedAndNamedOnEveryPieceLabel) {
    Start();
    ClickNamed(ui->SettingsPiece->gameObject(), "NewPieceButton");
    ASSERT_TRUE(ui->ModalWindowAlert);
    ui->ModalWindowAlert->modalWindowInputField1Component->SetText("Evening Song");
    Press("Create");
    // The samples are open: the piece goes to a save file of the user's, as its last piece.
    ASSERT_TRUE(RunUntil([&] {
        return scene->Title == "Evening Song" && scene->selectedPieceIndex == int(scene->piecesList.size()) - 1 &&
               !hub->loading;
    }));
    const int before = scene->selectedPieceIndex;
    EXPECT_EQ(scene->saveFilesList.at(size_t(scene->selectedSaveIndex)).Name, "New Save File");
    Frame(2);
    EXPECT_EQ(scene->Title, "Evening Song");
    EXPECT_EQ(ui->SettingsPanelClass->PieceLabel->text, "Evening Song") << "the playback bar's title";
    if (ui->SettingsIndicator) { EXPECT_EQ(ui->SettingsIndicator->PieceLabelScene->text, "Evening Song"); }
    ASSERT_TRUE(ui->SettingsPiece);
    EXPECT_EQ(ui->SettingsPiece->PieceScrollerController->selectedIndex, before) << "the list shows the new piece";

    // Renaming it through the edit dialog renames the labels too.
    ClickNamed(ui->SettingsPiece->gameObject(), "EditPieceButton");
    ui->ModalWindowAlert->modalWindowInputField1Component->SetText("Night Song");
    Press("Confirm");
    Frame(2);
    EXPECT_EQ(ui->SettingsPanelClass->PieceLabel->text, "Night Song");
}

TEST_F(WindowStateScene, LitKeysGoOutAfterASeekAPieceChangeAndADelete) {
    Start();
    SettingsPanelClass& frame = *ui->SettingsPanelClass;

    // Pause, then seek by the playback slider: only notes sounding at the new time may light.
    PlayUntilKeysLit();
    Click(frame.PlayButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !scene->playing; }));
    frame.PlaybackSlider->SetValue(0.0f);
    Frame(10);
    EXPECT_EQ(LitKeys(), 0) << "at the start nothing sounds";

    // Another piece while keys are lit.
    PlayUntilKeysLit();
    const int other = (scene->selectedPieceIndex + 1) % static_cast<int>(scene->piecesList.size());
    scene->StartCoroutine(scene->ChangePieceTo(other, false));
    Frame(3);
    EXPECT_EQ(LitKeys(), 0) << "the new piece starts from its beginning";
    ASSERT_TRUE(RunUntil([&] { return !hub->loading && scene->playing; }));

    // The current piece deleted through its dialog while keys are lit.
    PlayUntilKeysLit();
    ClickNamed(ui->SettingsPiece->gameObject(), "DeletePieceButton");
    Press("Delete");
    Frame(3);
    EXPECT_EQ(LitKeys(), 0);
}

// Paused with the play button the scene still runs; paused with || the picture stands still.
TEST_F(WindowStateScene, AClickOnThePlaybackBarOrReplayWhilePausedShowsTheKeysOfTheNewTime) {
    Start();
    SettingsPanelClass& frame = *ui->SettingsPanelClass;
    for (const bool stillPicture : {false, true}) {
        SCOPED_TRACE(stillPicture ? "paused with ||" : "paused with the play button");
        PlayUntilKeysLit();
        RunFor(6);
        Click((stillPicture ? frame.PauseVisualizationButton : frame.PlayButton)->gameObject());
        ASSERT_TRUE(RunUntil([&] { return !scene->playing; }));
        ASSERT_EQ(scene->visualizationPlaying, !stillPicture);
        const Image paused = Settled("paused");
        ASSERT_FALSE(KeysDrawnLit(paused).empty()) << "keys sound where the piece was paused";
        ExpectDrawnKeysSound(paused, "paused");

        for (float at : {0.3f, 0.7f}) {
            ClickBarAt(at);
            const std::string name = "bar-" + std::to_string(int(at * 100));
            const Image after = Settled(name);
            ASSERT_GT(hub->trackTime, hub->trackLength * (at - 0.05f));
            ASSERT_FALSE(KeysSoundingNow(0.05).empty()) << "notes sound at " << at;
            ExpectDrawnKeysSound(after, "after the bar click");
            RunFor(3);
            ExpectDrawnKeysSound(KeepShot(ReadFrame(), name + "-later"), "seconds after the bar click");
        }

        // |< goes back to the start, where nothing sounds yet.
        Click(FindShown("PreviousTrackButton"));
        const Image start = Settled("replay");
        EXPECT_LT(hub->trackTime, 0.5f);
        EXPECT_EQ(KeyList(KeysDrawnLit(start)), KeyList({})) << "nothing lit at the start";
        if (stillPicture) Click(frame.PauseVisualizationButton->gameObject());
    }
}

// With the picture stood still by ||, a piece change draws the new piece's keyboard: nothing lit
// at its start, and an empty piece's bar shows no length.
TEST_F(WindowStateScene, APieceChangeWhileTheVisualisationStandsStillPutsOutTheDrawnKeys) {
    Start();
    SettingsPanelClass& frame = *ui->SettingsPanelClass;
    auto standStillWithKeysLit = [&](const std::string& shot) {
        PlayUntilKeysLit();
        RunFor(1);
        Click(frame.PauseVisualizationButton->gameObject());
        ASSERT_TRUE(RunUntil([&] { return !scene->playing && !scene->visualizationPlaying; }));
        Frame(3);
        ASSERT_FALSE(KeysDrawnLit(KeepShot(ReadFrame(), shot)).empty()) << "keys drawn lit before the change";
    };
    // The Prelude deleted while its keys are lit: the next piece starts with nothing lit.
    standStillWithKeysLit("before-delete");
    const std::string deleted = scene->MIDIFile;
    ClickNamed(ui->SettingsPiece->gameObject(), "DeletePieceButton");
    Press("Delete");
    ASSERT_TRUE(RunUntil([&] { return scene->MIDIFile != deleted && !hub->loading && !hub->seeking; }));
    Frame(3);
    ASSERT_FALSE(scene->visualizationPlaying) << "the picture still stands";
    EXPECT_EQ(KeyList(KeysDrawnLit(KeepShot(ReadFrame(), "after-delete"))), KeyList({}));
    EXPECT_EQ(frame.TimeLeftLabel->text, "-" + UIManager::TimeToMinutesSeconds(hub->trackLength));
    Click(frame.PauseVisualizationButton->gameObject());

    // A new piece while the next one's keys are lit: it lights nothing and has no length.
    standStillWithKeysLit("before-new");
    ClickNamed(ui->SettingsPiece->gameObject(), "NewPieceButton");
    ui->ModalWindowAlert->modalWindowInputField1Component->SetText("Evening Song");
    Press("Create");
    ASSERT_TRUE(RunUntil([&] { return scene->Title == "Evening Song" && !hub->loading && !hub->seeking; }));
    Frame(3);
    ASSERT_FALSE(scene->visualizationPlaying);
    EXPECT_EQ(KeyList(KeysDrawnLit(KeepShot(ReadFrame(), "after-new"))), KeyList({}));
    EXPECT_EQ(frame.TimeLeftLabel->text, "-0:00") << "the empty piece has no length";
    EXPECT_EQ(frame.TimePlayedLabel->text, "0:00");
}

TEST_F(WindowStateScene, ANewerPieceChangeWinsOverAnOlderOneStillLoading) {
    Start();
    LogCapture log;
    ASSERT_GE(scene->piecesList.size(), 3u);
    // The first piece has an audio file, whose load takes frames; the second change starts meanwhile.
    WriteSilentWav(ui->audioFilesPath + "tone.wav");
    scene->piecesList[1].AudioFile = "tone.wav";
    scene->StartCoroutine(scene->ChangePieceTo(1, false));
    ASSERT_TRUE(hub->loading) << "the audio load is still running";
    scene->StartCoroutine(scene->ChangePieceTo(2, false));
    ASSERT_TRUE(RunUntil([&] { return !hub->loading; }));
    Frame(5);
    EXPECT_EQ(scene->selectedPieceIndex, 2);
    EXPECT_EQ(scene->Title, scene->piecesList[2].Title);
    EXPECT_EQ(ui->SettingsPanelClass->PieceLabel->text, scene->piecesList[2].Title);
    EXPECT_TRUE(log.Contains("Piece change to 1 replaced by a newer one"));
}

}  // namespace
