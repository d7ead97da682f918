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

// How the quads' local plane lies on a target of `width` x `height` pixels when each quad shows
// there as an upright square (the plane faces the view squarely, unturned): a point (x, y, z)
// at clip x = `x` x + `xz` z + `x1`, y = `y` y + `yz` z + `y1`, z = `z` z + `z1`, and
// w = `wz` z + `w1`.
struct QuadPoints {
  int width = 1, height = 1;
  float x = 1, xz = 0, x1 = 0, y = 1, yz = 0, y1 = 0, z = 1, z1 = 0, wz = 0, w1 = 1;
};
// Whether a round quad is a square that `points` shows whole on the target, at most `maxSize`
// pixels wide: then DrawQuadInstancesAsPoints draws the same pixels of it with one point, which
// costs a software rasteriser less than a triangle. (A point whose centre leaves the view is
// dropped whole, so one cut by the target's edge stays a triangle.)
bool QuadShowsAsPoint(const QuadInstance& quad, const QuadPoints& points, float maxSize);
// The same for all of them.
bool QuadsShowAsPoints(const QuadInstance* quads, size_t count, const QuadPoints& points, float maxSize);
// The round quads one point each: its pixel width in the uv's first value, its centre and colour
// as the mesh path gives them. The program in use sizes the points and reads gl_PointCoord.
void DrawQuadInstancesAsPoints(const QuadInstance* quads, size_t count, const QuadPoints& points);
