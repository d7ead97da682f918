// The saber band over the keyboard: the video frame keyed by its brightness and tinted along the
// keyboard by the colour texture. The additive variant adds the tinted glow on top; the combined
// one is both in one draw, blended as premultiplied: the band over what lies under it plus its glow.
#pragma queue 3050
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma keywords _ADDITIVE _COMBINED
#vertex
out vec2 v_uv;
out vec4 v_color;
void main() {
  PassInstanceData();
  v_uv = a_uv;
  v_color = VertexColor();
  gl_Position = WorldToClip(WorldPosition());
}
#fragment
uniform sampler2D _BaseMap;
uniform sampler2D _ColorMap;
uniform float _Threshold;
uniform float _Softness;
uniform float _BlendFactor;
uniform float _SaberOpacity;
uniform float _Opacity;
in vec2 v_uv;
in vec4 v_color;
void main() {
  vec4 frame = texture(_BaseMap, v_uv);
  float light = max(frame.r, max(frame.g, frame.b));
  // The colour texture runs along the keyboard.
  vec3 tint = texture(_ColorMap, vec2(v_uv.x, 0.5)).rgb;
  vec3 glow = tint * light * _Opacity * v_color.a;
#ifdef _ADDITIVE
  o_color = vec4(glow, 1.0);
#else
  // Light, not shade: the band takes the frame's hue at full brightness and its brightness as cover.
  float lo = _Threshold * 0.25;
  float key = smoothstep(lo, lo + max(_Softness, 0.001), light);
  vec3 hue = frame.rgb / max(light, 0.001);
  vec3 rgb = mix(tint, hue, clamp(_BlendFactor, 0.0, 1.0));
  float cover = key * _SaberOpacity * v_color.a;
#ifdef _COMBINED
  o_color = vec4(rgb * v_color.rgb * cover + glow, cover);
#else
  o_color = vec4(rgb * v_color.rgb, cover);
#endif
#endif
}
