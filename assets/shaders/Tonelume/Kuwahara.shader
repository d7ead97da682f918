// The painterly (Kuwahara) filter: each pixel takes the mean of the calmest of its four corner
// neighbourhoods.
#pragma queue 3001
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
uniform sampler2D _MainTex;
uniform float _Radius;
in vec2 v_uv;
void main() {
  vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
  int r = int(max(_Radius, 1.0));
  vec3 bestMean = vec3(0.0);
  float bestVar = 1e9;
  for (int q = 0; q < 4; ++q) {
    vec2 dir = vec2(q % 2 == 0 ? -1.0 : 1.0, q < 2 ? -1.0 : 1.0);
    vec3 sum = vec3(0.0), sq = vec3(0.0);
    float n = 0.0;
    for (int y = 0; y <= r; ++y)
      for (int x = 0; x <= r; ++x) {
        vec3 c = texture(_MainTex, v_uv + dir * vec2(x, y) * texel).rgb;
        sum += c;
        sq += c * c;
        n += 1.0;
      }
    vec3 mean = sum / n;
    vec3 v = sq / n - mean * mean;
    float var = v.r + v.g + v.b;
    if (var < bestVar) {
      bestVar = var;
      bestMean = mean;
    }
  }
  o_color = vec4(bestMean, texture(_MainTex, v_uv).a);
}
