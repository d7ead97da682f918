#pragma once
// Creates, moves and removes the falling note objects.
//
// Files: NoteAnimation.cpp (manager, note creation), NoteAnimationMotion.cpp (motion, release,
// removal), NoteAnimationLayout.cpp (key positions, draw sizes), NoteAnimationColors.cpp (note
// colours), NoteAnimationMeshes.cpp (note meshes), NoteAnimationRenderers.cpp (renderers, outline,
// glow, texture offsets, 3D set-up), NoteAnimationSprites.cpp (sprite and snapshot textures).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "midi/NoteOnEvent.h"
#include "platform/core/color.h"
#include "platform/render/render.h"
#include "platform/core/scene.h"
#include "visuals/notes/NoteOverlayColors.h"

class Note;
class NoteBatch;
class NoteBatchRenderer;
class SceneSingleton;
class MIDIControl;
class KeyboardAnimation;

class NoteAnimation : public Component {
  public:
    static inline Handle<NoteAnimation> Instance;

    void Awake() override;
    void Start() override;
    void SetNotesUVOffset();
    void SetAllNotesColor();
    // Rebuilds the colour textures and colour globals for the current modes (once there is a window).
    void SetOverlayColor();

    // What the settings dispatcher, the preferences load and the resets call.
    Routine CreateNoteSprites();
    // True for 3D notes of shape "crystal", and for 2D "pianoRoll" or "outline" notes with outlines on.
    bool GetCreateOutlineSprite();
    void RemoveAllNotes();
    // Takes the note objects of the piece's events out of the view; notes played live stay.
    void RemovePieceNotes();
    // Moves every note object for the current track time.
    void AnimateNotes();
    // Creates the note object of a note-on.
    void DrawNote(const EventPtr<NoteOnEvent>& noteOn, float duration, int track, int isLive, int eventIndex);
    int drawNoteRequests = 0;

    // --- editor and sync-panel support (NoteAnimationEditor.cpp)
    // Re-times and re-sizes a note object in place; a negative pitch keeps the note's key.
    void UpdateNote(Note& note, float startTime, float duration, int pitch, bool editFlag, bool refreshSprites);
    // The editor's hit box: the body with a margin of 0.1.
    void UpdateBoxCollider(Note& note);
    // Selects again the notes whose track and event index match an entry of the list.
    void RestoreSelection(const std::vector<Note*>& list);
    void DeselectAllNotes();
    // A strip of flat bars under `parent` for the main sequencer's notes that overlap the window.
    void DrawMIDITrack(GameObject* parent, float width, float height, float startTime, float endTime);
    void DrawNoteForTrack(const EventPtr<NoteOnEvent>& noteOn, float duration, GameObject* parent, float window,
                          float width, float height, float startTime);
    // Releases the note objects of keys that are up.
    void RemoveActiveNotesNotInSustain(bool fade, bool keepKeyNames, bool liveOnly);
    void SetWhiteKeyWidthFactor();
    void Update3DNoteSetup();
    Routine UpdateNoteDimensions(bool Redraw, bool ReopenNoteSettings);

    // --- scene references and assets
    Handle<GameObject> notes;       // "Notes": every note container is its child
    Handle<GameObject> noteLabels;  // "Note Labels"
    std::string EditorNotePrefab = "Notes/Editor Note";
    std::shared_ptr<Material> NoteReflectionMaterial, NoteSpecularMaterial, OutlineReflectionMaterial,
        NoteOutline2023Material, NoteGlowMaterial, LabelOpenSansMaterial, LabelVerdanaMaterial,
        ReflectorLockedMaterial, NoteSprite2023Material, NoteMaterialSpriteNormal, OutlineSnapshotMaterial,
        UnlitMaterial;
    std::shared_ptr<Texture> NoteBumpMap;
    std::shared_ptr<Mesh> PlaneMesh, SphereMesh;
    // One block for every note renderer: read, change, write back.
    MaterialPropertyBlock propertyBlock;

    // --- sizing
    float NoteSizeFactor = 1;
    float horizontalOffsetFactor = 0.25f;
    float whiteKeyWidthFactor = 1.6f;
    float minimumDrawSize = 0.33f;
    float circleBaseDiameter = 0.6f;

    // --- per-note random values
    int zOffsetSeed = 0;
    int offsetRandomCounter = 0;
    int uvRandomCounter = 0;

