#pragma once
// The window flow of the user interface and the shared modal windows.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/file_activation.h"
#include "platform/render/math.h"
#include "platform/core/scene.h"
#include "playback/SoundfontImport.h"
#include "ui/settings_panels/dynamic/SettingsPanelDefinitions.h"
#include "ui/shell/ScrollerRowData.h"
#include "visuals/notes/NoteSpelling.h"

class PostProcessVolume;
class RenderTexture;
struct Image;
class LiveCamera;
class SaveUI;
class PresetGallery;
class ResetSettings;
class Syncer;
class ModalWindowAlert;
class MIDISettingsClass;
class SettingsColor;
class CreateVideo;
class Canvas;
class CanvasScaler;
class Label;
class Renderer;
class SpriteRenderer;
class VideoPlayer;
class SettingsPanelClass;
class SettingsIndicator;
class Sprite;
class Button;
class Menu;
class DynamicSettingsPanelClass;
class SettingsVisual;
class SettingsPiece;
class SettingsPlayer;
class SettingsInput;
class SettingsAdvanced;
class NoteSettings;
class KeyboardSettings;
class LightSettings;
class ParticleSettings;
class AudioSettingsClass;
class VideoSettings;
class CameraSettings;
class BackgroundSettings;
class SaberSettings;
class GlowSettings;
class NoteTextureSettings;
class ModalWindowCheckboxAlert;
class ModalWindowRecordSettings;
class ModalWindowScrollSelection;
class ModalWindowTutorial;
class SpecialAlert;
struct ScrollerRowData;
enum class TextAnchor;
enum class TextureWrapMode;
enum class FilterMode;
class Texture;
class TonelumePiece;
class EditorButtons;
enum class CursorKind;
class ParticleSystem;
class InputField;
class Slider;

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
    Handle<::SettingsIndicator> SettingsIndicator;
    Handle<Component> HelpClass;
    bool SettingsPanelOpen = false;
    std::vector<float> framerateHistory;

    void UpdateCanvasScaler();
    void UpdateMIDIEditorInterface();
    void UpdateAspectGuide();
    // The note and saber colour textures, the keyboard gradient and the saber binding (UIManagerSaber.cpp).
    void SetOverlayColor();
    void SetKeyboardGradient(const std::vector<Color>& colors);
    // Every pitch colour replaced by its balanced colour (none while no piece is loaded).
    void BalanceColors();

    // Settings files: their folders (each ends in "/") and extension.
    std::string preferencesPath;
    std::string settingsSavePath;
    std::string PresetNotePath;
    std::string PresetParticlePath;
    std::string settingsSaveExtension = ".tlsettings";
    // VideoCropTop as it was before its latest change.
    float previousCropTop = 0;
    // Undo and redo buttons on screen; the settings panels that are open (empty while closed).
    std::vector<Handle<GameObject>> UndoButtons;
    std::vector<Handle<GameObject>> RedoButtons;
    Handle<::SaveUI> SaveUI;
    Handle<::PresetGallery> PresetGallery;
    Handle<::ResetSettings> ResetSettings;
    Handle<::Syncer> Syncer;
    Handle<::LiveCamera> LiveCamera;
    // The live camera: the one set on this manager, else the scene's own.
    ::LiveCamera* ActiveLiveCamera() const;
    // The MIDI settings panel while it is open.
    Handle<::MIDISettingsClass> MIDISettingsClass;

    // The SoundFont chooser and the SoundFont import (playback/MIDIControlSynth.cpp). The desktop
    // open-file dialog asked for is kept here until the file dialog lands.
    std::string OpenFileAsyncFunction;
    std::optional<OpenFileDialogRequest> openFileDialog;
    void MIDISoundButtonAction();
    // The SoundFont chosen in the open list window, "" when none is.
    std::string ChosenSoundfont();
    void SoundfontChooserDeleteAction();
    void SoundfontChooserConfirmAction();
    void AddSoundfontFile();
    void AddSoundfontFileAfterOpen(const std::string& path);

    // What the settings dispatcher and the preferences load call (ui/settings_panels/window/).
    // Queues one refresh of every open panel for the next frame; calls are not merged.
    void UpdateUIControls();
    void SetAllPanelControls();
    void NotesMasterSwitchAction();
    void ChangeKeyTo(const std::string& key);
    void ChangeQualityTo(const std::string& quality);
    void ChangeAccidentalsTo(const std::string& accidentals);
    void LightsMasterSwitchAction();
    void SaberMasterSwitchAction();
    void ToggleNoteTextureButtonAction();
    void SetNoteGlow();
    void ToggleBloom();
    void CheckRenderTransparentBloom();
    void BackgroundMasterSwitchAction();
    void UpdateBackgroundMode(bool unused);
    // The live-camera layer (UIManagerCamera.cpp): its view quad in the scene, switched by
    // CameraViewOn and laid out from the camera settings.
    void ToggleCameraView();
    void UpdateCameraView();
    void BuildCameraViewObjects();
    Handle<GameObject> cameraViewPanel;  // places, scales and turns the view
    Handle<GameObject> cameraView;       // the quad showing the camera's texture
    void UpdateAnimationDirection();
    void UpdateVideoForMIDIEditor();

    // Library folders (UIManagerLibraryFolders.cpp), set at creation: each `...Path` ends in "/" and
    // is for joining a file name, each `...Directory` is the same without it. preferencesPath,
    // settingsSavePath, PresetNotePath and PresetParticlePath stand above.
    std::string saveFilesPath, saveFilesDirectory;
    std::string preferencesDirectory, settingsSaveDirectory;
    std::string audioFilesPath, audioFilesDirectory;
    std::string MIDIFilesPath, MIDIFilesDirectory;
    std::string MIDIUndoPath, MIDIUndoDirectory;
    std::string videoFilesPath, videoFilesDirectory;
    std::string saberVideoFilesPath, saberVideoFilesDirectory;
    std::string noteTextureFilesPath, noteTextureFilesDirectory;
    std::string soundfontPath, soundfontDirectory;
    std::string imageFilesPath, imageFilesDirectory;
    std::string backgroundFilesPath, backgroundFilesDirectory;
    std::string screenshotsPath, screenshotsDirectory;
    // --- screenshots (render/Screenshots.cpp)
    // A routine that, once started, writes the view with the settings UI over it as a JPG to the
    // Screenshots folder at the end of the frame; captures closer than 330 ms are refused.
    Routine TakeScreenshot();
    // F12 in the window starts a capture (not while a video is rendered).
    void CheckScreenshotKey();
    std::chrono::system_clock::time_point LastScreenshotTime = std::chrono::sys_days{std::chrono::year{2020} / 1 / 1};
    std::shared_ptr<RenderTexture> screenshotRenderTexture;
    std::shared_ptr<Image> screenshotImage;
    // The file name of a capture at local time `when`: "/" and ":" of the date and time become "-" and " ".
    static std::string ScreenshotFilename(std::time_t when);
    std::string sampleSaveFilesPath, sampleSaveFilesDirectory;
    std::string sampleMIDIFilesPath, sampleMIDIFilesDirectory;
    std::string PresetPath, PresetDirectory;
    std::string PresetNoteDirectory, PresetParticleDirectory;
    std::string PresetNoteSamplePath, PresetNoteSampleDirectory;
    std::string PresetParticleSamplePath, PresetParticleSampleDirectory;
    std::string defaultPreferencesPath, defaultPreferencesDirectory;
    std::string sampleAudioFilesPath, sampleAudioFilesDirectory;
    std::string sampleVideoFilesPath, sampleVideoFilesDirectory;
    std::string sampleSaberVideoFilesPath, sampleSaberVideoFilesDirectory;
    std::string sampleNoteTextureFilesPath, sampleNoteTextureFilesDirectory;
    std::string sampleSoundfontPath, sampleSoundfontDirectory;
    std::string saveExtension = ".tonelume";
    // Sets every folder field from the data folder and the packaged folder.
    void SetLibraryFolders();
    // Refreshes the library lists of the open player and pieces tabs.
    void ReloadScrollers();

    // Pieces and save files (UIManagerSaveFiles.cpp). File names are without folder.
    void NewPiece(const std::string& title, const std::string& composer, const std::string& MIDIFile,
                  const std::string& audioFile, const std::string& videoFile, const std::string& backgroundFile);
    void CreateSaveFile(const std::string& name);
    // A file name from user or file text: characters no file name may hold become "-".
    static std::string checkCharacters(const std::string& name);
    // The render range becomes the whole track.
    void ResetRenderStartEndTime();
    // What the piece change and the piece parse call; they do nothing until their subsystems land.
    void CloseModalAlertWindow(bool animated);
    // A modal window is open that keeps the settings window hidden until it closes.
    bool ModalWindowHidesSettingsPanel() const;
    // The help or the welcome screen is open.
    bool HelpInFront() const;
    // Puts `panel` under the open help or welcome, which stays in front of the settings window and
    // bar until it closes (a window answered over the welcome at launch brings them back under it).
    void KeepHelpInFront(GameObject& panel) const;
    // Puts `panel` under every such window that shares its canvas, so what opened first stays on top.
    void PutUnderOpenModalWindows(GameObject& panel) const;
    // The small refresh after start-up and a piece parse: record-type button tints and the
    // advanced and colour tabs.
    void SetControls();
    void UpdateColorUI(bool unused);

    // What start-up, the review prompt and files opened with the program call; they do nothing
    // until the window flow and the import land.
    Handle<GameObject> SplashPanel;
    Handle<GameObject> AVProCameraPanel;
    Handle<::ModalWindowAlert> ModalWindowAlert;
    Routine StartUIManager();
    void OpenHelp(bool launch);
    // CPU or GPU particles (UIManagerParticles.cpp): switching on asks first.
    void ToggleVFXEmittersOn(bool unused);
    void VFXEmittersOnOff();
    void GPUParticlesOnAlert();
    void TurnOffGPUParticlesAction();
    void TurnOnGPUParticlesAction();
    void OpenModalAlertWindow(bool showText, bool showInput1, bool showInput2, bool showCancel, bool showButton2,
                              bool showButton3, bool showOk, float fontSize, bool showCheckbox, bool showButton4,
                              std::optional<Color> titleColor, bool keepSettingsPanel);
    void AskForVideoFileType(const std::string& path, bool alert, bool assignToMIDI, bool assignToAudio,
                             bool assignToVideo, bool assignToBackground, bool assignToSoundfont,
                             bool assignToSaberVideo, bool assignToNoteTexture, bool assignIfPossible,
                             const std::optional<ActivatedFile>& fileActivated, const std::string& filename);
    void AskForImageFileType(const std::string& path, bool alert, bool assignToMIDI, bool assignToAudio,
                             bool assignToVideo, bool assignToBackground, bool assignToSoundfont,
                             bool assignToSaberVideo, bool assignToNoteTexture, bool assignIfPossible,
                             const std::optional<ActivatedFile>& fileActivated, const std::string& filename);
    // Returns the stored file name, "" when the file was refused.
    std::string CopyFileToLibrary(const std::string& path, bool alert, bool assignToMIDI, bool assignToAudio,
                                  bool assignToVideo, bool assignToBackground, bool assignToSoundfont,
                                  bool assignToSaberVideo, bool assignToNoteTexture, bool assignIfPossible,
                                  const std::optional<ActivatedFile>& fileActivated,
                                  const std::string& copyToPathType, const std::string& filename);
    // The kind of a file by its extension with the dot ("MIDI", "Audio", "Video", "Image", "Save",
    // "SettingsSave", "Soundfont"); "" for any other, upper-case forms included.
    static std::string GetFileTypeFromExtension(const std::string& extension);

    // What the media hub's clock, track end and track load call; they do nothing until the player
    // controls, the performance-video layer, the colour panel and the renderer panel land.
    int loopState = 1;
    bool shuffleOn = false;
    Handle<GameObject> performanceVideoContainer;
    Handle<GameObject> performanceVideoObject;
    Handle<::SettingsColor> SettingsColor;
    Handle<::CreateVideo> CreateVideo;
    // The Create Video panel (src/render/CreateVideoPanel.cpp, CreateVideoFormats.cpp).
    std::string SaveFileAsyncFunction;
    std::string savedVideoName;
    Color UIGreenColor{0.3f, 0.8f, 0.45f, 1};
    Color UIBlueColorText{0.2f, 0.55f, 1, 1};
    void OpenCreateVideoPanel();
    void ProceedWithOpenCreateVideoPanel();
    void CloseCreateVideo();
    bool RenderTransparentImpossible();
    void TransparentRenderOffAction();
    void BloomOffAction();
    void TurnTransparentRenderOff();
    void TurnBloomOff();

    // Player controls (UIManagerPlayer.cpp). Panels that are not open are skipped.
    // Indices of the pieces played in the current shuffle round, oldest first.
    std::vector<int> shufflePlayedTracks;
    // Set while the time labels are written, so that slider changes raised meanwhile do not seek.
    bool seeking = false;
    void PlayButtonTapped(bool seek, bool forceStop);
    void PlayButtonAction();
    void PauseVisualization();
    void StartVisualization();
    void PauseVisualizationButtonAction();
    // Once per frame unless a video is being created; it also reads the scroll wheel.
    void CheckPlayState();
    void ReplayTrack();
    void NextShuffleTrack();
    void NextTrackButtonAction();
    void PreviousTrackButtonAction();
    // Moves the time by delta seconds when that stays inside the track.
    void ScrollTime(float delta);
    void ScrollWheelUpdate();
    // "m:ss", "m:ss.h" (hundredths unpadded) and "hh:mm:ss.h".
    static std::string TimeToMinutesSeconds(float seconds);
    static std::string TimeToMinutesSecondsPrecision(float seconds);
    static std::string TimeToHoursMinutesSecondsPrecision(float seconds);
    void MIDISoundOnButtonAction();
    void AudioSoundOnButtonAction();
    void UpdateSoundButtons();
    void ToggleVideoSound();

    // Category resets of the settings panels (UIManagerResets.cpp).
    void ResetNoteTextureSettings();
    void SaveNoteTextureSettingsToPreferences();
    void ResetLightSettings(bool keepLightsAboveVideo);
    void ResetParticleSettings();
    void ResetVideoTimeSettings();
    void ResetVideoSettings();
    void ResetCameraSettings();
    void ResetNoteSettings();

    // Life cycle and per-frame work (UIManager.cpp).
    void Update() override;
    Routine StartUIManagerRoutine();
    // Makes the settings canvas when it is missing, then applies the scaler rules.
    void CheckSettingsCanvasActive();
    float GetCanvasScaleFactor();
    void UIModeControlAction(int segment);
    // True while a video is being created, or while the pointer is over the settings canvas's UI.
    bool isOverUI();
    void CloseOpenWindows();
    void UpdateFrameRateText();
    void DestroyFadedPanels();
    // Group alpha below 0.001 and the animator out of "Fade-in".
    static bool HasFadedOut(GameObject* panel);

    Handle<CanvasScaler> SettingsCanvasScaler;
    Handle<GameObject> TooltipManagerObject;
    bool SettingsIndicatorOpen = false;
    bool settingsIndicatorNeverShown = true;
    bool modalWindowShowing = false;
    bool pressStartedOnVideoBox = false;
    bool pointerPressHandled = false;
    float avgFrameRate = 0;
    Handle<GameObject> InSceneFPS;
    float lastCreateVideoProgressUpdate = 0;
    Handle<GameObject> performanceVideoUI;
    Handle<GameObject> EditorBackground;
    Handle<Renderer> keyboardSaberRenderer;
    // The saber quad, the same object as KeyboardAnimation.keyboardSaber.
    Handle<GameObject> keyboardSaber;
    // The saber's colour texture and the engine saber player's events (UIManagerSaber.cpp).
    std::shared_ptr<Texture> GenerateSaberGradient(const std::vector<Color>& colors, TextureWrapMode wrapMode,
                                                   FilterMode filterMode, bool linear, bool spareFlag);
    void KeyboardSaberFrameReady(VideoPlayer* player, int64_t frameIndex);
    void KeyboardSaberStarted(VideoPlayer* player);
    void KeyboardSaberSeekCompleted(VideoPlayer* player);
    bool keyboardSaberFrameIsReady = false;
    int64_t keyboardSaberFrame = -1;
    bool keyboardSaberStarted = false;
    bool keyboardSaberSeekCompleted = false;
    float saberGradientWidth = 512, saberGradientHeight = 512;
    // The SaberBrightnessColor the saber texture was last built with.
    float saberTextureBrightness = 0;
    // The gradient behind the saber texture: colour and alpha keys.
    std::vector<std::pair<Color, float>> SaberGradientColorKeys;
    std::vector<std::pair<float, float>> SaberGradientAlphaKeys;
    // The CPU particle systems: main, ray, fire and smoke particles; streaklets.
    Handle<ParticleSystem> emitterSystem;
    Handle<ParticleSystem> streakletEmitterSystem;
    std::shared_ptr<VideoPlayer> keyboardSaberPlayer;
    std::shared_ptr<VideoPlayer> noteTexturePlayer;
    Color UIBlueColor{0.2f, 0.55f, 1, 1};
    float inactiveButtonAlpha = 0.15f;
    std::string lastOpenTab;

    // Window slots: the component of each open panel or window and the object it lives on.
    Handle<GameObject> CreateVideoParentPanel;
    Handle<GameObject> SaveUIPanel;
    Handle<GameObject> ResetSettingsPanel;
    Handle<GameObject> HelpParentPanel;
    Handle<GameObject> SettingsColorTabPanel;
    Handle<::SettingsVisual> SettingsVisual;
    Handle<GameObject> SettingsVisualTabPanel;
    Handle<::SettingsPiece> SettingsPiece;
    Handle<::SettingsPlayer> SettingsPlayer;
    Handle<GameObject> SettingsPlayerTabPanel;
    Handle<::SettingsInput> SettingsInput;
    Handle<GameObject> SettingsInputTabPanel;
    Handle<::SettingsAdvanced> SettingsAdvanced;
    Handle<GameObject> SettingsAdvancedTabPanel;
    Handle<GameObject> SettingsIndicatorPanel;
    Handle<::SettingsPanelClass> SettingsPanelClass;
    Handle<GameObject> SettingsPanel;
    Handle<::Menu> Menu;
    Handle<GameObject> MenuPanel;
    Handle<::DynamicSettingsPanelClass> DynamicSettingsPanelClass;
    Handle<GameObject> DynamicSettingsPanel;
    Handle<GameObject> PresetGalleryPanel;
    Handle<::NoteSettings> NoteSettings;
    Handle<GameObject> NoteSettingsPanel;
    Handle<::KeyboardSettings> KeyboardSettings;
    Handle<GameObject> KeyboardSettingsPanel;
    Handle<::LightSettings> LightSettings;
    Handle<GameObject> LightSettingsPanel;
    Handle<::ParticleSettings> ParticleSettings;
    Handle<GameObject> ParticleSettingsPanel;
    Handle<GameObject> MIDISettingsPanel;
    Handle<::AudioSettingsClass> AudioSettingsClass;
    Handle<GameObject> AudioSettingsPanel;
    Handle<::VideoSettings> VideoSettings;
    Handle<GameObject> VideoSettingsPanel;
    Handle<::CameraSettings> CameraSettings;
    Handle<GameObject> CameraSettingsPanel;
    Handle<::BackgroundSettings> BackgroundSettings;
    Handle<GameObject> BackgroundSettingsPanel;
    Handle<::SaberSettings> SaberSettings;
    Handle<GameObject> SaberSettingsPanel;
    Handle<::GlowSettings> GlowSettings;
    Handle<GameObject> GlowSettingsPanel;
    Handle<::NoteTextureSettings> NoteTextureSettings;
    Handle<GameObject> NoteTextureSettingsPanel;
    Handle<GameObject> ModalWindowAlertPanel;
    Handle<::ModalWindowCheckboxAlert> ModalWindowCheckboxAlert;
    Handle<GameObject> ModalWindowCheckboxAlertPanel;
    Handle<::ModalWindowRecordSettings> ModalWindowRecordSettings;
    Handle<GameObject> ModalWindowRecordSettingsPanel;
    Handle<::ModalWindowScrollSelection> ModalWindowScrollSelection;
    Handle<GameObject> ModalWindowScrollSelectionPanel;
    Handle<::ModalWindowTutorial> ModalWindowTutorial;
    Handle<GameObject> ModalWindowTutorialPanel;
    Handle<::SpecialAlert> SpecialAlert;
    Handle<GameObject> SpecialAlertPanel;
    Handle<GameObject> SyncerPanel;

    // Modal windows (UIManagerWindows.cpp). Each open shows the parts its flags name; the caller
    // then writes the texts and binds every shown button (both labels, its own click actions).
    void OpenModalCheckboxWindow(bool showText, bool showCheckbox1, bool showCheckbox2, bool showCancel,
                                 bool showButton2, bool showButton3, bool showOk);
    void OpenModalTutorialWindow(bool showText, bool showCancel, bool showButton2, bool showButton3, bool showOk,
                                 bool showImage, float fontSize, bool showButton4, TextAnchor textAlignment,
                                 std::optional<Color> textColor = std::nullopt);
    void OpenSpecialAlertWindow(bool showText, bool showSwitch, bool showCancel, bool showButton2, bool showButton3,
                                bool showOk, float fontSize);
    void CloseSpecialAlertWindow();
    // The list window shows the caller's rows, which stay in place while it is open.
    void OpenModalScrollerWindow(std::vector<ScrollerRowData>& rows, bool showCancel, bool showButton2,
                                 bool showButton3, bool showButton4, bool showOk, bool showText,
                                 TextAnchor textAlignment);
    void CloseModalScrollerWindow(bool reopenPrevious);
    void CloseModalAlertAction();
    // Shows (and refreshes) or hides the detail panel that was open behind a window.
    void ShowHidePreviousWindow(bool show);
    void ShowHideMainSettingsPanel(bool show);
    // Every list view reports a chosen row here with its object's name, which picks the handler.
    void ScrollerRowSelected(int row, const std::string& scrollerName);
    // The save-file and piece lists' handlers (UIManagerPieces.cpp).
    void SaveFileScrollerRowSelected(int row);
    void PieceScrollerRowSelected(int row);

    // A gradient texture (UIManagerGradient.cpp), or none without colours or keys. A key count
    // below 0, an empty direction or no key positions take the scene's gradient settings; the
    // preview form is a square of about 130 pixels.
    std::shared_ptr<Texture> GenerateGradient(const std::vector<Color>& colors, TextureWrapMode wrapMode,
                                              FilterMode filterMode, bool linear, bool unused, float size,
                                              bool preview, int keyCount, const std::string& direction,
                                              const std::vector<float>& keyPositions);
    // The scene's gradient as last drawn outside a preview.
    std::vector<Color> gradientColorsCache;
    std::string gradientDirectionCache;
    std::vector<float> gradientPointsCache;
    int numberOfGradientColorsCache = 0;

    // Help and welcome screens (UIManagerHelp.cpp); launch gives the welcome face's buttons.
    void CloseHelp();
    void HelpButtonTapped();
    void SetHelpButtonActive();
    void FAQButtonAction();
    void SupportForumButtonAction();
    void VideoTutorialsButtonAction();
    void VideoGalleryButtonAction();
    // Web pages of the build; left empty, nothing is opened.
    std::string FAQPageURL;
    std::string SupportForumURL;
    std::string VideoTutorialsURL;
    std::string VideoGalleryURL;
    std::string StorePageURL;

    // What the window flow calls of the dynamic panels and the performance-video box; they do
    // nothing until those land.
    void ShowDynamicSettingsPanel();
    // The performance video's transform box and renderer (UIManagerVideoBox.cpp).
    void HideTransformBoxes();
    void ToggleVideoTransformBox();
    void EnableVideoMeshRenderer();
    void DisableVideoMeshRenderer();
    // The shown video's height in scene units.
    float GetVideoScaleY();
    // Keeps the quad in place when the top crop changes from previousCropTop.
    void UpdatePositionTopBottomFromCropTop(float previousCropTop);
    // The "Video Framework Control": 1 the media player, 0 the engine's own player.
    void VideoFrameworkControlAction(int segment);
    // Whether the pointer is on the performance video's quad (its collider).
    bool VideoBoxHit();

    // The settings window and its tabs (UIManagerSettingsWindow.cpp).
    void OpenSettingsPanel(bool openCollapsed);
    void ShowSettingsPanel(bool reactivateTabs);
    void CloseSettingsPanel(bool animated);
    void CloseSettingsButtonAction();
    // Tabs: "color", "visualSettings", "piece", "player", "input", "advanced".
    void SettingsTabButtonAction(const std::string& tab);
    void DestroyOpenMainSettingsPanels();
    // The main menu.
    void MenuButtonAction();
    void OpenMenuPanel();
    void CloseMenuPanel(bool returnToScene);
    void CloseMenuPanelReturnToScene();
    // The touch layout's settings indicator; on the desktop showing it opens the settings window.
    void ShowSettingsIndicator();
    void HideSettingsIndicator();
    void SettingsIndicatorTapped();
    // Steps back from a detail panel to its parent.
    void BackButtonDesktopAction();
    void CloseDynamicSettingsAction();
    void ClosePresetGallery();
    // What the back button opens of the dynamic panels; they do nothing until those land.
    // Hides the tooltip of the settings canvas's tooltip host.
    void HideTooltip();
    // The record-type switches, the camera view and the pulsing record buttons of the frame and
    // the indicator (UIManagerSettingsWindow.cpp).
    float recordButtonAlpha = 1;
    bool recordButtonAlphaFalling = true;
    std::shared_ptr<Sprite> playButtonSprite;
    std::shared_ptr<Sprite> pauseButtonSprite;
    void SetRecordTypeButtonColors();
    void RecordMIDIButtonAction();
    void RecordAudioButtonAction();
    void RecordVideoButtonAction();
    void CameraViewButtonTapped();
    // A camera-view button's icon and tint for CameraViewOn.
    static void ShowCameraViewButton(const Handle<Button>& button);
    void AnimateRecordButton();
    // The playback sliders and time labels of the settings frame, the indicator and the editor
    // toolbar in either follow the track time.
    void ShowShellTimeLabels();
    // The play buttons of the settings frame and the indicator show play or pause.
    void ShowShellPlayButtons();
    // What the frame's and the indicator's buttons call of recording, rendering, the note editor,
    // settings saves; they do nothing until those land.
    // Settings saves, the reset panel and the preset gallery (ui/settings_saves/UIManagerSettingsSaves.cpp).
    void OpenSaveUIPanel();
    void CloseSaveUIPanel();
    void OpenResetSettingsPanel();
    void CloseResetSettingsPanel();
    void OpenPresetGallery();

    // The piece library: importing files (library/UIManagerImport*.cpp), deleting, exporting and
    // sharing them (library/UIManagerFileActions.cpp), pieces and save files (UIManagerPieces.cpp).
    struct ImportValues {
        std::string path;
        bool alert = false;
        bool assignToMIDI = false, assignToAudio = false, assignToVideo = false, assignToBackground = false;
        bool assignToSoundfont = false, assignToSaberVideo = false, assignToNoteTexture = false;
        bool assignIfPossible = false;
        std::optional<ActivatedFile> fileActivated;
        std::string filename;
    };
    struct ImportedFileChoice {
        std::string newNameWithExtension;
        std::string fileType;
    };
    struct DeleteFileChoice {
        std::string type;
        std::string filename;
    };
    std::vector<std::string> AndroidImportMIMETypes;
    std::vector<std::string> iOSImportUTITypes;
    std::string galleryImportType;
    bool addFilesAlert = false;
    bool addFilesAssignToMIDI = false, addFilesAssignToAudio = false, addFilesAssignToVideo = false;
    bool addFilesAssignToBackground = false, addFilesAssignToSoundfont = false;
    bool addFilesAssignToSaberVideo = false, addFilesAssignToNoteTexture = false;
    bool addFilesAssignIfPossible = false;
    std::string addFilesCopyToPathType;
    std::string exportSourcePath;
    // The piece remembered by the pieces tab's Copy, across tabs and save files.
    std::shared_ptr<TonelumePiece> pieceToCopy;

    void AssignImportedFile(const std::string& path, bool assignToMIDI, bool assignToAudio, bool assignToVideo,
                            bool assignToBackground, bool assignToSoundfont, bool assignToSaberVideo,
                            bool assignToNoteTexture, bool alert, bool assignIfPossible);
    // choice: "createPiece", "assignToCurrent" or "store".
    void FileAdded(const std::string& filename, const std::string& choice, const std::string& fileType);

    // Import entry points.
    void SetImportTypes();
    void RegisterFileDialogHandlers();
    // The import-files button: the desktop dialog for every kind on the desktop, else the import window.
    void AddFilesButtonAction();
    void AddFilesButtonActionAndroid();
    void AddFilesButtonActioniOS();
    void TutorialBack();
    void TutorialAddVideo();
    void TutorialAddImage();
    void ImportFileMobileAction();
    void TutorialBackiOS();
    void TutorialAddVideoiOS();
    void TutorialAddImageiOS();
    void ImportFileiOSAction();
    void AddImageMobile();
    void AddVideoMobile(const std::string& importType);
    void AddMixedMediaMobile(const std::string& importType);
    void ImportVideoAction();
    void ImportSaberVideoAction();
    void ImportBackgroundAction();
    void ImportNoteTextureAction();
    void GalleryFileSelectionCallback(const std::string& path);
    void PickedFileMobileCallback(const std::string& path);
    void AddFiles(bool allowMIDI, bool allowAudio, bool allowVideo, bool allowImage, bool allowSoundfont,
                  bool allowSave, bool allowSettingsSave, bool assignToMIDI, bool assignToAudio, bool assignToVideo,
                  bool assignToBackground, bool assignToSoundfont, bool assignToSaberVideo,
                  bool assignToNoteTexture, bool alert, bool assignIfPossible, const std::string& copyToPathType);
    // Opens the desktop open-file dialog for a request (the SoundFont import's among them).
    void OpenDesktopFileDialog(OpenFileDialogRequest request);
    // Dialog completions arrive on any thread; they only post to the main-thread queue.
    void OpenFilesCompleted(bool selected, const std::string& singleFile, const std::vector<std::string>& files);
    void DispatchOpenFileResult(const std::string& singleFile);
    void AddFilesAfterOpen(const std::string& path);

    // Deleting, exporting and sharing.
    void DeleteFileAlert(const std::string& type, const std::string& filename);
    void DeleteFile(const std::string& type, const std::string& filename);
    void DeleteFilesButtonAction();
    void DeleteFilesCancel();
    void DeleteFilesConfirm();
    void ExportFile(const std::string& path);
    void ExportFileAfterSave(const std::string& savePath);
    // Copies `source` to `savePath` (replacing a file there) and tells the user under `title`,
    // with `note` after the path, or why it could not be written; whether it was.
    bool CopyAndTellExported(const std::string& source, const std::string& savePath, const std::string& title,
                             const std::string& note);
    void SaveFileCompleted(bool selected, const std::string& savePath);
    void DispatchSaveFileResult(const std::string& savePath);
    void ShareFilesButtonAction();
    void OpenFoldersCompleted(bool selected, const std::string& savePath, const std::vector<std::string>& folders);
    void DispatchOpenFolderResult(const std::string& folder);
    void ShareFilesAfterOpen(const std::string& folder);
    void FilesExportedOk();
    // A share sheet's copy into `folder` that left files out (name, reason): the user is told which.
    void ShareNotCopiedAlert(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& notCopied);
    void ChangeTrackAudioTo(const std::string& name);
    void ChangeTrackVideoTo(const std::string& name);
    void UnassignAudio();
    void UnassignVideo();
    void UnassignFilesButtonAction() {}

    // Pieces and save files.
    void EditPieceName(const std::string& title, const std::string& composer);
    void DeletePiece();
    void EditSaveFileName(const std::string& name);
    void DeleteSaveFile();
    void NoPieceAlert();

    // --- the piano-roll editor's layout, time bar and cursors (src/editor/UIManagerEditor.cpp)
    Handle<GameObject> MIDIEditorButtons;
    Handle<::EditorButtons> EditorButtons;
    float EditorInterfacePixelHeight = 180;
    float EditorInterfaceTop = 0;
    Handle<GameObject> EditorTimeBar;
    bool IsDraggingNote = false;
    bool IsSelectingNotes = false;
    Color UIBlueColorBright{0.4117647f, 0.682353f, 1, 1};
    std::shared_ptr<Texture> CursorDragEndsTexture, CursorDragEndsHorizontalTexture, CursorMoveTexture,
        CursorAddTexture, CursorDragEndsTextureRetina, CursorDragEndsHorizontalTextureRetina,
        CursorMoveTextureRetina, CursorAddTextureRetina;
    // The cursor last set: software mode with an editor image and its hotspot, or the system's.
    bool cursorModeSoftware = false;
    std::shared_ptr<Texture> cursorTexture;
    Vector2 cursorHotspot{0, 0};
    void SetCursor(CursorKind kind);
    void UpdateEditorTimeBar(bool show);
    void MIDIEditorButtonAction();
    // Whether the piece's MIDI file is read from the app's copy of a sample piece, which the next start
    // restores; the notice that says so to the user, who edits or exports it.
    bool PieceIsSample() const;
    void SamplePieceAlert();
    void UpdateMIDIEditorInterfaceTop();
    void UpdateMIDIEditorInterfacePosition();
    Vector2 GetMouseCanvasPos();

    // The piece's musical key and the names of the pitch classes (visuals/scene/KeyboardAnimationLabels.cpp).
    KeyLabels keyLabels;
    PitchNames pitchLabels{"A", "B♭", "B", "C", "D♭", "D", "E♭", "E", "F", "G♭", "G", "A♭"};
    PitchNames SolfegeLabels{"La", "Si♭", "Si", "Do", "Re♭", "Re", "Mi♭", "Mi", "Fa", "Sol♭", "Sol", "La♭"};
    // Spells the pitch classes for Key, KeyQuality and AtonalAccidentals and rebuilds the labels.
    void UpdateKey();
    void UpdatePitchLabels();
    // A 10 × 10 texture of one colour.
    std::shared_ptr<Texture> GenerateSolidTexture(Color colour);

    // The performance-video layer (UIManagerVideo.cpp): its objects and its layout in the view.
    void BuildPerformanceVideoObjects();
    void UpdateVideoFrame();
    void ColorPerformanceVideoButton(Color colour);
    Handle<SpriteRenderer> performanceVideoBorder;
    float performanceVideoAspect = 1;
    Vector3 performanceVideoColliderSize{10, 1, 10};
    Color performanceVideoButtonColor{1, 1, 1, 1};

    // The phone layout's fixed category panels (ui/settings_panels/UIManagerFixedPanels.cpp). The
    // opener takes a panel's name ("NoteSettings", "GlowSettings" ...) and does nothing, returning
    // false, on the desktop layout.
    bool OpenFixedSettingsPanel(const std::string& panelName);

    // The desktop settings panels built from their tables (UIManagerDynamicPanels.cpp).
    void NoteSettingsButtonAction();
    void CreateTextureSettingsDynamic();
    void CheckRedrawDynamicSettings();

    // Recording (UIManagerRecording.cpp): the record buttons, start and stop, and the recorded files.
    void RecordButtonAction();
    Routine ToggleRecording();
    Routine ContinueStartRecording();
    void DisableControlsForRecording();
    void EnableControlsAfterRecording();
    void LockRecordSettingsControls();
    void MIDIAudioRecordingCompleteAlert();
    void MIDIAudioRecordingComplete(const std::string& name, const std::string& action);
    // A recorded file that did not reach its library folder: its kind ("MIDI", "audio"), the name
    // it was to take, why, and where it is kept instead ("" when nowhere).
    struct RecordingFailure {
        std::string kind, fileName, reason, keptAt;
    };
    // Tells the user which recorded files could not be written, why, and where any is kept.
    void RecordingNotWrittenAlert(const std::vector<RecordingFailure>& failures);
    // A stopped recording that holds nothing of any kind asked for: says why, offers nothing to name.
    void NothingRecordedAlert();
    // Video is not recorded live here: says so, and where a video of the piece is made instead.
    void VideoRecordingUnavailableAlert();
    void DeleteMIDIAudioFiles(bool deleteMIDI, bool deleteAudio);
    void DeleteVideoRecording();
    std::vector<Handle<Button>> RecordButtons();
    void ShowRecordButtons(bool recording);
    // The record controls are locked while a recording runs.
    bool recordControlsLocked = false;
    // The record-type window over the settings window (UIManagerRecordInputs.cpp), the microphone
    // help screens and the recording switches without a recording of their own.
    void OpenRecordSettings();
    void ShowMicPermissionsTutorial();
    void ShowMicPermissionsTutorialMacOS();
    void ShowMacOSRecordingPermissionsAlert();
    void VideoMicEnabledAction();
    void RecordSettingsSwitchAction();
    // The sync panel (SyncerOpen.cpp): opened from the player tab, closed by its close button.
    void SyncButtonAction();
    void CloseSyncPanel();

    // The note-texture layer and its built-in player's events (UIManagerNoteTexture.cpp).
    Handle<GameObject> noteTexture;
    int64_t videoTextureFrame = 0;
    bool videoTextureFrameIsReady = false;
    bool videoTextureStarted = false;
    bool videoTextureSeekCompleted = false;
    void ToggleNoteTexture(bool redraw);
    void VideoTextureFrameReady(VideoPlayer* player, int64_t frame);
    void VideoTextureStarted(VideoPlayer* player);
    void VideoTextureSeekCompleted(VideoPlayer* player);

    // The settings window's tabs and panels (ui/settings_panels/window/).
    Color ParticlesIconColor{1, 0.78f, 0.35f, 1};
    // The guide frame over the square view; made on demand.
    Handle<GameObject> AspectGuide;
    // The rows the key, quality and accidentals choosers show while open.
    std::vector<ScrollerRowData> keyChooserRows;
    // The shared clamp of a typed number; no value when the text is not a number.
    std::optional<float> CheckTextInputMaxMin(InputField& field, float min, float max);
    // Routes a named segmented control's click to its panel (a closed panel takes nothing).
    void segmentedControlHandler(const std::string& controlName, int segment);
    void NotesEnabledControlAction(int segment);
    void NotesPositionControlAction(int segment);
    void KeyboardPresetButtonAction(int keys);
    void LightPresetButtonAction(const std::string& presetName);
    // The category panels: desktop builds them in the window's tab area.
    void CreateDynamicSettingsPanel(const DefinitionTable& table, const std::string& panelName);
    void CreateNoteSettingsDynamic();
    void NoteTextureSettingsButtonAction();
    void KeyboardSettingsButtonAction();
    void GlowSettingsButtonAction();
    void LightSettingsButtonAction();
    void ParticleSettingsButtonAction();
    void SaberSettingsButtonAction();
    void VideoSettingsButtonAction();
    void BackgroundSettingsButtonAction();
    void MIDISettingsButtonAction(const std::string& section);
    void AudioSettingsButtonAction();
    void CameraSettingsButtonAction();
    // The touch layout's category panels close through these.
    void CloseNoteSettings();
    void CloseNoteTextureSettings();
    void CloseKeyboardSettings();
    void CloseGlowSettings();
    void CloseLightSettings();
    void CloseParticleSettings();
    void CloseSaberSettings();
    void CloseVideoSettings();
    void CloseBackgroundSettings();
    void CloseMIDISettings();
    void CloseAudioSettings();
    void CloseCameraSettings();
    // KeyColor becomes `color`; every pitch colour turns by the same change of hue.
    void SetColorsByHueDiff(Color color);
    void OpenDynamicLightingSettings(const std::string& parentName, const std::string& lightingKind);
    // The key, quality and accidentals choosers.
    std::vector<ScrollerRowData> GetKeyScrollerData();
    std::vector<ScrollerRowData> GetQualityScrollerData();
    std::vector<ScrollerRowData> GetAccidentalsScrollerData();
    void KeyButtonAction();
    void QualityButtonAction();
    void AccidentalsButtonAction();
    void KeyChooserConfirm();
    void QualityChooserConfirm();
    void AccidentalsChooserConfirm();
    // The view choices of the advanced tab.
    void AspectRatioControlAction(int segment);
    void AspectGuideControlAction(int segment);
    void ResolutionControlAction(int segment);
    void ScreenshotResolutionControlAction(int segment);
    void FramerateControlAction(int segment);
    void LoadSampleControlAction(int segment);
    // AnimationSpeed = 1.5 x value; the slider and the field show the value again.
    void UpdateAnimationSpeed(float value, Slider* slider, InputField* field);

  private:
    void RoutePointer(bool held);
    // The pointer on the main camera's near plane, in world units.
    Vector3 PointerWorldPoint();
    void OpenSettingsSurfaceOnPress();
    // After a detail panel closes: the view laid out again and the settings window with its tabs.
    void CloseDetailPanelShowTabs();
    void ShowTabsAgain();  // the settings window and its tabs shown and refreshed after a detail panel
    // Switches one kind of recording, saves it and recolours the switches.
    void ToggleRecordType(bool& recordType);
    void SetVideoMeshRenderer(bool on);
};
