/*
 * Supplies the arithmetic that places, turns and projects geometry, and the rectangle and box
 * operations that go with it. Vectors and quaternions are plain values combined through operators;
 * a translation, rotation and scale pass through Matrix4x4::TRS into one matrix, and in a product
 * the right-hand factor acts first. Ortho and Perspective build projections, and MultiplyPoint
 * carries out the divide by w that Perspective relies on. Rotation code takes quaternions to be of
 * unit length and does not renormalize them after products. Values share no state, so the only
 * order that matters is that of the factors.
 */
#pragma once
// Small value types of the engine: vectors, rotations, matrices, rectangles and bounds (colours
// are in color.h).
// Single precision throughout, as the scene computes. Angles in degrees unless a name says radians.
// Matrices are column-major (OpenGL order); m[col * 4 + row].

#include <algorithm>
#include <cmath>

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  // The default z lets a two-number list such as {3, 4} become the point (3, 4, 0).
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // Compares components exactly, with no tolerance, so two results that should match on paper may
  // differ by rounding.
  constexpr bool operator==(const Vector3&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // A vector too short to have a usable direction gives the zero vector instead of a division by
  // almost nothing. Mesh::RecalculateTangents tests for that zero result to choose a fallback.
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-12f ? *this / m : Vector3{};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Perpendicular to both inputs, with a length equal to the area of the parallelogram they span.
  // The order sets the sign: x cross y is (0, 0, 1), y cross x is (0, 0, -1).
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  // t is not clamped: from 0 to 10, t = 0.5 gives 5 and t = 1.5 runs on to 15.
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr bool operator==(const Vector4&) const = default;
};

struct Quaternion {
  // w starts at 1, so a default quaternion is the identity rotation, not an all-zero value.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quaternion&) const = default;
  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  // Rotation by z, then x, then y (degrees), the scene's Euler convention.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    // Degrees to half radians in one factor, because a quaternion stores the sine and cosine of
    // half the angle.
    const float d = 3.14159265358979f / 180.0f * 0.5f;
    float cx = std::cos(xDeg * d), sx = std::sin(xDeg * d);
    float cy = std::cos(yDeg * d), sy = std::sin(yDeg * d);
    float cz = std::cos(zDeg * d), sz = std::sin(zDeg * d);
    // q = qy * qx * qz
    Quaternion qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
    // The rightmost factor turns the vector first. With x = 90 and y = 90, (0, 0, 1) goes to (0,
    // -1, 0) by x and then stays there under y; the reverse order would end at (1, 0, 0).
    return qy * qx * qz;
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float h = deg * 3.14159265358979f / 180.0f * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  // Euler angles in degrees, each in 0..360, inverse of Euler().
  Vector3 EulerAngles() const {
    const float r2d = 180.0f / 3.14159265358979f;
    // This is the sine of the x angle, read from the rotation matrix entry that depends on x
    // alone.
    float sinx = 2 * (w * x - y * z);
    float ex, ey, ez;
    // Near x = 90 or -90 the y and z turns share one axis and only their combination can be
    // recovered. All of it goes to y and z becomes 0: Euler(90, 30, 10) comes back as (90, 20, 0),
    // the same rotation. The threshold also keeps asin away from inputs that rounding has pushed
    // beyond 1.
    if (std::fabs(sinx) >= 0.99999f) {
      ex = std::copysign(90.0f, sinx);
      ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * r2d;
      ez = 0;
    } else {
      ex = std::asin(sinx) * r2d;
      ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * r2d;
      ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * r2d;
    }
    // Moves an angle into 0 up to but not including 360, so -90 becomes 270. A tiny negative angle
    // plus 360 can round to exactly 360, which the last line turns into 0.
    auto wrap = [](float a) {
      float r = std::fmod(a, 360.0f);
      if (r < 0) r += 360.0f;
      return r >= 360.0f ? 0.0f : r;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
  }
  // Composes rotations: (a * b) * v equals a * (b * v), so b acts first. Swapping the operands
  // generally gives another rotation.
  constexpr Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Rotates v with two cross products, without building a matrix. The shortcut holds only for a
  // unit quaternion; another length would distort the result.
  constexpr Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // Negating the vector part reverses the turn. This is the true inverse only at unit length,
  // since there is no division by the squared length.
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
};

struct Matrix4x4 {
  // Starts as the identity, written column by column. Ortho and Perspective depend on this, as
  // they set only the entries that differ; the translation sits in m[12], m[13] and m[14].
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }

