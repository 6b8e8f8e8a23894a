// The spiral, spray and sway kinds of the programmed battle effects: not built yet, each
// refuses its fire (the fire says so and releases the object).
#include "game2/battle/presentation/mse.h"

#include "platform/console/log.h"

extern "C" {

s32 MEfCreateSpiral(MSeObj *) {
  PC_STUB("mse", "MEfCreateSpiral");
  return 0;
}

s32 MEfCreateSpray(MSeObj *) {
  PC_STUB("mse", "MEfCreateSpray");
  return 0;
}

s32 MEfCreateSway(MSeObj *) {
  PC_STUB("mse", "MEfCreateSway");
  return 0;
}

}  // extern "C"
