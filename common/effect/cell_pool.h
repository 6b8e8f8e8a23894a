// The effect cell allocator both games' effect memory runs on: a list of
// cells tiling one block, each a header followed by its payload, taken
// best-fit (the first of equal sizes wins, an exact fit kept whole) and
// freed with merging of free neighbours. The games differ in the bytes of
// a cell (the header's four words are followed by unused bytes).
#pragma once
#include "platform/console/types.h"

constexpr u32 CELL_POOL_FREE = 0x1234, CELL_POOL_USED = 0x5678;

// The header in front of every payload; sizes count cells, header not included.
struct CellHead {
  u32 magic;
  u32 size;
  CellHead *prev;  // in address order; null for the first
  CellHead *next;  // null for the last
};
static_assert(sizeof(CellHead) == 16);

// One managed block: its first cell, its size in cells, the bytes of a cell.
struct CellPool {
  CellHead *first;
  u32 units;
  u32 unit_bytes;
};

// Makes `block` one free cell (the pool's units less its header); a block
// of fewer than two cells leaves the pool empty.
void zgl_cell_pool_init(CellPool &pool, void *block, s32 bytes, u32 unit_bytes);
// The cell a request of `units` cells takes (its header), or null when none
// fits or nothing is asked. Unless `find_only`, it is marked in use and split.
CellHead *zgl_cell_pool_alloc(const CellPool &pool, u32 units, bool find_only);
inline u8 *zgl_cell_payload(const CellPool &pool, CellHead *c) {
  return c ? (u8 *)c + pool.unit_bytes : nullptr;
}
// Frees the block whose payload is `data` (null ignored). An address that is
// no payload of a block in use is logged and changes nothing: false.
bool zgl_cell_pool_free(const CellPool &pool, void *data);
// The first cell whose magic is neither free nor used, or null.
CellHead *zgl_cell_pool_walk(CellHead *first);
