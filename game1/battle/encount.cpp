// The full-screen fades and the picture kept for the encounter swirl, as
// battle objects: a fade darkens the frame by its level each draw pass and
// ends itself; the snapshot copies the frame shown into the spare buffer
// once. The swirl itself is a least form until it lands.
#include "game1/battle/encount.h"

#include "game1/battle/presentation/gr.h"
#include "game1/field/game_loop.h"
#include "platform/console/gif_tag.h"
#include "platform/console/services.h"

namespace {

constexpr s32 FADE_FULL = 128;
// (Cd - 0) x FIX + 0: the frame times level / 128; every pixel passes.
constexpr u64 FADE_ALPHA = 0xA9, FADE_TEST = 0x50000;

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
  static const sGrPolyF4 screen = {{{0, 0, 0, 1}, {512, 0, 0, 1}, {0, 448, 0, 1}, {512, 448, 0, 1}}, 0, 0, 0, 128};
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
  PC_STUB("battle", "encEffObjInit");
  field_note_call("encEffObjInit()");
  encEffCmd = ENC_SWIRL;
}

}  // extern "C"
