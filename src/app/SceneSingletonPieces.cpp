// The library position on the state object: the list of save files, the selected save file and its
// pieces read from the pieces save file, the current piece copied into the live settings, and the
// piece change across frames.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "library/DirectoryFileFilter.h"
#include "library/SettingsPiece.h"
#include "library/TonelumeSave.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/time.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace fs = std::filesystem;

namespace {

// Names (without folder and extension) of the save files in a folder, sorted. The extension must
// match exactly: the file is opened again by name plus extension.
std::vector<std::string> SaveFileNames(const std::string& directory, const std::string& extension) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : DirectoryFileFilter::GetFilesWithExtensions(directory, {extension})) {
        // The filter's result is compared again, so with the extension ".xml" a file ending in
        // ".XML" is left out. Only the last extension is cut: "a.b.xml" is listed as "a.b", and
        // adding the extension gives the file name back.
        if (entry.path().extension().string() == extension) names.push_back(entry.path().stem().string());
    }
    return names;
}

// Remainder of truncated division by 10, so it keeps the offset's sign: 23.5 gives 3.5, -12 gives -2.
void SplitOffset(float offset, float& small, float& large) {
    // The two parts add up to the offset: 23.5 splits into 3.5 and 20, -12 into -2 and -10.
    small = std::fmod(offset, 10.0f);
    large = offset - small;
}

}  // namespace

// Without a Preferences object there is nothing to write with, and the result is still true, so
// callers see false only when a save was tried and did not succeed.
bool SceneSingleton::SavePiecesXML(bool updateCurrentPiece, bool updateColorSaves, bool tellAgain) {
    ::Preferences* prefs = Preferences.Get();
    return !prefs || prefs->SavePiecesXML(updateCurrentPiece, updateColorSaves, true, tellAgain);
}

// Rebuilds the list from the folders, the user's files first and the samples after them. It does
// not read any pieces; ChangeSaveFileTo does that.
void SceneSingleton::LoadSaveFiles() {
    Log("Load Save Files");
    const ::UIManager& ui = *UIManager;
    std::string selected;
    // The name has to be copied out before the list is cleared below, because the index alone says
    // nothing once the rows are rebuilt.
    if (selectedSaveIndex >= 0 && selectedSaveIndex < static_cast<int>(saveFilesList.size()))
        selected = saveFilesList[selectedSaveIndex].Name;

    saveFilesList.clear();
    std::vector<std::string> names = SaveFileNames(ui.saveFilesDirectory, ui.saveExtension);
    // An empty folder gets a first save file, unless samples are loaded, which can fill the list
    // by themselves.
    if (names.empty() && !LoadSamplePieces) {
        UIManager->CreateSaveFile("New Save File");
        return;
    }
    for (std::string& name : names) saveFilesList.push_back({std::move(name), ""});
    if (LoadSamplePieces) LoadSampleSaveFiles();

    // The list is sorted anew, so the selection follows its name, not its old place.
    if (!selected.empty()) {
        auto it = std::find_if(saveFilesList.begin(), saveFilesList.end(),
                               [&](const ScrollerRowData& row) { return row.Name == selected; });
        // If A and C were listed with C selected at 1, and B has been added, the index becomes 2.
        // When the name is gone the index is left alone, so code that uses it has to check its
        // range first.
        if (it != saveFilesList.end()) selectedSaveIndex = static_cast<int>(it - saveFilesList.begin());
    }
}

void SceneSingleton::LoadSampleSaveFiles() {
    Log("Load Sample Save Files");
    // A sample is entered twice: in saveFilesList, where it is a row like the others, and here,
    // where LoadPiecesInSaveFile looks its name up to choose the sample folder.
    sampleSaveFiles.clear();
    for (std::string& name : SaveFileNames(UIManager->sampleSaveFilesDirectory, UIManager->saveExtension)) {
        // The row takes a copy and the next line moves the string away, so the two lines cannot
        // change places.
        saveFilesList.push_back({name, ""});
        sampleSaveFiles.push_back(std::move(name));
    }
}

