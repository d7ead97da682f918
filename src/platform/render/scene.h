#pragma once
// Renderer components on scene objects: mesh filters and renderers, sprite renderers, world-space
// text labels, cameras (rendered every frame when enabled, or on demand), lights, reflection
// probes, post-processing volumes, named layers, and the object snapshot.
//
// World space is left-handed with y up; a camera looks down its +z axis. A renderer is drawn by
// a camera when it is active and enabled and its object's layer is in the camera's cullingMask.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/device.h"
#include "platform/render/post.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "platform/devices/window.h"

class Camera;

// The scene's named layers. Layer numbers 0..31; masks have bit (1 << layer).
class LayerMask {
 public:
  static int NameToLayer(const std::string& name);  // -1 when unknown
  static std::string LayerToName(int layer);        // "" when unnamed
  static int GetMask(std::initializer_list<const char*> names);
  static void SetLayerName(int layer, const std::string& name);
  static constexpr int Everything = ~0;
};

// Puts an object and all its descendants on one layer.
void SetLayerRecursively(GameObject* go, int layer);

enum class ReflectionProbeUsage { Off, BlendProbes };
enum class ShadowCastingMode { Off, On };

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  // The shared material (an asset many renderers use).
  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy, made from the shared material on first use.
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
  // Several materials draw the same geometry once each, in order.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
  std::vector<std::shared_ptr<Material>>& materials();

  void GetPropertyBlock(MaterialPropertyBlock& block) const;
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  bool HasPropertyBlock() const { return !block_.Empty(); }
  const PropertySheet& propertyBlock() const { return block_; }
  // One float of the block set in place: what SetPropertyBlock of a copy with it set gives.
  void SetBlockFloat(int id, float v) { block_.SetFloat(id, v); }

  int sortingOrder = 0;
  ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::Off;
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::Off;
  // Active, enabled, and on a layer the mask holds.
  bool VisibleTo(int cullingMask) const;
  virtual void Submit(DrawList& list) = 0;

  static const std::vector<Renderer*>& All();

 protected:
  std::vector<std::shared_ptr<Material>> materials_;
  PropertySheet block_;
  bool ownMaterial_ = false;

 private:
  friend struct RendererRegistry;
  size_t registrySlot_ = 0;  // where this renderer stands in the list of all of them
};

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  std::shared_ptr<Mesh> mesh() const { return sharedMesh; }
  void SetMesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); }
};

class MeshRenderer : public Renderer {
 public:
  void Submit(DrawList& list) override;
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer();
  std::shared_ptr<Sprite> sprite;
  Color color{1, 1, 1, 1};
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vector2 size{1, 1};  // used when sliced
  bool flipX = false, flipY = false;
  void Submit(DrawList& list) override;
  // The material every sprite renderer starts with ("Sprites-Default").
  static std::shared_ptr<Material> DefaultMaterial();
};

// World-space text. The em size in world units is fontSize × 0.1; the text is placed inside a
// rectangle of rectSize centred on the object.
class TextLabel : public Renderer {
 public:
  TextLabel();
  std::string text;
  FontStyle fontStyle = FontStyle::Regular;
  bool bold = false;  // picks the bold face as well
  float fontSize = 10;
  TextAlignH alignH = TextAlignH::Center;
  TextAlignV alignV = TextAlignV::Middle;
  Vector2 rectSize{2, 2};
  bool wrap = false;
  Color color{1, 1, 1, 1};  // face colour ("_FaceColor" in the block overrides it)
  float outlineWidth = 0;   // 0..1 of the glyph field, drawn in outlineColor
  Color outlineColor{0, 0, 0, 1};
  void Submit(DrawList& list) override;
  TextLayout Layout() const;
  static std::shared_ptr<Material> DefaultMaterial();

 private:
  PropertySheet drawBlock_;
};

enum class LightType { Directional, Point, Ambient };

class Light : public Component {
 public:
  Light();
  ~Light() override;
  LightType type = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;  // point lights
  static const std::vector<Light*>& All();
};

// A stand-in for a reflection probe: an environment colour that metallic surfaces reflect.
class ReflectionProbe : public Component {
 public:
  ReflectionProbe();
  ~ReflectionProbe() override;
  Color color{0.5f, 0.5f, 0.5f, 1};
  float intensity = 1;
  Vector3 size{10, 10, 10};
  // Refreshed every frame, or only when asked by code.
  bool refreshEveryFrame = false;
  static const std::vector<ReflectionProbe*>& All();
};

