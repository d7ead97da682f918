// Copies a picture's pixels onto the same pixels of the target, as they are.
#pragma blend off
#vertex
#include "fullscreen.glsl"
#fragment
uniform sampler2D _MainTex;
void main() { o_color = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0); }
