// Half the width of a distance-field glyph's soft edge, in field units. Taken from how many atlas
// texels a screen pixel spans, not from the field's own derivative: across a stem thinner than
// two pixels the field peaks between pixel centres, its derivative there is zero and the stem
// would vanish. The field changes by 0.5 over the font's spread of 6 texels.
float GlyphEdgeWidth(vec2 uv, sampler2D atlas) {
  vec2 texels = fwidth(uv * vec2(textureSize(atlas, 0)));
  return max(0.5 * (texels.x + texels.y) / 12.0, 1e-4);
}
