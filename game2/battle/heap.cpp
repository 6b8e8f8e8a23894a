/*
 * Keeps blocks back to back from the area's start to its end, with no free list: the next header
 * is found by adding a block's size to its payload address, so a wrong size loses every block
 * after it. Allocation cuts the front off a free block, and a release merges neighbours by walking
 * the whole chain. While the area is null, before ov01HeapInit or when it got no memory,
 * allocation finds nothing. ov01_heap_check walks the same chain to prove it unbroken.
 */
#include "game2/battle/heap.h"

#include <cstring>

#include "game2/field/resource.h"
#include "game2/field/file_sets.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
PC_OVL_BSS(01) Ov01HeapArea ov01HeapStart;
}

namespace {

u32 round64(u32 n) { return (n + 63u) & ~63u; }
u8 *payload_of(Ov01HeapBlock *b) { return (u8 *)b + OV01_HEAP_HEADER; }
bool inside(const void *p) {
  const u8 *a = (const u8 *)p;
  return ov01HeapStart.start && a >= ov01HeapStart.start && a < ov01HeapStart.end;
}
Ov01HeapBlock *first_block() { return ov01HeapStart.start ? (Ov01HeapBlock *)ov01HeapStart.start : nullptr; }

// A header whose payload would pass the area's end ends the walk.
bool block_fits(const Ov01HeapBlock *b) {
  const u32 room = (u32)(ov01HeapStart.end - (const u8 *)b);
  return room >= OV01_HEAP_HEADER && b->size <= room - OV01_HEAP_HEADER;
}

void set_area(u8 *start, u32 bytes) {
  ov01HeapStart.start = start;
  ov01HeapStart.end = start ? start + bytes : nullptr;
  if (!start || bytes < OV01_HEAP_HEADER) {
    ov01HeapStart = {};
    return;
  }
  Ov01HeapBlock *b = first_block();
  memset(b, 0, sizeof *b);
  b->size = (bytes - OV01_HEAP_HEADER) & ~63u;
}

}  // namespace

extern "C" {

void ov01HeapInit(void) {
  const u32 area = GameResourceWorkAlloc((s32)OV01_HEAP_BYTES);
  if (!area) pc_log("battle: no %u-byte work area for the battle heap: every block is refused", OV01_HEAP_BYTES);
  set_area((u8 *)(uintptr_t)area, OV01_HEAP_BYTES);
}

void *ov01HeapAlloc(u32 size) {
  // Refused before rounding, so a size near 2^32 can't wrap to a small block in round64.
  if (size > OV01_HEAP_BYTES) return nullptr;
  const u32 want = round64(size);
  Ov01HeapBlock *b = ov01HeapFindFree(OV01_HEAP_USED, want);
  if (!b) return nullptr;
  const u32 rest = b->size - want;
  // Payloads are multiples of 64, so the rest is too; a rest of 64 would hold a header and no
  // payload, and stays with the block. Asking 100 bytes of a free 1024 takes 128 and leaves 896,
  // which becomes a header and an 832-byte free block.
  if (rest > OV01_HEAP_HEADER) {
    b->size = want;
    Ov01HeapBlock *next = (Ov01HeapBlock *)(payload_of(b) + want);
    memset(next, 0, sizeof *next);
    next->size = rest - OV01_HEAP_HEADER;
  }
  b->flags = OV01_HEAP_USED | OV01_HEAP_KEPT;
  return payload_of(b);
}

void ov01HeapFree(void *payload) {
  if (!payload || !inside((u8 *)payload - OV01_HEAP_HEADER) || !inside(payload)) return;
  ov01HeapBlockOf(payload)->flags = 0;
  for (Ov01HeapBlock *b = first_block(); b; b = ov01HeapNextBlock(b)) {
    if (b->flags & OV01_HEAP_USED) continue;
    // b grows with each merge, so the next header is looked up from b again; a run of free blocks
    // ends as one.
    for (Ov01HeapBlock *n = ov01HeapNextBlock(b); n && !(n->flags & OV01_HEAP_USED); n = ov01HeapNextBlock(b))
      b->size += n->size + OV01_HEAP_HEADER;
  }
}

Ov01HeapBlock *ov01HeapFindFree(u32 mask, u32 size) {
  for (Ov01HeapBlock *b = first_block(); b; b = ov01HeapNextBlock(b))
    if (!(b->flags & mask) && b->size >= size) return b;
  return nullptr;
}

Ov01HeapBlock *ov01HeapNextBlock(Ov01HeapBlock *block) {
  if (!block || !inside(block) || !block_fits(block)) return nullptr;
  u8 *next = payload_of(block) + block->size;
  return next < ov01HeapStart.end ? (Ov01HeapBlock *)next : nullptr;
}

Ov01HeapBlock *ov01HeapBlockOf(void *payload) { return (Ov01HeapBlock *)((u8 *)payload - OV01_HEAP_HEADER); }

void *ov01LookupNonHeap(s32 id) {
  const u32 found = GameResFindID(id, nullptr);
  void *p = (void *)(uintptr_t)found;
  return found && !inside(p) ? p : nullptr;
}

s32 ov01HeapProbeLargeAlloc(void) {
  void *p = ov01HeapAlloc(OV01_HEAP_PROBE_BYTES);
  if (!p) return 0;
  // Only the used bit goes: the block can be handed out again, but a split made for the probe
  // stays until the next ov01HeapFree merges it.
  ov01HeapBlockOf(p)->flags &= ~OV01_HEAP_USED;
  return 1;
}

u32 ov01HeapBaseGet(s32 size) { return GameResourceWorkAlloc(size); }
s32 ov01HeapDummy(void) { return 1; }

}  // extern "C"

bool ov01_heap_check(u32 *blocks) {
  u32 n = 0;
  const u8 *at = ov01HeapStart.start;
  if (blocks) *blocks = 0;
  if (!at) return true;
  while (at < ov01HeapStart.end) {
    const Ov01HeapBlock *b = (const Ov01HeapBlock *)at;
    if (!block_fits(b) || b->size % 64) {
      pc_log("battle: heap block %u at +%u (payload %u) passes the area's end", n,
             (u32)(at - ov01HeapStart.start), b->size);
      return false;
    }
    at += OV01_HEAP_HEADER + b->size;
    ++n;
  }
  if (blocks) *blocks = n;
  return at == ov01HeapStart.end;
}

void ov01_heap_init_for_tests(void *area, u32 bytes) { set_area((u8 *)area, bytes); }
