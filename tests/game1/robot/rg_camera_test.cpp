// The battle camera over a studio of the draw system: its rule table, the
// file settings, easing, pull-back, roll, the Select toggle and the view it
// leaves in the engine's camera.
#include "game1/robot/rg_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/engine/camera.h"
#include "game1/engine/cd_fixture.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_vector.h"
#include "game1/robot/zrg_pad.h"
#include "support/console_memory.h"
#include "support/nml_rig.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

constexpr f32 kPi = 3.1415927f;
constexpr f32 kDt = 1.0f / 30.0f;

// Brings an angle into -pi to pi by whole turns: 3.1916 becomes -3.0916. The input must be finite,
// since taking a turn from infinity changes nothing and the loop would not end.
f32 wrapped(f32 a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

// Each test gets a new version 2 camera on the full-screen studio, plus two free-standing robots,
// me and enemy. The camera follows nobody until follow() is called. Tests place the robots, call
// follow(), then step() frame by frame and read the camera's fields or the engine's camera.
class RgCameraTest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(zt::robot_camera_files()); }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    // The studio table is global engine state, so it is copied before anything here touches it and
    // written back as the last act of TearDown.
    memcpy(saved_, asStudioSource, sizeof saved_);
    ASSERT_TRUE(zt::console_windows());
    ASSERT_TRUE(zt::nml_rig_reset());
    RobotHeaps::SetUp();
    // Both pads are cleared so that no Select press is left over to change the follow distance in
    // a step.
    memset(&PadData[0], 0, sizeof PadData[0]);
    memset(&PadData[1], 0, sizeof PadData[1]);
    for (int s = 0; s < 2; ++s) asStudioSource[s].camera[0].active = 0;
    // High above the arena: nothing of it is in view before the first step.
    zt::nml_rig_camera(0, {0, 500, 0, 1});
    RgDraw *d = InstanceOfRgDraw();
    RgDrawCreateDrawStudioFullScreen(d);
    studio = RgDrawGetStudio(d, 0);
    ASSERT_NE(studio, nullptr);
    me = CreateRgGeomRobot();
    enemy = CreateRgGeomRobot();
    cam = CreateRgCamera(2, studio);
    ASSERT_NE(cam, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, so the pointers may still be null. The
    // camera goes before the robots because it holds pointers to them.
    if (cam) DisposeRgCamera(cam);
    for (RgGeomRobot *g : {me, enemy})
      if (g) RgGeomFree(&g->m_inBall.m_inPoint.m_inGeom);
    EXPECT_EQ(RgVectorSize(InstanceOfRgFileSys()->m_pFileList), 0u) << "every file was released";
    memset(&PadData[0], 0, sizeof PadData[0]);
    memset(&PadData[1], 0, sizeof PadData[1]);
    ZrgPadSetID(0);
    RobotHeaps::TearDown();
    memcpy(asStudioSource, saved_, sizeof saved_);
  }
  static void place(RgGeomRobot *g, f32 x, f32 y, f32 z, f32 facing = 0.0f) {
    // w is 1 for a position and 0 for the velocity below, so that a matrix moves the first and
    // merely turns the second.
    const ZrgVector at = {x, y, z, 1.0f};
    RgGeomPointSetPos(&g->m_inBall.m_inPoint, &at);
    RgGeomRobotSetRotate(g, facing);
  }
  static void velocity(RgGeomRobot *g, f32 x, f32 y, f32 z) {
    const ZrgVector v = {x, y, z, 0.0f};
    RgGeomPointSetVel(&g->m_inBall.m_inPoint, &v);
  }
  void follow(bool with_enemy = true) {
    // The essence is a local that is gone after this call, so the camera has to take the two
    // pointers out of it and not keep its address.
    const RgCameraEssence e = {me, with_enemy ? enemy : nullptr};
    RgCameraSetting(cam, &e);
  }
  // "CAM" "2" of the file read into the camera; false when it has none.
  bool load(const std::string &file) {
    RgReadText *r = CreateRgReadText(file.c_str());
    EXPECT_NE(r, nullptr) << file;
    if (!r) return false;
    // The reader must stand at the paragraph before the camera loads from it. Without the
    // paragraph the camera is left alone, and the reader is disposed in both cases.
    const int found = RgReadTextFindParagraph(r, "CAM", "2");
    if (found) RgCameraLoadText(cam, r);
    DisposeRgReadText(r);
    return found != 0;
  }
  static sCamera *engine() { return zglStudioSelectGetActiveCamera(0); }
  // One battle frame of the camera, then the engine's camera move, which
  // the next frame's "in-scrn" reads.
  void step() {
    RgCameraControl(cam, kDt);
    zglCameraMove(engine());
  }
  // The heading is measured from +z toward +x, as the robot's facing is: direction (0, 12) gives 0
  // and (12, 0) gives pi/2.
  f32 yaw() const { return std::atan2(cam->m_vDir.x, cam->m_vDir.z); }
  int in_view(f32 x, f32 y, f32 z) const {
    const ZrgVector p = {x, y, z, 1.0f};
    return RgDrawViewIsPointInView(RgDrawStudioGetView(studio), &p, 0.0f);
  }
  alignas(16) static inline sStudio saved_[STUDIO_COUNT];
  RgDrawStudio *studio = nullptr;
  RgGeomRobot *me = nullptr;
  RgGeomRobot *enemy = nullptr;
  RgCamera *cam = nullptr;
};

