// The VU1 register file, its timing and flag model, and the instruction-pair
// interpreter. Native translations of microprograms work on the same state
// through the same routines, so both leave identical results.
#pragma once
#include <emmintrin.h>

#include "platform/console/types.h"
#include "platform/device/vu1_mem.h"

// The VU1 state. Cycles are free-running and compared by signed difference.
struct vu1_state {
  alignas(16) f32 vf[32][4];  // VF0 stays (0, 0, 0, 1)
  f32 acc[4];
  u16 vi[16];  // VI0 is forced to 0 after every pair
  f32 i;
  u32 r;  // random-number register, bit pattern
  u32 pc;
  u32 cycle;
  u32 vf_ready[32];  // cycle at which each VF register's last value is readable
  f32 q;
  f32 q_next;
  f32 p;
  f32 p_next;
  u32 q_ready;
  u32 p_ready;
  u32 q_busy;  // a Q (P) result is in flight
  u32 p_busy;
  u32 mac_ready[8];
  u32 clip_ready[8];
  u32 mac_val[8];
  u32 clip_val[8];  // 24 bits: the last four judgements
  u32 mac_n;        // results written since the last commit; slot = count mod 8
  u32 clip_n;
  u32 clip_committed;
  u32 mac_committed;
  u32 status_sticky;  // bits 6-11 as set by FSSET
  u32 status_seen;    // OR of every MAC value since the last FSSET
};
static_assert(sizeof(vu1_state) == 896);

// The interpreter's state and routines keep the short names native
// translations use (with a using-directive of their own); namespace pc_vu1
// keeps them off the program's global symbols, where the game's own C names
// live.
namespace pc_vu1 {
extern vu1_state vu;
// Branch taken by the last pair of a run handed over mid-program.
extern u32 branch_pending;
extern u32 branch_target;
u32 mac_now(void);
u32 clip_now(void);
u32 status_now(void);
void q_set(u32 latency, f32 value);
void p_set(u32 latency, f32 value);
void xgkick(u32 addr);
}  // namespace pc_vu1

extern "C" {
// Runs from vu.pc until the program stops. `stop`: -1 for a fresh start, 0
// stops after the current pair. `pairs` seeds the pair count; returns it.
u32 vu1_interp(s32 stop, u32 pairs, u32 start);
}

constexpr u32 VU1_RUNAWAY_PAIRS = 50000000;
constexpr u32 VU1_VF_LATENCY = 4;    // VF results and MAC/clip flags
constexpr u32 VU1_Q_LATENCY = 7;     // DIV, SQRT
constexpr u32 VU1_RSQRT_LATENCY = 13;

// Hot helpers, inline for the interpreter and native translations alike.

inline bool vu1_later(u32 a, u32 b) { return (s32)(a - b) > 0; }

// An operand read of a VF register waits for its value.
inline void vu1_stall(u32 reg) {
  vu1_state &vu = pc_vu1::vu;
  if (vu1_later(vu.vf_ready[reg], vu.cycle)) vu.cycle = vu.vf_ready[reg];
}

// Reading Q commits a landed result and never waits.
inline f32 vu1_q_read(void) {
  vu1_state &vu = pc_vu1::vu;
  if (vu.q_busy && !vu1_later(vu.q_ready, vu.cycle)) {
    vu.q = vu.q_next;
    vu.q_busy = 0;
  }
  return vu.q;
}

inline f32 vu1_p_read(void) {
  vu1_state &vu = pc_vu1::vu;
  if (vu.p_busy && !vu1_later(vu.p_ready, vu.cycle)) {
    vu.p = vu.p_next;
    vu.p_busy = 0;
  }
  return vu.p;
}

inline void vu1_wait_q(void) {
  vu1_state &vu = pc_vu1::vu;
  if (!vu.q_busy) return;
  if (vu1_later(vu.q_ready, vu.cycle)) vu.cycle = vu.q_ready;
  vu.q = vu.q_next;
  vu.q_busy = 0;
}

inline void vu1_wait_p(void) {
  vu1_state &vu = pc_vu1::vu;
  if (!vu.p_busy) return;
  if (vu1_later(vu.p_ready, vu.cycle)) vu.cycle = vu.p_ready;
  vu.p = vu.p_next;
  vu.p_busy = 0;
}

inline void q_set7(f32 value) { pc_vu1::q_set(VU1_Q_LATENCY, value); }
inline void p_set23(f32 value) { pc_vu1::p_set(23, value); }

// One MAC result of an operation issued now; callers test uses_mac first.
inline void vu1_mac_record(u32 value) {
  vu1_state &vu = pc_vu1::vu;
  const u32 s = vu.mac_n & 7;
  vu.mac_val[s] = value;
  vu.mac_ready[s] = vu.cycle + VU1_VF_LATENCY;
  vu.mac_n += 1;
  vu.status_seen |= value;
}

// MAC value of a result: sign bits << 4 | zero bits, x in bit 3, w in bit 0.
inline u32 vu1_mac_of(__m128 res, u32 dest) {
  static const u8 rev4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  const u32 sign = rev4[_mm_movemask_ps(res)];
  const u32 zero = rev4[_mm_movemask_ps(_mm_cmpeq_ps(res, _mm_setzero_ps()))];
  return ((sign & dest) << 4) | (zero & dest);
}

