// The sound-module host: modules written with the test assembler, loaded,
// booted through korgEvagBind, scheduled, called and stepped on the test
// thread (the audio output is offline, so callers run the module).
#include "platform/ph2/korg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/io/disc.h"
#include "platform/ph2/r3000.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/game_disc.h"
#include "support/iso.h"
#include "support/irx_module.h"
#include "support/korg_module.h"
#include "support/ph2_audio.h"
#include "support/r3k_asm.h"
#include "support/temp_dir.h"

namespace {

using zt::KorgModule;

// The expected values of the loading tests below put this at 0x100000: the word 0x1234 becomes
// 0x101234 once relocated.
constexpr u32 BASE = zt::KORG_MODULE_BASE;
// The text stops at the bracket because the counts after it depend on the module; the tests search
// for this much to learn whether a module was started.
const char RUNNING[] = "korg: KORGIVAG.IRX running on the IOP interpreter (";
const char NOT_FOUND[] =
    "korg: IOP\\KORGIVAG.IRX not found on the disc; sound effects and sequenced music are off";

// note(a0) appends a0 to the words after "log" (its first word counts them).
const char NOTE[] = R"(
note:   li    t8, log
        lw    t9, 0(t8)
        sll   at, t9, 2
        addu  at, at, t8
        sw    a0, 4(at)
        addiu t9, t9, 1
        jr    ra
        sw    t9, 0(t8)
)";

// The running thread ends (returns to the host's thread-end trap).
const char END[] = R"(
        li    ra, 0x1008
        jr    ra
        nop
)";

// A handler's end: its frame of 16 bytes given back, 0 returned.
const char HANDLER_END[] = R"(
        lw    ra, 12(sp)
        move  v0, zero
        jr    ra
        addiu sp, sp, 16
)";

// Creates and starts a thread at `entry` with priority `prio` and argument
// `arg` (a small number); its slot goes to `slot_word` when given.
std::string spawn(const std::string &entry, int prio, int arg = 0, const std::string &slot_word = "") {
  // The instruction after a jal runs before the jump is taken (the MIPS delay slot), so the
  // priority is stored in time for thbase_4, which creates the thread. The entry goes to byte 8,
  // the stack size of 1024 to byte 12 and the priority to byte 16.
  std::string s = "        li    a0, tparam\n"
                  "        li    t0, " + entry + "\n"
                  "        sw    t0, 8(a0)\n"
                  "        li    t0, 1024\n"
                  "        sw    t0, 12(a0)\n"
                  "        li    t0, " + std::to_string(prio) + "\n"
                  "        jal   thbase_4\n"
                  "        sw    t0, 16(a0)\n";
  // The slot is stored before thbase_6 starts the thread. A new thread of higher priority runs at
  // once, and it or another may read the slot word before the creator gets to run again.
  if (!slot_word.empty()) s += "        li    t0, " + slot_word + "\n        sw    v0, 0(t0)\n";
  s += "        move  a0, v0\n"
       "        jal   thbase_6\n"
       "        addiu a1, zero, " + std::to_string(arg) + "\n";
  // `arg` travels in an addiu, whose constant is 16 bits and signed; that is the range a caller
  // can pass.
  return s;
}

// A semaphore {count, max} whose id goes to `id_word`.
std::string make_sema(int count, int max, const std::string &id_word) {
  // The starting count goes to byte 8 of the parameter block and the maximum to byte 12. The
  // second store sits in the delay slot of the call, so both are in place when thsemap_4 reads
  // them. Each semaphore needs its own `id_word` but can share sparam.
  return "        li    a0, sparam\n"
         "        addiu t0, zero, " + std::to_string(count) + "\n"
         "        sw    t0, 8(a0)\n"
         "        addiu t0, zero, " + std::to_string(max) + "\n"
         "        jal   thsemap_4\n"
         "        sw    t0, 12(a0)\n"
         "        li    t0, " + id_word + "\n"
         "        sw    v0, 0(t0)\n";
}

// An alarm due in `cycles` with `handler` and argument `arg`; set_alarm's
// result is noted.
std::string set_alarm(u32 cycles, const std::string &handler, int arg) {
  // The time is a 64-bit count with its low word first, hence the zero in the second word. The
  // tests count 768 cycles to an audio sample, so 7680 cycles are 10 samples. Since the result is
  // noted, a log starts with one 0 for each alarm set.
  return "        li    a0, cycles\n"
         "        li    t0, " + std::to_string(cycles) + "\n"
         "        sw    t0, 0(a0)\n"
         "        sw    zero, 4(a0)\n"
         "        li    a1, " + handler + "\n"
         "        jal   thbase_35\n"
         "        addiu a2, zero, " + std::to_string(arg) + "\n"
         "        jal   note\n"
         "        move  a0, v0\n";
}

// Registers 0x90000300 with `function` on the queue.
std::string register_server(const std::string &function) {
  // Arguments after the fourth go on the stack from 16(sp), so the seventh, the queue, is at
  // 24(sp). Storing it there relies on the 32-byte frame that module() opens. The function runs
  // only once a thread serves the queue; registering alone doesn't do that.
  return "        li    a0, server0\n"
         "        li    a1, 0x90000300\n"
         "        li    a2, " + function + "\n"
         "        li    a3, rpcbuf\n"
         "        li    t0, queue\n"
         "        jal   sifcmd_17\n"
         "        sw    t0, 24(sp)\n";
}

// `log` has room for its count and 63 words. `args` has to stay last with 16 bytes, because the
// boot test takes the end of `args` as the end of the module's image.
const std::vector<std::pair<std::string, u32>> BUFFERS = {
    {"log", 256},     {"tparam", 32},  {"sparam", 32}, {"cycles", 16}, {"semid", 16},  {"slot", 16},
    {"server0", 64},  {"queue", 64},   {"rpcbuf", 256}, {"answer", 16}, {"count", 16}, {"args", 16},
};

// The body starts with a 32-byte frame, which leaves room for stack arguments at 16 to 28(sp).
// NOTE follows the body directly, so a body has to end in a jump, a sleep or a return, or it would
// run on into it. Apart from ra, note changes only at, t8 and t9, so callers can rely on a0, v0
// and t0 after it.
KorgModule module(const std::string &body) {
  return zt::korg_module("start: addiu sp, sp, -32\n" + body + NOTE, BUFFERS);
}

// The first word is the count, so the values start 4 bytes in. The limit of 60 keeps the read
// inside the 256-byte buffer even if the module has damaged the count.
std::vector<s32> notes(const KorgModule &m) {
  const u32 at = m.symbols.at("log");
  std::vector<s32> out;
  for (u32 i = 0, n = r3k_lw(at); i < n && i < 60; ++i) out.push_back((s32)r3k_lw(at + 4 + 4 * i));
  return out;
}

// Moves the module's time on by `samples`, under the lock, and runs what falls due. With the audio
// offline, the tests decide in this way exactly when an alarm or a delay ends.
void step(s32 samples) {
  pc_korg_iop_lock();
  pc_korg_iop_step(samples);
  pc_korg_iop_unlock();
}

// Gives the samples until the next alarm or delay, or `samples` itself when nothing is due sooner:
// with an alarm 10 away, 64 gives 10; with a delay 48 away, 40 gives 40.
s32 next_event(s32 samples) {
  pc_korg_iop_lock();
  const s32 n = pc_korg_iop_next_event(samples);
  pc_korg_iop_unlock();
  return n;
}

