// The driver's memory managers. Both keep their blocks in address order and
// take the first gap that fits (or the highest); free space is the gaps, so
// nothing is ever merged or moved. Every comparison of SPU addresses is made
// in 64 bits: a candidate past the block after a gap, or a fixed address
// near the end of the 2 MiB, must never look like a fit.
#include "platform/sound/driver/tsd_memory.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_midi_input.h"
#include "platform/sound/driver/tsd_wave.h"

extern "C" {
// Indexed by a block's type in the memory report, which prints "?" for a type of 11 or more.
const char *const iop_TsdSpuMemTypeTextTable[11] = {"Unuse",    "System",   "Driver",  "Stream", "RevCore0", "RevCore1",
                                                    "RevCore2", "RevCore3", "OWBlock", "Wave",   "Sampling"};
}

namespace {

constexpr u8 SPU_IN_USE = 0x80;
// Any nonzero flags byte marks a record as taken, so this value keeps record 0 out of the search
// for a free one.
constexpr u8 SPU_SYSTEM_FLAGS = 0x81;
constexpr u32 HEADER = sizeof(TsdMemBlock);

TsdWork &w = iop_TsdWork;
// Counted down by iop_TsdNewPtr alone; iop_TsdNewPtr2 neither tests nor changes it.
s32 fail_countdown;  // tests: the allocation that fails (0 none)

// --- main memory -------------------------------------------------------------

inline u64 rounded(s32 size) { return ((u64)(u32)size + 3) & ~3ull; }
inline uintptr_t align_up4(uintptr_t p) { return (p + 3) & ~(uintptr_t)3; }

// A gap ends at the next header, or at the arena's end for the last block. Both are 4-aligned,
// which the fit from the top relies on.
inline u8 *gap_top(const TsdMemBlock *b) { return b->next ? (u8 *)b->next : w.arena_end; }
inline u64 gap_after(const TsdMemBlock *b) { return (u64)(gap_top(b) - b->end); }

// The caller has checked that the gap right after `before` holds the header and the rounded size,
// so linking here keeps the list in address order. `end` records the exact size, not the rounded
// one: 10 bytes end at data + 10, and the next header can start at data + 12.
void *link_block(TsdMemBlock *before, uintptr_t at, s32 size) {
  TsdMemBlock *h = (TsdMemBlock *)at;
  u8 *data = (u8 *)at + HEADER;
  h->kind = TSD_MEM_USED;
  h->reserved = 0;
  h->reserved2 = 0;
  h->end = data + size;
  h->next = before->next;
  before->next = h;
  memset(data, 0, (size_t)size);
  return data;
}

// --- SPU memory ----------------------------------------------------------------

inline TsdSpuBlock *blocks() { return w.spu_block; }
inline u64 end_of(const TsdSpuBlock &b) { return (u64)b.address + b.size; }
// Index 0 is both the head of the list and its end mark, which works because no record links back
// to record 0. An index outside the table also ends the walk.
inline u8 next_of(u8 i) { return blocks()[i].next < TSD_SPU_BLOCKS ? blocks()[i].next : 0; }

// A free record filled and linked after `before`; 0 when the table is full.
u32 place(u8 before, u64 address, u32 size, u16 type) {
  // Both checks come before any write, so a full table or an address past the memory leaves the
  // list as it was. The record found is never record 0, whose flags stay set.
  s32 r = iop_TsdGetSpuMemManagerBlock();
  if (r < 0 || address >= TSD_SPU_MEMORY) return 0;
  TsdSpuBlock &b = blocks()[r];
  b.flags = SPU_IN_USE;
  b.type = type;
  b.address = (u32)address;
  b.size = size;
  b.reserved = 0;
  b.next = blocks()[before].next;
  blocks()[before].next = (u8)r;
  return (u32)address;
}

// The first grid point strictly above `end`; false when a grid of 0 cannot
// get there.
bool grid_above(u64 &candidate, u64 end, u32 segment) {
  // With a candidate of 0x5000, an end of 0x5040 and a segment of 0x1000, the step is (0x40 /
  // 0x1000 + 1) * 0x1000, giving 0x6000. A candidate equal to the end also moves on one whole
  // segment.
  if (candidate > end) return true;
  if (!segment) return false;
  candidate += ((end - candidate) / segment + 1) * segment;
  return true;
}

// --- the report ------------------------------------------------------------------

struct Report {
  char *text;
  size_t cap;
  size_t len;
  void add(const char *piece) {
    size_t n = strlen(piece);
    // A piece that does not fit is cut, with one byte kept for the terminating zero.
    if (len + n >= cap) n = cap - 1 - len;
    memcpy(text + len, piece, n);
    len += n;
    text[len] = '\0';
  }
};

__attribute__((format(printf, 3, 4))) void format(char *buf, size_t cap, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, cap, fmt, ap);
  va_end(ap);
}

}  // namespace