TEST_F(RgCameraTest, CreationSetsTheDefaultsAndRefusesOtherVersions) {
  EXPECT_FLOAT_EQ(cam->m_fBehindOffset, 12.0f);
  EXPECT_FLOAT_EQ(cam->m_fLookDown, 1.0f);
  EXPECT_FLOAT_EQ(cam->m_fUpperOffset, 1.0f);
  // Despite its name this is the share of the heading error taken in each frame, as the rule tests
  // show. The roll itself eases by a tenth.
  EXPECT_FLOAT_EQ(cam->m_fRollCoef, 0.5f);
  EXPECT_FLOAT_EQ(cam->m_fSubSlideStart, 10.0f);
  EXPECT_FLOAT_EQ(cam->m_fSubSlideDegree, 0.7853982f);
  EXPECT_FLOAT_EQ(cam->m_fSubSlideLen, 10.0f);
  EXPECT_FLOAT_EQ(cam->m_fSubSlideCoef, 0.3f);
  EXPECT_EQ(cam->m_bFirstFrame, 1);
  EXPECT_EQ(cam->m_nSelectPad, -1);
  EXPECT_EQ(cam->m_pSetting, _SettingVersion3);
  EXPECT_EQ(cam->m_pLoad, _LoadVersion3);
  EXPECT_FLOAT_EQ(cam->m_vUp.y, 1.0f);
  // These are timer indices. Conditions 1 and 2 make result 1: opponent in view (5) or lock-attack
  // (3). Conditions 3 and 4 make result 2: roll (0) or lock-attack (3). Without result 1 the
  // camera turns to the robot's facing, with result 1 alone it holds its heading, and with both it
  // turns toward the opponent.
  const s32 conds[4] = {5, 3, 0, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cam->m_anCond[i], conds[i]);
  EXPECT_EQ(cam->m_anOpe[0], RG_CAMERA_OPE_OR);
  EXPECT_EQ(cam->m_anOpe[1], RG_CAMERA_OPE_OR);
  // A hold time keeps a condition true for that long after its action was last seen. The rest time
  // starts at 0, so no condition counts as true at creation.
  for (const RgCameraActionTimer &t : cam->m_aTimer) {
    EXPECT_FLOAT_EQ(t.m_fHoldTime, 0.5f);
    EXPECT_FLOAT_EQ(t.m_fRestTime, 0.0f);
  }
  EXPECT_EQ(cam->m_aTimer[RG_CAMERA_TIMER_IN_SCRN].m_pFunc, _IsActionTargetInScrn);
  EXPECT_EQ(cam->m_aTimer[RG_CAMERA_TIMER_ALL_FALSE].m_pFunc, _IsActionFalse);

  // Versions 0 and 1 have a message of their own, while other numbers give the bare text "0". The
  // null studio is tried with the accepted version 2, so the version check cannot be what refuses
  // it.
  static const struct {
    s32 version;
    bool studio;
    const char *report;
  } refused[] = {
      {0, true, "camera version error (0)"},
      {1, true, "camera version error (1)"},
      {3, true, "0"},
      {-1, true, "0"},
      {2, false, "pStudio != NIL"},
  };
  for (const auto &r : refused) {
    SCOPED_TRACE(r.report);
    const int before = rg_report_count();
    EXPECT_EQ(CreateRgCamera(r.version, r.studio ? studio : nullptr), nullptr);
    EXPECT_EQ(rg_report_count(), before + 1) << "one report";
    EXPECT_STREQ(rg_report_last(), r.report);
  }
}

TEST_F(RgCameraTest, EveryCallOnNoCameraIsReportedAndDoesNothing) {
  // Each entry makes one call on a null camera, because the loop below expects exactly one report
  // from each.
  const std::vector<std::function<void()>> calls = {
      [] { RgCameraControl(nullptr, kDt); },
      [] { RgCameraSetFarMode(nullptr, 1); },
      [] { RgCameraSelectableFar(nullptr, 0); },
      [] { RgCameraResetAction(nullptr); },
      [] { RgCameraSetActionDash(nullptr, 1); },
      [] { RgCameraSetActionLockedOn(nullptr, 1); },
      [] { RgCameraDump(nullptr); },
      [] { DisposeRgCamera(nullptr); },
      [] { EXPECT_EQ(RgCameraGetStudio(nullptr), nullptr); },
      [this] {
        const RgCameraEssence e = {me, enemy};
        RgCameraSetting(nullptr, &e);
      },
      [] {
        // The vector is filled beforehand to show that the call leaves it untouched. RgCameraLocal
        // below behaves differently: it still writes its output, so the caller gets a usable unit
        // matrix.
        ZrgVector v = {7, 7, 7, 7};
        RgCameraGetTarget(nullptr, &v);
        EXPECT_FLOAT_EQ(v.x, 7.0f);
      },
      [] {
        ZrgMatrix m;
        // Filled with a pattern, so the ones and zeros checked below must have been written by the
        // call.
        memset(&m, 0x55, sizeof m);
        RgCameraLocal(nullptr, &m);
        EXPECT_FLOAT_EQ(m.m[0][0], 1.0f) << "the unit matrix";
        EXPECT_FLOAT_EQ(m.m[3][2], 0.0f);
      },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    const int before = rg_report_count();
    calls[i]();
    EXPECT_EQ(rg_report_count(), before + 1);
  }
  // A camera without what it follows or a missing essence or reader.
  int before = rg_report_count();
  // This camera exists but has no robot to follow. The step must stop before it clears the
  // first-frame mark, otherwise the first real step would ease from nowhere when it should place
  // the view exactly.
  RgCameraControl(cam, kDt);
  EXPECT_EQ(rg_report_count(), before + 1);
  EXPECT_EQ(cam->m_bFirstFrame, 1) << "no step was made";
  RgCameraSetting(cam, nullptr);
  EXPECT_STREQ(rg_report_last(), "pEssence != NIL");
  RgCameraLoadText(cam, nullptr);
  EXPECT_STREQ(rg_report_last(), "pReader != NIL");
}

