// The console's IOP libraries as the hosted sound module imports them: the
// sound library on the second SPU2, threads, semaphores and alarms on the
// host's scheduler, remote calls, the disc, memory and print. Everything
// the module passes is a module address or a word: addresses are masked to
// IOP memory and copies clipped at its end.
#include <cstdio>
#include <cstring>

#include "platform/console/log.h"
#include "platform/io/disc.h"
#include "platform/ph2/korg_internal.h"
#include "platform/ph2/spu2b.h"

namespace {

using namespace korg;

// Binding a client to this id is what arms `ee_read`; a bind to another id only stores its word in
// the client.
constexpr u32 SERVER_EE_READ = 0x90000302;
constexpr u32 CLIENT_SERVER_WORD = 36;  // where a bound client keeps its server id
// A command takes 8 bytes, so a wild count from the module ends after one pass over IOP memory
// instead of looping for billions of rounds.
constexpr u32 SD_BATCH_MAX = R3K_RAM_SIZE / 8;  // as many commands as IOP memory holds

// One library call in progress. `regs` is the caller's own register file, so writing `v0()` sets
// the module's result.
struct Call {
  r3k_regs *regs;
  bool in_handler;
  u32 &v0() { return regs->r[V0]; }
  // Only 0 to 3 are register arguments. Later ones go through `stack_arg`, which counts from 5:
  // the fifth is at sp + 16, above the 16 bytes the convention keeps for a0-a3, and the seventh at
  // sp + 24.
  u32 a(u32 i) const { return regs->r[A0 + i]; }
  // The fifth argument and on, from the module's stack.
  u32 stack_arg(u32 n) const { return iop_lw(regs->r[SP] + 16 + 4 * (n - 5)); }
};

void not_emulated(const char *library, u16 number) {
  if (host.logging) pc_log("korg: %s %d not emulated", library, number);
}

// The running thread, or 0 in a handler (which nothing may block).
s32 running(const Call &c) { return c.in_handler || host.cur < 1 ? 0 : host.cur; }

bool thread_slot(u32 id) { return id >= 1 && id < (u32)THREADS; }
// A deleted semaphore's id fails here until creation hands the slot out again.
bool sema_id(u32 id) { return id >= 1 && id < (u32)SEMAS && host.sem[id].used; }

// ---- libsd ------------------------------------------------------------------

void set_effect(const Call &c, bool with_mode) {
  // The mode word at +4 holds the mode in its low byte, and any bit above it turns on the last
  // argument: 0x103 gives mode 3 and true. Without a mode, -1 and false are passed instead.
  const u32 block = c.a(1);
  const u32 mode_word = iop_lw(block + 4);
  spu2b::spu2_set_effect((s32)(c.a(0) & 1), with_mode ? (s32)(mode_word & 0xFF) : -1, (s16)iop_lh(block + 8),
                         (s16)iop_lh(block + 10), iop_lw(block + 12), iop_lw(block + 16),
                         with_mode && (mode_word >> 8) != 0);
}

// The returned word is what `sd_batch` stores for the command; those that only set something give
// 0.
u32 sd_batch_command(u32 command, u16 entry, u32 value) {
  using namespace spu2b;
  switch (command) {
    case 1: spu2_set_param(entry, (u16)value); return 0;
    case 2: spu2_set_switch(entry, value); return 0;
    case 3: spu2_set_addr(entry, value); return 0;
    case 4: spu2_set_core_attr(entry, (u16)value); return 0;
    // The operands swap roles here: `value` is the IOP address and `entry` the data, zero-extended
    // to a word.
    case 5: iop_sw(value, entry); return 0;
    case 17: return spu2_get_param(entry);
    case 18: return spu2_get_switch(entry);
    case 19: return spu2_get_addr(entry);
    case 20: return spu2_get_core_attr(entry);
    default:
      if (host.logging) pc_log("korg: sceSdProcBatch command %u entry %04x value %08x ignored", command, entry, value);
      return 0;
  }
}

void sd_batch(Call &c) {
  const u32 commands = c.a(0), results = c.a(1);
  const u32 count = c.a(2) < SD_BATCH_MAX ? c.a(2) : SD_BATCH_MAX;
  for (u32 i = 0; i < count; ++i) {
    // Layout of a command: halfword number, halfword entry, word value. Results are packed as one
    // word each, so command 3 is read at +24 and answered at +12.
    const u32 at = commands + 8 * i;
    const u32 r = sd_batch_command(iop_lh(at), (u16)iop_lh(at + 2), iop_lw(at + 4));
    if (results) iop_sw(results + 4 * i, r);
  }
  // The count as asked for, not as capped.
  c.v0() = c.a(2);
}

// The copy is finished before the call returns, so the completion handler runs right here, inside
// the call that started the transfer.
void voice_transfer(Call &c) {
  const u32 channel = c.a(0) & 1, mode = c.a(1) & 3, buffer = c.a(2), spu = c.a(3), size = c.stack_arg(5);
  const u32 n = iop_clip(buffer, size);
  // Modes 2 and 3 copy nothing, yet still report the size and reach the handler.
  if (mode == 0) spu2b::spu2_write(spu, iop_ptr(buffer), n);
  if (mode == 1) spu2b::spu2_read(spu, iop_ptr(buffer), n);
  // Must be set before the registers are saved below, or restoring them would lose the result.
  c.v0() = size;
  const TransHandler &h = host.trans_handler[channel];
  if (!h.handler) return;
  // The handler is module code run in the middle of this call; whatever it leaves in this register
  // file is undone afterwards.
  const r3k_regs caller = *c.regs;
  host_call(h.handler, channel, h.arg);
  *c.regs = caller;
}

void libsd(Call &c, u16 number) {
  using namespace spu2b;
  const u16 entry = (u16)c.a(0);
  switch (number) {
    case 4: spu2_init(); break;
    case 5: spu2_set_param(entry, (u16)c.a(1)); break;
    case 6: c.v0() = spu2_get_param(entry); break;
    case 7: spu2_set_switch(entry, c.a(1)); break;
    case 8: c.v0() = spu2_get_switch(entry); break;
    case 9: spu2_set_addr(entry, c.a(1)); break;
    case 10: c.v0() = spu2_get_addr(entry); break;
    case 11: spu2_set_core_attr(entry, (u16)c.a(1)); break;
    case 12: c.v0() = spu2_get_core_attr(entry); break;
    case 15: sd_batch(c); break;
    case 17: voice_transfer(c); break;
    case 19: c.v0() = 1; break;  // every transfer is over at once
    // Accepted without effect; the caller sees the 0 that `stub_call` put in v0.
    case 18:
    case 20:
    case 24: break;
    case 23: set_effect(c, true); break;
    case 33: set_effect(c, false); break;
    case 26: {
      TransHandler &h = host.trans_handler[c.a(0) & 1];
      // The old handler is the result, so it has to be read before the slot is overwritten.
      // Registering 0 turns the callback off, as `voice_transfer` tests for it.
      c.v0() = h.handler;
      h = {c.a(1), c.a(2)};
      break;
    }
    case 28: c.v0() = host.trans_handler[c.a(0) & 1].arg; break;
    default: not_emulated("libsd", number);
  }
}

// ---- thbase -----------------------------------------------------------------

u64 us_to_cycles(u32 us) { return (u64)us * CYCLES_PER_MS / 1000; }

// The thread's id is its slot number, the lowest free one from 1 up, so 0 stays available to mean
// no thread.
void create_thread(Call &c) {
  const u32 param = c.a(0);
  for (s32 i = 1; i < THREADS; ++i) {
    Thread &t = host.th[i];
    if (t.state != FREE) continue;
    // Clears everything a former thread left in the slot, such as its wakeups and semaphore.
    t = Thread{};
    t.state = DORMANT;
    t.entry = iop_lw(param + 8);
    t.stack_size = iop_lw(param + 12);
    t.prio = iop_lw(param + 16);
    t.stack = heap_alloc(t.stack_size);
    c.v0() = (u32)i;
    return;
  }
  c.v0() = KE_NO_THREAD;
}

// Only a dormant thread can start. It is just marked ready here and the caller runs on; success
// leaves v0 at 0.
void start_thread(Call &c) {
  const u32 id = c.a(0);
  if (!thread_slot(id) || host.th[id].state != DORMANT) {
    c.v0() = (u32)-1;
    return;
  }
  Thread &t = host.th[id];
  t.regs = r3k_regs{};
  t.regs.pc = t.entry;
  // The interpreter keeps the next pc apart from the pc, as branch delay slots need, so both have
  // to be set.
  t.regs.npc = t.entry + 4;
  t.regs.r[RA] = THREAD_RETURN;
  t.regs.r[A0] = c.a(1);
  // The stack grows down from its end, less the 16 bytes a callee may use to store a0-a3: a stack
  // at 0x110000 of 0x800 bytes starts at 0x1107F0.
  t.regs.r[SP] = t.stack + t.stack_size - 16;
  t.wakeups = 0;
  t.rpc = RPC_IDLE;
  t.call = nullptr;
  t.state = READY;
}

// A wakeup for a thread that isn't asleep is counted, and its next sleep uses one up and returns
// at once. `start_thread` resets the count.
void wake_up(u32 id) {
  if (!thread_slot(id)) return;
  Thread &t = host.th[id];
  if (t.state == SLEEPING)
    make_ready((s32)id, 0);
  else if (t.state != FREE)
    ++t.wakeups;
}

void set_alarm(Call &c) {
  const u32 at = c.a(0);
  const u64 count = iop_lw(at) | (u64)iop_lw(at + 4) << 32;
  for (Alarm &a : host.alarms) {
    if (a.active) continue;
    // A count of 0 becomes 1 so that the alarm is due after the present cycle: at cycle 1000 it
    // falls due at 1001.
    a = {true, host.now + (count ? count : 1), c.a(1), c.a(2)};
    return;
  }
  c.v0() = (u32)-1;
}

void thbase(Call &c, u16 number) {
  // 0 in a handler, which makes the sleep and delay cases below do nothing there.
  const s32 me = running(c);
  switch (number) {
    case 4: create_thread(c); break;
    case 5:
      if (thread_slot(c.a(0)) && host.th[c.a(0)].state == DORMANT) host.th[c.a(0)].state = FREE;
      break;
    case 6:
    case 7: start_thread(c); break;
    case 14: {
      // Id 0 means the running thread. Between runs `host.cur` is -1, which turns into a huge
      // unsigned number and fails `thread_slot`.
      const u32 id = c.a(0) ? c.a(0) : (u32)host.cur;
      if (thread_slot(id) && host.th[id].state != FREE) host.th[id].prio = c.a(1);
      break;
    }
    case 20: c.v0() = host.cur > 0 ? (u32)host.cur : 0; break;
    case 24:
      if (!me) break;
      if (host.th[me].wakeups > 0)
        --host.th[me].wakeups;
      else
        host.th[me].state = SLEEPING;
      break;
    case 25:
    case 26: wake_up(c.a(0)); break;
    case 33:
      if (!me) break;
      // A deadline on the host's clock, not a duration: 500 us is 18432 cycles from now.
      host.th[me].wake = host.now + us_to_cycles(c.a(0));
      host.th[me].state = DELAYED;
      break;
    case 35:
    case 36: set_alarm(c); break;
    case 37:
    // Alarms are matched by handler and argument together, and every active one that matches is
    // cancelled.
    case 38:
      for (Alarm &a : host.alarms)
        if (a.active && a.handler == c.a(0) && a.arg == c.a(1)) a.active = false;
      break;
    case 39: {
      // Stored low word first, the order in which `set_alarm` reads its count back.
      const u64 cycles = us_to_cycles(c.a(0));
      iop_sw(c.a(1), (u32)cycles);
      iop_sw(c.a(1) + 4, (u32)(cycles >> 32));
      break;
    }
    default: not_emulated("thbase", number);
  }
}

// ---- thsemap ----------------------------------------------------------------

void signal_sema(u32 id) {
  Sema &s = host.sem[id];
  // At the maximum a further signal is dropped.
  if (s.count < s.max) ++s.count;
  while (s.count > 0) {
    s32 best = -1;
    for (s32 i = 1; i < THREADS; ++i) {
      const Thread &t = host.th[i];
      // The lowest `prio` number wins and, the comparison being strict, the lowest slot among
      // equals. With slot 2 at 40 and slot 5 at 30 waiting, one signal readies slot 5 and slot 2
      // waits on.
      if (t.state == WAIT_SEMA && t.sema == id && (best < 0 || t.prio < host.th[best].prio)) best = i;
    }
    if (best < 0) break;
    // The unit is taken on the waiter's behalf: it resumes after its wait call with v0 = 0 and
    // doesn't test the count again.
    --s.count;
    make_ready(best, 0);
  }
}

void thsemap(Call &c, u16 number) {
  const u32 id = c.a(0);
  switch (number) {
    case 4:
      for (u32 i = 1; i < (u32)SEMAS; ++i) {
        if (host.sem[i].used) continue;
        // For this call `id` is the address of the parameter block, with the initial count at +8
        // and the maximum at +12.
        host.sem[i] = {true, (s32)iop_lw(id + 8), (s32)iop_lw(id + 12)};
        c.v0() = i;
        break;
      }
      break;
    case 5:
      if (sema_id(id)) host.sem[id].used = false;
      break;
    case 6:
    case 7:
      if (sema_id(id)) signal_sema(id);
      break;
    case 8: {
      if (!sema_id(id)) break;
      const s32 me = running(c);
      if (host.sem[id].count > 0) {
        --host.sem[id].count;
      } else if (!me) {
        // A handler can't wait, so it gets the same answer as a failed poll.
        c.v0() = KE_SEMA_ZERO;
      } else {
        // No count is taken yet; `signal_sema` finds the thread by these two fields.
        host.th[me].sema = id;
        host.th[me].state = WAIT_SEMA;
      }
      break;
    }
    case 9:
      if (!sema_id(id)) break;
      if (host.sem[id].count > 0)
        --host.sem[id].count;
      else
        c.v0() = KE_SEMA_ZERO;
      break;
    default: not_emulated("thsemap", number);
  }
}

// ---- sifcmd -----------------------------------------------------------------

// A call on the bound EE-read client while a load runs: the bytes asked
// for, cut at the receive buffer and at the end of the file.
void ee_read(Call &c) {
  EeSource &src = host.ee_read_src;
  // Bind stored the client's address masked, so the comparison masks too. A null source means no
  // load is running.
  if (!host.ee_client_bound || iop_addr(c.a(0)) != host.ee_server_cd || !src.at) return;
  const u32 want = iop_lw(c.a(3));
  const u32 recv = c.stack_arg(6), recv_size = c.stack_arg(7);
  // The smallest limit wins: 4096 asked for, a 2048-byte buffer and 500 bytes left copy 500. The
  // source then moves on, so the next call continues from there.
  u32 n = want < recv_size ? want : recv_size;
  if (n > src.left) n = src.left;
  n = iop_clip(recv, n);
  memcpy(iop_ptr(recv), src.at, n);
  src.at += n;
  src.left -= n;
}

void sifcmd(Call &c, u16 number) {
  switch (number) {
    case 14:
    case 19: break;
    case 15:
      iop_sw(c.a(0) + CLIENT_SERVER_WORD, c.a(1));
      if (c.a(1) == SERVER_EE_READ) {
        // Only the client bound last is remembered.
        host.ee_server_cd = iop_addr(c.a(0));
        host.ee_client_bound = true;
      }
      break;
    case 16: ee_read(c); break;
    case 17:
      if (host.nservers < MAX_SERVERS) host.servers[host.nservers++] = {c.a(1), c.a(2), c.a(3), c.stack_arg(7)};
      break;
    case 22: {
      const s32 me = running(c);
      if (!me) break;
      // The thread gives up the interpreter as the server of this queue.
      host.th[me].queue = c.a(0);
      host.th[me].state = SERVING;
      break;
    }
    default: not_emulated("sifcmd", number);
  }
}

// ---- The rest ---------------------------------------------------------------

void cdvdman(Call &c, u16 number) {
  if (number != 6) return;
  const u32 lsn = c.a(0), sectors = c.a(1), buffer = iop_addr(c.a(2));
  // Computed in 64 bits so that a huge sector count can't wrap around and pass the bounds test
  // below.
  const u64 bytes = (u64)sectors * PC_ISO_SECTOR;
  c.v0() = 1;
  if (buffer + bytes > R3K_RAM_SIZE) {
    pc_log("korg: disc read of %u sectors at %u failed", sectors, lsn);
    return;
  }
  if (pc_iso_read(lsn, sectors, r3k_ram + buffer) < bytes) {
    pc_log("korg: disc read of %u sectors at %u failed", sectors, lsn);
    // The whole span is cleared, including sectors that did arrive, so the module finds zeros and
    // not a partial read.
    memset(r3k_ram + buffer, 0, (size_t)bytes);
  }
}

void print(const Call &c) {
  char text[512];
  iop_format(c.regs, text);
  if (host.logging) pc_log("korgivag: %s", text);
}

void sysmem(Call &c, u16 number) {
  if (number == 4) c.v0() = heap_alloc(c.a(1));
  if (number == 14) print(c);
}

// Whatever the number, a call to this library is taken as a print.
void stdio(Call &c, u16) { print(c); }

void sysclib(Call &c, u16 number) {
  if (number != 12) return;
  const u32 dst = c.a(0), src = c.a(1);
  // Clipped against the destination first and then the source, so the nearer end of memory
  // decides. The spans may overlap, hence `memmove`.
  const u32 n = iop_clip(src, iop_clip(dst, c.a(2)));
  memmove(iop_ptr(dst), iop_ptr(src), n);
  c.v0() = dst;
}

void intrman(Call &c, u16 number) {
  if (number == 17 && c.a(0)) iop_sw(c.a(0), 0);
}

void ioman(Call &c, u16) { c.v0() = (u32)-1; }

struct Library {
  const char *name;
  void (*serve)(Call &c, u16 number);
};

// A row's position is the index kept in `Stub::library`.
const Library libraries[] = {
    {"libsd", libsd},   {"thbase", thbase},   {"thsemap", thsemap}, {"sifcmd", sifcmd}, {"cdvdman", cdvdman},
    {"sysmem", sysmem}, {"stdio", stdio},     {"sysclib", sysclib}, {"intrman", intrman}, {"ioman", ioman},
};
constexpr s32 LIBRARY_COUNT = (s32)(sizeof libraries / sizeof libraries[0]);

// ---- Print ------------------------------------------------------------------

constexpr size_t TEXT_MAX = 511;
// Leaves room in the 16-byte buffer for '%', 12 flag characters, the letter and the terminator.
constexpr size_t CONVERSION_MAX = 12;
const char FLAG_CHARS[] = "-+ #0123456789.l";

// `n` never passes `TEXT_MAX`, which keeps the last byte of the 512 free for the terminator.
struct Text {
  char *out;
  size_t n;
  void add(const char *s, size_t len) {
    if (len > TEXT_MAX - n) len = TEXT_MAX - n;
    memcpy(out + n, s, len);
    n += len;
  }
  bool full() const { return n >= TEXT_MAX; }
};

// A string of the module's, up to its end, the end of IOP memory or what
// the text can still take.
void iop_string(u32 addr, char *out, size_t cap) {
  size_t n = 0;
  for (u32 a = iop_addr(addr); a < R3K_RAM_SIZE && n + 1 < cap && r3k_ram[a]; ++a) out[n++] = (char)r3k_ram[a];
  out[n] = 0;
}

}  // namespace

