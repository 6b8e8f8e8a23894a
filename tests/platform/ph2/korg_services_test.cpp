// The console libraries the hosted module imports, served on crafted
// register files and IOP memory (and, for handlers and logging, on a loaded
// or booted module).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/io/disc.h"
#include "platform/ph2/korg.h"
#include "platform/ph2/r3000.h"
#include "platform/ph2/spu2b.h"
#include "platform/sound/libsd.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/iso.h"
#include "support/korg_module.h"
#include "support/ph2_audio.h"
#include "support/temp_dir.h"

namespace {

constexpr u32 V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, SP = 29;
// Sixteen bytes from here up are the home space the MIPS calling convention reserves for a0 to a3,
// so the fifth argument of a call sits at 0x8010.
constexpr u32 STACK = 0x8000;  // the crafted calls' stack pointer

r3k_regs regs(u32 a0 = 0, u32 a1 = 0, u32 a2 = 0, u32 a3 = 0) {
  r3k_regs r = {};
  r.r[A0] = a0;
  r.r[A1] = a1;
  r.r[A2] = a2;
  r.r[A3] = a3;
  r.r[SP] = STACK;
  // A service that left v0 alone would give 0xBADBAD back, so even a row that expects 0 proves
  // that the call wrote its result.
  r.r[V0] = 0xBADBAD;  // cleared by the call
  return r;
}

// The fifth argument and on.
void stack_args(std::initializer_list<u32> words) {
  // stack_args({300}) puts 300 at 0x8010. The words stay there for later calls too, because regs()
  // gives each call the same stack pointer.
  u32 at = STACK + 16;
  for (u32 w : words) r3k_sw(at, w), at += 4;
}

// The registers are passed by value, so only v0 comes back. A test that must see what happens to
// the other registers calls korg_serve_for_tests with its own r3k_regs.
u32 serve(const char *library, u16 number, r3k_regs r, bool in_handler = false) {
  korg_serve_for_tests(library, number, &r, in_handler);
  return r.r[V0];
}

// The terminator is copied too. The address indexes r3k_ram directly, so it must be a plain offset
// without segment bits.
void put_text(u32 at, const std::string &s) { memcpy(r3k_ram + at, s.c_str(), s.size() + 1); }

class KorgServices : public ::testing::Test {
 protected:
  // The module state, IOP memory and sound chip are shared by the whole process, so each test
  // starts from a reset and does not depend on the one before.
  void SetUp() override {
    korg_reset();
    spu2b::spu2_init();
  }
  void TearDown() override { korg_reset(); }

