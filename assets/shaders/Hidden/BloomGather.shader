// The wider glow: the mip levels 1.. of the half-size bright part, each smoothed with a tent and
// weighted by how far the glow scatters, summed at quarter size.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;   // the half-size bright part, with mip levels
uniform vec4 _Weights0;       // levels 1..4
uniform vec4 _Weights1;       // levels 5..7
uniform float _Levels;        // how many levels from 1 on
in vec2 v_uv;
vec3 Tent(int level) {
  // The mips are 2x2 boxes; these tent widths give the glow of a wider 13-tap down-sampling
  // chain within a level or two of 255.
  vec2 o = (level == 1 ? 0.6 : 0.75) / vec2(textureSize(_MainTex, level));
  float l = float(level);
  return 0.25 * (textureLod(_MainTex, v_uv + vec2(-o.x, -o.y), l).rgb + textureLod(_MainTex, v_uv + vec2(o.x, -o.y), l).rgb +
                 textureLod(_MainTex, v_uv + vec2(-o.x, o.y), l).rgb + textureLod(_MainTex, v_uv + vec2(o.x, o.y), l).rgb);
}
void main() {
  float w[7] = float[7](_Weights0.x, _Weights0.y, _Weights0.z, _Weights0.w, _Weights1.x, _Weights1.y, _Weights1.z);
  vec3 sum = vec3(0.0);
  int n = int(_Levels + 0.5);
  for (int k = 0; k < 7; ++k)
    if (k < n) sum += Tent(k + 1) * w[k];
  o_color = vec4(sum, 1.0);
}
