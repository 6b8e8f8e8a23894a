/*
 * Compares the soft-double routines with the host's own double arithmetic, math library and
 * conversions. Results are mostly compared as raw bit patterns, because == would accept -0.0 for
 * 0.0 and would reject a NaN against itself. The sweeps compute the expected value on the host at
 * run time, while the literal checks pin chosen results independently of it. Routines that take or
 * return bit patterns are fed through bits() and read back through dbl().
 */
#include "platform/console/soft_double.h"

#include <emmintrin.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

u64 bits(double d) { return std::bit_cast<u64>(d); }
double dbl(u64 b) { return std::bit_cast<double>(b); }
u32 fbits(float f) { return std::bit_cast<u32>(f); }

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Operands for the two-argument routines: signed zeros, denormals, the ends
// of the range, infinities and NaN among ordinary values.
const double kValues[] = {0.0,     -0.0,    1.0,      -1.0,    0.1,     3.0,    -7.25,   1e308,  -1e308,
                          DBL_MAX, DBL_MIN, 5e-324,   -5e-324, 1e-300,  kInf,   -kInf,   kNaN,   2147483647.0,
                          -2147483648.0, 10.0,  2.0};

TEST(SoftDouble, ArithmeticMatchesTheHost) {
  for (double a : kValues)
    for (double b : kValues) {
      SCOPED_TRACE(testing::Message() << a << " , " << b);
      // Bit equality also holds NaN results to the host's sign and payload: kInf + -kInf must give
      // the same NaN pattern, not just some NaN.
      EXPECT_EQ(bits(dpadd(a, b)), bits(a + b));
      EXPECT_EQ(bits(dpsub(a, b)), bits(a - b));
      EXPECT_EQ(bits(dpmul(a, b)), bits(a * b));
      EXPECT_EQ(bits(dpdiv(a, b)), bits(a / b));
      EXPECT_EQ(dpadd__u64(bits(a), bits(b)), bits(a + b));
      EXPECT_EQ(dpsub__u64(bits(a), bits(b)), bits(a - b));
      EXPECT_EQ(dpmul__u64(bits(a), bits(b)), bits(a * b));
      EXPECT_EQ(dpdiv__u64(bits(a), bits(b)), bits(a / b));
      // A NaN operand makes both comparisons false, so want is 0. A 0 from dpcmp therefore means
      // equal or unordered.
      int want = a < b ? -1 : (a > b ? 1 : 0);
      EXPECT_EQ(dpcmp(a, b), want);
      // A NaN operand does not always give NaN here: pow(NaN, 0.0) and pow(1.0, NaN) are both 1.0.
      EXPECT_EQ(pow__u64(bits(a), bits(b)), bits(pow(a, b)));
      EXPECT_EQ(atan2__u64(bits(a), bits(b)), bits(atan2(a, b)));
    }
}

TEST(SoftDouble, Edges) {
  EXPECT_EQ(dpdiv__u64(bits(1.0), bits(0.0)), 0x7FF0000000000000ull);
  EXPECT_EQ(dpdiv__u64(bits(-1.0), bits(0.0)), 0xFFF0000000000000ull);
  EXPECT_TRUE(std::isnan(dbl(dpdiv__u64(bits(0.0), bits(0.0)))));
  EXPECT_EQ(dpadd__u64(bits(DBL_MAX), bits(DBL_MAX)), 0x7FF0000000000000ull);
  EXPECT_EQ(dpmul__u64(bits(5e-324), bits(0.5)), 0u);  // rounds to even: 0
  EXPECT_EQ(dpcmp(kNaN, 1.0), 0);
  EXPECT_EQ(dpcmp(1.0, kNaN), 0);
  EXPECT_EQ(dpcmp(-0.0, 0.0), 0);
  EXPECT_EQ(dpcmp(-kInf, -DBL_MAX), -1);
  // 5e-324 is the smallest denormal, so a compare that flushed denormals to zero would return 0
  // here.
  EXPECT_EQ(dpcmp(5e-324, 0.0), 1);
  // The casino's uses: powers of ten and two.
  EXPECT_EQ(dbl(pow__u64(bits(10.0), bits(3.0))), 1000.0);
  EXPECT_EQ(dbl(pow__u64(bits(2.0), bits(-1.0))), 0.5);
  EXPECT_EQ(dbl(pow__u64(bits(10.0), bits(0.0))), 1.0);
  EXPECT_EQ(pow__u64(bits(2.0), bits(1024.0)), 0x7FF0000000000000ull);
  // A negative base with a non-integer exponent has no real result; 1.0 / 3.0 is not treated as a
  // cube root, so the answer is NaN and not -2.
  EXPECT_TRUE(std::isnan(dbl(pow__u64(bits(-8.0), bits(1.0 / 3.0)))));
}

