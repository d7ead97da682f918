// What happens to a library file after import: deleting it (sample files refused, a file in use
// replaced), exporting it through the save dialog or the share sheet, sharing the current piece's
// files, the dispatch of every save-dialog result, and giving the piece its audio and video.

#include <filesystem>

#include "app/SceneSingleton.h"
#include "library/LibraryAlerts.h"
#include "library/LibraryFiles.h"
#include "library/SettingsPiece.h"
#include "platform/core/app_env.h"
#include "platform/devices/dialogs.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "render/VideoRenderer.h"
#include "settings/Preferences.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/settings_saves/SaveUI.h"
#include "ui/shell/ModalWindowCheckboxAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace fs = std::filesystem;

// Deletes, exports, shares and reassigns library files, keeping the scene's fields, the saved
// pieces and an open list window in step with the disk. Dialog answers arrive later: an export
// records its intent in SaveFileAsyncFunction and exportSourcePath, the completion callback posts
// the chosen path to the main queue, and a dispatcher there picks the function that finishes the
// work. A new or cleared audio or video file follows one order: set the scene's field, save the
// pieces, reload the piece. Alert buttons hold a Handle to the manager and test it, since they are
// pressed after the function that made them has returned.
void TurnOnPerformanceVideo();

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The kind's folder, the list it fills and the sample names it must not delete.
struct KindFiles {
    std::string folder;
    // Points at a list inside MIDIControl, which owns the rows. Null marks a kind that has no
    // files here, and DeleteFile stops on it before it uses folder or read.
    std::vector<ScrollerRowData>* list = nullptr;
    // The MIDIControl member that rereads the folder. It has to be set wherever list is set,
    // because DeleteFile tests list alone.
    void (MIDIControl::*read)() = nullptr;
};

// Maps a kind's name to its folder, row list and reader. With no media object, or a kind not named
// below such as "Save", the result is empty and its list is null.
KindFiles FilesOf(UIManager& ui, MIDIControl* media, const std::string& type) {
    if (!media) return {};
    if (type == "MIDI") return {ui.MIDIFilesPath, &media->MIDIFiles, &MIDIControl::ReadMIDIDirectory};
    if (type == "Audio") return {ui.audioFilesPath, &media->audioFiles, &MIDIControl::ReadAudioDirectory};
    if (type == "Video") return {ui.videoFilesPath, &media->videoFiles, &MIDIControl::ReadVideoDirectory};
    if (type == "Background")
        return {ui.backgroundFilesPath, &media->backgroundFiles, &MIDIControl::ReadBackgroundDirectory};
    if (type == "NoteTexture")
        return {ui.noteTextureFilesPath, &media->noteTextureFiles, &MIDIControl::ReadNoteTextureDirectory};
    if (type == "SaberVideo")
        return {ui.saberVideoFilesPath, &media->saberVideoFiles, &MIDIControl::ReadSaberVideoDirectory};
    if (type == "Soundfont") return {ui.soundfontPath, &media->soundfontFiles, &MIDIControl::ReadSoundfontDirectory};
    return {};
}

// Gives the open list window its rows and starts a reload; without a window it does nothing. The
// window is handed the address of rows, not a copy, so rows must be a list that outlives this
// call, as those in MIDIControl do. With select false, selected is ignored and the window keeps
// the initial row it had.
void ReloadListWindow(UIManager& ui, std::vector<ScrollerRowData>& rows, int selected, bool select) {
    ModalWindowScrollSelection* window = ui.ModalWindowScrollSelection.Get();
    if (!window) return;
    window->initialData = &rows;
    if (select) window->initialSelectedRow = selected;
    window->InitialReloadScroller();
}

// Changes to the piece that is already selected, so that the scene takes up its files again after
// one was cleared or replaced. It runs as a coroutine on the scene, so callers must not count on
// the reload being finished when this returns.
void ReloadPiece(SceneSingleton& s, bool continuePlaying) {
    s.StartCoroutine(s.ChangePieceTo(s.selectedPieceIndex, continuePlaying));
}

