// Writing the pieces save file of the selected save file: first the live settings into the current
// piece and its timed colour schemes, then every piece into a new document.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/SceneSingleton.h"
#include "library/TonelumeSave.h"
#include "platform/core/log.h"
#include "platform/core/xml.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"

#include "platform/core/atomic_file.h"
#include "platform/core/packaged_files.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

// Every piece field from the live field of the same name (the sound switches from the media hub,
// the background image from the live background file); the version and the schemes are not live.
void CopyLiveSettings(const SceneSingleton& s, const MIDIControl* m, TonelumePiece& p) {
#define TL_LIVE_TO_PIECE_SCENE_P(name) p.name = s.name;
#define TL_LIVE_TO_PIECE_MEDIA_P(name) \
    if (m) p.name = m->name;
#define TL_LIVE_TO_PIECE_SCENE(name)
#define TL_LIVE_TO_PIECE_SCENE_ENUM(name)
#define TL_LIVE_TO_PIECE_MEDIA(name)
#define TL_LIVE_TO_PIECE_PIECE_ONLY(name)
#define TL_LIVE_TO_PIECE_RECORD(name)
#define X(home, name, ...) TL_LIVE_TO_PIECE_##home(name)
#include "settings/SettingsCatalogue.inc"
#undef X
    p.BackgroundImageFile = s.BackgroundFile;
}

// The live colour and point arrays stand for the current piece's own until they are replaced.
void CopyLiveArrays(const SceneSingleton& s, TonelumePiece& p) {
    p.PitchColors = s.PitchColors;
    p.GradientColors = s.GradientColors;
    p.TrackColors = s.TrackColors;
    p.GradientPoints = s.GradientPoints;
    p.TrackDividePoints = s.TrackDividePoints;
}

// The piece's eighteen scheme arrays, entry i from scheme i.
void FlattenColorSaves(const std::vector<ColorSaveRecord>& schemes, TonelumePiece& p) {
    p.ColorModeSaved.clear();
    p.ColorSaveTimes.clear();
    p.GradientDirectionSaved.clear();
    p.BackgroundColorSaved.clear();
    p.BackgroundChangesColorSaved.clear();
    p.KeyColorSaved.clear();
    p.SaberColorSaved.clear();
    p.CustomSaberColorOnSaved.clear();
    p.PitchColorsSaved.clear();
    p.GradientColorsSaved.clear();
    p.GradientPointsSaved.clear();
    p.TrackColorsSaved.clear();
    p.NumberOfTracksSaved.clear();
    p.NumberOfGradientColorsSaved.clear();
    p.TrackDividePointsSaved.clear();
    p.TrackColorModeSaved.clear();
    p.RandomTrackColorOnSaved.clear();
    p.RandomNumberOfChannelsSaved.clear();
    for (const ColorSaveRecord& c : schemes) {
        p.ColorModeSaved.push_back(c.ColorMode);
        p.ColorSaveTimes.push_back(c.Time);
        p.GradientDirectionSaved.push_back(c.GradientDirection);
        p.BackgroundColorSaved.push_back(c.BackgroundColor);
        p.BackgroundChangesColorSaved.push_back(c.BackgroundChangesColor);
        p.KeyColorSaved.push_back(c.KeyColor);
        p.SaberColorSaved.push_back(c.SaberColor);
        p.CustomSaberColorOnSaved.push_back(c.CustomSaberColorOn);
        p.PitchColorsSaved.push_back(Preferences::CopyColorArray(c.PitchColors));
        p.GradientColorsSaved.push_back(Preferences::CopyColorArray(c.GradientColors));
        p.GradientPointsSaved.push_back(Preferences::CopyFloatArray(c.GradientPoints));
        p.TrackColorsSaved.push_back(Preferences::CopyColorArray(c.TrackColors));
        p.NumberOfTracksSaved.push_back(c.NumberOfTracks);
        p.NumberOfGradientColorsSaved.push_back(c.NumberOfGradientColors);
        p.TrackDividePointsSaved.push_back(Preferences::CopyIntArray(c.TrackDividePoints));
        p.TrackColorModeSaved.push_back(c.TrackColorMode);
        p.RandomTrackColorOnSaved.push_back(c.RandomTrackColorOn);
        p.RandomNumberOfChannelsSaved.push_back(c.RandomNumberOfChannels);
    }
}

