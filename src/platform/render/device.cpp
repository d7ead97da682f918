#include "platform/render/device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/devices/window.h"
#include "platform/render/program.h"

namespace {

using devicedetail::kBatchFloats;
using devicedetail::BaseColor;
using devicedetail::InstanceValues;
constexpr uint32_t kBatchMaxVertices = 1024;  // meshes up to this size join batches
// A draw of at least this many quads is set up apart from the work queued before it.
constexpr uint32_t kQuadsBinnedApart = 1024;
// Baked sprites go to the rasteriser in shares of at least this many, at most this many a list.
constexpr uint32_t kBakedSpritesShare = 4096;
constexpr uint32_t kBakedShares = 4;

struct DeviceState {
  GLuint batchVao = 0, batchVbo = 0, batchIbo = 0;
  GLuint quadVao = 0, quadVbo = 0;
  std::shared_ptr<Material> copyPixels;  // CopyToWindow's
  std::vector<float> vertexData;
  std::vector<uint32_t> indexData;
  RenderStats stats;
  float time = 0;
  std::shared_ptr<Texture> white;  // held here: a weakly cached texture would die mid-draw
  // The window's depth and stencil clear, put off until a draw needs them (see Execute).
  bool windowDepthPending = false;
  // The part of the target being drawn anew (see SetRegion).
  bool hasRegion = false;
  Rect region;
  // The split of the window's picture (see SetSplit).
  std::vector<const Material*> split;
  bool resume = false, splitReached = false;
  std::function<void()> capture;
  // Materials whose draws are left out (see SetLeftOut).
  std::vector<const Material*> leftOut;
  // The readers of one texture being kept (see TrackReaders); whether the last item set up read it.
  const Texture* tracked = nullptr;
  bool trackedRead = false;
  std::vector<Rect> readers;
  // Round quads of one draw split apart (see SplitQuads).
  std::vector<QuadInstance> pointQuads, otherQuads;
  // Cached GL state.
  GLuint program = 0;
  bool blend = false;
  int src = -1, dst = -1;
  int zWrite = -1, zTest = -1, cull = -1, colorWrite = -1;
  int stencilComp = -1, stencilRef = -1, stencilPass = -1;
};

DeviceState& D() {
  static DeviceState d;
  static const bool registered = (OnRenderContextLost([] { GraphicsDevice::Shutdown(); }), true);
  (void)registered;
  return d;
}

// The scissor for a draw: its clip (null: none) within the region being drawn anew.
void ApplyClip(const Rect* clip) {
  const DeviceState& d = D();
  if (!clip && !d.hasRegion) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  float x0 = -1e30f, y0 = -1e30f, x1 = 1e30f, y1 = 1e30f;
  for (const Rect* r : {clip, d.hasRegion ? &d.region : nullptr}) {
    if (!r) continue;
    x0 = std::max(x0, std::floor(r->x)), y0 = std::max(y0, std::floor(r->y));
    x1 = std::min(x1, std::floor(r->x) + std::ceil(r->width));
    y1 = std::min(y1, std::floor(r->y) + std::ceil(r->height));
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(std::max(0.0f, x1 - x0)),
            static_cast<GLsizei>(std::max(0.0f, y1 - y0)));
}

GLenum GlBlend(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

GLenum GlCompare(CompareFunction c) {
  switch (c) {
    case CompareFunction::Never: return GL_NEVER;
    case CompareFunction::Less: return GL_LESS;
    case CompareFunction::Equal: return GL_EQUAL;
    case CompareFunction::LessEqual: return GL_LEQUAL;
    case CompareFunction::Greater: return GL_GREATER;
    case CompareFunction::NotEqual: return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

void ResetStateCache() {
  DeviceState& d = D();
  d.program = 0;
  d.blend = false;
  d.src = d.dst = d.zWrite = d.zTest = d.cull = d.colorWrite = -1;
  d.stencilComp = d.stencilRef = d.stencilPass = -1;
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glFrontFace(GL_CW);  // clockwise triangles face the camera, as the meshes are wound
}

// Whether a draw in this state can tell a depth and stencil buffer holding its cleared values
// from one holding anything: it writes them, or its tests could fail against the far plane.
bool ReadsClearedDepth(const RenderState& s) {
  const bool depthTest = s.zTest != CompareFunction::Disabled && s.zTest != CompareFunction::Always &&
                         s.zTest != CompareFunction::LessEqual;
  const bool stencil = s.stencilComp != CompareFunction::Disabled || s.stencilPass != StencilOp::Keep;
  return s.zWrite || depthTest || stencil;
}

void ApplyState(const RenderState& s) {
  DeviceState& d = D();
  if (s.blend != d.blend) {
    s.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    d.blend = s.blend;
  }
  if (s.blend && (static_cast<int>(s.srcBlend) != d.src || static_cast<int>(s.dstBlend) != d.dst)) {
    // Alpha accumulates as coverage so render textures stay usable as sprites.
    glBlendFuncSeparate(GlBlend(s.srcBlend), GlBlend(s.dstBlend), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    d.src = static_cast<int>(s.srcBlend);
    d.dst = static_cast<int>(s.dstBlend);
  }
  if (static_cast<int>(s.zWrite) != d.zWrite) {
    glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    d.zWrite = s.zWrite;
  }
  if (static_cast<int>(s.zTest) != d.zTest) {
    if (s.zTest == CompareFunction::Disabled || s.zTest == CompareFunction::Always) {
      glDepthFunc(GL_ALWAYS);
    } else {
      glDepthFunc(GlCompare(s.zTest));
    }
    d.zTest = static_cast<int>(s.zTest);
  }
  if (static_cast<int>(s.cull) != d.cull) {
    if (s.cull == CullMode::Off) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(s.cull == CullMode::Front ? GL_FRONT : GL_BACK);
    }
    d.cull = static_cast<int>(s.cull);
  }
  if (static_cast<int>(s.colorWrite) != d.colorWrite) {
    GLboolean c = s.colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(c, c, c, c);
    d.colorWrite = s.colorWrite;
  }
  if (static_cast<int>(s.stencilComp) != d.stencilComp || s.stencilRef != d.stencilRef ||
      static_cast<int>(s.stencilPass) != d.stencilPass) {
    if (s.stencilComp == CompareFunction::Disabled && s.stencilPass == StencilOp::Keep) {
      glDisable(GL_STENCIL_TEST);
    } else {
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GlCompare(s.stencilComp), s.stencilRef, 0xFF);
      GLenum op = s.stencilPass == StencilOp::Replace ? GL_REPLACE
                  : s.stencilPass == StencilOp::Zero  ? GL_ZERO
                  : s.stencilPass == StencilOp::IncrementSaturate ? GL_INCR
                                                                  : GL_KEEP;
      glStencilOp(GL_KEEP, GL_KEEP, op);
    }
    d.stencilComp = static_cast<int>(s.stencilComp);
    d.stencilRef = s.stencilRef;
    d.stencilPass = static_cast<int>(s.stencilPass);
  }
}

void EnsureBatchBuffers() {
  DeviceState& d = D();
  if (d.batchVao) return;
  glGenVertexArrays(1, &d.batchVao);
  glGenBuffers(1, &d.batchVbo);
  glGenBuffers(1, &d.batchIbo);
  glBindVertexArray(d.batchVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.batchVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.batchIbo);
  devicedetail::SetBatchVertexLayout();
}

const int kBaseColor = Shader::PropertyToID("_BaseColor");
const int kColor = Shader::PropertyToID("_Color");
const int kMainTex = Shader::PropertyToID("_MainTex");

// Value of a property for one draw: block, then material, then globals.
const ShaderValue* Resolve(int id, const PropertySheet* block, const Material& m) {
  if (block)
    if (const ShaderValue* v = block->Find(id)) return v;
  if (const ShaderValue* v = m.properties().Find(id)) return v;
  return Shader::Globals().Find(id);
}
}  // namespace

Color devicedetail::BaseColor(const PropertySheet* block, const Material& m) {
  const ShaderValue* v = Resolve(kBaseColor, block, m);
  if (!v) v = Resolve(kColor, block, m);
  return v ? Color(v->v.x, v->v.y, v->v.z, v->v.w) : Color(1, 1, 1, 1);
}

void devicedetail::InstanceValues(const PropertySheet* block, const Material& m, float out[8]) {
  std::fill(out, out + 8, 0.0f);
  const auto& ids = m.shader()->instancedProperties();
  for (size_t i = 0; i < ids.size() && i < 8; ++i)
    if (const ShaderValue* v = Resolve(ids[i], block, m)) out[i] = v->v.x;
}

void devicedetail::SetBatchVertexLayout() {
  size_t off = 0;
  for (int a = 0; a < kBatchAttributes; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, kBatchAttributeSizes[a], GL_FLOAT, GL_FALSE, kBatchFloats * sizeof(float),
                          reinterpret_cast<void*>(off * sizeof(float)));
    off += kBatchAttributeSizes[a];
  }
}

namespace {

// A draw blended over what is there at alpha 0 that writes no depth or stencil: a fully clear
// background plane costs a full-screen blend otherwise.
bool DrawsNothing(const DrawList::Item& it) {
  const Material& m = *it.material;
  if (!m.shader()->alphaFromTint()) return false;
  const RenderState s = m.EffectiveState();
  const bool over = s.blend && s.srcBlend == BlendFactor::SrcAlpha && s.dstBlend == BlendFactor::OneMinusSrcAlpha;
  if (!over || s.zWrite || s.stencilPass != StencilOp::Keep) return false;
  return (BaseColor(it.block, m) * it.tint).a <= 0;
}

// What `it` leaves on a target cleared to `below` when it is a plain colour filling the whole
// target in one layer, drawn first: the clear colour that gives the same picture. On a software
// rasteriser such a plane (a background) costs a blended full-screen pass, a clear next to nothing.
std::optional<Color> DrawnIntoClear(const DrawList::Item& it, const Matrix4x4& vp, const RenderState& state,
                                    bool depthPasses, Color below) {
  const Material& m = *it.material;
  const int texture = m.shader()->plainColorTexture();
  if (texture < 0 || !it.mesh || it.baked || it.quadCount > 0 || it.clip >= 0 || !it.bounded) return std::nullopt;
  if (const ShaderValue* v = Resolve(texture, it.block, m); v && v->texture) return std::nullopt;
  if (!state.colorWrite || state.zWrite || state.stencilPass != StencilOp::Keep ||
      state.stencilComp != CompareFunction::Disabled)
    return std::nullopt;
  if (!depthPasses && state.zTest != CompareFunction::Always && state.zTest != CompareFunction::Disabled)
    return std::nullopt;
  const Mesh& mesh = *it.mesh;
  for (const Color& c : mesh.colors())
    if (c.r != 1 || c.g != 1 || c.b != 1 || c.a != 1) return std::nullopt;
  // A flat mesh whose triangles tile its bounding rectangle once, every one facing as drawn.
  const Bounds b = mesh.bounds();
  const float e[3] = {b.extents.x, b.extents.y, b.extents.z};
  int flat = -1;
  for (int k = 0; k < 3; ++k)
    if (e[k] <= 1e-6f * std::max({e[0], e[1], e[2]})) flat = k;
  if (flat < 0) return std::nullopt;
  const int u = (flat + 1) % 3, w = (flat + 2) % 3;
  const Matrix4x4 mvp = vp * it.world;
  auto clip = [&](const Vector3& p) {
    const float* q = mvp.m;
    return Vector4{q[0] * p.x + q[4] * p.y + q[8] * p.z + q[12], q[1] * p.x + q[5] * p.y + q[9] * p.z + q[13],
                   q[2] * p.x + q[6] * p.y + q[10] * p.z + q[14], q[3] * p.x + q[7] * p.y + q[11] * p.z + q[15]};
  };
  const auto& vs = mesh.vertices();
  const auto& tris = mesh.triangles();
  if (tris.empty()) return std::nullopt;
  double area = 0;
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    if (tris[t] >= vs.size() || tris[t + 1] >= vs.size() || tris[t + 2] >= vs.size()) return std::nullopt;
    const Vector3 p[3] = {vs[tris[t]], vs[tris[t + 1]], vs[tris[t + 2]]};
    const float c[3][3] = {{p[0].x, p[0].y, p[0].z}, {p[1].x, p[1].y, p[1].z}, {p[2].x, p[2].y, p[2].z}};
    area += 0.5 * std::abs((double(c[1][u]) - c[0][u]) * (double(c[2][w]) - c[0][w]) -
                           (double(c[2][u]) - c[0][u]) * (double(c[1][w]) - c[0][w]));
    // Facing on screen: the corners are in front of the camera (checked below), so the sign of
    // the projected area tells it; clockwise faces the camera.
    Vector4 q[3] = {clip(p[0]), clip(p[1]), clip(p[2])};
    if (q[0].w <= 0 || q[1].w <= 0 || q[2].w <= 0) return std::nullopt;
    const float ax = q[0].x / q[0].w, ay = q[0].y / q[0].w, bx = q[1].x / q[1].w, by = q[1].y / q[1].w;
    const float cx = q[2].x / q[2].w, cy = q[2].y / q[2].w;
    const float s = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    if ((state.cull == CullMode::Back && s >= 0) || (state.cull == CullMode::Front && s <= 0)) return std::nullopt;
  }
  const double rect = 4.0 * double(e[u]) * e[w];
  if (rect <= 0 || std::abs(area - rect) > 1e-4 * rect) return std::nullopt;
  // The rectangle's corners, in order round it, hold the whole view between near and far.
  Vector4 corner[4];
  for (int k = 0; k < 4; ++k) {
    float p[3] = {b.center.x, b.center.y, b.center.z};
    p[u] += (k == 1 || k == 2) ? e[u] : -e[u];
    p[w] += (k >= 2) ? e[w] : -e[w];
    corner[k] = clip({p[0], p[1], p[2]});
    if (corner[k].w <= 0 || corner[k].z < -corner[k].w || corner[k].z > corner[k].w) return std::nullopt;
  }
  float side = 0;
  for (int k = 0; k < 4; ++k) {
    const Vector4 &a = corner[k], &c = corner[(k + 1) % 4];
    const float ax = a.x / a.w, ay = a.y / a.w, dx = c.x / c.w - ax, dy = c.y / c.w - ay;
    for (const float vx : {-1.0f, 1.0f})
      for (const float vy : {-1.0f, 1.0f}) {
        const float cross = dx * (vy - ay) - dy * (vx - ax);
        if (cross == 0 || (side != 0 && (cross > 0) != (side > 0))) return std::nullopt;
        side = cross;
      }
  }
  // The colour the shader gives (vertex colour in linear light), blended over the clear.
  const Color c = BaseColor(it.block, m) * it.tint;
  const Color src(Color::SrgbToLinear(std::max(c.r, 0.0f)), Color::SrgbToLinear(std::max(c.g, 0.0f)),
                  Color::SrgbToLinear(std::max(c.b, 0.0f)), c.a);
  if (!state.blend) return src;
  auto factor = [&](BlendFactor f) -> std::optional<float> {
    switch (f) {
      case BlendFactor::Zero: return 0.0f;
      case BlendFactor::One: return 1.0f;
      case BlendFactor::SrcAlpha: return src.a;
      case BlendFactor::OneMinusSrcAlpha: return 1 - src.a;
      default: return std::nullopt;
    }
  };
  const std::optional<float> fs = factor(state.srcBlend), fd = factor(state.dstBlend);
  if (!fs || !fd) return std::nullopt;
  return Color(src.r * *fs + below.r * *fd, src.g * *fs + below.g * *fd, src.b * *fs + below.b * *fd,
               src.a + below.a * (1 - src.a));
}

bool PerVertexProperty(int id, const Material& m) {
  if (id == kBaseColor || id == kColor) return true;
  const auto& ids = m.shader()->instancedProperties();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Identity of the block values that reach uniforms; draws batch only when these agree.
uint64_t BlockKey(const PropertySheet* block, const Material& m) {
  if (!block) return 0;
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t x) { h = (h ^ x) * 1099511628211ull; };
  for (auto& [id, v] : block->values()) {
    if (PerVertexProperty(id, m)) continue;
    mix(static_cast<uint64_t>(id) + 1);
    if (v.kind == ShaderValue::Kind::Texture) {
      mix(reinterpret_cast<uintptr_t>(v.texture.get()));
    } else if (v.kind == ShaderValue::Kind::Matrix) {
      if (v.matrix) for (float f : v.matrix->m) { uint32_t b; std::memcpy(&b, &f, 4); mix(b); }
    } else {
      const float* f = &v.v.x;
      for (int i = 0; i < 4; ++i) { uint32_t b; std::memcpy(&b, &f[i], 4); mix(b); }
    }
  }
  return h;
}

bool SameUniformBlock(const DrawList::Item& a, const DrawList::Item& b);

void UploadMatrix(int loc, const Matrix4x4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}

void SetEngineUniforms(const ShaderProgram& p, const RenderView& v) {
  Matrix4x4 vp = v.projection * v.view;
  for (const UniformSlot& u : p.engineUniforms()) {
    switch (u.engine) {
      case EngineUniform::View: UploadMatrix(u.location, v.view); break;
      case EngineUniform::Proj: UploadMatrix(u.location, v.projection); break;
      case EngineUniform::ViewProj: UploadMatrix(u.location, vp); break;
      case EngineUniform::CameraPos: glUniform3f(u.location, v.position.x, v.position.y, v.position.z); break;
      case EngineUniform::Time: {
        float t = D().time;
        glUniform4f(u.location, t / 20, t, t * 2, t * 3);
        break;
      }
      case EngineUniform::ScreenParams:
        glUniform4f(u.location, static_cast<float>(v.width), static_cast<float>(v.height),
                    1.0f / std::max(v.width, 1), 1.0f / std::max(v.height, 1));
        break;
      case EngineUniform::DirLightDir:
      case EngineUniform::DirLightColor: {
        float d[ViewLights::kMaxDirectional * 3] = {};
        for (int i = 0; i < v.lights.directionalCount; ++i) {
          const Color& c = v.lights.directionalColor[i];
          Vector3 x = u.engine == EngineUniform::DirLightDir ? v.lights.directionalDir[i] : Vector3{c.r, c.g, c.b};
          d[i * 3] = x.x, d[i * 3 + 1] = x.y, d[i * 3 + 2] = x.z;
        }
        glUniform3fv(u.location, std::min(u.arraySize, ViewLights::kMaxDirectional), d);
        break;
      }
      case EngineUniform::Ambient:
        glUniform3f(u.location, v.lights.ambient.r, v.lights.ambient.g, v.lights.ambient.b);
        break;
      case EngineUniform::PointLightCount:
        glUniform1i(u.location, static_cast<int>(std::min<size_t>(v.lights.points.size(), ViewLights::kMaxPoint)));
        break;
      case EngineUniform::PointLightPos:
      case EngineUniform::PointLightColor: {
        float buf[ViewLights::kMaxPoint * 4] = {};
        size_t n = std::min<size_t>({v.lights.points.size(), ViewLights::kMaxPoint, static_cast<size_t>(u.arraySize)});
        for (size_t i = 0; i < n; ++i) {
          const auto& pl = v.lights.points[i];
          float* b = &buf[i * 4];
          if (u.engine == EngineUniform::PointLightPos)
            b[0] = pl.position.x, b[1] = pl.position.y, b[2] = pl.position.z, b[3] = pl.range;
          else
            b[0] = pl.color.r, b[1] = pl.color.g, b[2] = pl.color.b, b[3] = 1;
        }
        if (n) glUniform4fv(u.location, static_cast<GLsizei>(n), buf);
        break;
      }
      case EngineUniform::ReflectionColor:
        glUniform4f(u.location, v.lights.reflection.r, v.lights.reflection.g, v.lights.reflection.b,
                    v.lights.reflection.a);
        break;
      default: break;
    }
  }
}

void SetPropertyUniforms(const ShaderProgram& p, const Material& m, const PropertySheet* block,
                         Texture* mainTexture) {
  // Made before any unit is bound: making a texture binds it on the active unit.
  if (!D().white) D().white = Texture::White();
  for (const UniformSlot& u : p.uniforms()) {
    if (u.textureUnit >= 0) {
      Texture* t = nullptr;
      if (u.propertyId == kMainTex && mainTexture) t = mainTexture;
      if (!t)
        if (const ShaderValue* v = Resolve(u.propertyId, block, m); v && v->texture) t = v->texture.get();
      if (!t) t = D().white.get();
      t->MarkSampled();
      if (t == D().tracked) D().trackedRead = true;
      glActiveTexture(GL_TEXTURE0 + u.textureUnit);
      glBindTexture(u.type == GL_SAMPLER_CUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, t->glId());
      glUniform1i(u.location, u.textureUnit);
      continue;
    }
    const ShaderValue* v = Resolve(u.propertyId, block, m);
    Vector4 val;
    if (v) {
      val = v->v;
      if (v->color) {
        const Color c = Color(val.x, val.y, val.z, val.w).linear();
        val = {c.r, c.g, c.b, c.a};
      }
    } else if (u.stOf >= 0) {
      val = {1, 1, 0, 0};
    } else if (u.texelSizeOf >= 0) {
      Texture* t = nullptr;
      if (u.texelSizeOf == kMainTex && mainTexture) t = mainTexture;
      if (!t)
        if (const ShaderValue* tv = Resolve(u.texelSizeOf, block, m); tv && tv->texture) t = tv->texture.get();
      if (t) val = {1.0f / t->width(), 1.0f / t->height(), static_cast<float>(t->width()), static_cast<float>(t->height())};
    }
    switch (u.type) {
      case GL_FLOAT: glUniform1f(u.location, val.x); break;
      case GL_INT: case GL_BOOL: glUniform1i(u.location, static_cast<int>(val.x)); break;
      case GL_FLOAT_VEC2: glUniform2f(u.location, val.x, val.y); break;
      case GL_FLOAT_VEC3: glUniform3f(u.location, val.x, val.y, val.z); break;
      case GL_FLOAT_VEC4: glUniform4f(u.location, val.x, val.y, val.z, val.w); break;
      case GL_FLOAT_MAT4:
        if (v && v->matrix) glUniformMatrix4fv(u.location, 1, GL_FALSE, v->matrix->m);
        else UploadMatrix(u.location, Matrix4x4{});
        break;
      default: break;
    }
  }
}

bool SameUniformBlock(const DrawList::Item& a, const DrawList::Item& b) {
  if (a.blockKey != b.blockKey) return false;
  if (a.block == b.block) return true;
  // Hash equal: confirm, ignoring per-vertex values.
  return devicedetail::SameUniforms(a.block, b.block, *a.material);
}

}  // namespace

