// Until the map pass is built the scene has no map objects to step or draw.
#include "game2/field/map.h"

#include "game2/field/map_stand_in.h"
#include "platform/console/log.h"

extern "C" {
void DispMapObject(void) {
  PC_STUB("field", "DispMapObject: no map objects yet");
  mapStandInDraw();
}
void mapObjectsDraw(void) { PC_STUB("field", "mapObjectsDraw: no map drawn yet"); }
void mapResourceSwitch(s32, s32) { PC_STUB("field", "mapResourceSwitch: no map loaded yet"); }
}
