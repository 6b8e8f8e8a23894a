// The sound-module host: the module loaded and relocated into IOP memory,
// its threads scheduled on the R3000 interpreter, the game's calls carried
// to its servers and their replies back, its clock and alarms.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/console/env.h"
#include "platform/console/log.h"
#include "platform/core/retail_fill.h"
#include "platform/io/disc.h"
#include "platform/ph2/audio.h"
#include "platform/ph2/korg.h"
#include "platform/ph2/korg_internal.h"
#include "platform/ph2/spu2b.h"

namespace korg {

// The functions below use this without locking, so their entry points, or the audio thread through
// pc_korg_iop_lock, must already hold iop_mutex.
Host host;

}  // namespace korg

namespace {

using namespace korg;

constexpr u32 SERVER_MAIN = 0x90000300;
constexpr u32 SERVER_BATCH = 0x90000301;
constexpr u32 BATCH_REPLY_BYTES = 176;
constexpr s32 BATCH_MAX = 1024;

constexpr u32 RUN_BUDGET = 200000;      // instructions a thread runs before the next pick
// Bounds on one settle: a round ends after this many thread runs, and at most SETTLE_ROUNDS rounds
// follow each other, so a module that never goes idle still gives the lock back.
constexpr u32 PICKS_PER_ROUND = 100000;
constexpr s32 SETTLE_ROUNDS = 1000;
constexpr u32 HOST_CALL_BUDGET = 1000000;
constexpr s32 HOST_CALL_BUDGETS = 50;
constexpr s32 HOST_CALL_DEPTH = 3;
// Nested handler calls start at 0x1FE0, 0x1BE0 and 0x17E0, one for each of the three depths
// allowed.
constexpr u32 HOST_STACK_TOP = 0x1FE0;  // host-call stacks, 1 KiB a level below it
constexpr u32 HOST_STACK_STEP = 1024;
constexpr u32 MAIN_PRIO = 120;
constexpr u32 MAIN_STACK = 4096;

// A syscall word is its code shifted left by 6, plus 0x0C: 0xFFFFF << 6 is 0x03FFFFC0, which gives
// 0x03FFFFCC.
constexpr u32 TRAP_WORD_HOST_RETURN = 0x03FFFFCC;  // syscall 0xFFFFF
constexpr u32 TRAP_WORD_THREAD_END = 0x03FFFF8C;   // syscall 0xFFFFE
constexpr u32 STUB_RETURN = 0x03E00008;            // jr ra
constexpr u32 IMPORT_MAGIC = 0x41E00000;

constexpr u32 MODULE_FILE_MAX = R3K_RAM_SIZE;
const char MODULE_PATH[] = "IOP\\KORGIVAG.IRX";

// The module's arguments, each with its terminator.
const char korg_args[] = "korgivag\0vag=256\0key=256\0prg=64\0sbf=128\0seq=64\0ply=16";
// Must equal the number of strings in korg_args, since korgEvagBind walks that many to fill argv.
// Their bytes with terminators are 9+8+8+7+8+7+7 = 54.
constexpr u32 KORG_ARGC = 7;
static_assert(sizeof korg_args == 54);

// iop_mutex covers the host state and IOP memory, batch_mutex the MIDI queue, so queuing a message
// does not wait for the interpreter. The flush lets go of batch_mutex before its remote call takes
// iop_mutex.
struct Locks {
  std::mutex iop_mutex;
  std::condition_variable work_cond;  // wakes the audio thread for work
  std::condition_variable done_cond;  // wakes callers whose call completed
  std::mutex batch_mutex;
  s32 patience = 10;  // silent seconds before a caller gives up
};
Locks locks;

// One queued MIDI message exactly as it is copied to the batch server, so its size and field order
// must not change.
struct BatchEntry {
  u32 zero, a, b, c;
};
static_assert(sizeof(BatchEntry) == 16);

struct Batch {
  BatchEntry entries[BATCH_MAX];
  s32 count;
};
Batch batch;

u16 le16(const u8 *p) { return (u16)(p[0] | p[1] << 8); }

// ---- Loading -------------------------------------------------------------

bool read_host_file(const char *path, std::vector<u8> *out, const char **why) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return *why = strerror(errno), false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (!ok) {
    *why = strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    ok = false, *why = "not a regular file";
  } else if ((u64)st.st_size > MODULE_FILE_MAX) {
    // The size is checked before the buffer is grown, so an oversized file costs no allocation.
    ok = false, *why = "larger than IOP memory";
  }
  if (ok) {
    out->resize((size_t)st.st_size);
    size_t done = 0;
    // read may return less than asked or be interrupted by a signal, so it is repeated until the
    // whole size is in. Reaching the end early is a failure, not a shorter module.
    while (done < out->size()) {
      ssize_t got = read(fd, out->data() + done, out->size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ok = false, *why = got < 0 ? strerror(errno) : "shorter than it said";
        break;
      }
      done += (size_t)got;
    }
  }
  close(fd);
  return ok;
}

