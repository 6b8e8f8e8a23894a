// Until the field loop is built: the field's resource arena and player
// slots set up, then each scene's resource script and script image loaded
// and its threads run a frame at a time, with the scene's number and its
// library's first text on a cleared screen, until the soft reset leaves to
// the title.
#include "game2/field/game_loop.h"

#include <cstdio>

#include "common/engine/pad_core.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "game2/field/player_slots.h"
#include "game2/field/resource.h"
#include "game2/field/scene_script.h"
#include "game2/script/sb_image.h"
#include "game2/script/sb_interp.h"
#include "game2/script/scene_load.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u32 CLEAR_COLOUR = 0x80000000;  // opaque black
constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;
constexpr s32 TEXT_X = 176, TEXT_Y = 200;

bool soft_reset(const PadPort &p) {
  return (p.pressed & ZGL_PAD_START) && (p.buttons & GAME_SOFT_RESET_HELD) == GAME_SOFT_RESET_HELD;
}

// "Scene N" and, when the scene's script came with its library, its
// first text (the scene's name).
void scene_line(char *text, size_t room, s32 scene) {
  const char *name = map_scene_image() ? sb_image_text((const SbImage *)map_scene_image(), SB_TEXT_KEY_KIND) : nullptr;
  if (name && *name)
    snprintf(text, room, "$han1;$prop1;Scene %d %.40s", (int)scene, name);
  else
    snprintf(text, room, "$han1;$prop1;Scene %d", (int)scene);
}

}  // namespace

extern "C" void Game(void) {
  PC_STUB("field", "Game: the scene's script and number until the soft reset");
  GameResourceInit(GAME_RES_ARENA_BASE, GAME_RES_ARENA_BYTES);
  resPlayerSlotsInit();
  resSelectSlot(1);
  zglRenderClearColor(CLEAR_COLOUR);
  char text[96];
  for (bool left = false; !left;) {
    const s32 scene = gameWork.nextSceneId;
    pc_log("field: scene %d", (int)scene);
    mapSceneScriptLoad(scene, 1);
    scene_line(text, sizeof text, scene);
    while (gameWork.nextSceneId == -1) {
      sbRunAll();
      resJumpPointsUpdate();
      zglFontPrint(TEXT_X, TEXT_Y, PRINT_IN_FRONT, text);
      zglSleep();
      if (soft_reset(PadData[0])) {
        left = true;
        break;
      }
    }
  }
  gameWork.flags |= GAME_FLAG_TO_TITLE;
  pc_log("field: soft reset: back to the title");
}
PC_CODE_MAP(GAME_OVERLAY, GAME_CODE_ADDRESS, Game);
