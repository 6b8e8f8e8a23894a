// The effect-object pool. It lives in the battle overlay's data, zeroed when
// the overlay loads, and is set up again at every battle.
#include "game1/battle/presentation/mefobj.h"

#include <cstring>

#include "game1/engine/mmath.h"
#include "game1/engine/studio.h"
#include "platform/console/program.h"

extern "C" {

PC_OVL_BSS(01) MEfObj mefObjBuff[MEFOBJ_POOL];
PC_OVL_BSS(01) u32 mefObjSysFlags;
PC_OVL_BSS(01) MEfCamParams mefCamParams;

}  // extern "C"

namespace {

// Both bits are needed. MEfObjInit sets only the first, so the passes do nothing until
// MEfObjEnabled is called with a non-zero flag.
bool running(void) { return (mefObjSysFlags & (MEFOBJ_SYS_INIT | MEFOBJ_SYS_ENABLED)) == (MEFOBJ_SYS_INIT | MEFOBJ_SYS_ENABLED); }

void refresh_camera(void) {
  sCamera *c = zglStudioGetCamera2(0);
  mefCamParams.camera = c;
  // Without a camera only the pointer is updated; the matrices and angles keep the values of the
  // last refresh.
  if (!c) return;
  mefCamParams.worldToScreen = c->world_to_clip;
  mefCamParams.angles = c->angles;
  MMathRotateMatrixYXZ(&mefCamParams.billboard, nullptr, &c->angles);
}

// The second callback is read after the first returned: a first that
// destroyed its object stops its pass.
void pass(MEfObjFunc MEfObj::*first, MEfObjFunc MEfObj::*second) {
  // An object created by a callback runs in this same pass if its slot lies further on, otherwise
  // from the next pass.
  for (MEfObj &o : mefObjBuff) {
    if (!(o.flags & MEFOBJ_ALIVE)) continue;
    if (MEfObjFunc f = o.*first) f(&o, &o.params);
    if (MEfObjFunc f = o.*second) f(&o, &o.params);
  }
}

}  // namespace

extern "C" {

void MEfObjInit(void) {
  memset(mefObjBuff, 0, sizeof mefObjBuff);
  mefObjSysFlags = MEFOBJ_SYS_INIT;
}

u32 MEfObjEnabled(u32 flag) {
  // Only the low 16 bits count: 0x10000 disables the passes.
  if (flag & 0xFFFF)
    mefObjSysFlags |= MEFOBJ_SYS_ENABLED;
  else
    mefObjSysFlags &= ~MEFOBJ_SYS_ENABLED;
  return mefObjSysFlags;
}

MEfObj *MEfObjCreate(void) {
  if (!(mefObjSysFlags & MEFOBJ_SYS_INIT)) {
    MOutputDebugStringWarn("MEfObjCreate: MEfObj is not be initialized");
    return nullptr;
  }
  for (MEfObj &o : mefObjBuff) {
    if (o.flags & MEFOBJ_ALIVE) continue;
    // The assignment drops any other flag bits. The parameters and work area are not cleared and
    // still hold the slot's previous contents.
    o.flags = MEFOBJ_ALIVE;
    o.move = o.modelDraw = o.packetDraw = o.lifetime = nullptr;
    return &o;
  }
  MOutputDebugStringWarn("MEfObjCreate: Failed to create an Object");
  return nullptr;
}

s32 MEfObjDestroy(MEfObj *object) {
  if (!(mefObjSysFlags & MEFOBJ_SYS_INIT)) {
    MOutputDebugStringWarn("MEfObjDestroy: MEfObj is not be initialized");
    return 0;
  }
  // Null and pointers outside the pool stop here, before the object's flags are read.
  const bool pooled = object >= mefObjBuff && object < mefObjBuff + MEFOBJ_POOL;
  if (!pooled || !(object->flags & MEFOBJ_ALIVE)) {
    MOutputDebugStringWarn("MEfObjDestroy: Not alive");
    return 0;
  }
  object->move = object->modelDraw = object->packetDraw = object->lifetime = nullptr;
  object->flags &= ~MEFOBJ_ALIVE;
  return 1;
}

void MEfObjExec1st(void) {
  if (!running()) return;
  // The refresh comes before the move callbacks so that they see this frame's camera; the second
  // pass reuses it.
  refresh_camera();
  pass(&MEfObj::move, &MEfObj::modelDraw);
}

void MEfObjExec2nd(void) {
  if (!running()) return;
  pass(&MEfObj::packetDraw, &MEfObj::lifetime);
}

}  // extern "C"