// The module's file: ZORV_PC_KORG_IRX when set, else the current disc's.
// Says why when there is none.
bool load_file(std::vector<u8> *out) {
  const char *path = pc_env_text("ZORV_PC_KORG_IRX");
  // A path that is set but unreadable ends the load; the disc's module is not tried in its place.
  if (*path) {
    const char *why = "";
    if (read_host_file(path, out, &why)) return true;
    pc_log("korg: ZORV_PC_KORG_IRX=%s cannot be read (%s); sound effects and sequenced music are off", path, why);
    return false;
  }
  u32 sector = 0, size = 0;
  if (!iso_find(0, MODULE_PATH, &sector, &size, nullptr)) {
    pc_log("korg: IOP\\KORGIVAG.IRX not found on the disc; sound effects and sequenced music are off");
    return false;
  }
  if (size > MODULE_FILE_MAX) {
    pc_log("korg: IOP\\KORGIVAG.IRX is %u bytes, more than IOP memory holds", size);
    pc_log("korg: KORGIVAG.IRX does not load");
    return false;
  }
  // Whole sectors are read, then the buffer is cut back to the file's size. With 2048-byte sectors
  // a 5000-byte file takes (5000 + 2047) / 2048 = 3 of them.
  const u32 sectors = (size + PC_ISO_SECTOR - 1) / PC_ISO_SECTOR;
  out->resize((size_t)sectors * PC_ISO_SECTOR);
  if (pc_iso_read(sector, sectors, out->data()) < size) {
    pc_log("korg: IOP\\KORGIVAG.IRX cannot be read from the disc; sound effects and sequenced music are off");
    return false;
  }
  out->resize(size);
  return true;
}

constexpr u32 EHDR_SIZE = 52;
constexpr u32 SHDR_SIZE = 40;
constexpr u32 REL_SIZE = 8;
constexpr u32 SHT_PROGBITS = 1;
constexpr u32 SHT_NOBITS = 8;
constexpr u32 SHT_REL = 9;
constexpr u32 SHF_ALLOC = 2;
constexpr s32 MAX_PENDING_HI = 64;

enum RelocType : u32 { R_MIPS_32 = 2, R_MIPS_26 = 4, R_MIPS_HI16 = 5, R_MIPS_LO16 = 6 };

struct Section {
  u32 type, flags, addr, offset, size;
};

// Only these sections take room in IOP memory; symbol and relocation tables stay in the file
// image.
bool placed(const Section &s) { return (s.flags & SHF_ALLOC) && (s.type == SHT_PROGBITS || s.type == SHT_NOBITS); }
// A NOBITS section has a size but no bytes in the file, so its offset is not checked.
bool has_file_data(const Section &s) { return s.type != SHT_NOBITS && s.type != 0 && s.size != 0; }
// Half-open ranges that only touch do not overlap: 52..60 against 0..52 fails on 52 < 52. An empty
// range inside another would count, so callers rule out size 0 first. The sums are 64-bit so that
// they cannot wrap.
bool overlap(u64 a, u64 an, u64 b, u64 bn) { return a < b + bn && b < a + an; }

// Every section's bytes inside the file, apart from the header, the section
// table and each other; the placed sections apart in the image.
bool sections_sound(const std::vector<Section> &sec, u64 file_size, u64 shoff, u64 shbytes) {
  for (size_t i = 0; i < sec.size(); ++i) {
    const Section &s = sec[i];
    if (has_file_data(s)) {
      if ((u64)s.offset + s.size > file_size) return pc_log("korg: section %zu lies past the end of the file", i), false;
      if (overlap(s.offset, s.size, 0, EHDR_SIZE) || overlap(s.offset, s.size, shoff, shbytes))
        return pc_log("korg: section %zu overlaps the file's headers", i), false;
    }
    // Comparing only with earlier sections meets each pair once.
    for (size_t j = 0; j < i; ++j) {
      const Section &t = sec[j];
      if (has_file_data(s) && has_file_data(t) && overlap(s.offset, s.size, t.offset, t.size))
        return pc_log("korg: sections %zu and %zu overlap in the file", j, i), false;
      if (placed(s) && placed(t) && s.size && t.size && overlap(s.addr, s.size, t.addr, t.size))
        return pc_log("korg: sections %zu and %zu overlap in the module", j, i), false;
    }
  }
  return true;
}

// Adds the load address to each word the table names. Entries are an offset and an info word whose
// low byte is the type; the symbol index is not used, because the base is the only thing that
// moves. The words are patched in IOP memory, so the sections must already be copied there.
bool relocate(const u8 *img, const Section &rel, u32 image_end) {
  u32 pending[MAX_PENDING_HI];
  s32 npending = 0;
  for (u32 at = rel.offset; at + REL_SIZE <= rel.offset + rel.size; at += REL_SIZE) {
    const u32 offset = pc_rf_le32(img + at), type = pc_rf_le32(img + at + 4) & 0xFF;
    if ((u64)offset + 4 > image_end) return pc_log("korg: relocation at %08x lies outside the module", offset), false;
    const u32 addr = MODULE_BASE + offset;
    const u32 w = r3k_lw(addr);
    switch (type) {
      case R_MIPS_32:
        r3k_sw(addr, w + MODULE_BASE);
        break;
      case R_MIPS_26:
        // A jump's target field counts words, hence the base shifted right by 2. The six opcode
        // bits on top are kept, and the sum is cut to 26 bits so that it cannot spill into them.
        r3k_sw(addr, (w & 0xFC000000u) | ((w + (MODULE_BASE >> 2)) & 0x03FFFFFFu));
        break;
      case R_MIPS_HI16:
        // A high half waits here for the low half that closes its group; several may share one.
        if (npending < MAX_PENDING_HI) pending[npending++] = addr;
        break;
      case R_MIPS_LO16:
        // The base's low half is zero: only the high halves move.
        for (s32 i = 0; i < npending; ++i) {
          const u32 hw = r3k_lw(pending[i]);
          r3k_sw(pending[i], (hw & 0xFFFF0000u) | ((hw + (MODULE_BASE >> 16)) & 0xFFFFu));
        }
        npending = 0;
        r3k_sw(addr, w);
        break;
      default:
        pc_log("korg: unknown relocation type %u", type);
        return false;
    }
  }
  return true;
}

