// The GIF's formats, in one place for everyone who builds or parses GS
// packets (the VIF1 packet builder, the GIF tag parser, XGKICK, recordings):
// GIF tags, PACKED register descriptors, A+D quadwords and the GS register
// numbers they address. All little-endian; bit 0 is the least significant
// bit of the first word.
#pragma once
#include "platform/console/types.h"

// ---- GIF tag: the low doubleword holds the loop fields, the high one the
// register descriptors.
constexpr u64 GIF_TAG_NLOOP_MASK = 0x7FFFull;
constexpr u64 GIF_TAG_EOP = 1ull << 15;
constexpr u64 GIF_TAG_PRE = 1ull << 46;
constexpr u32 GIF_TAG_PRIM_SHIFT = 47;
constexpr u64 GIF_TAG_PRIM_MASK = 0x7FFull;
constexpr u32 GIF_TAG_FLG_SHIFT = 58;
constexpr u32 GIF_TAG_NREG_SHIFT = 60;

enum : u32 {
  GIF_FLG_PACKED = 0,
  GIF_FLG_REGLIST = 1,
  GIF_FLG_IMAGE = 2,
  GIF_FLG_DISABLE = 3,  // the GS reads its data as IMAGE; the packet builder closes it as PACKED
};

constexpr u32 gif_tag_nloop(u64 lo) { return (u32)(lo & GIF_TAG_NLOOP_MASK); }
constexpr bool gif_tag_eop(u64 lo) { return (lo & GIF_TAG_EOP) != 0; }
constexpr bool gif_tag_pre(u64 lo) { return (lo & GIF_TAG_PRE) != 0; }
constexpr u32 gif_tag_prim(u64 lo) { return (u32)((lo >> GIF_TAG_PRIM_SHIFT) & GIF_TAG_PRIM_MASK); }
constexpr u32 gif_tag_flg(u64 lo) { return (u32)(lo >> GIF_TAG_FLG_SHIFT) & 3u; }
// Registers per loop as stored (0 means 16).
constexpr u32 gif_tag_nreg_field(u64 lo) { return (u32)(lo >> GIF_TAG_NREG_SHIFT) & 0xFu; }
constexpr u32 gif_tag_nreg(u64 lo) { return gif_tag_nreg_field(lo) ? gif_tag_nreg_field(lo) : 16u; }
// Descriptor i (0-15) of the high doubleword.
constexpr u32 gif_tag_reg(u64 hi, u32 i) { return (u32)(hi >> (4 * i)) & 0xFu; }
// Quadwords of data behind a tag: NLOOP x NREG for PACKED, half that
// (rounded up) for REGLIST, NLOOP for IMAGE.
constexpr u32 gif_tag_data_qwords(u64 lo) {
  switch (gif_tag_flg(lo)) {
    case GIF_FLG_PACKED: return gif_tag_nloop(lo) * gif_tag_nreg(lo);
    case GIF_FLG_REGLIST: return (gif_tag_nloop(lo) * gif_tag_nreg(lo) + 1) / 2;
    default: return gif_tag_nloop(lo);
  }
}
constexpr u64 gif_tag_lo(u32 nloop, bool eop, u32 flg, u32 nreg, bool pre = false, u32 prim = 0) {
  return (nloop & GIF_TAG_NLOOP_MASK) | (eop ? GIF_TAG_EOP : 0) | (pre ? GIF_TAG_PRE : 0) |
         ((u64)(prim & GIF_TAG_PRIM_MASK) << GIF_TAG_PRIM_SHIFT) | ((u64)(flg & 3u) << GIF_TAG_FLG_SHIFT) |
         ((u64)(nreg & 0xFu) << GIF_TAG_NREG_SHIFT);
}

// ---- PACKED register descriptors with a form of their own; any other
// descriptor writes the GS register of that number.
enum : u32 {
  GIF_REG_PRIM = 0x0,
  GIF_REG_RGBAQ = 0x1,
  GIF_REG_ST = 0x2,
  GIF_REG_UV = 0x3,
  GIF_REG_XYZF2 = 0x4,
  GIF_REG_XYZ2 = 0x5,
  GIF_REG_FOG = 0xA,
  GIF_REG_AD = 0xE,  // A+D: data in the low doubleword, the register in the high
  GIF_REG_NOP = 0xF,
};

// ---- A+D quadword: data in the low doubleword, GS register number in bits
// 64-71.
constexpr u32 gs_ad_reg(u64 hi) { return (u32)hi & 0xFFu; }

// ---- GS register numbers (A+D, REGLIST and PACKED descriptors) with
// behaviour of their own.
enum : u32 {
  GS_REG_PRIM = 0x00,
  GS_REG_RGBAQ = 0x01,
  GS_REG_ST = 0x02,
  GS_REG_UV = 0x03,
  GS_REG_XYZF2 = 0x04,
  GS_REG_XYZ2 = 0x05,
  GS_REG_TEX0_1 = 0x06,
  GS_REG_TEX0_2 = 0x07,
  GS_REG_CLAMP_1 = 0x08,
  GS_REG_CLAMP_2 = 0x09,
  GS_REG_FOG = 0x0A,
  GS_REG_XYZF3 = 0x0C,
  GS_REG_XYZ3 = 0x0D,
  GS_REG_TEX1_1 = 0x14,
  GS_REG_TEX1_2 = 0x15,
  GS_REG_TEX2_1 = 0x16,
  GS_REG_TEX2_2 = 0x17,
  GS_REG_XYOFFSET_1 = 0x18,
  GS_REG_XYOFFSET_2 = 0x19,
  GS_REG_PRMODECONT = 0x1A,
  GS_REG_PRMODE = 0x1B,
  GS_REG_TEXCLUT = 0x1C,
  GS_REG_TEXA = 0x3B,
  GS_REG_TEXFLUSH = 0x3F,
  GS_REG_FOGCOL = 0x3D,
  GS_REG_SCISSOR_1 = 0x40,
  GS_REG_SCISSOR_2 = 0x41,
  GS_REG_ALPHA_1 = 0x42,
  GS_REG_ALPHA_2 = 0x43,
  GS_REG_DTHE = 0x45,
  GS_REG_COLCLAMP = 0x46,
  GS_REG_TEST_1 = 0x47,
  GS_REG_TEST_2 = 0x48,
  GS_REG_PABE = 0x49,
  GS_REG_FBA_1 = 0x4A,
  GS_REG_FBA_2 = 0x4B,
  GS_REG_FRAME_1 = 0x4C,
  GS_REG_FRAME_2 = 0x4D,
  GS_REG_ZBUF_1 = 0x4E,
  GS_REG_ZBUF_2 = 0x4F,
  GS_REG_BITBLTBUF = 0x50,
  GS_REG_TRXPOS = 0x51,
  GS_REG_TRXREG = 0x52,
  GS_REG_TRXDIR = 0x53,
  GS_REG_HWREG = 0x54,
  GS_REG_FINISH = 0x61,
  GS_REG_PRIVATE = 0x7F,
};
