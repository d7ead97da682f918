// Bar lines: a tinted sprite whose edges across the line's thickness fade to _EdgeOpacity
// (0: no soft edge). _IsHorizontal 1 measures the thickness along v, 0 along u.
#pragma queue 3000
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma instanced _EdgeOpacity _IsHorizontal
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
in vec2 v_uv;
in vec4 v_color;
void main() {
  vec4 c = texture(_MainTex, v_uv) * v_color;
  float across = _IsHorizontal > 0.5 ? v_uv.y : v_uv.x;
  float centre = 1.0 - abs(across * 2.0 - 1.0);
  if (_EdgeOpacity > 0.0) c.a *= mix(_EdgeOpacity, 1.0, centre);
  o_color = c;
}
