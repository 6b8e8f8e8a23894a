/*
 * Defines the slot table; it starts zeroed, not marked free.
 */
#include "game1/stage/resource_slots.h"

extern "C" {
GameResourceSlot GameResource[GAME_RESOURCE_SLOTS];
}
