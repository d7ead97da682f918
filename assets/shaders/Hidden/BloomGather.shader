// The wider glow: the levels 1.. below the half-size bright part, each smoothed with a tent and
// weighted by how far the glow scatters, summed at quarter size.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;   // level 1, each next level a 2x2 box of the one above
uniform sampler2D _Level2;
uniform sampler2D _Level3;
uniform sampler2D _Level4;
uniform sampler2D _Level5;
uniform sampler2D _Level6;
uniform sampler2D _Level7;
uniform vec4 _Weights0;       // levels 1..4
uniform vec4 _Weights1;       // levels 5..7
uniform float _Levels;        // how many levels from 1 on
in vec2 v_uv;
vec3 Tent(sampler2D level, float width) {
  vec2 o = width / vec2(textureSize(level, 0));
  return 0.25 * (texture(level, v_uv + vec2(-o.x, -o.y)).rgb + texture(level, v_uv + vec2(o.x, -o.y)).rgb +
                 texture(level, v_uv + vec2(-o.x, o.y)).rgb + texture(level, v_uv + vec2(o.x, o.y)).rgb);
}
void main() {
  // The levels are 2x2 boxes; these tent widths give the glow of a wider 13-tap down-sampling
  // chain within a level or two of 255.
  vec3 sum = Tent(_MainTex, 0.6) * _Weights0.x;
  if (_Levels > 1.5) sum += Tent(_Level2, 0.75) * _Weights0.y;
  if (_Levels > 2.5) sum += Tent(_Level3, 0.75) * _Weights0.z;
  if (_Levels > 3.5) sum += Tent(_Level4, 0.75) * _Weights0.w;
  if (_Levels > 4.5) sum += Tent(_Level5, 0.75) * _Weights1.x;
  if (_Levels > 5.5) sum += Tent(_Level6, 0.75) * _Weights1.y;
  if (_Levels > 6.5) sum += Tent(_Level7, 0.75) * _Weights1.z;
  o_color = vec4(sum, 1.0);
}
