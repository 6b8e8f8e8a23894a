#include "game1/robot/rg_heap.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/zrg_system.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

struct RgHeapBlock {
  RgHeapBlock *pre;
  RgHeapBlock *next;
  u32 size;  // header included
  u16 mark;  // 1 while allocated
  u16 line;
  char module[32];
  char magic[15];
  u8 unused;
};
static_assert(sizeof(RgHeapBlock) == HEAD_SIZE);
static_assert(offsetof(RgHeapBlock, size) == 8);
static_assert(offsetof(RgHeapBlock, mark) == 12);
static_assert(offsetof(RgHeapBlock, module) == 16);
static_assert(offsetof(RgHeapBlock, magic) == 48);

namespace {

const char heapMagicString[] = "gAMe sHoW 2001.10.15";
const char kFile[] = "../rg_heap.euc";
enum : u32 { MAGIC_LEN = 15, STATIC_HEAP_SIZE = 2048 };

struct RgHeapInstances {
  RgHeap normal;
  RgHeap data;
  int normalReady;
  int dataReady;
  alignas(16) u8 normalBuf[STATIC_HEAP_SIZE];
  alignas(16) u8 dataBuf[STATIC_HEAP_SIZE];
  // Set while a heap fault writes its dump: the lines go to the log itself.
  int faulting;
};
PC_OVL_BSS(12) RgHeapInstances s_heaps;

void heap_log(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void heap_log(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (s_heaps.faulting) {
    char text[512];
    vsnprintf(text, sizeof text, fmt, ap);
    for (char *line = text; *line;) {
      char *end = strchr(line, '\n');
      if (end) *end = 0;
      if (*line) pc_log("robot: %s", line);
      if (!end) break;
      line = end + 1;
    }
  } else {
    ZrgVLog(fmt, ap);
  }
  va_end(ap);
}

// The heap's own consistency check failed: the heap cannot be trusted, so
// the fault is logged with the dump and the program ends.
[[noreturn]] void _Error(const RgHeap *pHeap, const char *pszExpr, const char *pszTitle, int nLine) {
  s_heaps.faulting = 1;
  pc_log("robot: heap fault %s: %s", pszTitle, pszExpr);
  heap_log("-------- Heap Assert %s ---------\n", pszTitle);
  heap_log("%s (in %s at %d)\n\n", pszExpr, kFile, nLine);
  if (pHeap) {
    heap_log("heap = %p top = %p size = %d\n\n", (const void *)pHeap, (const void *)pHeap->top, (int)pHeap->size);
    if (pHeap->top) RgHeapDump_sub(pHeap, "heap-dump", kFile, nLine);
  } else {
    heap_log("heap = NIL\n");
  }
  pc_game_fatal();
}

bool magic_ok(const RgHeapBlock *b) { return memcmp(b->magic, heapMagicString, MAGIC_LEN) == 0; }

// Whether the whole header of the block at `b` lies in the heap (tested
// before anything of it is read).
bool header_in_heap(const RgHeap *h, const void *b) {
  const uintptr_t top = (uintptr_t)h->top, p = (uintptr_t)b;
  return h->top && p >= top && p - top <= h->size && h->size - (u32)(p - top) >= HEAD_SIZE;
}

RgHeapBlock *_SetHeapHead(const RgHeap *h, void *pBlock, u32 nBlockSize) {
  if (!(HEAD_SIZE < nBlockSize)) _Error(h, "HEAD_SIZE < nBlockSize", "make block", __LINE__);
  auto *b = (RgHeapBlock *)pBlock;
  b->pre = b;
  b->next = b;
  b->size = nBlockSize;
  b->mark = 0;
  return b;
}

void unlink(RgHeapBlock *b) {
  b->pre->next = b->next;
  b->next->pre = b->pre;
  b->pre = b->next = b;
}

// Puts `b` right behind `at` on at's list.
void insert_after(RgHeapBlock *at, RgHeapBlock *b) {
  b->pre = at;
  b->next = at->next;
  at->next->pre = b;
  at->next = b;
}

void insert_before(RgHeapBlock *at, RgHeapBlock *b) { insert_after(at->pre, b); }

void dump_list(const RgHeapBlock *head, bool allocated) {
  if (!head) return;
  const RgHeapBlock *b = head;
  do {
    if (allocated)
      heap_log("%p : size = %x(%d) next:%p allocated at %s,%d\n", (const void *)b, b->size, (int)b->size,
               (const void *)b->next, b->module, b->line);
    else
      heap_log("%p : size = %x(%d) next:%p\n", (const void *)b, b->size, (int)b->size, (const void *)b->next);
    b = b->next;
  } while (b != head);
}

RgHeap *instance(RgHeap *h, int *ready, u8 *buf) {
  if (!*ready) {
    *ready = 1;
    InitRgHeap(h, buf, STATIC_HEAP_SIZE);
  }
  return h;
}

}  // namespace

RgHeap *InstanceOfRgHeap(void) { return instance(&s_heaps.normal, &s_heaps.normalReady, s_heaps.normalBuf); }
RgHeap *InstanceOfRgHeapData(void) { return instance(&s_heaps.data, &s_heaps.dataReady, s_heaps.dataBuf); }

void rg_heap_reset_for_tests(void) {
  s_heaps.normalReady = s_heaps.dataReady = 0;
  s_heaps.normal = s_heaps.data = RgHeap{};
}

void InitRgHeap(RgHeap *pHeap, void *pBuf, u32 nBufSize) {
  if (!pHeap) {
    assert_prog("pHeap != NIL", kFile, __LINE__);
    return;
  }
  if ((nBufSize & 0xf) != 0) _Error(pHeap, "(nBufSize & 0xf) == 0", "init-2", __LINE__);
  memset(pBuf, 0, nBufSize);
  pHeap->top = (u8 *)pBuf;
  pHeap->size = nBufSize;
  pHeap->freeList = _SetHeapHead(pHeap, pBuf, nBufSize);
  pHeap->allocList = nullptr;
}

void ClearRgHeap(RgHeap *pHeap) {
  if (!pHeap) {
    assert_prog("pHeap != NIL", kFile, __LINE__);
    return;
  }
  pHeap->freeList = _SetHeapHead(pHeap, pHeap->top, pHeap->size);
}

void *RgHeapAlloc(RgHeap *pHeap, s32 nSize, const char *pszFile, int nLine) {
  if (nSize <= 0) {
    RgError("size <= 0 error allocated at %s,%d", kFile, __LINE__, pszFile ? pszFile : "", nLine);
    return nullptr;
  }
  if (!pHeap) _Error(pHeap, "(pHeap != NIL)", "alloc-entry-heap-ptr", __LINE__);
  if (!pHeap->freeList) {
    RgError("there is no heap for allocation at %s,%d", kFile, __LINE__, pszFile ? pszFile : "", nLine);
    return nullptr;
  }
  // Sizes past the area can never fit (and would overflow the rounding).
  const u32 nNeedBlockSiz = (u32)nSize <= pHeap->size ? (((u32)nSize + 15) & ~15u) + HEAD_SIZE : 0xFFFFFFF0u;
  RgHeapBlock *match = nullptr;
  RgHeapBlock *b = pHeap->freeList;
  do {
    if (b->size >= nNeedBlockSiz && (!match || b->size < match->size)) match = b;
    b = b->next;
  } while (b != pHeap->freeList);
  if (!match) {
    const char *comment = "no heap 3", *from = "too big size (%d) of allocation\nat %s,%d\nfrom unknown heap";
    if (pHeap == &s_heaps.data) {
      comment = "no heap 1";
      from = "too big size (%d) of allocation\nat %s,%d\nfrom data heap";
    } else if (pHeap == &s_heaps.normal) {
      comment = "no heap 2";
      from = "too big size (%d) of allocation\nat %s,%d\nfrom normal heap";
    }
    RgHeapDump_sub(pHeap, comment, kFile, __LINE__);
    RgError(from, kFile, __LINE__, (int)nSize, pszFile ? pszFile : "", nLine);
    return nullptr;
  }
  const u32 nMatchBlockSiz = match->size;
  if (!(nMatchBlockSiz >= nNeedBlockSiz)) _Error(pHeap, "(nMatchBlockSiz >= nNeedBlockSiz)", "block align", __LINE__);
  if (nMatchBlockSiz - nNeedBlockSiz > HEAD_SIZE) {
    RgHeapBlock *tail = _SetHeapHead(pHeap, (u8 *)match + nNeedBlockSiz, nMatchBlockSiz - nNeedBlockSiz);
    insert_after(match, tail);
    match->size = nNeedBlockSiz;
  }
  if (match->next == match) {
    pHeap->freeList = nullptr;
  } else {
    if (pHeap->freeList == match) pHeap->freeList = match->next;
    unlink(match);
  }
  match->mark = 1;
  memset(match->module, 0, sizeof match->module);
  if (pszFile) {
    strncpy(match->module, pszFile, sizeof match->module - 1);
    match->line = (u16)nLine;
  } else {
    match->line = 0;
  }
  memcpy(match->magic, heapMagicString, MAGIC_LEN);
  if (!pHeap->allocList) {
    match->pre = match->next = match;
    pHeap->allocList = match;
  } else {
    insert_after(pHeap->allocList, match);
  }
  if ((((uintptr_t)match + HEAD_SIZE) & 0xf) != 0)
    _Error(pHeap, "(((int)(BYTE*)pAlloc + HEAD_SIZE) & 0xf) == 0", "not aligned block", __LINE__);
  return (u8 *)match + HEAD_SIZE;
}

void RgHeapFree(RgHeap *pHeap, void *pPtr, const char *pszFile, int nLine) {
  if (!pHeap) _Error(pHeap, "pHeap != NIL", "free entry", __LINE__);
  if (!pPtr) {
    RgError("free NIL address at %s,%d", kFile, __LINE__, pszFile ? pszFile : "", nLine);
    return;
  }
  const char *file = pszFile ? pszFile : "";
  auto *b = (RgHeapBlock *)((u8 *)pPtr - HEAD_SIZE);
  // The header's place first: a foreign pointer's "header" is never read.
  if (!header_in_heap(pHeap, b)) {
    RgError("%p is not in %p HEAP memory area\nfree at %s %d", kFile, __LINE__, pPtr, (void *)pHeap, file, nLine);
    return;
  }
  if (b->mark == 0) {
    if (magic_ok(b)) {
      RgHeapDump_sub(pHeap, "heap error", kFile, __LINE__);
      RgError("%p is already free at %s,%d\n(MAYBE allocated at %s,%d !?)", kFile, __LINE__, pPtr, file, nLine,
              b->module, b->line);
    } else {
      RgError("not allocated %p free at %s,%d", kFile, __LINE__, pPtr, file, nLine);
    }
    return;
  }
  if (!magic_ok(b)) {
    RgError("heap block is destroyed or not in heap %p free at %s,%d", kFile, __LINE__, pPtr, file, nLine);
    return;
  }
  RgHeapBlock *head = pHeap->allocList;
  if (!head || (head->next == head && head != b)) {
    // Marked but not on the list (the heap was cleared under it): giving
    // it back would lay it over the cleared free block.
    RgError("alloc list node 1 && free block is not this", kFile, __LINE__);
    return;
  }
  if (head->next == head) {
    pHeap->allocList = nullptr;
  } else {
    if (head == b) pHeap->allocList = b->next;
    unlink(b);
  }
  b->mark = 0;
  b->pre = b->next = b;
  RgHeapBlock *f = pHeap->freeList;
  if (!f) {
    pHeap->freeList = b;
  } else {
    RgHeapBlock *at = f;
    bool placed = false;
    do {
      if ((uintptr_t)at > (uintptr_t)b) {
        insert_before(at, b);
        placed = true;
        break;
      }
      at = at->next;
    } while (at != f);
    if (!placed) insert_before(f, b);
    if ((uintptr_t)b < (uintptr_t)f) pHeap->freeList = b;
  }
  // One pass from the head: each block takes in the free blocks it touches.
  RgHeapBlock *c = pHeap->freeList;
  do {
    while (c->next != c && (u8 *)c + c->size == (u8 *)c->next) {
      RgHeapBlock *n = c->next;
      c->size += n->size;
      unlink(n);
    }
    c = c->next;
  } while (c != pHeap->freeList);
}

int RgHeapIsInSelf(const RgHeap *pHeap, const void *pAddr) {
  const uintptr_t top = (uintptr_t)pHeap->top, p = (uintptr_t)pAddr;
  return p >= top && p - top < pHeap->size ? 1 : 0;
}

int RgHeapIsInvalidMemory(const RgHeap *pHeap, const void *pPtr) {
  if (!pPtr) return 1;
  const auto *b = (const RgHeapBlock *)((const u8 *)pPtr - HEAD_SIZE);
  if (!header_in_heap(pHeap, b)) return 1;
  return b->mark == 0 || !magic_ok(b) ? 1 : 0;
}

void RgHeapDump_sub(const RgHeap *pHeap, const char *pszComment, const char *pszFile, int nLine) {
  heap_log("\n\n---------------------------------\n");
  heap_log("HEAD DUMP %p from %s %d\n", (const void *)pHeap, pszFile ? pszFile : "", nLine);
  heap_log("***** FREE MAP top %p (comment %s)\n", (const void *)pHeap->freeList, pszComment);
  dump_list(pHeap->freeList, false);
  heap_log("***** ALLOC MAP top %p (comment %s)\n", (const void *)pHeap->allocList, pszComment);
  dump_list(pHeap->allocList, true);
}

void RgHeapDumpBlock(const RgHeap *pHeap, const void *pPtr) {
  if (!pHeap || !pPtr) {
    assert_prog("pHeap != NIL && pPtr != NIL", kFile, __LINE__);
    return;
  }
  heap_log("------------ dump %p\n", pPtr);
  const auto *b = (const RgHeapBlock *)((const u8 *)pPtr - HEAD_SIZE);
  if (header_in_heap(pHeap, b)) {
    heap_log("pre %p next %p\n", (const void *)b->pre, (const void *)b->next);
    heap_log("size %p mark %d\n", (const void *)(uintptr_t)b->size, b->mark);
    heap_log("module '%s' line %d\n", b->module, b->line);
  } else {
    heap_log("  this block is not in heap %p\n", (const void *)pHeap);
  }
}
