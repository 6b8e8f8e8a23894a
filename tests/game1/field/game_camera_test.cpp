// The field camera: its definitions and blends, the look-ahead, the camera
// areas of the collision data, the boundary walk and the depth of field.
#include "game1/field/game_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/screen/fog.h"
#include "game1/actors/actor.h"
#include "game1/engine/camera.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/effect/defocus.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/vu0.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

// The matrix stack lives in console memory and VU0.
class FieldCamera : public ::testing::Test {
 protected:
  // The console windows are asserted before anything else because the matrix stack the camera code
  // uses lives behind them. A fatal failure here makes the test framework skip the test body, so
  // no camera code runs without that memory.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    memset(&pc_vu0, 0, sizeof pc_vu0);
    // VF0 reads as (0, 0, 0, 1) on the real vector unit. The memset above clears its w along with
    // the other registers, so w has to be put back or vector code that takes its 1 from VF0 would
    // compute with 0.
    pc_vu0.vf[0][3] = 1.0f;
  }
};

// Entries 32 and 0 are dirtied first, so the loop shows that the reset writes them and does not
// merely find defaults left from before. The camera flags start at 0 for the same reason: the two
// bits expected later must come from the reset itself.
TEST_F(FieldCamera, AResetGivesEveryDefinitionItsDefaultsAndOnlyANewIdChangesTheBlock) {
  CfCameraDefine[32].distance = 9.0f;
  CfCameraDefine[0].kind = 1;
  GameLoopState.cameraFlags = 0;
  GameCameraReset();
  for (const sCfCameraDefine &d : CfCameraDefine) {
    EXPECT_EQ(d.kind, 0);
    // 0.69813174 radians is 40 degrees.
    EXPECT_EQ(d.fov, 0.69813174f);
    EXPECT_EQ(d.follow.delay1, 15);
    EXPECT_EQ(d.follow.delay2, 60);
    EXPECT_EQ(d.follow.rate2, 0.05f);
    // The default pitch is -22.5 degrees in radians; the tests of the eye position below work with
    // the same angle.
    EXPECT_EQ(d.angle[0], -0.3926991f);
    EXPECT_EQ(d.distance, 3.0f);
    EXPECT_EQ(d.hokan[1], 0.03f);
    EXPECT_EQ(d.fog[0], 0.0f);
  }
  EXPECT_EQ(GameLoopState.cameraMode, 1);
  EXPECT_EQ(GameLoopState.gameCamera, &GameCamera);
  EXPECT_EQ(zglStudioGetCamera2(0)->mode, 4);
  EXPECT_EQ(GameLoopState.cameraFlags, CF_CAMERA_SNAP | CF_CAMERA_CHANGED);
  EXPECT_EQ(GameLoopState.cameraWork[0], 0);
  // The reset has left both bits set, so they are cleared to show what GameCameraChangeID does
  // alone. Id 0 is already in cameraWork[0], and the differing second and third arguments do not
  // count as a change; only the move from 0 to 3 raises CF_CAMERA_CHANGED.
  GameLoopState.cameraFlags = 0;
  GameCameraChangeID(0, 1, 2);
  EXPECT_EQ(GameLoopState.cameraFlags, 0) << "the same id changes nothing";
  GameCameraChangeID(3, 0, 0);
  EXPECT_EQ(GameLoopState.cameraFlags, CF_CAMERA_CHANGED);
  EXPECT_EQ(GameLoopState.cameraWork[0], 3);
}

