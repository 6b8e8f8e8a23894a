// The VU1 interpreter: results and flags per instruction family, the timing
// model a microprogram can observe, branches, XGKICK, and a transform
// microprogram against the same computation in C++.
#include "platform/device/vu1_interp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/device/vu1.h"
#include "platform/gs/gif.h"
#include "support/capture.h"
#include "support/vu1_asm.h"
#include "support/vu1_programs.h"

namespace {

// The interpreter's state the checks read and the set-ups write.
vu1_state &vu = vu1_state_for_tests();

// The VU has no infinity, so results that overflow or divide by zero are expected as one of these
// two patterns, the largest finite floats of either sign.
constexpr u32 FMAX = 0x7F7FFFFF;
constexpr u32 NFMAX = 0xFF7FFFFF;

// One entry per packet, as 32-bit words. SetUp empties it, so an index here counts packets of the
// current case.
std::vector<std::vector<u32>> kicked;
// n counts quadwords, so a packet has 4 * n words. They are copied out because the checks run
// after the program has ended. Packets that do not come by path 1 are ignored.
void tap(int path, const void *data, u32 n) {
  if (path != 1) return;
  const u32 *w = (const u32 *)data;
  kicked.emplace_back(w, w + 4 * n);
}

// The table tests call SetUp again for each row, since gtest calls it just once per test.
// Registers and memory must therefore be filled after that call, or the reset would wipe them.
class Vu1Interp : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::vu1_fresh();
    kicked.clear();
    gif_set_tap(tap);
  }
  // The tap is a global hook; removing it keeps later tests from writing to the list here.
  void TearDown() override { gif_set_tap(nullptr); }

  // Assembles the source and uploads it starting at pair address at, so two programs can sit in
  // code memory together.
  void load(const std::string &src, u32 at = 0) {
    auto code = zt::vu1_asm(src);
    zt::vu1_upload(code.data(), at, (u32)code.size(), false);
  }
  // A raw copy keeps NaN patterns, denormals and the sign of zero as given.
  static void set_vf(u32 r, const f32 v[4]) { memcpy(vu.vf[r], v, 16); }
  static void set_vf_bits(u32 r, const u32 v[4]) { memcpy(vu.vf[r], v, 16); }
  // Compares patterns, so +0 and -0 differ and a NaN can be matched.
  static void expect_bits(const f32 *got, const u32 want[4], const std::string &what) {
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(pc_f32_bits(got[c]), want[c]) << what << " component " << "xyzw"[c] << " got " << got[c] << " want "
                                       << pc_bits_f32(want[c]);
  }
};

struct AsmCase {
  // A whole instruction pair, the upper half before the bar and the lower half after it.
  const char *line;
  u32 upper, lower;
};

// The test assembler against words worked out by hand from the console's
// instruction layout, so assembler and decoder cannot agree on a mistake.
TEST(Vu1Asm, EncodesTheConsoleBitLayout) {
  // Branch offsets count from the pair after the branch, so a jump to itself is -1, 0x7FF in the
  // low 11 bits. LOI sets bit 31 of the upper word and puts the float in the lower word: 1.5 is
  // 0x3FC00000. The [e] mark is bit 30 of the upper word.
  static const AsmCase cases[] = {
      {"add.xyzw vf3, vf1, vf2 | nop", 0x01E208E8, 0x8000033C},
      {"mulax.xyzw acc, vf1, vf6x | nop", 0x01E609BC, 0x8000033C},
      {"ftoi4.xyzw vf8, vf7 | nop", 0x01E8397D, 0x8000033C},
      {"nop | lq.xyzw vf1, 3(vi2)", 0x000002BF, 0x01E11003},
      {"x: nop | ibne vi3, vi0, x", 0x000002BF, 0x520307FF},
      {"nop | div q, vf0w, vf7w", 0x000002BF, 0x81E703BC},
      {"nop | iaddiu vi1, vi0, 0x7FFF", 0x000002BF, 0x11E107FF},
      {"muli.xyzw vf2, vf1, i | loi 1.5", 0x81E0089E, 0x3FC00000},
      {"nop [e] | nop", 0x400002BF, 0x8000033C},
  };
  for (const AsmCase &c : cases) {
    const auto code = zt::vu1_asm(c.line);
    ASSERT_EQ(code.size(), 1u) << c.line;
    EXPECT_EQ(code[0].upper, c.upper) << c.line;
    EXPECT_EQ(code[0].lower, c.lower) << c.line;
  }
}

// Four pairs after the operations the MAC flag is visible; FMAND copies it.
const char *const flag_tail = R"(
  nop | nop
  nop | nop
  nop | nop
  nop | fmand vi5, vi6
  nop [e] | nop
  nop | nop
)";

struct FmacCase {
  // One or more upper instructions, one per line. The flag tail starts with a line break, so it
  // can be appended directly.
  const char *ops;
  f32 a[4], b[4], acc[4];
  f32 i, q;
  int out;  // VF register, or -1 for ACC
  f32 want[4];
  // Zero flags in bits 0 to 3 and sign flags in bits 4 to 7, with x as the highest bit of each
  // group and w as the lowest. Negative x and z give 0x80 + 0x20 = 0xA0.
  u32 mac;
};

