// The vertical-blank count and its waiters, driven here rather than by the
// device thread, so that every raise finds every waiter waiting.
#include "platform/core/vsync.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <vector>

namespace {

constexpr int WAITERS = 4;
constexpr int ROUNDS = 50;

// Under pc_vsync_lock: waiters announce themselves just before they wait (the
// wait releases the lock atomically), and note what each raise showed them.
int waiting;
int woke_right[WAITERS], woke_wrong[WAITERS];
bool stop;

void *waiter(void *arg) {
  const int id = (int)(intptr_t)arg;
  pthread_mutex_lock(&pc_vsync_lock);
  while (!stop) {
    const u32 seen = pc_vsync_count;
    ++waiting;
    while (pc_vsync_count == seen) pthread_cond_wait(&pc_vsync_cond, &pc_vsync_lock);
    if (pc_vsync_count == seen + 1)
      ++woke_right[id];
    else
      ++woke_wrong[id];
  }
  pthread_mutex_unlock(&pc_vsync_lock);
  return nullptr;
}

// Waits until all waiters wait; returns with the lock released.
void wait_for_waiters(int n) {
  for (;;) {
    pthread_mutex_lock(&pc_vsync_lock);
    const bool all = waiting == n;
    pthread_mutex_unlock(&pc_vsync_lock);
    if (all) return;
    sched_yield();
  }
}

TEST(VsyncCount, EveryWaiterWakesOnEveryBlank) {
  std::vector<pthread_t> th(WAITERS);
  for (int i = 0; i < WAITERS; ++i) pthread_create(&th[i], nullptr, waiter, (void *)(intptr_t)i);
  const u32 c0 = pc_vsync_counter();
  for (int round = 1; round <= ROUNDS; ++round) {
    wait_for_waiters(WAITERS * round);
    if (round == ROUNDS) {
      pthread_mutex_lock(&pc_vsync_lock);
      stop = true;
      pthread_mutex_unlock(&pc_vsync_lock);
    }
    pc_vsync_raise();
  }
  for (pthread_t t : th) pthread_join(t, nullptr);
  EXPECT_EQ(pc_vsync_counter(), c0 + ROUNDS);
  for (int i = 0; i < WAITERS; ++i) {
    EXPECT_EQ(woke_right[i], ROUNDS) << "waiter " << i;  // woken by each blank, seeing exactly that one
    EXPECT_EQ(woke_wrong[i], 0) << "waiter " << i;
  }
}

}  // namespace
