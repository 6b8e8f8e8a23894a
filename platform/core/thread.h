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

// Re-asserts the calling thread's own TLS segment. qemu-user reloads %gs
// from a descriptor table all threads share when a handler returns, which
// would hand the interrupted thread the TLS of whichever thread wrote that
// entry last. On a real kernel it sets the same descriptor again, which
// changes nothing. Alone it leaves a window (between this write and the
// handler's return) in which another thread's write wins; the handlers that
// have their context leave through pc_signal_leave instead.
void pc_tls_reassert(void);

// Called last by a handler with its context: the interrupted code resumes
// first in a short path that sets its own TLS segment and reloads %gs under
// a lock every descriptor writer of the platform takes, with every signal
// blocked, so no other thread's write can come between. Falls back to
// pc_tls_reassert where it cannot (no context, single-stepping, a full
// table, no slot).
void pc_signal_leave(void *context);

// The leave path's entry: an address to compare with, never called.
extern "C" void pc_signal_resume(void);

// The interrupted address a pc_signal_leave call kept, given back to
// `context`, for tests that call a handler with a context of their own,
// which no signal return ever resumes. False when none is kept.
bool pc_signal_leave_undo_for_tests(void *context);

struct PcSignalScope {
  PcSignalScope() = default;
  explicit PcSignalScope(void *context) : context_(context) {}
  PcSignalScope(const PcSignalScope &) = delete;
  ~PcSignalScope() { pc_signal_leave(context_); }

 private:
  void *context_ = nullptr;
};
