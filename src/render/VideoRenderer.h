#pragma once
// The frame-stepped video renderer: the frame pass that steps the whole scene once per output
// frame, the hand-off of each frame and its sound to one of the two capture back ends, the
// real-time audio pass (rendered offline on the manual clocks), and the output file's name and
// what happens to it once the encoder has finished.

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/media/encode.h"
#include "platform/core/scene.h"

class SceneSingleton;
class UIManager;
class MIDIControl;
class NoteAnimation;
class KeyboardAnimation;
class ParticleAnimation;
class Background;
class Camera;
class MovieCapture;
class RecorderCameraInput;
class AudioCaptureInput;
class ParticleSystem;

class VideoRenderer : public Component {
  public:
    // --- managers (taken from their instances when the scene did not set them)
    Handle<::SceneSingleton> SceneSingleton;
    Handle<::UIManager> UIManager;
    Handle<::MIDIControl> MIDIControl;
    Handle<::NoteAnimation> NoteAnimation;
    Handle<::KeyboardAnimation> KeyboardAnimation;
    Handle<::ParticleAnimation> ParticleAnimation;
    Handle<::Background> Background;

    // --- render loop and frame synchronisation
    int committedFrames = 0;
    int layerWaitFrames = 0;  // engine frames spent waiting for video layers' pictures this render
    bool frameRendered = false;
    bool finishedCommittingAudioSamples = false;
    float SeekWaitMax = -1;
    bool videoFramesCommitted = false;
    int performanceFrame = 0;
    double performanceFrameTime = 0;
    double performanceFrameLength = 0;
    // The looping video layers: frames advanced since the pass began, the frame the player is on
    // as the renderer counts it, one frame's length, and the saber's last seek target.
    int saberFramesStepped = 0;
    int saberFrame = -1;
    double saberFrameLength = 0;
    double saberSeekTime = 0;
    int textureFramesStepped = 0;
    int textureFrame = -1;
    double textureFrameLength = 0;
    int backgroundFramesStepped = 0;
    int backgroundFrame = -1;
    Camera* captureCamera = nullptr;
    std::shared_ptr<RecorderCameraInput> cameraInput;
    static inline std::shared_ptr<RecordingClock> recordingClock;
    static inline std::shared_ptr<MovieEncoder> videoRecorder;

    // --- capture back ends
    Handle<::MovieCapture> captureFromCamera;
    static inline bool recordingCanceled = false;

    // --- audio
    int outputSampleRate = 0;
    int lastCommittedSample = -1;
    int committedSamples = 0;
    // The render's audio source: the clip the frame pass commits, and whether it is active.
    std::shared_ptr<AudioClip> renderAudioClip;
    bool renderAudioSourceActive = false;
    std::shared_ptr<AudioClip> DirectAudioClip;
    bool DirectCopyAudioClip = false;
    bool DirectCopyVideoClip = false;
    bool audioRenderStarted = false;
    // The engine clock's reading when the sound pass began (double: the clock runs on from the
    // program's start, and a float of it would round differently from one run to the next).
    double audioRenderStartedAt = 0;
    double videoAudioRenderedOffset = 0;
    static inline bool isMidiPrimaryAudio = true;

    // --- output file
    std::string videoRenderPath;
    std::string videoSavePath;
    std::string videoRenderFilename;
    bool SavePathSet = false;
    static inline std::string saveFileName;
    // The extension the desktop save dialog offers, without its dot.
    std::string saveDialogExtension = "mp4";

    // --- life cycle
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // --- render loop and frame step
    Routine RenderVideo();
    void FreezeAnimation();
    bool IsFrameCommitted() const { return frameRendered && finishedCommittingAudioSamples; }
    Routine RenderFrame();
    // The track time of output frame `committed`: committed / rate + the range start, in double.
    static double FrameTrackTime(int committed, int renderFramerate, float renderStartTime);
    // How long the frame-ready wait of frame c may last, after the longest wait seen so far.
    static float FrameWaitLimit(float seekWaitMax, int c, bool secondBackEnd);
    // Halves to even, as the frame step rounds converted ticks.
    static double RoundTicks(double ticks);
    // Advances the particle systems by one output frame; between frames their simulation stands
    // still, so they follow output time rather than engine frames.
    void StepParticles(int renderFramerate);
    // Puts back the emitter speeds and the visual-effect play rate the render took (the stop of a
    // render calls it).
    void RestoreParticleSpeeds();
    // The whole number of a layer's frames at `fps` that fit into c + 1 output frames at r, in
    // single precision as the players' targets are counted.
    static int LayerFrameTarget(double fps, int c, int r);

    // --- capture back ends
    Routine StartRecording();
    // Ends the capture and hands the file to SaveRender; nothing waits for it.
    void StopRecordingAsync(bool cancelRecording);
    void UpdateRenderPreview();
    // The movie-capture back end's codec, container and encoder hints for the stored formats.
    void ApplyMovieCaptureFormats();

