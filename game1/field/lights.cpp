#include "game1/field/lights.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {
sLightSet GameIdLight[FIELD_LIGHT_SETS];

// Least form until the area lights land: the actor keeps its light.
void GameIdLightSet(sActor *, void *) { PC_STUB("field", "GameIdLightSet"); }

// Least form until the disc prompt lands: the one disc is always in.
s32 GameDiskChange(s32 disc) {
  PC_STUB("field", "GameDiskChange");
  field_note_call("GameDiskChange(%d)", disc);
  return disc >= 1 && disc <= 3 ? 0 : -1;
}
}
