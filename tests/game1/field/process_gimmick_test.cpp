// zorvanel1 headless on the synthetic game disc, on a map with a door and
// a wall among its parts: a stage script's automatic door opens as the
// leader walks up to it, the item box he stops at opens on CIRCLE with its
// message window and adds its entry (field log); the script's break signal
// hides the wall.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "game1/nml/lex.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/lex_model.h"
#include "support/nml_vu1.h"
#include "support/ppm.h"
#include "support/scene_files.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

const float DOOR_RGBA[4] = {40, 220, 60, 128};
const float WALL_RGBA[4] = {220, 40, 220, 128};

// A panel facing +z, x from -w to w and y from 0 to h about its part's
// place.
void panel(zt::LexPartDesc &part, float w, float h, const float rgba[4]) {
  constexpr uint32_t TRIANGLE_STRIP = 4;
  std::vector<zt::NmlVertex> v;
  for (float y : {0.0f, h})
    for (float x : {-w, w}) v.push_back({{x, y, 0, 1}, {rgba[0], rgba[1], rgba[2], rgba[3]}, {0, 0, 1, 0}});
  zt::nml_vu1_drawn_part(part, v, TRIANGLE_STRIP);
}

// The first map's backdrop, a door (part 1) at (0, 0, -3.5) and a wall
// (part 2) at (-2.5, 0, -3.5), ahead of the touch square.
zt::LexModelDesc gimmick_map() {
  zt::LexModelDesc m = zt::first_map_model();
  m.name = "MC_ELS01";
  m.parts[0].material_flags = LEX_MAT_MAP;  // a map model: its parts are shown and hidden by id
  m.parts[0].radius = m.radius;             // the backdrop's clip sphere holds all of it
  m.nodes = 3;
  m.parts.resize(3);
  m.parts[1].name = "door";
  m.parts[2].name = "wall";
  panel(m.parts[1], 1.0f, 2.0f, DOOR_RGBA);
  panel(m.parts[2], 0.75f, 2.0f, WALL_RGBA);
  for (int i : {1, 2}) {
    m.parts[i].centre[1] = 1.0f;
    m.parts[i].radius = 1.5f;
  }
  const float at[3][3] = {{0, 0, 0}, {0, 0, -3.5f}, {-2.5f, 0, -3.5f}};
  for (const auto &p : at) {
    ZglMatrix t;
    zglMatrixUnit(&t);
    t.m[3][0] = p[0], t.m[3][1] = p[1], t.m[3][2] = p[2];
    m.matrices.push_back(t);
  }
  return m;
}

// Item box serial 5: three of item 5.
std::string item_box_table() {
  std::string t(4808, '\0');
  t[5 * 8 + 0] = 0;
  t[5 * 8 + 1] = 5;
  t[5 * 8 + 2] = 3;
  return t;
}

// Event 1008 loads the first map, here with a door and a wall, under
// GimmickStage.
zt::GameDisc gimmick_disc() {
  zt::GameDisc disc = stage_disc(1008, "GimmickStage");
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  for (const zt::ArcFile &f : zt::model_files("map/MC_ELS01", gimmick_map(), ""))
    for (zt::ArcFile &old : files)
      if (old.path == f.path) old.data = f.data;
  files.push_back({"quellit/itembox.dat", item_box_table()});
  return disc;
}

constexpr const char *kField = "field: scene 0x100003f0, map 100, mode 2";

