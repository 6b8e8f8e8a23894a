/*
 * Storage for the actor slot records, shared under a C name.
 */
#include "game1/world/enemy_table.h"

extern "C" {
sEnepc enepc[ENEPC_COUNT];
}
