// The record button, starting and stopping a recording, and what becomes of the recorded files:
// stored in the library, given to the current piece, made into a new piece, or deleted.

#include <filesystem>
#include <string>
#include <utility>

#include "app/SceneSingleton.h"
#include "midi/MidiEventCollection.h"
#include "midi/MidiFile.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "library/SettingsPlayer.h"
#include "render/VideoRenderer.h"
#include "ui/shell/ModalWindowRecordSettings.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsIndicator.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

const char* kRecordOn = "Icons/recordIcon.imageset/recordIcon x3";
const char* kRecordOff = "Icons/recordIconOff.imageset/recordIconOff x3";

// A path that cannot be examined counts as absent, since this form of exists reports errors
// through ec instead of throwing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// The name, or the name with the date when the library or the samples hold it already.
std::string RecordingFileName(const std::string& base, const std::string& extension,
                              const std::string& folder, const std::string& sampleFolder) {
    // With base Take and extension .mid the result is Take.mid when that name is free; otherwise
    // the date suffix goes between the two, ahead of the extension.
    const std::string name = base + extension;
    // An empty sample folder is left out of the test: joined to the name it would look in the
    // working directory.
    if (Exists(folder + name) || (!sampleFolder.empty() && Exists(sampleFolder + name)))
        return base + MIDIControl::RecordingDateSuffix() + extension;
    return name;
}

// What the stopped recording holds of the kinds asked for.
bool HoldsMIDI(const SceneSingleton& s, const MIDIControl& media) {
    // MIDIRecordingMissing holds the reason why nothing was caught, so an empty text means that
    // the recording is there.
    return s.RecordMIDI && media.MIDIRecordingMissing.empty();
}
bool HoldsAudio(const SceneSingleton& s, const MIDIControl& media) {
    return s.RecordAudio && media.audioRecordingMissing.empty();
}

// Why a kind asked for is not in the recording, one paragraph each.
std::string MissingKinds(const SceneSingleton& s, const MIDIControl& media) {
    std::string text;
    // Each pair joins the request to its reason, MIDI before audio. A kind that was not asked for
    // is left out even if a reason is set, and the blank line goes only between two paragraphs.
    for (const auto& [asked, missing] : {std::pair{s.RecordMIDI, media.MIDIRecordingMissing},
                                         std::pair{s.RecordAudio, media.audioRecordingMissing}}) {
        if (!asked || missing.empty()) continue;
        if (!text.empty()) text += "\n\n";
        text += missing;
    }
    return text;
}

}  // namespace

// The result has at most two entries, and an entry can itself be an empty handle, so the caller
// tests each one.
std::vector<Handle<Button>> UIManager::RecordButtons() {
    std::vector<Handle<Button>> buttons;
    if (SettingsIndicator) buttons.push_back(SettingsIndicator->RecordButton);
    if (SettingsPanelClass) buttons.push_back(SettingsPanelClass->RecordButton);
    return buttons;
}

void UIManager::ShowRecordButtons(bool recording) {
    std::shared_ptr<Sprite> sprite = Sprite::Load(recording ? kRecordOn : kRecordOff);
    for (const Handle<Button>& button : RecordButtons()) {
        if (!button) continue;
        if (Handle<UIImage> image = button->gameObject()->GetComponent<UIImage>()) {
            // A sprite that fails to load leaves the present picture in place. The tint returns to
            // white only on stopping; on starting it is left as it is.
            if (sprite) image->sprite = sprite;
            if (!recording) image->color = Color(1, 1, 1, 1);
        }
    }
}

void UIManager::RecordButtonAction() {
    StartCoroutine(ToggleRecording());
}

