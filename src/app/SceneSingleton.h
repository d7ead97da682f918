#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "library/TonelumePiece.h"
#include "platform/render/math.h"
#include "platform/core/scene.h"
#include "platform/render/view_state.h"
#include "settings/ColorSaveRecord.h"
#include "settings/SettingsCatalogue.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/shell/ScrollerRowData.h"
#include "visuals/notes/NoteColorMath.h"

class AudioClip;
struct ActivatedFile;
struct BackendResult;
class MIDIControl;
class UIManager;
class NoteAnimation;
class KeyboardAnimation;
class ParticleAnimation;
class NoteOperations;
class Preferences;
class VideoRenderer;
class Camera;
class PostProcessVolume;
class ReflectionProbe;

using ScreenSizeChangeHandler = std::function<void(int width, int height)>;

// Subscribers to screen-size changes. Subscribing and unsubscribing swap the whole list atomically,
// so a subscription made from another thread is never lost; raising happens on the main thread.
class ScreenSizeChangeEvent {
  public:
    ScreenSizeChangeEvent();
    // Returns the subscription's id for Unsubscribe.
    int Subscribe(ScreenSizeChangeHandler handler);
    void Unsubscribe(int id);
    bool HasSubscribers() const;
    void Invoke(int width, int height) const;

  private:
    struct Entry {
        int id;
        ScreenSizeChangeHandler handler;
    };
    using List = std::vector<Entry>;
    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<int> nextId_{1};
};

// The scene-wide state object: every live setting value, the references to the other managers, the
// run flags, the library position, the view geometry, the timed colour schemes and the settings undo
// history. Setting fields come from the settings list; the rest are declared here.
class SceneSingleton : public Component {
  public:
    static inline Handle<SceneSingleton> Instance;

    // Live settings with their start values.
#define TL_LIVE_FIELD_SCENE(name, type, def, start) type name = TL_PICK(def, start);
#define TL_LIVE_FIELD_SCENE_P TL_LIVE_FIELD_SCENE
#define TL_LIVE_FIELD_SCENE_ENUM(name, type, def, start) type name = start;
#define TL_LIVE_FIELD_MEDIA(...)
#define TL_LIVE_FIELD_MEDIA_P(...)
#define TL_LIVE_FIELD_PIECE_ONLY(...)
#define TL_LIVE_FIELD_RECORD(...)
#define X(home, name, type, def, start, order, pieceDef) TL_LIVE_FIELD_##home(name, type, def, start)
#include "settings/SettingsCatalogue.inc"
#undef X

    // The live setting fields by name.
    static const FieldTable<SceneSingleton>& Fields();

    // References set when the scene is built.
    Handle<::MIDIControl> MIDIControl;
    Handle<::UIManager> UIManager;
    Handle<::NoteAnimation> NoteAnimation;
    Handle<::KeyboardAnimation> KeyboardAnimation;
    Handle<::ParticleAnimation> ParticleAnimation;
    Handle<::NoteOperations> NoteOperations;
    Handle<::Preferences> Preferences;
    Handle<GameObject> ReflectorProbeObject;
    Handle<Camera> mainCamera;
    Handle<Camera> overlayCamera;
    std::shared_ptr<RendererData> UniversalRenderDataMain;
    std::shared_ptr<RendererData> UniversalRenderDataBloom;
    Handle<PostProcessVolume> PostProcessingVolume;
    Handle<::ReflectionProbe> ReflectionProbe;
    Handle<::VideoRenderer> videoCaptureCam;
    Handle<GameObject> AppRater;

    // Note, saber and keyboard gradients over 0..1, rebuilt from the gradient colours.
    notecolor::Gradient gradient, SaberGradient, KeyboardGradient;

