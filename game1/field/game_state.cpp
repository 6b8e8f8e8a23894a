#include "game1/field/game_state.h"

extern "C" {
sGameLoopState GameLoopState;
}
