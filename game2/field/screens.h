// The field's own screens: pause, game over and its choice.
#pragma once
#include "platform/console/types.h"

enum : s32 { GAME_OVER_RETRY = 0, GAME_OVER_MENU = 1, GAME_OVER_LOAD = 2, GAME_OVER_TITLE = 3 };

// The game-over cursor after one frame's UP and DOWN (repeat), wrapping
// between the lowest choice and Return to Title.
s32 game_over_cursor_step(s32 cursor, s32 lowest, u16 repeated);

// What the game-over choice calls outside itself; tests put doubles in their place.
struct GameOverCalls {
  void (*frame)(void);
  u16 (*pressed)(void);
  u16 (*repeated)(void);
  void (*sound)(u32 key);
};
void game_over_calls_for_tests(const GameOverCalls *calls);

extern "C" {
// One paused frame's screen.
void pauseStart(void);
// The pause overlay of a paused cut-scene's frame.
void GamePauseDispEvent(void);
// The game-over choice (`from_battle` non-zero: all four rows): GAME_OVER_*.
s32 GameOverChoice(s32 from_battle);
// The game-over screen after the field ends.
void GameOver(void);
}
