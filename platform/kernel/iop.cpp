/*
 * Runs the IOP's threads, semaphores, timers and RPC servers as ucontexts on one host thread, with
 * time counted in rendered audio samples. EE calls enter as mails under iop_lock; settle() hands
 * them to server queues and runs ready threads until none is left. The main loop then asks the
 * audio hook how many samples are wanted, and render_to() advances the clock, fires due timers and
 * settles again. The scheduler tables have no lock, so while the IOP thread runs they must be
 * touched from that thread alone.
 */
#include "platform/kernel/iop.h"

#include <sys/mman.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/thread.h"
#include "platform/kernel/fiber.h"
#include "platform/kernel/iop_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/sif.h"

extern "C" {
// The only clock here: timer deadlines and iop_GetTimerCounter are derived from it, so IOP time
// stands still while nothing is rendered.
u64 pc_iop_samples;
// Guards the mail list and iop_kicked, and pairs with iop_cond. It must not be held while IOP
// threads run, since they may need it themselves.
pthread_mutex_t iop_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t iop_cond = PTHREAD_COND_INITIALIZER;
}

namespace {

// Built on the calling EE thread's stack; owned by the IOP until the EE
// semaphore is signalled, and never touched after that.
struct IopMail {
  u32 rpc;
  s32 fno;
  const void *send;
  s32 send_size;
  void *recv;
  s32 recv_size;
  s32 ee_sema;
  IopMail *next;
};

// Slot 0 is never handed out, because 0 stands for "no thread" in icur and in the searches below.
struct IopThread {
  u32 state;
  s32 priority;
  void (*entry)(void *);
  void *arg;
  // Wakeups that came while the thread was not asleep; each lets one later sleep return at once.
  s32 wakeups;
  s32 wait_sema;
  // Order stamp, renewed when the thread is made ready or starts a semaphore wait; the lower one
  // has waited longer.
  u32 seq;
  const u32 *wait_flag;
  void *stack;  // kept for the slot once allocated
  ucontext_t ctx;
};

struct IopSema {
  u32 in_use;
  s32 count;
  s32 max;
};

struct IopTimer {
  u32 allocated;
  u32 running;
  u32 compare;
  IopTimerHandler handler;
  void *arg;
  u64 deadline;  // IOP ticks
};

// The key is the caller's queue address, used only for comparison; a null key marks a free slot.
struct IopQueue {
  const void *key;
  s32 thread;
  IopMail *first, *last;
};

struct IopServer {
  u32 rpc;
  IopRpcFunc fn;
  void *buffer;
  IopQueue *queue;
  s32 capacity;  // bytes of the buffer; 0 not told
};

IopThread it[IOP_MAX_THREADS];
IopSema isem[IOP_MAX_SEMAS];
IopTimer itimer[IOP_MAX_TIMERS];
IopServer isrv[IOP_MAX_SERVERS];
IopQueue iq[IOP_MAX_QUEUES];
// Copies of the registered RPC numbers, atomic so that pc_iop_wait_server can poll them from
// another host thread without reading isrv.
std::atomic<u32> iop_registered[IOP_MAX_SERVERS];
u32 iseq;
ucontext_t isched;
// 0 while the scheduler, a timer handler or the module start runs; blocking calls test it to know
// whether there is a thread to park.
s32 icur;

IopMail *mail_head, *mail_tail;
// Remembers a kick that arrives while nobody waits on iop_cond, which a broadcast alone would
// lose.
bool iop_kicked;

bool ee_sema_busy[IOP_EE_CALLS];
s32 ee_sema_pool[IOP_EE_CALLS];

std::atomic<bool> iop_booted{false};
// The running thread, and the request that ends it between two passes.
bool iop_alive;
pthread_t iop_tid;
std::atomic<bool> iop_stop{false};
void (*module_start)(void);
IopAudioHooks audio;                  // as the sound floor registered them
s32 (*audio_wanted)(void);            // these two: a test may stand in
void (*audio_run)(s32);

char vlog_line[512];
int vlog_len;

const char kBlocking[] = "iop: blocking call from interrupt context ignored";

inline u32 new_seq() { return ++iseq; }
inline bool thread_ok(s32 t) { return t >= 1 && t < IOP_MAX_THREADS; }
inline bool sema_ok(s32 s) { return s >= 1 && s < IOP_MAX_SEMAS && isem[s].in_use; }
inline bool timer_ok(s32 t) { return t >= 1 && t < IOP_MAX_TIMERS; }

void make_ready(s32 t) {
  it[t].state = IOP_THREAD_READY;
  it[t].seq = new_seq();
}

// Back to the scheduler; the caller has set its own state. A thread that stays
// ready keeps its sequence number, so it resumes before equal-priority
// threads readied after it.
void to_scheduler() {
  s32 self = icur;
  swapcontext(&it[self].ctx, &isched);
}

// A lower number is more urgent: with 40 running, a woken 30 takes over at once, while another 40
// has to wait. The running thread's state stays READY, so it can be picked again after yielding.
void yield_if_more_urgent(s32 other) {
  if (icur && other && it[other].state == IOP_THREAD_READY && it[other].priority < it[icur].priority) to_scheduler();
}

// Longest waiter first, whatever its priority.
s32 sema_signal(s32 s) {
  s32 best = 0;
  for (s32 i = 1; i < IOP_MAX_THREADS; ++i)
    if (it[i].state == IOP_THREAD_WAIT_SEMA && it[i].wait_sema == s && (!best || it[i].seq < it[best].seq)) best = i;
  // The signal is handed straight to the waiter: the count is not raised, and the woken thread
  // leaves iop_WaitSema without lowering it.
  if (best) {
    it[best].wait_sema = 0;
    make_ready(best);
    return best;
  }
  if (isem[s].count < isem[s].max) ++isem[s].count;
  return 0;
}

// Lowest priority number first, then lowest sequence number. With (priority 20, seq 9), (10, 7)
// and (10, 5), the second replaces the first and the third replaces the second.
s32 pick_ready() {
  s32 best = 0;
  for (s32 i = 1; i < IOP_MAX_THREADS; ++i) {
    const IopThread &t = it[i];
    if (t.state != IOP_THREAD_READY) continue;
    if (!best || t.priority < it[best].priority || (t.priority == it[best].priority && t.seq < it[best].seq)) best = i;
  }
  return best;
}

// Returns only when no thread is ready. The wait flags are looked at again before each pick, so an
// EE answer that arrives while threads run is noticed without a new settle pass.
void run_threads() {
  for (;;) {
    for (s32 i = 1; i < IOP_MAX_THREADS; ++i)
      if (it[i].state == IOP_THREAD_WAIT_EE && __atomic_load_n(it[i].wait_flag, __ATOMIC_ACQUIRE)) {
        it[i].wait_flag = nullptr;
        make_ready(i);
      }
    s32 next = pick_ready();
    if (!next) return;
    icur = next;
    // Comes back here when the thread blocks, yields or ends.
    swapcontext(&isched, &it[next].ctx);
    icur = 0;
  }
}

// makecontext passes no arguments here, so the thread learns its number from icur, which
// run_threads sets just before the switch.
__attribute__((force_align_arg_pointer)) void trampoline() {
  s32 self = icur;
  it[self].entry(it[self].arg);
  // CREATED rather than FREE: the slot keeps its entry and stack, and iop_StartThread accepts it
  // again.
  it[self].state = IOP_THREAD_CREATED;
  if (icur != self) pc_log("%s", kBlocking);
  // Never resumed: a restart builds a fresh context.
  for (;;) swapcontext(&it[self].ctx, &isched);
}


// Mails from the EE go to their server's queue; a mail nobody serves is
// answered at once with its receive buffer untouched.
void deliver(IopMail *m) {
  while (m) {
    // The link is read first because the mail lies on the EE caller's stack and may be gone as
    // soon as its semaphore is signalled.
    IopMail *next = m->next;
    m->next = nullptr;
    IopServer *srv = nullptr;
    for (IopServer &s : isrv)
      if (s.fn && s.rpc == m->rpc) {
        srv = &s;
        break;
      }
    if (srv && srv->queue) {
      IopQueue *q = srv->queue;
      if (q->last)
        q->last->next = m;
      else
        q->first = m;
      q->last = m;
      // If the server thread is busy, this is counted as a pending wakeup, so its next sleep
      // returns and it finds the mail.
      iop_iWakeupThread(q->thread);
    } else {
      pc_log("iop: no server for RPC 0x%x", m->rpc);
      iSignalSema(m->ee_sema);
    }
    m = next;
  }
}

// Each pass delivers mails, then runs interrupts, then threads, so that threads see the work of
// both. The pass limit keeps endless kicks from holding up rendering; a kick left over stays set
// and makes idle_wait skip its wait.
void settle() {
  for (int pass = 0; pass < IOP_SETTLE_PASSES; ++pass) {
    pthread_mutex_lock(&iop_lock);
    IopMail *mails = mail_head;
    mail_head = mail_tail = nullptr;
    // Cleared before the work starts, so a kick made during this pass is seen at its end and
    // causes another.
    iop_kicked = false;
    pthread_mutex_unlock(&iop_lock);
    deliver(mails);
    if (audio.interrupts) audio.interrupts();
    run_threads();
    pthread_mutex_lock(&iop_lock);
    bool again = iop_kicked;
    pthread_mutex_unlock(&iop_lock);
    if (!again && !(audio.interrupt_pending && audio.interrupt_pending())) return;
  }
}

// Due sample of a deadline in ticks: a part sample counts as one more.
inline u64 due_sample(u64 deadline) { return (deadline + IOP_TICKS_PER_SAMPLE - 1) / IOP_TICKS_PER_SAMPLE; }

// The handler returns the ticks to its next call, or 0 to stop; without a handler the compare
// value repeats. The interval is added to the old deadline, not to the present time, so lateness
// does not build up. With deadline 100, interval 50 and now at 210, it fires for 100, 150 and 200
// and leaves 250.
void run_timers(u64 now_ticks) {
  for (s32 i = 1; i < IOP_MAX_TIMERS; ++i) {
    IopTimer &t = itimer[i];
    while (t.running && t.deadline <= now_ticks) {
      u32 next = t.handler ? t.handler(t.arg) : t.compare;
      if (!next) {
        t.running = 0;
        break;
      }
      t.deadline += next;
    }
  }
}

// Renders up to `target` in steps of at most 64 samples, each cut at the
// next hard-timer deadline so that a handler runs on its due sample.
void render_to(u64 target) {
  while (pc_iop_samples < target) {
    u64 cur = pc_iop_samples;
    u64 end = cur + IOP_STEP_SAMPLES < target ? cur + IOP_STEP_SAMPLES : target;
    for (s32 i = 1; i < IOP_MAX_TIMERS; ++i) {
      if (!itimer[i].running) continue;
      // Rounded up: with T ticks per sample, a deadline of T + 1 falls on sample 2, because sample
      // 1 would be one tick early.
      u64 due = due_sample(itimer[i].deadline);
      // A timer already due still leaves a step of one sample, otherwise the loop would never
      // advance.
      if (due < end) end = due > cur + 1 ? due : cur + 1;
    }
    if (audio_run) audio_run((s32)(end - cur));
    // The clock moves before the timers run, so a handler that reads the counter or starts a timer
    // works from the end of the step.
    pc_iop_samples = end;
    run_timers(end * IOP_TICKS_PER_SAMPLE);
    // Threads woken by the handlers run before the next samples are rendered.
    settle();
  }
}

// Waits at most 1 ms. The deadline is absolute, so the nanoseconds must carry: 999,500,000 +
// 1,000,000 becomes 500,000 in the next second.
void idle_wait() {
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_nsec += 1000 * 1000;
  if (deadline.tv_nsec >= 1000000000) {
    deadline.tv_nsec -= 1000000000;
    deadline.tv_sec += 1;
  }
  pthread_mutex_lock(&iop_lock);
  // Tested under the lock: a kick made since the last settle pass has already broadcast, and
  // waiting now would sleep through it.
  if (!iop_kicked) pthread_cond_timedwait(&iop_cond, &iop_lock, &deadline);
  pthread_mutex_unlock(&iop_lock);
}

double seconds_now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// Audio opens before the module start. That start runs with icur at 0, so it cannot block, and the
// threads it starts first run in settle().
void *iop_main(void *) {
  pthread_setname_np(pthread_self(), "iop");
  if (audio.open) audio.open();
  icur = 0;
  if (module_start) module_start();
  // Read once: the IOP thread must not race a setenv on the main thread.
  const bool stats = pc_env_flag("ZORV_PC_AUDIO_STATS");
  double last = seconds_now();
  while (!iop_stop.load()) {
    if (stats) {
      double now = seconds_now();
      // Measures a whole round, including settling, rendering and the idle wait; a gap above 20 ms
      // is logged.
      if (now - last > 0.020)
        pc_log("iop: thread stalled %.1f ms at sample %llu", (now - last) * 1000.0,
               (unsigned long long)pc_iop_samples);
      last = now;
    }
    // Settled before asking for samples, so that commands just received already affect the audio
    // rendered next.
    settle();
    s32 wanted = audio_wanted ? audio_wanted() : 0;
    if (wanted > 0) render_to(pc_iop_samples + (u64)wanted);
    idle_wait();
  }
  return nullptr;
}

// An existing key is searched for before a free slot is taken, so setting the queue, registering a
// server and entering the loop all reach the same slot. Returns null for a null key or a full
// table.
IopQueue *queue_for(const void *key, bool take) {
  if (!key) return nullptr;
  for (IopQueue &q : iq)
    if (q.key == key) return &q;
  if (!take) return nullptr;
  for (IopQueue &q : iq)
    if (!q.key) {
      q.key = key;
      return &q;
    }
  return nullptr;
}

// Sleeps the way iop_SleepThread does; false in interrupt context.
bool sleep_self() {
  if (!icur) {
    pc_log("%s", kBlocking);
    return false;
  }
  IopThread &t = it[icur];
  // A pending wakeup is used up instead of sleeping, and the thread goes on without a switch.
  if (t.wakeups > 0) {
    --t.wakeups;
    return true;
  }
  t.state = IOP_THREAD_SLEEP;
  to_scheduler();
  return true;
}

void vlog_flush() {
  vlog_line[vlog_len] = '\0';
  pc_log("iop: %s", vlog_line);
  vlog_len = 0;
}

}  // namespace

