#include "platform/core/program.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "support/capture.h"

namespace {

// Test overlays: data and zero-initialised variables of overlays 1 and 12.
PC_OVL_DATA(01) int ov1_phase = 3;
PC_OVL_DATA(01) char ov1_name[8] = "battle";
PC_OVL_BSS(01) int ov1_counter;
PC_OVL_BSS(01) u8 ov1_scratch[64];
PC_OVL_DATA(12) int ov12_robot = 12;

// Code-map rows, declared out of order on purpose.
void ov12_entry() {}
void ov1_entry() {}
void ov10_entry() {}
void ov1_second() {}
void main_func() {}
void main_low() {}
PC_CODE_MAP(12, 0xA00000, ov12_entry);
PC_CODE_MAP(0, 0x1F0000, main_func);
PC_CODE_MAP(1, 0xA22000, ov1_second);
PC_CODE_MAP(1, 0xA00000, ov1_entry);
PC_CODE_MAP(0, 0x100008, main_low);
PC_CODE_MAP(10, 0xA00000, ov10_entry);

}  // namespace

namespace {

TEST(Program, CodeMapResolvesByOverlayFromTheOverlayBase) {
  struct Case {
    s32 overlay;
    u32 addr;
    void (*want)();
  };
  static const Case cases[] = {
      {1, 0xA00000, ov1_entry},   {10, 0xA00000, ov10_entry}, {12, 0xA00000, ov12_entry},
      {1, 0xA22000, ov1_second},  {0, 0x1F0000, main_func},   {7, 0x1F0000, main_func},
      {12, 0x100008, main_low},   {0, 0x100008, main_low},
  };
  for (const Case &c : cases) {
    zt::StderrCapture cap;
    EXPECT_EQ(pc_code_ptr(c.overlay, c.addr), (void *)c.want) << c.overlay << " " << std::hex << c.addr;
    EXPECT_EQ(cap.take(), "");
  }
}

TEST(Program, CodeMapMissLogsAndGivesNull) {
  struct Case {
    s32 overlay;
    u32 addr;
    const char *log;
  };
  static const Case cases[] = {
      {2, 0xA00000, "[pc] pc_code_ptr: no function at PS2 address 0xa00000 (overlay 2)\n"},
      {10, 0xA22000, "[pc] pc_code_ptr: no function at PS2 address 0xa22000 (overlay 10)\n"},
      {0, 0xA00000, "[pc] pc_code_ptr: no function at PS2 address 0xa00000 (overlay 0)\n"},
      {1, 0x1F0004, "[pc] pc_code_ptr: no function at PS2 address 0x1f0004 (overlay 1)\n"},
      {3, 0x0, ""},  // the null code word: nothing, silently
      {12, 0x0, ""},
  };
  for (const Case &c : cases) {
    zt::StderrCapture cap;
    EXPECT_EQ(pc_code_ptr(c.overlay, c.addr), nullptr);
    EXPECT_EQ(cap.take(), c.log);
  }
}

TEST(Program, OverlayResetRestoresDataAndClearsZeroData) {
  pc_ovl_snapshot();
  static const s32 numbers[] = {1, 2, 10, 11, 12};
  for (int i = 0; i < PC_OVL_COUNT; ++i) EXPECT_EQ(pc_ovl[i].number, numbers[i]);
  // Overlays without variables have no ranges and no copy (which ones have
  // some depends on the game code this program links).
  for (int i = 0; i < PC_OVL_COUNT; ++i) {
    EXPECT_EQ(pc_ovl[i].data_start == nullptr, pc_ovl[i].saved == nullptr) << pc_ovl[i].number;
    if (pc_ovl[i].data_start) {
      EXPECT_LT(pc_ovl[i].data_start, pc_ovl[i].data_end) << pc_ovl[i].number;
    }
    if (pc_ovl[i].bss_start) {
      EXPECT_LT(pc_ovl[i].bss_start, pc_ovl[i].bss_end) << pc_ovl[i].number;
    }
  }
  ASSERT_NE(pc_ovl[0].saved, nullptr);
  EXPECT_LE(pc_ovl[0].data_start, (u8 *)&ov1_phase);
  EXPECT_GE(pc_ovl[0].data_end, (u8 *)(&ov1_phase + 1));

  auto scribble = [] {
    ov1_phase = 99;
    strcpy(ov1_name, "xyz");
    ov1_counter = 5;
    memset(ov1_scratch, 0xEE, sizeof ov1_scratch);
    ov12_robot = -1;
  };
  scribble();
  pc_ovl_reset(3);  // no such overlay
  pc_ovl_reset(10);  // nothing of its own
  EXPECT_EQ(ov1_phase, 99);
  EXPECT_EQ(ov1_counter, 5);
  EXPECT_EQ(ov12_robot, -1);

  pc_ovl_reset(1);
  EXPECT_EQ(ov1_phase, 3);
  EXPECT_STREQ(ov1_name, "battle");
  EXPECT_EQ(memcmp(pc_ovl[0].data_start, pc_ovl[0].saved, (size_t)(pc_ovl[0].data_end - pc_ovl[0].data_start)), 0);
  EXPECT_EQ(ov1_counter, 0);
  for (u8 b : ov1_scratch) ASSERT_EQ(b, 0);
  EXPECT_EQ(ov12_robot, -1);  // another overlay's data is left alone
  pc_ovl_reset(12);
  EXPECT_EQ(ov12_robot, 12);

  // Without its start-up copy (an allocation that failed) an overlay's data
  // is left as it is, but its zero-initialised data is still cleared.
  free(pc_ovl[0].saved);
  pc_ovl[0].saved = nullptr;
  scribble();
  pc_ovl_reset(1);
  EXPECT_EQ(ov1_phase, 99);
  EXPECT_EQ(ov1_counter, 0);
  for (u8 b : ov1_scratch) ASSERT_EQ(b, 0);
  ov1_phase = 3;  // the start-up values back, and their copy again
  strcpy(ov1_name, "battle");
  ov12_robot = 12;
  pc_ovl_snapshot();

  // An overlay whose data is all constants: its section is read-only, and
  // loading the overlay again must not write it.
  const long page = sysconf(_SC_PAGESIZE);
  u8 *ro = (u8 *)mmap(nullptr, (size_t)page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(ro, MAP_FAILED);
  memset(ro, 0x5A, 64);
  ASSERT_EQ(mprotect(ro, (size_t)page, PROT_READ), 0);
  const PcOvl kept = pc_ovl[1];
  u8 copy[64];
  memcpy(copy, ro, sizeof copy);
  pc_ovl[1].data_start = ro;
  pc_ovl[1].data_end = ro + sizeof copy;
  pc_ovl[1].saved = copy;
  pc_ovl[1].bss_start = pc_ovl[1].bss_end = nullptr;
  pc_ovl_reset(pc_ovl[1].number);
  EXPECT_EQ(ro[0], 0x5A);
  pc_ovl[1] = kept;
  munmap(ro, (size_t)page);
}

}  // namespace
