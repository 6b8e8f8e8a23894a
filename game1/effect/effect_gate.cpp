/*
 * Reads one flag bit on each call, so nothing is kept here.
 */
#include "game1/effect/effect_gate.h"

#include "game1/world/game_loop_state.h"


bool field_effects_suppressed(void) { return (GameLoopState.flags & GAME_FLAG_MENU_OPEN) != 0; }
