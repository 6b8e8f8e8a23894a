#include "platform/core/ffmpeg.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"

namespace {

constexpr int CHILD_FIRST_FREE = 4;  // 0 /dev/null, 1 the pipe, 2 inherited, 3 a second pipe or an input
constexpr long CLOSE_LOOP_MAX = 65536;

// Relative paths are taken from the working folder; links are kept as the
// user named them.
bool absolute(const char *path, std::string *out) {
  if (!path || !*path) return false;
  if (path[0] == '/') {
    *out = path;
    return true;
  }
  char *cwd = getcwd(nullptr, 0);
  if (!cwd) return false;
  *out = std::string(cwd) + "/" + (strncmp(path, "./", 2) == 0 ? path + 2 : path);
  free(cwd);
  return true;
}

void close_fd(int &fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Moves a descriptor the child must dup2 above the numbers it lands on, so
// that no dup2 overwrites another source and none is a no-op that would
// keep its close-on-exec flag.
bool lift(int &fd) {
  if (fd >= CHILD_FIRST_FREE) return true;
  int n = fcntl(fd, F_DUPFD_CLOEXEC, CHILD_FIRST_FREE);
  close(fd);
  fd = n;
  return n >= 0;
}

long close_loop_end() {
  rlimit r;
  if (getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY || (long)r.rlim_cur > CLOSE_LOOP_MAX)
    return CLOSE_LOOP_MAX;
  return (long)r.rlim_cur;
}

int reap(pid_t pid) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

s64 now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (s64)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

bool pc_ff_file_input(const char *path, const char *formats, PcFfInput *in) {
  std::string abs;
  if (!absolute(path, &abs)) return false;
  in->url = "file:" + abs;
  in->protocols = "file";
  in->formats = formats;
  return true;
}

bool pc_ff_range_input(const char *path, u64 start, u64 end, const char *formats, PcFfInput *in) {
  std::string abs;
  if (!absolute(path, &abs)) return false;
  char head[96];
  snprintf(head, sizeof head, "subfile,,start,%llu,end,%llu,,:file:", (unsigned long long)start,
           (unsigned long long)end);
  in->url = head + abs;
  in->protocols = "file,subfile";
  in->formats = formats;
  return true;
}

void pc_ff_add_input(std::vector<std::string> &args, const PcFfInput &in, bool with_i) {
  args.push_back("-protocol_whitelist");
  args.push_back(in.protocols);
  args.push_back("-format_whitelist");
  args.push_back(in.formats);
  if (with_i) args.push_back("-i");
  args.push_back(in.url);
}

bool pc_ff_find(const char *name, std::string *path) {
  if (!name || !*name) return false;
  auto runnable = [](const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
  };
  if (strchr(name, '/')) {
    if (!runnable(name)) return false;
    *path = name;
    return true;
  }
  const std::string dirs = pc_env_text("PATH");
  size_t at = 0;
  while (at <= dirs.size()) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    if (end > at) {
      std::string p = dirs.substr(at, end - at) + "/" + name;
      if (runnable(p)) {
        *path = p;
        return true;
      }
    }
    at = end + 1;
  }
  return false;
}

namespace {

// Descriptor 3 of the child: none, a pipe read by the parent, or a copy of
// an input of the parent's.
enum Fd3 { FD3_NONE, FD3_PIPE, FD3_INPUT };

// How long a started child may take to close its end of `armed` (on its
// way to execv) before it counts as stuck, and how often it is tried.
constexpr int ARMED_WAIT_MS = 20000;
constexpr int START_TRIES = 3;

enum Started { STARTED, NOT_STARTED, STUCK };

// Waits until the child closed its end of `armed`; false when it did not
// within the wait (a forked child can hang before execv when the emulator
// that runs us was forked with its own locks held).
bool child_armed(int fd) {
  pollfd p = {fd, POLLIN, 0};
  for (;;) {
    const int n = poll(&p, 1, ARMED_WAIT_MS);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    char c;
    while (read(fd, &c, 1) < 0 && errno == EINTR) {
    }
    return true;
  }
}

Started start_once(const std::string &exe, const std::vector<std::string> &args, Fd3 fd3, int input_fd,
                   PcFfChild *child) {
  *child = PcFfChild{};
  std::vector<char *> argv;
  argv.reserve(args.size() + 1);
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);

