// The encounter transition (the field's last picture swirled while the
// battle loads, then unwound as the battle scene grows from its centre) and
// the full-screen fades, as battle objects.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

// A fade object's own words: level 0 (black) to 128, step, delay.
struct sFadeWork {
  s32 level, step, delay;
};

inline sFadeWork *fade_work(sTask *fade) { return (sFadeWork *)obj_task(fade)->own; }

enum : s32 { ENC_SWIRL = 0, ENC_CLOSE = 1, ENC_DONE = 2 };

extern "C" {
// 0 while a fade runs, 1 once the last one has finished.
extern s32 fadeFlag;
// The encounter swirl's command.
extern s32 encEffCmd;

// The fade object, or none.
sTask *fadeIn(s32 step, s32 delay);
sTask *fadeOut(s32 step, s32 delay);
s32 fadeEndChk(void);
s32 fadeInObj(sTask *fade);
s32 fadeOutObj(sTask *fade);
void fadeObjDraw(sTask *fade);
// At the next draw pass the picture shown is kept in the spare buffer.
void cfSnap(void);
// A one-shot object whose draw copies frame buffer `from` into `to`.
sTask *vramCopyObjCreate(s32 from, s32 to);
s32 vramCopyDummy(sTask *task);
void vramCopyObj(sTask *task);
void encEffObjInit(void);
}
