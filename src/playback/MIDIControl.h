#pragma once
// The media hub: the three sequencer clocks, the track time every visual layer follows, the
// synthesiser and the piece's audio and video, live MIDI, the per-key state and the media library
// lists; and the order of the per-frame and per-physics-step work of the whole scene.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/color.h"
#include "platform/devices/midi_devices.h"
#include "platform/core/scene.h"
#include "platform/devices/serial.h"
#include "platform/audio/synth.h"
#include "platform/media/video.h"
#include "playback/KeyNoteState.h"
#include "playback/MidiEventHub.h"
#include "playback/MusicInterface.h"
#include "settings/MIDIControlSettings.h"
#include "ui/shell/ScrollerRowData.h"

class AudioCapture;
class MidiSequencer;
class TonelumePiece;
class MidiEventHub;
class MidiEventCollection;
class MeshRenderer;
class SceneSingleton;
class UIManager;
class NoteAnimation;
class BarAnimation;
class KeyboardAnimation;
class ParticleAnimation;
class Background;
class LiveCamera;
class NoteOperations;
class LoadProgressIndicator;

// A live note or pedal value held back by the live-input delay, with the real time it arrived.
struct DelayedMidiEvent {
    float NoteNumber = 0;
    float Value = 0;
    float TimeReceived = 0;
};

class MIDIControl : public Component, public MIDIControlSettings {
  public:
    static inline Handle<MIDIControl> Instance;

    MIDIControl();
    ~MIDIControl() override;

    // --- managers (filled from the managers' instances when the scene did not set them)
    Handle<::SceneSingleton> SceneSingleton;
    Handle<::UIManager> UIManager;
    Handle<::NoteAnimation> NoteAnimation;
    Handle<::BarAnimation> BarAnimation;
    Handle<::KeyboardAnimation> KeyboardAnimation;
    Handle<::ParticleAnimation> ParticleAnimation;
    Handle<::Background> Background;
    Handle<::LiveCamera> LiveCamera;
    Handle<::NoteOperations> NoteOperations;

    // --- sequencers ("mainTrack", "pianoRollNotes", "createVideoAudio"), children of the hub
    Handle<MidiSequencer> sequencer;
    Handle<MidiSequencer> pianoRollNotesSequencer;
    Handle<MidiSequencer> createVideoAudioSequencer;

    // --- track clock and transport
    float trackTime = 0;
    float savedTrackTime = 0;  // the track time a piece change keeps
    float trackLength = 0;
    float TimePlayStarted = 0;
    float TimeAtStart = 0;
    bool seeking = false;
    int seekRequest = 0;
    bool disableSeekLogging = true;
    bool videoStartPending = false;
    bool videoStartTriggered = false;
    bool loading = false;
    bool updating = false;
    bool updatesReady = false;
    bool MIDIControlStarted = false;
    bool MIDIEventsInitialized = false;

    // --- loaded media (MIDISoundOn and AudioSoundOn are settings of MIDIControlSettings)
    bool MIDILoaded = false;
    bool audioLoaded = false;
    bool videoLoaded = false;
    std::shared_ptr<AudioClip> audioClip;
    float volume = 1;
    bool loadingAudio = false;
    bool loadingVideo = false;
    bool loadingSoundfont = false;
    bool videoLoadFailed = false;
    bool videoStarted = false;
    bool videoPreparedForStart = false;
    bool videoFrameReady = false;
    int performanceVideoFrame = 0;
    int performanceVideoSeekFrame = 0;
    bool videoSeekCompleted = false;
    bool actualVideoSeekCompleted = false;
    bool actualSaberSeekCompleted = false;
    bool actualTextureSeekCompleted = false;
    bool SeekingBuiltinVideo = false;