TEST(SoftDouble, ConversionsMatchTheHost) {
  // Covers each rounding outcome: 3.5e38 overflows to infinity, 1e-40 becomes a float denormal,
  // and -1e-50 becomes -0.0. 1 + 2^-24 and 16777217 lie halfway between two floats and go to the
  // even one, 1.0 and 16777216.
  static const double narrow[] = {0.0, -0.0, 1.0, -1.5, 0.1, 3.4028234663852886e38, 3.5e38, -1e39, 1e-40, 1e-50,
                                  -1e-50, kInf, -kInf, kNaN, 1.0 + 0x1p-24, 16777217.0};
  for (double a : narrow) {
    SCOPED_TRACE(a);
    EXPECT_EQ(fbits(dptofp(a)), fbits((float)a));
  }
  static const double ints[] = {0.0, -0.0, 2.9, -2.9, 0.5, -0.99, 2147483647.0, 2147483646.9, -2147483648.0,
                                -2147483647.9, 1e10, -1e10, kInf, kNaN};
  for (double a : ints) {
    SCOPED_TRACE(a);
    // A plain (int) cast is undefined for NaN and out-of-range values. The intrinsic is defined
    // and gives INT_MIN for them, so 1e10, -1e10, kInf and kNaN all expect -2147483648.
    EXPECT_EQ(dptoli(a), _mm_cvttsd_si32(_mm_set_sd(a)));  // the host's truncating conversion
  }
  EXPECT_EQ(dptoli(-2.9), -2);
  EXPECT_EQ(dptoli(2147483646.9), 2147483646);

  static const u32 singles[] = {0x00000000, 0x80000000, 0x3F800000, 0xBFC00000, 0x00000001, 0x807FFFFF,
                                0x7F7FFFFF, 0x7F800000, 0xFF800000, 0x7FC00000};
  for (u32 s : singles) {
    SCOPED_TRACE(s);
    float f = std::bit_cast<float>(s);
    double want = (double)f;
    // For NaN inputs only NaN-ness is required; sign and payload are left free.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(fptodp(s)));
      EXPECT_TRUE(std::isnan(dbl(fptodp__u64(f))));
    } else {
      // The entry points differ in form: fptodp takes the float's bit pattern and the others take
      // a float, while fptodp__u64 and pc_soft_fptodp_b return the double's bits.
      EXPECT_EQ(bits(fptodp(s)), bits(want));
      EXPECT_EQ(fptodp__u64(f), bits(want));
      EXPECT_EQ(bits(pc_soft_fptodp_d(f)), bits(want));
      EXPECT_EQ(pc_soft_fptodp_b(f), bits(want));
    }
  }
  EXPECT_EQ(fptodp(0x3F800000), 1.0);
  EXPECT_EQ(fptodp(0x00000001), 0x1p-149);  // denormals kept off the game thread

  static const s32 whole[] = {0, 1, -1, 123456789, INT_MAX, INT_MIN};
  for (s32 n : whole) {
    EXPECT_EQ(bits(litodp(n)), bits((double)n));
    EXPECT_EQ(litodp__u64(n), bits((double)n));
  }
  // INT_MIN has no positive counterpart in 32 bits, so a conversion that negates first must not
  // overflow on it.
  EXPECT_EQ(litodp__u64(INT_MIN), bits(-2147483648.0));
}

TEST(SoftDouble, MathFunctionsMatchTheHost) {
  static const double xs[] = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.0, -4.0, 3.141592653589793, 1e-300, 1e300, 5e-324,
                              kInf, -kInf, kNaN};
  for (double x : xs) {
    SCOPED_TRACE(x);
    EXPECT_EQ(sqrt__u64(bits(x)), bits(sqrt(x)));
    EXPECT_EQ(sin__u64(bits(x)), bits(sin(x)));
    EXPECT_EQ(cos__u64(bits(x)), bits(cos(x)));
    EXPECT_EQ(acos__u64(bits(x)), bits(acos(x)));
    EXPECT_EQ(pc_soft_acos_d2b(x), bits(acos(x)));
    EXPECT_EQ(pc_soft_acos_b2b(bits(x)), bits(acos(x)));
  }
  EXPECT_EQ(dbl(sqrt__u64(bits(16.0))), 4.0);
  EXPECT_TRUE(std::isnan(dbl(sqrt__u64(bits(-1.0)))));
  EXPECT_TRUE(std::isnan(dbl(acos__u64(bits(2.0)))));
  EXPECT_EQ(dbl(acos__u64(bits(-1.0))), 3.141592653589793);
  // The sign of a zero x picks the result: +0 over -0 gives pi, whereas +0 over +0 gives 0.
  EXPECT_EQ(dbl(atan2__u64(bits(0.0), bits(-0.0))), 3.141592653589793);
  EXPECT_EQ(dbl(atan2__u64(bits(1.0), bits(0.0))), 3.141592653589793 / 2);
}

TEST(SoftDouble, TextToDouble) {
  // Covers signed zero, overflow to infinity, a denormal, leading blanks with trailing letters
  // (42), hexadecimal (16), and text with no number, for which strtod returns +0.0.
  static const char *const texts[] = {"1.5", "-0", "0.1", "1e308", "1e999", "-1e999", "4.9e-324", "  42abc",
                                      "0x10", "nan", "inf", "abc", ""};
  for (const char *t : texts) {
    SCOPED_TRACE(t);
    double want = strtod(t, nullptr);
    if (std::isnan(want))
      EXPECT_TRUE(std::isnan(dbl(atof__u64(t))));
    else
      EXPECT_EQ(atof__u64(t), bits(want));
  }
  EXPECT_EQ(dbl(atof__u64("1.5")), 1.5);
  EXPECT_EQ(atof__u64("-0"), 0x8000000000000000ull);
  EXPECT_EQ(atof__u64("abc"), 0u);
}

}  // namespace
