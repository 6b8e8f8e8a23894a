/*
 * Hands out zeroed blocks from a caller's pool: a released block that is large enough first, else
 * new space from the bump pointer. Releasing only marks the table entry, by owner or by address;
 * the bump pointer never moves back. The scene loading calls here are stubs, and RES_loadFile
 * finds only the records that tests have set.
 */
#include "game1/field/resource.h"

#include <cstring>

#include "platform/console/services.h"

namespace {

struct ResFile {
  int kind;
  u32 id;
  void *record;
};

struct ResState {
  ResFile files[64];  // what tests made loadable
  int count;
  const sRsrcPool *full;  // the last pool said to be full
};
ResState s;

bool released(const sRsrcBlock &b) { return (b.flags & RSRC_RELEASED) != 0; }

// Clears the block's whole length, which may be more than was asked for, so a reused block shows
// nothing of its last owner.
void *take(sRsrcBlock &b, const void *owner) {
  b.kind = RSRC_KIND_USED;
  b.flags = (s16)(b.flags & ~RSRC_RELEASED);
  b.owner = owner;
  memset(b.addr, 0, b.length);
  return b.addr;
}

// New space from the bump pointer, or null past the pool's end.
u8 *carve(sRsrcPool *pool, u32 length) {
  // Comparing with what is left, not adding to the pointer first, keeps a huge length from
  // wrapping.
  u32 left = (u32)(pool->start + pool->size - pool->bump);
  if (length > left) return nullptr;
  u8 *p = pool->bump;
  pool->bump += length;
  return p;
}

// Logs once for a pool and stays quiet until one of its blocks is released or another pool fills
// up.
void *refuse(sRsrcPool *pool, u32 size) {
  if (s.full != pool) pc_log("rsrc: no room for a block of %u bytes (%u of %u entries used)\n", size, pool->used, pool->max);
  s.full = pool;
  return nullptr;
}

}  // namespace

extern "C" {

void *RSRC_alloc(sRsrcPool *pool, u32 size, const void *owner) {
  if (!pool || !pool->table) return nullptr;
  // First fit, without splitting: a request for 16 bytes may take a released block of 4,096.
  for (u32 i = 0; i < pool->used; ++i) {
    sRsrcBlock &b = pool->table[i];
    if (released(b) && b.length >= size) return take(b, owner);
  }
  const u32 length = (size + 15u) & ~15u;
  // Rounding up wraps for sizes near 4 GB: 0xFFFFFFF8 becomes 0, which would pass as a tiny block.
  if (length < size) return refuse(pool, size);
  if (pool->used < pool->max) {
    u8 *p = carve(pool, length);
    if (!p) return refuse(pool, size);
    sRsrcBlock &b = pool->table[pool->used++];
    b = {length, RSRC_KIND_USED, 0, p, owner};
    return take(b, owner);
  }
  // A full table: the smallest released entry takes new space.
  sRsrcBlock *best = nullptr;
  for (u32 i = 0; i < pool->used; ++i) {
    sRsrcBlock &b = pool->table[i];
    // Every released block is too small by now. The chosen entry loses its old space for good, so
    // the smallest one wastes least.
    if (released(b) && (!best || b.length < best->length)) best = &b;
  }
  if (!best) return refuse(pool, size);
  u8 *p = carve(pool, length);
  if (!p) return refuse(pool, size);
  best->addr = p;
  best->length = length;
  return take(*best, owner);
}

void RSRC_inactiveSource(sRsrcPool *pool, const void *owner) {
  if (!pool || !pool->table) return;
  for (u32 i = 0; i < pool->used; ++i) {
    sRsrcBlock &b = pool->table[i];
    // Released blocks have a null owner, so they are skipped even when null is the owner asked
    // for.
    if (b.owner != owner || released(b)) continue;
    b.owner = nullptr;
    b.flags = (s16)(b.flags | RSRC_RELEASED);
    if (s.full == pool) s.full = nullptr;
  }
}

GameResourceSlot GameResource[GAME_RESOURCE_SLOTS];

void GameResourceReset(int) { PC_STUB("res", "GameResourceReset"); }

void *RES_loadFile(int slot, int kind, u32 id, void *) {
  (void)slot;
  PC_STUB("res", "RES_loadFile");
  for (int i = 0; i < s.count; ++i)
    if (s.files[i].kind == kind && s.files[i].id == id) return s.files[i].record;
  return nullptr;
}

// No enemy sound bank is loaded until the scene loading lands.
s32 RES_GetEnemySeBank(u32) {
  PC_STUB("res", "RES_GetEnemySeBank");
  return -1;
}

}  // extern "C"

void rsrc_release(sRsrcPool *pool, const void *addr) {
  if (!pool || !pool->table || !addr) return;
  for (u32 i = 0; i < pool->used; ++i) {
    sRsrcBlock &b = pool->table[i];
    if (b.addr != addr || released(b)) continue;
    b.owner = nullptr;
    b.flags = (s16)(b.flags | RSRC_RELEASED);
    if (s.full == pool) s.full = nullptr;
  }
}

void res_set_file_for_tests(int kind, u32 id, void *record) {
  for (int i = 0; i < s.count; ++i)
    if (s.files[i].kind == kind && s.files[i].id == id) {
      s.files[i].record = record;
      return;
    }
  // The table holds 64 pairs; a further new one is not stored.
  if (s.count < (int)(sizeof s.files / sizeof s.files[0])) s.files[s.count++] = {kind, id, record};
}

void res_reset_for_tests() { s.count = 0; }

extern "C" void GameResourceLoad(s32) { PC_STUB("field", "GameResourceLoad"); }
