#pragma once
// The sync panel: over a window of the first seconds of the piece, a miniature of the MIDI notes,
// the waveform of the audio file and of the performance video's sound on one timeline with a
// playhead. The user shifts the audio and the video against the MIDI by typed offsets or lets
// auto-sync align their first notes; playback inside the panel stops at the window's end.

#include <memory>
#include <string>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

class AudioClip;
class Texture;
class SegmentedControl;
class SceneSingleton;
class MIDIControl;
class NoteAnimation;
class KeyboardAnimation;
class ParticleAnimation;
class UIManager;
class Background;

class Syncer : public Component {
  public:
    // Set by the opener.
    Handle<::SceneSingleton> SceneSingleton;
    Handle<::MIDIControl> MIDIControl;
    Handle<::NoteAnimation> NoteAnimation;
    Handle<::KeyboardAnimation> KeyboardAnimation;
    Handle<::ParticleAnimation> ParticleAnimation;
    Handle<::UIManager> UIManager;
    Handle<::Background> Background;

    // Set in the template.
    Handle<GameObject> TracksPanel, MIDITrack, AudioTrackParent, VideoTrackParent, AudioLabelParent,
        VideoLabelParent;
    Handle<GameObject> TimelineLabels;
    Handle<RectTransform> TracksScrollPanelRT, TracksHorizontalLayoutPanelRT, AudioTrackRT, VideoTrackRT,
        AudioTrackOutlineRT, VideoTrackOutlineRT, PlayheadRT, SyncerPanelRT;
    Handle<UIImage> AudioImage, VideoImage, TimelineTicksImage;
    Handle<::SegmentedControl> LengthSegmentedControl;
    Handle<Slider> AutoThresholdSlider, ZoomSlider;
    Handle<InputField> ZoomInputField, AudioOffsetInputField, VideoOffsetInputField;
    Handle<ScrollRect> TrackScrollRect;
    Handle<Label> TimeLeftLabel, TimePlayedLabel;
    Handle<Button> PlayButton;
    Handle<GameObject> UndoButton, RedoButton;

    float trackWidth = 1, trackHeight = 1;
    int trackWidthPixels = 1, trackHeightPixels = 1;
    int waveformTextureWidth = 1, waveformTextureHeight = 1;
    float tracksPanelWidth = 500;
    float zoom = 1;
    float sampleWindowStart = 0, sampleWindowEnd = 0;
    int waveformGeneration = 0;
    std::shared_ptr<Texture> audioWaveformTexture, videoWaveformTexture, timelineTicksTexture;

    void Start() override;
    void Update() override;

    void SetControls();
    void RedrawTracks(bool redrawMIDI, bool resetWaveforms);
    void SetTrackPositions();
    void SetPlayheadPosition();
    void SetOffsetInputFields();
    void OnResize();
    // The play button and the time labels, from the track time.
    void ShowTrackTime();

    void SyncWindowLengthControlAction(int segment);
    void AutoSyncAction();
    void OffsetInputFieldAction(const std::string& kind);
    void ZoomSliderAction();
    void ZoomInputFieldAction();
    void MIDITrackClicked(Vector2 screenPosition);
    void PlayButtonAction();
    void NextFrameButtonAction();
    void UndoAction();
    void RedoAction();
    void CloseAction();

    float GetMIDIFirstNote();
    float GetFirstNoteTimeFromAudio(const AudioClip& clip);
    float GetFirstNoteTimeFromSamples(const std::vector<float>& samples);
    std::vector<float> GetWaveformSamplesForClip(const AudioClip& clip, float start, float end, float offset);
    std::vector<float> GetSamplesSubset(const std::vector<float>& samples);
    std::shared_ptr<Texture> GenerateWaveformFromSamples(const std::vector<float>& samples, int columns,
                                                         Color colour, int generation);
    std::shared_ptr<Texture> GenerateTimelineTicks(int columns, int rows);
    float GetPositionFromTimeOffset(float offset);
    // The label step of the timeline for the visible span SyncWindowLength / zoom.
    float TimelineLabelStep();

  private:
    Routine AfterOneFrame();
    Routine GetVideoSamples();
    Routine SetTrackZoom(float diff);
    void DrawWaveform(bool video, int generation);
    void CreateTimelineLabels();
    void ComputeSizes();
    void SeekHere();
};

// Destroys every child of a panel part (the second labels).
void ClearSyncerChildren(GameObject* parent);

// Registers "UI/Syncer Prefab".
void RegisterSyncerTemplate();
