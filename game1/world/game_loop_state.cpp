#include "game1/world/game_loop_state.h"

extern "C" {
sGameLoopState GameLoopState;
}
