#pragma once
// The Create Video panel: its controls write the render settings straight into the scene state
// and save the preferences; its run control starts a render, drives the real-time audio pass,
// chains the passes, stops or cancels a render, puts the scene back and shows the progress.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/scene.h"

class SceneSingleton;
class UIManager;
class MIDIControl;
class NoteAnimation;
class KeyboardAnimation;
class ParticleAnimation;
class Background;
class Label;
class UIImage;
class Slider;
class Toggle;
class InputField;
class RangeSlider;
class ProgressBar;
class AspectRatioFitter;
class SegmentedControl;
class VideoRenderer;

// The base bit rate (Mbit/s) and size per minute (MB) at 30 frames per second.
struct RenderBitrate {
    int bitrate = 0;
    int megabytesPerMinute = 40;
    bool known = false;
};

class CreateVideo : public Component {
  public:
    // --- managers
    Handle<::SceneSingleton> SceneSingleton;
    Handle<::UIManager> UIManager;
    Handle<::MIDIControl> MIDIControl;
    Handle<::NoteAnimation> NoteAnimation;
    Handle<::KeyboardAnimation> KeyboardAnimation;
    Handle<::ParticleAnimation> ParticleAnimation;
    Handle<::Background> Background;

    // --- panel
    int FramerateBeforeRender = 30;
    std::string AspectBeforeRender = "16:9";
    Handle<GameObject> CreateVideoPanel, CreateVideoSettings, CreateVideoProgressPanel;
    Handle<Label> CreateVideoProgressPieceLabel, CreateVideoProgressActionText;
    Handle<GameObject> CreateVideoProgressPreview;
    Handle<UIImage> CreateVideoProgressPreviewImage;
    Handle<AspectRatioFitter> CreateVideoProgressPreviewFitter;
    Handle<GameObject> CreateVideoProgressImage, CreateVideoProgressBackground;
    Handle<Label> CreateVideoPieceLabel;
    Handle<RangeSlider> CreateVideoRangeSlider;
    Handle<Label> CreateVideoRangeLeftLabel, CreateVideoRangeRightLabel, CreateVideoDurationLabel;
    Handle<Label> CreateVideoFramerateLabel, CreateVideoResolutionLabel, CreateVideoQualityLabel,
        CreateVideoFrameworkLabel, CreateVideoVolumeBoostLabel;
    Handle<GameObject> RenderFrameworkPanel, FrameworkPanel, FrameworkSoundLayoutPanel;
    // The choices; their clicks come through the settings dispatcher by the controls' names.
    Handle<SegmentedControl> CaptureFramerateControl, VideoResolutionControl, VideoQualityControl,
        RenderFrameworkControl, RenderAspectRatioControl;
    Handle<UIImage> RenderVideoSoundButton, RenderVideoSoundButtonMain;
    Handle<Slider> VolumeBoostSlider;
    Handle<InputField> VolumeBoostValueText;
    Handle<GameObject> ShowRenderPreviewPanel;
    Handle<Toggle> ShowRenderPreviewCheckbox;

    // --- format section
    Handle<SegmentedControl> RenderVideoCodecControl, RenderAudioCodecControl, RenderExtensionControl,
        RenderTransparentControl;
    Handle<GameObject> CodecParentPanel, RenderVideoCodecPanel, RenderAudioCodecPanel, ExtensionParentPanel,
        ExtensionLayoutPanel, RenderExtensionPanel, RenderTransparentPanel, RenderTransparentChildPanel;
    Handle<Label> RenderVideoCodecLabel, RenderAudioCodecLabel, RenderExtensionLabel, RenderTransparentLabel;
    Handle<GameObject> RenderVideoCodecLabelPanel, RenderAudioCodecLabelPanel, RenderExtensionLabelPanel,
        RenderTransparentLabelPanel, ConfigureVideoCodecPanel;
    // Under the container choice: what is written where the choice does not hold; hidden otherwise.
    Handle<GameObject> RenderContainerNotePanel;
    Handle<Label> RenderContainerNoteLabel;

