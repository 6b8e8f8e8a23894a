// Least form of the arena map until the battle presentation lands: nothing
// is drawn.
#include "game1/battle/presentation/arena_map.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {

void mapInit(void) {
  PC_STUB("battle", "mapInit");
  field_note_call("mapInit()");
}

void mapDisp(s32) { PC_STUB("battle", "mapDisp"); }

void mapDispOn(s32 group) {
  PC_STUB("battle", "mapDispOn");
  field_note_call("mapDispOn(%d)", group);
}

}  // extern "C"
