/*
 * Runs a pad-driven menu of test scenes and, apart from it, supplies bump allocation, a text
 * conversion and two views of heap block lists. The menu loop keeps its cursor and slide in `ms`,
 * which also holds the bump heap's address, so one static object serves two unrelated uses. Both
 * heap views go through `header_at` and `word_at`: they follow a circular list of 32-bit links and
 * stop at a link that falls outside the heap.
 */
#include "game2/devtools/test_menu.h"

#include <cstring>

#include "common/engine/exit_chord.h"
#include "common/engine/pad_core.h"
#include "game2/devtools/dev_entries.h"
#include "game2/devtools/dev_words.h"
#include "game2/engine/cd_device.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/services.h"
#include "game2/field/assert.h"
#include "game2/motion/ti_water.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr s32 TEST_OVERLAY = 98;
constexpr s32 SLIDE_FULL = 10, SLIDE_STEP = 2;
constexpr u32 STRIDE_MAX = 65536;

const char *const kLabels[TEST_MENU_ROWS] = {"CFEventTool", "GlowTest", "WaterTest", "\xa4\xc6\xa4\xb9\xa4\xc8"};

struct MenuState {
  s32 cursor = 0;
  // Pixels the chosen row is shifted left. A cursor move sets it to 0 and the following frames add
  // 2 each, so the row slides from x 20 to x 10.
  s32 slide = SLIDE_FULL;
  u32 heap_cursor = 0;
  bool cf_told = false;
};
MenuState ms;

const PadPort &pad() { return PadData[0]; }

void run_row(s32 row) {
  switch (row) {
    case 0:
      // The cut-scene event tool is not part of this system.
      if (!ms.cf_told) pc_log("test menu: the cut-scene event tool is not in this build");
      ms.cf_told = true;
      break;
    case 1: glowRunScene(); break;
    // Rows 2 and 3 both land here.
    default: tiWaterSceneLoop(); break;
  }
}

u32 round16(u32 v) { return (v + 15) & ~15u; }

const u8 *header_at(const RgHeapInstance *h, const void *b) {
  const u8 *p = (const u8 *)b;
  // The whole header must fit, not just its first byte, because the callers read several fields
  // from it.
  if (!h->core.top || p < h->core.top || p + RG_HEAP_HEAD_SIZE > h->core.top + h->core.size) return nullptr;
  return p;
}
u32 word_at(const u8 *p, u32 at) {
  u32 v;
  memcpy(&v, p + at, 4);
  return v;
}

}  // namespace

extern "C" {

s32 testMenuRun(void) {
  zglCdLoadOverlay(TEST_OVERLAY);
  ms.slide = SLIDE_FULL;
  for (;;) {
    if (dev_exit_chord()) return 0;
    const u16 p = pad().pressed;
    const bool up = p & ZGL_PAD_UP, down = p & ZGL_PAD_DOWN;
    // Up and down pressed together cancel out. The cursor wraps, from 0 up to 3 and from 3 down to
    // 0, and keeps its place between runs, as only the slide is reset on entry.
    if (up != down) {
      ms.cursor = up ? (ms.cursor ? ms.cursor - 1 : TEST_MENU_ROWS - 1) : (ms.cursor + 1) % TEST_MENU_ROWS;
      ms.slide = 0;
    }
    if (p & ZGL_PAD_CIRCLE) {
      pc_log("test menu: \"%s\"", kLabels[ms.cursor]);
      run_row(ms.cursor);
    }
    for (s32 i = 0; i < TEST_MENU_ROWS; ++i)
      zglFontDebugPrintf(i == ms.cursor ? 20 - ms.slide : 20, 20 + 12 * i, "%s", kLabels[i]);
    if (ms.slide < SLIDE_FULL) ms.slide += SLIDE_STEP;
    dev_frame_end();
  }
}

u32 testLoadFile(u32 *cursor, const char *name) {
  if (!cursor || !*cursor) {
    assertFailed("pData", "../test.euc", __LINE__);
    return 0;
  }
  // The engine's development host calls report and answer -1 here.
  const s32 size = zglDebFileSize();
  if (size <= 0) {
    pc_log("test files: %s is not on the development host", name ? name : "(null)");
    return 0;
  }
  zglDebFileRead();
  // Reached only past both failure exits, so a missing file uses no room. A 20-byte file with the
  // cursor at 0x1000 returns 0x1000 and leaves 0x1020.
  const u32 at = *cursor;
  *cursor = at + round16((u32)size);
  return at;
}

void testHeapSetCursor(u32 address) { ms.heap_cursor = address; }

u32 testHeapAlloc(u32 size) {
  // The start is rounded, not the end: cursor 0x1004 and size 10 give 0x1010 and leave 0x101A,
  // which the next call rounds up to 0x1020.
  const u32 at = round16(ms.heap_cursor);
  ms.heap_cursor = at + size;
  return at;
}

void sjisToEuc(u8 *first, u8 *second) {
  // Doubling drops the top bit, so leads 0x81-0x9F give at most 0x3E and leads from 0xE0 give
  // more. A lead covers two EUC rows, and a second byte above 0x9E picks the later one: 0x82 0xA0
  // becomes 0xA4 0xA2, 0x83 0x41 becomes 0xA5 0xA2.
  const u8 t = (u8)(*first * 2);
  if (*second > 0x9E) {
    *first = (u8)(t > 0x3E ? t + 0x20 : t - 0x60);
    *second = (u8)(*second + 2);
  } else {
    *first = (u8)(t > 0x3E ? t + 0x1F : t - 0x61);
    *second = (u8)(*second + (*second < 0x7F ? 0x61 : 0x60));
  }
}

void heapWindowMapStrideAdjust(RgHeapInstance *heap, u16 pressed) {
  if (!heap) return;
  // Held in 64 bits so that doubling cannot overflow before the clamp. Halving 1 gives 0, which is
  // clamped back to 1.
  s64 s = heap->mapStride;
  if (pressed & ZGL_PAD_TRIANGLE) s *= 2;
  if (pressed & ZGL_PAD_SQUARE) s /= 2;
  heap->mapStride = (s32)(s < 1 ? 1 : s > STRIDE_MAX ? STRIDE_MAX : s);
}

PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_TEST_MENU, testMenuRun);

}  // extern "C"

