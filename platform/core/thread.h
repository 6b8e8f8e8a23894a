// Host threads of the platform. Every one is created here, so none of them
// inherits the game thread's floating-point traps.
#pragma once
#include <pthread.h>

extern "C" {
// pthread_create with the new thread's MXCSR set to the caller's, with
// flush-to-zero and denormals-are-zero off and invalid, divide-by-zero and
// overflow masked: host threads compute with IEEE results. The thread also
// gets its own alternate signal stack before `start` runs.
int pc_pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*start)(void *), void *arg);
}

// Starts a detached host thread through pc_pthread_create; false when it
// cannot be started.
bool pc_thread_start_detached(void *(*start)(void *), void *arg);

// Re-asserts the calling thread's own TLS segment. Signal handlers that
// return call it last (through PcSignalScope): qemu-user reloads %gs from a
// descriptor table all threads share when a handler returns, which would
// hand the interrupted thread the TLS of the newest thread. On a real kernel
// it sets the same descriptor again, which changes nothing.
void pc_tls_reassert(void);

struct PcSignalScope {
  PcSignalScope() = default;
  PcSignalScope(const PcSignalScope &) = delete;
  ~PcSignalScope() { pc_tls_reassert(); }
};