TEST_F(FieldCamera, MoveHokanBlendsOrSnaps) {
  struct Case {
    f32 blend, rate;
    bool snap_bit;
    f32 start_x;
    f32 want_x, want_blend;
  };
  // The target is the origin, so want_x is the distance still to go. In the last row the rate 0.25
  // takes the blend from 1 to 0.75 and leaves 7.5 of the 10 units. In the row before it, 0.05 less
  // 0.1 falls below zero, so the position lands on the target and the blend stops at 0, not at a
  // negative value.
  static const Case cases[] = {
      {0.0f, 0.1f, false, 10, 0, 0},      // no blend: at the target
      {1.0f, 0.1f, true, 10, 0, 0},       // the snap bit
      {1.0f, 20.0f, false, 10, 0, 0},     // the rate above the distance
      {1.0f, 0.1f, false, 150, 0, 0},     // more than 100 away
      {0.05f, 0.1f, false, 10, 0, 0},     // the blend runs out
      {1.0f, 0.25f, false, 10, 7.5f, 0.75f},
  };
  for (const Case &c : cases) {
    // The snap bit is global state and not an argument of MoveHokan, so each row sets or clears it
    // before the call.
    GameLoopState.cameraFlags = c.snap_bit ? CF_CAMERA_SNAP : 0;
    const ZglVector target = {0, 0, 0, 1};
    ZglVector cur = {c.start_x, 0, 0, 1};
    f32 blend = c.blend;
    MoveHokan(&target, &cur, c.rate, &blend);
    EXPECT_FLOAT_EQ(cur.x, c.want_x) << c.blend << " " << c.rate << " " << c.start_x;
    EXPECT_FLOAT_EQ(blend, c.want_blend) << c.blend << " " << c.rate << " " << c.start_x;
  }
  GameLoopState.cameraFlags = 0;
}

TEST_F(FieldCamera, TheEyeLiesBehindAndAboveTheLookAtPoint) {
  const ZglVector look = {1, 2, 3, 1};
  // The pitch comes first, then the yaw, and the fourth value is the distance from the look-at
  // point to the eye. With 22.5 degrees and 3 units the eye sits about 1.15 higher and 2.77 away
  // horizontally.
  const f32 angles[4] = {-0.3926991f, 0.5f, 0, 3.0f};
  ZglVector eye;
  GetCameraPos(&eye, &look, angles);
  const f32 h = 3.0f * std::cos(0.3926991f);
  EXPECT_NEAR(eye.y - look.y, 3.0f * std::sin(0.3926991f), 1e-4f) << "a negative pitch looks down";
  EXPECT_NEAR(std::hypot(eye.x - look.x, eye.z - look.z), h, 1e-4f);
  // The yaw the field camera reads back from the look vector is the one given.
  f32 yaw = std::atan2(look.x - eye.x, look.z - eye.z) + 3.14159265f;
  // Adding pi moves the atan2 result into 0 to 2 pi, so anything above pi is wrapped back to the
  // signed range. The yaw of 0.5 tested here comes out without the wrap; a negative yaw would need
  // it.
  if (yaw > 3.14159265f) yaw -= 2 * 3.14159265f;
  EXPECT_NEAR(yaw, 0.5f, 1e-4f);
  EXPECT_NEAR(std::atan2(look.y - eye.y, h), -0.3926991f, 1e-4f);
}

// A field frame of the camera with the player and studio camera 0.
class Field : public FieldCamera {
 protected:
  void SetUp() override {
    FieldCamera::SetUp();
    zglStudioChange(0);
    memset(&player, 0, sizeof player);
    player.position = {0, 0, 0, 1};
    GameLoopState.player = &player;
    GameLoopState.mapResource = &player;
    GameLoopState.flags = 0;
    GameLoopState.cameraFlags = 0;
    // The reset comes after the flags are cleared and leaves CF_CAMERA_SNAP set. The first frame
    // of a test therefore puts the camera straight on its place, unless the test clears the bit.
    GameCameraReset();
    sCamera *c = zglStudioGetCamera2(0);
    c->clip_range = {0.1f, 1000.0f, 512, 448};
  }
  // The player is a member of the fixture and is destroyed with it, while GameLoopState outlives
  // the test. Both pointers to it must be dropped here or the next user would read a dead object.
  void TearDown() override {
    GameLoopState.player = nullptr;
    GameLoopState.mapResource = nullptr;
    GameDefocusSet(-1, 0, nullptr);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) GameCamera();
  }
  sActor player;
};

