// The scalar routines both engines share: the integer and float random
// generators, the arc tangent with the engine's polynomial, saturating
// conversion, and the 64- and 16-byte block copies. Game logic depends on
// their exact results. Each game's geometry start-up, sine and cosine stay
// with that game.
#pragma once
#include <cstddef>
#include <cstring>

#include "platform/console/types.h"
#include "platform/console/vu0.h"

// The integer generator: state = state * MUL + ADD.
constexpr u32 ZGL_RAND_MUL = 0x41C64E6D, ZGL_RAND_ADD = 0x3039;
constexpr u32 ZGL_RAND_SEED = 0x12345678;

extern "C" {
// The integer generator's state: low word, high word (each game's start-up
// seeds it with ZGL_RAND_SEED and 0).
extern u32 iRandSeed[2];

u32 zglSRand(void);  // 0..32767
f32 zglFRand(void);  // [1, 2), from the VU0 random register; also left in VF1.x
void zglFSrand(s32 seed);
f32 zglAtan2(f32 y, f32 x);
// Truncated toward zero, saturating; NaN gives 0.
s32 F2I(f32 v);
f32 I2F(s32 v);

// Copy `count` units upwards (at least one unit).
void zglMemCopy64(void *dst, const void *src, s32 count);
// Copy `count` 16-byte blocks upwards; a count of 0 or less copies nothing.
void zglMemCopy16(void *dst, const void *src, s32 count);
}

// The resident VU0 sine (entry 32) or cosine (entry 232) of x: x goes in
// VF4.x (with `clear_vf4` the other words of VF4 are zeroed first), the
// result comes back in VF1.x.
constexpr u32 CMN_VU0_SIN = 32, CMN_VU0_COS = 232;
f32 cmn_vu0_trig(u32 entry, f32 x, bool clear_vf4);

// Starts a VU0 microprogram as the engines' callers do: its instruction
// index in the start word, then the call by address.
inline void cmn_vu0_run(u32 addr) {
  pc_vu0.ctrl[VU0_CTRL_START] = addr / 8;
  pc_vu0_callms(addr);
}

// Units of N bytes, upwards (STEP 1) or downwards (STEP -1), each through a
// temporary so a unit may overlap itself; at least one unit.
template <size_t N, int STEP>
void cmn_copy_units(void *dst, const void *src, s32 count) {
  u8 *d = (u8 *)dst;
  const u8 *s = (const u8 *)src;
  do {
    u8 unit[N];
    memcpy(unit, s, N);
    memcpy(d, unit, N);
    d += STEP * (ptrdiff_t)N;
    s += STEP * (ptrdiff_t)N;
  } while (--count > 0);
}
