// Least forms until the status windows are built: the windows and the key
// guide exist as HUD objects and draw nothing, nor do the marker and the
// name plate.
#include "game1/battle/presentation/hud_stat.h"

#include "platform/console/services.h"

extern "C" {

void menuActCurPut(sObjWork *, s32) { PC_STUB("battle", "menuActCurPut"); }
void monsNameDisp(sObjWork *, s32, s32, s32) { PC_STUB("battle", "monsNameDisp"); }
s32 menuStatObj(sTask *) { return 0; }
void menuStatObjDraw(sTask *) { PC_STUB("battle", "menuStatObjDraw"); }
s32 menuKeyGuideObj(sTask *) { return 0; }
void menuKeyGuideObjDraw(sTask *) { PC_STUB("battle", "menuKeyGuideObjDraw"); }

}  // extern "C"
