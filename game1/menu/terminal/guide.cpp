#include "game1/menu/terminal/guide.h"

#include "platform/console/services.h"

extern "C" {

// Until the guide lands the terminal shows none and holds no talks: a talk
// fails to start, so the mail shows again.
void OxaProcuratorSet(s32) { PC_STUB("terminal", "OxaProcuratorSet"); }
void OxaEventTextInit(u8 *, s32) { PC_STUB("terminal", "OxaEventTextInit"); }
s32 OxaManzaiInit(s32) {
  PC_STUB("terminal", "OxaManzaiInit");
  return 0;
}
s32 OxaManzaiControl(void) { return 1; }

}  // extern "C"
