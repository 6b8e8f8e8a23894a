#include "support/xvfb.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace zt {

bool Xvfb::installed() { return access("/usr/bin/Xvfb", X_OK) == 0; }

Xvfb::Xvfb() {
  if (!installed()) return;
  // Xvfb picks a free display itself and writes its number once it takes
  // connections: a display made up from the pid could be another test's
  // server, or a stale socket of one that was killed.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const std::string fd_arg = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    fcntl(fds[1], F_SETFD, 0);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd_arg.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
          (char *)nullptr);
    _exit(127);
  }
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  std::string number;
  for (;;) {
    pollfd p = {fds[0], POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) break;  // a hang guard
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
    display_ = ":" + number;
    up_ = true;
  }
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace zt
