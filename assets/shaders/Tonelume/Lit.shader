// Lit surface for the 3D looks: albedo, smoothness, metallic, optional bump map, emission.
#pragma queue 2000
#pragma keywords _NORMALMAP _EMISSION
#vertex
out vec3 v_worldPos;
out vec3 v_normal;
out vec4 v_tangent;
out vec2 v_uv;
out vec4 v_color;
uniform vec4 _BaseMap_ST;
void main() {
  PassInstanceData();
  v_worldPos = WorldPosition();
  v_normal = WorldNormal();
  v_tangent = vec4(normalize(mat3(u_model) * a_tangent.xyz), a_tangent.w);
  v_uv = a_uv * _BaseMap_ST.xy + _BaseMap_ST.zw;
  v_color = VertexColor();
  gl_Position = WorldToClip(v_worldPos);
}
#fragment
#include "lighting.glsl"
uniform sampler2D _BaseMap;
uniform sampler2D _BumpMap;
uniform float _BumpScale;
uniform float _Smoothness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_tangent;
in vec2 v_uv;
in vec4 v_color;
void main() {
  vec4 albedo = texture(_BaseMap, v_uv) * v_color;
  vec3 n = normalize(v_normal);
#ifdef _NORMALMAP
  vec3 tn = texture(_BumpMap, v_uv).xyz * 2.0 - 1.0;
  tn.xy *= _BumpScale;
  vec3 t = normalize(v_tangent.xyz - n * dot(n, v_tangent.xyz));
  vec3 b = cross(n, t) * v_tangent.w;
  n = normalize(mat3(t, b, n) * normalize(tn));
#endif
  if (!gl_FrontFacing) n = -n;
  vec3 c = ShadeLit(albedo.rgb, n, v_worldPos, _Smoothness, _Metallic);
#ifdef _EMISSION
  c += _EmissionColor.rgb;
#endif
  o_color = vec4(c, albedo.a);
}