  // Sums into a separate result, so m = m * o works. The product applies o first and this matrix
  // second.
  Matrix4x4 operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += (*this)(rr, k) * o(k, c);
        r(rr, c) = s;
      }
    return r;
  }
  Vector3 MultiplyPoint(Vector3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // The divide matters for projections. An affine matrix gives w = 1 and skips it, and w = 0 has
    // no finite point, so x, y and z are returned undivided.
    return w != 0 && w != 1 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
  }
  // For directions and offsets: the translation column is left out and no divide is made, so
  // moving an object does not alter its directions. Scale still changes the length.
  Vector3 MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }
  // Scales first, then rotates, then translates. Each of the first three columns is a rotated axis
  // times its scale, with the rotation expanded from products of a unit quaternion. For 90 degrees
  // about y, yy and wy are both 0.5, so column 0 becomes (0, 0, -1): the x axis turns to -z.
  static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = (2 * (xy + wz)) * s.x;
    r.m[2] = (2 * (xz - wy)) * s.x;
    r.m[3] = 0;
    r.m[4] = (2 * (xy - wz)) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = (2 * (yz + wx)) * s.y;
    r.m[7] = 0;
    r.m[8] = (2 * (xz + wy)) * s.z;
    r.m[9] = (2 * (yz - wx)) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
  }
  static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::Identity(), Vector3::One()); }
  static Matrix4x4 Scale(Vector3 s) { return TRS({}, Quaternion::Identity(), s); }
  // Right-handed clip space with depth -1..1; the scene's cameras look down +z (see render.h).
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r;
    r.m[0] = 2 / (right - left);
    r.m[5] = 2 / (top - bottom);
    // Points in front must have negative z here. With near 1 and far 11, the factor is -0.2 and
    // the offset -1.2, so z = -1 maps to -1 and z = -11 maps to 1.
    r.m[10] = -2 / (zFar - zNear);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(zFar + zNear) / (zFar - zNear);
    return r;
  }
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    Matrix4x4 r;
    // Dividing by 360 instead of 180 takes half the field of view in the same step. A vertical
    // angle of 90 degrees gives f = 1.
    float f = 1.0f / std::tan(fovYDeg * 3.14159265358979f / 360.0f);
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    // Puts -z into w, so the later divide shrinks distant points. With near 1 and far 3, z = -3
    // gives depth 3 over w = 3, which is 1.
    r.m[11] = -1;
    r.m[14] = 2 * zFar * zNear / (zNear - zFar);
    // Must be cleared, because the matrix started as the identity and a leftover 1 would be added
    // to w.
    r.m[15] = 0;
    return r;
  }
  Matrix4x4 Inverse() const;
  Matrix4x4 Transposed() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) r(i, j) = (*this)(j, i);
    return r;
  }
};

// Builds the adjugate from 3x3 cofactors and divides it by the determinant. It works for
// projections as well as affine matrices.
inline Matrix4x4 Matrix4x4::Inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first column of the source, reusing four cofactors already computed.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // A singular matrix, such as a TRS with a zero scale on one axis, has no inverse. The identity
  // is returned and nothing signals it, so a caller that cares must check for itself.
  if (det == 0) return r;
  det = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
  return r;
}

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  // The low edges are inside and the high edges outside, so a point on the border of two adjoining
  // rectangles belongs to just one of them.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

// The part both cover; empty (no width or height) when they do not meet.
inline Rect RectIntersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  // Clamping at 0 stops separate rectangles from giving negative sizes. (0, 0, 10, 10) and (6, 4,
  // 10, 10) meet in (6, 4, 4, 6).
  return Rect(x0, y0, std::max(0.0f, std::min(a.xMax(), b.xMax()) - x0), std::max(0.0f, std::min(a.yMax(), b.yMax()) - y0));
}
// The smallest rectangle holding both; an empty one holds nothing.
inline Rect RectUnion(const Rect& a, const Rect& b) {
  // Without this test an empty rectangle at the origin would stretch the union of (5, 5, 2, 2) to
  // reach (0, 0). When both are empty, b is returned.
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return Rect(x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0);
}

// Axis-aligned box by centre and half extents.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  // Expects lo to be no greater than hi on every axis, or the extents turn negative. In x, 1 and 5
  // give centre 3 and half extent 2.
  static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  // Corner `c` of the eight: bits 0, 1 and 2 pick the high side in x, y and z.
  Vector3 Corner(int c) const {
    // For c = 5, bits 0 and 2 are set: high x, low y, high z.
    return {center.x + ((c & 1) ? extents.x : -extents.x), center.y + ((c & 2) ? extents.y : -extents.y),
            center.z + ((c & 4) ? extents.z : -extents.z)};
  }
};
