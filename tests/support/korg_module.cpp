/*
 * Builds sound modules from MIPS assembly: import tables first, the assembled code behind them,
 * and zeroed buffers after that, all wrapped as an ELF file by irx_write. The built-in program
 * registers two RPC servers on one queue, one that sums the words it is sent and one that records
 * a batch's size. A second variant also keys a noise voice before it starts serving. Both are
 * built once per process, and their bytes are put on a game disc under the name KORGIVAG.IRX.
 */
#include "support/korg_module.h"

#include "support/irx_module.h"
#include "support/r3k_asm.h"

namespace zt {
namespace {

// Rounds up to a multiple of 16: 16 stays 16 and 17 becomes 32.
u32 align16(u32 v) { return (v + 15) & ~15u; }

// Kept apart so that VOICE_ON can go between it and SUM_BODY. The label and the stack frame must
// come before any call, and SUM_BODY stores a seventh argument at 24(sp) in this frame.
const char SUM_START[] = "start:  addiu sp, sp, -32\n";

// Keys core 1's voice 0 as a noise voice at full volume, mixed dry.
const char VOICE_ON[] = R"(
        li    a0, 0x0001            # VOLL
        li    a1, 0x3fff
        jal   libsd_5
        nop
        li    a0, 0x0101            # VOLR
        li    a1, 0x3fff
        jal   libsd_5
        nop
        li    a0, 0x0201            # PITCH
        li    a1, 0x1000
        jal   libsd_5
        nop
        li    a0, 0x0301            # ADSR1
        li    a1, 0x00ff
        jal   libsd_5
        nop
        li    a0, 0x0401            # ADSR2
        li    a1, 0x1fc0
        jal   libsd_5
        nop
        li    a0, 0x2041            # SSA
        li    a1, 0x10000
        jal   libsd_9
        nop
        li    a0, 0x0009            # noise clock
        li    a1, 0x30
        jal   libsd_11
        nop
        li    a0, 0x1401            # NON
        li    a1, 1
        jal   libsd_7
        nop
        li    a0, 0x1801            # VMIXL
        li    a1, 1
        jal   libsd_7
        nop
        li    a0, 0x1a01            # VMIXR
        li    a1, 1
        jal   libsd_7
        nop
        li    a0, 0x1501            # KON
        li    a1, 1
        jal   libsd_7
        nop
)";

// The instruction after each jal runs before the callee does, so it can still set an argument. In
// serve_sum, functions 0x35 to 0x37 and 0x3c first pull 4096 bytes through the client; the others
// go straight to the sum. The size is read back from last_call because the pull may overwrite the
// argument registers. The sum covers size / 4 words of rpcbuf and goes to the reply's first word.
// serve_batch keeps the count and size in batch_seen and replies with the count.
const char SUM_BODY[] = R"(
        li    a0, client            # the client the loads pull through
        li    a1, 0x90000302
        jal   sifcmd_15
        move  a2, zero
        li    a0, server0
        li    a1, 0x90000300
        li    a2, serve_sum
        li    a3, rpcbuf
        li    t0, queue
        jal   sifcmd_17
        sw    t0, 24(sp)            # the queue: seventh argument
        li    a0, server1
        li    a1, 0x90000301
        li    a2, serve_batch
        li    a3, batchbuf
        li    t0, queue
        jal   sifcmd_17
        sw    t0, 24(sp)
        li    a0, queue
        jal   sifcmd_22             # serves from here on
        nop
        break

# a0 function, a1 the words, a2 their size
serve_sum:
        addiu sp, sp, -32
        sw    ra, 28(sp)
        li    t0, last_call
        sw    a0, 0(t0)
        sw    a2, 4(t0)
        addiu t1, a0, -0x35
        sltiu t1, t1, 3             # 0x35 to 0x37
        bne   t1, zero, pull
        addiu t1, a0, -0x3c
        bne   t1, zero, sum
        nop
pull:   li    t2, request
        li    t3, 4096
        sw    t3, 0(t2)             # the bytes asked for
        li    a0, client
        move  a1, zero
        move  a2, zero
        move  a3, t2
        li    t3, 4
        sw    t3, 16(sp)            # send size
        li    t3, recv
        sw    t3, 20(sp)            # receive buffer
        li    t3, 4096
        jal   sifcmd_16
        sw    t3, 24(sp)            # receive size
sum:    li    t0, last_call
        lw    t1, 4(t0)
        srl   t1, t1, 2
        li    a1, rpcbuf
        move  v1, zero
more:   beq   t1, zero, done
        nop
        lw    t2, 0(a1)
        addu  v1, v1, t2
        addiu a1, a1, 4
        b     more
        addiu t1, t1, -1
done:   li    v0, reply
        sw    v1, 0(v0)
        lw    ra, 28(sp)
        jr    ra
        addiu sp, sp, 32

# a0 the entry count, a1 the entries, a2 their size
serve_batch:
        li    t0, batch_seen
        sw    a0, 0(t0)
        sw    a2, 4(t0)
        li    v0, batch_reply
        jr    ra
        sw    a0, 0(v0)
)";

}  // namespace

