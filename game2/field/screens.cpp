// The game-over choice and the game-over screen; the pause screen is a
// stand-in still.
#include "game2/field/screens.h"

#include <cstdio>

#include "common/engine/pad_core.h"
#include "common/menu/mod_record.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "platform/console/log.h"

namespace {

constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;
constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002;
constexpr s32 FADE_STEP = 4, CHOICE_X = 232, MARKER_X = 216, CHOICE_Y = 300, CHOICE_DY = 20;
constexpr s32 END_FRAMES = 33;
constexpr s32 GAME_END_SCENE = 7057;

const char *const choice_labels[] = {"Retry Battle", "Open Menu", "Load Save", "Return to Title"};
const char title_style[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;";

u16 real_pressed() { return PadData[0].pressed; }
u16 real_repeated() { return PadData[0].repeat; }
GameOverCalls real_calls() { return {zglSleep, real_pressed, real_repeated, seVoiceStartDefault}; }
GameOverCalls calls = real_calls();

}  // namespace

void game_over_calls_for_tests(const GameOverCalls *c) { calls = c ? *c : real_calls(); }

s32 game_over_cursor_step(s32 cursor, s32 lowest, u16 repeated) {
  if (repeated & ZGL_PAD_UP) return cursor <= lowest ? GAME_OVER_TITLE : cursor - 1;
  if (repeated & ZGL_PAD_DOWN) return cursor >= GAME_OVER_TITLE ? lowest : cursor + 1;
  return cursor;
}

extern "C" {
void pauseStart(void) { PC_STUB("screens", "pauseStart: no pause screen yet"); }
void GamePauseDispEvent(void) { PC_STUB("screens", "GamePauseDispEvent: no pause overlay yet"); }

s32 GameOverChoice(s32 from_battle) {
  const s32 lowest = from_battle ? GAME_OVER_RETRY : GAME_OVER_LOAD;
  PC_STUB("screens", "GameOverChoice: no game-over picture or music yet");
  zglRenderClearDepth();
  s32 cursor = lowest, fade = 128;
  pc_log("screens: game over, cursor %d", (int)cursor);
  for (;;) {
    if (fade > 0) {
      fade -= FADE_STEP;
    } else {
      const s32 to = game_over_cursor_step(cursor, lowest, calls.repeated());
      if (to != cursor) calls.sound(SOUND_CURSOR);
      cursor = to;
      for (s32 row = lowest; row <= GAME_OVER_TITLE; ++row) {
        char line[160];
        snprintf(line, sizeof line, "%s%s", title_style, choice_labels[row]);
        const s32 y = CHOICE_Y + CHOICE_DY * row;
        zglFontPrint(CHOICE_X, y, PRINT_IN_FRONT, line);
        if (row == cursor) zglFontPrint(MARKER_X, y, PRINT_IN_FRONT, "$init;$bg2;$zoom13;$han1;>");
      }
      if (calls.pressed() & (ZGL_PAD_START | ZGL_PAD_CIRCLE)) break;
    }
    calls.frame();
  }
  calls.sound(SOUND_CONFIRM);
  for (s32 f = 0; f < END_FRAMES; ++f) calls.frame();
  calls.frame();
  calls.frame();
  pc_log("screens: game over: chose %d", (int)cursor);
  return cursor;
}

void GameOver(void) {
  if (gameWork.flags & GAME_FLAG_TO_TITLE) return;
  if (gameWork.currentSceneId == GAME_END_SCENE) {
    PC_STUB("screens", "GameOver: no game end screen yet");
    return;
  }
  if (GameOverChoice(0) == GAME_OVER_LOAD) zmodRequestAction(ZMOD_ACTION_LOAD);
}
}
