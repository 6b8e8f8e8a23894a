#include "support/capture.h"

#include <stdio.h>
#include <unistd.h>

namespace zt {

StderrCapture::StderrCapture() {
  fflush(stderr);
  FILE *f = tmpfile();
  file_fd_ = dup(fileno(f));
  fclose(f);
  saved_fd_ = dup(2);
  dup2(file_fd_, 2);
}

std::string StderrCapture::take() {
  if (!done_) {
    fflush(stderr);
    dup2(saved_fd_, 2);
    close(saved_fd_);
    lseek(file_fd_, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(file_fd_, buf, sizeof buf)) > 0) text_.append(buf, (size_t)n);
    close(file_fd_);
    done_ = true;
  }
  return text_;
}

StderrCapture::~StderrCapture() { take(); }

}  // namespace zt
