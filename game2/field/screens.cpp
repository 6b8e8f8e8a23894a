// The game-over choice and the game-over screen; the pause screen: its title
// over a dark backdrop, and the hints.
#include "game2/field/screens.h"

#include <cstdio>

#include "common/engine/font_core.h"
#include "common/engine/pad_core.h"
#include "common/menu/mod_record.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/field/movie.h"
#include "platform/console/log.h"

namespace {

constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;
constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002;
constexpr s32 FADE_STEP = 4, CHOICE_X = 232, MARKER_X = 216, CHOICE_Y = 300, CHOICE_DY = 20;
constexpr s32 END_FRAMES = 33;
constexpr s32 GAME_END_SCENE = 7057;

const char *const choice_labels[] = {"Retry Battle", "Open Menu", "Load Save", "Return to Title"};
const char title_style[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;";

// The pause's texts, white, each centred on the screen.
const char pause_style[] = "$init;$bg2;$shadow+1,+3,000000;$han1;$prop1;$colffffff;";
constexpr s32 PAUSE_TITLE_Y = 200, PAUSE_SKIP_Y = 256, PAUSE_CANCEL_Y = 288, SCREEN_W = 512;
// How much the backdrop darkens what lies under it (128: black).
constexpr u32 PAUSE_BACKDROP = 80;
constexpr u32 SCREEN_X0 = 0x7000, SCREEN_Y0 = 0x7200, SCREEN_X1 = 0x9000, SCREEN_Y1 = 0x8E00;

void print_centred(s32 y, const char *text) {
  char line[160];
  snprintf(line, sizeof line, "%s%s", pause_style, text);
  zglFontPrint((SCREEN_W - zglFontGetStringWidth(line)) / 2, y, PRINT_IN_FRONT, line);
}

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
void DrawShadow(FontDrawState *font, u32) {
  // In the font's own stream, under the texts queued after it; the font's
  // blending back for them.
  // At depth 0, whatever lies under it: the texts after it pass the font's
  // depth test over it.
  u128 *q = zglFontAllocGifPacket(font, 8);
  if (!q) return;
  q[0] = zgs::ad(zgs::TEST_1, zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS);
  q[1] = zgs::ad(zgs::ALPHA_1, zgs::alpha(0, 1, 2, 1, PAUSE_BACKDROP));
  q[2] = zgs::ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_ABE);
  q[3] = zgs::ad(zgs::RGBAQ, 0x80000000u);
  q[4] = zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X0, SCREEN_Y0, 0));
  q[5] = zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X1, SCREEN_Y1, 0));
  q[6] = zgs::ad(zgs::TEST_1, font_test_for(font->backgroundMode));
  q[7] = zgs::ad(zgs::ALPHA_1, (u64)font->alphaRegister | (u64)font->fixedAlpha << 32);
}

void GamePauseDispBG(void) { DrawBack((s32)PAUSE_BACKDROP); }

void pauseDrawTitle(s32 show) {
  if (!show) return;
  zglFontPrintExtFunc(PRINT_IN_FRONT, DrawShadow, 0);
  print_centred(PAUSE_TITLE_Y, "Pause");
}

void pauseDrawTitleHook(ZglPacket *) {
  GamePauseDispBG();
  print_centred(PAUSE_TITLE_Y, "Pause");
  zglFontFlush();
  pauseDrawHook = nullptr;  // once: the next paused frame sets it again
}

void pauseDrawHints(s32 movie) {
  if (!movie) print_centred(PAUSE_SKIP_Y, "TRIANGLE button: Skip and proceed");
  print_centred(PAUSE_CANCEL_Y, "START button: Cancel Pause");
}

void pauseStart(void) {
  pauseDrawHook = pauseDrawTitleHook;
  pauseDrawTitle(0);
}

void pauseDrawScreen(void) {
  pauseDrawTitle(1);
  pauseDrawHints(0);
}

void GamePauseDispEvent(s32 movie) {
  pauseDrawTitle(1);
  pauseDrawHints(movie);
}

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