// The list window fades out without bringing back what was open before it.
void FadeOutListWindow(UIManager& ui) {
    if (ui.ModalWindowScrollSelection) ui.CloseModalScrollerWindow(false);
}

}  // namespace

// First step of a delete; nothing is removed here. A sample file gets a refusal with a single
// button, and otherwise a confirmation opens whose Delete button calls DeleteFile.
void UIManager::DeleteFileAlert(const std::string& type, const std::string& filename) {
    // DeleteFile falls back to this soundfont when the one in use is deleted, so it has to stay on
    // the disk. The request is dropped without an alert.
    if (type == "Soundfont" && filename == "grand piano.sf2") return;
    MIDIControl* media = MIDIControl::Instance.Get();
    Handle<UIManager> self(this);
    auto close = [self] {
        if (self) self->CloseModalAlertWindow(true);
    };
    if (media) {
        const std::string advice =
            "\n\nIf you don't want to see the Sample Files in the app, \nuse the Sample Files toggle switch in "
            "Advanced Settings.";
        // The name lists are held by reference into media, so building this table copies none of
        // them.
        struct Sample {
            const char* type;
            const std::vector<std::string>& names;
            std::string text;
        } samples[] = {
            {"MIDI", media->SampleMIDINames, "This Sample MIDI file cannot be deleted." + advice},
            {"Audio", media->SampleAudioNames, "This Sample Audio file cannot be deleted." + advice},
            {"Video", media->SampleVideoNames, "This Sample Video file cannot be deleted." + advice},
            {"SaberVideo", media->SampleSaberVideoNames, "This Sample Saber Video file cannot be deleted."},
            {"NoteTexture", media->SampleNoteTextureNames, "This Sample Note Texture file cannot be deleted."},
        };
        // Kind and name must both match: a user's video that shares its name with a sample MIDI
        // file can still be deleted.
        for (const Sample& sample : samples) {
            if (type != sample.type || !Contains(sample.names, filename)) continue;
            LibraryAlert refusal;
            refusal.title = "Cannot Delete Sample File";
            refusal.text = sample.text;
            refusal.ok = Shown("Ok", close);
            ShowLibraryAlert(*this, refusal);
            return;
        }
    }
    LibraryAlert confirm;
    confirm.title = "Confirm Delete";
    confirm.text = "Are you sure you want to delete this file? \r\n\r\n<b>" + filename + "</b>";
    confirm.cancel = Shown("Cancel", close);
    // type and filename are references that may be gone when Delete is pressed, so the handler
    // carries its own copies in choice.
    confirm.ok = Shown("Delete", [self, choice = DeleteFileChoice{type, filename}] {
        if (self) self->DeleteFile(choice.type, choice.filename);
    });
    ShowLibraryAlert(*this, confirm);
}

