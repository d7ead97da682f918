// Unlit textured sprite with tint; the default sprite material.
#pragma queue 3000
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma instanced _Selected
#pragma tintalpha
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
uniform sampler2D _MainTex;
uniform vec4 _SelectedColor;
in vec2 v_uv;
in vec4 v_color;
void main() {
  vec4 c = texture(_MainTex, v_uv) * v_color;
  c.rgb = mix(c.rgb, _SelectedColor.rgb, _Selected * _SelectedColor.a);
  o_color = c;
}
