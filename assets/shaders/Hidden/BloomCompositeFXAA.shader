// Adds the glow to the scene and smooths the edges of the sum, as the display range holds it, in
// one pass. The glow changes little between a pixel and its neighbours, so the edge test adds the
// centre's glow to them; the taps along an edge (few pixels) read their own.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
#include "bloom_composite.glsl"
uniform vec4 _MainTex_TexelSize;
in vec2 v_uv;
vec4 centreGlow;
vec4 PostSample(vec2 uv) { return clamp(AddGlow(texture(_MainTex, uv), centreGlow), 0.0, 1.0); }
vec4 PostSampleAlong(vec2 uv) { return clamp(AddGlow(texture(_MainTex, uv), Glow(uv)), 0.0, 1.0); }
#include "fxaa.glsl"
void main() {
  centreGlow = Glow(v_uv);
  o_color = Fxaa(v_uv, _MainTex_TexelSize.xy);
}