// Each import stub becomes a trap into the host, while rows are left.
void patch_imports(u32 image_end) {
  const u32 end = MODULE_BASE + image_end;
  for (u32 p = MODULE_BASE; p + 8 <= end;) {
    if (r3k_lw(p) != IMPORT_MAGIC || r3k_lw(p + 4) != 0 || p + 20 > end) {
      p += 4;
      continue;
    }
    char name[9] = {};
    memcpy(name, r3k_ram + p + 12, 8);
    u32 q = p + 20;
    for (; q + 8 <= end && r3k_lw(q) == STUB_RETURN; q += 8) {
      // With the rows used up the walk still steps over the stubs, which keep their `jr ra` and so
      // return to the module at once.
      if (host.nstubs >= MAX_STUBS) continue;
      Stub &s = host.stubs[host.nstubs];
      memcpy(s.name, name, sizeof name);
      s.number = (u16)r3k_lw(q + 4);
      s.library = library_index(name);
      // The row number travels in the syscall code: row 3 gives 3 * 64 + 0x400C = 0x40CC, which is
      // syscall 259.
      r3k_sw(q, (u32)host.nstubs * 64 + 0x400C);  // syscall 256 + row
      ++host.nstubs;
    }
    p = q;
  }
}

// The relocated entry, 0 when the image is refused.
u32 load_irx(const u8 *img, u32 size) {
  if (size < EHDR_SIZE || memcmp(img, "\x7F" "ELF", 4) != 0)
    return pc_log("korg: KORGIVAG.IRX is not an ELF module"), 0;
  const u32 shoff = pc_rf_le32(img + 32);
  const u32 shnum = le16(img + 48);
  // Taken in 64 bits, so a large table offset cannot wrap round and pass the size check.
  const u64 shbytes = (u64)shnum * SHDR_SIZE;
  if ((u64)shoff + shbytes > size) return pc_log("korg: KORGIVAG.IRX is cut short"), 0;
  std::vector<Section> sec(shnum);
  for (u32 i = 0; i < shnum; ++i) {
    const u8 *h = img + shoff + i * SHDR_SIZE;
    // The name field at offset 0 is left out; sections are told apart by type and flags alone.
    sec[i] = {pc_rf_le32(h + 4), pc_rf_le32(h + 8), pc_rf_le32(h + 12), pc_rf_le32(h + 16), pc_rf_le32(h + 20)};
  }
  if (!sections_sound(sec, size, shoff, shbytes)) return 0;

  u64 image_end = 0;
  for (const Section &s : sec) {
    if (!placed(s)) continue;
    image_end = std::max<u64>(image_end, (u64)s.addr + s.size);
    const u64 at = (u64)MODULE_BASE + s.addr;
    if (at >= R3K_RAM_SIZE || s.size == 0) continue;  // nothing of it in IOP memory
    // A section that runs past the end of IOP memory is copied only as far as memory goes, and
    // image_end is capped to match below.
    const u64 n = std::min<u64>(s.size, R3K_RAM_SIZE - at);
    if (s.type == SHT_PROGBITS)
      memcpy(r3k_ram + at, img + s.offset, (size_t)n);
    else
      memset(r3k_ram + at, 0, (size_t)n);
  }
  if (image_end > R3K_RAM_SIZE - MODULE_BASE) image_end = R3K_RAM_SIZE - MODULE_BASE;

  for (const Section &s : sec)
    if (s.type == SHT_REL && s.size >= REL_SIZE && !relocate(img, s, (u32)image_end)) return 0;
  patch_imports((u32)image_end);
  host.heap = MODULE_BASE + (u32)image_end;
  return pc_rf_le32(img + 24) + MODULE_BASE;
}

// These words sit at the addresses put in RA for host-made calls and for the boot thread.
// Returning there runs a syscall, which hands control back to the host. Clearing IOP memory wipes
// them, so they are written again after each clear.
void write_trap_words() {
  r3k_sw(HOST_RETURN, TRAP_WORD_HOST_RETURN);
  r3k_sw(THREAD_RETURN, TRAP_WORD_THREAD_END);
}

// ---- Threads --------------------------------------------------------------

// The ready slot with the lowest priority number (ties: the lowest slot).
s32 pick() {
  s32 best = -1;
  for (s32 i = 1; i < THREADS; ++i)
    if (host.th[i].state == READY && (best < 0 || host.th[i].prio < host.th[best].prio)) best = i;
  return best;
}

// Only a strictly lower number takes over: a running thread of priority 40 keeps going beside
// another 40 but yields to a 39.
bool outranked(s32 slot) {
  for (s32 i = 1; i < THREADS; ++i)
    if (i != slot && host.th[i].state == READY && host.th[i].prio < host.th[slot].prio) return true;
  return false;
}

