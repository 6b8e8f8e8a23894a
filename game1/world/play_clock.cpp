/*
 * Owns the one play record; PLAY_getCurrent returns its address, never null.
 */
#include "game1/world/play_clock.h"

extern "C" {
sPlayControl playControl;

sPlayControl *PLAY_getCurrent(void) { return &playControl; }
}
