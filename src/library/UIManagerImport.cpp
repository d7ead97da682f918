// Importing a file into the library: its kind, a clean name that is free in its folder, the copy,
// the refresh of the kind's list, the post-import window and the assignment to the current piece.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/SceneSingleton.h"
#include "library/LibraryAlerts.h"
#include "library/LibraryFiles.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/settings_saves/SaveUI.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace fs = std::filesystem;

namespace {

// Shows `rows` in the open list window with the row of `name` selected.
void ShowInListWindow(UIManager& ui, std::vector<ScrollerRowData>& rows, const std::string& name) {
    // The rows are passed on by address, so they have to outlive this call. Without an open list
    // window nothing happens.
    ModalWindowScrollSelection* window = ui.ModalWindowScrollSelection.Get();
    if (!window) return;
    window->initialData = &rows;
    window->initialSelectedRow = RowNamed(rows, name);
    window->InitialReloadScroller();
}

// The coroutine runs on the media object, so the soundfont may still be loading when this returns.
// Without a media object the request is dropped.
void StartSoundfont(const std::string& name) {
    if (MIDIControl* media = MIDIControl::Instance.Get()) media->StartCoroutine(media->SetSoundfont(name));
}

// Changing to the piece that is already selected makes the scene read its file names again.
// Callers set and save those names first.
void StartPieceReload(SceneSingleton& s, bool continuePlaying) {
    s.StartCoroutine(s.ChangePieceTo(s.selectedPieceIndex, continuePlaying));
}

// The alert of an import that stopped, with its one button.
void ShowImportFailure(UIManager& ui, const std::string& text) {
    // The button holds a Handle and not the reference ui, because it is pressed after this
    // function has returned and the manager may be gone by then.
    LibraryAlert failure;
    failure.title = "Could Not Import File";
    failure.text = text;
    failure.ok = Shown("Ok", [self = Handle<UIManager>(&ui)] {
        if (self) self->CloseModalAlertWindow(true);
    });
    ShowLibraryAlert(ui, failure);
}

}  // namespace

// The performance video is shown once a video is given to the piece.
void TurnOnPerformanceVideo() {
    // This function stands outside the unnamed namespace because UIManagerFileActions.cpp declares
    // and calls it too. The switch is set before SaveSettings so that the saved settings include
    // it.
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->PerformanceVideoOn = true;
    if (Preferences* prefs = s->Preferences.Get()) prefs->SaveSettings();
}

