// Thin entries over the shared cell pool: the arena rounds requests to
// whole 2,048-byte steps, the small heap to whole cells.
#include "game2/effect/cell_memory.h"

namespace {

CellPool as_pool(const smMemInfo &m) { return CellPool{m.first, m.units, SM_UNIT}; }

void init_pool(smMemInfo *m, void *block, s32 bytes) {
  CellPool p;
  zgl_cell_pool_init(p, block, bytes, SM_UNIT);
  smInitMemInfo(m, p.first, p.units);
}

// Whole `step`s of the count, 0 for none or one too large to round.
u32 rounded(s32 bytes, u32 step) {
  if (bytes <= 0 || (u32)bytes > 0x7FFFFFFFu - step) return 0;
  return ((u32)bytes + step - 1) / step * step;
}

bool owns(const smMemInfo &m, const void *data) {
  const u8 *first = (const u8 *)m.first;
  return first && (const u8 *)data > first && (const u8 *)data < first + (size_t)m.units * SM_UNIT;
}

}  // namespace

extern "C" {

alignas(64) u8 sefDefaultMemoryBlock[SEF_ARENA_BYTES];
alignas(64) u8 sefSmallHeap[SEF_SMALL_HEAP_BYTES];
smMemInfo smPool;
smMemInfo smPoolSmall;

void smInitMemInfo(smMemInfo *pool, CellHead *first, u32 units) {
  if (pool) *pool = smMemInfo{first, units};
}

void smInitilize(void *block, s32 bytes) { init_pool(&smPool, block, bytes); }
void smInitilizeSmall(void *block, s32 bytes) { init_pool(&smPoolSmall, block, bytes); }

CellHead *smAllocFromPool(u32 bytes, CellHead *first, u32 units, s32 find_only) {
  if (bytes > 0xFFFFFFFFu - (SM_UNIT - 1)) return nullptr;
  return zgl_cell_pool_alloc(CellPool{first, units, SM_UNIT}, (bytes + SM_UNIT - 1) / SM_UNIT, find_only != 0);
}

void *smAlloc(s32 bytes) {
  const CellPool p = as_pool(smPool);
  return zgl_cell_payload(p, smAllocFromPool(rounded(bytes, SM_ARENA_STEP), p.first, p.units, 0));
}

CellHead *smFindFree(s32 bytes) {
  return smAllocFromPool(rounded(bytes, SM_ARENA_STEP), smPool.first, smPool.units, 1);
}

void *smAllocSmall(s32 bytes) {
  const CellPool p = as_pool(smPoolSmall);
  return zgl_cell_payload(p, smAllocFromPool(rounded(bytes, SM_UNIT), p.first, p.units, 0));
}

// Both free a block of either pool: the pool is the one holding the address.
void smFree(void *data) { zgl_cell_pool_free(as_pool(owns(smPoolSmall, data) ? smPoolSmall : smPool), data); }
void smFreeHandle(void *data) { smFree(data); }

CellHead *smWalkCells(CellHead *first) { return zgl_cell_pool_walk(first); }
CellHead *smPrintInfo(void) { return smWalkCells(smPool.first); }
CellHead *smPrintInfoSmall(void) { return smWalkCells(smPoolSmall.first); }

}  // extern "C"
