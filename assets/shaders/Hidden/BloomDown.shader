// Halves the size with a 13-tap filter.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
in vec2 v_uv;
vec3 S(vec2 o) { return texture(_MainTex, v_uv + o * _MainTex_TexelSize.xy).rgb; }
void main() {
  vec3 a = S(vec2(-2, -2)), b = S(vec2(0, -2)), c = S(vec2(2, -2));
  vec3 d = S(vec2(-1, -1)), e = S(vec2(1, -1));
  vec3 f = S(vec2(-2, 0)), g = S(vec2(0, 0)), h = S(vec2(2, 0));
  vec3 i = S(vec2(-1, 1)), j = S(vec2(1, 1));
  vec3 k = S(vec2(-2, 2)), l = S(vec2(0, 2)), m = S(vec2(2, 2));
  vec3 r = (d + e + i + j) * 0.125;
  r += (a + b + f + g) * 0.03125 + (b + c + g + h) * 0.03125;
  r += (f + g + k + l) * 0.03125 + (g + h + l + m) * 0.03125;
  o_color = vec4(r, 1.0);
}