// Puts the thread back where it was waiting for calls. Its state is already SERVING by then, so
// the next call can be delivered to it.
void end_serving(Thread &t) {
  t.regs = t.saved;
  t.rpc = RPC_IDLE;
  t.call = nullptr;
}

// Runs `slot` once; whether it is to go on without a new pick.
bool run_once(s32 slot) {
  Thread &t = host.th[slot];
  u32 code = 0;
  const s32 r = r3k_run(&t.regs, RUN_BUDGET, &code);
  // The budget ran out: the thread stays ready and competes in the next pick.
  if (r == R3K_DONE) return false;
  if (r == R3K_SYSCALL) {
    if (code >= TRAP_STUB0 && code - TRAP_STUB0 < (u32)host.nstubs) {
      stub_call(&t.regs, (s32)(code - TRAP_STUB0), false);
      // The trap replaced the stub's `jr ra`, so the return is made here. It is made even when the
      // call put the thread to sleep, so that it later wakes just after the call.
      t.regs.pc = t.regs.r[RA];
      t.regs.npc = t.regs.pc + 4;
      return t.state == READY && !outranked(slot);
    }
    if (code == TRAP_THREAD_END) {
      t.state = DORMANT;
      return false;
    }
    // The host-return trap counts only while a call is being served; reached in any other way, it
    // falls through to the fault below.
    if (code == TRAP_HOST_RETURN && t.rpc == RPC_BUSY) {
      t.state = SERVING;
      t.rpc = RPC_RETURNED;
      if (!t.call) end_serving(t);  // its caller gave up: the reply goes nowhere
      return false;
    }
  }
  // After a syscall the pc has already moved on, so 4 is taken off to log the trapping
  // instruction.
  const u32 at = r == R3K_SYSCALL ? t.regs.pc - 4 : t.regs.pc;
  pc_log("korg: IOP thread %d faulted at %08x (op %08x); stopped", slot, at, code);
  t.state = DORMANT;
  return false;
}

// Runs ready threads, best priority first, until none is left. While run_once returns true the
// same slot goes on without a new pick. host.cur names the running thread and is -1 outside this
// loop.
void run_phase() {
  s32 slot = -1;
  for (u32 picks = 0;;) {
    if (slot < 0) slot = pick();
    if (slot < 0) break;
    // Runs that go on without a pick count too, so a thread that calls the
    // host in a loop cannot hold the round for ever.
    if (++picks >= PICKS_PER_ROUND) {
      pc_log("korg: IOP threads do not settle; thread %d at %08x", slot, host.th[slot].regs.pc);
      break;
    }
    host.cur = slot;
    if (!run_once(slot)) slot = -1;
  }
  host.cur = -1;
}

Server *find_server(u32 id) {
  for (s32 i = 0; i < host.nservers; ++i)
    if (host.servers[i].id == id) return &host.servers[i];
  return nullptr;
}

// Turns a waiting server thread into a running call: A0 is the function number, A1 the server's
// buffer and A2 the byte count. The registers are saved first, because end_serving must bring back
// the state before the call. Returning to HOST_RETURN is what run_once sees as the end of the
// call.
void deliver(PendingCall *c, const Server &s, s32 slot) {
  Thread &t = host.th[slot];
  t.rpc = RPC_BUSY;
  t.saved = t.regs;
  t.call = c;
  if (c->send && c->send_size) memcpy(iop_ptr(s.buf), c->send, iop_clip(s.buf, c->send_size));
  t.regs.r[A0] = c->function;
  t.regs.r[A1] = s.buf;
  t.regs.r[A2] = c->send_size;
  // The handler's frame starts 64 bytes below the waiting thread's, whose stack contents are still
  // needed afterwards.
  t.regs.r[SP] = t.saved.r[SP] - 64;
  t.regs.r[RA] = HOST_RETURN;
  t.regs.pc = s.func;
  t.regs.npc = s.func + 4;
  t.state = READY;
  c->slot = slot;
}

void complete(PendingCall *c) {
  Thread &t = host.th[c->slot];
  // The handler returns the address of its reply in V0, 0 for none. It is read before end_serving,
  // which overwrites the registers.
  const u32 from = t.regs.r[V0];
  if (c->reply && c->reply_size && from) memcpy(c->reply, iop_ptr(from), iop_clip(from, c->reply_size));
  end_serving(t);
  c->done = true;
}

// Delivers what can be delivered and completes what has returned; whether
// anything moved.
bool call_phase() {
  bool moved = false;
  for (PendingCall *c = host.calls; c; c = c->next) {
    if (c->done) continue;
    if (c->slot == 0) {
      const Server *s = find_server(c->server);
      // The server is not registered yet, so the call stays on the list for a later pass.
      if (!s) continue;
      for (s32 i = 1; i < THREADS; ++i) {
        const Thread &t = host.th[i];
        // A server is reached through its queue: the call goes to an idle thread serving that
        // queue, and waits if each of them is busy.
        if (t.state == SERVING && t.queue == s->queue && t.rpc == RPC_IDLE) {
          deliver(c, *s, i);
          moved = true;
          break;
        }
      }
    } else if (host.th[c->slot].rpc == RPC_RETURNED) {
      complete(c);
      moved = true;
    }
  }
  return moved;
}

