// Waiting primitives shared by the GS threads: the pause instruction, the
// time-stamp counter, futex waits, and the spin-then-yield pattern.
#pragma once
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <x86intrin.h>

#include <atomic>
#include <climits>

#include "platform/core/types.h"

static_assert(sizeof(std::atomic<u32>) == 4 && std::atomic<u32>::is_always_lock_free,
              "futex waits need a plain 32-bit word");

inline void gs_pause(void) { _mm_pause(); }
inline u64 gs_tsc(void) { return __rdtsc(); }

// Sleeps while *word equals expected (or until a wake-up, or spuriously).
inline void gs_futex_wait(std::atomic<u32> *word, u32 expected) {
  syscall(SYS_futex, reinterpret_cast<u32 *>(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}
inline void gs_futex_wake_all(std::atomic<u32> *word) {
  syscall(SYS_futex, reinterpret_cast<u32 *>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

namespace pc_gs {
// Spin count of the calling thread's current wait.
extern thread_local u32 spins_tls;
// The transfer arena's next free position and the end of what the workers
// have consumed (a flush of the workers frees all of it).
extern std::atomic<u64> arena_w, arena_tail;
}  // namespace pc_gs
using pc_gs::arena_tail;
using pc_gs::arena_w;
using pc_gs::spins_tls;

// One failed check of a wait: pause for the first 256, then give the
// processor away on every further one.
inline void gs_wait_step(void) {
  if (spins_tls++ <= 255)
    gs_pause();
  else
    sched_yield();
}

// Starts the GIF thread on a freshly allocated queue; 0 when it cannot.
int gif_thread_start(void);

