// Helpers of process tests that know no game: the shots in a folder, the
// pixels of a colour in a shot, a log's lines, and signals that press and
// wait on a run's log through its control file.
#pragma once
#include <dirent.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "support/capture.h"
#include "support/control_file.h"
#include "support/ppm.h"
#include "support/process.h"

namespace process_rig {

using zt::control_frame;
using zt::Presses;
inline void append(const std::string &control, const std::string &line) { zt::control_append(control, line); }

// The shots named `prefix`NNNNN.ppm, in order.
inline std::vector<std::string> shots_in(const std::string &dir, const std::string &prefix) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (std::string(e->d_name).rfind(prefix, 0) == 0) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The pixels of a shot within 12 of colour `rgba` (0-255) in each channel:
// how many, and their bounding box; only those in columns x0-x1 and rows
// y0-y1 (both ends in) when an area is given.
struct Blob {
  int n = 0, x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};
inline Blob blob_of(const zt::Ppm &p, const float rgba[4], int x0 = 0, int y0 = 0, int x1 = INT_MAX,
                    int y1 = INT_MAX) {
  Blob b;
  for (int y = std::max(y0, 0); y <= std::min(y1, p.h - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, p.w - 1); ++x) {
      const unsigned char *c = p.at(x, y);
      bool near = true;
      for (int k = 0; k < 3; ++k) near = near && std::abs(c[k] - (int)rgba[k]) <= 12;
      if (!near) continue;
      if (b.n++ == 0) b.x0 = b.x1 = x, b.y0 = b.y1 = y;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  return b;
}
// The blob of `rgba` in each shot at `paths` (within the area, if any); a
// shot not read gives none.
inline std::vector<Blob> blobs_in(const std::vector<std::string> &paths, const float rgba[4], int x0 = 0, int y0 = 0,
                                  int x1 = INT_MAX, int y1 = INT_MAX) {
  std::vector<Blob> out;
  for (const std::string &path : paths) {
    zt::Ppm p;
    out.push_back(zt::read_ppm(path, &p) ? blob_of(p, rgba, x0, y0, x1, y1) : Blob{});
  }
  return out;
}

// The lines of `err` that begin (after the timing prefix) with `what`, each
// without the prefix.
inline std::vector<std::string> lines_of(const std::string &err, const std::string &what) {
  std::vector<std::string> out;
  const std::regex line("\\[pc\\] @[0-9]+/[0-9]+ (" + what + "[^\n]*)");
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i) out.push_back((*i)[1].str());
  return out;
}

// `act` now and again, every 120 frames, until `done` holds (20 times at
// most: then the step goes on and the test's checks tell).
inline zt::RunOptions::Signal again(const std::string &control, std::function<bool(const std::string &)> done,
                                    std::function<void()> act, const std::string &when = "", int times = 1) {
  zt::RunOptions::Signal s(when, 0, 0, times);
  auto asked = std::make_shared<std::pair<long, int>>(-1000, 0);
  s.ready = [control, asked, done, act](const std::string &err) {
    if (done(err) || asked->second >= 20) return true;
    const long frame = control_frame(control);
    if (frame >= asked->first + 120) {
      asked->first = frame;
      ++asked->second;
      act();
    }
    return false;
  };
  return s;
}

// Holds once `what` stands in standard error after the `n`th (from 1)
// `after`.
inline std::function<bool(const std::string &)> after_nth(const std::string &what, const std::string &after,
                                                          int n = 1) {
  return [what, after, n](const std::string &err) {
    size_t at = 0;
    for (int k = 0; k < n; ++k) {
      at = err.find(after, k ? at + 1 : 0);
      if (at == std::string::npos) return false;
    }
    return err.find(what, at) != std::string::npos;
  };
}

// A signal that holds once `ready` does; `act` then runs.
inline zt::RunOptions::Signal once(std::function<bool(const std::string &)> ready,
                                   std::function<void()> act = nullptr) {
  zt::RunOptions::Signal s("", 0, 0);
  s.ready = ready;
  s.act = act;
  return s;
}

// `buttons` pressed once `when` has come `times` times (as Presses::press
// gives it: held for the game's reads), and again while `done` does not
// hold, each time 120 frames after the last was read (a screen that was not
// ready for it reads it all the same), 20 times at most: the screens log
// what a press did.
inline zt::RunOptions::Signal press_until(const Presses &k, const std::string &buttons,
                                          std::function<bool(const std::string &)> done, const std::string &when = "",
                                          int times = 1) {
  zt::RunOptions::Signal s(when, 0, 0, times);
  auto asked = std::make_shared<std::pair<long, int>>(-1000, 0);
  s.ready = [k, buttons, done, asked](const std::string &err) {
    if (done(err) || asked->second >= 20) return true;
    const long frame = control_frame(k.control);
    if (k.last_read(err) && frame >= asked->first + 120) {
      asked->first = frame;
      ++asked->second;
      k.give(buttons, err);
    }
    return false;
  };
  return s;
}

// Until `done` has come `n` times.
inline zt::RunOptions::Signal until(const Presses &k, const std::string &buttons, const std::string &done, size_t n = 1,
                                    const std::string &when = "", int times = 1) {
  return press_until(
      k, buttons, [done, n](const std::string &err) { return zt::times_said(err, done) >= n; }, when, times);
}

// Each whole line the log gained since `*read` (the bytes looked through
// so far), in order; `*read` then stands after the last whole line.
template <class F>
void for_new_lines(const std::string &log, size_t *read, F &&take) {
  const size_t end = log.rfind('\n');
  if (end == std::string::npos || end + 1 <= *read) return;
  for (size_t at = *read; at <= end;) {
    const size_t eol = log.find('\n', at);
    take(std::string_view(log.data() + at, eol - at));
    at = eol + 1;
  }
  *read = end + 1;
}

// For RunOptions::watch: a won battle's result screen waits for CIRCLE on
// each page: while one is shown, CIRCLE every 60 frames.
inline std::function<void(const std::string &, const std::string &)> result_pages(const std::string &control) {
  struct Seen {
    long last = -1000;  // the frame of the last press
    size_t read = 0;    // the log looked through so far, whole lines
    bool shown = false;
  };
  auto seen = std::make_shared<Seen>();
  return [control, seen](const std::string &err, const std::string &) {
    for_new_lines(err, &seen->read, [&](std::string_view line) {
      if (line.find("battle: result screen shown") != std::string_view::npos) seen->shown = true;
      if (line.find("battle: result screen closed") != std::string_view::npos) seen->shown = false;
    });
    if (!seen->shown) return;
    long &last = seen->last;
    const long frame = control_frame(control);
    if (frame < last + 60) return;
    last = frame;
    append(control, "CIRCLE/6");
  };
}

}  // namespace process_rig
