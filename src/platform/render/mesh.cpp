/*
 * Keeps mesh geometry in CPU arrays, checks it as it is set, derives bounds, normals and tangents,
 * and uploads it as one interleaved buffer when the mesh is bound. Vertices must be set first,
 * since the other setters check their sizes or indices against them. Setters finish with Touch(),
 * and Bind() uploads only when version_ and uploaded_ differ. The built-in shapes are cached until
 * the render context is lost, and LoadAll() hands out copies of them or the meshes that ParseAll()
 * reads from text.
 */
#include "platform/render/mesh.h"

#include <epoxy/gl.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/render/assets.h"
#include "platform/render/texture.h"

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
  std::shared_ptr<Mesh> m(new Mesh());
  m->name = std::move(name);
  return m;
}

Mesh::~Mesh() {
  // GL calls need a living context, so once it is gone the names are simply dropped. A zero name
  // means Bind() never created the objects.
  if (!RenderContextAlive()) return;
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

// Copies the arrays but not the GL names: two meshes holding the same names would each delete
// them. The copy creates its own on its first Bind().
std::shared_ptr<Mesh> Mesh::Copy() const {
  auto m = Create(name);
  m->vertices_ = vertices_;
  m->normals_ = normals_;
  m->tangents_ = tangents_;
  m->uv_ = uv_;
  m->uv2_ = uv2_;
  m->colors_ = colors_;
  m->triangles_ = triangles_;
  m->bounds_ = bounds_;
  return m;
}

namespace {
// An empty array passes, because it means the attribute is absent and Bind() fills in a default.
// Otherwise the count must match exactly: 3 normals for 4 vertices throws.
template <class T>
void CheckCount(const std::vector<T>& v, size_t n, const char* what) {
  if (!v.empty() && v.size() != n)
    throw std::invalid_argument(std::string("Mesh.") + what + " is out of bounds: " +
                                std::to_string(v.size()) + " values for " + std::to_string(n) +
                                " vertices");
}
}  // namespace

void Mesh::SetVertices(std::vector<Vector3> v) {
  // A new vertex count drops arrays that no longer fit, as a fresh set of arrays follows.
  if (v.size() != vertices_.size()) {
    if (normals_.size() != v.size()) normals_.clear();
    if (tangents_.size() != v.size()) tangents_.clear();
    if (uv_.size() != v.size()) uv_.clear();
    if (uv2_.size() != v.size()) uv2_.clear();
    if (colors_.size() != v.size()) colors_.clear();
    // Triangles survive if their indices still fit. Growing from 4 to 6 vertices keeps them, while
    // shrinking to 4 with an index of 5 in use drops the whole list.
    for (uint32_t i : triangles_)
      if (i >= v.size()) {
        triangles_.clear();
        // Clearing invalidates the loop's iterators, so the loop must end here.
        break;
      }
  }
  // With an unchanged count the other arrays stay as they were, so normals and tangents need
  // recalculating if the shape has changed. Only the bounds follow by themselves.
  vertices_ = std::move(v);
  RecalculateBounds();
  Touch();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
  // The check runs before the move, so a throw leaves the old normals in place. The setters below
  // work the same way.
  CheckCount(n, vertices_.size(), "normals");
  normals_ = std::move(n);
  Touch();
}
void Mesh::SetTangents(std::vector<Vector4> t) {
  CheckCount(t, vertices_.size(), "tangents");
  tangents_ = std::move(t);
  Touch();
}
void Mesh::SetUV(std::vector<Vector2> uv) {
  CheckCount(uv, vertices_.size(), "uv");
  uv_ = std::move(uv);
  Touch();
}
void Mesh::SetUV2(std::vector<Vector2> uv) {
  CheckCount(uv, vertices_.size(), "uv2");
  uv2_ = std::move(uv);
  Touch();
}
void Mesh::SetColors(std::vector<Color> c) {
  CheckCount(c, vertices_.size(), "colors");
  colors_ = std::move(c);
  Touch();
}
void Mesh::SetTriangles(std::vector<uint32_t> t) {
  if (t.size() % 3 != 0) throw std::invalid_argument("Mesh.triangles: length is not a multiple of 3");
  // RecalculateNormals() and RecalculateTangents() index the vertex arrays without a check of
  // their own and depend on this one.
  for (uint32_t i : t)
    if (i >= vertices_.size())
      throw std::invalid_argument("Mesh.triangles: index " + std::to_string(i) +
                                  " is out of bounds for " + std::to_string(vertices_.size()) +
                                  " vertices");
  triangles_ = std::move(t);
  Touch();
}
void Mesh::SetTriangles(const std::vector<int>& t) {
  std::vector<uint32_t> u;
  u.reserve(t.size());
  for (int i : t) {
    // Must be tested before the cast, which would turn -1 into 4294967295.
    if (i < 0) throw std::invalid_argument("Mesh.triangles: negative index");
    u.push_back(static_cast<uint32_t>(i));
  }
  SetTriangles(std::move(u));
}

// The GL objects and the name are kept; the buffers hold the old geometry until the next Bind().
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  uv_.clear();
  uv2_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = {};
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex, not from zero, which would pull the origin into the box. Vertices
  // from x = 2 to 6 give centre 4 and extent 2; starting at zero would give 3 and 3.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size());
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // Clockwise triangles face the viewer in the scene's left-handed convention, and there this
    // cross product points toward the viewer.
    Vector3 f = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    // The cross product is added unnormalized, so larger triangles weigh more in a shared vertex's
    // normal. Vertices at the same position but with different indices are not merged, which keeps
    // hard edges hard.
    n[a] += f;
    n[b] += f;
    n[c] += f;
  }
  // A vertex that no triangle uses ends with a zero normal.
  for (Vector3& v : n) v = v.Normalized();
  normals_ = std::move(n);
  Touch();
}

