/*
 * Turns the scene's live components into pictures. Constructors enter components into static
 * registries; for a frame the pipeline sorts the live cameras by depth, and base cameras collect
 * the renderers they see into a draw list, execute it, post-process the result if asked and then
 * draw their stacked overlays on top. The draw list and the half-float scene target are shared
 * between cameras, with a note of whose window picture the target still holds, so a later frame
 * can redraw just a region. Snapshots borrow a camera and an object, render into a texture and put
 * the two back.
 */
#include "platform/render/scene.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/parallel.h"
#include "platform/core/time.h"
#include "platform/devices/window.h"

// ---- layers

namespace {
// The 32 slots match the bits of a culling mask. Slots without a name hold an empty string, which
// NameToLayer never matches.
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default", n[1] = "TransparentFX", n[2] = "Ignore Raycast", n[4] = "Water", n[5] = "UI";
    n[8] = "Keyboard", n[9] = "Notes", n[10] = "Particles", n[12] = "Letterbox", n[13] = "Saber";
    n[14] = "Background";
    return n;
  }();
  return names;
}

template <class T>
void Register(std::vector<T*>& all, T* self) {
  all.push_back(self);
}
template <class T>
void Unregister(std::vector<T*>& all, T* self) {
  // Erasing keeps the order of the rest, which matters to readers: the first live main camera and
  // the last live volume or probe win. The cost is linear in the list, unlike RendererRegistry's
  // removal.
  all.erase(std::remove(all.begin(), all.end(), self), all.end());
}

// Every live component of a kind, in creation order.
template <class T>
std::vector<T*>& AllOf() {
  // One list per component type, made at first use, so a component constructed during static
  // initialisation still finds its list ready.
  static std::vector<T*> v;
  return v;
}
std::vector<Light*>& Lights() { return AllOf<Light>(); }
std::vector<ReflectionProbe*>& Probes() { return AllOf<ReflectionProbe>(); }
std::vector<PostProcessVolume*>& Volumes() { return AllOf<PostProcessVolume>(); }
std::vector<Camera*>& Cameras() { return AllOf<Camera>(); }

bool Live(const Component* c) { return c->gameObject() && c->isActiveAndEnabled(); }
}  // namespace

// Every live renderer in creation order. A removed one leaves a hole, filled in by compacting
// once holes are half the list, so destroying many renderers (a dense piece's notes) stays linear.
struct RendererRegistry {
  static std::vector<Renderer*>& Items() {
    static std::vector<Renderer*> items;
    return items;
  }
  static size_t& Holes() {
    static size_t holes = 0;
    return holes;
  }
  static void Add(Renderer* r) {
    // The slot is the renderer's index in the list, which lets Remove find it without a search.
    // Whatever moves an entry must rewrite its slot.
    r->registrySlot_ = Items().size();
    Items().push_back(r);
  }
  static void Remove(Renderer* r) {
    std::vector<Renderer*>& items = Items();
    // A renderer that is not at its slot is left alone, so the hole count rises only for an entry
    // really emptied.
    if (r->registrySlot_ >= items.size() || items[r->registrySlot_] != r) return;
    items[r->registrySlot_] = nullptr;
    // Holes count in the size. With 100 entries the 65th hole compacts (130 > 100); with 200 it
    // takes the 101st (202 > 200). The floor of 64 spares short lists from compacting again and
    // again.
    if (++Holes() > 64 && Holes() * 2 > items.size() && !Walking()) Compacted();
  }
  // Holes are kept while the list is walked, so a renderer destroyed meanwhile moves nobody.
  static int& Walking() {
    // A count, not a flag, so that walks may nest: holes stay until the outermost one has ended.
    static int walking = 0;
    return walking;
  }
  // Moves the survivors forward in their order and gives each its new slot. Indices taken before
  // the call no longer hold after it, which is why Remove does not call it during a walk.
  static const std::vector<Renderer*>& Compacted() {
    std::vector<Renderer*>& items = Items();
    if (Holes() == 0) return items;
    size_t n = 0;
    for (Renderer* r : items)
      if (r) {
        r->registrySlot_ = n;
        items[n++] = r;
      }
    items.resize(n);
    Holes() = 0;
    return items;
  }
};

