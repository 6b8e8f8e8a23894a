// Until the memory-card layer is built: the save record cleared, and no
// card in either port.
#include "game2/engine/mc.h"

#include <cstring>

#include "game2/menu/save_data.h"
#include "platform/console/log.h"

extern "C" {

void zglMcInitial(void) {
  PC_STUB("mc", "zglMcInitial: no card layer yet");
  memset(&SaveData, 0, sizeof SaveData);
}

s32 zglMcMain(void) {
  PC_STUB("mc", "zglMcMain: no cards");
  return 0;
}
}
