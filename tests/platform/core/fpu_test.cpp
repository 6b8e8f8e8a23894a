// The trap handlers called directly on hand-built signal contexts (the SSE
// unit under the emulator raises no floating-point traps), and the live
// paths the emulator does deliver, in probe processes.
#include "platform/core/fpu.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <regex>
#include <string>

#include "platform/core/fpu_internal.h"
#include "platform/core/thread.h"
#include "support/capture.h"
#include "support/process.h"

namespace {

// Values are compared as bit patterns throughout, because float equality would call +0 and -0 the
// same and a NaN unequal to itself. With bits, the row expecting 0x80000000 fails on a plain 0.
constexpr u32 fb(float f) { return std::bit_cast<u32>(f); }
constexpr u64 dbits(double d) { return std::bit_cast<u64>(d); }

// A 128-bit register image as four 32-bit lanes, lowest first, in the order of the frame's
// `xmm[r][0..3]`, so 16 bytes can be copied straight across with memcpy.
struct X {
  u32 v[4];
};
constexpr X S(u32 a, u32 b, u32 c, u32 d) { return {{a, b, c, d}}; }
// Lays two doubles into the lanes with the low half first, as little-endian memory has them.
// D(0x7FF0000000000000, 0) becomes {0, 0x7FF00000, 0, 0}.
constexpr X D(u64 lo, u64 hi) { return {{(u32)lo, (u32)(lo >> 32), (u32)hi, (u32)(hi >> 32)}}; }
// Takes the doubles by value. Results whose exact NaN bits matter go through D instead, as with
// kDDefaultNaN, so the expected pattern is stated outright.
constexpr X Dd(double lo, double hi) { return D(dbits(lo), dbits(hi)); }

// The largest finite singles, which are what a scalar or packed single result saturates to here. A
// result that would be infinity or beyond in IEEE arithmetic is expected as 0x7F7FFFFF or
// 0xFF7FFFFF.
constexpr u32 kMax = 0x7F7FFFFF, kNegMax = 0xFF7FFFFF;
// For singles these infinity and NaN patterns are ordinary large numbers under the console rules:
// 0x7F800000 reads as 2^128 and 0x7FC00000 as 1.5 * 2^128. Doubles keep their IEEE meaning, hence
// the separate 64-bit constants.
constexpr u32 kInfP = 0x7F800000, kNegInfP = 0xFF800000;
constexpr u32 kNaNP = 0x7FC00000, kNegNaNP = 0xFFC00000;
// The smallest denormals of either sign. As operands they read as a zero that keeps the sign, so
// kNegDenorm converts to the double -0.
constexpr u32 kDenorm = 0x00000001, kNegDenorm = 0x80000001;
constexpr u32 kOnes = 0xFFFFFFFF;
constexpr u64 kDInf = 0x7FF0000000000000ull, kDNegInf = 0xFFF0000000000000ull;
constexpr u64 kDDefaultNaN = 0xFFF8000000000000ull;  // SSE's default NaN
// Two quiet NaNs that differ in the sign bit alone. Narrowing to single looks at that sign: the
// positive one is expected to give kMax, the negative one kNegMax.
constexpr double kDNaN = std::bit_cast<double>(0x7FF8000000000000ull);
constexpr double kDNegNaN = std::bit_cast<double>(0xFFF8000000000000ull);

// The game thread's MXCSR with one unmasked exception pending, as the
// kernel saves it when the trap is taken.
constexpr u32 kIE = MXCSR_GAME | 0x01, kZE = MXCSR_GAME | 0x04, kOE = MXCSR_GAME | 0x08;
// The rounding-control field of MXCSR (bits 13 and 14), to be ORed into a pending-exception value.
// MXCSR_GAME has the field at zero, which is round to nearest even, so a row without one of these
// tests that mode.
constexpr u32 kDown = 0x2000, kUp = 0x4000, kZero = 0x6000;

// Marks a case whose source operand is in memory. It is outside 0 to 7, so it can't be mistaken
// for an XMM register, and it must not be used as an index into `xmm`.
constexpr u8 kNoReg = 0xFF;

// A signal context around an instruction buffer, with general registers
// that make every addressing form below point at `mem`.
struct Frame {
  // The context points into this same object once the constructor has run (`fpregs` to `fp`, the
  // registers to `arena` and `code`). A copied Frame would still refer to the original, so build
  // each one in place.
  ucontext_t uc;
  pc_fpstate32 fp;
  siginfo_t si;
  // The handlers decode from here through EIP. The buffer also stands for the program's code range
  // when own_code() is called, so an instruction must fit in its 32 bytes.
  alignas(16) u8 code[32];
  // 512 bytes with `mem` in the middle by default, which leaves known values on both sides of the
  // operand. The 16-byte alignment makes the alignment of `mem` depend on the offset alone.
  alignas(16) u32 arena[128];
  u8 *mem;

  // An offset that is a multiple of 16, such as the default 256, gives an aligned operand. 264
  // gives an address ending in 8, which an aligned 16-byte move faults on. The offset plus 16 must
  // stay within the arena's 512 bytes.
  explicit Frame(int mem_offset = 256) {
    memset(&uc, 0, sizeof uc);
    memset(&fp, 0, sizeof fp);
    memset(&si, 0, sizeof si);
    // The bytes after a test's instruction are one-byte NOPs, so they are harmless filler for a
    // decoder that looks past the end. The resume address then depends on the decoded length
    // alone.
    memset(code, 0x90, sizeof code);
    // 1.0 around the operand makes a wrong address visible: 3e38 + 1.0 stays 3e38, while the right
    // operand, 3e38, overflows to kMax.
    for (u32 &w : arena) w = fb(1.0f);
    mem = (u8 *)arena + mem_offset;
    uc.uc_mcontext.fpregs = (fpregset_t)&fp;
    // Zero says that the saved state includes the SSE registers. The value 0xFFFF, set by one of
    // the pass-on cases, means legacy x87 state alone, and the handlers then leave the fault to
    // the previous action.
    fp.magic = 0;
    fp.mxcsr = kOE;
    for (int r = 0; r < 8; ++r)
      for (int i = 0; i < 4; ++i) fp.xmm[r][i] = 0xA5A50000u | (u32)(r << 8) | (u32)i;
    // Register values are chosen so that the tables' addresses add up to `mem`. With ECX 3 and EBX
    // at mem - 12, [ebx+ecx*4] is mem - 12 + 12. With EDI at mem + 8, [edi+ecx*8-0x20] is mem + 8
    // + 24 - 32. Changing one register here breaks the rows that use it.
    greg_t *g = uc.uc_mcontext.gregs;
    u32 m = (u32)(uintptr_t)mem;
    g[REG_EAX] = (greg_t)m;
    g[REG_ECX] = 3;
    g[REG_EBX] = (greg_t)(m - 12);
    g[REG_EDX] = (greg_t)(m + 8);
    g[REG_ESP] = (greg_t)m;
    g[REG_EBP] = (greg_t)(m + 0x100);
    g[REG_ESI] = (greg_t)(m - 0x1000);
    g[REG_EDI] = (greg_t)(m + 8);
    // The interrupt flag and the bit that is set in EFLAGS at all times. The compare flags and the
    // trap flag start clear, so one that appears later was set by a handler.
    g[REG_EFL] = 0x202;
    g[REG_EIP] = (greg_t)(uintptr_t)code;
  }
  // Overwrites from the start and leaves the NOPs behind it. There is no bound check, so `n` must
  // not exceed the buffer; the longest case has 18 bytes.
  void set_code(const u8 *bytes, size_t n) { memcpy(code, bytes, n); }
  greg_t &reg(int r) { return uc.uc_mcontext.gregs[r]; }
  u32 eip() { return (u32)reg(REG_EIP); }
  // A handler's return resumes through the TLS leave path, which this
  // frame, never returned from a signal, takes back.
  void left() { pc_signal_leave_undo_for_tests(&uc); }
  // Addresses are 32-bit here, as the saved EIP is. code_at(0) means the instruction will run
  // again, and code_at(len) means it was completed by the handler and is skipped.
  u32 code_at(size_t off) { return (u32)(uintptr_t)(code + off); }
};

// Saves and restores the handlers' globals; each test runs as the game
// thread with the frame's code buffer as "the program's own code".
class FpuTrap : public ::testing::Test {
 protected:
  // The handlers emulate for the game thread alone, so the test's own thread id is put in its
  // place. Logging is off and the list of logged sites empty, so no message or suppressed message
  // leaks in from an earlier test. The code range is left to own_code(), since the Frame doesn't
  // exist yet.
  void SetUp() override {
    saved_tid_ = pc_fpu::game_tid;
    saved_lo_ = pc_fpu::code_lo;
    saved_hi_ = pc_fpu::code_hi;
    saved_log_ = pc_fpu::fpu_log;
    saved_fpe_ = pc_fpu::old_fpe;
    saved_segv_ = pc_fpu::old_segv;
    saved_trap_ = pc_fpu::old_trap;
    pc_fpu::game_tid = (long)syscall(SYS_gettid);
    pc_fpu::fpu_log = false;
    pc_fpu::nlogged = 0;
    pc_fpu::step_pending = false;
  }
  // Restores what SetUp saved, also after a failed check. The code range would otherwise point
  // into a Frame that is gone. The trap, step and move counters are not reset, which is why the
  // tests compare them with a value read beforehand.
  void TearDown() override {
    pc_fpu::game_tid = saved_tid_;
    pc_fpu::code_lo = saved_lo_;
    pc_fpu::code_hi = saved_hi_;
    pc_fpu::fpu_log = saved_log_;
    pc_fpu::old_fpe = saved_fpe_;
    pc_fpu::old_segv = saved_segv_;
    pc_fpu::old_trap = saved_trap_;
    pc_fpu::nlogged = 0;
    pc_fpu::step_pending = false;
  }
  // Must be called again for every new Frame, because the range is a pair of pointers into that
  // frame's buffer. Without it the instruction counts as foreign code and is stepped or passed on
  // instead of being emulated.
  static void own_code(Frame &f) {
    pc_fpu::code_lo = f.code;
    pc_fpu::code_hi = f.code + sizeof f.code;
  }

