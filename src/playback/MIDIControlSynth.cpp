// What the media hub sends the SoundFont synthesiser: notes through their last gates, the sustain
// pedal, the pedal state of the piece at a position, reverb and volume, and the choice and loading
// of the SoundFont.

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <functional>

#include "app/SceneSingleton.h"
#include "library/LibraryFiles.h"
#include "platform/core/app_env.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "library/ImportFilters.h"
#include "playback/SoundfontImport.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/ModalWindowTutorial.h"
#include "ui/shell/TonelumeScrollerController.h"
#include "ui/shell/UIManager.h"

namespace {

// Serves as the last resort in SetSoundfontPath and as the second attempt in SetSoundfont, which
// also compares against it to avoid trying it twice.
constexpr const char* kSampleSoundfont = "grand piano.sf2";
// The synthesiser ends a note by itself this long after its note-on when no note-off came.
constexpr int kNoteDurationMs = 30000;
// Notes and pedal share this channel; a controller acts on its own channel, so a pedal sent on
// another one would not hold these notes.
constexpr int kSynthChannel = 1;

// A handle wired on the object wins over the global instance. Both can be empty, so callers test
// the result for null.
template <class T>
T* Manager(const Handle<T>& wired) {
    return wired ? wired.Get() : T::Instance.Get();
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII names can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// With duplicate names the first row wins. The chooser takes the -1 as its initial row when the
// current setting is not in the list.
int RowNamed(const std::vector<ScrollerRowData>& rows, const std::string& name) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- notes and the pedal

SynthEvent MIDIControl::SynthNoteEvent(int key, float velocity) const {
    // Keys count from 0 at the lowest piano key, MIDI note 21, so key 39 becomes note 60, middle
    // C. A velocity of 0 or below makes a note-off and is never boosted.
    SynthEvent event;
    event.channel = kSynthChannel;
    event.note = key + 21;
    event.durationMs = kNoteDurationMs;
    if (velocity > 0) {
        const ::SceneSingleton* scene = Manager(SceneSingleton);
        float v = velocity;
        if (scene && scene->MIDIVelocityBoostOn) v += scene->MIDIVelocityBoost;
        // The boost is applied first and the result then held to 1 to 127: 100 with a boost of 40
        // gives 127, and 20 with a boost of -30 gives 1. The lower bound matters because MIDI
        // reads a note-on of velocity 0 as a note-off.
        if (!(v >= 1)) v = 1;  // also a velocity that is not a number
        if (v > 127) v = 127;
        event.command = SynthEvent::NoteOn;
        event.velocity = static_cast<int>(v);
    } else {
        event.command = SynthEvent::NoteOff;
        event.velocity = 0;
    }
    return event;
}

// A live value of 1 marks a note played by the user, and other values a note of the piece.
// forceSound skips the gates but not the need for a scene and a synthesiser. Note-offs pass
// through the same gates as note-ons.
void MIDIControl::CheckAndPlaySynthNote(int key, float velocity, float live, bool forceSound) {
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    if (!scene || !midiStreamPlayer) return;
    if (!forceSound) {
        // While a video is made only the file's notes reach it; with the create-video panel open
        // live notes stay quiet.
        if (scene->isCreatingVideo) {
            if (live == 1) return;
        } else if (live == 1) {
            const ::UIManager* ui = Manager(UIManager);
            if (ui && ui->CreateVideo) return;
        }
        // File notes follow the piece's MIDI sound switch, and sound during a render's audio pass only.
        if (live != 1 && !(MIDISoundOn == 1 && (!scene->isCreatingVideo || scene->isRenderingAudio))) return;
    }
    midiStreamPlayer->PlayEvent(SynthNoteEvent(key, velocity));
}

void MIDIControl::SetSynthSustain(bool on, int value) {
    if (!midiStreamPlayer) return;
    SynthEvent event;
    event.command = SynthEvent::ControlChange;
    event.channel = kSynthChannel;
    // Controller 64 is the sustain pedal in the MIDI standard. Switching off sends 0 whatever
    // value was passed, so the seek's call with false and 127 still lifts the pedal.
    event.controller = 64;
    event.value = on ? value : 0;
    midiStreamPlayer->PlayEvent(event);
}

int MIDIControl::GetSustainAtTicks(double ticks) {
    const MidiSequencer* main = sequencer.Get();
    if (!main || !main->sustainEvents) return 0;
    // With events at ticks 100, 200 and 200, a position of 199.5 takes the one at 100, and a
    // position of 200 takes the second of the two at 200. A position before the first event, such
    // as the -1 a seek uses before the start, gives 0, pedal up.
    const auto& events = *main->sustainEvents;
    // The events are in tick order: the last one at or before `ticks` is in force.
    auto after = std::upper_bound(events.begin(), events.end(), ticks, [](double t, const auto& e) {
        return t < static_cast<double>(e->AbsoluteTime);
    });
    if (after == events.begin()) return 0;
    return (*(after - 1))->ControllerValue();
}

// Reads the main sequencer's tick position, so the sequencer must be positioned first, as
// PositionMIDIForSeek does. Any value above 0 counts as pressed and is passed on unchanged, so a
// half pedal of 30 stays 30. Without a sequencer the pedal goes up.
void MIDIControl::SetSustainFromTrack() {
    const MidiSequencer* main = sequencer.Get();
    const int value = GetSustainAtTicks(main ? main->ticks : 0);
    SetSynthSustain(value > 0, value);
    sustainPedalOn = value > 0;
}

// sustainPedalOn is not touched here; the seek resets it and sends the pedal-up itself right after
// this call.
void MIDIControl::ClearSynth() {
    if (midiStreamPlayer) midiStreamPlayer->ClearAll();
}

// ---------------------------------------------------------------- reverb and volume

void MIDIControl::UpdateSynthReverb() {
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    if (!scene || !midiStreamPlayer) return;
    AudioReverbFilter& reverb = midiStreamPlayer->ReverbFilter();
    // The hall's damping, then user values on top of it.
    reverb.SetPreset(AudioReverbPreset::ConcertHall);
    reverb.SetPreset(AudioReverbPreset::User);
    const float mix = scene->MIDIReverbMix;
    // A mix of 0 gives 1 and 0.5 for the first two arguments, and a mix of 1 gives 0.9 and 1: the
    // first falls slightly while the second doubles.
    midiStreamPlayer->SetReverb(1 - 0.1f * mix, 0.5f * mix + 0.5f, scene->MIDIReverbTime);
    // The factor 0.4 must match the one in SetVolume. SetSoundfont ends by calling this method, so
    // a different factor would change the loudness whenever a SoundFont is loaded.
    midiStreamPlayer->SetVolume(volume * 0.4f);
    reverb.SetEnabled(false);
    reverb.SetEnabled(true);
}

// One user volume goes to every output that exists at the moment. The synthesiser gets 0.4 of it,
// so a volume of 0.5 reaches it as 0.2.
void MIDIControl::SetVolume() {
    if (MidiSequencer* main = sequencer.Get()) main->MusicInterface.SetVolume(volume);
    if (MidiSequencer* videoAudio = createVideoAudioSequencer.Get()) videoAudio->MusicInterface.SetVolume(volume);
    if (midiStreamPlayer) midiStreamPlayer->SetVolume(volume * 0.4f);
    if (videoAudioSource) videoAudioSource->SetVolume(volume);
    if (audioSource) audioSource->SetVolume(volume);
}

// ---------------------------------------------------------------- the SoundFont

void MIDIControl::SetSoundfontPath() {
    // Turns the setting into a path in steps: the user's folder, then a sample of exactly that
    // name, then a sample of the lowercased name, and last the default sample. The setting itself
    // is left alone.
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    const ::UIManager* ui = Manager(UIManager);
    if (!scene || !ui) return;
    const std::string& name = scene->MIDISound;
    // A sample is a packaged file, or one the system installs under the sample's name.
    auto samplePath = [&](const std::string& sample) {
        std::string path = GetSampleSoundfontFile(sample);
        return path.empty() ? LibraryFilePath(ui->sampleSoundfontPath, sample) : path;
    };
    std::string path = LibraryFilePath(ui->soundfontPath, name);
    // A sample name takes precedence over a file of the same name in the user's folder.
    if (Contains(SampleSoundfontNames, name)) {
        path = samplePath(name);
        Log("Set sample Soundfont path with no case change");
    } else if (const std::string lower = Lower(name); Contains(SampleSoundfontNames, lower)) {
        // The lowercased sample is taken only if its file exists; otherwise the path in the user's
        // folder stands and is tested below.
        if (std::string candidate = samplePath(lower); FileExists(candidate)) path = candidate;
        Log("Set sample Soundfont path using lowercase");
    }
    // Catches a setting whose file has gone, for example after it was deleted from the library.
    if (!FileExists(path)) path = samplePath(kSampleSoundfont);
    soundfontFilePath = path;
}

// The name is taken by value because the coroutine goes on after its caller has returned, when a
// referenced string could be gone.
Routine MIDIControl::SetSoundfont(std::string soundfontName) {
    // Calls can overlap. Each keeps the number it began with, and a higher soundfontRequest after
    // the wait means that a newer call has taken over.
    const int request = ++soundfontRequest;
    loadingSoundfont = true;
    Log("Set Soundfont ", soundfontName);
    ::SceneSingleton* scene = Manager(SceneSingleton);
    std::string name = soundfontName;
    // The chosen SoundFont, then the sample when that one does not load.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The setting is written before the two calls below because both read the name from it,
        // not from an argument.
        if (scene) scene->MIDISound = name;
        SetSoundfontPath();
        ShowSoundfontName();

        std::string error;
        if (!midiStreamPlayer) {
            error = "no synthesiser";
        } else {
            // An exception from starting or awaiting the load becomes an error text, so it leads
            // to the sample just like a load that reports its own failure.
            try {
                midiStreamPlayer->StartLoadingSoundfont("file://" + soundfontFilePath);
                // The load runs on a worker; the wait ends as soon as it is done.
                co_await WaitWhile([this] { return midiStreamPlayer && midiStreamPlayer->IsLoadingSoundfont(); });
                // Leaves loadingSoundfont true and the setting untouched, since both now belong to
                // the newer call, which clears the flag when it finishes.
                if (request != soundfontRequest) co_return;  // a newer choice takes over
                // The synthesiser is tested again because it may have gone during the wait, which
                // the wait's own condition also allows for.
                if (!midiStreamPlayer)
                    error = "no synthesiser";
                else
                    error = midiStreamPlayer->LoadError();
            } catch (const std::exception& e) {
                error = e.what();
            }
            if (!error.empty()) Log("SetSoundfont Error: ", error);
        }
        const bool loaded = error.empty();
        Log("Soundfont Loading Complete - successful: ", loaded);
        if (loaded) {
            // Only the chosen SoundFont, once it loaded, becomes the setting.
            if (::Preferences* prefs = ::Preferences::Instance.Get(); prefs && name == soundfontName) {
                // The SoundFont is already loaded at this point, so a failed save is logged and
                // does not count as a failed load.
                try {
                    prefs->SaveSettings();
                } catch (const std::exception& e) {
                    Log("SetSoundfont could not save the preferences: ", e.what());
                }
            }
            break;
        }
        // If "my.sf2" fails, the alert is shown and the second attempt loads the sample. If the
        // sample fails too, or was the choice to begin with, the loop ends here without an alert.
        if (attempt == 1 || name == kSampleSoundfont) break;
        SoundfontFailedAlert(name, error);
        name = kSampleSoundfont;
    }
    // The sample stands in for this run only: the setting keeps the user's choice.
    if (scene && name != soundfontName) {
        scene->MIDISound = soundfontName;
        ShowSoundfontName();
    }
    // Reached whether or not a SoundFont loaded, so reverb and volume are set again in both cases.
    UpdateSynthReverb();
    loadingSoundfont = false;
}

void MIDIControl::ShowSoundfontName() {
    const ::SceneSingleton* scene = Manager(SceneSingleton);
    const ::UIManager* ui = Manager(UIManager);
    if (!scene || !ui) return;
    if (::MIDISettingsClass* panel = ui->MIDISettingsClass.Get()) {
        if (Label* text = panel->MIDISoundfontButtonText.Get()) text->SetText(scene->MIDISound);
    }
}

void MIDIControl::SoundfontFailedAlert(const std::string& soundfontName, const std::string& error) {
    Log("Soundfont Not Loaded - ", soundfontName, " could not be loaded (", error, "); using ", kSampleSoundfont,
        " instead");
    ::UIManager* ui = Manager(UIManager);
    if (!ui) return;
    // SetSoundfont calls this outside its own try block. An exception escaping from here would end
    // that routine before the sample is tried and leave loadingSoundfont set.
    try {
        ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt, false);
    } catch (const std::exception& e) {
        Log("SoundfontFailedAlert - ", e.what());
        return;
    }
    ::ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
    if (!alert) return;
    if (Label* title = alert->modalWindowTitle.Get()) title->SetText("Soundfont Not Loaded");
    if (Label* text = alert->modalWindowTextComponent.Get())
        text->SetText("<b>" + soundfontName + "</b>\n\ncould not be loaded.\n\nThe sample " +
                      std::string(kSampleSoundfont) + " is used instead.\n");
    BindWindowButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText, alert->modalWindowOkButtonHighlightText,
                     "Ok", [owner = Handle<::UIManager>(ui)] {
                         if (owner) owner->CloseModalAlertWindow(true);
                     });
}

