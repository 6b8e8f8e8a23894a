// Probe commands of host threads and signals.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/console/types.h"
#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/core/prof.h"
#include "platform/core/thread.h"
#include "support/probe/probe.h"

namespace {

thread_local int marker = 1;
volatile sig_atomic_t handled;

PC_SIGNAL_ENTRY void on_signal(int) {
  PcSignalScope scope;
  handled = handled + 1;
}

void *other_thread(void *) {
  marker = 2;  // a thread whose TLS differs from the main thread's
  pause();
  return nullptr;
}

// tls-signal: the main thread's thread-local data survive a signal handler
// while another thread exists.
int cmd_tls_signal(int, char **) {
  signal(SIGUSR2, on_signal);
  pthread_t t;
  pc_pthread_create(&t, nullptr, other_thread, nullptr);
  usleep(100000);
  for (int i = 0; i < 3; ++i) raise(SIGUSR2);
  printf("handled=%d marker=%d\n", (int)handled, marker);
  return 0;
}
PROBE_COMMAND("tls-signal", cmd_tls_signal);

thread_local volatile int spin_id;
volatile int spin_stop;
volatile int spin_wrong;

void *spin_thread(void *p) {
  const int me = (int)(intptr_t)p;
  spin_id = me;
  while (!spin_stop)
    if (spin_id != me) {
      __atomic_fetch_add(&spin_wrong, 1, __ATOMIC_RELAXED);
      break;
    }
  return nullptr;
}

// tls-spin SECONDS THREADS: threads spin on their own thread-local data for
// that long (run with ZORV_PC_PROFILE, so the profiler's signal lands on
// them); prints how many found another thread's.
int cmd_tls_spin(int argc, char **argv) {
  pc_core_init();
  pc_diag_init();
  pc_prof_init();
  const double secs = argc > 2 ? atof(argv[2]) : 3;
  int n = argc > 3 ? atoi(argv[3]) : 4;
  if (n < 1 || n > 32) n = 4;
  pthread_t t[32];
  for (int i = 0; i < n; ++i) pc_pthread_create(&t[i], nullptr, spin_thread, (void *)(intptr_t)(i + 1));
  timespec d;
  d.tv_sec = (time_t)secs;
  d.tv_nsec = (long)((secs - (double)d.tv_sec) * 1e9);
  while (nanosleep(&d, &d) != 0) {
  }
  spin_stop = 1;
  for (int i = 0; i < n; ++i) pthread_join(t[i], nullptr);
  printf("threads=%d wrong=%d\n", n, (int)spin_wrong);
  return 0;
}
PROBE_COMMAND("tls-spin", cmd_tls_spin);

}  // namespace
