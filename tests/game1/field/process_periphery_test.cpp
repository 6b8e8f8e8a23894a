// zorvanel1 headless on the synthetic game disc: the field radar in the
// lower right (the player's arrow turning with the left stick, a stage's
// enemies in yellow), the lost-battle choice over the game-over picture
// and the game-over scene back to the title; the radar in widescreen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/class_pack.h"
#include "support/game1_disc.h"
#include "support/ppm.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

constexpr int RADAR_X = 352, RADAR_Y = 288;

// The disc with event `event`, whose scene runs the script `main`.
zt::GameDisc event_disc(const std::string &event, const std::string &main) {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  add_script_packs(files);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == main + ".class") files.push_back({"scene/" + main + ".evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev" + event + ".txt",
                   zt::scene_command_file({"reset 0", "player", "2 loadmap MC_ELS01", "script " + main})});
  return disc;
}

bool is(const unsigned char *p, int r, int g, int b, int tol = 40) {
  return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

struct Blob {
  int n = 0;
  double x = 0, y = 0;
};

// The pixels of one colour inside the radar's plate, and their centre.
Blob blob(const zt::Ppm &p, int r, int g, int b) {
  Blob o;
  for (int y = RADAR_Y + 8; y < RADAR_Y + 136 && y < p.h; ++y)
    for (int x = RADAR_X + 8; x < RADAR_X + 136 && x < p.w; ++x)
      if (is(p.at(x, y), r, g, b)) ++o.n, o.x += x, o.y += y;
  if (o.n) o.x /= o.n, o.y /= o.n;
  return o;
}

TEST(Zorvanel1Radar, TheRadarShowsThePlayerArrowTurningWithTheLeftStick) {
  Game g(zt::game1_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control, first = g.dir / "shots/radar0.ppm", turned = g.dir / "shots/radar1.ppm";
  auto mark = std::make_shared<size_t>(0);
  std::vector<Signal> s = new_game(control, {"shot radar0"});
  s.push_back(Presses::taken(first));
  s.back().act = [control] { append(control, "LSLEFT/5000"); };
  s.push_back(lines_since(mark, ", motion 3", 2, control, "shot radar1"));
  s.push_back(Presses::taken(turned));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const std::string err = g.run().err;

  zt::Ppm a, b;
  ASSERT_TRUE(zt::read_ppm(first, &a)) << err;
  ASSERT_TRUE(zt::read_ppm(turned, &b)) << err;
  // The plate: the texture's blue (ABGR 0x80804020) at the frame's alpha over the map.
  int blue = 0;
  for (int y = RADAR_Y + 100; y < RADAR_Y + 130; ++y)
    for (int x = RADAR_X + 12; x < RADAR_X + 40; ++x) blue += a.at(x, y)[2] > a.at(x, y)[0] + 20;
  EXPECT_GT(blue, 28 * 30 / 2) << "the plate's blue";
  const Blob red0 = blob(a, 255, 0, 0), red1 = blob(b, 255, 0, 0);
  ASSERT_GT(red0.n, 5) << err;
  ASSERT_GT(red1.n, 5) << err;
  EXPECT_NEAR(red0.x, RADAR_X + 73.5, 4);
  EXPECT_NEAR(red0.y, RADAR_Y + 72, 4);
  EXPECT_GT(std::hypot(red1.x - red0.x, red1.y - red0.y), 0.7) << "the arrow turned with the player";
}

// EncounterStage's two enemies stand at (-2.5, 1.5) and (3, 1.5), the
// leader at the origin: their yellow arrows show left and right of his red
// one, below it.
TEST(Zorvanel1Radar, TheStagesEnemiesShowAsYellowArrowsBesideThePlayers) {
  Game g(encounter_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string shot = g.dir / "shots/enemies.ppm";
  auto mark = std::make_shared<size_t>(0);
  std::vector<Signal> s = new_game(g.control, {"event 1007"});
  s.push_back(lines_since(mark, "field: scene 0x100003ef, map 100, mode 2", 2, g.control, "shot enemies"));
  s.push_back(Presses::taken(shot));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const std::string err = g.run().err;
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(shot, &p)) << err;
  const Blob red = blob(p, 255, 0, 0);
  ASSERT_GT(red.n, 5) << err;
  int left = 0, right = 0;
  double y = 0;
  for (int py = RADAR_Y + 8; py < RADAR_Y + 136; ++py)
    for (int px = RADAR_X + 8; px < RADAR_X + 136; ++px) {
      if (!is(p.at(px, py), 255, 255, 0)) continue;
      (px < red.x ? left : right) += 1;
      y += py;
    }
  EXPECT_GT(left, 5) << "the enemy at x -2.5";
  EXPECT_GT(right, 5) << "the enemy at x 3";
  if (left + right) {
    EXPECT_GT(y / (left + right), red.y) << "both nearer the camera than the leader";
  }
}

// In widescreen the 2-D picture is squeezed to three quarters about the
// centre column 256 and the picture widened to 854 x 480; the field shifts
// the radar 64 to the right so that it keeps to the widened picture's edge.
TEST(Zorvanel1Radar, InWidescreenTheRadarMovesWithTheWidenedPicture) {
  Game g(zt::game1_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_PC_WIDESCREEN", "1"});
  const std::string shot = g.dir / "shots/wide.ppm";
  std::vector<Signal> s = new_game(g.control, {"shot wide"});
  s.push_back(Presses::taken(shot));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const std::string err = g.run().err;
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(shot, &p)) << err;
  ASSERT_EQ(p.w, 854);
  ASSERT_EQ(p.h, 480);
  const double sx = 854.0 / 512, sy = 480.0 / 448;
  auto wide_x = [sx](double x) { return ((x - 256) * 0.75 + 256 + 64) * sx; };
  // The plate's blue over the lower right, where the radar stands.
  int x0 = p.w, x1 = -1, y0 = p.h, y1 = -1;
  for (int y = p.h / 2; y < p.h; ++y)
    for (int x = p.w / 2; x < p.w; ++x) {
      const unsigned char *c = p.at(x, y);
      if (c[2] > c[0] + 40 && c[2] > c[1] + 20)
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  ASSERT_GE(x1, 0) << err;
  EXPECT_NEAR(x0, wide_x(RADAR_X), 4);
  EXPECT_NEAR(x1 + 1, wide_x(RADAR_X + 144), 4);
  EXPECT_NEAR(y0, RADAR_Y * sy, 4);
  // The player's arrow at the plate's centre.
  Blob red;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (is(p.at(x, y), 255, 0, 0)) ++red.n, red.x += x, red.y += y;
  ASSERT_GT(red.n, 5) << err;
  EXPECT_NEAR(red.x / red.n, wide_x(RADAR_X + 73.5), 4);
  EXPECT_NEAR(red.y / red.n, (RADAR_Y + 72) * sy, 4);
}

TEST(Zorvanel1Radar, TheGameOverChoiceShowsOverItsPictureAndDownThenCirclePicksTheMenu) {
  Game g(zt::game1_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control, first = g.dir / "shots/choice.ppm", down = g.dir / "shots/down.ppm";
  Presses k{control};
  std::vector<Signal> s = new_game(control, {"gameover"});
  // The shots come a while after the rows are first queued: a loaded host
  // shows a frame or two later than the game builds it.
  s.push_back(Signal("field: the lost battle's choice is shown", 0, 0));
  s.back().act = [k] { k.from_now(); };
  for (const Signal &x : k.shot_later("choice", first)) s.push_back(x);
  s.push_back(k.press("DOWN"));
  for (const Signal &x : k.shot_later("down", down)) s.push_back(x);
  s.push_back(k.press("CIRCLE"));
  s.push_back(Signal("gameover test: choice", 0, SIGTERM));
  g.o.signals = s;
  const std::string err = g.run().err;
  EXPECT_EQ(lines_of(err, "gameover test: choice 1").size(), 1u) << err;
  // Pixels other than the picture's blue in the band of a row: its text
  // from x 236 on, the cursor at x 220.
  auto marks = [](const zt::Ppm &p, int row, int x0, int x1) {
    int n = 0;
    for (int y = 292 + 22 * row; y < 292 + 22 * row + 20; ++y)
      for (int x = x0; x < x1; ++x) n += !is(p.at(x, y), 40, 90, 200, 12);
    return n;
  };
  for (const std::string &path : {first, down}) {
    zt::Ppm p;
    ASSERT_TRUE(zt::read_ppm(path, &p)) << err;
    int picture = 0;
    for (int y = 0; y < p.h; y += 4)
      for (int x = 0; x < p.w; x += 4) picture += is(p.at(x, y), 40, 90, 200, 12);
    EXPECT_GT(picture, p.w * p.h / 16 * 8 / 10) << "the game-over picture fills the screen";
    for (int row = 0; row < 4; ++row) EXPECT_GT(marks(p, row, 236, 512), 20) << path << ": row " << row;
    const int cursor = path == first ? 0 : 1;
    for (int row = 0; row < 4; ++row)
      EXPECT_EQ(marks(p, row, 218, 234) > 5, row == cursor) << path << ": the cursor on row " << row;
    EXPECT_EQ(marks(p, 5, 0, 512), 0) << "nothing below the rows";
  }
}

TEST(Zorvanel1Radar, TheGameOverSceneShowsItsScreenAndGoesBackToTheTitle) {
  // Event 1006's script jumps to scene 9999, the game-over scene.
  Game g(event_disc("1006", "GameOverEvent"), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string shot = g.dir / "shots/over.ppm";
  std::vector<Signal> s = new_game(g.control, {"event 1006"});
  s.push_back(Signal("field: the game-over screen is shown", 0, 0));
  s.back().act = [c = g.control] { append(c, "shot over"); };
  s.push_back(Presses::taken(shot));
  s.push_back(Signal("title: faded in", 0, SIGTERM, 2));
  g.o.signals = s;
  const std::string err = g.run().err;
  EXPECT_GE(zt::occurrences(err, "title: faded in"), 2u) << err;
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(shot, &p)) << err;
  int picture = 0;
  for (int y = 0; y < p.h; y += 4)
    for (int x = 0; x < p.w; x += 4) picture += is(p.at(x, y), 40, 90, 200, 12);
  EXPECT_GT(picture, p.w * p.h / 16 * 8 / 10) << "the game-over picture fills the screen";
}

}  // namespace