    // --- circle fades, seconds
    float decayTime = 6;
    float noteTraceDecayTime = 11;
    float fadeInLength = 0.15f;
    float fadeLength = 0.4f;

    // --- sprite build
    bool creatingNoteSprites = false;
    int spriteRequestCounter = 0;

    // --- note sprites loaded at start (circle styles, glow, squares)
    std::shared_ptr<Sprite> NoteNoStreak, NoteSmallStreak, NoteTraceSmallStreak, NoteFullStreak, NoteTrace,
        NoteTraceBlurred, NoteGlowSmall, NoteGlowLarge, SquareWithBorder, SquareTonelume, NoteSpriteTexture128,
        NoteSpriteTexture128Outline, NoteSpriteTexture128OutlineOnly;
    Handle<Camera> glowSpriteCamera, noteSpriteCamera;

    // --- creation and placement (NoteAnimation.cpp)
    void SetNoteChildPositions(Note& note);
    void SetNoteLabelPosition(Note& note);
    bool GetSimpleDraw() const;
    float GetOffsetRand();
    // The first value of the shared generator after seeding it with `seed`, in 0..1.
    static float SeededRandom(int seed);
    // counter + 1, or 0 once that would pass 10,000,000.
    static int NextSeed(int& counter);

    // --- motion and removal (NoteAnimationMotion.cpp)
    void AnimateNote(GameObject* container);
    void SetNoteSizeFactor();
    void RedrawLiveNote(GameObject* container);
    void SetNoteToNotActive(Note& note, bool fade);
    void RemoveAllChildren(GameObject* parent);
    void DestroyNote(GameObject* object, Note* note);

    // --- pooled note objects (NoteAnimationPool.cpp)
    struct PooledNote {
        Handle<GameObject> container, body, trace, outline;
        Handle<Note> note;
    };
    // The make of note object the settings give now (its parts); 0 when such objects are not pooled.
    int PoolKind() const;
    static int PoolKindOf(const Note& note);
    // A pooled object of the current make, reset to a fresh one's state; none when the pool is empty.
    PooledNote TakePooledNote();
    // Takes note objects out of the view: into the pool when they are of the current make, else
    // destroyed.
    void ReleaseNotes(const std::vector<GameObject*>& containers);
    void ClearNotePool();

    // --- the note batch (NoteAnimationBatch.cpp, NoteBatch.cpp)
    // Off: every note is drawn by its own renderers.
    bool batchingOn = true;
    // Notes in view from which their steps are shared among several cores.
    int parallelStepsFrom = 4096;
    std::shared_ptr<NoteBatch> noteBatch;
    Handle<NoteBatchRenderer> noteBatchRenderer;
    // Whether the batch may draw this note: a piece's note of the plain bar look.
    bool BatchesNote(const Note& note) const;
    // Where AnimateNote puts the note's container at track time 0, and how far it moves a second.
    bool BatchMotion(const Note& note, Vector3& base, Vector3& velocity) const;
    // Hands a new note's body to the batch when it may draw it. With `standing`, only when its
    // motion puts it there now: a note whose layout changed (the view's size, the speed, the
    // keyboard) joins again as it now moves.
    void BatchNote(Note& note, const Vector3* standing = nullptr);
    // The note's look changed: the batch draws it anew.
    void TouchBatched(const Note& note);

    // --- placement and sizes (NoteAnimationLayout.cpp)
    float GetNotePositionValue(float pitch, bool distort) const;
    float GetNotePosition(float pitch, bool edge, bool keyboardAxis) const;
    float GetNotePositionUnscaled(float pitch, bool valueAtEnds, bool distort) const;
    float GetOffsetForPitchPositionValue(float value) const;
    void SetNoteDrawWidthHeight(Note& note);
    void SetNotePositionVariables(Note& note);
    float GetSmallDrawWidth() const;
    float GetWhiteKeyNoteWidth() const;
    void CheckNoteWidthAgainstMinimum();
    void CheckNoteWidthAgainstVariables(bool rebuild);
    float WorldToPixel() const;
    float PixelToWorld() const;
    float GetHorizontalLeftBoundary() const;
    Routine NoteDimensionUpdateRoutine(bool redraw, bool reopenNoteSettings);
    float KeyboardTop() const;
    static bool IsWhiteKey(int keyIndex);

