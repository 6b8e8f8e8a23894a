// Captures what the code under test writes to standard error (fd 2).
#pragma once
#include <string>

namespace zt {

class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  // Stops capturing (once) and returns everything written meanwhile.
  std::string take();

 private:
  int saved_fd_ = -1;
  int file_fd_ = -1;
  std::string text_;
  bool done_ = false;
};

}  // namespace zt
