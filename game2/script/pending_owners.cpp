/*
 * Holds the shared event table, with its nine kinds starting unassigned.
 */
#include "game2/script/pending_owners.h"

extern "C" {

s32 uwamonoEventIds[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0};

}  // extern "C"