 private:
  long saved_tid_;
  const u8 *saved_lo_, *saved_hi_;
  bool saved_log_;
  struct sigaction saved_fpe_, saved_segv_, saved_trap_;
};

// ---- instructions with an XMM destination -------------------------------

struct SseCase {
  // One instruction with its operands and the complete register expected afterwards. `want` covers
  // all four lanes, so a scalar form that disturbs the upper lanes fails as surely as one with a
  // wrong result.
  const char *name;
  u8 code[12];
  u8 len;
  u8 dreg, sreg;  // sreg kNoReg: memory source (the source value is placed at `mem`)
  // For scalar forms the upper lanes of `dst` and `src` differ (1, 2, 3 against 9, 9, 9). The
  // expected value therefore tells whether the upper lanes were kept or wrongly taken from the
  // source.
  X dst, src;
  X want;
  // The saved control word carries both the pending exception and the rounding mode. Two rows also
  // clear FTZ and DAZ: -1e-20 * 1e-20 must still give -0, so flushing a denormal result doesn't
  // depend on those bits.
  u32 mxcsr;
  s8 patch_at;     // >= 0: a 32-bit displacement = mem + patch_add goes here
  s32 patch_add;
};

constexpr X kLanes123 = {{fb(1), fb(2), fb(3), fb(4)}};

// For singles the operands are widened by the console rules, computed, and narrowed with
// saturation. 0x7FC00000 + 0xFFA00000 is 1.5 * 2^128 - 1.25 * 2^128 = 2^126, or 0x7E800000.
// Likewise 1 + 2^-24 lies halfway between two floats and gives 0x3F800000 to nearest but
// 0x3F800001 when rounding up. A square root uses the magnitude, so -4 gives 2.
static const SseCase kSseCases[] = {
    // Scalar single: low lane is the console result, other lanes kept.
    {"ADDSS overflow", {0xF3, 0x0F, 0x58, 0xC1}, 4, 0, 1, S(fb(3e38f), fb(1), fb(2), fb(3)), S(fb(3e38f), 9, 9, 9), S(kMax, fb(1), fb(2), fb(3)), kOE, -1, 0},
    {"ADDSS negative overflow", {0xF3, 0x0F, 0x58, 0xC1}, 4, 0, 1, S(fb(-3e38f), 1, 2, 3), S(fb(-3e38f), 9, 9, 9), S(kNegMax, 1, 2, 3), kOE, -1, 0},
    {"ADDSS NaN patterns are huge numbers", {0xF3, 0x0F, 0x58, 0xC1}, 4, 0, 1, S(kNaNP, 1, 2, 3), S(0xFFA00000, 9, 9, 9), S(0x7E800000, 1, 2, 3), kIE, -1, 0},
    {"ADDSS denormal operand reads as 0", {0xF3, 0x0F, 0x58, 0xC1}, 4, 0, 1, S(fb(1), 1, 2, 3), S(kDenorm, 9, 9, 9), S(fb(1), 1, 2, 3), kOE, -1, 0},
    {"ADDSS xmm5 into xmm3", {0xF3, 0x0F, 0x58, 0xDD}, 4, 3, 5, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 9, 9, 9), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"ADDSS a register with itself", {0xF3, 0x0F, 0x58, 0xC0}, 4, 0, 0, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 1, 2, 3), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"ADDSS halfway rounds to even", {0xF3, 0x0F, 0x58, 0xC1}, 4, 0, 1, S(fb(1), 1, 2, 3), S(0x33800000, 9, 9, 9), S(0x3F800000, 1, 2, 3), kOE, -1, 0},
    {"ADDSS rounds up in RC up", {0xF3, 0x0F, 0x58, 0xC1}, 4, 0, 1, S(fb(1), 1, 2, 3), S(0x33800000, 9, 9, 9), S(0x3F800001, 1, 2, 3), kOE | kUp, -1, 0},
    {"ADDSS rounds down in RC down", {0xF3, 0x0F, 0x58, 0xC1}, 4, 0, 1, S(fb(-1), 1, 2, 3), S(0xB3800000, 9, 9, 9), S(0xBF800001, 1, 2, 3), kOE | kDown, -1, 0},
    {"ADDSS truncates in RC zero", {0xF3, 0x0F, 0x58, 0xC1}, 4, 0, 1, S(fb(-1), 1, 2, 3), S(0xB3800001, 9, 9, 9), S(0xBF800000, 1, 2, 3), kOE | kZero, -1, 0},
    {"SUBSS inf - inf patterns is +0", {0xF3, 0x0F, 0x5C, 0xC1}, 4, 0, 1, S(kInfP, 1, 2, 3), S(kInfP, 9, 9, 9), S(0, 1, 2, 3), kIE, -1, 0},
    {"SUBSS negative overflow", {0xF3, 0x0F, 0x5C, 0xC1}, 4, 0, 1, S(fb(-3e38f), 1, 2, 3), S(fb(3e38f), 9, 9, 9), S(kNegMax, 1, 2, 3), kOE, -1, 0},
    {"MULSS overflow", {0xF3, 0x0F, 0x59, 0xC1}, 4, 0, 1, S(fb(2e38f), 1, 2, 3), S(fb(2), 9, 9, 9), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"MULSS negative overflow", {0xF3, 0x0F, 0x59, 0xC1}, 4, 0, 1, S(fb(-2e38f), 1, 2, 3), S(fb(2), 9, 9, 9), S(kNegMax, 1, 2, 3), kOE, -1, 0},
    {"MULSS underflow keeps the sign", {0xF3, 0x0F, 0x59, 0xC1}, 4, 0, 1, S(fb(1e-30f), 1, 2, 3), S(fb(-1e-30f), 9, 9, 9), S(0x80000000, 1, 2, 3), kOE, -1, 0},
    {"MULSS denormal result is 0", {0xF3, 0x0F, 0x59, 0xC1}, 4, 0, 1, S(fb(1e-20f), 1, 2, 3), S(fb(1e-20f), 9, 9, 9), S(0, 1, 2, 3), kOE, -1, 0},
    {"MULSS denormal result is 0 without FTZ", {0xF3, 0x0F, 0x59, 0xC1}, 4, 0, 1, S(fb(-1e-20f), 1, 2, 3), S(fb(1e-20f), 9, 9, 9), S(0x80000000, 1, 2, 3), kOE & ~(MXCSR_FTZ | MXCSR_DAZ), -1, 0},
    {"MULSS inf pattern times 0", {0xF3, 0x0F, 0x59, 0xC1}, 4, 0, 1, S(kInfP, 1, 2, 3), S(0, 9, 9, 9), S(0, 1, 2, 3), kIE, -1, 0},
    {"DIVSS 1/0", {0xF3, 0x0F, 0x5E, 0xC1}, 4, 0, 1, S(fb(1), 1, 2, 3), S(0, 9, 9, 9), S(kMax, 1, 2, 3), kZE, -1, 0},
    {"DIVSS -1/0", {0xF3, 0x0F, 0x5E, 0xC1}, 4, 0, 1, S(fb(-1), 1, 2, 3), S(0, 9, 9, 9), S(kNegMax, 1, 2, 3), kZE, -1, 0},
    {"DIVSS 0/0", {0xF3, 0x0F, 0x5E, 0xC1}, 4, 0, 1, S(0, 1, 2, 3), S(0, 9, 9, 9), S(kMax, 1, 2, 3), kIE, -1, 0},
    {"DIVSS 1/-0", {0xF3, 0x0F, 0x5E, 0xC1}, 4, 0, 1, S(fb(1), 1, 2, 3), S(0x80000000, 9, 9, 9), S(kNegMax, 1, 2, 3), kZE, -1, 0},
    {"DIVSS -0/-0", {0xF3, 0x0F, 0x5E, 0xC1}, 4, 0, 1, S(0x80000000, 1, 2, 3), S(0x80000000, 9, 9, 9), S(kMax, 1, 2, 3), kIE, -1, 0},
    {"DIVSS by a denormal is by 0", {0xF3, 0x0F, 0x5E, 0xC1}, 4, 0, 1, S(fb(-2), 1, 2, 3), S(kDenorm, 9, 9, 9), S(kNegMax, 1, 2, 3), kZE, -1, 0},
    {"DIVSS NaN pattern / 2", {0xF3, 0x0F, 0x5E, 0xC1}, 4, 0, 1, S(kNaNP, 1, 2, 3), S(fb(2), 9, 9, 9), S(0x7F400000, 1, 2, 3), kIE, -1, 0},
    {"DIVSS overflow", {0xF3, 0x0F, 0x5E, 0xC1}, 4, 0, 1, S(fb(3e38f), 1, 2, 3), S(fb(0.5f), 9, 9, 9), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"SQRTSS -4 is 2", {0xF3, 0x0F, 0x51, 0xC1}, 4, 0, 1, S(fb(7), 1, 2, 3), S(fb(-4), 9, 9, 9), S(fb(2), 1, 2, 3), kIE, -1, 0},
    {"SQRTSS inf pattern", {0xF3, 0x0F, 0x51, 0xC1}, 4, 0, 1, S(fb(7), 1, 2, 3), S(kInfP, 9, 9, 9), S(0x5F800000, 1, 2, 3), kIE, -1, 0},
    {"SQRTSS -0 is +0", {0xF3, 0x0F, 0x51, 0xC1}, 4, 0, 1, S(fb(7), 1, 2, 3), S(0x80000000, 9, 9, 9), S(0, 1, 2, 3), kIE, -1, 0},
    {"MINSS of -inf pattern", {0xF3, 0x0F, 0x5D, 0xC1}, 4, 0, 1, S(fb(1), 1, 2, 3), S(kNegInfP, 9, 9, 9), S(kNegMax, 1, 2, 3), kIE, -1, 0},
    {"MINSS +0, -0 gives the source", {0xF3, 0x0F, 0x5D, 0xC1}, 4, 0, 1, S(0, 1, 2, 3), S(0x80000000, 9, 9, 9), S(0x80000000, 1, 2, 3), kIE, -1, 0},
    {"MAXSS of NaN pattern", {0xF3, 0x0F, 0x5F, 0xC1}, 4, 0, 1, S(fb(1), 1, 2, 3), S(kNaNP, 9, 9, 9), S(kMax, 1, 2, 3), kIE, -1, 0},
    {"MAXSS -0, +0 gives the source", {0xF3, 0x0F, 0x5F, 0xC1}, 4, 0, 1, S(0x80000000, 1, 2, 3), S(0, 9, 9, 9), S(0, 1, 2, 3), kIE, -1, 0},

    // Packed single: every lane.
    {"ADDPS", {0x0F, 0x58, 0xC1}, 3, 0, 1, S(fb(3e38f), fb(1), kInfP, kDenorm), S(fb(3e38f), fb(2), fb(1), kDenorm), S(kMax, fb(3), kMax, 0), kOE, -1, 0},
    {"SUBPS", {0x0F, 0x5C, 0xC1}, 3, 0, 1, S(kInfP, fb(-3e38f), fb(5), kNegDenorm), S(kInfP, fb(3e38f), fb(1), kDenorm), S(0, kNegMax, fb(4), 0x80000000), kIE, -1, 0},
    {"MULPS", {0x0F, 0x59, 0xC1}, 3, 0, 1, S(fb(2e38f), fb(-2e38f), fb(3), kNaNP), S(fb(2), fb(2), fb(4), fb(0.5f)), S(kMax, kNegMax, fb(12), 0x7F400000), kOE, -1, 0},
    {"DIVPS", {0x0F, 0x5E, 0xC1}, 3, 0, 1, S(fb(1), fb(-1), fb(6), kInfP), S(0, 0, fb(3), kInfP), S(kMax, kNegMax, fb(2), fb(1)), kZE, -1, 0},
    {"SQRTPS", {0x0F, 0x51, 0xC1}, 3, 0, 1, S(9, 9, 9, 9), S(fb(-4), fb(9), 0, 0x80000000), S(fb(2), fb(3), 0, 0), kIE, -1, 0},
    {"MINPS", {0x0F, 0x5D, 0xC1}, 3, 0, 1, S(fb(1), fb(-1), 0, kNaNP), S(kNegInfP, fb(2), 0x80000000, fb(1)), S(kNegMax, fb(-1), 0x80000000, fb(1)), kIE, -1, 0},
    {"MAXPS", {0x0F, 0x5F, 0xC1}, 3, 0, 1, S(fb(1), fb(-1), 0x80000000, fb(2)), S(kNaNP, fb(-2), 0, fb(1)), S(kMax, fb(-1), 0, fb(2)), kIE, -1, 0},
    {"ADDPS from memory", {0x0F, 0x58, 0x00}, 3, 0, kNoReg, S(fb(3e38f), fb(1), kInfP, kDenorm), S(fb(3e38f), fb(2), fb(1), kDenorm), S(kMax, fb(3), kMax, 0), kOE, -1, 0},
    {"DIVPS from [ebx+ecx*4]", {0x0F, 0x5E, 0x3C, 0x8B}, 4, 7, kNoReg, S(fb(1), fb(-1), fb(6), kInfP), S(0, 0, fb(3), kInfP), S(kMax, kNegMax, fb(2), fb(1)), kZE, -1, 0},

    // Scalar and packed double: IEEE double results.
    {"ADDSD overflow is inf", {0xF2, 0x0F, 0x58, 0xC1}, 4, 0, 1, Dd(1e308, 7), Dd(1e308, 9), D(kDInf, dbits(7)), kOE, -1, 0},
    {"SUBSD overflow is -inf", {0xF2, 0x0F, 0x5C, 0xC1}, 4, 0, 1, Dd(-1e308, 7), Dd(1e308, 9), D(kDNegInf, dbits(7)), kOE, -1, 0},
    {"MULSD overflow is inf", {0xF2, 0x0F, 0x59, 0xC1}, 4, 0, 1, Dd(1e200, 7), Dd(1e200, 9), D(kDInf, dbits(7)), kOE, -1, 0},
    {"DIVSD 1/0 is inf", {0xF2, 0x0F, 0x5E, 0xC1}, 4, 0, 1, Dd(1, 7), Dd(0, 9), D(kDInf, dbits(7)), kZE, -1, 0},
    {"DIVSD 0/0 is the default NaN", {0xF2, 0x0F, 0x5E, 0xC1}, 4, 0, 1, Dd(0, 7), Dd(0, 9), D(kDDefaultNaN, dbits(7)), kIE, -1, 0},
    {"SQRTSD -4 is the default NaN", {0xF2, 0x0F, 0x51, 0xC1}, 4, 0, 1, Dd(5, 7), Dd(-4, 9), D(kDDefaultNaN, dbits(7)), kIE, -1, 0},
    {"MINSD with a NaN gives the source", {0xF2, 0x0F, 0x5D, 0xC1}, 4, 0, 1, Dd(kDNaN, 7), Dd(1, 9), Dd(1, 7), kIE, -1, 0},
    {"MAXSD", {0xF2, 0x0F, 0x5F, 0xC1}, 4, 0, 1, Dd(1, 7), Dd(2, 9), Dd(2, 7), kIE, -1, 0},
    {"ADDSD from memory", {0xF2, 0x0F, 0x58, 0x00}, 4, 0, kNoReg, Dd(1e308, 7), Dd(1e308, 9), D(kDInf, dbits(7)), kOE, -1, 0},
    {"DIVPD", {0x66, 0x0F, 0x5E, 0xC1}, 4, 0, 1, Dd(1, -2), Dd(0, 0), D(kDInf, kDNegInf), kZE, -1, 0},
    {"ADDPD", {0x66, 0x0F, 0x58, 0xC1}, 4, 0, 1, Dd(1e308, 1), Dd(1e308, 2), D(kDInf, dbits(3)), kOE, -1, 0},
    {"SQRTPD", {0x66, 0x0F, 0x51, 0xC1}, 4, 0, 1, Dd(1, 1), Dd(-4, 16), D(kDDefaultNaN, dbits(4)), kIE, -1, 0},
    {"MULPD from memory", {0x66, 0x0F, 0x59, 0x00}, 4, 0, kNoReg, Dd(1e200, 3), Dd(1e200, 2), D(kDInf, dbits(6)), kOE, -1, 0},

    // Prefixes: F2/F3 win over 0x66, the last F2/F3 counts.
    {"66 F3 is ADDSS", {0x66, 0xF3, 0x0F, 0x58, 0xC1}, 5, 0, 1, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 9, 9, 9), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"F3 66 is ADDSS", {0xF3, 0x66, 0x0F, 0x58, 0xC1}, 5, 0, 1, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 9, 9, 9), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"F2 F3 is ADDSS", {0xF2, 0xF3, 0x0F, 0x58, 0xC1}, 5, 0, 1, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 9, 9, 9), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"F3 F2 is ADDSD", {0xF3, 0xF2, 0x0F, 0x58, 0xC1}, 5, 0, 1, Dd(1e308, 7), Dd(1e308, 9), D(kDInf, dbits(7)), kOE, -1, 0},

    // Addressing forms, each reaching `mem` (everything around it reads 1.0,
    // which would leave 3e38 unsaturated).
    {"[eax]", {0xF3, 0x0F, 0x58, 0x10}, 4, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"[eax] into xmm7", {0xF3, 0x0F, 0x58, 0x38}, 4, 7, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"[disp32]", {0xF3, 0x0F, 0x58, 0x15, 0, 0, 0, 0}, 8, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, 4, 0},
    {"[ebx+ecx*4]", {0xF3, 0x0F, 0x58, 0x14, 0x8B}, 5, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"[esp] (SIB without index)", {0xF3, 0x0F, 0x58, 0x14, 0x24}, 5, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"[ecx*4+disp32] (SIB without base)", {0xF3, 0x0F, 0x58, 0x14, 0x8D, 0, 0, 0, 0}, 9, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, 5, -12},
    {"[edx-8]", {0xF3, 0x0F, 0x58, 0x52, 0xF8}, 5, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"[esi+0x1000]", {0xF3, 0x0F, 0x58, 0x96, 0x00, 0x10, 0x00, 0x00}, 8, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"[ebp-0x100]", {0xF3, 0x0F, 0x58, 0x95, 0x00, 0xFF, 0xFF, 0xFF}, 8, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"[ebp+ecx*4-0x10c]", {0xF3, 0x0F, 0x58, 0x94, 0x8D, 0xF4, 0xFE, 0xFF, 0xFF}, 9, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"[eax+ecx-3]", {0xF3, 0x0F, 0x58, 0x54, 0x08, 0xFD}, 6, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"[ebx+ecx*2+6]", {0xF3, 0x0F, 0x58, 0x54, 0x4B, 0x06}, 6, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, -1, 0},
    {"[edi+ecx*8-0x20]", {0xF3, 0x0F, 0x58, 0x54, 0xCF, 0xE0}, 6, 2, kNoReg, S(fb(3e38f), 1, 2, 3), S(fb(3e38f), 0, 0, 0), S(kMax, 1, 2, 3), kOE, -1, 0},

    // Conversions.
    {"CVTSS2SD NaN pattern", {0xF3, 0x0F, 0x5A, 0xC1}, 4, 0, 1, Dd(5, 7), S(kNaNP, 9, 9, 9), D(0x47F8000000000000ull, dbits(7)), kIE, -1, 0},
    {"CVTSS2SD -inf pattern", {0xF3, 0x0F, 0x5A, 0xC1}, 4, 0, 1, Dd(5, 7), S(kNegInfP, 9, 9, 9), D(0xC7F0000000000000ull, dbits(7)), kIE, -1, 0},
    {"CVTSS2SD negative denormal is -0", {0xF3, 0x0F, 0x5A, 0xC1}, 4, 0, 1, Dd(5, 7), S(kNegDenorm, 9, 9, 9), D(0x8000000000000000ull, dbits(7)), kIE, -1, 0},
    {"CVTSS2SD from memory", {0xF3, 0x0F, 0x5A, 0x00}, 4, 0, kNoReg, Dd(5, 7), S(kInfP, 9, 9, 9), D(0x47F0000000000000ull, dbits(7)), kIE, -1, 0},
    {"CVTSD2SS overflow", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(1e39, 9), S(kMax, fb(2), fb(3), fb(4)), kOE, -1, 0},
    {"CVTSD2SS negative overflow", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(-1e39, 9), S(kNegMax, fb(2), fb(3), fb(4)), kOE, -1, 0},
    {"CVTSD2SS just above the float range", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(3.4028235e38, 9), S(kMax, fb(2), fb(3), fb(4)), kOE | kZero, -1, 0},
    {"CVTSD2SS the largest float", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(3.4028234663852886e38, 9), S(kMax, fb(2), fb(3), fb(4)), kOE, -1, 0},
    {"CVTSD2SS underflow", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(1e-50, 9), S(0, fb(2), fb(3), fb(4)), kOE, -1, 0},
    {"CVTSD2SS negative underflow", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(-1e-50, 9), S(0x80000000, fb(2), fb(3), fb(4)), kOE, -1, 0},
    {"CVTSD2SS denormal range is 0", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(1e-40, 9), S(0, fb(2), fb(3), fb(4)), kOE, -1, 0},
    {"CVTSD2SS denormal range without FTZ", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(-1e-40, 9), S(0x80000000, fb(2), fb(3), fb(4)), kOE & ~(MXCSR_FTZ | MXCSR_DAZ), -1, 0},
    {"CVTSD2SS NaN", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(kDNaN, 9), S(kMax, fb(2), fb(3), fb(4)), kIE, -1, 0},
    {"CVTSD2SS negative NaN", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(kDNegNaN, 9), S(kNegMax, fb(2), fb(3), fb(4)), kIE, -1, 0},
    {"CVTSD2SS inf", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, D(kDInf, 0), S(kMax, fb(2), fb(3), fb(4)), kOE, -1, 0},
    {"CVTSD2SS halfway, RC nearest", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(1.0 + 0x1p-24, 9), S(0x3F800000, fb(2), fb(3), fb(4)), kOE, -1, 0},
    {"CVTSD2SS halfway, RC up", {0xF2, 0x0F, 0x5A, 0xC1}, 4, 0, 1, kLanes123, Dd(1.0 + 0x1p-24, 9), S(0x3F800001, fb(2), fb(3), fb(4)), kOE | kUp, -1, 0},
    {"CVTPD2PS", {0x66, 0x0F, 0x5A, 0xC1}, 4, 0, 1, S(9, 9, 9, 9), Dd(1e39, -1), S(kMax, fb(-1), 0, 0), kOE, -1, 0},
    {"CVTPD2PS from memory", {0x66, 0x0F, 0x5A, 0x00}, 4, 0, kNoReg, S(9, 9, 9, 9), Dd(-1e-50, kDNaN), S(0x80000000, kMax, 0, 0), kIE, -1, 0},
    {"CVTPS2PD", {0x0F, 0x5A, 0xC1}, 3, 0, 1, S(9, 9, 9, 9), S(kInfP, kDenorm, 9, 9), D(0x47F0000000000000ull, 0), kIE, -1, 0},
    {"CVTTPS2DQ saturates", {0xF3, 0x0F, 0x5B, 0xC1}, 4, 0, 1, S(9, 9, 9, 9), S(fb(3e9f), fb(-3e9f), kDenorm, fb(2.7f)), S(0x7FFFFFFF, 0x80000000, 0, 2), kIE, -1, 0},
    {"CVTTPS2DQ NaN patterns", {0xF3, 0x0F, 0x5B, 0xC1}, 4, 0, 1, S(9, 9, 9, 9), S(kNaNP, kNegNaNP, fb(-2.7f), fb(2147483520.0f)), S(0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 2147483520u), kIE, -1, 0},
    {"CVTPS2DQ RC nearest", {0x66, 0x0F, 0x5B, 0xC1}, 4, 0, 1, S(9, 9, 9, 9), S(fb(2.5f), fb(3.5f), fb(-2.5f), fb(-0.5f)), S(2, 4, 0xFFFFFFFE, 0), kIE, -1, 0},
    {"CVTPS2DQ RC down", {0x66, 0x0F, 0x5B, 0xC1}, 4, 0, 1, S(9, 9, 9, 9), S(fb(2.5f), fb(3.5f), fb(-2.5f), fb(-0.5f)), S(2, 3, 0xFFFFFFFD, 0xFFFFFFFF), kIE | kDown, -1, 0},
    {"CVTPS2DQ from memory", {0x66, 0x0F, 0x5B, 0x00}, 4, 0, kNoReg, S(9, 9, 9, 9), S(fb(3e9f), fb(1.5f), 0, fb(-1.5f)), S(0x7FFFFFFF, 2, 0, 0xFFFFFFFE), kIE, -1, 0},

    // Compares: all ones when the predicate holds, on converted singles.
    {"CMPSS EQ", {0xF3, 0x0F, 0xC2, 0xC1, 0}, 5, 0, 1, S(fb(1), 1, 2, 3), S(fb(2), 9, 9, 9), S(0, 1, 2, 3), kIE, -1, 0},
    {"CMPSS LT", {0xF3, 0x0F, 0xC2, 0xC1, 1}, 5, 0, 1, S(fb(1), 1, 2, 3), S(fb(2), 9, 9, 9), S(kOnes, 1, 2, 3), kIE, -1, 0},
    {"CMPSS LE", {0xF3, 0x0F, 0xC2, 0xC1, 2}, 5, 0, 1, S(fb(1), 1, 2, 3), S(fb(2), 9, 9, 9), S(kOnes, 1, 2, 3), kIE, -1, 0},
    {"CMPSS UNORD", {0xF3, 0x0F, 0xC2, 0xC1, 3}, 5, 0, 1, S(fb(1), 1, 2, 3), S(fb(2), 9, 9, 9), S(0, 1, 2, 3), kIE, -1, 0},
    {"CMPSS NEQ", {0xF3, 0x0F, 0xC2, 0xC1, 4}, 5, 0, 1, S(fb(1), 1, 2, 3), S(fb(2), 9, 9, 9), S(kOnes, 1, 2, 3), kIE, -1, 0},
    {"CMPSS NLT", {0xF3, 0x0F, 0xC2, 0xC1, 5}, 5, 0, 1, S(fb(1), 1, 2, 3), S(fb(2), 9, 9, 9), S(0, 1, 2, 3), kIE, -1, 0},
    {"CMPSS NLE", {0xF3, 0x0F, 0xC2, 0xC1, 6}, 5, 0, 1, S(fb(1), 1, 2, 3), S(fb(2), 9, 9, 9), S(0, 1, 2, 3), kIE, -1, 0},
    {"CMPSS ORD", {0xF3, 0x0F, 0xC2, 0xC1, 7}, 5, 0, 1, S(fb(1), 1, 2, 3), S(fb(2), 9, 9, 9), S(kOnes, 1, 2, 3), kIE, -1, 0},
    {"CMPSS immediate 9 is LT", {0xF3, 0x0F, 0xC2, 0xC1, 9}, 5, 0, 1, S(fb(1), 1, 2, 3), S(fb(2), 9, 9, 9), S(kOnes, 1, 2, 3), kIE, -1, 0},
    {"CMPSS NaN patterns are ordered and equal", {0xF3, 0x0F, 0xC2, 0xC1, 0}, 5, 0, 1, S(kNaNP, 1, 2, 3), S(kNaNP, 9, 9, 9), S(kOnes, 1, 2, 3), kIE, -1, 0},
    {"CMPSS NaN pattern is not UNORD", {0xF3, 0x0F, 0xC2, 0xC1, 3}, 5, 0, 1, S(kNaNP, 1, 2, 3), S(fb(1), 9, 9, 9), S(0, 1, 2, 3), kIE, -1, 0},
    {"CMPSS denormal equals 0", {0xF3, 0x0F, 0xC2, 0xC1, 0}, 5, 0, 1, S(kDenorm, 1, 2, 3), S(0x80000000, 9, 9, 9), S(kOnes, 1, 2, 3), kIE, -1, 0},
    {"CMPSS LT from memory", {0xF3, 0x0F, 0xC2, 0x00, 1}, 5, 0, kNoReg, S(fb(1), 1, 2, 3), S(kInfP, 9, 9, 9), S(kOnes, 1, 2, 3), kIE, -1, 0},
    {"CMPPS LE", {0x0F, 0xC2, 0xC1, 2}, 4, 0, 1, S(fb(1), fb(2), kNaNP, kDenorm), S(fb(2), fb(1), kInfP, 0x80000000), S(kOnes, 0, 0, kOnes), kIE, -1, 0},
    {"CMPSD UNORD", {0xF2, 0x0F, 0xC2, 0xC1, 3}, 5, 0, 1, Dd(kDNaN, 7), Dd(1, 9), D(~0ull, dbits(7)), kIE, -1, 0},
    {"CMPSD EQ of NaNs is false", {0xF2, 0x0F, 0xC2, 0xC1, 0}, 5, 0, 1, Dd(kDNaN, 7), Dd(kDNaN, 9), D(0, dbits(7)), kIE, -1, 0},
    {"CMPPD NEQ", {0x66, 0x0F, 0xC2, 0xC1, 4}, 5, 0, 1, Dd(kDNaN, 1), Dd(1, 1), D(~0ull, 0), kIE, -1, 0},
    {"CMPPD NLE from memory", {0x66, 0x0F, 0xC2, 0x00, 6}, 5, 0, kNoReg, Dd(2, 1), Dd(1, kDNaN), D(~0ull, ~0ull), kIE, -1, 0},
};

