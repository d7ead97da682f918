#include "platform/render/particles_instanced.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/texture.h"

namespace {

// The software rasteriser fetches and shades three or four of these a particle.
struct QuadVertex {
  Vector3 position;
  float uv[2];  // past 0..1 at a triangle's corners
  Color color;    // may exceed 1 (bright rays over a wide-range target)
};
static_assert(sizeof(QuadVertex) == 36, "compact particle vertex");

// Vertex storage goes round a ring: a draw rewrites storage that the draws of the frame before
// last read, which the rasteriser has finished (rewriting storage a pending draw reads would make
// it finish that draw first; fresh storage every draw costs a page fault a page).
constexpr int kRing = 8;

struct QuadBuffers {
  GLuint vao[kRing] = {}, vertices[kRing] = {}, indices = 0;
  size_t capacity[kRing] = {};  // bytes
  size_t indexedQuads = 0;      // quads the index buffer holds
  int next = 0;
  std::vector<QuadVertex> scratch;
};

QuadBuffers& Buffers() {
  static QuadBuffers b;
  static const bool registered = (OnRenderContextLost([] { b = QuadBuffers{}; }), true);
  (void)registered;
  if (b.vao[0]) return b;
  glGenVertexArrays(kRing, b.vao);
  glGenBuffers(kRing, b.vertices);
  glGenBuffers(1, &b.indices);
  for (int r = 0; r < kRing; ++r) {
    glBindVertexArray(b.vao[r]);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices[r]);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(20));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
  }
  glBindVertexArray(0);
  return b;
}

// Two triangles a quad, (0 1 2) and (0 2 3), for at least `count` quads (every vao reads them).
void EnsureIndices(QuadBuffers& b, size_t count) {
  if (count <= b.indexedQuads) return;
  const size_t n = std::max(count, b.indexedQuads * 2);
  std::vector<uint32_t> idx(n * 6);
  for (size_t q = 0; q < n; ++q) {
    const uint32_t v = static_cast<uint32_t>(q * 4);
    uint32_t* i = &idx[q * 6];
    i[0] = v, i[1] = v + 1, i[2] = v + 2, i[3] = v, i[4] = v + 2, i[5] = v + 3;
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  b.indexedQuads = n;
}

}  // namespace

namespace {

// Fills the ring's next vertex storage with the scratch vertices and binds it.
void UploadScratch(QuadBuffers& b, bool indexed, size_t quads) {
  const int ring = b.next;
  b.next = (b.next + 1) % kRing;
  glBindVertexArray(b.vao[ring]);
  if (indexed) EnsureIndices(b, quads);
  glBindBuffer(GL_ARRAY_BUFFER, b.vertices[ring]);
  const size_t bytes = b.scratch.size() * sizeof(QuadVertex);
  if (bytes > b.capacity[ring]) {
    b.capacity[ring] = bytes + bytes / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.capacity[ring]), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), b.scratch.data());
}

float PointSize(const QuadInstance& q, const QuadPoints& p) {
  const float w = p.wz * q.center.z + p.w1;
  return w > 0 ? q.width * std::abs(p.x) * 0.5f * p.width / w : 0;
}

// Whether the quad's square lies whole on the target, between its near and far planes.
bool ShowsWhole(const QuadInstance& q, const QuadPoints& p, float size) {
  const Vector3 c = q.center;
  const float w = p.wz * c.z + p.w1;
  const float x = (p.x * c.x + p.xz * c.z + p.x1) / w, y = (p.y * c.y + p.yz * c.z + p.y1) / w;
  const float z = (p.z * c.z + p.z1) / w;
  const float px = (x + 1) * 0.5f * p.width, py = (y + 1) * 0.5f * p.height, half = 0.5f * size;
  return px - half >= 0 && px + half <= p.width && py - half >= 0 && py + half <= p.height && z >= -1 && z <= 1;
}

}  // namespace

bool QuadShowsAsPoint(const QuadInstance& quad, const QuadPoints& points, float maxSize) {
  // A turned circle is the same circle.
  if (quad.width != quad.height) return false;
  const float size = PointSize(quad, points);
  return size > 0 && size <= maxSize && ShowsWhole(quad, points, size);
}

bool QuadsShowAsPoints(const QuadInstance* quads, size_t count, const QuadPoints& points, float maxSize) {
  for (size_t q = 0; q < count; ++q)
    if (!QuadShowsAsPoint(quads[q], points, maxSize)) return false;
  return count > 0;
}

void DrawQuadInstancesAsPoints(const QuadInstance* quads, size_t count, const QuadPoints& points) {
  if (!quads || count == 0) return;
  QuadBuffers& b = Buffers();
  b.scratch.resize(count);
  for (size_t q = 0; q < count; ++q) {
    QuadVertex& v = b.scratch[q];
    v.position = quads[q].center;
    v.uv[0] = PointSize(quads[q], points), v.uv[1] = 0;
    v.color = quads[q].color;
  }
  UploadScratch(b, false, count);
  glEnable(GL_PROGRAM_POINT_SIZE);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
  glBindVertexArray(0);
}

void DrawQuadInstances(const QuadInstance* quads, size_t count, bool round) {
  if (!quads || count == 0) return;
  QuadBuffers& b = Buffers();
  // A square: its corners (0 1 2 3) through the index buffer. A round picture: the one triangle
  // whose inscribed circle (ellipse, once scaled) is the quad's, drawn without indices: a third
  // more pixels than the square but half the triangles, which cost the rasteriser more.
  static constexpr float kSquare[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static constexpr float kTriangle[3][2] = {{0.5f, 1.5f}, {1.3660254f, 0}, {-0.3660254f, 0}};
  const int corners = round ? 3 : 4;
  const float (*uv)[2] = round ? kTriangle : kSquare;
  b.scratch.resize(count * corners);
  QuadVertex* out = b.scratch.data();
  for (size_t q = 0; q < count; ++q) {
    const QuadInstance& r = quads[q];
    const float c = r.rotation == 0 ? 1 : std::cos(r.rotation), s = r.rotation == 0 ? 0 : std::sin(r.rotation);
    for (int k = 0; k < corners; ++k) {
      const float x = (uv[k][0] - 0.5f) * r.width, y = (uv[k][1] - 0.5f) * r.height;
      QuadVertex& v = *out++;
      v.position = {r.center.x + c * x - s * y, r.center.y + s * x + c * y, r.center.z};
      v.uv[0] = uv[k][0], v.uv[1] = uv[k][1];
      v.color = r.color;
    }
  }
  UploadScratch(b, !round, count);
  if (round)
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count * 3));
  else
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}
