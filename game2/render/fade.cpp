// Until the fades are built a fade ends as it starts: no hook ever runs.
#include "game2/render/fade.h"

#include "platform/console/log.h"

extern "C" {
void fadeStartIn(s32) { PC_STUB("render", "fadeStartIn: no fades yet"); }
void fadeReset(void) { PC_STUB("render", "fadeReset: no fades yet"); }
void fadeClear(void) { PC_STUB("render", "fadeClear: no fades yet"); }
}

bool fade_hook_running(void) { return false; }