class Korg : public ::testing::Test {
 protected:
  // The host keeps its module, its threads and even a failed start for the rest of the process, so
  // every test has to begin and end with a reset.
  void SetUp() override { korg_reset(); }
  void TearDown() override { korg_reset(); }

  // Boots `m` from a host file, as ZORV_PC_KORG_IRX names it.
  s32 boot(const KorgModule &m, const char *log = "0") {
    // The module goes through a real file, so booting covers reading, loading, linking and
    // starting as a game run does.
    const std::string path = dir / "korgivag.irx";
    EXPECT_TRUE(zt::write_file(path, std::string(m.file.begin(), m.file.end())));
    // Both variables are put back when this function returns. They need to hold just for
    // korgEvagBind, which reads the file and starts the module before it comes back.
    zt::EnvScope irx("ZORV_PC_KORG_IRX", path);
    zt::EnvScope logging("ZORV_PC_KORG_LOG", log);
    return korgEvagBind();
  }

  zt::TempDir dir;
  zt::Ph2AudioOffline audio;  // the tests step the module themselves
};

// ---- Loading ------------------------------------------------------------------

u32 word_at(const std::vector<u8> &b, size_t at) {
  // Reads a little-endian word without a bound check; the cases use it on files they have just
  // written and whose layout they know.
  return (u32)b[at] | (u32)b[at + 1] << 8 | (u32)b[at + 2] << 16 | (u32)b[at + 3] << 24;
}
void put_word(std::vector<u8> &b, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (u8)(v >> (8 * i));
}

// A module of `words` at image address 0 with `relocs` on them.
std::vector<u8> relocated(const std::vector<u32> &words, const std::vector<zt::IrxReloc> &relocs, u32 entry = 0) {
  // The text is section 1, after the empty section the writer adds, which is what the relocations'
  // info of 1 refers to. Without relocations that section is left out, so .text and the name table
  // are the only ones with content.
  zt::IrxModule m;
  m.entry = entry;
  m.sections.push_back({.name = ".text", .flags = zt::IRX_ALLOC | zt::IRX_EXEC, .bytes = zt::irx_bytes(words)});
  if (!relocs.empty())
    m.sections.push_back({.name = ".rel.text", .type = zt::IRX_REL, .flags = 0, .relocs = relocs, .info = 1});
  return zt::irx_write(m);
}

// Six words, 24 bytes, so 0x18 is the first offset outside the module. Each of the first five can
// take one relocation: at 0 a high half, at 4 and 8 its two low halves, at 12 a whole word, at 16
// a jump.
const std::vector<u32> CODE = zt::r3k_asm(R"(
        lui   t0, 0x0001          # high half of 0x10020
        addiu t0, t0, 0x0020      # its low half
        lw    t1, 0x0030(t0)      # a second low half of the same high half
        .word 0x1234              # a whole word
        jal   0x40                # a jump target
        nop
)", 0);

// CODE with a no-data section of `size` bytes at image address `addr`.
std::vector<u8> with_bss(u32 addr, u32 size) {
  // The text covers addresses 0 to 23, so the caller's `addr` decides whether the second section
  // overlaps it, follows it or reaches past the end of memory.
  zt::IrxModule m;
  m.sections.push_back({.name = ".text", .bytes = zt::irx_bytes(CODE)});
  m.sections.push_back({.name = ".bss", .type = zt::IRX_NOBITS, .addr = addr, .size = size});
  return zt::irx_write(m);
}

// The image is made by a function so that each case can build a good module and then damage it.
// `check` runs only when the module was expected to load and may be left empty.
struct LoadCase {
  const char *name;
  std::function<std::vector<u8>()> image;
  bool loads;
  const char *log;                   // a line the load must write, or null
  std::function<void()> check = {};  // after a load
};

const LoadCase load_cases[] = {
    {"high half with two low halves, word and jump",
     [] { return relocated(CODE, {{0, 5}, {4, 6}, {8, 6}, {12, 2}, {16, 4}}, 8); }, true, nullptr,
     [] {
       // The address 0x10020 moves by 0x100000 to 0x110020. Its high half goes from 0x0001 to
       // 0x0011 and its low half stays 0x0020. Two low halves share this one high half, and adding
       // the base for each of them would give 0x0021.
       EXPECT_EQ(r3k_lw(BASE + 0), CODE[0] + 0x10) << "the high half moves once";
       EXPECT_EQ(r3k_lw(BASE + 4), CODE[1]);
       EXPECT_EQ(r3k_lw(BASE + 8), CODE[2]);
       EXPECT_EQ(r3k_lw(BASE + 12), 0x101234u);
       // A jump holds its target divided by 4: 0x40 gives 0x10, and the base of 0x100000 adds
       // 0x40000.
       EXPECT_EQ(r3k_lw(BASE + 16), 0x0C000010u + 0x40000u) << "jal 0x100040";
       // The heap begins directly after the last byte of the image, here BASE + 24, without
       // rounding.
       EXPECT_EQ(korg_heap_for_tests(), BASE + 4 * (u32)CODE.size());
     }},
    {"unknown relocation type", [] { return relocated(CODE, {{0, 7}}); }, false, "korg: unknown relocation type 7"},
    {"relocation past the module", [] { return relocated(CODE, {{4 * (u32)CODE.size(), 2}}); }, false,
     "korg: relocation at 00000018 lies outside the module"},
    {"not an ELF file", [] { return std::vector<u8>(200, 0x41); }, false, "korg: KORGIVAG.IRX is not an ELF module"},
    {"under a header's length", [] { return std::vector<u8>{0x7F, 'E', 'L', 'F'}; }, false, nullptr},
    {"section table cut off",
     [] {
       std::vector<u8> f = relocated(CODE, {});
       // The section table is the last thing in the file, so losing a single byte already cuts it.
       f.resize(f.size() - 1);
       return f;
     },
     false, "korg: KORGIVAG.IRX is cut short"},
    {"section table beyond 4 GiB",
     [] {
       std::vector<u8> f = relocated(CODE, {});
       // Byte 32 of the header holds the table's offset. With 0xFFFFFFF0, offset plus table size
       // wraps to a small number in 32 bits, so a check done in 32 bits would accept it.
       put_word(f, 32, 0xFFFFFFF0u);
       return f;
     },
     false, "korg: KORGIVAG.IRX is cut short"},
    {"section data past the file",
     [] {
       std::vector<u8> f = relocated(CODE, {});
       const u32 shoff = word_at(f, 32);
       // Section 1's header is 40 bytes into the table, after the empty one, and its size is at
       // byte 20 of the header. The size given reaches far beyond the file.
       put_word(f, shoff + 40 + 20, 0x7FFFFFF0u);  // section 1's size
       return f;
     },
     false, "korg: section 1 lies past the end of the file"},
    {"section over the section table",
     [] {
       std::vector<u8> f = relocated(CODE, {});
       const u32 shoff = word_at(f, 32);
       // Byte 16 of the header is where the data starts. Pointing it at the section table makes
       // the loader's own tables count as module data, which is refused even though those bytes
       // exist.
       put_word(f, shoff + 40 + 16, shoff);  // section 1's offset
       return f;
     },
     false, "korg: section 1 overlaps the file's headers"},
    {"sections over each other in the module",
     [] { return with_bss(8, 64); },
     false, "korg: sections 1 and 2 overlap in the module"},
    {"a section clipped at the end of IOP memory",
     [] { return with_bss(0xFFF00, 0x400000); },
     true, nullptr,
     [] {
       // The second section starts at BASE + 0xFFF00, 256 bytes below the 2 MiB end of memory, and
       // asks for 4 MiB. It is cut to what fits and the text is still loaded, but the heap then
       // begins at the very end and has nothing to give.
       EXPECT_EQ(r3k_lw(BASE), CODE[0]);
       EXPECT_EQ(korg_heap_for_tests(), (u32)R3K_RAM_SIZE) << "the heap has no room";
       EXPECT_EQ(korg_heap_alloc_for_tests(16), 0u);
     }},
    {"no-data section zeroed",
     [] { return with_bss(0x100, 0x40); },
     true, nullptr, [] { EXPECT_EQ(korg_heap_for_tests(), BASE + 0x140); }},
};

