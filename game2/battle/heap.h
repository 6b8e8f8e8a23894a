// The battle heap: one 10 MiB work area handed out first fit in blocks with
// 64-byte headers, every run of free blocks merged on a release.
#pragma once
#include "platform/console/types.h"

constexpr u32 OV01_HEAP_BYTES = 0xA00000;
constexpr u32 OV01_HEAP_HEADER = 64;
constexpr u32 OV01_HEAP_PROBE_BYTES = 174080;
enum : u32 { OV01_HEAP_USED = 1u << 0, OV01_HEAP_KEPT = 1u << 1 };

// A block's header; its payload follows it.
struct Ov01HeapBlock {
  u32 flags;  // OV01_HEAP_*
  u32 size;   // payload bytes, a multiple of 64
  u8 unused[56];
};
static_assert(sizeof(Ov01HeapBlock) == OV01_HEAP_HEADER);

struct Ov01HeapArea {
  u8 *start, *end;
};

extern "C" {
extern Ov01HeapArea ov01HeapStart;

void ov01HeapInit(void);
// The payload of at least `size` bytes, marked used and kept; none when no
// block fits.
void *ov01HeapAlloc(u32 size);
// Ignored for a payload whose header lies outside the area.
void ov01HeapFree(void *payload);
Ov01HeapBlock *ov01HeapFindFree(u32 mask, u32 size);
// The header after `block`, none at the area's end.
Ov01HeapBlock *ov01HeapNextBlock(Ov01HeapBlock *block);
Ov01HeapBlock *ov01HeapBlockOf(void *payload);
// A resident resource's address when it lies outside the heap; else none.
void *ov01LookupNonHeap(s32 id);
// 1 when 174,080 bytes could be had (they are free again at once).
s32 ov01HeapProbeLargeAlloc(void);
u32 ov01HeapBaseGet(s32 size);
s32 ov01HeapDummy(void);
}

// Whether the headers walked from the start cover the area exactly; the
// block count into `blocks` (may be null). A broken walk is logged.
bool ov01_heap_check(u32 *blocks);
// Tests: the heap over `bytes` bytes at `area` (null: no area).
void ov01_heap_init_for_tests(void *area, u32 bytes);
