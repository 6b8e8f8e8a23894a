// Point and line pixels as both renderers draw them.
#include "platform/gs/gs_prim.h"

#include <gtest/gtest.h>

namespace {

GsVertex at(f32 x, f32 y, f32 r = 0) {
  GsVertex v{};
  v.x = x;
  v.y = y;
  v.r = r;
  v.q = 1;
  return v;
}

TEST(GsPrim, PointsTakeThePixelTheirPositionFallsIn) {
  const f32 cases[][4] = {{3, 4, 3, 4}, {3.9375f, 4.5f, 3, 4}, {-0.0625f, 0, -1, 0}, {1e30f, -1e30f, 1073741824, -1073741824}};
  for (const auto &c : cases) {
    GsVertex v = at(c[0], c[1]);
    s32 x, y;
    gs_point_pixel(&v, &x, &y);
    EXPECT_EQ(x, (s32)c[2]) << c[0];
    EXPECT_EQ(y, (s32)c[3]) << c[1];
  }
}

TEST(GsPrim, LinesStepAlongTheLongerAxisWithoutTheirEnd) {
  GsVertex p = at(2, 1, 0), q = at(10.5f, 3, 90);
  const int n = gs_line_count(&p, &q);
  EXPECT_EQ(n, 9);  // 8.5 pixels across: 9 steps
  GsVertex v;
  s32 x, y;
  gs_line_step(&p, &q, 1, 0, n, &v, &x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(v.r, 0.0f);
  gs_line_step(&p, &q, 1, n - 1, n, &v, &x, &y);
  EXPECT_EQ(x, 9);  // 2 + 8.5 x 8 / 9
  EXPECT_EQ(y, 2);
  EXPECT_EQ(v.r, 80.0f);
  gs_line_step(&p, &q, 0, 3, n, &v, &x, &y);
  EXPECT_EQ(v.r, 90.0f) << "flat: the second vertex's colour";
  GsVertex same = p;
  EXPECT_EQ(gs_line_count(&p, &same), 1) << "a zero-length line draws its one pixel";
  GsVertex far = at(1e30f, 0);
  EXPECT_EQ(gs_line_count(&p, &far), 65536);
}

}  // namespace
