// Until the field object records are built no actor uses a resource.
#include "game2/field/uwamono.h"

#include "platform/console/log.h"

extern "C" void uwamonoActorsResetByKey(s32) {
  PC_STUB("field", "uwamonoActorsResetByKey: no field objects yet");
}
