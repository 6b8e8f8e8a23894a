// The sound client's memory manager: a first-fit list of blocks over one
// region, each a 64-byte header and a multiple of 64 bytes, in address order.
#include <cstring>

#include "game1/engine/sound_client.h"
#include "platform/console/kernel.h"

namespace {

constexpr u32 UNIT = 64;
constexpr u32 TOP_TAG = 0x504F544D;  // "MTOP"

struct TsdBlock {
  u32 tag;
  u32 size;  // data bytes after the header
  u32 used;
  TsdBlock *next, *prev;
  u8 pad[UNIT - 20];
};
static_assert(sizeof(TsdBlock) == UNIT);

inline TsdBlock *first_block() { return RtsdWork.mem_size ? (TsdBlock *)RtsdWork.mem_start : nullptr; }
inline u8 *data_of(TsdBlock *b) { return (u8 *)(b + 1); }
inline u32 units(s32 size) { return ((u32)size + UNIT - 1) & ~(UNIT - 1); }

// Splits `b` so that it keeps `n` data bytes and a free block follows.
void split_front(TsdBlock *b, u32 n) {
  if (b->size < n + 2 * UNIT) return;  // too little left for a block of its own
  TsdBlock *rest = (TsdBlock *)(data_of(b) + n);
  *rest = TsdBlock{};
  rest->size = b->size - n - UNIT;
  rest->next = b->next;
  rest->prev = b;
  if (b->next) b->next->prev = rest;
  b->next = rest;
  b->size = n;
}

// The used block of a data pointer, or null when it is none of ours.
TsdBlock *used_block(void *ptr) {
  for (TsdBlock *b = first_block(); b; b = b->next)
    if (data_of(b) == ptr) return b->used ? b : nullptr;
  return nullptr;
}

void merge_with_next(TsdBlock *b) {
  TsdBlock *n = b->next;
  if (!n || n->used) return;
  b->size += UNIT + n->size;
  b->next = n->next;
  if (n->next) n->next->prev = b;
}

void *claim(TsdBlock *b) {
  b->used = 1;
  memset(data_of(b), 0, b->size);
  return data_of(b);
}

}  // namespace

extern "C" {

void TsdInitMemoryManager(void *start, s32 size) {
  RtsdWork.mem_start = RtsdWork.mem_end = nullptr;
  RtsdWork.mem_size = 0;
  if (!start || size <= 0) return;
  uintptr_t lo = ((uintptr_t)start + UNIT - 1) & ~(uintptr_t)(UNIT - 1);
  uintptr_t hi = ((uintptr_t)start + (u32)size) & ~(uintptr_t)(UNIT - 1);
  if (hi <= lo || hi - lo < 2 * UNIT) return;
  RtsdWork.mem_start = (u8 *)lo;
  RtsdWork.mem_end = (u8 *)hi;
  RtsdWork.mem_size = (u32)(hi - lo);
  TsdBlock *top = (TsdBlock *)lo;
  *top = TsdBlock{};
  top->tag = TOP_TAG;
  top->size = RtsdWork.mem_size - UNIT;
}

void *iTsdNewMemoryPtr(s32 size) {
  if (size <= 0) return nullptr;
  u32 n = units(size);
  for (TsdBlock *b = first_block(); b; b = b->next) {
    if (b->used || b->size < n) continue;
    split_front(b, n);
    return claim(b);
  }
  return nullptr;
}

void *iTsdNewMemoryPtr2(s32 size) {
  if (size <= 0) return nullptr;
  u32 n = units(size);
  TsdBlock *last = first_block();
  while (last && last->next) last = last->next;
  for (TsdBlock *b = last; b; b = b->prev) {
    if (b->used || b->size < n) continue;
    if (b->size < n + 2 * UNIT) return claim(b);
    // The new block takes the end of the free one.
    TsdBlock *back = (TsdBlock *)(data_of(b) + b->size - n - UNIT);
    *back = TsdBlock{};
    back->size = n;
    back->next = b->next;
    back->prev = b;
    if (b->next) b->next->prev = back;
    b->next = back;
    b->size -= n + UNIT;
    return claim(back);
  }
  return nullptr;
}

s32 iTsdDisposeMemoryPtr(void *ptr) {
  TsdBlock *b = used_block(ptr);
  if (!b) return -1;
  b->used = 0;
  merge_with_next(b);
  if (b->prev && !b->prev->used) merge_with_next(b->prev);
  return 0;
}

void *TsdNewMemoryPtr(s32 size) {
  DIntr();
  void *p = iTsdNewMemoryPtr(size);
  EIntr();
  return p;
}

void *TsdNewMemoryPtr2(s32 size) {
  DIntr();
  void *p = iTsdNewMemoryPtr2(size);
  EIntr();
  return p;
}

s32 TsdDisposeMemoryPtr(void *ptr) {
  DIntr();
  s32 r = iTsdDisposeMemoryPtr(ptr);
  EIntr();
  return r;
}

s32 TsdGetMemoryFreeSize(void) {
  u32 free_bytes = 0;
  for (TsdBlock *b = first_block(); b; b = b->next)
    if (!b->used) free_bytes += b->size;
  return (s32)free_bytes;
}

s32 TsdGetMemoryBlocks(void) {
  s32 n = 0;
  for (TsdBlock *b = first_block(); b; b = b->next) n += b->used ? 1 : 0;
  return n;
}

s32 TsdGetBlockMemorySize(void *ptr) {
  TsdBlock *b = used_block(ptr);
  return b ? (s32)b->size : -1;
}

void TsdClearMemory(void *ptr, s32 bytes) {
  if (ptr && bytes > 0) memset(ptr, 0, (size_t)bytes);
}

}  // extern "C"
