// Lighting of the 3D looks: two directional lights, ambient, point lights (key lights) and a
// reflection term standing in for a reflection probe.
uniform vec3 u_dirLightDir[2];    // direction the light travels
uniform vec3 u_dirLightColor[2];  // colour times intensity; black when off
uniform vec3 u_ambient;
uniform int u_pointLightCount;
uniform vec4 u_pointLightPos[16];    // xyz position, w range
uniform vec4 u_pointLightColor[16];  // colour times intensity
uniform vec4 u_reflectionColor;      // rgb environment colour, a strength

// Blinn-Phong with a soft point-light falloff; metallic mixes in the environment colour.
vec3 ShadeLit(vec3 albedo, vec3 n, vec3 worldPos, float smoothness, float metallic) {
  vec3 v = normalize(u_cameraPos - worldPos);
  float shininess = exp2(10.0 * smoothness + 1.0);
  vec3 diffuse = u_ambient;
  vec3 specular = vec3(0.0);
  for (int i = 0; i < 2; ++i) {
    vec3 l = normalize(-u_dirLightDir[i]);
    float ndl = max(dot(n, l), 0.0);
    diffuse += u_dirLightColor[i] * ndl;
    vec3 h = normalize(l + v);
    specular += u_dirLightColor[i] * pow(max(dot(n, h), 0.0), shininess) * smoothness * step(0.0001, ndl);
  }
  for (int i = 0; i < u_pointLightCount; ++i) {
    vec3 d = u_pointLightPos[i].xyz - worldPos;
    float dist = length(d);
    float range = max(u_pointLightPos[i].w, 0.0001);
    float att = clamp(1.0 - dist / range, 0.0, 1.0);
    att *= att;
    vec3 l = d / max(dist, 0.0001);
    diffuse += u_pointLightColor[i].rgb * max(dot(n, l), 0.0) * att;
  }
  vec3 colour = albedo * diffuse * (1.0 - metallic) + specular;
  vec3 r = reflect(-v, n);
  float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
  colour += u_reflectionColor.rgb * u_reflectionColor.a * mix(metallic * albedo, vec3(1.0), fresnel * metallic);
  return colour;
}
