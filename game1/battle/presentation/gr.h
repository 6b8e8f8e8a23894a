// The battle's hand-built 2D packets, whose writers are the shared family
// of common/battle/gr.h: here this program's frame packet they go into, its
// view (frame pages and studio camera), and the battle object's matrix and
// screen position read from its work block.
#pragma once
#include <cstddef>

#include "common/battle/gr.h"
#include "game1/battle/battle_obj.h"
#include "platform/console/types.h"

// A work block's position, offset, angles and scale lie as the shared
// transform does.
static_assert(offsetof(sObjWork, posOfs) == offsetof(sObjWork, pos) + offsetof(GrTransform, posOfs));
static_assert(offsetof(sObjWork, rot) == offsetof(sObjWork, pos) + offsetof(GrTransform, rot));
static_assert(offsetof(sObjWork, scale) == offsetof(sObjWork, pos) + offsetof(GrTransform, scale));
inline const GrTransform *grObjTransform(const sObjWork *object) {
  return object ? reinterpret_cast<const GrTransform *>(&object->pos) : nullptr;
}
inline void grCalcMatrix(const sObjWork *object, ZglMatrix *result) { grCalcMatrix(grObjTransform(object), result); }
inline s32 grBBCalc(const sObjWork *object, s32 *x, s32 *y) { return grBBCalc(grObjTransform(object), x, y); }

// This program's view: the render state's displayed and drawn pages, camera
// 0 of the current studio.
extern const GrViewBinding grView;

extern "C" {
// The send bound to the shared packet: a FLUSH and a DIRECTHL block of
// the current frame packet.
void grPacketSendFrame(const u128 *q, u32 qwc);
}