// Removes the file, rereads its folder, then mends what still names it: the scene's field, the
// stored settings and the list window. The check for sample files lies in DeleteFileAlert, before
// the question is asked.
void UIManager::DeleteFile(const std::string& type, const std::string& filename) {
    CloseModalAlertWindow(true);
    MIDIControl* media = MIDIControl::Instance.Get();
    SceneSingleton& s = *SceneSingleton::Instance;
    const KindFiles files = FilesOf(*this, media, type);
    if (!files.list) return;
    Log("Deleting file ", type);
    const std::string path = LibraryFilePath(files.folder, filename);
    if (path.empty()) return;
    try {
        // remove returns false for a file that is already gone and throws when it cannot delete
        // one. A missing file therefore still gets its list refreshed, while a failed delete
        // returns with the list and the scene unchanged.
        fs::remove(path);
    } catch (const std::exception& e) {
        Log("DeleteFile Failed - ", e.what());
        return;
    }
    (media->*files.read)();

    if (type == "MIDI" || type == "Audio" || type == "Video") {
        // The folder was reread just above, which has to come first or the deleted file would
        // still be listed. False leaves the window's initial row as it was, so the -1 is not used.
        ReloadListWindow(*this, *files.list, -1, false);
        // A reference to the scene's own field, so clear() below changes the scene. Deleting
        // "a.wav" as Audio while AudioFile is "a.wav" empties AudioFile, saves the pieces and
        // reloads the piece without continuing playback; if another file is in use, just the list
        // is refreshed.
        std::string& inUse = type == "MIDI" ? s.MIDIFile : type == "Audio" ? s.AudioFile : s.VideoFile;
        if (filename == inUse) {
            inUse.clear();
            s.SavePiecesXML(true, false);
            ReloadPiece(s, false);
        }
    } else if (type == "NoteTexture" || type == "Background" || type == "SaberVideo") {
        // These kinds differ in what replaces a deleted file that was in use: the background
        // becomes empty, while the note texture and the saber video go back to a preset.
        std::string& inUse = type == "NoteTexture" ? s.NoteTextureFile
                             : type == "Background" ? s.BackgroundFile
                                                    : s.SaberVideoFile;
        if (filename == inUse) {
            if (type == "Background") {
                inUse.clear();
                s.SavePiecesXML(true, false);
                ReloadPiece(s, false);
            } else if (type == "NoteTexture") {
                // The name is set before the two calls below because neither is given it: both the
                // save and the texture load have to find the new name in the scene.
                inUse = "Note Texture Preset 1.mp4";
                s.SavePiecesXML(true, false);
                if (KeyboardAnimation* keys = s.KeyboardAnimation.Get()) keys->StartCoroutine(keys->LoadNoteTexture(true));
            } else {
                inUse = "Saber Preset 1.mp4";
                if (Preferences* prefs = s.Preferences.Get()) prefs->SaveSettings();
                if (KeyboardAnimation* keys = s.KeyboardAnimation.Get()) keys->StartCoroutine(keys->LoadSaberVideo());
            }
        }
        // inUse may have just become a preset's name, so the row is looked up after the
        // replacement and the window marks the file now in use.
        ReloadListWindow(*this, *files.list, RowNamed(*files.list, inUse, true), true);
    } else if (type == "Soundfont") {
        if (filename == s.MIDISound) media->StartCoroutine(media->SetSoundfont("grand piano.sf2"));
        ReloadListWindow(*this, *files.list, RowNamed(*files.list, s.MIDISound, false), true);
    }
}

// Opens the checkbox window and fills it with the current piece's MIDI and audio file. Nothing is
// deleted until DeleteFilesConfirm reads the ticks back.
void UIManager::DeleteFilesButtonAction() {
    OpenModalCheckboxWindow(true, true, true, true, false, false, true);
    ::ModalWindowCheckboxAlert* w = ModalWindowCheckboxAlert.Get();
    if (!w) return;
    const SceneSingleton& s = *SceneSingleton::Instance;
    if (Label* title = w->modalWindowCheckboxTitle.Get()) title->SetText("Delete MIDI / Audio Files");
    if (Label* text = w->modalWindowCheckboxTextComponent.Get())
        text->SetText("Permanently delete the following MIDI / Audio Files?");
    // A row whose file is set is shown and starts ticked; a row without one is hidden and
    // unticked. With MIDIFile "a.mid" and an empty AudioFile, the user sees one ticked row.
    auto row = [](const Handle<GameObject>& panel, const Handle<Toggle>& toggle, const Handle<Label>& label,
                  const std::string& file) {
        const bool shown = !file.empty();
        if (GameObject* go = panel.Get()) go->SetActive(shown);
        if (Toggle* t = toggle.Get()) {
            t->gameObject()->SetActive(shown);
            t->SetIsOnWithoutNotify(shown);
        }
        if (Label* l = label.Get()) l->SetText(file);
    };
    // Row 1 is the MIDI file and row 2 the audio file. DeleteFilesConfirm relies on the same
    // order.
    row(w->modalWindowCheckbox1Panel, w->modalWindowCheckbox1, w->modalWindowCheckbox1Text, s.MIDIFile);
    row(w->modalWindowCheckbox2Panel, w->modalWindowCheckbox2, w->modalWindowCheckbox2Text, s.AudioFile);
    Handle<UIManager> self(this);
    BindWindowButton(w->modalWindowCheckboxCancelButton, w->modalWindowCheckboxCancelButtonText,
                     w->modalWindowCheckboxCancelButtonHighlightText, "Cancel", [self] {
                         if (self) self->DeleteFilesCancel();
                     });
    BindWindowButton(w->modalWindowCheckboxOkButton, w->modalWindowCheckboxOkButtonText,
                     w->modalWindowCheckboxOkButtonHighlightText, "Delete", [self] {
                         if (self) self->DeleteFilesConfirm();
                     });
}

