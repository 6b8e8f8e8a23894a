/*
 * Gives callers the shared block-heap core as six heaps chosen by id. The wrappers add kHeap,
 * which carries the print functions, the texts and the behaviour flags, to calls on an instance's
 * core. InstanceOfRgHeapById sets an instance up on its first lookup over its own row of
 * heapArenas. A free takes no id from the caller: it reads one from the block's header, once that
 * memory is known to be readable.
 */
#include "game2/field/rg_heap.h"

#include <cstdint>
#include <cstdio>

#include "game2/field/assert.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

RgHeapInstance heapInstances[HEAP_MAX];
u16 heapInitFlags[HEAP_MAX];
alignas(16) u8 heapArenas[HEAP_MAX][RG_HEAP_ARENA_BYTES];

namespace {

const char kFile[] = "../test.euc";

void print_error(const char *text, const char *, int) {
  fputs(text, stdout);
  fflush(stdout);
}

void print_dump(const char *fmt, va_list ap) {
  vprintf(fmt, ap);
  fflush(stdout);
}

void print_assertion(const char *expr, const char *source, int line) { assertFailed(expr, source, (u32)line); }

// Finds the id by comparing addresses with the instance table; a core outside the table gives -1.
s32 id_of(const RgHeapCore *h) {
  for (s32 id = 0; id < HEAP_MAX; ++id)
    if (&heapInstances[id].core == h) return id;
  return -1;
}

// The text lives in a static buffer, so *comment holds good until the next call overwrites it.
void field_heap_describe(const RgHeapCore *h, const char **comment, const char **tooBig) {
  static char text[32];
  snprintf(text, sizeof text, "no heap %d\n", (int)id_of(h));
  *comment = text;
  *tooBig = "too big size (%d) of allocation\nat %s,%d\nfrom data heap";
}

const RgHeapKind kHeap = {kFile,           RG_HEAP_ID_AND_NAME,  "heap: ",
                          print_dump,      print_error,          print_assertion,
                          field_heap_describe, RG_HEAP_ZERO_SIZE_BLOCK | RG_HEAP_PAYLOAD_TEXTS};

// Memory the program may read: console memory or its own image.
bool ours(const void *p, u32 bytes) {
  return pc_window_mapped((u32)(uintptr_t)p, bytes) || pc_program_holds(p, bytes);
}


}  // namespace

RgHeapInstance *InstanceOfRgHeapById(s32 id) {
  if (id < 0 || id >= HEAP_MAX) {
    assertFailed("0 <= heapId && heapId < HEAP_MAX", kFile, __LINE__);
    return nullptr;
  }
  if (!heapInitFlags[id]) {
    // Set here and not in InitRgHeap: a caller that looks the heap up and then gives it another
    // range keeps that range, as later lookups skip the arena setup.
    heapInitFlags[id] = 1;
    InitRgHeap(&heapInstances[id], heapArenas[id], RG_HEAP_ARENA_BYTES);
  }
  return &heapInstances[id];
}

void InitRgHeap(RgHeapInstance *heap, void *buf, u32 size) {
  // A null heap skips the range check and goes on to the core as a null pointer.
  if (heap && !ours(buf, size)) {
    pc_log("heap: %p + 0x%x lies outside the program's memory: the heap keeps its range", buf, size);
    return;
  }
  rgHeapInit(&kHeap, heap ? &heap->core : nullptr, buf, size);
  if (heap) heap->mapStride = RG_HEAP_MAP_STRIDE;
}

void ClearRgHeap(RgHeapInstance *heap) {
  rgHeapClear(&kHeap, heap ? &heap->core : nullptr);
  if (heap) heap->core.allocList = nullptr;
}

void *RgHeapAllocById(s32 id, s32 size, const char *file, int line) {
  RgHeapInstance *heap = InstanceOfRgHeapById(id);
  if (!heap) return nullptr;
  return rgHeapAlloc(&kHeap, &heap->core, id, size, file, line);
}

void RgHeapFree(void *block, const char *file, int line) {
  if (!block) {
    printf("free NIL address at %s,%d", file ? file : "", line);
    fflush(stdout);
    return;
  }
  // The header is read only where the program may read; its id must name
  // one of the six heaps.
  const u8 *head = (const u8 *)block - RG_HEAP_HEAD_SIZE;
  // Read as a signed byte, so 0x80-0xFF turn negative and fail the range test below; an unreadable
  // header gives -1 and takes the same way out.
  const s32 id = ours(head, RG_HEAP_HEAD_SIZE) ? (s8)head[RG_HEAP_AT_ID] : -1;
  if (id < 0 || id >= HEAP_MAX) {
    printf("heap block is destroyed or not in heap %p free at %s,%d", block, file ? file : "", line);
    fflush(stdout);
    return;
  }
  rgHeapFree(&kHeap, &heapInstances[id].core, block, file, line);
}

int RgHeapIsInSelf(const RgHeapInstance *heap, const void *addr) { return rgHeapIsInSelf(&heap->core, addr); }
int RgHeapIsInvalidMemory(const RgHeapInstance *heap, const void *block) {
  return rgHeapIsInvalidMemory(&heap->core, block);
}

// The lookup initialises a heap that was not in use yet, so a dump can be its first use.
void RgHeapDumpById(s32 id) {
  if (id < 0 || id >= HEAP_MAX) return;
  char comment[24];
  snprintf(comment, sizeof comment, "heapId %d", (int)id);
  RgHeapDump_sub(InstanceOfRgHeapById(id), comment, kFile, __LINE__);
}

void RgHeapDumpBlock(const RgHeapInstance *heap, const void *block) {
  rgHeapDumpBlock(&kHeap, heap ? &heap->core : nullptr, block);
}

void RgHeapDump_sub(const RgHeapInstance *heap, const char *comment, const char *file, int line) {
  if (!heap) return;
  rgHeapDump(&kHeap, &heap->core, comment, file, line);
}

void rg_heap_reset_for_tests(void) {
  // With the flag at 0 the next lookup runs InitRgHeap again; the arena bytes are not cleared
  // here.
  for (s32 id = 0; id < HEAP_MAX; ++id) {
    heapInitFlags[id] = 0;
    heapInstances[id] = RgHeapInstance{};
  }
}