// Alternates running threads with moving calls until no call moves. For a simple call, round one
// brings the server thread to its wait and delivers, round two runs the handler and completes, and
// round three finds nothing to move.
void settle() {
  for (s32 round = 0; round < SETTLE_ROUNDS; ++round) {
    run_phase();
    if (!call_phase()) break;
  }
  bool any = false;
  // Finished records are unlinked while the lock is still held, because they live in their
  // callers' stack frames and are gone once those callers return.
  for (PendingCall **p = &host.calls; *p;) {
    if ((*p)->done) {
      *p = (*p)->next;
      any = true;
    } else {
      p = &(*p)->next;
    }
  }
  if (any) locks.done_cond.notify_all();
}

// A caller that gives up takes its record off the list; a thread serving
// it is told, so nothing is ever written into the caller's frame.
void abandon(PendingCall *c) {
  for (PendingCall **p = &host.calls; *p; p = &(*p)->next) {
    if (*p == c) {
      *p = c->next;
      break;
    }
  }
  if (c->slot == 0) return;
  Thread &t = host.th[c->slot];
  // The thread has already let go of this call, so there is nothing to detach.
  if (t.call != c) return;
  t.call = nullptr;
  // The handler had already returned, so run_once will not see the trap again and the thread must
  // be freed here. One still running is freed by run_once when it returns.
  if (t.rpc == RPC_RETURNED) end_serving(t);
}

void log_waiting(const PendingCall &c) {
  pc_log("korg: rpc %08x/%02x waits for the IOP:", c.server, c.function);
  for (s32 i = 1; i < THREADS; ++i) {
    const Thread &t = host.th[i];
    if (t.state != FREE)
      pc_log("korg:   thread %d state %u prio %u pc %08x sema %u rpc %u", i, t.state, t.prio, t.regs.pc, t.sema, t.rpc);
  }
  for (s32 i = 0; i < host.nservers; ++i)
    pc_log("korg:   server %08x queue %08x", host.servers[i].id, host.servers[i].queue);
}

// Carries one call to the module and blocks until it completes: 0 when it did, -1 when the module
// is not booted or the caller gave up. The reply buffer is filled before the wake-up. The record
// is on this stack, so it must be off the list on each way out.
s32 rpc(u32 server, u32 function, const void *data, u32 size, void *reply, u32 reply_size) {
  std::unique_lock<std::mutex> lock(locks.iop_mutex);
  if (!host.booted) return -1;
  PendingCall c = {server, function, data, size, reply, reply_size, 0, false, host.calls};
  host.calls = &c;
  // With no audio thread nothing else would run the module; the call is often done before the wait
  // below, which then returns at once.
  if (!pc_ph2_audio_threaded()) settle();
  host.work_kicked = true;
  locks.work_cond.notify_one();
  for (s32 silent = 0; !c.done;) {
    // The wait releases the lock so that the audio thread can work. After a second without
    // completion the caller runs the module itself, and only if that does not help does the second
    // count as silent.
    if (locks.done_cond.wait_for(lock, std::chrono::seconds(1), [&] { return c.done; })) break;
    settle();
    if (c.done) break;
    log_waiting(c);
    if (++silent >= locks.patience) {
      abandon(&c);
      pc_log("korg: rpc %08x/%02x gave up after %d silent seconds", server, function, silent);
      return -1;
    }
  }
  return 0;
}

// Lets the lock go again before returning, since rpc takes the same non-recursive mutex.
bool logging() {
  std::lock_guard<std::mutex> lock(locks.iop_mutex);
  return host.logging;
}

// Sends at most four words and returns the one reply word. `replies` is 0 or 1; with 0 no reply is
// copied and success returns 0. A failed call gives -1, which looks the same as a reply of -1.
s32 call(u32 function, const s32 *words, s32 count, s32 replies) {
  u32 send[4] = {};
  for (s32 i = 0; i < count; ++i) send[i] = (u32)words[i];
  if (logging())
    pc_log("korg: rpc %02x (%d, %d, %d, %d)", function, (s32)send[0], (s32)send[1], (s32)send[2], (s32)send[3]);
  u32 reply[1] = {};
  if (rpc(SERVER_MAIN, function, send, (u32)count * 4, replies ? reply : nullptr, (u32)replies * 4) < 0) return -1;
  return (s32)reply[0];
}

template <typename... Words>
s32 call_words(u32 function, s32 replies, Words... words) {
  // The extra 0 keeps the array from being empty for calls without words; the count leaves it out.
  const s32 w[] = {words..., 0};
  return call(function, w, (s32)sizeof...(words), replies);
}

// A load from main memory: the module may pull the file while the call runs.
s32 ee_load(u32 function, const s32 *words, s32 count, const void *image, u32 size) {
  {
    // The source must be in place before the call starts, as the module may read it from then on.
    // The lock is dropped in between because rpc takes it.
    std::lock_guard<std::mutex> lock(locks.iop_mutex);
    host.ee_read_src = {(const u8 *)image, image ? size : 0};
  }
  const s32 r = call(function, words, count, 1);
  std::lock_guard<std::mutex> lock(locks.iop_mutex);
  // The image belongs to the caller, so the pointer is not kept past the call, whether it
  // succeeded or not.
  host.ee_read_src = {};
  return r;
}