// Each row gets a fresh frame, one direct call of the SIGFPE handler, and then a check of
// everything the handler could have touched: the destination, the other registers, the control
// word, the flags and the counters.
TEST_F(FpuTrap, XmmDestinationForms) {
  for (const SseCase &c : kSseCases) {
    SCOPED_TRACE(c.name);
    Frame f;
    f.set_code(c.code, c.len);
    // A disp32 operand is an absolute address, known only once the frame exists, so it is written
    // into the copied code here. For [ecx*4+disp32] the addend is -12: ECX is 3, and 12 + mem - 12
    // is `mem`.
    if (c.patch_at >= 0) {
      u32 disp = (u32)(uintptr_t)f.mem + (u32)c.patch_add;
      memcpy(f.code + c.patch_at, &disp, 4);
    }
    own_code(f);
    f.fp.mxcsr = c.mxcsr;
    // The destination is loaded before the source. When both are the same register the second copy
    // wins, so such a row must give `dst` and `src` the same value.
    memcpy(f.fp.xmm[c.dreg], c.dst.v, 16);
    if (c.sreg != kNoReg) memcpy(f.fp.xmm[c.sreg], c.src.v, 16);
    // The source goes to memory for register forms too, which they ignore. All 16 bytes are
    // placed, so a scalar load that reads more than its own lane picks up the marker values.
    memcpy(f.mem, c.src.v, 16);
    // Taken after the operands are in place, so any difference found later comes from the handler.
    pc_fpstate32 before = f.fp;
    greg_t gbefore[NGREG];
    memcpy(gbefore, f.uc.uc_mcontext.gregs, sizeof gbefore);
    unsigned long traps = pc_fpu_trap_count();

    // The comma joins the call with left(), which must follow each return of a handler. The return
    // prepares a resume through the TLS leave path, and here no signal return ever takes it.
    pc_fpu::fpe_handler(SIGFPE, &f.si, &f.uc), f.left();

    EXPECT_EQ(f.eip(), f.code_at(c.len)) << "resume address";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.fp.xmm[c.dreg][i], c.want.v[i]) << std::hex << "lane " << i;
    // The source register is among those compared, which catches an emulation that writes its
    // result to the wrong operand.
    for (int r = 0; r < 8; ++r)
      if (r != c.dreg) {
        EXPECT_EQ(memcmp(f.fp.xmm[r], before.xmm[r], 16), 0) << "xmm" << r << " changed";
      }
    // The sticky exception flags must be gone, or the next SSE instruction could leave a stale
    // exception for the handler to find. The masks and the rounding mode have to survive as they
    // were.
    EXPECT_EQ(f.fp.mxcsr, c.mxcsr & ~MXCSR_FLAGS) << std::hex;
    EXPECT_EQ(f.reg(REG_EFL), gbefore[REG_EFL]);
    EXPECT_EQ(f.uc.uc_mcontext.gregs[REG_EAX], gbefore[REG_EAX]);
    // An emulated instruction needs no single step. A step left pending would make the handler
    // claim the next SIGTRAP as its own.
    EXPECT_FALSE(pc_fpu::step_pending);
    EXPECT_EQ(pc_fpu_trap_count(), traps + 1);
  }
}

