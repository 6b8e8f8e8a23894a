/*
 * Builds GIF packets in memory for the draw environment, one-sprite clears and page copies, and
 * stores the display settings to the GS registers. A draw environment is filled whole, then can
 * have its buffer pages replaced in place, which relies on the order of its fifteen writes. On the
 * display side zgl_gs_disp_env fills the struct, and zgl_gs_disp_env_move changes page and
 * circuits in it before storing it to the hardware. The GIF packets are left to the caller to
 * send.
 */
#include "common/screen/gs_env.h"

#include <cstring>

#include "common/screen/gs_reg.h"
#include "platform/console/gif_tag.h"

namespace {

constexpr u32 GS_DISPFB1 = 0x12000070, GS_DISPLAY1 = 0x12000080, GS_EXTBUF = 0x120000B0, GS_EXTDATA = 0x120000C0,
              GS_EXTWRITE = 0x120000D0, GS_CSR = 0x12001000;
constexpr u32 PMODE_EN1 = 1u << 0, PMODE_EN2 = 1u << 1, PMODE_ALP_SHIFT = 8, PMODE_ALP_MASK = 0xFFu << 8;
constexpr u32 FBP_MASK = 0x1FF;
constexpr u32 DISPLAY_DY_SHIFT = 12, DISPLAY_DY_MASK = 0x7FF;
constexpr u64 TEXA_ALPHAS = 0x80 | 0x80ull << 32;
constexpr u64 DITHER_MATRIX = 0x6071243571603524ull;  // rows -4 2 -3 3, 0 -2 1 -1, -3 3 -4 2, 1 -1 0 -2

// Release order keeps earlier memory writes ahead of this 64-bit store to the register's address.
void preg(u32 addr, u64 v) { __atomic_store_n((u64 *)(uintptr_t)addr, v, __ATOMIC_RELEASE); }
// FRAME, ZBUF and DISPFB hold their page in the low nine bits, so one swap serves all three.
u64 with_base(u64 reg, u32 base) { return (reg & ~(u64)FBP_MASK) | (base & FBP_MASK); }
u128 packed_xyz(u32 x16, u32 y16, u32 z) { return u128{x16 | (u64)y16 << 32, z}; }

}  // namespace

void zgl_gs_draw_env(sDrawEnv *env, const ZglGsLayout &l) {
  const u64 frame = zgs::frame(l.draw_page, l.fbw, l.fpsm);
  const u64 zbuf = zgs::zbuf(l.z_page, l.zpsm);
  // Centres the picture on (2048, 2048) in primitive space, in sixteenths: a width of 512 gives
  // (2048 - 256) x 16 = 28672.
  const u64 offset = zgs::xyoffset((2048 - l.width / 2) * 16, (2048 - l.height / 2) * 16);
  const u64 scissor = zgs::scissor(0, l.width - 1, 0, l.height - 1);
  env->tag = zgs::ad_tag(15);
  const u128 ad[15] = {
      zgs::ad(zgs::FRAME_1, frame),     zgs::ad(zgs::ZBUF_1, zbuf),
      zgs::ad(zgs::XYOFFSET_1, offset), zgs::ad(zgs::SCISSOR_1, scissor),
      zgs::ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL), zgs::ad(zgs::FRAME_2, frame),
      zgs::ad(zgs::ZBUF_2, zbuf),       zgs::ad(zgs::XYOFFSET_2, offset),
      zgs::ad(zgs::SCISSOR_2, scissor), zgs::ad(zgs::TEST_2, zgs::TEST_DEPTH_GEQUAL),
      zgs::ad(zgs::PRMODECONT, 1),      zgs::ad(zgs::TEXA, TEXA_ALPHAS),
      zgs::ad(zgs::COLCLAMP, 1),        zgs::ad(zgs::DTHE, 0),
      zgs::ad(zgs::DIMX, DITHER_MATRIX),
  };
  memcpy(env->ad, ad, sizeof ad);
}

void zgl_gs_draw_env_pages(sDrawEnv *env, u32 draw_page, u32 z_page) {
  // Indices 0 and 5 are FRAME_1/2, 1 and 6 ZBUF_1/2, as zgl_gs_draw_env orders them; a change
  // there must be matched here.
  env->ad[0].lo = with_base(env->ad[0].lo, draw_page);
  env->ad[5].lo = with_base(env->ad[5].lo, draw_page);
  env->ad[1].lo = with_base(env->ad[1].lo, z_page);
  env->ad[6].lo = with_base(env->ad[6].lo, z_page);
}