// One button serves both ways. While recording, it stops the kinds asked for and then reports;
// otherwise it only begins the input check, and isRecording stays down until
// ContinueStartRecording raises it.
Routine UIManager::ToggleRecording() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!s || !media) co_return;
    auto tf = [](bool b) { return b ? "True" : "False"; };
    Log("RecordButtonAction  RecordMIDI: ", tf(s->RecordMIDI), "  RecordAudio: ", tf(s->RecordAudio),
        "  RecordVideo: ", tf(s->RecordVideo));
    if (s->isRecording) {
        s->isRecording = false;
        ShowRecordButtons(false);
        if (s->RecordMIDI) media->StopMIDIRecording();
        if (s->RecordAudio) media->StopAudioRecording();
        // Both recordings are stopped by now, so this judges the finished result. One kind is
        // enough: with audio caught and MIDI missing, the completion alert opens and gives the
        // reason for the MIDI.
        if (HoldsMIDI(*s, *media) || HoldsAudio(*s, *media))
            MIDIAudioRecordingCompleteAlert();
        else if (s->RecordMIDI || s->RecordAudio)
            NothingRecordedAlert();
        EnableControlsAfterRecording();
    } else if (s->RecordMIDI || s->RecordAudio) {
        media->StartCoroutine(media->CheckInputConnectionsForRecording());
    } else if (s->RecordVideo) {
        // A video-only recording would run and keep nothing.
        Log("Can't start recording - video is not recorded live");
        VideoRecordingUnavailableAlert();
    } else {
        Log("Can't start recording - All types of recording inactive (MIDI, Audio, Video");
        OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt,
                             false);
        if (::ModalWindowAlert* alert = ModalWindowAlert.Get()) {
            if (Label* t = alert->modalWindowTitle.Get()) t->SetText("Enable MIDI / Audio Recording");
            if (Label* t = alert->modalWindowTextComponent.Get())
                t->SetText(
                    "MIDI and Audio recording are both currently disabled.\n\n\nPlease enable MIDI or Audio "
                    "recording to record.");
            Handle<UIManager> self(this);
            BindWindowButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText,
                             alert->modalWindowOkButtonHighlightText, "Back", [self] {
                                 if (self) self->CloseModalAlertWindow(true);
                             });
        }
    }
    if (SettingsIndicator) SettingsIndicator->UpdateForRecording();
    if (SettingsPanelClass && s->UseDesktopUI) SettingsPanelClass->UpdateForRecording();
}

Routine UIManager::ContinueStartRecording() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!s || !media) co_return;
    // Raised before the wait for the audio, so a press of the record button during that wait goes
    // to the stopping branch of ToggleRecording instead of starting a second recording.
    s->isRecording = true;
    ShowRecordButtons(true);
    if (s->RecordAudio) {
        media->StartCoroutine(media->StartAudioRecording());
        // The second condition ends the wait when the microphone is known to be refused;
        // audioRecordingStartComplete alone could keep the routine waiting.
        co_await WaitUntil([media] {
            return media->audioRecordingStartComplete ||
                   (media->hasMicrophonePermissionInfo && !media->microphonePermissionGranted);
        });
    }
    // MIDI starts only after the audio is running or refused, so the time the audio needs to start
    // does not put the MIDI ahead of it. timeRecordingStarted is taken after both.
    if (s->RecordMIDI) media->StartMIDIRecording();
    media->timeRecordingStarted = static_cast<float>(Time::time());
    DisableControlsForRecording();
    if (SettingsIndicator) SettingsIndicator->UpdateForRecording();
    if (SettingsPanelClass) SettingsPanelClass->UpdateForRecording();
}

// The flag is set before the call because LockRecordSettingsControls reads it.
// EnableControlsAfterRecording is the counterpart that makes the button usable again.
void UIManager::DisableControlsForRecording() {
    recordControlsLocked = true;
    LockRecordSettingsControls();
}

void UIManager::EnableControlsAfterRecording() {
    recordControlsLocked = false;
    LockRecordSettingsControls();
}

void UIManager::LockRecordSettingsControls() {
    // The record-type window and the player tab's button follow isRecording.
    if (::ModalWindowRecordSettings* window = ModalWindowRecordSettings.Get()) window->SetControls();
    if (::SettingsPlayer* tab = SettingsPlayer.Get(); tab && tab->recordSettingsButton)
        tab->recordSettingsButton->SetInteractable(!recordControlsLocked);
}

