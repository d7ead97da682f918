// Fast approximate anti-aliasing on luma edges. The including shader defines
// `vec4 FxaaRead(vec2 uv)`, the picture the smoothing reads, before including this.
float FxaaLuma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec4 Fxaa(vec2 uv, vec2 t) {
  vec4 m = FxaaRead(uv);
  float lM = FxaaLuma(m.rgb);
  float lNW = FxaaLuma(FxaaRead(uv + vec2(-t.x, t.y)).rgb);
  float lNE = FxaaLuma(FxaaRead(uv + vec2(t.x, t.y)).rgb);
  float lSW = FxaaLuma(FxaaRead(uv + vec2(-t.x, -t.y)).rgb);
  float lSE = FxaaLuma(FxaaRead(uv + vec2(t.x, -t.y)).rgb);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin < max(0.0312, lMax * 0.125)) return m;
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0)) * t;
  vec4 a = 0.5 * (FxaaRead(uv + dir * (1.0 / 3.0 - 0.5)) + FxaaRead(uv + dir * (2.0 / 3.0 - 0.5)));
  vec4 b = a * 0.5 + 0.25 * (FxaaRead(uv + dir * -0.5) + FxaaRead(uv + dir * 0.5));
  float lB = FxaaLuma(b.rgb);
  return (lB < lMin || lB > lMax) ? a : b;
}