    // --- playback components. The audio engine mixes everything the scene sounds; the sources,
    // players and synthesiser are released before it.
    std::unique_ptr<AudioEngine> audioEngine;
    std::shared_ptr<AudioSource> audioSource;       // the piece's audio track
    std::shared_ptr<AudioSource> videoAudioSource;  // the performance video's sound
    Handle<AudioSourceAdapter> audioSourceAdapter;  // the sequencers' music, on the hub's object
    std::shared_ptr<VideoPlayer> performanceVideoPlayer;  // built-in video player
    std::shared_ptr<VideoPlayer> performanceMediaPlayer;  // media-player back end
    std::shared_ptr<VideoPlayer> saberMediaPlayer;
    std::shared_ptr<VideoPlayer> textureMediaPlayer;
    Handle<Component> PerformanceApplyToMesh;
    Handle<Component> PerformanceAudioOutput;
    Handle<MeshRenderer> performanceVideoRenderer;
    Handle<MeshRenderer> saberVideoRenderer;
    Handle<MeshRenderer> textureVideoRenderer;
    std::unique_ptr<SoundfontSynth> midiStreamPlayer;

    // --- per-key state, allocated at creation
    std::vector<KeyNoteState> MIDIOnOffArray;
    std::vector<KeyNoteState> NotesOnOffArray;
    std::vector<int> KeyboardOnOffArray;
    std::vector<int> KeyboardRandomChannelArray;
    int RandomChannelSeed = 0;
    std::vector<float> AveragesArray;
    std::vector<float> ColorPercentIntensities;
    std::vector<float> lastSixFrames;
    std::vector<std::vector<float>> AveragesHistoryList;
    std::vector<std::vector<float>> NoteCountList;
    std::vector<Color> BackgroundColorHistoryList;
    std::vector<Color> DynamicColorHistoryList;
    bool sustainPedalOn = false;
    int numNotes = 0;
    float noteCountAge = 3;
    int numNotesLimit = 1000;
    std::vector<float> countedNoteReceivedTimes_;  // per key: TimeReceived of the onset last counted

    // --- event hubs
    std::shared_ptr<MidiEventHub> midiEvents;
    // The MIDI device kit of live input and output; made by the start-up routine unless set first.
    std::unique_ptr<MidiDeviceKit> midiDeviceKit;
    std::unique_ptr<MidiDeviceEvents> externalMidiEvents;
    std::vector<DelayedMidiEvent> DelayedNoteEvents;
    std::vector<DelayedMidiEvent> DelayedSustainEvents;

    // --- devices and ports (the selected input names are settings of MIDIControlSettings)
    std::vector<ScrollerRowData> MIDIInputs;
    std::vector<ScrollerRowData> AudioInputs;
    std::vector<ScrollerRowData> VideoInputs;
    int selectedMIDIInput = -1;
    int selectedAudioInput = -1;
    int selectedVideoInput = -1;
    int VirtualPortIndex = -1;
    int OutPortIndex = -1;
    std::string ChannelOutDeviceName = "USB Midi  USB Midi";
    bool ArduinoStarted = false;

    // --- media library lists
    std::vector<ScrollerRowData> MIDIFiles;
    std::vector<ScrollerRowData> audioFiles;
    std::vector<ScrollerRowData> videoFiles;
    std::vector<ScrollerRowData> saberVideoFiles;
    std::vector<ScrollerRowData> noteTextureFiles;
    std::vector<ScrollerRowData> soundfontFiles;
    std::vector<ScrollerRowData> backgroundFiles;
    std::vector<std::string> SampleMIDINames;
    std::vector<std::string> SampleAudioNames;
    std::vector<std::string> SampleVideoNames;
    std::vector<std::string> SampleSoundfontNames;
    std::vector<std::string> SampleSaberVideoNames;
    std::vector<std::string> SampleNoteTextureNames;

