// The full-screen fades and the encounter swirl, as battle objects: a fade
// darkens the frame by its level each draw pass and ends itself; the
// snapshot copies the frame shown into the spare buffer once; the swirl
// turns the kept picture by rings of a 64 x 64 grid of textured quads, the
// centre fastest, and unwinds while the battle's picture is copied into
// its middle in a rectangle growing 16 pixels a frame.
#include "game1/battle/encount.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game1/battle/presentation/gr.h"
#include "game1/engine/mmath.h"
#include "common/screen/gs_reg.h"
#include "platform/console/gif_tag.h"
#include "platform/console/program.h"

namespace {

constexpr s32 FADE_FULL = 128;
constexpr f32 TWO_PI = 6.2831855f, SWIRL_STEP = 0.032724924f, RING_SHARE = 0.125f;
constexpr f32 SCREEN_CX = 256.0f, SCREEN_CY = 224.0f, SWIRL_DEPTH = 16777213.0f;
constexpr s32 SCREEN_W = 512, SCREEN_H = 448;
constexpr s32 REVEAL_START = 8, REVEAL_STEP = 16, DONE_FRAMES = 4, QUADS_PER_SEND = 50;
constexpr s32 COLOUR_START = 128, COLOUR_STEP = 4, COLOUR_MOST = 248;
// Bilinear; no blending; every pixel passes. The frames drawn over it: source over destination.
constexpr u64 SWIRL_TEX1 = 96, SWIRL_TEST = 0x30000, APPEND_ALPHA = 0x44;

sEncVertex *grid() { return (sEncVertex *)(uintptr_t)ENC_GRID_AT; }
sEncQuad *quads() { return (sEncQuad *)(uintptr_t)ENC_QUADS_AT; }

// Frame buffer i as a 512 x 512 32-bit texture with alpha.
u64 frame_texture(s32 i) {
  return (u64)grFrameBaseTable[i] | 8ull << 14 | 9ull << 26 | 9ull << 30 | 1ull << 34;
}
// (Cd - 0) x FIX + 0: the frame times level / 128; every pixel passes.
constexpr u64 FADE_ALPHA = 0xA9, FADE_TEST = 0x50000;
constexpr f32 FADE_DEPTH = 16777215.0f;

struct sVramCopyWork {
  s32 from, to;
};

void end_fade(sTask *t) {
  fadeFlag = 1;
  objRemovePure(t);
}

sTask *fade(zglTaskFunc logic, s32 level, s32 step, s32 delay) {
  sTask *t = objEntryPure(logic);
  if (!t) {
    fadeFlag = 1;  // no object: nothing to wait for
    return nullptr;
  }
  obj_task(t)->draw = fadeObjDraw;
  *fade_work(t) = {level, step, delay};
  fadeFlag = 0;
  return t;
}

}  // namespace

