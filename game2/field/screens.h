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
  void (*music)(const char *name);  // null: stop
  s32 (*save)(s32 from_title);      // the save screen
};
// The game-over music's room.
constexpr s32 GAME_OVER_MUSIC_BYTES = 102400;
void game_over_calls_for_tests(const GameOverCalls *calls);

struct FontDrawState;
struct ZglPacket;

extern "C" {
// One paused frame of the field: the title over the backdrop, drawn once by
// the pause hook.
void pauseStart(void);
void pauseDrawTitleHook(ZglPacket *packet);
// Non-zero: "Pause" over the backdrop, through the font.
void pauseDrawTitle(s32 show);
// The skip hint unless `movie`, then the cancel hint.
void pauseDrawHints(s32 movie);
// A paused cut-scene's frame: title, backdrop and both hints.
void pauseDrawScreen(void);
// A paused movie's frame: title, backdrop and the hints for `movie`.
void GamePauseDispEvent(s32 movie);
// The dark full-screen backdrop.
void GamePauseDispBG(void);
// The font's draw extension that lays the backdrop under the later texts.
void DrawShadow(FontDrawState *font, u32 argument);
// The game is cleared: "end.jpg" and the offer to save the clear data.
void GameEnd(void);
// A scene's save point between chapters: picture `index` of "im.bin" and
// the offer to save (skipped right after a load).
void Intermission(s32 index);
// Before a save screen: the scene's actors and objects let go, `picture`
// drawn into both buffers.
void GameSceneReset(const void *picture);
// `path`'s JPEG read to `area` + 0xE0000 and decoded into `area`: 1, else 0.
s32 gameOverLoadFile(const char *path, u32 area);
// The game-over choice (`from_battle` non-zero: all four rows): GAME_OVER_*.
s32 GameOverChoice(s32 from_battle);
// The game-over screen after the field ends.
void GameOver(void);
}
