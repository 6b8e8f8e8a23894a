// The field's own screens: pause, game over and its choice.
#pragma once
#include "platform/console/types.h"

enum : s32 { GAME_OVER_RETRY = 0, GAME_OVER_MENU = 1, GAME_OVER_LOAD = 2, GAME_OVER_TITLE = 3 };

extern "C" {
// One paused frame's screen.
void pauseStart(void);
// The pause overlay of a paused cut-scene's frame.
void GamePauseDispEvent(void);
// The game-over choice: GAME_OVER_*.
s32 GameOverChoice(s32 mode);
// The game-over screen after the field ends.
void GameOver(void);
}
