// The field's camera on the demo disc, one boot of zorvanel2 headless: each
// scene's main thread gives the area slots a view through the "camera"
// natives, and the game camera places studio camera 0 there every frame:
// scene 7001's follows the player, who stands at the origin (inside the
// box) until a stick moves it, scene 7002's is a fixed view. The field
// log's lines carry the player's place and the camera's eye, look-at point
// and area (the map's camera area under 7001's player; 7002 has none, so
// area 0); the shots show the box's front face centred, larger from scene
// 7002's nearer eye by the ratio the two views' distances give. Then the
// follow view on a walk to the floor's wall: the eye follows on the map's
// camera surface and stays at its left edge, short of the wall, while the
// player walks on to the wall, still looked at.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "field_walk.h"
#include "support/game2_collision.h"
#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/ppm.h"
#include "support/pxy_model.h"
#include "zorvanel2_rig.h"

namespace {

constexpr float BOX_HALF = 1.0f;  // the demo box's half-size

// The log's camera part for a scene's view in an area.
std::string camera_part(int scene, int area) {
  const zt::Game2SceneView v = zt::game2_scene_view(scene);
  char s[160];
  snprintf(s, sizeof s, "camera eye (%.3f, %.3f, %.3f) look-at (%.3f, %.3f, %.3f) area %d", v.eye[0] / 100.0,
           v.eye[1] / 100.0, v.eye[2] / 100.0, v.look[0] / 100.0, v.look[1] / 100.0, v.look[2] / 100.0, area);
  return s;
}

process_rig::Blob front_face(const std::string &path) {
  zt::Ppm p;
  if (!zt::read_ppm(path, &p)) return {};
  const uint32_t c = zt::BOX_FACE_COLOURS[4];
  const float rgba[4] = {float(c & 0xFF), float(c >> 8 & 0xFF), float(c >> 16 & 0xFF), 255};
  return process_rig::blob_of(p, rgba);
}

// The lines of `err` (unfolded) holding both `a` and, after it, `b`.
size_t lines_with(const std::string &err, const std::string &a, const std::string &b) {
  const std::string text = zt::unfold(err);
  size_t n = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const size_t i = line.find(a);
    n += i != std::string::npos && line.find(b, i + a.size()) != std::string::npos;
    at = end + 1;
  }
  return n;
}

TEST(Zorvanel2Camera, EachScenesViewPlacesTheCameraOnTheBox) {
  using namespace zorvanel2_rig;
  Game g;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  // 7001's follow view around its player standing at the origin gives the
  // eye and look-at point of game2_scene_view(7001); 7002's fixed view its own.
  const std::string first = "field: scene 7001, " + zt::G2_MAP01_OBJECTS + ", player (0.000, 0.000, 0.000) yaw ";
  const std::string second = "field: scene 7002, " + zt::G2_MAP01_OBJECTS + ", player (0.000, 0.000, 0.000) yaw ";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, first));
  for (const auto &x : k.shot("far", g.shot("far"), first, 2)) s.push_back(x);
  s.push_back(k.line("event 7002", first, 3));
  for (const auto &x : k.shot("near", g.shot("near"), second, 2)) s.push_back(x);
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  EXPECT_GE(lines_with(r.err, first, " ladder 0, " + camera_part(7001, zt::G2_MAP01_AREA)), 2u) << r.err;
  EXPECT_GE(lines_with(r.err, second, " ladder 0, " + camera_part(7002, 0)), 2u) << r.err;
  EXPECT_EQ(r.err.find("[pc stub] field: cameraUpdateFrame"), std::string::npos) << r.err;

  // What a person sees: the box's front face square in the middle of the
  // screen each time, nearer and so larger in scene 7002.
  const process_rig::Blob far = front_face(g.shot("far")), near = front_face(g.shot("near"));
  for (const auto &[name, b] : {std::pair{"far", far}, std::pair{"near", near}}) {
    SCOPED_TRACE(name);
    ASSERT_GT(b.n, 0);
    EXPECT_EQ(b.n, b.width() * b.height()) << "one plain square";
    EXPECT_NEAR((b.x0 + b.x1) / 2.0, 256.0, 2.0);
    EXPECT_NEAR((b.y0 + b.y1) / 2.0, 224.0, 2.0);
  }
  const double farFace = zt::game2_scene_view(7001).eye[2] / 100.0 - BOX_HALF;
  const double nearFace = zt::game2_scene_view(7002).eye[2] / 100.0 - BOX_HALF;
  EXPECT_NEAR(double(near.height()) / far.height(), farFace / nearFace, 0.04) << far.height() << " " << near.height();
}