bool devicedetail::SameUniforms(const PropertySheet* a, const PropertySheet* b, const Material& m) {
  if (a == b) return true;
  // Both value lists are sorted by id: walked side by side, the per-vertex values passed over.
  // Called for every sprite a chunk of notes bakes, so nothing is allocated.
  static const std::vector<std::pair<int, ShaderValue>> kNone;
  const auto& va = a ? a->values() : kNone;
  const auto& vb = b ? b->values() : kNone;
  size_t i = 0, j = 0;
  for (;;) {
    while (i < va.size() && PerVertexProperty(va[i].first, m)) ++i;
    while (j < vb.size() && PerVertexProperty(vb[j].first, m)) ++j;
    if (i == va.size() || j == vb.size()) return i == va.size() && j == vb.size();
    if (va[i].first != vb[j].first || !(va[i].second == vb[j].second)) return false;
    ++i;
    ++j;
  }
}

namespace {

bool Batchable(const DrawList::Item& it) {
  if (it.quadCount > 0 || it.baked) return false;
  return !it.mesh || static_cast<uint32_t>(it.mesh->vertexCount()) <= kBatchMaxVertices;
}

bool Compatible(const DrawList::Item& a, const DrawList::Item& b) {
  return a.clip == b.clip && a.material == b.material && a.mainTexture == b.mainTexture && Batchable(a) &&
         Batchable(b) && SameUniformBlock(a, b);
}

// Whether two items may touch a common pixel (a hair's overlap of abutting boxes does not count).
bool MayOverlap(const DrawList::Item& a, const DrawList::Item& b) {
  if (!a.bounded || !b.bounded) return true;
  constexpr float kHair = 0.01f;  // pixels
  return a.screen.x + kHair < b.screen.x + b.screen.width && b.screen.x + kHair < a.screen.x + a.screen.width &&
         a.screen.y + kHair < b.screen.y + b.screen.height && b.screen.y + kHair < a.screen.y + a.screen.height;
}

// Draws past the opaque queues keep their order where they may overlap; a later draw that would
// batch with an earlier one moves up to it when it overlaps none of the draws it passes, so rows of
// keys or lights that alternate pictures draw one batch a picture, pixel for pixel as before. The
// search is bounded, so a long list costs little.
void GatherBatches(std::vector<DrawList::Item*>& order) {
  constexpr size_t kLook = 512;    // draws looked at after a batch's first
  constexpr size_t kPassed = 160;  // draws a mover may pass
  std::vector<DrawList::Item*> out;
  out.reserve(order.size());
  std::vector<char> taken(order.size(), 0);
  std::vector<const DrawList::Item*> passed;
  for (size_t i = 0; i < order.size(); ++i) {
    if (taken[i]) continue;
    DrawList::Item& first = *order[i];
    out.push_back(&first);
    if (first.queue <= RenderQueue::GeometryLast || !Batchable(first)) continue;
    passed.clear();
    for (size_t j = i + 1; j < order.size() && j <= i + kLook && passed.size() <= kPassed; ++j) {
      if (taken[j]) continue;
      DrawList::Item& next = *order[j];
      bool moves = Compatible(first, next);
      for (size_t k = 0; moves && k < passed.size(); ++k) moves = !MayOverlap(next, *passed[k]);
      if (moves) {
        out.push_back(&next);
        taken[j] = 1;
      } else {
        passed.push_back(&next);
      }
    }
  }
  order.swap(out);
}

// Matrix for normals: inverse transpose of the upper 3×3.
void NormalMatrix(const Matrix4x4& w, float out[9]) {
  float a = w.m[0], b = w.m[4], c = w.m[8];
  float d = w.m[1], e = w.m[5], f = w.m[9];
  float g = w.m[2], h = w.m[6], i = w.m[10];
  float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  if (std::fabs(det) < 1e-20f) det = 1;
  float inv = 1.0f / det;
  // Inverse transposed, column-major.
  out[0] = (e * i - f * h) * inv, out[1] = (c * h - b * i) * inv, out[2] = (b * f - c * e) * inv;
  out[3] = (f * g - d * i) * inv, out[4] = (a * i - c * g) * inv, out[5] = (c * d - a * f) * inv;
  out[6] = (d * h - e * g) * inv, out[7] = (b * g - a * h) * inv, out[8] = (a * e - b * d) * inv;
  // out currently holds the inverse in row-major order; as column-major that is its transpose.
}

}  // namespace

