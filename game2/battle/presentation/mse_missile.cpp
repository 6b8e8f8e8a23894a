// The missile, smoke and model kinds of the programmed battle effects: not built yet, each
// refuses its fire (the fire says so and releases the object).
#include "game2/battle/presentation/mse.h"

#include "platform/console/log.h"

extern "C" {

s32 MEfCreateTepodon(MSeObj *) {
  PC_STUB("mse", "MEfCreateTepodon");
  return 0;
}

s32 MEfCreateFlagWindow(MSeObj *) {
  PC_STUB("mse", "MEfCreateFlagWindow");
  return 0;
}

s32 MEfCreateMissileTrail(MSeObj *) {
  PC_STUB("mse", "MEfCreateMissileTrail");
  return 0;
}

}  // extern "C"