void Mesh::RecalculateTangents() {
  // Tangents follow the texture directions and are made perpendicular to the normals, so both
  // arrays are needed. Without them the old tangents stay and nothing is thrown.
  if (uv_.size() != vertices_.size() || normals_.size() != vertices_.size()) return;
  std::vector<Vector3> tan(vertices_.size()), bit(vertices_.size());
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    uint32_t i0 = triangles_[t], i1 = triangles_[t + 1], i2 = triangles_[t + 2];
    Vector3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
    Vector2 d1 = uv_[i1] - uv_[i0], d2 = uv_[i2] - uv_[i0];
    float r = d1.x * d2.y - d2.x * d1.y;
    // The triangle covers almost no area in texture space, so it has no usable u or v direction
    // and dividing by r would blow up.
    if (std::fabs(r) < 1e-12f) continue;
    r = 1.0f / r;
    // Solves for the directions in which u and v grow across the triangle. With e1 = (1, 1, 0), e2
    // = (1, 0, 0), d1 = (1, 1) and d2 = (1, 0), r is -1 and sd comes out as (1, 0, 0).
    Vector3 sd = (e1 * d2.y - e2 * d1.y) * r;
    Vector3 td = (e2 * d1.x - e1 * d2.x) * r;
    for (uint32_t i : {i0, i1, i2}) {
      tan[i] += sd;
      bit[i] += td;
    }
  }
  std::vector<Vector4> out(vertices_.size());
  for (size_t i = 0; i < out.size(); ++i) {
    Vector3 n = normals_[i];
    // Removes the part of the summed tangent that lies along the normal, as averaging over
    // triangles leaves it not quite perpendicular.
    Vector3 t = (tan[i] - n * Vector3::Dot(n, tan[i])).Normalized();
    if (t.Magnitude() == 0) t = {1, 0, 0};
    // Records whether the cross product of normal and tangent runs with or against growing v, so
    // mirrored texture coordinates can be told apart.
    float w = Vector3::Dot(Vector3::Cross(n, t), bit[i]) < 0 ? -1.0f : 1.0f;
    out[i] = {t, w};
  }
  tangents_ = std::move(out);
  Touch();
}