// Selects a save file, reads its pieces and starts the change to one of them. The piece change
// goes on as a coroutine, so the new piece may still be loading when this returns.
void SceneSingleton::ChangeSaveFileTo(int saveIndex, int pieceIndex) {
    Log("ChangeSaveFileTo: ", saveIndex);
    // With a bad index the current selection stays, and a first save file is created only if the
    // list is empty.
    if (saveIndex < 0 || saveIndex >= static_cast<int>(saveFilesList.size())) {
        if (saveFilesList.empty()) UIManager->CreateSaveFile("New Save File");
        return;
    }
    // Set before the load, which takes the file to read from this member and not from an argument.
    selectedSaveIndex = saveIndex;
    LoadPiecesInSaveFile(false);
    UIManager->ReloadScrollers();
    // Needs the piecesList that was just read, and selectedSaveIndex for the name it reports.
    TellMissingPieceFiles();

    // A stored index outside the list (a damaged key store) counts as none: the first piece opens.
    const bool keepPlaying = pieceIndex >= 0 && pieceIndex < static_cast<int>(piecesList.size());
    // In a file of four pieces, index 3 opens the last piece at the current position, while 4 or
    // -1 opens the first from its beginning.
    StartCoroutine(ChangePieceTo(keepPlaying ? pieceIndex : 0, keepPlaying));

    // The member is stored, not the argument, and is checked again because the calls above run a
    // good deal of other code in between.
    if (selectedSaveIndex >= 0 && selectedSaveIndex < static_cast<int>(saveFilesList.size()))
        PrefsStore::Shared().SetInt("SaveIndex", selectedSaveIndex);
}

namespace {

// Tells the user which settings of which pieces of a save file were read as their defaults.
void ShowSettingsReadAsDefaults(SceneSingleton& scene, const std::string& saveName,
                                const std::vector<TonelumeSave::Fault>& faults) {
    constexpr size_t kListed = 6;  // what the alert has room for
    std::string list;
    // Goes through all the faults even when the alert is full, so the log names each one with its
    // reason.
    for (size_t i = 0; i < faults.size(); ++i) {
        const TonelumeSave::Fault& fault = faults[i];
        Log("Save File ", saveName, " - ", fault.piece, ": ", fault.reason);
        if (i < kListed) list += "<b>" + fault.piece + "</b>: " + fault.attribute + "\n";
    }
    // Nine faults give six lines and "and 3 more"; exactly six give no such line.
    if (faults.size() > kListed) list += "and " + std::to_string(faults.size() - kListed) + " more\n";
    scene.ShowFileNotice("Some Piece Settings Could Not Be Read",
                         "\nIn the save file <b>" + saveName +
                             "</b> these settings could not be read and are back to their defaults:\n\n" + list +
                             "\nEverything else is read; the file as it was is kept beside it when it is next "
                             "written.\n\n");
}

}  // namespace

// Tells of a save file's missing files once for each name while this object lives, however often
// the file is selected. It reads piecesList, so the pieces must be loaded first.
void SceneSingleton::TellMissingPieceFiles() {
    const ::MIDIControl* media = MIDIControl.Get();
    if (!media || selectedSaveIndex < 0 || selectedSaveIndex >= static_cast<int>(saveFilesList.size())) return;
    const std::string saveName = saveFilesList[size_t(selectedSaveIndex)].Name;
    if (std::find(savesToldMissingFiles.begin(), savesToldMissingFiles.end(), saveName) != savesToldMissingFiles.end())
        return;
    constexpr size_t kListed = 6;  // what the alert has room for
    std::string list;
    size_t pieces = 0;
    for (const TonelumePiece& piece : piecesList) {
        std::string missing;
        // One piece can lack several files; their names are joined with commas into a single line
        // for that piece.
        for (const MIDIControl::LibraryFile& file : media->OwnFilesOf(piece)) {
            if (file.present) continue;
            Log("Save File ", saveName, " - ", piece.Title, ": ", file.name, " is not in the library");
            missing += (missing.empty() ? "" : ", ") + file.name;
        }
        if (missing.empty()) continue;
        // The count goes on past the limit, so the sixth piece is still listed and the seventh
        // only raises the number used for "more".
        if (++pieces <= kListed) list += "<b>" + piece.Title + "</b>: " + missing + "\n";
    }
    if (pieces == 0) return;
    // Noted only when something was missing, so a save file with all its files present is looked
    // at again the next time.
    savesToldMissingFiles.push_back(saveName);
    if (pieces > kListed) list += "and " + std::to_string(pieces - kListed) + " more\n";
    ShowFileNotice("Files Not in the Library",
                   "\nThe save file <b>" + saveName + "</b> names files that are not in this library:\n\n" + list +
                       "\nThese pieces open without them. Import the files to play them.\n\n");
}

