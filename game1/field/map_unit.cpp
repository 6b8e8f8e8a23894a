#include "game1/field/map_unit.h"

#include "platform/core/log.h"

extern "C" {

sMapUnit MapUnit[MAP_UNIT_COUNT];
sUnitSequence unitSequence[MAP_UNIT_COUNT];

const char *MAP_getPath(void) {
  PC_STUB("map", "MAP_getPath");
  return "data\\map\\";
}

void MAP_initUnit(void) { PC_STUB("map", "MAP_initUnit"); }

sMapUnit *MAP_createUnitPeer(s32, s32) {
  PC_STUB("map", "MAP_createUnitPeer");
  return nullptr;
}

void MAP_loadUnitResource(sMapUnit *, s32) { PC_STUB("map", "MAP_loadUnitResource"); }

sMapUnit *Unit_CreateUwamono(s32, s32) {
  PC_STUB("map", "Unit_CreateUwamono");
  return nullptr;
}

}  // extern "C"