// Needs a current GL context and leaves the vertex array bound for the draw that follows. GL
// objects are created on first use, so a mesh can be built and edited without touching GL.
void Mesh::Bind() {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  glBindVertexArray(vao_);
  if (uploaded_ == version_) return;
  uploaded_ = version_;
  // Interleaved: position 3, normal 3, tangent 4, uv 2, uv2 2, colour 4.
  const size_t n = vertices_.size();
  std::vector<float> data(n * 18);
  for (size_t i = 0; i < n; ++i) {
    float* d = &data[i * 18];
    d[0] = vertices_[i].x, d[1] = vertices_[i].y, d[2] = vertices_[i].z;
    // Absent attributes get fixed defaults, so the buffer layout is the same for every mesh.
    Vector3 nn = i < normals_.size() ? normals_[i] : Vector3{0, 0, -1};
    d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
    Vector4 t = i < tangents_.size() ? tangents_[i] : Vector4{1, 0, 0, 1};
    d[6] = t.x, d[7] = t.y, d[8] = t.z, d[9] = t.w;
    Vector2 a = i < uv_.size() ? uv_[i] : Vector2{};
    Vector2 b = i < uv2_.size() ? uv2_[i] : Vector2{};
    d[10] = a.x, d[11] = a.y, d[12] = b.x, d[13] = b.y;
    Color c = i < colors_.size() ? colors_[i] : Color(1, 1, 1, 1);
    d[14] = c.r, d[15] = c.g, d[16] = c.b, d[17] = c.a;
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  // The index buffer binding is stored in the vertex array object, so this must happen while vao_
  // is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles_.size() * 4),
               triangles_.data(), GL_STATIC_DRAW);
  const GLsizei stride = 18 * sizeof(float);
  const int sizes[] = {3, 3, 4, 2, 2, 4};
  size_t off = 0;
  for (int a = 0; a < 6; ++a) {
    glEnableVertexAttribArray(a);
    // Each pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment. The running offset
    // gives bytes 0, 12, 24, 40, 48 and 56 within a stride of 72.
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(off * sizeof(float)));
    off += sizes[a];
  }
  // Per-renderer instance values come as constant attributes when drawn unbatched.
  glDisableVertexAttribArray(6);
  glDisableVertexAttribArray(7);
}

// ---- built-in shapes

std::shared_ptr<Mesh> Mesh::Quad() {
  static std::shared_ptr<Mesh> q;
  // The static initializer registers the callback just once. Dropping the cached mesh on context
  // loss makes the next call build a new one with fresh GL objects.
  static const bool registered = (OnRenderContextLost([] { q.reset(); }), true);
  (void)registered;
  if (q) return q;
  q = Create("Quad");
  q->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
  q->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  q->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  q->SetTangents({{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}});
  q->SetTriangles(std::vector<uint32_t>{0, 2, 1, 0, 3, 2});
  return q;
}

std::shared_ptr<Mesh> Mesh::Plane() {
  static std::shared_ptr<Mesh> p;
  static const bool registered = (OnRenderContextLost([] { p.reset(); }), true);
  (void)registered;
  if (p) return p;
  p = Create("PlaneMesh");
  const int n = 10;
  std::vector<Vector3> v, nn;
  std::vector<Vector2> uv;
  std::vector<Vector4> tg;
  std::vector<uint32_t> tri;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      // Lays 11 by 11 points over a 10 by 10 square centred on the origin, at y = 0.
      v.push_back({5.0f - i, 0, 5.0f - j});
      nn.push_back({0, 1, 0});
      uv.push_back({1.0f - static_cast<float>(i) / n, 1.0f - static_cast<float>(j) / n});
      tg.push_back({-1, 0, 0, -1});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Corners of one cell in a grid with 11 points to a row: j = 1, i = 2 gives 13, 14, 24 and
      // 25.
      uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
      tri.insert(tri.end(), {a, b, c, b, d, c});
    }
  p->SetVertices(std::move(v));
  p->SetNormals(std::move(nn));
  p->SetUV(std::move(uv));
  p->SetTangents(std::move(tg));
  p->SetTriangles(std::move(tri));
  return p;
}

