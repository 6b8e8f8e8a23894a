// The battle arena's map model: its two groups of parts ("ten" overhead,
// "yuka" the floor) shown or hidden and its colour multiplier, drawn once a
// frame.
#pragma once
#include "game1/engine/math.h"
#include "platform/console/types.h"

enum : s32 {
  MAP_GROUP_TEN = 0,
  MAP_GROUP_YUKA = 1,
};

extern "C" {
// Both groups shown, the multiplier 1.0.
void mapInit(void);
void mapMulSet(const ZglVector *rgba);
ZglVector *mapMulGet(void);
void mapDispOn(s32 group);
void mapDispOff(s32 group);
void mapDispOnAll(void);
void mapDispOffAll(void);
// Enters the loaded map's model into the frame's draw list.
void mapDisp(s32 map);
void mapDispTest(void);
}

// Tests: 1 while group 0 or 1 is hidden.
s32 map_group_hidden_for_tests(s32 group);
