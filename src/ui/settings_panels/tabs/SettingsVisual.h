#pragma once
// The visual tab: the layer switches and icon buttons, the animation speed and direction, the
// background type and the buttons that open the category panels and the presets gallery. Every
// value lives in the scene state; the tab only shows and writes it.

#include "platform/core/routine.h"
#include "platform/ui/ui.h"

class SegmentedControl;

class SettingsVisual : public Component {
  public:
    Handle<Slider> AnimationSpeedSlider;
    Handle<InputField> AnimationSpeedValueText;
    Handle<Button> NotesButton;
    Handle<Button> KeyboardButtonVisualSettings;
    Handle<Button> ParticlesButton;
    Handle<Button> KeyboardSaberButton;
    Handle<Button> KeyboardLightsButton;
    Handle<Button> NoteGlowButton;
    Handle<Button> PerformanceVideoButton;
    Handle<Switch> NotesSwitch;
    Handle<Switch> KeyboardSwitch;
    Handle<Switch> ParticlesSwitch;
    Handle<Switch> SaberSwitch;
    Handle<Switch> LightsSwitch;
    Handle<Switch> TextureSwitch;
    Handle<Switch> GlowSwitch;
    Handle<Switch> BackgroundSwitch;
    Handle<SegmentedControl> AnimationDirectionControl;
    Handle<SegmentedControl> BackgroundTypeControl;
    Handle<Button> NoteTextureButton;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void SetControls();

    void NotesSwitchAction();
    void KeyboardSwitchAction();
    void ParticlesSwitchAction();
    void SaberSwitchAction();
    void LightsSwitchAction();
    void TextureSwitchAction();
    void GlowSwitchAction();
    void BackgroundSwitchAction();
    void NotesButtonAction();
    void KeyboardButtonAction();
    void ParticlesButtonAction();
    void KeyboardSaberButtonAction();
    void KeyboardLightsButtonAction();
    void NoteGlowButtonAction();
    void VideoButtonAction();
    void ToggleNoteTextureButtonAction();
    void AnimationSpeedSliderChanged();
    void AnimationSpeedTextInputChanged();
    void BackgroundTypeAction(int segment);
    void NoteSettingsButtonAction();
    void NoteTextureSettingsButtonAction();
    void ParticleSettingsButtonAction();
    void KeyboardSettingsButtonAction();
    void GlowSettingsButtonAction();
    void LightSettingsButtonAction();
    void SaberSettingsButtonAction();
    void VideoSettingsButtonAction();
    void BackgroundButtonAction();
    void PresetsGalleryButtonAction();

  private:
    bool shown_ = false;
};
