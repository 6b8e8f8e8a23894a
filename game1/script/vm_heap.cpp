// The VM heap: one region handed out upward in tagged blocks, released only
// by returning to a mark; marks grow down from the region's end. Everything
// between the top and the marks is zero, so new records start zero-filled.
// Interned names live in the same heap and go with the marks.
#include <cstring>

#include "game1/script/vm_internal.h"
#include "platform/console/log.h"

namespace {

// Allocation never searches: free_block is the newest block, its next pointer is the heap top, and
// xmalloc writes a header there and moves on. xheap_push saves that pointer with the current
// thread; xheap_pop puts both back, has the string, class, thread and register-code caches drop
// what lay above, then clears the memory. The name table is made by the first intern, and its
// chains run newest first so that a pop can cut them from the head. Until xheap_init has run,
// xmalloc gives null.
struct BlockHeader {
  BlockHeader *next;  // where the next block's header goes
  u16 tag;
  u16 size;  // data words
};
static_assert(sizeof(BlockHeader) == 8);

struct Mark {
  BlockHeader *free_block;
  ScriptThread *thread;
};
static_assert(sizeof(Mark) == 8);

struct Record {
  const u8 *base;
  u32 bytes;
};

constexpr int kBuckets = kJvmBuckets;
constexpr int kMaxRecords = 32;

struct HeapState {
  u8 *region = nullptr;
  u32 size = 0;
  BlockHeader first{};           // stands before the region's first block
  BlockHeader *free_block = nullptr;
  Mark *marks = nullptr;          // top of the mark stack
  u32 lost_marks = 0;             // pushes refused for want of room
  StringUtf **strings = nullptr;  // 512 bucket heads
  Record records[kMaxRecords];
  int record_count = 0;
};
HeapState h;

u8 *heap_top() { return h.free_block ? (u8 *)h.free_block->next : nullptr; }
// Must follow each change of free_block, because the interpreter's quick range checks read this
// copy and not h.
void view_update() { jvm_heap_view = JvmHeapView{(uintptr_t)h.region, h.free_block ? (uintptr_t)(heap_top() - h.region) : 0}; }
// Rounded down to whole marks: with a size of 0x1004 the mark stack starts at offset 0x1000 and
// the last word stays unused.
Mark *marks_end() { return (Mark *)(h.region + (h.size & ~7u)); }

bool inside(const void *p, u32 bytes, const u8 *base, u32 len) {
  const uintptr_t off = (uintptr_t)p - (uintptr_t)base;
  // Compares against what is left after the offset, so a huge byte count cannot wrap: 8 bytes at
  // offset 12 of 16 fail because only 4 remain.
  return (uintptr_t)p >= (uintptr_t)base && off <= len && bytes <= len - off;
}

StringUtf *intern(const char *text, int length, bool copy) {
  if (!h.strings) {
    // The heap's zero fill makes all chains empty, so the table needs no clearing here.
    h.strings = (StringUtf **)xmalloc(kBuckets * 4, HEAP_TAG_TABLE);
    if (!h.strings) return nullptr;
  }
  if (length < 0) length = text ? (int)strlen(text) : 0;
  if (length == 0 || !text) return nullptr;
  if (length > 0xFFFF) {
    pc_log("script: a name of %d bytes is too long to intern", length);
    return nullptr;
  }
  // The mask works because the bucket count is a power of two: "ab" hashes to 97 * 31 + 98 = 3105,
  // which lands in bucket 33.
  const u32 bucket = StringUtf_getHash(text, length) & (kBuckets - 1);
  for (StringUtf *s = h.strings[bucket]; s; s = s->next)
    if (s->length == length && memcmp(s->text, text, (size_t)length) == 0) return s;
  StringUtf *s;
  if (copy) {
    s = StringUtf_create(length);
    if (!s) return nullptr;
    memcpy((char *)s->text, text, (size_t)length);
  } else {
    s = (StringUtf *)xmalloc(sizeof(StringUtf), HEAP_TAG_STRING);
    if (!s) return nullptr;
    // Only the pointer is kept, so the caller's text must stay unchanged for as long as the record
    // lives.
    s->text = text;
  }
  s->length = (u16)length;
  s->bucket = (u16)bucket;
  // Entries must go in at the head: jvm_trim_chains stops at the first entry below the limit and
  // takes the rest of the chain as older.
  s->next = h.strings[bucket];
  h.strings[bucket] = s;
  constStringCount++;
  return s;
}

}  // namespace

