#pragma once
// The drawing core without a scene graph: a list of draws for one view, sorted by render queue,
// sorting order and depth, batched by material, texture and property values, and executed on the
// current GL context. Scene cameras fill the same lists; tests may fill them directly.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/baked_sprites.h"
#include "platform/render/material.h"
#include "platform/render/math.h"
#include "platform/render/mesh.h"
#include "platform/render/particles_instanced.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

struct RenderStats {
  int drawCalls = 0;          // glDraw* issued for scene geometry
  int batches = 0;            // draws that carried more than one renderer
  int renderersDrawn = 0;     // renderers that reached a draw
  int renderersCulled = 0;    // renderers outside the view
  int shaderSwitches = 0;
  int postPasses = 0;         // full-screen passes (bloom, anti-aliasing, blits)
  int outputSizePasses = 0;   // post passes that write a picture of the camera's output size
  int levelPasses = 0;        // the glow's smaller levels, each a box of the one above (not in postPasses)
  int depthClears = 0;        // depth and stencil clears done
  int depthClearsSkipped = 0; // asked for on a target whose depth nothing wrote since its clear
  int drawsIntoClear = 0;     // plain-colour planes over the whole target, drawn as its clear colour
  long long vertices = 0;
  long long triangles = 0;
  long long points = 0;       // round particles drawn as points
  void Reset() { *this = RenderStats{}; }
};

// Lighting of one view: two directional lights, ambient, point lights and the reflection term.
struct ViewLights {
  static constexpr int kMaxDirectional = 2;
  static constexpr int kMaxPoint = 16;
  int directionalCount = 0;
  Vector3 directionalDir[kMaxDirectional];  // direction the light travels, world space
  Color directionalColor[kMaxDirectional];  // colour × intensity
  Color ambient{0, 0, 0, 1};
  struct Point {
    Vector3 position;
    float range = 10;
    Color color;  // colour × intensity
  };
  std::vector<Point> points;
  Color reflection{0, 0, 0, 0};  // environment colour standing in for a reflection probe
};

struct RenderView {
  Matrix4x4 view;        // world to camera (camera looks down +z, y up)
  Matrix4x4 projection;  // camera to clip (OpenGL conventions)
  Vector3 position;
  bool orthographic = true;
  RenderTexture* target = nullptr;  // null: the default framebuffer
  int width = 0, height = 0;        // viewport size in pixels
  bool clearColor = true;
  bool clearDepth = true;
  // The clears reach the whole target, past the region being drawn anew.
  bool clearWhole = false;
  Color background{0, 0, 0, 1};
  ViewLights lights;
};

class DrawList {
 public:
  void Clear();
  bool Empty() const { return items_.empty(); }
  // Items added from now on draw only inside this rectangle of the target (pixels from the
  // bottom-left), as scroll views clip their content; ClearClipRect ends it.
  void SetClipRect(Rect pixels);
  void ClearClipRect() { clip_ = -1; }
  size_t size() const { return items_.size(); }

  // A mesh with its world matrix. `block` may be null; it must outlive Execute.
  void AddMesh(Mesh* mesh, const Matrix4x4& world, Material* material,
               const PropertySheet* block = nullptr, Color tint = Color(1, 1, 1, 1),
               int sortingOrder = 0);
  // A sprite drawn simple or sliced to `size` (world units before the matrix).
  void AddSprite(const Sprite* sprite, SpriteDrawMode mode, Vector2 size, const Matrix4x4& world,
                 Material* material, const PropertySheet* block = nullptr,
                 Color tint = Color(1, 1, 1, 1), int sortingOrder = 0, bool flipX = false,
                 bool flipY = false);
  // Quads expanded from their records, all in one draw (particles). `round`: the texture is the
  // particles' soft dot, clear outside the ellipse inscribed in each quad, so fewer triangles draw
  // it, and a shader with "_SOFT_DOT" works it out instead of reading it.
  void AddQuadInstances(const std::vector<QuadInstance>& quads, std::shared_ptr<Texture> texture,
                        const Matrix4x4& world, Material* material, const PropertySheet* block = nullptr,
                        Color tint = Color(1, 1, 1, 1), int sortingOrder = 0, bool round = false);
  // Free geometry (text quads): local positions, uvs, colours; `texture` is the main
  // texture ("_MainTex").
  void AddGeometry(const std::vector<Vector3>& positions, const std::vector<Vector2>& uvs,
                   const std::vector<Color>& colors, const std::vector<uint32_t>& indices,
                   std::shared_ptr<Texture> texture, const Matrix4x4& world, Material* material,
                   const PropertySheet* block = nullptr, Color tint = Color(1, 1, 1, 1),
                   int sortingOrder = 0);
  // Sprites baked on the GPU, drawn run by run under `world`; `baked` must outlive Execute. Sorted
  // as one item, by the centre of its bounds.
  void AddBaked(const BakedSprites* baked, const Matrix4x4& world, int sortingOrder = 0);

 public:
  // Renderer internal; public only so the device's helpers can name it.
  struct Item {
    Material* material = nullptr;
    const PropertySheet* block = nullptr;
    Texture* mainTexture = nullptr;  // overrides "_MainTex" (sprites, text)
    Mesh* mesh = nullptr;            // or inline geometry below
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    uint32_t firstQuad = 0, quadCount = 0;  // particle quads, when quadCount > 0
    const BakedSprites* baked = nullptr;    // or sprites baked on the GPU
    bool roundQuads = false;
    Bounds quadBounds;
    Matrix4x4 world;
    Color tint;
    int sortingOrder = 0;
    int queue = 0;
    float depth = 0;
    uint32_t seq = 0;
    uint64_t blockKey = 0;
    int clip = -1;  // index into clips_, -1 = none
    Bounds local;         // its bounds in its own space
    Rect screen;          // pixels the item may touch (its bounds on the target)
    bool bounded = true;  // false: its bounds reach behind the camera
  };