// ---------------------------------------------------------------- the chooser and the import

void UIManager::MIDISoundButtonAction() {
    // Opens the chooser on the hub's SoundFont list with the current setting as the initial row,
    // then binds its four buttons. Choosing a row loads nothing by itself; that waits for Confirm.
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!media) return;
    OpenModalScrollerWindow(media->soundfontFiles, true, true, true, false, true, false, TextAnchor::MiddleCenter);
    ::ModalWindowScrollSelection* window = ModalWindowScrollSelection.Get();
    if (!window) return;
    if (const ::SceneSingleton* scene = ::SceneSingleton::Instance.Get())
        window->initialSelectedRow = RowNamed(media->soundfontFiles, scene->MIDISound);
    if (Label* title = window->modalWindowScrollerTitle.Get()) title->SetText("Choose Soundfont File");
    // The buttons outlive this call, so their actions hold a handle and test it before use.
    Handle<::UIManager> self(this);
    BindWindowButton(window->modalWindowScrollerCancelButton, window->modalWindowScrollerCancelButtonText,
                     window->modalWindowScrollerCancelButtonHighlightText, "Cancel", [self] {
                         if (self) self->CloseModalScrollerWindow(true);
                     });
    BindWindowButton(window->modalWindowScrollerButton2, window->modalWindowScrollerButton2Text,
                     window->modalWindowScrollerButton2HighlightText, "Delete File", [self] {
                         if (self) self->SoundfontChooserDeleteAction();
                     });
    BindWindowButton(window->modalWindowScrollerButton3, window->modalWindowScrollerButton3Text,
                     window->modalWindowScrollerButton3HighlightText, "Import File", [self] {
                         if (self) self->AddSoundfontFile();
                     });
    BindWindowButton(window->modalWindowScrollerOkButton, window->modalWindowScrollerOkButtonText,
                     window->modalWindowScrollerOkButtonHighlightText, "Confirm", [self] {
                         if (self) self->SoundfontChooserConfirmAction();
                     });
}