// Gathers characters across calls until a newline, so printing "ab" and then "c\n" logs one line,
// "iop: abc".
void iop_vlog(const char *fmt, va_list ap) {
  char text[1024];
  int n = vsnprintf(text, sizeof text, fmt, ap);
  if (n < 0) return;
  // vsnprintf returns the length the full text would have had; text beyond 1023 characters is cut
  // off.
  if (n > (int)sizeof text - 1) n = (int)sizeof text - 1;
  for (int i = 0; i < n; ++i) {
    char c = text[i];
    if (c == '\n') {
      vlog_flush();
      continue;
    }
    // The last byte is kept for the terminator that vlog_flush writes, so a line is split after
    // 511 characters.
    if (vlog_len == (int)sizeof vlog_line - 1) vlog_flush();
    vlog_line[vlog_len++] = c;
  }
}

// Must be set before pc_iop_boot, as the IOP thread reads it once when it starts; iop_reset clears
// it.
void iop_set_module_start(void (*start)(void)) { module_start = start; }

void iop_set_audio_hooks(const IopAudioHooks *hooks) {
  audio = hooks ? *hooks : IopAudioHooks{};
  audio_wanted = audio.wanted;
  audio_run = audio.run;
}

void iop_set_audio(s32 (*wanted)(void), void (*run)(s32)) {
  audio_wanted = wanted ? wanted : audio.wanted;
  audio_run = run ? run : audio.run;
}