TEST_F(Field, TheLookAheadGrowsAfterFifteenSteadyFramesAndShrinksAfterSixtyStill) {
  // This is the full length of the look-ahead. The offset heads for 2 units along the player's
  // facing, 2 sin(yaw) in x and 2 cos(yaw) in z.
  CfCameraDefine[0].offset[2] = 2.0f;
  // A reference, so it shows the live offset after each frame; the later `walked` is a copy and
  // keeps the value from before the player stopped.
  ZglVector &ofs = *game_camera_for_tests().offset;
  player.frame_move = {0.1f, 0, 0, 0};
  field_area(&player).target_angle = 0.5f;
  // The first frame meets the new facing and the next 15 repeat it, which uses up the default
  // delay1 of 15. Frame 17 is the first to move the offset, by rate2 of the way: 0.05 of (0.959,
  // 1.755), about (0.048, 0.088).
  frames(16);
  EXPECT_EQ(ofs.z, 0.0f) << "15 frames of the same facing are not yet enough";
  frames(1);
  EXPECT_NEAR(ofs.x, 2.0f * std::sin(0.5f) * 0.05f, 1e-6f);
  EXPECT_NEAR(ofs.z, 2.0f * std::cos(0.5f) * 0.05f, 1e-6f);
  frames(20);
  const ZglVector walked = ofs;
  player.frame_move = {0, 0, 0, 0};
  // The same count for standing still: one frame to stop and 60 for delay2. The frame after that
  // takes off 5 percent, which leaves 0.95 of the walked offset.
  frames(61);
  EXPECT_EQ(ofs.z, walked.z) << "60 still frames keep it";
  frames(1);
  EXPECT_NEAR(ofs.z, walked.z * 0.95f, 1e-6f);
}

// A ground floor, a camera mesh over it and camera areas in mesh group 2:
// x below 0 camera `left`, x above 0 camera `right`.
zt::CollisionData area_map(u32 left, u32 right) {
  zt::CollisionData d;
  d.ground = {ur::flat(-8, -8, 1, 16, 16, 0)};
  zt::ColMesh cam = ur::flat(-4, -4, 1, 8, 8, 5);
  d.camera = {cam};
  zt::ColMesh area;
  // The attribute word holds 4 from bit 27 up and the camera number less one from bit 20 up.
  // Camera 1 gives 0x20000000 and camera 40 gives 0x22700000. The numbers passed in must be at
  // least 1, since 0 would wrap around and overwrite the upper field.
  area.attributes = {{(4u << 27) | ((left - 1) << 20), 0}, {(4u << 27) | ((right - 1) << 20), 0}};
  // The last argument picks the attribute entry, so the half below x 0 takes `left` and the half
  // above takes `right`.
  zt::add_flat(area, -8, -8, 1, 8, 16, 0, 0);
  zt::add_flat(area, 0, -8, 1, 8, 16, 0, 1);
  // Groups 0 and 1 are small fillers that put the areas at index 2, where the camera looks for
  // them.
  d.mesh_groups = {{ur::flat(-8, -8, 1, 1, 1, 0)}, {ur::flat(-8, -8, 1, 1, 1, 0)}, {area}};
  return d;
}

TEST_F(Field, CameraAreasPickTheDefinitionAndANumberPast32IsIgnored) {
  ur::Current map(area_map(1, 40));
  ASSERT_TRUE(map.ok);
  GameLoopState.flags = GAME_FLAG_MAP_RESET;
  player.position = {-2, 0, 0, 1};
  CfCameraDefine[1].kind = 1;  // fixed
  // For a fixed definition the offset is the eye's place in the world and not a distance from the
  // player, hence the position x of 7 below.
  CfCameraDefine[1].offset[0] = 7;
  CfCameraDefine[1].offset[1] = 4;
  frames(1);
  GameLoopState.flags = 0;
  EXPECT_EQ(GameLoopState.cameraWork[1], 1);
  EXPECT_EQ(GameLoopState.cameraMode, CF_MODE_FIXED);
  EXPECT_EQ(zglStudioGetCamera2(0)->position.x, 7.0f) << "the first frame snaps";
  zt::StderrCapture err;
  // Over this half the area names camera 40. The number is refused and cameraWork[1] keeps camera
  // 1, so the view stays valid. The message appears within these three frames and not again in the
  // fourth, though the player still stands there.
  player.position = {2, 0, 0, 1};
  frames(3);
  const std::string log = err.take();
  EXPECT_EQ(GameLoopState.cameraWork[1], 1) << "camera 40 does not exist";
  EXPECT_NE(log.find("camera area names camera 40"), std::string::npos) << log;
  zt::StderrCapture again;
  frames(1);
  EXPECT_EQ(again.take().find("camera area names"), std::string::npos) << "said once";
}

