/*
 * Forks and execs a test program, feeds on its two output pipes until both close or time runs out,
 * then reaps it. The argument and environment lists are finished before the fork, so the child
 * only rewires descriptors and execs. The parent's single poll loop serves everything meanwhile:
 * the timeout, the collected text, the watch callback and the queued signals, which are judged by
 * the text gathered so far.
 */
#include "support/process.h"

#include "support/capture.h"
#include "support/host_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zt {

namespace {

long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

}  // namespace

std::string program(const std::string &name) { return std::string(ZORV_TEST_BIN_DIR) + "/" + name; }

RunResult run(const std::string &path, const RunOptions &opts) {
  std::vector<std::string> argv_s;
  const std::string emulator = ZORV_TEST_EMULATOR;
  if (!emulator.empty() && opts.build_emulator) argv_s.push_back(emulator);
  argv_s.push_back(path);
  for (const auto &a : opts.args) argv_s.push_back(a);

  // SDL's audio driver is the test's or the dummy one, never inherited.
  std::vector<std::string> env_s = environment_with(opts.env, [](const char *var) {
    return strncmp(var, "ZORV_", 5) == 0 || strncmp(var, "SDL_AUDIODRIVER=", 16) == 0;
  });
  // Headless unless the test asks for a window: under user-mode emulation a
  // window's software rendering costs tens of milliseconds a frame.
  bool headless_given = false, audio_given = false, driver_given = false;
  for (const auto &kv : opts.env) {
    headless_given |= kv.first == "ZORV_PC_HEADLESS";
    audio_given |= kv.first == "ZORV_PC_NO_AUDIO";
    driver_given |= kv.first == "SDL_AUDIODRIVER";
  }
  if (!headless_given) env_s.push_back("ZORV_PC_HEADLESS=1");
  // No test needs a sound server: no audio device unless the test asks for
  // one, and then SDL's dummy driver.
  if (!audio_given) env_s.push_back("ZORV_PC_NO_AUDIO=1");
  if (!driver_given) env_s.push_back("SDL_AUDIODRIVER=dummy");

  // These pointers aim into the strings of argv_s and env_s, so neither vector may change from
  // here to the exec.
  std::vector<char *> argv, envp;
  for (auto &s : argv_s) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto &s : env_s) envp.push_back(s.data());
  envp.push_back(nullptr);

  int errp[2], outp[2];
  RunResult r;
  if (pipe2(errp, O_CLOEXEC) != 0 || pipe2(outp, O_CLOEXEC) != 0) return r;
  long start = now_ms();
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    die_with_parent(parent);
    // The copies made by dup2 lose close-on-exec and survive the exec; the pipe's own descriptors
    // do not.
    dup2(errp[1], 2);
    dup2(outp[1], 1);
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    if (!opts.cwd.empty() && chdir(opts.cwd.c_str()) != 0) _exit(126);
    close_range(3, ~0U, 0);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held a write end, read would never report end of file and the loop would run
  // to the timeout.
  close(errp[1]);
  close(outp[1]);
  r.pid = pid;
  size_t next = 0;
  long last_signal = start;
  bool err_open = true, out_open = true;
  while (err_open || out_open) {
    long elapsed = now_ms() - start;
    if (elapsed > opts.timeout_ms) {
      kill(pid, SIGKILL);
      r.timed_out = true;
      break;
    }
    pollfd fds[2] = {{errp[0], POLLIN, 0}, {outp[0], POLLIN, 0}};
    // At most 50 ms asleep, so the timeout, watch and signals are still looked at when the program
    // prints nothing.
    int wait = 50;
    if (poll(fds, 2, wait) < 0 && errno != EINTR) break;
    char buf[4096];
    if (err_open && (fds[0].revents & (POLLIN | POLLHUP))) {
      ssize_t n = read(errp[0], buf, sizeof buf);
      if (n <= 0) err_open = false;
      else r.err.append(buf, (size_t)n);
    }
    if (out_open && (fds[1].revents & (POLLIN | POLLHUP))) {
      ssize_t n = read(outp[0], buf, sizeof buf);
      if (n <= 0) out_open = false;
      else r.out.append(buf, (size_t)n);
    }
    if (opts.watch) opts.watch(r.err, r.out);
    // The first unmet signal holds back those behind it. Several may go in one pass: with after_ms
    // 0, 0 and 200 and no other conditions, two go at once and the third 200 ms later.
    while (next < opts.signals.size()) {
      const auto &s = opts.signals[next];
      if (now_ms() - last_signal < s.after_ms) break;
      if (!s.when.empty() && times_said(r.err, s.when) < (size_t)std::max(s.times, 1)) break;
      if (s.ready && !s.ready(r.err)) break;
      if (s.ready_with_out && !s.ready_with_out(r.err, r.out)) break;
      if (s.act) s.act();
      if (s.sig) kill(pid, s.sig);
      last_signal = now_ms();
      ++next;
    }
  }
  close(errp[0]);
  close(outp[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.elapsed_ms = now_ms() - start;
  // 126 here can mean the chdir failed, 127 that the exec did.
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.term_signal = WTERMSIG(status);
  return r;
}

}  // namespace zt