    // --- recording
    std::shared_ptr<MidiEventCollection> MIDIRecordingEventCollection;
    float recordingStartTime = 0;
    float timeRecordingStarted = 0;
    std::string audioRecordingPath;
    // Why the last audio recording's WAV could not be written ("" when it was, or none was made).
    std::string audioRecordingFailure;
    // Why the last recording holds no MIDI or no audio, in the user's words ("" when it holds some):
    // set when the recording stops.
    std::string MIDIRecordingMissing;
    std::string audioRecordingMissing;
    bool audioRecordingBufferReceived = false;
    bool hasMicrophonePermissionInfo = false;
    bool requestingMicrophonePermission = false;
    bool microphonePermissionGranted = false;
    bool audioRecordingStartComplete = false;
    bool UpdatingAudioInputs = false;

    // --- render range
    float trackRenderStartTime = 0;
    float trackRenderEndTime = 0;
    float trackRenderDuration = 0;

    // --- video-to-audio conversion
    std::shared_ptr<AudioClip> ConvertedVideoAudioClip;
    std::vector<Handle<GameObject>> FFMpegObjects;
    bool FFMpegCompleted = false;
    bool FFMpegSuccessful = false;

    // --- creation, the frame and the physics step
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void InitializeArrays();
    // The start-up routine; the scene start-up waits until MIDIControlStarted.
    Routine StartMIDIControl();
    void UpdateTime();
    void UpdateAnimation();

    // --- track clock, start, stop and end (MIDIControlTrack.cpp)
    float TrackTimeFromSequencerTime(float t);
    float SequencerTimeFromTrackTime(float t);
    float GetMainSequencerPRTime();
    float GetPianoRollSequencerTime();
    float GetTimeDiff(float t);
    void SetTrackLength();
    void UpdateTrackTime();
    Routine StartTrack();
    void StopTrack();
    void TrackFinished(bool forceWrap);
    // Whether the track time stands at the end of the track, where a start begins again from 0.
    bool AtTrackEnd() const;
    // Makes the scheme of the main sequencer's time the active one.
    void CheckColorSaveTime();
    Routine UpdateTempo();
    void OnTempoChange(float bpm);
    // time / length, or 0 when the length is 0 or not a number.
    static float RelativeTrackPosition(double time, double length);

    // --- seeking (MIDIControlSeek.cpp). The seek's target is the current trackTime; the caller
    // starts the returned routine. Only the newest of overlapping seeks finishes.
    Routine SeekToTrackTime(bool disableLogging, bool seekVideo, bool RestoreSelection, bool OptimizedRedraw,
                            bool SpeedRedraw, bool ResetSynth);
    // A seek at the current time that leaves the videos where they are.
    void RedrawVisuals(bool RestoreSelection, bool OptimizedRedraw, bool SpeedRedraw, bool ResetSynth);
    // The playback sliders and time labels of the open panels follow trackTime.
    void UpdateTimeLabels();

    // --- loading a track (MIDIControlLoad.cpp)
    Routine LoadTrack(bool keepTrackTime);
    void LoadMIDI(bool disableLogging, bool seek, bool ResetSynth);
    void UpdateNumberOfTracks();
    // The track load reads MIDI files from this size on on a worker thread while frames go on,
    // and shows its progress; LoadMIDI always reads at once.
    static inline std::uintmax_t offFrameLoadBytes = 256 * 1024;
    // The share of an off-frame MIDI read done (0..1); -1 while none runs.
    float MIDILoadProgress() const;
    Handle<::LoadProgressIndicator> loadProgressIndicator;

    // --- the audio track, and the video steps the clock and the load use (MIDIControlMedia.cpp)
    Routine LoadTrackAudio();
    Routine LoadTrackVideo();
    Routine GetAudioClip(std::string path, AudioType type);
    Routine GetSampleAudioClip(std::string path, AudioType type);
    void CheckStartAudio();
    double GetAudioStartTime();
    double GetAudioCurrentTime();
    double GetVideoStartTime();
    float GetCurrentVideoTime();
    double GetVideoLength();
    double GetVideoFramerate();

