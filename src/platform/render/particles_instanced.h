#pragma once
// Particles as quads built on the graphics card: one record per particle in a buffer texture, six
// vertices per record made by the vertex stage from the vertex number, so a whole system is one
// draw however many particles it holds, with no per-vertex data sent.

#include <cstddef>

#include "platform/core/color.h"
#include "platform/render/math.h"

// The texture unit the particle records are read from in every program.
constexpr int kQuadRecordUnit = 15;

// One particle's quad in the local space of its renderer: centre, size, turn about the view axis.
struct QuadInstance {
  Vector3 center;
  float width = 1, height = 1;
  float rotation = 0;  // radians
  float unused[2] = {0, 0};
  Color color{1, 1, 1, 1};
};

// Draws `count` quads with the program in use (its engine and material uniforms already set):
// corners from -0.5 to 0.5 with uvs 0 to 1, each scaled, turned and moved by its record.
void DrawQuadInstances(unsigned program, const QuadInstance* quads, size_t count);
