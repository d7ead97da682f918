// Creating a piece in the selected save file (a user's, never the sample one) and creating a save file, and the file-name cleaning
// they use; the render range a piece change resets.

#include <algorithm>
#include <filesystem>

#include "app/SceneSingleton.h"
#include "library/SettingsPiece.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"

namespace {

bool IsSampleSaveSelected(const ::SceneSingleton& s) {
    if (s.selectedSaveIndex < 0 || s.selectedSaveIndex >= static_cast<int>(s.saveFilesList.size())) return false;
    const std::string& name = s.saveFilesList[size_t(s.selectedSaveIndex)].Name;
    return std::find(s.sampleSaveFiles.begin(), s.sampleSaveFiles.end(), name) != s.sampleSaveFiles.end();
}

// The sample save file is written afresh at every start, so a piece the user makes goes into a save
// file of the user's: that one is selected (made, empty, when it is missing) and its pieces read.
void SelectUserSaveFile(::SceneSingleton& s, const std::string& name) {
    auto find = [&] {
        for (size_t i = 0; i < s.saveFilesList.size(); ++i)
            if (s.saveFilesList[i].Name == name &&
                std::find(s.sampleSaveFiles.begin(), s.sampleSaveFiles.end(), name) == s.sampleSaveFiles.end())
                return static_cast<int>(i);
        return -1;
    };
    int index = find();
    if (index < 0) {
        s.saveFilesList.push_back({name, ""});
        s.selectedSaveIndex = static_cast<int>(s.saveFilesList.size()) - 1;
        s.piecesList.clear();
        s.SavePiecesXML(false, false);
        s.LoadSaveFiles();  // the list in the order the next start reads it
        index = find();
    }
    s.selectedSaveIndex = index;
    s.LoadPiecesInSaveFile(true);
    if (index >= 0) PrefsStore::Shared().SetInt("SaveIndex", index);
}

}  // namespace

void UIManager::NewPiece(const std::string& title, const std::string& composer, const std::string& MIDIFile,
                         const std::string& audioFile, const std::string& videoFile,
                         const std::string& backgroundFile) {
    Log("New Piece");
    ::SceneSingleton& s = *SceneSingleton::Instance;
    TonelumePiece piece;
    piece.Title = title;
    piece.Composer = composer;
    piece.MIDIFile = MIDIFile;
    piece.AudioFile = audioFile;
    piece.VideoFile = videoFile;
    if (!backgroundFile.empty()) {
        s.BackgroundFile = backgroundFile;
        s.BackgroundImageOn = true;
        s.BackgroundImageOpacity = 75;
    }
    // The dialog closes first: a failed write's notice takes the alert window after it.
    CloseModalAlertWindow(true);
    if (IsSampleSaveSelected(s)) SelectUserSaveFile(s, "New Save File");
    s.piecesList.push_back(std::move(piece));
    // A piece that could not be written is kept for the run: the file, read again, would not hold it.
    if (s.SavePiecesXML(false, false, true)) s.LoadPiecesInSaveFile(true);
    else s.ListPieceNames();
    StartCoroutine(s.ChangePieceTo(static_cast<int>(s.piecesList.size()) - 1, false));
}

void UIManager::CreateSaveFile(const std::string& name) {
    Log("Creating Save File for user ", name);
    const std::string clean = checkCharacters(name);
    std::error_code ec;
    // An empty name would make a hidden file that no list shows; it is refused like a taken one.
    if (clean.empty() || std::filesystem::exists(saveFilesPath + clean + saveExtension, ec) ||
        clean == "Sample Pieces") {
        Log("Save File exists with that name");
        if (::SettingsPiece* tab = SettingsPiece.Get()) tab->NewSaveFileAction(true);
        return;
    }
    ::SceneSingleton& s = *SceneSingleton::Instance;
    CloseModalAlertWindow(true);  // before a failed write's notice
    auto selectByName = [&] {
        auto it = std::find_if(s.saveFilesList.begin(), s.saveFilesList.end(),
                               [&](const ScrollerRowData& row) { return row.Name == clean; });
        if (it != s.saveFilesList.end()) s.selectedSaveIndex = static_cast<int>(it - s.saveFilesList.begin());
    };

    s.piecesList = std::vector<TonelumePiece>(1);
    s.saveFilesList.push_back({clean, ""});
    selectByName();
    s.selectedPieceIndex = 0;
    s.ParseCurrentPiece();
    s.SavePiecesXML(true, false, true);
    Log("Save File Created");

    s.LoadSaveFiles();
    selectByName();
    s.ChangeSaveFileTo(s.selectedSaveIndex, -1);
}

std::string UIManager::checkCharacters(const std::string& name) {
    std::string clean = name;
    std::replace(clean.begin(), clean.end(), '/', '-');
    std::replace(clean.begin(), clean.end(), '\0', '-');
    return clean;
}

void UIManager::ResetRenderStartEndTime() {
    ::MIDIControl* media = MIDIControl::Instance.Get();
    if (!media) return;
    const ::SceneSingleton* s = SceneSingleton::Instance.Get();
    const float end = media->trackLength + (s ? s->RenderEndPadding : 0);
    media->trackRenderStartTime = 0;
    media->trackRenderEndTime = end;
    media->trackRenderDuration = end;
}
