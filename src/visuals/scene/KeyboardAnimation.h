#pragma once
// The 88-key keyboard: keys, colours, lights, glow and labels.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/material.h"
#include "platform/core/scene.h"
#include "app/KeyLabelMode.h"
#include "visuals/notes/NoteSpelling.h"

class Camera;
class Light;
class RenderTexture;
class Texture;
class VideoPlayer;
struct Color32;
class LightRay;
class SpriteRenderer;
class Renderer;
class Sprite;
class VisualEffect;

// The note texture video's colour adjustment as a matrix on (r, g, b, 1): brightness added,
// contrast about mid grey, hue turned about the grey axis, saturation towards the luminance.
Matrix4x4 NoteTextureAdjustment(float brightness, float contrast, float hue, float saturation);

class KeyboardAnimation : public Component {
  public:
    static inline Handle<KeyboardAnimation> Instance;

    void Awake() override;
    void Start() override;
    // Lays the keyboard out for the aspect, the editor and the sync panel, and publishes its geometry.
    void SetKeyboardPositionAndScale();
    // The per-frame pass: finishes released keys and drives the lights from the keys' alpha.
    void UpdateKeyboard();

    // What the settings dispatcher, the preferences load and the resets call; they do nothing until
    // the keyboard and texture layers land.
    void SetAllLightPositions();
    void ToggleKeyboard();
    void SetKeyboardBaseColor();
    void UpdateLightGlow();
    void SetKeyboardLightsAboveBelowVideo();
    // The saber layer (SaberLayer.cpp, SaberVideo.cpp): its quad, the video loads on both back ends,
    // the reveal at the next frame, visibility and shader values, the quad's turn and size, and the
    // reset of its settings.
    void CreateKeyboardSaber();
    Routine LoadSaberVideo();
    Routine LoadSaberVideoBuiltin();
    Routine SetSaberFrameWhenReady();
    void UpdateSaberProperties();
    void SetSaberVideoFrame();
    void ResetSaberSettings();
    Handle<GameObject> keyboardSaber;
    Handle<Renderer> keyboardSaberRenderer;
    std::shared_ptr<Material> SaberMaterial, SaberAdditiveMaterial;
    // The band's two draws as one: the band over what lies under it plus its glow, the same but
    // for the 8-bit rounding between the two. `one`: the saber draws so until called without.
    // False (drawing as before) where the two do not show the same picture.
    bool DrawSaberInOneDraw(bool one);
    std::shared_ptr<Material> SaberCombinedMaterial;
    std::shared_ptr<VideoPlayer> keyboardSaberPlayer;
    // The media-player back end puts its frames on the saber's two materials while it is in use.
    bool SaberApplyToMaterial = false, SaberApplyToMaterialAdditive = false;
    bool loadingSaberVideo = true;
    bool saberVideoLoaded = false;
    bool saberVideoLoadFailed = false;
    // Puts the back end's new picture on the saber's materials (the media hub runs the players).
    void ShowSaberFrame();
    // The player whose pictures the saber shows on the back end in use (null when none).
    VideoPlayer* ShownSaberPlayer() const;
    // The window pixels (from the bottom-left) the shown saber's quad covers through the cameras
    // that draw it into the window, or the part of it showing `uv` of its picture; none when it is
    // hidden or reaches behind a camera.
    std::optional<Rect> SaberScreenRect(const Rect& uv = Rect(0, 0, 1, 1)) const;
    // The part of the saber's picture that is not black (texture coordinates, a texel wider each
    // way for its filtering): only there does the band add to what lies under it. Empty when the
    // picture is black all over. Found when first asked for a picture.
    Rect SaberLitUV();
    // Whether a draw read the note texture since the last ask (a note in view, its reflection): a
    // new picture of its video asks for a frame only then.
    static bool NoteTextureShown();
    // The player whose pictures the notes show as their texture on the back end in use (null when none).
    VideoPlayer* ShownNoteTexturePlayer() const;
    // True when the lower-cased extension of the shown note texture is ".mp4", ".mov" or ".webm".
    bool NoteTextureIsVideo();
    // The note texture drawn: NoteTextureFile, or the packaged default standing in for a chosen
    // file that could not be loaded this run (the setting keeps the user's choice).
    static std::string ShownNoteTextureFile();
    static constexpr const char* kDefaultNoteTexture = "Note Texture Preset 1.mp4";
    // The chosen note texture could not be loaded (`words` say why): the user is told once, and
    // the default is drawn in its place while the choice stays.
    void NoteTextureNotLoaded(const std::string& words);
    // The chosen file the default stands in for ("" when none).
    std::string noteTextureStandInFor;
    // Builds the keyboard and sets SceneSingleton.keyboardReady (KeyboardAnimationStartup.cpp).
    Routine StartKeyboardAnimation();

