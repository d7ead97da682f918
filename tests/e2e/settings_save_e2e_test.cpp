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

// The composer of a new save draws each box, ticked or not: an unticked box shows its rim on the
// group's face, a ticked one its tick besides.
TEST_F(SettingsSaveJourney, TheNewSaveComposerDrawsEveryBoxTickedOrNot) {
    StartProgram();
    UIManager* ui = scene->UIManager.Get();
    Frame(10);
    Click(ui->SettingsPanelClass->SaveButtonPanel->transform()->Find("SaveButton")->gameObject());
    Frame(2);
    ASSERT_TRUE(ui->SaveUI);
    ClickPanelButton("NewSaveButton");
    Frame(3);
    // Each shown box of the composer: how much of it stands off the ground just round it, and
    // whether its middle stands off its well (the tick).
    struct Drawn {
        long rim;
        bool ticked;
    };
    auto boxes = [&](const std::string& shot) {
        Canvas::ForceUpdateCanvases();
        const Image frame = KeepShot(ReadFrame(), shot);
        const auto pixel = [&](float x, float y) {
            return frame.At(static_cast<int>(x), frame.height - 1 - static_cast<int>(y));
        };
        std::vector<std::pair<Toggle*, Drawn>> out;
        for (auto& toggle : ui->SaveUIPanel->GetComponentsInChildren<Toggle>(true)) {
            if (!toggle->gameObject()->activeInHierarchy()) continue;
            const Rect r = GetRect(toggle->transform()->Find("Background")->gameObject())->WorldRect();
            // A box of a folded group, or one scrolled out of the list, is not on screen.
            bool shown = r.y >= 4 && r.y + r.height + 4 <= frame.height;
            for (Transform* t = toggle->transform(); t && shown; t = t->parent())
                if (t->gameObject()->name == "Checkbox Group Panel" || t->gameObject()->name == "SaveSettingsCheckboxPanel") {
                    const Rect clip = GetRect(t->gameObject())->WorldRect();
                    shown = r.y >= clip.y && r.y + r.height <= clip.y + clip.height;
                }
            if (!shown) continue;
            const uint8_t* middle = pixel(r.x + r.width / 2, r.y + r.height / 2);
            const uint8_t* well = pixel(r.x + 3.5f, r.y + r.height / 2);
            int difference = 0;
            for (int c = 0; c < 3; ++c) difference = std::max(difference, std::abs(middle[c] - well[c]));
            out.push_back({toggle.Get(), {InkIn(frame, {r.x - 3, r.y - 3, r.width + 6, r.height + 6}), difference > 40}});
        }
        return out;
    };
    ClickPanelButton("SelectNoneButton");
    ClickPanelButton("MinimizeButton");  // the first group unfolds its rows
    Frame(10);
    const auto unticked = boxes("new-save-unticked");
    ASSERT_GT(std::count_if(unticked.begin(), unticked.end(),
                            [](const auto& box) { return box.first->gameObject()->name == "Checkbox"; }), 0)
        << "the unfolded group shows its settings' boxes";
    for (const auto& [toggle, drawn] : unticked) {
        SCOPED_TRACE(toggle->gameObject()->name);
        EXPECT_FALSE(toggle->isOn());
        EXPECT_GT(drawn.rim, 40) << "an unticked box is drawn";
        EXPECT_FALSE(drawn.ticked) << "and shows no tick";
    }
    ClickPanelButton("SelectAllButton");
    Frame(3);
    for (const auto& [toggle, drawn] : boxes("new-save-ticked")) {
        SCOPED_TRACE(toggle->gameObject()->name);
        if (!toggle->isOn()) continue;
        EXPECT_GT(drawn.rim, 40);
        EXPECT_TRUE(drawn.ticked) << "a ticked box shows its tick";
    }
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