// Bloom settings for cameras with post-processing on whose volume mask holds this object's layer.
class PostProcessVolume : public Component {
 public:
  PostProcessVolume();
  ~PostProcessVolume() override;
  std::shared_ptr<BloomSettings> profile = std::make_shared<BloomSettings>();
  static const std::vector<PostProcessVolume*>& All();
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

struct Ray {
  Vector3 origin;
  Vector3 direction;
};

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  bool orthographic = true;
  float orthographicSize = 5;  // half the visible height
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0, 0, 0, 1};
  int cullingMask = LayerMask::Everything;
  float depth = 0;  // enabled cameras render in increasing depth
  std::shared_ptr<RenderTexture> targetTexture;
  bool postProcessing = false;
  AntialiasingMode antialiasing = AntialiasingMode::None;
  int volumeLayerMask = LayerMask::Everything;
  // Overlay cameras drawn over this one's finished picture (after its post-processing), each
  // with its own layers; they clear depth only.
  std::vector<Handle<Camera>> stack;

  // The first enabled camera on an object tagged "MainCamera".
  static Camera* main();
  static const std::vector<Camera*>& All();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  Matrix4x4 worldToCameraMatrix() const;  // to camera space looking down -z (GL convention)
  Matrix4x4 projectionMatrix() const;
  // Screen points are pixels from the bottom-left, z the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  // Renders now into targetTexture, or into the main window when there is none.
  void Render();
  // Renders only the renderers under `root` (and root itself).
  void RenderSubtree(Transform* root);
  // The bloom that applies to this camera now (none unless post-processing is on).
  BloomSettings EffectiveBloom() const;

 private:
  friend class RenderPipeline;
  Matrix4x4 ProjectionFor(float aspect) const;
  // `region`: only that part of the target is drawn anew, the rest kept as it stands. `shown`:
  // the part of the target anyone sees; nothing outside it is drawn.
  void RenderInto(RenderTexture* target, int width, int height, Transform* root, bool clear,
                  const Rect* region = nullptr, const Rect* shown = nullptr);
  void FillView(RenderView& view, RenderTexture* target, int width, int height) const;
};

// Quality levels as the scene selects them. The renderer draws the same at every level (there
// are no shadows to drop); the values are kept for the code that reads them back.
class QualitySettings {
 public:
  static int GetQualityLevel();
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static inline bool shadowsEnabled = false;
  static inline int shadowCascades = 0;
};

// The window's size and display, for code that asks the screen.
class Screen {
 public:
  static int width();   // drawable pixels of the main window (0 without one)
  static int height();
  static ScreenInfo currentResolution();  // the display
  static void SetResolution(int width, int height, bool fullscreen);
};

class RenderPipeline {
 public:
  // Renders every enabled camera (by depth) to its target or the window, then nothing else:
  // the caller swaps. Statistics of the frame are in GraphicsDevice::Stats(). With a `region`
  // (window pixels from the bottom-left) the window's cameras draw only that part anew over the
  // picture the window holds, which must be their last one; cameras with a target draw whole.
  // `windowCovered`: what is drawn over the scene hides all of the window, whose cameras then
  // draw nothing. `shown`: the part of the window not hidden by what is drawn over the scene; the
  // window's cameras draw only that part and what its glow reads around it.
  static void RenderFrame(Window& window, const Rect* region = nullptr, bool windowCovered = false,
                          const Rect* shown = nullptr);
  // Copies the window's picture into `kept` (of the window's size), or back with `toWindow`;
  // only `region` of it when given. The bytes go as they are.
  static void CopyWindowPicture(Window& window, RenderTexture& kept, bool toWindow, const Rect* region = nullptr);
  // Drops cached GL objects (before the context goes).
  static void Shutdown();
};

// The hidden orthographic snapshot of one object.
class ObjectSnapshot {
 public:
  // Moves `object` to the camera's position plus `offset`, sets its rotation and local scale,
  // puts it and its children on the camera's layer, renders the camera into a new width × height
  // RGBA texture whose pixels are read back into its CPU copy, and restores the object.
  static std::shared_ptr<Texture> Take(Camera& camera, GameObject& object, Color background,
                                       Vector3 offset, Quaternion rotation, Vector3 scale,
                                       int width, int height);
};