JvmHeapView jvm_heap_view;

extern "C" {

u32 constStringCount;

void xheap_init(int reuse, void *region, u32 size) {
  if (!reuse) {
    // Records are word-aligned: drop a misaligned start.
    const u32 skew = (u32)(-(uintptr_t)region & 3u);
    h.region = (u8 *)region + skew;
    // A region of 103 bytes at an address ending in 1 loses 3 bytes of skew and keeps 100.
    h.size = size > skew ? (size - skew) & ~3u : 0;
  }
  if (h.region) memset(h.region, 0, h.size);
  // This header lies outside the region and points at its start, so heap_top needs no special case
  // while no block exists.
  h.first = BlockHeader{(BlockHeader *)h.region, 0, 0};
  h.free_block = &h.first;
  h.marks = marks_end();
  h.lost_marks = 0;
  h.strings = nullptr;
  constStringCount = 0;
  view_update();
  jvm_prepared_forget();
}

void *xmalloc(u32 size, u16 tag) {
  if (size == 0 || !h.free_block) return nullptr;
  // In 64 bits: a size near 2^32 must not round up to a small block.
  const u64 words = ((u64)size + 3) / 4;
  u8 *top = heap_top();
  const u32 room = (u32)((u8 *)h.marks - top);
  const u64 block = sizeof(BlockHeader) + words * 4;
  // The header keeps the word count in 16 bits, so one block holds at most 65535 words whatever
  // room is left. Five bytes take 2 words, a block of 16 with the header.
  if (words > 0xFFFF || block > room) {
    pc_log("script: heap exhausted: %u bytes asked (a block of %llu with its header), %u free", size,
           (unsigned long long)block, room);
    return nullptr;
  }
  BlockHeader *b = (BlockHeader *)top;
  b->next = (BlockHeader *)(top + sizeof(BlockHeader) + words * 4);
  b->tag = tag;
  b->size = (u16)words;
  h.free_block = b;
  view_update();
  return b + 1;
}

// Only clears the tag, which hides the block from xheap_info; its space comes back with a pop. The
// check covers the range alone, so data must be a pointer xmalloc returned.
void xfree(void *data) {
  if (!data || !jvm_heap_holds((u8 *)data - sizeof(BlockHeader), sizeof(BlockHeader))) return;
  ((BlockHeader *)data - 1)->tag = 0;
}

void xheap_push(void) {
  if (!h.free_block) return;
  if ((u32)((u8 *)h.marks - heap_top()) < sizeof(Mark)) {
    pc_log("script: heap exhausted: no room for a mark");
    // Room cannot grow before the next pop, so refused pushes are the newest ones. xheap_pop uses
    // up this count first, which keeps pushes and pops paired.
    h.lost_marks++;
    return;
  }
  h.marks--;
  h.marks->free_block = h.free_block;
  h.marks->thread = jthreadCurrent;
}

void xheap_pop(void) {
  if (h.lost_marks) {
    h.lost_marks--;
    return;
  }
  if (!h.free_block || h.marks >= marks_end()) {
    pc_log("script: heap pop without a mark");
    return;
  }
  // Top and view go back first, because the limit given to the trims below is the restored top.
  h.free_block = h.marks->free_block;
  view_update();
  jthreadCurrent = h.marks->thread;
  u8 *limit = heap_top();
  // The trims must run before the memory is cleared: they follow next pointers inside popped
  // entries to reach the older ones.
  reloadConstString(limit);
  reloadClassEntry(limit);
  jvm_classes_trim(limit);
  jvm_threads_trim(limit);
  jvm_prepared_forget();
  // Released before the clear, which runs up to the newest mark and so takes in this one.
  h.marks++;
  // Popped memory reads as zero again, the popped mark included.
  xheap_current_clear();
}

void xheap_current_clear(void) {
  if (!h.free_block) return;
  u8 *top = heap_top();
  memset(top, 0, (size_t)((u8 *)h.marks - top));
}

u32 xheap_info(u32 counters[32]) {
  memset(counters, 0, 32 * sizeof(u32));
  u32 total = 0;
  u8 *top = heap_top();
  for (BlockHeader *b = (BlockHeader *)h.region; b && (u8 *)b < top; b = b->next) {
    // A next pointer that does not move forward would keep the walk going for ever.
    if ((u8 *)b->next <= (u8 *)b) break;
    if (b->tag == 0) continue;
    const u32 bytes = b->size * 4u + sizeof(BlockHeader);
    counters[b->tag & 31] += bytes;
    total += bytes;
  }
  return total;
}

u32 StringUtf_getHash(const char *text, int length) {
  u32 v = 0;
  for (int i = 0; i < length; i++) v = v * 31u + (u8)text[i];
  return v;
}

StringUtf *StringUtf_create(int length) {
  if (length < 0 || length > 0xFFFF) return nullptr;
  // The extra byte is never written and stays zero, which ends the text. Record and text share one
  // block and so go in the same pop.
  StringUtf *s = (StringUtf *)xmalloc(sizeof(StringUtf) + (u32)length + 1, HEAP_TAG_STRING);
  if (!s) return nullptr;
  s->text = (const char *)(s + 1);
  s->length = (u16)length;
  return s;
}

StringUtf *loadConstString(const char *text, int length) { return intern(text, length, false); }
StringUtf *loadConstString2(const char *text, int length) { return intern(text, length, true); }

StringUtf *findConstString(const char *text, int length) {
  if (!h.strings || !text) return nullptr;
  if (length < 0) length = (int)strlen(text);
  if (length == 0) return nullptr;
  const u32 bucket = StringUtf_getHash(text, length) & (kBuckets - 1);
  for (StringUtf *s = h.strings[bucket]; s; s = s->next)
    if (s->length == length && memcmp(s->text, text, (size_t)length) == 0) return s;
  return nullptr;
}

void reloadConstString(void *limit) { jvm_trim_chains(h.strings, limit); }

}  // extern "C"