// The four buttons hand the typed name and an action word to MIDIAudioRecordingComplete, which
// does the work on the files. The words are compared there letter for letter.
void UIManager::MIDIAudioRecordingCompleteAlert() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!s || !media) return;
    OpenModalAlertWindow(true, true, false, true, true, true, true, 18, false, false, std::nullopt, false);
    ::ModalWindowAlert* alert = ModalWindowAlert.Get();
    if (!alert) return;
    // Named after what the recording holds; a kind asked for and not caught is said below.
    const bool midi = HoldsMIDI(*s, *media), audio = HoldsAudio(*s, *media);
    // The last case means audio alone, which holds because ToggleRecording opens this alert only
    // when at least one kind was caught.
    const std::string kind = midi && audio ? "MIDI / Audio" : midi ? "MIDI" : "Audio";
    if (Label* t = alert->modalWindowTitle.Get()) t->SetText(kind + " Recording Complete");
    const std::string missing = MissingKinds(*s, *media);
    if (Label* t = alert->modalWindowTextComponent.Get())
        t->SetText("What would you like to name your recording?" + (missing.empty() ? "" : "\n\n" + missing));
    if (Label* p = alert->modalWindowInputField1Placeholder.Get()) p->SetText("");
    if (Label* l = alert->modalWindowInputField1Label.Get()) l->SetText("Recording Name");
    // The field starts with a dated name, so the recording has one even if the user types nothing.
    if (InputField* f = alert->modalWindowInputField1Component.Get())
        f->SetText("Recording" + MIDIControl::RecordingDateSuffix());
    Handle<UIManager> self(this);
    // Reads the field at the moment of the click, so the name is the one on screen then and not
    // the one prefilled here. A window or field that is gone gives an empty name.
    auto typed = [self]() -> std::string {
        if (!self || !self->ModalWindowAlert) return "";
        InputField* f = self->ModalWindowAlert->modalWindowInputField1Component.Get();
        return f ? f->text() : std::string();
    };
    BindWindowButton(alert->modalWindowCancelButton, alert->modalWindowCancelButtonText,
                     alert->modalWindowCancelButtonHighlightText, "Delete", [self, typed] {
                         if (self) self->MIDIAudioRecordingComplete(typed(), "delete");
                     });
    // The word store has no branch of its own there: the files go into the library and no piece is
    // changed.
    BindWindowButton(alert->modalWindowButton2, alert->modalWindowButton2Text,
                     alert->modalWindowButton2HighlightText, "Store", [self, typed] {
                         if (self) self->MIDIAudioRecordingComplete(typed(), "store");
                     });
    BindWindowButton(alert->modalWindowButton3, alert->modalWindowButton3Text,
                     alert->modalWindowButton3HighlightText, "Assign to Current", [self, typed] {
                         if (self) self->MIDIAudioRecordingComplete(typed(), "assignToCurrent");
                     });
    BindWindowButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText,
                     alert->modalWindowOkButtonHighlightText, "Create Piece", [self, typed] {
                         if (self) self->MIDIAudioRecordingComplete(typed(), "createPiece");
                     });
}

