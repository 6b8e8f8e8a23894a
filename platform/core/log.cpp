#include "platform/core/log.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/core.h"
#include "platform/core/env.h"
#include "platform/core/vsync.h"

namespace {

std::atomic<int> timing_flag{-1};

// The stub notes said so far, each a flag of its call site: a reset lets
// each say its note again. More sites than room are said once a process.
constexpr int STUB_FLAGS = 1024;
std::atomic<u32 *> stub_flags[STUB_FLAGS];
std::atomic<int> stub_flag_count{0};

// Writes the whole buffer, retrying short writes, so a line is never cut.
void write_all(int fd, const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) return;
    p += w;
    n -= (size_t)w;
  }
}

}  // namespace

extern "C" int pc_timing_log_on(void) {
  int v = timing_flag.load(std::memory_order_relaxed);
  if (v < 0) {
    v = pc_env_flag("ZORV_PC_TIMING_LOG") ? 1 : 0;
    timing_flag.store(v, std::memory_order_relaxed);
  }
  return v;
}

extern "C" void pc_vlog(const char *fmt, va_list ap) {
  // One write per line: lines from different host threads never mix inside.
  char small[1024];
  size_t n = 0;
  memcpy(small, "[pc] ", 5);
  n = 5;
  if (pc_timing_log_on()) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    unsigned long long ms = (unsigned long long)ts.tv_sec * 1000ull + (unsigned long long)ts.tv_nsec / 1000000ull;
    n += (size_t)snprintf(small + n, sizeof small - n, "@%llu/%u ", ms, pc_vsync_counter());
  }
  va_list copy;
  va_copy(copy, ap);
  int m = vsnprintf(small + n, sizeof small - n, fmt, copy);
  va_end(copy);
  if (m < 0) m = 0;
  if (n + (size_t)m + 1 < sizeof small) {
    n += (size_t)m;
    if (m > 0 && small[n - 1] == '\n') --n;  // a caller's own line feed: still one per line
    small[n++] = '\n';
    write_all(2, small, n);
    return;
  }
  size_t total = n + (size_t)m + 1;
  char *big = (char *)malloc(total + 1);
  if (!big) {
    write_all(2, small, strlen(small));
    write_all(2, "\n", 1);
    return;
  }
  memcpy(big, small, n);
  vsnprintf(big + n, (size_t)m + 1, fmt, ap);
  if (m > 0 && big[total - 2] == '\n') --total;
  big[total - 1] = '\n';
  write_all(2, big, total);
  free(big);
}

extern "C" void pc_log(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  pc_vlog(fmt, ap);
  va_end(ap);
}

extern "C" void pc_stub_hit(const char *area, const char *function, u32 *flag) {
  if (pc_trace || *flag == 0) {
    char line[512];
    int n = snprintf(line, sizeof line, "[pc stub] %s: %s\n", area, function);
    if (n > (int)sizeof line - 1) n = (int)sizeof line - 1;
    if (n > 0) write_all(2, line, (size_t)n);
  }
  if (__atomic_exchange_n(flag, 1u, __ATOMIC_RELAXED) == 0) {
    const int at = stub_flag_count.fetch_add(1);
    if (at < STUB_FLAGS) stub_flags[at].store(flag);
  }
}

void pc_log_reset(void) {
  const int n = stub_flag_count.exchange(0);
  for (int i = 0; i < n && i < STUB_FLAGS; ++i)
    if (u32 *flag = stub_flags[i].exchange(nullptr)) *flag = 0;
  timing_flag.store(-1);
}

extern "C" void pc_ps2_break(const char *where) { pc_log("game asm `break` (debug trap) at %s", where); }

extern "C" void pc_ps2_untranslated(const char *file, int line) {
  pc_log("untranslated inline asm reached: %s:%d", file, line);
}

extern "C" int pcgame_vfprintf(void *stream, const char *fmt, va_list ap) {
  (void)stream;  // the console's stream word; the text always goes to standard error
  return vfprintf(stderr, fmt, ap);
}

extern "C" char *strlwr(char *s) {
  for (char *p = s; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = (char)(*p - 'A' + 'a');
  return s;
}
