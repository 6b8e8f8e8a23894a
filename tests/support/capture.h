// Captures what the code under test writes to standard error (fd 2) or
// standard output (fd 1).
#pragma once
#include <string>
#include <vector>

namespace zt {

class OutputCapture {
 public:
  explicit OutputCapture(int fd);
  ~OutputCapture();
  OutputCapture(const OutputCapture &) = delete;
  OutputCapture &operator=(const OutputCapture &) = delete;
  // Stops capturing (once) and returns everything written meanwhile.
  std::string take();

 private:
  int fd_;
  int saved_fd_ = -1;
  int file_fd_ = -1;
  std::string text_;
  bool done_ = false;
};

class StderrCapture : public OutputCapture {
 public:
  StderrCapture() : OutputCapture(2) {}
};

class StdoutCapture : public OutputCapture {
 public:
  StdoutCapture() : OutputCapture(1) {}
};

// How often `what` stands in `text` (overlaps counted).
size_t occurrences(const std::string &text, const std::string &what);
// How often a line holding `what` was said: each line of `text` holding it
// counts once, and as often again as the log's "(repeated N times)" lines
// after it say (the log writes a line said again and again once).
size_t times_said(const std::string &text, const std::string &what);
// As times_said, of what was said from byte `from` of `text` on: the
// repeats said after it of a line begun before it count, the line itself
// does not.
size_t times_said_since(const std::string &text, size_t from, const std::string &what);
// `text` with each of the log's "(repeated N times)" lines replaced by N
// copies of the line before it: the log as said, for tests that read its
// lines one by one.
std::string unfold(const std::string &text);
// unfold of what was said from byte `from` on: the repeats said after it of
// the line it falls in (or ends) are copies of that line, the line itself
// is left out.
std::string unfold_since(const std::string &text, size_t from);
// Whether `parts` stand in `text` one after another, in this order.
bool in_order(const std::string &text, const std::vector<std::string> &parts);
// The first of `parts` that does not stand in `text` after the one before
// it, or "" when all do (a failed check shows which line is missing).
std::string missing_in_order(const std::string &text, const std::vector<std::string> &parts);

}  // namespace zt
