// The development test menu (its four rows start the glow and water test
// scenes), the loader of development host files into a bump area, the
// Shift-JIS to EUC-JP converter, and the heap viewer's logic over the six
// block heaps: their allocated blocks as rows and their maps as coloured
// spans, drawn with the debug print (the window toolkit the viewer was
// built on is not part of this system).
#pragma once
#include "game2/field/rg_heap.h"
#include "platform/console/types.h"

constexpr s32 TEST_MENU_ROWS = 4;
constexpr u32 HEAP_MAP_WIDTH = 256;  // cells a map row
constexpr u32 HEAP_MAP_FREE = 0x80000080, HEAP_MAP_USED = 0x80008080;

// An allocated block as the viewer lists it.
struct HeapViewRow {
  u32 offset;  // of its header from the heap's start
  u32 size;    // header included
  char name[31];
  s32 line;
};
// A run of map cells on one row, in one colour.
struct HeapMapSpan {
  s32 row;
  u32 x0, x1;  // cells x0 up to (not including) x1
  u32 colour;
};

extern "C" {
// The menu's own frames until the exit chord: 0.
s32 testMenuRun(void);
// The host file's bytes at the address the cursor word holds, the word moved
// past them (rounded up to 16): the old address, 0 when the file has no size.
u32 testLoadFile(u32 *cursor, const char *name);
void testHeapSetCursor(u32 address);
u32 testHeapAlloc(u32 size);
// One two-byte Shift-JIS character to EUC-JP, in place.
void sjisToEuc(u8 *first, u8 *second);

// Triangle newly pressed doubles the bytes a map cell stands for, Square
// halves them, within 1-65,536.
void heapWindowMapStrideAdjust(RgHeapInstance *heap, u16 pressed);
}

// The allocated blocks of heap `id` from the top of its list: how many (at
// most `max`) went into `rows`.
s32 heapWindowAllocRows(s32 id, HeapViewRow *rows, s32 max);
// The map of `heap` in rows of HEAP_MAP_WIDTH cells from row 1, at most
// `rows` high: its capacity, then each allocated block over it. The spans
// written (at most `max`).
s32 heapWindowPaintMap(const RgHeapInstance *heap, s32 rows, HeapMapSpan *out, s32 max);
// The blocks of heap `id` printed with the debug print from (x, y).
void heapWindowPrintRows(s32 id, s32 x, s32 y);

// The menu's cursor and highlight slide (tests).
s32 test_menu_cursor(void);
s32 test_menu_slide(void);
