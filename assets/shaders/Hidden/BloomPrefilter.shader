// Keeps what is brighter than the threshold, with a soft knee, at half or quarter resolution. Each
// half-size pixel sits on the corner of four scene pixels: one filtered read is their average. A
// quarter-size pixel takes four such reads, each kept by the threshold, over its 4x4 scene pixels.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;
uniform float _Threshold;
uniform float _Quarter;  // 1: the target is a quarter of the scene's size
in vec2 v_uv;
vec3 Bright(vec2 uv) {
  vec3 c = min(texture(_MainTex, uv).rgb, vec3(65000.0));
  float knee = max(_Threshold * 0.5, 1e-4);
  float bright = max(c.r, max(c.g, c.b));
  float soft = clamp(bright - _Threshold + knee, 0.0, 2.0 * knee);
  soft = soft * soft / (4.0 * knee);
  float contrib = max(soft, bright - _Threshold) / max(bright, 1e-4);
  return c * contrib;
}
void main() {
  if (_Quarter < 0.5) {
    o_color = vec4(Bright(v_uv), 1.0);
    return;
  }
  vec2 o = 1.0 / vec2(textureSize(_MainTex, 0));
  o_color = vec4(0.25 * (Bright(v_uv + vec2(-o.x, -o.y)) + Bright(v_uv + vec2(o.x, -o.y)) +
                         Bright(v_uv + vec2(-o.x, o.y)) + Bright(v_uv + vec2(o.x, o.y))), 1.0);
}