// Frees the slots above the kept counts. The running thread is passed over because its context is
// in use, and stacks stay with their slots for reuse.
void iop_release_for_test(s32 threads_kept, s32 semas_kept, bool timers) {
  for (s32 i = threads_kept + 1; i < IOP_MAX_THREADS; ++i) {
    if (i == icur) continue;
    void *stack = it[i].stack;
    memset(&it[i], 0, sizeof it[i]);
    it[i].stack = stack;
  }
  for (s32 i = semas_kept + 1; i < IOP_MAX_SEMAS; ++i) isem[i] = IopSema{};
  if (timers) for (IopTimer &t : itimer) t = IopTimer{};
}

// Drops the ids without deleting the semaphores; the next pc_iop_call on each slot creates a new
// one.
void pc_iop_forget_ee_semas(void) {
  for (int i = 0; i < IOP_EE_CALLS; ++i) {
    ee_sema_busy[i] = false;
    ee_sema_pool[i] = 0;
  }
}

bool pc_iop_booted(void) { return iop_booted.load(); }

// The IOP thread has to be stopped and joined before the tables it uses are cleared. It sees the
// stop only between two rounds of its loop, so the join may wait for a round to end. Calling this
// from the IOP thread would make it join itself.
void iop_reset(void) {
  if (iop_alive) {
    pthread_mutex_lock(&iop_lock);
    iop_stop.store(true);
    pthread_cond_broadcast(&iop_cond);
    pthread_mutex_unlock(&iop_lock);
    pthread_join(iop_tid, nullptr);
    iop_alive = false;
  }
  iop_stop.store(false);
  iop_booted.store(false);
  // Every IOP thread is forgotten where it stood; the stacks stay for the
  // slots' next threads.
  for (IopThread &t : it) {
    void *stack = t.stack;
    memset(&t, 0, sizeof t);
    t.stack = stack;
  }
  for (IopSema &x : isem) x = IopSema{};
  for (IopTimer &x : itimer) x = IopTimer{};
  for (IopServer &x : isrv) x = IopServer{};
  for (IopQueue &x : iq) x = IopQueue{};
  for (std::atomic<u32> &r : iop_registered) r.store(0);
  iseq = 0;
  icur = 0;
  mail_head = mail_tail = nullptr;
  iop_kicked = false;
  pc_iop_forget_ee_semas();
  pc_iop_samples = 0;
  module_start = nullptr;
  audio = IopAudioHooks{};
  audio_wanted = nullptr;
  audio_run = nullptr;
  vlog_len = 0;
}

