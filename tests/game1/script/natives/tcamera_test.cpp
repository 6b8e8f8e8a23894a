// The script camera's frame step: free and clamped spline runs, free travel,
// the counting view mode, constraints, both motion packs with the read-out
// of the point looked at, the fog step and the development display switch.
#include "game1/script/natives/tcamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game1/actors/actor.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "game1/field/game_camera.h"
#include "game1/nml/nml_internal.h"
#include "game1/world/game_loop_state.h"
#include "support/anim_data.h"
#include "support/console_memory.h"

namespace {

constexpr u32 PACK_AT = 0x01000000u;
constexpr f32 kPi = 3.1415927f;

class ScriptCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    pCurrentStudio = &asStudioSource[0];
    memset(pCurrentStudio->camera, 0, sizeof pCurrentStudio->camera);
    memset(tcamera, 0, sizeof tcamera);
    TCAMERA_init();
    memset(&mpack_interest, 0, sizeof mpack_interest);
    memset(PadData, 0, sizeof PadData);
    camDisp = 0;
    GameCameraReset();
    GameLoopState.cameraWork[1] = 0;
    zgl_font_reset_for_tests();
  }
  void TearDown() override {
    memset(PadData, 0, sizeof PadData);
    camDisp = 0;
  }
  sCamera &cam(int i) { return pCurrentStudio->camera[i]; }
  void frames(int n) {
    for (int i = 0; i < n; i++) TCAMERA_update();
  }
  // The text queued since the last reset.
  std::string printed() {
    return std::string((const char *)fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS,
                       ZGL_FONT_QUEUE_BYTES - 4 * ZGL_FONT_LISTS);
  }
  void fresh_text() {
    zgl_font_reset_for_tests();
    zglFontDebugMode(1);
    memset(fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS, 0, ZGL_FONT_QUEUE_BYTES - 4 * ZGL_FONT_LISTS);
  }
  // Three knots (parameter, x, y, z) from x = 0 to x = 20 over parameters 0-60.
  f32 knots[12] = {0, 0, 0, 0, 30, 10, 0, 0, 60, 20, 0, 0};
};

TEST_F(ScriptCamera, SplineRunsCountFreelyOrStopAtTheirLengthAndFreeTravelIsLeftAlone) {
  struct Case {
    u16 mode;
    s32 camera_mode;
    s32 frame_after;  // after 100 frames
    f32 x_after;
  };
  static const Case cases[] = {
      {0xFFFF, 1, 100, 20.0f},  // free: counts on, holds the last knot
      {SPL_EASE_LINEAR, 1, 60, 20.0f},  // clamped at the length
      {SPL_EASE_LINEAR, 2, 0, -5.0f},   // free travel: nothing moves, nothing counts
  };
  for (const Case &c : cases) {
    SetUp();
    tcameraRec &r = tcamera[3];
    cam(3).mode = c.camera_mode;
    cam(3).position = {-5, -5, -5, 1};
    r.trans_mode = TCAMERA_SPLINE;
    r.trans_frame = 0;
    SPL_init(&r.trans.spline, SPL_LINEAR, knots, 3, 3);
    r.trans.spline.mode = c.mode;
    r.trans.spline.length = 60;
    frames(30);
    // The 30th frame evaluates frame 29, a third of the way to knot 1 short of it.
    if (c.camera_mode != 2) {
      EXPECT_FLOAT_EQ(cam(3).position.x, 29.0f / 3.0f) << c.mode;
    }
    frames(70);
    EXPECT_EQ(r.trans_frame, c.frame_after) << c.mode << " " << c.camera_mode;
    EXPECT_FLOAT_EQ(cam(3).position.x, c.x_after) << c.mode << " " << c.camera_mode;
  }
}

TEST_F(ScriptCamera, ViewModeSeventeenOnlyCountsAndRollAndFovRunUnclamped) {
  tcameraRec &r = tcamera[1];
  cam(1).angles = {0.25f, 0.5f, 0.75f, 0};
  r.view_mode = TCAMERA_MPACK;
  f32 roll[] = {0, 0, 10, 90};  // degrees over ten frames
  r.roll_mode = TCAMERA_SPLINE;
  SPL_init(&r.roll.spline, SPL_LINEAR, roll, 2, 1);
  r.roll.spline.mode = 0;  // a clamp that roll channels never apply
  r.roll.spline.length = 5;
  frames(20);
  EXPECT_EQ(r.view_frame, 20);
  EXPECT_EQ(cam(1).angles.x, 0.25f);
  EXPECT_EQ(cam(1).angles.y, 0.5f);
  EXPECT_EQ(r.roll_frame, 20);
  EXPECT_FLOAT_EQ(cam(1).angles.z, 90.0f / 180.0f * kPi);
}

TEST_F(ScriptCamera, ConstraintsFollowAPositionAndIgnoreAnyOtherAddress) {
  ACT_init();
  actor[4].position = {1, 2, 3, 1};
  tcameraRec &r = tcamera[0];
  r.trans_mode = TCAMERA_CNS;
  r.trans.cns = {{0, 1, -4, 0}, 1, &actor[4].position.x};
  r.view_mode = TCAMERA_CNS;
  r.view.cns = {{0, 0, 0, 0}, 1, &actor[4].position.x};
  frames(1);
  EXPECT_EQ(cam(0).position.x, 1.0f);
  EXPECT_EQ(cam(0).position.y, 3.0f);
  EXPECT_EQ(cam(0).position.z, -1.0f);
  // Looking along +z and down at the actor.
  EXPECT_NEAR(fabsf(cam(0).angles.y), kPi, 1e-5);
  EXPECT_NEAR(cam(0).angles.x, -atan2f(1.0f, 4.0f), 1e-5);
  // An address that is no position (one word into the record) moves nothing.
  actor[4].position = {7, 7, 7, 1};
  r.trans.cns.target = &actor[4].position.y;
  r.view.cns.target = nullptr;
  frames(1);
  EXPECT_EQ(cam(0).position.x, 1.0f);
  ACT_init();
}

