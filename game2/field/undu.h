// The second game's ground-query block a body keeps, and its defaults.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct sUnduParam {
  void *current;   // triangle the body stands on
  void *previous;  // the triangle before
  u16 flags;       // response mode at walls (bits 0-2) and the search bits
  u16 result;      // edge of the last stop (bits 0-1); bit 4 searched for
  u8 passes;       // slide passes per query
  u8 steps;        // triangles walked per pass
  u8 lost;         // frames without a triangle
  u8 wallGroup;    // wall group this body may not pass
  f32 stepHeight;  // highest step up accepted
  f32 height;      // last answer; -1000 for none
  void *mesh;      // null: the first mesh of the ground group
  u32 work;        // console address of the query's scratch block
  s32 attribute;   // attribute of `current`
  f32 radius;      // body radius for the push-off
  s32 wallMask, wallValue;
};
static_assert(sizeof(sUnduParam) == 48);

extern "C" {
sUnduParam *UnduParamInit(sUnduParam *param);
// The map's collision block made current (null: none).
void mapLoadBlock(void *block);
// The mesh entry of group `key` with mesh id `id` (its first for id < 0);
// null when there is none.
void *UnduDataGetHeader(s32 key, s32 id);
}
