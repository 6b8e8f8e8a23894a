/*
 * Runs VU0 microprograms by start address through pc_vu0_callms and checks what they leave in
 * registers and data memory. A test loads arguments into pc_vu0.vf, makes the call, then compares
 * the registers with values worked out here, often in double precision and sometimes bit for bit.
 * VF28 to VF31 hold the current matrix, one row per register, and row vectors multiply from the
 * left. The register file is one global that the fixture clears before a test; inside a test,
 * state carries over from call to call. The matrix stack sits in mapped data memory, with its
 * index in a control register.
 */
#include "platform/console/vu0.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/memory.h"
#include "support/capture.h"

namespace {

using Row = std::array<double, 4>;
using Mat = std::array<Row, 4>;

// Start addresses as pc_vu0_callms takes them. A call has to name the exact start: the last test
// expects 33 and 1705, one past MS_SIN and MS_LIGHT, to be rejected.
constexpr u32 MS_SIN = 32, MS_COS = 232, MS_IDENTITY = 264, MS_MUL = 304, MS_TRANSPOSE = 440, MS_INVERSE = 536,
              MS_SCALE = 744, MS_TRANS = 784, MS_ROT_AXIS = 824, MS_ROT_X = 976, MS_ROT_Y = 1048, MS_ROT_Z = 1120,
              MS_FRUSTUM = 1192, MS_PUSH_IDENTITY = 1336, MS_PUSH = 1408, MS_POP = 1480, MS_TRANSFORM = 1568,
              MS_RTPS = 1608, MS_LIGHT = 1704;

const Mat IDENTITY = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
// A matrix with nothing special about it: every product term matters.
const Mat GENERAL = {{{0.5, -1.25, 2, 0.25}, {3, 0.75, -0.5, 0}, {-2, 1.5, 1, -0.125}, {4, -3, 7, 1}}};

// Comparing patterns tells -0 from +0, which a float comparison treats as equal.
u32 bits(f32 v) { return std::bit_cast<u32>(v); }

// Narrows each lane to float. Values such as 0.5 or -1.25 survive exactly and can be compared with
// tolerance 0; values such as 0.1 are rounded here, before the microprogram sees them.
void set_vf(int r, const Row &v) {
  for (int i = 0; i < 4; ++i) pc_vu0.vf[r][i] = (f32)v[i];
}

// Row r goes to VF(first + r), so a matrix takes four consecutive registers.
void set_rows(int first, const Mat &m) {
  for (int r = 0; r < 4; ++r) set_vf(first + r, m[r]);
}

// Float to double is exact, so a later comparison with tolerance 0 really asks for equal floats.
Mat rows(int first) {
  Mat m;
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i) m[r][i] = pc_vu0.vf[first + r][i];
  return m;
}

void set_current(const Mat &m) { set_rows(28, m); }
Mat current() { return rows(28); }

// a x b for row vectors: the rows of a applied before b.
Mat product(const Mat &a, const Mat &b) {
  // Starts from zeros because the loop below accumulates into p.
  Mat p{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) p[r][c] += a[r][k] * b[k][c];
  return p;
}

// Lane c sums v[k] * m[k][c]. With row 3 as the translation, v[3] = 1 adds it in full and v[3] = 0
// leaves it out.
Row row_times(const Row &v, const Mat &m) {
  Row out{};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) out[c] += v[k] * m[k][c];
  return out;
}

// A tolerance of 0 demands equal values, though +0 and -0 still pass as equal. Checks that care
// about the sign of zero go through bits().
void expect_near(const Mat &got, const Mat &want, double tol) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[r][c], want[r][c], tol) << "row " << r << " col " << c;
}

void expect_near(const Row &got, const Row &want, double tol) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], tol) << "lane " << c;
}

Row vf_row(int r) { return {pc_vu0.vf[r][0], pc_vu0.vf[r][1], pc_vu0.vf[r][2], pc_vu0.vf[r][3]}; }

// Whether the address is mapped: a pipe write copies from it or fails.
bool readable(u32 addr) {
  // A bad address makes write fail with an error instead of raising a signal, so probing does not
  // end the process. One byte fits an empty pipe, so the write does not block.
  int fd[2];
  // Without a pipe the address counts as unmapped.
  if (pipe(fd) != 0) return false;
  bool ok = write(fd[1], (const void *)(uintptr_t)addr, 1) == 1;
  close(fd[0]);
  close(fd[1]);
  return ok;
}

