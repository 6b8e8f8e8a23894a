// The second game's block heaps, chosen by id (0-5), over the shared block
// heap core. Heap 5 holds the actors' matrix sets.
#pragma once
#include "common/engine/rg_heap.h"
#include "platform/console/types.h"

enum : s32 { HEAP_MAX = 6, RG_HEAP_ID_MATRIX = 5 };

// The core's head plus the heap viewer's bytes per map cell.
struct RgHeapInstance {
  RgHeapCore core;
  s32 mapStride;  // 256 after initialisation; the heap itself never reads it
};
static_assert(sizeof(RgHeapInstance) == 20);

// The instance of `id`, over its own 2,048-byte arena on first use; null
// (reported) for an id outside 0-5.
RgHeapInstance *InstanceOfRgHeapById(s32 id);
void InitRgHeap(RgHeapInstance *heap, void *buf, u32 size);
void ClearRgHeap(RgHeapInstance *heap);
void *RgHeapAllocById(s32 id, s32 size, const char *file, int line);
// Gives the block back to the heap whose range holds it; a block no heap
// holds is reported and left alone.
void RgHeapFree(void *block, const char *file, int line);
int RgHeapIsInSelf(const RgHeapInstance *heap, const void *addr);
int RgHeapIsInvalidMemory(const RgHeapInstance *heap, const void *block);
// Every instance back to its first-use state.
void rg_heap_reset_for_tests(void);
