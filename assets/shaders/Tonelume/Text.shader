// Signed-distance-field glyphs: face colour and an outline in glyph units.
#pragma queue 3000
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#vertex
out vec2 v_uv;
out vec4 v_color;
void main() {
  PassInstanceData();
  v_uv = a_uv;
  v_color = VertexColor();
  gl_Position = WorldToClip(WorldPosition());
}
#fragment
#include "glyph_edge.glsl"
uniform sampler2D _MainTex;
uniform vec4 _FaceColor;
uniform vec4 _OutlineColor;
uniform float _OutlineWidth;  // 0..1 of the distance field's spread
in vec2 v_uv;
in vec4 v_color;
void main() {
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