// ---- DrawList

void DrawList::SetClipRect(Rect pixels) {
  clips_.push_back(pixels);
  clip_ = static_cast<int>(clips_.size()) - 1;
}

void DrawList::Clear() {
  items_.clear();
  clips_.clear();
  clip_ = -1;
  vertices_.clear();
  indices_.clear();
  quads_.clear();
  keepAlive_.clear();
}

void DrawList::AddMesh(Mesh* mesh, const Matrix4x4& world, Material* material,
                       const PropertySheet* block, Color tint, int sortingOrder) {
  if (!mesh || !material || mesh->triangles().empty()) return;
  Item it;
  it.material = material;
  it.block = block;
  it.mesh = mesh;
  it.world = world;
  it.tint = tint;
  it.sortingOrder = sortingOrder;
  it.seq = static_cast<uint32_t>(items_.size());
  it.clip = clip_;
  items_.push_back(it);
}

void DrawList::AddSprite(const Sprite* sprite, SpriteDrawMode mode, Vector2 size,
                         const Matrix4x4& world, Material* material, const PropertySheet* block,
                         Color tint, int sortingOrder, bool flipX, bool flipY) {
  if (!sprite || !material || !sprite->texture()) return;
  scratch_.clear();
  Item it;
  it.firstIndex = static_cast<uint32_t>(indices_.size());
  it.firstVertex = static_cast<uint32_t>(vertices_.size());
  std::vector<uint32_t> idx;
  BuildSpriteGeometry(*sprite, mode, size, flipX, flipY, scratch_, idx);
  for (const SpriteVertex& v : scratch_) vertices_.push_back({v.position, v.uv, Color(1, 1, 1, 1)});
  for (uint32_t i : idx) indices_.push_back(i);  // relative to firstVertex
  it.vertexCount = static_cast<uint32_t>(scratch_.size());
  it.indexCount = static_cast<uint32_t>(idx.size());
  it.material = material;
  it.block = block;
  it.mainTexture = sprite->texture().get();
  // The texture lives until the list is drawn even when the sprite goes first.
  if (keepAlive_.empty() || keepAlive_.back() != sprite->texture()) keepAlive_.push_back(sprite->texture());
  it.world = world;
  it.tint = tint;
  it.sortingOrder = sortingOrder;
  it.seq = static_cast<uint32_t>(items_.size());
  it.clip = clip_;
  items_.push_back(it);
}

