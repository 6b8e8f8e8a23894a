// How the interpreter's checked loop and the prepared register code read
// bytecode operands, and the conversions where the machine answers as its
// own (saturating float to int).
#pragma once
#include "platform/console/types.h"

namespace jvm_bytecode {

inline u32 be16(const u8 *p) { return (u32)p[0] << 8 | p[1]; }
inline s32 be32(const u8 *p) { return (s32)((u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]); }
// A branch target: the code's pcs are 16 bits.
inline u32 branch(u32 at, u32 off16) { return (at + off16) & 0xFFFF; }
inline f32 as_f(u32 v) { return pc_bits_f32(v); }
inline u32 as_u(f32 f) { return pc_f32_bits(f); }

// Truncation toward zero that saturates, NaN giving 0.
inline s32 f2i(f32 f) {
  if (f != f) return 0;
  if (f >= 2147483648.0f) return 0x7FFFFFFF;
  if (f <= -2147483648.0f) return (s32)0x80000000;
  return (s32)f;
}

}  // namespace jvm_bytecode