std::string UIManager::ChosenSoundfont() {
    const ::ModalWindowScrollSelection* window = ModalWindowScrollSelection.Get();
    const TonelumeScrollerController* list = window ? window->modalWindowScrollerController.Get() : nullptr;
    // An empty name stands for no window, no list and no valid selection alike, and both callers
    // do nothing further with it. The size is cast to int so that a negative index is not compared
    // as a huge unsigned number.
    if (!list || !list->_data || list->selectedIndex < 0 || list->selectedIndex >= static_cast<int>(list->_data->size()))
        return {};
    return (*list->_data)[size_t(list->selectedIndex)].Name;
}

void UIManager::SoundfontChooserDeleteAction() {
    // Nothing is deleted here; the name goes to DeleteFileAlert.
    if (const std::string name = ChosenSoundfont(); !name.empty()) DeleteFileAlert("Soundfont", name);
}

void UIManager::SoundfontChooserConfirmAction() {
    // The name is read before the window closes because it comes from the window's list and
    // selected row. With nothing selected the window still closes and the current SoundFont stays.
    const std::string name = ChosenSoundfont();
    CloseModalScrollerWindow(true);
    if (MIDIControl* media = MIDIControl::Instance.Get(); media && !name.empty())
        media->StartCoroutine(media->SetSoundfont(name));
}

