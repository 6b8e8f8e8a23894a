#include "game1/field/pause.h"

#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/field/game_loop.h"
#include "game1/field/game_over.h"
#include "game1/world/game_loop_state.h"

namespace {

constexpr u32 FRONT = 0xFFFFFF;  // the font's nearest depth
constexpr s32 CENTRE_X = 256, PAUSE_Y = 200, HELP_Y0 = 256, HELP_Y1 = 288;
constexpr char PAUSE[] = "\x0c\x80\x80\x80PAUSE";
// The triangle glyph in blue, then white again.
constexpr char HELP_SKIP[] = "\x0c  \x80\xa2\xa4\x0c\x80\x80\x80 Button : Skip and proceed";
constexpr char HELP_CANCEL[] = "\x0c\x80\x80\x80START Button : Cancel PAUSE";

void centred(s32 y, const char *text) { zglFontPrint(CENTRE_X - zglFontGetStringWidth(text) / 2, y, FRONT, text); }

}  // namespace

extern "C" {

void PauseMenu(void) {
  // Pages past 0 belong to a development snapshot path no flow opens.
  if (GameLoopState.pauseWork[0] != 0) return;
  zglFontPrintExtFunc(FRONT, 0, DrawShadow);
  GamePauseDispCf();
}

void GamePauseDispCf(void) {
  centred(PAUSE_Y, PAUSE);
  GamePauseDispBG();
}

void GamePauseDispBG(void) { game_send_ref(zglPacketGetCurrent(), ShadowEnv, SHADOW_ENV_QWC); }

void GamePauseDispEvent(void) {
  GamePauseDispCf();
  centred(HELP_Y0, HELP_SKIP);
  centred(HELP_Y1, HELP_CANCEL);
}
}
