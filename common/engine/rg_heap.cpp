/*
 * Hands out and takes back blocks of one buffer, keeping free and allocated blocks on two circular
 * lists linked through headers inside the buffer itself. An allocation takes the smallest free
 * block that fits, splits off what is left over and moves the block to the allocated list; a free
 * checks the header, puts the block back in address order and merges neighbours that touch.
 * rgHeapInit has to run first, because the other calls work on the area and lists it sets up. Most
 * caller mistakes are reported and the call returns, while a failed internal check, or a null heap
 * in an allocation or free, ends the program.
 */
#include "common/engine/rg_heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/console/log.h"

// Sits directly before the payload, so a caller's pointer minus 64 is its header. A block is on
// one list at a time, which is why one pair of links is enough.
struct RgHeapBlock {
  RgHeapBlock *pre;
  RgHeapBlock *next;
  u32 size;  // header included
  u16 mark;  // 1 while allocated
  u16 line;
  char name[32];  // the kind's layout
  // Written on allocation and left in place by a free, so a header with the magic but mark 0 tells
  // of a block that was allocated once.
  char magic[15];
  u8 unused;
};
static_assert(sizeof(RgHeapBlock) == RG_HEAP_HEAD_SIZE);
static_assert(offsetof(RgHeapBlock, size) == 8);
static_assert(offsetof(RgHeapBlock, mark) == 12);
static_assert(offsetof(RgHeapBlock, name) == 16);
static_assert(offsetof(RgHeapBlock, magic) == 48);