    // --- the audio the renderer and the sync panel take (MIDIControlAudioTrack.cpp)
    // True when neither the synthesiser, the audio track nor the video's sound is on.
    bool NoAudioEnabled();
    // Interleaved values of the clip from start to end seconds; a negative start gives leading silence.
    static std::vector<float> GetSamplesFromClip(const AudioClip& clip, float start, float end);
    // The clip at another sample rate, each output sample the mean of the input samples it covers;
    // the clip itself when it already has that rate or is neither mono nor stereo.
    static std::shared_ptr<AudioClip> SetSampleRate(const std::shared_ptr<AudioClip>& clip, int frequency);
    // Extracts the audio of a video file into ConvertedVideoAudioClip with the media converter.
    Routine ConvertVideoToWav(std::string VideoPath, float StartTime, float EndTime);

    // --- media library folders (MIDIControlLibrary.cpp)
    void ReadMIDIDirectory();
    void ReadAudioDirectory();
    void ReadVideoDirectory();
    void ReadSaberVideoDirectory();
    void ReadNoteTextureDirectory();
    void ReadSoundfontDirectory();
    void ReadBackgroundDirectory();
    void ReadSampleMIDIDirectory();
    void ReadSampleAudioDirectory();
    void ReadSampleVideoDirectory();
    void ReadSampleSaberVideoDirectory();
    void ReadSampleNoteTextureDirectory();
    void ReadSampleSoundfontDirectory();
    void ReloadFiles();
    // Full path of the current piece's MIDI file.
    std::string GetMIDIPath();
    // A piece's MIDI, audio and video files that are the library's own (not samples), in that
    // order, each with whether the library holds it.
    struct LibraryFile {
        std::string name;
        bool present = false;
    };
    std::vector<LibraryFile> OwnFilesOf(const TonelumePiece& piece) const;
    std::string GetPerformanceVideoPath();
    std::string GetSaberVideoPath();
    std::string GetTextureVideoPath();
    bool VideoStreamingAssetExists();
    bool SaberStreamingAssetExists();
    bool TextureStreamingAssetExists();
    // Full path of the packaged sample SoundFont listed under `name` in SampleSoundfontNames, or ""
    // when there is none. The packaged samples are SoundFonts the system installs: "grand piano.sf2"
    // is TimGM6mb.sf2.
    std::string GetSampleSoundfontFile(const std::string& name);

    // --- note road (MIDIControlNoteRoad.cpp)
    // (Re)connects the sequencers to the event hub: "pianoRollNotes" only in the piano-roll
    // directions, "mainTrack" always; the handlers are bound once for the run.
    void InitializeMIDIEvents();
    void CustomNoteOnHandler(const EventPtr<NoteOnEvent>& note, const std::string& sequencerId, int track,
                             bool fromSeek, int eventIndex);
    void CustomControlChangeEventHandler(const EventPtr<ControlChangeEvent>& event, const std::string& sequencerId,
                                         int track, bool flag);
    void CustomPitchWheelEventHandler(const EventPtr<PitchWheelChangeEvent>& event, const std::string& sequencerId,
                                      int track, bool flag);
    // The sink of every note the system sounds or shows. A duration or startTime of -1 means none
    // is given; noteOnEvent may be empty.
    void MIDINoteReceived(float command, float key, float velocity, int track, bool fromSeek, float live,
                          float duration, float startTime, bool mouseNote, bool editorNote,
                          const EventPtr<NoteOnEvent>& noteOnEvent, bool forceSound);
    // Once per frame, in this order: merge the incoming key states into the displayed ones, then
    // show them on the keyboard.
    void UpdateNoteStates();
    void ShowNotesOnKeyboard();
    // For a still picture, where no frame runs those passes: the keyboard brought to the key
    // states at once, as the frames would.
    void SettleKeyboard();
    void ClearMIDIArrays();
    // 1 to RandomNumberOfChannels for a value in [0, 1].
    int RandomChannelFromValue(float value);