TEST_F(Korg, LoadsRelocatesAndRefusesModules) {
  for (const LoadCase &c : load_cases) {
    SCOPED_TRACE(c.name);
    const std::vector<u8> image = c.image();
    // Memory is filled with 0x5A before each load, so what a previous case left behind can't pass
    // for this one's result.
    memset(r3k_ram, 0x5A, sizeof r3k_ram);
    zt::StderrCapture err;
    const u32 entry = korg_load_irx_for_tests(image.data(), (u32)image.size());
    const std::string said = err.take();
    EXPECT_EQ(entry != 0, c.loads) << said;
    if (c.log) {
      // The host's "[pc] " and the newline are added around the expected text, so a message that
      // merely begins the same way doesn't match.
      EXPECT_NE(said.find(std::string("[pc] ") + c.log + "\n"), std::string::npos) << said;
    }
    if (c.loads && c.check) c.check();
    // The two traps are checked after refused modules too. Each is a syscall instruction, its
    // number times 64 plus 12: 0xFFFFF gives 0x03FFFFCC and 0xFFFFE gives 0x03FFFF8C.
    EXPECT_EQ(r3k_lw(0x1000), 0x03FFFFCCu) << "the host-call return trap";
    EXPECT_EQ(r3k_lw(0x1008), 0x03FFFF8Cu) << "the thread-end trap";
  }
}

TEST_F(Korg, TheEntryIsRelocated) {
  // The entry is 8 in the file and has no relocation of its own, so the loader must add the base
  // itself. A module entered at 0 still gives a non-zero result, which is why the loader can use 0
  // for failure.
  const std::vector<u8> image = relocated(CODE, {}, 8);
  EXPECT_EQ(korg_load_irx_for_tests(image.data(), (u32)image.size()), BASE + 8);
}

TEST_F(Korg, ImportStubsBecomeTrapsUpToNinetySix) {
  std::vector<u16> many;
  for (u16 i = 0; i < 90; ++i) many.push_back(i);
  // One word comes before the first table, so the tables are found by searching the text and not
  // just at its start.
  std::vector<u32> words = {0x11111111};
  const u32 first_table = 4 * (u32)words.size();
  const std::vector<u32> t1 = zt::irx_import_table("thbase", many);
  words.insert(words.end(), t1.begin(), t1.end());
  const u32 second_table = 4 * (u32)words.size();
  // 90 stubs of thbase leave 6 of the 96 rows, so of these seven functions 10 to 15 get a row and
  // 16 doesn't.
  const std::vector<u32> t2 = zt::irx_import_table("libsd", {10, 11, 12, 13, 14, 15, 16});
  words.insert(words.end(), t2.begin(), t2.end());
  const std::vector<u8> image = relocated(words, {});
  ASSERT_NE(korg_load_irx_for_tests(image.data(), (u32)image.size()), 0u);

  ASSERT_EQ(korg_stub_count_for_tests(), 96);
  // Room for a library name of eight characters and its end.
  char name[9];
  u16 number = 0;
  ASSERT_TRUE(korg_stub_for_tests(89, name, &number));
  EXPECT_STREQ(name, "thbase");
  EXPECT_EQ(number, 89);
  ASSERT_TRUE(korg_stub_for_tests(95, name, &number));
  EXPECT_STREQ(name, "libsd");
  EXPECT_EQ(number, 15);
  EXPECT_FALSE(korg_stub_for_tests(96, name, &number));
  const u32 stubs1 = BASE + first_table + zt::IRX_IMPORT_STUBS, stubs2 = BASE + second_table + zt::IRX_IMPORT_STUBS;
  // A linked stub's "jr ra" is replaced by a syscall whose number is 256 plus the row: 256 * 64 +
  // 12 is 0x400C, and row 89 adds 89 * 64.
  EXPECT_EQ(r3k_lw(stubs1), 0x400Cu) << "row 0: syscall 256";
  EXPECT_EQ(r3k_lw(stubs1 + 4), 0x24000000u) << "the number word stays";
  EXPECT_EQ(r3k_lw(stubs1 + 8 * 89), 89u * 64 + 0x400C);
  EXPECT_EQ(r3k_lw(stubs2 + 8 * 5), 95u * 64 + 0x400C) << "the 96th stub";
  // A stub left alone is still "jr ra", so a call to it comes straight back and changes no result
  // register.
  EXPECT_EQ(r3k_lw(stubs2 + 8 * 6), 0x03E00008u) << "the 97th stays as it was";
}

TEST_F(Korg, TheHeapRoundsZeroesAndEndsBelowTheTop) {
  const std::vector<u8> image = relocated(CODE, {});
  ASSERT_NE(korg_load_irx_for_tests(image.data(), (u32)image.size()), 0u);
  const u32 start = korg_heap_for_tests();
  // The free memory is dirtied first, so the zeros found below must come from the heap itself.
  memset(r3k_ram + start, 0xAB, 0x1000);
  EXPECT_EQ(korg_heap_alloc_for_tests(1), start);
  EXPECT_EQ(korg_heap_alloc_for_tests(256), start + 256);
  // Sizes are rounded up to 256 while the start keeps its odd address: 1 takes 256, 256 takes 256
  // and 257 takes 512, so 1024 bytes are gone after three requests.
  EXPECT_EQ(korg_heap_alloc_for_tests(257), start + 512);
  for (u32 i = 0; i < 1024; ++i) ASSERT_EQ(r3k_ram[start + i], 0) << i;
  EXPECT_EQ(r3k_ram[start + 1024], 0xAB) << "only what was taken is cleared";
  const u32 at = korg_heap_for_tests();
  // The heap ends at 0x1F0000, below the top of memory. Since it began at BASE + 24, a rest of 232
  // bytes stays after the last whole block, and the next request, even for 1 byte, needs 256 and
  // gets 0.
  EXPECT_EQ(korg_heap_alloc_for_tests((0x1F0000 - at) & ~255u), at) << "up to the limit";
  EXPECT_EQ(korg_heap_alloc_for_tests(1), 0u);
  // Added to the heap's position in 32 bits, this size would wrap round to a low address and look
  // as if it fitted.
  EXPECT_EQ(korg_heap_alloc_for_tests(0xFFFFFF00u), 0u) << "no wrap";
}

