#include "platform/core/diag.h"

#include <execinfo.h>
#include <limits.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

#include "platform/core/core.h"
#include "platform/core/env.h"
#include "platform/core/fpu.h"
#include "platform/core/log.h"
#include "platform/core/prof.h"
#include "platform/core/thread.h"

namespace {

constexpr size_t kAltStackSize = 64 * 1024;
alignas(16) char main_alt_stack[kAltStackSize];

char self_exe[PATH_MAX];

// Text built on the stack and written with write(2): nothing here may take a
// lock or allocate, since the handler can interrupt malloc or stdio.
struct SafeLine {
  char buf[1024];
  size_t n = 0;
  void put(const char *s) {
    while (*s && n < sizeof buf) buf[n++] = *s++;
  }
  void put_dec(long v) {
    char t[24];
    int i = 0;
    unsigned long u = v < 0 ? 0ul - (unsigned long)v : (unsigned long)v;
    do t[i++] = (char)('0' + u % 10); while ((u /= 10) && i < 23);
    if (v < 0) t[i++] = '-';
    while (i > 0 && n < sizeof buf) buf[n++] = t[--i];
  }
  void put_ptr(const void *p) {  // as printf's %p: "(nil)" or 0x... in lower case
    uintptr_t u = (uintptr_t)p;
    if (!u) {
      put("(nil)");
      return;
    }
    char t[2 * sizeof u];
    int i = 0;
    while (u) {
      t[i++] = "0123456789abcdef"[u & 15];
      u >>= 4;
    }
    put("0x");
    while (i > 0 && n < sizeof buf) buf[n++] = t[--i];
  }
  void flush() {
    size_t off = 0;
    while (off < n) {
      ssize_t w = write(2, buf + off, n - off);
      if (w <= 0) break;
      off += (size_t)w;
    }
    n = 0;
  }
};

void *context_ip(void *context) {
  if (!context) return nullptr;
  const ucontext_t *uc = (const ucontext_t *)context;
#if defined(__i386__)
  return (void *)(uintptr_t)uc->uc_mcontext.gregs[REG_EIP];
#else
  return (void *)(uintptr_t)uc->uc_mcontext.gregs[REG_RIP];
#endif
}

// The dump handler only records the stack and wakes this thread, which does
// the printing outside signal context.
constexpr int kDumpFrames = 32;
sem_t dump_sem;
std::atomic<int> dump_busy{0};
int dump_sig;
int dump_nframes;
void *dump_frames[kDumpFrames];
// The console thread dump, registered by the kernel.
void (*state_dump)(void);

void write_backtrace_line(void *const *frames, int n) {
  SafeLine l;
  l.put("[pc] backtrace:");
  for (int i = 0; i < n; ++i) {
    l.put(" ");
    l.put_ptr(frames[i]);
    if (l.n > sizeof l.buf - 24) l.flush();
  }
  l.put("\n");
  l.flush();
}

void *dump_thread(void *) {
  for (;;) {
    while (sem_wait(&dump_sem) != 0) {
    }
    if (state_dump) state_dump();
    write_backtrace_line(dump_frames, dump_nframes);
    if (dump_sig == SIGALRM) {
      pc_exit(PC_EXIT_DUMP);  // the profile is written by its exit call
    }
    dump_busy.store(0);
  }
  return nullptr;
}

void install(int sig, void (*action)(int, siginfo_t *, void *)) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = action;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

PC_SIGNAL_ENTRY void dump_trampoline(int sig, siginfo_t *, void *context) {
  PcSignalScope scope(context);
  pc_dump_signal(sig);
}

}  // namespace

const char *pc_self_exe(void) { return self_exe; }

void pc_diag_set_state_dump(void (*dump)(void)) { state_dump = dump; }

namespace {

// A thread's own alternate signal stack, handed back when the thread ends:
// the stack it had before is put back first (none, or the one a sanitizer's
// runtime gave the thread and unmaps itself at the thread's end).
struct ThreadAltStack {
  void *mem = nullptr;
  stack_t before{};
  ~ThreadAltStack() {
    if (!mem) return;
    sigaltstack(&before, nullptr);
    free(mem);
  }
};
thread_local ThreadAltStack thread_alt_stack;

}  // namespace

