#include "game2/render/gs_queue.h"

#include <cstdint>

#include "common/screen/gs_reg.h"
#include "game2/engine/font.h"
#include "game2/engine/render.h"

namespace {

// One axis of a scissor, `hi` inclusive: a range wholly before the frame
// would end at -1, which the register reads as 2047, and one past 2047
// would wrap into the frame: both get an empty range.
void scissor_range(s32 lo, s32 hi, u32 &a, u32 &b) {
  if (hi < 0 || lo > 2047) {
    a = 1, b = 0;
    return;
  }
  a = u32(lo), b = u32(hi);
}

s32 clamp_to(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// One A+D write of SCISSOR_1 into the font's open DIRECT transfer
// (dropped when the packet is full).
void font_scissor(FontDrawState *target, u64 value) {
  if (u128 *q = zglFontAllocGifPacket(target, 1)) *q = zgs::ad(zgs::SCISSOR_1, value);
}

}  // namespace

extern "C" {

// ---- the font stream's scissor callbacks

void ScissorSet(FontDrawState *target, u32 rectangle) {
  const GsScissorRect *r = (const GsScissorRect *)(uintptr_t)rectangle;
  if (!r) return;
  const s32 w = sRender.cameraScreenWidth, h = sRender.cameraScreenHeight;
  u32 x0, x1, y0, y1;
  scissor_range(clamp_to(r->x0, 0, w), clamp_to(r->x0 > r->x1 ? r->x0 : r->x1, 0, w) - 1, x0, x1);
  scissor_range(clamp_to(r->y0, 0, h), clamp_to(r->y0 > r->y1 ? r->y0 : r->y1, 0, h) - 1, y0, y1);
  font_scissor(target, zgs::scissor(x0, x1, y0, y1));
}

void ScissorReset(FontDrawState *target, u32) {
  font_scissor(target, zgs::scissor(0, u32(sRender.cameraScreenWidth - 1), 0, u32(sRender.cameraScreenHeight - 1)));
}

}  // extern "C"