// The stack lives in VU0 data memory: the hardware windows must be there
// (another test of this process may have mapped them already).
void map_windows_once() {
  // The static initialiser runs once per process and its result is kept, so later tests repeat the
  // check on the stored flag without mapping or probing again.
  static const bool mapped = [] {
    if (!readable(VU0_STACK_ADDR)) pc_memory_init();
    return readable(VU0_STACK_ADDR);
  }();
  // A fatal failure during SetUp makes gtest skip the test body, so a test does not go on to touch
  // an unmapped stack.
  ASSERT_TRUE(mapped);
}

// A slot is one matrix: 16 floats, 64 bytes, four quadwords. The stack index counts quadwords, so
// index 12 means slot 3, at byte offset 192.
f32 *slot(u32 k) { return (f32 *)(uintptr_t)(VU0_STACK_ADDR + 64u * k); }

Mat slot_mat(u32 k) {
  Mat m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = slot(k)[r * 4 + c];
  return m;
}

class Vu0 : public testing::Test {
 protected:
  // Clearing the whole structure also puts the stack index and pop count at 0. VF0 is the constant
  // (0, 0, 0, 1) on the VU, so its w has to be put back after the memset.
  void SetUp() override {
    map_windows_once();
    memset(&pc_vu0, 0, sizeof pc_vu0);
    pc_vu0.vf[0][3] = 1.0f;
  }
};

// The sine the microprogram computes, written out plainly.
f32 sine_formula(f32 x) {
  // Adding half with the sign of x and then truncating picks the multiple of pi nearest to x. For
  // x = 2, t is about 1.137, so k = 1 and r = 2 - pi, about -1.142.
  f32 t = x >= 0 ? x * 0.31830987f + 0.5f : x * 0.31830987f - 0.5f;
  s32 k = (s32)t;
  f32 r = x - 3.1415927f * (f32)k;
  // An odd polynomial in the reduced angle. The result is compared bit for bit, so the order of
  // these float operations and the exact coefficient patterns are part of the expectation.
  f32 r2 = r * r, r3 = r2 * r, r5 = r3 * r2, r7 = r5 * r2, r9 = r7 * r2;
  f32 s = r - std::bit_cast<f32>(0x3E2AAAA4u) * r3 + std::bit_cast<f32>(0x3C08873Eu) * r5 -
          std::bit_cast<f32>(0x394FB21Fu) * r7 + std::bit_cast<f32>(0x362E9BF5u) * r9;
  // sin(r + k * pi) is sin(r) for even k and -sin(r) for odd k. For x = 2, sin(-1.142) is about
  // -0.909, which flips to 0.909.
  return (k & 1) ? -s : s;
}

// The argument goes in VF4.x and the result comes back in VF1.x. The list covers both signs and
// several half turns, so both parities of k occur.
TEST_F(Vu0, SineAndCosineAcrossTheQuadrants) {
  static const f32 angles[] = {0.0f,       1e-3f,     0.5f,       0.78539819f, 1.5707964f, 2.0f,    2.5f,
                               3.1415927f, 3.6415927f, 4.712389f, 6.2831855f,  9.0f,       -0.5f,   -1.5707964f,
                               -2.0f,      -3.1415927f, -4.712389f, -6.2831855f, -9.0f};
  for (f32 x : angles) {
    SCOPED_TRACE(x);
    pc_vu0.vf[4][0] = x;
    // Marker values: y, z and w of VF1 must come through the call unchanged.
    set_vf(1, {7, 8, 9, 10});
    pc_vu0_callms(MS_SIN);
    // The bit comparison pins the arithmetic; the next line separately bounds its error against
    // the library sine.
    EXPECT_EQ(bits(pc_vu0.vf[1][0]), bits(sine_formula(x)));
    EXPECT_NEAR(pc_vu0.vf[1][0], std::sin((double)x), 4e-6);
    EXPECT_EQ(pc_vu0.vf[4][0], x) << "the sine leaves its argument";
    EXPECT_EQ(pc_vu0.vf[1][1], 8.0f);
    EXPECT_EQ(pc_vu0.vf[1][2], 9.0f);
    EXPECT_EQ(pc_vu0.vf[1][3], 10.0f);

    pc_vu0.vf[4][0] = x;
    pc_vu0_callms(MS_COS);
    // The cosine is the sine of x + pi/2, and the shifted angle stays in VF4.x. A caller that
    // still needs its angle must load it again.
    EXPECT_EQ(pc_vu0.vf[4][0], x + 1.5707964f);
    // Wider than the sine's tolerance because the added quarter turn is rounded as well.
    EXPECT_NEAR(pc_vu0.vf[1][0], std::cos((double)x), 6e-6);
  }
}