    // Run flags.
    bool sceneInitialized = false;
    // Set while the scene is shutting down: routines that would build objects give up.
    bool stop = false;
    bool keyboardReady = false;
    bool firstRun = true;
    bool visualizationPlaying = true;
    bool VisualizationWasPlaying = true;
    bool playing = false;
    bool wasPlaying = false;
    bool continuePlayingStored = false;
    // Counts piece changes: an older change that finds a newer one stops at its next step.
    int pieceChangeRequest = 0;
    bool pieceChangeWaiting = false;  // a change waits for its load
    bool isRecording = false;
    bool RecordVideo = false;
    bool videoMicEnabled = false;
    bool isCreatingVideo = false;
    bool isRenderingVideo = false;
    bool isRenderingAudio = false;
    bool recordCanceled = false;
    bool MIDIEditingOn = false;
    bool SyncerOpen = false;
    bool AddNotesOn = false;
    bool ClickCreatesNote = true;
    bool pianoRollMode = true;
    bool VFXEmittersOn = false;
    bool PerlinTurbulenceOn = true;
    bool KeyboardSaberTurningOn = true;
    bool PerformanceVideoOn = true;
    bool VideoRendererEnabled = true;
    bool CameraViewOn = false;

    // Playback back ends chosen at creation.
    bool AVProVideoAllowed = true;
    bool UseTextureFrameCount = false;
    bool UseAVProSeekCompleted = false;
    bool UseAVProCamera = false;

    // Switches of the build; code never changes them. The light-output build is CMake's
    // TONELUME_LIGHT_OUTPUT.
    bool IsArduinoBuild = TONELUME_LIGHT_OUTPUT;
    bool Keyboard3DOn = false;
    bool VFXSaberOn = false;
    bool RecordDynamicColor = false;
    bool readDynamicColorFromPitchWheel = false;
    bool LightsAboveAndBelow = false;
    bool LimitDynamicSaturation = false;
    bool RandomChannelOut = false;
    bool exportAudioWav = false;
    bool screenshotBuild = false;
    bool TutorialVideoBuild = false;
    float PianoRollBuffer = 0;
    float RenderEndPadding = 0;

    // Library lists and selection.
    std::vector<ScrollerRowData> saveFilesList;
    std::vector<std::string> sampleSaveFiles;
    std::vector<ScrollerRowData> pieceNamesList;
    std::vector<TonelumePiece> piecesList;
    int selectedSaveIndex = 0;
    int selectedPieceIndex = 0;
    std::string BackgroundFile;

    // View geometry and timing, in the orthographic cameras' world units.
    float sceneWidth = 17.7f;
    float sceneHeight = 10;
    float VisualizationAspectRatio = 1.7777f;
    float scalerForKeyboardWidth = 1;
    float cameraSizeScaler = 1;
    float animationWidth = 17.7f;
    float animationHeight = 10;
    float animationAspect = 1;
    float keyboardWidth = 4;
    float keyboardHeight = 4;
    float physicalAnimationSpeed = 2;
    float animationSpeedFactor = 1.5f;
    float pianoRollDelay = 0;
    float PianoRollDistanceBuffer = 3;
    float EditorZoom = -1;
    float MaxEditorSpeed = 10;
    float EditorInterfacePosition = 1;
    float SettingsPanelWidth = 560;
    float SettingsPanelRightWidth = 50;
    Vector2 lastScreenSize{0, 0};
    float BarLineWidthConstant = 0.15f;
    float FireScale = 0.3f;
    float videoAudioRenderTimeOffset = -0.1f;

    // Colours that are not settings.
    Color dynamicColor = Color::HSVToRGB(0.4f, 1, 1);
    float colorDarknessFactor = 1;
    std::vector<ColorSaveRecord> ColorSaves;
    int ColorSaveActiveIndex = 0;

    // Media loading and synchronisation.
    float VideoLoadRequest = 0;
    int SaberLoadRequest = 0;
    int TextureLoadRequest = 0;
    float BackgroundLoadRequest = 0;
    bool LoadVideoBuiltin = false;
    bool LoadSaberBuiltin = false;
    bool LoadTextureBuiltin = false;
    bool LoadBackgroundBuiltin = false;
    std::shared_ptr<AudioClip> VideoWaveformClip;
    FloatArray VideoWaveformSamples;
    FloatArray AudioWaveformSamples;
    float videoTimeSmallOffset = 0;
    float videoTimeLargeOffset = 0;
    float audioTimeSmallOffset = 0;
    float audioTimeLargeOffset = 0;

