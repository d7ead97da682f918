// Brightness (added), contrast (around mid grey), hue (turns about the grey axis) and saturation
// (towards the luminance), in that order.
vec3 HueShift(vec3 c, float turns) {
  const vec3 k = vec3(0.57735);
  float a = turns * 6.2831853;
  float ca = cos(a);
  return c * ca + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - ca);
}
vec3 AdjustColor(vec3 c, float brightness, float contrast, float hue, float saturation) {
  vec3 rgb = (c - 0.5) * contrast + 0.5 + brightness;
  rgb = HueShift(rgb, hue);
  float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
  return mix(vec3(grey), rgb, saturation);
}