void UIManager::DeleteFilesCancel() {
    if (::ModalWindowCheckboxAlert* w = ModalWindowCheckboxAlert.Get()) w->CloseModalCheckboxWindow();
}

void UIManager::DeleteFilesConfirm() {
    ::ModalWindowCheckboxAlert* w = ModalWindowCheckboxAlert.Get();
    if (!w) return;
    // A toggle counts when it is shown as well as on, so a row hidden for want of a file cannot
    // ask for a delete.
    auto ticked = [](const Handle<Toggle>& toggle) {
        const Toggle* t = toggle.Get();
        return t && t->gameObject()->activeSelf() && t->isOn();
    };
    const bool deleteMIDI = ticked(w->modalWindowCheckbox1);
    const bool deleteAudio = ticked(w->modalWindowCheckbox2);
    DeleteMIDIAudioFiles(deleteMIDI, deleteAudio);
    // The handle is asked again instead of reusing w, because the delete in between may already
    // have closed the window.
    if (::ModalWindowCheckboxAlert* still = ModalWindowCheckboxAlert.Get()) still->CloseModalCheckboxWindow();
}

namespace {

// The extension is lowered first, so "Song.MID" and "Song.mid" are judged alike.
bool IsMIDIFile(const std::string& path) {
    return UIManager::GetFileTypeFromExtension(LowerAscii(fs::path(path).extension().string())) == "MIDI";
}

}  // namespace

// On a desktop this opens the save dialog, and the copy is made later in ExportFileAfterSave. On
// other platforms the share sheet gets the file's own path and no copy is made here.
void UIManager::ExportFile(const std::string& path) {
    Log("Export file: ", path);
    // Both fields are set before the dialog opens. The dialog reports just the target path, so
    // ExportFileAfterSave takes the source from exportSourcePath, and DispatchSaveFileResult
    // chooses its branch by SaveFileAsyncFunction.
    exportSourcePath = path;
    SaveFileAsyncFunction = "ExportFile";
    if (AppEnv::IsDesktopPlatform()) {
        const fs::path source(path);
        std::string extension = source.extension().string();
        // The dialog gets the extension without its dot: ".mid" becomes "mid".
        if (!extension.empty()) extension.erase(0, 1);
        // The name offered is free in the folder the dialog opens in (the library's own folder
        // among them), so a Save that keeps it never replaces a file, nor the file exported.
        const std::string folder = FileDialogs::StartFolder("");
        const std::string free = UniqueLibraryName(source.stem().string(), source.extension().string(), {folder + "/"});
        const bool midi = IsMIDIFile(path);
        FileDialogs::SaveFilePanelAsync(midi ? "Export MIDI File" : "Export File", folder,
                                        fs::path(free).stem().string(), extension,
                                        midi ? FileDialogFilter{"MIDI files", {"mid", "midi"}} : FileDialogFilter{});
    } else {
        MobilePickers::Share({path});
    }
}