    // --- colours (NoteAnimationColors.cpp)
    Color GetPitchColor(int keyIndex, float track, bool flag = false) const;
    Color GetNoteColor(const Note& note) const;
    static Color GetVelocityColor(float velocity, bool selected);
    static Color GetSelectionColor(Color x);
    void SetNoteColor(Note& note, float bodyFactor, float traceFactor, float labelFactor);
    void SetCircleNoteColor(Note& note);
    float GetNoteTraceOpacity(const Note& note, float current) const;
    Color GetGradientColorAtNote(GameObject* container) const;
    Color NoteColorWithDarkness(Color x) const;
    Color GetLabelColor(int keyIndex, float track) const;
    bool PerNoteColoring() const;
    // The colour textures and globals, until the UI manager holds them.
    NoteOverlayColors overlayColors;

    // --- meshes (NoteAnimationMeshes.cpp)
    std::vector<std::shared_ptr<Mesh>> baseMeshTemplate;
    std::string baseMeshTemplateName;
    std::shared_ptr<Mesh> baseNoteMesh;
    std::vector<Vector3> baseNormals;
    std::vector<uint32_t> baseTriangles;
    std::vector<Vector4> baseTangents;
    std::vector<Vector2> baseUV, baseUV2;
    std::vector<std::shared_ptr<Mesh>> outlineMeshTemplate;
    std::shared_ptr<Mesh> outlineMesh;
    std::vector<std::shared_ptr<Mesh>> snapshotMeshTemplate;
    std::string snapshotMeshTemplateName;
    std::shared_ptr<Mesh> snapshotNoteMesh;
    std::shared_ptr<Mesh> glowMesh0, glowMesh1, glowMesh2, glowMesh3;
    float glowWidth0 = 0.5f, glowWidth1 = 0.5f, glowWidth2 = 0.5f, glowWidth3 = 0.5f;
    float glowInnerEdgeFraction0 = 0, glowInnerEdgeFraction1 = 0, glowInnerEdgeFraction2 = 0;
    float smallestInnerX = 10;
    float outlineSmallestInnerX = 0;
    float cornerRoundness = 0.66f;
    float edgeWidthToUse = 1;
    // Rounded-rectangle parameters.
    float RoundEdges = 0.5f;
    float RoundTopLeft = 0, RoundTopRight = 0, RoundBottomLeft = 0, RoundBottomRight = 0;
    bool UsePercentage = false;
    float Scale = 1;
    int CornerVertexCount = 8;
    bool CreateUV = true;

    void SetCornerRoundness3D(bool forOutline);
    void SetEdgeWidthToUse();
    std::shared_ptr<Mesh> CreateRoundedRectMesh(Rect rect, bool recordInnerEdge);
    void ReshapeMesh(Mesh* mesh, float edgeWidth, std::vector<Vector3>& vertices, bool isOutline);
    void UpdateMeshVertices(Mesh& mesh, std::vector<Vector3> vertices, bool unitBase, bool isOutline,
                            const std::vector<uint32_t>* triangles, const std::vector<Vector3>* normals,
                            const std::vector<Vector4>* tangents, float halfWidth, float halfLength,
                            const std::vector<Vector2>* uv, const std::vector<Vector2>* uv2);
    void PrepareNoteMeshes();
    std::shared_ptr<Mesh> CreateNoteMesh(float width, float length);
    void CreateOutlineMesh();
    void CreateGlowMeshes();
    void CreateNoteSnapshotMesh();
    std::shared_ptr<Mesh> GlowMesh(int k) const;
    float GlowWidth(int k) const;

    // --- renderers (NoteAnimationRenderers.cpp)
    Handle<GameObject> NoteReflectionProbe;
    Handle<Light> NoteDirectionalLight1, NoteDirectionalLight2, NoteAmbientLight;
    void UpdateNoteSpriteRenderers(Note& note, bool fullRefresh);
    void UpdateNoteOutline(Note& note);
    void AddGlowToNote(GameObject* child, GameObject* container, Note& note);
    void SetNoteGlowSprite(Note& note, const std::shared_ptr<Sprite>& sprite,
                           const std::shared_ptr<Texture>& glowNoteTexture);
    bool OutlineIsOn() const;
    bool GetTextureReflectionOn() const;
    void SetNoteUVOffset(Note& note, bool forMesh, bool forSprite, bool newRandom);
    void SetNoteBumpScale(Note& note, bool keepOffset);
    // The crystal notes' bump map: a tiling normal map of flat facets, each tilted its own way.
    static std::shared_ptr<Texture> CreateCrystalBumpMap(int size = 128, int facets = 28);