extern "C" {

bool iop_TsdInitMainMemoryManager(void *arena, s32 size) {
  // Cleared first, so a failed set-up leaves no arena and both allocators then return null.
  w.arena = nullptr;
  w.arena_end = nullptr;
  w.arena_size = 0;
  if (!arena || size < 0) return false;
  uintptr_t at = (uintptr_t)arena;
  u32 usable = (u32)size & 0x7FFFFFFC;
  // Aligning the start skips up to 3 bytes, so 4 are given up to stay inside the arena. An arena 2
  // bytes past a boundary with size 103 has 100 usable, then starts 2 bytes later with 96.
  if (at & 3) {
    at = align_up4(at);
    usable = usable >= 4 ? usable - 4 : 0;
  }
  if (usable < HEADER) return false;
  TsdMemBlock *root = (TsdMemBlock *)at;
  root->kind = TSD_MEM_ROOT;
  root->reserved = 0;
  root->reserved2 = 0;
  // The root holds no data, so the first gap starts right behind its header. It gives every later
  // block a predecessor and is never handed out.
  root->end = (u8 *)at + HEADER;
  root->next = nullptr;
  w.arena = root;
  w.arena_end = (u8 *)at + usable;
  w.arena_size = usable;
  return true;
}

void *iop_TsdNewPtr(s32 size) {
  if (size < 0 || !w.arena) return nullptr;
  // The count stops at 0 after the one forced failure, and later calls work normally again.
  if (fail_countdown && !--fail_countdown) return nullptr;
  // A size of 0 is allowed and takes just a header; a size of 10 needs 12 + 16 = 28 bytes.
  const u64 need = rounded(size) + HEADER;
  for (TsdMemBlock *b = w.arena;; b = b->next) {
    // Headers are 4-aligned and need is a multiple of 4, so a gap of need
    // bytes from an unaligned end still holds the block from the next 4.
    if (gap_after(b) >= need) return link_block(b, align_up4((uintptr_t)b->end), size);
    if (!b->next) return nullptr;
  }
}

void *iop_TsdNewPtr2(s32 size) {
  if (size < 0 || !w.arena) return nullptr;
  const u64 need = rounded(size) + HEADER;
  TsdMemBlock *highest = nullptr, *last = w.arena;
  // The loop stops on the last block, whose gap up to the arena's end is the highest, so that gap
  // is preferred and `highest` serves only when it is too small.
  for (; last->next; last = last->next)
    if (gap_after(last) >= need) highest = last;
  TsdMemBlock *below = gap_after(last) >= need ? last : highest;
  if (!below) return nullptr;
  // The data end at the gap's top.
  const uintptr_t top = (uintptr_t)gap_top(below);
  // The 13 is the 16-byte header less 3, so the mask rounds up to a multiple of 4. With an aligned
  // top, a size of 10 puts the header at top - 28 and the data at top - 12.
  return link_block(below, (top - (uintptr_t)rounded(size) - 13) & ~(uintptr_t)3, size);
}

void iop_TsdDisposePtr(void *data) {
  if (!data || !w.arena) return;
  // The header is only compared, never read, so a stray pointer is reported without being
  // followed. Unlinking is the whole release: the bytes become part of the gap after the
  // predecessor.
  const uintptr_t header = (uintptr_t)data - HEADER;
  for (TsdMemBlock *b = w.arena; b; b = b->next)
    if ((uintptr_t)b->next == header) {
      b->next = b->next->next;
      return;
    }
  iop_printf("Tsd dispose: 0x%08x is not a block of the driver's memory\n", (u32)(uintptr_t)data);
}

void iop_TsdDisposeMemoryMap(void *data) { iop_TsdDisposePtr(data); }

u32 iop_TsdGetMemoryFreeSize(void) {
  // This is the largest single gap, not the total, and a new block's header must come out of it: a
  // result of 100 allows a request of at most 84 bytes. Without an arena it is 0.
  u64 best = 0;
  for (const TsdMemBlock *b = w.arena; b; b = b->next)
    if (gap_after(b) > best) best = gap_after(b);
  return (u32)best & ~3u;
}

s32 iop_TsdGetMemoryBlockCount(void) {
  // The root is counted too, so an empty arena gives 1 and no arena gives 0.
  s32 n = 0;
  for (const TsdMemBlock *b = w.arena; b; b = b->next) ++n;
  return n;
}

void iop_TsdMemoryCopy(void *dst, const void *src, s32 length) {
  u8 *d = (u8 *)dst;
  const u8 *s = (const u8 *)src;
  s32 n = length;
  // Going through a local copy allows any alignment of both pointers. The copy runs upwards, so it
  // is right for overlapping memory when the destination is the lower one. A negative length
  // copies nothing.
  for (; n >= 16; n -= 16, d += 16, s += 16) {
    u8 chunk[16];
    memcpy(chunk, s, 16);
    memcpy(d, chunk, 16);
  }
  for (; n >= 4; n -= 4, d += 4, s += 4) {
    u32 word;
    memcpy(&word, s, 4);
    memcpy(d, &word, 4);
  }
  for (; n > 0; --n) *d++ = *s++;
}

void iop_TsdMemoryClear(void *dst, s32 length) {
  // A negative length would turn into a huge size_t, so it is dropped here.
  if (length > 0) memset(dst, 0, (size_t)length);
}

void iop_TsdInitSpuMemoryManager(void) {
  w.spu_size = TSD_SPU_MEMORY;
  memset(w.spu_block, 0, sizeof w.spu_block);
  memset(w.segment, 0, sizeof w.segment);
  TsdSpuBlock &sys = blocks()[0];
  sys.flags = SPU_SYSTEM_FLAGS;
  sys.type = TSD_SPU_SYSTEM;
  // The system block covers address 0, so no allocation can start there and 0 is free to mean
  // failure.
  sys.address = 0;
  sys.size = TSD_SPU_SYSTEM_SIZE;
}

u32 iop_TsdSpuMalloc(u32 size, u16 type) {
  if (!size) return 0;
  // `end` is where the current gap starts and `before` the block below it. Sizes are not rounded,
  // so the callers' sizes decide the alignment of the blocks that follow.
  u64 end = end_of(blocks()[0]);
  u8 before = 0;
  for (u8 i = next_of(0); i; i = next_of(i)) {
    if (blocks()[i].address >= end + size) return place(before, end, size, type);
    end = end_of(blocks()[i]);
    before = i;
  }
  return end + size <= TSD_SPU_MEMORY ? place(before, end, size, type) : 0;
}

u32 iop_TsdSpuMalloc2(u32 size, u16 type) {
  if (!size) return 0;
  u64 end = end_of(blocks()[0]);
  u8 before = 0, gap_before = 0;
  u64 gap_address = 0;
  bool gap = false;
  // Each gap that fits replaces the one before it, so the highest remains. The space behind the
  // last block is higher still and is tried first after the loop: there a size of 0x1000 lands at
  // 0x1FF000.
  for (u8 i = next_of(0); i; i = next_of(i)) {
    if (blocks()[i].address >= end + size) {
      gap = true;
      gap_before = before;
      gap_address = blocks()[i].address - size;
    }
    end = end_of(blocks()[i]);
    before = i;
  }
  if (end + size <= TSD_SPU_MEMORY) return place(before, TSD_SPU_MEMORY - size, size, type);
  return gap ? place(gap_before, gap_address, size, type) : 0;
}

u32 iop_TsdSpuMallocAdrs(u32 size, u32 address, u16 type) {
  if (!size || !address) return 0;
  u8 before = 0;
  // A block that starts exactly at `address` becomes `before`, and its end then lies above
  // `address`, so the request is refused.
  for (u8 i = next_of(0); i && blocks()[i].address <= address; i = next_of(i)) before = i;
  const u8 after = next_of(before);
  const u64 limit = after ? blocks()[after].address : TSD_SPU_MEMORY;
  if ((u64)address < end_of(blocks()[before]) || (u64)address + size > limit) return 0;
  return place(before, address, size, type);
}

u32 iop_TsdSpuMallocAdrsDynamic(u32 size, u32 lowest, u16 type) {
  if (!size) return 0;
  u64 end = end_of(blocks()[0]);
  u8 before = 0;
  for (u8 i = next_of(0); i; i = next_of(i)) {
    // A gap that begins below `lowest` is used only from `lowest` up, and the part beneath stays
    // free.
    const u64 start = end > lowest ? end : lowest;
    if (blocks()[i].address >= start + size) return place(before, start, size, type);
    end = end_of(blocks()[i]);
    before = i;
  }
  const u64 start = end > lowest ? end : lowest;
  return start + size <= TSD_SPU_MEMORY ? place(before, start, size, type) : 0;
}

u32 iop_TsdSpuMallocAdrsSegment(u32 size, u32 first, u32 segment, u16 type) {
  if (!size) return 0;
  // The candidate only moves up and keeps its place on the grid from gap to gap. With a segment of
  // 0 only `first` itself can be used.
  u64 candidate = first;
  u64 end = end_of(blocks()[0]);
  u8 before = 0;
  for (u8 i = next_of(0); i; i = next_of(i)) {
    if (grid_above(candidate, end, segment) && blocks()[i].address >= candidate + size)
      return place(before, candidate, size, type);
    end = end_of(blocks()[i]);
    before = i;
  }
  return grid_above(candidate, end, segment) && candidate + size <= TSD_SPU_MEMORY
             ? place(before, candidate, size, type)
             : 0;
}

u32 iop_TsdSpuMFree(u32 address) {
  if (!address) return 0;  // the system block stays
  // `before` trails one step behind so that the record can be unlinked. The address must be a
  // block's start; one inside a block frees nothing and returns 0.
  for (u8 before = 0, i = next_of(0); i; before = i, i = next_of(i)) {
    TsdSpuBlock &b = blocks()[i];
    if (b.address != address) continue;
    blocks()[before].next = b.next;
    b.next = 0;
    b.flags = 0;
    b.type = 0;
    b.address = 0;
    return address;
  }
  return 0;
}

u32 iop_TsdGetSpuMemoryFree(void) {
  u64 end = end_of(blocks()[0]), best = 0;
  for (u8 i = next_of(0); i; i = next_of(i)) {
    // The test comes before the unsigned subtraction, which would otherwise wrap to a huge gap.
    const u64 gap = blocks()[i].address > end ? blocks()[i].address - end : 0;
    if (gap > best) best = gap;
    end = end_of(blocks()[i]);
  }
  const u64 tail = TSD_SPU_MEMORY > end ? TSD_SPU_MEMORY - end : 0;
  return (u32)(tail > best ? tail : best);
}

s32 iop_TsdGetSpuMemManagerBlock(void) {
  for (s32 i = 0; i < TSD_SPU_BLOCKS; ++i)
    if (!blocks()[i].flags) return i;
  return -1;
}

TsdSpuBlock *iop_TsdGetSpuAddsBlock(u32 address) {
  // The search begins at record 0, so address 0 finds the system block.
  for (u8 i = 0;; i = next_of(i)) {
    if (blocks()[i].address == address) return &blocks()[i];
    if (!next_of(i)) return nullptr;
  }
}

TsdSpuBlock *iop_TsdSetSpuType(u32 address, u16 type) {
  TsdSpuBlock *b = iop_TsdGetSpuAddsBlock(address);
  if (b) b->type = type;
  return b;
}

void iop_TsdSetSegmentAllocMode(u32 address, u32 segment) {
  // A start of 0 marks a free entry. With none free, the call changes nothing.
  for (TsdSegment &s : w.segment)
    if (!s.start) {
      s.start = address;
      s.size = segment;
      return;
    }
}

void iop_TsdResetSegmentAllocMode(u32 address) {
  for (TsdSegment &s : w.segment)
    if (s.start == address) {
      s = TsdSegment{};
      return;
    }
}

char *iop_NextTextPtr(char *text) { return text + strlen(text); }

u32 iop_TsdCheckSpuMemory(s32 report) {
  const u32 spu_free = iop_TsdGetSpuMemoryFree();
  if (!report) return spu_free;
  // Built in the debug work's 1,024-byte text; a table too long for it ends
  // with a line saying how many blocks were left out.
  Report r{iop_TsdDebWork.text, sizeof iop_TsdDebWork.text, 0};
  r.text[0] = '\0';
  char footer[160], line[160], tail[64];
  // The footer is built first because its length counts in the room test for each block line.
  format(footer, sizeof footer, "  Spu free size=0x%06x  Tsd free size=0x%06x  Iop free size=0x%06x\n", spu_free,
         iop_TsdGetMemoryFreeSize(), iop_QueryMaxFreeMemSize());
  // Room for the line on left-out blocks, which takes 30 characters plus the digits of the count.
  constexpr size_t LEFT_OUT_LINE = 48;
  r.add("Tsd spu memory check  Ver 1.0.1\n");
  s32 number = 0, left_out = 0;
  for (u8 i = 0;; i = next_of(i), ++number) {
    const TsdSpuBlock &b = blocks()[i];
    if (left_out) {
      ++left_out;
    } else {
      const char *name = b.type < 11 ? iop_TsdSpuMemTypeTextTable[b.type] : "?";
      format(line, sizeof line, "  Block %02d : Adrs=0x%06x-0x%06x   Size=0x%06x  %s", number, b.address,
             (u32)end_of(b), b.size, name);
      const TsdWaveBank *bank = b.type == TSD_SPU_WAVE ? iop_TsdGetWSPtrSpuAdrs(b.address) : nullptr;
      if (bank) {
        format(tail, sizeof tail, "  Bank=0x%04x", bank->bank);
        // strncat's limit leaves out the terminating zero, hence the 1 taken off.
        strncat(line, tail, sizeof line - strlen(line) - 1);
      }
      strncat(line, "\n", sizeof line - strlen(line) - 1);
      if (r.len + strlen(line) + LEFT_OUT_LINE + strlen(footer) < r.cap)
        r.add(line);
      else
        left_out = 1;
    }
    // next_of returns 0 at the end, which would start the walk again at record 0.
    if (!next_of(i)) break;
  }
  if (left_out) {
    format(tail, sizeof tail, "  ... %d more blocks not listed\n", left_out);
    r.add(tail);
  }
  r.add(footer);
  iop_printf("%s", r.text);
  return spu_free;
}

}  // extern "C"

void tsd_fail_new_ptr_for_tests(s32 nth) { fail_countdown = nth; }