void UIManager::ExportFileAfterSave(const std::string& savePath) {
    Log("Export file to: ", savePath);
    // An empty path means there is no target to write to, so the export ends without a copy or an
    // alert.
    if (savePath.empty()) return;
    CopyAndTellExported(exportSourcePath, savePath, IsMIDIFile(exportSourcePath) ? "MIDI File Exported" : "File Exported",
                        "");
}

// Copies source over savePath, replacing a file that is there, and tells the user the outcome in
// one alert. A failed copy is not thrown on to the caller: it becomes the alert's text and a
// result of false. note is added to the text of a success.
bool UIManager::CopyAndTellExported(const std::string& source, const std::string& savePath, const std::string& title,
                                    const std::string& note) {
    LibraryAlert told;
    bool written = false;
    try {
        CopyFileReplacing(source, savePath);
        FileDialogs::RememberWrittenFile(savePath);
        written = true;
        told.title = title;
        told.text = "File exported to:\r\n\r\n <b>" + savePath + "</b>\r\n" + note;
    } catch (const std::exception& e) {
        Log("ExportFile Failed - ", e.what());
        // A FileError carries words fit for the alert. For other exceptions what() goes to the log
        // and the user reads a general sentence.
        const auto* fileError = dynamic_cast<const FileError*>(&e);
        told.title = "Could Not Export File";
        told.text = "<b>" + savePath + "</b>\r\n\r\n could not be written.\n\n" +
                    (fileError ? fileError->words : std::string("The file could not be copied."));
    }
    told.ok = Shown("Ok", [self = Handle<UIManager>(this)] {
        if (self) self->CloseModalAlertWindow(true);
    });
    ShowLibraryAlert(*this, told);
    return written;
}

void UIManager::SaveFileCompleted(bool /*selected*/, const std::string& savePath) {
    // Defers the answer to the main queue. The path is copied, as the reference may not last until
    // the posted work runs, and the manager is looked up at that time because it may be gone by
    // then.
    MainQueue::Post([savePath] {
        if (UIManager* ui = UIManager::Instance.Get()) ui->DispatchSaveFileResult(savePath);
    });
}

// Hands the path to the function that belongs to the request. SaveFileAsyncFunction is not cleared
// here, so code that opens a save dialog must set its own value first; an unlisted value does
// nothing. An empty path is passed on as well, and the receiver has to deal with it, as
// ExportFileAfterSave does.
void UIManager::DispatchSaveFileResult(const std::string& savePath) {
    // The settings saves' and presets' exports and the render's output name land with their panels.
    if (SaveFileAsyncFunction == "ShareSaveFile") {
        if (::SettingsPiece* piece = SettingsPiece.Get()) piece->ShareSaveFileAfterSave(savePath);
    } else if (SaveFileAsyncFunction == "ExportFile") {
        ExportFileAfterSave(savePath);
    } else if (SaveFileAsyncFunction == "ExportSettingsSaveFile") {
        if (::SaveUI* saves = SaveUI.Get()) saves->ExportSettingsSaveFileAfterSave(savePath);
    } else if (SaveFileAsyncFunction == "ExportSettingsPresetFile") {
        if (::PresetGallery* gallery = PresetGallery.Get()) gallery->ExportSettingsPresetFileAfterSave(savePath);
    } else if (SaveFileAsyncFunction == "SetSaveFilenameAndPath") {
        if (::SceneSingleton* scene = SceneSingleton::Instance.Get(); scene && scene->videoCaptureCam)
            scene->videoCaptureCam->SetSaveFilenameAfterOpen(savePath);
    }
}

