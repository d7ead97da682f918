// Adds the glow to the scene; the glow's brightest channel also covers transparent pixels.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;   // scene
uniform sampler2D _BloomTex;  // the glow at half size, intensity applied, halved
in vec2 v_uv;
void main() {
  vec4 scene = texture(_MainTex, v_uv);
  vec3 glow = texture(_BloomTex, v_uv).rgb * 2.0;
  float glowAlpha = clamp(max(glow.r, max(glow.g, glow.b)), 0.0, 1.0);
  o_color = vec4(scene.rgb + glow, max(scene.a, glowAlpha));
}