TEST_F(RgCameraTest, SettingTakesThePointsAndResetsTheView) {
  // Position and angles are set away from zero first, so the zeros after follow() prove that the
  // setting reset them.
  engine()->position = {5, 6, 7, 1};
  engine()->angles = {0.5f, 0.25f, 0.125f, 0};
  follow();
  EXPECT_EQ(cam->m_pMe, me);
  EXPECT_EQ(cam->m_pEnemy, enemy);
  EXPECT_FLOAT_EQ(engine()->position.x, 0.0f);
  EXPECT_FLOAT_EQ(engine()->position.z, 0.0f);
  EXPECT_FLOAT_EQ(engine()->angles.x, 0.0f);
  EXPECT_FLOAT_EQ(engine()->angles.y, 0.0f);
  EXPECT_EQ(RgCameraGetStudio(cam), studio);
  // The robot moves after the setting was made, so the target must be read from the robot at the
  // time of the call and not from a stored copy.
  place(me, 1, 2, 3);
  ZrgVector t;
  RgCameraGetTarget(cam, &t);
  EXPECT_FLOAT_EQ(t.x, 1.0f);
  EXPECT_FLOAT_EQ(t.y, 2.0f);
  EXPECT_FLOAT_EQ(t.z, 3.0f);
  RgCameraSetFarMode(cam, 1);
  // Far is 14 and near is 8, so neither mode brings back the 12 that a camera starts with.
  EXPECT_FLOAT_EQ(cam->m_fBehindOffset, 14.0f);
  RgCameraSetFarMode(cam, 0);
  EXPECT_FLOAT_EQ(cam->m_fBehindOffset, 8.0f);
  RgCameraSelectableFar(cam, 1);
  EXPECT_EQ(cam->m_nSelectPad, 1);
  // Pads 0 and 1 can be chosen. Another number, like 2, turns the Select toggle off, which is
  // stored as -1.
  RgCameraSelectableFar(cam, 2);
  EXPECT_EQ(cam->m_nSelectPad, -1);
}

TEST_F(RgCameraTest, ActionBitsAndTheirPredicates) {
  struct Row {
    void (*set)(RgCamera *, s32);
    u32 bit;
  };
  static const Row rows[] = {
      {RgCameraSetActionLockedOn, 0x01}, {RgCameraSetActionAdvance, 0x02}, {RgCameraSetActionRoll, 0x04},
      {RgCameraSetActionDash, 0x08},     {RgCameraSetActionAttack, 0x10},  {RgCameraSetActionSeeTarget, 0x20},
  };
  // Each setter is tried alone from an empty mask and must give exactly its own bit, then remove
  // it again.
  for (const Row &r : rows) {
    r.set(cam, 1);
    EXPECT_EQ(cam->m_uAction, r.bit);
    r.set(cam, 0);
    EXPECT_EQ(cam->m_uAction, 0u);
  }
  // All six bits are on, so each predicate must answer 1 except the constant false one.
  // Lock-and-attack needs both of its bits, 0x01 and 0x10, and the two checks after this take one
  // away at a time.
  cam->m_uAction = 0x3f;
  EXPECT_EQ(_IsActionRoll(cam), 1);
  EXPECT_EQ(_IsActionAdvance(cam), 1);
  EXPECT_EQ(_IsActionAttack(cam), 1);
  EXPECT_EQ(_IsActionLockAndAttack(cam), 1);
  EXPECT_EQ(_IsActionDash(cam), 1);
  EXPECT_EQ(_IsActionLockOn(cam), 1);
  EXPECT_EQ(_IsActionSeeTarget(cam), 1);
  EXPECT_EQ(_IsActionTrue(cam), 1);
  EXPECT_EQ(_IsActionFalse(cam), 0);
  cam->m_uAction = 0x10;
  EXPECT_EQ(_IsActionLockAndAttack(cam), 0) << "attack without lock";
  cam->m_uAction = 0x01;
  EXPECT_EQ(_IsActionLockAndAttack(cam), 0) << "lock without attack";
  RgCameraResetAction(cam);
  EXPECT_EQ(cam->m_uAction, 0u);
  EXPECT_EQ(_IsActionTargetInScrn(cam), 0) << "nothing to follow yet";
}

