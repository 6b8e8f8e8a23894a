// The game thread's floating-point traps: console results for overflow,
// division by zero and invalid operations, one IEEE single step for what
// cannot be emulated, and unaligned 16-byte moves completed in place.
#include "platform/core/fpu.h"
#include "platform/core/thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

#include "platform/core/env.h"
#include "platform/core/fpu_internal.h"

// Turns certain CPU faults into a resumed program by editing the saved signal frame. pc_fpu_init
// records the calling thread and the previous handlers, then loads an MXCSR with three traps
// unmasked. On such a trap fpe_handler has the instruction decoded and emulated and moves EIP past
// it; what cannot be emulated reruns masked for one step, after which trap_handler unmasks the
// traps again. segv_handler completes misaligned moves itself, and signals that fit none of these
// cases go to the handlers found at installation.
extern "C" char __executable_start[];
extern "C" char etext[];

namespace pc_fpu {

long game_tid;
struct sigaction old_segv, old_fpe, old_trap;
volatile bool step_pending;
unsigned long fpu_traps, fpu_steps, fpu_unaligned;
bool fpu_log;
u32 logged[kMaxLogged];
int nlogged;
const u8 *code_lo = (const u8 *)__executable_start;
const u8 *code_hi = (const u8 *)etext;

namespace {

long current_tid() { return (long)syscall(SYS_gettid); }

// Tested before decode, which reads the instruction bytes at this address. The upper bound is
// exclusive, and code in a shared library lies outside the range.
bool in_code(u32 addr) {
  const u8 *p = (const u8 *)(uintptr_t)addr;
  return p >= code_lo && p < code_hi;
}

pc_fpstate32 *sse_state(ucontext_t *uc) {
  pc_fpstate32 *fp = (pc_fpstate32 *)uc->uc_mcontext.fpregs;
  return fp && fp->magic == 0 ? fp : nullptr;
}

void pass_on(const struct sigaction &old, int sig, siginfo_t *info, void *context) {
  if (old.sa_flags & SA_SIGINFO) {
    if (old.sa_sigaction) old.sa_sigaction(sig, info, context);
    return;
  }
  if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
    old.sa_handler(sig);
    return;
  }
  // An ignored signal ends here too, since returning to a faulting instruction would only fault
  // again. The signal stays blocked until the handler returns, so the raised one waits until then
  // and meets the default action.
  struct sigaction dfl;
  memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

void install(int sig, void (*action)(int, siginfo_t *, void *), struct sigaction *old) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = action;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, old);
}

// Small formatting without stdio: this runs inside signal handlers.
struct Line {
  char buf[160];
  size_t n = 0;
  void put(const char *s) {
    while (*s && n < sizeof buf) buf[n++] = *s++;
  }
  void put_num(unsigned long v, unsigned base) {
    char t[24];
    int i = 0;
    // Digits come out lowest first and are copied back in reverse; the do-while makes 0 print as
    // one digit.
    do t[i++] = "0123456789abcdef"[v % base]; while ((v /= base) && i < 23);
    while (i > 0 && n < sizeof buf) buf[n++] = t[--i];
  }
};

}  // namespace

void log_site(u32 addr, const char *what) {
  if (!fpu_log) return;
  for (int i = 0; i < nlogged; ++i)
    if (logged[i] == addr) return;
  if (nlogged < kMaxLogged) logged[nlogged++] = addr;
  Line l;
  l.put("[pc] fpu: ");
  l.put(what);
  l.put(" at ");
  if (addr) l.put("0x");  // as printf's %#x
  l.put_num(addr, 16);
  l.put(" (trap ");
  l.put_num(fpu_traps, 10);
  l.put(")\n");
  size_t off = 0;
  while (off < l.n) {
    ssize_t w = write(2, l.buf + off, l.n - off);
    if (w <= 0) break;
    off += (size_t)w;
  }
}

}  // namespace pc_fpu

using namespace pc_fpu;

