// An X server (Xvfb) for a test's window, when this machine has one.
#pragma once
#include <sys/types.h>

#include <string>

namespace zt {

class Xvfb {
 public:
  // Starts Xvfb on a free display and waits until it takes connections.
  Xvfb();
  ~Xvfb();
  Xvfb(const Xvfb &) = delete;
  Xvfb &operator=(const Xvfb &) = delete;
  // Whether this machine has Xvfb at all.
  static bool installed();
  // False when Xvfb is not installed or did not come up.
  bool up() const { return up_; }
  // ":N", for DISPLAY.
  const std::string &display() const { return display_; }

 private:
  pid_t pid_ = 0;
  bool up_ = false;
  std::string display_;
};

}  // namespace zt