void UIManager::AddSoundfontFile() {
    // Each platform brings the file in its own way: the iPhone case just shows how to share a file
    // into the app, Android hands over to its own file action, and Linux opens a file dialog.
    // Other platforms do nothing.
    switch (AppEnv::Platform()) {
        case RuntimePlatform::IPhone: {
            OpenModalTutorialWindow(true, false, true, false, false, true, 18, false, TextAnchor::MiddleCenter);
            ::ModalWindowTutorial* window = ModalWindowTutorial.Get();
            if (!window) return;
            if (Label* title = window->modalWindowTutorialTitle.Get()) title->SetText("Import Soundfont");
            if (Label* text = window->modalWindowTutorialTextComponent.Get()) {
                text->SetText(
                    "\u2022  Double Tap the file\n\n\u2022  Tap the Share button\n\n\u2022  Tap <b>More</b>\n\n"
                    "\u2022  Tap <b>Open in Tonelume</b>\n\n");
            }
            if (UIImage* image = window->modalWindowTutorialImage.Get()) {
                // The picture is an extra: if it cannot be loaded, the window keeps its text and
                // still gets its Back button.
                try {
                    image->sprite = Sprite::Load("iOSShareHelp");
                } catch (const std::exception& e) {
                    Log("AddSoundfontFile - ", e.what());
                }
            }
            BindWindowButton(window->modalWindowTutorialButton2, window->modalWindowTutorialButton2Text,
                             window->modalWindowTutorialButton2HighlightText, "Back",
                             [tutorial = Handle<::ModalWindowTutorial>(window)] {
                                 if (tutorial) tutorial->CloseModalTutorialWindow();
                             });
            break;
        }
        case RuntimePlatform::Android:
            AddFilesButtonActionAndroid();
            break;
        case RuntimePlatform::Linux: {
            OpenFileAsyncFunction = "AddSoundfontFile";
            OpenFileDialogRequest dialog;
            dialog.title = "Open Soundfont File";
            dialog.filters = ImportFilters({ImportKind::Soundfont});
            OpenDesktopFileDialog(std::move(dialog));
            break;
        }
    }
}

void UIManager::AddSoundfontFileAfterOpen(const std::string& path) {
    MIDIControl* media = MIDIControl::Instance.Get();
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    if (!media || !scene) return;
    if (!path.empty()) {
        // The name the library returns becomes the setting, not the path that was opened, since
        // SetSoundfontPath looks names up in the library folder.
        const std::string stored = CopyFileToLibrary(path, false, false, false, false, false, false, false, false,
                                                     false, std::nullopt, "", "");
        // A refused file leaves the setting as it is.
        if (!stored.empty()) scene->MIDISound = stored;
        if (::ModalWindowScrollSelection* window = ModalWindowScrollSelection.Get()) {
            // The scroller is given the address of the hub's own list, not a copy. The row is
            // looked up after the copy into the library, by the name now in the setting.
            window->initialData = &media->soundfontFiles;
            window->initialSelectedRow = RowNamed(media->soundfontFiles, scene->MIDISound);
            window->InitialReloadScroller();
        }
    }
    // Runs for an empty path or a refused file too, in which case the current SoundFont is loaded
    // again. After a successful import this call also saves the new setting, once the file has
    // loaded.
    media->StartCoroutine(media->SetSoundfont(scene->MIDISound));
}