namespace korg {

s8 library_index(const char *name) {
  for (s32 i = 0; i < LIBRARY_COUNT; ++i)
    if (strncmp(name, libraries[i].name, 8) == 0) return (s8)i;
  return -1;
}

void serve(s32 library, u16 number, r3k_regs *regs, bool in_handler) {
  if (library < 0 || library >= LIBRARY_COUNT) return;
  Call c = {regs, in_handler};
  libraries[library].serve(c, number);
}

void stub_call(r3k_regs *regs, s32 row, bool in_handler) {
  // Many services set no result and rely on this 0 as their success value.
  regs->r[V0] = 0;
  serve(host.stubs[row].library, host.stubs[row].number, regs, in_handler);
}

void iop_format(const r3k_regs *regs, char out[512]) {
  Text t = {out, 0};
  u32 arg = 0;
  auto next = [&]() -> u32 {
    const u32 i = arg++;
    // Arguments 0-2 come from a1-a3; the fourth is at sp + 16, since the format itself takes up
    // a0.
    return i < 3 ? regs->r[A1 + i] : iop_lw(regs->r[SP] + 16 + 4 * (i - 3));
  };
  for (u32 f = iop_addr(regs->r[A0]); f < R3K_RAM_SIZE && r3k_ram[f] && !t.full();) {
    const char ch = (char)r3k_ram[f++];
    if (ch != '%') {
      t.add(&ch, 1);
      continue;
    }
    char conversion[CONVERSION_MAX + 4] = "%";
    size_t cn = 1;
    // `strchr` also matches the terminating 0, so the test for a nonzero byte must come first. 'l'
    // is dropped because the module's long is one 32-bit word, while the host's may be wider.
    for (; f < R3K_RAM_SIZE && r3k_ram[f] && strchr(FLAG_CHARS, r3k_ram[f]); ++f)
      if (r3k_ram[f] != 'l' && cn <= CONVERSION_MAX) conversion[cn++] = (char)r3k_ram[f];
    const char conv = f < R3K_RAM_SIZE ? (char)r3k_ram[f] : 0;
    if (conv) ++f;
    char piece[TEXT_MAX + 1];
    int len = 0;
    switch (conv) {
      case '%': len = snprintf(piece, sizeof piece, "%%"); break;
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'c':
      case 'p': {
        // A module pointer is a 32-bit word, so it prints as hex and not as a host pointer.
        conversion[cn] = conv == 'p' ? 'x' : conv;
        conversion[cn + 1] = 0;
        const u32 w = next();
        if (conv == 'd' || conv == 'i')
          len = snprintf(piece, sizeof piece, conversion, (int)w);
        else if (conv == 'c')
          len = snprintf(piece, sizeof piece, conversion, (int)(u8)w);
        else
          len = snprintf(piece, sizeof piece, conversion, (unsigned)w);
        break;
      }
      case 's': {
        char s[TEXT_MAX + 1];
        iop_string(next(), s, sizeof s);
        conversion[cn] = 's';
        conversion[cn + 1] = 0;
        len = snprintf(piece, sizeof piece, conversion, s);
        break;
      }
      default:  // not a conversion: as it stands
        // Takes no argument, so later conversions stay in step. A format ending after '%' lands
        // here with `conv` 0.
        conversion[cn] = conv;
        conversion[cn + 1] = 0;
        len = snprintf(piece, sizeof piece, "%s", conversion);
    }
    // `snprintf` returns the length it wanted, which may exceed the buffer: "%600d" gives 600, but
    // only 511 characters are there to add. A negative result adds nothing.
    if (len > 0) t.add(piece, (size_t)len < sizeof piece ? (size_t)len : sizeof piece - 1);
  }
  out[t.n] = 0;
}

}  // namespace korg
