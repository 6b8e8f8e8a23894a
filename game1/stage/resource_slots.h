// The resource slots' table, which the loaders and the scene archive share:
// 128 slots, each a placed block of the resource arena and what it holds.
#pragma once
#include "platform/console/types.h"

constexpr int GAME_RESOURCE_SLOTS = 128;

struct GameResourceSlot {
  s32 address;  // 0 while not placed
  s32 size;
  s32 id;
  s32 type;  // -1 free
};
static_assert(sizeof(GameResourceSlot) == 16);

extern "C" {
extern GameResourceSlot GameResource[GAME_RESOURCE_SLOTS];
}

inline u32 res_align(u32 n, u32 to) { return (n + to - 1) & ~(to - 1); }