    // Render values.
    int videoWidth = 1920;
    int videoHeight = 1080;
    int VideoBitrate = 5909760;
    float currentFramerate = 30;
    bool renderAudioFirst = true;
    float saberPlaybackSpeed = 1;
    float particleSimulationSpeed = 1;
    float screenshotAspect = 1.7777778f;
    std::vector<std::string> VideoCodecsMac = {"H264", "HEVC", "422", "4444"};
    std::vector<std::string> VideoCodecsWindows = {"H264", "HEVC", "Lagarith", "MagicYUV"};
    std::vector<std::string> AudioCodecsMac = {"AAC", "LPCM"};
    std::vector<std::string> AudioCodecsWindows = {"AAC", "LPCM"};
    std::vector<std::string> RenderExtensionsMac = {".mov", ".mp4"};
    std::vector<std::string> RenderExtensionsWindows = {".mp4", ".avi"};

    // Version, review and update notice.
    std::string appVersion;
    std::string mostRecentVersion;
    bool updateAvailable = false;
    std::vector<ScrollerRowData> versionInformation;
    int RenderedVideos = 0;
    bool hasAskedForReview = false;
    // Configuration of the hosted services and web pages; left empty, nothing is asked or opened.
    std::string BackendApplicationId;
    std::string BackendServerAddress;
    std::string VersionListObjectId;
    std::string SupportPageURL;
    std::string AndroidStoreURL;

    // Other state.
    std::string PresetCategory = "note";
    TonelumeSettingsSave AppPreferences;
    std::vector<TonelumeSettingsSave> undoHistory;
    int undoHistoryIndex = 0;
    ::ScreenSizeChangeEvent ScreenSizeChangeEvent;

    SceneSingleton();
    ~SceneSingleton() override;

    // Creation step: the singleton step (a later copy destroys its own object).
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override { stop = true; }

    // The per-frame screen-size watch, given the screen's current size in pixels.
    void CheckScreenSize(int width, int height);
    virtual void RaiseScreenSizeChange(int width, int height);
    void OnScreenSizeChanged(int width, int height);

    // The video back end in effect: the setting, unless the media hub overrides it.
    bool GetUseAVProVideo();
    // Chooses the video back end by platform (phones: the built-in one; elsewhere left as it is).
    void FirstRunSetAVProVideo();
    void AppendLog(const std::string& text);

    // The preferences file: written with defaults on a first run, read, migrated, applied, written
    // back; then the old key-value settings are moved over and the view is set up.
    void LoadPreferences(bool loadSaberVideo, bool reloading);
    // The preferences file; a damaged one is read as far as it can be, copied aside and reported.
    TonelumeSettingsSave LoadPreferencesFile(const std::string& path, bool reloading);
    void HandlePlatformSpecificPrefs();

    // Settings undo history.
    void AddUndoState();
    void SliderEndDragAction();
    void UndoButtonAction();
    void RedoButtonAction();
    void LoadUndoState();
    void UpdateUndoState();
    // Control+Z undoes, Control+Shift+Z and Control+Y redo; not while C is held or a video is made.
    void CheckUndoShortcuts();

    // Save files and pieces (SceneSingletonPieces.cpp).
    // Preferences::SavePiecesXML with the active colour scheme written; false when the write failed.
    bool SavePiecesXML(bool updateCurrentPiece, bool updateColorSaves, bool tellAgain = false);
    void ChangeSaveFileTo(int saveIndex, int pieceIndex);
    // The piece list's rows from the pieces in memory.
    void ListPieceNames();
    void ParseCurrentPiece();
    void LoadSaveFiles();
    void LoadSampleSaveFiles();
    void LoadPiecesInSaveFile(bool suppressNewPiece);
    // Selects a piece of the open save file across frames; the caller starts the routine.
    Routine ChangePieceTo(int pieceIndex, bool continuePlaying);
    // The piece (its Identity) whose colour and point arrays the live ones came from.
    uint64_t livePieceArrays = 0;
    // Pieces save files that could not be read this run, each with the document of the pieces kept
    // from it: such a file is written only once the pieces differ, and copied aside first.
    std::vector<std::pair<std::string, std::string>> unreadableSaveFiles;
    // Tells the user about one of their files in the alert window.
    void ShowFileNotice(const std::string& title, const std::string& body);
    // Names the pieces of the open save file whose own files the library does not hold (a save
    // brought from another data folder), once a run for each save file.
    void TellMissingPieceFiles();
    std::vector<std::string> savesToldMissingFiles;
    // Tells the user, once a run, that the data folder cannot be written (a full disk, a read-only
    // folder), in the words of FileFailureWords; later failures are only logged, unless `again`.
    void ReportWriteFailure(const std::exception& error, bool again = false);
    bool writeFailureReported = false;
    // The save a piece's load makes: what it writes follows from the file, so it is no change of the user's.
    bool savingLoadedPiece = false;
    // Notices raised while the program starts wait for its windows, so the welcome never covers them.
    std::vector<std::pair<std::string, std::string>> heldFileNotices;
    bool holdFileNotices = false;  // set while the start-up runs
    void ShowHeldFileNotices();
    // Notices show one at a time, each after the OK of the one before; a file opened with the
    // program waits for them, so its import alert never hides one.
    std::vector<std::pair<std::string, std::string>> queuedFileNotices;
    std::vector<std::string> filesAwaitingNotices;  // paths, in the order they came
    // Files opened together (a file manager's selection) are imported one at a time: each waits
    // until the alert window of the one before has closed, so every file's alert is seen.
    bool AlertWindowOpen() const;
    Routine ImportOpenedFilesInTurn();
    bool importingOpenedFiles = false;
    std::string fileNoticeShown;  // the title of the notice on screen, "" for none
    bool FileNoticeOnScreen() const;
    void ShowNextFileNotice();