namespace {

// The current piece's MIDI, audio and video file in that order, with their folders; a file is
// left out when it is not set or is a sample file.
struct PieceFile {
    std::string name;
    std::string folder;
    // ShareFilesAfterOpen uses this to put a blank line after the MIDI file in its report.
    bool midi = false;
};

using NotCopied = std::vector<std::pair<std::string, std::string>>;

// The files a copy left out, each with its reason.
std::string NotCopiedLines(const NotCopied& notCopied) {
    std::string text = "Not copied:\r\n\r\n ";
    for (const auto& [name, reason] : notCopied) text += "<b>" + name + "</b>: " + reason + "\r\n ";
    return text;
}

std::vector<PieceFile> SharedPieceFiles(const UIManager& ui, const SceneSingleton& s, const MIDIControl* media) {
    std::vector<PieceFile> files;
    auto add = [&](const std::string& name, const std::string& folder, const std::vector<std::string>* samples) {
        // name is a reference, so comparing addresses tells whether it is the scene's MIDIFile
        // itself. Comparing the text would also mark an audio file that bears the same name.
        if (!name.empty() && !(samples && Contains(*samples, name)))
            files.push_back({name, folder, &name == &s.MIDIFile});
    };
    // Without a media object there are no sample lists to compare with, and a null list means that
    // a set name is kept.
    add(s.MIDIFile, ui.MIDIFilesPath, media ? &media->SampleMIDINames : nullptr);
    add(s.AudioFile, ui.audioFilesPath, media ? &media->SampleAudioNames : nullptr);
    add(s.VideoFile, ui.videoFilesPath, media ? &media->SampleVideoNames : nullptr);
    return files;
}

}  // namespace

// On a desktop the files are copied once the folder panel answers, by way of OpenFoldersCompleted
// and ShareFilesAfterOpen; with nothing to share no panel opens. Elsewhere the paths go straight
// to the share sheet.
void UIManager::ShareFilesButtonAction() {
    Log("Share Files Action");
    const SceneSingleton& s = *SceneSingleton::Instance;
    const std::vector<PieceFile> files = SharedPieceFiles(*this, s, MIDIControl::Instance.Get());
    if (AppEnv::IsDesktopPlatform()) {
        if (!files.empty()) FileDialogs::OpenFolderPanelAsync("", "", false);
        return;
    }
    // Sample files lie in their sample folders, so the share sheet offers the user's own files only.
    std::vector<std::string> paths;
    for (const PieceFile& file : files)
        if (std::string path = LibraryFilePath(file.folder, file.name); !path.empty()) paths.push_back(path);
    if (!paths.empty()) MobilePickers::Share(paths);
}

void UIManager::OpenFoldersCompleted(bool /*selected*/, const std::string& savePath,
                                     const std::vector<std::string>& /*folders*/) {
    MainQueue::Post([savePath] {
        if (UIManager* ui = UIManager::Instance.Get()) ui->DispatchOpenFolderResult(savePath);
    });
}

void UIManager::DispatchOpenFolderResult(const std::string& folder) { ShareFilesAfterOpen(folder); }