// Runs an import from the name check to the assignment and returns the stored file name with its
// extension, or an empty string when the file is refused or the copy fails. Both of those exits
// come before any list, save or piece is touched, so a caller that gets an empty string finds the
// library's state as it was.
std::string UIManager::CopyFileToLibrary(const std::string& path, bool alert, bool assignToMIDI, bool assignToAudio,
                                         bool assignToVideo, bool assignToBackground, bool assignToSoundfont,
                                         bool assignToSaberVideo, bool assignToNoteTexture, bool assignIfPossible,
                                         const std::optional<ActivatedFile>& fileActivated,
                                         const std::string& copyToPathType, const std::string& filename) {
    // 1. The source name; a name from outside is taken by its last part only, so it stays in its folder.
    std::string sourceName = fileActivated ? (filename.empty() ? fileActivated->name : filename)
                                           : fs::path(path).filename().string();
    sourceName = LibraryBaseName(sourceName);
    // A NUL inside the name would end it early once it is passed to the system as a C string, so
    // such characters are taken out before the name is split.
    sourceName.erase(std::remove(sourceName.begin(), sourceName.end(), '\0'), sourceName.end());
    // "Song.MID" gives the base "Song" and the extension ".mid". The base keeps its case, while
    // the extension is lowered for the comparisons that follow.
    std::string base = fs::path(sourceName).stem().string();
    std::string extension = LowerAscii(fs::path(sourceName).extension().string());

    // 2. Text files are MIDI files that were sent under another name; a karaoke file (".kar") is a
    // Standard MIDI File by another name. Each is stored as ".mid", which the MIDI list shows.
    if (extension == ".rtx" || extension == ".rtf" || extension == ".txt") {
        // "song.mid.txt" leaves the base "song.mid"; taking the stem again gives "song", so the
        // file is stored as "song.mid" and not as "song.mid.mid".
        if (base.find(".mid") != std::string::npos) base = fs::path(base).stem().string();
        extension = ".mid";
    } else if (extension == ".kar") {
        extension = ".mid";
    }

    // 3. Kind.
    std::string kind = GetFileTypeFromExtension(extension);
    // This is decided before copyToPathType replaces the kind, so a caller who names a target
    // still cannot bring in a file whose extension is unknown.
    const bool recognised = !kind.empty();
    if (recognised && !copyToPathType.empty()) kind = copyToPathType;
    Log("Copy File To Library - fileType: ", kind);

    // 5. Refusal.
    if (!recognised || extension == ".mp3" || base.empty()) {
        // MP3 gets its own text because the user can help himself by converting the file. The
        // refusal stands before the choice of a folder, so a refused file is never opened or
        // copied.
        const std::string text =
            extension == ".mp3"
                ? "<b>" + sourceName +
                      "</b>\r\n\r\n\n Unfortunately, the MP3 format is not supported by Builtin.\n\n\nPlease convert "
                      "your audio to .wav, .aif, or .ogg format.\n"
                : "<b>" + sourceName + "</b>\r\n\r\n is a file type that is not currently supported by Tonelume.";
        ShowImportFailure(*this, text);
        return "";
    }

    // 4. Destination by kind; settings files by what they hold.
    std::string folder, sampleFolder;
    // preset decides later between the preset gallery and the settings saves, and
    // unreadableSettings calls up the warning after the copy.
    bool preset = false, unreadableSettings = false;
    if (kind == "MIDI") folder = MIDIFilesPath, sampleFolder = sampleMIDIFilesPath;
    else if (kind == "Audio") folder = audioFilesPath, sampleFolder = sampleAudioFilesPath;
    else if (kind == "Video") folder = videoFilesPath, sampleFolder = sampleVideoFilesPath;
    else if (kind == "SaberVideo") folder = saberVideoFilesPath, sampleFolder = sampleSaberVideoFilesPath;
    else if (kind == "NoteTexture") folder = noteTextureFilesPath, sampleFolder = sampleNoteTextureFilesPath;
    else if (kind == "Background") folder = backgroundFilesPath;
    else if (kind == "Soundfont") folder = soundfontPath, sampleFolder = sampleSoundfontPath;
    else if (kind == "Save") folder = saveFilesPath, sampleFolder = sampleSaveFilesPath;
    else if (kind == "SettingsSave") {
        // Set before the file is read, so that a file that cannot be read, or is no preset, is
        // kept among the settings saves. If a file is marked as both kinds of preset, the note
        // preset wins.
        folder = settingsSavePath;
        try {
            std::vector<std::string> unread, faults;  // a value of the wrong type leaves the rest readable
            const TonelumeSettingsSave save = TonelumeSettingsSave::Load(path, unread, faults);
            // A new preset's name must be free among the samples too, or a sample would shadow it.
            if (save.IsNotePreset) folder = PresetNotePath, sampleFolder = PresetNoteSamplePath, preset = true;
            else if (save.IsParticlePreset)
                folder = PresetParticlePath, sampleFolder = PresetParticleSamplePath, preset = true;
        } catch (const std::exception& e) {
            Log("Could not read whether Save was Note or Particle Preset");
            Log("The imported settings file cannot be read - ", e.what());
            // The import goes on after this: the file is still copied, and the user is told once
            // that is done.
            unreadableSettings = true;
        }
    } else if (kind == "Image") {
        // An image whose use is still open is asked about first (AskForImageFileType); nothing
        // reaches here with it but a plain gallery pick, which keeps it as a background.
        kind = "Background";
        folder = backgroundFilesPath;
    }

    // 6. and 7. Cleaned, free name.
    for (char c : std::string("#!@$%^&*+")) base.erase(std::remove(base.begin(), base.end(), c), base.end());
    // Cleaning can use up the whole name: "#1!" becomes "1", but "###" becomes empty. The refusal
    // above tested the name before cleaning, so this case needs its own fallback name.
    if (base.empty()) base = "Imported File";

    // 8. Copy, never over a file, under a name free at the moment it is taken.
    // A failed copy ends the import before anything is refreshed; the user is told what failed.
    std::string stored;
    try {
        // An activated file is read from its own path, while its stored name comes from the
        // cleaned base. Both folders are passed so that a sample's name counts as taken too.
        stored = CopyFileNew(fileActivated ? fileActivated->path : path, base, extension, {folder, sampleFolder});
    } catch (const std::exception& e) {
        Log("Copy File To Library Failed - ", e.what());
        const auto* fileError = dynamic_cast<const FileError*>(&e);
        ShowImportFailure(*this, "<b>" + sourceName + "</b>\r\n\r\n could not be copied into the library.\n\n" +
                                     (fileError ? fileError->words : std::string("The file could not be copied.")));
        return "";
    }
    // The base is cut from the stored name and not taken from base, since the copy may have chosen
    // another name to avoid a clash. If "Song 2.mid" was stored, its 10 characters less the 4 of
    // ".mid" leave "Song 2", the form in which the save and preset lists are searched.
    const std::string storedBase = stored.substr(0, stored.size() - extension.size());

    // 9. Refresh the kind's list.
    SceneSingleton& s = *SceneSingleton::Instance;
    MIDIControl* media = MIDIControl::Instance.Get();
    // The row an open chooser marks, by name: the read may move it.
    ::ModalWindowScrollSelection* chooser = ModalWindowScrollSelection.Get();
    // Held as a copy of the name, because the row it comes from may be replaced by the read below.
    // It stays empty when no window is open or its index lies outside the list.
    std::string marked;
    if (const TonelumeScrollerController* list = chooser ? chooser->modalWindowScrollerController.Get() : nullptr;
        list && list->_data && list->selectedIndex >= 0 && list->selectedIndex < static_cast<int>(list->_data->size()))
        marked = (*list->_data)[static_cast<size_t>(list->selectedIndex)].Name;
    // Without a media object the file stays copied, but no list is reread and an open chooser is
    // left as it is.
    if (media) {
        if (kind == "MIDI") media->ReadMIDIDirectory();
        else if (kind == "Audio") media->ReadAudioDirectory();
        else if (kind == "Video") media->ReadVideoDirectory();
        else if (kind == "SaberVideo") media->ReadSaberVideoDirectory();
        else if (kind == "NoteTexture") media->ReadNoteTextureDirectory();
        else if (kind == "Background") media->ReadBackgroundDirectory();
        else if (kind == "Soundfont") media->ReadSoundfontDirectory();
        // A chooser still open on this kind's files lists the stored one, the same row marked (and
        // lets go of the rows the read replaced).
        std::vector<ScrollerRowData>* const lists[] = {&media->MIDIFiles, &media->audioFiles, &media->videoFiles,
                                                       &media->saberVideoFiles, &media->noteTextureFiles,
                                                       &media->backgroundFiles, &media->soundfontFiles};
        // The comparison is by address: the chooser is reloaded if it shows one of MIDIControl's
        // own lists. A window that shows other rows, such as a list of pieces, is left alone.
        if (chooser && std::find(std::begin(lists), std::end(lists), chooser->initialData) != std::end(lists)) {
            // The marked row is found again by name, as a new file sorted in above it would move
            // row 3 to row 4. With no name to look for, -1 marks no row.
            chooser->initialSelectedRow = marked.empty() ? -1 : RowNamed(*chooser->initialData, marked);
            chooser->InitialReloadScroller();
        }
    }
    // What opening the save has to tell (files it names that are not here) follows the import's window.
    const bool holdSaveNotices = kind == "Save" && alert && !s.holdFileNotices;
    if (kind == "Save") {
        // The list is loaded again before the search, otherwise the file just stored would not be
        // in it and the index would stay negative.
        s.LoadSaveFiles();
        const int index = RowNamed(s.saveFilesList, storedBase);
        // Raised before the save is opened, so that what the opening reports waits behind the
        // import window. If the notices were already being held, holdSaveNotices is false and this
        // import neither raises the flag nor releases it, leaving that to whoever raised it.
        if (holdSaveNotices) s.holdFileNotices = true;
        if (index >= 0) s.ChangeSaveFileTo(index, -1);
    } else if (kind == "SettingsSave" && preset) {
        // An open gallery is reloaded first, then the new row is selected and loaded, in that
        // order, since LoadPresetSave is not told which preset is meant. With no gallery the
        // visual settings tab is opened before the gallery.
        if (::PresetGallery* gallery = PresetGallery.Get()) {
            gallery->LoadSaveFiles();
            gallery->SelectRowWithName(storedBase);
            gallery->LoadPresetSave();
        } else {
            SettingsTabButtonAction("visualSettings");
            OpenPresetGallery();
        }
    } else if (kind == "SettingsSave") {
        // The panel is opened when it is missing and then looked up again, because the opening may
        // not have produced one.
        if (!SaveUI) OpenSaveUIPanel();
        if (::SaveUI* saves = SaveUI.Get()) {
            saves->LoadSettingsSaveFiles();
            const int index = saves->GetSaveIndex(storedBase);
            Log("index - ", index);
            if (index >= 0 && index < static_cast<int>(saves->settingsSaveFiles.size())) {
                // LoadSettingsSave takes no index, so the selection has to be set before it is
                // called. The bounds test above also covers a name that was not found.
                saves->selectedSettingsSaveIndex = index;
                saves->LoadSettingsSave();
                saves->HandleImportedSave(storedBase);
            }
        }
    }

    // 10. Post-import window.
    if (alert && kind != "SettingsSave") {
        // Settings saves and presets get no window here, as they were already opened in their own
        // panel above. The handlers below share this Handle, which turns false if the manager is
        // gone.
        Handle<UIManager> self(this);
        auto close = [self] {
            if (self) self->CloseModalAlertWindow(true);
        };
        LibraryAlert window;
        // The bold tag stays open here, and each text that uses name has to close it.
        const std::string name = "<b>" + stored;
        if (kind == "Save") {
            window.title = "Save File Imported";
            window.text = name + "</b>\r\n\r\n was successfully imported. \r\n\r\n";
            window.ok = Shown("Ok", [close, holdSaveNotices] {
                // The import window is closed first, so the held notices open after it and are not
                // closed along with it.
                close();
                if (SceneSingleton* scene = SceneSingleton::Instance.Get(); scene && holdSaveNotices)
                    scene->ShowHeldFileNotices();
            });
        } else if (kind == "SaberVideo") {
            window.title = "Saber Video File Imported";
            window.text = name +
                          "</b>\r\nwas successfully imported. \r\n\r\nIt is now being used as the Saber Video.\n\nYou "
                          "can change the Saber Video from Saber Settings.";
            window.ok = Shown("Ok", close);
        } else if (kind == "NoteTexture") {
            window.title = "Note Texture File Imported";
            window.text = name +
                          "</b>\r\nwas successfully imported. \r\n\r\nIt is now being used as the Note Texture.\n\nYou "
                          "can change the Note Texture from Note Settings.";
            window.ok = Shown("Ok", close);
        } else if (kind == "Soundfont") {
            window.title = "Soundfont File Imported";
            window.text = name + "</b>\r\n\r\n was successfully imported. \r\n\r\nWhat would you like to do with the file?";
            window.button2 = Shown("Store", close);
            // stored is captured by value because the button is pressed after this function has
            // returned. The soundfont is set even if the manager is gone; just the closing of the
            // window needs it.
            window.ok = Shown("Set To Synth", [self, stored] {
                StartSoundfont(stored);
                if (self) self->CloseModalAlertWindow(true);
            });
        } else {
            window.title = kind + " File Imported";
            window.text = name + "</b>\r\n\r\n was successfully imported. \r\n\r\nWhat would you like to do with the file?";
            // Builds one handler for each answer. choice may stay a plain pointer because string
            // literals are passed, and those last as long as the program.
            auto answer = [self, stored, kind](const char* choice) {
                return [self, stored, kind, choice] {
                    if (!self) return;
                    self->FileAdded(stored, choice, kind);
                    self->CloseModalAlertWindow(true);
                };
            };
            // FileAdded has no branch for "store", so this answer leaves the file in the library
            // and changes no piece.
            window.button2 = Shown("Store", answer("store"));
            window.button3 = Shown("Assign to Current", answer("assignToCurrent"));
            if (kind != "Background") window.ok = Shown("Create Piece", answer("createPiece"));
        }
        // If the window cannot be shown, there is no Ok button to release the held notices, so
        // they are released here.
        if (!ShowLibraryAlert(*this, window) && holdSaveNotices) s.ShowHeldFileNotices();
    }
    // A settings file that cannot be read is kept as a settings save, and the user hears of it.
    if (unreadableSettings) {
        // kind is still "SettingsSave" in this case, so no import window was opened above and this
        // alert does not compete with one.
        LibraryAlert window;
        window.title = "Settings File Could Not Be Read";
        window.text = "<b>" + stored +
                      "</b>\r\n\r\n was imported as a settings save, but it could not be read: it is damaged or "
                      "holds no settings.\n\nLoading it changes no setting.";
        window.ok = Shown("Ok", [self = Handle<UIManager>(this)] {
            if (self) self->CloseModalAlertWindow(true);
        });
        ShowLibraryAlert(*this, window);
    }

    // 11. Assignment.
    const bool saber = copyToPathType == "SaberVideo" || assignToSaberVideo;
    // Naming the saber video or the note texture as the target counts as a wish to use the file,
    // even without the matching flag. This agrees with the import window, which says the file is
    // now in use.
    const bool texture = copyToPathType == "NoteTexture" || assignToNoteTexture;
    if (assignToMIDI || assignToAudio || assignToVideo || assignToBackground || assignToSoundfont || saber ||
        texture || assignIfPossible)
        AssignImportedFile(stored, assignToMIDI, assignToAudio, assignToVideo, assignToBackground, assignToSoundfont,
                           saber, texture, alert, assignIfPossible);
    return stored;
}

