// The field's map on the demo disc, one boot of zorvanel2 headless: scene
// 7001's image asks for map 0x20001, whose own parts are a ground of green
// tiles and a backdrop wall of blue stripes, and whose object table holds
// the water model (the box with a water grid) at its one entry, the origin.
// The load and the map pass say so; the water block registers once and
// steps frame after frame; two shots a field line apart show ground below
// the horizon and backdrop above it over the whole frame, the box's front
// face at the frame's centre, and the water grid on the ground in front of
// it, its waves moved between the two.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/game2_files.h"
#include "support/ppm.h"
#include "support/pxy_model.h"
#include "support/water_vu1.h"
#include "zorvanel2_rig.h"

namespace {

using process_rig::Blob;

bool is(const uint8_t *px, uint32_t c) {
  return px[0] == (c & 0xFF) && px[1] == (c >> 8 & 0xFF) && px[2] == (c >> 16 & 0xFF);
}

// What a shot holds, pixel by pixel.
struct Picture {
  zt::Ppm p;
  size_t clear = 0;                // opaque black: nothing drawn there
  size_t ground = 0, backdrop = 0;
  int groundTop = 448, backdropBottom = -1;  // the first row of ground, the last of backdrop
  Blob face, water;
  std::vector<bool> wet;           // pixels of the water's colour
};

Picture look(const std::string &path) {
  Picture s;
  if (!zt::read_ppm(path, &s.p) || s.p.w != 512 || s.p.h != 448) {
    ADD_FAILURE() << path << ": no 512 x 448 shot";
    return s;
  }
  s.wet.assign(512 * 448, false);
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 512; ++x) {
      const uint8_t *px = s.p.at(x, y);
      s.clear += memcmp(px, "\0\0\0", 3) == 0;
      if (is(px, zt::MAP_GROUND_COLOURS[0]) || is(px, zt::MAP_GROUND_COLOURS[1])) {
        ++s.ground;
        if (y < s.groundTop) s.groundTop = y;
      }
      if (is(px, zt::MAP_BACKDROP_COLOURS[0]) || is(px, zt::MAP_BACKDROP_COLOURS[1])) {
        ++s.backdrop;
        if (y > s.backdropBottom) s.backdropBottom = y;
      }
      s.wet[y * 512 + x] = is(px, zt::WATER_VU1_COLOUR);
    }
  s.face = zorvanel2_rig::box_face(s.p);
  const uint32_t c = zt::WATER_VU1_COLOUR;
  const float rgba[4] = {float(c & 0xFF), float(c >> 8 & 0xFF), float(c >> 16 & 0xFF), 255};
  s.water = process_rig::blob_of(s.p, rgba);
  return s;
}

TEST(Zorvanel2Map, TheMapsGroundBackdropAndWaterFillTheViewAroundTheBox) {
  using namespace zorvanel2_rig;
  Game g;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const std::string mapped = "field: scene 7001, " + zt::G2_MAP01_OBJECTS + ", ";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, mapped));
  for (const auto &x : k.shot("map", g.shot("map"), mapped, 1)) s.push_back(x);
  for (const auto &x : k.shot("later", g.shot("later"), mapped, 2)) s.push_back(x);
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  const std::string loaded = " field: map 0x20001 loaded: " + zt::G2_MAP01_LOADED + "\n";
  ASSERT_EQ(zt::missing_in_order(r.err, {" field: scene 7001 starts\n", loaded, " water: the water block at 0x",
                                         "is registered: 1 grids set up", " " + mapped}),
            "")
      << r.err;
  EXPECT_EQ(zt::times_said(r.err, "is registered: 1 grids set up"), 1u) << "once, though drawn every frame\n" << r.err;
  EXPECT_EQ(r.err.find("the water is not drawn"), std::string::npos) << "the disc's test water program is there\n" << r.err;

  const Picture a = look(g.shot("map")), b = look(g.shot("later"));
  for (const auto &[name, p] : {std::pair{"map", &a}, std::pair{"later", &b}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(p->clear, 0u) << "ground, backdrop, box and water cover the whole frame";
    // The box's front face, one plain square at the centre, where the eye
    // straight ahead of the origin puts the entry's place.
    ASSERT_GT(p->face.n, 0);
    EXPECT_EQ(p->face.n, p->face.width() * p->face.height());
    EXPECT_NEAR((p->face.x0 + p->face.x1) / 2.0, 256.0, 2.0);
    EXPECT_NEAR((p->face.y0 + p->face.y1) / 2.0, 224.0, 2.0);
    // The backdrop above the horizon (the eye's height, the frame's middle
    // row), the ground below it, meeting there.
    EXPECT_GT(p->backdrop, 512u * 150) << "the top third and more";
    EXPECT_GT(p->ground, 512u * 100);
    EXPECT_LE(p->backdropBottom, 240);
    EXPECT_GE(p->groundTop, 215);
    EXPECT_LE(p->groundTop, p->backdropBottom + 1) << "no gap between them";
    for (int x : {0, 511}) {
      EXPECT_TRUE(is(a.p.at(x, 0), zt::MAP_BACKDROP_COLOURS[0]) || is(a.p.at(x, 0), zt::MAP_BACKDROP_COLOURS[1])) << x;
      EXPECT_TRUE(is(a.p.at(x, 447), zt::MAP_GROUND_COLOURS[0]) || is(a.p.at(x, 447), zt::MAP_GROUND_COLOURS[1])) << x;
    }
    // Both colours of each pattern show.
    size_t greens[2] = {}, blues[2] = {};
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 512; ++x)
        for (int c = 0; c < 2; ++c) {
          greens[c] += is(p->p.at(x, y), zt::MAP_GROUND_COLOURS[c]);
          blues[c] += is(p->p.at(x, y), zt::MAP_BACKDROP_COLOURS[c]);
        }
    for (int c = 0; c < 2; ++c) {
      EXPECT_GT(greens[c], 1000u) << c;
      EXPECT_GT(blues[c], 1000u) << c;
    }
    // The water on the ground in front of the box: below its face, about
    // the frame's middle column.
    ASSERT_GT(p->water.n, 200);
    EXPECT_GT(p->water.y0, p->face.y1);
    EXPECT_LT(p->water.x0, 256);
    EXPECT_GT(p->water.x1, 256);
  }
  // The waves moved: the water's outline differs between the shots.
  size_t changed = 0;
  for (size_t i = 0; i < a.wet.size(); ++i) changed += a.wet[i] != b.wet[i];
  EXPECT_GT(changed, 0u) << "the same water twice";
}

}  // namespace