// ---- conversions to a general register ----------------------------------

const int kGregOrder[8] = {REG_EAX, REG_ECX, REG_EDX, REG_EBX, REG_ESP, REG_EBP, REG_ESI, REG_EDI};

// One conversion from a float or double to a 32-bit integer register. There is no field for a
// memory source: the value is placed in both xmm1 and `mem`, and the ModRM byte in `code` selects
// one of them.
struct GprCase {
  const char *name;
  u8 code[8];
  u8 len;
  int dest;  // register number in encoding order
  X src;     // in xmm1 and at `mem`
  u32 mxcsr;
  u32 want;
};

// Out-of-range values saturate by sign, where plain SSE would give 0x80000000 for both directions:
// 3e9 becomes 0x7FFFFFFF and -3e9 becomes 0x80000000. A negative NaN pattern in a single is a huge
// negative number and goes to the bottom, while a true double NaN gives 0x7FFFFFFF even with its
// sign set.
static const GprCase kGprCases[] = {
    {"CVTTSS2SI 3e9", {0xF3, 0x0F, 0x2C, 0xC1}, 4, 0, S(fb(3e9f), 0, 0, 0), kIE, 0x7FFFFFFF},
    {"CVTTSS2SI -3e9", {0xF3, 0x0F, 0x2C, 0xC1}, 4, 0, S(fb(-3e9f), 0, 0, 0), kIE, 0x80000000},
    {"CVTTSS2SI NaN pattern", {0xF3, 0x0F, 0x2C, 0xC1}, 4, 0, S(kNaNP, 0, 0, 0), kIE, 0x7FFFFFFF},
    {"CVTTSS2SI negative NaN pattern", {0xF3, 0x0F, 0x2C, 0xC1}, 4, 0, S(kNegNaNP, 0, 0, 0), kIE, 0x80000000},
    {"CVTTSS2SI truncates", {0xF3, 0x0F, 0x2C, 0xC1}, 4, 0, S(fb(-2.9f), 0, 0, 0), kIE, 0xFFFFFFFE},
    {"CVTTSS2SI denormal", {0xF3, 0x0F, 0x2C, 0xC1}, 4, 0, S(kNegDenorm, 0, 0, 0), kIE, 0},
    {"CVTSS2SI to edx, RC nearest", {0xF3, 0x0F, 0x2D, 0xD1}, 4, 2, S(fb(2.5f), 0, 0, 0), kIE, 2},
    {"CVTSS2SI to edx, RC nearest odd", {0xF3, 0x0F, 0x2D, 0xD1}, 4, 2, S(fb(3.5f), 0, 0, 0), kIE, 4},
    {"CVTSS2SI RC down", {0xF3, 0x0F, 0x2D, 0xD1}, 4, 2, S(fb(-2.5f), 0, 0, 0), kIE | kDown, 0xFFFFFFFD},
    {"CVTSS2SI RC up", {0xF3, 0x0F, 0x2D, 0xD1}, 4, 2, S(fb(2.1f), 0, 0, 0), kIE | kUp, 3},
    {"CVTSS2SI RC zero", {0xF3, 0x0F, 0x2D, 0xD1}, 4, 2, S(fb(-2.9f), 0, 0, 0), kIE | kZero, 0xFFFFFFFE},
    {"CVTTSS2SI from [eax] to eax", {0xF3, 0x0F, 0x2C, 0x00}, 4, 0, S(fb(3e9f), 0, 0, 0), kIE, 0x7FFFFFFF},
    {"CVTTSS2SI from [ebx+ecx*4] to edi", {0xF3, 0x0F, 0x2C, 0x3C, 0x8B}, 5, 7, S(fb(-3e9f), 0, 0, 0), kIE, 0x80000000},
    {"CVTTSD2SI 2147483647", {0xF2, 0x0F, 0x2C, 0xC1}, 4, 0, Dd(2147483647.0, 0), kIE, 0x7FFFFFFF},
    {"CVTTSD2SI 2147483646.9", {0xF2, 0x0F, 0x2C, 0xC1}, 4, 0, Dd(2147483646.9, 0), kIE, 0x7FFFFFFE},
    {"CVTTSD2SI -2^31", {0xF2, 0x0F, 0x2C, 0xC1}, 4, 0, Dd(-2147483648.0, 0), kIE, 0x80000000},
    {"CVTTSD2SI -2147483647.9", {0xF2, 0x0F, 0x2C, 0xC1}, 4, 0, Dd(-2147483647.9, 0), kIE, 0x80000001},
    {"CVTTSD2SI NaN", {0xF2, 0x0F, 0x2C, 0xC1}, 4, 0, Dd(kDNegNaN, 0), kIE, 0x7FFFFFFF},
    {"CVTTSD2SI 1e300", {0xF2, 0x0F, 0x2C, 0xC1}, 4, 0, Dd(1e300, 0), kIE, 0x7FFFFFFF},
    {"CVTTSD2SI -inf", {0xF2, 0x0F, 0x2C, 0xC1}, 4, 0, D(kDNegInf, 0), kIE, 0x80000000},
    {"CVTSD2SI to ebp, RC nearest", {0xF2, 0x0F, 0x2D, 0xE9}, 4, 5, Dd(-1.5, 0), kIE, 0xFFFFFFFE},
    {"CVTSD2SI rounds up to the top", {0xF2, 0x0F, 0x2D, 0xE9}, 4, 5, Dd(2147483646.6, 0), kIE, 0x7FFFFFFF},
    {"CVTSD2SI from [eax] to esp", {0xF2, 0x0F, 0x2D, 0x20}, 4, 4, Dd(2.5, 0), kIE, 2},
};

