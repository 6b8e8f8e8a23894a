// GS register numbers and the register values the engine's own GS packets
// write (draw environments, clears, fades, uploads). Engine-private.
#pragma once
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

namespace zgs {

enum : u32 {
  PRIM = 0x00,
  RGBAQ = 0x01,
  ST = 0x02,
  UV = 0x03,
  XYZ2 = 0x05,
  TEX0_1 = 0x06,
  CLAMP_1 = 0x08,
  TEX1_1 = 0x14,
  XYOFFSET_1 = 0x18,
  XYOFFSET_2 = 0x19,
  PRMODECONT = 0x1A,
  TEXA = 0x3B,
  TEXFLUSH = 0x3F,
  SCISSOR_1 = 0x40,
  SCISSOR_2 = 0x41,
  ALPHA_1 = 0x42,
  DIMX = 0x44,
  DTHE = 0x45,
  COLCLAMP = 0x46,
  TEST_1 = 0x47,
  TEST_2 = 0x48,
  PABE = 0x49,
  FBA_1 = 0x4A,
  FRAME_1 = 0x4C,
  FRAME_2 = 0x4D,
  ZBUF_1 = 0x4E,
  ZBUF_2 = 0x4F,
  BITBLTBUF = 0x50,
  TRXPOS = 0x51,
  TRXREG = 0x52,
  TRXDIR = 0x53,
};

// Primitive types and PRIM bits.
enum : u32 {
  PRIM_POINT = 0,
  PRIM_LINESTRIP = 2,
  PRIM_TRISTRIP = 4,
  PRIM_TRIFAN = 5,
  PRIM_SPRITE = 6,
  PRIM_IIP = 1u << 3,
  PRIM_TME = 1u << 4,
  PRIM_ABE = 1u << 6,
  PRIM_AA1 = 1u << 7,
  PRIM_FST = 1u << 8,
};

// TEST fields.
enum : u32 {
  TEST_ATE = 1u << 0,
  TEST_ATST_NEVER = 0u << 1,
  TEST_ATST_ALWAYS = 1u << 1,
  TEST_AFAIL_FB_ONLY = 1u << 12,
  TEST_AFAIL_ZB_ONLY = 2u << 12,
  TEST_ZTE = 1u << 16,
  TEST_ZTST_ALWAYS = 1u << 17,
  TEST_ZTST_GEQUAL = 2u << 17,
  TEST_ZTST_GREATER = 3u << 17,
};
// Depth test on, pass if greater or equal: the state every engine packet leaves.
constexpr u64 TEST_DEPTH_GEQUAL = TEST_ZTE | TEST_ZTST_GEQUAL;

// Pixel formats.
enum : u32 { PSMCT32 = 0x00, PSMCT16 = 0x02, PSMT8 = 0x13, PSMT4 = 0x14 };

// TEX0: base and width of the texture, its format and size (log2), colour
// component and function, and the palette's base, format, layout, offset and
// load control.
constexpr u64 tex0(u32 tbp, u32 tbw, u32 psm, u32 tw, u32 th, u32 tcc, u32 tfx, u32 cbp, u32 cpsm, u32 cld) {
  return (u64)(tbp & 0x3FFF) | (u64)(tbw & 0x3F) << 14 | (u64)(psm & 0x3F) << 20 | (u64)(tw & 0xF) << 26 |
         (u64)(th & 0xF) << 30 | (u64)(tcc & 1) << 34 | (u64)(tfx & 3) << 35 | (u64)(cbp & 0x3FFF) << 37 |
         (u64)(cpsm & 0xF) << 51 | (u64)(cld & 7) << 61;
}
// CLAMP: wrap modes (0 repeat, 1 clamp, 2 region clamp, 3 region repeat) and
// the region fields.
constexpr u64 clamp(u32 wms, u32 wmt, u32 minu, u32 maxu, u32 minv, u32 maxv) {
  return (u64)(wms & 3) | (u64)(wmt & 3) << 2 | (u64)(minu & 0x3FF) << 4 | (u64)(maxu & 0x3FF) << 14 |
         (u64)(minv & 0x3FF) << 24 | (u64)(maxv & 0x3FF) << 34;
}

constexpr u64 frame(u32 fbp, u32 fbw, u32 psm) { return (u64)(fbp & 0x1FF) | (u64)(fbw & 0x3F) << 16 | (u64)(psm & 0x3F) << 24; }
constexpr u64 zbuf(u32 zbp, u32 psm) { return (u64)(zbp & 0x1FF) | (u64)(psm & 0xF) << 24; }
constexpr u64 xyoffset(u32 ofx, u32 ofy) { return (u64)(ofx & 0xFFFF) | (u64)(ofy & 0xFFFF) << 32; }
constexpr u64 scissor(u32 x0, u32 x1, u32 y0, u32 y1) {
  return (u64)(x0 & 0x7FF) | (u64)(x1 & 0x7FF) << 16 | (u64)(y0 & 0x7FF) << 32 | (u64)(y1 & 0x7FF) << 48;
}
// Cv = (A - B) x C / 128 + D with 0 = source, 1 = destination, 2 = the fixed value (C) or 0 (A, B, D).
constexpr u64 alpha(u32 a, u32 b, u32 c, u32 d, u32 fix) {
  return (u64)(a & 3) | (u64)(b & 3) << 2 | (u64)(c & 3) << 4 | (u64)(d & 3) << 6 | (u64)(fix & 0xFF) << 32;
}
// Buffer bases in 64-word blocks, widths in 64-pixel units.
constexpr u64 bitbltbuf(u32 sbp, u32 sbw, u32 spsm, u32 dbp, u32 dbw, u32 dpsm) {
  return (u64)(sbp & 0x3FFF) | (u64)(sbw & 0x3F) << 16 | (u64)(spsm & 0x3F) << 24 | (u64)(dbp & 0x3FFF) << 32 |
         (u64)(dbw & 0x3F) << 48 | (u64)(dpsm & 0x3F) << 56;
}
constexpr u64 trxreg(u32 w, u32 h) { return (u64)(w & 0xFFF) | (u64)(h & 0xFFF) << 32; }
enum : u32 { TRXDIR_HOST_TO_LOCAL = 0, TRXDIR_LOCAL_TO_LOCAL = 2 };
inline u64 rgbaq(u32 rgba, f32 q) { return (u64)rgba | (u64)pc_f32_bits(q) << 32; }
// Screen coordinates in 12.4 fixed point.
constexpr u64 xyz2(u32 x16, u32 y16, u32 z) { return (u64)(x16 & 0xFFFF) | (u64)(y16 & 0xFFFF) << 16 | (u64)z << 32; }
constexpr u64 uv(u32 u16, u32 v16) { return (u64)(u16 & 0x3FFF) | (u64)(v16 & 0x3FFF) << 16; }

// An A+D quadword and the PACKED A+D GIF tag of n of them (end of packet).
constexpr u128 ad(u32 reg, u64 value) { return u128{value, reg}; }
constexpr u128 ad_tag(u32 n) { return u128{gif_tag_lo(n, true, GIF_FLG_PACKED, 1), GIF_REG_AD}; }

// GS memory: a page is 32 blocks (2,048 words).
constexpr u32 PAGE_BLOCKS = 32;
constexpr u32 BLOCKS = 16384;  // 4 MiB of GS memory

}  // namespace zgs
