/*
 * Defines the single gameWork record, zero-filled at program start, with C linkage.
 */
#include "game2/field/game_work.h"

extern "C" {
GameWork gameWork;
}
