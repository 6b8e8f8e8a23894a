// The GS environment packets both render steps keep: the draw environment
// (15 A+D writes), the display environment with the second read circuit,
// the full-screen clear sprite and the local copy of a whole picture. Each
// game passes its own layout (pages, buffer width, formats, size).
#pragma once
#include "platform/console/gs_lib.h"
#include "platform/console/types.h"

// GIF packet of the draw environment: 15 A+D writes.
struct alignas(16) sDrawEnv {
  u128 tag;
  u128 ad[15];
};
static_assert(sizeof(sDrawEnv) == 256);

// The library's display environment and the second read circuit.
struct sDispEnv {
  GsDispEnv lib;
  u64 dispfb1, display1, extbuf, extdata, extwrite;
};
static_assert(sizeof(sDispEnv) == 80);

// One sprite over the screen: TEST_1, colour, two corners, TEST_1 back.
struct alignas(16) sClearEnv {
  u128 tag;
  u128 test;
  u128 rgbaq;
  u128 xyz[2];
  u128 test_back;
};
static_assert(sizeof(sClearEnv) == 96);

// A layout as the environments take it: buffer pages (2,048 words), buffer
// width in 64-pixel units, pixel formats and the picture's size.
struct ZglGsLayout {
  u32 draw_page, z_page, fbw, fpsm, zpsm, width, height;
};

// Draw environment: FRAME, ZBUF, XYOFFSET, SCISSOR and TEST (depth
// greater-or-equal) of both contexts, PRMODECONT, TEXA, COLCLAMP, DTHE, DIMX.
void zgl_gs_draw_env(sDrawEnv *env, const ZglGsLayout &l);
// The draw environment's buffer pages (FRAME_1/2 and ZBUF_1/2).
void zgl_gs_draw_env_pages(sDrawEnv *env, u32 draw_page, u32 z_page);
// Display environment from the library's defaults on `disp_page`: both
// circuits on the same buffer, the PMODE bits `pmode_off` cleared (the
// display stays dark until EN2 is set).
void zgl_gs_disp_env(sDispEnv *env, u32 fpsm, u32 width, u32 height, u32 disp_page, u64 pmode_off);
// Shows `disp_page`: the scan-line mode's circuit settings (0 circuit 1
// off; 1 circuit 1 a line higher, blended half and half; 2 unchanged), then
// the environment into the GS registers.
void zgl_gs_disp_env_move(sDispEnv *env, u32 disp_page, s32 scan_line_mode);
// The PACKED RGBAQ quadword of a colour (R in bits 0-7 ... A in 24-31).
u128 zgl_gs_packed_rgba(u32 rgba);
// One sprite of the clear's shape: TEST_1 `test`, colour, corners (12.4),
// depth, then TEST_1 depth greater-or-equal.
void zgl_gs_sprite_packet(sClearEnv *p, u64 test, u32 rgba, u32 x0, u32 y0, u32 x1, u32 y1, u32 z);
// A GS local copy of a `width` x `height` picture from one page to another:
// an A+D tag, TEXFLUSH and the four transfer registers.
void zgl_gs_page_copy(u128 q[6], u32 from_page, u32 to_page, u32 fbw, u32 psm, u32 width, u32 height);