    // --- synthesiser and SoundFonts (MIDIControlSynth.cpp)
    // The path SetSoundfontPath chose for the SoundFont to load.
    std::string soundfontFilePath;
    // Counts SoundFont requests; a load that finds it moved on leaves the outcome to the newer one.
    int soundfontRequest = 0;
    // Sends a note-on (velocity > 0) or note-off for a key index when the gates let it through.
    void CheckAndPlaySynthNote(int key, float velocity, float live, bool forceSound);
    // The event CheckAndPlaySynthNote sends: velocity boosted, clamped to 1..127 and truncated.
    SynthEvent SynthNoteEvent(int key, float velocity) const;
    void SetSustainFromTrack();
    void SetSynthSustain(bool on, int value);
    // The piece's sustain-pedal value in force at a tick of the main sequencer.
    int GetSustainAtTicks(double ticks);
    Routine SetSoundfont(std::string soundfontName);
    void SetSoundfontPath();
    void UpdateSynthReverb();
    void SetVolume();
    void ClearSynth();
    // The SoundFont button of the open MIDI settings panel shows MIDISound.
    void ShowSoundfontName();
    // Tells the user that a SoundFont did not load and the sample is used instead.
    void SoundfontFailedAlert(const std::string& soundfontName, const std::string& error);

    // --- live MIDI input and output devices (MIDIControlDevices.cpp)
    float lastSoftPedalTime = 0;  // real time of the last soft-pedal press acted on
    void KeyboardNoteOnHandler(int note, int velocity, int channel);
    void KeyboardNoteOffHandler(int note, int velocity, int channel);
    void ReceiveNoteOff(int note, int velocity, int channel);
    void KeyboardControllerEvent(int controller, int value, int channel);
    void KeyboardPedalOnHandler(int controller, int value, int channel);
    void SoftPedalHandler(int controller, int value, int channel);
    void DeviceDisconnected(const std::string& deviceName);
    // For a synthesiser kit's own keyboard input; nothing binds them.
    void KeyboardControllerEventSynthKit(int controller, int value, int channel);
    void KeyboardPedalOn(int value, int channel);
    void KeyboardPedalOff(int value, int channel);
    void KeyboardPedalOffHandler(int pedal, int value, int channel);
    void LogDelayedNoteEvent(float note, float value);
    void LogDelayedSustainEvent(float value);
    // Replays the queued live notes and pedal values older than LiveMIDIDelay.
    void ReadDelayedEvents();
    void UpdateMIDIInputs();
    void SelectMIDIInput();
    void MIDIInputScrollerAction(int row);
    // The recording inputs (MIDIControlRecordInputs.cpp): audio inputs are the capture devices,
    // video inputs the cameras of CameraFramework; the names chosen are kept in the key-value store.
    Routine UpdateAudioInputs();
    void SelectAudioInput();
    void AudioInputScrollerAction(int row);
    void UpdateVideoInputs();
    void SelectVideoInput();
    void VideoInputScrollerAction(int row);
    // Refreshes the input lists; initialUpdate also selects the stored inputs again.
    Routine UpdateInputs(bool initialUpdate);
    void UseMIDIJackUpdate();
    void SetRandomChannelForPitch(int key);
    void ForwardRandomChannelNote(const EventPtr<NoteOnEvent>& event, int channel);

    // --- dynamic colour (DynamicColor.cpp)
    int averagesFrameCounter = 0;            // frames in the window being accumulated, 0 to 9
    std::vector<float> dynamicColorWeights;  // the 13 mixing weights of the last frame
    float dynamicHue = 0;                    // 0 to 1; also the last hue read from the pitch wheel
    void UpdateDynamicColorAverages();
    void processDynamicColor();
    void DynamicHueFromPitchWheel(const PitchWheelChangeEvent& event, const std::string& sequencerId);
    void ColorizeBackground();
    // Sends dynamicHue as a pitch bend on channel 1 to the output at VirtualPortIndex, when set.
    void SendVirtualDynamicColorOut();
    // One step of at most 0.002 from hue towards target, the short way round the hue circle.
    static float StepHueTowards(float hue, float target);

