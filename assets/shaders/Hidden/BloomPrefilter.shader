// Keeps what is brighter than the threshold, with a soft knee, at half resolution. Each half-size
// pixel sits on the corner of four scene pixels: one filtered read is their average.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;
uniform float _Threshold;
in vec2 v_uv;
void main() {
  vec3 c = min(texture(_MainTex, v_uv).rgb, vec3(65000.0));
  float knee = max(_Threshold * 0.5, 1e-4);
  float bright = max(c.r, max(c.g, c.b));
  float soft = clamp(bright - _Threshold + knee, 0.0, 2.0 * knee);
  soft = soft * soft / (4.0 * knee);
  float contrib = max(soft, bright - _Threshold) / max(bright, 1e-4);
  o_color = vec4(c * contrib, 1.0);
}
