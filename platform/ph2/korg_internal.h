// What the sound-module host's two files share: its state (guarded by the
// module lock, which every entry here assumes held), the library services
// of korg_services.cpp and the host calls of korg_host.cpp.
#pragma once
#include "platform/console/types.h"
#include "platform/ph2/r3000.h"

namespace korg {

constexpr u32 IOP_MASK = R3K_RAM_SIZE - 1;
constexpr u32 MODULE_BASE = 0x100000;
constexpr u32 HEAP_LIMIT = 0x1F0000;
// Return addresses: a host call's end and a thread's return from its entry,
// each a trap word the host writes there.
constexpr u32 HOST_RETURN = 0x1000;
constexpr u32 THREAD_RETURN = 0x1008;
constexpr u32 TRAP_HOST_RETURN = 0xFFFFF;
constexpr u32 TRAP_THREAD_END = 0xFFFFE;
constexpr u32 TRAP_STUB0 = 256;  // stub row i traps with 256 + i

constexpr s32 MAX_STUBS = 96;
constexpr s32 THREADS = 16;  // slot 0 unused
constexpr s32 MAX_SERVERS = 4;
constexpr s32 ALARMS = 8;
constexpr s32 SEMAS = 32;  // ids 1-31

// 36.864 MHz: 768 cycles a 48 kHz sample.
constexpr u64 CYCLES_PER_SAMPLE = 768;
constexpr u64 CYCLES_PER_MS = 36864;

// The console's results for the module.
constexpr u32 KE_SEMA_ZERO = (u32)-419;
constexpr u32 KE_NO_THREAD = (u32)-400;

// Register numbers of the module's calling convention.
enum Reg : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, SP = 29, RA = 31 };

enum ThreadState : u32 { FREE, DORMANT, READY, SLEEPING, WAIT_SEMA, DELAYED, SERVING };
enum RpcState : u32 { RPC_IDLE, RPC_BUSY, RPC_RETURNED };

struct PendingCall;

struct Thread {
  u32 state;
  u32 prio;
  u32 wakeups;
  u32 sema;
  u32 entry;
  u32 stack;
  u32 stack_size;
  u64 wake;
  r3k_regs regs;
  u32 rpc;
  r3k_regs saved;  // the register file while serving a call
  u32 queue;
  PendingCall *call;  // the call being served; null once its caller gave up
};

struct Stub {
  char name[9];
  u16 number;
  s8 library;  // index into the served libraries, -1 for one not served
};

struct Server {
  u32 id, func, buf, queue;
};

// Lives on the calling thread's stack while it waits.
struct PendingCall {
  u32 server, function;
  const void *send;
  u32 send_size;
  void *reply;
  u32 reply_size;
  s32 slot;  // serving slot, 0 while undelivered
  bool done;
  PendingCall *next;
};

struct Alarm {
  bool active;
  u64 due;
  u32 handler, arg;
};

struct Sema {
  bool used;
  s32 count, max;
};

struct TransHandler {
  u32 handler, arg;
};

// Host memory the module may pull from during a load from main memory.
struct EeSource {
  const u8 *at;
  u32 left;
};

struct Host {
  u32 heap;
  Stub stubs[MAX_STUBS];
  s32 nstubs;
  Thread th[THREADS];
  s32 cur = -1;  // slot on the interpreter, -1 between runs
  Server servers[MAX_SERVERS];
  s32 nservers;
  PendingCall *calls;  // newest first
  Alarm alarms[ALARMS];
  Sema sem[SEMAS];
  u64 now;
  TransHandler trans_handler[2];
  EeSource ee_read_src;
  u32 ee_server_cd;
  bool ee_client_bound;
  bool booted, boot_failed, logging, work_kicked;
  s32 host_depth;
};

extern Host host;

// Module addresses reach IOP memory modulo its size; a span starting at
// `addr` is clipped at the end of IOP memory.
inline u32 iop_addr(u32 addr) { return addr & IOP_MASK; }
inline u8 *iop_ptr(u32 addr) { return r3k_ram + iop_addr(addr); }
inline u32 iop_clip(u32 addr, u32 size) {
  const u32 room = R3K_RAM_SIZE - iop_addr(addr);
  return size < room ? size : room;
}
inline u32 iop_lw(u32 addr) { return r3k_lw(iop_addr(addr)); }
inline u32 iop_lh(u32 addr) { return r3k_lh(iop_addr(addr)); }
inline void iop_sw(u32 addr, u32 value) { r3k_sw(iop_addr(addr), value); }

// The library a stub imports, by name: its index, -1 when not served.
s8 library_index(const char *name);
// Serves stub row `row` on `regs` (v0 cleared first).
void stub_call(r3k_regs *regs, s32 row, bool in_handler);
void serve(s32 library, u16 number, r3k_regs *regs, bool in_handler);
// The module's printf: the format at a0, arguments from a1 on; at most 511
// characters (and the terminator) in `out`.
void iop_format(const r3k_regs *regs, char out[512]);

// 0 when the heap has no room.
u32 heap_alloc(u32 size);
// Runs a module callback to its end outside the scheduler; its v0.
u32 host_call(u32 function, u32 a0, u32 a1);
// A waiting thread becomes ready with v0 = `v0`.
void make_ready(s32 slot, u32 v0);

}  // namespace korg
