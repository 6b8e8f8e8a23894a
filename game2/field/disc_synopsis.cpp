// Until the synopsis screen is built: one line says which it would show,
// and its three frames pass on the cleared screen (so a press that left
// the title is read before the field's first frame, as with the screen).
#include "game2/field/disc_synopsis.h"

#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "platform/console/log.h"

namespace {
constexpr int SYNOPSIS_FRAMES = 3;
}

extern "C" {
void GameSynopsis(void) {
  PC_STUB("synopsis", "GameSynopsis: no synopsis screen yet");
  pc_log("synopsis: before scene %d: nothing shown yet", (int)gameWork.nextSceneId);
  for (int f = 0; f < SYNOPSIS_FRAMES; ++f) zglSleep();
}

s32 GameSynopsisCrossfadeWait(void) {
  PC_STUB("synopsis", "GameSynopsisCrossfadeWait: no cross-fade yet");
  return 0;
}
}