void pc_diag_thread_altstack(void) {
  ThreadAltStack &own = thread_alt_stack;
  if (own.mem) return;
  stack_t ss;
  ss.ss_sp = malloc(kAltStackSize);
  if (!ss.ss_sp) return;
  ss.ss_size = kAltStackSize;
  ss.ss_flags = 0;
  if (sigaltstack(&ss, &own.before) != 0) {
    free(ss.ss_sp);
    return;
  }
  own.mem = ss.ss_sp;
}

extern "C" PC_SIGNAL_ENTRY void pc_crash_signal(int sig, siginfo_t *info, void *context) {
  struct sigaction dfl;
  memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigaction(sig, &dfl, nullptr);

  void *ip = context_ip(context);
  SafeLine l;
  l.put("\n[pc] *** crash: signal ");
  l.put_dec(sig);
  l.put(" (");
  const char *name = sigdescr_np(sig);
  l.put(name ? name : "unknown signal");
  l.put(") at address ");
  l.put_ptr(info ? info->si_addr : nullptr);
  l.put(", instruction ");
  l.put_ptr(ip);
  l.put(" (host thread ");
  l.put_dec((long)syscall(SYS_gettid));
  l.put(") ***\n");
  l.flush();

  constexpr int kMax = 40;
  void *frames[kMax];
  frames[0] = ip;
  int n = 1 + backtrace(frames + 1, kMax - 1);
  write_backtrace_line(frames, n);

  // addr2line -f -p -e <program> <frames...>, its output on standard error.
  char exe[PATH_MAX + 16];
  if (self_exe[0]) {
    strncpy(exe, self_exe, sizeof exe - 1);
    exe[sizeof exe - 1] = '\0';
  } else {
    SafeLine p;
    p.put("/proc/");
    p.put_dec((long)getpid());
    p.put("/exe");
    memcpy(exe, p.buf, p.n);
    exe[p.n] = '\0';
  }
  char text[38][20];
  const char *argv[6 + 38];
  int argc = 0;
  argv[argc++] = "addr2line";
  argv[argc++] = "-f";
  argv[argc++] = "-p";
  argv[argc++] = "-e";
  argv[argc++] = exe;
  for (int i = 0; i < n && i < 38; ++i) {
    SafeLine f;
    f.put_ptr(frames[i]);
    memcpy(text[i], f.buf, f.n);
    text[i][f.n] = '\0';
    argv[argc++] = text[i];
  }
  argv[argc] = nullptr;
  pid_t child = fork();
  if (child == 0) {
    dup2(2, 1);
    execvp("addr2line", (char *const *)argv);
    _exit(127);
  }
  if (child > 0) {
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }

  if (state_dump) state_dump();
  fflush(stderr);
  raise(sig);
}

extern "C" void pc_dump_signal(int sig) {
  int expected = 0;
  if (!dump_busy.compare_exchange_strong(expected, 1)) return;  // one dump at a time
  dump_sig = sig;
  dump_nframes = backtrace(dump_frames, kDumpFrames);
  sem_post(&dump_sem);
}

extern "C" void pc_diag_init(void) {
  ssize_t len = readlink("/proc/self/exe", self_exe, sizeof self_exe - 1);
  self_exe[len > 0 ? len : 0] = '\0';

  // backtrace() loads the unwinder on first use; do that now, not in a handler.
  void *warm[2];
  backtrace(warm, 2);

  stack_t ss;
  ss.ss_sp = main_alt_stack;
  ss.ss_size = sizeof main_alt_stack;
  ss.ss_flags = 0;
  sigaltstack(&ss, nullptr);

  static const int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  for (int sig : crash_signals) install(sig, pc_crash_signal);

  sem_init(&dump_sem, 0, 0);
  pc_thread_start_detached(dump_thread, nullptr);

  install(SIGUSR1, dump_trampoline);
  long after = pc_env_long("ZORV_PC_DUMP_AFTER");
  if (after > 0) {
    install(SIGALRM, dump_trampoline);
    alarm((unsigned)after);
  }

  // Last: its SIGSEGV/SIGFPE handlers pass what they do not resolve on to
  // the crash handler installed above.
  pc_fpu_init();
}
