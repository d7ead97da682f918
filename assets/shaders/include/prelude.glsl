// Engine prelude, placed before every stage of every shader.
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform vec3 u_cameraPos;
uniform vec4 u_time;          // (t/20, t, 2t, 3t) seconds
uniform vec4 u_screenParams;  // (width, height, 1/width, 1/height) of the target
uniform vec4 u_tint;          // renderer tint times "_BaseColor" when drawn unbatched

// Linear light to sRGB-encoded colour, as a screen shows it.
vec3 LinearToSrgb(vec3 c) {
  c = max(c, vec3(0.0));
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec2 a_uv2;
layout(location = 5) in vec4 a_color;
layout(location = 6) in vec4 a_inst0;
layout(location = 7) in vec4 a_inst1;
out vec4 v_inst0;
out vec4 v_inst1;
// Hands the per-renderer instance values to the fragment stage.
void PassInstanceData() {
  v_inst0 = a_inst0;
  v_inst1 = a_inst1;
}
// sRGB-encoded colour (settings, meshes, tints) to linear light, in which the scene blends.
vec3 SrgbToLinear(vec3 c) {
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
// Vertex colour in linear light: mesh colour times tint and "_BaseColor" (batched draws bake
// them in).
vec4 VertexColor() {
  vec4 c = a_color * u_tint;
  return vec4(SrgbToLinear(max(c.rgb, vec3(0.0))), c.a);
}
vec3 WorldPosition() { return (u_model * vec4(a_position, 1.0)).xyz; }
vec3 WorldNormal() { return normalize(u_normalMatrix * a_normal); }
vec4 WorldToClip(vec3 p) { return u_viewProj * vec4(p, 1.0); }
#endif

#ifdef FRAGMENT
in vec4 v_inst0;
in vec4 v_inst1;
layout(location = 0) out vec4 o_color;
#endif