s32 heapWindowAllocRows(s32 id, HeapViewRow *rows, s32 max) {
  if (id < 0 || id >= HEAP_MAX) {
    assertFailed("nId>=0 && nId < HEAP_MAX", "../heapview.euc", __LINE__);
    return 0;
  }
  const RgHeapInstance *h = &heapInstances[id];
  const void *head = h->core.allocList;
  s32 n = 0;
  // A broken list ends the rows: each header must lie in the heap, and no
  // more of them than the heap holds.
  const u32 most = h->core.size / RG_HEAP_HEAD_SIZE;
  const void *b = head;
  for (u32 seen = 0; b && n < max && seen < most; ++seen) {
    const u8 *p = header_at(h, b);
    if (!p) break;
    HeapViewRow &r = rows[n++];
    r.offset = (u32)(p - h->core.top);
    r.size = word_at(p, RG_HEAP_AT_SIZE);
    memcpy(r.name, p + RG_HEAP_AT_NAME, sizeof r.name - 1);
    r.name[sizeof r.name - 1] = 0;
    u16 line;
    memcpy(&line, p + RG_HEAP_AT_LINE, 2);
    r.line = line;
    b = (const void *)(uintptr_t)word_at(p, RG_HEAP_AT_NEXT);
    // The list is circular: meeting the first block again means the walk is complete.
    if (b == head) break;
  }
  return n;
}

s32 heapWindowPaintMap(const RgHeapInstance *heap, s32 rows, HeapMapSpan *out, s32 max) {
  if (!heap || rows < 1) return 0;
  const u32 stride = heap->mapStride > 0 ? (u32)heap->mapStride : 1;
  s32 n = 0;
  // `count` cells from cell `first`, row after row from row 1.
  auto paint = [&](u32 first, u32 count, u32 colour) {
    while (count && n < max) {
      const s32 row = 1 + (s32)(first / HEAP_MAP_WIDTH);
      if (row > rows) return;
      // A run over a row's end is split: 10 cells from cell 250 give 250-256 on row 1, then 0-4 on
      // row 2.
      const u32 x0 = first % HEAP_MAP_WIDTH, run = count < HEAP_MAP_WIDTH - x0 ? count : HEAP_MAP_WIDTH - x0;
      out[n++] = {row, x0, x0 + run, colour};
      first += run, count -= run;
    }
  };
  // The free cells go first so that the used spans, drawn later, cover them.
  paint(0, heap->core.size / stride, HEAP_MAP_FREE);
  const void *head = heap->core.allocList;
  const void *b = head;
  for (u32 seen = 0; b && seen < heap->core.size / RG_HEAP_HEAD_SIZE; ++seen) {
    const u8 *p = header_at(heap, b);
    if (!p) break;
    // Both divisions round down, so a block smaller than the stride gets no cell.
    paint((u32)(p - heap->core.top) / stride, word_at(p, RG_HEAP_AT_SIZE) / stride, HEAP_MAP_USED);
    b = (const void *)(uintptr_t)word_at(p, RG_HEAP_AT_NEXT);
    if (b == head) break;
  }
  return n;
}

void heapWindowPrintRows(s32 id, s32 x, s32 y) {
  HeapViewRow rows[32];
  const s32 n = heapWindowAllocRows(id, rows, 32);
  for (s32 i = 0; i < n; ++i)
    zglFontDebugPrintf(x, y + 8 * i, "%08x %8d %s %d", (unsigned)rows[i].offset, (int)rows[i].size, rows[i].name,
                       (int)rows[i].line);
}

s32 test_menu_cursor(void) { return ms.cursor; }
s32 test_menu_slide(void) { return ms.slide; }
