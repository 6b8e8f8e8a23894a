#include "platform/core/log.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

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

// A line said again and again (every frame, say) is written once; the
// count of its repeats follows at the next other line, at exit, or with a
// repeat once a second has passed since it was last said (one watching the
// log live sees a quiet program go on). Lines of
// the log (standard error) and of the game's print (standard output) take
// part, each on its own stream.
constexpr size_t fold_text_max = 1024;  // longer lines are never folded
constexpr unsigned long long FOLD_SAY_MS = 1000;
struct Fold {
  std::mutex lock;
  int fd = -1;  // the stream of the last line; -1: none to compare with
  size_t n = 0;
  char text[fold_text_max];
  unsigned long long repeats = 0;
  unsigned long long said_ms = 0;  // when the line or its count was last written
  bool stdout_mid_line = false;  // the game's print left a line unfinished
  bool exit_hook = false;
};
Fold fold;

void write_line(int fd, const char *p, size_t n) {
  if (fd == 2) {
    write_all(2, p, n);
  } else {
    fwrite(p, 1, n, stdout);
    fflush(stdout);
  }
}

// With the lock held: the last line's count, if it was repeated.
void say_repeats() {
  if (fold.repeats) {
    char line[64];
    const int n = snprintf(line, sizeof line, "%s(repeated %llu time%s)\n", fold.fd == 2 ? "[pc] " : "",
                           fold.repeats, fold.repeats == 1 ? "" : "s");
    write_line(fold.fd, line, (size_t)n);
  }
  fold.repeats = 0;
}

void flush_at_exit() { pc_log_flush(); }

unsigned long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (unsigned long long)ts.tv_sec * 1000ull + (unsigned long long)ts.tv_nsec / 1000000ull;
}

// With the lock held: whether `text` (n bytes, its line feed left out)
// repeats the last line on `fd`, counted if so; else the count of the one
// before is said and `text` becomes the line to compare with.
bool repeated(int fd, const char *text, size_t n) {
  if (!fold.exit_hook) {
    fold.exit_hook = true;
    atexit(flush_at_exit);  // pc_exit flushes on its own: it leaves with _exit
  }
  if (fold.fd == fd && fold.n == n && memcmp(fold.text, text, n) == 0) {
    ++fold.repeats;
    const unsigned long long now = now_ms();
    if (now - fold.said_ms >= FOLD_SAY_MS) {
      say_repeats();
      fold.said_ms = now;
    }
    return true;
  }
  say_repeats();
  fold.said_ms = now_ms();
  fold.fd = n <= fold_text_max ? fd : -1;
  fold.n = n <= fold_text_max ? n : 0;
  if (fold.fd >= 0) memcpy(fold.text, text, n);
  return false;
}

// One line of the log: "[pc] ", the timing when asked for, the text, one
// line feed. Written with one write: lines from different host threads
// never mix inside.
void log_line(const char *text, size_t n) {
  char stamp[48] = "";
  if (pc_timing_log_on()) {
    snprintf(stamp, sizeof stamp, "@%llu/%u ", now_ms(), pc_vsync_counter());
  }
  std::lock_guard<std::mutex> g(fold.lock);
  if (repeated(2, text, n)) return;
  const size_t s = strlen(stamp), total = 5 + s + n + 1;
  char small[1200];
  char *line = total <= sizeof small ? small : (char *)malloc(total);
  if (!line) {
    write_all(2, "[pc] ", 5);
    write_all(2, text, n);
    write_all(2, "\n", 1);
    return;
  }
  memcpy(line, "[pc] ", 5);
  memcpy(line + 5, stamp, s);
  memcpy(line + 5 + s, text, n);
  line[total - 1] = '\n';
  write_all(2, line, total);
  if (line != small) free(line);
}

// The game's print of `text` (n bytes) on standard output: each whole line
// it holds is folded as the log's are; a piece of a line is written as it
// is, and so is the rest of that line.
void game_print(const char *text, size_t n) {
  std::lock_guard<std::mutex> g(fold.lock);
  while (n > 0) {
    const char *end = (const char *)memchr(text, '\n', n);
    const size_t len = end ? (size_t)(end - text) : n;
    if (!end || fold.stdout_mid_line) {
      say_repeats();
      fold.fd = -1;
      write_line(1, text, end ? len + 1 : len);
      fold.stdout_mid_line = !end;
    } else if (!repeated(1, text, len)) {
      write_line(1, text, len + 1);
    }
    text += end ? len + 1 : len;
    n -= end ? len + 1 : len;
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
  char small[1024];
  va_list copy;
  va_copy(copy, ap);
  int m = vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (m < 0) m = 0;
  char *text = small;
  if ((size_t)m >= sizeof small) {
    text = (char *)malloc((size_t)m + 1);
    if (text) {
      vsnprintf(text, (size_t)m + 1, fmt, ap);
    } else {
      text = small;
      m = (int)strlen(small);
    }
  }
  size_t n = (size_t)m;
  if (n > 0 && text[n - 1] == '\n') --n;  // a caller's own line feed: still one per line
  log_line(text, n);
  if (text != small) free(text);
}

extern "C" void pc_log(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  pc_vlog(fmt, ap);
  va_end(ap);
}

extern "C" void pc_log_flush(void) {
  std::lock_guard<std::mutex> g(fold.lock);
  say_repeats();
  fold.fd = -1;
}

extern "C" void pc_stub_hit(const char *area, const char *function, u32 *flag) {
  if (pc_trace || *flag == 0) {
    char line[512];
    int n = snprintf(line, sizeof line, "[pc stub] %s: %s\n", area, function);
    if (n > (int)sizeof line - 1) n = (int)sizeof line - 1;
    std::lock_guard<std::mutex> g(fold.lock);
    say_repeats();
    fold.fd = -1;
    if (n > 0) write_all(2, line, (size_t)n);
  }
  pc_log_first(flag);
}

extern "C" int pc_log_first(u32 *flag) {
  if (__atomic_exchange_n(flag, 1u, __ATOMIC_RELAXED) != 0) return 0;
  const int at = stub_flag_count.fetch_add(1);
  if (at < STUB_FLAGS) stub_flags[at].store(flag);
  return 1;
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
  pc_log_flush();
  return vfprintf(stderr, fmt, ap);
}

// The game's print to standard output: the game programs link with
// --wrap for these four, so that its lines are folded as the log's are.
extern "C" int __wrap_vprintf(const char *fmt, va_list ap) {
  char small[1024];
  va_list copy;
  va_copy(copy, ap);
  const int m = vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (m <= 0) return m;
  char *text = (size_t)m < sizeof small ? small : (char *)malloc((size_t)m + 1);
  if (!text) return -1;
  if (text != small) vsnprintf(text, (size_t)m + 1, fmt, ap);
  game_print(text, (size_t)m);
  if (text != small) free(text);
  return m;
}

extern "C" int __wrap_printf(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int n = __wrap_vprintf(fmt, ap);
  va_end(ap);
  return n;
}

// The compiler turns a print of a plain line into puts, of one character
// into putchar.
extern "C" int __wrap_puts(const char *s) { return __wrap_printf("%s\n", s) < 0 ? EOF : 1; }

extern "C" int __wrap_putchar(int c) {
  const char ch = (char)c;
  game_print(&ch, 1);
  return (unsigned char)c;
}

extern "C" char *strlwr(char *s) {
  for (char *p = s; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = (char)(*p - 'A' + 'a');
  return s;
}
