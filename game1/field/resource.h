// Resource pools (block tables over one area, blocks owned and released by
// owner) and the scene resources the field loads for actors and units.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

constexpr u16 RSRC_KIND_USED = 2;
constexpr s16 RSRC_RELEASED = (s16)0x8000;

struct sRsrcBlock {
  u32 length;
  u16 kind;
  s16 flags;  // bit 15: released
  void *addr;
  const void *owner;
};
static_assert(sizeof(sRsrcBlock) == 16);

struct sRsrcPool {
  u8 *start;
  u8 *bump;
  u32 size;
  sRsrcBlock *table;
  u16 used;
  u16 max;
};
static_assert(offsetof(sRsrcPool, table) == 12);
static_assert(offsetof(sRsrcPool, max) == 18);

// Resource kinds of RES_loadFile.
constexpr int RES_KIND_MODEL = 0;   // record: model, texture, joint data
constexpr int RES_KIND_MOTION = 2;  // an animation pack; id = disc << 24 | file
constexpr int RES_KIND_PATH = 5;

// The scene's resource slots, a stack over the resource arena; slot 0 holds
// the arena's start and size. Filled by the scene loading.
constexpr int GAME_RESOURCE_SLOTS = 128;
constexpr s32 GAME_RESOURCE_WORK = 9;  // a work block's type
struct GameResourceSlot {
  s32 address;
  s32 size;
  s32 id;
  s32 type;  // -1 free
};
static_assert(sizeof(GameResourceSlot) == 16);
extern "C" GameResourceSlot GameResource[GAME_RESOURCE_SLOTS];

extern "C" {
// A zeroed block of at least size bytes owned by owner, or null when the
// pool has no room left (said once per pool state).
void *RSRC_alloc(sRsrcPool *pool, u32 size, const void *owner);
// Every block of owner is released for reuse.
void RSRC_inactiveSource(sRsrcPool *pool, const void *owner);

// Loads a scene resource; null when it cannot be loaded.
void *RES_loadFile(int slot, int kind, u32 id, void *unused);
// Frees the scene's resource slots.
void GameResourceReset(int keep);
// Loads a scene (its command file and archive) and runs its commands.
void GameResourceLoad(s32 scene);
// The base sound id of the loaded enemy sound bank that holds the actor id,
// or -1 when none does.
s32 RES_GetEnemySeBank(u32 id);
}

// Releases the one block at addr (none: nothing).
void rsrc_release(sRsrcPool *pool, const void *addr);

// The field's scene loading is not built yet: tests name what RES_loadFile
// gives for a kind and id (null removes it); reset forgets all.
void res_set_file_for_tests(int kind, u32 id, void *record);
void res_reset_for_tests();