// States 3-7 (onto, holding, climbing, getting off) keep the camera; the
// others follow the area under the player.
TEST_F(Field, OnALadderTheCameraKeepsItsAreaUntilThePlayerIsOff) {
  ur::Current map(area_map(1, 2));
  ASSERT_TRUE(map.ok);
  GameLoopState.flags = GAME_FLAG_MAP_RESET;
  player.position = {-2, 0, 0, 1};
  frames(2);
  GameLoopState.flags = 0;
  ASSERT_EQ(GameLoopState.cameraWork[1], 1);
  struct Case {
    u8 ladder;
    f32 x;
    s16 camera;
  };
  // The rows depend on their order, since each starts from the camera the row before left. State 5
  // at x -2 holds camera 2 only because state 2 had just switched to it; state 0 at the same place
  // then goes back to 1.
  const Case cases[] = {{3, 2, 1}, {7, 2, 1}, {4, -2, 1}, {2, 2, 2}, {5, -2, 2}, {0, -2, 1}, {8, 2, 2}};
  for (const Case &c : cases) {
    enepc[player.slot].ladder_state = c.ladder;
    player.position = {c.x, 0, 0, 1};
    frames(1);
    EXPECT_EQ(GameLoopState.cameraWork[1], c.camera) << "ladder state " << (int)c.ladder << " at x " << c.x;
  }
  // The enepc table is global and outlives the fixture, so the ladder state is cleared or later
  // tests would start with the camera held.
  enepc[player.slot].ladder_state = 0;
}

TEST_F(Field, TheLookAtCentreIsRaisedHigherForModelsFrom1618On) {
  struct Case {
    u16 id;
    f32 y;
  };
  // 1617 and 1618 stand on either side of the limit. With the actor at height 0.5, the lower group
  // is raised by 1.2 to 1.7 and the upper by 3.0 to 3.5.
  for (const Case &c : {Case{0x0001, 1.7f}, Case{1617, 1.7f}, Case{1618, 3.5f}, Case{0x2001, 3.5f}}) {
    sActor a{};
    a.id = c.id;
    a.position = {1, 0.5f, -2, 1};
    ZglVector v;
    GetCenter(&v, &a);
    const ZglVector &ofs = *game_camera_for_tests().offset;
    // GetCenter includes the look-ahead offset in its result, so it is subtracted to leave the
    // actor's own part.
    EXPECT_FLOAT_EQ(v.y - ofs.y, c.y) << c.id;
    EXPECT_FLOAT_EQ(v.x - ofs.x, 1.0f);
    EXPECT_EQ(v.w, 1.0f);
  }
}

TEST_F(Field, AFixedCutJumpsAndABaseYawChangeBlends) {
  ur::Current map(area_map(1, 2));
  ASSERT_TRUE(map.ok);
  GameLoopState.flags = GAME_FLAG_MAP_RESET;
  player.position = {-2, 0, 0, 1};
  CfCameraDefine[2].yaw = 1.0f;
  frames(2);
  GameLoopState.flags = 0;
  ASSERT_EQ(GameLoopState.cameraWork[1], 1);
  EXPECT_EQ(GameLoopState.cameraMode, CF_MODE_RAIL_GROUND);
  player.position = {2, 0, 0, 1};
  frames(1);
  ASSERT_EQ(GameLoopState.cameraWork[1], 2);
  // Also a live reference to the camera's blend state, read again after the cut below.
  CfHokan &h = *game_camera_for_tests().hokan;
  EXPECT_GT(h.pos_blend, 0.0f) << "a new base yaw blends";
  EXPECT_EQ(h.yaw_to, 1.0f);

  CfCameraDefine[1].kind = 1;
  // Flag 1 turns the switch to this fixed camera into a cut. Fixed definitions without it blend
  // when the player walks into their area, as the map reset test shows.
  CfCameraDefine[1].flags = 1;
  CfCameraDefine[1].offset[0] = -6;
  player.position = {-2, 0, 0, 1};
  frames(1);
  ASSERT_EQ(GameLoopState.cameraMode, CF_MODE_FIXED);
  EXPECT_EQ(h.pos_blend, 0.0f);
  EXPECT_EQ(zglStudioGetCamera2(0)->position.x, -6.0f) << "a cut jumps";
}