// Exact zeros and a large argument, where the general tolerances would hide the sign of zero or be
// too tight.
TEST_F(Vu0, SineEdges) {
  pc_vu0.vf[4][0] = 0.0f;
  pc_vu0_callms(MS_SIN);
  // The pattern 0 also rules out -0.
  EXPECT_EQ(bits(pc_vu0.vf[1][0]), 0u);
  // pi: k = 1, r = 0, and the odd k flips the sign.
  pc_vu0.vf[4][0] = 3.1415927f;
  pc_vu0_callms(MS_SIN);
  EXPECT_EQ(bits(pc_vu0.vf[1][0]), 0x80000000u);
  pc_vu0.vf[4][0] = 0.0f;
  pc_vu0_callms(MS_COS);
  EXPECT_NEAR(pc_vu0.vf[1][0], 1.0, 1e-6);
  // Far outside the range a float reduction still lands close.
  pc_vu0.vf[4][0] = 100.0f;
  // Here k = 32, so the small error of the float pi is multiplied by 32 in the reduction. That is
  // why the tolerance is 1e-4 rather than 4e-6.
  pc_vu0_callms(MS_SIN);
  EXPECT_NEAR(pc_vu0.vf[1][0], std::sin(100.0), 1e-4);
}

// The current matrix is loaded again before each program, because the previous one replaced it.
TEST_F(Vu0, IdentityMultiplyTransposeScale) {
  set_current(GENERAL);
  pc_vu0_callms(MS_IDENTITY);
  expect_near(current(), IDENTITY, 0);

  const Mat m = {{{1, 2, 0, 0}, {0, 1, 3, 0}, {0.5, 0, 1, 0}, {10, 20, 30, 1}}};
  set_current(GENERAL);
  set_rows(4, m);
  pc_vu0_callms(MS_MUL);
  // The matrix in VF4 to VF7 is the left factor, so it acts on a row vector before the old current
  // matrix does. Swapping the factors would give a different product.
  expect_near(current(), product(m, GENERAL), 1e-5);
  // The multiply, transpose and scale programs leave a second copy of their result in VF24 to
  // VF27.
  expect_near(rows(24), current(), 0);

  set_current(GENERAL);
  pc_vu0_callms(MS_TRANSPOSE);
  Mat t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[r][c] = GENERAL[c][r];
  expect_near(current(), t, 0);
  expect_near(rows(24), t, 0);

  set_current(GENERAL);
  set_vf(4, {2, -1, 0.5, 3});
  pc_vu0_callms(MS_SCALE);
  Mat s = GENERAL;
  // Lane r of VF4 scales the whole of row r, w included, and lane 3 scales the translation row:
  // {4, -3, 7, 1} becomes {12, -9, 21, 3}.
  const double k[4] = {2, -1, 0.5, 3};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) s[r][c] *= k[r];
  // Exact, because these factors and products are all representable as floats.
  expect_near(current(), s, 0);
  expect_near(rows(24), s, 0);
}

// The vector goes in VF4 and the product comes back in VF5.
TEST_F(Vu0, TransformsOfKnownVectors) {
  struct Case {
    const char *name;
    Mat cur;
    Row v;
    Row want;
  };
  // Scales by 2, 3, 4 and moves by 1, 2, 3. The point (1, 1, 1) gives 2 + 1, 3 + 2, 4 + 3; with w
  // = 0 the move drops out and (2, 3, 4) is left.
  const Mat moved = {{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}}};
  const Mat quarter_z = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  static const Case cases[] = {
      {"identity", IDENTITY, {1.5, -2, 3, 1}, {1.5, -2, 3, 1}},
      {"scale and move a point", moved, {1, 1, 1, 1}, {3, 5, 7, 1}},
      {"a direction does not move", moved, {1, 1, 1, 0}, {2, 3, 4, 0}},
      {"a quarter turn about z", quarter_z, {1, 0, 0, 1}, {0, 1, 0, 1}},
      {"general", GENERAL, {1, 2, 3, 4}, row_times({1, 2, 3, 4}, GENERAL)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    set_current(c.cur);
    set_vf(4, c.v);
    pc_vu0_callms(MS_TRANSFORM);
    expect_near(vf_row(5), c.want, 1e-5);
    expect_near(current(), c.cur, 0);

    // Translate puts the same product into row 3 and keeps rows 0-2.
    set_current(c.cur);
    // VF4 is not loaded again, so this step also relies on the transform leaving its input vector
    // in place.
    pc_vu0_callms(MS_TRANS);
    Mat want = c.cur;
    want[3] = c.want;
    expect_near(current(), want, 1e-5);
  }
}

