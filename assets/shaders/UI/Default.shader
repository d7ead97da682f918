// The UI's one look, so panels, controls and text of a canvas draw together: vertex colour times
// the main texture, or, for texture coordinates moved beyond 1.5 (2 + u: regular face, 4 + u:
// bold face), a glyph of a text distance-field atlas. Its colours are screen colours and stay
// encoded: the UI blends in screen space.
#pragma queue 4000
#pragma blend alpha
#pragma zwrite off
#pragma ztest Always
#pragma cull off
#vertex
out vec2 v_uv;
out vec4 v_color;
void main() {
  PassInstanceData();
  v_uv = a_uv;
  v_color = a_color * u_tint;
  gl_Position = WorldToClip(WorldPosition());
}
#fragment
#include "glyph_edge.glsl"
uniform sampler2D _MainTex;
uniform sampler2D _FontTex;
uniform sampler2D _FontBoldTex;
in vec2 v_uv;
in vec4 v_color;
void main() {
  float text = step(1.5, v_uv.x);
  float bold = step(3.5, v_uv.x);
  vec2 glyphUv = v_uv - vec2(2.0 + 2.0 * bold, 0.0);
  // Both atlases are read in uniform control flow, so the derivatives below are defined.
  float d = mix(texture(_FontTex, glyphUv).r, texture(_FontBoldTex, glyphUv).r, bold);
  float w = GlyphEdgeWidth(glyphUv, _FontTex);
  float face = smoothstep(0.5 - w, 0.5 + w, d);
  // A picture read from an sRGB texture comes decoded: encoded again, as it is shown.
  vec4 picture = texture(_MainTex, v_uv);
  vec4 plain = vec4(LinearToSrgb(picture.rgb), picture.a) * v_color;
  o_color = mix(plain, vec4(v_color.rgb, v_color.a * face), text);
}