TEST_F(Field, FixedLookAtKinds) {
  ur::Current map(area_map(1, 1));
  ASSERT_TRUE(map.ok);
  sCfCameraDefine &d = CfCameraDefine[1];
  d.kind = 1;
  d.offset[0] = 5;
  // The meaning of these three numbers depends on the pedestal kind: a point in the world for kind
  // 0, unused for kind 1, which looks at the player, and the camera angles themselves for kind 2.
  d.pedestal.look[0] = 1, d.pedestal.look[1] = 2, d.pedestal.look[2] = 3;
  player.position = {-2, 0, 0, 1};
  sCamera *c = zglStudioGetCamera2(0);
  d.pedestal.kind = 0;
  GameLoopState.flags = GAME_FLAG_MAP_RESET;
  frames(1);
  GameLoopState.flags = 0;
  EXPECT_EQ(c->chase_point.x, 1.0f);
  EXPECT_EQ(c->chase_point.z, 3.0f);
  d.pedestal.kind = 1;
  // The snap is asked for before each change of kind, so that one frame is enough to reach the new
  // view and the values can be compared exactly.
  GameLoopState.cameraFlags |= CF_CAMERA_SNAP;
  frames(1);
  EXPECT_EQ(c->chase_point.x, -2.0f);
  EXPECT_FLOAT_EQ(c->chase_point.y, 1.2f);
  d.pedestal.kind = 2;
  GameLoopState.cameraFlags |= CF_CAMERA_SNAP;
  frames(1);
  EXPECT_EQ(c->angles.x, 1.0f);
  EXPECT_EQ(c->angles.y, 2.0f);
  EXPECT_EQ(c->angles.z, 3.0f);
  // Kind 2 sets angles and leaves the look-at point alone, so the 1.2 here is what the kind 1
  // frame left behind. The order of the three steps matters.
  EXPECT_FLOAT_EQ(c->chase_point.y, 1.2f) << "the look-at stays";
}

TEST_F(Field, MeshFollowStopsInsideTheCameraMeshBoundary) {
  zt::CollisionData d;
  d.ground = {ur::flat(-8, -8, 1, 16, 16, 0)};
  d.camera = {ur::flat(-2, -2, 1, 4, 4, 5)};  // x and z from -2 to 2
  ur::Current map(d);
  ASSERT_TRUE(map.ok);
  // With the areas switched off no rail or fixed definition is picked; definition 0 applies and
  // the camera works in CF_MODE_MESH.
  GameLoopState.cameraFlags |= CF_CAMERA_NO_AREAS;
  GameLoopState.flags = GAME_FLAG_MAP_RESET;
  frames(1);
  GameLoopState.flags = 0;
  GameLoopState.cameraFlags |= CF_CAMERA_NO_AREAS;
  ASSERT_EQ(GameLoopState.cameraMode, CF_MODE_MESH);
  // Yaw 0 puts the eye 3 x cos(22.5 degrees) towards +z: past the edge at 2.
  const sCamera *c = zglStudioGetCamera2(0);
  const ZglVector look = c->chase_point;
  ZglVector want;
  GetCameraPos(&want, &look, CfCameraDefine[0].angle);
  // Guards the test itself: if the wanted eye lay inside the mesh, the checks below would say
  // nothing about the boundary.
  ASSERT_GT(want.z, 2.0f);
  EXPECT_NEAR(c->position.z, 1.9f, 1e-4f) << "0.1 inside the edge";
  // The eye slides back along the line from the look-at point to the wanted eye. At z 1.9 the
  // share of the way covered is (1.9 - look.z) / (want.z - look.z), and x moves by that same
  // share.
  EXPECT_NEAR(c->position.x, look.x + (want.x - look.x) * (1.9f - look.z) / (want.z - look.z), 1e-4f);
  // The height follows the horizontal share. With the look-at at z 0 the eye covers 1.9 of 2.77
  // units, so it keeps about 0.69 of the 1.15 rise.
  const f32 run = std::hypot(want.x - look.x, want.z - look.z);
  const f32 at = std::hypot(c->position.x - look.x, c->position.z - look.z);
  EXPECT_NEAR(c->position.y, look.y + (want.y - look.y) / run * at, 1e-4f) << "the height on the line";
}

