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
// Each level is read at a level number fixed in the code: a read whose level varies over the
// pixels is far dearer on a software rasteriser, and levels past the last carry no weight.
vec3 Tent(float level, float width) {
  vec2 o = width / vec2(textureSize(_MainTex, int(level)));
  return 0.25 * (textureLod(_MainTex, v_uv + vec2(-o.x, -o.y), level).rgb + textureLod(_MainTex, v_uv + vec2(o.x, -o.y), level).rgb +
                 textureLod(_MainTex, v_uv + vec2(-o.x, o.y), level).rgb + textureLod(_MainTex, v_uv + vec2(o.x, o.y), level).rgb);
}
void main() {
  // The mips are 2x2 boxes; these tent widths give the glow of a wider 13-tap down-sampling
  // chain within a level or two of 255.
  vec3 sum = Tent(1.0, 0.6) * _Weights0.x;
  if (_Levels > 1.5) sum += Tent(2.0, 0.75) * _Weights0.y;
  if (_Levels > 2.5) sum += Tent(3.0, 0.75) * _Weights0.z;
  if (_Levels > 3.5) sum += Tent(4.0, 0.75) * _Weights0.w;
  if (_Levels > 4.5) sum += Tent(5.0, 0.75) * _Weights1.x;
  if (_Levels > 5.5) sum += Tent(6.0, 0.75) * _Weights1.y;
  if (_Levels > 6.5) sum += Tent(7.0, 0.75) * _Weights1.z;
  o_color = vec4(sum, 1.0);
}
