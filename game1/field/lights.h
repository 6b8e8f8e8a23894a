// The field's 16 light sets, reset on every scene jump.
#pragma once
#include "game1/engine/studio.h"

struct sActor;

constexpr int FIELD_LIGHT_SETS = 16;

extern "C" {
extern sLightSet GameIdLight[FIELD_LIGHT_SETS];
// The actor lit by the light area it stands in (area null: its own).
void GameIdLightSet(sActor *actor, void *area);
// Asks for disc 1, 2 or 3 and waits for it: 0, or -1 for another number.
s32 GameDiskChange(s32 disc);
}
