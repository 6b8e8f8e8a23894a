// GS register state, register writes and primitive assembly. Everything here
// belongs to the thread that processes GIF data (the GIF thread, or the
// producer when there is none).
#pragma once
#include "platform/core/types.h"
#include "platform/gs/gs_priv.h"
#include "platform/gs/gs_ring.h"

// One GIF path's tag state (index = path & 3; entry 0 serves no path).
struct GsGifPath {
  u32 active;  // a tag's data is pending
  u32 nloop;   // loops left
  u32 flg;     // 0 PACKED, 1 REGLIST, 2 or 3 IMAGE
  u32 nreg;    // 1 to 16
  u32 reg;     // next register descriptor
  u32 eop;
  u64 regs;    // the tag's register descriptors
};
static_assert(sizeof(GsGifPath) == 32);

struct GsState {
  alignas(8) u64 ctx[2][GS_CTX_REGS];
  u64 r_prim, r_prmode, r_prmodecont, r_texclut, r_texa, r_fogcol, r_colclamp, r_pabe, r_dthe;
  u64 r_bitbltbuf, r_trxpos, r_trxreg, r_trxdir;
  // Current vertex attributes.
  u32 cur_r, cur_g, cur_b, cur_a, cur_f;
  f32 cur_q;
  u32 cur_s, cur_t;  // float bit patterns
  u32 cur_u, cur_v;  // 14 bits each
  f32 st_q;          // the Q of the last PACKED ST
  GsVertex vq[3];
  u32 vq_count;
  u32 strip_parity;
  GsDrawState cached;
  u32 ds_dirty;
  u32 ds_serial;
  int cur_path;
  GsGifPath gif[4];
  // Widescreen bookkeeping.
  u32 ws_fb_page[2];  // the two displayed frame-buffer pages
  u32 ws_fbw, ws_fbh; // displayed buffer: width in 64-pixel units, rows
  u32 ws_snap_bp, ws_snap_blocks;  // copy of the displayed picture
  s32 ws_shift;       // horizontal shift of squeezed 2D, pixels
};

extern GsState gs;

// GS register numbers with behaviour of their own.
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

// Primitive classes of submit_draw.
enum : int { GS_PRIM_POINT = 0, GS_PRIM_LINE = 1, GS_PRIM_TRIANGLE = 3, GS_PRIM_SPRITE = 6 };


// Registers, vertex attributes and path state as at power-on.
void gs_regs_reset(void);
void gs_write_reg(u32 reg, u64 value);
void vertex_kick(u32 x, u32 y, u32 z, u32 f, int kick);
void submit_draw(int prim, const GsVertex *v0, const GsVertex *v1, const GsVertex *v2);
void submit_clut(u64 tex0);