    // View set-up: fits the scene, cameras and letterbox to the window and the chosen output.
    void SetAspect(bool forRender, bool keepKeyboardLayout, bool panelHidden);
    bool GetMinimized();
    void SetVideoResolution();
    void SetBloom(float factor);
    void SetQualityLevel();
    void SetFramerate();
    void SwitchResolution();
    // The window size a resolution choice stands for ({0, 0}: full screen).
    static std::pair<int, int> ResolutionSize(const std::string& resolution);
    // The choice the window's real size is ("720p", "1080p", "fullscreen"), or "" when it is none
    // of them (a size the window manager or the user gave it).
    static std::string ShownResolution();
    void SetPhysicalAnimationSpeed();

    // Timed colour schemes.
    ColorSaveRecord CreateColorSave();
    void ChangeColorSave();
    // Rebuilds ColorSaves from the scheme arrays of a piece or a settings record.
    void RebuildColorSaves(const TonelumePiece& piece);
    void RebuildColorSaves(const TonelumeSettingsSave& save);
    // Rows of hue, saturation, value and alpha; a row of fewer than four numbers throws.
    static ColorArray FloatToColorArray(const FloatRows& rows);
    static ColorRows FloatStagToColorArray(const std::vector<FloatRows>& lists);

    // Start-up (SceneSingletonStartup.cpp): the rest of the creation step, the routine of four
    // steps across frames, and the library seeding it runs.
    void CreationStep();
    Routine StartUp();
    void CreateLibraryDirectories();
    void InitializeColorArrays();
    void CopySampleFiles();
    void CopySampleSave();
    void DeleteOldRenderFiles();
    bool IsMIDIControlStarted();
    bool IsKeyboardReady();
    void HandleFileActivated(const ActivatedFile& file);
    void InitializeInternetReachabilityVerifier();
    void OnNetStatusChanged(const std::string& status, const std::string& lastError);
    // Longest wait of start-up for the media hub and for the keyboard, in seconds of wall-clock
    // time (they wait on platform services, which run in real time whatever the frame clock says).
    static inline double StartUpWaitLimit = 30;

    // Review prompt and update notice (SceneSingletonReview.cpp).
    void CheckForReview();
    void CloseReviewButtonAction();
    void SuggestionButtonAction();
    void ReviewButtonAction();
    void CloseReviewPrompt();
    void OpenSuggestionPage();
    void OpenStoreReview();
    Routine UpdateVersionList();
    // What a version list gives: its rows in list order, whether a listed version is above the
    // running one, and whether it was read to its end (only then is the notice considered).
    struct VersionListParse {
        std::vector<ScrollerRowData> rows;
        bool updateAvailable = false;
        bool complete = false;
    };
    // Reads the answer of the version query; runs on the query's worker thread and touches nothing.
    static VersionListParse ParseVersionList(const BackendResult& request, const std::string& runningVersion);
    void ShowUpdateNotice();

  private:
    bool restoringUndoState_ = false;  // while an undo or redo step applies its snapshot
};
