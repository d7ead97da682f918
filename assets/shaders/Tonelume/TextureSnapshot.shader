// The note-texture picture with brightness, contrast, hue and saturation, an optional cut-out of
// its dark parts and an optional embossed relief mixed over it.
#pragma queue 3000
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#vertex
out vec2 v_uv;
void main() {
  PassInstanceData();
  v_uv = a_uv;
  gl_Position = WorldToClip(WorldPosition());
}
#fragment
#include "color_adjust.glsl"
uniform sampler2D _BaseMap;
uniform sampler2D _EmbossTexture;
uniform float _Brightness;
uniform float _Contrast;
uniform float _Hue;
uniform float _Saturation;
uniform float _TextureCutOutOn;
uniform float _TextureEmbossOn;
uniform float _CutOutThreshold;
uniform float _CutOutOpacity;
uniform float _EmbossOriginalOpacity;
in vec2 v_uv;
void main() {
  vec4 c = texture(_BaseMap, v_uv);
  vec3 rgb = AdjustColor(c.rgb, _Brightness, _Contrast, _Hue, _Saturation);
  float a = c.a;
  if (_TextureCutOutOn > 0.5 && dot(rgb, vec3(0.299, 0.587, 0.114)) < _CutOutThreshold) a *= _CutOutOpacity;
  if (_TextureEmbossOn > 0.5) {
    vec3 relief = rgb * texture(_EmbossTexture, v_uv).rgb;
    rgb = mix(relief, rgb, _EmbossOriginalOpacity);
  }
  o_color = vec4(clamp(rgb, 0.0, 1.0), a);
}
