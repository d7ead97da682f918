// Falling-note sprites (body, trace, outline, glow). Per-note colouring (_PERNOTECOLOR) tints the
// sprite with its own colour; overlay colouring multiplies the white sprite by the screen-space note
// colour texture.
// The per-note floats travel per vertex so every note of one material draws in one batch.
// Body materials with _NOTETEXTURE blend in the note texture while one is bound (_NOTETEXTURE_ON):
// locked to the view, or moving with each note from its own offsets. With the note glow on
// (_NOTEGLOW_ON), a body's sprite is the glow halo (white, alpha = halo) and "_OriginalNoteTexture"
// holds the lit note (alpha = coverage): the lit body is laid over its own halo, both in the note's
// colour. The glow's opacity and brightness settings ("_NoteGlowOpacity", "_NoteGlowBrightness")
// scale the halo, and the whole of a glow-only sprite (_GLOWONLY, the 3D notes' glow). The
// switches that hold for a whole look are keywords, not uniforms: the rasteriser runs
// both sides of a branch for every fragment.
// Outline materials (_NOTEOUTLINE) mix "_OutlineColor" over the note's colour by "_OutlineBlend",
// keeping the outline picture's light and shade, and scale the result by "_OutlineBrightness".
// Baked sliced sprites come as one quad each (_SLICED_QUAD): a_uv is where the corner stands from
// the sprite's first slice edges, a_normal and a_tangent.xyz the other edges along x and y, and
// the columns a_uv2.x of _SliceU/_SliceV the texture coordinates at the edges; each pixel's
// coordinate is found as the nine-sliced mesh gives it, from a quarter of the mesh's vertices.
#pragma queue 3000
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma keywords _NOTETEXTURE _NOTECOLOR_SOLID _PERNOTECOLOR _NOTEGLOW_ON _NOTETEXTURE_ON _SLICED_QUAD _NOTEOUTLINE _GLOWONLY
#pragma instanced _Selected _PositionX _PositionY _UVXOffset _UVYOffset _DrawWidth _DrawHeight
#vertex
out vec2 v_uv;
out vec4 v_color;
out vec3 v_worldPos;
#ifdef _NOTETEXTURE
// What is the same across a note, or linear across it, is worked out here once a corner: the
// rasteriser runs every branch of the fragment stage for every fragment.
uniform float _MovesWithNotes;
uniform float _TextureScale;
uniform float _LockedImageSpaceWidth;
uniform float _LockedImageSpaceHeight;
uniform float _TextureUVXOffset;
uniform float _TextureUVYOffset;
out vec2 v_textureUV;
#endif
#ifdef _SLICED_QUAD
uniform mat4 _SliceU;
uniform mat4 _SliceV;
// Along each axis: the inner edges, then the coordinate at the first three edges and the
// coordinate per local unit in each slice.
flat out vec4 v_sliceU0, v_sliceU1, v_sliceV0, v_sliceV1;
#ifdef _NOTETEXTURE
flat out vec4 v_textureMove;  // a moving texture's coordinate from the sprite's: scale, then offset
#endif
vec3 Slopes(vec3 edges, vec4 t) {
  vec3 w = vec3(edges.x, edges.y - edges.x, edges.z - edges.y);
  vec3 d = vec3(t.y - t.x, t.z - t.y, t.w - t.z);
  return vec3(w.x > 0.0 ? d.x / w.x : 0.0, w.y > 0.0 ? d.y / w.y : 0.0, w.z > 0.0 ? d.z / w.z : 0.0);
}
#endif
void main() {
  PassInstanceData();
  v_uv = a_uv;
  v_color = VertexColor();
  v_worldPos = WorldPosition();
#ifdef _SLICED_QUAD
  int column = int(a_uv2.x + 0.5);
  vec4 su = _SliceU[column], sv = _SliceV[column];
  vec3 ku = Slopes(a_normal, su), kv = Slopes(a_tangent.xyz, sv);
  v_sliceU0 = vec4(a_normal.xy, su.xy);
  v_sliceU1 = vec4(su.z, ku);
  v_sliceV0 = vec4(a_tangent.xy, sv.xy);
  v_sliceV1 = vec4(sv.z, kv);
#endif
#ifdef _NOTETEXTURE
  vec2 tile = max(vec2(_LockedImageSpaceWidth, _LockedImageSpaceHeight) * _TextureScale, vec2(1e-4));
#ifdef _SLICED_QUAD
  v_textureMove = vec4(vec2(_DrawWidth, _DrawHeight) / tile, vec2(_UVXOffset, _UVYOffset));
  v_textureUV = v_worldPos.xy / tile + vec2(_TextureUVXOffset, _TextureUVYOffset);
#else
  v_textureUV = _MovesWithNotes > 0.5
      ? (a_uv - 0.5) * vec2(_DrawWidth, _DrawHeight) / tile + vec2(_UVXOffset, _UVYOffset)
      : v_worldPos.xy / tile + vec2(_TextureUVXOffset, _TextureUVYOffset);
#endif
#endif
  gl_Position = WorldToClip(v_worldPos);
}
#fragment
uniform sampler2D _MainTex;
uniform sampler2D _NoteColorTex;
uniform float _NoteOpacity;
uniform float _NoteClipOn;
uniform float _NoteClipY;
uniform vec4 _SelectedNoteColor;
uniform float _NoteGlowOpacity;
uniform float _NoteGlowBrightness;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_worldPos;
#ifdef _NOTEOUTLINE
uniform float _OutlineBrightness;
uniform vec4 _OutlineColor;
uniform float _OutlineBlend;
#endif
#ifdef _NOTECOLOR_SOLID
uniform vec4 _NoteColorSolid;  // the note colour texture's one colour, as it reads
#endif
#ifdef _NOTETEXTURE
uniform sampler2D _OriginalNoteTexture;
uniform sampler2D _NoteTextureLocked;
uniform float _TextureMirroringOn;
uniform float _TextureBlendAlpha;
uniform float _TextureOpacity;
uniform mat4 _TextureAdjust;  // a video's colour adjustment, made once for every pixel
in vec2 v_textureUV;
#ifdef _SLICED_QUAD
uniform float _MovesWithNotes;
flat in vec4 v_textureMove;
#endif
vec3 NoteTexture(vec3 base, vec2 spriteUV) {
#ifdef _SLICED_QUAD
  vec2 uv = _MovesWithNotes > 0.5 ? (spriteUV - 0.5) * v_textureMove.xy + v_textureMove.zw : v_textureUV;
#else
  vec2 uv = v_textureUV;
#endif
  if (_TextureMirroringOn > 0.5) uv = 1.0 - abs(mod(uv, 2.0) - 1.0);
  vec3 t = (_TextureAdjust * vec4(texture(_NoteTextureLocked, uv).rgb, 1.0)).rgb;
  // The blend is how much the note's own colour tints the picture: none leaves the picture as it
  // is, all of it lays the picture's grey over the note as twice their product, so the picture's
  // light and shade show in full in the note's colour, and colours chosen for notes still show
  // through the texture. The opacity is how much of that covers the note's own colour.
  vec3 tinted = base * (2.0 * dot(t, vec3(0.299, 0.587, 0.114)));
  vec3 blended = mix(t, tinted, clamp(_TextureBlendAlpha, 0.0, 1.0));
  return mix(base, blended, clamp(_TextureOpacity, 0.0, 1.0));
}
#endif
#ifdef _SLICED_QUAD
flat in vec4 v_sliceU0, v_sliceU1, v_sliceV0, v_sliceV1;
// The coordinate at `p` local units from the first edge: each slice linear from its own edge.
float SliceCoord(float p, vec4 a, vec4 b) {
  return p < a.x ? a.z + p * b.y : (p < a.y ? a.w + (p - a.x) * b.z : b.x + (p - a.y) * b.w);
}
#endif
void main() {
  if (_NoteClipOn > 0.5 && v_worldPos.y < _NoteClipY) discard;
#ifdef _SLICED_QUAD
  vec2 uv = vec2(SliceCoord(v_uv.x, v_sliceU0, v_sliceU1), SliceCoord(v_uv.y, v_sliceV0, v_sliceV1));
#else
  vec2 uv = v_uv;
#endif
  vec4 tex = texture(_MainTex, uv);
#if defined(_GLOWONLY) || (defined(_NOTETEXTURE) && defined(_NOTEGLOW_ON))
  tex = vec4(tex.rgb * _NoteGlowBrightness, tex.a * _NoteGlowOpacity);
#endif
#if defined(_NOTETEXTURE) && defined(_NOTEGLOW_ON)
  vec4 lit = texture(_OriginalNoteTexture, uv);
  float a = lit.a + tex.a * (1.0 - lit.a);
  tex = vec4((lit.rgb * lit.a + tex.rgb * tex.a * (1.0 - lit.a)) / max(a, 1e-4), a);
#endif
#ifdef _PERNOTECOLOR
  vec4 c = tex * v_color;
#else
#ifdef _NOTECOLOR_SOLID
  vec3 overlay = _NoteColorSolid.rgb;
#else
  vec3 overlay = texture(_NoteColorTex, gl_FragCoord.xy * u_screenParams.zw).rgb;
#endif
  vec4 c = vec4(tex.rgb * overlay, tex.a * _NoteOpacity);
#endif
#ifdef _NOTEOUTLINE
  c.rgb = mix(c.rgb, tex.rgb * _OutlineColor.rgb, clamp(_OutlineBlend, 0.0, 1.0)) * max(_OutlineBrightness, 0.0);
#endif
#if defined(_NOTETEXTURE) && defined(_NOTETEXTURE_ON)
  c.rgb = NoteTexture(c.rgb, uv);
#endif
  c.rgb = mix(c.rgb, _SelectedNoteColor.rgb, _Selected * _SelectedNoteColor.a);
  o_color = c;
}
