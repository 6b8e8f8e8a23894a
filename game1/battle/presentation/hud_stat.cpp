// Least forms of the marker and the name plate until the status windows are
// built: nothing is drawn.
#include "game1/battle/presentation/hud_stat.h"

#include "platform/console/services.h"

extern "C" {

void menuActCurPut(sObjWork *, s32) { PC_STUB("battle", "menuActCurPut"); }
void monsNameDisp(sObjWork *, s32, s32, s32) { PC_STUB("battle", "monsNameDisp"); }

}  // extern "C"
