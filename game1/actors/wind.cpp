// Least form until the wind lands: no wind blows.
#include "game1/actors/wind.h"

#include "platform/core/log.h"

extern "C" {
void EXM_InitWind(void) { PC_STUB("exm", "EXM_InitWind"); }
void EXM_StepShakeWind(void) { PC_STUB("exm", "EXM_StepShakeWind"); }
}