 private:
  friend class GraphicsDevice;
  struct InlineVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
  };
  std::vector<Item> items_;
  std::vector<InlineVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<QuadInstance> quads_;
  std::vector<std::shared_ptr<Texture>> keepAlive_;
  std::vector<SpriteVertex> scratch_;
  std::vector<Rect> clips_;
  int clip_ = -1;
};

class GraphicsDevice {
 public:
  // Draws the list into the view's target: clears, sorts, batches, draws. Leaves the target bound.
  static void Execute(const RenderView& view, DrawList& list);
  // Binds a target (null: default framebuffer) and sets the viewport.
  static void BindTarget(RenderTexture* target, int width, int height);
  // A full-screen pass: `material` samples "_MainTex" = source into `target` (null: default
  // framebuffer of the given size).
  static void Blit(Texture* source, RenderTexture* target, Material* material, int width = 0,
                   int height = 0);
  // Copies `source` into `target` of its size and format as its pixels stand, without a pass of
  // the rasteriser; false, copying nothing, where the two differ or the context cannot.
  static bool CopyTexture(const Texture& source, RenderTexture& target);
  // Copies the pixels of `kept` (or its `region`) to the same pixels of the default framebuffer
  // (or of `picture`, of the same size) or back, as they are: no blending, no sRGB conversion.
  // Where `kept` is opaque, the copy is what blending it over the framebuffer gives.
  static void CopyWindowPicture(RenderTexture& kept, bool toWindow, const Rect* region = nullptr,
                                RenderTexture* picture = nullptr);
  // Draws the `regions` of `picture` (of the window's size) into the same pixels of the default
  // framebuffer, as CopyWindowPicture copies them, each pixel once. They are drawn, not blitted:
  // on a software rasteriser a blit is a pass of all its threads of its own, and these go
  // through with what is drawn next.
  static void CopyToWindow(RenderTexture& picture, const std::vector<Rect>& regions);
  // The same for the `region` of the default framebuffer (or of `picture`) and `part`, a picture
  // of that part alone (its bottom-left pixel is the region's).
  static void CopyWindowPart(RenderTexture& part, bool toWindow, const Rect& region, RenderTexture* picture = nullptr);
  // Waits until the GPU has finished every command issued so far.
  static void Finish();
  // While on, what is drawn into an sRGB-encoded target is blended with the encoded values as
  // they stand (screen space) rather than in linear light: for colours given as screen colours,
  // whose shaders leave them encoded (the UI). Off by default.
  static void SetScreenSpaceBlending(bool on);
  static RenderStats& Stats();
  static void SetTime(float seconds);
  // While a region is set, every clear, draw and pass lands only inside it (pixels from the
  // bottom-left of the target) and draws whose bounds miss it are left out, so part of a kept
  // picture can be drawn anew; it leaves the targets' depth-cleared marks as they were. Null ends it.
  static void SetRegion(const Rect* region);
  // A window picture drawn in two parts, split at the first draw into the window with one of
  // `materials` (the moving ones, drawn after what stands still). Capturing, `capture` gets the
  // window's picture as it stands just before that draw; resuming, nothing is drawn anywhere
  // before it, the window holding that captured picture already. No materials end it.
  static void SetSplit(std::vector<const Material*> materials, bool resume, std::function<void()> capture = {});
  // Whether the frame reached the split since SetSplit.
  static bool SplitReached();
  // While set, the window's and the targets' draws with one of `materials` are left out (what
  // draws them anew over the same pixels comes later). A split at one of them is still reached
  // there. None ends it.
  static void SetLeftOut(std::vector<const Material*> materials);
  // Keeps, from now on, the window pixels (from the bottom-left) of each item drawn that samples
  // `texture` (null: none): where a change of its picture shows; all of the window for an item
  // drawn into a target of another size. TakeReaders hands them over and starts anew.
  static void TrackReaders(const Texture* texture);
  static std::vector<Rect> TakeReaders();
  // Frees the GL objects the device holds (before the context goes away).
  static void Shutdown();
};

// What the baked sprites share with the device's own batches.
namespace devicedetail {
// The batch vertex's attributes in floats, in order: position, normal, tangent, uv, uv2, colour,
// and the instance values in two.
constexpr int kBatchAttributes = 8;
constexpr int kBatchAttributeSizes[kBatchAttributes] = {3, 3, 4, 2, 2, 4, 4, 4};
constexpr int kBatchFloats = 26;
static_assert(kBatchAttributeSizes[0] + kBatchAttributeSizes[1] + kBatchAttributeSizes[2] + kBatchAttributeSizes[3] +
                  kBatchAttributeSizes[4] + kBatchAttributeSizes[5] + kBatchAttributeSizes[6] +
                  kBatchAttributeSizes[7] ==
              kBatchFloats);
// The batches' vertex layout on the bound vertex array and buffer.
void SetBatchVertexLayout();
// A draw's colour before its tint, and its per-vertex instance values.
Color BaseColor(const PropertySheet* block, const Material& m);
void InstanceValues(const PropertySheet* block, const Material& m, float out[8]);
// Whether two blocks give the material's uniforms the same values (per-vertex values aside).
bool SameUniforms(const PropertySheet* a, const PropertySheet* b, const Material& m);
}  // namespace devicedetail
