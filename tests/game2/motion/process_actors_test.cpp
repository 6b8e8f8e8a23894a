// Two actors of our own on the demo disc, one boot of zorvanel2 headless:
// scene 7001's script makes them as the game makes field characters; the
// walker walks along x playing its walk over a circle shadow (type 4), the
// other stands over its drop circle (type 6). The log says each allocated
// and, once a second, each root actor's mode and place; shots at two of the
// walker's lines show its model in its colour where that line says (the
// view's scale taken from the stander's box at the same depth), its shadow
// darkening the ground at its foot, nothing of it left at the first place
// in the second shot, and the stander's foot and ground in shadow.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "game2/field/zorvanel2_rig.h"
#include "support/game2_actors.h"
#include "support/game2_files.h"
#include "support/ppm.h"

namespace {

using namespace zorvanel2_rig;
using Signal = zt::RunOptions::Signal;

struct ActorLine {
  int index;
  unsigned resource;
  int mode;
  unsigned shadow;
  float x, y, z;
};

std::vector<ActorLine> actor_lines(const std::string &folded, unsigned resource) {
  const std::string err = zt::unfold(folded);
  const std::string n = "(-?[0-9.]+)";
  const std::regex line("actor: ([0-9]+) \\(resource 0x([0-9a-f]+)\\) mode (-?[0-9]+) shadow ([0-9]+) at \\(" + n +
                        ", " + n + ", " + n + "\\) root \\(");
  std::vector<ActorLine> out;
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i) {
    const ActorLine a{std::stoi((*i)[1]),         (unsigned)std::stoul((*i)[2], nullptr, 16),
                      std::stoi((*i)[3]),         (unsigned)std::stoul((*i)[4]),
                      std::stof((*i)[5]),         std::stof((*i)[6]),
                      std::stof((*i)[7])};
    if (a.resource == resource) out.push_back(a);
  }
  return out;
}

// The camera's eye as its last line before the end says.
bool camera_eye(const std::string &folded, float eye[3]) {
  const std::string err = zt::unfold(folded);
  const std::regex line("camera: studio [0-9]+ eye \\((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\\)");
  bool any = false;
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i)
    for (int k = 0; k < 3; ++k) eye[k] = std::stof((*i)[k + 1]), any = true;
  return any;
}

Blob colour_blob(const zt::Ppm &p, uint32_t c, int x0 = 0, int y0 = 0, int x1 = INT_MAX, int y1 = INT_MAX) {
  const float rgba[4] = {float(c & 0xFF), float(c >> 8 & 0xFF), float(c >> 16 & 0xFF), 255};
  return blob_of(p, rgba, x0, y0, x1, y1);
}
float centre_x(const Blob &b) { return (b.x0 + b.x1) / 2.0f; }

// Ground pixels of the area (green the strongest channel in shot `b`) that
// shot `a` shows at most four fifths as bright, still green: the ground in
// shadow there, where `b` shows it lit.
int darker(const zt::Ppm &a, const zt::Ppm &b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(y0, 0); y <= std::min(y1, a.h - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, a.w - 1); ++x) {
      const unsigned char *c = a.at(x, y), *d = b.at(x, y);
      const bool lit = d[1] > d[0] + 16 && d[1] > d[2] + 16;
      if (lit && c[1] * 5 <= d[1] * 4 && c[1] >= c[0] && c[1] >= c[2]) ++n;
    }
  return n;
}

// Pixels of the area in no colour of the map (ground, backdrop, wall).
int not_scenery(const zt::Ppm &p, int x0, int y0, int x1, int y1) {
  const uint32_t map[5] = {zt::MAP_GROUND_COLOURS[0], zt::MAP_GROUND_COLOURS[1], zt::MAP_BACKDROP_COLOURS[0],
                           zt::MAP_BACKDROP_COLOURS[1], zt::MAP_WALL_COLOUR};
  int n = 0;
  for (int y = std::max(y0, 0); y <= std::min(y1, p.h - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, p.w - 1); ++x) {
      const unsigned char *c = p.at(x, y);
      bool found = false;
      for (uint32_t m : map) {
        const int rgb[3] = {int(m & 0xFF), int(m >> 8 & 0xFF), int(m >> 16 & 0xFF)};
        found = found || (std::abs(c[0] - rgb[0]) <= 12 && std::abs(c[1] - rgb[1]) <= 12 && std::abs(c[2] - rgb[2]) <= 12);
      }
      n += !found;
    }
  return n;
}