void DrawList::AddGeometry(const std::vector<Vector3>& positions, const std::vector<Vector2>& uvs,
                           const std::vector<Color>& colors, const std::vector<uint32_t>& indices,
                           std::shared_ptr<Texture> texture, const Matrix4x4& world,
                           Material* material, const PropertySheet* block, Color tint,
                           int sortingOrder) {
  if (!material || positions.empty() || indices.empty()) return;
  Item it;
  it.firstVertex = static_cast<uint32_t>(vertices_.size());
  it.firstIndex = static_cast<uint32_t>(indices_.size());
  for (size_t i = 0; i < positions.size(); ++i)
    vertices_.push_back({positions[i], i < uvs.size() ? uvs[i] : Vector2{},
                         i < colors.size() ? colors[i] : Color(1, 1, 1, 1)});
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  it.vertexCount = static_cast<uint32_t>(positions.size());
  it.indexCount = static_cast<uint32_t>(indices.size());
  it.material = material;
  it.block = block;
  it.mainTexture = texture.get();
  if (texture) keepAlive_.push_back(std::move(texture));
  it.world = world;
  it.tint = tint;
  it.sortingOrder = sortingOrder;
  it.seq = static_cast<uint32_t>(items_.size());
  it.clip = clip_;
  items_.push_back(it);
}

void DrawList::AddQuadInstances(const std::vector<QuadInstance>& quads, std::shared_ptr<Texture> texture,
                                const Matrix4x4& world, Material* material, const PropertySheet* block, Color tint,
                                int sortingOrder, bool round) {
  if (!material || quads.empty()) return;
  Item it;
  it.roundQuads = round;
  it.firstQuad = static_cast<uint32_t>(quads_.size());
  it.quadCount = static_cast<uint32_t>(quads.size());
  quads_.insert(quads_.end(), quads.begin(), quads.end());
  Vector3 lo = quads[0].center, hi = lo;
  for (const QuadInstance& q : quads) {
    // A turned quad stays inside the circle through its corners.
    const float r = 0.5f * std::sqrt(q.width * q.width + q.height * q.height);
    lo = {std::min(lo.x, q.center.x - r), std::min(lo.y, q.center.y - r), std::min(lo.z, q.center.z)};
    hi = {std::max(hi.x, q.center.x + r), std::max(hi.y, q.center.y + r), std::max(hi.z, q.center.z)};
  }
  it.quadBounds = Bounds::FromMinMax(lo, hi);
  it.material = material;
  it.block = block;
  it.mainTexture = texture.get();
  if (texture) keepAlive_.push_back(std::move(texture));
  it.world = world;
  it.tint = tint;
  it.sortingOrder = sortingOrder;
  it.seq = static_cast<uint32_t>(items_.size());
  it.clip = clip_;
  items_.push_back(it);
}

void DrawList::AddBaked(const BakedSprites* baked, const Matrix4x4& world, int sortingOrder) {
  if (!baked || baked->Empty()) return;
  Item it;
  it.baked = baked;
  it.material = baked->runs().front().material.get();
  it.world = world;
  it.tint = Color(1, 1, 1, 1);
  it.sortingOrder = sortingOrder;
  it.seq = static_cast<uint32_t>(items_.size());
  it.clip = clip_;
  items_.push_back(it);
}

// ---- GraphicsDevice

RenderStats& GraphicsDevice::Stats() { return D().stats; }
void GraphicsDevice::Finish() { glFinish(); }