  // A module loaded (not run) for its stubs, its heap and its code.
  zt::KorgModule load(const std::string &source = "start: jr ra\n nop\n") {
    zt::KorgModule m = zt::korg_module(source, {{"log", 64}});
    // The loader gives 0 on failure. This is EXPECT rather than ASSERT because gtest's ASSERT
    // macros need a function that returns void.
    EXPECT_NE(korg_load_irx_for_tests(m.file.data(), (u32)m.file.size()), 0u);
    return m;
  }
  // The same booted with ZORV_PC_KORG_LOG=1 (its entry sleeps).
  void boot_logging() {
    const zt::KorgModule m = zt::korg_module("start: jal thbase_24\n nop\n");
    const std::string path = dir / "log.irx";
    ASSERT_TRUE(zt::write_file(path, std::string(m.file.begin(), m.file.end())));
    // Both variables are scoped to this function and must be set before korgEvagBind. The tests
    // rely on logging staying on after the return; korg_reset turns it off again.
    zt::EnvScope irx("ZORV_PC_KORG_IRX", path);
    zt::EnvScope log("ZORV_PC_KORG_LOG", "1");
    ASSERT_EQ(korgEvagBind(), 0);
  }
  zt::TempDir dir;
  zt::Ph2AudioOffline audio;  // the tests step the module themselves
};

// The call and the check are functions rather than values, so that memory is written after the
// row's reset and inspected after the service has run.
struct ServeCase {
  const char *name;
  const char *library;
  u16 number;
  std::function<r3k_regs()> call;  // the registers, with memory set up
  u32 v0;
  std::function<void()> check = {};
};

const ServeCase serve_cases[] = {
    {"sysclib 12 copies overlapping bytes", "sysclib", 12,
     [] {
       // Copying "abcdef" two bytes up leaves "ab" in front of it, hence "ababcdef". A plain
       // forward byte copy would read its own output and give "abababab".
       put_text(0x20000, "abcdefgh");
       return regs(0x20002, 0x20000, 6);
     },
     0x20002, [] { EXPECT_STREQ((const char *)r3k_ram + 0x20000, "ababcdef"); }},
    {"sysclib 12 stops at the end of IOP memory", "sysclib", 12,
     [] {
       // 0x801FFFFC without its segment bits is 0x1FFFFC, four bytes below the end of memory, so
       // only "wxyz" of the 100 bytes asked for is copied. The result is still the destination as
       // passed, segment bits included.
       put_text(0x20000, "wxyz0123456789");
       return regs(0x801FFFFC, 0xA0020000, 100);  // segment bits dropped
     },
     0x801FFFFC, [] { EXPECT_EQ(memcmp(r3k_ram + R3K_RAM_SIZE - 4, "wxyz", 4), 0); }},
    {"intrman 17 stores 0", "intrman", 17,
     [] {
       // A nonzero value goes in first, so that the stored 0 can be told from untouched memory.
       r3k_sw(0x3000, 0x1234);
       return regs(0x3000);
     },
     0, [] { EXPECT_EQ(r3k_lw(0x3000), 0u); }},
    {"intrman 17 without an address", "intrman", 17, [] { return regs(0); }, 0},
    {"ioman refuses everything", "ioman", 4, [] { return regs(); }, (u32)-1},
    {"ioman refuses what no module asks", "ioman", 999, [] { return regs(); }, (u32)-1},
    {"an unserved library does nothing", "modload", 5, [] { return regs(1, 2, 3); }, 0},
    {"sysclib's other functions do nothing", "sysclib", 13, [] { return regs(0x20000, 0x20001, 5); }, 0},
    {"thbase 39 turns microseconds into cycles", "thbase", 39, [] { return regs(1000, 0x4000); }, 0,
     [] {
       // The rate is 36864 cycles per 1000 microseconds. The 64-bit result is stored low word
       // first.
       EXPECT_EQ(r3k_lw(0x4000), 36864u);
       EXPECT_EQ(r3k_lw(0x4004), 0u);
     }},
    {"thbase 39 keeps 64 bits", "thbase", 39, [] { return regs(0xFFFFFFFF, 0x4000); }, 0,
     [] {
       // About 4.29 billion microseconds make some 158 billion cycles, so the high word is 36.
       // Arithmetic in 32 bits would lose it.
       const u64 want = (u64)0xFFFFFFFF * 36864 / 1000;
       EXPECT_EQ(r3k_lw(0x4000), (u32)want);
       EXPECT_EQ(r3k_lw(0x4004), (u32)(want >> 32));
     }},
    {"thbase 20 outside a thread", "thbase", 20, [] { return regs(); }, 0},
    {"thbase 6 of a free slot", "thbase", 6, [] { return regs(3); }, (u32)-1},
    {"thbase 6 of no slot", "thbase", 7, [] { return regs(16); }, (u32)-1},
    {"libsd 19: every transfer is over", "libsd", 19, [] { return regs(0); }, 1},
    {"libsd 5 then 6", "libsd", 5, [] { return regs(SD_P_MVOLL | 1, 0x12345); }, 0,
     [] { EXPECT_EQ(spu2b::spu2_get_param(SD_P_MVOLL | 1), 0x2345) << "16 bits"; }},
    {"libsd 6", "libsd", 6,
     [] {
       spu2b::spu2_set_param(SD_P_EVOLR, 0x1111);
       return regs(0x10000 | SD_P_EVOLR);  // the entry is the low 16 bits
     },
     0x1111},
    {"libsd 9 then 10", "libsd", 10,
     [] {
       // The end address is set here, while the registers are being built, so the row itself tests
       // only the read: 0x100000 with its low 17 bits set is 0x11FFFF.
       serve("libsd", 9, regs(SD_A_EEA, 0x100000));
       return regs(SD_A_EEA);
     },
     0x11FFFF},  // the chip keeps an end's low 17 bits set
    {"cdvdman 6 past the end of IOP memory", "cdvdman", 6, [] { return regs(0, 2, 0x1FF000); }, 1},
    {"cdvdman's other functions do nothing", "cdvdman", 7, [] { return regs(0, 2, 0x10000); }, 0},
};

TEST_F(KorgServices, EachServedFunctionTakesItsArgumentsAndGivesItsResult) {
  for (const ServeCase &c : serve_cases) {
    SCOPED_TRACE(c.name);
    // The reset comes before c.call(), which writes the row's memory; the other way round it could
    // undo that setup.
    korg_reset();
    spu2b::spu2_init();
    const r3k_regs r = c.call();
    // Messages are captured and dropped, since a row is judged by v0 and its check alone.
    zt::StderrCapture err;
    const u32 v0 = serve(c.library, c.number, r);
    err.take();
    EXPECT_EQ(v0, c.v0);
    if (c.check) c.check();
  }
}

TEST_F(KorgServices, TheHeapServesAllocations) {
  load();
  // The heap position moves with each allocation, so it has to be read before the first one.
  const u32 heap = korg_heap_for_tests();
  EXPECT_EQ(serve("sysmem", 4, regs(0, 100)), heap);
  // The first block of 100 bytes took up 256, so blocks are rounded up and the next one starts at
  // heap + 256.
  EXPECT_EQ(serve("sysmem", 4, regs(0, 1)), heap + 256);
  // 0x200000 bytes is the whole of IOP memory, which can never be free once a module is loaded.
  EXPECT_EQ(serve("sysmem", 4, regs(0, 0x200000)), 0u) << "more than is left";
}

TEST_F(KorgServices, SemaphoresCountUpToTheirMaximumAndPollGivesMinus419) {
  // The parameter block is at 0x5000, with the initial count at offset 8 and the maximum at offset
  // 12. All the semaphores here are created from it.
  r3k_sw(0x5008, 1);  // count
  r3k_sw(0x500C, 2);  // maximum
  EXPECT_EQ(serve("thsemap", 4, regs(0x5000)), 1u);
  EXPECT_EQ(serve("thsemap", 4, regs(0x5000)), 2u) << "the lowest unused id";
  EXPECT_EQ(serve("thsemap", 5, regs(1)), 0u);
  EXPECT_EQ(serve("thsemap", 4, regs(0x5000)), 1u) << "a deleted id is used again";
  // The recreated semaphore starts at 1, and three signals stop at 2. So two polls succeed and the
  // third finds it empty.
  for (int i = 0; i < 3; ++i) serve("thsemap", 6, regs(1));  // up to 2, not beyond
  EXPECT_EQ(serve("thsemap", 9, regs(1)), 0u);
  EXPECT_EQ(serve("thsemap", 9, regs(1)), 0u);
  EXPECT_EQ(serve("thsemap", 9, regs(1)), (u32)-419);
  // The last argument marks the call as made from a handler, where a wait on an empty semaphore
  // returns at once with the poll's error.
  EXPECT_EQ(serve("thsemap", 8, regs(1), true), (u32)-419) << "a handler does not wait";
  EXPECT_EQ(serve("thsemap", 9, regs(31)), 0u) << "an unused id: nothing";
  EXPECT_EQ(serve("thsemap", 9, regs(0xFFFF)), 0u) << "no such id";
  // Ids 1 and 2 are still in use, so the next ones run from 3 to 31. Id 0 is never handed out,
  // which leaves 0 free to mean failure.
  for (u32 i = 3; i < 32; ++i) EXPECT_EQ(serve("thsemap", 4, regs(0x5000)), i);
  EXPECT_EQ(serve("thsemap", 4, regs(0x5000)), 0u) << "all 31 in use";
}

TEST_F(KorgServices, ThreadsAndAlarmsRunOutOfSlots) {
  load();
  r3k_sw(0x5008, 0x100000);  // entry
  r3k_sw(0x500C, 512);       // stack size
  r3k_sw(0x5010, 40);        // priority
  const u32 heap = korg_heap_for_tests();
  // Slots 1 to 15 are given out in order. The parameter block is read by each call, so one block
  // serves for all the threads.
  for (u32 slot = 1; slot < 16; ++slot) EXPECT_EQ(serve("thbase", 4, regs(0x5000)), slot);
  EXPECT_EQ(serve("thbase", 4, regs(0x5000)), (u32)-400) << "no slot is free";
  // 512 is already a multiple of the heap's 256-byte step, so 15 stacks take exactly 7680 bytes.
  EXPECT_EQ(korg_heap_for_tests(), heap + 15 * 512) << "each stack from the heap";
  const KorgThreadView t = korg_thread_for_tests(15);
  // State 1 is a thread created but not started, 2 one that has been started, and 0 a free slot.
  EXPECT_EQ(t.state, 1u);
  EXPECT_EQ(t.prio, 40u);
  EXPECT_EQ(serve("thbase", 6, regs(15, 9)), 0u);
  EXPECT_EQ(korg_thread_for_tests(15).state, 2u);
  EXPECT_EQ(korg_thread_for_tests(15).pc, 0x100000u);
  EXPECT_EQ(serve("thbase", 6, regs(15, 9)), (u32)-1) << "not dormant any more";
  EXPECT_EQ(serve("thbase", 5, regs(14)), 0u);
  EXPECT_EQ(korg_thread_for_tests(14).state, 0u) << "deleted";
  EXPECT_EQ(serve("thbase", 4, regs(0x5000)), 14u);

  // The alarm's delay is a 64-bit cycle count, low word first: 768 cycles, or about 21
  // microseconds.
  r3k_sw(0x6000, 768);
  r3k_sw(0x6004, 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(serve("thbase", 35, regs(0x6000, 0x100000, (u32)i)), 0u);
  EXPECT_EQ(serve("thbase", 35, regs(0x6000, 0x100000, 8)), (u32)-1) << "all 8 active";
  // An alarm is identified by its handler and argument together. The eight share one handler and
  // differ in arguments 0 to 7, so this frees just the row with argument 3.
  serve("thbase", 37, regs(0x100000, 3));
  EXPECT_EQ(serve("thbase", 36, regs(0x6000, 0x100000, 9)), 0u) << "a cancelled alarm's row is free";
}

TEST_F(KorgServices, AVoiceTransferCopiesByItsModeAndRunsItsHandlerAtOnce) {
  // The handler records its channel, its argument and a run count at log, log + 4 and log + 8. It
  // then clears a0 and sets v0 to 0x5555, in the delay slot of jr and so still executed, to show
  // whether its registers leak into the caller's.
  const zt::KorgModule m = load(R"(
start:  jr    ra
        nop
handler: li   t0, log
        sw    a0, 0(t0)
        sw    a1, 4(t0)
        lw    t1, 8(t0)
        addiu t1, t1, 1
        sw    t1, 8(t0)
        move  a0, zero              # registers the handler changes are its own
        jr    ra
        li    v0, 0x5555
)");
  const u32 log = m.symbols.at("log");
  std::vector<u8> bytes(300);
  // The pattern repeats only after 256 bytes, so a shifted or shortened copy would show.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (u8)(i * 3 + 1);
  memcpy(r3k_ram + 0x20000, bytes.data(), bytes.size());
  std::vector<u8> before(300);
  // Sound memory is read beforehand, so that the check that mode 2 copies nothing holds whatever
  // was there.
  spu2b::spu2_read(0x4000, before.data(), 300);

  // The size is the fifth argument. It is stored once and serves all the transfers below.
  stack_args({300});
  EXPECT_EQ(serve("libsd", 17, regs(0, 2, 0x20000, 0x4000)), 300u) << "mode 2 returns the size";
  std::vector<u8> spu(300);
  spu2b::spu2_read(0x4000, spu.data(), 300);
  EXPECT_EQ(spu, before) << "and copies nothing";

  EXPECT_EQ(serve("libsd", 17, regs(0, 0, 0x20000, 0x4000)), 300u);
  spu2b::spu2_read(0x4000, spu.data(), 300);
  EXPECT_EQ(spu, bytes) << "mode 0: into sound memory";
  EXPECT_EQ(serve("libsd", 17, regs(0, 1, 0x30000, 0x4000)), 300u);
  EXPECT_EQ(memcmp(r3k_ram + 0x30000, bytes.data(), 300), 0) << "mode 1: out of it";
  EXPECT_EQ(r3k_lw(log + 8), 0u) << "no handler yet";

  // Only the lowest bit of the channel counts, so 3 selects channel 1. The result is the handler
  // it replaces, here 0 for none.
  EXPECT_EQ(serve("libsd", 26, regs(3, m.symbols.at("handler"), 0x77)), 0u) << "channel 3 is channel 1";
  EXPECT_EQ(serve("libsd", 28, regs(1)), 0x77u);
  EXPECT_EQ(serve("libsd", 28, regs(0)), 0u);
  // The call is made directly because a0 is examined afterwards as well as v0. The handler leaves
  // 0 and 0x5555 in them, while the caller must see 1 and 300.
  r3k_regs r = regs(1, 6, 0x20000, 0x4000);  // mode 6 is mode 2
  korg_serve_for_tests("libsd", 17, &r, false);
  EXPECT_EQ(r.r[V0], 300u) << "the size, not the handler's result";
  EXPECT_EQ(r.r[A0], 1u) << "the caller's registers come back";
  EXPECT_EQ(r3k_lw(log + 8), 1u) << "the handler ran";
  EXPECT_EQ(r3k_lw(log), 1u) << "with the channel";
  EXPECT_EQ(r3k_lw(log + 4), 0x77u) << "and its argument";
  EXPECT_EQ(serve("libsd", 26, regs(1, 0, 0)), m.symbols.at("handler")) << "the previous handler";
}

TEST_F(KorgServices, EffectAttributesReachTheChip) {
  // {core, mode | clear << 8, depth left, depth right, delay, feedback}
  auto block = [](u32 mode_word, s16 left, s16 right, u32 delay, u32 feedback) {
    // The word at 0x7000 is left unwritten; the calls below name the core in a0.
    r3k_sw(0x7004, mode_word);
    r3k_sh(0x7008, (u16)left);
    r3k_sh(0x700A, (u16)right);
    r3k_sw(0x700C, delay);
    r3k_sw(0x7010, feedback);
  };
  // The marks fill the top 0x20000 bytes of sound memory, from 0x1E0000 to 0x200000, so that
  // clearing a work area there becomes visible.
  std::vector<u8> marks(0x20000, 0x5A);
  spu2b::spu2_write(0x1E0000, marks.data(), (u32)marks.size());
  block(7, 0x3000, -0x2000, 20, 100);  // echo, no clearing
  EXPECT_EQ(serve("libsd", 23, regs(1, 0x7000)), 0u);
  EXPECT_EQ(spu2b::spu2_fx_mode_for_tests(1), 7);
  EXPECT_EQ(spu2b::spu2_fx_mode_for_tests(0), 0) << "the other core";
  EXPECT_EQ(spu2b::spu2_get_param(SD_P_EVOLL | 1), 0x3000);
  EXPECT_EQ(spu2b::spu2_get_param(SD_P_EVOLR | 1), (u16)-0x2000);
  // A feedback of 100 becomes 100 * 258 = 25800, which still fits a signed 16-bit register.
  EXPECT_EQ(spu2b::spu2_fx_reg_for_tests(1, spu2b::vWALL), (s16)(100 * 258)) << "the feedback";
  std::vector<u8> top(0x20000);
  spu2b::spu2_read(0x1E0000, top.data(), (u32)top.size());
  EXPECT_EQ(top, marks) << "no clearing asked";

  // The word is 0x103: mode 3 in the low byte and the clear flag in bit 8.
  block(3 | 1 << 8, 0x100, 0x200, 0, 0);  // studio medium, cleared
  serve("libsd", 23, regs(1, 0x7000));
  EXPECT_EQ(spu2b::spu2_fx_mode_for_tests(1), 3);
  spu2b::spu2_read(0x1E0000, top.data(), (u32)top.size());
  EXPECT_EQ(top.back(), 0) << "its work area cleared";

  // Mode 9 differs from the current 3, so a call that applied the mode as well as the depths would
  // be noticed.
  block(9, 0x700, 0x800, 5, 6);  // 33: the mode stays
  serve("libsd", 33, regs(1, 0x7000));
  EXPECT_EQ(spu2b::spu2_fx_mode_for_tests(1), 3);
  EXPECT_EQ(spu2b::spu2_get_param(SD_P_EVOLL | 1), 0x700);
  EXPECT_EQ(spu2b::spu2_get_param(SD_P_EVOLR | 1), 0x800);
}

TEST_F(KorgServices, ABatchRunsItsCommandsAndKeepsTheirResults) {
  boot_logging();
  struct Command {
    u16 command, entry;
    u32 value;
  };
  // The commands come in pairs, a write followed by a read of the same entry. The parameter keeps
  // 16 bits, so 0x11234 reads back as 0x1234; command 5 stores to 0x805000, which is 0x5000
  // without its upper bits.
  const Command commands[] = {
      {1, SD_P_MVOLL | 1, 0x11234}, {17, SD_P_MVOLL | 1, 0}, {2, SD_S_VMIXL, 0xFFFFFF},
      {18, SD_S_VMIXL, 0},          {5, 0xABCD, 0x805000},  {99, 0x0102, 0x0304},
  };
  for (u32 i = 0; i < 6; ++i) {
    r3k_sh(0x40000 + 8 * i, commands[i].command);
    r3k_sh(0x40002 + 8 * i, commands[i].entry);
    r3k_sw(0x40004 + 8 * i, commands[i].value);
    // Each result slot starts as 0xEEEE, so the expected zeroes must have been written by the
    // batch.
    r3k_sw(0x41000 + 4 * i, 0xEEEE);
  }
  zt::StderrCapture err;
  // The return value counts all six commands, including the unknown 99, which is only logged and
  // gives 0.
  EXPECT_EQ(serve("libsd", 15, regs(0x40000, 0x41000, 6)), 6u);
  EXPECT_NE(err.take().find("[pc] korg: sceSdProcBatch command 99 entry 0102 value 00000304 ignored\n"),
            std::string::npos);
  const u32 want[] = {0, 0x1234, 0, spu2b::spu2_get_switch(SD_S_VMIXL), 0, 0};
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(r3k_lw(0x41000 + 4 * i), want[i]) << i;
  // The expected switch value is read from the chip itself, so this rules out a match between two
  // zeroes.
  EXPECT_NE(want[3], 0u);
  EXPECT_EQ(r3k_lw(0x5000), 0xABCDu) << "command 5 stores the entry";
  EXPECT_EQ(serve("libsd", 15, regs(0x40000, 0, 2)), 2u) << "without a result array";
}

TEST_F(KorgServices, WhatIsNotServedSaysSoWhenLogging) {
  boot_logging();
  zt::StderrCapture err;
  for (const char *lib : {"libsd", "thbase", "thsemap", "sifcmd"}) serve(lib, 99, regs());
  // A library with no services at all stays silent even when logging; only unknown numbers in the
  // served libraries are reported.
  serve("modload", 99, regs());
  const std::string said = err.take();
  for (const char *lib : {"libsd", "thbase", "thsemap", "sifcmd"})
    EXPECT_NE(said.find(std::string("[pc] korg: ") + lib + " 99 not emulated\n"), std::string::npos) << said;
  EXPECT_EQ(said.find("modload"), std::string::npos);
  korg_reset();
  zt::StderrCapture quiet;
  serve("libsd", 99, regs());
  EXPECT_EQ(quiet.take(), "");
}

TEST_F(KorgServices, FourServersAtMostAndTheBoundClient) {
  // Five servers registered, then the thread sleeps: a call's wait lists
  // the servers known.
  std::string source = "start: addiu sp, sp, -32\n";
  // Each pass registers one server, with its id in a1 and its queue as the seventh argument at sp
  // + 24. That store sits in the delay slot of jal, so it is done before the service runs.
  for (u32 i = 0; i < 5; ++i)
    source += "        li a1, " + std::to_string(0x90000300 + i) + "\n        li t0, " + std::to_string(0x9000 + i) +
              "\n        jal sifcmd_17\n        sw t0, 24(sp)\n";
  source += "        jal thbase_24\n        nop\n";
  const zt::KorgModule m = zt::korg_module(source);
  const std::string path = dir / "servers.irx";
  ASSERT_TRUE(zt::write_file(path, std::string(m.file.begin(), m.file.end())));
  zt::EnvScope irx("ZORV_PC_KORG_IRX", path);
  ASSERT_EQ(korgEvagBind(), 0);
  // With the module asleep no answer can come, so the short patience makes the call below give up
  // quickly, return -1 and print the servers.
  korg_rpc_patience_for_tests(1);
  zt::StderrCapture err;
  EXPECT_EQ(korgEvagInit(0, 0), -1);
  const std::string said = err.take();
  for (u32 i = 0; i < 4; ++i) {
    char line[64];
    snprintf(line, sizeof line, "[pc] korg:   server %08x queue %08x\n", 0x90000300 + i, 0x9000 + i);
    EXPECT_NE(said.find(line), std::string::npos) << said;
  }
  EXPECT_EQ(said.find("server 90000304"), std::string::npos) << "the fifth is ignored";

  EXPECT_EQ(serve("sifcmd", 15, regs(0x806000, 0x90000302)), 0u);
  EXPECT_EQ(r3k_lw(0x6000 + 36), 0x90000302u) << "the bound server's id in the client";
  // Nothing to pull while no load runs.
  r3k_sw(0x6100, 64);
  // The fifth to seventh arguments are 4, the receive buffer 0x6200 and its size 64. The buffer is
  // then filled with 0xEE, so that a write to it would show.
  stack_args({4, 0x6200, 64});
  memset(r3k_ram + 0x6200, 0xEE, 64);
  serve("sifcmd", 16, regs(0x6000, 0, 0, 0x6100));
  EXPECT_EQ(r3k_ram[0x6200], 0xEE);
}

TEST_F(KorgServices, TheDiscReadIsBoundedAndFailsWithZeroes) {
  std::string data(3 * 2048, 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = (char)(i * 5 + 3);
  const std::string image = zt::iso_image({{"DATA.BIN", data}});
  ASSERT_FALSE(image.empty());
  zt::EnvScope iso("ZORV_ISO", image);
  // The disc layer is reset after ZORV_ISO is set, so that it takes up this image, and again at
  // the end so that later tests do not keep it.
  pc_iso_reset();
  u32 sector = 0, size = 0;
  ASSERT_EQ(iso_find(0, "DATA.BIN", &sector, &size, nullptr), 1);

  // 0x810000 wraps to 0x10000 in IOP memory, where the data is then compared.
  EXPECT_EQ(serve("cdvdman", 6, regs(sector, 3, 0x810000)), 1u);
  EXPECT_EQ(memcmp(r3k_ram + 0x10000, data.data(), data.size()), 0);

  memset(r3k_ram + 0x1FF000, 0x77, 0x1000);
  zt::StderrCapture err;
  // Three sectors are 0x1800 bytes, so the read would end at 0x200800, 0x800 past the end. It is
  // refused whole and the buffer left alone, yet the result is still 1.
  EXPECT_EQ(serve("cdvdman", 6, regs(sector, 3, 0x1FF000)), 1u);
  EXPECT_NE(err.take().find("[pc] korg: disc read of 3 sectors at " + std::to_string(sector) + " failed\n"),
            std::string::npos);
  EXPECT_EQ(r3k_ram[0x1FF000], 0x77) << "nothing read where it would not fit";

  memset(r3k_ram + 0x20000, 0x77, 2 * 2048);
  zt::StderrCapture past;
  // This buffer fits but the sector is far beyond the image. Here the failed read fills the buffer
  // with zeroes, and again only the log tells of the failure.
  EXPECT_EQ(serve("cdvdman", 6, regs(0x7FFFFFF0, 2, 0x20000)), 1u);
  EXPECT_NE(past.take().find("failed"), std::string::npos);
  for (u32 i = 0; i < 2 * 2048; ++i) ASSERT_EQ(r3k_ram[0x20000 + i], 0) << i;
  pc_iso_reset();
}

struct FormatCase {
  const char *format;
  std::vector<u32> args;  // a1, a2, a3, then the stack
  std::string text;
};

TEST_F(KorgServices, PrintFormatsFromIopMemory) {
  boot_logging();
  put_text(0x60000, "hello");
  // In the first row three values go in registers and four on the stack, while %% takes none. The
  // last row shows that conversions not supported are printed as they stand.
  static const FormatCase cases[] = {
      {"%d %i %u|%x|%X|%c|%%|%p", {(u32)-5, 7, 0xFFFFFFFF, 0xBEEF, 0xBEEF, 'Q', 0x1234}, "-5 7 4294967295|beef|BEEF|Q|%|1234"},
      {"[%5s|%-6s|%.2s]", {0x60000, 0x60000, 0x60000}, "[hello|hello |he]"},
      {"%08x %+d %ld %lx", {0xAB, 3, 12, 0x10}, "000000ab +3 12 10"},
      {"%s", {0x80060000}, "hello"},
      {"%q %*d", {1, 2}, "%q %*d"},
  };
  for (const FormatCase &c : cases) {
    SCOPED_TRACE(c.format);
    put_text(0x50000, c.format);
    r3k_regs r = regs(0x50000);
    for (size_t i = 0; i < c.args.size(); ++i) {
      // Argument 0 goes to a1, since a0 holds the format; argument 3 is the first on the stack, at
      // STACK + 16.
      if (i < 3)
        r.r[A1 + i] = c.args[i];
      else
        r3k_sw(STACK + 16 + 4 * (u32)(i - 3), c.args[i]);
    }
    zt::StderrCapture err;
    korg_serve_for_tests("stdio", 4, &r, false);
    EXPECT_EQ(err.take(), "[pc] korgivag: " + c.text + "\n");
    zt::StderrCapture kprintf;
    // The same registers serve for both print functions, so the first call must leave the
    // arguments as they were.
    korg_serve_for_tests("sysmem", 14, &r, false);
    EXPECT_EQ(kprintf.take(), "[pc] korgivag: " + c.text + "\n");
  }
}

TEST_F(KorgServices, PrintStopsAtTheEndOfIopMemoryAndAt511Characters) {
  boot_logging();
  memset(r3k_ram + R3K_RAM_SIZE - 8, 'z', 8);  // no terminator before the end
  put_text(0x50000, "<%s>");
  zt::StderrCapture err;
  serve("stdio", 4, regs(0x50000, R3K_RAM_SIZE - 8));
  EXPECT_EQ(err.take(), "[pc] korgivag: <zzzzzzzz>\n");

  // The format fills the last four bytes of memory with no terminator, so the end of memory has to
  // end it.
  memset(r3k_ram + R3K_RAM_SIZE - 4, 'f', 4);  // a format running off the end
  zt::StderrCapture off;
  serve("stdio", 4, regs(R3K_RAM_SIZE - 4));
  EXPECT_EQ(off.take(), "[pc] korgivag: ffff\n");

  std::string big(700, 'a');
  put_text(0x60000, big);
  // Uncut, the text would be 700 + 700 + 999 characters. The limit of 511 falls inside the first
  // string and does not count the prefix or the newline.
  put_text(0x50000, "%s%s%999d");
  zt::StderrCapture cut;
  serve("stdio", 4, regs(0x50000, 0x60000, 0x60000, 5));
  EXPECT_EQ(cut.take(), "[pc] korgivag: " + std::string(511, 'a') + "\n");
}

}  // namespace
