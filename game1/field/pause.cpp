#include "game1/field/pause.h"

#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "common/screen/gs_reg.h"
#include "game1/field/field_frame.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/gif_tag.h"

namespace {

using namespace zgs;

constexpr u32 FRONT = 0xFFFFFF;  // the font's nearest depth
// The screen in GS 12.4 coordinates.
constexpr u32 SCREEN_X0 = 0x7000, SCREEN_Y0 = 0x7200, SCREEN_X1 = 0x9000, SCREEN_Y1 = 0x8E00;
constexpr u32 SHADOW_DEPTH = 0x40000000;
constexpr u32 SHADOW_RGBA = 0x40000000;  // black, alpha 0x40
constexpr s32 CENTRE_X = 256, PAUSE_Y = 200, HELP_Y0 = 256, HELP_Y1 = 288;
constexpr char PAUSE[] = "\x0c\x80\x80\x80PAUSE";
// The triangle glyph in blue, then white again.
constexpr char HELP_SKIP[] = "\x0c  \x80\xa2\xa4\x0c\x80\x80\x80 Button : Skip and proceed";
constexpr char HELP_CANCEL[] = "\x0c\x80\x80\x80START Button : Cancel PAUSE";

void centred(s32 y, const char *text) { zglFontPrint(CENTRE_X - zglFontGetStringWidth(text) / 2, y, FRONT, text); }

}  // namespace

extern "C" {

// The alpha test never passes and keeps the frame buffer only: the depth
// test still applies, the depth is not written.
alignas(16) const u128 ShadowEnv[SHADOW_ENV_QWC] = {
    u128{gif_tag_lo(6, true, GIF_FLG_PACKED, 1, true, PRIM_SPRITE | PRIM_ABE), GIF_REG_AD},
    ad(ALPHA_1, alpha(0, 1, 0, 1, 0)),
    ad(TEST_1, TEST_ATE | TEST_ATST_NEVER | TEST_AFAIL_FB_ONLY | TEST_ZTE | TEST_ZTST_GREATER),
    ad(RGBAQ, SHADOW_RGBA),
    ad(XYZ2, xyz2(SCREEN_X0, SCREEN_Y0, SHADOW_DEPTH)),
    ad(XYZ2, xyz2(SCREEN_X1, SCREEN_Y1, SHADOW_DEPTH)),
    ad(TEST_1, TEST_DEPTH_GEQUAL),
};

void DrawShadow(sFontRender *state, u32) {
  if (state && state->packet) zglPrimAddGifTagDirect(state->packet, ShadowEnv, SHADOW_ENV_QWC);
}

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
