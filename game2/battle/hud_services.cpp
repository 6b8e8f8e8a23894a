// Until the HUD's fades are built a fade is over when it starts.
#include "game2/battle/hud_services.h"

#include "platform/console/log.h"

extern "C" {
void fadeOut(s32, s32) { PC_STUB("battle", "fadeOut: no fade drawn"); }
s32 fadeEndChk(void) { return 1; }
}