// Puts a stored file to use in each role whose flag is set; the flags are independent, so one call
// may serve several. A path is cut down to its last part, because the scene keeps names and not
// locations.
void UIManager::AssignImportedFile(const std::string& path, bool assignToMIDI, bool assignToAudio,
                                   bool assignToVideo, bool assignToBackground, bool assignToSoundfont,
                                   bool assignToSaberVideo, bool assignToNoteTexture, bool /*alert*/,
                                   bool assignIfPossible) {
    Log("AssignImportedFile - assignToSaberVideo: ", BoolText(assignToSaberVideo),
        " assignToNoteTexture: ", BoolText(assignToNoteTexture));
    // assignIfPossible turns on the soundfont role and no other: a file of another kind passed
    // with this flag alone is not assigned to anything.
    if (assignIfPossible && GetFileTypeFromExtension(LowerAscii(fs::path(path).extension().string())) == "Soundfont")
        assignToSoundfont = true;

    SceneSingleton& s = *SceneSingleton::Instance;
    const std::string name = LibraryBaseName(fs::path(path).filename().string());
    if (!name.empty()) {
        if (assignToMIDI) s.MIDIFile = name;
        if (assignToAudio) s.AudioFile = name;
        if (assignToVideo) {
            s.VideoFile = name;
            TurnOnPerformanceVideo();
        }
        if (assignToBackground) {
            s.BackgroundFile = name;
            // Opacity and switch are set along with the name, so an earlier hidden or fully faint
            // background does not keep the new image from being seen. The controls are refreshed
            // after the values are set, or they would show the old ones.
            s.BackgroundImageOpacity = 75;
            s.BackgroundImageOn = true;
            if (BackgroundSettings) BackgroundSettings->SetControls();
            s.SavePiecesXML(true, false);
            if (Handle<Background> background = Background::Instance)
                background->StartCoroutine(background->LoadBackground());
        }
        if (assignToSoundfont) {
            Log("ASSIGNING HERE");
            StartSoundfont(name);
            if (MIDIControl* media = MIDIControl::Instance.Get(); media && ModalWindowScrollSelection)
                ShowInListWindow(*this, media->soundfontFiles, s.MIDISound);
        }
        if (assignToSaberVideo) {
            s.SaberVideoFile = name;
            s.SavePiecesXML(true, false);
            if (KeyboardAnimation* keys = s.KeyboardAnimation.Get()) keys->StartCoroutine(keys->LoadSaberVideo());
        }
        if (assignToNoteTexture) {
            s.NoteTextureFile = name;
            s.SavePiecesXML(true, false);
            if (KeyboardAnimation* keys = s.KeyboardAnimation.Get()) keys->StartCoroutine(keys->LoadNoteTexture(true));
        }
    }
    // The soundfont is left out of this test, so assigning one keeps the list window open. Saber
    // video and note texture close it but skip the piece reload, since they were saved above and
    // have their own load. Assigning a MIDI file closes the window, saves the pieces and reloads
    // the piece from the start of its loading.
    if (assignToMIDI || assignToAudio || assignToVideo || assignToBackground || assignToSaberVideo ||
        assignToNoteTexture) {
        CloseModalScrollerWindow(true);
        if (!assignToSaberVideo && !assignToNoteTexture) {
            s.SavePiecesXML(true, false);
            StartPieceReload(s, false);
        }
    }
    // The window is looked up after the closing above, so its button is renamed just when the
    // handle still leads to one.
    if (::ModalWindowScrollSelection* window = ModalWindowScrollSelection.Get()) {
        if (Label* button = window->NameButtonText.Get()) button->SetText(name);
    } else {
        Log("NO MODAL WINDOW SCROLL SELECTION - No Button text to update");
    }
}