TEST_F(RgCameraTest, LoadingOneTable) {
  // Everything a settings paragraph can change. A case lists the complete result, so a key that
  // spills into another field is noticed as well.
  struct Expect {
    f32 behind, look_down, upper, roll_coef;
    s32 use_move_dir;
    f32 hold[10];
    s32 cond[4];
    u32 not_mask;
    s32 ope[2];
    f32 slide_start, slide_degree, slide_len, slide_coef;
  };
  const Expect defaults = {12, 1, 1, 0.5f, 0, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                           {5, 3, 0, 3}, 0, {0, 0}, 10, 0.7853982f, 10, 0.3f};
  // The file sets the hold times of the first eight timers. The last two keep 0.5.
  Expect every = {9.5f, 1.5f, 2.25f, 0.25f, 1, {0.15f, 0.2f, 0.3f, 0.4f, 0.6f, 0.7f, 0.8f, 0.9f, 0.5f, 0.5f},
                  {4, 7, 8, 1}, 0, {1, 1}, 20, kPi / 2, 5, 0.5f};
  Expect negated = defaults;
  negated.cond[3] = 6;
  // Bit i of the mask negates condition i + 1, so 0x7 negates the first three. An unknown name
  // after "!" is reported, yet its negation still counts and the condition keeps its earlier
  // timer.
  negated.not_mask = 0x7;
  negated.ope[0] = negated.ope[1] = 1;
  Expect unknown = defaults;
  // The valid keys of a file with unknown words still take effect: the distance becomes 9 and the
  // second operator "and", while the rest stays at the defaults.
  unknown.behind = 9.0f;
  unknown.ope[1] = 1;
  const struct Case {
    const char *name;
    const char *file;
    bool found;
    Expect expect;
    std::vector<std::string> reports;
  } cases[] = {
      {"the release shape: every key at its default", "rg_camera.info", true, defaults, {}},
      {"every key read, roll-time after roll wins", "rg_camera_every-key.info", true, every, {}},
      {"'!' sets the negation, with or without a timer name", "rg_camera_negated.info", true, negated,
       {"unknown condition name '!sideways'", "unknown condition name '!'"}},
      {"unknown key, condition and operator words", "rg_camera_unknown.info", true, unknown,
       {"unknown key word 'far-offset'", "unknown condition name 'sideways'", "unknown operator name 'xor'"}},
      {"bad numbers read as the defaults", "rg_camera_bad-numbers.info", true, defaults, {}},
      {"paragraph 0 only: the defaults stay", "rg_camera_v0.info", false, defaults, {}},
      {"paragraph 1 only", "rg_camera_v1.info", false, defaults, {}},
      {"paragraph 3 only", "rg_camera_v3.info", false, defaults, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new camera for each case, since loading changes just the fields its file names and would
    // otherwise keep values of the case before.
    DisposeRgCamera(cam);
    cam = CreateRgCamera(2, studio);
    ASSERT_NE(cam, nullptr);
    const int before = rg_report_count();
    EXPECT_EQ(load(c.file), c.found);
    const Expect &e = c.expect;
    EXPECT_FLOAT_EQ(cam->m_fBehindOffset, e.behind);
    EXPECT_FLOAT_EQ(cam->m_fLookDown, e.look_down);
    EXPECT_FLOAT_EQ(cam->m_fUpperOffset, e.upper);
    EXPECT_FLOAT_EQ(cam->m_fRollCoef, e.roll_coef);
    EXPECT_EQ(cam->m_bUseMoveDir, e.use_move_dir);
    for (int t = 0; t < 10; ++t) EXPECT_FLOAT_EQ(cam->m_aTimer[t].m_fHoldTime, e.hold[t]) << "timer " << t;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cam->m_anCond[i], e.cond[i]) << "condition " << i + 1;
    EXPECT_EQ(cam->m_uNotMask, e.not_mask);
    EXPECT_EQ(cam->m_anOpe[0], e.ope[0]);
    EXPECT_EQ(cam->m_anOpe[1], e.ope[1]);
    EXPECT_FLOAT_EQ(cam->m_fSubSlideStart, e.slide_start);
    EXPECT_FLOAT_EQ(cam->m_fSubSlideDegree, e.slide_degree);
    EXPECT_FLOAT_EQ(cam->m_fSubSlideLen, e.slide_len);
    EXPECT_FLOAT_EQ(cam->m_fSubSlideCoef, e.slide_coef);
    // The number of reports is compared for the whole file, but the text just for the last one, as
    // no earlier report is kept.
    EXPECT_EQ(rg_report_count() - before, (int)c.reports.size());
    if (!c.reports.empty()) {
      EXPECT_EQ(rg_report_last(), c.reports.back());
    }
  }
}

TEST_F(RgCameraTest, LoadingAgainKeepsTheNegationsAndUnknownWordsKeepWhatWasThere) {
  RgReadText *r = CreateRgReadText("rg_camera_unknown.info");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(RgReadTextFindParagraph(r, "CAM", "2"), 1);
  const int before = rg_report_count();
  RgCameraLoadText(cam, r);
  DisposeRgReadText(r);
  EXPECT_EQ(rg_report_count() - before, 3) << "key, condition, operator";
  // Loading again keeps the negation mask and reports the words again.
  cam->m_uNotMask = 0x8;
  EXPECT_TRUE(load("rg_camera_negated.info"));
  // The file contributes 0x7 and the mask held 0x8, so 0xf shows that negations are added to what
  // is there.
  EXPECT_EQ(cam->m_uNotMask, 0xfu) << "never cleared by loading";
  // An operator word that is unknown keeps the previous one: "and" read
  // before stays through a later "xor".
  EXPECT_EQ(cam->m_anOpe[0], 1);
  EXPECT_TRUE(load("rg_camera_unknown.info"));
  EXPECT_EQ(cam->m_anOpe[0], 1) << "xor keeps and";
}