    // --- audio
    Routine RenderAudio();
    Routine CommitSamplesFromAudioSource();
    // The section of a clip under the render range becomes the render's clip (direct copy);
    // clipStartTime is the track time at which the clip starts.
    void DirectCopyAudio(const std::shared_ptr<AudioClip>& clip, double clipStartTime, bool exportCopy);
    void ExportAudioWAV(const std::shared_ptr<AudioClip>& clip, const std::string& name);
    // The gain of a volume boost of -5..5: b = boost / 5 + 1, b^5 above 1, else b.
    static float RenderGain(float volumeBoost);
    // Sample frames per chunk and chunks per second for a frame rate, rate and codec.
    static float InterleaveFactor(int renderFramerate, const std::string& videoCodec);
    static int SampleCommitSize(int sampleRate, float interleaveFactor);
    // The listener recorder: what the listener plays, written as name + ".wav" in the data
    // folder when it stops; `done` gets the clip in a later frame. Stopping when nothing
    // records does nothing.
    void StartListenerRecording();
    void StopListenerRecording(const std::string& name,
                               std::function<void(std::shared_ptr<AudioClip>, std::string)> done);
    bool ListenerRecording() const;
    // "TonelumeVideo" with the local time " MM-dd HH.mm.ss".
    static std::string RenderedAudioName();
    // The audio engine's output rate (48000 without one).
    int PlatformSampleRate() const;
    // The offline audio pass, once per frame: the mix of the frame's own step, then further steps
    // of the render clock within the frame (the clock, the sequencers, the mix, as a frame takes
    // them) until the frame's share of wall time or of steps is spent. Nothing is drawn meanwhile.
    void MixAudioPass(::SceneSingleton& scene, ::MIDIControl& hub);
    // The sound pass's time so far in whole sample frames of the output (its clock and its mix),
    // and in seconds: a whole number of frames per render step, the same in every run.
    int64_t AudioFramesDue() const;
    double AudioRenderTimePassed() const;
    // Mixes the offline pass's sound up to the clock's present (nothing when the sound card mixes
    // or no pass runs). The pass's clock calls it before it raises the step's events, so they
    // sound from the step's own time on.
    void MixAudioToNow();
    // Steps of the render clock the audio pass takes within one frame (1: one a frame), and the
    // wall time a frame may spend on them.
    static inline int audioPassStepsPerFrame = 120;
    static inline double audioPassFrameSeconds = 0.05;
    static constexpr double kRenderClockStep = 1.0 / 60.0;

    // --- output file
    static std::string ReplaceIllegalCharacters(const std::string& text);
    // Where the MP4 recorder writes a render whose file is `target`: a temporary name beside it,
    // so a cancelled or failed render leaves a file of that name as it was.
    static std::string RenderTempPath(const std::string& target);
    // The container a desktop render writes (extension without its dot): the stored choice
    // `chosen` where the codecs go into it, else one that holds them; `note` then says what is
    // written and why ("" when the choice holds). The MP4 recorder writes MP4 whatever is chosen.
    struct RenderContainer {
        std::string extension;
        std::string note;
    };
    static RenderContainer WrittenContainer(bool movieCapture, const std::string& videoCodec,
                                            const std::string& audioCodec, const std::string& chosen);
    void SetSaveFilenameAndPath();
    void SetSaveFilenameAfterOpen(const std::string& path);
    void ContinueAfterSavePathSet();
    Routine SaveRender(std::string path);
    void ShowRenderCompleteAlert();
    // Tells the user a render could not be finished, and why.
    void ShowRenderFailedAlert(const std::string& reason);
    void RenderCompleteOkAction();
    void ReopenCreateVideoPanel();

    // --- clocks of an offline render
    // The engine's clock and the audio engine step by themselves while a render runs; put back
    // when it ends.
    void TakeRenderClocks();
    void ReleaseRenderClocks();

    // The video layers a frame step moves.
    enum class LayerKind { Saber, Texture, Background, Performance };

  private:
    void WireSceneReferences();
    AudioCaptureInput* CaptureInput();
    void DisposeCameraInput();
    Routine FinishRecording(std::shared_future<std::string> finished);
    // One video layer (saber, note texture, background, and the performance video) as a frame step
    // sees it.
    struct LoopingLayer;
    // Brings the performance video to the frame of `time`; the layer says whether it moved and how.
    LoopingLayer MovePerformanceVideo(double time);
    LoopingLayer Layer(LayerKind kind);
    // Moves a layer to the frame of output frame c; afterwards `awaited` says whether its new
    // frame is to be waited for.
    void MoveLoopingLayer(LoopingLayer& layer, int c, int r);
    // Puts each looping layer on its first frame before the frames are rendered.
    Routine StartLoopingLayers(int serial);
    Routine FrameReadyWait(LoopingLayer& performance, std::vector<LoopingLayer>& layers, int c, double time);
    // On the second video back end, a moved layer's seek-completed report, when the settings ask for it.
    Routine SeekCompletedWait(const LoopingLayer& layer);
    // The saber and note-texture players play again once a render has ended.
    void ResumeLoopingVideos();
    void TakeParticleSpeeds();
    void MixDueAudio(AudioEngine& engine);

    std::unique_ptr<AudioRecorder> listenerRecorder_;
    bool tookEngineClock_ = false;
    bool tookAudioClock_ = false;
    int64_t audioFramesRendered_ = 0;  // offline audio pass: frames mixed since it began
    int renderSerial_ = 0;             // a frame step of an earlier render ends on its next check
    bool particleSpeedsTaken_ = false;  // the speeds below hold the emitters' own
    std::vector<std::pair<Handle<ParticleSystem>, float>> emitterSpeeds_;
};