    // --- sprites and snapshot textures (NoteAnimationSprites.cpp)
    static constexpr int snapshotTextureSize = 192;
    float noteSpriteSizeFactor = 1.5f;
    float outlineSnapshotScale = 0.99f;
    Vector3 rotation{0, 0, 0};
    Handle<Light> SnapshotLight1, SnapshotLight2;
    std::shared_ptr<Texture> noteSnapshotTexture, outlineTexture;
    std::shared_ptr<Texture> glowTexture0, glowTexture1, glowTexture2, glowTexture3;
    std::shared_ptr<Texture> glowNoteTexture0, glowNoteTexture1, glowNoteTexture2, glowNoteTexture3;
    std::shared_ptr<Sprite> noteSprite, outlineSprite;
    std::shared_ptr<Sprite> glowSprite0, glowSprite1, glowSprite2, glowSprite3;
    Handle<GameObject> noteSnapshotObject;
    void CreateNoteSnapshotTexture();
    void CreateOutlineTexture();
    static std::vector<Color32>& FeatherTexturePixelEdges(std::vector<Color32>& pixels, int width);
    std::shared_ptr<Sprite> GlowSprite(int k) const;
    std::shared_ptr<Texture> GlowNoteTexture(int k) const;

  private:
    SceneSingleton* Scene() const;
    MIDIControl* Midi() const;
    // Sets values in the renderer's property block; with `changed`, tells whether any of them did.
    void WriteBlock(Renderer* renderer, const std::function<void(MaterialPropertyBlock&)>& set,
                    bool* changed = nullptr);
    // The same for the note's body, which the batch bakes again only where its values changed.
    void WriteBodyBlock(Note& n, const std::function<void(MaterialPropertyBlock&)>& set);
    void MakeLabel(Note& note, bool barLook);
    void LoadAssets();
    void EnsureAssets();
    static bool GraphicsReady();
    bool assetsLoaded_ = false;
    Handle<GameObject> notePool_;
    std::vector<PooledNote> pooledNotes_;
    int pooledKind_ = 0;
    // While AnimateNotes walks the notes, those that leave the view are gathered here.
    std::vector<GameObject*>* leavingNotes_ = nullptr;
    // What every note's step reads that holds for the whole walk, worked out once: a dense
    // piece steps some hundred thousand notes a frame.
    struct MotionFrame {
        SceneSingleton* s = nullptr;
        MIDIControl* midi = nullptr;
        bool right = false, left = false, up = false, down = false, pr = false;
        bool circle = false, circleColor = false, blurredCircle = false, clearCircle = false;
        bool dynamicColor = false, leaveAllowed = false;
        float W = 0, H = 0, speed = 0, buffer = 0, kt = 0, off = 0;
        // The notes parent and its matrix: a note's world height without its parents' chain.
        const Transform* parent = nullptr;
        Matrix4x4 parentToWorld;
        // Across the view by whole pitch.
        float across[128] = {};
    };
    bool MakeMotionFrame(MotionFrame& frame, const Transform* parent) const;
    float AcrossFor(const MotionFrame& frame, float pitch) const;
    void AnimateNote(GameObject* container, const MotionFrame& frame);
    // What a note's step leaves for after: the batch's changes and the leaving, which touch
    // what every note shares.
    struct NoteStepAfter {
        enum class Batch : uint8_t { None, Rejoin, MoveApart };
        Batch batch = Batch::None;
        bool gone = false;
        Vector3 at;
    };
    // The step of one note without what it leaves for after.
    void StepNote(GameObject* container, const MotionFrame& frame, NoteStepAfter& after);
    void FinishNoteStep(GameObject* container, const NoteStepAfter& after);
    // The renderers whose blocks hold the note's place (any may be missing).
    static std::array<Renderer*, 3> PlacedRenderers(const Note& n);
    // The notes made or taken from the pool that were not yet found inactive (a note is made
    // active and only ever goes inactive), so the keyboard's check each frame visits these alone.
    std::vector<Handle<Note>> activeNotes_;
    // Set while the notes that left the view past the keyboard are released.
    bool leavingBehind_ = false;
    // Names the key objects of keys that are up "off".
    void RenameKeysUp();
};
