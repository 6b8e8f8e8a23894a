// The field's camera on the demo disc, one boot of zorvanel2 headless: each
// scene's main thread gives area slot 0 a view through the "camera"
// natives, and the game camera places studio camera 0 there every frame:
// scene 7001's follows the player, who stands at the origin (inside the
// box) until a stick moves it, scene 7002's is a fixed view. The field
// log's lines carry the player's place and the camera's eye, look-at point
// and area; the shots show the box's front face centred, larger from scene
// 7002's nearer eye by the ratio the two views' distances give. (The
// camera following a walk: process_player_test.cpp.)
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/game2_scene_files.h"
#include "support/ppm.h"
#include "support/pxy_model.h"
#include "zorvanel2_rig.h"

namespace {

constexpr float BOX_HALF = 1.0f;  // the demo box's half-size

// The log's camera part for a scene's view.
std::string camera_part(int scene) {
  const zt::Game2SceneView v = zt::game2_scene_view(scene);
  char s[160];
  snprintf(s, sizeof s, "camera eye (%.3f, %.3f, %.3f) look-at (%.3f, %.3f, %.3f) area 0", v.eye[0] / 100.0,
           v.eye[1] / 100.0, v.eye[2] / 100.0, v.look[0] / 100.0, v.look[1] / 100.0, v.look[2] / 100.0);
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
  const std::string first = "field: scene 7001, map 131073 (1 map objects), player (0.000, 0.000, 0.000) yaw ";
  const std::string second = "field: scene 7002, map 131073 (1 map objects), player (0.000, 0.000, 0.000) yaw ";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, first));
  for (const auto &x : k.shot("far", g.shot("far"), first, 2)) s.push_back(x);
  s.push_back(k.line("event 7002", first, 3));
  for (const auto &x : k.shot("near", g.shot("near"), second, 2)) s.push_back(x);
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  EXPECT_GE(lines_with(r.err, first, " ladder 0, " + camera_part(7001)), 2u) << r.err;
  EXPECT_GE(lines_with(r.err, second, " ladder 0, " + camera_part(7002)), 2u) << r.err;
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

}  // namespace
