#include "platform/core/thread.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>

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