// Without a region the view is 0 and 0, and a null pointer with 0 bytes would pass the quick
// check.
bool jvm_heap_holds(const void *p, u32 bytes) { return h.region && jvm_heap_holds_fast(p, bytes); }

bool jvm_object_holds(const void *p, u32 bytes) {
  if (h.region && jvm_heap_holds_fast(p, bytes)) return true;
  for (int i = 0; i < h.record_count; i++)
    if (inside(p, bytes, h.records[i].base, h.records[i].bytes)) return true;
  return false;
}

const void *jvm_generation_start(void) {
  if (!h.free_block) return nullptr;
  if (h.marks >= marks_end()) return h.region;
  return h.marks->free_block->next;
}

void jvm_register_records(void *base, u32 bytes) {
  for (int i = 0; i < h.record_count; i++) {
    if (h.records[i].base != base) continue;
    if (bytes) {
      h.records[i].bytes = bytes;
    } else {
      // The last range fills the gap, so the order of ranges is not kept.
      h.records[i] = h.records[--h.record_count];
    }
    return;
  }
  if (!bytes || !base) return;
  if (h.record_count == kMaxRecords) {
    pc_log("script: more than %d record ranges registered; %p refused", kMaxRecords, base);
    return;
  }
  h.records[h.record_count++] = Record{(const u8 *)base, bytes};
}