TEST_F(Field, DepthOfFieldLayersFollowTheDefinitionsFactors) {
  sCfCameraDefine &d = CfCameraDefine[0];
  // Entry 0 feeds layers 4 and 5, entry 1 stays at factor 0 and leaves layer 6 off, and entry 2
  // feeds layer 7.
  d.depth[0] = {2.0f, {3, 4}};
  d.depth[2] = {-5.0f, {6, 7}};
  GameLoopState.cameraFlags |= CF_CAMERA_NO_AREAS;
  sCamera *c = zglStudioGetCamera2(0);
  c->world_to_clip = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -1, -1}, {0, 0, -0.2f, 0}}};
  c->screen_scale = {256, -224, -1000, 0};
  c->screen_offset = {2048, 2048, 5000, 0};
  player.position = {0, 0, -4, 1};
  frames(1);
  ZglScreenVertex sv;
  const f32 q = zglRotTransPers(&sv, nullptr, &c->chase_point, 0);
  // The layers' depths are in screen z. The perspective factor at the look-at point times the z
  // scale of -1000 set above turns a definition's factor into a step from sv.z; each product is
  // cut to an integer before it is added.
  const f32 s = q * -1000.0f;
  EXPECT_EQ(GameDefocusParam[4].type, 2);
  EXPECT_EQ(GameDefocusParam[4].p[1], sv.z + (s32)(s * 2.0f));
  EXPECT_EQ(GameDefocusParam[5].type, 3);
  EXPECT_EQ(GameDefocusParam[5].p[2], 3);
  EXPECT_EQ(GameDefocusParam[5].p[3], 4);
  EXPECT_EQ(GameDefocusParam[6].type, 0) << "a factor of 0 is off";
  EXPECT_EQ(GameDefocusParam[7].type, 1);
  EXPECT_EQ(GameDefocusParam[7].p[2], sv.z + (s32)(s * -5.0f));
  EXPECT_EQ(GameDefocusParam[7].p[3], 0x40808080);
  EXPECT_EQ(GameDefocusParam[7].p[4], 6);
  EXPECT_EQ(sRender.callback[1], &DefocusMain);
  // The callback is global, so a hook left behind would keep DefocusMain running with no layer to
  // draw.
  d.depth[0].factor = d.depth[2].factor = 0;
  frames(1);
  EXPECT_EQ(sRender.callback[1], nullptr) << "the hook goes with the layers";
}

// The definition's fog reaches the model renderer's global fog each frame;
// a definition without near and far distances leaves the fog alone.
TEST_F(Field, TheDefinitionsFogReachesTheRenderer) {
  // The fog flag is global and a definition without distances does not touch it, so it must be
  // cleared before the first check can mean anything.
  nmlModelSetGlobalFogReset();
  GameLoopState.cameraFlags |= CF_CAMERA_NO_AREAS;
  sCfCameraDefine &d = CfCameraDefine[0];
  frames(1);
  EXPECT_FALSE(nml::s_inLayout.flags & NML_F_GLOBAL_FOG) << "fog off by default";
  const f32 fog[4] = {10.0f, 90.0f, 0.25f, 1.0f}, colour[4] = {0.5f, 0.25f, 0.125f, 1.0f};
  memcpy(d.fog, fog, sizeof fog);
  memcpy(d.fog_colour, colour, sizeof colour);
  frames(1);
  EXPECT_TRUE(nml::s_inLayout.flags & NML_F_GLOBAL_FOG);
  ZglVector want;
  nmlModelFogPara(&want, 10.0f, 90.0f, 0.25f, 1.0f);
  // The wanted block is built by the same function with the same four numbers, so the bytes must
  // match exactly and no tolerance is needed.
  EXPECT_EQ(memcmp(&nml::s_inGblFogPara, &want, sizeof want), 0);
  EXPECT_EQ(nml::s_inGblFogCol.x, 0.5f);
  EXPECT_EQ(nml::s_inGblFogCol.y, 0.25f);
  EXPECT_EQ(nml::s_inGblFogCol.z, 0.125f);
  EXPECT_EQ(nml::s_inGblFogCol.w, 1.0f);
  // Cleared again, because the frames before have set the flag and the next one is expected to
  // leave it as it is. Without this the last check would see the old fog.
  nmlModelSetGlobalFogReset();
  d.fog[1] = 0.0f;
  frames(1);
  EXPECT_FALSE(nml::s_inLayout.flags & NML_F_GLOBAL_FOG) << "no far distance: not set";
}

