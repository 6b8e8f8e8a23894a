// Until the field loop is built: the field's resource arena and player
// slots set up, then the next scene's number on a cleared screen, until the
// soft reset leaves to the title.
#include "game2/field/game_loop.h"

#include <cstdio>

#include "common/engine/pad_core.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "game2/field/player_slots.h"
#include "game2/field/resource.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u32 CLEAR_COLOUR = 0x80000000;  // opaque black
constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;
constexpr s32 TEXT_X = 176, TEXT_Y = 200;

bool soft_reset(const PadPort &p) {
  return (p.pressed & ZGL_PAD_START) && (p.buttons & GAME_SOFT_RESET_HELD) == GAME_SOFT_RESET_HELD;
}

}  // namespace

extern "C" void Game(void) {
  PC_STUB("field", "Game: the scene's number until the soft reset");
  GameResourceInit(GAME_RES_ARENA_BASE, GAME_RES_ARENA_BYTES);
  resPlayerSlotsInit();
  resSelectSlot(1);
  const s32 scene = gameWork.nextSceneId;
  gameWork.currentSceneId = scene;
  gameWork.nextSceneId = -1;
  pc_log("field: scene %d", (int)scene);
  char text[48];
  snprintf(text, sizeof text, "$han1;$prop1;Scene %d", (int)scene);
  zglRenderClearColor(CLEAR_COLOUR);
  for (;;) {
    zglFontPrint(TEXT_X, TEXT_Y, PRINT_IN_FRONT, text);
    zglSleep();
    if (soft_reset(PadData[0])) break;
  }
  gameWork.flags |= GAME_FLAG_TO_TITLE;
  pc_log("field: soft reset: back to the title");
}
PC_CODE_MAP(GAME_OVERLAY, GAME_CODE_ADDRESS, Game);
