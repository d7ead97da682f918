#include "platform/render/particles_instanced.h"

#include <epoxy/gl.h>

#include <unordered_map>

#include "platform/render/texture.h"

namespace {


struct QuadBuffers {
  GLuint vao = 0, buffer = 0, texture = 0;
  size_t capacity = 0;
};

QuadBuffers& Buffers() {
  static QuadBuffers b;
  static const bool registered = (OnRenderContextLost([] { b = QuadBuffers{}; }), true);
  (void)registered;
  if (b.vao) return b;
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.buffer);
  glGenTextures(1, &b.texture);
  return b;
}

struct Locations {
  GLint quads = -1, records = -1;
};
Locations LocationsOf(unsigned program) {
  static std::unordered_map<unsigned, Locations> all;
  static const bool registered = (OnRenderContextLost([] { all.clear(); }), true);
  (void)registered;
  auto it = all.find(program);
  if (it == all.end())
    it = all.emplace(program, Locations{glGetUniformLocation(program, "u_quads"),
                                        glGetUniformLocation(program, "u_quadRecords")})
             .first;
  return it->second;
}

}  // namespace

void DrawQuadInstances(unsigned program, const QuadInstance* quads, size_t count) {
  if (!quads || count == 0) return;
  static_assert(sizeof(QuadInstance) == 12 * sizeof(float), "a record is three RGBA texels");
  const Locations loc = LocationsOf(program);
  if (loc.quads < 0 || loc.records < 0) return;
  QuadBuffers& b = Buffers();
  glBindBuffer(GL_TEXTURE_BUFFER, b.buffer);
  const size_t bytes = count * sizeof(QuadInstance);
  if (bytes > b.capacity) {
    b.capacity = bytes * 2;
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(b.capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), quads);
  glActiveTexture(GL_TEXTURE0 + kQuadRecordUnit);
  glBindTexture(GL_TEXTURE_BUFFER, b.texture);
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, b.buffer);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(loc.quads, 1);
  glBindVertexArray(b.vao);
  glVertexAttrib4f(5, 1, 1, 1, 1);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count * 6));
  glUniform1i(loc.quads, 0);
  glBindVertexArray(0);
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
}
