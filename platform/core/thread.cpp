#include "platform/core/thread.h"

#include <asm/ldt.h>
#include <signal.h>
#include <ucontext.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/console/types.h"
#include "platform/core/diag.h"

namespace {

// Clears FTZ, DAZ and the three trap masks, then sets the masks.
constexpr u32 kHostKeep = 0xFFFF793Fu;
constexpr u32 kHostMasks = 0x0680u;

// Slots of the signal leave path, and the handlers each may nest.
constexpr int kLeaveSlots = 256;
constexpr u32 kLeaveDepth = 15;

struct Start {
  void *(*fn)(void *);
  void *arg;
  sigset_t mask;
};

// The new thread begins with every signal blocked (a signal landing while
// the C library sets the thread up can abort it, as seen under qemu-user),
// gets its own alternate signal stack, then takes the creator's mask.
void *thread_entry(void *p) {
  Start s = *(Start *)p;
  free(p);
  pc_diag_thread_altstack();
  pthread_sigmask(SIG_SETMASK, &s.mask, nullptr);
  return s.fn(s.arg);
}

}  // namespace

// The per-thread records of the signal leave path: a thread's own TLS base
// and the interrupted addresses its handlers hand on (nested handlers push
// and pop in order). Found by thread id, never through %gs, which may be
// another thread's when the leave path starts. Field offsets are read by
// the assembly below.
struct PcLeaveSlot {
  s32 tid;
  u32 self;
  u32 depth;
  u32 eip[kLeaveDepth];
};
static_assert(sizeof(PcLeaveSlot) == 72, "the leave path's slot size");

// The lock of every descriptor write of the platform, and the slots; named
// for the assembly.
extern "C" {
int pc_tls_lock;
PcLeaveSlot pc_leave_slots[kLeaveSlots];
void pc_signal_resume_end(void);
}

namespace {

void tls_lock() {
  while (__atomic_exchange_n(&pc_tls_lock, 1, __ATOMIC_ACQUIRE)) __builtin_ia32_pause();
}
void tls_unlock() { __atomic_store_n(&pc_tls_lock, 0, __ATOMIC_RELEASE); }

// A handler waits for the lock only so long: the thread holding it may be
// creating a thread, waiting inside the C library for a lock the
// interrupted code holds. Then the handler goes on without it (its own
// write is checked by reloading), as the leave path's assembly does.
constexpr u32 kHandlerTries = 0x40000;
bool tls_lock_bounded() {
  for (u32 i = 1;; ++i) {
    if (!__atomic_exchange_n(&pc_tls_lock, 1, __ATOMIC_ACQUIRE)) return true;
    if (i >= kHandlerTries) return false;
    if (i % 256 == 0)
      syscall(SYS_sched_yield);
    else
      __builtin_ia32_pause();
  }
}

}  // namespace

#if defined(__i386__)
// Where a handler that left through pc_signal_leave returns to. With every
// signal blocked and the lock held (or, after a while, given up on), it writes this thread's TLS descriptor
// and reloads %gs until the thread block found there is its own (a thread
// created by a library, outside the lock, may write between), then pops the
// interrupted address and resumes there with every register and flag as the
// signal return left them. It touches no
// floating-point or vector register and calls nothing that needs TLS.
asm(R"(
  .pushsection .text
  .globl pc_signal_resume
  .globl pc_signal_resume_end
  .type pc_signal_resume, @function
pc_signal_resume:
  lea -4(%esp), %esp
  pushfl
  pushal
  lea -16(%esp), %esp
  movl $-1, 0(%esp)
  movl $-1, 4(%esp)
  mov $175, %eax
  xor %ebx, %ebx
  mov %esp, %ecx
  lea 8(%esp), %edx
  mov $8, %esi
  int $0x80
  mov $224, %eax
  int $0x80
  mov $pc_leave_slots, %esi
  mov $256, %ecx
1:
  cmp %eax, (%esi)
  je 2f
  add $72, %esi
  dec %ecx
  jnz 1b
  ud2
  xor %edi, %edi
2:
  mov $1, %eax
  xchg %eax, pc_tls_lock
  test %eax, %eax
  jz 4f
  inc %edi
  cmp $0x40000, %edi
  jae 3f
  test $255, %edi
  jnz 5f
  mov $158, %eax
  int $0x80
  jmp 2b
5:
  pause
  jmp 2b
4:
  xor %edi, %edi
3:
  lea -16(%esp), %esp
  xor %eax, %eax
  mov %gs, %ax
  shr $3, %eax
  mov %eax, 0(%esp)
  mov 4(%esi), %eax
  mov %eax, 4(%esp)
  movl $0xFFFFF, 8(%esp)
  movl $0x51, 12(%esp)
  mov $243, %eax
  mov %esp, %ebx
  int $0x80
  lea 16(%esp), %esp
  mov %gs, %eax
  mov %eax, %gs
  mov %gs:0, %eax
  cmp 4(%esi), %eax
  jne 3b
  test %edi, %edi
  jnz 6f
  movl $0, pc_tls_lock
6:
  mov 8(%esi), %eax
  dec %eax
  mov 12(%esi,%eax,4), %ecx
  mov %ecx, 52(%esp)
  mov %eax, 8(%esi)
  mov $175, %eax
  mov $2, %ebx
  lea 8(%esp), %ecx
  xor %edx, %edx
  mov $8, %esi
  int $0x80
  lea 16(%esp), %esp
  popal
  popfl
  ret
pc_signal_resume_end:
  .size pc_signal_resume, pc_signal_resume_end - pc_signal_resume
  .popsection
)");
#endif