// Runs each operation with the flag tail behind it, then checks the result by bit pattern and the
// flags that FMAND copied to VI5.
TEST_F(Vu1Interp, FmacResultsAndMacFlags) {
  // big + big overflows a float, and den is a denormal, which the VU reads as zero.
  const f32 big = 3.0e38f, nan = NAN, den = 1.0e-39f;
  // Lanes left out of the mask keep the 9 of VF3, or the old accumulator. The max and mini rows
  // expect no flags although some of their results are zero or negative. The opmula and opmsub
  // pair makes a cross product: x cross y gives z, and the zero x and y lanes set 0x0C.
  static const FmacCase cases[] = {
      {"add.xyzw vf3, vf1, vf2", {1, 2, 3, 4}, {10, 20, 30, 40}, {}, 0, 0, 3, {11, 22, 33, 44}, 0},
      {"addx.xyzw vf3, vf1, vf2x", {1, 2, 3, 4}, {10, 20, 30, 40}, {}, 0, 0, 3, {11, 12, 13, 14}, 0},
      {"suby.xz vf3, vf1, vf2y", {1, 2, 3, 4}, {10, 20, 30, 40}, {}, 0, 0, 3, {-19, 9, -17, 9}, 0xA0},
      {"mulw.xyzw vf3, vf1, vf2w", {1, 2, 3, 4}, {10, 20, 30, 40}, {}, 0, 0, 3, {40, 80, 120, 160}, 0},
      {"muli.xyzw vf3, vf1, i", {1, 2, 3, 4}, {}, {}, 0.5f, 0, 3, {0.5f, 1, 1.5f, 2}, 0},
      {"addq.xyzw vf3, vf1, q", {1, 2, 3, 4}, {}, {}, 0, 2, 3, {3, 4, 5, 6}, 0},
      {"subi.xyzw vf3, vf1, i", {2, -1, 2, 0}, {}, {}, 2, 0, 3, {0, -3, 0, -2}, 0x5A},
      {"maddz.xyzw vf3, vf1, vf2z", {1, 2, 3, 4}, {10, 20, 30, 40}, {1, 1, 1, 1}, 0, 0, 3, {31, 61, 91, 121}, 0},
      {"msub.xyzw vf3, vf1, vf2", {1, 2, 3, 4}, {10, 20, 30, 40}, {100, 100, 100, 100}, 0, 0, 3, {90, 60, 10, -60},
       0x10},
      {"maddq.xyzw vf3, vf1, q", {1, 2, 3, 4}, {}, {1, 2, 3, 4}, 0, 2, 3, {3, 6, 9, 12}, 0},
      {"msubi.xyzw vf3, vf1, i", {1, 2, 3, 4}, {}, {10, 10, 10, 10}, 2, 0, 3, {8, 6, 4, 2}, 0},
      {"max.xyzw vf3, vf1, vf2", {1, -2, 3, -4}, {0, 0, 5, -5}, {}, 0, 0, 3, {1, 0, 5, -4}, 0},
      {"maxy.xyzw vf3, vf1, vf2y", {1, -2, 3, -4}, {0, 0, 5, -5}, {}, 0, 0, 3, {1, 0, 3, 0}, 0},
      {"maxi.xyzw vf3, vf1, i", {1, -2, 3, -4}, {}, {}, 2, 0, 3, {2, 2, 3, 2}, 0},
      {"mini.xyzw vf3, vf1, vf2", {1, -2, 3, -4}, {0, 0, 5, -5}, {}, 0, 0, 3, {0, -2, 3, -5}, 0},
      {"miniw.xyzw vf3, vf1, vf2w", {1, -2, 3, -4}, {0, 0, 5, -5}, {}, 0, 0, 3, {-5, -5, -5, -5}, 0},
      {"minii.xyzw vf3, vf1, i", {1, -2, 3, -4}, {}, {}, 0, 0, 3, {0, -2, 0, -4}, 0},
      {"addax.xyzw acc, vf1, vf2x", {1, 2, 3, 4}, {10, 20, 30, 40}, {}, 0, 0, -1, {11, 12, 13, 14}, 0},
      {"mula.xyzw acc, vf1, vf2", {1, 2, 3, 4}, {10, 20, 30, 40}, {}, 0, 0, -1, {10, 40, 90, 160}, 0},
      {"mulax.xyzw acc, vf1, vf2x\nmaddaw.xyzw acc, vf1, vf2w", {1, 2, 3, 4}, {10, 20, 30, 40}, {}, 0, 0, -1,
       {50, 100, 150, 200}, 0},
      {"mulaw.xyzw acc, vf1, vf2w\nmsubay.xyzw acc, vf1, vf2y\nmsubax.xyzw acc, vf1, vf2x", {1, 2, 3, 4},
       {10, 20, 30, 40}, {}, 0, 0, -1, {10, 20, 30, 40}, 0},
      {"msubai.xyzw acc, vf1, i", {1, 2, 3, 4}, {}, {10, 10, 10, 10}, 2, 0, -1, {8, 6, 4, 2}, 0},
      {"subaq.xyzw acc, vf1, q", {1, 2, 3, 4}, {}, {}, 0, 5, -1, {-4, -3, -2, -1}, 0xF0},
      {"madda.xy acc, vf1, vf2", {1, 2, 3, 4}, {10, 20, 30, 40}, {1, 1, 1, 1}, 0, 0, -1, {11, 41, 1, 1}, 0},
      {"opmula.xyz acc, vf1, vf2\nopmsub.xyz vf3, vf2, vf1", {1, 0, 0, 7}, {0, 1, 0, 7}, {}, 0, 0, 3, {0, 0, 1, 9},
       0x0C},
      {"add.xyzw vf3, vf1, vf2", {big, -big, 1, 1}, {big, -big, 0, 0}, {}, 0, 0, 3, {FLT_MAX, -FLT_MAX, 1, 1}, 0x40},
      {"add.xyzw vf3, vf1, vf2", {nan, 1, 1, 1}, {1, 1, 1, 1}, {}, 0, 0, 3, {-FLT_MAX, 2, 2, 2}, 0x80},
      {"mul.x vf3, vf1, vf2", {1e30f, 1, 1, 1}, {-1e30f, 1, 1, 1}, {}, 0, 0, 3, {-FLT_MAX, 9, 9, 9}, 0x80},
      {"mul.xyzw vf3, vf1, vf2", {den, 1e-30f, 1, 1}, {1e30f, 1e-10f, 1, 1}, {}, 0, 0, 3, {0, 0, 1, 1}, 0x0C},
      {"add.xyzw vf0, vf1, vf2", {1, 2, 3, 4}, {10, 20, 30, 40}, {}, 0, 0, 0, {0, 0, 0, 1}, 0},
      {"add.w vf3, vf1, vf2", {1, 2, 3, 4}, {10, 20, 30, 40}, {}, 0, 0, 3, {9, 9, 9, 44}, 0},
  };
  for (const FmacCase &c : cases) {
    SetUp();
    load(std::string(c.ops) + flag_tail);
    set_vf(1, c.a);
    set_vf(2, c.b);
    const f32 nines[4] = {9, 9, 9, 9};
    set_vf(3, nines);
    memcpy(vu.acc, c.acc, 16);
    vu.i = c.i;
    vu.q = c.q;
    // FMAND ands the MAC flag with this mask, so only the zero and sign groups are compared.
    vu.vi[6] = 0xFF;
    vu1_exec(0);
    u32 want[4];
    for (int k = 0; k < 4; ++k) want[k] = pc_f32_bits(c.want[k]);
    // A negative register number selects the accumulator.
    expect_bits(c.out < 0 ? vu.acc : vu.vf[c.out], want, c.ops);
    EXPECT_EQ(vu.vi[5], c.mac) << c.ops;
  }
}

// Patterns on both sides, because one side of a conversion is an integer and the other a float.
struct ConvCase {
  const char *op;
  u32 in[4];
  u32 want[4];
};

// FTOI multiplies by 1, 16, 4096 or 32768, truncates toward zero and saturates: -0.03125 * 16 =
// -0.5 becomes 0, and 524288 * 4096 = 2^31 becomes 0x7FFFFFFF. ITOF divides by the same factors.
TEST_F(Vu1Interp, ConversionsAndAbsRecordNoFlags) {
  static const ConvCase cases[] = {
      {"ftoi0.xyzw vf3, vf1", {pc_f32_bits(1.5f), pc_f32_bits(-1.5f), pc_f32_bits(3.0e9f), pc_f32_bits(-3.0e9f)}, {1, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000}},
      {"ftoi4.xyzw vf3, vf1", {pc_f32_bits(1.0f), pc_f32_bits(0.5f), pc_f32_bits(-0.03125f), 0x7FC00000}, {16, 8, 0, 0x80000000}},
      {"ftoi12.xyzw vf3, vf1", {pc_f32_bits(1.0f), pc_f32_bits(-2.0f), pc_f32_bits(0.25f), pc_f32_bits(524288.0f)}, {4096, (u32)-8192, 1024, 0x7FFFFFFF}},
      {"ftoi15.xyzw vf3, vf1", {pc_f32_bits(1.0f), pc_f32_bits(-1.0f), pc_f32_bits(65536.0f), 0}, {32768, (u32)-32768, 0x7FFFFFFF, 0}},
      {"ftoi0.yz vf3, vf1", {pc_f32_bits(5.0f), pc_f32_bits(6.0f), pc_f32_bits(7.0f), pc_f32_bits(8.0f)}, {pc_f32_bits(9), 6, 7, pc_f32_bits(9)}},
      {"itof0.xyzw vf3, vf1", {1, (u32)-2, 0x7FFFFFFF, 0}, {pc_f32_bits(1), pc_f32_bits(-2), pc_f32_bits(2147483648.0f), 0}},
      {"itof4.xyzw vf3, vf1", {16, (u32)-8, 1, 0}, {pc_f32_bits(1), pc_f32_bits(-0.5f), pc_f32_bits(0.0625f), 0}},
      {"itof12.xyzw vf3, vf1", {4096, 2048, (u32)-4096, 0}, {pc_f32_bits(1), pc_f32_bits(0.5f), pc_f32_bits(-1), 0}},
      {"itof15.xyzw vf3, vf1", {32768, (u32)-16384, 0, 1}, {pc_f32_bits(1), pc_f32_bits(-0.5f), 0, pc_f32_bits(1.0f / 32768)}},
      {"abs.xyzw vf3, vf1", {pc_f32_bits(-1.0f), pc_f32_bits(2.0f), 0x80000000, NFMAX}, {pc_f32_bits(1), pc_f32_bits(2), 0, FMAX}},
  };
  for (const ConvCase &c : cases) {
    SetUp();
    load(std::string(c.op) + flag_tail);
    set_vf_bits(1, c.in);
    const f32 nines[4] = {9, 9, 9, 9};
    set_vf(3, nines);
    vu.vi[6] = 0xFF;
    vu1_exec(0);
    expect_bits(vu.vf[3], c.want, c.op);
    // Several of these results are zero or negative, so a conversion that recorded flags would
    // show here.
    EXPECT_EQ(vu.vi[5], 0u) << c.op;
  }
}