    // Key index + 1 of the key pressed with the mouse, -1 when none.
    int mousePitch = -1;
    // Shows MIDIControl.NotesOnOffArray[key] on the key: a record the keyboard has not taken yet
    // turns a lit key off first; otherwise the record is taken (Active) and the key lit.
    void ShowNoteOnKeyboard(int key, float velocity, int track, bool setNow);
    // True while the key's lit sprite is shown.
    bool KeyShownOn(int key) const;

    // Scene objects, built by the start-up routine (KeyboardAnimationObjects.cpp).
    Handle<GameObject> keyboard, keys, keysBase;        // the 3D keyboard (not built: no setting selects it)
    Handle<GameObject> keyboard2D, keys2D, keysBase2D;  // the 2D keyboard of key sprites
    Handle<GameObject> keyboardContainer;               // positioned, scaled and turned as a whole
    Handle<GameObject> KeyboardMask;                    // the sideways editor layout's mask
    Handle<SpriteRenderer> KeyboardMaskRenderer;
    Handle<GameObject> keyboardLights, KeyboardLightsClassic, keyboardEmitters, keyboardEmittersVFX;
    // The GPU particle effect, the same component as ParticleAnimation.ParticleEffect.
    Handle<VisualEffect> ParticleEffect;
    Handle<Renderer> noteTextureImageRenderer, noteTextureVideoRenderer;

    // The keys, index = key index.
    std::vector<Handle<GameObject>> pianoKeysList, pianoKeysBaseList;
    std::vector<Handle<SpriteRenderer>> pianoKeySpriteRenderers, pianoKeyBaseSpriteRenderers;
    std::vector<Handle<Renderer>> pianoKey3DRenderers;

    // Published geometry and layout state.
    float keyboardTop = 0;
    float keyboardSceneScaleFactor = 1;
    float minimumOnAlpha = 0.35f;
    float keyboardLightIntensity = 3;
    float classicLightScale = 0.13f;
    int mouseDragPitch = -1;
    std::vector<int> draggedKeys;
    // Shared by every per-renderer colour change of the keyboard.
    MaterialPropertyBlock keyPropertyBlock;
    int textureFrameCallCount = 0;
    bool normalMapReady = false;
    bool IsNormalMapReady() const { return normalMapReady; }
    Handle<Camera> textureSnapshotCamera;

    // Keyboard construction and layout (KeyboardAnimationLayout.cpp).
    void CreateKeyboard2D(bool rebuild);
    // x of a key sprite in the 2D keyboard's design units, by key number 1..88.
    static float GetKeyPosition(int keyNumber);
    static bool isWhiteKey(int keyIndex);
    void ShowKeyboard();
    void HideKeyboard();
    void SetKeyboardColor();
    void TogglePianoKeyBaseOnOff(int keyIndex, bool on);
    void ResetBaseKeyboard();
    void SetKeyboardNoteRotation(GameObject* key, bool pressed);
    void UpdateKeyPosition();
    static void DestroyAllChildren(GameObject* parent);
    Routine DisableReflectionRefreshAfterTime(int callNumber);

    // Key lighting (KeyboardAnimationLighting.cpp).
    void SetPianoKeyColor(GameObject* key, Color colour, float brightness, int keyIndex, bool isBase);
    Color GetKeyboardNoteColor(int keyIndex, float track, float velocity);

    // Lights and light rays (KeyboardAnimationLights.cpp), index = key index.
    std::vector<Handle<Light>> KeyboardLightsList;
    std::vector<Handle<SpriteRenderer>> ClassicLightsList, ClassicLightRaysList;
    std::vector<Handle<LightRay>> LightRayComponentArray;
    Handle<GameObject> keyboardLightsCopy, KeyboardLightsClassicCopy, ClassicLightsCopy, ClassicLightRaysCopy;
    std::vector<Handle<Light>> KeyboardLightsCopyList;
    std::vector<Handle<SpriteRenderer>> ClassicLightsCopyList, ClassicLightRaysCopyList;
    void CreateKeyboardLights();
    void CreateKeyboardLightsClassic();
    Handle<GameObject> CreateLightRayTexture(int keyIndex, float width, float height, float ignored,
                                             float scale, bool ignored2);
    static std::shared_ptr<Sprite> GetLightRaySprite(int keyIndex, bool noShadows);
    float GetScaledLightRadius();
    void SetKeyboardLightPositions();
    void SetClassicLightPositions();
    void CopyLights();
    void TurnOnKeyboardLight(int keyIndex, float ignored, float ignored2, Color colour);
    void SetKeyboardLightColor(Light* light, Color colour, float brightness);
    void SetKeyboardLightRayColor(SpriteRenderer* sprite, Color colour, float brightness);
    void SetKeyboardClassicLightColor(SpriteRenderer* sprite, Color colour, float brightness);
    void TurnOffKeyboardLight(int keyIndex);
    void TurnOffAllLights();