int LayerMask::NameToLayer(const std::string& name) {
  auto& n = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (!name.empty() && n[i] == name) return i;
  return -1;
}
std::string LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? LayerNames()[layer] : "";
}
int LayerMask::GetMask(std::initializer_list<const char*> names) {
  int mask = 0;
  for (const char* n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}
void LayerMask::SetLayerName(int layer, const std::string& name) {
  if (layer >= 0 && layer < 32) LayerNames()[layer] = name;
}

void SetLayerRecursively(GameObject* go, int layer) {
  if (!go) return;
  go->layer = layer;
  for (Transform* c : go->transform()->children()) SetLayerRecursively(c->gameObject(), layer);
}

// ---- Renderer

Renderer::Renderer() { RendererRegistry::Add(this); }
Renderer::~Renderer() { RendererRegistry::Remove(this); }
const std::vector<Renderer*>& Renderer::All() { return RendererRegistry::Compacted(); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) materials_.resize(1);
  materials_[0] = std::move(m);
  // The new material may be used by other renderers, so the next call of material() must clone it
  // again before handing it out for changes.
  ownMaterial_ = false;
}

// The first call replaces the shared material by a clone, so changes touch this renderer alone;
// later calls return that same clone. With no material in the first slot it returns null and the
// renderer still counts as sharing.
std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty() || !materials_[0]) return nullptr;
  if (!ownMaterial_) {
    materials_[0] = materials_[0]->Clone();
    ownMaterial_ = true;
  }
  return materials_[0];
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  materials_ = std::move(m);
  ownMaterial_ = false;
}

std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  if (!ownMaterial_) {
    for (auto& m : materials_)
      if (m) m = m->Clone();
    ownMaterial_ = true;
  }
  return materials_;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const { block.properties() = block_; }
void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block.properties(); }

bool Renderer::VisibleTo(int cullingMask) const {
  // The layer is cut to 0..31 to keep the shift in range. Layer 9 tests bit 512 of the mask; a
  // renderer that is disabled or has no object fails before its layer is read.
  return Live(this) && (cullingMask & (1 << (gameObject()->layer & 31)));
}

void MeshRenderer::Submit(DrawList& list) {
  auto filter = gameObject()->GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return;
  Matrix4x4 world = transform()->localToWorldMatrix();
  // Each material present draws the whole mesh once more, so two materials give two draws of the
  // same geometry; empty slots are skipped.
  for (auto& m : materials_)
    if (m) list.AddMesh(filter->sharedMesh.get(), world, m.get(), &block_, Color(1, 1, 1, 1), sortingOrder);
}

// ---- SpriteRenderer

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() {
  static std::shared_ptr<Material> m;
  // The static initialiser registers the callback a single time. A material belongs to the render
  // context it was made in, so on loss it is dropped and the next call makes a new one.
  static const bool registered = (OnRenderContextLost([] { m.reset(); }), true);
  (void)registered;
  if (!m) m = Material::TryLoad("Sprites-Default");
  if (!m) {
    m = Material::Create(Shader::Find("Tonelume/Sprite"));
    m->name = "Sprites-Default";
  }
  return m;
}

// Submit reads slot 0, so the list starts with one empty slot, filled with the default material at
// the first submit if none was set by then.
SpriteRenderer::SpriteRenderer() { materials_.push_back(nullptr); }

void SpriteRenderer::Submit(DrawList& list) {
  if (!sprite) return;
  if (!materials_[0]) materials_[0] = DefaultMaterial();
  Matrix4x4 world = transform()->localToWorldMatrix();
  for (auto& m : materials_)
    if (m) list.AddSprite(sprite.get(), drawMode, size, world, m.get(), &block_, color, sortingOrder, flipX, flipY);
}

// ---- TextLabel

std::shared_ptr<Material> TextLabel::DefaultMaterial() {
  static std::shared_ptr<Material> m;
  static const bool registered = (OnRenderContextLost([] { m.reset(); }), true);
  (void)registered;
  if (!m) {
    m = Material::Create(Shader::Find("Tonelume/Text"));
    m->name = "Text-Default";
  }
  return m;
}

TextLabel::TextLabel() { materials_.push_back(nullptr); }

// Lays the text out around its alignment point, without the rectangle's offset, which Submit adds.
// Layout size is a tenth of `fontSize` (36 gives 3.6), baseline alignment is treated as middle,
// and the rectangle's width is passed as the limit only when wrapping is on.
TextLayout TextLabel::Layout() const {
  Font& font = Font::Get(bold ? FontStyle::Bold : fontStyle);
  TextLayoutOptions o;
  o.size = fontSize * 0.1f;
  o.alignH = alignH;
  o.alignV = alignV == TextAlignV::Baseline ? TextAlignV::Middle : alignV;
  o.maxWidth = wrap ? rectSize.x : 0;
  return LayoutText(font, text, o);
}

