/*
 * Checks the routines that build a rotation taking a direction onto the x, y or z axis, and the
 * one that gives Euler angles instead. Vectors are rows, so a result is tested as d x M: the
 * direction's length must appear on the chosen axis and zero on the other two. Further tests fix
 * exact matrices, directions without a defined heading, null arguments and independence from what
 * the matrix stack held before.
 */
#include "game1/actors/align.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game1/engine/matrix_stack.h"

namespace {

struct Dir {
  f32 x, y, z;
};

// d x M for the rotation part.
void turn(const ZglMatrix &m, const Dir &d, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = d.x * m.m[0][i] + d.y * m.m[1][i] + d.z * m.m[2][i];
}

TEST(Align, EachRoutineTurnsTheDirectionOntoItsAxis) {
  using Fn = void (*)(const ZglVector *, ZglMatrix *);
  const Fn fns[3] = {alignXAxis, alignYAxis, alignZAxis};
  // The directions have mixed signs and lengths, and some lie on an axis or close to one, where an
  // angle is easily taken from the wrong quadrant.
  const Dir dirs[] = {{0.3f, -0.5f, 0.8f}, {-2, 1, 0.5f}, {0, 0, -3}, {1, 1, 1}, {0, -4, 0.01f}, {5, 0, 0}};
  for (int axis = 0; axis < 3; ++axis)
    for (const Dir &d : dirs) {
      ZglVector v = {d.x, d.y, d.z, 1};
      ZglMatrix m;
      fns[axis](&v, &m);
      double out[3];
      turn(m, d, out);
      double len = sqrt((double)d.x * d.x + (double)d.y * d.y + (double)d.z * d.z);
      // The tolerance grows with the length, since the rounding error does too.
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], i == axis ? len : 0.0, 2e-5 * len) << axis << " " << i;
    }
}

TEST(Align, TheParticularDirections) {
  ZglVector x = {1, 0, 0, 1}, y = {0, 1, 0, 1}, z = {0, 0, 1, 1};
  ZglMatrix m;
  alignXAxis(&x, &m);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[r][c], r == c, 1e-6);
  alignYAxis(&y, &m);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[r][c], r == c, 1e-6);
  alignZAxis(&z, &m);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[r][c], r == c, 1e-6);
  // (0, 1, 0) onto x: a turn about z by -pi/2 only.
  alignXAxis(&y, &m);
  // Row 1 is the image of (0, 1, 0), here (1, 0, 0).
  const f32 want[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[r][c], want[r][c], 1e-6);
  ZglVector e;
  alignXAxisEuler(&y, &e);
  EXPECT_EQ(e.x, 0.0f);
  EXPECT_NEAR(e.y, 0.0f, 1e-6);
  EXPECT_NEAR(e.z, -M_PI / 2, 1e-6);
  EXPECT_EQ(e.w, 1.0f);
}

TEST(Align, StraightUpOrDownStaysFinite) {
  for (f32 zz : {2.0f, -2.0f}) {
    ZglVector d = {0, 0, zz, 1};
    ZglMatrix m;
    alignXAxis(&d, &m);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(m.m[r][c]));
    ZglVector e;
    alignXAxisEuler(&d, &e);
    // Straight along z the turn about y is a full quarter, and its sign follows the direction.
    EXPECT_NEAR(e.y, zz > 0 ? M_PI / 2 : -M_PI / 2, 1e-6);
    EXPECT_EQ(e.z, 0.0f);  // the arc tangent of (0, 0)
  }
  ZglVector zero = {0, 0, 0, 1};
  ZglMatrix m;
  alignYAxis(&zero, &m);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(m.m[r][c]));
}

TEST(Align, NullDirectionOrOutputDoesNothing) {
  ZglMatrix m;
  // The fill of 5 makes any write to the matrix show.
  for (auto &row : m.m)
    for (f32 &v : row) v = 5.0f;
  ZglVector d = {1, 2, 3, 1};
  alignXAxis(nullptr, &m);
  alignYAxis(nullptr, &m);
  alignZAxis(nullptr, &m);
  alignXAxis(&d, nullptr);
  ZglVector e = {5, 5, 5, 5};
  alignXAxisEuler(nullptr, &e);
  EXPECT_EQ(m.m[1][1], 5.0f);
  EXPECT_EQ(e.x, 5.0f);
  alignXYAxis();
}

// The current matrix's translation row is the stack top's third row, so the
// last stack operation leaves one there; the rotation must not carry it.
TEST(Align, TheRotationHasNoTranslationWhateverTheStackLeft) {
  using Fn = void (*)(const ZglVector *, ZglMatrix *);
  const Fn fns[3] = {alignXAxis, alignYAxis, alignZAxis};
  // Each direction already lies on its target axis, so the whole result must be the identity,
  // including the fourth row that a leftover translation of (5, -6, 7) would spoil.
  const ZglVector axes[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    ZglMatrix top;
    zglMatrixUnit(&top);
    top.m[2][0] = 5;
    top.m[2][1] = -6;
    top.m[2][2] = 7;
    zglMatrixStackLoad(&top);
    ZglMatrix m;
    fns[axis](&axes[axis], &m);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], r == c, 1e-6) << axis << " " << r << " " << c;
  }
}

}  // namespace