s32 iop_thread_state(s32 thread) { return thread >= 0 && thread < IOP_MAX_THREADS ? (s32)it[thread].state : -1; }
s32 iop_sema_count(s32 sema) { return sema >= 0 && sema < IOP_MAX_SEMAS ? isem[sema].count : -1; }

extern "C" {

s32 iop_CreateThread(IopThreadParam *param) {
  if (!param) return -1;
  s32 id = 1;
  while (id < IOP_MAX_THREADS && it[id].state != IOP_THREAD_FREE) ++id;
  if (id == IOP_MAX_THREADS) {
    pc_log("iop: out of threads");
    return -1;
  }
  IopThread &t = it[id];
  // Saved across the memset below: a slot used before keeps its stack, and only a first use maps
  // one.
  void *stack = t.stack;
  if (!stack) {
    stack = mmap(nullptr, IOP_THREAD_STACK, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) {
      pc_log("iop: out of threads");
      return -1;
    }
  }
  memset(&t, 0, sizeof t);
  t.stack = stack;
  t.state = IOP_THREAD_CREATED;
  t.entry = param->entry;
  t.priority = param->priority;
  return id;
}

s32 iop_StartThread(s32 thread, void *arg) {
  if (!thread_ok(thread) || it[thread].state != IOP_THREAD_CREATED || !it[thread].entry) return -1;
  it[thread].arg = arg;
  // A new context for each start, because a finished thread's old one is parked at the end of
  // trampoline. If the new thread is more urgent than its caller, it runs before this function
  // returns.
  pc_fiber_prepare(&it[thread].ctx, it[thread].stack, IOP_THREAD_STACK, trampoline);
  make_ready(thread);
  yield_if_more_urgent(thread);
  return 0;
}

s32 iop_GetThreadId(void) { return icur; }

s32 iop_SleepThread(void) {
  sleep_self();
  return 0;
}

// Only a sleeping thread becomes ready; in other states, a semaphore wait included, the wakeup is
// counted. Two wakeups sent to a busy thread let its next two sleeps return at once. This form
// never switches threads, which is what handlers and deliver() need.
s32 iop_iWakeupThread(s32 thread) {
  if (!thread_ok(thread) || it[thread].state == IOP_THREAD_FREE || it[thread].state == IOP_THREAD_CREATED) return -1;
  IopThread &t = it[thread];
  if (t.state == IOP_THREAD_SLEEP)
    make_ready(thread);
  else
    ++t.wakeups;
  return 0;
}

s32 iop_WakeupThread(s32 thread) {
  if (iop_iWakeupThread(thread) < 0) return -1;
  yield_if_more_urgent(thread);
  return 0;
}

s32 iop_CreateSema(IopSemaParam *param) {
  s32 id = 1;
  while (id < IOP_MAX_SEMAS && isem[id].in_use) ++id;
  if (id == IOP_MAX_SEMAS) {
    pc_log("iop: out of semaphores");
    return -1;
  }
  isem[id].in_use = 1;
  isem[id].count = param ? param->initial : 0;
  // Without parameters, or with a maximum of 0 or less, the count is limited only by the range of
  // s32.
  isem[id].max = (param && param->max > 0) ? param->max : 2147483647;
  return id;
}

s32 iop_WaitSema(s32 sema) {
  if (!sema_ok(sema)) return -1;
  if (isem[sema].count > 0) {
    --isem[sema].count;
    return 0;
  }
  // In interrupt context there is no thread to park, so the call returns 0 without having taken
  // the semaphore.
  if (!icur) {
    pc_log("%s", kBlocking);
    return 0;
  }
  IopThread &t = it[icur];
  t.wait_sema = sema;
  // Stamps the start of the wait, which sema_signal compares to find the longest waiter. All three
  // fields must be set before the switch, since the scheduler goes by them.
  t.seq = new_seq();
  t.state = IOP_THREAD_WAIT_SEMA;
  to_scheduler();
  return 0;
}

s32 iop_SignalSema(s32 sema) {
  if (!sema_ok(sema)) return -1;
  yield_if_more_urgent(sema_signal(sema));
  return 0;
}

// Leaves the woken thread ready for the scheduler's next pick instead of yielding to it.
s32 iop_iSignalSema(s32 sema) {
  if (!sema_ok(sema)) return -1;
  sema_signal(sema);
  return 0;
}

// Nothing to mask: timer handlers are called from render_to on this same host thread, so they
// cannot interrupt a thread halfway.
void iop_CpuDisableIntr(void) {}
void iop_CpuEnableIntr(void) {}
s32 iop_EnableIntr(s32 intr) {
  (void)intr;
  return 0;
}

s32 iop_DisableIntr(s32 intr, s32 *old_state) {
  (void)intr;
  if (old_state) *old_state = 1;
  return 0;
}

void *iop_AllocSysMemory(s32 type, s32 size, void *addr) {
  (void)type;
  (void)addr;
  if (size < 0 || size > 0x7FFFFFC0) return nullptr;
  // aligned_alloc wants a multiple of the alignment: 100 bytes become 128. A size of 0 rounds to 0
  // and is given 64 bytes, and the upper bound above keeps the rounded size within s32.
  size_t n = ((size_t)size + 63) & ~(size_t)63;
  void *p = aligned_alloc(64, n ? n : 64);
  if (p) memset(p, 0, n ? n : 64);
  return p;
}

s32 iop_FreeSysMemory(void *addr) {
  free(addr);
  return 0;
}

u32 iop_QueryMaxFreeMemSize(void) { return 0x100000; }

s32 iop_RegisterLibraryEntries(void *entries) {
  (void)entries;
  return 0;
}

s32 iop_printf(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  iop_vlog(fmt, ap);
  va_end(ap);
  return 0;
}

s32 iop_Kprintf(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  iop_vlog(fmt, ap);
  va_end(ap);
  return 0;
}

s32 iop_sprintf(char *buf, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = vsprintf(buf, fmt, ap);
  va_end(ap);
  return n;
}

// 36.864 ticks per microsecond, rounded down: 1 gives 36 and 1000 gives 36864. The product is
// taken in 64 bits because it passes 32 bits from 116,509 microseconds on. The return value holds
// the low 32 bits, `ticks` the whole.
u32 iop_USec2SysClock(u32 usec, u64 *ticks) {
  u64 t = (u64)usec * 36864 / 1000;
  if (ticks) *ticks = t;
  return (u32)t;
}

s32 iop_AllocHardTimer(s32 source, s32 size, s32 prescale) {
  (void)source;
  (void)size;
  (void)prescale;
  for (s32 i = 1; i < IOP_MAX_TIMERS; ++i)
    if (!itimer[i].allocated) {
      itimer[i] = IopTimer{};
      itimer[i].allocated = 1;
      return i;
    }
  return -1;
}

s32 iop_SetTimerHandler(s32 timer, u32 compare, IopTimerHandler handler, void *arg) {
  if (!timer_ok(timer)) return -1;
  itimer[timer].compare = compare;
  itimer[timer].handler = handler;
  itimer[timer].arg = arg;
  return 0;
}

s32 iop_SetupHardTimer(s32 timer, s32 source, s32 mode, s32 prescale) {
  (void)timer;
  (void)source;
  (void)mode;
  (void)prescale;
  return 0;
}

// The compare value is the first interval, counted from the current sample; after that the
// handler's return value sets the pace. It must be set beforehand, as 0 is refused.
s32 iop_StartHardTimer(s32 timer) {
  if (!timer_ok(timer) || !itimer[timer].compare) return -1;
  itimer[timer].running = 1;
  itimer[timer].deadline = pc_iop_samples * IOP_TICKS_PER_SAMPLE + itimer[timer].compare;
  return 0;
}

s32 iop_StopHardTimer(s32 timer) {
  if (!timer_ok(timer)) return -1;
  // A handler may stop its own timer, as run_timers tests this again before each further call.
  itimer[timer].running = 0;
  return 0;
}

// The same value for every timer, counted from sample 0 and not from the timer's start. It stands
// still within a render step and wraps at 32 bits.
u32 iop_GetTimerCounter(s32 timer) {
  (void)timer;
  return (u32)(pc_iop_samples * IOP_TICKS_PER_SAMPLE);
}

s32 iop_sceSifCheckInit(void) { return 1; }
void iop_sceSifInit(void) {}
void iop_sceSifInitRpc(s32 mode) { (void)mode; }

void iop_sceSifSetRpcQueue(void *queue, s32 thread) {
  IopQueue *q = queue_for(queue, true);
  if (q) q->thread = thread;
}

void iop_sceSifRegisterRpc(void *server, u32 rpc_number, IopRpcFunc func, void *buffer, void *cancel_func,
                           void *cancel_buffer, void *queue) {
  (void)server;
  (void)cancel_func;
  (void)cancel_buffer;
  for (int i = 0; i < IOP_MAX_SERVERS; ++i) {
    IopServer &s = isrv[i];
    if (s.fn) continue;
    s.rpc = rpc_number;
    s.fn = func;
    s.buffer = buffer;
    s.queue = queue_for(queue, true);
    s.capacity = 0;
    // Published after the entry is filled in, because pc_iop_wait_server lets its caller go on as
    // soon as it sees the number.
    iop_registered[i].store(rpc_number);
    return;
  }
}

// Has to follow the registration, which resets the capacity to 0; a number not yet registered
// matches nothing here.
void iop_sif_set_buffer_size(u32 rpc_number, s32 bytes) {
  for (IopServer &s : isrv)
    if (s.fn && s.rpc == rpc_number) s.capacity = bytes > 0 ? bytes : 0;
}

void iop_sceSifRpcLoop(void *queue) {
  IopQueue *q = queue_for(queue, true);
  if (!q) {
    pc_log("iop: no queue slot for an RPC loop");
    return;
  }
  for (;;) {
    // A loop, since a counted wakeup may belong to a mail already handled and find the queue
    // empty. In interrupt context the sleep fails and the function returns.
    while (!q->first)
      if (!sleep_self()) return;
    IopMail *m = q->first;
    q->first = m->next;
    // Otherwise deliver() would append to a mail that has already gone back to its caller.
    if (!q->first) q->last = nullptr;
    for (const IopServer &s : isrv) {
      if (!s.fn || s.queue != q || s.rpc != m->rpc) continue;
      if (s.capacity && m->send_size > s.capacity) {
        // Never copied past the server's buffer: the caller gets no reply.
        pc_log("iop: RPC 0x%x call %d of %d bytes refused: the server's buffer holds %d", m->rpc, m->fno,
               m->send_size, s.capacity);
        break;
      }
      if (m->send_size > 0 && m->send) memcpy(s.buffer, m->send, (size_t)m->send_size);
      void *reply = s.fn(m->fno, s.buffer, m->send_size);
      // The length is the caller's, so the server function must return a pointer to at least
      // recv_size readable bytes. A null reply leaves the receive buffer as it was.
      if (reply && m->recv && m->recv_size > 0) memcpy(m->recv, reply, (size_t)m->recv_size);
      break;
    }
    iSignalSema(m->ee_sema);  // the mail is the EE caller's again
  }
}

// Binding succeeds at once for any number; whether an EE server exists shows only when the call is
// made.
s32 iop_sceSifBindRpc(IopSifClient *client, u32 rpc_number, s32 mode) {
  (void)mode;
  if (client) {
    client->rpc_number = rpc_number;
    client->server = client;
  }
  return 0;
}

s32 iop_sceSifCheckStatRpc(IopSifClient *client) {
  (void)client;
  return 0;
}

s32 iop_sceSifCallRpc(IopSifClient *client, s32 fno, s32 mode, void *send, s32 send_size, void *recv, s32 recv_size,
                      IopEndFunc end_func, void *end_arg) {
  (void)mode;
  u32 rpc = client ? client->rpc_number : 0;
  // Lives on this stack while the EE side holds its address, so the function must not return
  // before it is set.
  u32 done = 0;
  if (!pc_sif_call_ee(rpc, fno, send, send_size, recv, recv_size, &done)) {
    pc_log("iop: no EE server for RPC 0x%x (cmd %d)", rpc, fno);
    return -1;
  }
  if (icur) {
    IopThread &t = it[icur];
    // Other IOP threads run while this one is parked; run_threads readies it once `done` is set.
    // The mode is ignored, so the end function runs here, before the call returns.
    t.wait_flag = &done;
    t.state = IOP_THREAD_WAIT_EE;
    to_scheduler();
  } else {
    // In a handler, with no IOP thread to park: sleep until the EE side's
    // answer, which sets `done` before it kicks the IOP's condition.
    pthread_mutex_lock(&iop_lock);
    while (!__atomic_load_n(&done, __ATOMIC_ACQUIRE)) pthread_cond_wait(&iop_cond, &iop_lock);
    pthread_mutex_unlock(&iop_lock);
  }
  if (end_func) end_func(end_arg);
  return 0;
}

void pc_iop_boot(void) {
  // The exchange lets just one caller start the thread, even if several arrive together.
  if (iop_booted.exchange(true)) return;
  iop_stop.store(false);
  if (pc_pthread_create(&iop_tid, nullptr, iop_main, nullptr) != 0) {
    pc_log("iop: cannot start the IOP thread");
    return;
  }
  iop_alive = true;
  pc_log("iop: sound driver (TSD/RTSD from src/audio) started");
}

s32 pc_iop_wait_server(u32 rpc_number) {
  pc_iop_boot();
  // 3000 tries with 1 ms between them, so about three seconds before giving up.
  for (int i = 0; i < 3000; ++i) {
    for (const std::atomic<u32> &r : iop_registered)
      if (r.load() == rpc_number) return 1;
    usleep(1000);
  }
  pc_log("iop: RPC server 0x%x never registered", rpc_number);
  return 0;
}

// Returns 0 even when no server took the call or its size was refused; the receive buffer is then
// unchanged, so a caller that must notice has to preset it.
s32 pc_iop_call(u32 rpc_number, s32 fno, const void *send, s32 send_size, void *recv, s32 recv_size) {
  int slot = 0;
  while (slot < IOP_EE_CALLS && ee_sema_busy[slot]) ++slot;
  if (slot == IOP_EE_CALLS) {
    pc_log("iop: too many EE calls in flight");
    return -1;
  }
  // Created on the slot's first use and kept. It starts at 0, so that WaitSema blocks until the
  // IOP signals.
  if (!ee_sema_pool[slot]) {
    SemaParam p{};
    p.maxCount = 1;
    p.initCount = 0;
    s32 id = CreateSema(&p);
    if (id < 0) return -1;
    ee_sema_pool[slot] = id;
  }
  ee_sema_busy[slot] = true;
  IopMail mail{rpc_number, fno, send, send_size, recv, recv_size, ee_sema_pool[slot], nullptr};
  pthread_mutex_lock(&iop_lock);
  if (mail_tail)
    mail_tail->next = &mail;
  else
    mail_head = &mail;
  mail_tail = &mail;
  iop_kicked = true;
  pthread_cond_broadcast(&iop_cond);
  pthread_mutex_unlock(&iop_lock);
  // Waits after the unlock, since settle() needs the lock to fetch the mail. An answer that comes
  // before the wait is not lost, because the semaphore holds it. The mail on this stack stays
  // valid until then.
  WaitSema(ee_sema_pool[slot]);
  ee_sema_busy[slot] = false;
  return 0;
}

// Wakes the idle IOP thread for another settle pass, in which the EE wait flags are looked at
// again.
void pc_iop_kick(void) {
  pthread_mutex_lock(&iop_lock);
  iop_kicked = true;
  pthread_cond_broadcast(&iop_cond);
  pthread_mutex_unlock(&iop_lock);
}

}  // extern "C"