// Every map reset snaps: walking into the other fixed camera's area blends
// the view, a map reset there puts it on the camera's place at once.
TEST_F(Field, EveryMapResetSnapsTheCamera) {
  ur::Current map(area_map(1, 2));
  ASSERT_TRUE(map.ok);
  for (int n : {1, 2}) {
    CfCameraDefine[n].kind = 1;
    // The two cameras stand 12 units apart, below the 100 at which MoveHokan gives up blending, so
    // a walk from one area to the other really blends.
    CfCameraDefine[n].offset[0] = n == 1 ? -6.0f : 6.0f;
  }
  const sCamera *c = zglStudioGetCamera2(0);
  player.position = {-2, 0, 0, 1};
  frames(1);
  ASSERT_EQ(c->position.x, -6.0f) << "the reset's snap";
  // Four walks cross in each direction twice, which shows that every reset raises the snap again
  // and not just the first.
  for (int walk = 0; walk < 4; ++walk) {
    SCOPED_TRACE(walk);
    const f32 side = walk & 1 ? -2.0f : 2.0f;
    player.position = {side, 0, 0, 1};
    frames(1);
    EXPECT_GT(fabsf(c->position.x), 0.0f);
    EXPECT_LT(fabsf(c->position.x), 6.0f) << "on its way";
    GameLoopState.flags = GAME_FLAG_MAP_RESET;
    frames(1);
    GameLoopState.flags = 0;
    // Side is 2 or -2, so three times it is the fixed camera's place, 6 or -6.
    EXPECT_EQ(c->position.x, 3.0f * side) << "snapped";
  }
}

// The next map's collision data read to the old one's address restarts
// the camera as a new block does: the first frame on it snaps.
TEST_F(Field, ANewMapAtTheOldAddressRestartsTheCamera) {
  const std::string first = zt::collision_block(area_map(1, 2)), next = zt::collision_block(area_map(2, 1));
  // Equal sizes let the second block overwrite the first in the same buffer. The two maps differ
  // in which half names which camera.
  ASSERT_EQ(first.size(), next.size());
  zt::ColBuffer buf(first);
  ASSERT_TRUE(undu_init_sized(buf.data(), buf.size()));
  for (int n : {1, 2}) {
    CfCameraDefine[n].kind = 1;
    CfCameraDefine[n].offset[0] = n == 1 ? -6.0f : 6.0f;
  }
  player.position = {-2, 0, 0, 1};
  frames(2);
  const sCamera *c = zglStudioGetCamera2(0);
  ASSERT_EQ(c->position.x, -6.0f);
  // Neither the pointer nor the size changes, so the camera cannot notice the new map by comparing
  // those. The player does not move either: the camera changes because x -2 now belongs to camera
  // 2.
  memcpy(buf.bytes(), next.data(), next.size());
  ASSERT_TRUE(undu_init_sized(buf.data(), buf.size()));
  frames(1);
  EXPECT_EQ(GameLoopState.cameraWork[1], 2);
  EXPECT_EQ(c->position.x, 6.0f) << "snapped, not blended";
  // The buffer is local to this test, so the collision code has to let go of it before it is
  // destroyed.
  UnduInit(nullptr);
}

// A frozen camera (flag bit 3, or mode 255) holds still while the player
// walks on; the first frame after it snaps.
TEST_F(Field, AFrozenCameraHoldsAndTheFirstFrameAfterSnaps) {
  ur::Current map(area_map(1, 2));
  ASSERT_TRUE(map.ok);
  for (int n : {1, 2}) {
    CfCameraDefine[n].kind = 1;
    CfCameraDefine[n].offset[0] = n == 1 ? -6.0f : 6.0f;
  }
  const sCamera *c = zglStudioGetCamera2(0);
  struct Case {
    u8 flags, mode;
  };
  // The two ways to freeze are tried apart: first the flag with the mode left at fixed, then mode
  // none with no flag set.
  for (const Case &k : {Case{CF_CAMERA_FROZEN, CF_MODE_FIXED}, Case{0, CF_MODE_NONE}}) {
    SCOPED_TRACE((int)k.mode);
    player.position = {-2, 0, 0, 1};
    GameLoopState.flags = GAME_FLAG_MAP_RESET;
    frames(1);
    GameLoopState.flags = 0;
    ASSERT_EQ(c->position.x, -6.0f);
    GameLoopState.cameraFlags |= k.flags;
    if (k.mode == CF_MODE_NONE) GameLoopState.cameraMode = CF_MODE_NONE;
    player.position = {2, 0, 0, 1};
    frames(5);
    EXPECT_EQ(c->position.x, -6.0f) << "frozen";
    // Clears just the bit this row set. The complement is computed as an int, so the cast brings
    // it back to the width of the flags.
    GameLoopState.cameraFlags &= (u8)~k.flags;
    if (k.mode == CF_MODE_NONE) GameLoopState.cameraMode = CF_MODE_FIXED;
    frames(1);
    EXPECT_EQ(c->position.x, 6.0f) << "released: a snap, no blend";
  }
}