extern "C" {
PC_OVL_BSS(01) s32 fadeFlag;
PC_OVL_BSS(01) s32 encEffCmd;
PC_OVL_BSS(01) f32 theta, thetaInc;
PC_OVL_BSS(01) s32 encObjCnt;

sTask *fadeIn(s32 step, s32 delay) { return fade(fadeInObj, 0, step, delay); }
sTask *fadeOut(s32 step, s32 delay) { return fade(fadeOutObj, FADE_FULL, step, delay); }

s32 fadeEndChk(void) { return fadeFlag; }

s32 fadeInObj(sTask *t) {
  sFadeWork &w = *fade_work(t);
  if (w.delay > 0) {
    --w.delay;
    return 0;
  }
  w.level += w.step;
  if (w.level > FADE_FULL) end_fade(t);
  return 0;
}

s32 fadeOutObj(sTask *t) {
  sFadeWork &w = *fade_work(t);
  if (w.delay > 0) {
    --w.delay;
    return 0;
  }
  // Level 0 is drawn once before the fade ends.
  if (w.level <= 0)
    end_fade(t);
  else
    w.level = w.level > w.step ? w.level - w.step : 0;
  return 0;
}

void fadeObjDraw(sTask *t) {
  const s32 level = fade_work(t)->level;
  sGrGp gp;
  grGpInit(&gp);
  grGsRegSet(&gp, GS_REG_ALPHA_1, FADE_ALPHA | (u64)(u8)(level < 0 ? 0 : level > 255 ? 255 : level) << 32);
  grGsRegSet(&gp, GS_REG_TEST_1, FADE_TEST);
  // At the nearest depth: the depth test passes over the whole scene.
  static const sGrPolyF4 screen = {
      {{0, 0, FADE_DEPTH, 1}, {512, 0, FADE_DEPTH, 1}, {0, 448, FADE_DEPTH, 1}, {512, 448, FADE_DEPTH, 1}}, 0, 0, 0, 128};
  grOpenF4(&gp);
  grPutF4(&gp, &screen, nullptr);
  grCloseF4(&gp);
  grPacketSend(&gp);
}

void cfSnap(void) {
  s32 shown = -1, draw = -1;
  grDBIdxGet(&shown, &draw);
  vramCopyObjCreate(shown, grBBIdxGet());
}

sTask *vramCopyObjCreate(s32 from, s32 to) {
  sTask *t = objEntryPure(vramCopyDummy);
  if (!t) return nullptr;
  obj_task(t)->draw = vramCopyObj;
  sVramCopyWork &w = *(sVramCopyWork *)obj_task(t)->own;
  w.from = from;
  w.to = to;
  return t;
}

s32 vramCopyDummy(sTask *) { return 0; }

void vramCopyObj(sTask *t) {
  const sVramCopyWork &w = *(const sVramCopyWork *)obj_task(t)->own;
  grVramCopyFBtoFB(w.from, w.to);
  objRemovePure(t);
}

void encEffObjInit(void) {
  theta = 0.0f;
  thetaInc = SWIRL_STEP;
  encEffCmd = ENC_SWIRL;
  sEncVertex *g = grid();
  for (s32 c = 0; c < ENC_GRID; ++c)
    for (s32 r = 0; r < ENC_GRID; ++r) {
      const s32 cc = c - 32, rr = r - 32;
      s32 x = 8 * cc, y = 8 * rr;
      const s32 ar = rr < 0 ? -rr : rr, ac = cc < 0 ? -cc : cc;
      // Pulled towards the centre lines, the border kept square.
      if (cc != -32 && cc != 32) x += cc < 0 ? ar / 2 : -(ar / 2);
      if (rr != -32 && rr != 32) y += rr < 0 ? ac / 2 : -(ac / 2);
      sEncVertex &v = g[c * ENC_GRID + r];
      memset(&v, 0, sizeof v);
      v = {(f32)x, (f32)y, 1.0f, 1.0f, std::min(std::min(c, r), std::min(64 - c, 64 - r)), {}};
    }
  sEncQuad *q = quads();
  static const s32 DC[4] = {0, 1, 0, 1}, DR[4] = {0, 0, 1, 1};
  for (s32 r = 0; r < ENC_CELLS; ++r)
    for (s32 c = 0; c < ENC_CELLS; ++c) {
      sEncQuad &e = q[r * ENC_CELLS + c];
      memset(&e, 0, sizeof e);
      e.draw = 1;
      for (int k = 0; k < 4; ++k) {
        const sEncVertex &v = g[(c + DC[k]) * ENC_GRID + r + DR[k]];
        e.ring[k] = (u16)v.ring;
        e.grid[k] = {v.x, v.y, v.z, v.w};
        e.poly.u[k] = (f32)(8 * (c + DC[k]));
        e.poly.w[k] = (f32)(7 * (r + DR[k]));
      }
      e.poly.r = e.poly.g = e.poly.b = e.poly.a = COLOUR_START;
    }
  encObjCnt = ENC_QUADS;
  printf("** free top=%X end=%X\n", ENC_GRID_AT, ENC_QUADS_AT + (u32)(ENC_QUADS * sizeof(sEncQuad)));
  sTask *t = objEntryPure(encEffObj);
  if (!t) return;
  obj_task(t)->draw = encEffObjDraw;
  *(sEncWork *)obj_task(t)->own = {COLOUR_START, REVEAL_START, 0};
}

s32 encEffObj(sTask *t) {
  sEncWork &w = *(sEncWork *)obj_task(t)->own;
  if (encEffCmd == ENC_SWIRL) {
    theta += thetaInc;
    if (theta > TWO_PI) theta -= TWO_PI;
  } else if (encEffCmd == ENC_CLOSE) {
    theta -= thetaInc;
    if (theta <= 0.0f) {
      encEffCmd = ENC_DONE;
      theta = 0.0f;
      w.countdown = DONE_FRAMES;
    }
  } else if (--w.countdown <= 0) {
    objRemovePure(t);
    return 0;
  }
  if (encEffCmd != ENC_SWIRL) w.size += REVEAL_STEP;
  ZglMatrix ring[ENC_RINGS];
  for (s32 i = 0; i < ENC_RINGS; ++i) effCalcMatrix(&ring[i], (f32)i * theta * RING_SHARE);
  for (s32 n = 0; n < encObjCnt; ++n) {
    sEncQuad &e = quads()[n];
    for (int k = 0; k < 4; ++k) {
      ZglVector p;
      MMathApplyMatrix(&p, &ring[e.ring[k] < ENC_RINGS ? e.ring[k] : 0], &e.grid[k]);
      e.poly.v[k] = {(f32)(s32)(SCREEN_CX + p.x), (f32)(s32)(SCREEN_CY + p.y), SWIRL_DEPTH, 1.0f};
    }
    u8 *c[3] = {&e.poly.r, &e.poly.g, &e.poly.b};
    for (u8 *ch : c) {
      if (encEffCmd == ENC_SWIRL)
        *ch = (u8)std::min(*ch + COLOUR_STEP, COLOUR_MOST);
      else if (encEffCmd == ENC_CLOSE)
        *ch = (u8)std::max(*ch - COLOUR_STEP, COLOUR_START);
    }
  }
  return 0;
}

void effCalcMatrix(ZglMatrix *out, f32 angle) { MMathRotateMatrixZ(out, nullptr, angle); }

void encEffVramCopy(s32 size) {
  // The buffer this frame's packet draws into (the first of the two the
  // engine reports during the draw pass) holds the battle's new picture by
  // now; the other holds last frame's swirl, which would only copy the
  // swirl into itself.
  s32 target = -1, other = -1;
  grDBIdxGet(&target, &other);
  const s32 spare = grBBIdxGet();
  if (target < 0 || spare < 0) return;
  sGrVramCopy r = grVramCopyParams;
  r.w = (u16)std::min(size, SCREEN_W);
  r.h = (u16)std::min(size, SCREEN_H);
  r.sbp = grFrameBaseTable[target];
  r.dbp = grFrameBaseTable[spare];
  r.sx = r.dx = (u16)((SCREEN_W - r.w) / 2);
  r.sy = r.dy = (u16)((SCREEN_H - r.h) / 2);
  grVramCopy(&r);
  sGrGp gp;
  grGpInit(&gp);
  grGsRegSet(&gp, zgs::TEXFLUSH, 0);
  grPacketSend(&gp);
}

void encEnvMake(sGrGp *gp, s32 spare) {
  grGsRegSet(gp, GS_REG_TEX0_1, frame_texture(spare));
  grGsRegSet(gp, GS_REG_TEX1_1, SWIRL_TEX1);
  grGsRegSet(gp, GS_REG_ALPHA_1, 0);
  grGsRegSet(gp, GS_REG_TEST_1, SWIRL_TEST);
}

void encEffAppend(void) {
  s32 shown = -1, draw = -1;
  grDBIdxGet(&shown, &draw);
  if (shown < 0) return;
  sGrGp gp;
  grGpInit(&gp);
  grGsRegSet(&gp, GS_REG_TEX0_1, frame_texture(shown));
  grGsRegSet(&gp, GS_REG_TEX1_1, 0);
  grGsRegSet(&gp, GS_REG_ALPHA_1, APPEND_ALPHA);
  grOpenSpr(&gp);
  for (s32 dx : {1, -1}) {
    const sGrSprt s = {{{(f32)dx, 0, 0, 1}, {(f32)(SCREEN_W + dx), (f32)SCREEN_H, 0, 1}}, 128, 128, 128, 128,
                       {0, (s16)SCREEN_W}, {0, (s16)SCREEN_H}};
    grPutSpr(&gp, &s, 0);
  }
  grCloseSpr(&gp);
  grPacketSend(&gp);
}

void encEffObjDraw(sTask *t) {
  const sEncWork &w = *(const sEncWork *)obj_task(t)->own;
  if (encEffCmd != ENC_SWIRL) encEffVramCopy(w.size);
  const s32 spare = grBBIdxGet();
  if (spare < 0) return;
  sGrGp gp;
  grGpInit(&gp);
  encEnvMake(&gp, spare);
  grOpenFT4(&gp);
  for (s32 n = 0; n < encObjCnt; ++n) {
    const sEncQuad &e = quads()[n];
    if (e.draw != 1) continue;
    grPutFT4(&gp, &e.poly, nullptr);
    if (n % QUADS_PER_SEND == 0) {
      grCloseFT4(&gp);
      grPacketSend(&gp);
      grGpInit(&gp);
      grOpenFT4(&gp);
    }
  }
  grCloseFT4(&gp);
  grPacketSend(&gp);
  encEffAppend();
}

}  // extern "C"