// The destination number is in instruction encoding order (0 is EAX, 4 is ESP), which differs from
// the order of the saved context, so it is translated through kGregOrder. The ESP and EBP rows
// would expose a handler that used the number as a direct index.
TEST_F(FpuTrap, GeneralRegisterDestinationForms) {
  for (const GprCase &c : kGprCases) {
    SCOPED_TRACE(c.name);
    Frame f;
    f.set_code(c.code, c.len);
    own_code(f);
    f.fp.mxcsr = c.mxcsr;
    memcpy(f.fp.xmm[1], c.src.v, 16);
    memcpy(f.mem, c.src.v, 16);
    pc_fpstate32 before = f.fp;
    greg_t gbefore[NGREG];
    memcpy(gbefore, f.uc.uc_mcontext.gregs, sizeof gbefore);

    pc_fpu::fpe_handler(SIGFPE, &f.si, &f.uc), f.left();

    EXPECT_EQ(f.eip(), f.code_at(c.len));
    EXPECT_EQ((u32)f.reg(kGregOrder[c.dest]), c.want) << std::hex;
    // The registers used for addressing are checked as well. In the row that loads from [eax] into
    // EAX the address register is also the destination, so the address has to be worked out before
    // the result is stored.
    for (int r = 0; r < 8; ++r)
      if (r != c.dest) {
        EXPECT_EQ(f.reg(kGregOrder[r]), gbefore[kGregOrder[r]]) << "register " << r;
      }
    // The XMM registers are sources here, so the whole set must come back unchanged.
    EXPECT_EQ(memcmp(f.fp.xmm, before.xmm, sizeof f.fp.xmm), 0);
    EXPECT_EQ(f.fp.mxcsr, c.mxcsr & ~MXCSR_FLAGS);
  }
}

// ---- compares into EFLAGS -----------------------------------------------

struct FlagCase {
  // One compare of `a` with `b`, in that order: CF means `a` is less, ZF means equal, and no flag
  // means greater. ZF, PF and CF together mean unordered.
  const char *name;
  u8 code[8];
  u8 len;
  X a, b;  // xmm0; xmm1 and `mem`
  u32 want;  // of OF SF ZF AF PF CF
};

// Singles have no unordered outcome: the infinity pattern, 2^128, is less than the NaN pattern,
// 1.5 * 2^128, and sets CF alone. Doubles follow IEEE, so the same compare with a real NaN sets
// ZF, PF and CF.
static const FlagCase kFlagCases[] = {
    {"COMISS NaN pattern > 1", {0x0F, 0x2F, 0xC1}, 3, S(0x7FC00001, 0, 0, 0), S(fb(1), 0, 0, 0), 0},
    {"UCOMISS equal", {0x0F, 0x2E, 0xC1}, 3, S(fb(1), 0, 0, 0), S(fb(1), 0, 0, 0), EFLAGS_ZF},
    {"UCOMISS greater", {0x0F, 0x2E, 0xC1}, 3, S(fb(2), 0, 0, 0), S(fb(1), 0, 0, 0), 0},
    {"UCOMISS less", {0x0F, 0x2E, 0xC1}, 3, S(fb(1), 0, 0, 0), S(fb(2), 0, 0, 0), EFLAGS_CF},
    {"UCOMISS -0 = +0", {0x0F, 0x2E, 0xC1}, 3, S(0x80000000, 0, 0, 0), S(0, 0, 0, 0), EFLAGS_ZF},
    {"UCOMISS denormal = 0", {0x0F, 0x2E, 0xC1}, 3, S(kDenorm, 0, 0, 0), S(0, 0, 0, 0), EFLAGS_ZF},
    {"COMISS inf pattern < NaN pattern", {0x0F, 0x2F, 0xC1}, 3, S(kInfP, 0, 0, 0), S(kNaNP, 0, 0, 0), EFLAGS_CF},
    {"UCOMISS from memory", {0x0F, 0x2E, 0x00}, 3, S(fb(1), 0, 0, 0), S(fb(2), 0, 0, 0), EFLAGS_CF},
    {"COMISD NaN is unordered", {0x66, 0x0F, 0x2F, 0xC1}, 4, Dd(kDNaN, 0), Dd(1, 0), EFLAGS_ZF | EFLAGS_PF | EFLAGS_CF},
    {"UCOMISD less", {0x66, 0x0F, 0x2E, 0xC1}, 4, Dd(1, 0), Dd(2, 0), EFLAGS_CF},
    {"UCOMISD equal", {0x66, 0x0F, 0x2E, 0xC1}, 4, Dd(2, 0), Dd(2, 0), EFLAGS_ZF},
    {"COMISD from memory", {0x66, 0x0F, 0x2F, 0x00}, 4, Dd(3, 0), Dd(2, 0), 0},
};