namespace {

// Whether textures are copied into each other without the rasteriser: a software one otherwise
// spends a pass of all its threads on each copy, however small.
bool CopiesImages() {
  static const bool copies = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
  return copies;
}

// Copies the pixels x0..x1, y0..y1 of the window (or of `picture`) to `kept` at `at` (its own
// pixels from there), or back.
void CopyWindowPixels(RenderTexture& kept, bool toWindow, GLint x0, GLint y0, GLint x1, GLint y1, GLint atX, GLint atY,
                      RenderTexture* picture = nullptr) {
  if (toWindow && !picture && D().resume && !D().splitReached) return;
  // Between two textures the pixels are copied as they are.
  if (picture && CopiesImages()) {
    RenderTexture& from = toWindow ? kept : *picture;
    RenderTexture& to = toWindow ? *picture : kept;
    GLint fromX = toWindow ? atX : x0, fromY = toWindow ? atY : y0;
    GLint toX = toWindow ? x0 : atX, toY = toWindow ? y0 : atY;
    GLint w = x1 - x0, h = y1 - y0;
    // Cut to both pictures, as a blit cuts what lies outside them.
    const GLint inX = std::max({GLint(0), -fromX, -toX}), inY = std::max({GLint(0), -fromY, -toY});
    fromX += inX, toX += inX, w -= inX, fromY += inY, toY += inY, h -= inY;
    w = std::min({w, from.width() - fromX, to.width() - toX});
    h = std::min({h, from.height() - fromY, to.height() - toY});
    if (w > 0 && h > 0)
      glCopyImageSubData(from.glId(), GL_TEXTURE_2D, 0, fromX, fromY, 0, to.glId(), GL_TEXTURE_2D, 0, toX, toY, 0, w, h, 1);
    return;
  }
  const GLuint windowFbo = Window::CurrentFramebuffer();
  const GLuint other = picture ? picture->framebuffer() : windowFbo;
  const bool srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
  glDisable(GL_FRAMEBUFFER_SRGB);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, toWindow ? kept.framebuffer() : other);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, toWindow ? other : kept.framebuffer());
  const GLint ax1 = atX + x1 - x0, ay1 = atY + y1 - y0;
  if (toWindow) glBlitFramebuffer(atX, atY, ax1, ay1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  else glBlitFramebuffer(x0, y0, x1, y1, atX, atY, ax1, ay1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, windowFbo);
  if (srgb) glEnable(GL_FRAMEBUFFER_SRGB);
}

}  // namespace

bool GraphicsDevice::CopyTexture(const Texture& source, RenderTexture& target) {
  if (!CopiesImages() || source.width() != target.width() || source.height() != target.height() ||
      source.format() != target.format() || source.linear() != target.linear() || target.mipmaps())
    return false;
  // Where a full-screen pass would draw nothing, nothing is copied either.
  if (D().resume && !D().splitReached) return true;
  glCopyImageSubData(source.glId(), GL_TEXTURE_2D, 0, 0, 0, 0, target.glId(), GL_TEXTURE_2D, 0, 0, 0, 0,
                     source.width(), source.height(), 1);
  target.MarkChanged();
  return true;
}

void GraphicsDevice::CopyWindowPicture(RenderTexture& kept, bool toWindow, const Rect* region, RenderTexture* picture) {
  GLint x0 = 0, y0 = 0, x1 = kept.width(), y1 = kept.height();
  if (region) {
    x0 = std::clamp(static_cast<GLint>(std::floor(region->x)), 0, x1);
    y0 = std::clamp(static_cast<GLint>(std::floor(region->y)), 0, y1);
    x1 = std::clamp(static_cast<GLint>(std::ceil(region->xMax())), x0, x1);
    y1 = std::clamp(static_cast<GLint>(std::ceil(region->yMax())), y0, y1);
  }
  CopyWindowPixels(kept, toWindow, x0, y0, x1, y1, x0, y0, picture);
}

void GraphicsDevice::CopyWindowPart(RenderTexture& part, bool toWindow, const Rect& region, RenderTexture* picture) {
  const GLint x0 = static_cast<GLint>(std::floor(region.x)), y0 = static_cast<GLint>(std::floor(region.y));
  CopyWindowPixels(part, toWindow, x0, y0, x0 + std::min(part.width(), static_cast<int>(std::ceil(region.xMax())) - x0),
                   y0 + std::min(part.height(), static_cast<int>(std::ceil(region.yMax())) - y0), 0, 0, picture);
}
void GraphicsDevice::SetTime(float seconds) { D().time = seconds; }

void GraphicsDevice::SetSplit(std::vector<const Material*> materials, bool resume, std::function<void()> capture) {
  DeviceState& d = D();
  d.split = std::move(materials);
  d.resume = resume && !d.split.empty();
  d.splitReached = false;
  d.capture = std::move(capture);
}

bool GraphicsDevice::SplitReached() { return D().splitReached; }

void GraphicsDevice::SetLeftOut(std::vector<const Material*> materials) { D().leftOut = std::move(materials); }

void GraphicsDevice::TrackReaders(const Texture* texture) {
  D().tracked = texture;
  D().readers.clear();
}

std::vector<Rect> GraphicsDevice::TakeReaders() { return std::exchange(D().readers, {}); }

void GraphicsDevice::SetScreenSpaceBlending(bool on) {
  if (on) glDisable(GL_FRAMEBUFFER_SRGB);
  else glEnable(GL_FRAMEBUFFER_SRGB);
}

void GraphicsDevice::SetRegion(const Rect* region) {
  DeviceState& d = D();
  d.hasRegion = region != nullptr;
  if (region) d.region = *region;
}

void GraphicsDevice::Shutdown() {
  DeviceState& d = D();
  if (RenderContextAlive()) {
    if (d.batchVao) glDeleteVertexArrays(1, &d.batchVao);
    if (d.batchVbo) glDeleteBuffers(1, &d.batchVbo);
    if (d.batchIbo) glDeleteBuffers(1, &d.batchIbo);
    if (d.quadVao) glDeleteVertexArrays(1, &d.quadVao);
    if (d.quadVbo) glDeleteBuffers(1, &d.quadVbo);
  }
  d.batchVao = d.batchVbo = d.batchIbo = d.quadVao = d.quadVbo = 0;
  d.white.reset();
  d.copyPixels.reset();
}

void GraphicsDevice::BindTarget(RenderTexture* target, int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer() : Window::CurrentFramebuffer());
  if (target) {
    target->MarkChanged();  // bound to be drawn into
    width = target->width();
    height = target->height();
  }
  glViewport(0, 0, width, height);
}

namespace {

// Whether a region set covers less than a quarter of a target of that size.
bool SmallPart(const DeviceState& d, int width, int height) {
  return d.hasRegion && double(d.region.width) * d.region.height < 0.25 * width * height;
}

// The world height below which `prog` draws nothing, while its shader cuts there (the notes at
// the keyboard's top edge).
std::optional<float> CutHeight(const ShaderProgram& prog) {
  static const int height = Shader::PropertyToID("_NoteClipY");
  const bool cuts = std::any_of(prog.uniforms().begin(), prog.uniforms().end(),
                                [](const UniformSlot& u) { return u.propertyId == height; });
  if (!cuts || Shader::GetGlobalFloat("_NoteClipOn") < 0.5f) return std::nullopt;
  return Shader::GetGlobalFloat("_NoteClipY");
}

// The pixels `item` may touch above the world height `cut`; none when it lies wholly below.
std::optional<Rect> ScreenAbove(const DrawList::Item& item, float cut, const Matrix4x4& vp, int vw, int vh) {
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (int c = 0; c < 8; ++c) {
    const Vector3 p = item.world.MultiplyPoint(item.local.Corner(c));
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  if (hi.y < cut) return std::nullopt;
  lo.y = std::max(lo.y, cut);
  const Bounds above = Bounds::FromMinMax(lo, hi);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int c = 0; c < 8; ++c) {
    const Vector3 p = above.Corner(c);
    const float* m = vp.m;
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (w <= 1e-6f) return item.screen;  // reaches behind the eye
    x0 = std::min(x0, x / w), x1 = std::max(x1, x / w), y0 = std::min(y0, y / w), y1 = std::max(y1, y / w);
  }
  const Rect shown((x0 + 1) * 0.5f * vw, (y0 + 1) * 0.5f * vh, (x1 - x0) * 0.5f * vw, (y1 - y0) * 0.5f * vh);
  return RectIntersection(shown, item.screen);
}

}  // namespace