// The inputs have (0, 0, 0, 1) as their last column. The inverse must have that column exactly,
// while its other entries are judged by multiplying back to the identity.
TEST_F(Vu0, AffineInverse) {
  struct Case {
    const char *name;
    Mat m;
  };
  const double c = std::cos(0.6), s = std::sin(0.6);
  static const Case cases[] = {
      {"pure translation", {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}}},
      {"rotation, scale and translation",
       {{{2 * c, 2 * s, 0, 0}, {-3 * s, 3 * c, 0, 0}, {0, 0, 0.5, 0}, {-4, 5, 6, 1}}}},
      {"shear", {{{1, 0.5, 0.25, 0}, {0, 1, 0.75, 0}, {0.125, 0, 1, 0}, {2, -1, 0.5, 1}}}},
  };
  for (const auto &t : cases) {
    SCOPED_TRACE(t.name);
    set_current(t.m);
    pc_vu0_callms(MS_INVERSE);
    Mat inv = current();
    expect_near(product(t.m, inv), IDENTITY, 1e-5);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(inv[r][3], 0.0);
    EXPECT_EQ(inv[3][3], 1.0);
  }
  set_current(cases[0].m);
  pc_vu0_callms(MS_INVERSE);
  // Inverting a plain move only negates the translation, so no rounding is allowed.
  expect_near(current(), {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, -2, -3, 1}}}, 0);
}

// The zero third row makes the determinant 0. Its reciprocal is the largest float instead of
// infinity, so a cofactor of 1 becomes that float, a cofactor of 0 stays 0, and no lane turns into
// infinity or NaN.
TEST_F(Vu0, InverseOfASingularMatrixUsesTheLargestFloat) {
  set_current({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}});
  pc_vu0_callms(MS_INVERSE);
  EXPECT_EQ(bits(pc_vu0.vf[30][2]), 0x7F7FFFFFu);  // cofactor 1 over a zero determinant
  EXPECT_EQ(pc_vu0.vf[28][0], 0.0f);
  EXPECT_EQ(pc_vu0.vf[29][1], 0.0f);
  for (int r = 28; r < 32; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(pc_vu0.vf[r][i])) << r << " " << i;
}

// Laid out for row vectors, so +sin stands above the diagonal in the y row, the transpose of the
// column-vector form.
Mat rot_x(double a) {
  double c = std::cos(a), s = std::sin(a);
  return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}
// The signs sit the other way round from rot_x and rot_z: a positive quarter turn takes z to x,
// and x to -z.
Mat rot_y(double a) {
  double c = std::cos(a), s = std::sin(a);
  return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}
Mat rot_z(double a) {
  double c = std::cos(a), s = std::sin(a);
  return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

TEST_F(Vu0, RotationsAboutTheAxes) {
  struct Case {
    u32 addr;
    Mat (*r)(double);
    // The row of the turning axis. The rotation has a unit row there, so the product must copy
    // that row of the current matrix unchanged.
    int fixed_row;
  };
  static const Case cases[] = {{MS_ROT_X, rot_x, 0}, {MS_ROT_Y, rot_y, 1}, {MS_ROT_Z, rot_z, 2}};
  static const double angles[] = {0.7, -2.2, 3.1415927};
  for (const auto &c : cases) {
    for (double a : angles) {
      SCOPED_TRACE(testing::Message() << c.addr << " angle " << a);
      set_current(GENERAL);
      pc_vu0.vf[4][0] = (f32)a;
      pc_vu0_callms(c.addr);
      Mat got = current();
      // The new rotation is the left factor: it acts before what the current matrix already held.
      expect_near(got, product(c.r(a), GENERAL), 2e-5);
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got[3][i], GENERAL[3][i]) << "the translation row is never touched";
        EXPECT_EQ(got[c.fixed_row][i], GENERAL[c.fixed_row][i]);
      }
      // The program leaves the cosine in VF1.x and the sine in VF5.x.
      EXPECT_NEAR(pc_vu0.vf[1][0], std::cos(a), 6e-6);
      EXPECT_NEAR(pc_vu0.vf[5][0], std::sin(a), 6e-6);
    }
  }
}

