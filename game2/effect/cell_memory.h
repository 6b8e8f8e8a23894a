// Effect cell memory: the effect arena that holds loaded effect files and
// the small heap of emitters' runtime blocks, both of 64-byte cells.
#pragma once
#include "common/effect/cell_pool.h"
#include "platform/console/types.h"

constexpr u32 SEF_ARENA_BYTES = 1386496;
constexpr u32 SEF_SMALL_HEAP_BYTES = 131072;
constexpr u32 SM_UNIT = 64;
constexpr u32 SM_ARENA_STEP = 2048;  // arena requests take whole steps

// The pool record: first cell and total units.
struct smMemInfo {
  CellHead *first;
  u32 units;
};

extern "C" {
extern u8 sefDefaultMemoryBlock[SEF_ARENA_BYTES];
extern u8 sefSmallHeap[SEF_SMALL_HEAP_BYTES];
extern smMemInfo smPool;
extern smMemInfo smPoolSmall;

void smInitMemInfo(smMemInfo *pool, CellHead *first, u32 units);
void smInitilize(void *block, s32 bytes);
void smInitilizeSmall(void *block, s32 bytes);
// The header of the cell taken (or, find-only, that would be), or null.
CellHead *smAllocFromPool(u32 bytes, CellHead *first, u32 units, s32 find_only);
void *smAlloc(s32 bytes);
CellHead *smFindFree(s32 bytes);
void *smAllocSmall(s32 bytes);
void smFree(void *data);
void smFreeHandle(void *data);
// The first cell whose magic is neither free nor used, or null.
CellHead *smWalkCells(CellHead *first);
CellHead *smPrintInfo(void);
CellHead *smPrintInfoSmall(void);
}
