// The battle's effect objects: a fixed pool of 96, each four callbacks, the
// creation parameters its move effect was made with and the effect's own
// work; two passes a frame run the live objects' callbacks.
#pragma once
#include <cstddef>

#include "game1/engine/camera.h"
#include "game1/engine/math.h"
#include "platform/console/types.h"

// The creation parameter block: seven 16-byte vectors.
struct alignas(16) MEfParams {
  s32 type;          // move-effect type 0-13
  void *actor;       // the acting actor
  void *weapon;      // the actor the projectile leaves from
  s32 srcPoint;      // an actor point: 0-39, -1 the root, -2 the root at 1.5
  ZglVector srcOffset;  // in the point's axes; w 1.0
  s16 angle;         // degrees
  s16 pad34;
  void *target;
  s32 tgtPoint;
  s32 pad44;
  ZglVector centre;  // of all targets
  void *model;
  void *texture;
  u64 tex0[3];
  u8 zero[8];
  s16 script[2];
  s32 pad108;
};
static_assert(offsetof(MEfParams, srcOffset) == 16);
static_assert(offsetof(MEfParams, angle) == 32);
static_assert(offsetof(MEfParams, target) == 36);
static_assert(offsetof(MEfParams, centre) == 48);
static_assert(offsetof(MEfParams, model) == 64);
static_assert(offsetof(MEfParams, tex0) == 72);
static_assert(offsetof(MEfParams, script) == 104);
static_assert(sizeof(MEfParams) == 112);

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