void reset_state() {
  host = Host{};
  batch.count = 0;
}

}  // namespace

namespace korg {

// Moves a mark upward in steps of 256 bytes: 1 byte takes 256, 300 take 512. The block comes back
// zeroed. 0 means no module is loaded or the limit would be passed.
u32 heap_alloc(u32 size) {
  const u64 n = ((u64)size + 255) & ~(u64)255;
  if (host.heap == 0 || (u64)host.heap + n > HEAP_LIMIT) return 0;
  const u32 at = host.heap;
  memset(r3k_ram + at, 0, (size_t)n);
  host.heap += (u32)n;
  return at;
}

// Runs a module function to its end on registers and a stack of its own, leaving the threads'
// registers alone. A handler may reach this again through a library call, hence the depth limit,
// beyond which it returns 0 without running anything. The result is the function's V0.
u32 host_call(u32 function, u32 a0, u32 a1) {
  if (host.host_depth >= HOST_CALL_DEPTH) return 0;
  r3k_regs r = {};
  r.r[A0] = a0;
  r.r[A1] = a1;
  r.r[SP] = HOST_STACK_TOP - HOST_STACK_STEP * (u32)host.host_depth;
  r.r[RA] = HOST_RETURN;
  r.pc = function;
  r.npc = function + 4;
  ++host.host_depth;
  const char *why = nullptr;
  for (s32 budgets = 0;;) {
    u32 code = 0;
    const s32 res = r3k_run(&r, HOST_CALL_BUDGET, &code);
    if (res == R3K_DONE) {
      // Used-up budgets add up over the whole call, and the fiftieth stops it: 50 times 1,000,000
      // instructions.
      if (++budgets >= HOST_CALL_BUDGETS) {
        why = "runaway";
        break;
      }
      continue;
    }
    if (res == R3K_SYSCALL && code == TRAP_HOST_RETURN) break;
    if (res == R3K_SYSCALL && code >= TRAP_STUB0 && code - TRAP_STUB0 < (u32)host.nstubs) {
      // The last argument tells the library code that it runs inside a handler, where there is no
      // thread to put to sleep.
      stub_call(&r, (s32)(code - TRAP_STUB0), true);
      r.pc = r.r[RA];
      r.npc = r.pc + 4;
      continue;
    }
    why = res == R3K_FAULT ? "fault" : "runaway";
    break;
  }
  --host.host_depth;
  if (why) pc_log("korg: interrupt handler %08x stopped (%s at %08x)", function, why, r.pc);
  return r.r[V0];
}

// `v0` becomes the result of the call the thread was blocked in, since its pc already stands at
// that call's return address.
void make_ready(s32 slot, u32 v0) {
  Thread &t = host.th[slot];
  t.state = READY;
  t.regs.r[V0] = v0;
}

}  // namespace korg

// ---- The game's calls -----------------------------------------------------

extern "C" s32 korgEvagBind(void) {
  pc_ph2_audio_start();
  std::lock_guard<std::mutex> lock(locks.iop_mutex);
  if (host.booted) return 0;
  // A failed boot is remembered, so later binds return -1 without reading the file again;
  // korg_reset clears it.
  if (host.boot_failed) return -1;
  host.logging = pc_env_flag("ZORV_PC_KORG_LOG");
  std::vector<u8> image;
  if (!load_file(&image)) {
    host.boot_failed = true;
    return -1;
  }
  memset(r3k_ram, 0, sizeof r3k_ram);
  write_trap_words();
  const u32 entry = load_irx(image.data(), (u32)image.size());
  std::vector<u8>().swap(image);
  // Each allocation depends on the one before, so a zero anywhere reaches `stack` and one test
  // covers a refused image and a full heap.
  const u32 args = entry ? heap_alloc(sizeof korg_args) : 0;
  const u32 argv = args ? heap_alloc(KORG_ARGC * 4) : 0;
  const u32 stack = argv ? heap_alloc(MAIN_STACK) : 0;
  if (!stack) {
    pc_log("korg: KORGIVAG.IRX does not load");
    host.boot_failed = true;
    return -1;
  }
  spu2b::spu2_init();
  memcpy(r3k_ram + args, korg_args, sizeof korg_args);
  // `at` walks the strings in IOP memory while the same offset measures them in korg_args: argv[0]
  // is args, argv[1] args + 9, argv[2] args + 17.
  for (u32 i = 0, at = args; i < KORG_ARGC; ++i, at += (u32)strlen(korg_args + (at - args)) + 1)
    r3k_sw(argv + 4 * i, at);
  Thread &t = host.th[1];
  t.state = READY;
  t.prio = MAIN_PRIO;
  t.entry = entry;
  t.stack = stack;
  t.stack_size = MAIN_STACK;
  // Leaves 16 bytes above the stack pointer, the space the MIPS calling convention lets a function
  // use to store its four register arguments.
  t.regs.r[SP] = stack + MAIN_STACK - 16;
  t.regs.r[A0] = KORG_ARGC;
  t.regs.r[A1] = argv;
  t.regs.r[RA] = THREAD_RETURN;
  t.regs.pc = entry;
  t.regs.npc = entry + 4;
  host.booted = true;
  // Runs the module's entry until nothing is ready, so its start-up has gone as far as it can
  // before the game's first call.
  settle();
  pc_log("korg: KORGIVAG.IRX running on the IOP interpreter (%d imports, %u KiB used)", host.nstubs,
         (host.heap - MODULE_BASE) / 1024);
  return 0;
}

