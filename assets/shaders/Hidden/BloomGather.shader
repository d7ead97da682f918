// The glow of the quarter-size level and the smaller ones made from it (its mip levels), each
// smoothed with a tent and weighted by how far the glow scatters, summed at quarter size.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;   // quarter size, with mip levels
uniform vec4 _Weights0;       // levels 0..3
uniform vec4 _Weights1;       // levels 4..7
uniform float _Levels;
in vec2 v_uv;
vec3 Tent(int level) {
  // The mips are box-filtered: their tent is wider, as wide as the quarter level's own filter.
  vec2 o = (level == 0 ? 0.5 : 1.0) / vec2(textureSize(_MainTex, level));
  float l = float(level);
  return 0.25 * (textureLod(_MainTex, v_uv + vec2(-o.x, -o.y), l).rgb + textureLod(_MainTex, v_uv + vec2(o.x, -o.y), l).rgb +
                 textureLod(_MainTex, v_uv + vec2(-o.x, o.y), l).rgb + textureLod(_MainTex, v_uv + vec2(o.x, o.y), l).rgb);
}
void main() {
  float w[8] = float[8](_Weights0.x, _Weights0.y, _Weights0.z, _Weights0.w, _Weights1.x, _Weights1.y, _Weights1.z,
                        _Weights1.w);
  vec3 sum = vec3(0.0);
  int n = int(_Levels + 0.5);
  for (int k = 0; k < 8; ++k)
    if (k < n) sum += Tent(k) * w[k];
  o_color = vec4(sum, 1.0);
}
