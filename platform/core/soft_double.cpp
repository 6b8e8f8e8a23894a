/*
 * Carries out double-precision arithmetic, conversions and maths calls with the host's own double.
 * The __u64 forms return their result as a raw bit pattern and, where they take doubles, take them
 * as patterns too, with the host operation done between the two conversions.
 */
#include "platform/console/soft_double.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Copies the pattern, not the number: 0x3F800000 gives 1.0f.
inline float f_of(u32 b) {
  float f;
  memcpy(&f, &b, 4);
  return f;
}

}  // namespace

// Narrowing and integer conversion are plain SSE conversions: on the game
// thread an overflow traps and gets the console's saturated result.
extern "C" {

double dpadd(double a, double b) { return a + b; }
double dpsub(double a, double b) { return a - b; }
double dpmul(double a, double b) { return a * b; }
double dpdiv(double a, double b) { return a / b; }

// With a NaN on either side both tests fail, so the result is 0, the same as for equal values.
int dpcmp(double a, double b) {
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

// The cast rounds to single precision before the value widens again for the return.
float dptofp(double a) { return (float)a; }
// Truncates towards zero: -2.7 gives -2.
s32 dptoli(double a) { return (s32)a; }
// Takes the single as its bits and returns a double; fptodp__u64 is the reverse, a float in and
// bits out.
double fptodp(u32 single_bits) { return (double)f_of(single_bits); }
double litodp(s32 n) { return (double)n; }

u64 dpadd__u64(u64 a, u64 b) { return pc_f64_bits(pc_bits_f64(a) + pc_bits_f64(b)); }
u64 dpsub__u64(u64 a, u64 b) { return pc_f64_bits(pc_bits_f64(a) - pc_bits_f64(b)); }
u64 dpmul__u64(u64 a, u64 b) { return pc_f64_bits(pc_bits_f64(a) * pc_bits_f64(b)); }
u64 dpdiv__u64(u64 a, u64 b) { return pc_f64_bits(pc_bits_f64(a) / pc_bits_f64(b)); }
u64 fptodp__u64(float f) { return pc_f64_bits((double)f); }
u64 litodp__u64(s32 n) { return pc_f64_bits((double)n); }
u64 pow__u64(u64 x, u64 y) { return pc_f64_bits(pow(pc_bits_f64(x), pc_bits_f64(y))); }
u64 sqrt__u64(u64 x) { return pc_f64_bits(sqrt(pc_bits_f64(x))); }
u64 sin__u64(u64 x) { return pc_f64_bits(sin(pc_bits_f64(x))); }
u64 cos__u64(u64 x) { return pc_f64_bits(cos(pc_bits_f64(x))); }
u64 acos__u64(u64 x) { return pc_f64_bits(acos(pc_bits_f64(x))); }
u64 atan2__u64(u64 y, u64 x) { return pc_f64_bits(atan2(pc_bits_f64(y), pc_bits_f64(x))); }
// Text that does not start with a number gives 0, and anything after the number is ignored.
u64 atof__u64(const char *text) { return pc_f64_bits(strtod(text, nullptr)); }

u64 pc_soft_acos_d2b(double x) { return pc_f64_bits(acos(x)); }
u64 pc_soft_acos_b2b(u64 x) { return pc_f64_bits(acos(pc_bits_f64(x))); }
double pc_soft_fptodp_d(float f) { return (double)f; }
u64 pc_soft_fptodp_b(float f) { return pc_f64_bits((double)f); }

}