    // --- light output (LightOutput.cpp)
    std::unique_ptr<SerialPort> lightOutputPort;
    bool IsUpdatingArduinoColor = false;
    float lightSendTimer = 0;
    Routine StartArduino();
    void UpdateArduinoColorMode();
    void UpdateArduinoColors();
    void SendDynamicColorToArduino();
    Routine WriteIntToArduino(uint32_t value);
    // Red and green trade places; the hue-swapped colour as 0xRRGGBB.
    static uint32_t ColorToPackedColor(Color colour);

    // What the settings dispatcher, the preferences load and this hub call of Parts still to come;
    // they do nothing until their subsystems land.
    void ClearDynamicColorHistory() { DynamicColorHistoryList.clear(); }
    // Counts the note onsets of the last noteCountAge seconds (at most numNotesLimit) into numNotes,
    // keeping per frame the onsets of each pitch class in NoteCountList.
    void CountNotes();
    // The built-in video player is never forced.
    bool OverrideToBuiltinVideo() { return false; }

    // --- the video layers' players and loads (MIDIControlVideos.cpp)
    // Makes the performance layer's players; the hub's start-up registers their events.
    void CreateVideoPlayers();
    // The built-in performance player's events (the hub's start-up registers them once).
    void RegisterVideoPlayerEvents();
    // The one place every video layer's clock runs (performance, saber, note texture, background,
    // on both back ends), live and in a render, where the layers stand at speed 0 and the frame
    // step moves them; then each layer shows its new picture.
    void UpdateVideoPlayers();
    // Starts the first pending built-in-player load, at most one per frame.
    void LoadVideos();
    Routine LoadVideo();
    Routine ExtraPreparePerformanceVideo(float request);
    Routine LoadAVProVideo(std::string fileName, std::shared_ptr<VideoPlayer> mediaPlayer);
    void OnPerformanceMediaPlayerEvent(VideoPlayer* mediaPlayer, const std::string& eventType, int errorCode);
    void VideoFrameReady(int64_t frame);
    void VideoSeekCompleted();
    void VideoStarted();
    void UpdateVideoSound();
    void TurnOnVideo();
    Routine SwitchVideoFrameworks(bool OnlyPerformance, bool ForceBuiltin);
    void SetRendererColor(const Handle<MeshRenderer>& renderer, Color color);
    void SetPerformanceVideoOpacity(float alpha);
    // True when the media-player back end is in use: its pictures arrive upside down in GL.
    bool FlipVideo();
    void PauseVideosBeforeSeek();
    void StartVideosAfterSeek();
    // Texture-identity probes of a player's current picture.
    bool HasNewFrame(uintptr_t previousHandle, VideoPlayer* mediaPlayer);
    uintptr_t PointIntPtr(uintptr_t previousHandle, VideoPlayer* mediaPlayer);
    // Track time to video time and the frame-accurate seeks (MIDIControlVideoSync.cpp).
    float GetVideoTime();
    double GetVideoFrameLength();
    Routine SeekPerformanceVideoTime(int videoSeekFrameBuffer, bool forcePlay, bool OverrideRequestCheck);
    Routine NextVideoFrame();
    void SeekToFrameRelativeAVPro(VideoPlayer* mediaPlayer, int frames);
    // Live recording (MIDIControlRecording.cpp).
    std::unique_ptr<AudioCapture> audioRecordingDevice;
    Routine CheckInputConnectionsForRecording();
    Routine StartAudioRecording();
    void StartMIDIRecording();
    void StopMIDIRecording();
    void StopAudioRecording();
    void ExportAudioWAV(const std::shared_ptr<AudioClip>& clip, const std::string& fileName);
    float GetRecordingSeconds();
    void StartRecordingAnywayAction();
    void OpenInputSettingsAction();
    void RequestMicrophonePermission();
    // Stand-in capture devices deliver their samples with the frames.
    void UpdateAudioRecording();
    // The local time as " MM-dd HH.mm.ss", the suffix of recordings' names.
    static std::string RecordingDateSuffix();
    static std::string PlannedAudioRecordingName();
    // The scene object name that tells the media players' layers apart.
    std::string MediaPlayerObjectName(VideoPlayer* mediaPlayer);
    // The performance video's sound source is switched on (its sound is heard).
    bool videoAudioSourceEnabled = false;
    // The performance video is portrait and drawn turned by 90 degrees.
    bool ForceRotateVideo = false;
    // The saber's media player reported an error during its load.
    bool saberMediaLoadFailed = false;

