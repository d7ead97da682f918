// Falling-note sprites (body, trace, outline, glow). Per-note colouring tints the sprite with its
// own colour; overlay colouring multiplies the white sprite by the screen-space note colour texture.
// The per-note floats travel per vertex so every note of one material draws in one batch.
#pragma queue 3000
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma instanced _Selected _PositionX _PositionY _UVXOffset _UVYOffset _DrawWidth _DrawHeight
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
uniform sampler2D _NoteColorTex;
uniform float _TwelveColorBlending;
uniform float _NoteOpacity;
uniform vec4 _SelectedNoteColor;
in vec2 v_uv;
in vec4 v_color;
void main() {
  vec4 tex = texture(_MainTex, v_uv);
  vec4 c;
  if (_TwelveColorBlending > 0.5) {
    c = tex * v_color;
  } else {
    vec3 overlay = texture(_NoteColorTex, gl_FragCoord.xy * u_screenParams.zw).rgb;
    c = vec4(tex.rgb * overlay, tex.a * _NoteOpacity);
  }
  c.rgb = mix(c.rgb, _SelectedNoteColor.rgb, _Selected * _SelectedNoteColor.a);
  o_color = c;
}
