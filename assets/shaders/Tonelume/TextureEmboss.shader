// The relief of a note-texture picture: its normal map shaded by two directional lights and an
// ambient term, as grey.
#pragma queue 3001
#pragma keywords _NORMALMAP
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
uniform sampler2D _BumpMap;
uniform float _BumpScale;
uniform vec4 _Light1Direction;
uniform vec4 _Light2Direction;
uniform float _Light1Intensity;
uniform float _Light2Intensity;
uniform float _Ambient;
in vec2 v_uv;
void main() {
  vec3 n = texture(_BumpMap, v_uv).xyz * 2.0 - 1.0;
  n.xy *= _BumpScale;
  n = normalize(n);
  // The lights point into the picture (+z); the surface faces the viewer (-z in light space).
  float d1 = max(dot(n, -normalize(_Light1Direction.xyz + vec3(0.0, 0.0, 1e-4))), 0.0);
  float d2 = max(dot(n, -normalize(_Light2Direction.xyz + vec3(0.0, 0.0, 1e-4))), 0.0);
  float shade = _Ambient + d1 * _Light1Intensity + d2 * _Light2Intensity;
  o_color = vec4(vec3(shade), 1.0);
}