  private:
    // The off-frame MIDI read (MIDIControlLoad.cpp).
    struct MidiReadJob;
    bool ReadsMIDIOffFrame();
    Routine LoadMIDIOffFrame();
    std::string BeginMIDILoad(bool disableLogging);
    void FinishMIDILoad(bool seek, bool ResetSynth);
    std::shared_ptr<MidiReadJob> midiRead_;
    int midiReadSerial_ = 0;
    // Why the last MIDI read failed, in words ("" when it did not); a piece's load tells the user.
    std::string midiReadFailure_;
    void FailMIDILoad(const std::exception& error);
    void TellMIDIReadFailure();
    bool audioRecordingOpened_ = false;  // this recording's audio start opened the device
    bool recordingMIDIInputFound_ = false;  // the input check found the chosen MIDI device
    std::string audioRecordingInput_;       // the device this recording's audio start took
    // Live input (MIDIControlDevices.cpp).
    int64_t RecordingTick() const;
    void AddToRecording(const MidiEventPtr& event);
    void RecordController(int controller, int value);
    void ApplyLiveSustain(int value);
    EventPtr<NoteOnEvent> MakeLiveNoteEvent(int note, int velocity, int channel);
    bool softPedalActedOn_ = false;
    int DynamicColorFramerate() const;
    Color BackgroundColorFromNotes();
    // Light output (LightOutput.cpp).
    void WriteLightMessage(uint32_t value);
    std::vector<uint32_t> LightTable(uint32_t modeCode);
    Routine SendLightTable(uint32_t modeCode, const char* name);
    void StartLightTable(uint32_t modeCode);
    int lightTableRequest_ = 0;
    bool SeekSuperseded(int localSeekRequest) const;
    // The MIDI side of a seek; false when a newer seek took over on the way.
    bool PositionMIDIForSeek(int localSeekRequest, bool RestoreSelection, bool OptimizedRedraw, bool SpeedRedraw,
                             bool ResetSynth);
    bool CorrectNotesOnScreen(int localSeekRequest, bool SpeedRedraw);
    // The notes a seek found in view and has still to draw, the nearest to the track time last.
    std::vector<EventPtr<NoteOnEvent>> seekNotesToDraw_;
    // Draws notes of seekNotesToDraw_, nearest to the track time first, until `budgetSeconds` pass
    // (every one when negative); true when none is left.
    bool DrawSeekNotes(double budgetSeconds);
    // The events whose seek flags (Scheduled, Drawn) a seek set, so the next seek clears only those.
    std::vector<EventPtr<NoteOnEvent>> seekFlagged_;
    bool seekFlagsListed_ = false;
    Routine DecodeAudioClip(std::string path, AudioType type, const char* failure);
    void WireSceneReferences();
    void CreateSequencers();
    void ConnectOutputDevice();
    bool trackEndHandled_ = false;  // the end of the loaded MIDI piece has been acted on
    // After the main sequencer has finished, the track time runs on real time to the track's
    // length: from `tailStartTime_` at real time `tailStartedAt_`. Left by a seek and a load.
    bool inTrackTail_ = false;
    double tailStartedAt_ = 0;
    float tailStartTime_ = 0;
    void StartTailClock();
    // Stops playback with the clock at the track's end.
    void StopAtTrackEnd();
};