PC_SIGNAL_ENTRY void pc_fpu::fpe_handler(int sig, siginfo_t *info, void *context) {
  PcSignalScope scope(context);
  ucontext_t *uc = (ucontext_t *)context;
  pc_fpstate32 *fp = sse_state(uc);
  u32 m = fp ? fp->mxcsr : 0;
  // Looks for an exception flag whose mask bit is clear. With MXCSR 0x9944 the flag is 0x04 and
  // the masks shift down to 0x132, which lacks that bit, so the trap is handled here. An integer
  // division by zero sets no MXCSR flag.
  if (!fp || !(m & MXCSR_FLAGS & ~(m >> MXCSR_MASK_SHIFT))) {
    pass_on(old_fpe, sig, info, context);
    return;
  }
  ++fpu_traps;
  greg_t *g = uc->uc_mcontext.gregs;
  u32 ip = (u32)g[REG_EIP];
  if (current_tid() != game_tid) {
    // Host threads keep IEEE results; mask there for good.
    fp->mxcsr = (m & ~MXCSR_CLEAR_TRAPS) | MXCSR_TRAP_MASKS;
    log_site(ip, "other thread masked");
    return;
  }
  Decoded d;
  if (in_code(ip) && decode((const u8 *)(uintptr_t)ip, g, &d) && emulate(d, g, fp)) {
    // A flag left set would make the test above claim a later SIGFPE that has another cause.
    fp->mxcsr &= ~MXCSR_FLAGS;
    g[REG_EIP] = (greg_t)(ip + d.len);
    log_site(ip, "PS2 result");
    return;
  }
  // Run it once more with the traps masked; trap_handler unmasks them after.
  ++fpu_steps;
  // EIP is left alone, so the same instruction runs again, now without trapping, and TF raises
  // SIGTRAP right after it.
  fp->mxcsr = (m & ~MXCSR_CLEAR_TRAPS) | MXCSR_TRAP_MASKS;
  g[REG_EFL] |= EFLAGS_TF;
  step_pending = true;
  log_site(ip, "IEEE single step");
}

PC_SIGNAL_ENTRY void pc_fpu::trap_handler(int sig, siginfo_t *info, void *context) {
  PcSignalScope scope(context);
  if (!step_pending || current_tid() != game_tid) {
    pass_on(old_trap, sig, info, context);
    return;
  }
  ucontext_t *uc = (ucontext_t *)context;
  step_pending = false;
  uc->uc_mcontext.gregs[REG_EFL] &= ~(greg_t)EFLAGS_TF;
  if (pc_fpstate32 *fp = sse_state(uc)) fp->mxcsr &= ~MXCSR_CLEAR_TRAPS;
}

PC_SIGNAL_ENTRY void pc_fpu::segv_handler(int sig, siginfo_t *info, void *context) {
  PcSignalScope scope(context);
  ucontext_t *uc = (ucontext_t *)context;
  pc_fpstate32 *fp = sse_state(uc);
  greg_t *g = uc->uc_mcontext.gregs;
  u32 ip = (u32)g[REG_EIP];
  Decoded d;
  // A misaligned SSE operand raises a general-protection fault, which carries no data address, so
  // the address comes from decode. Addresses in the first page are left to the old handler.
  if (info && info->si_code == PC_SI_KERNEL && fp && in_code(ip) && decode((const u8 *)(uintptr_t)ip, g, &d) &&
      d.mem && (d.ea & 15) && d.ea > 4095) {
    bool movap = (d.op == 0x28 || d.op == 0x29) && (d.prefix == 0 || d.prefix == 0x66);  // MOVAPS, MOVAPD
    bool movdqa = (d.op == 0x6F || d.op == 0x7F) && d.prefix == 0x66;
    if (movap || movdqa) {
      void *mem = (void *)(uintptr_t)d.ea;
      if (d.op == 0x28 || d.op == 0x6F)
        memcpy(fp->xmm[d.reg], mem, 16);
      else
        memcpy(mem, fp->xmm[d.reg], 16);
      g[REG_EIP] = (greg_t)(ip + d.len);
      ++fpu_unaligned;
      log_site(ip, "unaligned 16-byte move");
      return;
    }
  }
  pass_on(old_segv, sig, info, context);
}

extern "C" void pc_fpu_init(void) {
  bool ieee = pc_env_flag("ZORV_PC_IEEE");
  fpu_log = pc_env_flag("ZORV_PC_FPE_LOG");
  game_tid = current_tid();
  install(SIGSEGV, segv_handler, &old_segv);
  if (ieee) return;
  install(SIGFPE, fpe_handler, &old_fpe);
  install(SIGTRAP, trap_handler, &old_trap);
  // Loaded last, so that the handlers are in place before the first trap. Threads started from
  // this one inherit the value, which is how fpe_handler can meet other threads.
  u32 csr = MXCSR_GAME;
  asm volatile("ldmxcsr %0" : : "m"(csr));
}

extern "C" unsigned long pc_fpu_trap_count(void) { return fpu_traps; }