  int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
  int out[2] = {-1, -1}, snd[2] = {-1, -1}, armed[2] = {-1, -1};
  int given = fd3 == FD3_INPUT ? fcntl(input_fd, F_DUPFD_CLOEXEC, CHILD_FIRST_FREE) : -1;
  bool ok = devnull >= 0 && pipe2(out, O_CLOEXEC) == 0 && (fd3 != FD3_PIPE || pipe2(snd, O_CLOEXEC) == 0) &&
            (fd3 != FD3_INPUT || given >= 0) && pipe2(armed, O_CLOEXEC) == 0;
  ok = ok && lift(devnull) && lift(out[1]) && (fd3 != FD3_PIPE || lift(snd[1]));
  const int child_fd3 = fd3 == FD3_PIPE ? snd[1] : given;
  const long loop_end = close_loop_end();
  const pid_t parent = getpid();
  pid_t pid = ok ? fork() : -1;
  if (pid == 0) {
    // Only async-signal-safe calls from here: other threads may hold locks.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the starter already died
    if (dup2(devnull, 0) < 0 || dup2(out[1], 1) < 0 || (fd3 != FD3_NONE && dup2(child_fd3, 3) < 0)) _exit(127);
    // Closing the rest also closes `armed`: the starter may go on.
    const int first = fd3 != FD3_NONE ? CHILD_FIRST_FREE : 3;
    if (close_range((unsigned)first, ~0u, 0) != 0)
      for (long fd = first; fd < loop_end; ++fd) close((int)fd);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close_fd(devnull);
  close_fd(out[1]);
  close_fd(snd[1]);
  close_fd(given);
  close_fd(armed[1]);
  // The death signal is armed once the child closed its end: a starter
  // thread that ends right after this still takes the child along.
  const bool armed_ok = pid > 0 && child_armed(armed[0]);
  close_fd(armed[0]);
  if (pid > 0 && !armed_ok) {
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (pid <= 0 || !armed_ok) {
    close_fd(out[0]);
    close_fd(snd[0]);
    return pid > 0 ? STUCK : NOT_STARTED;
  }
  child->pid = pid;
  child->out_fd = out[0];
  child->fd3 = snd[0];
  return STARTED;
}

bool start(const char *program, const std::vector<std::string> &args, Fd3 fd3, int input_fd, PcFfChild *child) {
  *child = PcFfChild{};
  std::string exe;
  if (args.empty() || !pc_ff_find(program, &exe)) return false;
  for (int i = 0; i < START_TRIES; ++i) {
    const Started s = start_once(exe, args, fd3, input_fd, child);
    if (s != STUCK) return s == STARTED;
    pc_log("ffmpeg: a started %s did not reach its program within %d s: started again", program,
           ARMED_WAIT_MS / 1000);
  }
  return false;
}

}  // namespace

bool pc_ff_start(const char *program, const std::vector<std::string> &args, bool with_fd3, PcFfChild *child) {
  return start(program, args, with_fd3 ? FD3_PIPE : FD3_NONE, -1, child);
}

bool pc_ff_start_with_input(const char *program, const std::vector<std::string> &args, int input_fd,
                            PcFfChild *child) {
  if (input_fd < 0) {
    *child = PcFfChild{};
    return false;
  }
  return start(program, args, FD3_INPUT, input_fd, child);
}

bool pc_ff_read_full(int fd, void *dst, size_t n) {
  u8 *p = (u8 *)dst;
  while (n) {
    const ssize_t r = read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= (size_t)r;
  }
  return true;
}

void pc_ff_pipe_size(int fd, int bytes) {
  if (fd >= 0) fcntl(fd, F_SETPIPE_SZ, bytes);  // a smaller pipe only slows the reader
}

void pc_ff_kill(PcFfChild *child) {
  if (child->pid > 0) kill(child->pid, SIGKILL);
  pc_ff_wait(child);
}

int pc_ff_wait(PcFfChild *child) {
  close_fd(child->out_fd);
  close_fd(child->fd3);
  int status = -1;
  if (child->pid > 0) status = reap(child->pid);
  child->pid = 0;
  return status;
}

int pc_ff_capture(const char *program, const std::vector<std::string> &args, char *out, size_t cap, int timeout_ms) {
  if (cap) out[0] = 0;
  PcFfChild child;
  if (!pc_ff_start(program, args, false, &child)) return -1;
  size_t kept = 0;
  const s64 deadline = now_ms() + timeout_ms;
  for (;;) {
    const s64 left = deadline - now_ms();
    if (left <= 0) {
      pc_ff_kill(&child);
      return -1;
    }
    pollfd p = {child.out_fd, POLLIN, 0};
    int r = poll(&p, 1, left > INT_MAX ? INT_MAX : (int)left);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) break;
    if (r == 0) continue;
    char buf[4096];
    ssize_t n = read(child.out_fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size_t take = cap > kept + 1 ? cap - kept - 1 : 0;
    if (take > (size_t)n) take = (size_t)n;
    memcpy(out + kept, buf, take);
    kept += take;
  }
  if (cap) out[kept] = 0;
  // Its output has ended; it still gets until the deadline to exit.
  close_fd(child.out_fd);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(child.pid, &status, WNOHANG);
    if (r == child.pid) {
      child.pid = 0;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (r < 0 && errno != EINTR) {
      child.pid = 0;  // not ours to wait for any more: never signal that pid
      return -1;
    }
    if (now_ms() >= deadline) break;
    timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
  }
  pc_ff_kill(&child);
  return -1;
}
