// Signed-distance-field glyphs: face colour and an outline in glyph units. Note labels
// (_NOTECLIP) end at the keyboard's top edge as the falling notes they ride on do.
#pragma queue 3000
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma keywords _NOTECLIP
#vertex
out vec2 v_uv;
out vec4 v_color;
#ifdef _NOTECLIP
out float v_worldY;
#endif
void main() {
  PassInstanceData();
  v_uv = a_uv;
  v_color = VertexColor();
  vec3 world = WorldPosition();
#ifdef _NOTECLIP
  v_worldY = world.y;
#endif
  gl_Position = WorldToClip(world);
}
#fragment
#include "glyph_edge.glsl"
uniform sampler2D _MainTex;
uniform vec4 _FaceColor;
uniform vec4 _OutlineColor;
uniform float _OutlineWidth;  // 0..1 of the distance field's spread
in vec2 v_uv;
in vec4 v_color;
#ifdef _NOTECLIP
uniform float _NoteClipOn;
uniform float _NoteClipY;
in float v_worldY;
#endif
void main() {
#ifdef _NOTECLIP
  if (_NoteClipOn > 0.5 && v_worldY < _NoteClipY) discard;
#endif
  float d = texture(_MainTex, v_uv).r;  // 0.5 on the glyph edge
  float w = GlyphEdgeWidth(v_uv, _MainTex);
  float face = smoothstep(0.5 - w, 0.5 + w, d);
  float edge = 0.5 - _OutlineWidth * 0.5;
  float outline = smoothstep(edge - w, edge + w, d);
  vec4 faceColor = _FaceColor * v_color;
  vec4 c = mix(vec4(_OutlineColor.rgb, _OutlineColor.a * faceColor.a), faceColor, face);
  c.a *= _OutlineWidth > 0.0 ? outline : face;
  o_color = c;
}
