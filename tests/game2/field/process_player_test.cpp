// The player on the demo disc, one boot of zorvanel2 headless: scene 7001's
// script makes a kept character of the disc's plain orange cube, the
// party's current member takes it as the player, and the area slot's view
// follows it. The left stick, held from the control file, walks it to the
// left across the floor, down its step and up to its wall, where it stops:
// the field log's positions say so, its camera
// part keeps the eye the same way behind the player as far as the map's
// camera surface reaches (beyond it: process_camera_test.cpp), and two
// shots on the walk show the orange cube in the middle of the screen each
// time while the box it walked away from moved to the right.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/game2_collision.h"
#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/ppm.h"
#include "field_walk.h"
#include "zorvanel2_rig.h"

namespace {

using namespace zorvanel2_rig;
using namespace field_walk;
using Signal = zt::RunOptions::Signal;

TEST(Zorvanel2Player, TheHeldLeftStickWalksThePlayerAndTheCameraFollows) {
  Game g;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  std::vector<Signal> s;
  s.push_back(new_game(k, kPlaced));
  // Two short walks (R2 walks rather than runs), a shot where each stopped.
  s.push_back(k.line("LSLEFT+R2/20", kPlaced));
  s.push_back(k.line("shot before", "", 1, stopped_left_of(-1.0f)));
  s.push_back(zt::Presses::taken(g.shot("before")));
  s.push_back(k.line("LSLEFT+R2/20"));
  s.push_back(k.line("shot after", "", 1, stopped_left_of(-3.0f)));
  s.push_back(zt::Presses::taken(g.shot("after")));
  // On to the left: down the step, then against the wall.
  s.push_back(k.line("LSLEFT+R2/120"));
  s.push_back(k.line("at the wall", "", 1, stopped_left_of(zt::G2_MAP01_STEP_X - 1.0f)));
  s.push_back(Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  // The first scene start comes before its script makes the player: said once.
  EXPECT_EQ(zt::times_said(r.err, " player lost\n"), 1u) << r.err;
  // A new game's field asks for the leader's mech model, which the demo disc
  // lacks: the cube stays the player and still walks.
  EXPECT_EQ(zt::times_said(r.err, "failed to load; the player keeps model 0x10011"), 1u) << r.err;
  const std::vector<Place> p = places(r.err);
  ASSERT_GE(p.size(), 3u) << r.err;
  // Left along x only, on the floor, each line no further right than the
  // one before; the camera looking at it, above the camera surface the
  // follow view's distance behind it, level.
  const zt::Game2SceneView v = zt::game2_scene_view(7001);
  const float behind = (v.eye[2] - v.look[2]) / 100.0f;
  for (size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE(i);
    if (i) EXPECT_LE(p[i].x, p[i - 1].x);
    EXPECT_NEAR(p[i].z, p[0].z, 0.01f);
    // On the floor: up to the step, then down on the lower floor once past
    // it (fallen by the next line).
    if (p[i].x > zt::G2_MAP01_STEP_X) EXPECT_NEAR(p[i].y, 0.0f, 0.01f);
    if (p[i].x < zt::G2_MAP01_STEP_X - 0.5f) EXPECT_NEAR(p[i].y, zt::G2_MAP01_STEP_DOWN, 0.01f);
    const float at[3] = {p[i].x, p[i].y, p[i].z};
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(p[i].look[c], at[c], 0.002f) << c;
      if (p[i].x >= zt::G2_MAP01_CAMERA_LEFT_X) EXPECT_NEAR(p[i].eye[c], at[c] + (c == 2 ? behind : 0.0f), 0.002f) << c;
    }
  }
  // Where it stood for each shot: the places that repeat, two walks apart.
  std::vector<float> stops;
  for (size_t i = 1; i < p.size(); ++i)
    if (std::fabs(p[i].x - p[i - 1].x) < 1e-3f && p[i].x < -1.0f && (stops.empty() || std::fabs(stops.back() - p[i].x) > 0.5f))
      stops.push_back(p[i].x);
  ASSERT_EQ(stops.size(), 3u) << r.err;
  EXPECT_LT(stops[1], stops[0] - 1.0f) << "the second walk went on to the left";
  // The third walk held on long after reaching the wall: it stopped there,
  // not short of it and not through it.
  EXPECT_GT(stops[2], zt::G2_MAP01_WALL_X) << "not into the wall";
  EXPECT_LT(stops[2], zt::G2_MAP01_WALL_X + 1.0f) << "at the wall";
  size_t down = 0;
  for (const Place &q : p) down += std::fabs(q.y - zt::G2_MAP01_STEP_DOWN) < 0.01f;
  EXPECT_GE(down, 2u) << "down the step";

  // What a person sees: the orange cube square in the middle of the screen
  // both times (the camera went with it); the box's front face, standing
  // behind where the cube started, to its right and further right in the
  // second shot by the walk's length at the face's depth; ground and
  // backdrop all around.
  zt::Ppm before, after;
  ASSERT_TRUE(zt::read_ppm(g.shot("before"), &before));
  ASSERT_TRUE(zt::read_ppm(g.shot("after"), &after));
  const Blob pb = player_blob(before), pa = player_blob(after);
  for (const auto &[name, b] : {std::pair{"before", pb}, std::pair{"after", pa}}) {
    SCOPED_TRACE(name);
    ASSERT_GT(b.n, 400) << "the player";
    // One plain square: no cube of an earlier frame left beside it.
    EXPECT_EQ(b.n, b.width() * b.height());
    EXPECT_NEAR((b.x0 + b.x1) / 2.0, 256.0, 3.0);
    EXPECT_NEAR((b.y0 + b.y1) / 2.0, 224.0, 3.0);
  }
  EXPECT_NEAR(pa.width(), pb.width(), 2) << "as far from the eye";
  const Blob fb = box_face(before), fa = box_face(after);
  ASSERT_GT(fb.n, 0) << "the box in the first shot";
  ASSERT_GT(fa.n, 0) << "the box in the second shot";
  EXPECT_GT(fb.x0, pb.x1) << "right of the player";
  // The cube's front face (half-size 0.5) is behind + 0.5 - 0.5 from the eye,
  // the box's (half-size 1) behind - 1: pixels per unit scale inversely.
  const double perUnitAtFace = pb.width() / (2.0 * zt::G2_PLAYER_HALF) * (behind - zt::G2_PLAYER_HALF) / (behind - 1.0);
  EXPECT_NEAR(fa.x0 - fb.x0, (stops[0] - stops[1]) * perUnitAtFace, 6.0) << fb.x0 << " -> " << fa.x0;
  for (const zt::Ppm *shot : {&before, &after}) {
    size_t clear = 0;
    for (int y = 0; y < shot->h; ++y)
      for (int x = 0; x < shot->w; ++x) clear += memcmp(shot->at(x, y), "\0\0\0", 3) == 0;
    EXPECT_EQ(clear, 0u) << "nothing left undrawn around the player";
  }
}

}  // namespace
