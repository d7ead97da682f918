// Fast approximate anti-aliasing on luma edges of the picture the including shader defines:
// PostSample(uv) for the centre and its four diagonal neighbours, PostSampleAlong(uv) for the
// taps along the edge; `t` is the size of one output pixel in uv.
float FxaaLuma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec4 Fxaa(vec2 uv, vec2 t) {
  vec4 m = PostSample(uv);
  float lM = FxaaLuma(m.rgb);
  float lNW = FxaaLuma(PostSample(uv + vec2(-t.x, t.y)).rgb);
  float lNE = FxaaLuma(PostSample(uv + vec2(t.x, t.y)).rgb);
  float lSW = FxaaLuma(PostSample(uv + vec2(-t.x, -t.y)).rgb);
  float lSE = FxaaLuma(PostSample(uv + vec2(t.x, -t.y)).rgb);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin < max(0.0312, lMax * 0.125)) return m;
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0)) * t;
  vec4 a = 0.5 * (PostSampleAlong(uv + dir * (1.0 / 3.0 - 0.5)) + PostSampleAlong(uv + dir * (2.0 / 3.0 - 0.5)));
  vec4 b = a * 0.5 + 0.25 * (PostSampleAlong(uv + dir * -0.5) + PostSampleAlong(uv + dir * 0.5));
  float lB = FxaaLuma(b.rgb);
  return (lB < lMin || lB > lMax) ? a : b;
}