inline void vu1_clip_record(u32 value) {
  vu1_state &vu = pc_vu1::vu;
  const u32 s = vu.clip_n & 7;
  vu.clip_val[s] = value & 0xFFFFFF;
  vu.clip_ready[s] = vu.cycle + VU1_VF_LATENCY;
  vu.clip_n += 1;
}

// The newest clip result whether or not it is visible yet.
inline u32 vu1_clip_newest(void) {
  vu1_state &vu = pc_vu1::vu;
  return vu.clip_n ? vu.clip_val[(vu.clip_n - 1) & 7] : vu.clip_committed;
}

// Console single precision has no infinities or NaNs: results saturate.
inline __m128 vu1_clamp(__m128 x) {
  const __m128 hi = _mm_castsi128_ps(_mm_set1_epi32(0x7F7FFFFF));
  const __m128 lo = _mm_castsi128_ps(_mm_set1_epi32((int)0xFF7FFFFFu));
  return _mm_min_ps(_mm_max_ps(x, lo), hi);
}

// Quadword masks with all-ones words at the components of each dest value.
union vu1_mask {
  u32 w[4];
  __m128 v;
};
namespace pc_vu1 {
extern const vu1_mask dest_mask[16];
}

inline __m128 vu1_vf(u32 r) { return _mm_load_ps(pc_vu1::vu.vf[r]); }

// Writes a VF register under a dest mask (VF0 is never written).
inline void vu1_vf_write(u32 r, __m128 v, u32 dest) {
  vu1_state &vu = pc_vu1::vu;
  if (r == 0) return;
  const __m128 m = pc_vu1::dest_mask[dest].v;
  const __m128 old = _mm_load_ps(vu.vf[r]);
  _mm_store_ps(vu.vf[r], _mm_or_ps(_mm_and_ps(m, v), _mm_andnot_ps(m, old)));
}

// FTOI: truncation toward zero, saturating; NaN gives the most negative.
inline __m128 vu1_ftoi(__m128 a, f32 scale) {
  const __m128 p = _mm_mul_ps(a, _mm_set1_ps(scale));
  const __m128 t = _mm_castsi128_ps(_mm_cvttps_epi32(p));
  const __m128 big = _mm_cmpge_ps(p, _mm_set1_ps(2147483648.0f));
  return _mm_or_ps(_mm_andnot_ps(big, t), _mm_and_ps(big, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))));
}

// The VU has no NaN or infinity: a pattern with exponent 255 is an ordinary
// huge number, so comparisons go by sign and magnitude, never through host
// float compares. Denormals read as zero.
inline bool vu1_negative(f32 v) {
  u32 b;
  __builtin_memcpy(&b, &v, 4);
  return (b >> 31) && (b & 0x7F800000u);
}

// Magnitudes as integers (sign cleared, denormals as zero): ordered as the
// VU orders the values.
inline __m128i vu1_magnitude(__m128 v) {
  const __m128i m = _mm_and_si128(_mm_castps_si128(v), _mm_set1_epi32(0x7FFFFFFF));
  return _mm_and_si128(m, _mm_cmpgt_epi32(m, _mm_set1_epi32(0x007FFFFF)));
}

// Library functions run outside flush-to-zero: denormals become signed zeros.
inline f32 vu1_no_denormal(f32 v) {
  u32 b;
  __builtin_memcpy(&b, &v, 4);
  if (b & 0x7F800000u) return v;
  b &= 0x80000000u;
  __builtin_memcpy(&v, &b, 4);
  return v;
}

// DIV's quotient; a zero divisor gives the largest finite value, negative
// when exactly one of (a < 0) and the divisor's sign bit holds.
inline f32 vu1_div(f32 a, f32 b) {
  if (b == 0.0f) {
    u32 bb;
    __builtin_memcpy(&bb, &b, 4);
    const u32 r = (vu1_negative(a) != ((bb >> 31) != 0)) ? 0xFF7FFFFFu : 0x7F7FFFFFu;
    f32 f;
    __builtin_memcpy(&f, &r, 4);
    return f;
  }
  return a / b;
}

// Q and P never hold infinities or NaNs.
inline f32 vu1_saturate(f32 v) {
  if (v != v || v > 3.40282347e38f) return 3.40282347e38f;
  if (v < -3.40282347e38f) return -3.40282347e38f;
  return v;
}

// VU1 runs with flush-to-zero and denormals-are-zero.
constexpr u32 VU1_MXCSR_FTZ_DAZ = 0x8040;

// For tests, and the hand-written translations of their microprograms: the
// interpreter's state, the branch a run hands over, the MAC flags as an
// instruction issued now reads them, and an XGKICK of the data at addr.
vu1_state &vu1_state_for_tests(void);
void vu1_set_branch_for_tests(u32 pending, u32 target);
u32 vu1_mac_now_for_tests(void);
void vu1_xgkick_for_tests(u32 addr);