extern "C" int pc_pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*start)(void *), void *arg) {
  Start *s = (Start *)malloc(sizeof(Start));
  if (!s) return EAGAIN;
  s->fn = start;
  s->arg = arg;
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  s->mask = old;  // the thread frees `s`: the creator keeps its own copy

  u32 saved;
  asm volatile("stmxcsr %0" : "=m"(saved));
  u32 host = (saved & kHostKeep) | kHostMasks;
  // The new thread starts with a copy of this thread's MXCSR.
  asm volatile("ldmxcsr %0" : : "m"(host) : "memory");
  // The new thread's descriptor is written here: under the lock, so it
  // never lands between another thread's write and its reload.
  tls_lock();
  int rc = pthread_create(thread, attr, thread_entry, s);
  tls_unlock();
  asm volatile("ldmxcsr %0" : : "m"(saved) : "memory");

  if (rc != 0) free(s);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return rc;
}

bool pc_thread_start_detached(void *(*start)(void *), void *arg) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t t;
  int rc = pc_pthread_create(&t, &attr, start, arg);
  pthread_attr_destroy(&attr);
  return rc == 0;
}

void pc_tls_reassert(void) {
#if defined(__i386__)
  u32 gs;
  asm volatile("mov %%gs, %0" : "=r"(gs));
  if (gs == 0 || (gs & 4)) return;  // no TLS segment, or one in an LDT
  u32 self;
  asm volatile("movl %%gs:0, %0" : "=r"(self));  // the thread control block points at itself
  struct user_desc d;
  memset(&d, 0, sizeof d);
  d.entry_number = gs >> 3;
  d.base_addr = self;
  d.limit = 0xFFFFF;
  d.seg_32bit = 1;
  d.limit_in_pages = 1;
  d.useable = 1;
  // Signals blocked while the lock is held: a nested handler would wait on it.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  const bool held = tls_lock_bounded();
  syscall(SYS_set_thread_area, &d);
  if (held) tls_unlock();
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
#endif
}

#if defined(__i386__)
namespace {

s32 raw_gettid() {
  s32 r;
  asm volatile("int $0x80" : "=a"(r) : "0"(SYS_gettid) : "memory");
  return r;
}

bool thread_gone(s32 tid) {
  s32 r;
  asm volatile("int $0x80" : "=a"(r) : "0"(SYS_tgkill), "b"(getpid()), "c"(tid), "d"(0) : "memory");
  return r == -ESRCH;
}

// This thread's slot: its own, else a free one, else one of a thread that
// has ended; null when all are held by live threads.
PcLeaveSlot *leave_slot(s32 tid) {
  for (PcLeaveSlot &l : pc_leave_slots)
    if (__atomic_load_n(&l.tid, __ATOMIC_ACQUIRE) == tid) return &l;
  for (int pass = 0; pass < 2; ++pass)
    for (PcLeaveSlot &l : pc_leave_slots) {
      s32 seen = __atomic_load_n(&l.tid, __ATOMIC_ACQUIRE);
      if (pass == 0 ? seen != 0 : (seen == 0 || !thread_gone(seen))) continue;
      if (!__atomic_compare_exchange_n(&l.tid, &seen, tid, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) continue;
      l.depth = 0;
      return &l;
    }
  return nullptr;
}

}  // namespace

void pc_signal_leave(void *context) {
  if (!context) {
    pc_tls_reassert();
    return;
  }
  ucontext_t *uc = (ucontext_t *)context;
  greg_t *g = uc->uc_mcontext.gregs;
  const u32 eip = (u32)g[REG_EIP];
  const bool in_leave = eip >= (u32)(uintptr_t)pc_signal_resume && eip < (u32)(uintptr_t)pc_signal_resume_end;
  u32 gs;
  asm volatile("mov %%gs, %0" : "=r"(gs));
  // A single step must run the interrupted instruction, not the leave path.
  constexpr greg_t EFLAGS_TF = 0x100;
  PcLeaveSlot *l = nullptr;
  if (!(g[REG_EFL] & EFLAGS_TF) && gs != 0 && !(gs & 4)) l = leave_slot(raw_gettid());
  if (!l || l->depth >= kLeaveDepth) {
    pc_tls_reassert();
    return;
  }
  // Inside the leave path %gs may not be this thread's yet; elsewhere the
  // handler runs with the interrupted code's own, which the slot keeps.
  if (!in_leave) {
    u32 self;
    asm volatile("movl %%gs:0, %0" : "=r"(self));
    l->self = self;
  }
  // A handler nested in this one pushes and pops before this one goes on.
  const u32 d = l->depth;
  l->eip[d] = eip;
  __atomic_store_n(&l->depth, d + 1, __ATOMIC_RELEASE);
  g[REG_EIP] = (greg_t)(uintptr_t)pc_signal_resume;
}

bool pc_signal_leave_undo_for_tests(void *context) {
  ucontext_t *uc = (ucontext_t *)context;
  greg_t *g = uc->uc_mcontext.gregs;
  if ((u32)g[REG_EIP] != (u32)(uintptr_t)pc_signal_resume) return false;
  PcLeaveSlot *l = leave_slot(raw_gettid());
  if (!l || l->depth == 0) return false;
  const u32 d = l->depth - 1;
  g[REG_EIP] = (greg_t)l->eip[d];
  l->depth = d;
  return true;
}
#else
void pc_signal_leave(void *) { pc_tls_reassert(); }
bool pc_signal_leave_undo_for_tests(void *) { return false; }
#endif
