// The second game's road on its demo disc (`make_game_disc OUT.iso 2`),
// zorvanel2 headless, presses given on log lines. The stretches the other
// process tests boot on the same disc (logos and title, the enemy's battle,
// the menu pages, the save point) are theirs; this boot plays the stretch
// only the road holds, in one go: scene 7001's conversation with its choice,
// the walk past the pickup to the door, through it to scene 7002, and from
// there on to the far scene, whose disc change the second disc answers
// (`make_game_disc OUT.iso 2 2`). A shot at each step, read as a person
// would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "game2/field/zorvanel2_rig.h"
#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/game2_talk.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "support/theatre_fixture.h"

namespace {

using namespace zorvanel2_rig;
using Signal = zt::RunOptions::Signal;

Blob player_in(const std::string &path) {
  zt::Ppm p;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  const uint32_t c = zt::G2_PLAYER_COLOUR;
  const float rgba[4] = {float(c & 0xFF), float(c >> 8 & 0xFF), float(c >> 16 & 0xFF), 255};
  return blob_of(p, rgba);
}

// The player's place (x, z) on scene 7001's field lines (ZORV_PC_FIELD_LOG).
std::vector<std::pair<float, float>> player_at(const std::string &folded) {
  const std::string err = zt::unfold(folded);
  const std::regex line("field: scene 7001, map [0-9]+ \\([0-9]+ map objects\\), player \\((-?[0-9.]+), "
                        "-?[0-9.]+, (-?[0-9.]+)\\)");
  std::vector<std::pair<float, float>> out;
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i)
    out.push_back({std::stof((*i)[1]), std::stof((*i)[2])});
  return out;
}

// Holds once the player has stopped (the last two field lines agree) on
// the side that `left` says: a unit or more left of the start, or back
// by it.
std::function<bool(const std::string &)> stopped(bool left) {
  return [left](const std::string &err) {
    const std::vector<std::pair<float, float>> p = player_at(err);
    const size_t n = p.size();
    if (n < 2 || std::fabs(p[n - 1].first - p[n - 2].first) >= 1e-3f) return false;
    return left ? p[n - 1].first < -1.0f : p[n - 1].first > -0.5f;
  };
}

// Pixels never drawn (black) in a shot.
size_t undrawn(const std::string &path) {
  zt::Ppm p;
  if (!zt::read_ppm(path, &p)) return SIZE_MAX;
  size_t n = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const unsigned char *c = p.at(x, y);
      n += c[0] == 0 && c[1] == 0 && c[2] == 0;
    }
  return n;
}

// The run's shots as PNG files in the build folder's road-shots/game2/, and
// its log beside them, for a person to look at.
void keep(const Game &g, const std::vector<std::string> &names, const zt::RunResult &r) {
  const std::string top = std::string(ZORV_TEST_BIN_DIR) + "/road-shots", dir = top + "/game2";
  for (const std::string &d : {top, dir}) mkdir(d.c_str(), 0755);
  for (const std::string &n : names) {
    zt::Ppm p;
    if (zt::read_ppm(g.shot(n), &p))
      zt::write_file(dir + "/" + n + ".png", zt::png_of_rgb(p.w, p.h, (const uint8_t *)p.rgb.data()));
  }
  zt::write_file(dir + "/log.txt", r.err);
}