void TextLabel::Submit(DrawList& list) {
  if (text.empty()) return;
  if (!materials_[0]) materials_[0] = DefaultMaterial();
  TextLayout layout = Layout();
  if (layout.quads.empty()) return;
  // The alignment point sits on the rectangle's edge or centre.
  float ox = alignH == TextAlignH::Left ? -rectSize.x * 0.5f : alignH == TextAlignH::Right ? rectSize.x * 0.5f : 0;
  // The rectangle is centred on the transform. At 4 wide and 2 high, left-aligned text moves by -2
  // and top-aligned text by +1; centred, middle and baseline text stay at 0.
  float oy = alignV == TextAlignV::Top ? rectSize.y * 0.5f : alignV == TextAlignV::Bottom ? -rectSize.y * 0.5f : 0;
  std::vector<Vector3> pos;
  std::vector<Vector2> uv;
  std::vector<uint32_t> idx;
  for (const GlyphQuad& q : layout.quads) {
    // Index of this glyph's first corner. Corners go round from (x0, y0), four a glyph, so the
    // second glyph starts at 4 and its triangles are 4, 6, 5 and 4, 7, 6.
    uint32_t b = static_cast<uint32_t>(pos.size());
    float x0 = q.rect.x + ox, y0 = q.rect.y + oy, x1 = q.rect.xMax() + ox, y1 = q.rect.yMax() + oy;
    pos.insert(pos.end(), {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
    uv.insert(uv.end(), {{q.uv.x, q.uv.y}, {q.uv.xMax(), q.uv.y}, {q.uv.xMax(), q.uv.yMax()}, {q.uv.x, q.uv.yMax()}});
    idx.insert(idx.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
  }
  static const int faceId = Shader::PropertyToID("_FaceColor");
  static const int outlineId = Shader::PropertyToID("_OutlineWidth");
  static const int outlineColorId = Shader::PropertyToID("_OutlineColor");
  // Works on a copy: values the caller put in the property block win, and the label's own fields
  // fill the gaps. Writing them into `block_` itself would make the first colour stick, since Has
  // would then find it at every later submit.
  drawBlock_ = block_;
  if (!drawBlock_.Has(faceId)) drawBlock_.SetColor(faceId, color);
  if (!drawBlock_.Has(outlineId)) drawBlock_.SetFloat(outlineId, outlineWidth);
  if (!drawBlock_.Has(outlineColorId)) drawBlock_.SetColor(outlineColorId, outlineColor);
  // Must be the same font choice as in Layout, because the glyph uvs found there refer to this
  // font's atlas.
  Font& font = Font::Get(bold ? FontStyle::Bold : fontStyle);
  Matrix4x4 world = transform()->localToWorldMatrix();
  for (auto& m : materials_)
    if (m) list.AddGeometry(pos, uv, {}, idx, font.atlas(), world, m.get(), &drawBlock_, Color(1, 1, 1, 1), sortingOrder);
}

// ---- lights, probes, volumes

Light::Light() { Register(Lights(), this); }
Light::~Light() { Unregister(Lights(), this); }
const std::vector<Light*>& Light::All() { return Lights(); }
ReflectionProbe::ReflectionProbe() { Register(Probes(), this); }
ReflectionProbe::~ReflectionProbe() { Unregister(Probes(), this); }
const std::vector<ReflectionProbe*>& ReflectionProbe::All() { return Probes(); }
PostProcessVolume::PostProcessVolume() { Register(Volumes(), this); }
PostProcessVolume::~PostProcessVolume() { Unregister(Volumes(), this); }
const std::vector<PostProcessVolume*>& PostProcessVolume::All() { return Volumes(); }

// ---- Camera

Camera::Camera() { Register(Cameras(), this); }
Camera::~Camera() { Unregister(Cameras(), this); }
const std::vector<Camera*>& Camera::All() { return Cameras(); }

// With several live cameras tagged as main, the one created first is returned; with none, null.
Camera* Camera::main() {
  for (Camera* c : Cameras())
    if (Live(c) && c->gameObject()->tag == "MainCamera") return c;
  return nullptr;
}

int Camera::pixelWidth() const {
  if (targetTexture) return targetTexture->width();
  Window* w = Window::Main();
  // The fallback of 1 without a window keeps the divisions by pixel size in aspect() and
  // ScreenToWorldPoint finite.
  return w ? w->DrawableWidth() : 1;
}
int Camera::pixelHeight() const {
  if (targetTexture) return targetTexture->height();
  Window* w = Window::Main();
  return w ? w->DrawableHeight() : 1;
}
float Camera::aspect() const {
  return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1));
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // Position and rotation only: a scale on the camera's object does not stretch the view. The z
  // flip then makes the object's forward axis the view's -z, so a point 5 units ahead gets z = -5.
  Matrix4x4 cam = Matrix4x4::TRS(t->position(), t->rotation(), {1, 1, 1});
  return Matrix4x4::Scale({1, 1, -1}) * cam.Inverse();
}

Matrix4x4 Camera::projectionMatrix() const { return ProjectionFor(aspect()); }

Matrix4x4 Camera::ProjectionFor(float a) const {
  if (orthographic)
    return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                            orthographicSize, nearClipPlane, farClipPlane);
  return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 cam = worldToCameraMatrix().MultiplyPoint(world);
  Matrix4x4 p = projectionMatrix();
  // The matrix is stored by columns, so a row's factors lie four apart. The product is written out
  // because w is needed for the divide, which takes clip -1..1 to viewport 0..1: x / w = 0.5 gives
  // 0.75.
  float x = p.m[0] * cam.x + p.m[4] * cam.y + p.m[8] * cam.z + p.m[12];
  float y = p.m[1] * cam.x + p.m[5] * cam.y + p.m[9] * cam.z + p.m[13];
  float w = p.m[3] * cam.x + p.m[7] * cam.y + p.m[11] * cam.z + p.m[15];
  // In perspective, w is 0 for a point in the camera's own plane; 1 stands in to avoid dividing by
  // zero. The returned z is the distance ahead of the camera, negative behind it.
  if (w == 0) w = 1;
  return {(x / w) * 0.5f + 0.5f, (y / w) * 0.5f + 0.5f, -cam.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
  Vector3 camPoint;
  if (orthographic) {
    float a = aspect();
    camPoint = {nx * orthographicSize * a, ny * orthographicSize, -vp.z};
  } else {
    // Degrees times pi / 360 is half the field of view in radians, so `h` is half the visible
    // height at that distance: 90 degrees at 10 units gives 10.
    float h = std::tan(fieldOfView * 3.14159265358979f / 360.0f) * vp.z;
    camPoint = {nx * h * aspect(), ny * h, -vp.z};
  }
  return worldToCameraMatrix().Inverse().MultiplyPoint(camPoint);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  return ViewportToWorldPoint({s.x / pixelWidth(), s.y / pixelHeight(), s.z});
}

// Takes two points under the pixel, one unit of depth apart, so the same code serves both
// projections: parallel rays in orthographic, spreading ones in perspective. The origin lies on
// the near plane, not at the camera.
Ray Camera::ScreenPointToRay(Vector3 s) const {
  Vector3 a = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
  Vector3 b = ScreenToWorldPoint({s.x, s.y, nearClipPlane + 1});
  return {a, (b - a).Normalized()};
}

BloomSettings Camera::EffectiveBloom() const {
  BloomSettings b;
  if (!postProcessing) return b;
  for (PostProcessVolume* v : Volumes())
    if (Live(v) && (volumeLayerMask & (1 << (v->gameObject()->layer & 31))) && v->profile)
      b = *v->profile;
  return b;
}

void Camera::FillView(RenderView& view, RenderTexture* target, int width, int height) const {
  view.view = worldToCameraMatrix();
  // The aspect follows the target actually drawn into.
  view.projection = ProjectionFor(static_cast<float>(width) / std::max(height, 1));
  view.position = transform()->position();
  view.orthographic = orthographic;
  view.target = target;
  view.width = width;
  view.height = height;
  view.background = backgroundColor;
  // Colour is cleared for the solid-colour mode alone, depth for every mode but Nothing.
  // RenderInto may override these afterwards.
  view.clearColor = clearFlags == CameraClearFlags::SolidColor;
  view.clearDepth = clearFlags != CameraClearFlags::Nothing;
  ViewLights& L = view.lights;
  L.ambient = Color(0, 0, 0, 1);
  for (Light* l : Lights()) {
    if (!Live(l)) continue;
    // Light adds up in linear light: the colour is made linear, the intensity scales it as it is.
    Color c = l->color.linear() * l->intensity;
    if (l->type == LightType::Ambient) {
      // Ambient lights add up. Their alpha is given as 0 so the sum keeps the starting alpha of 1.
      L.ambient = L.ambient + Color(c.r, c.g, c.b, 0);
    } else if (l->type == LightType::Directional) {
      // Directional lights past the limit are left out in creation order, whatever their
      // brightness; point lights are all gathered first and cut by brightness below.
      if (L.directionalCount < ViewLights::kMaxDirectional) {
        // A directional light shines along its object's forward axis.
        L.directionalDir[L.directionalCount] = l->transform()->rotation() * Vector3{0, 0, 1};
        L.directionalColor[L.directionalCount] = c;
        ++L.directionalCount;
      }
    } else {
      L.points.push_back({l->transform()->position(), l->range, c});
    }
  }
  if (L.points.size() > ViewLights::kMaxPoint) {
    // The brightest lights win.
    std::sort(L.points.begin(), L.points.end(), [](const auto& a, const auto& b) {
      // Brightness is the sum of the linear channels with intensity applied; range and distance
      // from the camera play no part.
      return a.color.r + a.color.g + a.color.b > b.color.r + b.color.g + b.color.b;
    });
    L.points.resize(ViewLights::kMaxPoint);
  }
  for (ReflectionProbe* p : Probes())
    if (Live(p)) {
      Color c = p->color.linear() * p->intensity;
      // The last live probe in creation order sets the reflection; probes do not add up as lights
      // do.
      L.reflection = Color(c.r, c.g, c.b, 1);
    }
}

namespace {
// Shared by the cameras, so `hdr` can hold the picture of one camera at a time; `hdrHolds` tells
// whose, and is compared, never followed.
struct CameraScratch {
  DrawList list;
  std::shared_ptr<RenderTexture> hdr;
  // The camera whose last window picture `hdr` holds before its post-processing, if any.
  const Camera* hdrHolds = nullptr;
};
CameraScratch& Scratch() {
  static CameraScratch s;
  static const bool registered = (OnRenderContextLost([] {
                                    s.hdr.reset();
                                    // Cleared together with the target: otherwise the camera would
                                    // take a newly made, empty target for its last picture and
                                    // redraw only a region of it.
                                    s.hdrHolds = nullptr;
                                    s.list.Clear();
                                  }),
                                  true);
  (void)registered;
  return s;
}

constexpr size_t kSharedWalkRenderers = 32768;

// Fills the list anew with the renderers the mask shows, in creation order, limited to `root` and
// what lies below it when given.
void Collect(DrawList& list, int mask, Transform* root) {
  list.Clear();
  // The guard counts this walk for as long as it lives. A renderer destroyed by a submit then
  // leaves a null entry, and the indices in use here still point at the same renderers.
  struct Walk {
    Walk() { ++RendererRegistry::Walking(); }
    ~Walk() { --RendererRegistry::Walking(); }
  } walk;
  // Refers to the registry's own list, so entries added by a submit appear in it; the loops go by
  // index because growth may move the storage.
  const std::vector<Renderer*>& all = RendererRegistry::Items();
  auto shown = [&](const Renderer* r) { return r && r->VisibleTo(mask) && (!root || r->transform()->IsChildOf(root)); };
  // A dense piece's notes are some hundred thousand renderers, most of them off (batched): which
  // ones draw is read on several cores; they submit here, in order.
  size_t from = 0;
  if (all.size() >= kSharedWalkRenderers) {
    // One char per renderer, not vector<bool>: that packs flags into shared words, and threads
    // writing neighbouring flags would race.
    std::vector<char> drawn(all.size(), 0);
    parallel::For(all.size(), 4096, parallel::Threads(), [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) drawn[i] = shown(all[i]);
    });
    // Asked again before each submit, as the walk one by one would: an earlier submit may change it.
    for (size_t i = 0; i < drawn.size(); ++i)
      if (drawn[i] && shown(all[i])) all[i]->Submit(list);
    // Renderers created during the submits above were appended past this point; the last loop
    // takes them up, reading the size again at each step. Shorter lists start from 0 and use that
    // loop alone.
    from = drawn.size();
  }
  // Renderers a submit made are seen too.
  for (size_t i = from; i < all.size(); ++i)
    if (shown(all[i])) all[i]->Submit(list);
}
}  // namespace

