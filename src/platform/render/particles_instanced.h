#pragma once
// Particles as quads: every record becomes three or four compact vertices (corners already turned
// and placed), so a whole system is one draw however many particles it holds, and the vertex
// stage runs the plain mesh path a few times a particle.

#include <cstddef>

#include "platform/core/color.h"
#include "platform/render/math.h"

// One particle's quad in the local space of its renderer: centre, size, turn about the view axis.
struct QuadInstance {
  Vector3 center;
  float width = 1, height = 1;
  float rotation = 0;  // radians
  Color color{1, 1, 1, 1};
};

// Draws `count` quads with the program in use (its engine and material uniforms already set):
// corners from -0.5 to 0.5 with uvs 0 to 1, each scaled, turned and moved by its record, in its
// colour (the position, uv and colour attributes of the mesh path). `round`: the picture is clear
// outside the ellipse inscribed in the quad, with a clamped texture, so one triangle around that
// ellipse draws the same pixels.
void DrawQuadInstances(const QuadInstance* quads, size_t count, bool round = false);
