// The glow over the scene: the half-size level at its weight plus the gathered smaller levels,
// times the intensity; its brightest channel (alpha) also covers transparent pixels.
uniform sampler2D _MainTex;     // scene
uniform sampler2D _BloomHalf;   // the half-size level
uniform sampler2D _BloomTex;    // the smaller levels, weighted, at quarter size
uniform float _HalfWeight;
uniform float _Intensity;
vec4 Glow(vec2 uv) {
  vec3 glow = (texture(_BloomHalf, uv).rgb * _HalfWeight + texture(_BloomTex, uv).rgb) * _Intensity;
  return vec4(glow, clamp(max(glow.r, max(glow.g, glow.b)), 0.0, 1.0));
}
vec4 AddGlow(vec4 scene, vec4 glow) { return vec4(scene.rgb + glow.rgb, max(scene.a, glow.a)); }
