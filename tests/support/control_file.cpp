/*
 * Drives a running program through its control file: lines are appended here, and the program
 * answers with a frame number beside that file and with its log. Presses wraps this in signals
 * whose ready test holds a line back until the last press is logged as read and enough frames have
 * passed. Copies of a Presses share both counters through shared pointers, so a line given by one
 * signal delays the next.
 */
#include "support/control_file.h"

#include <cstdio>
#include <utility>

#include "support/capture.h"
#include "support/temp_dir.h"

namespace zt {

long control_frame(const std::string &control) {
  bool ok = false;
  const std::string s = read_file(control + ".frame", &ok);
  return ok && !s.empty() ? std::stol(s) : -1;
}

void control_append(const std::string &control, const std::string &line) {
  if (FILE *f = fopen(control.c_str(), "a")) {
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
  }
}

size_t presses_read(const std::string &err) {
  // "[pc] control: NAMES read (press N)", with or without the timing prefix:
  // each press's line is its own, so the log never folds two into a count.
  static const std::string said = " read (press ";
  size_t last = 0;
  for (size_t at = err.find(" control: "); at != std::string::npos; at = err.find(" control: ", at + 1)) {
    const size_t eol = err.find('\n', at);
    // A line still without its newline is left for a later look at the log, as its number may be
    // incomplete.
    if (eol == std::string::npos) break;
    const size_t read = err.rfind(said, eol);
    // The marker must lie within this line and the line must end in a bracket, so "control: up
    // read (press 12)" gives 12.
    if (read == std::string::npos || read < at || err[eol - 1] != ')') continue;
    size_t n = 0;
    for (size_t k = read + said.size(); k < eol - 1 && err[k] >= '0' && err[k] <= '9'; ++k)
      n = n * 10 + (size_t)(err[k] - '0');
    if (n > last) last = n;
  }
  return last;
}

// Before the first press reads_before is -1 and this holds at once; a press given at count 3 needs
// 4 or more.
bool Presses::last_read(const std::string &err) const {
  return *reads_before < 0 || (long)presses_read(err) > *reads_before;
}

// last starts at -1000, so the first line only needs frame -940 and passes even when control_frame
// returns -1.
bool Presses::spaced(const std::string &err) const {
  // The frame file is written every 30 frames: two writes on, what the
  // line before did is on the screen and the screen takes input.
  return last_read(err) && control_frame(control) >= *last + 60;
}

void Presses::give(const std::string &buttons, const std::string &err) const {
  *reads_before = (long)presses_read(err);
  control_append(control, buttons + "/read");
  *last = control_frame(control);
}

RunOptions::Signal Presses::press(const std::string &buttons, const std::string &when, int times,
                                  std::function<bool(const std::string &)> also) const {
  RunOptions::Signal s(when, 0, 0, times);
  const Presses k = *this;
  s.ready = [k, buttons, also](const std::string &err) {
    // The press is written inside ready because that callback gets the log; also is asked before
    // give(), so a refusal writes nothing.
    if (!k.spaced(err) || (also && !also(err))) return false;
    k.give(buttons, err);
    return true;
  };
  return s;
}

RunOptions::Signal Presses::line(const std::string &text, const std::string &when, int times,
                                 std::function<bool(const std::string &)> also) const {
  RunOptions::Signal s(when, 0, 0, times);
  const Presses k = *this;
  s.ready = [k, also](const std::string &err) { return k.spaced(err) && (!also || also(err)); };
  s.act = [k, text] {
    control_append(k.control, text);
    *k.last = control_frame(k.control);
  };
  return s;
}

void Presses::from_now() const { *last = control_frame(control); }

std::vector<RunOptions::Signal> Presses::shot(const std::string &name, const std::string &path,
                                              const std::string &when, int times) const {
  // Unlike line(), this neither waits for spaced() nor moves last.
  RunOptions::Signal ask(when, 0, 0, times);
  const std::string c = control;
  ask.act = [c, name] { control_append(c, "shot " + name); };
  return {ask, taken(path)};
}

std::vector<RunOptions::Signal> Presses::shot_later(const std::string &name, const std::string &path) const {
  return {line("shot " + name), taken(path)};
}

RunOptions::Signal Presses::taken(const std::string &path) {
  RunOptions::Signal s("", 0, 0);
  s.ready = [path](const std::string &) { return path_exists(path); };
  return s;
}

}  // namespace zt
