#include "game1/field/map.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {
s32 MapGetNo(void) { return GameLoopState.mapNo; }
void MapChange2(s32 map) {
  PC_STUB("field", "MapChange2");
  field_note_call("MapChange2(%d)", map);
}
void MapChangeFadeSet(void) {
  PC_STUB("field", "MapChangeFadeSet");
  field_note_call("MapChangeFadeSet()");
}
void MapReset(void) {
  PC_STUB("field", "MapReset");
  field_note_call("MapReset()");
}
void MapChangeResource(s32, s32) { PC_STUB("field", "MapChangeResource"); }
void *LoadMapOnly(s32) {
  PC_STUB("field", "LoadMapOnly");
  return nullptr;
}
}
