// Probe commands of host threads and signals.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "platform/core/thread.h"
#include "platform/core/types.h"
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

}  // namespace
