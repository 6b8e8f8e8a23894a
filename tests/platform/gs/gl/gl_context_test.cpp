// The render scale: as ZORV_PC_GL_SCALE gives it, or by the desktop's lines.
#include <gtest/gtest.h>

#include "platform/gs/gl/gl_scale.h"

namespace {

// A given value wins over the window and its lines, which vary in those rows without changing the
// result.
TEST(GlScale, SetOrAutomatic) {
  struct Case {
    bool given;
    long value;
    int windowed, lines, scale;
  };
  // Given values clamp to 1..6. Otherwise the rows fit lines / 448 rounded up, at most 3: 449
  // gives 2, 1440 gives 3, not 4. Zero lines gives 3, and no window gives 1.
  static const Case cases[] = {
      {true, 0, 1, 1080, 1},   {true, 9, 0, 0, 6},     {true, 4, 0, 0, 4},    {true, -2, 1, 720, 1},
      {false, 0, 1, 448, 1},   {false, 0, 1, 720, 2},  {false, 0, 1, 1080, 3}, {false, 0, 1, 1440, 3},
      {false, 0, 1, 1344, 3},  {false, 0, 1, 449, 2},  {false, 0, 1, 0, 3},    {false, 0, 0, 1080, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(gl_scale_from(c.given, c.value, c.windowed, c.lines), c.scale)
        << c.given << " " << c.value << " windowed " << c.windowed << " lines " << c.lines;
}

}  // namespace
