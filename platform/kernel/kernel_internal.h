// Kernel internals shared with the platform's own tests and diagnostics.
#pragma once
#include <pthread.h>

#include <ctime>

#include "platform/console/types.h"

enum : u32 {
  PC_THREAD_FREE = 0,
  PC_THREAD_DORMANT = 1,
  PC_THREAD_READY = 2,
  PC_THREAD_WAIT_SEMA = 3,
  PC_THREAD_SLEEP = 4,
};

constexpr int PC_MAX_THREADS = 64;   // ids 1..63
constexpr int PC_MAX_SEMAS = 128;    // ids 1..127
constexpr int PC_INTR_QUEUE = 64;    // entries of each kind between two applies
constexpr u32 PC_THREAD_STACK = 1u << 20;
constexpr int PC_DEADLOCK_SECONDS = 10;

extern "C" {
extern pthread_mutex_t pc_intr_lock;
extern pthread_cond_t pc_intr_cond;
}

// "free", "dormant", "ready", "wait-sema", "sleep", or "?".
const char *pc_kernel_state_name(u32 state);

// Read-only views for tests; -1 for an id out of range.
s32 pc_kernel_thread_state(s32 id);
s32 pc_kernel_thread_wakeups(s32 id);
s32 pc_kernel_sema_count(s32 id);

// Tests: the wall clock of the deadlock rule (null: time()), and the next
// `count` thread stacks fail to map.
void pc_kernel_set_clock_for_tests(time_t (*now)(void));
void pc_kernel_fail_stacks_for_tests(int count);
