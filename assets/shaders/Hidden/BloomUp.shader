// Blends the upsampled lower level into this level; scatter decides how far the glow spreads.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;      // the lower (smaller) level
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _HighTex;      // this level
uniform float _Scatter;
in vec2 v_uv;
void main() {
  vec2 o = _MainTex_TexelSize.xy;
  // 3x3 tent.
  vec3 low = texture(_MainTex, v_uv).rgb * 4.0;
  low += (texture(_MainTex, v_uv + vec2(-o.x, 0)).rgb + texture(_MainTex, v_uv + vec2(o.x, 0)).rgb +
          texture(_MainTex, v_uv + vec2(0, -o.y)).rgb + texture(_MainTex, v_uv + vec2(0, o.y)).rgb) * 2.0;
  low += texture(_MainTex, v_uv + vec2(-o.x, -o.y)).rgb + texture(_MainTex, v_uv + vec2(o.x, -o.y)).rgb +
         texture(_MainTex, v_uv + vec2(-o.x, o.y)).rgb + texture(_MainTex, v_uv + vec2(o.x, o.y)).rgb;
  low /= 16.0;
  vec3 high = texture(_HighTex, v_uv).rgb;
  o_color = vec4(mix(high, low, _Scatter), 1.0);
}
