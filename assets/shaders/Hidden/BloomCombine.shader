// The glow as it is added to the picture, at half size: the half-size level at its weight plus
// the wider glow, times the intensity, halved to fit 8 bits (past 2 it whitens any scene); the
// target keeps it sRGB-encoded.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;   // the half-size bright part (level 0 read)
uniform sampler2D _BloomTex;  // the wider glow at quarter size
uniform float _HalfWeight;
uniform float _Intensity;
in vec2 v_uv;
void main() {
  // The target is as large as the half-size level: its pixel is read as it is.
  vec3 glow = texelFetch(_MainTex, ivec2(v_uv * vec2(textureSize(_MainTex, 0))), 0).rgb * _HalfWeight +
              texture(_BloomTex, v_uv).rgb;
  o_color = vec4(clamp(glow * _Intensity * 0.5, 0.0, 1.0), 1.0);
}
