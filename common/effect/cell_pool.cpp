/*
 * Manages one block as a doubly linked list of cells in address order, with all bookkeeping kept
 * in the headers inside the block. Allocation splits a free cell and freeing joins it with its
 * free neighbours, so two free cells do not stay side by side.
 */
#include "common/effect/cell_pool.h"

#include "platform/console/log.h"

void zgl_cell_pool_init(CellPool &pool, void *block, s32 bytes, u32 unit_bytes) {
  pool.unit_bytes = unit_bytes;
  pool.units = bytes > 0 && unit_bytes ? (u32)bytes / unit_bytes : 0;
  pool.first = pool.units > 1 ? (CellHead *)block : nullptr;
  if (pool.first) *pool.first = CellHead{CELL_POOL_FREE, pool.units - 1, nullptr, nullptr};
}

CellHead *zgl_cell_pool_alloc(const CellPool &pool, u32 units, bool find_only) {
  // Nothing asked for is nothing given: a block of no cells would hand out
  // the next block's header.
  if (!units) return nullptr;
  CellHead *best = nullptr;
  // No cell can reach pool.units, as one unit goes to the header, so any fitting cell beats this
  // start value.
  u32 best_size = pool.units;
  for (CellHead *c = pool.first; c; c = c->next) {
    if (c->magic != CELL_POOL_FREE || c->size >= best_size || c->size < units) continue;
    best = c;
    best_size = c->size;
    if (c->size == units) break;
  }
  if (!best || find_only) return best;
  best->magic = CELL_POOL_USED;
  // Taking 4 from a cell of 10 leaves a header and 5 cells. Taking 4 from 5 leaves a header of
  // size 0, which a later merge recovers.
  if (best->size > units) {
    CellHead *rest = (CellHead *)((u8 *)best + (units + 1) * pool.unit_bytes);
    *rest = CellHead{CELL_POOL_FREE, best->size - units - 1, best, best->next};
    if (best->next) best->next->prev = rest;
    best->next = rest;
    best->size = units;
  }
  return best;
}

bool zgl_cell_pool_free(const CellPool &pool, void *data) {
  if (!data) return true;
  CellHead *c = pool.first;
  while (c && zgl_cell_payload(pool, c) != data) c = c->next;
  if (!c || c->magic != CELL_POOL_USED) {
    pc_log("effect: %p is no block of effect memory in use: not freed", data);
    return false;
  }
  c->magic = CELL_POOL_FREE;
  // The following cell is joined first, so the preceding one then absorbs both. Each merge also
  // gains the swallowed header, hence the + 1.
  if (CellHead *n = c->next; n && n->magic == CELL_POOL_FREE) {
    c->size += n->size + 1;
    c->next = n->next;
    if (c->next) c->next->prev = c;
  }
  if (CellHead *p = c->prev; p && p->magic == CELL_POOL_FREE) {
    p->size += c->size + 1;
    p->next = c->next;
    if (p->next) p->next->prev = p;
  }
  return true;
}

CellHead *zgl_cell_pool_walk(CellHead *first) {
  for (CellHead *c = first; c; c = c->next)
    if (c->magic != CELL_POOL_FREE && c->magic != CELL_POOL_USED) return c;
  return nullptr;
}
