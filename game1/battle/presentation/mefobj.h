// The battle's effect objects: a fixed pool of 96, each four callbacks, the
// creation parameters its move effect was made with and the effect's own
// work; two passes a frame run the live objects' callbacks.
#pragma once
#include <cstddef>

#include "game1/effect/battle_view.h"
#include "game1/engine/camera.h"
#include "game1/engine/math.h"
#include "platform/console/types.h"

struct MEfObj;
typedef void (*MEfObjFunc)(MEfObj *object, MEfParams *params);

constexpr u32 MEFOBJ_ALIVE = 0x1;
constexpr u32 MEFOBJ_WORK_BYTES = 912;
constexpr s32 MEFOBJ_POOL = 96;

// The work area follows the parameters: a callback reaches both through its
// second argument.
struct alignas(16) MEfObj {
  u32 flags;
  MEfObjFunc move;
  MEfObjFunc modelDraw;
  MEfObjFunc packetDraw;
  MEfObjFunc lifetime;
  MEfParams params;
  u8 work[MEFOBJ_WORK_BYTES];
};
static_assert(offsetof(MEfObj, params) == 32);
static_assert(offsetof(MEfObj, work) == offsetof(MEfObj, params) + 112);
static_assert(sizeof(MEfObj) == 1056);

// The camera the first pass refreshes for the objects' drawing.
struct MEfCamParams {
  sCamera *camera;
  ZglMatrix worldToScreen;
  ZglVector angles;
  ZglMatrix billboard;  // turns a quad to face the camera
};

// mefObjSysFlags bits.
constexpr u32 MEFOBJ_SYS_INIT = 0x1, MEFOBJ_SYS_ENABLED = 0x2;

extern "C" {
extern MEfObj mefObjBuff[MEFOBJ_POOL];
extern u32 mefObjSysFlags;
extern MEfCamParams mefCamParams;

void MEfObjInit(void);
// Non-zero (of 16 bits) enables the passes; the new flags.
u32 MEfObjEnabled(u32 flag);
// The first free object, alive with its callbacks cleared; none when the
// pool is not set up or full.
MEfObj *MEfObjCreate(void);
// 1, or 0 for an object that is not alive.
s32 MEfObjDestroy(MEfObj *object);
// Move and model-draw; packet-draw and lifetime.
void MEfObjExec1st(void);
void MEfObjExec2nd(void);
}
