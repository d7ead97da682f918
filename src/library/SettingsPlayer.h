#pragma once
// The player tab's file buttons: the current piece's MIDI file, audio file and performance video,
// each opening a chooser in the list window, and the tab's share, import and help buttons. It lives
// on the tab's panel while the tab is open; UIManager.SettingsPlayer names it meanwhile.

#include <string>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

class SettingsPlayer : public Component {
  public:
    // Set in the tab's template: the file name shown on each file button.
    Handle<Label> MIDIFileButtonText;
    Handle<Label> AudioFileButtonText;
    Handle<Label> VideoFileButtonText;
    Handle<Label> PieceTitleText;
    // The performance video's on/off button; its image is dimmed while the video is off.
    Handle<UIImage> PerformanceVideoButton;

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
