#include "platform/core/core.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <vector>

#include "platform/core/memory.h"
#include "support/process.h"

namespace {

TEST(Core, ReadOnlyDataBecomesWritable) {
  static const volatile int table[4] = {1, 2, 3, 4};
  pc_rodata_init();
  // Game code writes into tables the compiler made read-only.
  const_cast<volatile int &>(table[2]) = 30;
  EXPECT_EQ(table[2], 30);
}

int program_variable[64];
const int program_constant[4] = {1, 2, 3, 4};
void program_function() {}

TEST(Core, ProgramImageHoldsItsOwnCodeAndDataOnly) {
  EXPECT_TRUE(pc_program_holds(program_variable, sizeof program_variable));
  EXPECT_TRUE(pc_program_holds(program_constant, sizeof program_constant));
  EXPECT_TRUE(pc_program_holds((const void *)&program_function, 16));
  int on_stack[4] = {};
  EXPECT_FALSE(pc_program_holds(on_stack, sizeof on_stack));
  std::vector<int> on_heap(4);
  EXPECT_FALSE(pc_program_holds(on_heap.data(), 16));
  EXPECT_FALSE(pc_program_holds((const void *)(uintptr_t)0x00200000, 16)) << "console memory is not the program";
  // A range that starts inside the image but runs past its last segment.
  EXPECT_FALSE(pc_program_holds(program_variable, 0x40000000u));
}

TEST(Core, WindowRowsAreTheConsoleMap) {
  struct Row {
    u32 addr, len;
  };
  static const Row want[] = {{0x00100000, 0x1F00000}, {0x10000000, 0x10000}, {0x11000000, 0x10000},
                             {0x12000000, 0x2000},    {0x70000000, 0x4000}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pc_windows[i].addr, want[i].addr) << i;
    EXPECT_EQ(pc_windows[i].len, want[i].len) << i;
  }
  EXPECT_STREQ(pc_windows[4].name, "scratchpad");
}

struct TraceCase {
  const char *value;
  const char *want;
};

void first_exit_call() { fputs("first\n", stderr); }
void second_exit_call() { fputs("second\n", stderr); }

// The exit calls run once each, newest first, before the code is given.
TEST(CoreDeathTest, ExitRunsItsCallsNewestFirst) {
  EXPECT_EXIT(
      {
        pc_at_exit(first_exit_call);
        pc_at_exit(second_exit_call);
        pc_at_exit(first_exit_call);  // once however often given
        pc_exit(5);
      },
      ::testing::ExitedWithCode(5), "^second\nfirst\n$");
  // A quit signal that came first gives its own code.
  EXPECT_EXIT(
      {
        pc_note_quit_signal(SIGINT);
        pc_exit(3);
      },
      ::testing::ExitedWithCode(130), "");
}

// A window that is mapped is known as such; anything else is not.
TEST(Core, MappedWindowsAreKnown) {
  static const pc_window_row row = {0x5F000000u, 0x2000u, "test window"};
  EXPECT_FALSE(pc_window_mapped(row.addr, 4));
  ASSERT_EQ(pc_map_windows(&row, 1), 1);
  EXPECT_TRUE(pc_window_mapped(row.addr, 4));
  EXPECT_TRUE(pc_window_mapped(row.addr + 0x1FFC, 4));
  EXPECT_FALSE(pc_window_mapped(row.addr + 0x1FFE, 4));
  EXPECT_FALSE(pc_window_mapped(row.addr - 4, 4));
}

TEST(CoreProcess, TraceFlagTable) {
  static const TraceCase cases[] = {
      {nullptr, "trace=0\n"}, {"", "trace=0\n"}, {"0", "trace=0\n"},
      {"00", "trace=0\n"},    {"1", "trace=1\n"}, {"yes", "trace=1\n"},
  };
  for (const auto &c : cases) {
    zt::RunOptions o;
    o.args = {"trace"};
    if (c.value) o.env = {{"ZORV_PC_TRACE", c.value}};
    auto r = zt::run(zt::program("zorv_probe"), o);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, c.want) << (c.value ? c.value : "(unset)");
  }
}

TEST(CoreProcess, AllFiveWindowsMapAtTheirAddresses) {
  zt::RunOptions o;
  o.args = {"windows"};
  auto r = zt::run(zt::program("zorv_probe"), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "window0=0080\nwindow1=0181\nwindow2=0282\nwindow3=0383\nwindow4=0484\n");
}

TEST(CoreProcess, TakenWindowIsReportedAndLeftAlone) {
  zt::RunOptions o;
  o.args = {"windows-taken"};
  auto r = zt::run(zt::program("zorv_probe"), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // A kernel with no-replace mappings reports EEXIST; one that takes the
  // request as a hint (as qemu-user does) places it elsewhere.
  EXPECT_TRUE(std::regex_match(r.err, std::regex(R"(\[pc\] cannot map scratchpad at 0x70000000 \((File exists|placed elsewhere)\)\n)")))
      << r.err;
  EXPECT_EQ(r.out, "marker=5a\nwindow0=c3\nwindow1=c3\nwindow2=c3\nwindow3=c3\n");
}

// Both programs are 32-bit executables at the fixed address, whose images
// keep clear of the console windows (and of the second's uncached mirror,
// which lies above the register windows).
TEST(CoreProcess, ProgramIsFixedAddress32Bit) {
  for (const char *name : {"zorvanel1", "zorvanel2"}) {
    SCOPED_TRACE(name);
    std::ifstream f(zt::program(name), std::ios::binary);
    ASSERT_TRUE(f.good());
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), sizeof(Elf32_Ehdr));
    const Elf32_Ehdr *eh = (const Elf32_Ehdr *)bytes.data();
    ASSERT_EQ(eh->e_ident[EI_CLASS], ELFCLASS32);
    EXPECT_EQ(eh->e_type, ET_EXEC);  // not a PIE
    EXPECT_EQ(eh->e_machine, EM_386);
    int loads = 0;
    for (int i = 0; i < eh->e_phnum; ++i) {
      ASSERT_LE(eh->e_phoff + (size_t)(i + 1) * sizeof(Elf32_Phdr), bytes.size());
      const Elf32_Phdr *ph = (const Elf32_Phdr *)(bytes.data() + eh->e_phoff + i * sizeof(Elf32_Phdr));
      if (ph->p_type != PT_LOAD) continue;
      ++loads;
      EXPECT_TRUE(pc_image_placement_ok(ph->p_vaddr, ph->p_vaddr + ph->p_memsz)) << std::hex << ph->p_vaddr;
    }
    EXPECT_GT(loads, 0);
  }
}

}  // namespace