// The angle goes in VF4.x and the axis in VF5. The axes listed have length 1, as the formula below
// needs: 1/9 + 4/9 + 4/9 = 1 for the oblique one.
TEST_F(Vu0, RotationAboutAnAxis) {
  struct Case {
    const char *name;
    Row axis;
    double angle;
  };
  static const Case cases[] = {
      {"x", {1, 0, 0, 0}, 0.9},
      {"y", {0, 1, 0, 0}, -1.3},
      {"z", {0, 0, 1, 0}, 2.4},
      {"oblique", {1.0 / 3, 2.0 / 3, 2.0 / 3, 0}, 1.1},
  };
  for (const auto &t : cases) {
    SCOPED_TRACE(t.name);
    const double x = t.axis[0], y = t.axis[1], z = t.axis[2];
    const double c = std::cos(t.angle), s = std::sin(t.angle), k = 1 - c;
    // The axis-angle formula with k = 1 - cos, transposed for row vectors. For axis z it reduces
    // to the rows {c, s, 0} and {-s, c, 0} of rot_z.
    const Mat r = {{{k * x * x + c, k * x * y + s * z, k * x * z - s * y, 0},
                    {k * x * y - s * z, k * y * y + c, k * y * z + s * x, 0},
                    {k * x * z + s * y, k * y * z - s * x, k * z * z + c, 0},
                    {0, 0, 0, 1}}};
    set_current(GENERAL);
    pc_vu0.vf[4][0] = (f32)t.angle;
    set_vf(5, t.axis);
    pc_vu0_callms(MS_ROT_AXIS);
    expect_near(current(), product(r, GENERAL), 2e-5);

    // On the identity the axis stays where it is.
    pc_vu0_callms(MS_IDENTITY);
    pc_vu0.vf[4][0] = (f32)t.angle;
    set_vf(5, t.axis);
    pc_vu0_callms(MS_ROT_AXIS);
    // VF4 held the angle until now, so the vector may go in only after the rotation has run. Its w
    // of 0 makes it a direction.
    set_vf(4, {x, y, z, 0});
    pc_vu0_callms(MS_TRANSFORM);
    expect_near(vf_row(5), {x, y, z, 0}, 2e-6);
  }
  // About z and about the z axis are the same turn.
  set_current(GENERAL);
  pc_vu0.vf[4][0] = 0.8f;
  pc_vu0_callms(MS_ROT_Z);
  Mat by_row = current();
  set_current(GENERAL);
  pc_vu0.vf[4][0] = 0.8f;
  set_vf(5, {0, 0, 1, 0});
  pc_vu0_callms(MS_ROT_AXIS);
  expect_near(current(), by_row, 1e-5);
}

// The lower bounds and near go in the first quadword, the upper bounds and far in the second. The
// fourth word of each is left as it was.
void set_frustum(f32 l, f32 r, f32 b, f32 t, f32 n, f32 f) {
  f32 *p = (f32 *)(uintptr_t)VU0_FRUSTUM_ADDR;
  p[0] = l;
  p[1] = b;
  p[2] = n;
  p[4] = r;
  p[5] = t;
  p[6] = f;
}

