// The render scale: GL pixels per GS pixel in each direction, 1 to 6.
#pragma once

// `given`: ZORV_PC_GL_SCALE is set, not empty and not "auto", with the
// decimal `value`. Otherwise a renderer drawing for a window takes one
// step per 448 desktop lines (3 when the desktop's `lines` are unknown,
// 0, or above 1,344), and one without a window 1.
inline int gl_scale_from(bool given, long value, int windowed, int lines) {
  if (given) return value < 1 ? 1 : value > 6 ? 6 : (int)value;
  if (!windowed) return 1;
  if (lines >= 1 && lines <= 1344) return (lines + 447) / 448;
  return 3;
}
