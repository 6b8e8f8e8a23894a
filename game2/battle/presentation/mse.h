// Firing the battle's programmed effects: the 64-byte fire entry an effect
// sequence row fills, and the fire that turns it into effect objects.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr s32 MSE_FIRE_KINDS = 14;

struct MSeFireEntry {
  s32 kind;  // row of the fire table, 0-13
  void *actorA;
  s32 pointA;
  void *actorB;
  s32 pointB;
  u32 reserved0[3];
  f32 offset[4];
  void *actorC;
  s32 pointC;
  s32 mapper;
  u32 reserved1;
};
static_assert(sizeof(void *) != 4 || sizeof(MSeFireEntry) == 64, "fire entry size");
static_assert(sizeof(void *) != 4 || offsetof(MSeFireEntry, offset) == 32, "offset at byte 32");
static_assert(sizeof(void *) != 4 || offsetof(MSeFireEntry, mapper) == 56, "mapper at byte 56");

// Whether the fire table has a row for `kind`.
bool mse_fire_kind_known(s32 kind);

extern "C" {
void MSeFireEntryClear(MSeFireEntry *entry);
void MSeFire(const MSeFireEntry *entry);
}
