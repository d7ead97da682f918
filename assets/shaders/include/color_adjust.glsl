// Brightness (added), contrast (around mid grey), hue (turns about the grey axis) and saturation
// (towards the luminance), in that order.
// The hue's turn given as its cosine and sine, worked out where they are the same for many pixels.
vec3 HueShiftTurned(vec3 c, vec2 cosSin) {
  const vec3 k = vec3(0.57735);
  return c * cosSin.x + cross(k, c) * cosSin.y + k * dot(k, c) * (1.0 - cosSin.x);
}
vec3 HueShift(vec3 c, float turns) {
  float a = turns * 6.2831853;
  return HueShiftTurned(c, vec2(cos(a), sin(a)));
}
vec3 AdjustColorTurned(vec3 c, float brightness, float contrast, vec2 hueCosSin, float saturation) {
  vec3 rgb = (c - 0.5) * contrast + 0.5 + brightness;
  rgb = HueShiftTurned(rgb, hueCosSin);
  float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
  return mix(vec3(grey), rgb, saturation);
}
vec3 AdjustColor(vec3 c, float brightness, float contrast, float hue, float saturation) {
  float a = hue * 6.2831853;
  return AdjustColorTurned(c, brightness, contrast, vec2(cos(a), sin(a)), saturation);
}