// The first frame places the view exactly, and later frames take half of the remaining error: a
// robot turned from 0 to 1 gives 0.5, 0.75, 0.875. In the third case the last two frames carry no
// action but still turn toward the opponent, because the hold time of 0.5 s keeps lock-attack
// true. In the last case the way from 3.0 to -2.9 is 0.3832 across pi, so half of it, 0.1916, is
// added to 3.0.
TEST_F(RgCameraTest, CameraRulesOneTable) {
  struct Frame {
    f32 facing;
    u32 actions;
    f32 yaw;  // expected heading after the step
  };
  const f32 q = kPi / 4;
  const struct Case {
    const char *name;
    ZrgVector enemy;
    std::vector<Frame> frames;
    int in_scrn;  // expected of the last frame's predicate: -1 not checked
  } cases[] = {
      {"default rules, opponent behind, no lock-attack: half the error a frame",
       {0, 0, -60, 1},
       {{0, 0, 0}, {1, 0, 0.5f}, {1, 0, 0.75f}, {1, 0, 0.875f}, {1, 0, 0.9375f}},
       0},
      {"opponent in view (result 1) without roll or lock-attack (not result 2): the heading holds",
       {0, 0, 40, 1},
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-0.5f, 0, 0}, {1, 0, 0}},
       1},
      {"lock-attack makes both results true: toward the opponent",
       {40, 0, 40, 1},
       {{0, 0, 0}, {0, 0x11, q * 0.5f}, {0, 0x11, q * 0.75f}, {0, 0, q * 0.875f}, {0, 0, q * 0.9375f}},
       -1},
      {"the error is taken the short way round",
       {0, 0, 60, 1},
       {{3.0f, 0, 3.0f}, {-2.9f, 0, wrapped(3.0f + 0.19159265f)}},
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DisposeRgCamera(cam);
    cam = CreateRgCamera(2, studio);
    place(me, 0, 0, 0);
    place(enemy, c.enemy.x, c.enemy.y, c.enemy.z);
    follow();
    for (size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE(i);
      const Frame &f = c.frames[i];
      RgGeomRobotSetRotate(me, f.facing);
      // The actions are written anew before each step, so a row describes what the robot does in
      // that one frame.
      cam->m_uAction = f.actions;
      step();
      EXPECT_NEAR(wrapped(yaw()), f.yaw, 2e-5f);
      // The opponents here stand at least 40 away, far beyond the 10 at which the pull-back
      // starts.
      EXPECT_NEAR(cam->m_fCurDist, 12.0f, 1e-5f) << "no pull-back";
    }
    if (c.in_scrn >= 0) {
      EXPECT_EQ(_IsActionTargetInScrn(cam), c.in_scrn);
    }
  }
}

// With the file's negations the camera follows the facing while the opponent is in view and holds
// its heading when he is not, the reverse of the default rules. Being locked on in addition turns
// it toward the opponent.
TEST_F(RgCameraTest, NegatedInScrnTurnsWithTheRobotOnlyWhileTheOpponentIsInView) {
  ASSERT_TRUE(load("rg_camera_negated.info"));  // !in-scrn and !sideways: result 1 = not in view
  // Conditions 3 and 4: "!" keeps timer 0 (roll) negated, "lock": result 2
  // = no roll and locked on.
  place(me, 0, 0, 0);
  place(enemy, 0, 0, 40);
  follow();
  step();  // the first frame: view reset, so the opponent is not in it yet
  EXPECT_NEAR(yaw(), 0.0f, 1e-6f);
  for (int i = 0; i < 3; ++i) {
    RgGeomRobotSetRotate(me, 0.3f);
    step();
    // The heading goes 0.15, 0.225, 0.2625 toward the facing of 0.3.
    EXPECT_NEAR(yaw(), 0.3f * (1.0f - std::pow(0.5f, (f32)(i + 1))), 2e-5f) << "in view: not result 1, the facing";
  }
  // Out of view: once the in-scrn timer has run out (half a second),
  // result 1 without result 2 holds the heading while the robot turns.
  place(enemy, -40, 0, -40);
  // 17 frames are 0.57 s, just over the 0.5 s for which the in-view condition stays true after the
  // opponent has left. With fewer frames the heading would still follow the facing.
  for (int i = 0; i < 17; ++i) step();
  ASSERT_EQ(_IsActionTargetInScrn(cam), 0);
  // By now the heading has eased toward 0.3. It is saved so that the next step, with the robot
  // turned to -1, can be shown not to move it.
  const f32 y0 = yaw();
  RgGeomRobotSetRotate(me, -1.0f);
  step();
  EXPECT_NEAR(yaw(), y0, 1e-6f);
  // Locked on as well: both results, toward the opponent.
  cam->m_uAction = RG_CAMERA_ACTION_LOCKED_ON;
  step();
  // The opponent's bearing is -3/4 pi, about -2.36. From roughly 0.3 the short way is -2.66, and
  // one step takes half of it.
  const f32 bearing = std::atan2(-40.0f, -40.0f);
  EXPECT_NEAR(yaw(), y0 + wrapped(bearing - y0) * 0.5f, 2e-5f);
}

