// The real scene as the program starts it: what the window shows follows the user's actions on
// pieces (create, select, delete) and on the playback bar (seek), with lit keys going out and a
// newer piece change winning over an older one still loading.

#include <gtest/gtest.h>

#include "support/scene_harness.h"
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
    if (ui->SettingsIndicator) EXPECT_EQ(ui->SettingsIndicator->PieceLabelScene->text, "Evening Song");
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