namespace {

// How round quads under `mvp` show on a `width` x `height` target where each shows there as an
// upright square (their plane faces the view squarely, unturned); none otherwise.
std::optional<QuadPoints> QuadPointsOn(const Matrix4x4& mvp, int width, int height) {
  const float* m = mvp.m;
  const float sx = std::abs(m[0]) * width, sy = std::abs(m[5]) * height;
  const float tiny = 1e-5f * std::max(std::abs(m[0]), std::abs(m[5]));
  // x and y go to x and y alone, as much in pixels each, and w depends on z alone.
  if (sx <= 0 || std::abs(sx - sy) > 1e-4f * sx || std::abs(m[1]) > tiny || std::abs(m[4]) > tiny ||
      std::abs(m[3]) > 1e-6f * (std::abs(m[11]) + std::abs(m[15])) ||
      std::abs(m[7]) > 1e-6f * (std::abs(m[11]) + std::abs(m[15])))
    return std::nullopt;
  return QuadPoints{width, height, m[0], m[8], m[12], m[5], m[9], m[13], m[10], m[14], m[11], m[15]};
}

// Whether draws with `state` give the same picture in any order: each adds to what lies below
// (by a factor of its own colour alone) and leaves depth and stencil as they were.
bool OrderFree(const RenderState& state) {
  if (!state.blend || state.dstBlend != BlendFactor::One || state.zWrite || state.stencilPass != StencilOp::Keep)
    return false;
  switch (state.srcBlend) {
    case BlendFactor::DstColor:
    case BlendFactor::OneMinusDstColor:
    case BlendFactor::DstAlpha:
    case BlendFactor::OneMinusDstAlpha:
    case BlendFactor::SrcAlphaSaturate: return false;
    default: return true;
  }
}

// Round quads drawn as points where they show so, the rest as triangles after them.
struct QuadSplit {
  std::optional<QuadPoints> points;
  const QuadInstance* pointQuads = nullptr;
  size_t pointCount = 0;
  const QuadInstance* rest = nullptr;
  size_t restCount = 0;
};

// The split of the round quads under `mvp`: all as points or none, but where drawn `orderFree`
// (see OrderFree) a draw splits in two. The parts split apart are held in `asPoints` and `others`.
QuadSplit SplitQuads(const Matrix4x4& mvp, int width, int height, const QuadInstance* quads, size_t count,
                     bool orderFree, std::vector<QuadInstance>& asPoints, std::vector<QuadInstance>& others) {
  static const float maxSize = [] {
    GLfloat range[2] = {1, 1};
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
    return std::min(range[1], 64.0f);
  }();
  QuadSplit split{std::nullopt, nullptr, 0, quads, count};
  const std::optional<QuadPoints> points = QuadPointsOn(mvp, width, height);
  if (!points) return split;
  if (QuadsShowAsPoints(quads, count, *points, maxSize)) return {points, quads, count, nullptr, 0};
  if (!orderFree) return split;
  asPoints.clear(), others.clear();
  for (size_t q = 0; q < count; ++q) (QuadShowsAsPoint(quads[q], *points, maxSize) ? asPoints : others).push_back(quads[q]);
  if (asPoints.empty()) return split;
  return {points, asPoints.data(), asPoints.size(), others.data(), others.size()};
}

}  // namespace

