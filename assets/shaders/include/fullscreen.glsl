// Vertex stage of full-screen passes: one triangle covering the target.
out vec2 v_uv;
void main() {
  v_uv = a_position.xy * 0.5 + 0.5;
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
