// Least form until the secondary motion lands: the hair keeps its rest pose.
#include "game1/actors/hair.h"

#include "game1/actors/actor.h"
#include "platform/core/log.h"

extern "C" {

void EXM_PresetHair(JntWork *) { PC_STUB("exm", "EXM_PresetHair"); }

JntElement *EXM_CalcExMotion(JntWork *work, JntElement *element) {
  PC_STUB("exm", "EXM_CalcExMotion");
  return JNT_getStaticVal2(work, element);
}

void EXM_InitMovedHair(sActor *a) {
  if (!a) return;
  a->follow_flags = 2;
  a->follow_gain = 0.5f;
  for (f32 &v : a->follow_state) v = 0.0f;
}

}  // extern "C"