// True joined with false tells the two operators apart. Taken as "or", result 1 would be true and
// the heading would hold at 0. Taken as "and" it is false, and the heading goes halfway to the
// facing of 1, which is 0.5.
TEST_F(RgCameraTest, AnOperatorOtherThanAndOrIsReportedAndTakenAsAnd) {
  place(me, 0, 0, 0);
  place(enemy, 0, 0, -60);
  follow();
  step();
  cam->m_anCond[0] = RG_CAMERA_TIMER_ALL_TRUE;
  cam->m_anCond[1] = RG_CAMERA_TIMER_ALL_FALSE;
  cam->m_anOpe[0] = 7;
  RgGeomRobotSetRotate(me, 1.0f);
  const int before = rg_report_count();
  step();
  EXPECT_EQ(rg_report_count(), before + 1);
  EXPECT_STREQ(rg_report_last(), "unknown bool operator 7 (index 0)");
  EXPECT_NEAR(yaw(), 0.5f, 1e-5f) << "true and false: result 1 false, the facing";
}

// Heading, distance and position jump to their targets in the first step, since there is no
// earlier view to ease from. The roll is the exception and takes a tenth of its target even then.
TEST_F(RgCameraTest, TheFirstStepPlacesExactlyWhileTheRollEases) {
  place(me, 5, 0.5f, 3, 0.7f);
  // The opponent stands 80 straight behind the robot, out of the picture and out of pull-back
  // range, so the facing alone decides the heading.
  place(enemy, 5 - 80 * std::sin(0.7f), 0, 3 - 80 * std::cos(0.7f));
  velocity(me, -4, 0, 0);
  follow();
  cam->m_uAction = RG_CAMERA_ACTION_DASH;
  step();
  EXPECT_FLOAT_EQ(yaw(), 0.7f);
  EXPECT_FLOAT_EQ(cam->m_fCurDist, 12.0f);
  EXPECT_NEAR(cam->m_vPos.x, 5 - std::sin(0.7f) * 12, 1e-5f);
  // The robot's height of 0.5 plus the upper offset of 1.
  EXPECT_NEAR(cam->m_vPos.y, 1.5f, 1e-6f);
  EXPECT_NEAR(cam->m_vPos.z, 3 - std::cos(0.7f) * 12, 1e-5f);
  // The dash's roll target with the stored direction of before the step
  // (zero): the cross product is zero, so the target is -pi/80.
  EXPECT_NEAR(cam->m_fRoll, -0.1f * kPi / 80, 1e-7f) << "a tenth of the target";
  EXPECT_NEAR(engine()->angles.z, cam->m_fRoll, 1e-7f);
}

// Select goes by the present distance, not by a stored mode: from 10 upward it switches to 8,
// below 10 to 14. So 10.0 gives 8 and 9.99 gives 14. A press on a pad other than the chosen one
// does nothing.
TEST_F(RgCameraTest, SelectTogglesTheFollowDistance) {
  place(me, 0, 0, 0);
  place(enemy, 0, 0, -60);
  follow();
  const struct Row {
    s32 pad;       // the camera's select pad (2: none)
    int pressed;   // pad whose Select is pressed this frame, -1 none
    f32 before, after;
  } rows[] = {
      {0, 0, 8.0f, 14.0f},   {0, 0, 14.0f, 8.0f},  {0, 0, 10.0f, 8.0f}, {0, 0, 9.99f, 14.0f},
      {0, -1, 8.0f, 8.0f},   {0, 1, 8.0f, 8.0f},   {1, 1, 8.0f, 14.0f}, {2, 0, 8.0f, 8.0f},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << "pad " << r.pad << " pressed " << r.pressed << " at " << r.before);
    RgCameraSelectableFar(cam, r.pad);
    // Set by hand for each row, so the rows do not depend on the result of the one before.
    cam->m_fBehindOffset = r.before;
    PadData[0].word1.pressed = r.pressed == 0 ? 0x100 : 0;
    PadData[1].word1.pressed = r.pressed == 1 ? 0x100 : 0;
    step();
    EXPECT_FLOAT_EQ(cam->m_fBehindOffset, r.after);
    // The new distance is effective in the same frame. The height part of the direction is left
    // out of this length.
    EXPECT_NEAR(std::hypot(cam->m_vDir.x, cam->m_vDir.z), r.after, 1e-4f) << "the direction's length";
  }
  PadData[1].word1.pressed = 0;
}

