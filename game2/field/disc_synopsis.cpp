// Until the synopsis screen is built: one line says which it would show.
#include "game2/field/disc_synopsis.h"

#include "game2/field/game_work.h"
#include "platform/console/log.h"

extern "C" {
void GameSynopsis(void) {
  PC_STUB("synopsis", "GameSynopsis: no synopsis screen yet");
  pc_log("synopsis: before scene %d: nothing shown yet", (int)gameWork.nextSceneId);
}

s32 GameSynopsisCrossfadeWait(void) {
  PC_STUB("synopsis", "GameSynopsisCrossfadeWait: no cross-fade yet");
  return 0;
}
}
