#pragma once
// The window flow of the user interface and the shared modal windows.

#include <string>
#include <vector>

#include "platform/scene.h"

class PostProcessVolume;

class UIManager : public Component {
  public:
    static inline Handle<UIManager> Instance;

    void Awake() override;

    // The view set-up's objects: the settings canvas (its size is read), the letterbox and its bars,
    // the glow volume, and the panels whose layout it refreshes (empty while closed).
    Handle<GameObject> SettingsCanvas;
    Handle<GameObject> Letterbox;
    Handle<GameObject> LetterboxTop;
    Handle<GameObject> LetterboxBottom;
    Handle<PostProcessVolume> postProcessVolume;
    Handle<GameObject> SettingsPieceTabPanel;
    Handle<Component> SettingsIndicator;
    Handle<Component> HelpClass;
    bool SettingsPanelOpen = false;
    std::vector<float> framerateHistory;

    void UpdateCanvasScaler() {}
    void UpdateVideoFrame() {}
    void UpdateMIDIEditorInterface() {}
    void UpdateAspectGuide() {}
    void SetOverlayColor() {}
};
