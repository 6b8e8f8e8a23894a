// What field objects do once triggered or scripted: the trigger points that
// alert enemies and the parents objects follow.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

enum : s32 { UWAMONO_POINTS = 16 };

struct UwamonoPoint {
  ZglVector position;
  s16 life;  // -1 free
  f32 radius;
};

extern "C" {
extern UwamonoPoint uwamonoPoints[UWAMONO_POINTS];

void uwamonoResetPoints(void);
// Makes `parent` (-1 none) the record's parent with follow mode `mode`.
void uwamonoSetTarget(s32 record, s32 parent, s32 mode);
// A move of the record (states 1, 2, 4, 6, 7) to `target` over `frames`
// (0: there at once, on the ground with `onGround`); a character takes
// `motion` (-1 none) and turns toward the target, back to mode 0 at the
// end with `endMotionFlag` 1.
void uwamonoStartMove(s32 record, const ZglVector *target, s32 frames, s32 onGround, s32 motion, s32 endMotionFlag);
}