// Reads the selected save file into piecesList. A readable file with pieces just has its names
// listed; an unreadable one is marked and left alone; with nothing to show, a new piece is made.
// Passing true for suppressNewPiece leaves the list empty in that last case.
void SceneSingleton::LoadPiecesInSaveFile(bool suppressNewPiece) {
    piecesList.clear();
    pieceNamesList.clear();
    std::string unreadablePath;

    if (selectedSaveIndex >= 0 && selectedSaveIndex < static_cast<int>(saveFilesList.size())) {
        const ::UIManager& ui = *UIManager;
        const std::string name = saveFilesList[selectedSaveIndex].Name;
        Log("Save File: ", name);
        // Samples lie in a folder of their own, and the list row does not tell them apart, so the
        // name decides which path is built.
        const bool sample = std::find(sampleSaveFiles.begin(), sampleSaveFiles.end(), name) != sampleSaveFiles.end();
        const std::string path = (sample ? ui.sampleSaveFilesPath : ui.saveFilesPath) + name + ui.saveExtension;
        Log("Save File Path: ", path);

        std::error_code ec;
        // The form with an error code does not throw. A file that is not there is no failure here:
        // the list stays empty and the new piece below follows.
        if (!fs::exists(path, ec)) {
            Log("Save not found");
        } else {
            auto marked = std::find_if(unreadableSaveFiles.begin(), unreadableSaveFiles.end(),
                                       [&](const auto& entry) { return entry.first == path; });
            // The old mark goes before each new attempt. A file that reads well again is then
            // unmarked, and one that fails again is marked afresh below, without a second entry
            // for its path.
            if (marked != unreadableSaveFiles.end()) unreadableSaveFiles.erase(marked);
            try {
                TonelumeSave save = TonelumeSave::Load(path);
                // Pieces are added one by one, so those converted before an exception stay in the
                // list.
                for (const PieceRecord& record : save.Pieces) piecesList.push_back(record.ToPiece());
                if (!save.Faults.empty()) ShowSettingsReadAsDefaults(*this, name, save.Faults);
            } catch (const std::exception& e) {
                Log("Could Not Load Save File - ", e.what());
                unreadablePath = path;
                ShowFileNotice("Could Not Load Save File",
                               "\nThe save file <b>" + name +
                                   "</b> could not be read.\n\nIt stays as it is until its pieces are changed; before "
                                   "it is written, a copy of it is kept beside it.\n\n");
            }
            Log("Save Loaded");
        }
    }

    if (!unreadablePath.empty()) {
        // What was read is only part of the file, if anything: the file stays as it is until these
        // pieces change, and is copied aside before it is written.
        if (piecesList.empty() && !suppressNewPiece) piecesList.emplace_back();
        // The text of the pieces as they stand now goes with the path, as the state to compare
        // later changes with. It is taken after the blank piece is added, so that piece alone does
        // not count as a change.
        unreadableSaveFiles.emplace_back(unreadablePath, TonelumeSave::FromPieces(piecesList).ToXml());
        Log("Save file left unchanged; a copy is kept beside it before it is written again: ", unreadablePath);
    } else if (piecesList.empty() && !suppressNewPiece) {
        // Reached only when no read failed. A damaged file must not come this way, because making
        // a new piece in it would change it at once.
        UIManager->NewPiece("New Piece", "", "", "", "", "");
        return;  // NewPiece reads the file again and refreshes the lists
    }
    ListPieceNames();
}

// Keeps one row for each piece in the same order, so a row number is also an index into
// piecesList. Call it after the pieces change, or the scrollers show the old names.
void SceneSingleton::ListPieceNames() {
    pieceNamesList.clear();
    for (const TonelumePiece& piece : piecesList) pieceNamesList.push_back({piece.Title, piece.Composer});
    UIManager->ReloadScrollers();
}

