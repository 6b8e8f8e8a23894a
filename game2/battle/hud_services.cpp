// Until the HUD's fades are built a fade is over when it starts; until the
// units' file numbers and the bank handles are built no unit has a model
// set and no voice gets a handle.
#include "game2/battle/hud_services.h"

#include "platform/console/log.h"

extern "C" {
void fadeOut(s32, s32) { PC_STUB("battle", "fadeOut: no fade drawn"); }
s32 fadeEndChk(void) { return 1; }
s32 unitFileIdGet(s32) {
  PC_STUB("battle", "unitFileIdGet: no unit file numbers yet");
  return 0;
}
s32 handleAlloc(s32, s32) {
  PC_STUB("battle", "handleAlloc: no sound bank handles yet");
  return -1;
}
u32 handleAddressGet(s32) { return 0; }
void handleStateSet(s32) { PC_STUB("battle", "handleStateSet: no sound bank handles yet"); }
}
