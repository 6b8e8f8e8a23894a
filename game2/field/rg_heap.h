// The second game's block heaps, chosen by id (0-5), over the shared block
// heap core. Heap 4 covers the resource arena, heap 5 the actors' matrix
// sets; every id no caller set up works in its own 2,048-byte arena.
// Reports go to standard output as the heap prints them.
#pragma once
#include "common/engine/rg_heap.h"
#include "platform/console/types.h"

enum : s32 { HEAP_MAX = 6, RG_HEAP_ID_SYSTEM = 4, RG_HEAP_ID_MATRIX = 5 };
enum : u32 { RG_HEAP_ARENA_BYTES = 2048, RG_HEAP_MAP_STRIDE = 256 };

// The core's head plus the heap viewer's bytes per map cell.
struct RgHeapInstance {
  RgHeapCore core;
  s32 mapStride;  // 256 after initialisation; the heap itself never reads it
};
static_assert(sizeof(RgHeapInstance) == 20);

// Where the heap viewer reads a block header (from the user pointer - 64).
enum : u32 {
  RG_HEAP_AT_PRE = 0,
  RG_HEAP_AT_NEXT = 4,
  RG_HEAP_AT_SIZE = 8,
  RG_HEAP_AT_MARK = 12,
  RG_HEAP_AT_LINE = 14,
  RG_HEAP_AT_ID = 16,
  RG_HEAP_AT_NAME = 17,  // at most 30 characters, ended at 47
  RG_HEAP_AT_MAGIC = 48,
};

extern "C" {
extern RgHeapInstance heapInstances[HEAP_MAX];
extern u16 heapInitFlags[HEAP_MAX];
extern u8 heapArenas[HEAP_MAX][RG_HEAP_ARENA_BYTES];
}

// The instance of `id`, over its own 2,048-byte arena on first use; null
// (reported) for an id outside 0-5.
RgHeapInstance *InstanceOfRgHeapById(s32 id);
// Takes the range only when it lies wholly in mapped console memory or in
// the program's own image; any other range is logged and the instance keeps
// what it had.
void InitRgHeap(RgHeapInstance *heap, void *buf, u32 size);
void ClearRgHeap(RgHeapInstance *heap);
// A zero size is reported and still gets a block; a negative one gets null.
void *RgHeapAllocById(s32 id, s32 size, const char *file, int line);
// Gives the block back to the heap its header names. A misuse (not
// allocated, a broken header, an id outside 0-5, a pointer outside that
// heap) is reported and releases nothing.
void RgHeapFree(void *block, const char *file, int line);
int RgHeapIsInSelf(const RgHeapInstance *heap, const void *addr);
int RgHeapIsInvalidMemory(const RgHeapInstance *heap, const void *block);
// Ids outside 0-5 print nothing.
void RgHeapDumpById(s32 id);
void RgHeapDumpBlock(const RgHeapInstance *heap, const void *block);
void RgHeapDump_sub(const RgHeapInstance *heap, const char *comment, const char *file, int line);
// Every instance back to its first-use state.
void rg_heap_reset_for_tests(void);