// Copies the selected piece into the live settings and refreshes the controls group by group, each
// after the fields it shows. It neither loads the track nor applies a timed colour scheme;
// ChangePieceTo does both afterwards. An index outside the list leaves the live settings
// untouched.
void SceneSingleton::ParseCurrentPiece() {
    if (selectedPieceIndex < 0 || selectedPieceIndex >= static_cast<int>(piecesList.size())) return;
    // Not const, because the older background switch is converted in the piece itself further
    // down.
    TonelumePiece& p = piecesList[selectedPieceIndex];
    ::MIDIControl* media = MIDIControl.Get();
    ::UIManager* ui = UIManager.Get();

    Title = p.Title;
    Composer = p.Composer;

    MIDIFile = p.MIDIFile;
    AudioFile = p.AudioFile;
    VideoFile = p.VideoFile;
    if (media) {
        media->MIDISoundOn = p.MIDISoundOn;
        media->AudioSoundOn = p.AudioSoundOn;
    }
    TempoOverrideOn = p.TempoOverrideOn;
    // A stored tempo of 0, 0.5 or a negative number becomes 1, so the live tempo is not zero or
    // negative; the piece keeps its own number.
    TempoBPM = p.TempoBPM < 1 ? 1.0f : p.TempoBPM;
    // After the files and the sound switches, so the player tab shows the new piece's.
    ShellControls::ShowPieceLabels();

    ColorMode = p.ColorMode;
    if (IsArduinoBuild && media) media->UpdateArduinoColorMode();
    GradientDirection = p.GradientDirection;

    // The older form of the background switch, read once and then dropped (an absent one too).
    if (!p.BackgroundType || !p.BackgroundType->empty()) {
        // "singleColor" turns the plain background on; any other text, or no value, turns it off.
        p.BackgroundColorOn = p.BackgroundType && *p.BackgroundType == "singleColor";
        // The empty text marks the piece as converted. Without it the next parse would set
        // BackgroundColorOn from the old form again and undo a later change by the user.
        p.BackgroundType = "";
    }
    BackgroundType = p.BackgroundType;

    BackgroundColor = p.BackgroundColor;
    BackgroundColorOn = p.BackgroundColorOn;
    BackgroundChangesColor = p.BackgroundChangesColor;
    PitchColors = p.PitchColors;
    KeyColor = p.KeyColor;
    SaberColor = p.SaberColor;
    CustomSaberColorOn = p.CustomSaberColorOn;
    GradientColors = p.GradientColors;
    TrackColors = p.TrackColors;
    NumberOfTracks = p.NumberOfTracks;
    NumberOfGradientColors = p.NumberOfGradientColors;
    TrackColorMode = p.TrackColorMode;
    RandomTrackColorOn = p.RandomTrackColorOn;
    TrackDividePoints = p.TrackDividePoints;
    GradientPoints = p.GradientPoints;
    UseChannelForTrackColor = p.UseChannelForTrackColor;
    RandomNumberOfChannels = p.RandomNumberOfChannels;
    livePieceArrays = p.Identity();

    // Fills the list only. The colours copied above stay live until ChangePieceTo applies the
    // active scheme.
    RebuildColorSaves(p);
    // The colour tab's track and gradient rows follow the piece's counts.
    if (::SettingsColor* tab = ui ? ui->SettingsColor.Get() : nullptr) {
        tab->UpdateNumberOfTracksUI(false);
        tab->UpdateNumberOfGradientColorsUI(false);
    }

    Key = p.Key;
    KeyQuality = p.KeyQuality;
    AtonalAccidentals = p.AtonalAccidentals;
    BackgroundImageOn = p.BackgroundImageOn;
    BackgroundImageOpacity = p.BackgroundImageOpacity;
    BackgroundImageScale = p.BackgroundImageScale;
    BackgroundImageRotation = p.BackgroundImageRotation;
    BackgroundFile = p.BackgroundImageFile;
    BackgroundImagePositionTopBottom = p.BackgroundImagePositionTopBottom;
    BackgroundImagePositionLeftRight = p.BackgroundImagePositionLeftRight;
    BackgroundImageBrightness = p.BackgroundImageBrightness;
    BackgroundImageContrast = p.BackgroundImageContrast;
    BackgroundImageHue = p.BackgroundImageHue;
    BackgroundImageSaturation = p.BackgroundImageSaturation;
    BackgroundImageCropTop = p.BackgroundImageCropTop;
    BackgroundImageCropBottom = p.BackgroundImageCropBottom;
    BackgroundImageCropLeft = p.BackgroundImageCropLeft;
    BackgroundImageCropRight = p.BackgroundImageCropRight;
    // Placed after the last background field, so the controls do not show a mix of the old piece
    // and the new.
    if (ui && ui->BackgroundSettings) ui->BackgroundSettings->SetControls();

    VideoSoundOn = p.VideoSoundOn;
    if (ui) ui->ToggleVideoSound();

    VideoOpacity = p.VideoOpacity;
    VideoScale = p.VideoScale;
    VideoRotation = p.VideoRotation;
    VideoDistortion = p.VideoDistortion;
    VideoCropTop = p.VideoCropTop;
    VideoCropBottom = p.VideoCropBottom;
    VideoCropLeft = p.VideoCropLeft;
    VideoCropRight = p.VideoCropRight;
    VideoBrightness = p.VideoBrightness;
    VideoContrast = p.VideoContrast;
    VideoHue = p.VideoHue;
    VideoSaturation = p.VideoSaturation;
    VideoPositionTopBottom = p.VideoPositionTopBottom;
    VideoPositionLeftRight = p.VideoPositionLeftRight;

    VideoTimeOffset = p.VideoTimeOffset;
    // The small and large parts are derived again whenever the whole changes, so the three values
    // agree: an offset of 23.5 gives 3.5 and 20.
    SplitOffset(VideoTimeOffset, videoTimeSmallOffset, videoTimeLargeOffset);
    AudioTimeOffset = p.AudioTimeOffset;
    SplitOffset(AudioTimeOffset, audioTimeSmallOffset, audioTimeLargeOffset);

    NoteTextureFile = p.NoteTextureFile;
    NoteTextureOpacity = p.NoteTextureOpacity;
    NoteTextureBlendColor = p.NoteTextureBlendColor;
    NoteTextureScale = p.NoteTextureScale;
    NoteTextureRotation = p.NoteTextureRotation;
    NoteTexturePositionTopBottom = p.NoteTexturePositionTopBottom;
    NoteTexturePositionLeftRight = p.NoteTexturePositionLeftRight;
    NoteTextureBrightness = p.NoteTextureBrightness;
    NoteTextureContrast = p.NoteTextureContrast;
    NoteTextureHue = p.NoteTextureHue;
    NoteTextureSaturation = p.NoteTextureSaturation;
    NoteTextureMirroring = p.NoteTextureMirroring;
    TextureMovesWithNotes = p.TextureMovesWithNotes;
    RandomizeTexture = p.RandomizeTexture;
    TextureEmbossOn = p.TextureEmbossOn;
    TextureEmbossBlur = p.TextureEmbossBlur;
    TextureEmbossDepth = p.TextureEmbossDepth;
    TextureOriginalOpacity = p.TextureOriginalOpacity;
    TextureCutOutOn = p.TextureCutOutOn;
    TextureCutOutThreshold = p.TextureCutOutThreshold;
    TextureCutOutOpacity = p.TextureCutOutOpacity;
    TextureLight1On = p.TextureLight1On;
    TextureLight1Intensity = p.TextureLight1Intensity;
    TextureLight1AngleX = p.TextureLight1AngleX;
    TextureLight1AngleY = p.TextureLight1AngleY;
    TextureLight2On = p.TextureLight2On;
    TextureLight2Intensity = p.TextureLight2Intensity;
    TextureLight2AngleX = p.TextureLight2AngleX;
    TextureLight2AngleY = p.TextureLight2AngleY;
    TextureLightAmbient = p.TextureLightAmbient;

    // These refreshes come after all the fields are copied; moved further up, they would work from
    // some values of the previous piece.
    if (ui) {
        ui->UpdateVideoFrame();
        ui->SetControls();
        ui->UpdateColorUI(false);
        ui->UpdateKey();
        ui->SetOverlayColor();
    }
    if (IsArduinoBuild && media) media->UpdateArduinoColors();
}

