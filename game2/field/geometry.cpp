// Until the geometry helpers are built the right stick counts no turns.
#include "game2/field/geometry.h"

#include "platform/console/log.h"

extern "C" s32 padRightStickRotate(s32) {
  PC_STUB("field", "padRightStickRotate: no stick count yet");
  return 0;
}