extern "C" {
// In these wrappers the first number is the remote function and the second says whether its reply
// word is returned. Those with 0 return 0 on success and -1 on failure.
s32 korgEvagInit(s32 a, s32 b) { return call_words(0x00, 1, a, b); }
s32 korgEvagAllocVagParam(s32 count, s32 b) { return call_words(0x07, 1, count, b); }
s32 korgEvagMidiProc(s32 unit, s32 message, s32 c) { return call_words(0x09, 1, unit, message, c); }
s32 korgEvagInitSpu2(s32 value) { return call_words(0x0A, 1, value); }
s32 korgEvagSetUnitVolume(s32 unit, s32 volume) { return call_words(0x0D, 1, unit, volume); }
s32 korgEvagFreeBank(s32 bank) { return call_words(0x11, 0, bank); }
s32 korgEvagLoadVsfCdSector(s32 bank, s32 sector, s32 layer) { return call_words(0x17, 1, bank, sector, layer); }
s32 korgEvagLoadPrjCdSector(s32 bank, s32 sector, s32 layer) { return call_words(0x19, 1, bank, sector, layer); }
s32 korgEvagAllUnitsSoundOff(void) { return call_words(0x1C, 0); }
s32 korgEvagSetFxType(s32 unit, s32 type) { return call_words(0x1F, 0, unit, type); }
s32 korgEvagSetFxVolume(s32 unit, s32 level) { return call_words(0x20, 0, unit, level); }
s32 korgEvagSetChannelPriority(s32 unit, s32 channel, s32 priority) {
  return call_words(0x24, 1, unit, channel, priority);
}
s32 korgEvagLoadSmfCdSector(s32 sequence, s32 sector, s32 layer) { return call_words(0x28, 1, sequence, sector, layer); }
s32 korgEvagFreeSeq(s32 sequence) { return call_words(0x2A, 1, sequence); }
s32 korgEvagPlaySeq(s32 a, s32 sequence, s32 song, s32 d) { return call_words(0x2B, 1, a, sequence, song, d); }
s32 korgEvagStopSeq(s32 a, s32 song) { return call_words(0x2C, 0, a, song); }
s32 korgEvagStopAllSeq(s32 a) { return call_words(0x2D, 0, a); }
s32 korgEvagInitChannel(s32 a, s32 channel) { return call_words(0x2E, 1, a, channel); }
s32 korgEvagSuspend(s32 a) { return call_words(0x30, 1, a); }
s32 korgEvagLoadVsfFromEe(s32 bank, const void *image, u32 size) { return ee_load(0x35, &bank, 1, image, size); }
s32 korgEvagLoadPrjFromEe(s32 bank, const void *image, u32 size) { return ee_load(0x36, &bank, 1, image, size); }
s32 korgEvagLoadSmfFromEe(s32 sequence, const void *image, u32 size) {
  return ee_load(0x37, &sequence, 1, image, size);
}
s32 korgEvagLoadVsfCdSector2(s32 bank, s32 sector, s32 layer, s32 mode) {
  return call_words(0x39, 1, bank, sector, layer, mode);
}
s32 korgEvagLoadVsfFromEe2(s32 bank, const void *image, s32 callback, u32 size) {
  // The callback travels as the second word; the size is not sent, and only limits what the module
  // may read from the image.
  const s32 words[2] = {bank, callback};
  return ee_load(0x3C, words, 2, image, size);
}
s32 korgEvagPauseSeq(s32 song, s32 paused) { return call_words(0x3D, 1, song, paused); }
s32 korgEvagSetGlobalOutputMode(void) { return call_words(0x40, 1, 0); }
s32 korgEvagSetDmaTransCallback(s32 function) { return call_words(0x42, 1, function); }

s32 korgEvagMidiProcBatchAdd(s32 unit, s32 message, s32 c) {
  std::lock_guard<std::mutex> lock(locks.batch_mutex);
  // A full queue refuses the message and keeps the 1024 already there.
  if (batch.count >= BATCH_MAX) return -1;
  batch.entries[batch.count++] = {0, (u32)unit, (u32)message, (u32)c};
  return 0;
}

// Sends the queue as one call whose function number is the message count: 3 messages make function
// 3 with 48 bytes. The queue is copied and emptied first, so new messages can be added while the
// call runs, and a failed call does not send the old ones again.
s32 korgEvagMidiProcBatchFlush(void) {
  BatchEntry send[BATCH_MAX];
  s32 n = 0;
  {
    std::lock_guard<std::mutex> lock(locks.batch_mutex);
    n = batch.count;
    memcpy(send, batch.entries, sizeof(BatchEntry) * (size_t)n);
    batch.count = 0;
  }
  if (n == 0) return 0;
  u8 reply[BATCH_REPLY_BYTES];
  return rpc(SERVER_BATCH, (u32)n, send, (u32)n * sizeof(BatchEntry), reply, sizeof reply);
}
}

// ---- The audio thread's side ----------------------------------------------

void pc_korg_iop_lock(void) { locks.iop_mutex.lock(); }
void pc_korg_iop_unlock(void) { locks.iop_mutex.unlock(); }