TEST(Zorvanel2Road, TheConversationsChoiceTheWalkThroughTheDoorAndTheSecondDiscsScene) {
  Game g;
  const std::string disc2 = zt::game_disc_image(zt::game2_disc_with_sound(2));
  ASSERT_FALSE(disc2.empty());
  g.o.env.push_back({"ZORV_ISO2", disc2});
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const std::string field = "field: scene 7001, map ";
  const std::string shown = " talk: text shown\n";
  const std::string taken = "field: item " + std::to_string(zt::G2_GIMMICKS.item) + " taken: ";
  const std::string exit_event = "field: event 2 (" + std::to_string(zt::G2_PLAYER_KEY) + ", " +
                                 std::to_string(zt::G2_DOOR_EXIT.locator) + ") to thread";
  const std::string far = "field: scene " + std::to_string(zt::G2_FAR_SCENE) + ", map ";
  std::vector<Signal> s;
  s.push_back(new_game(k, field));
  for (const auto &x : k.shot("field", g.shot("field"), field, 2)) s.push_back(x);
  // The conversation: SELECT, the greeting until CIRCLE, the question and
  // its list, "No" chosen.
  s.push_back(until(k, "SELECT", " talk: message \""));
  for (const auto &x : k.shot("greeting", g.shot("greeting"), shown)) s.push_back(x);
  s.push_back(until(k, "CIRCLE", " talk: quest 1 set to 1\n"));
  s.push_back(Signal(shown, 0, 0, 2));
  s.push_back(until(k, "CIRCLE", " talk: menu opened, 2 lines\n"));
  for (const auto &x : k.shot_later("choice", g.shot("choice"))) s.push_back(x);
  s.push_back(k.press("DOWN"));
  s.push_back(until(k, "CIRCLE", " talk: menu chose item "));
  // A short walk to the left, out from behind the box, and back the same
  // way to the start.
  s.push_back(k.line("LSLEFT+R2/20"));
  s.push_back(k.line("shot walk", "", 1, stopped(true)));
  s.push_back(zt::Presses::taken(g.shot("walk")));
  s.push_back(k.line("LSRIGHT+R2/20"));
  s.push_back(Signal("", 0, 0));
  s.back().ready = stopped(false);
  // Into the screen: past the save point and the door's locator to the
  // pickup, its notice two field lines on; then on through the open door.
  s.push_back(walk_until(k, "LSUP+R2/10", taken));
  Signal notice("", 0, 0);
  notice.ready = [taken, field](const std::string &err) {
    const size_t at = err.find(taken);
    return at != std::string::npos && zt::times_said(err.substr(at), field) >= 2;
  };
  notice.act = [k] { zt::control_append(k.control, "shot notice"); };
  s.push_back(notice);
  s.push_back(zt::Presses::taken(g.shot("notice")));
  s.push_back(walk_until(k, "LSUP+R2/10", "field: scene 7002, map "));
  for (const auto &x : k.shot("beyond", g.shot("beyond"), "field: scene 7002, map ", 2)) s.push_back(x);
  // SELECT in scene 7002: on to the far scene, on the second disc.
  s.push_back(until(k, "SELECT", " GameDiskChange:2\n"));
  for (const auto &x : k.shot("far", g.shot("far"), far, 2)) s.push_back(x);
  s.push_back(Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  keep(g, {"field", "greeting", "choice", "walk", "notice", "beyond", "far"}, r);

  const std::vector<std::string> lines = {
      field,
      std::string(" talk: message \"") + zt::G2_TALK_GREETING + "\"\n",
      " talk: quest 1 set to 1\n",
      std::string(" talk: message \"") + zt::G2_TALK_QUESTION + "\"\n",
      " talk: menu opened, 2 lines\n",
      " talk: menu chose item 2\n",
      "field: the player stands at save point ",
      " " + taken,
      " " + exit_event,
      " field: scene 7002, map ",
      " res: scene " + std::to_string(zt::G2_FAR_SCENE) + ": disc 2 asked for\n",
      " GameDiskChange:2\n",
      " disc change: disc 1 -> 2 (" + disc2 + ")\n",
      " " + far,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The conversation's presses moved none of the scene's own steps on: no
  // flag, fade or jump of theirs before the door.
  const size_t door = r.err.find(exit_event);
  EXPECT_EQ(r.err.substr(0, door).find("setFlag argc 3 arg1 400"), std::string::npos);
  EXPECT_EQ(r.err.substr(0, door).find("field: scene 7002"), std::string::npos) << r.err;
  // The second disc in the drive: no prompt asked for it.
  EXPECT_EQ(r.err.find("disc: asking for disc"), std::string::npos) << r.err;

  // To the left and back where he started, then straight into the screen.
  size_t into = 0, left = 0;
  for (const auto &[x, z] : player_at(r.err)) {
    left += x < -1.0f;
    if (z >= -0.5f) continue;
    EXPECT_NEAR(x, 0.0f, 0.05f) << z;
    ++into;
  }
  EXPECT_GT(left, 0u);
  EXPECT_GT(into, 0u);
  // The field all drawn; after the walk to the left the player's cube in
  // the middle, whole, the view all drawn around it.
  EXPECT_EQ(undrawn(g.shot("field")), 0u);
  const Blob p = player_in(g.shot("walk"));
  ASSERT_GT(p.n, 400) << "the player";
  EXPECT_EQ(p.n, p.width() * p.height()) << "nothing in front of him";
  EXPECT_NEAR((p.x0 + p.x1) / 2.0, 256.0, 3.0);
  EXPECT_NEAR((p.y0 + p.y1) / 2.0, 224.0, 60.0);
  EXPECT_EQ(undrawn(g.shot("walk")), 0u);
  // The conversation's words as a person reads them: the speaker's name,
  // the greeting, and the choice's two rows.
  EXPECT_EQ(read_bright(g.shot("greeting"), {16, 286, 170, 320}, false), "mira");
  EXPECT_EQ(read_bright(g.shot("greeting"), {16, 325, 510, 400}),
            "welcome to the harbour, traveller. the tide is low today.");
  EXPECT_EQ(read_bright(g.shot("choice"), {212, 172, 300, 280}, false), "yes no");
  // The pickup's notice.
  const std::string got = read_bright(g.shot("notice"), {0, 24, 400, 160});
  EXPECT_NE(got.find("acquired"), std::string::npos) << got;
  // Beyond the door and on the second disc's scene: the view all drawn.
  EXPECT_EQ(undrawn(g.shot("beyond")), 0u);
  EXPECT_EQ(undrawn(g.shot("far")), 0u);
}

}  // namespace
