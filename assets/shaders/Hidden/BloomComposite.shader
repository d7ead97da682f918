// Adds the glow to the scene; the glow's brightest channel also covers transparent pixels. The
// scene is as large as the target: its pixel is read as it is, without filtering.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;   // scene
uniform sampler2D _BloomTex;  // the glow at half size, intensity applied, halved
in vec2 v_uv;
void main() {
  vec4 scene = texelFetch(_MainTex, ivec2(v_uv * vec2(textureSize(_MainTex, 0))), 0);
  vec3 glow = texture(_BloomTex, v_uv).rgb * 2.0;
  float glowAlpha = clamp(max(glow.r, max(glow.g, glow.b)), 0.0, 1.0);
  o_color = vec4(scene.rgb + glow, max(scene.a, glowAlpha));
}