struct ClipCase {
  f32 fs[3];
  f32 w;
  u32 want;
};

// Bits 0 and 1 mean x above +|w| and below -|w|, bits 2 and 3 the same for y, bits 4 and 5 for z.
// With w = -1, y = 3 gives 0x04 and z = -3 gives 0x20, together 0x24. A value equal to the limit
// counts as inside.
TEST_F(Vu1Interp, ClipJudgements) {
  static const ClipCase cases[] = {
      {{2, 0, 0}, 1, 0x01},  {{-2, 0, 0}, 1, 0x02},  {{0, 2, 0}, 1, 0x04},   {{0, -2, 0}, 1, 0x08},
      {{0, 0, 2}, 1, 0x10},  {{0, 0, -2}, 1, 0x20},  {{1, -1, 1}, 1, 0x00},  {{0.5f, 3, -3}, -1, 0x24},
      {{5, 5, 5}, -2, 0x15}, {{-5, -5, -5}, 2, 0x2A},
  };
  for (const ClipCase &c : cases) {
    SetUp();
    load(R"(
      clipw.xyz vf1, vf2w | nop
      nop | fcget vi4
      nop | nop
      nop | nop
      nop [e] | fcget vi5
      nop | nop
    )");
    // The 100s are decoys: the w of the first operand and the x, y and z of the second must not
    // enter the judgement.
    const f32 fs[4] = {c.fs[0], c.fs[1], c.fs[2], 100}, ft[4] = {100, 100, 100, c.w};
    set_vf(1, fs);
    set_vf(2, ft);
    vu1_exec(0);
    // The FCGET one pair after the CLIP still reads the old flag; the one four pairs after it
    // reads the new one.
    EXPECT_EQ(vu.vi[4], 0u) << "visible one pair after CLIP, case " << c.want;
    EXPECT_EQ(vu.vi[5], c.want) << c.fs[0] << " " << c.fs[1] << " " << c.fs[2] << " w " << c.w;
    EXPECT_EQ(vu.clip_committed, c.want);
  }
}

// The same layout as ClipCase, but with bit patterns, which can express operands that are NaN or
// infinity to the host.
struct ClipBitsCase {
  u32 fs[3];
  u32 w;
  u32 want;
};

