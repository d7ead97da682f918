#pragma once
// The renderer: everything drawing-related in one include.
//   render_math.h     vectors, rotations, matrices, rectangles, bounds
//   render_texture.h  textures, render textures, read-back
//   render_material.h shaders, materials, property blocks, global shader properties
//   render_mesh.h     meshes (run-time and packaged)
//   render_sprite.h   sprites and 9-slicing
//   render_device.h   draw lists, batching, statistics (no scene graph needed)
//   render_post.h     bloom and anti-aliasing
//   render_scene.h    renderer components, cameras, lights, layers, snapshots
//   text.h            fonts and text layout

#include "platform/render/assets.h"
#include "platform/render/device.h"
#include "platform/render/material.h"
#include "platform/render/math.h"
#include "platform/render/mesh.h"
#include "platform/render/post.h"
#include "platform/render/scene.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/core/text.h"