// The walker's lines counted when a shot was asked for and when its file
// was there: the shot shows the place every line between says.
struct ShotLines {
  size_t asked = 0, taken = 0;
};

TEST(Zorvanel2Actors, TheWalkerWalksOverItsCircleShadowAndTheStanderStandsOverItsDropCircle) {
  Game g(zt::game2_actors_disc());
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_PC_LOG_ACTORS", "1"});
  g.o.env.push_back({"ZORV_PC_LOG_CAM", "1"});
  const zt::Presses k{g.control};
  const std::string field = "field: scene 7001, map ";
  const float from = zt::G2_WALKER_FROM / 100.0f, to = zt::G2_WALKER_TO / 100.0f;
  auto shots = std::make_shared<std::vector<ShotLines>>(2);
  std::vector<Signal> s;
  s.push_back(new_game(k, field));
  // Shot a while the walker waits at its first place (its second line
  // there), shot b once two lines have said it is at the end of its walk.
  Signal at_first("", 0, 0);
  at_first.ready = [shots, from](const std::string &err) {
    const std::vector<ActorLine> l = actor_lines(err, zt::G2_WALKER);
    if (l.size() < 2 || std::fabs(l.back().x - from) > 0.01f) return false;
    (*shots)[0].asked = l.size();
    return true;
  };
  Signal at_end("", 0, 0);
  at_end.ready = [shots, to](const std::string &err) {
    const std::vector<ActorLine> l = actor_lines(err, zt::G2_WALKER);
    if (l.size() < 2 || std::fabs(l.back().x - to) > 0.01f || std::fabs(l[l.size() - 2].x - to) > 0.01f) return false;
    (*shots)[1].asked = l.size();
    return true;
  };
  const Signal *asks[2] = {&at_first, &at_end};
  const char *names[2] = {"a", "b"};
  for (int i = 0; i < 2; ++i) {
    s.push_back(*asks[i]);
    for (const auto &x : k.shot_later(names[i], g.shot(names[i]))) s.push_back(x);
    // The next line after the file: the place held past the shot.
    Signal after("", 0, 0);
    after.ready = [shots, i](const std::string &err) {
      const size_t n = actor_lines(err, zt::G2_WALKER).size();
      if ((*shots)[i].taken == 0) (*shots)[i].taken = n;
      return n > (*shots)[i].taken;
    };
    s.push_back(after);
  }
  s.push_back(Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  // Both made and each allocated; their shadow types; the walker's mode
  // the walk (entry 0), its place moving along x only, the stander still.
  const std::vector<ActorLine> w = actor_lines(r.err, zt::G2_WALKER), st = actor_lines(r.err, zt::G2_STANDER);
  ASSERT_GE(w.size(), 4u) << r.err;
  ASSERT_FALSE(st.empty()) << r.err;
  EXPECT_NE(zt::unfold(r.err).find("actor: " + std::to_string(w[0].index) + " allocated"), std::string::npos);
  EXPECT_NE(zt::unfold(r.err).find("actor: " + std::to_string(st[0].index) + " allocated"), std::string::npos);
  bool moved = false;
  for (size_t i = 0; i < w.size(); ++i) {
    EXPECT_EQ(w[i].mode, 0) << i;
    EXPECT_EQ(w[i].shadow, (unsigned)zt::G2_WALKER_SHADOW) << i;
    EXPECT_NEAR(w[i].z, zt::G2_ACTORS_Z / 100.0f, 0.01f) << i;
    EXPECT_NEAR(w[i].y, zt::G2_ACTORS_Y / 100.0f, 0.01f) << i;
    if (i > 0) {
      EXPECT_GE(w[i].x, w[i - 1].x - 0.001f) << "it walks toward +x only, line " << i;
    }
    moved = moved || (w[i].x > from + 0.01f && w[i].x < to - 0.01f);
  }
  EXPECT_TRUE(moved) << "a line between the two places";
  for (const ActorLine &a : st) {
    EXPECT_EQ(a.shadow, (unsigned)zt::G2_STANDER_SHADOW);
    EXPECT_NEAR(a.x, zt::G2_STANDER_X / 100.0f, 0.01f);
  }
  // Each shot shows one place: every walker line from its asking to the
  // one after its file says the same x.
  const float places[2] = {from, to};
  for (int i = 0; i < 2; ++i) {
    const ShotLines &l = (*shots)[i];
    ASSERT_GT(l.asked, 0u) << i;
    ASSERT_GT(w.size(), l.taken) << i;
    for (size_t j = l.asked - 1; j <= l.taken; ++j) EXPECT_NEAR(w[j].x, places[i], 0.01f) << i << " line " << j;
  }

  zt::Ppm a, b;
  ASSERT_TRUE(zt::read_ppm(g.shot("a"), &a));
  ASSERT_TRUE(zt::read_ppm(g.shot("b"), &b));
  ASSERT_EQ(a.w, b.w);
  ASSERT_EQ(a.h, b.h);
  float eye[3];
  ASSERT_TRUE(camera_eye(r.err, eye)) << r.err;
  // The view looks along -z from the eye: screen x is linear in x / depth.
  // Its scale comes from the stander's box, which both shots show alike.
  const Blob sa = colour_blob(a, zt::G2_STANDER_COLOUR), sb = colour_blob(b, zt::G2_STANDER_COLOUR);
  ASSERT_GT(sa.n, 200) << "the stander in shot a";
  EXPECT_NEAR(centre_x(sb), centre_x(sa), 1.0f);
  EXPECT_NEAR(sb.n, sa.n, sa.n / 20);
  const float depth = eye[2] - zt::G2_ACTORS_Z / 100.0f, mid = (a.w - 1) / 2.0f;
  const float scale = (centre_x(sa) - mid) * depth / (zt::G2_STANDER_X / 100.0f - eye[0]);
  ASSERT_GT(scale, 0.0f);
  const Blob wb[2] = {colour_blob(a, zt::G2_WALKER_COLOUR), colour_blob(b, zt::G2_WALKER_COLOUR)};
  const zt::Ppm *pic[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    const Blob &m = wb[i];
    ASSERT_GT(m.n, 200) << "the walker in shot " << names[i];
    const float expect = mid + scale * (places[i] - eye[0]) / depth;
    EXPECT_NEAR(centre_x(m), expect, 8.0f) << "shot " << names[i];
    // Under it, the circle: the ground at its foot and beside it darker
    // than the same ground in the other shot, where the walker is not.
    const Blob &other = wb[1 - i];
    const int half = m.width() / 2, cx = (m.x0 + m.x1) / 2;
    const int shade = darker(*pic[i], *pic[1 - i], cx - 3 * half, m.y1 - 8, cx + 3 * half, m.y1 + 10);
    EXPECT_GT(shade, 4 * half) << "shot " << names[i] << ": its shadow";
    EXPECT_TRUE(m.x1 < other.x0 || m.x0 > other.x1) << "the two places do not overlap";
  }
  // Both on the same ground line at the same depth.
  EXPECT_NEAR(wb[0].y1, wb[1].y1, 2);
  // Nothing of the walker left at the first place: its box and the
  // ground at its foot show only the map's colours in shot b.
  const Blob &first = wb[0];
  EXPECT_EQ(colour_blob(b, zt::G2_WALKER_COLOUR, first.x0, first.y0, first.x1, first.y1).n, 0);
  EXPECT_EQ(not_scenery(b, first.x0, first.y0, first.x1, first.y1 + 10), 0);
  // The stander with its drop circle: below its lit colour, its foot and
  // the ground around it in shadow (darker than any colour of the map).
  const int sh = sa.width() / 2, scx = (sa.x0 + sa.x1) / 2;
  int dark = 0;
  for (int y = sa.y1 + 1; y <= sa.y1 + 30 && y < a.h; ++y)
    for (int x = scx - 2 * sh; x <= scx + 2 * sh; ++x) {
      const unsigned char *c = a.at(x, y);
      if (std::max({c[0], c[1], c[2]}) < 0x60) ++dark;
    }
  EXPECT_GT(dark, 10 * sh) << "the stander's shadow";
}

}  // namespace
