// Adds the glow to the scene.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
#include "bloom_composite.glsl"
in vec2 v_uv;
void main() { o_color = AddGlow(texture(_MainTex, v_uv), Glow(v_uv)); }
