#include "game2/field/rg_heap.h"

#include <cstdio>

#include "game2/field/assert.h"

namespace {

const char kFile[] = "rg_heap.cpp";
enum : u32 { ARENA_SIZE = 2048, MAP_STRIDE = 256 };

RgHeapInstance heapInstances[HEAP_MAX];
u16 heapInitFlags[HEAP_MAX];
alignas(16) u8 heapArenas[HEAP_MAX][ARENA_SIZE];

void print_error(const char *text, const char *, int) {
  printf("%s\n", text);
  fflush(stdout);
}

void print_dump(const char *fmt, va_list ap) {
  vprintf(fmt, ap);
  fflush(stdout);
}

void print_assertion(const char *expr, const char *source, int line) { assertFailed(expr, source, (u32)line); }

s32 id_of(const RgHeapCore *h) {
  for (s32 id = 0; id < HEAP_MAX; ++id)
    if (&heapInstances[id].core == h) return id;
  return -1;
}

void field_heap_describe(const RgHeapCore *h, const char **comment, const char **tooBig) {
  static char text[32];
  snprintf(text, sizeof text, "no heap %d\n", (int)id_of(h));
  *comment = text;
  *tooBig = "too big size (%d) of allocation\nat %s,%d\nfrom data heap";
}

const RgHeapKind kHeap = {kFile, RG_HEAP_ID_AND_NAME, "heap: ", print_dump, print_error, print_assertion, field_heap_describe};

}  // namespace

RgHeapInstance *InstanceOfRgHeapById(s32 id) {
  if (id < 0 || id >= HEAP_MAX) {
    assertFailed("0 <= heapId && heapId < HEAP_MAX", kFile, __LINE__);
    return nullptr;
  }
  if (!heapInitFlags[id]) {
    heapInitFlags[id] = 1;
    InitRgHeap(&heapInstances[id], heapArenas[id], ARENA_SIZE);
  }
  return &heapInstances[id];
}

void InitRgHeap(RgHeapInstance *heap, void *buf, u32 size) {
  rgHeapInit(&kHeap, heap ? &heap->core : nullptr, buf, size);
  if (heap) heap->mapStride = MAP_STRIDE;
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
    printf("free NIL address at %s,%d\n", file ? file : "", line);
    fflush(stdout);
    return;
  }
  // The owner by range, so that the header of a foreign pointer is never read.
  for (s32 id = 0; id < HEAP_MAX; ++id) {
    RgHeapInstance *heap = &heapInstances[id];
    if (heapInitFlags[id] && rgHeapIsInSelf(&heap->core, (u8 *)block - RG_HEAP_HEAD_SIZE) &&
        rgHeapIsInSelf(&heap->core, block)) {
      rgHeapFree(&kHeap, &heap->core, block, file, line);
      return;
    }
  }
  printf("%p is not in any HEAP memory area\nfree at %s %d\n", block, file ? file : "", line);
  fflush(stdout);
}

int RgHeapIsInSelf(const RgHeapInstance *heap, const void *addr) { return rgHeapIsInSelf(&heap->core, addr); }
int RgHeapIsInvalidMemory(const RgHeapInstance *heap, const void *block) {
  return rgHeapIsInvalidMemory(&heap->core, block);
}

void rg_heap_reset_for_tests(void) {
  for (s32 id = 0; id < HEAP_MAX; ++id) {
    heapInitFlags[id] = 0;
    heapInstances[id] = RgHeapInstance{};
  }
}