namespace {

const char heapMagicString[] = "gAMe sHoW 2001.10.15";
enum : u32 { HEAD_SIZE = RG_HEAP_HEAD_SIZE, MAGIC_LEN = 15, ID_NAME_MAX = 30 };

// Set while a heap fault writes its dump: the lines go to the log itself.
const RgHeapKind *s_faulting;

void heap_log(const RgHeapKind *k, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void heap_log(const RgHeapKind *k, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (s_faulting) {
    char text[512];
    vsnprintf(text, sizeof text, fmt, ap);
    // Splits the text at its newlines so that each log line gets the prefix; empty lines are
    // dropped.
    for (char *line = text; *line;) {
      char *end = strchr(line, '\n');
      if (end) *end = 0;
      if (*line) pc_log("%s%s", k->faultPrefix, line);
      if (!end) break;
      line = end + 1;
    }
  } else if (k->vlog) {
    k->vlog(fmt, ap);
  }
  va_end(ap);
}

void heap_error(const RgHeapKind *k, int line, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
void heap_error(const RgHeapKind *k, int line, const char *fmt, ...) {
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  if (k->error) k->error(text, k->source, line);
}

const char *module_of(const RgHeapKind *k, const RgHeapBlock *b) {
  return k->nameLayout == RG_HEAP_ID_AND_NAME ? b->name + 1 : b->name;
}

// The heap's own consistency check failed: the heap cannot be trusted, so
// the fault is logged with the dump and the program ends.
[[noreturn]] void fault(const RgHeapKind *k, const RgHeapCore *h, const char *expr, const char *title, int line) {
  // Has to be set before the dump below, as it sends heap_log to the log instead of the kind's
  // vlog. It is never reset because the program ends here.
  s_faulting = k;
  pc_log("%sheap fault %s: %s", k->faultPrefix, title, expr);
  heap_log(k, "-------- Heap Assert %s ---------\n", title);
  heap_log(k, "%s (in %s at %d)\n\n", expr, k->source, line);
  if (h) {
    heap_log(k, "heap = %p top = %p size = %d\n\n", (const void *)h, (const void *)h->top, (int)h->size);
    if (h->top) rgHeapDump(k, h, "heap-dump", k->source, line);
  } else {
    heap_log(k, "heap = NIL\n");
  }
  pc_game_fatal();
}

bool magic_ok(const RgHeapBlock *b) { return memcmp(b->magic, heapMagicString, MAGIC_LEN) == 0; }

// Whether the whole header of the block at `b` lies in the heap (tested
// before anything of it is read).
bool header_in_heap(const RgHeapCore *h, const void *b) {
  const uintptr_t top = (uintptr_t)h->top, p = (uintptr_t)b;
  // The subtractions run only after p >= top, so they cannot wrap. In a heap of 256 bytes a header
  // at offset 192 passes (64 bytes left), one at 208 does not (48 left).
  return h->top && p >= top && p - top <= h->size && h->size - (u32)(p - top) >= HEAD_SIZE;
}

RgHeapBlock *make_block(const RgHeapKind *k, const RgHeapCore *h, void *at, u32 size) {
  // A block must be larger than its header, so an area of 64 bytes or less ends in a fault.
  if (!(HEAD_SIZE < size)) fault(k, h, "HEAD_SIZE < nBlockSize", "make block", __LINE__);
  auto *b = (RgHeapBlock *)at;
  b->pre = b;
  b->next = b;
  b->size = size;
  b->mark = 0;
  return b;
}

// Closes the ring around the block and leaves it linked to itself. The caller must move or null
// the list's head pointer, which this does not touch.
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

void dump_list(const RgHeapKind *k, const RgHeapBlock *head, bool allocated) {
  if (!head) return;
  const bool payload = (k->options & RG_HEAP_PAYLOAD_TEXTS) != 0;
  const RgHeapBlock *b = head;
  // The lists are rings without a null end, so the walk stops on coming back to the head.
  do {
    if (allocated)
      heap_log(k, "%p : size = %x(%d) next:%p allocated at %s,%d\n", (const void *)b,
               payload ? b->size - HEAD_SIZE : b->size, (int)b->size, (const void *)b->next, module_of(k, b), b->line);
    else
      heap_log(k, "%p : size = %x(%d) next:%p\n", (const void *)b, b->size, (int)b->size, (const void *)b->next);
    b = b->next;
  } while (b != head);
}

void name_block(const RgHeapKind *k, RgHeapBlock *b, s32 id, const char *file) {
  // Clearing all 32 bytes first keeps the name terminated, since strncpy writes no terminator when
  // the name fills the room: 31 characters, or 30 behind the id byte.
  memset(b->name, 0, sizeof b->name);
  char *to = b->name;
  size_t room = sizeof b->name - 1;
  if (k->nameLayout == RG_HEAP_ID_AND_NAME) {
    b->name[0] = (char)(s8)id;
    to = b->name + 1;
    room = ID_NAME_MAX;
  }
  if (file) strncpy(to, file, room);
}

}  // namespace

void rgHeapInit(const RgHeapKind *kind, RgHeapCore *heap, void *buf, u32 size) {
  if (!heap) {
    if (kind->assertion) kind->assertion("pHeap != NIL", kind->source, __LINE__);
    return;
  }
  // Block sizes stay multiples of 16 only if the area's size is one.
  if ((size & 0xf) != 0) fault(kind, heap, "(nBufSize & 0xf) == 0", "init-2", __LINE__);
  // Zeroing also removes any old magic, so leftovers in the buffer do not pass for former blocks.
  memset(buf, 0, size);
  heap->top = (u8 *)buf;
  heap->size = size;
  heap->freeList = make_block(kind, heap, buf, size);
  heap->allocList = nullptr;
}

void rgHeapClear(const RgHeapKind *kind, RgHeapCore *heap) {
  if (!heap) {
    if (kind->assertion) kind->assertion("pHeap != NIL", kind->source, __LINE__);
    return;
  }
  heap->freeList = make_block(kind, heap, heap->top, heap->size);
}

void *rgHeapAlloc(const RgHeapKind *kind, RgHeapCore *heap, s32 id, s32 size, const char *file, int line) {
  const char *from = file ? file : "";
  if (size <= 0) {
    heap_error(kind, __LINE__, "size <= 0 error allocated at %s,%d", from, line);
    if (size < 0 || !(kind->options & RG_HEAP_ZERO_SIZE_BLOCK)) return nullptr;
    // Becomes a block of 80 bytes with its header.
    size = 16;
  }
  if (!heap) fault(kind, heap, "(pHeap != NIL)", "alloc-entry-heap-ptr", __LINE__);
  if (!heap->freeList) {
    heap_error(kind, __LINE__, "there is no heap for allocation at %s,%d", from, line);
    return nullptr;
  }
  // Sizes past the area can never fit (and would overflow the rounding).
  const u32 need = (u32)size <= heap->size ? (((u32)size + 15) & ~15u) + HEAD_SIZE : 0xFFFFFFF0u;
  RgHeapBlock *match = nullptr;
  RgHeapBlock *b = heap->freeList;
  do {
    // The strict comparison keeps the first of equally large blocks, which is the lowest, as the
    // free list runs in address order from its lowest block.
    if (b->size >= need && (!match || b->size < match->size)) match = b;
    b = b->next;
  } while (b != heap->freeList);
  if (!match) {
    const char *comment = "no heap 3", *tooBig = "too big size (%d) of allocation\nat %s,%d\nfrom unknown heap";
    if (kind->describe) kind->describe(heap, &comment, &tooBig);
    rgHeapDump(kind, heap, comment, kind->source, __LINE__);
    char text[512];
    snprintf(text, sizeof text, tooBig, (int)size, from, line);
    if (kind->error) kind->error(text, kind->source, __LINE__);
    return nullptr;
  }
  const u32 have = match->size;
  if (!(have >= need)) fault(kind, heap, "(nMatchBlockSiz >= nNeedBlockSiz)", "block align", __LINE__);
  // A remainder of 64 bytes or less could not hold a header and payload, so it stays with the
  // block. With 176 needed, a block of 240 is handed out whole, while one of 256 leaves a free
  // tail of 80.
  if (have - need > HEAD_SIZE) {
    RgHeapBlock *tail = make_block(kind, heap, (u8 *)match + need, have - need);
    // The tail goes in before the match comes out, so it takes over the match's place and the free
    // list stays in address order.
    insert_after(match, tail);
    match->size = need;
  }
  // The only free block was used up without a tail, so the list becomes empty. Its links are set
  // again when it joins the allocated list.
  if (match->next == match) {
    heap->freeList = nullptr;
  } else {
    if (heap->freeList == match) heap->freeList = match->next;
    unlink(match);
  }
  match->mark = 1;
  name_block(kind, match, id, file);
  match->line = file ? (u16)line : 0;
  memcpy(match->magic, heapMagicString, MAGIC_LEN);
  if (!heap->allocList) {
    match->pre = match->next = match;
    heap->allocList = match;
  } else {
    // Goes in second place; the head of the allocated list stays the same until that block is
    // freed.
    insert_after(heap->allocList, match);
  }
  // Holds when the buffer itself starts on a 16-byte boundary, since the header and all block
  // sizes are multiples of 16.
  if ((((uintptr_t)match + HEAD_SIZE) & 0xf) != 0)
    fault(kind, heap, "(((int)(BYTE*)pAlloc + HEAD_SIZE) & 0xf) == 0", "not aligned block", __LINE__);
  return (u8 *)match + HEAD_SIZE;
}

void rgHeapFree(const RgHeapKind *kind, RgHeapCore *heap, void *ptr, const char *file, int line) {
  if (!heap) fault(kind, heap, "pHeap != NIL", "free entry", __LINE__);
  const char *from = file ? file : "";
  if (!ptr) {
    heap_error(kind, __LINE__, "free NIL address at %s,%d", from, line);
    return;
  }
  auto *b = (RgHeapBlock *)((u8 *)ptr - HEAD_SIZE);
  // The header's place first: a foreign pointer's "header" is never read.
  if (!header_in_heap(heap, b)) {
    if (kind->options & RG_HEAP_PAYLOAD_TEXTS)
      heap_error(kind, __LINE__, "%s is not in %p HEAP memory area\nfree at %s %d", from, (void *)heap, from, line);
    else
      heap_error(kind, __LINE__, "%p is not in %p HEAP memory area\nfree at %s %d", ptr, (void *)heap, from, line);
    return;
  }
  if (b->mark == 0) {
    if (magic_ok(b)) {
      rgHeapDump(kind, heap, "heap error", kind->source, __LINE__);
      // The name and line still come from the former allocation, because a free does not clear
      // them.
      heap_error(kind, __LINE__, "%p is already free at %s,%d\n(MAYBE allocated at %s,%d !?)", ptr, from, line,
                 module_of(kind, b), b->line);
    } else {
      heap_error(kind, __LINE__, "not allocated %p free at %s,%d", ptr, from, line);
    }
    return;
  }
  if (!magic_ok(b)) {
    heap_error(kind, __LINE__, "heap block is destroyed or not in heap %p free at %s,%d", ptr, from, line);
    return;
  }
  RgHeapBlock *head = heap->allocList;
  if (!head || (head->next == head && head != b)) {
    // Marked but not on the list (the heap was cleared under it): giving
    // it back would lay it over the cleared free block.
    heap_error(kind, __LINE__, "alloc list node 1 && free block is not this");
    return;
  }
  if (head->next == head) {
    heap->allocList = nullptr;
  } else {
    // The head must move on before unlink, which points b->next back at b.
    if (head == b) heap->allocList = b->next;
    unlink(b);
  }
  b->mark = 0;
  b->pre = b->next = b;
  RgHeapBlock *f = heap->freeList;
  if (!f) {
    heap->freeList = b;
  } else {
    RgHeapBlock *at = f;
    bool placed = false;
    do {
      // Goes in before the first block at a higher address. If there is none, placing it before
      // the head puts it at the end of the ring.
      if ((uintptr_t)at > (uintptr_t)b) {
        insert_before(at, b);
        placed = true;
        break;
      }
      at = at->next;
    } while (at != f);
    if (!placed) insert_before(f, b);
    if ((uintptr_t)b < (uintptr_t)f) heap->freeList = b;
  }
  // One pass from the head: each block takes in the free blocks it touches.
  RgHeapBlock *c = heap->freeList;
  do {
    // Stays on the same block until its next neighbour does not touch it, so a block freed between
    // two free ones joins both: 128 + 176 + 720 gives 1024. The last block's next is the head at a
    // lower address, so the wrap never merges.
    while (c->next != c && (u8 *)c + c->size == (u8 *)c->next) {
      RgHeapBlock *n = c->next;
      c->size += n->size;
      unlink(n);
    }
    c = c->next;
  } while (c != heap->freeList);
}

int rgHeapIsInSelf(const RgHeapCore *heap, const void *addr) {
  const uintptr_t top = (uintptr_t)heap->top, p = (uintptr_t)addr;
  // Counts every byte of the area, headers included; the address just past the end is outside.
  return heap->top && p >= top && p - top < heap->size ? 1 : 0;
}

int rgHeapIsInvalidMemory(const RgHeapCore *heap, const void *ptr) {
  if (!ptr) return 1;
  const auto *b = (const RgHeapBlock *)((const u8 *)ptr - HEAD_SIZE);
  if (!header_in_heap(heap, b)) return 1;
  // A freed block still has its magic, so the mark is needed as well.
  return b->mark == 0 || !magic_ok(b) ? 1 : 0;
}

void rgHeapDump(const RgHeapKind *kind, const RgHeapCore *heap, const char *comment, const char *file, int line) {
  heap_log(kind, "\n\n---------------------------------\n");
  heap_log(kind, "HEAD DUMP %p from %s %d\n", (const void *)heap, file ? file : "", line);
  heap_log(kind, "***** FREE MAP top %p (comment %s)\n", (const void *)heap->freeList, comment);
  dump_list(kind, heap->freeList, false);
  heap_log(kind, "***** ALLOC MAP top %p (comment %s)\n", (const void *)heap->allocList, comment);
  dump_list(kind, heap->allocList, true);
}

void rgHeapDumpBlock(const RgHeapKind *kind, const RgHeapCore *heap, const void *ptr) {
  if (!heap || !ptr) {
    if (kind->assertion) kind->assertion("pHeap != NIL && pPtr != NIL", kind->source, __LINE__);
    return;
  }
  heap_log(kind, "------------ dump %p\n", ptr);
  const auto *b = (const RgHeapBlock *)((const u8 *)ptr - HEAD_SIZE);
  if (header_in_heap(heap, b)) {
    heap_log(kind, "pre %p next %p\n", (const void *)b->pre, (const void *)b->next);
    if (kind->options & RG_HEAP_PAYLOAD_TEXTS)
      heap_log(kind, "size %d mark %d\n", (int)b->size, b->mark);
    else
      heap_log(kind, "size %p mark %d\n", (const void *)(uintptr_t)b->size, b->mark);
    heap_log(kind, "module '%s' line %d\n", module_of(kind, b), b->line);
  } else {
    heap_log(kind, "  this block is not in heap %p\n", (const void *)heap);
  }
}

int rgHeapBlockInfo(const RgHeapKind *kind, const RgHeapCore *heap, const void *ptr, u32 *size, int *mark,
                    const char **module, int *line) {
  if (!heap || !ptr) return 0;
  const auto *b = (const RgHeapBlock *)((const u8 *)ptr - HEAD_SIZE);
  if (!header_in_heap(heap, b)) return 0;
  // Neither mark nor magic is checked, so a freed block's old details come back too; callers can
  // tell by the mark. Each output may be null.
  if (size) *size = b->size;
  if (mark) *mark = b->mark;
  // Points into the header itself, so the text changes when the block is handed out again.
  if (module) *module = module_of(kind, b);
  if (line) *line = b->line;
  return 1;
}