TEST_F(ScriptCamera, APlainPackScalesByATenthAndTakesDegrees) {
  std::vector<zt::V1Curve> curves;
  for (f32 v : {10.0f, 20.0f, 30.0f, 10.0f, 20.0f, 130.0f, 90.0f, 45.0f}) curves.push_back({1, v, {}});
  zt::place(PACK_AT, zt::camera_pack_v1(curves));
  TCAMERA_transMPack(&cam(2), (const void *)(uintptr_t)PACK_AT, 0.0f);
  EXPECT_FLOAT_EQ(cam(2).position.x, 1.0f);
  EXPECT_FLOAT_EQ(cam(2).position.z, 3.0f);
  EXPECT_NEAR(fabsf(cam(2).angles.y), kPi, 1e-5);  // looking toward +z from (1, 2, 3) to (1, 2, 13)
  EXPECT_NEAR(cam(2).angles.x, 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(cam(2).angles.z, 90.0f / 180.0f * kPi);
  EXPECT_FLOAT_EQ(cam(2).fov, 45.0f / 180.0f * kPi);
  EXPECT_EQ(mpack_interest.valid, 0u) << "only version-2 packs keep the point";
}

TEST_F(ScriptCamera, AVersionTwoPackKeepsThePointAndTheReadOutShowsItOnce) {
  zt::CurveStream stream;
  for (f32 v : {1.0f, 2.0f, 3.0f, 1.0f, 2.0f, 13.0f, 0.5f, 0.7f}) stream.constant(v);
  zt::CurveSet set;
  set.duration = 60;
  set.end = 60;
  set.magic = 0x4D4143u;
  set.stream = stream.data();
  zt::place(PACK_AT, zt::curve_set(set));
  cam(0).active = 1;
  tcameraRec &r = tcamera[0];
  r.trans_mode = TCAMERA_MPACK2;
  r.trans.pack = {(const void *)(uintptr_t)PACK_AT, 0.5f};
  frames(2);
  EXPECT_EQ(r.trans_frame, 2);
  EXPECT_EQ(cam(0).position.y, 2.0f);
  EXPECT_EQ(cam(0).angles.z, 0.5f) << "radians as they stand";
  EXPECT_EQ(cam(0).fov, 0.7f);
  TCameraInterest got{};
  TCAMERA_mpackGetInterest(&got);
  EXPECT_EQ(got.z, 13.0f);
  EXPECT_EQ(got.valid, 1u);

  fresh_text();
  TCAMERA_info();
  std::string text = printed();
  for (const char *line : {"TX   1.000", "TZ   3.000", "IX   1.000", "IY   2.000", "IZ  13.000", "FOV 40.107"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("RX "), std::string::npos);
  EXPECT_EQ(mpack_interest.valid, 0u);

  fresh_text();
  TCAMERA_info();
  text = printed();
  EXPECT_EQ(text.find("IX "), std::string::npos);
  EXPECT_NE(text.find("RZ  28.648"), std::string::npos) << "the roll in degrees";
}

TEST_F(ScriptCamera, TheFogStepTakesTheCurrentDefinitionOnlyWithNearAndFar) {
  cam(0).active = 1;
  GameLoopState.cameraWork[1] = 7;
  const ZglVector before = {0.1f, 0.2f, 0.3f, 0.4f};
  nml::s_inGblFogCol = before;
  CfCameraDefine[7].fog[0] = 0.0f;  // near 0: off
  CfCameraDefine[7].fog[1] = 50.0f;
  CfCameraDefine[7].fog_colour[0] = 128.0f;
  frames(1);
  EXPECT_EQ(nml::s_inGblFogCol.x, 0.1f);
  CfCameraDefine[7].fog[0] = 5.0f;
  frames(1);
  EXPECT_EQ(nml::s_inGblFogCol.x, 128.0f);
  // A definition number outside the table is no definition.
  nml::s_inGblFogCol = before;
  GameLoopState.cameraWork[1] = 40;
  frames(1);
  EXPECT_EQ(nml::s_inGblFogCol.x, 0.1f);
  nml_model_reset_for_tests();
}

TEST_F(ScriptCamera, SelectAndL1ToggleTheDisplayOfActiveCameras) {
  cam(2).active = 1;
  cam(2).position = {1.5f, 0, 0, 1};
  fresh_text();
  PadData[0].word1.held = ZGL_PAD_L1;
  PadData[0].word1.pressed = ZGL_PAD_L1;
  frames(1);
  EXPECT_EQ(camDisp, 0) << "L1 alone";
  EXPECT_EQ(printed().find("trans ("), std::string::npos);
  PadData[0].word1.held = ZGL_PAD_SELECT | ZGL_PAD_L1;
  frames(1);
  EXPECT_EQ(camDisp, 1);
  // The font's debug print queues the numbers as codes after the labels.
  const std::string text = printed();
  for (const char *label : {"trans (", "rotate(", "fov ("}) {
    EXPECT_NE(text.find(label), std::string::npos) << label;
    EXPECT_EQ(text.find(label), text.rfind(label)) << "one active camera, one line: " << label;
  }
  frames(1);
  EXPECT_EQ(camDisp, 0);
}

}  // namespace