void GraphicsDevice::Execute(const RenderView& view, DrawList& list) {
  DeviceState& d = D();
  // Resuming, only the window's list can hold the split.
  const bool before = d.resume && !d.splitReached;
  if (before && view.target) return;
  BindTarget(view.target, view.width, view.height);
  const int vw = view.target ? view.target->width() : view.width;
  const int vh = view.target ? view.target->height() : view.height;
  ResetStateCache();
  // A target whose depth and stencil nothing wrote since its last clear needs no other clear: a
  // full-size clear costs as much as a full-screen pass on a software rasteriser.
  // The window's clear waits for the first draw that could tell: the scene's overlays and the UI
  // over the finished picture only test less-or-equal without writing, which passes everywhere
  // on a cleared buffer, so they draw without the test and the clear is left out.
  const bool deferDepth = view.clearDepth && !view.target;
  if (deferDepth) {
    if (d.windowDepthPending) ++d.stats.depthClearsSkipped;  // the last one was never needed
    d.windowDepthPending = true;
  }
  const bool clearDepth = view.clearDepth && !deferDepth && !(view.target && view.target->depthCleared());
  if (view.clearDepth && !deferDepth) ++(clearDepth ? d.stats.depthClears : d.stats.depthClearsSkipped);
  // Depth and stencil hold their cleared values on the whole target.
  bool depthAsCleared = view.target ? view.target->depthCleared() || clearDepth : d.windowDepthPending;
  const Matrix4x4 vp = view.projection * view.view;
  // Culling and sort keys.
  std::vector<DrawList::Item*> order;
  order.reserve(list.items_.size());
  for (DrawList::Item& it : list.items_) {
    Bounds local;
    if (it.mesh) {
      local = it.mesh->bounds();
    } else if (it.baked) {
      local = it.baked->bounds();
    } else if (it.quadCount > 0) {
      local = it.quadBounds;
    } else {
      Vector3 lo = list.vertices_[it.firstVertex].position, hi = lo;
      for (uint32_t i = 0; i < it.vertexCount; ++i) {
        Vector3 p = list.vertices_[it.firstVertex + i].position;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
      local = Bounds::FromMinMax(lo, hi);
    }
    // Outside test on the eight corners in clip space; their box on the target.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    float nx0 = 1e30f, ny0 = 1e30f, nx1 = -1e30f, ny1 = -1e30f;
    it.bounded = true;
    Matrix4x4 mvp = vp * it.world;
    for (int c = 0; c < 8; ++c) {
      const Vector3 p = local.Corner(c);
      const float* m = mvp.m;
      float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
      float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
      float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
      float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
      outside[0] += x < -w, outside[1] += x > w, outside[2] += y < -w;
      outside[3] += y > w, outside[4] += z < -w, outside[5] += z > w;
      if (w <= 1e-6f) {
        it.bounded = false;
      } else {
        nx0 = std::min(nx0, x / w), nx1 = std::max(nx1, x / w);
        ny0 = std::min(ny0, y / w), ny1 = std::max(ny1, y / w);
      }
    }
    it.local = local;
    it.screen = Rect((nx0 + 1) * 0.5f * vw, (ny0 + 1) * 0.5f * vh, (nx1 - nx0) * 0.5f * vw, (ny1 - ny0) * 0.5f * vh);
    bool culled = false;
    for (int k = 0; k < 6; ++k) culled |= outside[k] == 8;
    if (d.hasRegion && it.bounded) {
      const Rect& r = it.screen;
      culled |= r.xMax() < d.region.x || r.x > d.region.xMax() || r.yMax() < d.region.y || r.y > d.region.yMax();
    }
    if (culled || (!it.baked && DrawsNothing(it))) {
      ++d.stats.renderersCulled;
      continue;
    }
    it.queue = it.material->renderQueue();
    Vector3 centre = it.world.MultiplyPoint(local.center);
    it.depth = view.view.MultiplyPoint(centre).z;
    it.blockKey = BlockKey(it.block, *it.material);
    order.push_back(&it);
  }
  std::stable_sort(order.begin(), order.end(), [](const DrawList::Item* a, const DrawList::Item* b) {
    if (a->queue != b->queue) return a->queue < b->queue;
    if (a->queue <= RenderQueue::GeometryLast) {
      if (a->material != b->material) return a->material->id() < b->material->id();
      if (a->mainTexture != b->mainTexture) return a->mainTexture < b->mainTexture;
      return a->depth < b->depth;  // front to back
    }
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    if (a->depth != b->depth) return a->depth > b->depth;  // back to front
    return a->seq < b->seq;
  });

  Color background = view.background.linear();  // written out sRGB-encoded again
  if (view.clearColor && !before && !order.empty() &&
      std::find(d.split.begin(), d.split.end(), order.front()->material) == d.split.end()) {
    RenderState state = order.front()->material->EffectiveState();
    if (const std::optional<Color> c = DrawnIntoClear(*order.front(), vp, state, depthAsCleared && !ReadsClearedDepth(state), background)) {
      background = *c;
      order.erase(order.begin());
      ++d.stats.drawsIntoClear;
    }
  }
  if ((view.clearColor || clearDepth) && !before) {
    GLbitfield bits = 0;
    if (view.clearColor) {
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(background.r, background.g, background.b, background.a);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth) {
      glDepthMask(GL_TRUE);
      glStencilMask(0xFF);
      bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
      if (view.target && (!d.hasRegion || view.clearWhole)) view.target->SetDepthCleared(true);
    }
    if (view.clearWhole) glDisable(GL_SCISSOR_TEST);
    else ApplyClip(nullptr);
    glClear(bits);
  }
  if (order.empty()) return;
  GatherBatches(order);

  EnsureBatchBuffers();
  // Baked sprites by the thousand cost this thread their vertices and their binning: each share
  // goes to the rasteriser once it is queued, so that both work at once. A few shares a picture:
  // with more, each share's pass over the target costs more than working at once gains.
  uint32_t bakedSprites = 0, bakedQueued = 0;
  for (const DrawList::Item* it : order)
    if (it->baked) bakedSprites += it->baked->sprites();
  const uint32_t bakedShare = std::max(kBakedSpritesShare, bakedSprites / kBakedShares);
  const Material* lastMaterial = nullptr;
  const ShaderProgram* lastProgram = nullptr;
  int currentClip = -1;
  ApplyClip(nullptr);
  // The program, state and uniforms of one draw's material.
  auto use = [&](Material& mat, const PropertySheet* block, Texture* mainTexture, uint32_t keywords = 0) -> ShaderProgram& {
      ShaderProgram& prog = mat.shader()->Variant(mat.KeywordMask() | keywords);
      if (&prog != lastProgram) {
        glUseProgram(prog.id());
        ++d.stats.shaderSwitches;
        SetEngineUniforms(prog, view);
        lastProgram = &prog;
        lastMaterial = nullptr;
      }
      if (&mat != lastMaterial) {
        RenderState state = mat.EffectiveState();
        if (depthAsCleared && !ReadsClearedDepth(state)) {
          state.zTest = CompareFunction::Always;  // passes wherever the test would
        } else if (depthAsCleared && !view.target && d.windowDepthPending) {
          ApplyClip(nullptr);
          currentClip = -1;
          glDepthMask(GL_TRUE);
          glStencilMask(0xFF);
          glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
          d.zWrite = -1;
          d.windowDepthPending = false;
          ++d.stats.depthClears;
        }
        ApplyState(state);
        // The depth test with writes on writes depth even when it passes always.
        if (state.zWrite || state.stencilPass != StencilOp::Keep) {
          if (view.target) view.target->SetDepthCleared(false);
          depthAsCleared = false;
        }
      }
      lastMaterial = &mat;
      d.trackedRead = false;
      SetPropertyUniforms(prog, mat, block, mainTexture);
      return prog;
  };
  // Where the items [from, to) land, when the draw just set up (with `prog`) reads the watched texture.
  auto noteReaders = [&](const ShaderProgram& prog, size_t from, size_t to) {
    if (!d.trackedRead || !Window::Main()) return;
    // Read into a picture of another size (a reflection), it may show anywhere.
    const int ww = Window::Main()->DrawableWidth(), wh = Window::Main()->DrawableHeight();
    const bool window = vw == ww && vh == wh;
    const std::optional<float> cut = window ? CutHeight(prog) : std::nullopt;
    for (size_t k = from; k < to; ++k) {
      const DrawList::Item& it = *order[k];
      if (!window || !it.bounded) {
        d.readers.push_back(Rect(0, 0, float(ww), float(wh)));
      } else if (!cut) {
        d.readers.push_back(it.screen);
      } else if (const std::optional<Rect> shown = ScreenAbove(it, *cut, vp, vw, vh)) {
        d.readers.push_back(*shown);
      }
    }
  };
  size_t i = 0;
  while (i < order.size()) {
    DrawList::Item& first = *order[i];
    size_t j = i + 1;
    while (j < order.size() && Compatible(first, *order[j])) ++j;
    if (!d.split.empty() && !d.splitReached && !view.target) {
      if (std::find(d.split.begin(), d.split.end(), first.material) != d.split.end()) {
        d.splitReached = true;
        if (d.capture) {
          d.capture();
          BindTarget(view.target, view.width, view.height);
          ApplyClip(first.clip < 0 ? nullptr : &list.clips_[first.clip]);
          currentClip = first.clip;
        }
      } else if (d.resume) {
        i = j;
        continue;
      }
    }
    // Left out after the split: the picture captured there is the one it would be with them.
    if (!d.leftOut.empty() && std::find(d.leftOut.begin(), d.leftOut.end(), first.material) != d.leftOut.end()) {
      i = j;
      continue;
    }
    auto applyClip = [&] {
      if (first.clip != currentClip) {
        ApplyClip(first.clip < 0 ? nullptr : &list.clips_[first.clip]);
        currentClip = first.clip;
      }
    };
    if (first.baked) {
      // Baked sprites: their buffers drawn run by run under the item's matrix.
      float nm[9];
      NormalMatrix(first.world, nm);
      for (const BakedSprites::Run& run : first.baked->runs()) {
        ShaderProgram& p = use(*run.material, &run.block, run.texture.get(), run.keywords);
        noteReaders(p, i, j);
        applyClip();
        UploadMatrix(p.Location(EngineUniform::Model), first.world);
        if (int normalLoc = p.Location(EngineUniform::NormalMatrix); normalLoc >= 0)
          glUniformMatrix3fv(normalLoc, 1, GL_FALSE, nm);
        if (int tintLoc = p.Location(EngineUniform::Tint); tintLoc >= 0) glUniform4f(tintLoc, 1, 1, 1, 1);
        glBindVertexArray(first.baked->vertexArray());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(run.firstIndex) * sizeof(uint32_t)));
        ++d.stats.drawCalls;
        if (run.sprites > 1) ++d.stats.batches;
        d.stats.renderersDrawn += static_cast<int>(run.sprites);
        d.stats.triangles += run.indexCount / 3;
        bakedQueued += run.sprites;
        if (bakedQueued >= bakedShare) {
          glFlush();
          bakedQueued = 0;
        }
      }
      i = j;
      continue;
    }
    Material& mat = *first.material;
    // Round quads draw the soft dot, which a shader that knows "_SOFT_DOT" works out itself; and
    // where they show as upright squares, as points, where it knows "_POINTS" too.
    const int dotKeyword =
        first.quadCount > 0 && first.roundQuads && mat.shader() ? mat.shader()->KeywordIndex("_SOFT_DOT") : -1;
    const int pointKeyword = dotKeyword >= 0 ? mat.shader()->KeywordIndex("_POINTS") : -1;
    const QuadInstance* quads = list.quads_.data() + first.firstQuad;
    const QuadSplit split = pointKeyword >= 0 ? SplitQuads(vp * first.world, vw, vh, quads, first.quadCount,
                                                           OrderFree(mat.EffectiveState()), d.pointQuads, d.otherQuads)
                                              : QuadSplit{std::nullopt, nullptr, 0, quads, first.quadCount};
    const uint32_t dotKeywords = dotKeyword >= 0 ? 1u << dotKeyword : 0u;
    const uint32_t quadKeywords = dotKeywords | (split.pointCount ? 1u << pointKeyword : 0u);
    ShaderProgram& prog = use(mat, first.block, first.mainTexture, quadKeywords);
    noteReaders(prog, i, j);
    applyClip();
    const int modelLoc = prog.Location(EngineUniform::Model);
    const int normalLoc = prog.Location(EngineUniform::NormalMatrix);

    const bool batched = Batchable(first) && (j - i > 1 || !first.mesh);
    if (!batched) {
      // One renderer with its own matrix: a mesh, or particle quads in one draw (two, split).
      auto setUp = [&](const ShaderProgram& p) {
        UploadMatrix(p.Location(EngineUniform::Model), first.world);
        if (const int normals = p.Location(EngineUniform::NormalMatrix); normals >= 0) {
          float nm[9];
          NormalMatrix(first.world, nm);
          glUniformMatrix3fv(normals, 1, GL_FALSE, nm);
        }
        Color c = BaseColor(first.block, mat) * first.tint;
        if (int tintLoc = p.Location(EngineUniform::Tint); tintLoc >= 0) glUniform4f(tintLoc, c.r, c.g, c.b, c.a);
        float inst[8];
        InstanceValues(first.block, mat, inst);
        glVertexAttrib4fv(6, inst);
        glVertexAttrib4fv(7, inst + 4);
      };
      setUp(prog);
      if (first.quadCount > 0) {
        // Many quads cost this thread their vertices and their binning: what is queued before
        // goes to the rasteriser first, so that both work at once. Not in a small part drawn
        // anew: its few tiles gain less than waking the rasteriser's threads once more costs.
        if (first.quadCount >= kQuadsBinnedApart && !SmallPart(d, vw, vh)) glFlush();
        if (split.pointCount) {
          DrawQuadInstancesAsPoints(split.pointQuads, split.pointCount, *split.points);
          d.stats.vertices += static_cast<long long>(split.pointCount);
          d.stats.points += static_cast<long long>(split.pointCount);
        }
        if (split.restCount) {
          if (split.pointCount) {
            setUp(use(mat, first.block, first.mainTexture, dotKeywords));
            ++d.stats.drawCalls;
          }
          const long long n = static_cast<long long>(split.restCount);
          DrawQuadInstances(split.rest, split.restCount, first.roundQuads);
          d.stats.vertices += (first.roundQuads ? 3ll : 4ll) * n;
          d.stats.triangles += (first.roundQuads ? 1ll : 2ll) * n;
        }
      } else {
        Mesh& mesh = *first.mesh;
        mesh.Bind();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.triangles().size()), GL_UNSIGNED_INT, nullptr);
        d.stats.vertices += mesh.vertexCount();
        d.stats.triangles += static_cast<long long>(mesh.triangles().size() / 3);
      }
      ++d.stats.drawCalls;
      ++d.stats.renderersDrawn;
      i = j;
      continue;
    }

    // A batch: geometry transformed to world space on the CPU, drawn once.
    d.vertexData.clear();
    d.indexData.clear();
    for (size_t k = i; k < j; ++k) {
      const DrawList::Item& it = *order[k];
      const uint32_t base = static_cast<uint32_t>(d.vertexData.size() / kBatchFloats);
      Color c = BaseColor(it.block, mat) * it.tint;
      float inst[8];
      InstanceValues(it.block, mat, inst);
      float nm[9];
      NormalMatrix(it.world, nm);
      const float* w = it.world.m;
      auto push = [&](Vector3 p, Vector3 n, Vector4 t, Vector2 uv, Vector2 uv2, Color vc) {
        float x = w[0] * p.x + w[4] * p.y + w[8] * p.z + w[12];
        float y = w[1] * p.x + w[5] * p.y + w[9] * p.z + w[13];
        float z = w[2] * p.x + w[6] * p.y + w[10] * p.z + w[14];
        float nx = nm[0] * n.x + nm[3] * n.y + nm[6] * n.z;
        float ny = nm[1] * n.x + nm[4] * n.y + nm[7] * n.z;
        float nz = nm[2] * n.x + nm[5] * n.y + nm[8] * n.z;
        float tx = w[0] * t.x + w[4] * t.y + w[8] * t.z;
        float ty = w[1] * t.x + w[5] * t.y + w[9] * t.z;
        float tz = w[2] * t.x + w[6] * t.y + w[10] * t.z;
        float v[kBatchFloats] = {x, y, z, nx, ny, nz, tx, ty, tz, t.w, uv.x, uv.y, uv2.x, uv2.y,
                                 vc.r * c.r, vc.g * c.g, vc.b * c.b, vc.a * c.a,
                                 inst[0], inst[1], inst[2], inst[3], inst[4], inst[5], inst[6], inst[7]};
        d.vertexData.insert(d.vertexData.end(), v, v + kBatchFloats);
      };
      if (it.mesh) {
        const Mesh& m = *it.mesh;
        const auto& vs = m.vertices();
        for (size_t q = 0; q < vs.size(); ++q)
          push(vs[q], q < m.normals().size() ? m.normals()[q] : Vector3{0, 0, -1},
               q < m.tangents().size() ? m.tangents()[q] : Vector4{1, 0, 0, 1},
               q < m.uv().size() ? m.uv()[q] : Vector2{}, q < m.uv2().size() ? m.uv2()[q] : Vector2{},
               q < m.colors().size() ? m.colors()[q] : Color(1, 1, 1, 1));
        for (uint32_t t : m.triangles()) d.indexData.push_back(base + t);
        d.stats.triangles += static_cast<long long>(m.triangles().size() / 3);
      } else {
        for (uint32_t q = 0; q < it.vertexCount; ++q) {
          const auto& iv = list.vertices_[it.firstVertex + q];
          push(iv.position, {0, 0, -1}, {1, 0, 0, 1}, iv.uv, {}, iv.color);
        }
        for (uint32_t q = 0; q < it.indexCount; ++q) d.indexData.push_back(base + list.indices_[it.firstIndex + q]);
        d.stats.triangles += it.indexCount / 3;
      }
      ++d.stats.renderersDrawn;
    }
    glBindVertexArray(d.batchVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.batchVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertexData.size() * sizeof(float)),
                 d.vertexData.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.batchIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indexData.size() * 4),
                 d.indexData.data(), GL_STREAM_DRAW);
    UploadMatrix(modelLoc, Matrix4x4{});
    if (normalLoc >= 0) {
      const float id3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      glUniformMatrix3fv(normalLoc, 1, GL_FALSE, id3);
    }
    if (int tintLoc = prog.Location(EngineUniform::Tint); tintLoc >= 0) glUniform4f(tintLoc, 1, 1, 1, 1);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexData.size()), GL_UNSIGNED_INT, nullptr);
    ++d.stats.drawCalls;
    if (j - i > 1) ++d.stats.batches;
    d.stats.vertices += static_cast<long long>(d.vertexData.size() / kBatchFloats);
    i = j;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
}