TEST(Zorvanel1Gimmicks, TheDoorOpensAsTheLeaderNearsAndTheBoxHeStopsAtGivesItsItems) {
  Game g(gimmick_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  const std::string start = g.dir / "shots/start.ppm", near = g.dir / "shots/near.ppm",
                    message = g.dir / "shots/message.ppm";
  auto mark = std::make_shared<size_t>(0);
  Presses k{control};
  std::vector<Signal> s = new_game(control, {"event 1008"});
  add(s, k.shot("start", start, kField, 3));
  // UP runs the leader into the box; on the way the door opens: a shot two
  // field lines after (the door slides at its own pace; how far it has come
  // at a shot depends on the host's speed, so the shot waits on the log).
  s.push_back(k.line("UP/1500"));
  s.push_back(Signal("", 0, 0));
  s.back().ready = [mark](const std::string &err) { return *mark = err.size(), true; };
  s.push_back(lines_since(mark, kField, 2, control, ""));
  add(s, k.shot_later("near", near));
  s.push_back(k.press("CIRCLE"));
  s.push_back(lines_since(mark, "field: item box serial 5", 1, control, ""));
  s.push_back(lines_since(mark, kField, 3, control, ""));
  add(s, k.shot_later("message", message));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const std::string err = g.run().err;
  EXPECT_NE(err.find("field: item box serial 5: kind 0, index 5, 3 now"), std::string::npos) << err;
  EXPECT_NE(err.find("msg: Obtained 3 ."), std::string::npos) << "the message's text, the digit form";

  // The door slides toward +x, away from the wall: how far its left edge
  // (at x -1 when closed) has moved, in metres. Measured on the row just
  // under both panels' top edge (2 m up, at one depth) against two points
  // of that depth: the wall's right edge at x -1.75 and the picture's
  // middle at x 0 (the camera stays on the leader's line x 0), so the
  // measure holds however close the camera has come (the open door may
  // reach past the picture's edge).
  auto opened_by = [](const std::string &path) {
    zt::Ppm p;
    if (!zt::read_ppm(path, &p)) return std::nan("");
    const int row = blob_of(p, DOOR_RGBA).y0 + 1;
    const Blob d = blob_of(p, DOOR_RGBA, 0, row, INT_MAX, row), w = blob_of(p, WALL_RGBA, 0, row, INT_MAX, row);
    const double middle = p.w / 2.0;
    if (!d.n || !w.n || w.x1 >= middle) return std::nan("");
    const double metre = (middle - (w.x1 + 1)) / 1.75;
    return (d.x0 - middle) / metre + 1.0;
  };
  EXPECT_LT(std::abs(opened_by(start)), 0.15) << "closed at the start\n" << err;
  EXPECT_GT(opened_by(near), 0.5) << "open once the leader came near\n" << err;

  // The message window over the lower screen, which the shot before lacks.
  zt::Ppm a, b;
  ASSERT_TRUE(zt::read_ppm(near, &a)) << err;
  ASSERT_TRUE(zt::read_ppm(message, &b)) << err;
  int changed = 0;
  for (int y = 340; y < a.h; ++y)
    for (int x = 16; x < 350; ++x) {
      const unsigned char *p = a.at(x, y), *q = b.at(x, y);
      changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
    }
  EXPECT_GT(changed, 334 * 108 * 8 / 10) << "the message window";
  // Its first line's glyphs: the fixture font's texels are light grey,
  // which neither the window's blue, the map's colours nor the black the
  // field clears to are.
  auto grey_in_first_line = [](const zt::Ppm &p) {
    int n = 0;
    for (int y = 354; y < 384 && y < p.h; ++y)
      for (int x = 40; x < 300 && x < p.w; ++x) {
        const unsigned char *c = p.at(x, y);
        n += c[0] >= 64 && std::abs(c[0] - c[1]) < 6 && std::abs(c[1] - c[2]) < 6;
      }
    return n;
  };
  EXPECT_LT(grey_in_first_line(a), 50) << "no text before the message";
  EXPECT_GT(grey_in_first_line(b), 12 * 20 * 24 / 3) << "the text \"Obtained 3 .\" drawn in the window";
}

// The touch square at x -2.5 kicks the stage, whose break signal breaks
// the wall straight ahead of the leader there: its part is hidden.
TEST(Zorvanel1Gimmicks, TheScriptsBreakSignalHidesTheWall) {
  Game g(gimmick_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  const std::string start = g.dir / "shots/start.ppm", broken = g.dir / "shots/broken.ppm";
  auto mark = std::make_shared<size_t>(0);
  Presses k{control};
  std::vector<Signal> s = new_game(control, {"event 1008"});
  add(s, k.shot("start", start, kField, 3));
  s.push_back(k.line("LEFT/1200"));
  // Three field lines after one finds the leader in the square, the shot
  // (how far he walks between two lines depends on the host's speed).
  s.push_back(Signal("", 0, 0));
  s.back().ready = [mark](const std::string &err) {
    static const std::regex at("player at \\(([-0-9.]+),");
    const size_t from = *mark;
    for (auto i = std::sregex_iterator(err.begin() + (long)from, err.end(), at); i != std::sregex_iterator(); ++i) {
      *mark = from + (size_t)(i->position() + i->length());
      if (std::stof((*i)[1]) < -2.5f) return true;
    }
    return false;
  };
  s.push_back(lines_since(mark, kField, 3, control, ""));
  add(s, k.shot_later("broken", broken));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const std::string err = g.run().err;
  float x = 0;
  const std::regex at("player at \\(([-0-9.]+),");
  for (auto i = std::sregex_iterator(err.begin(), err.end(), at); i != std::sregex_iterator(); ++i)
    x = std::stof((*i)[1]);
  EXPECT_LT(x, -2.0f) << "the leader stands in the square\n" << err;
  EXPECT_EQ(zt::occurrences(err, "field: map part 2 breaks"), 1u) << err;
  const std::vector<Blob> wall = blobs_in({start, broken}, WALL_RGBA);
  EXPECT_GT(wall[0].n, 50) << "the wall stands";
  EXPECT_EQ(wall[1].n, 0) << "the broken wall's part is hidden";
  EXPECT_GT(blobs_in({broken}, DOOR_RGBA)[0].n, 50) << "the rest of the map is drawn";
}

}  // namespace
