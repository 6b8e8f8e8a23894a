// The field loop (overlay 1).
#pragma once
#include "common/engine/pad_core.h"
#include "platform/console/types.h"

constexpr s32 GAME_OVERLAY = 1;
// Where the field loop lies in overlay 1's code window.
constexpr u32 GAME_CODE_ADDRESS = 0x08A80200;
// START newly pressed with these held: back to the title.
constexpr u16 GAME_SOFT_RESET_HELD = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;

extern "C" {
// The scenes from the next scene of the progress record, until the game is
// left; then returns.
void Game(void);
}
