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
// AdjustColor(c, ...) as m * c + offset: each of its steps is linear in the colour, so where the
// adjustments are the same for many pixels the matrix is made once for all of them.
void AdjustColorMatrix(float brightness, float contrast, float hue, float saturation, out mat3 m, out vec3 offset) {
  const float q = 0.57735;
  float a = hue * 6.2831853;
  float ca = cos(a), sa = sin(a);
  // Turning about the grey axis: c * ca + cross(k, c) * sa + k * dot(k, c) * (1 - ca).
  float g = q * q * (1.0 - ca);
  mat3 turn = mat3(ca + g, g, g, g, ca + g, g, g, g, ca + g) + mat3(0.0, q, -q, -q, 0.0, q, q, -q, 0.0) * sa;
  // Towards the luminance: c * saturation + dot(c, lum) * (1 - saturation).
  vec3 lum = vec3(0.299, 0.587, 0.114) * (1.0 - saturation);
  mat3 sat = mat3(saturation, 0.0, 0.0, 0.0, saturation, 0.0, 0.0, 0.0, saturation) +
             mat3(vec3(lum.x), vec3(lum.y), vec3(lum.z));
  m = sat * turn * contrast;
  offset = sat * turn * vec3(0.5 - 0.5 * contrast + brightness);
}