// Collects the piece's files anew instead of remembering them from the button press, so it copies
// what the scene names when the folder arrives. One file that fails does not stop the others.
void UIManager::ShareFilesAfterOpen(const std::string& folder) {
    Log("Share files to: ", folder);
    if (folder.empty()) return;
    const SceneSingleton& s = *SceneSingleton::Instance;
    std::string text = "Files exported to:\r\n\r\n ";
    bool copied = false;
    NotCopied notCopied;
    for (const PieceFile& file : SharedPieceFiles(*this, s, MIDIControl::Instance.Get())) {
        const std::string source = LibraryFilePath(file.folder, file.name);
        const std::string clean = LibraryBaseName(checkCharacters(file.name));
        if (source.empty() || clean.empty()) continue;
        const fs::path name(clean);
        std::string destination;
        try {
            // CopyFileNew returns the name it really stored, which may differ from the one asked
            // for, so the report is built from its result.
            destination =
                folder + "/" + CopyFileNew(source, name.stem().string(), name.extension().string(), {folder + "/"});
        } catch (const std::exception& e) {
            Log("ShareFilesAfterOpen Failed - ", e.what());
            const auto* fileError = dynamic_cast<const FileError*>(&e);
            notCopied.emplace_back(clean, fileError ? fileError->words : std::string("The file could not be copied."));
            continue;
        }
        if (file.midi)
            text += "<b>" + destination + "</b>\r\n\r\n ";
        else
            text += "<b>" + destination + "</b>\r\n";
        copied = true;
    }
    // Files skipped for an empty path or name are in neither list; if that leaves nothing copied
    // and nothing failed, no alert is shown.
    if (!copied && notCopied.empty()) return;
    LibraryAlert done;
    done.title = copied ? "MIDI / Audio Files Exported" : "Files Not Exported";
    done.text = copied ? text : "";
    // This line appends through *done.text, so the text must already hold a string. That is why it
    // was set to an empty one when no file was copied.
    if (!notCopied.empty()) *done.text += (copied ? "\r\n" : "") + NotCopiedLines(notCopied);
    done.ok = Shown("Ok", [self = Handle<UIManager>(this)] {
        if (self) self->FilesExportedOk();
    });
    ShowLibraryAlert(*this, done);
}

void UIManager::FilesExportedOk() { CloseModalAlertWindow(true); }

void UIManager::ShareNotCopiedAlert(const std::string& folder, const NotCopied& notCopied) {
    if (notCopied.empty()) return;
    LibraryAlert told;
    told.title = "Files Not Shared";
    told.text = "Into <b>" + folder + "</b>:\r\n\r\n " + NotCopiedLines(notCopied);
    told.ok = Shown("Ok", [self = Handle<UIManager>(this)] {
        if (self) self->CloseModalAlertWindow(true);
    });
    ShowLibraryAlert(*this, told);
}

namespace {

// Gives the current piece another audio or video file. With no pieces at all the user is told so
// and nothing is changed.
void ChangeTrackFile(UIManager& ui, const std::string& name, bool video) {
    SceneSingleton& s = *SceneSingleton::Instance;
    if (s.piecesList.empty()) {
        ui.NoPieceAlert();
        return;
    }
    // The lower bound matters as much as the upper one: an index of -1 cast to size_t would become
    // a huge number. When the index is out of range just the scene's field is set.
    const bool current = s.selectedPieceIndex >= 0 && s.selectedPieceIndex < static_cast<int>(s.piecesList.size());
    if (video) {
        s.VideoFile = name;
        if (current) s.piecesList[size_t(s.selectedPieceIndex)].VideoFile = name;
        TurnOnPerformanceVideo();
    } else {
        s.AudioFile = name;
        if (current) s.piecesList[size_t(s.selectedPieceIndex)].AudioFile = name;
    }
    s.SavePiecesXML(true, false);
    // Playback may continue after a file is swapped, while Unassign and DeleteFile pass false
    // because the piece has lost a file.
    ReloadPiece(s, true);
}

// Closes the list window and the settings panel before it clears the file. The conditional yields
// the scene's field itself, so clear() empties VideoFile or AudioFile and not a copy.
void Unassign(UIManager& ui, bool video) {
    FadeOutListWindow(ui);
    if (ui.SettingsPanelOpen) ui.ShowSettingsPanel(false);
    SceneSingleton& s = *SceneSingleton::Instance;
    (video ? s.VideoFile : s.AudioFile).clear();
    s.SavePiecesXML(true, false);
    ReloadPiece(s, false);
}

}  // namespace

void UIManager::ChangeTrackAudioTo(const std::string& name) { ChangeTrackFile(*this, name, false); }
void UIManager::ChangeTrackVideoTo(const std::string& name) { ChangeTrackFile(*this, name, true); }
void UIManager::UnassignAudio() { Unassign(*this, false); }
void UIManager::UnassignVideo() { Unassign(*this, true); }