// The pull-back adds subslide-len x (1 - distance / subslide-start) to the 12. At distance 5 that
// is 12 + 10 x 0.5 = 17, at 2 it is 20, at 9.5 it is 12.5. It applies when the opponent is nearer
// than the start and off the facing by more than the threshold to either side: 0.32 is too little,
// 0.35 and -0.35 are enough. The amount does not grow with the angle.
TEST_F(RgCameraTest, PullBackFromTheFilesDegreesThreshold) {
  ASSERT_TRUE(load("rg_camera.info"));  // subslide-degree 45: threshold 1/3 radian
  const struct Row {
    f32 distance, off;  // robot distance, bearing minus facing
    f32 want;
  } rows[] = {
      {5, 0.32f, 12.0f},   {5, 0.35f, 17.0f},  {5, -0.35f, 17.0f}, {2, 1.0f, 20.0f},
      {10, 1.0f, 12.0f},   {12, 2.0f, 12.0f},  {9.5f, 0.5f, 12.5f},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.distance << " at " << r.off);
    DisposeRgCamera(cam);
    // A new camera makes the step below its first one, which takes the distance without easing.
    cam = CreateRgCamera(2, studio);
    ASSERT_TRUE(load("rg_camera.info"));
    const f32 bearing = 0.4f;
    // The robot stands away from the origin and the bearing is not zero, so distance and angle
    // must be taken relative to the robot. The facing is the bearing less the wanted offset.
    place(me, 1, 0, 2, bearing - r.off);
    place(enemy, 1 + r.distance * std::sin(bearing), 0, 2 + r.distance * std::cos(bearing));
    follow();
    step();
    EXPECT_NEAR(cam->m_fCurDist, r.want, 1e-4f) << "the first step takes it whole";
  }
  // Later frames ease the distance by the coefficient.
  place(enemy, 1 + 5 * std::sin(0.4f), 0, 2 + 5 * std::cos(0.4f));
  RgGeomRobotSetRotate(me, 0.4f - 0.35f);
  step();
  // The camera of the last row is kept on purpose: 0.7 x 12.5 + 0.3 x 17 = 13.85.
  EXPECT_NEAR(cam->m_fCurDist, 0.7f * 12.5f + 0.3f * 17.0f, 1e-4f) << "from the last row's 12.5";
}

// A start distance of 0, or a degree of half a turn or more, must switch the pull-back off without
// letting a NaN or an infinity into the position.
TEST_F(RgCameraTest, AZeroPullBackStartOrAHalfTurnDegreeDividesByNothing) {
  const struct {
    f32 start, degree;
  } rows[] = {{0.0f, 0.7853982f}, {10.0f, kPi}, {10.0f, 4.0f}};
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << r.start << " " << r.degree);
    DisposeRgCamera(cam);
    cam = CreateRgCamera(2, studio);
    cam->m_fSubSlideStart = r.start;
    cam->m_fSubSlideDegree = r.degree;
    place(me, 0, 0, 0, 0.0f);
    // Distance 2 and 2.5 radians to the side would give 20 with the default settings, so the 12
    // below shows that the odd value turned the pull-back off.
    place(enemy, 2 * std::sin(2.5f), 0, 2 * std::cos(2.5f));  // close and far off to the side
    follow();
    step();
    EXPECT_FLOAT_EQ(cam->m_fCurDist, 12.0f) << "no pull-back";
    EXPECT_FALSE(std::isnan(cam->m_vPos.x));
  }
}

// The dash is seen for one frame, and its roll target then lasts for the hold time of 0.5 s. The
// roll moves a tenth of the way each frame, toward pi/80 at first and back to 0 afterwards. Moving
// to the other side reverses the sign.
TEST_F(RgCameraTest, ADashHoldsTheRollTargetForItsHoldTime) {
  place(me, 0, 0, 0);
  place(enemy, 0, 0, -60);
  velocity(me, -3, 0, 0);
  follow();
  // No dash yet: this step gives the camera a direction. The roll's sign comes from that direction
  // crossed with the velocity, and with a zero direction the side could not be told.
  step();  // placed: the direction is (0, -1, 12), so moving to -x rolls positive
  ASSERT_FLOAT_EQ(cam->m_fRoll, 0.0f);
  f32 roll = 0.0f;
  const f32 target = kPi / 80;
  for (int k = 0; k < 24; ++k) {
    SCOPED_TRACE(k);
    // The bit is set once and not taken back here, yet the target is expected to run out, so the
    // step itself has to consume the action bits.
    if (k == 0) cam->m_uAction = RG_CAMERA_ACTION_DASH;  // the last dash frame
    step();
    // 0.5 s at 1/30 s a frame: frames 0 to 14 inside it; frame 15 lies on
    // its end, where the sum of the steps decides.
    if (k == 15) {
      // Frame 15 may fall on either side of the limit through rounding, so its real roll is
      // accepted and the following frames are computed from it.
      roll = cam->m_fRoll;
      continue;
    }
    // With a target of 0.03927 the first frames give 0.00393 and 0.00746.
    roll = 0.9f * roll + 0.1f * (k < 15 ? target : 0.0f);
    EXPECT_NEAR(cam->m_fRoll, roll, 1e-6f);
  }
  // The other side: moving to +x rolls negative.
  velocity(me, 3, 0, 0);
  cam->m_uAction = RG_CAMERA_ACTION_DASH;
  const f32 r0 = cam->m_fRoll;
  step();
  EXPECT_NEAR(cam->m_fRoll, 0.9f * r0 - 0.1f * target, 1e-7f);
}

