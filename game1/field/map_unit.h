// Map units and map objects, as far as the script machine reaches them.
// Least form until the field's map units land: the table of 64 with the
// fields the peers write, and the calls as stand-ins.
#pragma once
#include "game1/engine/math.h"

constexpr int MAP_UNIT_COUNT = 64;

struct alignas(16) sMapUnit {
  u32 flags;
  void *update;
  void *draw;
  void *think;
  ZglVector position;
  f32 rotation[3];
  ZglVector scale;
  ZglMatrix world;
  u8 index;
  s16 id;  // -1 free
  void *script_object;
  void *effect_link;  // the effect scheduler that has the unit as its caster
};

struct sUnitSequence {
  u32 started;
  u32 active;
  s32 start_mode;
  s16 group;
};

extern "C" {
extern sMapUnit MapUnit[MAP_UNIT_COUNT];
extern sUnitSequence unitSequence[MAP_UNIT_COUNT];
// The current map's folder, ending in a separator.
const char *MAP_getPath(void);
void MAP_initUnit(void);
sMapUnit *MAP_createUnitPeer(s32 index, s32 id);
void MAP_loadUnitResource(sMapUnit *unit, s32 id);
// A map object of the field.
sMapUnit *Unit_CreateUwamono(s32 index, s32 id);
}