// Places the MIDI and the audio independently and collects what went wrong instead of stopping, so
// a failed write of one kind does not cost the other. Pieces are changed, and the failures shown,
// only after both are done.
void UIManager::MIDIAudioRecordingComplete(const std::string& name, const std::string& action) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!s || !media) return;
    const std::string base = checkCharacters(name);
    const std::string midiName = RecordingFileName(base, ".mid", MIDIFilesPath, sampleMIDIFilesPath);
    const std::string wavName = RecordingFileName(base, ".wav", audioFilesPath, sampleAudioFilesPath);
    // A kind needs a selected input as well: with the index at -1 it is treated as not recorded,
    // whatever HoldsAudio or HoldsMIDI says.
    const bool hasAudio = HoldsAudio(*s, *media) && media->selectedAudioInput != -1;
    const bool hasMIDI = HoldsMIDI(*s, *media) && media->selectedMIDIInput != -1;
    std::vector<RecordingFailure> failures;
    if (hasMIDI) {
        if (action != "delete" && media->MIDIRecordingEventCollection) {
            Log("Exporting to: ", MIDIFilesPath + midiName);
            // The exception ends here, so the audio below is still handled; the failure is
            // remembered for the alert at the end.
            try {
                MidiFile::Export(MIDIFilesPath + midiName, *media->MIDIRecordingEventCollection);
            } catch (const std::exception& e) {
                Log("Recording could not be written - ", e.what());
                failures.push_back({"MIDI", midiName, FileFailureWords(e), ""});
            }
        }
        // The events are let go after each action, delete and a failed export included, so they do
        // not remain for the next recording.
        media->MIDIRecordingEventCollection.reset();
    }
    // The audio is the current piece's only once its WAV is in the library.
    bool audioPlaced = false;
    if (hasAudio && fs::is_regular_file(media->audioRecordingPath)) {
        std::error_code ec;
        if (action == "delete") {
            fs::remove(media->audioRecordingPath, ec);
        } else {
            try {
                // The move is tried first. In the fallback the source is removed only after the
                // copy has succeeded, so a failure at either step does not lose the recording.
                FinishFileAtomically(media->audioRecordingPath, audioFilesPath + wavName);
                audioPlaced = true;
            } catch (const FileError&) {  // another file system: copy, then remove
                try {
                    CopyFileAtomically(media->audioRecordingPath, audioFilesPath + wavName);
                    fs::remove(media->audioRecordingPath, ec);
                    audioPlaced = true;
                } catch (const FileError& e) {
                    Log("The recording could not be kept - ", e.what());
                    // The source is not removed when the copy fails, so its path goes along for
                    // the alert to show where the recording is kept.
                    failures.push_back({"audio", wavName, FileFailureWords(e), media->audioRecordingPath});
                }
            }
        }
    } else if (hasAudio && action != "delete" && !media->audioRecordingFailure.empty()) {
        // There is no recorded file in this case, but the reason is known, so the user hears it.
        // With delete nothing is reported.
        failures.push_back({"audio", wavName, media->audioRecordingFailure, ""});
    }
    // Cleared once it has been used, or a later recording could report this old reason.
    media->audioRecordingFailure.clear();
    // The directories are read again once the files are in place and before a piece refers to
    // them.
    media->ReadMIDIDirectory();
    media->ReadAudioDirectory();
    // After a failed write nothing is assigned: the files written stay in the library.
    const bool assign = failures.empty();
    if (assign && action == "assignToCurrent") {
        // A kind that was not recorded leaves the piece's present file alone: a take with MIDI
        // only replaces MIDIFile and keeps AudioFile.
        if (hasMIDI) s->MIDIFile = midiName;
        if (audioPlaced) s->AudioFile = wavName;
        s->SavePiecesXML(true, false);
        media->StartCoroutine(media->LoadTrack(false));
    } else if (assign && action == "createPiece" && (hasMIDI || audioPlaced)) {
        // The title is the name as typed, while the file names come from the checked form of it.
        NewPiece(name, "", hasMIDI ? midiName : "", audioPlaced ? wavName : "", "", "");
    }
    CloseModalAlertWindow(true);
    Log("SettingsPanelOpen ", SettingsPanelOpen ? "True" : "False");
    if (SettingsPanelOpen) OpenSettingsPanel(false);
    // This comes last because CloseModalAlertWindow above would otherwise close the alert just
    // opened.
    if (!failures.empty()) RecordingNotWrittenAlert(failures);
}

