// Window internals shared with tests and the replayer.
#pragma once
#include <cstdio>

#include "platform/console/types.h"

// Fields of DISPFB and DISPLAY, and the picture size they give.
struct DisplayFields {
  u32 fbp, fbw, psm;
  int dbx, dby;
  int dx, dy, magh, magv, dw, dh;
  int width, height;
};

DisplayFields window_display_fields(u64 dispfb, u64 display);
// A PPM of w x h pixels (bytes red, green, blue, alpha); widescreen
// stretches it to 854 x 480.
void window_ppm_write(FILE *f, const u32 *pixels, int w, int h, bool widescreen);

// Window size for a scale (0 or less counts as 1).
void window_size(int scale, bool widescreen, int *w, int *h);
// Shrinks *w x *h to fit max_w x max_h, keeping its proportions; a bound of
// 0 or less is not known and leaves the size as it is.
void window_fit(int *w, int *h, int max_w, int max_h);
// The largest scale ZORV_PC_SCALE takes.
constexpr int WINDOW_SCALE_MAX = 8;

// The quit signal handler, callable from tests.
void window_quit_handler_for_tests(int sig);
// Tests: no quit asked or signalled; a headless window forgotten with its
// picture (pc_video_init sets it up again).
void window_reset(void);
