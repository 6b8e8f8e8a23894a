#include "platform/core/soft_double.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

inline double d_of(u64 b) {
  double d;
  memcpy(&d, &b, 8);
  return d;
}

inline u64 bits_of(double d) {
  u64 b;
  memcpy(&b, &d, 8);
  return b;
}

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

int dpcmp(double a, double b) {
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

float dptofp(double a) { return (float)a; }
s32 dptoli(double a) { return (s32)a; }
double fptodp(u32 single_bits) { return (double)f_of(single_bits); }
double litodp(s32 n) { return (double)n; }

u64 dpadd__u64(u64 a, u64 b) { return bits_of(d_of(a) + d_of(b)); }
u64 dpsub__u64(u64 a, u64 b) { return bits_of(d_of(a) - d_of(b)); }
u64 dpmul__u64(u64 a, u64 b) { return bits_of(d_of(a) * d_of(b)); }
u64 dpdiv__u64(u64 a, u64 b) { return bits_of(d_of(a) / d_of(b)); }
u64 fptodp__u64(float f) { return bits_of((double)f); }
u64 litodp__u64(s32 n) { return bits_of((double)n); }
u64 pow__u64(u64 x, u64 y) { return bits_of(pow(d_of(x), d_of(y))); }
u64 sqrt__u64(u64 x) { return bits_of(sqrt(d_of(x))); }
u64 sin__u64(u64 x) { return bits_of(sin(d_of(x))); }
u64 cos__u64(u64 x) { return bits_of(cos(d_of(x))); }
u64 acos__u64(u64 x) { return bits_of(acos(d_of(x))); }
u64 atan2__u64(u64 y, u64 x) { return bits_of(atan2(d_of(y), d_of(x))); }
u64 atof__u64(const char *text) { return bits_of(strtod(text, nullptr)); }

u64 pc_soft_acos_d2b(double x) { return bits_of(acos(x)); }
u64 pc_soft_acos_b2b(u64 x) { return bits_of(acos(d_of(x))); }
double pc_soft_fptodp_d(float f) { return (double)f; }
u64 pc_soft_fptodp_b(float f) { return bits_of((double)f); }

}
