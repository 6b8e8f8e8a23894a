#include "support/xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zt {

bool Xvfb::installed() { return access("/usr/bin/Xvfb", X_OK) == 0; }

Xvfb::Xvfb() {
  if (!installed()) return;
  display_ = ":" + std::to_string(90 + getpid() % 500);
  pid_ = fork();
  if (pid_ == 0) {
    execl("/usr/bin/Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
          (char *)nullptr);
    _exit(127);
  }
  if (pid_ < 0) return;
  const std::string sock = "/tmp/.X11-unix/X" + display_.substr(1);
  for (int i = 0; i < 300 && !up_; ++i) {
    up_ = access(sock.c_str(), F_OK) == 0;
    if (!up_) usleep(50000);
  }
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace zt