namespace {

// A triangle covering the screen (uv from position), in the device's quad vertex array.
void EnsureFullScreenTriangle() {
  DeviceState& d = D();
  if (d.quadVao) return;
  const float tri[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
  glGenVertexArrays(1, &d.quadVao);
  glGenBuffers(1, &d.quadVbo);
  glBindVertexArray(d.quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
}

// Binds `target` (null: the default framebuffer of width x height) and `material`'s program with
// `source` as its "_MainTex", for full-screen triangles drawn without depth or culling.
void BeginFullScreenPass(Texture* source, RenderTexture* target, Material& material, int width, int height) {
  DeviceState& d = D();
  GraphicsDevice::BindTarget(target, width, height);
  EnsureFullScreenTriangle();
  ResetStateCache();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  d.zWrite = 0;
  d.cull = static_cast<int>(CullMode::Off);
  RenderState st = material.EffectiveState();
  st.zTest = CompareFunction::Disabled;
  st.zWrite = false;
  st.cull = CullMode::Off;
  ApplyState(st);
  ShaderProgram& prog = material.shader()->Variant(material.KeywordMask());
  glUseProgram(prog.id());
  RenderView v;
  v.width = target ? target->width() : width;
  v.height = target ? target->height() : height;
  SetEngineUniforms(prog, v);
  SetPropertyUniforms(prog, material, nullptr, source);
  glBindVertexArray(d.quadVao);
  glVertexAttrib4f(5, 1, 1, 1, 1);
}

void EndFullScreenPass() {
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

struct PixelRect {
  int x0, y0, x1, y1;
};

// `r` less `cut`: up to four rectangles, appended to `out`.
void Subtract(const PixelRect& r, const PixelRect& cut, std::vector<PixelRect>& out) {
  if (cut.x1 <= r.x0 || cut.x0 >= r.x1 || cut.y1 <= r.y0 || cut.y0 >= r.y1) {
    out.push_back(r);
    return;
  }
  if (cut.y0 > r.y0) out.push_back({r.x0, r.y0, r.x1, cut.y0});
  if (cut.y1 < r.y1) out.push_back({r.x0, cut.y1, r.x1, r.y1});
  const int y0 = std::max(r.y0, cut.y0), y1 = std::min(r.y1, cut.y1);
  if (cut.x0 > r.x0) out.push_back({r.x0, y0, cut.x0, y1});
  if (cut.x1 < r.x1) out.push_back({cut.x1, y0, r.x1, y1});
}

}  // namespace

void GraphicsDevice::CopyToWindow(RenderTexture& picture, const std::vector<Rect>& regions) {
  DeviceState& d = D();
  // The regions' pixels as CopyWindowPicture rounds them, each pixel in one piece only.
  std::vector<PixelRect> pieces;
  for (const Rect& region : regions) {
    const PixelRect r{std::clamp(static_cast<int>(std::floor(region.x)), 0, picture.width()),
                      std::clamp(static_cast<int>(std::floor(region.y)), 0, picture.height()),
                      std::clamp(static_cast<int>(std::ceil(region.xMax())), 0, picture.width()),
                      std::clamp(static_cast<int>(std::ceil(region.yMax())), 0, picture.height())};
    if (r.x1 <= r.x0 || r.y1 <= r.y0) continue;
    std::vector<PixelRect> rest{r};
    for (const PixelRect& earlier : pieces) {
      std::vector<PixelRect> cut;
      for (const PixelRect& p : rest) Subtract(p, earlier, cut);
      rest = std::move(cut);
    }
    pieces.insert(pieces.end(), rest.begin(), rest.end());
  }
  if (pieces.empty()) return;
  if (!d.copyPixels) d.copyPixels = Material::Create(Shader::Find("Hidden/CopyPixels"));
  const bool srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
  glDisable(GL_FRAMEBUFFER_SRGB);
  BeginFullScreenPass(&picture, nullptr, *d.copyPixels, picture.width(), picture.height());
  glEnable(GL_SCISSOR_TEST);
  for (const PixelRect& p : pieces) {
    glScissor(p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  EndFullScreenPass();
  if (srgb) glEnable(GL_FRAMEBUFFER_SRGB);
}

void GraphicsDevice::Blit(Texture* source, RenderTexture* target, Material* material, int width,
                          int height) {
  DeviceState& d = D();
  if (d.resume && !d.splitReached) return;
  BeginFullScreenPass(source, target, *material, width, height);
  ApplyClip(nullptr);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EndFullScreenPass();
  ++d.stats.postPasses;
}
