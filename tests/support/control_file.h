// A program's control file (ZORV_PC_CONTROL) as process tests drive it:
// lines appended as the run goes, the frame the program last noted beside
// it, and presses given once the program says it is ready for them and held
// for its next pad reads ("NAMES/read", the first of which the program logs
// as "control: NAMES read (press N)"), so a loaded host whose game frames
// span many blanks cannot let a press fall between two reads.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"

namespace zt {

// The presented frame the program last wrote beside its control file
// (every 30 frames), or -1.
long control_frame(const std::string &control);
// Appends one line.
void control_append(const std::string &control, const std::string &line);
// The number of the last press the log `err` says the program's pad reads
// took (the presses held until read count from 1), or 0.
size_t presses_read(const std::string &err);

// Lines of one run's control file, in the order of the run's steps.
struct Presses {
  std::string control;
  // The frame of the last line given (a shot waits two frame-file writes
  // after it, for the picture of what came before); the last press read
  // when the last press was given (-1: none waits to be read).
  std::shared_ptr<long> last = std::make_shared<long>(-1000);
  std::shared_ptr<long> reads_before = std::make_shared<long>(-1);

  // Whether the last press given has been read (or none was); and whether
  // it was, and the frame file has been written twice since the last line.
  bool last_read(const std::string &err) const;
  bool spaced(const std::string &err) const;
  // `buttons` pressed once `when` has come `times` times, `also` (if given)
  // holds and the line before is spaced(); held for the game's pad reads.
  RunOptions::Signal press(const std::string &buttons, const std::string &when = "", int times = 1,
                           std::function<bool(const std::string &)> also = nullptr) const;
  // Any other line (a shot, a command, a press held for its frames), given
  // as press() is.
  RunOptions::Signal line(const std::string &text, const std::string &when = "", int times = 1,
                          std::function<bool(const std::string &)> also = nullptr) const;
  // For a step of a test's own that presses: `buttons` to the control file
  // as a press held for the game's reads, with the count to wait on. Call
  // from a signal's `ready` (it has the log), which then holds.
  void give(const std::string &buttons, const std::string &err) const;
  // The next line waits from the frame now.
  void from_now() const;
  // A shot named `name` once `when` has come `times` times; the next step
  // waits for the file.
  std::vector<RunOptions::Signal> shot(const std::string &name, const std::string &path, const std::string &when,
                                       int times = 1) const;
  // A shot named `name`, timed as line() tells; the next step waits for the
  // file.
  std::vector<RunOptions::Signal> shot_later(const std::string &name, const std::string &path) const;
  // Holds once the file at `path` is there.
  static RunOptions::Signal taken(const std::string &path);
};

}  // namespace zt
