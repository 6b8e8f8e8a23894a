// Map changes. Least form until the field loader lands.
#pragma once
#include "platform/core/types.h"

extern "C" {
s32 MapGetNo(void);
// Loads the map as the current one and resets it.
void MapChange2(s32 map);
// The cross-fade from the current picture and the map's reset after a change.
void MapChangeFadeSet(void);
void MapReset(void);
// Makes an already loaded map current and places the player at the entrance.
void MapChangeResource(s32 map, s32 entrance);
// Starts the field's loader task that changes the map; the task or null.
void *LoadMapOnly(s32 map);
}
