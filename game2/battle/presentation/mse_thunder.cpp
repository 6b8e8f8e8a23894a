// The thunder and wave kinds of the programmed battle effects: not built yet, each
// refuses its fire (the fire says so and releases the object).
#include "game2/battle/presentation/mse.h"

#include "platform/console/log.h"

extern "C" {

s32 MEfCreateThunder25(MSeObj *) {
  PC_STUB("mse", "MEfCreateThunder25");
  return 0;
}

s32 MEfCreateThunder31(MSeObj *) {
  PC_STUB("mse", "MEfCreateThunder31");
  return 0;
}

s32 MEfCreateWaveEffect(MSeObj *) {
  PC_STUB("mse", "MEfCreateWaveEffect");
  return 0;
}

}  // extern "C"
