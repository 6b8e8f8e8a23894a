/*
 * Stores the field's shared globals and nulls the four effect handles together.
 */
#include "game1/world/game_loop_state.h"

extern "C" {
sGameLoopState GameLoopState;
void *saveEffe, *shopEffe, *esmEffe, *retEffe;
s32 OxaSimulationNo;
s32 MenuDrillCall;
}

void field_symbols_forget(void) { saveEffe = shopEffe = esmEffe = retEffe = nullptr; }
