// Least form of the effect points until they land: a follower is placed
// with the identity.
#include "game1/effect/sef_point.h"

#include "game1/effect/scheduler.h"
#include "game1/engine/math.h"
#include "platform/console/services.h"

extern "C" void sefGetParentMatrix(EffectScheduler *s, s32, ZglMatrix *out) {
  PC_STUB("effect", "sefGetParentMatrix");
  if (!s || !out || !(s->flags & SEF_F_FOLLOW)) return;
  zglMatrixUnit(out);
  _battleData.parentMatrix = *out;
  _battleData.parentScale = 1.0f;
}
