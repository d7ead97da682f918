/*
 * Checks rotations and matrices mainly by where they send points and axes, within a small
 * tolerance.
 */
#include <gtest/gtest.h>

#include "platform/render/math.h"

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(RenderMath, EulerAppliesZThenXThenY) {
  // z by 90 turns +x into +y; then x by 90 turns +y into +z.
  Quaternion q = Quaternion::Euler(90, 0, 90);
  ExpectNear(q * Vector3(1, 0, 0), Vector3(0, 0, 1));
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3(0, 0, 1), Vector3(1, 0, 0));
}

TEST(RenderMath, EulerAnglesReadBackInZeroTo360) {
  // The cases include negative angles, a half turn exceeded (190) and x at 90, where y and z turn
  // about the same axis and many triples give one rotation.
  const Vector3 cases[] = {{10, 20, 30}, {-30, 45, -90}, {0, 0, 270}, {90, -90, 90}, {80, 190, 5}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.EulerAngles();
    EXPECT_GE(back.x, 0);
    EXPECT_LT(back.x, 360);
    Quaternion q2 = Quaternion::Euler(back);
    // Angles read back may differ from those put in, so the rotated axes are compared instead.
    for (Vector3 v : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}) ExpectNear(q * v, q2 * v);
  }
}

TEST(RenderMath, TrsAndInverseRoundTrip) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
  Vector3 p{0.5f, -1, 2};
  ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p);
  ExpectNear(m.MultiplyPoint({0, 0, 0}), {1, 2, 3});
  Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10);
  // The near plane's top right corner lands on 1, 1, -1.
  ExpectNear(o.MultiplyPoint({2, 1, -0.1f}), {1, 1, -1});
}
