// Unlit textured sprite with tint; the default sprite material.
#pragma queue 3000
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma instanced _Selected
#pragma tintalpha
#pragma keywords _SOFT_DOT _POINTS
#vertex
out vec2 v_uv;
out vec4 v_color;
void main() {
  PassInstanceData();
#ifdef _POINTS
  // A round particle as one point: the uv's first value is its width in pixels.
  gl_PointSize = a_uv.x;
  v_uv = vec2(0.5);
#else
  v_uv = a_uv;
#endif
  v_color = VertexColor();
  gl_Position = WorldToClip(WorldPosition());
}
#fragment
uniform sampler2D _MainTex;
uniform vec4 _SelectedColor;
in vec2 v_uv;
in vec4 v_color;
void main() {
#ifdef _SOFT_DOT
  // The particles' soft dot, worked out rather than read: alpha (1 - r)^2 from the centre out, as
  // its texture holds it. A texture read costs a software rasteriser far more per pixel.
#ifdef _POINTS
  vec2 d = gl_PointCoord * 2.0 - 1.0;
#else
  vec2 d = v_uv * 2.0 - 1.0;
#endif
  float a = max(1.0 - sqrt(dot(d, d)), 0.0);
  vec4 c = vec4(1.0, 1.0, 1.0, a * a) * v_color;
  // Particles are never selected: without the selection's mix their pixels skip the instance
  // values too.
#else
  vec4 c = texture(_MainTex, v_uv) * v_color;
  c.rgb = mix(c.rgb, _SelectedColor.rgb, _Selected * _SelectedColor.a);
#endif
  o_color = c;
}
