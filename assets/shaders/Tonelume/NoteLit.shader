// Lit 3D note bodies: the note's own colour ("_IndividualColor") or the screen-space note colour
// texture, scaled by the albedo factor, with an optional bump map for the crystal shape. The
// colour's alpha is the notes' opacity; at 1 the blend leaves the note as an opaque draw would.
// Like the note sprites, a note shows only above the keyboard's top edge (_NoteClipOn).
#pragma queue 2000
#pragma blend alpha
#pragma keywords _NORMALMAP
#pragma instanced _Selected _PositionX _PositionY _UVXOffset _UVYOffset _DrawWidth _DrawHeight
#vertex
out vec3 v_worldPos;
out vec3 v_normal;
out vec4 v_tangent;
out vec2 v_uv;
uniform vec4 _MainTex_ST;
void main() {
  PassInstanceData();
  v_worldPos = WorldPosition();
  v_normal = WorldNormal();
  v_tangent = vec4(normalize(mat3(u_model) * a_tangent.xyz), a_tangent.w);
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = WorldToClip(v_worldPos);
}
#fragment
#include "lighting.glsl"
uniform sampler2D _BumpMap;
uniform sampler2D _NoteColorTex;
uniform float _BumpScale;
uniform float _Smoothness;
uniform float _Metallic;
uniform float _TwelveColorBlending;
uniform float _AlbedoFactor;
uniform vec4 _IndividualColor;
uniform float _NoteClipOn;
uniform float _NoteClipY;
in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_tangent;
in vec2 v_uv;
void main() {
  if (_NoteClipOn > 0.5 && v_worldPos.y < _NoteClipY) discard;
  vec4 albedo = _IndividualColor;
  if (_TwelveColorBlending < 0.5)
    albedo.rgb *= texture(_NoteColorTex, gl_FragCoord.xy * u_screenParams.zw).rgb;
  vec3 n = normalize(v_normal);
#ifdef _NORMALMAP
  vec3 face = n;
  vec3 tn = texture(_BumpMap, v_uv).xyz * 2.0 - 1.0;
  tn.xy *= _BumpScale;
  vec3 t = normalize(v_tangent.xyz - n * dot(n, v_tangent.xyz));
  vec3 b = cross(n, t) * v_tangent.w;
  n = normalize(mat3(t, b, n) * normalize(tn));
#endif
  if (!gl_FrontFacing) n = -n;
  float k = _AlbedoFactor > 0.0 ? _AlbedoFactor : 1.0;
  vec3 c = ShadeLit(albedo.rgb, n, v_worldPos, _Smoothness, _Metallic) * k;
#ifdef _NORMALMAP
  // The reflection stand-in is one colour, which a facet's tilt would not change: a facet tilted
  // up catches more of the light from above, one tilted down less, so the facets show whatever
  // the colour and however deep the bump (its tilt grows with the bump scale).
  vec3 tilt = normalize(mat3(t, b, face) * normalize(tn)) - face;
  c *= max(1.0 + 2.5 * dot(tilt.xy, vec2(0.4, 0.9)), 0.15);
#endif
  o_color = vec4(c, albedo.a);
}