// ---- Boot -----------------------------------------------------------------------

TEST_F(Korg, BootStartsTheEntryWithItsArgumentsAndSaysSo) {
  // The module records what it was started with: a0, a1, the stack pointer and the return address.
  // module() has already taken 32 bytes from sp, so 32 is added to get the value at the entry.
  const KorgModule m = module(R"(
        li    t0, args
        sw    a0, 0(t0)
        sw    a1, 4(t0)
        addiu t1, sp, 32
        sw    t1, 8(t0)
        sw    ra, 12(t0)
        jal   thbase_24            # sleeps
        nop
)");
  zt::StderrCapture err;
  ASSERT_EQ(boot(m), 0);
  const std::string said = err.take();
  const u32 args = m.symbols.at("args");
  // Seven arguments, the module's name first, as a C main would get them.
  EXPECT_EQ(r3k_lw(args), 7u);
  static const char *const expected[] = {"korgivag", "vag=256", "key=256", "prg=64", "sbf=128", "seq=64", "ply=16"};
  const u32 argv = r3k_lw(args + 4);
  // The addresses in the vector are the module's own. The mask keeps the offset within 2 MiB of
  // memory, which makes them usable on the host's array.
  for (u32 i = 0; i < 7; ++i) EXPECT_STREQ((const char *)r3k_ram + (r3k_lw(argv + 4 * i) & 0x1FFFFF), expected[i]);
  EXPECT_EQ(r3k_lw(args + 12), 0x1008u) << "returns to the thread-end trap";
  EXPECT_EQ(korg_thread_for_tests(1).prio, 120u);
  EXPECT_EQ(korg_thread_for_tests(1).state, 3u) << "asleep";
  // Heap: the image, the strings, the vector, the stack.
  const u32 image_end = m.symbols.at("args") + 16;
  // Three requests come from the heap in this order: 256 bytes hold the strings, 256 the vector
  // and 4096 the stack. Changing their order or sizes moves the stack pointer checked next.
  EXPECT_EQ(korg_heap_for_tests(), image_end + 256 + 256 + 4096);
  EXPECT_EQ(r3k_lw(args + 8), image_end + 512 + 4096 - 16) << "stack pointer 16 below the stack's end";
  // The test modules import every function the host serves, so the total for the expected line is
  // counted from that list and needs no change here when a function is added to it.
  size_t imports = 0;
  for (const zt::KorgImport &i : zt::korg_served_imports()) imports += i.functions.size();
  const std::string line = std::string("[pc] ") + RUNNING + std::to_string(imports) + " imports, " +
                           std::to_string((korg_heap_for_tests() - BASE) / 1024) + " KiB used)\n";
  EXPECT_NE(said.find(line), std::string::npos) << said;

  // Once only.
  zt::StderrCapture again;
  // A second bind succeeds without starting the module again, so callers needn't keep track of
  // whether it is running.
  EXPECT_EQ(korgEvagBind(), 0);
  EXPECT_EQ(again.take().find(RUNNING), std::string::npos);
}

