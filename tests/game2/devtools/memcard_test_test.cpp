// The memory-card test screen's reports: the icon model's bounds and the
// zoom that fits it (none when it has no vertices; refused when its counts
// run past its bytes), the scan callbacks' lines, the ports' names.
#include "game2/devtools/memcard_test.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "support/capture.h"

namespace {

// A model of `shapes` shapes with the given vertices' coordinates (shape 0;
// the other shapes copy it, moved by 1024 on x).
std::vector<u8> icon(u32 shapes, const std::vector<std::array<s16, 3>> &vertices) {
  std::vector<u8> b(MC_ICON_HEAD + vertices.size() * (8 * shapes + 16), 0);
  const u32 id = 0x10000, n = (u32)vertices.size();
  memcpy(&b[0], &id, 4);
  memcpy(&b[4], &shapes, 4);
  memcpy(&b[16], &n, 4);
  for (size_t v = 0; v < vertices.size(); ++v)
    for (u32 s = 0; s < shapes; ++s) {
      s16 c[4] = {(s16)(vertices[v][0] + 1024 * s), vertices[v][1], vertices[v][2], 0};
      memcpy(&b[MC_ICON_HEAD + v * (8 * shapes + 16) + 8 * s], c, 8);
    }
  return b;
}

TEST(McIcon, BoundsAndTheZoomThatFitsTheModel) {
  const struct {
    const char *what;
    std::vector<std::array<s16, 3>> vertices;
    u32 shapes;
    const char *bounds;
    float zoom;
  } cases[] = {
      {"small", {{1024, 2048, -1024}, {-2048, -1024, 512}}, 1,
       "  (-2.000000,1.000000)-(-1.000000,2.000000)-(-1.000000,0.500000)\n", 1.0f},
      {"tall", {{0, -30720, 0}, {0, 10240, 0}}, 1, "  (0.000000,0.000000)-(-30.000000,10.000000)-(0.000000,0.000000)\n",
       0.5f},
      {"two shapes", {{0, -25600, 0}}, 2, "  (0.000000,1.000000)-(-25.000000,-25.000000)-(0.000000,0.000000)\n", 0.8f},
      {"none", {}, 1, "  (100.000000,-100.000000)-(100.000000,-100.000000)-(100.000000,-100.000000)\n", 1.0f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<u8> m = icon(c.shapes, c.vertices);
    f32 zoom = -1;
    zt::StdoutCapture out;
    EXPECT_TRUE(mc_icon_bounds(m.data(), (u32)m.size(), &zoom));
    const std::string said = out.take();
    EXPECT_NE(said.find(":" + std::to_string(c.shapes) + "," + std::to_string(c.vertices.size()) + "\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(c.bounds), std::string::npos) << said;
    EXPECT_FLOAT_EQ(zoom, c.zoom);
  }
  // Counts past the bytes: refused before a coordinate is read.
  std::vector<u8> m = icon(1, {{0, 0, 0}});
  const u32 many = 1000;
  memcpy(&m[16], &many, 4);
  f32 zoom = -1;
  zt::StdoutCapture quiet;
  zt::StderrCapture told;
  EXPECT_FALSE(mc_icon_bounds(m.data(), (u32)m.size(), &zoom));
  EXPECT_NE(told.take().find("runs past its"), std::string::npos);
  EXPECT_FLOAT_EQ(zoom, 1.0f);
}

TEST(McCallbacks, EachTypePrintsItsLine) {
  const u8 r[7] = {1, 2, 3, 4, 5, 6, 7};
  const struct {
    s32 type;
    const char *line;
  } cases[] = {{0, "ph1  :1, 2, 3, 4, 5, 6, 7\n"}, {1, "ph1re:1, 2, 3, 4, 5, 6, 7\n"}, {2, "freak:1\n"},
               {-3, "error\n"},                  {-2, "end\n"},                       {5, ""}, {-1, ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    zt::StdoutCapture out;
    EXPECT_EQ(McOldDataCheckCallback(c.type, r), nullptr);
    EXPECT_EQ(out.take(), c.line);
  }
  zt::StdoutCapture out;
  EXPECT_EQ(DebugCallbackLog(3), -1);
  EXPECT_EQ(out.take(), "callback:3\n");
  EXPECT_STREQ(mt_GetPortName(0), "\xa5\xdd\xa1\xbc\xa5\xc8\xa3\xb1");
  EXPECT_STREQ(mt_GetPortName(1), "\xa5\xdd\xa1\xbc\xa5\xc8\xa3\xb2");
  EXPECT_STREQ(mt_GetPortName(2), "\xa3\xc8\xa3\xc4\xa3\xc4");
}

}  // namespace