// Starts from flags that are all set, because a handler that merely ORs in its result would pass
// from a clear start. For "UCOMISS greater" all six must be cleared, leaving 0x202.
TEST_F(FpuTrap, ComparesSetOnlyTheirFlags) {
  for (const FlagCase &c : kFlagCases) {
    SCOPED_TRACE(c.name);
    Frame f;
    f.set_code(c.code, c.len);
    own_code(f);
    f.fp.mxcsr = kIE;
    memcpy(f.fp.xmm[0], c.a.v, 16);
    memcpy(f.fp.xmm[1], c.b.v, 16);
    memcpy(f.mem, c.b.v, 16);
    // Every compare flag set beforehand, with IF and bit 1 that must stay.
    f.reg(REG_EFL) = (greg_t)(0x202 | EFLAGS_COMPARE);

    pc_fpu::fpe_handler(SIGFPE, &f.si, &f.uc), f.left();

    EXPECT_EQ(f.eip(), f.code_at(c.len));
    EXPECT_EQ((u32)f.reg(REG_EFL), 0x202u | c.want) << std::hex;
    EXPECT_EQ(f.fp.mxcsr, (u32)MXCSR_GAME);
  }
}

// ---- what is not emulated: one IEEE single step --------------------------

struct StepCase {
  // An instruction the handler doesn't compute itself, or one at an address it doesn't own. Both
  // take the same route: run the instruction again with the traps masked, for one step.
  const char *name;
  u8 code[20];
  u8 len;
  bool outside;  // the instruction lies outside the program's code
};

// Some rows sit right beside emulated forms, such as 0F 5B without a prefix next to the prefixed
// conversions. Prefixes that don't belong, as F3 before UCOMISS, also count as unknown. The prefix
// row has 18 bytes, beyond the 15 an x86 instruction may have, so prefix scanning has to stop.
static const StepCase kStepCases[] = {
    {"CVTDQ2PS (0F 5B without prefix)", {0x0F, 0x5B, 0xC1}, 3, false},
    {"CVTDQ2PD (F3 0F E6)", {0xF3, 0x0F, 0xE6, 0xC1}, 4, false},
    {"UCOMISS with F3", {0xF3, 0x0F, 0x2E, 0xC1}, 4, false},
    {"COMISS with F2", {0xF2, 0x0F, 0x2F, 0xC1}, 4, false},
    {"CVTTPS2PI (MMX)", {0x0F, 0x2C, 0xC1}, 3, false},
    {"CVTPD2PI (MMX)", {0x66, 0x0F, 0x2D, 0xC1}, 4, false},
    {"0F 5B with F2", {0xF2, 0x0F, 0x5B, 0xC1}, 4, false},
    {"x87 FADD (no 0F escape)", {0xD8, 0xC1}, 2, false},
    {"segment prefix", {0x64, 0xF3, 0x0F, 0x58, 0xC1}, 5, false},
    {"VEX-encoded VADDSS", {0xC5, 0xFA, 0x58, 0xC1}, 4, false},
    {"three-byte escape", {0x66, 0x0F, 0x3A, 0x0A, 0xC1, 0x00}, 6, false},
    {"too many prefixes", {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0xF3, 0x0F, 0x58, 0xC1}, 18, false},
    {"ADDSS outside the program's code", {0xF3, 0x0F, 0x58, 0xC1}, 4, true},
};

// Follows one step through both handlers on a single frame. The SIGFPE handler masks the traps and
// sets the trap flag, and the SIGTRAP handler undoes both. The second half depends on the state
// the first leaves behind.
TEST_F(FpuTrap, UnhandledFormsAreSingleSteppedOnce) {
  pc_fpu::fpu_log = true;
  for (const StepCase &c : kStepCases) {
    SCOPED_TRACE(c.name);
    // Frames of successive rows can land at the same stack address. The site would then count as
    // already logged and the expected line would be missing.
    pc_fpu::nlogged = 0;
    Frame f;
    f.set_code(c.code, c.len);
    if (c.outside) {
      // Moves the program's range to the 32 bytes right behind the buffer, so the same ADDSS that
      // is emulated elsewhere is now foreign code.
      pc_fpu::code_lo = f.code + sizeof f.code;
      pc_fpu::code_hi = f.code + 2 * sizeof f.code;
    } else {
      own_code(f);
    }
    // Operands whose sum overflows: had the ADDSS row been emulated, xmm0 would hold kMax and the
    // later comparison with the snapshot would fail.
    memcpy(f.fp.xmm[0], S(fb(3e38f), 1, 2, 3).v, 16);
    memcpy(f.fp.xmm[1], S(fb(3e38f), 1, 2, 3).v, 16);
    pc_fpstate32 before = f.fp;
    unsigned long steps = pc_fpu::fpu_steps;

    zt::StderrCapture cap;
    pc_fpu::fpe_handler(SIGFPE, &f.si, &f.uc), f.left();
    std::string err = cap.take();

    // The handler must leave EIP alone, since it has computed nothing and the processor is to
    // execute the instruction itself.
    EXPECT_EQ(f.eip(), f.code_at(0)) << "the instruction runs again";
    EXPECT_EQ((u32)f.reg(REG_EFL), 0x202u | EFLAGS_TF);
    // The masks keep the repeated instruction from trapping again on the same exception, which
    // would loop. Clearing the old flags at the same time means that flags seen after the step
    // belong to that step.
    EXPECT_EQ(f.fp.mxcsr, (kOE & ~MXCSR_CLEAR_TRAPS) | MXCSR_TRAP_MASKS) << std::hex << "flags cleared, traps masked";
    EXPECT_EQ(memcmp(f.fp.xmm, before.xmm, sizeof f.fp.xmm), 0);
    EXPECT_TRUE(pc_fpu::step_pending);
    EXPECT_EQ(pc_fpu::fpu_steps, steps + 1);
    char line[96];
    // The count is read after the handler ran and already includes this trap, so it matches the
    // number in the message.
    snprintf(line, sizeof line, "[pc] fpu: IEEE single step at %#x (trap %lu)\n", f.code_at(0), pc_fpu_trap_count());
    EXPECT_EQ(err, line);

    // The step's SIGTRAP: traps back on, trap flag off.
    f.fp.mxcsr |= 0x20;  // the stepped instruction left PE behind
    // The trap flag must go, or every following instruction would raise SIGTRAP. MXCSR must return
    // to exactly MXCSR_GAME, without the precision flag from the step, so that the next overflow
    // traps again.
    pc_fpu::trap_handler(SIGTRAP, &f.si, &f.uc), f.left();
    EXPECT_EQ((u32)f.reg(REG_EFL), 0x202u);
    EXPECT_EQ(f.fp.mxcsr, (u32)MXCSR_GAME) << std::hex;
    EXPECT_FALSE(pc_fpu::step_pending);
  }
}

// A thread other than the game thread gets neither emulation nor a step. Its traps are masked in
// the saved context and the same instruction runs again with IEEE results, with no later SIGTRAP
// to switch them back on.
TEST_F(FpuTrap, OtherThreadMasksItsTrapsForGood) {
  pc_fpu::fpu_log = true;
  // No thread has the id -1, so the calling thread can't be taken for the game thread.
  pc_fpu::game_tid = -1;
  Frame f;
  static const u8 addss[] = {0xF3, 0x0F, 0x58, 0xC1};
  f.set_code(addss, sizeof addss);
  own_code(f);
  memcpy(f.fp.xmm[0], S(fb(3e38f), 1, 2, 3).v, 16);
  // A masked precision flag is pending beside the overflow, to show that all flags are cleared and
  // not just the one that trapped. 0x9968 goes in and 0x9FC0 comes out: the six mask bits, 0x1F80,
  // with FTZ and DAZ, 0x8040.
  f.fp.mxcsr = MXCSR_GAME | 0x08 | 0x20;
  unsigned long traps = pc_fpu_trap_count();

  zt::StderrCapture cap;
  pc_fpu::fpe_handler(SIGFPE, &f.si, &f.uc), f.left();
  std::string err = cap.take();

  EXPECT_EQ(f.fp.mxcsr, 0x9FC0u) << std::hex;  // FTZ DAZ kept, all six masked, flags clear
  EXPECT_EQ(f.eip(), f.code_at(0));
  EXPECT_EQ((u32)f.reg(REG_EFL), 0x202u);
  EXPECT_EQ(f.fp.xmm[0][0], fb(3e38f));
  EXPECT_FALSE(pc_fpu::step_pending);
  EXPECT_EQ(pc_fpu_trap_count(), traps + 1);
  EXPECT_NE(err.find("[pc] fpu: other thread masked at "), std::string::npos) << err;
}

// Three traps at one address must yield a single line. A hot instruction in the program would
// otherwise flood standard error.
TEST_F(FpuTrap, LogNamesEachSiteOnce) {
  pc_fpu::fpu_log = true;
  Frame f;
  static const u8 addss[] = {0xF3, 0x0F, 0x58, 0xC1};
  f.set_code(addss, sizeof addss);
  own_code(f);
  zt::StderrCapture cap;
  for (int i = 0; i < 3; ++i) {
    // The previous round moved EIP past the instruction and cleared the pending flag. Without
    // putting both back, the next call would decode the NOPs or pass the signal on.
    f.reg(REG_EIP) = (greg_t)f.code_at(0);
    f.fp.mxcsr = kOE;
    pc_fpu::fpe_handler(SIGFPE, &f.si, &f.uc), f.left();
  }
  std::string err = cap.take();
  char line[96];
  // The line belongs to the first of the three traps, so two are taken off the final count.
  snprintf(line, sizeof line, "[pc] fpu: PS2 result at %#x (trap %lu)\n", f.code_at(0), pc_fpu_trap_count() - 2);
  EXPECT_EQ(err, line);
}

// Fills the table of known sites by hand, with addresses from 0x100 upwards, and calls log_site()
// directly. A full table must neither lose new reports nor grow past its end.
TEST_F(FpuTrap, LogKeepsReportingOnceItsListIsFull) {
  pc_fpu::fpu_log = true;
  pc_fpu::nlogged = pc_fpu::kMaxLogged;
  for (int i = 0; i < pc_fpu::kMaxLogged; ++i) pc_fpu::logged[i] = 0x100 + (u32)i;
  zt::StderrCapture cap;
  pc_fpu::log_site(0x9000, "PS2 result");
  pc_fpu::log_site(0x9000, "PS2 result");
  pc_fpu::log_site(0x100, "PS2 result");
  std::string err = cap.take();
  char line[96];
  snprintf(line, sizeof line, "[pc] fpu: PS2 result at 0x9000 (trap %lu)\n", pc_fpu_trap_count());
  EXPECT_EQ(err, std::string(line) + line);  // not remembered, so printed twice; 0x100 was known
  // The count has to stay at the limit, because a further entry would be written beyond the array.
  EXPECT_EQ(pc_fpu::nlogged, pc_fpu::kMaxLogged);
}