TEST_F(Vu0, Frustum) {
  struct Case {
    f32 l, r, b, t, n, f;
  };
  static const Case cases[] = {
      {-1, 1, -0.75, 0.75, 1, 100},
      {-0.5, 2, -1, 0.25, 0.1f, 4000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.l);
    // Widened from the floats the program receives, so that 0.1f means the same rounded number on
    // both sides.
    const double l = c.l, r = c.r, b = c.b, t = c.t, n = c.n, f = c.f;
    const Mat fm = {{{2 * n / (r - l), 0, 0, 0},
                     {0, 2 * n / (t - b), 0, 0},
                     {(r + l) / (r - l), (t + b) / (t - b), -(f + n) / (f - n), -1},
                     {0, 0, -2 * f * n / (f - n), 0}}};
    // The identity shows the frustum matrix itself; the general matrix shows that it is applied
    // before the current one.
    for (const Mat *cur : {&IDENTITY, &GENERAL}) {
      set_frustum(c.l, c.r, c.b, c.t, c.n, c.f);
      set_current(*cur);
      pc_vu0_callms(MS_FRUSTUM);
      Mat want = product(fm, *cur);
      Mat got = current();
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-5 * (1 + std::fabs(want[i][j])));
    }
  }
  // Equal left and right: the reciprocal is the largest float.
  set_frustum(0.25f, 0.25f, -1, 1, 0.25f, 10);
  set_current(IDENTITY);
  pc_vu0_callms(MS_FRUSTUM);
  // 2 * n is 0.5 here, so the product with the largest float stays finite and exact.
  EXPECT_EQ(pc_vu0.vf[4][0], 0.5f * FLT_MAX);
  EXPECT_EQ(pc_vu0.vf[28][0], 0.5f * FLT_MAX);
}