void zgl_gs_disp_env(sDispEnv *env, u32 fpsm, u32 width, u32 height, u32 disp_page, u64 pmode_off) {
  sceGsSetDefDispEnv(&env->lib, fpsm, width, height, 0, 0);
  env->lib.dispfb = with_base(env->lib.dispfb, disp_page);
  env->lib.pmode &= ~pmode_off;
  env->dispfb1 = env->lib.dispfb;
  env->display1 = env->lib.display;
  env->extbuf = env->extdata = env->extwrite = 0;
}

void zgl_gs_disp_env_move(sDispEnv *env, u32 disp_page, s32 scan_line_mode) {
  GsDispEnv &lib = env->lib;
  lib.dispfb = with_base(lib.dispfb, disp_page);
  env->dispfb1 = with_base(env->dispfb1, disp_page);
  switch (scan_line_mode) {
    case 0:
      lib.pmode &= ~(u64)PMODE_EN1;
      break;
    case 1: {
      // Circuit 1 one line higher on the same buffer, blended half and half.
      const u64 dy = ((lib.display >> DISPLAY_DY_SHIFT) - 1) & DISPLAY_DY_MASK;
      // DY is masked to its 11 bits, so 50 becomes 49 and 0 wraps to 2047 without touching the
      // neighbouring fields.
      env->display1 = (lib.display & ~((u64)DISPLAY_DY_MASK << DISPLAY_DY_SHIFT)) | dy << DISPLAY_DY_SHIFT;
      // Circuit 1 comes on only when circuit 2 is on already, so a display kept dark stays dark.
      const u64 en1 = (lib.pmode & PMODE_EN2) ? PMODE_EN1 : 0;
      lib.pmode = (lib.pmode & ~(u64)(PMODE_EN1 | PMODE_ALP_MASK)) | en1 | (u64)0x80 << PMODE_ALP_SHIFT;
      break;
    }
    default:
      break;
  }
  sceGsPutDispEnv(&lib);
  preg(GS_DISPFB1, env->dispfb1);
  preg(GS_DISPLAY1, env->display1);
  preg(GS_EXTBUF, env->extbuf);
  preg(GS_EXTDATA, env->extdata);
  preg(GS_EXTWRITE, env->extwrite);
  __atomic_store_n((u32 *)(uintptr_t)GS_CSR, 0x10u, __ATOMIC_RELEASE);
}

u128 zgl_gs_packed_rgba(u32 rgba) {
  return u128{(rgba & 0xFF) | (u64)((rgba >> 8) & 0xFF) << 32, ((rgba >> 16) & 0xFF) | (u64)(rgba >> 24) << 32};
}

void zgl_gs_sprite_packet(sClearEnv *p, u64 test, u32 rgba, u32 x0, u32 y0, u32 x1, u32 y1, u32 z) {
  // Five descriptors, the first in the low bits, in the order of sClearEnv's fields after the tag.
  // The second XYZ2 draws the sprite, so TEST_1 must come before it and is put back after.
  const u64 regs = GIF_REG_AD | zgs::RGBAQ << 4 | zgs::XYZ2 << 8 | zgs::XYZ2 << 12 | (u64)GIF_REG_AD << 16;
  p->tag = u128{gif_tag_lo(1, true, GIF_FLG_PACKED, 5, true, zgs::PRIM_SPRITE), regs};
  p->test = zgs::ad(zgs::TEST_1, test);
  p->rgbaq = zgl_gs_packed_rgba(rgba);
  p->xyz[0] = packed_xyz(x0, y0, z);
  p->xyz[1] = packed_xyz(x1, y1, z);
  p->test_back = zgs::ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL);
}

void zgl_gs_page_copy(u128 q[6], u32 from_page, u32 to_page, u32 fbw, u32 psm, u32 width, u32 height) {
  q[0] = zgs::ad_tag(5);
  q[1] = zgs::ad(zgs::TEXFLUSH, 0);
  q[2] = zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(from_page * zgs::PAGE_BLOCKS, fbw, psm, to_page * zgs::PAGE_BLOCKS,
                                                fbw, psm));
  q[3] = zgs::ad(zgs::TRXPOS, 0);
  q[4] = zgs::ad(zgs::TRXREG, zgs::trxreg(width, height));
  // Writing TRXDIR starts the transfer, so it comes last, once both buffers and the size are set.
  q[5] = zgs::ad(zgs::TRXDIR, zgs::TRXDIR_LOCAL_TO_LOCAL);
}
