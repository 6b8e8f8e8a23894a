// Until the title screen is built: "Press START" on a cleared screen, and
// START starts a new game; no logos yet.
#include "game2/field/title.h"

#include <cstring>

#include "common/engine/pad_core.h"
#include "common/field/boot_hooks.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/system.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u32 CLEAR_COLOUR = 0x80000000;  // opaque black
constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;
constexpr s32 TEXT_X = 176, TEXT_Y = 200;
constexpr u32 FRAME_LOG_EVERY = 60;  // a line a second or two, for those who follow the log

struct TitleState {
  u32 frames;  // shown so far
};
PC_OVL_BSS(02) TitleState title_state;
// Full-width proportional glyphs.
PC_OVL_DATA(02) char press_start[] = "$han1;$prop1;Press START";

}  // namespace

extern "C" {

s32 LogoFirst(void) {
  PC_STUB("title", "LogoFirst: no card check or logo slides yet");
  pc_log("title: LogoFirst: card state 0x%08x, no logos yet", (unsigned)device_check_sync());
  return 0;
}

s32 Title(void) {
  PC_STUB("title", "Title: START starts a new game");
  title_state = TitleState{};
  // The field leaves the frame's clear to its cameras (depth only): the title clears the picture itself.
  zglRenderClearColor(CLEAR_COLOUR);
  zglRenderClearFrame();
  pc_log("title: waiting for START");
  for (;;) {
    zglFontPrint(TEXT_X, TEXT_Y, PRINT_IN_FRONT, press_start);
    zglSleep();
    if (++title_state.frames % FRAME_LOG_EVERY == 0) pc_log("title: frame %u", (unsigned)title_state.frames);
    if (PadData[0].pressed & ZGL_PAD_START) break;
  }
  pc_log("title: START after %u frames: a new game", (unsigned)title_state.frames);
  TitleGameInit();
  return (s32)main_entry_word(GAME_OVERLAY, GAME_CODE_ADDRESS);
}
PC_CODE_MAP(2, TITLE_CODE_ADDRESS, Title);

void TitleGameInit(void) {
  PC_STUB("title", "TitleGameInit: the progress record and flags cleared");
  memset(&gameWork, 0, sizeof gameWork);
  zglFlagsInitial();
  gameWork.nextSceneId = GAME_WORK_NEW_GAME_SCENE;
  pc_log("title: TitleGameInit: next scene %d", (int)gameWork.nextSceneId);
}
}