// Switches to a piece in two stages. Up to the wait it stops the old piece, fills the live
// settings and starts loading; after the wait it loads the images and resumes play. A second call
// may come during the wait, and then only the newest one finishes.
Routine SceneSingleton::ChangePieceTo(int pieceIndex, bool continuePlaying) {
    // With no pieces the title and composer are cleared and the labels follow, but playback and
    // the stored piece index are not touched.
    if (piecesList.empty()) {
        Log("No pieces in save file");
        Title.clear();
        Composer.clear();
        ShellControls::ShowPieceLabels();
        co_return;
    }
    if (NoteAnimation) NoteAnimation->RemoveAllNotes();

    Handle<::MIDIControl> media = MIDIControl;
    media->sustainPedalOn = false;
    if (!continuePlaying) media->ClearDynamicColorHistory();
    continuePlayingStored = continuePlaying;
    if (continuePlaying) {
        // The position is put aside for the reload: a change at 42 seconds keeps 42, while a fresh
        // start sets both times to 0.
        media->savedTrackTime = media->trackTime;
    } else {
        media->trackTime = 0;
        media->savedTrackTime = 0;
        // The index may come from a piece with more schemes, so a fresh start goes back to the
        // first one.
        ColorSaveActiveIndex = 0;
    }
    Log("Changing piece to: ", pieceIndex, " continue playing: ", continuePlaying);
    PrefsStore::Shared().SetInt("PieceIndex", pieceIndex);

    // Each change takes its own number and compares it after the wait. If change 5 is waiting when
    // change 6 starts, 5 finds a different number and gives up.
    const int request = ++pieceChangeRequest;
    // A change that replaces one still loading keeps what played before that one.
    wasPlaying = playing || (pieceChangeWaiting && wasPlaying);
    selectedPieceIndex = pieceIndex;
    if (UIManager && UIManager->SettingsPiece && UIManager->SettingsPiece->PieceScrollerController)
        UIManager->SettingsPiece->PieceScrollerController->SelectRow(pieceIndex);
    // Whether the old piece was playing has been noted above, and that must stay ahead of this
    // stop.
    media->StopTrack();
    if (!continuePlaying) UIManager->ReplayTrack();
    // The waveforms belong to the last piece's files, so they go before the new ones are loaded.
    VideoWaveformSamples.clear();
    AudioWaveformSamples.clear();
    VideoWaveformClip.reset();

    // Depends on selectedPieceIndex set above, and fills ColorSaves for the test that follows.
    ParseCurrentPiece();
    if (selectedPieceIndex >= 0 && selectedPieceIndex < static_cast<int>(piecesList.size()) && !ColorSaves.empty()) {
        // Has to run before ChangeColorSave, which applies whatever scheme ColorSaveActiveIndex
        // names at that moment. A piece without schemes keeps the colours ParseCurrentPiece
        // copied.
        media->CheckColorSaveTime();
        ChangeColorSave();
    }
    // No pitch row stays selected from the last piece.
    if (::SettingsColor* tab = UIManager->SettingsColor.Get()) {
        tab->ColorPreviewTapAction(-2);
        tab->UpdateEntireColorUI();
    }
    UIManager->UpdateBackgroundMode(false);

    // Runs as a coroutine of the MIDIControl object, beside this one; the wait below follows it
    // through the loading flag.
    media->StartCoroutine(media->LoadTrack(continuePlaying));
    const double timeStarted = Time::realtimeSinceStartup();
    // A named wait: the compiler destroys a temporary of a suspended co_await twice when the routine
    // is stopped there.
    WaitInstruction loaded = WaitWhile([this, timeStarted, request] {
        // The wait ends when a newer change starts, the MIDIControl object is gone, loading is
        // done or ten seconds have passed, so a load of 12 seconds does not hold up the rest.
        return request == pieceChangeRequest && MIDIControl && MIDIControl->loading &&
               Time::realtimeSinceStartup() - timeStarted < 10.0;
    });
    // Set before the routine is suspended, so a change arriving meanwhile knows of it. If the
    // first change stopped a playing piece, the second finds playing false but this flag and
    // wasPlaying true, and still resumes play at the end.
    pieceChangeWaiting = true;
    co_await loaded;
    // Returns without clearing pieceChangeWaiting, which by now speaks for the newer change.
    if (request != pieceChangeRequest) {
        Log("Piece change to ", pieceIndex, " replaced by a newer one");
        co_return;
    }
    pieceChangeWaiting = false;

    // The images are loaded only after the check above, so a change that was replaced does not
    // load pictures for a piece nobody will see.
    if (KeyboardAnimation) KeyboardAnimation->StartCoroutine(KeyboardAnimation->LoadNoteTexture(false));
    if (Handle<::Background> background = Background::Instance)
        background->StartCoroutine(background->LoadBackground());
    if (UIManager) UIManager->ResetRenderStartEndTime();
    // The handle is tested again because the object can go away during the wait. One loaded medium
    // of the three is enough to start; if none is loaded, the piece stays stopped.
    if (media && wasPlaying && (media->audioLoaded || media->MIDILoaded || media->videoLoaded))
        media->StartCoroutine(media->StartTrack());
    if (UIManager && UIManager->DynamicSettingsPanelClass) UIManager->DynamicSettingsPanelClass->SetControls();
    // Undo steps recorded for the last piece must not be applied to the notes of this one.
    if (NoteOperations) NoteOperations->ResetUndoState();
}
