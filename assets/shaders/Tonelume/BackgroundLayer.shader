// The background picture or video: tint, crop, and brightness, contrast, hue and saturation.
// _Rotation, _Width and _Height are accepted for the layout code; the quad itself turns.
#pragma queue 1000
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#vertex
out vec2 v_uv;
out vec4 v_color;
uniform vec4 _BaseMap_ST;
void main() {
  PassInstanceData();
  v_uv = a_uv * _BaseMap_ST.xy + _BaseMap_ST.zw;
  v_color = VertexColor();
  gl_Position = WorldToClip(WorldPosition());
}
#fragment
#include "color_adjust.glsl"
uniform sampler2D _BaseMap;
uniform float _Brightness;
uniform float _Contrast;
uniform float _Hue;
uniform float _Saturation;
uniform float _CropLeft;
uniform float _CropRight;
uniform float _CropTop;
uniform float _CropBottom;
uniform float _Rotation;
uniform float _Width;
uniform float _Height;
in vec2 v_uv;
in vec4 v_color;
void main() {
  if (v_uv.x < _CropLeft || v_uv.x > 1.0 - _CropRight || v_uv.y < _CropBottom || v_uv.y > 1.0 - _CropTop) discard;
  vec4 c = texture(_BaseMap, v_uv);
  vec3 rgb = AdjustColor(c.rgb, _Brightness, _Contrast, _Hue, _Saturation);
  o_color = vec4(rgb, c.a) * v_color;
}