    // Key labels and key guides (KeyboardAnimationLabels.cpp).
    Handle<GameObject> KeyboardLabels;  // parent of the 88 labels, in the 2D keyboard
    std::shared_ptr<Material> KeyboardLabelMaterial;
    Handle<GameObject> KeyGuides;       // parent of the guide lines, in the bar lines' frame
    std::shared_ptr<Sprite> keyGuideSprite;
    // Rebuilds the 88 labels in the mode of KeyLabelsMode.
    void UpdateKeyLabels();
    // Rebuilds the guide lines at every C for the upright directions.
    void UpdateKeyGuides();
    // The label of a key: solfege names, "C" and the octave on C keys in the octave mode, else the
    // pitch name; flats written "b".
    static std::string KeyLabelTextFor(int keyIndex, KeyLabelMode mode, const PitchNames& pitchLabels,
                                       const PitchNames& solfegeLabels);

    // Keys played with the pointer (KeyboardAnimationMouse.cpp). x runs from the scene's left edge
    // (0 .. sceneWidth), y is the scene y; action "down" or "drag" while the button is held, else "up".
    void AnalyzeMousePitch(float x, float y, const std::string& action);
    // Plays ("on") or releases ("off") mousePitch.
    void DrawMouseNote(const std::string& onOff, const std::string& action);
    // Key number (1 = A0) of the n-th white key, n = 1 for A0.
    static int WhiteKeyOrdinalToKeyIndex(int n);

    // The note texture (KeyboardAnimationNoteTexture.cpp): a picture or video the notes sample
    // across the view as the global "_NoteTextureLocked".
    Routine LoadNoteTexture(bool forceLoad);
    Routine LoadNoteTextureVideo();
    Routine LoadNoteTextureVideoBuiltin();
    Routine LoadNoteTextureImage(std::string path);
    Routine MakeTextureImageSprite(bool forceEmbossRecreation);
    Routine CreateEmbossTexture();
    Routine CreateNormalMap(std::shared_ptr<Texture> image, float strength);
    Routine CreateKuwaharaTexture();
    Routine SetTextureFrameWhenReady();
    void EnableTexturePlayer(bool on);
    void SetNoteTextureActive();
    void SetNoteTextureFrame();
    void SetNoteTextureVideoFrame();
    void SetNoteTextureImageFrame();
    void SetNoteTextureOffFrame();
    void SetGlobalTextureColorVariables();
    void SetLockedImageWidth();
    void SetVideoRenderTexture();
    // The pixel at (x + dx, y + dy), the offset mirrored where it would leave the image.
    static Color32 GetColorFromOffset(const std::vector<Color32>& pixels, int x, int y, int dx, int dy, int width,
                                      int height);
    // Makes the overlay planes and the snapshot rig once.
    void BuildNoteTextureObjects();
    // The notes sample the locked texture only while the layer shows, its style takes a texture
    // and one is bound (the note sprites' keyword "_NOTETEXTURE_ON").
    void UpdateNoteTextureSampling();
    // Copies the player's new picture into the note texture's render texture (the media hub runs
    // the players).
    void ShowNoteTextureFrame();

    Handle<GameObject> NoteTexture, NoteTextureVideo, NoteTextureImage, NoteTextureOff;
    Handle<Renderer> noteTextureOffRenderer;
    std::shared_ptr<VideoPlayer> noteTexturePlayer;
    bool noteTexturePlayerEnabled = false;
    Handle<GameObject> TextureSnapshotObject, TextureSnapshotPlaneObject, TextureEmbossObject, kuwaharaObject;
    Handle<Light> SnapshotLight1, SnapshotLight2;
    std::shared_ptr<Material> KuwaharaMaterial;
    std::shared_ptr<Texture> LoadedTextureImage, normalMapTexture, embossSnapshotTexture, lockedImageTexture,
        KuwaharaTexture;
    std::shared_ptr<RenderTexture> noteTextureRenderTexture;
    int LockedImageWidth = 0, LockedImageHeight = 0;
    float LockedImageAdjustedWidth = 0, LockedImageAdjustedHeight = 0;
    int videoTextureWidth = 1, videoTextureHeight = 1;
    float videoTextureAspect = 1;
    float noteTextureMediaAspect = 1;
    float noteTextureWidth = 1, noteTextureHeight = 1;
    float noteTextureSceneWidth = 10, noteTextureSceneHeight = 10;
    float TextureUVXOffset = 0, TextureUVYOffset = 0;
    bool loadingNoteTexture = false;
    bool noteTextureLoaded = false;
    bool textureVideoLoadFailed = false;
    bool ForceLoadTexture = false;
    bool makingTextureSprite = false;
    int textureSpriteRequest = 0;
    bool embossReady = false;
    bool kuwaharaReady = false;

  private:
    uint64_t shownSaberFrame_ = 0;
    // The saber's picture as both its draws show it (null: another, or none), and its lit part.
    std::shared_ptr<Texture> saberLitPicture_;
    std::optional<Rect> saberLitUV_;
    uint64_t shownTextureFrame_ = 0;  // the note-texture player's picture last copied
    void BuildKeyboardObjects();
    bool Editing() const;
};