// SetUp has switched logging off. The resume address is checked too, so the silence can't come
// from the handler having done nothing.
TEST_F(FpuTrap, LogIsSilentWhenOff) {
  Frame f;
  static const u8 addss[] = {0xF3, 0x0F, 0x58, 0xC1};
  f.set_code(addss, sizeof addss);
  own_code(f);
  zt::StderrCapture cap;
  pc_fpu::fpe_handler(SIGFPE, &f.si, &f.uc), f.left();
  EXPECT_EQ(cap.take(), "");
  EXPECT_EQ(f.eip(), f.code_at(4));
}

// ---- unaligned 16-byte moves ---------------------------------------------

struct MoveCase {
  // `load` tells the direction and `xmm` the register that the ModRM byte names. Both are written
  // out by hand, so the test doesn't repeat the decoder's own reading of the bytes.
  const char *name;
  u8 code[8];
  u8 len;
  bool load;
  int xmm;
};

// The three aligned moves in both directions, some with an index or displacement, so that the
// address calculation is used with an unaligned `mem` as well. Their unaligned twins, MOVUPS and
// MOVDQU, are among the cases that must be passed on.
static const MoveCase kMoveCases[] = {
    {"MOVAPS load", {0x0F, 0x28, 0x00}, 3, true, 0},
    {"MOVAPS store", {0x0F, 0x29, 0x08}, 3, false, 1},
    {"MOVAPD load", {0x66, 0x0F, 0x28, 0x10}, 4, true, 2},
    {"MOVAPD store [ebx+ecx*4]", {0x66, 0x0F, 0x29, 0x1C, 0x8B}, 5, false, 3},
    {"MOVDQA load [edx-8]", {0x66, 0x0F, 0x6F, 0x62, 0xF8}, 5, true, 4},
    {"MOVDQA store", {0x66, 0x0F, 0x7F, 0x38}, 4, false, 7},
};

// An aligned 16-byte move on an unaligned address faults. The handler must do the copy itself and
// resume behind the instruction, touching exactly 16 bytes.
TEST_F(FpuTrap, UnalignedMovesComplete) {
  pc_fpu::fpu_log = true;
  for (const MoveCase &c : kMoveCases) {
    SCOPED_TRACE(c.name);
    pc_fpu::nlogged = 0;
    Frame f(256 + 8);  // an address ending in 8
    f.set_code(c.code, c.len);
    own_code(f);
    // A misaligned SSE access raises a general protection fault, which Linux reports as SIGSEGV
    // with this code and not as a page fault. The handler needs the code to tell the two apart.
    f.si.si_code = PC_SI_KERNEL;
    static const u32 in_mem[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    memcpy(f.mem, in_mem, 16);
    pc_fpstate32 before = f.fp;
    u32 arena_before[128];
    memcpy(arena_before, f.arena, sizeof arena_before);
    unsigned long moves = pc_fpu::fpu_unaligned;

    zt::StderrCapture cap;
    pc_fpu::segv_handler(SIGSEGV, &f.si, &f.uc), f.left();
    std::string err = cap.take();

    EXPECT_EQ(f.eip(), f.code_at(c.len));
    if (c.load) {
      EXPECT_EQ(memcmp(f.fp.xmm[c.xmm], in_mem, 16), 0);
    } else {
      EXPECT_EQ(memcmp(f.mem, before.xmm[c.xmm], 16), 0);
      // A store must leave the registers alone; for a load, the register just checked is the one
      // expected to change.
      EXPECT_EQ(memcmp(f.fp.xmm, before.xmm, sizeof f.fp.xmm), 0);
    }
    size_t at = (size_t)(f.mem - (u8 *)f.arena);
    // Applies the expected store to the saved copy of the arena, so that one comparison covers
    // both directions: a load must change nothing, and a store nothing but its 16 bytes.
    if (!c.load) memcpy((u8 *)arena_before + at, before.xmm[c.xmm], 16);
    EXPECT_EQ(memcmp(f.arena, arena_before, sizeof arena_before), 0) << "memory outside the 16 bytes";
    EXPECT_EQ(pc_fpu::fpu_unaligned, moves + 1);
    char line[96];
    // Unaligned moves have a counter of their own and don't add to the trap count, so the number
    // in the line is that of the floating-point traps so far.
    snprintf(line, sizeof line, "[pc] fpu: unaligned 16-byte move at %#x (trap %lu)\n", f.code_at(0), pc_fpu_trap_count());
    EXPECT_EQ(err, line);
  }
}

// ---- faults passed on to the handlers installed before -------------------

int chained_sig;
siginfo_t *chained_info;
void *chained_ctx;
// The three-argument form. Keeping the pointers shows that the original info and context are
// handed on, and not copies, which matters for an earlier handler that edits the context.
void record_action(int sig, siginfo_t *info, void *ctx) {
  chained_sig = sig;
  chained_info = info;
  chained_ctx = ctx;
}
// The one-argument form can't see the info or context, so it stores null for both. That tells a
// call of this handler apart from one of record_action().
void record_handler(int sig) {
  chained_sig = sig;
  chained_info = nullptr;
  chained_ctx = nullptr;
}

// Builds an action as sigaction() would return it for a three-argument handler. The flag matters
// because it decides which member of the handler union is valid and how many arguments are passed.
struct sigaction siginfo_action(void (*fn)(int, siginfo_t *, void *)) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = fn;
  sa.sa_flags = SA_SIGINFO;
  return sa;
}

// A fault that is not for these handlers. Each case departs in some respect from one that would be
// handled, so it isolates a condition the handler must check.
struct PassCase {
  const char *name;
  int sig;
  u8 code[8];
  u8 len;
  // 256 keeps the operand aligned and 264 does not. An aligned MOVAPS that faults anyway must have
  // another cause, so it is passed on.
  int mem_offset;  // eax (and the rest) point here
  int si_code;
  u32 mxcsr;
  int setup;  // 0 none, 1 legacy-only FPU state, 2 no FPU state, 3 outside the code
};

// MXCSR_GAME leaves invalid, divide-by-zero and overflow unmasked. The flags 0x32 (denormal,
// underflow, precision) are therefore all masked and can't have caused the trap, so that SIGFPE
// came from elsewhere.
static const PassCase kPassCases[] = {
    {"SIGFPE without a pending unmasked exception", SIGFPE, {0xF3, 0x0F, 0x58, 0xC1}, 4, 256, 0, MXCSR_GAME, 0},
    {"SIGFPE with only masked flags (DE UE PE)", SIGFPE, {0xF3, 0x0F, 0x58, 0xC1}, 4, 256, 0, MXCSR_GAME | 0x32, 0},
    {"SIGFPE without SSE state", SIGFPE, {0xF3, 0x0F, 0x58, 0xC1}, 4, 256, 0, kOE, 1},
    {"SIGFPE without FPU state", SIGFPE, {0xF3, 0x0F, 0x58, 0xC1}, 4, 256, 0, kOE, 2},
    {"SIGSEGV page fault", SIGSEGV, {0x0F, 0x28, 0x00}, 3, 264, SEGV_MAPERR, kOE, 0},
    {"SIGSEGV aligned MOVAPS", SIGSEGV, {0x0F, 0x28, 0x00}, 3, 256, PC_SI_KERNEL, kOE, 0},
    {"SIGSEGV MOVUPS", SIGSEGV, {0x0F, 0x10, 0x00}, 3, 264, PC_SI_KERNEL, kOE, 0},
    {"SIGSEGV MOVDQU", SIGSEGV, {0xF3, 0x0F, 0x6F, 0x00}, 4, 264, PC_SI_KERNEL, kOE, 0},
    {"SIGSEGV MMX MOVQ", SIGSEGV, {0x0F, 0x6F, 0x00}, 3, 264, PC_SI_KERNEL, kOE, 0},
    {"SIGSEGV MOVAPS register form", SIGSEGV, {0x0F, 0x28, 0xC1}, 3, 264, PC_SI_KERNEL, kOE, 0},
    {"SIGSEGV MOVAPS at a low address", SIGSEGV, {0x0F, 0x28, 0x05, 0x08, 0x00, 0x00, 0x00}, 7, 264, PC_SI_KERNEL, kOE, 0},
    {"SIGSEGV MOVAPS outside the program", SIGSEGV, {0x0F, 0x28, 0x00}, 3, 264, PC_SI_KERNEL, kOE, 3},
    {"SIGSEGV MOVAPS without SSE state", SIGSEGV, {0x0F, 0x28, 0x00}, 3, 264, PC_SI_KERNEL, kOE, 1},
    {"SIGTRAP without a step in progress", SIGTRAP, {0xCC}, 1, 256, TRAP_BRKPT, kOE, 0},
};

// A fault that isn't resolved must reach the handler installed earlier with its arguments intact,
// and with the saved state as it was. A crash report made from a half-changed context would show
// the wrong place.
TEST_F(FpuTrap, UnresolvedFaultsGoToThePreviousAction) {
  pc_fpu::old_fpe = pc_fpu::old_segv = pc_fpu::old_trap = siginfo_action(record_action);
  for (const PassCase &c : kPassCases) {
    SCOPED_TRACE(c.name);
    Frame f(c.mem_offset);
    f.set_code(c.code, c.len);
    own_code(f);
    if (c.setup == 1) f.fp.magic = 0xFFFF;
    if (c.setup == 2) f.uc.uc_mcontext.fpregs = nullptr;
    // An empty range, so no address counts as the program's code.
    if (c.setup == 3) pc_fpu::code_hi = pc_fpu::code_lo;
    f.si.si_code = c.si_code;
    f.fp.mxcsr = c.mxcsr;
    pc_fpstate32 before = f.fp;
    unsigned long traps = pc_fpu_trap_count();
    chained_sig = 0;

    // The comma keeps left() under the same condition as the handler, so just the one matching
    // call is made and undone.
    if (c.sig == SIGFPE) pc_fpu::fpe_handler(c.sig, &f.si, &f.uc), f.left();
    if (c.sig == SIGSEGV) pc_fpu::segv_handler(c.sig, &f.si, &f.uc), f.left();
    if (c.sig == SIGTRAP) pc_fpu::trap_handler(c.sig, &f.si, &f.uc), f.left();

    EXPECT_EQ(chained_sig, c.sig);
    EXPECT_EQ(chained_info, &f.si);
    EXPECT_EQ(chained_ctx, (void *)&f.uc);
    EXPECT_EQ(f.eip(), f.code_at(0));
    // Covers the control word as well: pending flags must not be cleared for a fault that is
    // passed on. The trap count below stays the same, too, since it counts handled traps.
    EXPECT_EQ(memcmp(&f.fp, &before, sizeof f.fp), 0);
    EXPECT_EQ(pc_fpu_trap_count(), traps);
  }
}

