// Fast approximate anti-aliasing on luma edges.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
in vec2 v_uv;
vec4 FxaaRead(vec2 uv) { return texture(_MainTex, uv); }
#include "fxaa.glsl"
void main() { o_color = Fxaa(v_uv, _MainTex_TexelSize.xy); }
