// The scene smoothed on its luma edges with the glow added, in one pass at output size. The glow
// is soft, so smoothing the scene before adding it stays close to smoothing their sum, and the
// sum never has to be written and read again. The scene is read as the 8-bit picture holding
// the sum would have kept it: no brighter than white.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;   // scene
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _BloomTex;  // the glow, intensity applied, halved
in vec2 v_uv;
vec4 FxaaRead(vec2 uv) { return min(texture(_MainTex, uv), vec4(1.0)); }
#include "fxaa.glsl"
void main() {
  vec4 scene = Fxaa(v_uv, _MainTex_TexelSize.xy);
  vec3 glow = texture(_BloomTex, v_uv).rgb * 2.0;
  float glowAlpha = clamp(max(glow.r, max(glow.g, glow.b)), 0.0, 1.0);
  o_color = vec4(scene.rgb + glow, max(scene.a, glowAlpha));
}
