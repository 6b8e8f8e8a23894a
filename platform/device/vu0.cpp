#include "platform/console/vu0.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/core/log.h"

extern "C" {
// VF0 reads (0, 0, 0, 1) on the console.
alignas(16) pc_vu0_t pc_vu0 = {.vf = {{0.0f, 0.0f, 0.0f, 1.0f}}, .acc = {}, .ctrl = {}};
}

namespace {

constexpr f32 HALF_PI = 1.5707964f;
constexpr f32 PI = 3.1415927f;
constexpr f32 INV_PI = 0.31830987f;
constexpr f32 SIN_C3 = std::bit_cast<f32>(0x3E2AAAA4u);
constexpr f32 SIN_C5 = std::bit_cast<f32>(0x3C08873Eu);
constexpr f32 SIN_C7 = std::bit_cast<f32>(0x394FB21Fu);
constexpr f32 SIN_C9 = std::bit_cast<f32>(0x362E9BF5u);
// A zero divisor gives the largest float as its reciprocal, as the VU's DIV does.
constexpr f32 VU_MAX = std::bit_cast<f32>(0x7F7FFFFFu);

f32 (&vf)[32][4] = pc_vu0.vf;
u32 (&ctrl)[24] = pc_vu0.ctrl;

// Row index of the current matrix (VF28-VF31).
constexpr int CUR = 28;

f32 recip(f32 d) { return d == 0.0f ? VU_MAX : 1.0f / d; }

// Float to integer as the VU converts: truncating and saturating, NaN to 0.
s32 vu_ftoi(f32 v) {
  if (v != v) return 0;
  if (v >= 2147483648.0f) return 0x7FFFFFFF;
  if (v <= -2147483648.0f) return (s32)0x80000000u;
  return (s32)v;
}

void set_row(int r, f32 x, f32 y, f32 z, f32 w) {
  vf[r][0] = x;
  vf[r][1] = y;
  vf[r][2] = z;
  vf[r][3] = w;
}

void copy_rows(int dst, int src) { memmove(vf[dst], vf[src], 4 * sizeof vf[0]); }

// Written as whole rows: a copy of the matrix that follows reads them
// back whole, which a row written a float at a time would stall.
void identity() {
  alignas(16) static constexpr f32 ONE[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  memcpy(vf[CUR], ONE, sizeof ONE);
}

// Sine of VF4.x into VF1.x: reduce by multiples of pi, odd polynomial.
void vu0_sin() {
  f32 x = vf[4][0];
  s32 k = vu_ftoi(x >= 0.0f ? x * INV_PI + 0.5f : x * INV_PI - 0.5f);
  f32 r = x - PI * (f32)k;
  f32 r2 = r * r;
  f32 r3 = r * r2;
  f32 r5 = r3 * r2;
  f32 r7 = r5 * r2;
  f32 r9 = r7 * r2;
  f32 s = r - SIN_C3 * r3 + SIN_C5 * r5 - SIN_C7 * r7 + SIN_C9 * r9;
  vf[1][0] = (k & 1) ? -s : s;
}

// out = v x current (v a row vector); out may be any register.
void mvec(f32 *out, const f32 *v) {
  f32 r[4];
  for (int i = 0; i < 4; ++i)
    r[i] = v[0] * vf[CUR][i] + v[1] * vf[CUR + 1][i] + v[2] * vf[CUR + 2][i] + v[3] * vf[CUR + 3][i];
  memcpy(out, r, sizeof r);
}

// current = M x current with M in VF4-VF7; the product passes through VF24-VF27.
void mul() {
  for (int n = 0; n < 4; ++n) mvec(vf[24 + n], vf[4 + n]);
  copy_rows(CUR, 24);
}

f32 *stack_slot(u32 index) { return (f32 *)(uintptr_t)(VU0_STACK_ADDR + 16u * (index & VU0_STACK_MASK)); }

// The pop count is a level count; every stack call leaves one level in it,
// so that a pop right after a push undoes that push.
void push() {
  u32 sp = ctrl[VU0_CTRL_STACK] & VU0_STACK_MASK;
  memcpy(stack_slot(sp), vf[CUR], 4 * sizeof vf[0]);
  ctrl[VU0_CTRL_STACK] = (sp + 4) & VU0_STACK_MASK;
  ctrl[VU0_CTRL_POP_COUNT] = 1;
}

void pop() {
  u32 sp = (ctrl[VU0_CTRL_STACK] - 4u * ctrl[VU0_CTRL_POP_COUNT]) & VU0_STACK_MASK;
  ctrl[VU0_CTRL_STACK] = sp;
  memcpy(vf[CUR], stack_slot(sp), 4 * sizeof vf[0]);
  ctrl[VU0_CTRL_POP_COUNT] = 1;
}

// Rotates rows a and b of the current matrix by the angle in VF4.x.
void rot_axis(int a, int b, f32 g) {
  vu0_sin();
  f32 s = vf[1][0];
  vf[4][0] += HALF_PI;
  vf[5][0] = s;
  vu0_sin();
  f32 c = vf[1][0];
  f32 gs = g * s;
  f32 *ra = vf[CUR + a];
  f32 *rb = vf[CUR + b];
  for (int i = 0; i < 4; ++i) {
    f32 A = ra[i], B = rb[i];
    ra[i] = c * A + gs * B;
    rb[i] = c * B - gs * A;
  }
}

void ms_sin() { vu0_sin(); }

void ms_cos() {
  vf[4][0] += HALF_PI;
  vu0_sin();
}

void ms_identity() { identity(); }

void ms_mul() { mul(); }

void ms_transpose() {
  f32 t[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[r][c] = vf[CUR + c][r];
  memcpy(vf[CUR], t, sizeof t);
  copy_rows(24, CUR);
}

void ms_inverse() {
  const f32 *m0 = vf[CUR], *m1 = vf[CUR + 1], *m2 = vf[CUR + 2];
  // Cofactors of the 3x3 part; the inverse is their transpose over the determinant.
  f32 c[3][3] = {
      {m1[1] * m2[2] - m1[2] * m2[1], m1[2] * m2[0] - m1[0] * m2[2], m1[0] * m2[1] - m1[1] * m2[0]},
      {m0[2] * m2[1] - m0[1] * m2[2], m0[0] * m2[2] - m0[2] * m2[0], m0[1] * m2[0] - m0[0] * m2[1]},
      {m0[1] * m1[2] - m0[2] * m1[1], m0[2] * m1[0] - m0[0] * m1[2], m0[0] * m1[1] - m0[1] * m1[0]},
  };
  f32 det = m0[0] * c[0][0] + m0[1] * c[0][1] + m0[2] * c[0][2];
  f32 inv_det = recip(det);
  f32 inv[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inv[i][j] = c[j][i] * inv_det;
  const f32 *t = vf[CUR + 3];
  f32 tr[3];
  for (int j = 0; j < 3; ++j) tr[j] = -(t[0] * inv[0][j] + t[1] * inv[1][j] + t[2] * inv[2][j]);
  for (int r = 0; r < 3; ++r) set_row(CUR + r, inv[r][0], inv[r][1], inv[r][2], 0.0f);
  set_row(CUR + 3, tr[0], tr[1], tr[2], 1.0f);
}

void ms_scale() {
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i) vf[CUR + r][i] *= vf[4][r];
  copy_rows(24, CUR);
}

void ms_translate() { mvec(vf[CUR + 3], vf[4]); }

void ms_rotate_axis() {
  vu0_sin();
  f32 s = vf[1][0];
  for (int i = 0; i < 4; ++i) vf[24][i] = s * vf[5][i];
  vf[4][0] += HALF_PI;
  vu0_sin();
  f32 c = vf[1][0];
  f32 t = 1.0f - c;
  f32 x = vf[5][0], y = vf[5][1], z = vf[5][2];
  f32 sx = vf[24][0], sy = vf[24][1], sz = vf[24][2];
  set_row(4, t * x * x + c, t * x * y + sz, t * x * z - sy, 0.0f);
  set_row(5, t * x * y - sz, t * y * y + c, t * y * z + sx, 0.0f);
  set_row(6, t * x * z + sy, t * y * z - sx, t * z * z + c, 0.0f);
  set_row(7, 0.0f, 0.0f, 0.0f, 1.0f);
  mul();
}

void ms_rot_x() { rot_axis(1, 2, 1.0f); }
void ms_rot_y() { rot_axis(0, 2, -1.0f); }
void ms_rot_z() { rot_axis(0, 1, 1.0f); }

void ms_frustum() {
  const f32 *p = (const f32 *)(uintptr_t)VU0_FRUSTUM_ADDR;
  f32 l = p[0], b = p[1], n = p[2], r = p[4], t = p[5], f = p[6];
  f32 A = recip(r - l), B = recip(t - b), C = recip(f - n);
  set_row(4, 2.0f * n * A, 0.0f, 0.0f, 0.0f);
  set_row(5, 0.0f, 2.0f * n * B, 0.0f, 0.0f);
  set_row(6, (r + l) * A, (t + b) * B, -(f + n) * C, -1.0f);
  set_row(7, 0.0f, 0.0f, -(2.0f * n * f) * C, 0.0f);
  mul();
  ctrl[VU0_CTRL_POP_COUNT] = 1;
}

void ms_push_identity() {
  push();
  identity();
}

void ms_push() { push(); }
void ms_pop() { pop(); }

void ms_transform() { mvec(vf[5], vf[4]); }

// Rotate, translate, perspective: screen x, y in 12.4 fixed point, integer z, q.
void ms_rtps() {
  mvec(vf[1], vf[4]);
  f32 q = recip(vf[1][3]);
  ctrl[VU0_CTRL_Q] = std::bit_cast<u32>(q);
  for (int i = 0; i < 3; ++i) vf[1][i] = q * vf[1][i] * vf[5][i] + vf[6][i];
  s32 out[3] = {vu_ftoi(16.0f * vf[1][0]), vu_ftoi(16.0f * vf[1][1]), vu_ftoi(vf[1][2])};
  memcpy(vf[7], out, sizeof out);
  vf[7][3] = q;
  set_row(0, 0.0f, 0.0f, 0.0f, 1.0f);
}

// VF4-VF10 in, VF20-VF27 out: the light directions transposed, then the colours.
void ms_light_matrices() {
  for (int i = 0; i < 3; ++i) set_row(20 + i, vf[6][i], vf[8][i], vf[10][i], 0.0f);
  set_row(23, 0.0f, 0.0f, 0.0f, 1.0f);
  set_row(24, vf[5][0], vf[5][1], vf[5][2], 0.0f);
  set_row(25, vf[7][0], vf[7][1], vf[7][2], 0.0f);
  set_row(26, vf[9][0], vf[9][1], vf[9][2], 0.0f);
  set_row(27, vf[4][0], vf[4][1], vf[4][2], 1.0f);
}

struct vu0_entry {
  u32 addr;
  void (*run)();
};

constexpr vu0_entry vu0_entries[] = {
    {32, ms_sin},
    {232, ms_cos},
    {264, ms_identity},
    {304, ms_mul},
    {440, ms_transpose},
    {536, ms_inverse},
    {744, ms_scale},
    {784, ms_translate},
    {824, ms_rotate_axis},
    {976, ms_rot_x},
    {1048, ms_rot_y},
    {1120, ms_rot_z},
    {1192, ms_frustum},
    {1336, ms_push_identity},
    {1408, ms_push},
    {1480, ms_pop},
    {1568, ms_transform},
    {1608, ms_rtps},
    {1704, ms_light_matrices},
};

// The programs by start address in double words: a call is one look-up.
constexpr u32 VU0_STARTS = 1704 / 8 + 1;
constexpr std::array<void (*)(), VU0_STARTS> vu0_by_start = [] {
  std::array<void (*)(), VU0_STARTS> t{};
  for (const vu0_entry &e : vu0_entries) t[e.addr / 8] = e.run;
  return t;
}();
static_assert([] {
  for (const vu0_entry &e : vu0_entries)
    if (e.addr % 8 || e.addr / 8 >= VU0_STARTS) return false;
  return true;
}());

}  // namespace

extern "C" void pc_vu0_callms(u32 addr) {
  if (addr % 8 == 0 && addr / 8 < VU0_STARTS && vu0_by_start[addr / 8]) {
    vu0_by_start[addr / 8]();
    return;
  }
  pc_log("VU0 microprogram call to unknown address %#x", addr);
}
