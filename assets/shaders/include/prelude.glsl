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
uniform int u_quads;          // 1 while drawing particle quads from their records

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec2 a_uvIn;
layout(location = 4) in vec2 a_uv2;
layout(location = 5) in vec4 a_color;
layout(location = 6) in vec4 a_inst0;
layout(location = 7) in vec4 a_inst1;
// Particle quads: three texels a record (centre and width; height and turn in radians; colour),
// six vertices a quad.
uniform samplerBuffer u_quadRecords;
int QuadRecord() { return (gl_VertexID / 6) * 3; }
vec2 QuadCorner() {
  int k = gl_VertexID % 6;
  int c = k < 3 ? k : (k == 3 ? 0 : k - 1);
  return vec2((c == 1 || c == 2) ? 1.0 : 0.0, c >= 2 ? 1.0 : 0.0);
}
#define a_uv (u_quads == 1 ? QuadCorner() : a_uvIn)
out vec4 v_inst0;
out vec4 v_inst1;
// Hands the per-renderer instance values to the fragment stage.
void PassInstanceData() {
  v_inst0 = a_inst0;
  v_inst1 = a_inst1;
}
// Vertex colour: mesh colour times tint and "_BaseColor" (batched draws bake them in).
vec4 VertexColor() {
  return u_quads == 1 ? texelFetch(u_quadRecords, QuadRecord() + 2) * u_tint : a_color * u_tint;
}
vec3 WorldPosition() {
  if (u_quads == 1) {
    vec4 centerWidth = texelFetch(u_quadRecords, QuadRecord());
    vec4 heightTurn = texelFetch(u_quadRecords, QuadRecord() + 1);
    vec2 corner = (QuadCorner() - 0.5) * vec2(centerWidth.w, heightTurn.x);
    float c = cos(heightTurn.y), s = sin(heightTurn.y);
    vec3 p = centerWidth.xyz + vec3(c * corner.x - s * corner.y, s * corner.x + c * corner.y, 0.0);
    return (u_model * vec4(p, 1.0)).xyz;
  }
  return (u_model * vec4(a_position, 1.0)).xyz;
}
vec3 WorldNormal() { return normalize(u_normalMatrix * a_normal); }
vec4 WorldToClip(vec3 p) { return u_viewProj * vec4(p, 1.0); }
#endif

#ifdef FRAGMENT
in vec4 v_inst0;
in vec4 v_inst1;
layout(location = 0) out vec4 o_color;
#endif