// When passed to korg_module, the order here fixes the stubs' addresses, since the tables are laid
// out in this order ahead of the code.
const std::vector<KorgImport> &korg_served_imports() {
  static const std::vector<KorgImport> imports = {
      {"sifcmd", {14, 15, 16, 17, 19, 22}},
      {"thbase", {4, 5, 6, 7, 14, 20, 24, 25, 26, 33, 35, 36, 37, 38, 39}},
      {"thsemap", {4, 5, 6, 7, 8, 9}},
      {"libsd", {4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 17, 18, 19, 23, 26, 28, 33}},
      {"sysmem", {4, 14}},
      {"stdio", {4}},
      {"sysclib", {12}},
      {"intrman", {17}},
      {"cdvdman", {6}},
      {"ioman", {4}},
  };
  return imports;
}

// The source calls an import as library_number, such as sifcmd_15, and names a buffer by its entry
// in `bss`. Addresses are absolute and no relocation section is written, so the image has to be
// loaded at KORG_MODULE_BASE.
KorgModule korg_module(const std::string &source, const std::vector<std::pair<std::string, u32>> &bss,
                       const std::vector<KorgImport> &imports) {
  std::vector<u32> words;
  std::map<std::string, u32> stubs;
  for (const KorgImport &imp : imports) {
    // A table takes 5 words, 2 per function and 2 to end it. Six functions make 19 words, so the
    // next table lies 76 bytes further on.
    const u32 at = KORG_MODULE_BASE + 4 * (u32)words.size();
    for (size_t i = 0; i < imp.functions.size(); ++i)
      stubs[imp.library + "_" + std::to_string(imp.functions[i])] = at + IRX_IMPORT_STUBS + 8 * (u32)i;
    const std::vector<u32> table = irx_import_table(imp.library, imp.functions);
    words.insert(words.end(), table.begin(), table.end());
  }
  const u32 code_at = KORG_MODULE_BASE + 4 * (u32)words.size();
  u32 bss_bytes = 0;
  // Each pass starts again from the stubs alone, so labels of the first pass do not carry over
  // into the second.
  auto assemble = [&](u32 bss_at, std::map<std::string, u32> *symbols) {
    *symbols = stubs;
    u32 at = bss_at;
    for (const auto &[name, n] : bss) {
      (*symbols)[name] = at;
      // Keeps every buffer on a 16-byte boundary: one of 20 bytes takes 32.
      at += align16(n);
    }
    bss_bytes = at - bss_at;
    return r3k_asm(source, code_at, symbols);
  };
  KorgModule m;
  const std::vector<u32> sized = assemble(code_at, &m.symbols);  // the code's length, for where the buffers go
  // The buffers start right after the code, whose length comes from the first pass. The second
  // pass must give the same length, so a buffer's address must not change how many words the
  // source takes.
  const u32 bss_at = align16(code_at + 4 * (u32)sized.size());
  const std::vector<u32> code = assemble(bss_at, &m.symbols);
  words.insert(words.end(), code.begin(), code.end());

  IrxModule irx;
  // Relative to the image's start. A source without a "start" label makes at() throw.
  irx.entry = m.symbols.at("start") - KORG_MODULE_BASE;
  irx.sections.push_back({.name = ".text", .flags = IRX_ALLOC | IRX_EXEC, .bytes = irx_bytes(words)});
  if (bss_bytes)
    irx.sections.push_back({.name = ".bss",
                            .type = IRX_NOBITS,
                            .flags = IRX_ALLOC | IRX_WRITE,
                            .addr = bss_at - KORG_MODULE_BASE,
                            .size = bss_bytes});
  m.file = irx_write(irx);
  return m;
}

namespace {

// These names are the labels SUM_BODY loads, so a rename has to be made in both places. The sizes
// are in bytes.
const std::vector<std::pair<std::string, u32>> SUM_BUFFERS = {
    {"client", 64},    {"server0", 64},      {"server1", 64}, {"queue", 64},      {"rpcbuf", 256},
    {"request", 16},   {"recv", KORG_PULL_BYTES}, {"reply", 16}, {"last_call", 16}, {"batch_seen", 16},
    {"batch_reply", 176}, {"batchbuf", 16384}};

}  // namespace

// Assembled at the first call; later calls return the same module, which lasts until the process
// ends.
const KorgModule &korg_sum_module(void) {
  static const KorgModule m = korg_module(std::string(SUM_START).append(SUM_BODY), SUM_BUFFERS);
  return m;
}

// VOICE_ON stands before SUM_BODY, so the voice is keyed before either server is registered.
const KorgModule &korg_voice_module(void) {
  static const KorgModule m = korg_module(std::string(SUM_START).append(VOICE_ON).append(SUM_BODY), SUM_BUFFERS);
  return m;
}

// Stores a copy of the bytes, replacing a module already held under this name.
void korg_put_module(GameDisc *disc, const std::vector<u8> &module) {
  disc->module_bytes["KORGIVAG.IRX"] = std::string(module.begin(), module.end());
}

GameDisc game2_disc_with_sound(int disc) {
  GameDisc d = game2_disc(disc);
  korg_put_module(&d, korg_sum_module().file);
  return d;
}

GameDisc game2_disc_with_voice(int disc) {
  GameDisc d = game2_disc(disc);
  korg_put_module(&d, korg_voice_module().file);
  return d;
}

}  // namespace zt