void UIManager::RecordingNotWrittenAlert(const std::vector<RecordingFailure>& failures) {
    OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt, false);
    ::ModalWindowAlert* alert = ModalWindowAlert.Get();
    if (!alert) return;
    std::string title = "Recording Not Saved", text;
    // One failure names its kind, as in MIDI Recording Not Saved; two failures keep the general
    // title and are told apart in the text.
    if (failures.size() == 1) title = (failures[0].kind == "MIDI" ? "MIDI" : "Audio") + (" " + title);
    for (const RecordingFailure& failure : failures) {
        if (!text.empty()) text += "\n\n";
        text += "The " + failure.kind + " recording could not be written to\n\n<b>" + failure.fileName + "</b>\n\n" +
                failure.reason;
        // keptAt is filled only for audio whose recorded file is still on disk; a failed MIDI
        // export has no such file to point to.
        if (!failure.keptAt.empty()) text += "\n\nIt is kept at <b>" + failure.keptAt + "</b>";
    }
    if (Label* t = alert->modalWindowTitle.Get()) t->SetText(title);
    if (Label* t = alert->modalWindowTextComponent.Get()) t->SetText(text);
    Handle<UIManager> self(this);
    BindWindowButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText,
                     alert->modalWindowOkButtonHighlightText, "Back", [self] {
                         if (self) self->CloseModalAlertWindow(true);
                     });
}

void UIManager::NothingRecordedAlert() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!s || !media) return;
    media->MIDIRecordingEventCollection.reset();
    Log("Nothing was recorded");
    OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt, false);
    ::ModalWindowAlert* alert = ModalWindowAlert.Get();
    if (!alert) return;
    if (Label* t = alert->modalWindowTitle.Get()) t->SetText("Nothing Recorded");
    // The reasons are the whole text: ToggleRecording opens this alert only when a kind was asked
    // for and each such kind is missing.
    if (Label* t = alert->modalWindowTextComponent.Get()) t->SetText(MissingKinds(*s, *media));
    Handle<UIManager> self(this);
    BindWindowButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText,
                     alert->modalWindowOkButtonHighlightText, "Back", [self] {
                         if (self) self->CloseModalAlertWindow(true);
                     });
}

void UIManager::VideoRecordingUnavailableAlert() {
    OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt, false);
    ::ModalWindowAlert* alert = ModalWindowAlert.Get();
    if (!alert) return;
    if (Label* t = alert->modalWindowTitle.Get()) t->SetText("Video Recording Unavailable");
    if (Label* t = alert->modalWindowTextComponent.Get())
        t->SetText("Video is not recorded live here: a recording keeps the MIDI and the audio played.\n\nTo make a "
                   "video of a piece, render it with the <b>Video</b> button at the foot of the settings.");
    Handle<UIManager> self(this);
    BindWindowButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText,
                     alert->modalWindowOkButtonHighlightText, "Back", [self] {
                         if (self) self->CloseModalAlertWindow(true);
                     });
}

void UIManager::DeleteMIDIAudioFiles(bool deleteMIDI, bool deleteAudio) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    std::error_code ec;
    // A stored name never reaches outside its library folder.
    auto inFolder = [](const std::string& folder, const std::string& stored) {
        // Only the last part of the stored name counts: ../x/take.mid becomes take.mid, while a
        // name ending in a slash or in .. gives an empty path and deletes nothing.
        const std::string name = fs::path(stored).filename().string();
        return name.empty() || name == "." || name == ".." ? std::string() : folder + name;
    };
    // The name is cleared even when the removal fails or there was no file, so the piece no longer
    // refers to it either way.
    if (deleteMIDI && !s->MIDIFile.empty()) {
        if (const std::string path = inFolder(MIDIFilesPath, s->MIDIFile); !path.empty())
            fs::remove(path, ec);
        s->MIDIFile = "";
    }
    if (deleteAudio && !s->AudioFile.empty()) {
        if (const std::string path = inFolder(audioFilesPath, s->AudioFile); !path.empty())
            fs::remove(path, ec);
        s->AudioFile = "";
    }
    // The cleared names are saved before the piece is loaded again; the other order could bring
    // them back.
    s->SavePiecesXML(true, false);
    s->StartCoroutine(s->ChangePieceTo(s->selectedPieceIndex, false));
    CloseModalAlertWindow(true);
}

void UIManager::DeleteVideoRecording() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    std::error_code ec;
    // Without a renderer the path is empty, and an empty path deletes nothing.
    const VideoRenderer* renderer = s->videoCaptureCam.Get();
    const std::string path = renderer ? renderer->videoRenderPath : "";
    if (!path.empty() && fs::exists(path, ec)) fs::remove(path, ec);
}
