#pragma once
// The player tab: playback (play, replay, previous, next, loop, shuffle, position and volume), the
// three sound switches, the record button with its record-type window, the sync panel's button and
// the current piece's MIDI file, audio file and performance video, each opening a chooser in the
// list window, with the tab's share, import and help buttons. It lives on the tab's panel while the
// tab is open; UIManager.SettingsPlayer names it meanwhile.

#include <string>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

class RectTransform;

class SettingsPlayer : public Component {
  public:
    // Set in the tab's template: the file name shown on each file button.
    Handle<Label> MIDIFileButtonText;
    Handle<Label> AudioFileButtonText;
    Handle<Label> VideoFileButtonText;
    Handle<Label> PieceTitleText;  // the piece label
    Handle<Slider> VolumeSlider, PlaybackSliderPlayer;
    Handle<Label> TimePlayedLabelPlayer, TimeLeftLabelPlayer;
    Handle<Button> PlayButtonPlayer, LoopButton, ShuffleButton;
    Handle<Button> MIDISoundOnButton, AudioSoundOnButton, VideoSoundOnButton, PerformanceVideoButton;
    Handle<Button> RecordButtonPlayer, recordSettingsButton;
    Handle<GameObject> SyncButtonPanel;
    Handle<RectTransform> MIDIAudioVideoPanelRT;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The tab's refresh: the current piece's title and files (all empty without a piece).
    void SetControls();
    void MIDIFileButtonAction();
    void AudioFileButtonAction();
    void VideoFileButtonAction();
    // Turns the performance video on (reloading the piece's media) or off, and saves the settings.
    void VideoButtonAction();
    void ChangeTrackMIDITo(const std::string& fileName);
    void UnassignMIDI();
    // An empty file button shows its placeholder at a quarter opacity.
    void CheckFileButtonsForEmpty();
    // The tab keeps no list of its own.
    void ReloadScrollers() {}
    void CreateScrollerControllers() {}
    void ReloadScrollersAfterOneFrame();
    void PlayButtonAction();
    void ReplayButtonAction();
    void NextTrackButtonAction();
    void PreviousTrackButtonAction();
    void ShuffleButtonAction();
    void LoopButtonAction();
    void PlaybackSliderPlayerChanged();
    void VolumeSliderChanged();
    void MIDISoundOnButtonAction();
    void AudioSoundOnButtonAction();
    void VideoSoundOnButtonAction();
    void RecordButtonAction();
    void RecordSettingsButtonAction();
    void SyncButtonAction();
    // The loop button's icon for UIManager.loopState, the shuffle button's alpha for shuffleOn.
    void ShowLoopAndShuffle();
    void ShareFilesButtonAction();
    void AddFilesButtonAction();
    void HelpButtonTapped();
    // The MIDI, audio-file and performance-video settings of the piece.
    void MIDISettingsButtonAction();
    void AudioSettingsButtonAction();
    void VideoSettingsButtonAction();

  private:
    Routine ReloadAfterFrame();
};

// Registers the library's tab templates: "UI/SettingsPieceTabPanel", "UI/SettingsPlayerTabPanel"
// and their desktop forms (the same names with "Desktop" appended).
void RegisterLibraryTemplates();