// Covers the remaining shapes of a previous action. A handler without SA_SIGINFO gets the signal
// number alone, and a null three-argument handler must be skipped and not called.
TEST_F(FpuTrap, ChainingToAPlainHandlerOrToNone) {
  Frame f;
  own_code(f);
  f.fp.mxcsr = MXCSR_GAME;  // nothing pending: not ours

  struct sigaction plain;
  memset(&plain, 0, sizeof plain);
  plain.sa_handler = record_handler;
  pc_fpu::old_fpe = plain;
  chained_sig = 0;
  // Set to something other than null first, so that finding null afterwards proves
  // record_handler() ran.
  chained_info = &f.si;
  pc_fpu::fpe_handler(SIGFPE, &f.si, &f.uc), f.left();
  EXPECT_EQ(chained_sig, SIGFPE);
  EXPECT_EQ(chained_info, nullptr);  // called with the signal number alone

  pc_fpu::old_fpe = siginfo_action(nullptr);  // SA_SIGINFO without a handler: nothing to do
  chained_sig = 0;
  pc_fpu::fpe_handler(SIGFPE, &f.si, &f.uc), f.left();
  EXPECT_EQ(chained_sig, 0);
}

// With no previous handler the signal has to take its default effect, and the process ends by that
// very signal. EXPECT_EXIT runs the statement in a child process, so the test itself survives. No
// left() follows, because the handler is not expected to return.
TEST_F(FpuTrap, ChainingToTheDefaultActionRaisesAgain) {
  Frame f;
  own_code(f);
  f.fp.mxcsr = MXCSR_GAME;
  memset(&pc_fpu::old_fpe, 0, sizeof pc_fpu::old_fpe);  // SIG_DFL
  EXPECT_EXIT(pc_fpu::fpe_handler(SIGFPE, &f.si, &f.uc), ::testing::KilledBySignal(SIGFPE), "");
  memset(&pc_fpu::old_trap, 0, sizeof pc_fpu::old_trap);
  pc_fpu::old_trap.sa_handler = SIG_IGN;  // ignored counts as default here
  EXPECT_EXIT(pc_fpu::trap_handler(SIGTRAP, &f.si, &f.uc), ::testing::KilledBySignal(SIGTRAP), "");
}

// ---- the console rules on their own ---------------------------------------

TEST(FpuRules, ConsoleSingleConversion) {
  // A single's exponent field is taken at face value even when it is 255. 0xFFC00000 is negative
  // with exponent 255 - 127 = 128 and fraction 1.5, so it becomes -1.5 * 2^128, or
  // 0xC7F8000000000000. An exponent field of 0 gives a signed zero whatever the fraction.
  static const struct {
    u32 in;
    u64 want;
  } cases[] = {
      {0x00000000, 0x0000000000000000ull},
      {0x80000000, 0x8000000000000000ull},
      {0x007FFFFF, 0x0000000000000000ull},  // denormal
      {0x807FFFFF, 0x8000000000000000ull},
      {0x00800000, 0x3810000000000000ull},  // smallest normal, 2^-126
      {0x3F800000, 0x3FF0000000000000ull},
      {0x7F7FFFFF, 0x47EFFFFFE0000000ull},
      {0x7F800000, 0x47F0000000000000ull},  // 2^128
      {0x7FFFFFFF, 0x47FFFFFFE0000000ull},
      {0xFFC00000, 0xC7F8000000000000ull},
  };
  // Compared by bits, since -0 and +0 would be equal as doubles.
  for (const auto &c : cases) EXPECT_EQ(dbits(pc_fpu::ps2_in(c.in)), c.want) << std::hex << c.in;
}

TEST(FpuRules, PredicatesOnDoubles) {
  // Predicates are numbered as in the compare instructions' immediate. For 1 and 2 the mask
  // 10010110 has bits 1, 2, 4 and 7: LT, LE, NEQ and ORD. The negated forms are true for a NaN, so
  // NLT is not the same as greater or equal.
  static const struct {
    double a, b;
    u8 want;  // bit n: predicate n holds
  } cases[] = {
      {1, 2, 0b10010110},      // LT LE NEQ ORD
      {2, 1, 0b11110000},      // NEQ NLT NLE ORD
      {2, 2, 0b10100101},      // EQ LE NLT ORD
      {kDNaN, 1, 0b01111000},  // UNORD NEQ NLT NLE
      {1, kDNaN, 0b01111000},
  };
  for (const auto &c : cases)
    for (int p = 0; p < 8; ++p) EXPECT_EQ(pc_fpu::cmp_pred(p, c.a, c.b), ((c.want >> p) & 1) != 0) << c.a << " " << c.b << " pred " << p;
}

// ---- live paths, in probe processes ---------------------------------------

struct ModeCase {
  const char *ieee;  // nullptr: unset
  const char *want;
};

// An unset, empty or "0" switch selects console mode; "1" and "yes" select IEEE mode. There MXCSR
// stays at 1f80, the processor's default with all exceptions masked, and SIGFPE is left to the
// crash handler. The unaligned-move handler is installed in both modes, and another thread has the
// default MXCSR in both.
TEST(FpuProcess, IeeeSwitchChoosesTheSetUp) {
  static const ModeCase cases[] = {
      {nullptr, "mxcsr=9940 fpe=fpu trap=fpu segv=fpu thread=1f80\n"},
      {"0", "mxcsr=9940 fpe=fpu trap=fpu segv=fpu thread=1f80\n"},
      {"", "mxcsr=9940 fpe=fpu trap=fpu segv=fpu thread=1f80\n"},
      {"1", "mxcsr=1f80 fpe=crash trap=default segv=fpu thread=1f80\n"},
      {"yes", "mxcsr=1f80 fpe=crash trap=default segv=fpu thread=1f80\n"},
  };
  for (const ModeCase &c : cases) {
    SCOPED_TRACE(c.ieee ? c.ieee : "(unset)");
    zt::RunOptions o;
    o.args = {"fpu-state"};
    // An empty string is still put into the environment, which makes it a case of its own beside
    // the unset one.
    if (c.ieee) o.env = {{"ZORV_PC_IEEE", c.ieee}};
    auto r = zt::run(zt::program("zorv_probe"), o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.want);
  }
}

// 7f800000 is infinity. With the traps masked the processor's own result stands, where the console
// rules would give 7f7fffff.
TEST(FpuProcess, IeeeModeAddGivesInfinity) {
  zt::RunOptions o;
  o.args = {"fpu-addss"};
  o.env = {{"ZORV_PC_IEEE", "1"}};
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "addss=7f800000\n");
}

// A SIGFPE sent to the game thread right before an ADDSS in the program's
// code (the emulator raises no SSE traps): decoded, emulated, resumed after.
TEST(FpuProcess, LiveTrapGivesTheConsoleResultAndLogsTheSiteOnce) {
  // The log switch is turned on through the environment, as fpu_log belongs to the probe process
  // and can't be set from here.
  zt::RunOptions o;
  o.args = {"fpu-live-addss"};
  o.env = {{"ZORV_PC_FPE_LOG", "1"}};
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Both additions saturate and both traps are counted, while MXCSR ends without leftover flags.
  // The repeated result shows that the second trap at a known site is still emulated, though it
  // isn't logged.
  EXPECT_EQ(r.out, "addss=7f7fffff addss=7f7fffff traps=2 mxcsr=9940\n");
  static const std::regex line(R"(\[pc\] fpu: PS2 result at 0x[0-9a-f]+ \(trap 1\)\n)");
  EXPECT_TRUE(std::regex_search(r.err, line)) << r.err;
  EXPECT_EQ(r.err.find("(trap 2)"), std::string::npos) << r.err;
}

// Uses a real SIGTRAP from the processor's trap flag, which the hand-built contexts can't show.
// One step must be counted, and MXCSR must be back in console mode afterwards.
TEST(FpuProcess, LiveSingleStepRunsTheInstructionOnceWithIeeeResults) {
  zt::RunOptions o;
  o.args = {"fpu-live-step"};
  o.env = {{"ZORV_PC_FPE_LOG", "1"}};
  // If the step failed to get past the instruction, the probe could trap forever. The deadline
  // turns that into a failed check.
  o.timeout_ms = 10000;
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // CVTDQ2PS of {1, -2, 3, 16777217}; 16777217 rounds to 16777216.
  EXPECT_EQ(r.out, "cvtdq2ps=3f800000,c0000000,40400000,4b800000 steps=1 mxcsr=9940\n");
  EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(\[pc\] fpu: IEEE single step at 0x[0-9a-f]+ \(trap 1\)\n)"))) << r.err;
}

// Real faults from aligned moves inside the probe's own image. The four moves are counted, and the
// trap number in the log is 0 because no floating-point trap has happened.
TEST(FpuProcess, LiveUnalignedMovesInTheProgramComplete) {
  zt::RunOptions o;
  o.args = {"fpu-unaligned"};
  o.env = {{"ZORV_PC_FPE_LOG", "1"}};
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "load=11111111,22222222,33333333,44444444 store=55555555,66666666,77777777,88888888 "
                   "movapd=ok movdqa=ok unaligned=4\n");
  EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(\[pc\] fpu: unaligned 16-byte move at 0x[0-9a-f]+ \(trap 0\)\n)")))
      << r.err;
}

// A probe command and the signal it must die from.
struct CrashCase {
  const char *cmd;
  int sig;
};

// The handlers are installed over the crash handler, so a fault they decline has to go on to it.
// Two things are checked: the report was printed, and the process still ended by the original
// signal and not with an exit code.
TEST(FpuProcess, FaultsItDoesNotResolveReachTheCrashReport) {
  static const CrashCase cases[] = {
      {"fpu-unaligned-outside", SIGSEGV},  // the same MOVAPS in code outside the program image
      {"fpu-intdiv", SIGFPE},              // integer division by zero: no SSE flag pending
  };
  for (const CrashCase &c : cases) {
    SCOPED_TRACE(c.cmd);
    zt::RunOptions o;
    o.args = {c.cmd};
    auto r = zt::run(zt::program("zorv_probe"), o);
    EXPECT_EQ(r.term_signal, c.sig) << "exit " << r.exit_code << "\n" << r.err;
    char head[64];
    // Just the start of the report line, up to the bracket after the signal number, is matched.
    // The rest can be reworded without breaking this test.
    snprintf(head, sizeof head, "[pc] *** crash: signal %d (", c.sig);
    EXPECT_NE(r.err.find(head), std::string::npos) << r.err;
  }
}

// A breakpoint that no step explains must not be swallowed, or execution would carry on behind it.
// Here it is the ending signal that counts, and no crash report is asked for.
TEST(FpuProcess, BreakpointWithoutAStepEndsByItsSignal) {
  zt::RunOptions o;
  o.args = {"fpu-int3"};
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.term_signal, SIGTRAP) << "exit " << r.exit_code << "\n" << r.err;
}

}  // namespace