// A save file that could not be read is left as it is while the pieces kept from it are unchanged;
// before the first write of other pieces it is kept as its backup "<file>.bak". A failed copy
// stops the write. False when nothing is to be written.
bool PrepareUnreadableFile(SceneSingleton& s, const std::string& path, const std::string& document) {
    auto marked = std::find_if(s.unreadableSaveFiles.begin(), s.unreadableSaveFiles.end(),
                               [&](const auto& entry) { return entry.first == path; });
    if (marked == s.unreadableSaveFiles.end()) return true;
    if (marked->second == document || s.savingLoadedPiece) {
        // A piece's load fills in what it read; only a change of the user's writes the file.
        marked->second = document;
        Log("Save file that could not be read left unchanged: ", path);
        return false;
    }
    std::error_code ec;
    if (fs::exists(path, ec)) {
        const fs::path backup = KeepBackup(path);
        if (backup.empty()) throw std::runtime_error("Could not keep a copy of '" + path + "'");
        Log("Save file that could not be read kept as ", backup.string());
    }
    s.unreadableSaveFiles.erase(marked);
    return true;
}

// Whether the file at `path` is still a packaged sample save as it was copied into the data folder
// (named as the packaged one, but for case): it comes back from the package, so a rewrite of it
// needs no backup.
bool HoldsPackagedSample(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::vector<std::string> packaged = PackagedFiles::List("sample saves");
    if (std::find(packaged.begin(), packaged.end(), name) == packaged.end()) return false;
    try {
        const std::vector<char> sample = PackagedFiles::Read("sample saves", name);
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return in.is_open() && held == sample;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool Preferences::SavePiecesXML(bool updateCurrentPiece, bool updateColorSaves, bool writeActiveColorSave,
                                bool tellAgain) {
    try {
        WritePiecesXML(updateCurrentPiece, updateColorSaves, writeActiveColorSave);
        return true;
    } catch (const std::exception& e) {
        if (SceneSingleton) SceneSingleton->ReportWriteFailure(e, tellAgain);
        return false;
    }
}

void Preferences::WritePiecesXML(bool updateCurrentPiece, bool updateColorSaves, bool writeActiveColorSave) {
    ::SceneSingleton& s = *SceneSingleton;
    const int saveCount = static_cast<int>(s.saveFilesList.size());
    if (s.selectedSaveIndex < 0 || s.selectedSaveIndex >= saveCount) return;
    const std::string name = s.saveFilesList[s.selectedSaveIndex].Name;

    const int pieceIndex = s.selectedPieceIndex;
    if (pieceIndex >= 0 && pieceIndex < static_cast<int>(s.piecesList.size())) {
        TonelumePiece& piece = s.piecesList[pieceIndex];
        if (updateCurrentPiece) {
            CopyLiveSettings(s, MIDIControl.Get(), piece);
            s.livePieceArrays = piece.Identity();
            if (updateColorSaves) {
                const int active = s.ColorSaveActiveIndex;
                if (writeActiveColorSave && active >= 0 && active < static_cast<int>(s.ColorSaves.size())) {
                    ColorSaveRecord& scheme = s.ColorSaves[active];
                    ColorSaveRecord live = s.CreateColorSave();
                    live.Time = scheme.Time;
                    live.UseChannelForTrackColor = scheme.UseChannelForTrackColor;
                    live.GradientPoints = CopyFloatArray(s.GradientPoints);
                    scheme = std::move(live);
                }
                FlattenColorSaves(s.ColorSaves, piece);
            }
        } else if (piece.Identity() == s.livePieceArrays) {
            CopyLiveArrays(s, piece);
        }
    }

    const std::string document = TonelumeSave::FromPieces(s.piecesList).ToXml();
    const ::UIManager& ui = *UIManager;
    const std::string path =
        (name == "Sample Pieces" ? ui.sampleSaveFilesPath : ui.saveFilesPath) + name + ui.saveExtension;
    const bool unreadable = std::any_of(s.unreadableSaveFiles.begin(), s.unreadableSaveFiles.end(),
                                        [&](const auto& entry) { return entry.first == path; });
    if (!PrepareUnreadableFile(s, path, document)) return;
    // What a piece's load changes in a readable file (at every start too: an older format, mended
    // values) is no change of the user's: the file as it was is kept aside first.
    std::optional<KeepBackupsOfRewrites> keep;
    if (!unreadable && s.savingLoadedPiece && !HoldsPackagedSample(path)) keep.emplace();
    WriteFileAtomically(path, document);
}
