#include "platform/core/thread.h"

#include <asm/ldt.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/diag.h"
#include "platform/core/types.h"

namespace {

// Clears FTZ, DAZ and the three trap masks, then sets the masks.
constexpr u32 kHostKeep = 0xFFFF793Fu;
constexpr u32 kHostMasks = 0x0680u;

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
  int rc = pthread_create(thread, attr, thread_entry, s);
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
  syscall(SYS_set_thread_area, &d);
#endif
}