namespace {
// How far into the hidden part the window's cameras draw beside a shown part: the glow and the
// edge smoothing at the shown part's edge read the picture that far around it.
constexpr float kHiddenReach = 64;

}  // namespace

// Draws the scene into `target` (null: the window), through the half-float target when there is
// post-processing, then the overlays straight onto the result, so they get neither glow nor
// smoothing from this camera. `region` is the part to draw anew, `shown` the part anyone sees, and
// `root` limits the drawing to a subtree.
void Camera::RenderInto(RenderTexture* target, int width, int height, Transform* root, bool clear,
                        const Rect* region, const Rect* shown) {
  CameraScratch& s = Scratch();
  BloomSettings bloom = EffectiveBloom();
  const bool post = postProcessing && ((bloom.enabled && bloom.intensity > 0) ||
                                       antialiasing != AntialiasingMode::None);
  RenderView view;
  if (post) {
    // Sharing one target means that cameras of different sizes remake it in turn, each time losing
    // the picture held for a partial redraw.
    if (!s.hdr || s.hdr->width() != width || s.hdr->height() != height) {
      s.hdr = RenderTexture::Create(width, height, 24, TextureFormat::RGBA16F);
      s.hdrHolds = nullptr;
    }
    FillView(view, s.hdr.get(), width, height);
    // Post-processing starts from a cleared picture; a camera that does not clear is drawn over
    // a copy of what the target held.
    if (!view.clearColor) {
      view.clearColor = true;
      view.background = Color(0, 0, 0, 0);
    }
  } else {
    FillView(view, target, width, height);
  }
  // Comes after the forced clear above, so a false `clear` overrides both that and the camera's
  // own flags; depth clearing is unaffected.
  if (!clear) view.clearColor = false;
  Collect(s.list, cullingMask, root);
  // The scene before post-processing is drawn only in the region where it holds this camera's
  // last picture; else whole, and its glow made anew. Where only a part is shown, the scene is
  // drawn there and as far beside it as the glow and the edge smoothing at its edge read, the
  // glow made anew from that, and only the shown part written; the picture then held is not whole.
  Rect part, out;
  if (shown) {
    // Shown at (100, 100), 200 by 50, the reach is (36, 36), 328 by 178, then cut to the target.
    // `part` is what is drawn and `out` what is written, each further cut to `region` if given.
    const Rect reach = RectIntersection(Rect(shown->x - kHiddenReach, shown->y - kHiddenReach, shown->width + 2 * kHiddenReach,
                                         shown->height + 2 * kHiddenReach),
                                    Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    part = region ? RectIntersection(*region, reach) : reach;
    out = region ? RectIntersection(*region, *shown) : *shown;
  }
  const Rect* drawn = shown ? &part : region;
  const Rect* written = shown ? &out : region;
  // True when the shared target still holds this camera's whole last window picture; then the
  // region can be drawn into it, and Apply may reuse the last glow.
  const bool kept = post && s.hdrHolds == this && !shown;
  if (post && shown) {
    // A clear of part of a target costs a software rasteriser a pass over that part; of all of
    // it, next to nothing.
    view.clearWhole = true;
    view.clearDepth = true;
  }
  // Without post-processing the target itself is limited to the written part. With it, the limit
  // holds only if the rest of the scene target is valid or unseen; otherwise the scene is drawn
  // whole, as pixels outside the region would belong to another picture.
  GraphicsDevice::SetRegion(!post ? written : kept || shown ? drawn : nullptr);
  GraphicsDevice::Execute(view, s.list);
  GraphicsDevice::SetRegion(nullptr);
  if (post) {
    // Only a whole window picture of the full scene can be built on later. Drawing into a texture,
    // a subtree or a shown part has overwritten the shared target, so the next window picture must
    // start whole.
    s.hdrHolds = !target && !root && !shown ? this : nullptr;
    std::shared_ptr<RenderTexture> hdr = s.hdr;  // keep while in use
    // Nothing else was post-processed since this camera's last picture: its glow still stands.
    PostProcess::Apply(*hdr, target, width, height, bloom, antialiasing, drawn, kept, shown != nullptr, written);
    // The rasteriser takes the composite while the overlays are gathered and set up (not for a
    // small part drawn anew, whose few tiles gain less than waking its threads costs).
    const bool small = region && double(region->width) * region->height < 0.25 * width * height;
    if (!stack.empty() && !small) glFlush();
  }
  GraphicsDevice::SetRegion(written);
  for (auto& h : stack) {
    Camera* overlay = h.Get();
    if (!overlay || overlay == this || !Live(overlay)) continue;
    RenderView ov;
    overlay->FillView(ov, target, width, height);
    // Whatever the overlay's own clear flags say, it keeps the colours beneath and starts with
    // fresh depth, so the base scene's geometry cannot hide it.
    ov.clearColor = false;
    ov.clearDepth = true;
    // Collect empties the shared list first; the previous camera's draws have been executed by
    // now. The overlay uses its own mask but the base call's `root`.
    Collect(s.list, overlay->cullingMask, root);
    GraphicsDevice::Execute(ov, s.list);
  }
  GraphicsDevice::SetRegion(nullptr);
}

// Draws the whole scene into the camera's texture, or into the main window if it has none; with
// neither, nothing happens.
void Camera::Render() {
  if (targetTexture) {
    RenderInto(targetTexture.get(), targetTexture->width(), targetTexture->height(), nullptr, true);
    return;
  }
  Window* w = Window::Main();
  if (!w) return;
  RenderInto(nullptr, w->DrawableWidth(), w->DrawableHeight(), nullptr, true);
}

void Camera::RenderSubtree(Transform* root) {
  RenderTexture* t = targetTexture.get();
  Window* w = Window::Main();
  int width = t ? t->width() : (w ? w->DrawableWidth() : 1);
  int height = t ? t->height() : (w ? w->DrawableHeight() : 1);
  // Passing `root` also marks the shared scene target as no longer holding a window picture when
  // post-processing runs, so a subtree is never taken for the full scene later.
  RenderInto(t, width, height, root, true);
}

// ---- quality, screen

namespace {
int gQualityLevel = 0;
}
int QualitySettings::GetQualityLevel() { return gQualityLevel; }
// Stores the number for GetQualityLevel; the second argument is ignored.
void QualitySettings::SetQualityLevel(int level, bool) { gQualityLevel = level; }

int Screen::width() {
  Window* w = Window::Main();
  // Here a missing window reports 0, while Camera's sizes report 1 because they are divided by.
  return w ? w->DrawableWidth() : 0;
}
int Screen::height() {
  Window* w = Window::Main();
  return w ? w->DrawableHeight() : 0;
}
ScreenInfo Screen::currentResolution() { return Window::GetScreen(); }
void Screen::SetResolution(int width, int height, bool fullscreen) {
  Window* w = Window::Main();
  if (!w) return;
  w->SetFullscreen(fullscreen);
  // The size applies only to a windowed display; in fullscreen `width` and `height` are ignored.
  if (!fullscreen) w->SetSizeWithin(width, height);
}

// ---- pipeline

void RenderPipeline::RenderFrame(Window& window, const Rect* region, bool windowCovered, const Rect* shown) {
  window.MakeCurrent();
  GraphicsDevice::SetTime(static_cast<float>(Time::time()));
  std::vector<Camera*> cams;
  for (Camera* c : Cameras())
    if (Live(c)) cams.push_back(c);
  // Lower depths draw first, so higher ones end up on top. The stable sort keeps creation order
  // between equal depths, so their order does not change from frame to frame.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  // Overlay cameras draw as part of their base camera.
  std::vector<Camera*> overlays;
  // Only the stacks of live cameras count: an overlay whose base camera is off is not listed here
  // and draws as a camera of its own.
  for (Camera* c : cams)
    for (auto& h : c->stack)
      if (h.Get()) overlays.push_back(h.Get());
  const int width = window.DrawableWidth(), height = window.DrawableHeight();
  bool any = false;
  for (Camera* c : cams) {
    if (std::find(overlays.begin(), overlays.end(), c) != overlays.end()) continue;
    if (c->targetTexture) {
      // Cameras with a texture are drawn whole at every call, even with the window covered;
      // `region` and `shown` concern the window alone.
      c->Render();
    } else if (windowCovered) {
      // Counts as drawn although nothing is: the window has a camera, so it must not be cleared to
      // black below.
      any = true;
    } else {
      c->RenderInto(nullptr, width, height, nullptr, true, region, shown);
      any = true;
    }
  }
  if (!any) {
    GraphicsDevice::BindTarget(nullptr, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}

void RenderPipeline::CopyWindowPicture(Window& window, RenderTexture& kept, bool toWindow, const Rect* region) {
  window.MakeCurrent();
  GraphicsDevice::CopyWindowPicture(kept, toWindow, region);
}

void RenderPipeline::Shutdown() { ReleaseRenderContextObjects(); }

// ---- snapshot

std::shared_ptr<Texture> ObjectSnapshot::Take(Camera& camera, GameObject& object, Color background,
                                              Vector3 offset, Quaternion rotation, Vector3 scale,
                                              int width, int height) {
  // Places the object before the camera, renders the camera into a texture of its own, reads that
  // back and restores what was borrowed. Local values are saved, not world ones, so the restore is
  // exact and free of rounding through the parents.
  Transform* t = object.transform();
  const Vector3 savedPos = t->localPosition;
  const Quaternion savedRot = t->localRotation;
  const Vector3 savedScale = t->localScale;
  std::vector<std::pair<GameObject*, int>> savedLayers;
  // Walks the subtree with an explicit stack and notes each object's own layer, since the one
  // layer set below overwrites them all.
  std::vector<Transform*> walk{t};
  while (!walk.empty()) {
    Transform* x = walk.back();
    walk.pop_back();
    savedLayers.push_back({x->gameObject(), x->gameObject()->layer});
    for (Transform* c : x->children()) walk.push_back(c);
  }
  // The offset is in world axes and is not turned with the camera; the rotation is a world one
  // too, while the scale is local and so is multiplied by any parent's.
  t->SetPosition(camera.transform()->position() + offset);
  t->SetRotation(rotation);
  t->localScale = scale;
  // The camera's mask must include its own layer for the object to appear in the picture.
  SetLayerRecursively(&object, camera.gameObject()->layer);

  // An orthographic picture does not change with depth, so its clip planes take in the whole
  // object: a deep object standing out toward the camera is not cut open by the near plane.
  const float savedNear = camera.nearClipPlane, savedFar = camera.farClipPlane;
  if (camera.orthographic) {
    Transform* eye = camera.transform();
    for (auto& [go, layer] : savedLayers) {
      MeshFilter* filter = go->FindComponent<MeshFilter>();
      if (!filter || !filter->sharedMesh) continue;
      const Bounds b = filter->sharedMesh->bounds();
      const Vector3 lo = b.Min(), hi = b.Max();
      for (int corner = 0; corner < 8; ++corner) {
        // The three bits of `corner` pick low or high on each axis: 5 (binary 101) takes high x,
        // low y and high z.
        const Vector3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        const float depth = eye->InverseTransformPoint(go->transform()->TransformPoint(p)).z;
        // The planes only ever widen. With the near plane at 0.3 and a corner 2 units behind the
        // camera, it moves to -2.01, which an orthographic projection allows; the 0.01 keeps a
        // face from lying exactly on the plane.
        camera.nearClipPlane = std::min(camera.nearClipPlane, depth - 0.01f);
        camera.farClipPlane = std::max(camera.farClipPlane, depth + 0.01f);
      }
    }
  }

  auto rt = RenderTexture::Create(width, height, 24);
  auto savedTarget = camera.targetTexture;
  auto savedClear = camera.clearFlags;
  auto savedBg = camera.backgroundColor;
  camera.targetTexture = rt;
  camera.clearFlags = CameraClearFlags::SolidColor;
  camera.backgroundColor = background;
  // A picture taken once keeps the glow's full form; the cheaper one is for every frame's.
  std::vector<std::pair<BloomSettings*, int>> savedDownsample;
  for (PostProcessVolume* v : Volumes())
    if (v->profile) {
      savedDownsample.push_back({v->profile.get(), v->profile->downsample});
      v->profile->downsample = 2;
    }
  camera.Render();
  for (auto& [profile, downsample] : savedDownsample) profile->downsample = downsample;
  camera.targetTexture = savedTarget;
  camera.nearClipPlane = savedNear;
  camera.farClipPlane = savedFar;
  camera.clearFlags = savedClear;
  camera.backgroundColor = savedBg;

  auto tex = Texture::Create(width, height);
  rt->ReadPixelsInto(*tex);
  tex->Apply();

  t->localPosition = savedPos;
  t->localRotation = savedRot;
  t->localScale = savedScale;
  for (auto& [go, layer] : savedLayers) go->layer = layer;
  return tex;
}
