#pragma once
// The media hub: the three sequencer clocks, the track time every visual layer follows, the
// synthesiser and the piece's audio and video, live MIDI, the per-key state and the media library
// lists; and the order of the per-frame and per-physics-step work of the whole scene.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/color.h"
#include "platform/midi_devices.h"
#include "platform/scene.h"
#include "platform/synth.h"
#include "platform/video.h"
#include "playback/KeyNoteState.h"
#include "playback/MidiEventHub.h"
#include "playback/MusicInterface.h"
#include "settings/MIDIControlSettings.h"
#include "ui/shell/ScrollerRowData.h"

class MidiSequencer;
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
    bool audioRecordingBufferReceived = false;
    bool hasMicrophonePermissionInfo = false;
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

    // What the settings dispatcher, the preferences load and this hub call of Parts still to come;
    // they do nothing until their subsystems land.
    void UpdateArduinoColors() {}
    void UpdateArduinoColorMode() {}
    void ClearDynamicColorHistory() { DynamicColorHistoryList.clear(); }
    Routine SeekPerformanceVideoTime(int /*videoSeekFrameBuffer*/, bool /*forcePlay*/,
                                     bool /*OverrideRequestCheck*/) {
        co_return;
    }
    void StartVideosAfterSeek() {}
    void UseMIDIJackUpdate() {}
    void ColorizeBackground() {}
    void CountNotes() {}
    void UpdateDynamicColorAverages() {}
    void processDynamicColor() {}
    void ReadDelayedEvents() {}
    void UpdateMIDIInputs() {}
    void KeyboardNoteOnHandler(int /*note*/, int /*velocity*/, int /*channel*/) {}
    void KeyboardNoteOffHandler(int /*note*/, int /*velocity*/, int /*channel*/) {}
    void KeyboardControllerEvent(int /*controller*/, int /*value*/, int /*channel*/) {}
    void KeyboardPedalOnHandler(int /*controller*/, int /*value*/, int /*channel*/) {}
    void SoftPedalHandler(int /*controller*/, int /*value*/, int /*channel*/) {}
    void DeviceDisconnected(const std::string& /*deviceName*/) {}
    Routine StartArduino() { co_return; }
    Routine LoadAVProVideo(std::string /*fileName*/, std::shared_ptr<VideoPlayer> /*mediaPlayer*/) { co_return; }
    void LoadVideos() {}
    void VideoSeekCompleted() {}
    void VideoFrameReady(int64_t /*frame*/) {}
    void VideoStarted() {}
    void OnPerformanceMediaPlayerEvent(const std::string& /*eventType*/) {}
    void SetRendererColor(const Handle<MeshRenderer>& /*renderer*/, Color /*color*/) {}
    // The built-in video player is never forced.
    bool OverrideToBuiltinVideo() { return false; }

  private:
    bool SeekSuperseded(int localSeekRequest) const;
    // The MIDI side of a seek; false when a newer seek took over on the way.
    bool PositionMIDIForSeek(int localSeekRequest, bool RestoreSelection, bool OptimizedRedraw, bool SpeedRedraw,
                             bool ResetSynth);
    bool CorrectNotesOnScreen(int localSeekRequest, bool SpeedRedraw);
    Routine DecodeAudioClip(std::string path, AudioType type, const char* failure);
    void WireSceneReferences();
    void CreateSequencers();
    void ConnectOutputDevice();
    bool trackEndHandled_ = false;  // the end of the loaded MIDI piece has been acted on
};
