// Least form until the secondary motion lands: the hair keeps its rest pose.
#include "game1/actors/hair.h"

#include "platform/core/log.h"

extern "C" {

void EXM_PresetHair(JntWork *) { PC_STUB("exm", "EXM_PresetHair"); }

JntElement *EXM_CalcExMotion(JntWork *work, JntElement *element) {
  PC_STUB("exm", "EXM_CalcExMotion");
  return JNT_getStaticVal2(work, element);
}

}  // extern "C"