// The VU has no NaN or infinity: exponent 255 is a huge number, compared by
// magnitude with the sign apart; denormals read as zero.
TEST_F(Vu1Interp, ClipJudgesExponent255PatternsAsNumbers) {
  // A leading N negates, so NONE is minus one.
  constexpr u32 ONE = 0x3F800000, TWO = 0x40000000, NTWO = 0xC0000000, HALF = 0x3F000000, NONE = 0xBF800000;
  // Equal magnitudes count as inside, whatever the sign of w. Against 0xFF800000 the limit is
  // 0x7F800000: 0x7F800001 lies just above it and sets 0x01, 0xFF800001 lies just below the
  // negative limit and sets 0x08, and 0x7F800000 itself sets nothing.
  static const ClipBitsCase cases[] = {
      {{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, 0, 0x15},
      {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0, 0x2A},
      {{0x7F800000, 0x7F800000, 0x7F800000}, 0, 0x15},
      {{0x7F800001, 0x7F800001, 0x7F800001}, 0, 0x15},
      {{0x7F800000, 0xFF800001, 0x7F7FFFFF}, 0, 0x19},
      {{ONE, NTWO, 0x80000000}, 0, 0x09},
      {{0x00000001, 0x80000001, 0x807FFFFF}, 0, 0x00},
      {{0x7FFFFFFF, 0xFFFFFFFF, 0x7F800000}, ONE, 0x19},
      {{0x7F800001, HALF, NONE}, ONE, 0x01},
      {{TWO, NTWO, ONE}, ONE, 0x09},
      {{0x00000001, 0x80000001, 0}, 0x00000001, 0x00},
      {{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, 0x7FFFFFFF, 0x00},
      {{0xFFFFFFFF, 0x7F800001, 0x7F800000}, 0x7FFFFFFF, 0x00},
      {{0x7F7FFFFF, 0xFF7FFFFF, ONE}, 0x7FFFFFFF, 0x00},
      {{0x7FFFFFFF, 0xFFFFFFFF, ONE}, 0xFFFFFFFF, 0x00},
      {{0x7F800001, 0xFF800001, 0x7F800000}, 0xFF800000, 0x09},
      {{0x7FFFFFFF, 0xFFFFFFFF, TWO}, 0x7F800001, 0x09},
  };
  for (const ClipBitsCase &c : cases) {
    SetUp();
    load(R"(
      clipw.xyz vf1, vf2w | nop
      nop | nop
      nop | nop
      nop | nop
      nop [e] | fcget vi5
      nop | nop
    )");
    // The unused lanes hold the largest pattern, so reading a wrong lane would change the
    // judgement.
    const u32 fs[4] = {c.fs[0], c.fs[1], c.fs[2], 0x7FFFFFFF}, ft[4] = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, c.w};
    set_vf_bits(1, fs);
    set_vf_bits(2, ft);
    vu1_exec(0);
    EXPECT_EQ(vu.vi[5], c.want) << std::hex << c.fs[0] << " " << c.fs[1] << " " << c.fs[2] << " w " << c.w;
  }
}

// Each CLIP shifts the 24-bit flag left by six and puts its judgement in the low bits, so 0x01
// followed by 0x08 reads 0x48.
TEST_F(Vu1Interp, ClipFlagHistoryAndTests) {
  // FCEQ, FCAND and FCOR answer in VI1, so each answer is moved to its own register before the
  // next one replaces it.
  load(R"(
      clipw.xyz vf1, vf2w | nop            ; 0x01
      clipw.xyz vf3, vf2w | fcget vi4      ; 0x08; nothing visible yet
      nop | nop
      nop | nop
      nop | nop
      nop | fcget vi5                      ; 0x01 << 6 | 0x08
      nop | fceq vi1, 0x48
      nop | iadd vi6, vi1, vi0
      nop | fcand vi1, 0x800
      nop | iadd vi7, vi1, vi0
      nop | fcor vi1, 0xFFFFB7
      nop | iadd vi8, vi1, vi0
      nop | fcset 0x123456
      nop | fcget vi9                      ; the FCSET is not visible yet
      nop | nop
      nop | nop
      nop [e] | fcget vi10
      nop | nop
  )");
  const f32 a[4] = {2, 0, 0, 0}, w[4] = {0, 0, 0, 1}, b[4] = {0, -2, 0, 0};
  set_vf(1, a);
  set_vf(2, w);
  set_vf(3, b);
  vu1_exec(0);
  EXPECT_EQ(vu.vi[4], 0u);
  EXPECT_EQ(vu.vi[5], 0x48u);
  EXPECT_EQ(vu.vi[6], 1u);
  EXPECT_EQ(vu.vi[7], 0u);
  // FCOR asks whether flag and mask together fill all 24 bits: 0x48 | 0xFFFFB7 is 0xFFFFFF.
  EXPECT_EQ(vu.vi[8], 1u);
  EXPECT_EQ(vu.vi[9], 0x48u);
  // FCGET returns the low 12 bits: 0x123456 reads as 0x456, while the committed flag keeps its
  // full width.
  EXPECT_EQ(vu.vi[10], 0x456u);
  EXPECT_EQ(vu.clip_committed, 0x123456u);
}

struct QCase {
  const char *op;
  f32 s, t;  // vf1.x, vf2.y
  u32 want;
  // Cycles from issue until Q holds the result.
  u32 latency;
};

// A division by zero gives the largest float with the combined sign of both operands, so -1 over
// -0 is positive. SQRT and RSQRT use the magnitude under the root: 8 over the root of 16 is 2.
TEST_F(Vu1Interp, DivSqrtRsqrtThroughQ) {
  static const QCase cases[] = {
      {"div q, vf1x, vf2y", 6, 3, pc_f32_bits(2.0f), 7},
      {"div q, vf1x, vf2y", 1, 0, FMAX, 7},
      {"div q, vf1x, vf2y", -1, 0, NFMAX, 7},
      {"div q, vf1x, vf2y", 1, -0.0f, NFMAX, 7},
      {"div q, vf1x, vf2y", -1, -0.0f, FMAX, 7},
      {"div q, vf1x, vf2y", 0, 0, FMAX, 7},
      {"div q, vf1x, vf2y", 3e38f, 1e-3f, FMAX, 7},
      {"div q, vf1x, vf2y", 1, 1e-39f, FMAX, 7},  // a denormal divisor reads as zero
      // Exponent 255 is a number to the VU, so its sign counts.
      {"div q, vf1x, vf2y", pc_bits_f32(0xFFFFFFFF), 0, NFMAX, 7},
      {"div q, vf1x, vf2y", pc_bits_f32(0xFF800000), -0.0f, FMAX, 7},
      {"div q, vf1x, vf2y", pc_bits_f32(0x7FFFFFFF), 0, FMAX, 7},
      {"div q, vf1x, vf2y", pc_bits_f32(0x807FFFFF), 0, FMAX, 7},  // a denormal dividend is +-0
      {"sqrt q, vf2y", 0, -16, pc_f32_bits(4.0f), 7},
      {"rsqrt q, vf1x, vf2y", 8, 16, pc_f32_bits(2.0f), 13},
      {"rsqrt q, vf1x, vf2y", 1, 0, FMAX, 13},
      {"rsqrt q, vf1x, vf2y", -1, 0, NFMAX, 13},
      {"rsqrt q, vf1x, vf2y", 0, 0, FMAX, 13},
      {"rsqrt q, vf1x, vf2y", -0.0f, 0, FMAX, 13},
      {"rsqrt q, vf1x, vf2y", pc_bits_f32(0xFFFFFFFF), 0, NFMAX, 13},
      {"rsqrt q, vf1x, vf2y", pc_bits_f32(0x7F800001), 0, FMAX, 13},
  };
  for (const QCase &c : cases) {
    SetUp();
    // WAITQ holds the program until the result has landed, so the check of Q does not depend on
    // the final settling alone.
    load(std::string("nop | ") + c.op + "\nnop [e] | waitq\nnop | nop\n");
    const f32 s[4] = {c.s, 0, 0, 0}, t[4] = {0, c.t, 0, 0};
    set_vf(1, s);
    set_vf(2, t);
    vu1_exec(0);
    EXPECT_EQ(pc_f32_bits(vu.q), c.want) << c.op << " " << c.s << " " << c.t << " got " << vu.q;
    // Issued at cycle 0, WAITQ at 1 waits for the result, one more pair,
    // then the 64 cycles every run ends with.
    EXPECT_EQ(vu.cycle, c.latency + 2 + 64) << c.op;
  }
}

// The same idea as QCase for the P register, with a whole vector as the operand.
struct PCase {
  const char *op;
  f32 v[4];
  f32 want;
  u32 latency;
};

// The 9 in w is a decoy for the operations that read x, y and z: 1 + 4 + 9 = 14. ESUM does read w,
// and 1 + 2 + 3 + 4 = 10. EATANxy is the angle of y over x, and EEXP is e to the minus x.
TEST_F(Vu1Interp, EfuThroughP) {
  const f32 m = FLT_MAX;
  const PCase cases[] = {
      {"esadd p, vf1", {1, 2, 3, 9}, 14, 10},
      {"ersadd p, vf1", {1, 2, 3, 9}, 1.0f / 14.0f, 17},
      {"ersadd p, vf1", {0, 0, 0, 9}, m, 17},
      {"eleng p, vf1", {3, 4, 0, 9}, 5, 17},
      {"erleng p, vf1", {3, 4, 0, 9}, 0.2f, 23},
      {"erleng p, vf1", {0, 0, 0, 9}, m, 23},
      {"eatanxy p, vf1", {1, 2, 3, 9}, atan2f(2, 1), 53},
      {"eatanxz p, vf1", {1, 2, 3, 9}, atan2f(3, 1), 53},
      {"esum p, vf1", {1, 2, 3, 4}, 10, 11},
      {"esqrt p, vf1x", {-16, 0, 0, 0}, 4, 11},
      {"ersqrt p, vf1y", {0, 4, 0, 0}, 0.5f, 17},
      {"ersqrt p, vf1y", {0, 0, 0, 0}, m, 17},
      {"ercpr p, vf1z", {0, 0, 4, 0}, 0.25f, 11},
      {"ercpr p, vf1z", {0, 0, 0, 0}, m, 11},
      {"esin p, vf1w", {0, 0, 0, 0.5f}, sinf(0.5f), 28},
      {"eatan p, vf1x", {1, 0, 0, 0}, atanf(1.0f), 53},
      {"eexp p, vf1x", {1, 0, 0, 0}, expf(-1.0f), 43},
      {"eexp p, vf1x", {100, 0, 0, 0}, 0, 43},  // exp(-100) is a denormal: zero
  };
  for (const PCase &c : cases) {
    SetUp();
    // The MFP sits in the delay slot of the end bit, so it still runs, and after WAITP it must
    // copy the new P to all four lanes.
    load(std::string("nop | ") + c.op + "\nnop [e] | waitp\nnop | mfp.xyzw vf3, p\n");
    set_vf(1, c.v);
    vu1_exec(0);
    EXPECT_EQ(pc_f32_bits(vu.p), pc_f32_bits(c.want)) << c.op << " got " << vu.p << " want " << c.want;
    const u32 w4[4] = {pc_f32_bits(c.want), pc_f32_bits(c.want), pc_f32_bits(c.want), pc_f32_bits(c.want)};
    expect_bits(vu.vf[3], w4, std::string(c.op) + " (MFP)");
    EXPECT_EQ(vu.cycle, c.latency + 2 + 64) << c.op;
  }
}

// Denormal operands read as zero and denormal results become zero, also
// where the platform's library functions compute the result.
TEST_F(Vu1Interp, EfuReadsDenormalOperandsAsSignedZeros) {
  static const struct {
    const char *op;
    u32 on_pos_zero, on_neg_zero;  // P for +0 and -0 in every component
  } ops[] = {
      {"esin p, vf1x", 0, 0x80000000},
      {"eatan p, vf1x", 0, 0x80000000},
      {"eatanxy p, vf1", 0, 0xC0490FDB},  // atan2(-0, -0) = -pi
      {"eatanxz p, vf1", 0, 0xC0490FDB},
      {"ersqrt p, vf1x", FMAX, FMAX},
      {"esqrt p, vf1x", 0, 0},
      {"ercpr p, vf1x", FMAX, FMAX},
      {"eexp p, vf1x", 0x3F800000, 0x3F800000},
      {"esadd p, vf1", 0, 0},
      {"ersadd p, vf1", FMAX, FMAX},
      {"eleng p, vf1", 0, 0},
      {"erleng p, vf1", FMAX, FMAX},
      {"esum p, vf1", 0, 0x80000000},
  };
  // Both zeros, then denormals of both signs. Only the sign bit may influence the result:
  // 0x807FFFFF has to act exactly like -0.
  static const u32 operands[] = {0x00000000, 0x80000000, 0x00000001, 0x00001337, 0x807FFFFF, 0x80000001};
  for (const auto &o : ops) {
    for (u32 v : operands) {
      SetUp();
      load(std::string("nop | ") + o.op + "\nnop [e] | waitp\nnop | nop\n");
      // The same operand goes in all lanes, so the expectation holds whichever lanes an operation
      // reads.
      const u32 in[4] = {v, v, v, v};
      set_vf_bits(1, in);
      vu1_exec(0);
      const u32 want = (v >> 31) ? o.on_neg_zero : o.on_pos_zero;
      EXPECT_EQ(pc_f32_bits(vu.p), want) << o.op << " of " << std::hex << v;
    }
  }
}

struct IntCase {
  const char *op;
  u16 vi1, vi2;
  // Register checked afterwards. The row with 0 shows that a write to VI0 is dropped.
  int reg;
  u16 want;
};

// The registers are 16 bits wide and wrap: 0xFFFF + 1 is 0, 5 - 7 is 0xFFFE, and 5 + 0x7FFF is
// 0x8004. MTIR takes the low half of a lane, so 0x12345678 gives 0x5678.
TEST_F(Vu1Interp, IntegerAlu) {
  static const IntCase cases[] = {
      {"iadd vi3, vi1, vi2", 5, 7, 3, 12},
      {"iadd vi3, vi1, vi2", 0xFFFF, 1, 3, 0},
      {"isub vi3, vi1, vi2", 5, 7, 3, 0xFFFE},
      {"iaddi vi3, vi1, -3", 5, 0, 3, 2},
      {"iaddi vi3, vi1, 15", 5, 0, 3, 20},
      {"iaddiu vi3, vi1, 0x7FFF", 5, 0, 3, 0x8004},
      {"isubiu vi3, vi1, 0x10", 5, 0, 3, 0xFFF5},
      {"iand vi3, vi1, vi2", 0xF0F0, 0xFF00, 3, 0xF000},
      {"ior vi3, vi1, vi2", 0xF0F0, 0xFF00, 3, 0xFFF0},
      {"iadd vi0, vi1, vi2", 5, 7, 0, 0},
      {"mtir vi3, vf1x", 0, 0, 3, 0x5678},
      {"mtir vi3, vf1w", 0, 0, 3, 0xBEEF},
      {"xtop vi3", 0, 0, 3, 0x2AB},
      {"xitop vi3", 0, 0, 3, 0x155},
  };
  for (const IntCase &c : cases) {
    SetUp();
    load(std::string("nop [e] | ") + c.op + "\nnop | nop\n");
    vu.vi[1] = c.vi1;
    vu.vi[2] = c.vi2;
    // A marker, so an instruction that fails to write VI3 cannot pass by chance.
    vu.vi[3] = 0x3333;
    const u32 v1[4] = {0x12345678, 0, 0, 0xDEADBEEF};
    set_vf_bits(1, v1);
    vu1_top = 0x2AB;
    vu1_itop = 0x155;
    vu1_exec(0);
    EXPECT_EQ(vu.vi[c.reg], c.want) << c.op;
  }
}

// The operations are lower instructions, separated by line breaks; want is VF3 afterwards.
struct MoveCase {
  const char *ops;
  u16 vi1;
  u32 r;
  u32 want[4];
};

TEST_F(Vu1Interp, RegisterMovesAndRandomNumbers) {
  constexpr u32 O = 0x11111111;  // VF3 before
  // MR32 rotates by one lane, so x receives y and w receives x. MFIR extends the sign of the
  // 16-bit value. RNEXT shifts R left and feeds a bit back in at the bottom: 0x10 becomes 0x21.
  // RINIT keeps the low 23 bits of the operand under 0x3F800000, and RXOR combines those bits with
  // R.
  static const MoveCase cases[] = {
      {"move.xyzw vf3, vf1", 0, 0, {0xA0, 0xA1, 0xA2, 0xA3}},
      {"move.yw vf3, vf1", 0, 0, {O, 0xA1, O, 0xA3}},
      {"mr32.xyzw vf3, vf1", 0, 0, {0xA1, 0xA2, 0xA3, 0xA0}},
      {"mfir.xyzw vf3, vi1", 0xFFFE, 0, {0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFE}},
      {"mfir.x vf3, vi1", 5, 0, {5, O, O, O}},
      {"rget.xyzw vf3, r", 0, 0x3F812345, {0x3F812345, 0x3F812345, 0x3F812345, 0x3F812345}},
      {"rnext.x vf3, r", 0, 0x3F800001, {0x3F800002, O, O, O}},
      {"rnext.x vf3, r", 0, 0x3F800010, {0x3F800021, O, O, O}},
      {"rinit r, vf2x\nrget.x vf3, r", 0, 0x3F800F0F, {0x3FABCDEF, O, O, O}},
      {"rxor r, vf2x\nrget.x vf3, r", 0, 0x3F800F0F, {0x3FABC2E0, O, O, O}},
  };
  for (const MoveCase &c : cases) {
    SetUp();
    std::string prog;
    // Each operation gets its own pair with an upper nop. The last one has no line break, so p
    // then moves to the terminator and the loop ends.
    for (const char *p = c.ops; *p;) {
      const char *e = strchr(p, '\n');
      std::string one(p, e ? (size_t)(e - p) : strlen(p));
      prog += "nop | " + one + "\n";
      p = e ? e + 1 : p + strlen(p);
    }
    load(prog + "nop [e] | nop\nnop | nop\n");
    const u32 v1[4] = {0xA0, 0xA1, 0xA2, 0xA3}, v2[4] = {0xC0ABCDEF, 0, 0, 0}, v3[4] = {O, O, O, O};
    set_vf_bits(1, v1);
    set_vf_bits(2, v2);
    set_vf_bits(3, v3);
    vu.vi[1] = c.vi1;
    vu.r = c.r;
    vu1_exec(0);
    expect_bits(vu.vf[3], c.want, c.ops);
  }
}

// Gives a distinct value to each word of data memory: word 1 of quadword 12 is 0x1031. The
// largest, for quadword 1023, is 0x1FFF, so a 16-bit integer load keeps the whole value.
#define P(k, c) (0x1000u + 4u * (k) + (c))
#define PQ(k) {P(k, 0), P(k, 1), P(k, 2), P(k, 3)}

// One load or store. The integer register is checked in each case, and then either VF3 or one
// quadword of memory.
struct MemCase {
  const char *op;
  u16 vi1;
  int vi_reg;  // register checked afterwards
  u16 vi_want;
  int mem;  // -1: check VF3, else the data-memory quadword
  u32 want[4];
};

// Addresses count quadwords and wrap at 1024: 1023 + 2 reads quadword 1. The register itself does
// not wrap there, so 1023 steps to 1024 and 0 steps down to 0xFFFF.
TEST_F(Vu1Interp, LoadsAndStores) {
  constexpr u32 O = 0x11111111;
  // Increment happens after the access and decrement before it. With VI0 as the base neither takes
  // effect: the access goes to quadword 0. An integer load with mask zw takes z, and an integer
  // store fills the upper half of the word with zeros.
  static const MemCase cases[] = {
      {"lq.xyzw vf3, 2(vi1)", 10, 1, 10, -1, PQ(12)},
      {"lq.xz vf3, -1(vi1)", 0, 1, 0, -1, {P(1023, 0), O, P(1023, 2), O}},
      {"lq.xyzw vf3, 2(vi1)", 1023, 1, 1023, -1, PQ(1)},
      {"sq.xyzw vf1, 3(vi1)", 10, 1, 10, 13, {0xA0, 0xA1, 0xA2, 0xA3}},
      {"sq.yw vf1, 0(vi1)", 10, 1, 10, 10, {P(10, 0), 0xA1, P(10, 2), 0xA3}},
      {"lqi.xyzw vf3, (vi1++)", 10, 1, 11, -1, PQ(10)},
      {"lqd.xyzw vf3, (--vi1)", 10, 1, 9, -1, PQ(9)},
      {"sqi.xyzw vf1, (vi1++)", 1023, 1, 1024, 1023, {0xA0, 0xA1, 0xA2, 0xA3}},
      {"sqd.xyzw vf1, (--vi1)", 0, 1, 0xFFFF, 1023, {0xA0, 0xA1, 0xA2, 0xA3}},
      {"lqi.xyzw vf3, (vi0++)", 10, 0, 0, -1, PQ(0)},
      {"lqd.xyzw vf3, (--vi0)", 10, 0, 0, -1, PQ(0)},
      {"sqi.xyzw vf1, (vi0++)", 10, 0, 0, 0, {0xA0, 0xA1, 0xA2, 0xA3}},
      {"sqd.xyzw vf1, (--vi0)", 10, 0, 0, 0, {0xA0, 0xA1, 0xA2, 0xA3}},
      {"ilw.y vi1, 2(vi1)", 10, 1, (u16)P(12, 1), -1, {O, O, O, O}},
      {"ilw.zw vi1, 0(vi1)", 10, 1, (u16)P(10, 2), -1, {O, O, O, O}},
      {"isw.xw vi1, 1(vi1)", 0x8005, 1, 0x8005, 6, {0x8005, P(6, 1), P(6, 2), 0x8005}},
      {"ilwr.z vi1, (vi1)", 7, 1, (u16)P(7, 2), -1, {O, O, O, O}},
      {"iswr.x vi1, (vi1)", 7, 1, 7, 7, {7, P(7, 1), P(7, 2), P(7, 3)}},
  };
  for (const MemCase &c : cases) {
    SetUp();
    load(std::string("nop [e] | ") + c.op + "\nnop | nop\n");
    // Refilled for each case, so a store from an earlier row cannot satisfy a later one.
    for (u32 k = 0; k < VU1_MEM_QWORDS; ++k)
      for (u32 w = 0; w < 4; ++w) vu1_mem[k].w[w] = P(k, w);
    const u32 v1[4] = {0xA0, 0xA1, 0xA2, 0xA3}, v3[4] = {O, O, O, O};
    set_vf_bits(1, v1);
    set_vf_bits(3, v3);
    vu.vi[1] = c.vi1;
    vu1_exec(0);
    EXPECT_EQ(vu.vi[c.vi_reg], c.vi_want) << c.op;
    if (c.mem < 0)
      expect_bits(vu.vf[3], c.want, c.op);
    else
      expect_bits((const f32 *)vu1_mem[c.mem].w, c.want, c.op);
  }
}

// The setup instruction prepares VI1 for the branch in the following pair.
struct BranchCase {
  const char *setup;
  const char *branch;
  bool taken;
  u16 vi5;  // link register afterwards
};

// The setup is pair 0, the branch pair 1 and its delay slot pair 2, so a link register receives 3.
// Label t is pair 5, which is the number the register jumps load into VI1.
TEST_F(Vu1Interp, BranchesHaveOneDelaySlot) {
  static const BranchCase cases[] = {
      {"nop", "b t", true, 0},
      {"nop", "bal vi5, t", true, 3},
      {"iaddiu vi1, vi0, 5", "jr vi1", true, 0},
      {"iaddiu vi1, vi0, 5", "jalr vi5, vi1", true, 3},
      {"iaddiu vi1, vi0, 0", "ibeq vi1, vi0, t", true, 0},
      {"iaddiu vi1, vi0, 1", "ibeq vi1, vi0, t", false, 0},
      {"iaddiu vi1, vi0, 1", "ibne vi1, vi0, t", true, 0},
      {"iaddiu vi1, vi0, 0", "ibne vi1, vi0, t", false, 0},
      {"isubiu vi1, vi0, 1", "ibltz vi1, t", true, 0},
      {"iaddiu vi1, vi0, 0", "ibltz vi1, t", false, 0},
      {"iaddiu vi1, vi0, 1", "ibgtz vi1, t", true, 0},
      {"iaddiu vi1, vi0, 0", "ibgtz vi1, t", false, 0},
      {"iaddiu vi1, vi0, 0", "iblez vi1, t", true, 0},
      {"iaddiu vi1, vi0, 1", "iblez vi1, t", false, 0},
      {"iaddiu vi1, vi0, 0", "ibgez vi1, t", true, 0},
      {"isubiu vi1, vi0, 0x7FFF", "ibgez vi1, t", false, 0},
  };
  for (const BranchCase &c : cases) {
    SetUp();
    load(std::string("nop | ") + c.setup + "\nnop | " + c.branch + R"(
          nop | iaddi vi2, vi0, 2      ; delay slot
          nop | iaddi vi3, vi0, 3
          nop | iaddi vi6, vi0, 6
      t:  nop [e] | iaddi vi4, vi0, 4
          nop | nop
    )");
    vu1_exec(0);
    EXPECT_EQ(vu.vi[2], 2) << c.branch << ": the delay slot runs";
    // Pairs 3 and 4 run only when the branch falls through, so VI3 and VI6 show which way it went.
    EXPECT_EQ(vu.vi[3], c.taken ? 0 : 3) << c.branch;
    EXPECT_EQ(vu.vi[6], c.taken ? 0 : 6) << c.branch;
    EXPECT_EQ(vu.vi[4], 4) << c.branch;
    EXPECT_EQ(vu.vi[5], c.vi5) << c.branch;
    // The last pair run is the delay slot of the end bit, whichever way the branch went.
    EXPECT_EQ(vu1_final_pc(), 6u) << c.branch;
  }
}

// VI2 counts in the delay slot, which also runs on the last pass, when the branch is not taken.
// Five passes therefore give 5.
TEST_F(Vu1Interp, CountedLoopRunsItsDelaySlotEachTime) {
  load(R"(
          nop | iaddiu vi1, vi0, 5
    loop: nop | iaddi vi1, vi1, -1
          nop | ibne vi1, vi0, loop
          nop | iaddi vi2, vi2, 1
          nop [e] | nop
          nop | nop
  )");
  vu1_exec(0);
  EXPECT_EQ(vu.vi[1], 0);
  EXPECT_EQ(vu.vi[2], 5);
}

TEST_F(Vu1Interp, EBitStopsAfterItsDelaySlotAndContinueResumesTwoPairsOn) {
  load(R"(
      nop [e] | iaddi vi1, vi0, 1
      nop | iaddi vi2, vi0, 2
      nop | iaddi vi3, vi0, 3
      nop [e] | iaddi vi4, vi0, 4
      nop | iaddi vi5, vi0, 5
      nop | iaddi vi6, vi0, 6
  )");
  vu1_exec(0);
  EXPECT_EQ(vu.vi[1], 1);
  EXPECT_EQ(vu.vi[2], 2);
  EXPECT_EQ(vu.vi[3], 0);
  // The final pc is the last pair that ran, the delay slot, so a continued run starts one pair
  // after it.
  EXPECT_EQ(vu1_final_pc(), 1u);
  vu1_exec(vu1_final_pc() + 1);  // as MSCNT does
  EXPECT_EQ(vu.vi[3], 3);
  EXPECT_EQ(vu.vi[4], 4);
  EXPECT_EQ(vu.vi[5], 5);
  EXPECT_EQ(vu.vi[6], 0);
  EXPECT_EQ(vu1_final_pc(), 4u);
}

TEST_F(Vu1Interp, PairHalvesReadRegistersFromBeforeThePair) {
  load(R"(
      add.xyzw vf3, vf1, vf1 | move.xyzw vf4, vf3     ; lower sees the old vf3
      add.xyzw vf5, vf1, vf1 | move.xyzw vf5, vf2     ; the upper result stands
      muli.xyzw vf6, vf1, i | loi 3.0                 ; old I, then I = 3
      muli.xyzw vf7, vf1, i | nop
      nop [e] | nop
      nop | nop
  )");
  const f32 one[4] = {1, 1, 1, 1}, two[4] = {2, 2, 2, 2}, seven[4] = {7, 7, 7, 7};
  set_vf(1, one);
  set_vf(2, two);
  set_vf(3, seven);
  vu.i = 0.5f;
  vu1_exec(0);
  EXPECT_EQ(vu.vf[4][0], 7.0f);
  EXPECT_EQ(vu.vf[3][0], 2.0f);
  EXPECT_EQ(vu.vf[5][0], 2.0f);
  EXPECT_EQ(vu.vf[6][0], 0.5f);
  EXPECT_EQ(vu.vf[7][0], 3.0f);
  EXPECT_EQ(vu.i, 3.0f);
}

TEST_F(Vu1Interp, QReadBeforeTheResultIsReadySeesTheOldValue) {
  load(R"(
      nop | div q, vf1x, vf2x          ; cycle 0, lands at 7
      nop | nop
      nop | nop
      mulq.xyzw vf3, vf4, q | nop      ; cycle 3: old Q
      nop | waitq
      mulq.xyzw vf5, vf4, q | nop      ; the quotient
      nop [e] | nop
      nop | nop
  )");
  const f32 six[4] = {6, 0, 0, 0}, three[4] = {3, 0, 0, 0}, one[4] = {1, 1, 1, 1};
  set_vf(1, six);
  set_vf(2, three);
  set_vf(4, one);
  // An old value that differs from the quotient 2. VF4 is all ones, so the multiplication simply
  // copies the Q it saw into its target.
  vu.q = 5;
  vu1_exec(0);
  EXPECT_EQ(vu.vf[3][0], 5.0f);
  EXPECT_EQ(vu.vf[5][0], 2.0f);
}

// Six empty pairs fill cycles 1 to 6, so the multiplication issues at cycle 7, just when the
// quotient becomes visible.
TEST_F(Vu1Interp, QResultLandsByItselfAfterSevenCycles) {
  load(R"(
      nop | div q, vf1x, vf2x          ; cycle 0
      nop | nop
      nop | nop
      nop | nop
      nop | nop
      nop | nop
      nop | nop
      mulq.xyzw vf3, vf4, q | nop      ; cycle 7, no WAITQ needed
      nop [e] | nop
      nop | nop
  )");
  const f32 six[4] = {6, 0, 0, 0}, three[4] = {3, 0, 0, 0}, one[4] = {1, 1, 1, 1};
  set_vf(1, six);
  set_vf(2, three);
  set_vf(4, one);
  vu.q = 5;
  vu1_exec(0);
  EXPECT_EQ(vu.vf[3][0], 2.0f);
}

// The second DIV has to wait until the first one has landed; otherwise the first quotient would be
// lost before the multiplication reads it.
TEST_F(Vu1Interp, NewQWhileOneIsInFlightWaitsForTheOld) {
  load(R"(
      nop | div q, vf1x, vf2x          ; 6 / 3 at cycle 0
      nop | div q, vf2x, vf1x          ; waits to cycle 7, lands at 14
      mulq.xyzw vf3, vf4, q | nop      ; cycle 8: the first quotient
      nop [e] | nop
      nop | nop
  )");
  const f32 six[4] = {6, 0, 0, 0}, three[4] = {3, 0, 0, 0}, one[4] = {1, 1, 1, 1};
  set_vf(1, six);
  set_vf(2, three);
  set_vf(4, one);
  vu1_exec(0);
  EXPECT_EQ(vu.vf[3][0], 2.0f);
  EXPECT_EQ(vu.q, 0.5f);  // committed when the run settled
  // The multiplication is at cycle 8 and the last two pairs at 9 and 10, so 11 cycles have passed
  // when the closing 64 are added.
  EXPECT_EQ(vu.cycle, 11u + 64u);
}

// The first MFP issues right after the ESUM and copies the old 7. WAITP holds the second one back
// until the sum, 10, has arrived.
TEST_F(Vu1Interp, PReadBeforeTheResultIsReadySeesTheOldValue) {
  load(R"(
      nop | esum p, vf1
      nop | mfp.xyzw vf3, p
      nop | waitp
      nop [e] | mfp.xyzw vf4, p
      nop | nop
  )");
  const f32 v[4] = {1, 2, 3, 4};
  set_vf(1, v);
  vu.p = 7;
  vu1_exec(0);
  EXPECT_EQ(vu.vf[3][0], 7.0f);
  EXPECT_EQ(vu.vf[4][0], 10.0f);
}

TEST_F(Vu1Interp, MacFlagsBecomeVisibleFourCyclesLater) {
  load(R"(
      sub.xyzw vf3, vf1, vf1 | nop     ; zero in every component
      nop | fmand vi1, vi9             ; the previous run's flags
      nop | nop
      nop | fmand vi2, vi9             ; cycle 3: still old
      nop | fmand vi3, vi9             ; cycle 4: this SUB
      nop | fmeq vi4, vi10
      nop [e] | fmor vi5, vi11
      nop | nop
  )");
  // A small program whose purpose is to leave known flags behind: 0 - 1 is negative in all lanes,
  // so the MAC flag is 0xF0.
  load(R"(
      sub.xyzw vf3, vf2, vf1 | nop     ; negative
      nop [e] | nop
      nop | nop
  )", 100);
  const f32 one[4] = {1, 1, 1, 1}, zero[4] = {0, 0, 0, 0};
  set_vf(1, one);
  set_vf(2, zero);
  vu.vi[9] = 0xFF;
  vu.vi[10] = 0x0F;
  vu.vi[11] = 0xFFF0;
  // Must run first, because the early FMANDs of the other program read the flags this one leaves.
  vu1_exec(100);
  EXPECT_EQ(vu1_mac_now_for_tests(), 0xF0u);
  vu1_exec(0);
  EXPECT_EQ(vu.vi[1], 0xF0);
  EXPECT_EQ(vu.vi[2], 0xF0);
  EXPECT_EQ(vu.vi[3], 0x0F);
  // FMEQ answers 1 when the flag equals VI10, here 0x0F. FMOR answers 1 when flag and register
  // fill 16 bits: 0x0F | 0xFFF0 is 0xFFFF.
  EXPECT_EQ(vu.vi[4], 1);
  EXPECT_EQ(vu.vi[5], 1);
}

TEST_F(Vu1Interp, StatusFlagStickyAndSeenBits) {
  load(R"(
      sub.xyzw vf3, vf2, vf1 | nop     ; negative: MAC 0xF0
      nop | nop
      nop | nop
      nop | nop
      nop | fsand vi1, 0xFFF
      add.xyzw vf4, vf1, vf1 | nop     ; positive: MAC 0
      nop | nop
      nop | nop
      nop | nop
      nop | fsand vi2, 0xFFF           ; the sign seen earlier stays
      nop | fsset 0x400
      nop | fsand vi3, 0xFFF
      nop | fseq vi4, 0x400
      nop [e] | fsor vi5, 0xBFF
      nop | nop
  )");
  const f32 one[4] = {1, 1, 1, 1}, zero[4] = {0, 0, 0, 0};
  set_vf(1, one);
  set_vf(2, zero);
  vu1_exec(0);
  // Bit 1 is the sign of the latest result and bit 7 its sticky copy. The positive sum that
  // follows clears bit 1 and leaves 0x80.
  EXPECT_EQ(vu.vi[1], 0x82);
  EXPECT_EQ(vu.vi[2], 0x80);
  // FSSET replaces the sticky bits instead of adding to them, so the 0x80 is gone.
  EXPECT_EQ(vu.vi[3], 0x400);
  EXPECT_EQ(vu.vi[4], 1);
  // FSOR answers 1 because 0x400 | 0xBFF fills all 12 bits.
  EXPECT_EQ(vu.vi[5], 1);
}

// The second pair of a four-pair program, and the cycle count expected at the end of the run.
struct StallCase {
  const char *second;
  u32 cycle;
};

TEST_F(Vu1Interp, ReadingAFreshResultStallsUntilReady) {
  // Without a stall the four pairs take 4 cycles. A reader of VF3 issues at cycle 4 instead of 1,
  // which adds 3 and gives 7; the 64 come from the end of the run.
  static const StallCase cases[] = {
      {"add.xyzw vf4, vf3, vf3 | nop", 7 + 64},   // waits from cycle 1 to 4
      {"add.xyzw vf4, vf1, vf1 | nop", 4 + 64},   // independent
      {"nop | sq.xyzw vf3, 0(vi0)", 7 + 64},      // a store of it waits too
      {"nop | move.xyzw vf4, vf3", 7 + 64},
      {"addw.xyzw vf4, vf1, vf3w | nop", 7 + 64},  // broadcast operand
      {"addi.xyzw vf4, vf1, i | nop", 4 + 64},     // I never stalls
  };
  for (const StallCase &c : cases) {
    SetUp();
    load(std::string("add.xyzw vf3, vf1, vf2 | nop\n") + c.second + "\nnop [e] | nop\nnop | nop\n");
    vu1_exec(0);
    EXPECT_EQ(vu.cycle, c.cycle) << c.second;
  }
}

// VI1 holds a quadword address, and the length comes from the tag found there: one tag and two
// loops of one register make three quadwords.
TEST_F(Vu1Interp, XgkickHandsThePacketToTheGs) {
  load(R"(
      nop | iaddiu vi1, vi0, 100
      nop [e] | xgkick vi1
      nop | nop
  )");
  // PACKED tag, two loops of one register, end of packet; two vertices.
  vu1_mem[100] = {{0x8002, 1u << 28, 0x05, 0}};
  vu1_mem[101] = {{1, 2, 3, 4}};
  vu1_mem[102] = {{5, 6, 7, 8}};
  // Lies just past the packet. A length that is one too long would bring these words into the
  // captured copy.
  vu1_mem[103] = {{0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD}};
  // Compared as a difference, so the test does not depend on what earlier runs counted.
  const u32 before = pc_stat_xgkick;
  vu1_exec(0);
  ASSERT_EQ(kicked.size(), 1u);
  const std::vector<u32> want = {0x8002, 1u << 28, 0x05, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(kicked[0], want);
  EXPECT_EQ(pc_stat_xgkick, before + 1);
}

TEST_F(Vu1Interp, DecodedPairsAreKeptUntilTheCodeChanges) {
  load("nop [e] | iaddi vi1, vi0, 1\nnop | nop\n");
  vu1_exec(0);
  EXPECT_EQ(vu.vi[1], 1);
  auto other = zt::vu1_asm("nop [e] | iaddi vi1, vi0, 7\n");
  // Writing code memory directly leaves the stored decoding in place, so the next run still gives
  // 1. Code that changes pairs this way has to report them.
  vu1_code[0] = other[0];  // written behind the decoder's back
  vu1_exec(0);
  EXPECT_EQ(vu.vi[1], 1);
  // Takes the first pair and the number of pairs to decode again.
  vu1_code_changed(0, 1);
  vu1_exec(0);
  EXPECT_EQ(vu.vi[1], 7);
}

TEST_F(Vu1Interp, UndefinedOpcodesDoNothing) {
  // Upper 0x30 and lower 0x7F are not instructions.
  load("nop | iaddi vi1, vi0, 1\nnop [e] | nop\nnop | nop\n");
  // The lower word comes first in the initialiser. The undefined lower opcode sits in the top
  // seven bits, and the upper word keeps the end bit, which must still stop the program.
  vu1_code[1] = vu1_insn{0x7Fu << 25, 0x30u | (1u << 30)};
  vu1_code_changed(1, 1);
  // Taken before the run; afterwards the VF registers must be identical byte for byte, while the
  // valid pair before has still set VI1.
  const vu1_state before = vu;
  vu1_exec(0);
  EXPECT_EQ(vu.vi[1], 1);
  EXPECT_EQ(memcmp(vu.vf, before.vf, sizeof vu.vf), 0);
  EXPECT_EQ(vu1_final_pc(), 2u);
}

TEST_F(Vu1Interp, ARunawayProgramIsStopped) {
  // The branch targets itself, so pairs 0 and 1 alternate without end and only the pair limit can
  // stop the run.
  load("loop: nop | b loop\nnop | nop\n");
  vu.pc = 0;
  zt::StderrCapture cap;
  // Seeded close to the limit: the run stops at limit + 1 pairs.
  const u32 pairs = vu1_interp(-1, VU1_RUNAWAY_PAIRS - 10, 0);
  const std::string err = cap.take();
  // The count starts 10 below the limit, so 11 pairs run. The last of them is pair 0, which is why
  // the message names pc 1.
  EXPECT_EQ(pairs, VU1_RUNAWAY_PAIRS + 1);
  EXPECT_NE(err.find("[pc] VU1: program at 0 ran away (pc 1), stopped\n"), std::string::npos) << err;
}

TEST_F(Vu1Interp, TransformMicroprogramMatchesTheCxxComputation) {
  const auto code = zt::transform_program();
  zt::vu1_upload(code.data(), 0, (u32)code.size(), false);
  // A perspective-like matrix (column-major) so w varies per vertex.
  const f32 m[16] = {2.0f, 0.1f, 0.0f, 0.0f, -0.2f, 1.5f, 0.3f, 0.0f,
                     0.0f, 0.0f, 1.0f, 0.5f, 320.0f, 224.0f, 8.0f, 2.0f};
  // One packet carries all the vertices, so its loop count equals N.
  constexpr u32 N = 37;
  std::vector<f32> verts(4 * N);
  // x and y drift steadily across positive and negative values. z cycles through 1 to 4 in steps
  // of 0.5, so w = 0.5 * z + 2 runs from 2.5 to 5 - 1 = 4.
  for (u32 k = 0; k < N; ++k) {
    verts[4 * k + 0] = -50.0f + 3.25f * (f32)k;
    verts[4 * k + 1] = 40.0f - 1.75f * (f32)k;
    verts[4 * k + 2] = 1.0f + 0.5f * (f32)(k % 7);
    verts[4 * k + 3] = 1.0f;
  }
  zt::transform_setup(m, verts.data(), N);
  std::vector<u32> want(4 * N);
  // The expected vertices are kept as words, so the comparison below is exact, without a
  // tolerance.
  zt::transform_reference(m, verts.data(), N, want.data());
  vu1_exec(0);
  ASSERT_EQ(kicked.size(), 1u);
  // The tag adds one quadword to the N vertices. Both assertions stop the test before the packet
  // is indexed.
  ASSERT_EQ(kicked[0].size(), 4 * (N + 1));
  // The loop count in the low bits and the end-of-packet bit 0x8000: 37 gives 0x8025.
  EXPECT_EQ(kicked[0][0], N | 0x8000);
  // Skips the four words of the tag.
  EXPECT_EQ(std::vector<u32>(kicked[0].begin() + 4, kicked[0].end()), want);
  EXPECT_EQ(vu1_final_pc(), 24u);
}

}  // namespace
