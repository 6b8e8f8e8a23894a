// A private X server for tests that want a real window system (Mesa's
// OpenGL renderer included): Xvfb on the first free display, which it
// names itself (-displayfd), so tests running side by side never meet.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace lt {

class Xvfb {
 public:
  explicit Xvfb(const std::string &screen) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      if (p[1] == 3) fcntl(3, F_SETFD, 0);
      else dup2(p[1], 3);  // the copy is not closed at exec
      close_range(4, ~0U, 0);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", (char *)nullptr);
      _exit(127);
    }
    close(p[1]);
    std::string number;
    for (;;) {
      pollfd fd{p[0], POLLIN, 0};
      if (poll(&fd, 1, 30000) <= 0) break;
      char c;
      ssize_t n = read(p[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') break;
      number += c;
    }
    close(p[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  Xvfb(const Xvfb &) = delete;
  Xvfb &operator=(const Xvfb &) = delete;
  // ":N", or empty when the server did not start.
  const std::string &display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace lt