    // --- run control and progress
    float renderStartTime = 0;
    float videoRenderTimeElapsed = 0;
    float videoRenderSpeed = 0;
    float audioRenderTimePassed = 0;
    bool audioRenderPlaybackStarted = false;
    bool renderedAudioAssigned = false;
    Handle<::ProgressBar> CreateVideoProgressBar;
    Handle<Label> CreateVideoProgressTimeLeft, createVideoSpeedText, createVideoFramerateText;
    int OriginalSampleRate = 0;

    // --- life cycle
    void Awake() override;
    void Start() override;

    // --- opening, closing, the range
    void CloseCreateVideoPanel();
    void SetControls();
    void UpdateCreateVideoLabels();
    void UpdateCreateVideoResolutionLabel();
    void SetVideoBitrate();
    void UpdateFrameworkLabel();
    void ToggleRenderSound();
    static RenderBitrate BitrateTable(const std::string& resolution, const std::string& quality);
    void SetRangeLabels();

    // --- the panel's controls
    void VideoFramerateControlAction(int segment);
    void VideoResolutionControlAction(int segment);
    void VideoQualityControlAction(int segment);
    void RenderFrameworkControlAction(int segment);
    void RenderAspectRatioControlAction(int segment);
    void RenderButtonAction();
    void CreateVideoSettingsButtonAction();
    void CloseCreateVideoSettings();
    void RenderRangeChanged();
    void RenderVideoSoundButtonAction();
    void VolumeBoostSliderChanged();
    void VolumeBoostTextInputChanged();
    void ShowRenderPreviewCheckboxAction();
    void RenderHelpButtonAction();

    // --- formats
    // The codecs' download pages; left empty, nothing is opened.
    static inline std::string LagarithDownloadURL, MagicYUVDownloadURL;
    void ValidateFormats();
    void UpdateFormatsOn();
    void SetFormatTransparentControls();
    Routine UpdateFormatControlValues(bool unused);
    void SelectFormatSegments();
    // The choices the format controls offer on this platform (Linux takes the Windows lists).
    const std::vector<std::string>& VideoCodecChoices() const;
    const std::vector<std::string>& AudioCodecChoices() const;
    const std::vector<std::string>& ExtensionChoices() const;
    bool VideoCodecSupportsTransparent();
    static int GetCodecIndex(const std::string& name);
    static bool CheckCodecAvailable(const std::string& name) { return GetCodecIndex(name) >= 0; }
    void VideoCodecControlAction(int segment);
    void AudioCodecControlAction(int segment);
    void RenderExtensionControlAction(int segment);
    void RenderTransparentControlAction(int segment);
    void ResetToH264();
    void InstallLagarithAlert();
    void InstallMagicYUVAlert();
    void ConfigureVideoCodecButtonAction();
    void ConfigureSelectedCodec();
    // The label text of a stored video codec name.
    static std::string VideoCodecLabel(const std::string& stored);

    // --- run control
    void CreateVideoAction(bool cancelRecording);
    void CreateVideoAfterOpenFile();
    Routine CreateVideoAfterOpenCoroutine();
    void CheckAudioRenderTime();
    void AudioRenderComplete();
    Routine PrepareAudioClipForVideoRender();
    // How long (real seconds) the render waits for its recorded sound before it gives up.
    static constexpr double kRenderedAudioWaitSeconds = 30;
    void AssignRenderedAudioToClip(std::shared_ptr<AudioClip> clip, const std::string& name);
    void VideoRenderComplete();
    void CancelCreateVideo();
    void UpdateCreateVideoProgressBar();
    // Rounds half to even at `decimals` places.
    static float RoundHalfEven(float value, int decimals);
    // Shortest decimal text of a value rounded to two places ("0", "1.5", "-2.25").
    static std::string TwoDecimals(float value);

  private:
    VideoRenderer* Renderer() const;
    void StopRender(bool cancelRecording);
    void CreateRecorderFailedAlert(const std::string& message);
    bool CreateRecorder(int sampleRate, int channels);
};
