// Least form of the field state until the field mode lands.
#include "game1/field/game_loop.h"

extern "C" {
sGameLoopState GameLoopState;
}