TEST_F(RgCameraTest, TheSettledViewLiesBehindAndAboveAndFollowsATurn) {
  const f32 f0 = 0.6f;
  place(me, 3, 0, 4, f0);
  place(enemy, 3 - 80 * std::sin(f0), 0, 4 - 80 * std::cos(f0));
  follow();
  for (int i = 0; i < 3; ++i) step();
  // Looking down by 1 over a distance of 12 is a pitch of about -0.083.
  const f32 pitch = std::atan2(-1.0f, 12.0f);
  const struct {
    f32 x, y, z;
  } eye = {3 - 12 * std::sin(f0), 1, 4 - 12 * std::cos(f0)};
  EXPECT_NEAR(engine()->position.x, eye.x, 1e-5f);
  EXPECT_NEAR(engine()->position.y, eye.y, 1e-5f);
  EXPECT_NEAR(engine()->position.z, eye.z, 1e-5f);
  EXPECT_NEAR(engine()->angles.x, pitch, 1e-6f);
  // The engine's camera looks along its own -z, so its yaw lies half a turn away from the heading.
  EXPECT_NEAR(engine()->angles.y, wrapped(f0 + kPi), 1e-6f);
  EXPECT_NEAR(engine()->angles.z, 0.0f, 1e-7f);
  EXPECT_EQ(in_view(3, 0, 4), 1) << "the robot is in the picture";
  EXPECT_EQ(in_view(3 + 20 * std::sin(f0), 0, 4 + 20 * std::cos(f0)), 1) << "and what lies ahead of it";
  // This point is 10 further back than the eye itself.
  EXPECT_EQ(in_view(eye.x - 10 * std::sin(f0), 1, eye.z - 10 * std::cos(f0)), 0) << "not what lies behind";
  // The pad's forward through the camera's frame is the robot's facing.
  ZrgMatrix local;
  RgCameraLocal(cam, &local);
  // Forward on the pad is -z in the camera's frame. After the camera's matrix it must point where
  // the robot faces, otherwise steering would not agree with the picture.
  const ZrgVector stick = {0, 0, -1, 0};
  ZrgVector world;
  ZrgApplyVector(&world, &local, &stick);
  EXPECT_NEAR(std::atan2(world.x, world.z), f0, 1e-5f);
  EXPECT_NEAR(local.m[3][0], eye.x, 1e-5f);
  // The robot turns: the error halves each frame until the view sits behind
  // the new facing.
  const f32 f1 = 1.2f;
  RgGeomRobotSetRotate(me, f1);
  // The error starts at 0.6 and goes 0.3, 0.15 and so on. After 30 frames it is below float
  // precision, so the final position can be compared with the one straight behind the new facing.
  f32 err = f1 - f0;
  for (int i = 0; i < 30; ++i) {
    step();
    err *= 0.5f;
    EXPECT_NEAR(yaw(), f1 - err, 2e-5f);
  }
  EXPECT_NEAR(engine()->position.x, 3 - 12 * std::sin(f1), 1e-4f);
  EXPECT_NEAR(engine()->position.z, 4 - 12 * std::cos(f1), 1e-4f);
  EXPECT_NEAR(engine()->angles.y, wrapped(f1 + kPi), 1e-5f);
}

// The robot stands about 2.2 from the origin and does not face it. If a missing opponent were
// taken as one at (0, 0, 0), he would be near enough for a pull-back, and the heading would turn
// to him.
TEST_F(RgCameraTest, WithoutAnOpponentTheCameraNeitherPullsBackNorTurnsToTheOrigin) {
  place(me, 2, 0, 1, 0.3f);
  follow(false);
  // Locked on and attacking makes both results true, which with an opponent means turning toward
  // him. Without one the facing must be used.
  cam->m_uAction = RG_CAMERA_ACTION_LOCKED_ON | RG_CAMERA_ACTION_ATTACK;
  step();
  EXPECT_FLOAT_EQ(cam->m_fCurDist, 12.0f);
  EXPECT_NEAR(yaw(), 0.3f, 1e-6f) << "the facing";
  EXPECT_EQ(_IsActionTargetInScrn(cam), 0);
}

TEST_F(RgCameraTest, UseMoveDirFollowsTheVelocityAndAZeroVelocityGivesHeadingZero) {
  ASSERT_TRUE(load("rg_camera_every-key.info"));  // use-move-dir on; cond-1 dash, "and": result 1 false
  // The facing of 1.0 differs from the movement's heading of pi/4, so the check shows which of the
  // two is followed.
  place(me, 0, 0, 0, 1.0f);
  place(enemy, 0, 0, -60);
  velocity(me, 1, 0, 1);
  follow();
  step();
  EXPECT_NEAR(yaw(), kPi / 4, 1e-6f);
  EXPECT_NEAR(std::hypot(cam->m_vDir.x, cam->m_vDir.z), 9.5f, 1e-5f);
  EXPECT_FLOAT_EQ(cam->m_vDir.y, -1.5f);
  EXPECT_FLOAT_EQ(cam->m_vPos.y, 2.25f);
  velocity(me, 0, 0, 0);
  step();
  // One step with the file's coefficient takes a quarter of the way from pi/4 to 0 and leaves
  // three quarters, about 0.589. Standing still therefore counts as heading 0 and not as keeping
  // the last heading.
  EXPECT_NEAR(yaw(), kPi / 4 * 0.75f, 1e-6f) << "roll-coef 0.25 toward heading 0";
  EXPECT_FALSE(std::isnan(cam->m_vPos.x));
}

}  // namespace
