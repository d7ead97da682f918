// A settings save made with every setting ticked and then applied, all through the settings
// window's Save panel: the piece keeps its MIDI file, and played afterwards its notes fall and its
// keys light.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "library/TonelumeSave.h"
#include "settings/TonelumeSettingsSave.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/settings_saves/SaveUI.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/SettingsPanelClass.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

class SettingsSaveJourney : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        DrawEveryFrame(true);
    }
    // A shown button of the open Save panel by its object name.
    void ClickPanelButton(const std::string& name) {
        UIManager* ui = scene->UIManager.Get();
        ASSERT_TRUE(ui->SaveUIPanel);
        for (auto& b : ui->SaveUIPanel->GetComponentsInChildren<Button>(true))
            if (b->gameObject()->name == name && b->gameObject()->activeInHierarchy()) return Click(b->gameObject());
        FAIL() << "no shown button " << name;
    }
};

TEST_F(SettingsSaveJourney, ASaveOfEverySettingAppliedKeepsThePieceAndItPlaysAfterwards) {
    StartProgram();
    UIManager* ui = scene->UIManager.Get();
    Frame(10);
    ASSERT_TRUE(ui->SettingsPanel);
    const int piece = scene->selectedPieceIndex;
    ASSERT_GE(piece, 0);
    const std::string midiFile = scene->piecesList[static_cast<size_t>(piece)].MIDIFile;
    const std::string title = scene->piecesList[static_cast<size_t>(piece)].Title;
    ASSERT_FALSE(midiFile.empty());

    // Save → New Save, every category ticked, Save under the offered name.
    Transform* save = ui->SettingsPanelClass->SaveButtonPanel->transform()->Find("SaveButton");
    ASSERT_TRUE(save);
    Click(save->gameObject());
    Frame(2);
    ASSERT_TRUE(ui->SaveUI);
    ClickPanelButton("NewSaveButton");
    ClickPanelButton("SelectAllButton");
    ClickPanelButton("SaveButton");
    ASSERT_TRUE(ui->ModalWindowAlert);
    Click(ui->ModalWindowAlert->modalWindowOkButton->gameObject());
    Frame(2);
    const std::string file = ui->settingsSavePath + "Tonelume Settings" + ui->settingsSaveExtension;
    ASSERT_TRUE(std::filesystem::exists(file));
    const TonelumeSettingsSave written = TonelumeSettingsSave::Load(file);
    EXPECT_FALSE(written.PieceVariablesIncluded);
    for (const char* name : {"Title", "MIDIFile", "AudioFile", "VideoFile", "TempoOverrideOn", "TempoBPM"})
        EXPECT_EQ(std::count(written.SavedVariables.begin(), written.SavedVariables.end(), name), 0)
            << name << " is listed in a save that holds no piece values";
    EXPECT_FALSE(written.SavedVariables.empty());
    // A piece field that the save fills from the live settings stays offered and held.
    EXPECT_EQ(std::count(written.SavedVariables.begin(), written.SavedVariables.end(), "TextureLightAmbient"), 1);
    EXPECT_FLOAT_EQ(written.TextureLightAmbient, scene->TextureLightAmbient);

    // Apply, confirmed.
    ClickPanelButton("ApplyButton");
    ASSERT_TRUE(ui->ModalWindowScrollSelection);
    Click(ui->ModalWindowScrollSelection->modalWindowScrollerOkButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !hub->loading; }));
    Frame(5);
    ClickPanelButton("CloseButton");
    Frame(5);
    ASSERT_FALSE(ui->SaveUI);

    // The piece and its stored record keep their files.
    ASSERT_EQ(scene->selectedPieceIndex, piece);
    EXPECT_EQ(scene->piecesList[static_cast<size_t>(piece)].MIDIFile, midiFile);
    EXPECT_EQ(scene->piecesList[static_cast<size_t>(piece)].Title, title);
    ASSERT_TRUE(RunUntil([&] { return !hub->loading && hub->MIDILoaded; })) << "the piece's MIDI loads again";

    // Played from the settings window: notes fall and keys light.
    ASSERT_TRUE(ui->SettingsPanelClass && ui->SettingsPanelClass->PlayButton);
    const int height = window_->DrawableHeight();
    const Camera& camera = *scene->mainCamera;
    const float top = KeyboardAnimation::Instance->keyboardTop;
    auto row = [&](float y) { return height - static_cast<int>(camera.WorldToScreenPoint({0, y, 0}).y); };
    const int keyboardTop = row(top), keyboardBottom = row(top - scene->keyboardHeight);
    const Image idle = ReadFrame();
    Click(ui->SettingsPanelClass->PlayButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return scene->playing && hub->trackTime > 3; }, 60));
    const Image playing = KeepShot(ReadFrame(), "settings-save-applied-playing");
    EXPECT_GT(ChangedPixels(playing, idle, keyboardTop + 2, keyboardBottom - 2, 24), 200) << "keys light";
    EXPECT_GT(ChangedPixels(playing, idle, height / 6, keyboardTop - 10, 3), 200) << "notes fall above the keyboard";
}

// A save written before piece values were kept apart: it lists the MIDI file and the texture's ambient
// light without holding the piece's values. Applied, it sets the ambient light and keeps the piece's file.
TEST_F(SettingsSaveJourney, AnOlderSaveListingPieceFieldsKeepsThePiecesMIDIFileAndSetsWhatItHolds) {
    StartProgram();
    UIManager* ui = scene->UIManager.Get();
    Frame(10);
    const int piece = scene->selectedPieceIndex;
    ASSERT_GE(piece, 0);
    const std::string midiFile = scene->piecesList[static_cast<size_t>(piece)].MIDIFile;
    ASSERT_FALSE(midiFile.empty());
    ASSERT_NE(scene->TextureLightAmbient, 0.7f);

    TonelumeSettingsSave older;
    older.PieceVariablesIncluded = false;
    older.SavedVariables = {"MIDIFile", "TextureLightAmbient"};
    older.MIDIFile = "Somebody Else.mid";
    older.TextureLightAmbient = 0.7f;
    std::filesystem::create_directories(ui->settingsSaveDirectory);
    older.Save(ui->settingsSavePath + "Older Save" + ui->settingsSaveExtension);

    Click(ui->SettingsPanelClass->SaveButtonPanel->transform()->Find("SaveButton")->gameObject());
    Frame(3);
    ASSERT_TRUE(ui->SaveUI);
    ASSERT_EQ(ui->SaveUI->settingsSaveFiles.size(), 1u);
    EXPECT_EQ(ui->SaveUI->settingsInSave, (std::vector<std::string>{"TextureLightAmbient"}))
        << "only what the save holds is offered";
    ClickPanelButton("ApplyButton");
    ASSERT_TRUE(ui->ModalWindowScrollSelection);
    Click(ui->ModalWindowScrollSelection->modalWindowScrollerOkButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !hub->loading; }));
    Frame(5);
    EXPECT_FLOAT_EQ(scene->TextureLightAmbient, 0.7f);
    EXPECT_EQ(scene->piecesList[static_cast<size_t>(piece)].MIDIFile, midiFile);
    EXPECT_EQ(scene->MIDIFile, midiFile);
    EXPECT_TRUE(hub->MIDILoaded);
}

}  // namespace
