// Fast approximate anti-aliasing on luma edges.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
in vec2 v_uv;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec2 t = _MainTex_TexelSize.xy;
  vec4 m = texture(_MainTex, v_uv);
  float lM = Luma(m.rgb);
  float lNW = Luma(texture(_MainTex, v_uv + vec2(-t.x, t.y)).rgb);
  float lNE = Luma(texture(_MainTex, v_uv + vec2(t.x, t.y)).rgb);
  float lSW = Luma(texture(_MainTex, v_uv + vec2(-t.x, -t.y)).rgb);
  float lSE = Luma(texture(_MainTex, v_uv + vec2(t.x, -t.y)).rgb);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin < max(0.0312, lMax * 0.125)) { o_color = m; return; }
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0)) * t;
  vec4 a = 0.5 * (texture(_MainTex, v_uv + dir * (1.0 / 3.0 - 0.5)) + texture(_MainTex, v_uv + dir * (2.0 / 3.0 - 0.5)));
  vec4 b = a * 0.5 + 0.25 * (texture(_MainTex, v_uv + dir * -0.5) + texture(_MainTex, v_uv + dir * 0.5));
  float lB = Luma(b.rgb);
  o_color = (lB < lMin || lB > lMax) ? a : b;
}