std::shared_ptr<Mesh> Mesh::Sphere() {
  static std::shared_ptr<Mesh> s;
  static const bool registered = (OnRenderContextLost([] { s.reset(); }), true);
  (void)registered;
  if (s) return s;
  s = Create("SphereMesh");
  const int rings = 24, segs = 48;
  const float pi = 3.14159265358979f;
  std::vector<Vector3> v, nn;
  std::vector<Vector2> uv;
  std::vector<uint32_t> tri;
  for (int r = 0; r <= rings; ++r) {
    float phi = pi * r / rings;
    // Runs to segs inclusive, so the last column repeats the first position with u = 0 instead of
    // 1. Sharing those vertices would squeeze the whole texture into the last strip.
    for (int g = 0; g <= segs; ++g) {
      float th = 2 * pi * g / segs;
      Vector3 p{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
      // The unit direction p serves as the normal; halving it gives a sphere of diameter 1.
      v.push_back(p * 0.5f);
      nn.push_back(p);
      uv.push_back({1.0f - static_cast<float>(g) / segs, 1.0f - static_cast<float>(r) / rings});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int g = 0; g < segs; ++g) {
      uint32_t a = r * (segs + 1) + g, b = a + 1, c = a + segs + 1, d = c + 1;
      tri.insert(tri.end(), {a, c, b, b, c, d});
    }
  s->SetVertices(std::move(v));
  s->SetNormals(std::move(nn));
  s->SetUV(std::move(uv));
  s->SetTriangles(std::move(tri));
  // Comes last because it reads the normals, texture coordinates and triangles set above.
  s->RecalculateTangents();
  return s;
}

// ---- loading

std::vector<std::shared_ptr<Mesh>> Mesh::ParseAll(const std::string& name, const std::string& text) {
  std::vector<std::shared_ptr<Mesh>> out;
  std::istringstream in(text);
  // Fixes the decimal point as '.', whatever the global locale is.
  in.imbue(std::locale::classic());
  std::string line;
  int lineNo = 0;
  std::shared_ptr<Mesh> cur;
  std::vector<Vector3> v, n;
  std::vector<Vector4> t;
  std::vector<Vector2> uv, uv2;
  std::vector<Color> c;
  std::vector<uint32_t> f;
  // Always throws, so the checks below need no return after calling it.
  auto fail = [&](const std::string& why) {
    throw std::runtime_error("mesh " + name + " line " + std::to_string(lineNo) + ": " + why);
  };
  auto finish = [&] {
    if (!cur) return;
    try {
      // Vertices go in first, as the later setters check against them. Since checking waits until
      // the mesh is complete, records may come in any order; a count mismatch is therefore
      // reported at the next 'mesh' line or the last line read.
      cur->SetVertices(std::move(v));
      cur->SetNormals(std::move(n));
      cur->SetTangents(std::move(t));
      cur->SetUV(std::move(uv));
      cur->SetUV2(std::move(uv2));
      cur->SetColors(std::move(c));
      cur->SetTriangles(std::move(f));
    } catch (const std::exception& e) {
      fail(e.what());
    }
    out.push_back(cur);
    cur.reset();
    // Moved-from vectors have no guaranteed content, so they are emptied before the next mesh
    // fills them.
    v.clear(), n.clear(), t.clear(), uv.clear(), uv2.clear(), c.clear(), f.clear();
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    ls.imbue(std::locale::classic());
    std::string k;
    if (!(ls >> k) || k[0] == '#') continue;
    if (k == "mesh") {
      finish();
      std::string rest;
      std::getline(ls, rest);
      // The name runs to the end of the line and may contain spaces; a bare 'mesh' line takes the
      // name passed in.
      size_t a = rest.find_first_not_of(' ');
      cur = Create(a == std::string::npos ? name : rest.substr(a));
      continue;
    }
    if (!cur) fail("data before the first 'mesh' line");
    float a = 0, b = 0, cc = 0, d = 0;
    if (k == "v" || k == "n") {
      if (!(ls >> a >> b >> cc)) fail("needs three numbers");
      (k == "v" ? v : n).push_back({a, b, cc});
    } else if (k == "t" || k == "c") {
      if (!(ls >> a >> b >> cc >> d)) fail("needs four numbers");
      if (k == "t") t.push_back({a, b, cc, d});
      else c.push_back({a, b, cc, d});
    } else if (k == "uv" || k == "uv2") {
      if (!(ls >> a >> b)) fail("needs two numbers");
      (k == "uv" ? uv : uv2).push_back({a, b});
    } else if (k == "f") {
      long i0, i1, i2;
      // Indices count from 0 within the current mesh. Their upper limit is checked later by
      // SetTriangles().
      if (!(ls >> i0 >> i1 >> i2) || i0 < 0 || i1 < 0 || i2 < 0) fail("needs three indices");
      f.insert(f.end(), {static_cast<uint32_t>(i0), static_cast<uint32_t>(i1), static_cast<uint32_t>(i2)});
    } else {
      fail("unknown record " + k);
    }
  }
  // The last mesh has no following 'mesh' line to close it.
  finish();
  return out;
}

std::vector<std::shared_ptr<Mesh>> Mesh::LoadAll(const std::string& name) {
  // Built-in names win over files. Copies are returned so that a caller's edits do not reach the
  // shared shape.
  if (name == "Quad") return {Quad()->Copy()};
  if (name == "PlaneMesh") return {Plane()->Copy()};
  if (name == "SphereMesh") return {Sphere()->Copy()};
  auto path = RenderAssets::Find("meshes", name, {".mesh"});
  // An unknown name gives an empty list, whereas a malformed file throws from ParseAll().
  if (!path) return {};
  return ParseAll(name, RenderAssets::ReadText(*path));
}
