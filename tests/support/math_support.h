// Helpers of the engine math tests: VU0 register snapshots and plain
// double-precision references.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <set>

#include "common/math/math.h"
#include "platform/console/vu0.h"

namespace zt {

// Register numbers of a snapshot: VF0-VF31, then the accumulator and Q.
constexpr int REG_ACC = 32;
constexpr int REG_Q = 33;
using RegSet = std::set<int>;

// Fills every register with a distinct value no routine produces by chance.
inline void vu0_fill_sentinels() {
  for (int r = 0; r < 32; ++r)
    for (int i = 0; i < 4; ++i) pc_vu0.vf[r][i] = -9000.0f - 4.0f * r - i - 0.375f;
  for (int i = 0; i < 4; ++i) pc_vu0.acc[i] = -7777.125f - i;
  pc_vu0.ctrl[VU0_CTRL_Q] = 0xDEADBEEFu;
}

// The registers that differ between two snapshots.
inline RegSet vu0_changed(const pc_vu0_t &before, const pc_vu0_t &after) {
  RegSet out;
  for (int r = 0; r < 32; ++r)
    if (memcmp(before.vf[r], after.vf[r], 16) != 0) out.insert(r);
  if (memcmp(before.acc, after.acc, 16) != 0) out.insert(REG_ACC);
  if (before.ctrl[VU0_CTRL_Q] != after.ctrl[VU0_CTRL_Q]) out.insert(REG_Q);
  return out;
}

inline RegSet reg_range(int first, int last) {
  RegSet s;
  for (int r = first; r <= last; ++r) s.insert(r);
  return s;
}

inline RegSet operator+(RegSet a, const RegSet &b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Runs f on sentinel registers and returns the registers it changed.
template <typename F>
RegSet vu0_touched_by(F &&f) {
  vu0_fill_sentinels();
  pc_vu0_t before = pc_vu0;
  f();
  return vu0_changed(before, pc_vu0);
}

inline f32 q_register() { return std::bit_cast<f32>(pc_vu0.ctrl[VU0_CTRL_Q]); }

using DRow = std::array<double, 4>;
using DMat = std::array<DRow, 4>;

inline DMat dmat(const ZglMatrix &m) {
  DMat d;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) d[r][c] = m.m[r][c];
  return d;
}

inline ZglMatrix fmat(const DMat &d) {
  ZglMatrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = (f32)d[r][c];
  return m;
}

// a x b for row vectors: a acts first.
inline DMat dmul(const DMat &a, const DMat &b) {
  DMat p{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) p[r][c] += a[r][k] * b[k][c];
  return p;
}

inline DRow drow_times(const DRow &v, const DMat &m) {
  DRow out{};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) out[c] += v[k] * m[k][c];
  return out;
}

inline ZglMatrix matrix_of(std::initializer_list<std::array<f32, 4>> rows) {
  ZglMatrix m{};
  int r = 0;
  for (const auto &row : rows) {
    for (int c = 0; c < 4; ++c) m.m[r][c] = row[c];
    ++r;
  }
  return m;
}

// Every element its own number: 10 x row + lane.
inline ZglMatrix numbered_matrix() {
  ZglMatrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = (f32)(10 * r + c);
  return m;
}

inline ZglMatrix identity() { return matrix_of({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}); }

// Affine, with every term of a product mattering.
inline ZglMatrix general_affine() {
  return matrix_of({{0.5f, -1.25f, 2.0f, 0}, {3.0f, 0.75f, -0.5f, 0}, {-2.0f, 1.5f, 1.0f, 0}, {4.0f, -3.0f, 7.0f, 1}});
}

inline void expect_matrix_near(const ZglMatrix &got, const DMat &want, double tol) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got.m[r][c], want[r][c], tol) << "row " << r << " lane " << c;
}

inline void expect_matrix_eq(const ZglMatrix &got, const ZglMatrix &want) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(got.m[r][c], want.m[r][c]) << "row " << r << " lane " << c;
}

inline void expect_vector_eq(const ZglVector &got, const ZglVector &want) {
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.z, want.z);
  EXPECT_EQ(got.w, want.w);
}

inline void expect_vector_near(const ZglVector &got, const ZglVector &want, double tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
  EXPECT_NEAR(got.w, want.w, tol);
}

inline bool same_vf(int r, const f32 *v) { return memcmp(pc_vu0.vf[r], v, 16) == 0; }

// A routine run into a vector that holds 99 in every lane, and the vector
// it must leave there.
struct VectorCase {
  const char *name;
  std::function<void(ZglVector *)> run;
  ZglVector want;
};

inline void expect_vector_cases(std::initializer_list<VectorCase> cases) {
  for (const VectorCase &c : cases) {
    SCOPED_TRACE(c.name);
    ZglVector out = {99, 99, 99, 99};
    c.run(&out);
    expect_vector_eq(out, c.want);
  }
}

// A routine of an output and two inputs of the output's type.
struct InPlaceCase {
  const char *name;
  std::function<void(ZglVector *, ZglVector *, ZglVector *)> run;  // out, first, second
};

// Each routine run on (a, b) into a fresh record, then in place over the
// first and over the second input: the same result.
inline void expect_in_place_alike(std::initializer_list<InPlaceCase> cases, const ZglVector &a, const ZglVector &b) {
  for (const InPlaceCase &c : cases) {
    SCOPED_TRACE(c.name);
    ZglVector x = a, y = b, want;
    c.run(&want, &x, &y);
    ZglVector x1 = a, y1 = b;
    c.run(&x1, &x1, &y1);
    expect_vector_eq(x1, want);
    ZglVector x2 = a, y2 = b;
    c.run(&y2, &x2, &y2);
    expect_vector_eq(y2, want);
  }
}

}  // namespace zt
