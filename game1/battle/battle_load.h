// The battle's data files as the field loads them with a map. Least form
// until the battle's loading lands.
#pragma once
#include "platform/core/types.h"

extern "C" {
// The path of the map's think file in `name` (256 bytes): non-zero when the
// map has one.
s32 dataThinkNameGet(char *name, s32 map);
}
