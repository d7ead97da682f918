// Copies a texture onto the target.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
void main() { o_color = texture(_MainTex, v_uv); }