s32 pc_korg_iop_next_event(s32 samples) {
  if (!host.booted || samples <= 0) return samples;
  // Alarms and wake times are kept in IOP cycles, so the sample count is converted before
  // comparing.
  const u64 horizon = host.now + (u64)samples * CYCLES_PER_SAMPLE;
  u64 next = horizon;
  for (const Alarm &a : host.alarms)
    if (a.active && a.due < next) next = a.due;
  for (s32 i = 1; i < THREADS; ++i)
    if (host.th[i].state == DELAYED && host.th[i].wake < next) next = host.th[i].wake;
  if (next >= horizon) return samples;
  // Something already due still yields one sample, so the renderer always moves forward.
  if (next <= host.now) return 1;
  // Rounds up so that the event is due once the samples have passed: two samples and one cycle
  // away gives 3.
  return (s32)((next - host.now + CYCLES_PER_SAMPLE - 1) / CYCLES_PER_SAMPLE);
}

// Work already waiting runs at the old time, before the clock moves. Alarms then fire, delayed
// threads wake, and the last settle runs whatever both made ready.
void pc_korg_iop_step(s32 samples) {
  if (host.booted) {
    settle();
    if (samples > 0) host.now += (u64)samples * CYCLES_PER_SAMPLE;
    for (Alarm &a : host.alarms) {
      if (!a.active || a.due > host.now) continue;
      const u32 again = host_call(a.handler, a.arg, 0);
      if (!a.active) continue;  // the handler cancelled it
      // A nonzero result is the delay to the next firing, counted from the due time and not from
      // now, so late steps add no drift: due at 1000 with 500 returned is next due at 1500, even
      // if the clock reads 1100.
      if (again)
        a.due += again;
      else
        a.active = false;
    }
    for (s32 i = 1; i < THREADS; ++i)
      if (host.th[i].state == DELAYED && host.th[i].wake <= host.now) make_ready(i, 0);
    settle();
  }
  // The settling above has done the work of any kick so far, and the lock held by the caller keeps
  // a new one from slipping in between.
  host.work_kicked = false;
}

void pc_korg_iop_wait_work(u32 microseconds) {
  std::unique_lock<std::mutex> lock(locks.iop_mutex);
  // A kick that came before this wait is still recorded in the flag, so it is not lost. On a
  // timeout without one the module is not run.
  if (!host.work_kicked)
    locks.work_cond.wait_for(lock, std::chrono::microseconds(microseconds), [] { return host.work_kicked; });
  if (host.work_kicked && host.booted) settle();
  host.work_kicked = false;
}

// ---- Tests ----------------------------------------------------------------

void korg_reset(void) {
  std::lock_guard<std::mutex> lock(locks.iop_mutex);
  reset_state();
  memset(r3k_ram, 0, sizeof r3k_ram);
  locks.patience = 10;
}

u32 korg_load_irx_for_tests(const void *image, u32 size) {
  std::lock_guard<std::mutex> lock(locks.iop_mutex);
  reset_state();
  memset(r3k_ram, 0, sizeof r3k_ram);
  write_trap_words();
  return load_irx((const u8 *)image, size);
}

s32 korg_stub_count_for_tests(void) { return host.nstubs; }

bool korg_stub_for_tests(s32 row, char name[9], u16 *number) {
  if (row < 0 || row >= host.nstubs) return false;
  memcpy(name, host.stubs[row].name, 9);
  *number = host.stubs[row].number;
  return true;
}

KorgThreadView korg_thread_for_tests(s32 slot) {
  std::lock_guard<std::mutex> lock(locks.iop_mutex);
  // The slot is wrapped into the table, so an out-of-range number shows some other thread instead
  // of reading past the end.
  const Thread &t = host.th[(u32)slot % THREADS];
  return {t.state, t.prio, t.regs.pc, t.regs.r[V0], t.rpc};
}

u64 korg_now_for_tests(void) { return host.now; }
u32 korg_heap_for_tests(void) { return host.heap; }
u32 korg_heap_alloc_for_tests(u32 size) { return heap_alloc(size); }

s32 korg_batch_for_tests(s32 *units, u32 *messages, s32 max) {
  std::lock_guard<std::mutex> lock(locks.batch_mutex);
  // Copies at most `max` messages but returns the full count, so a caller can tell that its arrays
  // were too short.
  for (s32 i = 0; i < (s32)batch.count && i < max; ++i) units[i] = (s32)batch.entries[i].a, messages[i] = batch.entries[i].b;
  return (s32)batch.count;
}

s32 korg_pending_calls_for_tests(void) {
  std::lock_guard<std::mutex> lock(locks.iop_mutex);
  s32 n = 0;
  for (const PendingCall *c = host.calls; c; c = c->next) ++n;
  return n;
}

void korg_serve_for_tests(const char *library, u16 number, r3k_regs *regs, bool in_handler) {
  std::lock_guard<std::mutex> lock(locks.iop_mutex);
  // Cleared first, so a V0 left over from an earlier call cannot pass for this one's result.
  regs->r[V0] = 0;
  serve(library_index(library), number, regs, in_handler);
}

s32 korg_rpc_for_tests(u32 server, u32 function, const void *data, u32 size, void *reply, u32 reply_size) {
  return rpc(server, function, data, size, reply, reply_size);
}

void korg_rpc_patience_for_tests(s32 seconds) { locks.patience = seconds; }
