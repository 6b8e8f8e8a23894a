// GS register state, register writes and primitive assembly. Everything here
// belongs to the thread that processes GIF data (the GIF thread, or the
// producer when there is none).
#pragma once
#include "platform/console/gif_tag.h"
#include "platform/console/types.h"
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

// Primitive classes of submit_draw.
enum : int { GS_PRIM_POINT = 0, GS_PRIM_LINE = 1, GS_PRIM_TRIANGLE = 3, GS_PRIM_SPRITE = 6 };


// Registers, vertex attributes and path state as at power-on.
void gs_regs_reset(void);
void gs_write_reg(u32 reg, u64 value);
// For tests: the register state itself (the thread that processes GIF data
// owns it).
GsState &gs_state_for_tests(void);
