#pragma once
// The managers' scene with the save and sample save folders made, for the tests of save files,
// pieces and the piece change (whose note-texture and background loads make textures in the
// harness's window).

#include <filesystem>
#include <fstream>
#include <string>

#include "library/TonelumeSave.h"
#include "platform/core/log.h"
#include "settings/settings_scene.h"

class PiecesSceneTest : public SettingsSceneTest {
  protected:
    void SetUp() override {
        SettingsSceneTest::SetUp();
        std::filesystem::create_directories(ui->saveFilesDirectory);
        std::filesystem::create_directories(ui->sampleSaveFilesDirectory);
    }

    std::string SavePath(const std::string& name) const { return ui->saveFilesPath + name + ".tonelume"; }
    std::string SamplePath(const std::string& name) const {
        return ui->sampleSaveFilesPath + name + ".tonelume";
    }
    static void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A pieces save file holding pieces of these titles.
    static void WritePieces(const std::string& path, std::initializer_list<const char*> titles) {
        std::string pieces;
        for (const char* t : titles) pieces += "<Piece Title=\"" + std::string(t) + "\" />";
        WriteText(path, "<TonelumeSave><Pieces>" + pieces + "</Pieces></TonelumeSave>");
    }
    static std::vector<std::string> Titles(const std::string& path) {
        std::vector<std::string> titles;
        for (const PieceRecord& r : TonelumeSave::Load(path).Pieces) titles.push_back(r.Title);
        return titles;
    }
    std::vector<std::string> SaveNames() const {
        std::vector<std::string> names;
        for (const auto& row : state->saveFilesList) names.push_back(row.Name);
        return names;
    }
};
