// The driver's memory managers on the IOP thread: the arena of host memory
// and the table of SPU memory blocks, and the memory report.
#include "platform/sound/driver/tsd_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_midi_input.h"
#include "platform/sound/driver/tsd_wave.h"
#include "support/capture.h"
#include "support/iop_rig.h"

namespace {

// Only the rig is reset here; each job calls tsd_reset itself and then sets up the memory manager
// it needs.
class TsdMemory : public ::testing::Test {
 protected:
  void SetUp() override { zt::iop_rig_reset(); }
};

// --- SPU memory: cases of calls and their results ----------------------------------

enum Op { END, MALLOC, MALLOC2, ADRS, DYN, SEG, FREE, FREE_SIZE, RECORD, FILL };
// One step of a script. The meaning of a, b and c follows the operation: the allocators take the
// size in a, while FREE takes an address there. A failed allocation is expected as 0, which is
// free for that use because the system block holds address 0.
struct Call {
  Op op;
  u32 a, b, c;  // size, address or lowest or first, segment
  u32 expect;   // the result (FILL: how many 16-byte blocks fit in the table)
};
struct SpuCase {
  const char *name;
  // END is the zero value of Op, so slots left out of a list end it; a list may also fill all
  // eight.
  Call calls[8];
};
// Addresses run from the end of the system block at 0x5040 up to 0x200000. For a lowest address
// inside a block the search goes on at the block's end: 0x8800 lies in 0x8000-0x9000, giving
// 0x9000. With a segment it goes on in steps from the first address instead: 0x8800 + 0x10000 =
// 0x18800. A segment of 0 has no next candidate, so a taken address must fail at once and not be
// tried forever.
const SpuCase spu_cases[] = {
    {"first fit after the system block", {{MALLOC, 0x1000, 0, 0, 0x5040}, {MALLOC, 0x10, 0, 0, 0x6040}}},
    {"fit from the top", {{MALLOC2, 0x1000, 0, 0, 0x1FF000}, {MALLOC2, 0x1000, 0, 0, 0x1FE000}}},
    {"fit from the top takes the highest gap when the tail is full",
     {{ADRS, 0x1000, 0x1FF000, 0, 0x1FF000}, {ADRS, 0x1000, 0x100000, 0, 0x100000}, {MALLOC2, 0x800, 0, 0, 0x1FE800}}},
    {"fixed address inside a gap only",
     {{ADRS, 0x100, 0x8000, 0, 0x8000},
      {ADRS, 0x100, 0x80FF, 0, 0},
      {ADRS, 0x100, 0x8100, 0, 0x8100},
      {ADRS, 0x10, 0x7FF8, 0, 0},
      {ADRS, 0x8, 0x7FF8, 0, 0x7FF8},
      {ADRS, 0x10, 0x5030, 0, 0}}},  // inside the system block
    {"fixed address 0 always fails", {{ADRS, 0x10, 0, 0, 0}}},
    {"fixed address near 2 MiB",
     {{ADRS, 0x100, 0x1FFF80, 0, 0},
      {ADRS, 0x10, 0xFFFFFFF8, 0, 0},  // wraps to 8 in 32 bits
      {ADRS, 0x80, 0x1FFF80, 0, 0x1FFF80},
      {ADRS, 0x10, 0x200000, 0, 0}}},
    {"lowest address",
     {{DYN, 0x100, 0x10000, 0, 0x10000}, {DYN, 0x100, 0x10000, 0, 0x10100}, {DYN, 0x100, 0, 0, 0x5040}}},
    {"lowest address past the block after a gap",
     {{ADRS, 0x1000, 0x8000, 0, 0x8000}, {DYN, 0x100, 0x8800, 0, 0x9000}, {DYN, 0x100, 0x1FFFF0, 0, 0}}},
    {"segment grid: a block ending on a grid point",
     {{ADRS, 0x30000 - 0x5040, 0x5040, 0, 0x5040}, {SEG, 0x100, 0x20000, 0x10000, 0x40000}}},
    {"segment grid: a candidate past the block after a gap",
     {{ADRS, 0x1000, 0x8000, 0, 0x8000}, {SEG, 0x100, 0x8800, 0x10000, 0x18800}}},
    {"segment grid: never past 2 MiB", {{SEG, 0x10000, 0x1F8000, 0x8000, 0}, {SEG, 0x100, 0x6000, 0, 0x6000}}},
    {"segment grid of 0 stays on its address", {{MALLOC, 0x1000, 0, 0, 0x5040}, {SEG, 0x10, 0x5040, 0, 0}}},
    {"free and take again",
     {{MALLOC, 0x100, 0, 0, 0x5040},
      {FREE, 0x5040, 0, 0, 0x5040},
      {FREE, 0x5040, 0, 0, 0},
      {MALLOC, 0x100, 0, 0, 0x5040},
      {FREE, 0, 0, 0, 0},  // the system block stays
      {FREE, 0x1234, 0, 0, 0},
      {MALLOC, 0x10, 0, 0, 0x5140}}},
    {"largest free gap",
     {{FREE_SIZE, 0, 0, 0, 0x200000 - 0x5040},
      {ADRS, 0x100, 0x100000, 0, 0x100000},
      {FREE_SIZE, 0, 0, 0, 0xFFF00},  // the tail
      {ADRS, 0x80000, 0x180000, 0, 0x180000},
      {FREE_SIZE, 0, 0, 0, 0x100000 - 0x5040},
      {ADRS, 0x10000, 0x10000, 0, 0x10000},
      {FREE_SIZE, 0, 0, 0, 0xE0000}}},
    {"a full table", {{RECORD, 0, 0, 0, 1}, {FILL, 0, 0, 0, 15}, {RECORD, 0, 0, 0, (u32)-1}, {MALLOC, 0x10, 0, 0, 0},
                      {FREE, 0x5050, 0, 0, 0x5050}, {RECORD, 0, 0, 0, 2}}},
};
constexpr size_t SPU_CASES = sizeof spu_cases / sizeof spu_cases[0];
// Results are kept per case and compared after the job, so the IOP thread makes no expectations
// itself.
std::vector<u32> spu_got[SPU_CASES];

// Returns every kind of result as u32, so one expect field serves them all; the record number -1
// of a full table becomes 0xFFFFFFFF.
u32 do_call(const Call &c) {
  switch (c.op) {
    case MALLOC: return iop_TsdSpuMalloc(c.a, TSD_SPU_WAVE);
    case MALLOC2: return iop_TsdSpuMalloc2(c.a, TSD_SPU_WAVE);
    case ADRS: return iop_TsdSpuMallocAdrs(c.a, c.b, TSD_SPU_WAVE);
    case DYN: return iop_TsdSpuMallocAdrsDynamic(c.a, c.b, TSD_SPU_WAVE);
    case SEG: return iop_TsdSpuMallocAdrsSegment(c.a, c.b, c.c, TSD_SPU_WAVE);
    case FREE: return iop_TsdSpuMFree(c.a);
    case FREE_SIZE: return iop_TsdGetSpuMemoryFree();
    case RECORD: return (u32)iop_TsdGetSpuMemManagerBlock();
    // Blocks of 16 bytes use little memory, so the loop is ended by the table and not by lack of
    // space: 15 blocks beside the system block make 16 records.
    case FILL: {
      u32 n = 0;
      while (iop_TsdSpuMalloc(0x10, TSD_SPU_WAVE)) ++n;
      return n;
    }
    case END: break;
  }
  return 0;
}

// Blocks never overlap and stay in address order.
std::vector<std::string> overlaps;
// Walks the records through next from record 0, the system block. As that record is the head, a
// next of 0 can serve as the end of the list.
void check_list(const char *name) {
  // 64 bits wide, so that a bad address plus size cannot wrap round and pass the comparison.
  u64 end = 0;
  u32 guard = 0;
  for (u8 i = 0;; i = iop_TsdWork.spu_block[i].next) {
    const TsdSpuBlock &b = iop_TsdWork.spu_block[i];
    // The guard ends the walk after 16 records, so links that form a loop are reported as a
    // failure instead of hanging the job.
    if (b.address < end || (u64)b.address + b.size > 0x200000 || ++guard > 16) {
      overlaps.push_back(name);
      return;
    }
    end = (u64)b.address + b.size;
    if (!b.next) return;
  }
}

void spu_cases_job(void *) {
  tsd_reset();
  overlaps.clear();
  for (size_t k = 0; k < SPU_CASES; ++k) {
    // Each case starts with the system block alone; its calls then build on one another, so their
    // order within a case matters.
    iop_TsdInitSpuMemoryManager();
    spu_got[k].clear();
    for (const Call &c : spu_cases[k].calls) {
      if (c.op == END) break;
      spu_got[k].push_back(do_call(c));
      // Checked after failed calls too, as these must leave the list intact.
      check_list(spu_cases[k].name);
    }
  }
}

TEST_F(TsdMemory, SpuAllocatorsFitWithoutOverlap) {
  zt::iop_rig_run(spu_cases_job, nullptr);
  for (size_t k = 0; k < SPU_CASES; ++k) {
    size_t n = 0;
    for (const Call &c : spu_cases[k].calls) {
      if (c.op == END) break;
      // Stops the test before the index if the job recorded fewer results than the script has
      // calls.
      ASSERT_LT(n, spu_got[k].size());
      EXPECT_EQ(spu_got[k][n], c.expect) << spu_cases[k].name << ", call " << n << std::hex << " got 0x" << spu_got[k][n];
      ++n;
    }
  }
  // front() is evaluated only when the expectation fails, that is when the list has an element.
  EXPECT_TRUE(overlaps.empty()) << overlaps.front();
}

// --- main memory ----------------------------------------------------------------------

struct MainResults {
  // Filled by main_memory_job on the IOP thread and read by the test after the job has ended.
  u32 empty_free, empty_free_unaligned, after_one_byte, blocks_after_three;
  bool middle_refilled, zero_filled, top_ends_at_arena_end, top_below_earlier_top;
  bool too_big_null, negative_null;
  u32 blocks_before_foreign, blocks_after_foreign, blocks_after_root;
  bool copy_ok, clear_ok;
  bool top_fills_highest_gap;
} mr;

void main_memory_job(void *) {
  tsd_reset();
  // The 8 spare bytes leave room for the later set-up at arena + 1 with 4099 bytes, which ends at
  // offset 4100.
  static u8 arena[4096 + 8] __attribute__((aligned(16)));
  // A non-zero pattern, so that zeros found in a new block must have been written by the
  // allocator.
  memset(arena, 0xAA, sizeof arena);
  iop_TsdInitMainMemoryManager(arena, 4096);
  mr.empty_free = iop_TsdGetMemoryFreeSize();
  u8 *one = (u8 *)iop_TsdNewPtr(1);
  mr.after_one_byte = iop_TsdGetMemoryFreeSize();
  mr.zero_filled = one && one[0] == 0;
  u8 *a = (u8 *)iop_TsdNewPtr(100), *b = (u8 *)iop_TsdNewPtr(100), *c = (u8 *)iop_TsdNewPtr(100);
  mr.blocks_after_three = (u32)iop_TsdGetMemoryBlockCount();
  iop_TsdDisposePtr(b);
  // The gap left by b has exactly the size asked for, and first fit must choose it before the
  // larger tail.
  u8 *again = (u8 *)iop_TsdNewPtr(100);
  mr.middle_refilled = again == b && a && c;
  bool zeros = true;
  for (int i = 0; i < 100; ++i) zeros = zeros && again[i] == 0;
  mr.zero_filled = mr.zero_filled && zeros;
  u8 *top = (u8 *)iop_TsdNewPtr2(100);
  mr.top_ends_at_arena_end = top + 100 == arena + 4096;
  u8 *top2 = (u8 *)iop_TsdNewPtr2(37);
  // 37 bytes round up to 40 and the 16-byte header of top follows them, so top2 + 56 must reach
  // top with less than 4 bytes lost.
  mr.top_below_earlier_top = top2 && top2 + 40 + 16 <= top && top2 + 40 + 16 + 4 > top;
  mr.too_big_null = iop_TsdNewPtr(5000) == nullptr && iop_TsdNewPtr2(5000) == nullptr;
  mr.negative_null = iop_TsdNewPtr(-1) == nullptr;
  mr.blocks_before_foreign = (u32)iop_TsdGetMemoryBlockCount();
  static u8 foreign[64];
  // Points 16 bytes into the array, so a header looked for in front of the pointer would still lie
  // inside it.
  iop_TsdDisposePtr(foreign + 16);
  mr.blocks_after_foreign = (u32)iop_TsdGetMemoryBlockCount();
  iop_TsdDisposePtr((u8 *)iop_TsdWork.arena + 16);  // the root has no data
  mr.blocks_after_root = (u32)iop_TsdGetMemoryBlockCount();

  // The tail full, a gap in the middle: the top fit goes to the top of the
  // highest gap.
  iop_TsdInitMainMemoryManager(arena, 4096);
  u8 *x = (u8 *)iop_TsdNewPtr(1000), *y = (u8 *)iop_TsdNewPtr(1000);
  // Takes the whole tail: 16 for the root, two blocks of 1016 and z's own header of 16 leave 2032
  // bytes. The gap at y is then the only free space.
  u8 *z = (u8 *)iop_TsdNewPtr(4096 - 16 - 2 * 1016 - 16);
  iop_TsdDisposePtr(y);
  u8 *t = (u8 *)iop_TsdNewPtr2(200);
  // z - 16 is the start of z's header, which is the upper end of the gap; a first fit from below
  // would return y instead.
  mr.top_fills_highest_gap = x && z && t && t + 200 == z - 16;

  iop_TsdInitMainMemoryManager(arena + 1, 4099);  // rounded up to 4, 4 bytes less
  mr.empty_free_unaligned = iop_TsdGetMemoryFreeSize();

  // The source holds 1 to 40 and no zero, so a zero in dst past n proves that the copy stopped in
  // time.
  u8 src[40], dst[40];
  for (int i = 0; i < 40; ++i) src[i] = (u8)(i + 1);
  mr.copy_ok = true;
  // The sizes cover nothing, less than a word, whole words and mixtures with a remainder, such as
  // 21 = 16 + 4 + 1.
  for (s32 n : {0, 3, 4, 16, 21, 37}) {
    memset(dst, 0, sizeof dst);
    iop_TsdMemoryCopy(dst, src, n);
    mr.copy_ok = mr.copy_ok && memcmp(dst, src, (size_t)n) == 0 && (n == 40 || dst[n] == 0);
  }
  memset(dst, 0xFF, sizeof dst);
  iop_TsdMemoryClear(dst, 23);
  mr.clear_ok = dst[22] == 0 && dst[23] == 0xFF;
}

TEST_F(TsdMemory, ArenaBlocksAndGaps) {
  // Must exist before the job runs, since the dispose calls print their messages during it.
  zt::StderrCapture cap;
  zt::iop_rig_run(main_memory_job, nullptr);
  std::string err = cap.take();
  EXPECT_EQ(mr.empty_free, 4096u - 16);
  EXPECT_EQ(mr.after_one_byte, 4096u - 16 - 20);  // 16 header + 4
  EXPECT_EQ(mr.blocks_after_three, 5u);           // root, the 1-byte block, three
  EXPECT_TRUE(mr.middle_refilled);
  EXPECT_TRUE(mr.zero_filled);
  EXPECT_TRUE(mr.top_ends_at_arena_end);
  EXPECT_TRUE(mr.top_below_earlier_top);
  EXPECT_TRUE(mr.too_big_null);
  EXPECT_TRUE(mr.negative_null);
  EXPECT_EQ(mr.blocks_after_foreign, mr.blocks_before_foreign);
  EXPECT_EQ(mr.blocks_after_root, mr.blocks_before_foreign);
  EXPECT_NE(err.find("[pc] iop: Tsd dispose: 0x"), std::string::npos) << err;
  EXPECT_NE(err.find(" is not a block of the driver's memory\n"), std::string::npos) << err;
  EXPECT_TRUE(mr.top_fills_highest_gap);
  EXPECT_EQ(mr.empty_free_unaligned, 4096u - 4 - 16);
  EXPECT_TRUE(mr.copy_ok);
  EXPECT_TRUE(mr.clear_ok);
}

// --- the report -------------------------------------------------------------------------

std::string report_text[2];
u32 report_free[2];
// Makes two reports: one with a few blocks, for the exact lines, and one with the table full, for
// the limit of the text buffer.
void report_job(void *) {
  tsd_reset();
  static u8 arena[0x1000] __attribute__((aligned(16)));
  iop_TsdInitMainMemoryManager(arena, sizeof arena);
  // Leaves 0x1000 - 0x10 - 0x110 = 0xEE0 bytes, the Tsd free size expected in the text.
  iop_TsdNewPtr(0x100);
  iop_TsdInitSpuMemoryManager();
  // The areas of a started driver.
  iop_TsdSpuMallocAdrs(0x6FE0, 0x1F9020, TSD_SPU_REV_CORE0);
  iop_TsdSpuMallocAdrs(0x6FE0, 0x1D9020, TSD_SPU_REV_CORE1);
  // These two follow the system block: 0x5040 + 4032 = 0x6000, then 8192 more to 0x8000, where the
  // wave block below begins.
  iop_TsdSpuMalloc(4032, TSD_SPU_DRIVER);
  iop_TsdSpuMalloc(8192, TSD_SPU_STREAM);
  // A wave bank's block names its bank.
  static TsdWaveBank bank{};
  u32 spu = iop_TsdSpuMalloc(0x2000, TSD_SPU_WAVE);
  bank.bank = 0x12;
  // The report finds the bank number by this address, so the bank has to be filled in and linked
  // before the check is called.
  bank.spu_address = spu;
  iop_TsdWork.wave_banks = &bank;
  report_free[0] = iop_TsdCheckSpuMemory(1);
  // Copied at once, because the second report reuses the same buffer.
  report_text[0] = iop_TsdDebWork.text;
  // Every record in use, most of them wave banks.
  while (iop_TsdSpuMalloc(0x1000, TSD_SPU_WAVE)) {
  }
  report_free[1] = iop_TsdCheckSpuMemory(1);
  report_text[1] = iop_TsdDebWork.text;
  // The bank belongs to this function, so the driver's list must not go on pointing to it.
  iop_TsdWork.wave_banks = nullptr;
}

TEST_F(TsdMemory, MemoryReportStaysInItsBuffer) {
  zt::StderrCapture cap;
  zt::iop_rig_run(report_job, nullptr);
  std::string err = cap.take();
  const std::string &few = report_text[0];
  // A search limited to position 0 tests that the text begins with the title.
  EXPECT_EQ(few.rfind("Tsd spu memory check  Ver 1.0.1\n", 0), 0u) << few;
  EXPECT_NE(few.find("  Block 00 : Adrs=0x000000-0x005040   Size=0x005040  System\n"), std::string::npos) << few;
  EXPECT_NE(few.find("  Block 01 : Adrs=0x005040-0x006000   Size=0x000fc0  Driver\n"), std::string::npos) << few;
  EXPECT_NE(few.find("  Block 03 : Adrs=0x008000-0x00a000   Size=0x002000  Wave  Bank=0x0012\n"), std::string::npos)
      << few;
  EXPECT_NE(few.find("  Block 05 : Adrs=0x1f9020-0x200000   Size=0x006fe0  RevCore0\n"), std::string::npos) << few;
  EXPECT_NE(few.find("  Spu free size=0x1cf020  Tsd free size=0x000ee0  Iop free size=0x100000\n"), std::string::npos)
      << few;
  EXPECT_EQ(few.find("not listed"), std::string::npos) << few;
  EXPECT_NE(err.find("[pc] iop: Tsd spu memory check  Ver 1.0.1\n"), std::string::npos) << err;

  const std::string &full = report_text[1];
  EXPECT_LT(full.size(), 1024u);
  EXPECT_NE(full.find(" more blocks not listed\n"), std::string::npos) << full;
  // Whatever was left out, the report ends with the free sizes.
  char tail[100];
  // The size comes from the check's return value, so the text and the result must agree. The Tsd
  // size is left open.
  snprintf(tail, sizeof tail, "  Spu free size=0x%06x  Tsd free size=0x", report_free[1]);
  EXPECT_NE(full.find(tail), std::string::npos) << full;
  EXPECT_EQ(full.back(), '\n');
  // Counted: the lines listed plus those left out are the 16 blocks.
  int lines = 0;
  // Searching from at + 1 finds the next listed line and cannot match the same one again.
  for (size_t at = full.find("  Block "); at != std::string::npos; at = full.find("  Block ", at + 1)) ++lines;
  int left = 0;
  size_t at = full.find("  ... ");
  // Skips the six characters of the marker to reach the number of blocks left out.
  if (at != std::string::npos) left = atoi(full.c_str() + at + 6);
  EXPECT_EQ(lines + left, 16) << full;
  // Makes sure the report really was shortened; otherwise the limit of the buffer would not have
  // been tested.
  EXPECT_GT(left, 0) << full;
}

}  // namespace
