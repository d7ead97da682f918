// Unlit colour and texture, opaque unless the material sets blending.
#pragma queue 2000
#pragma tintalpha
#pragma plaincolor _BaseMap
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
uniform sampler2D _BaseMap;
in vec2 v_uv;
in vec4 v_color;
void main() {
  o_color = texture(_BaseMap, v_uv) * v_color;
}
