// An X server (Xvfb) for a test's window, when this machine has one.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// What the X server shows: the root window's pixels, 0xRRGGBB.
struct ScreenPicture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[(size_t)y * w + x] : 0xFF000000u; }
};

class Xvfb {
 public:
  // Starts Xvfb on a free display with one screen of that size (WxHxDEPTH)
  // and waits until it takes connections. No window manager runs there.
  explicit Xvfb(const std::string &screen = "1600x1200x24");
  ~Xvfb();
  Xvfb(const Xvfb &) = delete;
  Xvfb &operator=(const Xvfb &) = delete;
  // Whether this machine has Xvfb at all.
  static bool installed();
  // False when Xvfb is not installed or did not come up.
  bool up() const { return up_; }
  // ":N", for DISPLAY.
  const std::string &display() const { return display_; }
  // The whole screen as it is now; empty when the server cannot be reached.
  ScreenPicture screen() const;
  // The size and place of the first top-level window of that title; false
  // when there is none.
  bool window_geometry(const std::string &title, int *x, int *y, int *w, int *h) const;
  // Asks every top-level window of that title to close, as a window
  // manager's close button does (WM_DELETE_WINDOW); how many were asked.
  int close_windows(const std::string &title) const;
  // Puts the mouse pointer at a point of the screen (from the middle, where
  // it starts, to where it is over nothing).
  void move_pointer(int x, int y) const;

 private:
  pid_t pid_ = 0;
  bool up_ = false;
  std::string display_;
};

}  // namespace zt