TEST_F(Korg, AModuleFileThatCannotBeReadLeavesTheSoundOffThoughTheDiscHoldsOne) {
  // The disc holds a module that would load, which makes the -1 below meaningful: a named file
  // that can't be read is not replaced by the disc's.
  const std::string image = zt::game_disc_image(zt::game2_disc_with_sound(1));
  ASSERT_FALSE(image.empty());
  zt::EnvScope iso("ZORV_ISO", image);
  // The disc layer has to be reset after the variable changes, so that it opens this image and not
  // one it had before.
  pc_iso_reset();
  {
    zt::EnvScope irx("ZORV_PC_KORG_IRX", dir / "missing.irx");
    zt::StderrCapture err;
    EXPECT_EQ(korgEvagBind(), -1);
    const std::string said = err.take();
    EXPECT_NE(said.find("[pc] korg: ZORV_PC_KORG_IRX=" + (dir / "missing.irx") +
                        " cannot be read (No such file or directory); sound effects and sequenced music are off\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find(RUNNING), std::string::npos) << said;
  }
  // Failed for the rest of the run: every call gives -1, binding again too.
  zt::StderrCapture err;
  // The variable with the bad path is gone by now and the disc's module could be loaded, but the
  // first failure is kept until korg_reset. The later calls fail without writing a line each.
  EXPECT_EQ(korgEvagBind(), -1);
  EXPECT_EQ(korgEvagInit(1, 2), -1);
  EXPECT_EQ(korgEvagAllUnitsSoundOff(), -1);
  EXPECT_EQ(err.take().find("korg:"), std::string::npos);
  pc_iso_reset();
}

TEST_F(Korg, AModuleFileLargerThanIopMemoryIsRefusedUnread) {
  const std::string path = dir / "big.irx";
  // One byte more than the whole IOP memory, the smallest size that is too large.
  ASSERT_TRUE(zt::write_file(path, std::string(R3K_RAM_SIZE + 1, 'x')));
  zt::EnvScope irx("ZORV_PC_KORG_IRX", path);
  zt::StderrCapture err;
  EXPECT_EQ(korgEvagBind(), -1);
  EXPECT_NE(err.take().find("cannot be read (larger than IOP memory)"), std::string::npos);
}

TEST_F(Korg, TheDiscsModuleIsFoundByItsNameWithAVersionAndNotByALongerOne) {
  struct Case {
    const char *file;
    s32 result;
    const char *said;
  };
  static const Case cases[] = {
      {"KORGIVAG.IRX", 0, RUNNING},  // recorded as KORGIVAG.IRX;1
      {"KORGIVAG.IRX2", -1, NOT_FOUND},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    // The result of the first bind is remembered, so without this reset the second case would just
    // repeat the first one's answer.
    korg_reset();
    zt::GameDisc disc = zt::game2_disc(1);
    disc.iop_modules.pop_back();  // the stand-in KORGIVAG.IRX
    disc.iop_modules.push_back(c.file);
    // The file has a working module's bytes in both cases, so a refusal can only come from its
    // name.
    disc.module_bytes[c.file] = std::string(zt::korg_sum_module().file.begin(), zt::korg_sum_module().file.end());
    const std::string image = zt::game_disc_image(disc);
    ASSERT_FALSE(image.empty());
    zt::EnvScope iso("ZORV_ISO", image);
    zt::EnvScope irx("ZORV_PC_KORG_IRX", "");
    pc_iso_reset();
    zt::StderrCapture err;
    EXPECT_EQ(korgEvagBind(), c.result);
    const std::string said = err.take();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    if (c.result == 0) {
      // The module answers with the sum of the words it gets, 20 + 22, which shows that it was
      // really started and serves calls.
      EXPECT_EQ(korgEvagInit(20, 22), 42);
    }
    pc_iso_reset();
  }
}

TEST_F(Korg, APatternedStandInDoesNotLoad) {
  // The plain test disc has a file of the right name with filler in place of a module. Finding it
  // isn't enough: the load fails and the bind gives -1.
  const std::string image = zt::game_disc_image(zt::game2_disc(1));
  zt::EnvScope iso("ZORV_ISO", image);
  zt::EnvScope irx("ZORV_PC_KORG_IRX", "");
  pc_iso_reset();
  zt::StderrCapture err;
  EXPECT_EQ(korgEvagBind(), -1);
  EXPECT_NE(err.take().find("[pc] korg: KORGIVAG.IRX does not load\n"), std::string::npos);
  pc_iso_reset();
}

// ---- Calls ------------------------------------------------------------------------

struct CallCase {
  const char *name;
  std::function<s32()> make;
  u32 function;
  u32 size;  // bytes sent
  s32 result;
};

const u8 EE_FILE[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// Some calls give 0 whatever the module answers: korgEvagFreeBank sends the word 9 and returns 0.
// The calls that load from main memory send their small numbers only, so korgEvagLoadVsfFromEe2
// with 5 and 6 sends 8 bytes and gives 11; the data's address and length stay on the host.
const CallCase call_cases[] = {
    {"korgEvagInit", [] { return korgEvagInit(3, 4); }, 0x00, 8, 7},
    {"korgEvagAllocVagParam", [] { return korgEvagAllocVagParam(256, 1); }, 0x07, 8, 257},
    {"korgEvagMidiProc", [] { return korgEvagMidiProc(1, 0x90, 2); }, 0x09, 12, 0x93},
    {"korgEvagInitSpu2", [] { return korgEvagInitSpu2(0xA1); }, 0x0A, 4, 0xA1},
    {"korgEvagSetUnitVolume", [] { return korgEvagSetUnitVolume(2, 100); }, 0x0D, 8, 102},
    {"korgEvagFreeBank", [] { return korgEvagFreeBank(9); }, 0x11, 4, 0},
    {"korgEvagLoadVsfCdSector", [] { return korgEvagLoadVsfCdSector(1, 1000, 2); }, 0x17, 12, 1003},
    {"korgEvagLoadPrjCdSector", [] { return korgEvagLoadPrjCdSector(1, 2000, 2); }, 0x19, 12, 2003},
    {"korgEvagAllUnitsSoundOff", [] { return korgEvagAllUnitsSoundOff(); }, 0x1C, 0, 0},
    {"korgEvagSetFxType", [] { return korgEvagSetFxType(1, 5); }, 0x1F, 8, 0},
    {"korgEvagSetFxVolume", [] { return korgEvagSetFxVolume(1, 64); }, 0x20, 8, 0},
    {"korgEvagSetChannelPriority", [] { return korgEvagSetChannelPriority(4, 15, 127); }, 0x24, 12, 146},
    {"korgEvagLoadSmfCdSector", [] { return korgEvagLoadSmfCdSector(3, 10, 0); }, 0x28, 12, 13},
    {"korgEvagFreeSeq", [] { return korgEvagFreeSeq(6); }, 0x2A, 4, 6},
    {"korgEvagPlaySeq", [] { return korgEvagPlaySeq(0, 2, 3, 1); }, 0x2B, 16, 6},
    {"korgEvagStopSeq", [] { return korgEvagStopSeq(0, 3); }, 0x2C, 8, 0},
    {"korgEvagStopAllSeq", [] { return korgEvagStopAllSeq(); }, 0x2D, 4, 0},
    {"korgEvagInitChannel", [] { return korgEvagInitChannel(0, 12); }, 0x2E, 8, 12},
    {"korgEvagSuspend", [] { return korgEvagSuspend(5); }, 0x30, 4, 5},
    {"korgEvagLoadVsfFromEe", [] { return korgEvagLoadVsfFromEe(7, EE_FILE, 8); }, 0x35, 4, 7},
    {"korgEvagLoadPrjFromEe", [] { return korgEvagLoadPrjFromEe(8, EE_FILE, 8); }, 0x36, 4, 8},
    {"korgEvagLoadSmfFromEe", [] { return korgEvagLoadSmfFromEe(9, EE_FILE, 8); }, 0x37, 4, 9},
    {"korgEvagLoadVsfCdSector2", [] { return korgEvagLoadVsfCdSector2(1, 2, 3, 4); }, 0x39, 16, 10},
    {"korgEvagLoadVsfFromEe2", [] { return korgEvagLoadVsfFromEe2(5, EE_FILE, 6, 8); }, 0x3C, 8, 11},
    {"korgEvagPauseSeq", [] { return korgEvagPauseSeq(1, 1); }, 0x3D, 8, 2},
    {"korgEvagSetGlobalOutputMode", [] { return korgEvagSetGlobalOutputMode(); }, 0x40, 4, 0},
    {"korgEvagSetDmaTransCallback", [] { return korgEvagSetDmaTransCallback(-1); }, 0x42, 4, -1},
};

TEST_F(Korg, EveryCallReachesTheModulesServerWithItsWords) {
  const KorgModule &m = zt::korg_sum_module();
  ASSERT_EQ(boot(m, "1"), 0);
  const u32 last = m.symbols.at("last_call");
  for (const CallCase &c : call_cases) {
    SCOPED_TRACE(c.name);
    // The marker is a function number no case uses. Without it, the 0 of korgEvagInit could be a
    // word that was never written.
    r3k_sw(last, 0xEEEE);
    zt::StderrCapture err;
    EXPECT_EQ(c.make(), c.result);
    const std::string said = err.take();
    EXPECT_EQ(r3k_lw(last), c.function) << "delivered";
    EXPECT_EQ(r3k_lw(last + 4), c.size);
    char line[64];
    snprintf(line, sizeof line, "[pc] korg: rpc %02x (", c.function);
    // Exactly one line for each call: a call sent twice would give the right result but fail here.
    EXPECT_EQ(zt::occurrences(said, line), 1u) << said;
  }
  EXPECT_EQ(korg_pending_calls_for_tests(), 0);
}

TEST_F(Korg, ACallLogsItsFirstFourWordsWhenLogging) {
  ASSERT_EQ(boot(zt::korg_sum_module(), "1"), 0);
  zt::StderrCapture err;
  // The words are logged as signed numbers, so -2 appears as such. korgEvagAllUnitsSoundOff sends
  // no words at all, and its line still shows four, as zeros.
  korgEvagPlaySeq(0, -2, 3, 1);
  korgEvagAllUnitsSoundOff();
  const std::string said = err.take();
  EXPECT_NE(said.find("[pc] korg: rpc 2b (0, -2, 3, 1)\n"), std::string::npos) << said;
  EXPECT_NE(said.find("[pc] korg: rpc 1c (0, 0, 0, 0)\n"), std::string::npos) << said;
  // The second boot needs a reset first, since a bind while a module is running returns at once
  // and would not read the changed logging setting.
  korg_reset();
  ASSERT_EQ(boot(zt::korg_sum_module(), "0"), 0);
  zt::StderrCapture quiet;
  EXPECT_EQ(korgEvagInit(1, 1), 2);
  EXPECT_EQ(quiet.take().find("korg: rpc"), std::string::npos);
}

TEST_F(Korg, CallsBeforeTheModuleRunsGiveMinusOne) {
  EXPECT_EQ(korgEvagInit(1, 2), -1);
  EXPECT_EQ(korgEvagFreeBank(1), -1);
  // Adding to the batch works without a module because it only stores the entry on the host. The
  // failure comes at the flush, which has to send it.
  EXPECT_EQ(korgEvagMidiProcBatchAdd(0, 0x90, 0), 0);
  EXPECT_EQ(korgEvagMidiProcBatchFlush(), -1);
}

TEST_F(Korg, TheBatchReachesItsServerWithItsCount) {
  const KorgModule &m = zt::korg_sum_module();
  ASSERT_EQ(boot(m), 0);
  const u32 seen = m.symbols.at("batch_seen"), entries = m.symbols.at("batchbuf");
  // An empty batch counts as success and isn't sent, as the unchanged zero in batch_seen shows.
  EXPECT_EQ(korgEvagMidiProcBatchFlush(), 0) << "nothing queued: no call";
  EXPECT_EQ(r3k_lw(seen), 0u);
  for (s32 i = 0; i < 3; ++i) EXPECT_EQ(korgEvagMidiProcBatchAdd(i + 1, 0x7F4090 + i, 0), 0);
  EXPECT_EQ(korgEvagMidiProcBatchFlush(), 0);
  EXPECT_EQ(r3k_lw(seen), 3u) << "the count as the function number";
  // Three entries of 16 bytes. In each, the first word is 0 and the three arguments follow in
  // their order, so the second argument lies at byte 8.
  EXPECT_EQ(r3k_lw(seen + 4), 48u);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(r3k_lw(entries + 16 * i), 0u);
    EXPECT_EQ(r3k_lw(entries + 16 * i + 4), i + 1);
    EXPECT_EQ(r3k_lw(entries + 16 * i + 8), 0x7F4090u + i);
    EXPECT_EQ(r3k_lw(entries + 16 * i + 12), 0u);
  }
  // The word is cleared by hand so that a second delivery of the same three entries would be seen.
  r3k_sw(seen, 0);
  EXPECT_EQ(korgEvagMidiProcBatchFlush(), 0);
  EXPECT_EQ(r3k_lw(seen), 0u) << "the batch was emptied";

  // 1024 entries fill the batch. The next one is refused with -1 and not stored, and those already
  // there are still sent: entry 1023 arrives with its own number.
  for (s32 i = 0; i < 1024; ++i) ASSERT_EQ(korgEvagMidiProcBatchAdd(0, i, 0), 0);
  EXPECT_EQ(korgEvagMidiProcBatchAdd(0, 0, 0), -1) << "the 1025th";
  EXPECT_EQ(korgEvagMidiProcBatchFlush(), 0);
  EXPECT_EQ(r3k_lw(seen), 1024u);
  EXPECT_EQ(r3k_lw(entries + 16 * 1023 + 8), 1023u);
}

TEST_F(Korg, ALoadFromMainMemoryPullsExactlyTheFilesBytes) {
  const KorgModule &m = zt::korg_sum_module();
  ASSERT_EQ(boot(m), 0);
  const u32 recv = m.symbols.at("recv");
  struct Case {
    u32 size;
    u32 pulled;
  };
  // The module asks for at most KORG_PULL_BYTES. A shorter file gives just its own bytes, an empty
  // one none, and a longer one is cut at what was asked for.
  static const Case cases[] = {{100, 100}, {0, 0}, {zt::KORG_PULL_BYTES + 904, zt::KORG_PULL_BYTES}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    // 64 bytes follow the stated size and hold the same pattern, so reading too far would put
    // pattern bytes where 0xEE is expected.
    std::vector<u8> file(c.size + 64);
    for (size_t i = 0; i < file.size(); ++i) file[i] = (u8)(i * 7 + 1);
    memset(r3k_ram + recv, 0xEE, zt::KORG_PULL_BYTES);
    EXPECT_EQ(korgEvagLoadSmfFromEe(4, file.data(), c.size), 4);
    for (u32 i = 0; i < zt::KORG_PULL_BYTES; ++i)
      ASSERT_EQ(r3k_ram[recv + i], i < c.pulled ? file[i] : 0xEE) << "byte " << i;
  }
  // After the call the source is gone: a pull on the client gives nothing.
  memset(r3k_ram + recv, 0xEE, 16);
  // The module's pull is imitated by calling the host function directly with the registers the
  // module would have: a0 the client, a3 the request, and on the stack the receiving address at
  // byte 20 and its size at byte 24. rpcbuf serves as that stack.
  r3k_regs r = {};
  const u32 request = m.symbols.at("request");
  r3k_sw(request, 16);
  r.r[4] = m.symbols.at("client");
  r.r[7] = request;
  r.r[29] = m.symbols.at("rpcbuf");
  r3k_sw(r.r[29] + 20, recv);
  r3k_sw(r.r[29] + 24, 16);
  korg_serve_for_tests("sifcmd", 16, &r, false);
  // The host must forget the caller's buffer when the load returns, because the caller is then
  // free to release it.
  EXPECT_EQ(r3k_ram[recv], 0xEE);
}

// ---- Scheduling -------------------------------------------------------------------

TEST_F(Korg, AHigherPriorityThreadMadeReadyByACallRunsNext) {
  // A lower number is a higher priority here, and the starting thread has 120. The sleeper (10)
  // runs at its start and sleeps, the waker (20) notes 1 and wakes it, and the sleeper notes 2
  // before the waking call has returned. Then come 3 and, last, the starting thread's 4.
  const KorgModule m = module(spawn("sleeper", 10, 0, "slot") + spawn("waker", 20) + R"(
        jal   note
        addiu a0, zero, 4
)" + END + R"(
waker:  addiu sp, sp, -16
        sw    ra, 12(sp)
        jal   note
        addiu a0, zero, 1
        li    t0, slot
        lw    a0, 0(t0)
        jal   thbase_25            # wakes priority 10
        nop
        jal   note
        addiu a0, zero, 3
        lw    ra, 12(sp)
        jr    ra
        addiu sp, sp, 16
sleeper: addiu sp, sp, -16
        sw    ra, 12(sp)
        jal   thbase_24
        nop
        jal   note
        addiu a0, zero, 2
        lw    ra, 12(sp)
        jr    ra
        addiu sp, sp, 16
)");
  ASSERT_EQ(boot(m), 0);
  EXPECT_EQ(notes(m), (std::vector<s32>{1, 2, 3, 4}));
  for (s32 slot : {1, 2, 3}) EXPECT_EQ(korg_thread_for_tests(slot).state, 1u) << "ended: dormant";
}

TEST_F(Korg, ASignalOnASemaphoreOfMaximumOneReleasesOneOfThreeWaiters) {
  // The three waiters have slots 2, 3 and 4 and wait in that order. One signal lets one of them go
  // on, and since its priority of 30 is above the signalling thread's 120, its note comes before
  // the 100.
  const KorgModule m = module(make_sema(0, 1, "semid") + spawn("waiter", 30, 1) + spawn("waiter", 30, 2) +
                              spawn("waiter", 30, 3) + R"(
        li    t0, semid
        lw    a0, 0(t0)
        jal   thsemap_6
        nop
        jal   note
        addiu a0, zero, 100
)" + END + R"(
waiter: addiu sp, sp, -16
        sw    ra, 12(sp)
        sw    a0, 8(sp)
        li    t0, semid
        lw    a0, 0(t0)
        jal   thsemap_8
        nop
        jal   note
        lw    a0, 8(sp)
        lw    ra, 12(sp)
        jr    ra
        addiu sp, sp, 16
)");
  ASSERT_EQ(boot(m), 0);
  EXPECT_EQ(notes(m), (std::vector<s32>{1, 100})) << "the first waiter, at once";
  // The other two must still be waiting (state 4): a signal passed to a waiter mustn't also raise
  // the count and release a second one.
  EXPECT_EQ(korg_thread_for_tests(3).state, 4u);
  EXPECT_EQ(korg_thread_for_tests(4).state, 4u);
}

TEST_F(Korg, WaitingOnAZeroSemaphoreInAnAlarmHandlerGivesMinus419) {
  // A handler runs outside any thread and so has nothing that could be put to sleep. On a
  // semaphore at zero the wait must return an error at once and not block whichever thread was
  // interrupted.
  const KorgModule m = module(make_sema(0, 1, "semid") + set_alarm(7680, "handler", 0x55) + R"(
        jal   thbase_24
        nop
handler: addiu sp, sp, -16
        sw    ra, 12(sp)
        jal   note
        nop                         # the argument
        li    t0, semid
        lw    a0, 0(t0)
        jal   thsemap_8
        nop
        jal   note
        move  a0, v0
)" + HANDLER_END);
  ASSERT_EQ(boot(m), 0);
  EXPECT_EQ(notes(m), (std::vector<s32>{0}));
  // The audio code has to stop at this point and not run a whole slice of 64, or the alarm would
  // come up to 54 samples late.
  EXPECT_EQ(next_event(64), 10) << "the slice splits at the alarm";
  step(9);
  EXPECT_EQ(notes(m), (std::vector<s32>{0}));
  step(1);
  // The first 0 is set_alarm's own result, the next is the argument given to the handler, and the
  // last is the result of the refused wait.
  EXPECT_EQ(notes(m), (std::vector<s32>{0, 0x55, -419}));
  EXPECT_EQ(korg_thread_for_tests(1).state, 3u) << "the sleeping thread was not made to wait";
  EXPECT_EQ(next_event(64), 64) << "a zero result ends the alarm";
}

TEST_F(Korg, AnAlarmRearmsByItsHandlersResult) {
  // The handler's result is the number of cycles until its next run, and 0 ends the alarm. 3840
  // cycles are 5 samples, so it runs at samples 10, 15 and 20, noting 1, 2 and 3, and returns 0
  // the third time.
  const KorgModule m = module(set_alarm(7680, "handler", 0) + R"(
        jal   thbase_24
        nop
handler: addiu sp, sp, -16
        sw    ra, 12(sp)
        li    t0, count
        lw    a0, 0(t0)
        addiu a0, a0, 1
        jal   note
        sw    a0, 0(t0)
        li    t0, count
        lw    t1, 0(t0)
        sltiu t1, t1, 3
        li    v0, 3840              # again in 5 samples while under 3 runs
        bne   t1, zero, back
        nop
        move  v0, zero
back:   lw    ra, 12(sp)
        jr    ra
        addiu sp, sp, 16
)");
  ASSERT_EQ(boot(m), 0);
  step(10);
  EXPECT_EQ(notes(m), (std::vector<s32>{0, 1}));
  EXPECT_EQ(next_event(64), 5);
  step(4);
  // Nothing may run at the fourth of the five samples; the next single step is the one that brings
  // the second run.
  EXPECT_EQ(notes(m), (std::vector<s32>{0, 1}));
  step(1);
  step(5);
  EXPECT_EQ(notes(m), (std::vector<s32>{0, 1, 2, 3}));
  step(100);
  EXPECT_EQ(notes(m).size(), 4u) << "the third run returned 0";
}

TEST_F(Korg, ADelayOfAMillisecondEndsAfter48Samples) {
  // The delay is given in microseconds: 1000 of them are 48 samples at 48000 a second. State 5 is
  // the delayed thread's. The starting thread sleeps, so the delay is the only event there is.
  const KorgModule m = module(spawn("sleeper", 10) + "        jal thbase_24\n        nop\n" + R"(
sleeper: addiu sp, sp, -16
        sw    ra, 12(sp)
        jal   note
        addiu a0, zero, 1
        li    a0, 1000
        jal   thbase_33
        nop
        jal   note
        move  a0, v0
        lw    ra, 12(sp)
        jr    ra
        addiu sp, sp, 16
)");
  ASSERT_EQ(boot(m), 0);
  EXPECT_EQ(notes(m), (std::vector<s32>{1}));
  EXPECT_EQ(korg_thread_for_tests(2).state, 5u);
  EXPECT_EQ(next_event(64), 48);
  // A request shorter than the delay gives back its own length, so a caller never runs further
  // than it asked to.
  EXPECT_EQ(next_event(40), 40);
  step(47);
  EXPECT_EQ(notes(m), (std::vector<s32>{1}));
  EXPECT_EQ(next_event(64), 1);
  step(1);
  EXPECT_EQ(notes(m), (std::vector<s32>{1, 0})) << "woken with v0 0";
  // The module's clock counts cycles and stands at 48 * 768 = 36864, exactly the samples stepped:
  // booting took none of its time.
  EXPECT_EQ(korg_now_for_tests(), 48u * 768);
}

TEST_F(Korg, AFaultingThreadLogsAndStopsAndTheOthersRun) {
  // The thread with the invalid instruction has the higher priority and so faults first. The note
  // 7 from the other one shows that the scheduler went on after the fault.
  const KorgModule m = module(spawn("bad", 10) + spawn("good", 20) + END + R"(
bad:    .word 0xFC000000
good:   addiu sp, sp, -16
        sw    ra, 12(sp)
        jal   note
        addiu a0, zero, 7
        lw    ra, 12(sp)
        jr    ra
        addiu sp, sp, 16
)");
  zt::StderrCapture err;
  ASSERT_EQ(boot(m), 0);
  const std::string said = err.take();
  char line[96];
  // The address in the line is that of the faulting instruction itself, the first of the thread,
  // and the slot is 2 because the starting thread has 1.
  snprintf(line, sizeof line, "[pc] korg: IOP thread 2 faulted at %08x (op fc000000); stopped\n", m.symbols.at("bad"));
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(korg_thread_for_tests(2).state, 1u);
  EXPECT_EQ(notes(m), (std::vector<s32>{7}));
  EXPECT_NE(said.find(RUNNING), std::string::npos);
}

TEST_F(Korg, AThreadThatNeverSettlesEndsTheRoundWithALine) {
  // The thread keeps calling the host and never sleeps or ends. Without a limit on one round of
  // scheduling, the boot would not return; with it, the round ends with a line and the module
  // counts as running.
  const KorgModule m = module(R"(
spin:   jal   thbase_20
        nop
        b     spin
        nop
)");
  zt::StderrCapture err;
  ASSERT_EQ(boot(m), 0);
  const std::string said = err.take();
  EXPECT_NE(said.find("[pc] korg: IOP threads do not settle; thread 1 at "), std::string::npos) << said;
  EXPECT_NE(said.find(RUNNING), std::string::npos);
}

TEST_F(Korg, HostCallsStopAtAFaultATrapOrTooLong) {
  // All three alarms are due after one sample, so a single step meets each way a handler can go
  // wrong, and a failure in one must not stop the next from being run.
  const KorgModule m = module(set_alarm(768, "broken", 1) + set_alarm(768, "trapping", 2) +
                              set_alarm(768, "endless", 3) + R"(
        jal   thbase_24
        nop
broken: break
trapping: syscall 5
endless: b    endless
        nop
)");
  ASSERT_EQ(boot(m), 0);
  zt::StderrCapture err;
  step(1);
  const std::string said = err.take();
  char line[96];
  snprintf(line, sizeof line, "[pc] korg: interrupt handler %08x stopped (fault at %08x)\n", m.symbols.at("broken"),
           m.symbols.at("broken"));
  EXPECT_NE(said.find(line), std::string::npos) << said;
  // Here the place is the instruction after the syscall, 4 bytes on, since the trap has been taken
  // by then. A break is reported at its own address.
  snprintf(line, sizeof line, "[pc] korg: interrupt handler %08x stopped (runaway at %08x)\n",
           m.symbols.at("trapping"), m.symbols.at("trapping") + 4);
  EXPECT_NE(said.find(line), std::string::npos) << said;
  // The line is cut before the address because the loop may be stopped at either of its two
  // instructions.
  snprintf(line, sizeof line, "[pc] korg: interrupt handler %08x stopped (runaway at ", m.symbols.at("endless"));
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(next_event(64), 64) << "each returned v0 0: no alarm left";
}

TEST_F(Korg, HostCallsNestThreeDeepEachOnItsOwnStack) {
  // The handler is registered for transfers and starts a transfer itself, so it calls itself
  // through the host. It notes its stack before it goes deeper, so the notes list the levels from
  // the outside in, and the fourth call finds no level left.
  const KorgModule m = module(R"(
        move  a0, zero
        li    a1, handler
        jal   libsd_26
        addiu a2, zero, 0x77
        move  a0, zero
        addiu a1, zero, 2           # mode 2: nothing copied
        move  a2, zero
        move  a3, zero
        jal   libsd_17
        sw    zero, 16(sp)
        jal   note
        move  a0, v0
        jal   thbase_24
        nop
handler: addiu sp, sp, -32
        sw    ra, 28(sp)
        jal   note
        addiu a0, sp, 32            # the stack it was given
        move  a0, zero
        addiu a1, zero, 2
        move  a2, zero
        move  a3, zero
        jal   libsd_17              # runs the handler again
        sw    zero, 16(sp)
        lw    ra, 28(sp)
        jr    ra
        addiu sp, sp, 32
)");
  ASSERT_EQ(boot(m), 0);
  // The three stacks are 0x400 bytes apart, so a handler that used more than 1024 bytes would run
  // into the next one. The last 0 is the outer transfer's result.
  EXPECT_EQ(notes(m), (std::vector<s32>{0x1FE0, 0x1BE0, 0x17E0, 0})) << "a fourth level returns at once";
}

// ---- Calls that are not answered ------------------------------------------------

TEST_F(Korg, ACallNobodyServesLogsEachSilentSecondAndGivesUp) {
  // The server is known to the host, but the thread that should serve its queue sleeps. The call
  // therefore can't be refused at once as unknown and has to end by running out of patience.
  const KorgModule m = module(register_server("nothing") + R"(
        jal   thbase_24             # never serves
        nop
nothing: jr   ra
        nop
)");
  ASSERT_EQ(boot(m), 0);
  korg_rpc_patience_for_tests(2);
  zt::StderrCapture err;
  EXPECT_EQ(korgEvagInit(1, 2), -1);
  const std::string said = err.take();
  // One report for each of the two silent seconds allowed, then the line that gives up. The
  // reports list threads and servers, which is what is needed to see who should have answered.
  EXPECT_EQ(zt::occurrences(said, "[pc] korg: rpc 90000300/00 waits for the IOP:\n"), 2u) << said;
  EXPECT_NE(said.find("[pc] korg:   thread 1 state 3 prio 120 pc "), std::string::npos) << said;
  char line[64];
  snprintf(line, sizeof line, "[pc] korg:   server 90000300 queue %08x\n", m.symbols.at("queue"));
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_NE(said.find("[pc] korg: rpc 90000300/00 gave up after 2 silent seconds\n"), std::string::npos) << said;
  // A call given up must be taken out of the pending ones, or its place would stay in use.
  EXPECT_EQ(korg_pending_calls_for_tests(), 0);
}

TEST_F(Korg, AReplyAfterItsCallerGaveUpIsWrittenNowhere) {
  // The first call blocks on a semaphore that the alarm signals only after 100 samples. Nobody
  // steps the time during the call, so the caller is certain to give up first; later calls find
  // `count` raised and answer at once.
  const KorgModule m = module(make_sema(0, 1, "semid") + set_alarm(100 * 768, "kick", 0) + register_server("late") + R"(
        li    a0, queue
        jal   sifcmd_22
        nop
late:   addiu sp, sp, -32
        sw    ra, 28(sp)
        li    t0, count
        lw    t1, 0(t0)
        addiu t2, t1, 1
        bne   t1, zero, quick       # only the first call waits
        sw    t2, 0(t0)
        li    t0, semid
        lw    a0, 0(t0)
        jal   thsemap_8
        nop
quick:  li    t0, 0xDEADBEEF
        li    v0, answer
        sw    t0, 0(v0)
        lw    ra, 28(sp)
        jr    ra
        addiu sp, sp, 32
kick:   addiu sp, sp, -16
        sw    ra, 12(sp)
        li    t0, semid
        lw    a0, 0(t0)
        jal   thsemap_6
        nop
)" + HANDLER_END);
  ASSERT_EQ(boot(m), 0);
  korg_rpc_patience_for_tests(1);
  const u32 words[2] = {1, 2};
  // The reply area is filled with a pattern because a late answer would show up as a change to it.
  std::vector<u32> reply(4, 0x11111111);
  zt::StderrCapture err;
  EXPECT_EQ(korg_rpc_for_tests(0x90000300, 0, words, 8, reply.data(), 16), -1);
  err.take();
  EXPECT_EQ(korg_pending_calls_for_tests(), 0);
  EXPECT_EQ(korg_thread_for_tests(1).state, 4u) << "still serving, waiting on its semaphore";
  // The thread still holds the call's number although the caller has left. The host has to
  // recognise, when the function returns, that this number no longer has anyone waiting.
  EXPECT_EQ(korg_thread_for_tests(1).rpc, 1u);

  step(100);  // the alarm lets the server return
  // By the time a late answer comes, the caller's buffer may be gone, so the answer is dropped and
  // the server goes back to waiting for the next call (state 6).
  EXPECT_EQ(reply, std::vector<u32>(4, 0x11111111)) << "nothing written after the caller left";
  EXPECT_EQ(korg_thread_for_tests(1).state, 6u) << "serving again";
  EXPECT_EQ(korg_thread_for_tests(1).rpc, 0u);

  // A second call on the same server succeeds, so the one given up has left neither the queue nor
  // the thread stuck.
  EXPECT_EQ(korg_rpc_for_tests(0x90000300, 0, words, 8, reply.data(), 16), 0);
  EXPECT_EQ(reply[0], 0xDEADBEEFu);
  // The whole 16 bytes asked for are copied, though the function wrote only the first word of its
  // answer.
  EXPECT_EQ(reply[1], 0u) << "the module's answer area, zeroed";
}

}  // namespace