TEST(Zorvanel2Camera, TheFollowViewStaysOnItsSurfaceShortOfTheWall) {
  using namespace zorvanel2_rig;
  using namespace field_walk;
  Game g;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, kPlaced));
  // A short walk to the left (R2 walks rather than runs), a shot; then on
  // to the wall, a shot there.
  s.push_back(k.line("LSLEFT+R2/20", kPlaced));
  s.push_back(k.line("shot following", "", 1, stopped_left_of(-1.0f)));
  s.push_back(zt::Presses::taken(g.shot("following")));
  s.push_back(k.line("LSLEFT+R2/140"));
  s.push_back(k.line("shot held", "", 1, stopped_left_of(zt::G2_MAP01_STEP_X - 1.0f)));
  s.push_back(zt::Presses::taken(g.shot("held")));
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  const std::vector<Place> p = places(r.err);
  ASSERT_GE(p.size(), 4u) << r.err;
  const float behind = (zt::game2_scene_view(7001).eye[2] - zt::game2_scene_view(7001).look[2]) / 100.0f;
  const float edge = zt::G2_MAP01_CAMERA_LEFT_X;
  size_t following = 0, held = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE(i);
    const float at[3] = {p[i].x, p[i].y, p[i].z};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[i].look[c], at[c], 0.002f) << "looking at the player " << c;
    // On the surface (height 0, right of its edge) the follow view's
    // distance behind; no further left than the edge, within the probe's
    // last halved step.
    EXPECT_GE(p[i].eye[0], edge - 0.011f) << "on the surface";
    EXPECT_NEAR(p[i].eye[1], 0.0f, 0.002f) << "at the surface's height";
    EXPECT_NEAR(p[i].eye[2], at[2] + behind, 0.002f);
    if (p[i].x >= edge) {
      EXPECT_NEAR(p[i].eye[0], p[i].x, 0.002f) << "following";
      ++following;
    } else {
      EXPECT_LT(p[i].eye[0], edge + 0.011f) << "held at the edge";
      ++held;
    }
  }
  EXPECT_GE(following, 2u);
  EXPECT_GE(held, 2u);
  // The player walked on to the wall, the camera did not.
  EXPECT_LT(p.back().x, zt::G2_MAP01_WALL_X + 1.0f);
  EXPECT_GT(p.back().x, zt::G2_MAP01_WALL_X);
  EXPECT_GT(p.back().eye[0] - p.back().x, 2.0f);

  // What a person sees: the orange cube in the middle each time (the
  // camera still looks at it); the wall's grey to its left while the eye
  // follows, then, from the held eye looking across to it, behind it all
  // round, nearer and so larger; ground and backdrop fill the rest.
  zt::Ppm a, b;
  ASSERT_TRUE(zt::read_ppm(g.shot("following"), &a));
  ASSERT_TRUE(zt::read_ppm(g.shot("held"), &b));
  const Blob pa = player_blob(a), pb = player_blob(b), wa = colour_blob(a, zt::MAP_WALL_COLOUR),
             wb = colour_blob(b, zt::MAP_WALL_COLOUR);
  for (const auto &[name, player, wall] : {std::tuple{"following", pa, wa}, std::tuple{"held", pb, wb}}) {
    SCOPED_TRACE(name);
    ASSERT_GT(player.n, 200) << "the player";
    EXPECT_TRUE(player.x0 < 256 && player.x1 > 256 && player.y0 < 224 && player.y1 > 224) << "in the middle";
    ASSERT_GT(wall.n, 500) << "the wall";
  }
  EXPECT_LT(wa.x1, pa.x0) << "left of the player";
  EXPECT_TRUE(wb.x0 < pb.x0 && wb.x1 > pb.x1 && wb.y0 < pb.y0 && wb.y1 > pb.y1) << "behind the player";
  EXPECT_GT(wb.n, 2 * wa.n) << "nearer";
  for (const zt::Ppm *shot : {&a, &b}) {
    size_t clear = 0;
    for (int y = 0; y < shot->h; ++y)
      for (int x = 0; x < shot->w; ++x) clear += memcmp(shot->at(x, y), "\0\0\0", 3) == 0;
    EXPECT_EQ(clear, 0u) << "nothing left undrawn";
  }
}

}  // namespace
