// Until effects are loaded none is ever pending and no pack is set up.
#include "game2/effect/load_queue.h"

#include "platform/console/log.h"

extern "C" s32 sefCheckLoad(void) {
  PC_STUB("sef", "sefCheckLoad: no effect loads yet");
  return 0;
}
extern "C" void sefSetupPlayer(s32) { PC_STUB("sef", "sefSetupPlayer: no effect packs yet"); }
extern "C" void sefSetupEnemy(s32) { PC_STUB("sef", "sefSetupEnemy: no effect packs yet"); }
