/*
 * Runs cooperative threads with priorities and counting semaphores as ucontext contexts on one
 * host thread. Kernel calls edit the thread and semaphore tables, then go through `preempt_check`
 * or `reschedule`, which pick a ready thread and swap to it; a lower priority number is more
 * urgent. Other host threads stay out of those tables: `iSignalSema` and `iWakeupThread` only
 * queue an id under `pc_intr_lock`, and `pc_kernel_poll_interrupts` applies the queue later on the
 * scheduler's side. `pc_kernel_init` must come first, as it turns its caller into thread 1, which
 * keeps the host stack.
 */
#include "platform/kernel/kernel.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/core/log.h"
#include "platform/kernel/fiber.h"
#include "platform/kernel/kernel_internal.h"

// The program's own code, from the linker: the stack lines of the dump keep
// only words that point into it (return addresses of the game and platform).
extern "C" char __executable_start[];
extern "C" char etext[];

extern "C" {
// Guards the two request queues and their counts, nothing else. The thread and semaphore tables
// need no lock because only the scheduler's host thread touches them.
pthread_mutex_t pc_intr_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t pc_intr_cond = PTHREAD_COND_INITIALIZER;
}

namespace {

// One slot per thread id. `ready_order` has meaning while the thread is ready and `wait_order`
// while it waits on a semaphore; both come from `pc_seq`, so the smaller number is the older one.
// `ctx` is current only while the thread is switched out.
struct Thread {
  u32 state;
  s32 priority;
  s32 init_priority;  // given back when the thread goes dormant
  void (*entry)(void *);
  void *arg;
  // Wakeups that came while the thread was ready or waiting on a semaphore; each lets one later
  // `SleepThread` return at once.
  s32 wakeups;
  u32 wait_sema;
  u32 wait_order;
  u32 ready_order;
  void *stack;  // own 1 MiB mapping; none for thread 1
  ucontext_t ctx;
  u32 delete_on_exit;  // ExitDeleteThread: the next CreateThread frees the slot
};

struct Sema {
  u32 in_use;
  s32 count;
  s32 max;
};

Thread pc_thr[PC_MAX_THREADS];
Sema pc_sem[PC_MAX_SEMAS];
s32 pc_cur = 1;
u32 pc_seq;
// Bit i set while thread i is ready: a pick looks only at ready slots, with
// the same result as scanning all 63.
u64 ready_mask;

s32 pc_intr_signal[PC_INTR_QUEUE];
s32 pc_intr_wakeup[PC_INTR_QUEUE];
// Read without the lock only to skip an empty apply.
std::atomic<int> pc_intr_nsignal{0};
std::atomic<int> pc_intr_nwakeup{0};

// What tests change: the deadlock rule's clock, and stack mappings that fail.
time_t (*test_clock)(void);
int failing_stacks;

time_t now_seconds() { return test_clock ? test_clock() : time(nullptr); }

const char kDeadlock[] = "every thread is blocked and no interrupt woke one: deadlock";

inline u32 new_number() { return ++pc_seq; }
inline bool thread_id_ok(s32 id) { return id >= 1 && id < PC_MAX_THREADS; }
inline bool sema_ok(s32 id) { return id >= 1 && id < PC_MAX_SEMAS && pc_sem[id].in_use; }

// State changes go through here so that `ready_mask` agrees with `state`; a direct write of
// `state` would leave a blocked thread pickable or a ready one unseen. One bit per id means ids
// must stay below 64.
void set_state(s32 id, u32 state) {
  pc_thr[id].state = state;
  if (state == PC_THREAD_READY)
    ready_mask |= 1ull << id;
  else
    ready_mask &= ~(1ull << id);
}

// A dormant thread takes back the priority it was created with.
void make_dormant(s32 id) {
  pc_thr[id].priority = pc_thr[id].init_priority;
  set_state(id, PC_THREAD_DORMANT);
}

void make_ready(s32 id) {
  set_state(id, PC_THREAD_READY);
  pc_thr[id].ready_order = new_number();
}

// Most urgent ready thread; among equals the one that became ready first.
s32 pick_ready() {
  u64 m = ready_mask;
  s32 best = 0;
  while (m) {
    s32 i = __builtin_ctzll(m);
    m &= m - 1;
    if (!best || pc_thr[i].priority < pc_thr[best].priority ||
        (pc_thr[i].priority == pc_thr[best].priority && pc_thr[i].ready_order < pc_thr[best].ready_order))
      best = i;
  }
  return best;
}

void dump_threads(const char *heading) {
  pc_log("scheduler: %s", heading);
  const uintptr_t code_lo = (uintptr_t)__executable_start, code_hi = (uintptr_t)etext;
  for (s32 i = 1; i < PC_MAX_THREADS; ++i) {
    const Thread &t = pc_thr[i];
    if (t.state == PC_THREAD_FREE) continue;
    pc_log("  thread %2d prio %2d %-9s entry %p sema %d wakeups %d%s", i, t.priority, pc_kernel_state_name(t.state),
           (void *)t.entry, (int)t.wait_sema, t.wakeups, i == pc_cur ? "  <- current" : "");
    // The running thread's saved context is out of date, a dormant thread has no live frames, and
    // thread 1 has no mapping to bound the scan.
    if (i == pc_cur || t.state == PC_THREAD_DORMANT || !t.stack) continue;
    char line[600];
    int n = snprintf(line, sizeof line, "     stack:");
#if defined(__i386__)
    uintptr_t sp = (uintptr_t)t.ctx.uc_mcontext.gregs[REG_ESP];
#else
    uintptr_t sp = (uintptr_t)t.ctx.uc_mcontext.gregs[REG_RSP];
#endif
    const uintptr_t lo = (uintptr_t)t.stack, top = lo + PC_THREAD_STACK;
    if (sp >= lo && sp < top) {
      int words = 0;
      // Starts at the saved stack pointer rounded down to a word. On a 64-bit host a printed word
      // takes at most 19 characters, so 24 of them after the 11-character heading need 467 of the
      // 600 bytes.
      for (const unsigned long *p = (const unsigned long *)(sp & ~(uintptr_t)(sizeof(long) - 1));
           (uintptr_t)p < top && words < 24 && n < 588; ++p) {
        if (*p < code_lo || *p >= code_hi) continue;
        n += snprintf(line + n, sizeof line - (size_t)n, " %#lx", *p);
        ++words;
      }
    }
    pc_log("%s", line);
  }
}

// Waits up to `ms` for an interrupt-side request, unless one is queued.
void idle_wait(long ms) {
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  // The deadline is absolute. One carry is enough for waits below a second: 990,000,000 ns plus 20
  // ms gives 1,010,000,000, which becomes one more second and 10,000,000 ns.
  deadline.tv_nsec += ms * 1000 * 1000;
  if (deadline.tv_nsec >= 1000000000) {
    deadline.tv_nsec -= 1000000000;
    deadline.tv_sec += 1;
  }
  pthread_mutex_lock(&pc_intr_lock);
  // Checked with the lock held, which `intr_queue` also takes, so a request cannot slip in between
  // this test and the wait and leave its broadcast unheard.
  if (pc_intr_nsignal.load(std::memory_order_relaxed) == 0 && pc_intr_nwakeup.load(std::memory_order_relaxed) == 0)
    pthread_cond_timedwait(&pc_intr_cond, &pc_intr_lock, &deadline);
  pthread_mutex_unlock(&pc_intr_lock);
}

// Called after the current thread has changed its own state or order. While nothing is ready it
// idles on the stack of the thread that blocked last, polling every 20 ms or sooner when a request
// arrives; if that same thread is woken, it simply returns without a swap.
void reschedule() {
  bool noted = false;
  time_t since = 0;
  for (;;) {
    pc_kernel_poll_interrupts();
    s32 next = pick_ready();
    if (next) {
      if (next == pc_cur) return;
      s32 old = pc_cur;
      // Set before the swap because a thread starting for the first time reads its own id from
      // `pc_cur` in `thread_trampoline`.
      pc_cur = next;
      if (pc_trace) pc_log("switch thread %d -> %d", old, next);
      // Returns only when another thread has picked `old` again and set `pc_cur` back to it, so
      // the caller carries on as the current thread.
      swapcontext(&pc_thr[old].ctx, &pc_thr[next].ctx);
      return;
    }
    time_t now = now_seconds();
    if (!noted) {
      noted = true;
      since = now;
    } else if (now - since >= PC_DEADLOCK_SECONDS) {  // more than 9 whole seconds
      dump_threads(kDeadlock);
      pc_exit(PC_EXIT_FATAL);
    }
    idle_wait(20);
  }
}

// A ready thread of equal priority never preempts.
void preempt_check() {
  s32 next = pick_ready();
  if (next && next != pc_cur && pc_thr[next].priority < pc_thr[pc_cur].priority) {
    // A preempted thread goes behind the ready threads of its own priority.
    pc_thr[pc_cur].ready_order = new_number();
    reschedule();
  }
}

// Hands the signal straight to the longest waiter, whatever its priority, and leaves `count`
// alone; that is why `WaitSema` does not decrement after it resumes. Without a waiter the count
// goes up, and a signal at `max` is dropped.
void sema_signal_one(s32 id) {
  s32 waiter = 0;
  for (s32 i = 1; i < PC_MAX_THREADS; ++i) {
    const Thread &t = pc_thr[i];
    if (t.state == PC_THREAD_WAIT_SEMA && t.wait_sema == (u32)id &&
        (!waiter || t.wait_order < pc_thr[waiter].wait_order))
      waiter = i;
  }
  if (waiter) {
    pc_thr[waiter].wait_sema = 0;
    make_ready(waiter);
  } else if (pc_sem[id].count < pc_sem[id].max) {
    ++pc_sem[id].count;
  }
}

// Only a sleeping thread becomes ready; for a ready or semaphore-waiting one the wakeup is
// counted. Free and dormant threads ignore it.
void thread_wakeup(s32 id) {
  if (!thread_id_ok(id)) return;
  Thread &t = pc_thr[id];
  if (t.state == PC_THREAD_SLEEP)
    make_ready(id);
  else if (t.state == PC_THREAD_READY || t.state == PC_THREAD_WAIT_SEMA)
    ++t.wakeups;
}

void free_slot(s32 id) {
  munmap(pc_thr[id].stack, PC_THREAD_STACK);
  memset(&pc_thr[id], 0, sizeof pc_thr[id]);
  set_state(id, PC_THREAD_FREE);
}

// Slots whose threads ended with ExitDeleteThread; never the running one,
// whose stack is in use.
void reclaim_deleted_threads() {
  // A thread cannot unmap the stack it is still running on, so `ExitDeleteThread` only marks the
  // slot and the unmapping waits until another thread gets here.
  for (s32 id = 2; id < PC_MAX_THREADS; ++id)
    if (pc_thr[id].delete_on_exit && id != pc_cur && pc_thr[id].state == PC_THREAD_DORMANT) free_slot(id);
}

void *map_stack() {
  if (failing_stacks > 0) {
    --failing_stacks;
    return MAP_FAILED;
  }
  return mmap(nullptr, PC_THREAD_STACK, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
}

// First code on every fresh thread stack. The attribute realigns the stack pointer, so the entry
// function gets an aligned stack however the context was prepared.
__attribute__((force_align_arg_pointer)) void thread_trampoline() {
  s32 id = pc_cur;
  pc_thr[id].entry(pc_thr[id].arg);
  pc_log("thread %d returned from its entry %p", id, (void *)pc_thr[id].entry);
  make_dormant(id);
  // Never resumed: StartThread gives a restarted thread a fresh context.
  for (;;) reschedule();
}


// May run on any host thread, since it touches only the queue. Repeated ids are kept as separate
// requests; one that finds the queue full is dropped. The broadcast ends an `idle_wait` early.
void intr_queue(s32 *queue, std::atomic<int> &count, s32 id) {
  pthread_mutex_lock(&pc_intr_lock);
  int n = count.load(std::memory_order_relaxed);
  if (n < PC_INTR_QUEUE) {
    queue[n] = id;
    count.store(n + 1, std::memory_order_relaxed);
  }
  pthread_cond_broadcast(&pc_intr_cond);
  pthread_mutex_unlock(&pc_intr_lock);
}

}  // namespace

const char *pc_kernel_state_name(u32 state) {
  // Indexed by state value, so the order must match the `PC_THREAD_` constants.
  static const char *const names[] = {"free", "dormant", "ready", "wait-sema", "sleep"};
  return state < sizeof names / sizeof names[0] ? names[state] : "?";
}

s32 pc_kernel_thread_state(s32 id) { return id >= 0 && id < PC_MAX_THREADS ? (s32)pc_thr[id].state : -1; }
s32 pc_kernel_thread_wakeups(s32 id) { return id >= 0 && id < PC_MAX_THREADS ? pc_thr[id].wakeups : -1; }
s32 pc_kernel_sema_count(s32 id) { return id >= 0 && id < PC_MAX_SEMAS ? pc_sem[id].count : -1; }

void pc_kernel_set_clock_for_tests(time_t (*now)(void)) { test_clock = now; }
void pc_kernel_fail_stacks_for_tests(int count) { failing_stacks = count; }

namespace {

// Unmaps every created stack, so it must run on thread 1's host stack and not inside a created
// thread. Zeroed slots count as free.
void reset_tables(void) {
  for (Thread &t : pc_thr)
    if (t.stack) munmap(t.stack, PC_THREAD_STACK);
  memset(pc_thr, 0, sizeof pc_thr);
  memset(pc_sem, 0, sizeof pc_sem);
  pc_seq = 0;
  ready_mask = 0;
  pthread_mutex_lock(&pc_intr_lock);
  pc_intr_nsignal.store(0, std::memory_order_relaxed);
  pc_intr_nwakeup.store(0, std::memory_order_relaxed);
  pthread_mutex_unlock(&pc_intr_lock);
  pc_cur = 1;
  // Thread 1 is the caller and is already running, so it is made ready without a context; the
  // first swap away from it fills `ctx`. At 127, a thread started with any lower number runs
  // before `StartThread` returns.
  pc_thr[1].priority = pc_thr[1].init_priority = 127;
  make_ready(1);
}

}  // namespace

extern "C" {

void pc_kernel_init(void) {
  reset_tables();
  pc_diag_set_state_dump(pc_kernel_dump);
}

// Unlike `pc_kernel_init`, also drops the test clock and the stack failures, and does not register
// the state dump.
void pc_kernel_reset(void) {
  test_clock = nullptr;
  failing_stacks = 0;
  reset_tables();
}

// Makes threads ready but never switches; the caller follows with `preempt_check` or `reschedule`
// where a switch is wanted. A stale count in the unlocked test only delays a request to the next
// poll.
void pc_kernel_poll_interrupts(void) {
  if (pc_intr_nsignal.load(std::memory_order_relaxed) == 0 && pc_intr_nwakeup.load(std::memory_order_relaxed) == 0)
    return;
  s32 signals[PC_INTR_QUEUE], wakeups[PC_INTR_QUEUE];
  pthread_mutex_lock(&pc_intr_lock);
  int ns = pc_intr_nsignal.load(std::memory_order_relaxed);
  int nw = pc_intr_nwakeup.load(std::memory_order_relaxed);
  // Copied out so the lock is held briefly and host threads can queue more while these are
  // applied. Signals go before wakeups, whatever order they arrived in.
  memcpy(signals, pc_intr_signal, sizeof signals[0] * (size_t)ns);
  memcpy(wakeups, pc_intr_wakeup, sizeof wakeups[0] * (size_t)nw);
  pc_intr_nsignal.store(0, std::memory_order_relaxed);
  pc_intr_nwakeup.store(0, std::memory_order_relaxed);
  pthread_mutex_unlock(&pc_intr_lock);
  // The id is checked here and not when queued, as the semaphore may have been deleted in between.
  for (int i = 0; i < ns; ++i)
    if (sema_ok(signals[i])) sema_signal_one(signals[i]);
  for (int i = 0; i < nw; ++i) thread_wakeup(wakeups[i]);
}

void pc_kernel_yield(void) {
  pc_kernel_poll_interrupts();
  preempt_check();
}

// The caller stays ready throughout, so only strictly more urgent threads run meanwhile. `done` is
// tested before the time, so `ms` 0 still gives it one try. Returns 1 when done, 0 on timeout.
s32 pc_kernel_wait_for(s32 (*done)(void *), void *arg, u32 ms) {
  timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    pc_kernel_yield();
    if (done(arg)) return 1;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // In nanoseconds: milliseconds of a negative nanosecond difference
    // would round toward zero and end the wait up to 1 ms early.
    s64 spent_ns = (s64)(now.tv_sec - start.tv_sec) * 1000000000 + (now.tv_nsec - start.tv_nsec);
    if (spent_ns >= (s64)ms * 1000000) return 0;
    idle_wait(1);
  }
}

void pc_kernel_dump(void) { dump_threads("state dump"); }

// Takes the lowest free id from 2 up and leaves the thread dormant until `StartThread`. Only the
// entry and priority are read from `param`; every stack has the same size.
s32 CreateThread(ThreadParam *param) {
  if (!param || !param->entry) return PC_KERNEL_ERROR;
  reclaim_deleted_threads();
  s32 id = 2;
  while (id < PC_MAX_THREADS && pc_thr[id].state != PC_THREAD_FREE) ++id;
  if (id == PC_MAX_THREADS) {
    pc_log("CreateThread: out of threads");
    return PC_KERNEL_ERROR;
  }
  void *stack = map_stack();
  if (stack == MAP_FAILED) return PC_KERNEL_ERROR;  // the slot stays free
  Thread &t = pc_thr[id];
  memset(&t, 0, sizeof t);
  set_state(id, PC_THREAD_DORMANT);
  t.entry = param->entry;
  t.priority = t.init_priority = param->initPriority;
  t.stack = stack;
  if (pc_trace) pc_log("CreateThread %d entry %p prio %d", id, (void *)t.entry, t.priority);
  return id;
}

s32 StartThread(s32 id, void *arg) {
  if (id < 2 || id >= PC_MAX_THREADS || pc_thr[id].state != PC_THREAD_DORMANT) return PC_KERNEL_ERROR;
  pc_thr[id].arg = arg;
  // Built anew on each start, so a thread that ended runs again from its entry on the same stack.
  pc_fiber_prepare(&pc_thr[id].ctx, pc_thr[id].stack, PC_THREAD_STACK, thread_trampoline);
  make_ready(id);
  preempt_check();
  return id;
}

// Control does not come back from `reschedule`: a dormant thread runs again only through
// `StartThread`, with a new context. `ExitDeleteThread` works the same way.
s32 ExitThread(void) {
  make_dormant(pc_cur);
  reschedule();
  return 0;
}

s32 ExitDeleteThread(void) {
  pc_thr[pc_cur].delete_on_exit = 1;
  make_dormant(pc_cur);
  reschedule();
  return 0;
}

s32 DeleteThread(s32 id) {
  if (id < 2 || id >= PC_MAX_THREADS || pc_thr[id].state != PC_THREAD_DORMANT) return PC_KERNEL_ERROR;
  free_slot(id);
  return id;
}

// Refuses the running thread and, like start and delete, thread 1. A terminated waiter is no
// longer in the wait state, so later signals pass it by; its stack stays mapped until
// `DeleteThread`.
s32 TerminateThread(s32 id) {
  if (id < 2 || id >= PC_MAX_THREADS || id == pc_cur || pc_thr[id].state == PC_THREAD_FREE) return PC_KERNEL_ERROR;
  pc_thr[id].wait_sema = 0;
  make_dormant(id);
  return id;
}

s32 GetThreadId(void) { return pc_cur; }

// Id 0 means the caller. `init_priority` is untouched, so the change lasts until the thread goes
// dormant. Lowering the caller's urgency or raising another ready thread's can switch at once.
s32 ChangeThreadPriority(s32 id, s32 priority) {
  if (id == 0) id = pc_cur;
  if (!thread_id_ok(id) || pc_thr[id].state == PC_THREAD_FREE) return PC_KERNEL_ERROR;
  pc_thr[id].priority = priority;
  preempt_check();
  return 0;
}

s32 RotateThreadReadyQueue(s32 priority) {
  (void)priority;  // the running thread's own priority is the one rotated
  // If the caller had order 5 and an equal thread has 8, the caller now gets a number above 8 and
  // the other runs. With no equal or more urgent thread ready, `reschedule` returns straight away.
  pc_thr[pc_cur].ready_order = new_number();
  reschedule();
  return 0;
}

s32 SleepThread(void) {
  // Applies queued wakeups first, so one already sent for this thread is counted and used up here
  // instead of putting it to sleep. With two counted, the call returns 1, the number left.
  pc_kernel_poll_interrupts();
  Thread &t = pc_thr[pc_cur];
  if (t.wakeups > 0) return --t.wakeups;
  const s32 id = pc_cur;
  set_state(id, PC_THREAD_SLEEP);
  reschedule();
  return id;  // the console gives the thread its own id
}

// Waking oneself is refused. A dormant target gives its id back, but no wakeup is recorded for it.
s32 WakeupThread(s32 id) {
  if (!thread_id_ok(id) || id == pc_cur || pc_thr[id].state == PC_THREAD_FREE) return PC_KERNEL_ERROR;
  thread_wakeup(id);
  preempt_check();
  return id;
}

s32 CancelWakeupThread(s32 id) {
  if (id == 0) id = pc_cur;
  if (!thread_id_ok(id)) return PC_KERNEL_ERROR;
  s32 had = pc_thr[id].wakeups;
  pc_thr[id].wakeups = 0;
  return had;
}

s32 iWakeupThread(s32 id) {
  intr_queue(pc_intr_wakeup, pc_intr_nwakeup, id);
  return id;
}

s32 CreateSema(SemaParam *param) {
  s32 id = 1;
  while (id < PC_MAX_SEMAS && pc_sem[id].in_use) ++id;
  if (id == PC_MAX_SEMAS) {
    pc_log("CreateSema: out of semaphores");
    return PC_KERNEL_ERROR;
  }
  Sema &s = pc_sem[id];
  s.in_use = 1;
  // A null `param` gives a count of 0 and no limit.
  s.count = param ? param->initCount : 0;
  s.max = (param && param->maxCount > 0) ? param->maxCount : INT32_MAX;
  return id;
}

s32 DeleteSema(s32 id) {
  if (!sema_ok(id)) return PC_KERNEL_ERROR;
  pc_sem[id].in_use = 0;
  // Waiters are released in id order and their `WaitSema` returns the id as after a signal. There
  // is no switch here; they run at the next reschedule.
  for (s32 i = 1; i < PC_MAX_THREADS; ++i) {
    if (pc_thr[i].state == PC_THREAD_WAIT_SEMA && pc_thr[i].wait_sema == (u32)id) {
      pc_thr[i].wait_sema = 0;
      make_ready(i);
    }
  }
  return id;
}

s32 SignalSema(s32 id) {
  if (!sema_ok(id)) return PC_KERNEL_ERROR;
  sema_signal_one(id);
  preempt_check();
  return id;
}

s32 iSignalSema(s32 id) {
  intr_queue(pc_intr_signal, pc_intr_nsignal, id);
  return id;
}

s32 WaitSema(s32 id) {
  if (!sema_ok(id)) return PC_KERNEL_ERROR;
  // Queued signals are applied before the count is read, so one that has already arrived is taken
  // without blocking.
  pc_kernel_poll_interrupts();
  if (pc_sem[id].count > 0) {
    --pc_sem[id].count;
    return id;
  }
  Thread &t = pc_thr[pc_cur];
  t.wait_sema = (u32)id;
  // Numbers the wait so that `sema_signal_one` serves waiters in arrival order.
  t.wait_order = new_number();
  set_state(pc_cur, PC_THREAD_WAIT_SEMA);
  reschedule();
  return id;
}

s32 PollSema(s32 id) {
  if (!sema_ok(id)) return PC_KERNEL_ERROR;
  pc_kernel_poll_interrupts();
  if (pc_sem[id].count > 0) {
    --pc_sem[id].count;
    return id;
  }
  return PC_KERNEL_SEMA_ZERO;
}

// Nothing needs masking: queued requests take effect only when a thread polls for them inside a
// kernel call, not at arbitrary points in its code.
s32 DIntr(void) { return 1; }
s32 EIntr(void) { return 1; }
void FlushCache(s32 mode) { (void)mode; }
void SyncDCache(void *start, void *end) {
  (void)start;
  (void)end;
}

}  // extern "C"