// VF4 is the point, VF5 the scale and VF6 the offset. The transformed point is multiplied by 1/w
// and the scale, then the offset is added; x and y are stored in sixteenths, z as a plain integer.
TEST_F(Vu0, RotateTranslatePerspective) {
  struct Case {
    const char *name;
    Row point, scale, offset;
    s32 x, y, z;
    u32 q;
  };
  // In the "divide by w" case 1/w is 0.5, so x = 4 * 0.5 * 10 + 2048 = 2068, times 16 is 33088. In
  // the truncation case -0.3 * 16 = -4.8 becomes -4, where rounding down would give -5.
  static const Case cases[] = {
      {"screen centre offset", {1.5, -2.25, 0.5, 1}, {1, 1, 1, 1}, {2048, 2048, 0, 0}, 32792, 32732, 0, 0x3F800000},
      {"divide by w", {4, 8, 2, 2}, {10, 20, 100, 1}, {2048, 2048, 0, 0}, 33088, 34048, 100, 0x3F000000},
      {"truncates toward zero", {-0.3, 0.3, -7.9, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, -4, 4, -7, 0x3F800000},
      {"w of zero saturates", {1, -1, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, 0x7FFFFFFF, (s32)0x80000000, 0,
       0x7F7FFFFF},
      {"NaN converts to 0", {1, 1, 1, 1}, {NAN, 1, 1, 1}, {0, 0, 0, 0}, 0, 16, 1, 0x3F800000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    set_current(IDENTITY);
    set_vf(4, c.point);
    set_vf(5, c.scale);
    set_vf(6, c.offset);
    // Spoils the constant register on purpose: the program must leave (0, 0, 0, 1) there again.
    set_vf(0, {9, 9, 9, 9});
    pc_vu0_callms(MS_RTPS);
    s32 out[3];
    // x, y and z of VF7 hold integer bits, so they are copied, not converted. Lane w is a float,
    // the reciprocal of w, and equals the Q control register.
    memcpy(out, pc_vu0.vf[7], sizeof out);
    EXPECT_EQ(out[0], c.x);
    EXPECT_EQ(out[1], c.y);
    EXPECT_EQ(out[2], c.z);
    EXPECT_EQ(bits(pc_vu0.vf[7][3]), c.q);
    EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_Q], c.q);
    expect_near(vf_row(0), {0, 0, 0, 1}, 0);
    expect_near(current(), IDENTITY, 0);
  }
  // Through a camera-like matrix the screen point follows the direct product.
  set_current(GENERAL);
  set_vf(4, {0.5, 1, -1, 1});
  set_vf(5, {100, -100, 1000, 1});
  set_vf(6, {2048, 2048, 0, 0});
  pc_vu0_callms(MS_RTPS);
  Row v = row_times({0.5, 1, -1, 1}, GENERAL);
  s32 out[3];
  memcpy(out, pc_vu0.vf[7], sizeof out);
  // Truncation drops less than one unit, hence the tolerance of 1. Here w is 1.25 and x is 9.25,
  // so the screen x is 740 + 2048 before the factor of 16.
  EXPECT_NEAR(out[0], 16 * (v[0] / v[3] * 100 + 2048), 1.0);
  EXPECT_NEAR(out[1], 16 * (v[1] / v[3] * -100 + 2048), 1.0);
  EXPECT_NEAR(out[2], v[2] / v[3] * 1000, 1.0);
  EXPECT_NEAR(pc_vu0.vf[7][3], 1 / v[3], 1e-6);
  EXPECT_EQ(pc_vu0.vf[1][3], (f32)v[3]) << "VF1.w keeps w";
}

TEST_F(Vu0, LightMatrices) {
  // Each lane names its origin: 61 is VF6.x and 83 is VF8.z, so a misplaced element shows in the
  // number.
  for (int r = 4; r <= 10; ++r) set_vf(r, {r * 10.0 + 1, r * 10.0 + 2, r * 10.0 + 3, r * 10.0 + 4});
  pc_vu0_callms(MS_LIGHT);
  // VF6, VF8 and VF10 become columns, while VF5, VF7, VF9 and VF4 stay rows, with VF4 last. The
  // input w lanes are dropped for the constants 0 and 1.
  const Mat dirs = {{{61, 81, 101, 0}, {62, 82, 102, 0}, {63, 83, 103, 0}, {0, 0, 0, 1}}};
  const Mat colours = {{{51, 52, 53, 0}, {71, 72, 73, 0}, {91, 92, 93, 0}, {41, 42, 43, 1}}};
  expect_near(rows(20), dirs, 0);
  expect_near(rows(24), colours, 0);
}

// Entry values are unique across matrices because a matrix spans 16 numbers and matrices lie 100
// apart: row 2, column 1 of matrix 3 is 309. They are exact as floats.
Mat numbered(int i) {
  Mat m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = i * 100 + r * 4 + c;
  return m;
}

void set_pop_count(u32 n) { pc_vu0.ctrl[VU0_CTRL_POP_COUNT] = n; }
u32 stack_index() { return pc_vu0.ctrl[VU0_CTRL_STACK]; }

TEST_F(Vu0, PushThenPopRestores) {
  struct Case {
    const char *name;
    u32 start;    // stack index before the pushes
    int pushes;   // matrices 1..pushes pushed in turn
    int count;    // pop count set before the pop; -1 leaves what the push left
    int want;     // matrix the pop loads
    u32 want_index;
  };
  // Three pushes from 0 fill slots 0 to 2 and leave the index at 12. Popping 2 goes back 8
  // quadwords to index 4, slot 1, which holds matrix 2.
  static const Case cases[] = {
      {"one push, one pop as the push left it", 0, 1, -1, 1, 0},
      {"one push, pop 1", 0, 1, 1, 1, 0},
      {"three pushes, pop 2", 0, 3, 2, 2, 4},
      {"three pushes, pop 3", 8, 3, 3, 1, 8},
      {"push wraps from the last slot to the first", 124, 2, -1, 2, 0},
      {"pop goes back across the wrap", 124, 2, 2, 1, 124},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    pc_vu0.ctrl[VU0_CTRL_STACK] = c.start;
    for (int i = 1; i <= c.pushes; ++i) {
      set_current(numbered(i));
      pc_vu0_callms(MS_PUSH);
      // A push advances four quadwords, and the mask wraps 128 to 0, which gives 32 slots.
      EXPECT_EQ(stack_index(), (c.start + 4u * i) & 0x7C);
    }
    // A matrix that was not pushed, so the pop has to load something to pass.
    set_current(numbered(99));
    if (c.count >= 0) set_pop_count((u32)c.count);
    pc_vu0_callms(MS_POP);
    expect_near(current(), numbered(c.want), 0);
    EXPECT_EQ(stack_index(), c.want_index);
  }
}

// Index 12 selects slot 3. A push copies the current matrix to the slot at the index, leaves the
// matrix in place and then advances the index.
TEST_F(Vu0, PushWritesTheSlotInDataMemory) {
  pc_vu0.ctrl[VU0_CTRL_STACK] = 12;
  set_current(numbered(5));
  pc_vu0_callms(MS_PUSH);
  expect_near(slot_mat(3), numbered(5), 0);
  expect_near(current(), numbered(5), 0);
  EXPECT_EQ(stack_index(), 16u);

  // Push and set identity: the same push, then the identity on top.
  set_current(numbered(6));
  pc_vu0_callms(MS_PUSH_IDENTITY);
  expect_near(current(), IDENTITY, 0);
  expect_near(slot_mat(4), numbered(6), 0);
  EXPECT_EQ(stack_index(), 20u);
  pc_vu0_callms(MS_POP);
  expect_near(current(), numbered(6), 0);
}

// The pop count is not set here, so a push must leave it at one level and so must a pop.
TEST_F(Vu0, PopsInARowGoDownOneLevelEach) {
  pc_vu0.ctrl[VU0_CTRL_STACK] = 40;
  for (int i = 1; i <= 3; ++i) {
    set_current(numbered(i));
    pc_vu0_callms(MS_PUSH);
  }
  for (int i = 3; i >= 1; --i) {
    pc_vu0_callms(MS_POP);
    expect_near(current(), numbered(i), 0);
  }
  EXPECT_EQ(stack_index(), 40u);
}

TEST_F(Vu0, PopOfZeroReloadsTheSlotAtTheIndex) {
  pc_vu0.ctrl[VU0_CTRL_STACK] = 20;
  set_current(numbered(7));
  pc_vu0_callms(MS_PUSH);  // slot 5
  // Moved back by hand to the slot just written, so that a pop of zero levels can find it there.
  pc_vu0.ctrl[VU0_CTRL_STACK] = 20;
  set_current(numbered(99));
  set_pop_count(0);
  pc_vu0_callms(MS_POP);
  expect_near(current(), numbered(7), 0);
  EXPECT_EQ(stack_index(), 20u);
}

TEST_F(Vu0, ThirtyThreePushesOverwriteTheFirstSlot) {
  pc_vu0.ctrl[VU0_CTRL_STACK] = 0;
  for (int i = 1; i <= 33; ++i) {
    set_current(numbered(i));
    pc_vu0_callms(MS_PUSH);
  }
  // 33 * 4 = 132 wraps to 4: the last push reused slot 0, which held matrix 1.
  EXPECT_EQ(stack_index(), 4u);
  expect_near(slot_mat(0), numbered(33), 0);
  expect_near(slot_mat(1), numbered(2), 0);
  // Pops of one level give 33, 32, ..., 2, and then 33 again instead of 1.
  for (int i = 33; i >= 2; --i) {
    set_pop_count(1);
    pc_vu0_callms(MS_POP);
    // Stops at the first mismatch, since later pops depend on this one.
    ASSERT_EQ(current(), numbered(i)) << "pop for " << i;
  }
  set_pop_count(1);
  pc_vu0_callms(MS_POP);
  EXPECT_EQ(current(), numbered(33));
}

// The pop count is not set after the push, so the frustum program must leave both it and the stack
// index alone.
TEST_F(Vu0, PopAfterFrustumUndoesThePushBeforeIt) {
  pc_vu0.ctrl[VU0_CTRL_STACK] = 60;
  set_current(numbered(3));
  pc_vu0_callms(MS_PUSH);
  set_frustum(-1, 1, -1, 1, 1, 10);
  pc_vu0_callms(MS_FRUSTUM);
  pc_vu0_callms(MS_POP);
  expect_near(current(), numbered(3), 0);
  EXPECT_EQ(stack_index(), 60u);
}

TEST_F(Vu0, UnknownAddressesAreLoggedAndChangeNothing) {
  struct Case {
    u32 addr;
    const char *line;
  };
  static const Case cases[] = {
      {100, "[pc] VU0 microprogram call to unknown address 0x64\n"},
      {33, "[pc] VU0 microprogram call to unknown address 0x21\n"},
      {1705, "[pc] VU0 microprogram call to unknown address 0x6a9\n"},
      {0x10000, "[pc] VU0 microprogram call to unknown address 0x10000\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.addr);
    set_current(GENERAL);
    set_vf(4, {1, 2, 3, 4});
    pc_vu0.ctrl[VU0_CTRL_STACK] = 8;
    // Snapshots of registers and stack taken just before the call, so a single changed byte in
    // either one fails the case.
    pc_vu0_t before = pc_vu0;
    u8 stack_before[0x820];
    memcpy(stack_before, slot(0), sizeof stack_before);
    zt::StderrCapture cap;
    pc_vu0_callms(c.addr);
    EXPECT_EQ(cap.take(), c.line);
    EXPECT_EQ(memcmp(&before, &pc_vu0, sizeof before), 0);
    EXPECT_EQ(memcmp(stack_before, slot(0), sizeof stack_before), 0);
  }
}

}  // namespace
