// Scene 7001's enemy on the demo disc, one boot of zorvanel2 headless: the
// scene's script makes it (a yellow cube of our own), puts it on its route
// to the right of the player and lets it walk the route in a loop. A short
// walk to the right brings the player within view of it but out of its
// sight: it walks on (the first shot shows it where its field line says).
// A second walk brings him within its sight: it is alerted, chases him (the
// second shot shows it nearer) and touches him, which starts the battle;
// the battle is won and the field comes back without the beaten enemy.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/ppm.h"
#include "zorvanel2_rig.h"

namespace {

using namespace zorvanel2_rig;
using Signal = zt::RunOptions::Signal;

const std::string kPlaced = "field: scene 7001, " + zt::G2_MAP01_OBJECTS + ", player (";
const std::string n = "(-?[0-9.]+)";

struct EnemyLine {
  int index, state;
  float x, y, z;
  int point;
};

std::vector<EnemyLine> enemy_lines(const std::string &folded) {
  const std::string err = zt::unfold(folded);
  const std::regex line("field: enemy ([0-9]+) state ([0-9]+) at \\(" + n + ", " + n + ", " + n +
                        "\\) point (-?[0-9]+)");
  std::vector<EnemyLine> out;
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i)
    out.push_back({std::stoi((*i)[1]), std::stoi((*i)[2]), std::stof((*i)[3]), std::stof((*i)[4]), std::stof((*i)[5]),
                   std::stoi((*i)[6])});
  return out;
}

// The player's x on each field line (he walks along x only).
std::vector<float> player_xs(const std::string &folded) {
  const std::string err = zt::unfold(folded);
  const std::regex line("field: scene 7001, map 131073 \\(" + std::to_string(zt::G2_MAP_OBJECTS) + " map objects\\), player \\(" + n + ", ");
  std::vector<float> out;
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i) out.push_back(std::stof((*i)[1]));
  return out;
}

// The player has stopped right of `x`: the last two lines agree.
bool stopped_right_of(const std::string &err, float x) {
  const std::vector<float> p = player_xs(err);
  const size_t k = p.size();
  return k >= 2 && p[k - 1] > x && std::fabs(p[k - 1] - p[k - 2]) < 1e-3f;
}

Blob colour_blob(const zt::Ppm &p, uint32_t c) {
  const float rgba[4] = {float(c & 0xFF), float(c >> 8 & 0xFF), float(c >> 16 & 0xFF), 255};
  return blob_of(p, rgba);
}

float centre_x(const Blob &b) { return (b.x0 + b.x1) / 2.0f; }

// Ready once `pick` holds for the last enemy line; the count of enemy
// lines then is kept in `seen`.
std::function<bool(const std::string &)> on_enemy_line(std::function<bool(const std::string &, const EnemyLine &)> pick,
                                                       std::shared_ptr<size_t> seen) {
  return [pick, seen](const std::string &err) {
    const std::vector<EnemyLine> e = enemy_lines(err);
    if (e.empty() || !pick(err, e.back())) return false;
    *seen = e.size();
    return true;
  };
}