// Carries out the answer given in the import window. "assignToCurrent" changes the selected piece,
// "createPiece" makes a new one, and another answer just closes the alert.
void UIManager::FileAdded(const std::string& filename, const std::string& choice, const std::string& fileType) {
    if ((choice == "assignToCurrent" || choice == "createPiece") && ModalWindowScrollSelection)
        CloseModalScrollerWindow(true);
    // The kind passed in comes first, because the extension cannot tell a background video from a
    // performance video. The extension is used when the caller gives no kind.
    const std::string kind =
        fileType.empty() ? GetFileTypeFromExtension(LowerAscii(fs::path(filename).extension().string())) : fileType;
    SceneSingleton& s = *SceneSingleton::Instance;

    if (choice == "assignToCurrent") {
        if (kind == "MIDI") {
            s.MIDIFile = filename;
        } else if (kind == "Audio") {
            s.AudioFile = filename;
        } else if (kind == "Video") {
            s.VideoFile = filename;
            TurnOnPerformanceVideo();
        } else if (kind == "Background") {
            s.BackgroundFile = filename;
            s.BackgroundImageOn = true;
            s.BackgroundImageOpacity = 75;
            // The background switch is a preference kept apart from the piece, so it is saved and
            // applied to the scene here. If it is already on, neither call is needed.
            if (!s.BackgroundOn) {
                s.BackgroundOn = true;
                if (Preferences* prefs = s.Preferences.Get()) {
                    prefs->SaveSettings();
                    prefs->UpdateSceneForVariable("BackgroundOn", false, false, false);
                }
            }
        }
        // Saved before the reload, so that the new file name is stored by the time the piece is
        // read again. This also runs for a kind without a branch above, which then reloads the
        // piece unchanged.
        s.SavePiecesXML(true, false);
        StartPieceReload(s, true);
    } else if (choice == "createPiece") {
        // The file name is passed twice: as the first argument and in the place for its kind. A
        // MIDI file "Song.mid" gives NewPiece("Song.mid", "", "Song.mid", "", "", ""), leaving
        // audio, video and background empty.
        if (kind == "MIDI") NewPiece(filename, "", filename, "", "", "");
        else if (kind == "Audio") NewPiece(filename, "", "", filename, "", "");
        else if (kind == "Video") NewPiece(filename, "", "", "", filename, "");
        else if (kind == "Background") NewPiece(filename, "", "", "", "", filename);
    }
    CloseModalAlertWindow(true);
}
