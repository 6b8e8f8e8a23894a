// Until the screens are built: a paused frame shows nothing of its own, the
// game-over choice retries, and the game-over screen is left out.
#include "game2/field/screens.h"

#include "platform/console/log.h"

extern "C" {
void pauseStart(void) { PC_STUB("screens", "pauseStart: no pause screen yet"); }
void GamePauseDispEvent(void) { PC_STUB("screens", "GamePauseDispEvent: no pause overlay yet"); }

s32 GameOverChoice(s32) {
  PC_STUB("screens", "GameOverChoice: no game-over screen yet, retry");
  return GAME_OVER_RETRY;
}

void GameOver(void) { PC_STUB("screens", "GameOver: no game-over screen yet"); }
}