TEST(Zorvanel2Enemies, TheEnemyWalksItsRouteNoticesThePlayerFollowsAndTouchesHimAndTheBattleFollows) {
  Game g;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const auto stands = std::make_shared<size_t>(0), follows = std::make_shared<size_t>(0);
  std::vector<Signal> s;
  s.push_back(new_game(k, kPlaced));
  // A short walk (R2 walks rather than runs) clear of the box; the shot
  // once he stands and the enemy walks its route's first leg, away from
  // the eye.
  s.push_back(k.line("LSRIGHT+R2/20", kPlaced));
  s.push_back(k.line("shot stands", "", 1, on_enemy_line([](const std::string &err, const EnemyLine &e) {
    return stopped_right_of(err, 1.6f) && e.state == 3 && e.point == 1 && e.z < -0.5f;
  }, stands)));
  s.push_back(zt::Presses::taken(g.shot("stands")));
  // On to the right, within its sight: the shot once it chases him.
  s.push_back(k.line("LSRIGHT+R2/15"));
  s.push_back(k.line("shot follows", "", 1, on_enemy_line([](const std::string &, const EnemyLine &e) {
    return e.state == 5;
  }, follows)));
  s.push_back(zt::Presses::taken(g.shot("follows")));
  s.push_back(zorvanel2_rig::fight_until(k, " battle: scene ended, code "));
  s.push_back(zorvanel2_rig::field_after(" field: battle over: code 1\n"));
  // The field again, the enemy gone with the won battle.
  s.push_back(k.line("shot back"));
  s.push_back(zt::Presses::taken(g.shot("back")));
  s.push_back(Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  const std::vector<EnemyLine> e = enemy_lines(r.err);
  ASSERT_GT(*stands, 0u) << r.err;
  ASSERT_GT(*follows, *stands) << r.err;
  ASSERT_LE(*follows, e.size());
  const int enemy = e[0].index;
  for (const EnemyLine &l : e) EXPECT_EQ(l.index, enemy) << "one enemy";

  // The touch starts the battle, which is won; the scene's objects are
  // told of it with the enemy's key, and the field comes back without it.
  const std::string touch = " field: enemy " + std::to_string(enemy) + " touches the player: battle 0\n";
  const std::vector<std::string> lines = {
      kPlaced,
      touch,
      " field: battle 0 in scene 7001\n",
      " battle: scene entered\n",
      " battle: scene ended, code 1\n",
      " field: event 6 (0, " + std::to_string(zt::G2_FIELD_ENEMY_KEY) + ")",
      " field: battle over: code 1\n",
      kField7001,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  EXPECT_EQ(zt::times_said(r.err, " touches the player: battle "), 1u) << r.err;
  EXPECT_EQ(zt::times_said(r.err, " battle: scene entered\n"), 1u) << r.err;
  EXPECT_EQ(r.err.find("names no record"), std::string::npos) << r.err;
  const size_t over = r.err.find(" field: battle over: code 1\n");
  EXPECT_EQ(r.err.find("field: enemy ", over), std::string::npos) << "released: no enemy lines after the battle";

  // Up to the second walk it only walked its route (once round, on the
  // route's square), the player unnoticed at his first stop.
  const std::vector<float> p = player_xs(r.err);
  ASSERT_FALSE(p.empty());
  const float at = p.back();  // where he stands after the second walk
  size_t noticed = 0;
  while (noticed < e.size() && e[noticed].state == 3) ++noticed;
  EXPECT_GE(noticed, *stands) << "walking the route until the first shot";
  ASSERT_LT(noticed, *follows) << r.err;
  const auto route = zt::G2_FIELD_ENEMY_ROUTE;
  size_t round = 0;
  while (round < noticed && e[round].point != 2) ++round;
  ASSERT_LT(round, noticed) << "it reached the route's third point before it noticed him";
  for (size_t i = round; i < noticed; ++i) {
    SCOPED_TRACE(i);
    // A leg ends within 0.1 of its point: the next starts from there.
    const float x0 = route[0][0] / 100.0f, x1 = route[2][0] / 100.0f, z0 = route[1][2] / 100.0f,
                z1 = route[0][2] / 100.0f;
    EXPECT_GE(e[i].x, x0 - 0.1f);
    EXPECT_LE(e[i].x, x1 + 0.1f);
    EXPECT_GE(e[i].z, z0 - 0.1f);
    EXPECT_LE(e[i].z, z1 + 0.1f);
    const float off = std::min(std::min(std::fabs(e[i].x - x0), std::fabs(e[i].x - x1)),
                               std::min(std::fabs(e[i].z - z0), std::fabs(e[i].z - z1)));
    EXPECT_LT(off, 0.1f) << e[i].x << ", " << e[i].z << ": on the route's square";
  }
  // Noticed only once the player stood within its sight range (2.5):
  // alerted, then the chase, each line nearer to him, never through him.
  const float seen_from = std::hypot(e[noticed].x - at, e[noticed].z);
  EXPECT_LE(seen_from, 2.5f + 0.05f) << "noticed within its sight";
  EXPECT_GT(seen_from, 1.0f) << "before the touch";
  float last = seen_from;
  size_t chased = 0;
  for (size_t i = noticed; i < e.size() && (e[i].state == 4 || e[i].state == 5); ++i) {
    SCOPED_TRACE(i);
    const float d = std::hypot(e[i].x - at, e[i].z);
    EXPECT_LE(d, last + 1e-3f) << "nearer and nearer";
    EXPECT_GT(d, 0.9f) << "not into him";
    chased += e[i].state == 5;
    last = d;
  }
  EXPECT_GE(chased, 1u);
  EXPECT_LT(last, seen_from - 0.3f) << "the chase brought it nearer";

  // What a person sees: the player's orange cube, one plain square, in the
  // middle both times; the yellow enemy to his right where its line says,
  // smaller (further away) in the first shot, then beside him, nearer. Its
  // side toward the eye shows too: the front face's size is the blob's
  // height, its right edge the blob's.
  zt::Ppm first, second;
  ASSERT_TRUE(zt::read_ppm(g.shot("stands"), &first));
  ASSERT_TRUE(zt::read_ppm(g.shot("follows"), &second));
  const Blob p1 = colour_blob(first, zt::G2_PLAYER_COLOUR), p2 = colour_blob(second, zt::G2_PLAYER_COLOUR);
  const Blob e1 = colour_blob(first, zt::G2_FIELD_ENEMY_COLOUR), e2 = colour_blob(second, zt::G2_FIELD_ENEMY_COLOUR);
  for (const Blob *b : {&p1, &p2}) {
    ASSERT_GT(b->n, 400) << "the player";
    EXPECT_EQ(b->n, b->width() * b->height()) << "nothing in front of him";
    EXPECT_NEAR(centre_x(*b), 256.0, 3.0);
  }
  ASSERT_GT(e1.n, 200) << "the enemy in the first shot";
  ASSERT_GT(e2.n, 200) << "the enemy in the second shot";
  EXPECT_GT(e1.x0, p1.x1) << "right of the player";
  EXPECT_GT(e2.x0, p2.x1) << "still right of him";
  EXPECT_LT(e1.height(), p1.height()) << "further from the eye than he is";
  EXPECT_LT(e2.x0 - p2.x1, e1.x0 - p1.x1) << "nearer to him";
  EXPECT_GT(e2.height(), e1.height()) << "nearer to the eye";
  // Where its lines say: the follow view stands the camera `behind` the
  // player, level; pixels per unit at a depth from the player's cube.
  const zt::Game2SceneView v = zt::game2_scene_view(7001);
  const float behind = (v.eye[2] - v.look[2]) / 100.0f, half = zt::G2_PLAYER_HALF;
  const float focal = p2.width() / (2.0f * half) * (behind - half);
  auto right_edge = [&](const EnemyLine &l, float player_x) {
    const float h = zt::G2_FIELD_ENEMY_HALF;
    return 256.0f + (l.x + h - player_x) * focal / (behind - l.z - h);
  };
  // His place at the first shot: the first place he stood still on.
  float first_stop = p.back();
  for (size_t i = 1; i < p.size(); ++i)
    if (p[i] > 1.6f && std::fabs(p[i] - p[i - 1]) < 1e-3f) {
      first_stop = p[i];
      break;
    }
  EXPECT_LT(first_stop, at - 1.0f) << "the second walk went on to the right";
  EXPECT_NEAR(e1.x1, right_edge(e[*stands - 1], first_stop), 20.0f);
  EXPECT_NEAR(e2.x1, right_edge(e[*follows - 1], at), 20.0f);
  // Back on the field: ground and backdrop all over, no enemy.
  zt::Ppm third;
  ASSERT_TRUE(zt::read_ppm(g.shot("back"), &third));
  EXPECT_EQ(colour_blob(third, zt::G2_FIELD_ENEMY_COLOUR).n, 0) << "the beaten enemy is gone";
  // and the player drawn again where the battle found him, in the middle.
  const Blob p3 = colour_blob(third, zt::G2_PLAYER_COLOUR);
  EXPECT_GT(p3.n, 400) << "the player after the battle";
  EXPECT_NEAR(centre_x(p3), 256.0, 3.0);
  size_t clear = 0;
  for (int y = 0; y < third.h; ++y)
    for (int x = 0; x < third.w; ++x) clear += memcmp(third.at(x, y), "\0\0\0", 3) == 0;
  EXPECT_EQ(clear, 0u) << "the whole view drawn again";
}

}  // namespace
