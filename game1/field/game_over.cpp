#include "game1/field/game_over.h"

#include "game1/engine/font.h"
#include "game1/engine/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/field/game_loop.h"
#include "platform/console/gif_tag.h"
#include "platform/console/services.h"

namespace {

using namespace zgs;

constexpr s32 CHOICE_TITLE = 3;
// The screen in GS 12.4 coordinates.
constexpr u32 SCREEN_X0 = 0x7000, SCREEN_Y0 = 0x7200, SCREEN_X1 = 0x9000, SCREEN_Y1 = 0x8E00;
constexpr u32 SHADOW_DEPTH = 0x40000000;
constexpr u32 SHADOW_RGBA = 0x40000000;  // black, alpha 0x40

struct GameOverState {
  s32 choice = CHOICE_TITLE;
};
GameOverState go;

}  // namespace

void game_over_choice_for_tests(s32 choice) { go.choice = choice; }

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

// Least forms until the screens land: nothing is shown, the lost battle
// goes back to the title.
void GameOver(void) { PC_STUB("field", "GameOver"); }

s32 GameOverChoice(void) {
  PC_STUB("field", "GameOverChoice");
  return go.choice;
}

void Intermission(s32 number) {
  PC_STUB("field", "Intermission");
  field_note_call("Intermission(%d)", number);
}

void DrawShadow(sFontRender *state, u32) {
  if (state && state->packet) zglPrimAddGifTagDirect(state->packet, ShadowEnv, SHADOW_ENV_QWC);
}
}