// The state kept over an event: studio camera 0, the first definition's
// override and the field's camera hook; the restore makes camera 0 the
// field's again (type 4, no roll, the only one on) without a blend.
TEST_F(Field, TheSavedStateComesBackWithCameraZeroAloneOn) {
  sCamera *c = zglStudioGetCamera2(0);
  c->position = {1, 2, 3, 1};
  c->angles.z = 0;
  CfCameraDefine[0].lock[0] = 7.0f;
  GameCameraStateSave();
  // From here on everything the restore should bring back is spoiled, so a value that matches
  // below cannot simply have been left alone.
  c->position = {9, 9, 9, 1};
  c->mode = 1;
  c->angles.z = 0.5f;
  CfCameraDefine[0].lock[0] = 0.0f;
  GameLoopState.gameCamera = nullptr;
  // A half finished blend is left pending; the restore must drop it, or the next frames would
  // slide the camera away from the restored place.
  game_camera_for_tests().hokan->pos_blend = 0.5f;
  for (int i = 1; i < 4; ++i) zglStudioGetCamera2(i)->active = 1;
  GameCameraStateRestore();
  EXPECT_EQ(c->position.x, 1.0f);
  EXPECT_EQ(c->position.z, 3.0f);
  EXPECT_EQ(c->mode, 4);
  EXPECT_EQ(c->angles.z, 0.0f);
  EXPECT_EQ(c->active, 1);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(zglStudioGetCamera2(i)->active, 0) << i;
  EXPECT_EQ(CfCameraDefine[0].lock[0], 7.0f);
  EXPECT_EQ(GameLoopState.gameCamera, &GameCamera);
  EXPECT_EQ(game_camera_for_tests().hokan->pos_blend, 0.0f);
}

// Rail follow (a follow definition in a camera area): the look-at point and
// the eye keep to the camera mesh, a rail here from x -1 to 1; inside it
// the look-at point follows the player.
TEST_F(Field, TheRailKeepsTheLookAtAndTheEyeOnTheCameraMesh) {
  // Both halves name camera 1, which keeps its default follow kind, so the same definition applies
  // wherever the player stands.
  zt::CollisionData d = area_map(1, 1);
  d.camera = {ur::flat(-1, -8, 1, 2, 16, 5)};
  ur::Current map(d);
  ASSERT_TRUE(map.ok);
  const sCamera *c = zglStudioGetCamera2(0);
  struct Case {
    f32 x;
    bool on_rail;
  };
  for (const Case &k : {Case{0.5f, true}, Case{3.0f, false}, Case{-3.0f, false}}) {
    SCOPED_TRACE(k.x);
    player.position = {k.x, 0, 0, 1};
    GameLoopState.flags = GAME_FLAG_MAP_RESET;
    frames(1);
    GameLoopState.flags = 0;
    // The reset frame snaps and these 30 let the camera settle, so the checks see its resting
    // place.
    frames(30);
    ASSERT_EQ(GameLoopState.cameraMode, CF_MODE_RAIL_GROUND);
    EXPECT_LE(std::fabs(c->chase_point.x), 1.0f + 1e-3f) << "the look-at on the rail";
    EXPECT_LE(std::fabs(c->position.x), 1.0f + 1e-3f) << "the eye on the rail";
    if (k.on_rail)
      EXPECT_NEAR(c->chase_point.x, k.x, 1e-3f) << "following the player";
    else
      EXPECT_GT(c->chase_point.x * k.x, 0.5f) << "held at the rail's side toward the player";
  }
}

}  // namespace
