/*
 * Runs a host program in a forked child and blocks until it ends. run_host_tool builds the
 * argument and environment arrays first; after the fork the child ties its life to the parent,
 * redirects its descriptors and executes the program.
 */
#include "support/host_tool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char **environ;

namespace zt {

std::vector<std::string> environment_with(const HostToolEnv &given, bool (*drop)(const char *var)) {
  std::vector<std::string> vars;
  for (char **e = environ; *e; ++e) {
    if (drop && drop(*e)) continue;
    bool replaced = false;
    // The '=' must follow the name directly, so a given PATH replaces PATH=/bin but leaves
    // PATHS=/bin alone.
    for (const auto &kv : given)
      replaced |= strncmp(*e, kv.first.c_str(), kv.first.size()) == 0 && (*e)[kv.first.size()] == '=';
    if (!replaced) vars.push_back(*e);
  }
  for (const auto &kv : given) vars.push_back(kv.first + "=" + kv.second);
  return vars;
}

void die_with_parent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have gone before the call.
  if (getppid() != parent) _exit(125);
}

bool run_host_tool(const std::vector<std::string> &args, const std::string &log, int *status,
                   const HostToolEnv &env) {
  if (status) *status = -1;
  if (args.empty()) return false;
  // argv points into these strings, so they must stay unchanged until the exec.
  std::vector<std::string> copy = args;
  std::vector<char *> argv;
  for (std::string &a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Made before the fork: the child of a threaded test may only make
  // async-signal-safe calls.
  std::vector<std::string> vars = environment_with(env);
  std::vector<char *> envp;
  for (std::string &v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  // Taken before the fork, so the child can tell its real parent from a process that adopted it.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    die_with_parent(parent);
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    execvpe(argv[0], argv.data(), envp.data());
    // A failed exec ends here, so status then holds exit code 127; it stays -1 for empty args or a
    // failed fork.
    _exit(127);
  }
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = st;
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

}  // namespace zt
