// Camera natives from a compiled script: the edits of the field camera's
// definitions, the channels they start and how those run, the setters and
// getters, constraints on a character, and what is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/studio.h"
#include "game1/field/game_camera.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/tcamera.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/script_rig.h"

namespace {

constexpr f32 kPi = 3.1415927f;
// Divides first, then multiplies. Tests compare the result exactly with what the natives store,
// and another order of operations could round differently: 90 / 180 * kPi = 1.5707964.
f32 rad(f32 d) { return d / 180.0f * kPi; }

std::vector<s32> ints;
std::vector<f32> floats;
void note_i(ScriptThread *, u32 *args, u32 *) { ints.push_back((s32)args[0]); }
// A float argument travels as its bit pattern in a u32 word, so the bits are reinterpreted, not
// converted.
void note_f(ScriptThread *, u32 *args, u32 *) { floats.push_back(pc_bits_f32(args[0])); }

// The camera helpers are static so that the check lambdas, which capture nothing, can call them.
class CameraNatives : public ::testing::Test {
 protected:
  // Also called once for each row of the definitions test, so it has to undo everything an earlier
  // script changed, not just prepare a first run.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ACT_init();
    // Must come before the memset below, which clears the cameras through this pointer.
    pCurrentStudio = &asStudioSource[0];
    memset(pCurrentStudio->camera, 0, sizeof pCurrentStudio->camera);
    memset(tcamera, 0, sizeof tcamera);
    TCAMERA_init();
    GameCameraReset();
    // Cleared after the reset, so that changed() reports only what the script did.
    GameLoopState.cameraFlags = 0;
    ints.clear();
    floats.clear();
    jvm_native_override_for_tests("Java_CameraScript_noteI__I", note_i);
    jvm_native_override_for_tests("Java_CameraScript_noteF__F", note_f);
  }
  // Actors that a script took from the global table must not reach the next test.
  void TearDown() override { ACT_init(); }
  void run(const char *method) { rig.run("CameraScript", method); }
  static sCfCameraDefine &def(int i) { return CfCameraDefine[i]; }
  static sCamera &cam(int i) { return pCurrentStudio->camera[i]; }
  static bool changed() { return (GameLoopState.cameraFlags & CF_CAMERA_CHANGED) != 0; }
  zt::ScriptRig rig;
};

TEST_F(CameraNatives, TheEdgeCasesOfTheDefinitionsAndChannels) {
  struct Case {
    const char *method;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"angle",
       [] {
         for (int i = 0; i < CF_CAMERA_DEFINES; i++) {
           // 4.712389 is 270 degrees in radians.
           EXPECT_EQ(def(i).angle[0], 4.712389f) << i;
           // 450 degrees come to within a step of the float of pi / 2.
           EXPECT_FLOAT_EQ(def(i).angle[1], 1.5707964f) << i;
           EXPECT_EQ(def(i).angle[2], 0.0f) << i;
           EXPECT_EQ(def(i).distance, 3.0f) << i;
           EXPECT_EQ(def(i).kind, 0) << i;
           // yaw is a second copy of angle[1] and must follow it.
           EXPECT_EQ(def(i).yaw, def(i).angle[1]) << i;
         }
         EXPECT_TRUE(changed());
       }},
      {"pedestalAll",
       [] {
         for (int i = 0; i < CF_CAMERA_DEFINES; i++) {
           EXPECT_EQ(def(i).kind, 1) << i;
           EXPECT_EQ(def(i).offset[0], 1.0f) << i;
           EXPECT_EQ(def(i).offset[2], 3.0f) << i;
           // 0.69813174 is 40 degrees in radians, the value from before the call.
           EXPECT_EQ(def(i).fov, 0.69813174f) << "selector 1 leaves the field of view, " << i;
           EXPECT_EQ(def(i).pedestal.kind, 1.0f) << i;
           EXPECT_EQ(def(i).pedestal.look[1], 20.0f) << i;
         }
         EXPECT_TRUE(changed());
       }},
      {"pedestalFive",
       [] {
         EXPECT_EQ(def(5).kind, 1);
         EXPECT_EQ(def(5).offset[1], 5.0f);
         EXPECT_EQ(def(5).fov, rad(90.0f));
         // The pedestal kind decides the unit of look. Kind 2 stores angles in radians, so 180
         // becomes 3.1415927; kind 1 keeps the numbers as given, which the next case checks with
         // 180 and 45.
         EXPECT_EQ(def(5).pedestal.kind, 2.0f);
         EXPECT_EQ(def(5).pedestal.look[0], rad(180.0f));
         EXPECT_EQ(def(5).pedestal.look[1], rad(90.0f));
         EXPECT_EQ(def(5).pedestal.look[2], rad(45.0f));
         EXPECT_EQ(def(4).kind, 0) << "the others stay";
         EXPECT_EQ(def(6).offset[1], 0.0f);
         EXPECT_TRUE(changed());
       }},
      {"pedestalKindOne",
       [] {
         EXPECT_EQ(def(5).pedestal.kind, 1.0f);
         EXPECT_EQ(def(5).pedestal.look[0], 180.0f);
         EXPECT_EQ(def(5).pedestal.look[2], 45.0f);
       }},
      {"mode",
       [] {
         EXPECT_EQ(GameLoopState.cameraMode, 4);
         EXPECT_EQ(ints, std::vector<s32>{4});
         // Changing the mode leaves camera 0 as the one active camera.
         EXPECT_EQ(cam(0).active, 1);
         for (int i = 1; i < 8; i++) EXPECT_EQ(cam(i).active, 0) << i;
         EXPECT_EQ(GameLoopState.cameraNo, 0);
         EXPECT_TRUE(changed());
       }},
      {"offset",
       [] {
         EXPECT_EQ(def(3).follow.delay1, 0x2345);
         EXPECT_EQ(def(3).follow.delay2, -1);
         EXPECT_EQ(def(3).follow.rate1, 0.1f);
         EXPECT_EQ(def(3).follow.rate2, 0.2f);
         EXPECT_EQ(def(3).offset[1], 1.0f);
         EXPECT_EQ(def(2).follow.delay1, 15) << "the default elsewhere";
         EXPECT_TRUE(changed());
       }},
      {"fogAndCut",
       [] {
         EXPECT_EQ(def(2).fog[0], 1.0f);
         EXPECT_EQ(def(2).fog[3], 4.0f);
         EXPECT_EQ(def(2).fog_colour[1], 20.0f);
         EXPECT_EQ(def(2).fog_colour[3], -1.0f);
         EXPECT_EQ(def(4).fog[0], 0.0f) << "reset";
         EXPECT_EQ(def(4).fog_colour[0], 0.0f) << "reset";
         // Every definition has the flag except number 7.
         for (int i = 0; i < CF_CAMERA_DEFINES; i++) EXPECT_EQ(def(i).flags, i == 7 ? 0 : 1) << i;
         EXPECT_FALSE(changed()) << "fog and cut flags leave the changed flag";
       }},
      {"lockAndRates",
       [] {
         // 5 is binary 101: bits 0 and 2 are set.
         EXPECT_EQ(def(9).lock_mask, 5);
         EXPECT_EQ(def(9).lock[2], 3.0f);
         EXPECT_EQ(def(9).hokan[0], 0.25f);
         EXPECT_EQ(def(9).hokan[1], 0.5f);
         EXPECT_EQ(def(9).fov, rad(90.0f)) << "the field of view is not wrapped";
         EXPECT_EQ(def(9).distance, 2.0f);
         // The neighbouring definition keeps its default rate.
         EXPECT_EQ(def(8).hokan[0], 0.03f);
         EXPECT_TRUE(changed());
       }},
      {"fov",
       [] {
         const tcameraRec &r = tcamera[2];
         EXPECT_EQ(r.fov_mode, TCAMERA_SPLINE);
         EXPECT_EQ(r.fov.spline.count, 3);
         // The field of view is one number, hence one dimension.
         EXPECT_EQ(r.fov.spline.dimension, 1);
         EXPECT_EQ(r.fov.spline.mode, 0xFFFF);
         EXPECT_FALSE(changed()) << "channels leave the definitions";
       }},
      {"transKeys",
       [] {
         const SplineRec &s = tcamera[2].trans.spline;
         EXPECT_EQ(tcamera[2].trans_mode, TCAMERA_SPLINE);
         EXPECT_EQ(s.type, SPL_LINEAR_COMPUTED);
         EXPECT_EQ(s.mode, 0);
         EXPECT_EQ(s.length, 60);
         // Knots here are four floats with the parameter first, so index 8 is the parameter of the
         // third knot: 8 / 4 = 2, counting from 0.
         EXPECT_EQ(s.knots[8], 5.0f) << "the origin-distance rule";
       }},
      {"viewKeys",
       [] {
         const SplineRec &s = tcamera[3].view.spline;
         EXPECT_EQ(tcamera[3].view_mode, TCAMERA_SPLINE);
         // Unlike the computed type above, this type takes the knot parameters from the script's
         // table, so the third knot keeps its 20.
         EXPECT_EQ(s.type, SPL_LINEAR);
         EXPECT_EQ(s.length, 60);
         EXPECT_EQ(s.knots[8], 20.0f) << "the table's own parameters";
       }},
  };
  for (const Case &c : cases) {
    // All rows share one fixture object, and gtest calls SetUp only once for it. Without this call
    // each script would start from the definitions and channels the one before left behind.
    SetUp();
    run(c.method);
    SCOPED_TRACE(c.method);
    c.check();
  }
}

// Both channels are 60 frames long and get 100 updates. The clamped count stays at 60 and the free
// one reaches 100, but past the end the position is the last knot either way.
TEST_F(CameraNatives, AClampedChannelStopsAtSixtyAndAFreeOneCountsOn) {
  run("transKeys");
  run("transFree");
  for (int i = 0; i < 100; i++) TCAMERA_update();
  EXPECT_EQ(tcamera[2].trans_frame, 60);
  EXPECT_EQ(tcamera[1].trans_frame, 100);
  // Both hold the last knot: (6, 8, 0).
  EXPECT_EQ(cam(2).position.x, 6.0f);
  EXPECT_EQ(cam(1).position.y, 8.0f);
  // A camera in free travel keeps its position and its count.
  run("transKeys");
  // Mode 2 is set after the script has started the channel again, so its count is 0. Ten updates
  // must neither move the count nor overwrite the position, which is set to -1 to make a write
  // visible.
  cam(2).mode = 2;
  cam(2).position = {-1, -1, -1, 1};
  for (int i = 0; i < 10; i++) TCAMERA_update();
  EXPECT_EQ(cam(2).position.x, -1.0f);
  EXPECT_EQ(tcamera[2].trans_frame, 0);
}

TEST_F(CameraNatives, SettersAndGettersInDegrees) {
  run("setters");
  ASSERT_EQ(floats.size(), 6u);
  EXPECT_EQ(floats[0], 1.0f);
  EXPECT_EQ(floats[1], 3.0f);
  // The getters turn stored radians back into degrees, and two roundings need a tolerance. The
  // field of view below is converted only once and can be compared exactly.
  EXPECT_NEAR(floats[2], 90.0f, 1e-4);
  EXPECT_NEAR(floats[3], -45.0f, 1e-4);
  EXPECT_NEAR(floats[4], 30.0f, 1e-4);
  EXPECT_NEAR(floats[5], 60.0f, 1e-4);
  EXPECT_EQ(cam(4).fov, rad(60.0f));
  EXPECT_EQ(tcamera[4].trans_mode, TCAMERA_STILL);
  EXPECT_EQ(cam(4).clip_range.x, 0.5f);
  EXPECT_EQ(cam(4).clip_range.y, 900.0f);
  EXPECT_EQ(cam(4).mode, 2);
  EXPECT_EQ(cam(4).active, 1);
  // The camera record itself is the script's receiver, so it carries the address of the class's
  // type block as well as its own number.
  EXPECT_EQ(tcamera[4].class_word, (u32)(uintptr_t)classJava_zorv_Camera->type_block);
  EXPECT_EQ(tcamera[4].camera, 4);
}

TEST_F(CameraNatives, AConstraintTakesACharactersPositionAndNothingElse) {
  zt::StderrCapture err;
  run("follow");
  const std::string log = err.take();
  const tcameraRec &r = tcamera[6];
  ASSERT_EQ(r.trans_mode, TCAMERA_CNS);
  sActor *a = nullptr;
  // The constraint stores a pointer to the position, not a copy. The actor is found by comparing
  // addresses.
  for (sActor &x : actor)
    if (&x.position.x == r.trans.cns.target) a = &x;
  ASSERT_NE(a, nullptr) << "the target is an actor's position";
  EXPECT_EQ(r.trans.cns.flag, 1);
  EXPECT_EQ(r.trans.cns.offset[1], 1.5f);
  // The channel still changes to constraint mode when its target is refused; only the pointer is
  // null. An update must therefore cope with a constraint without a target.
  EXPECT_EQ(r.view_mode, TCAMERA_CNS);
  EXPECT_EQ(r.view.cns.target, nullptr) << "a String is no target";
  EXPECT_NE(log.find("camera: Camera.viewCNS: the target is no character or unit with a peer"), std::string::npos)
      << log;
  // The actor moves after the constraint was made, and the camera follows at the next update: y is
  // 0 + 1.5 = 1.5, and z goes from 1 to -1 by the offset.
  a->position = {2, 0, 1, 1};
  TCAMERA_update();
  EXPECT_EQ(cam(6).position.x, 2.0f);
  EXPECT_EQ(cam(6).position.y, 1.5f);
  EXPECT_EQ(cam(6).position.z, -1.0f);
}

TEST_F(CameraNatives, OutOfRangeNumbersAndOversizedKeysAreRefused) {
  // A copy to compare byte by byte at the end, which shows that no refused number ended up in
  // definition 0.
  const sCfCameraDefine before = def(0);
  zt::StderrCapture err;
  run("outside");
  const std::string log = err.take();
  EXPECT_EQ(ints, (std::vector<s32>{1, 1})) << "no camera 8 or -1";
  for (const char *line : {"camera: Camera.create: the camera number is outside 0-7; refused",
                           "camera: Camera.setCFAngle: the definition number is above 32; refused",
                           "camera: Camera.setCFPedestal: the definition number is above 32; refused",
                           "camera: Camera.transSPL: the key array is more than a spline holds; refused",
                           "camera: Camera.fovSPL: computed parameters need knots of four floats; refused"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(memcmp(&before, &def(0), sizeof before), 0);
  // -0.3926991 is -22.5 degrees in radians. Number 32 is still a valid index; refusal begins above
  // it.
  EXPECT_EQ(def(32).angle[0], -0.3926991f);
  EXPECT_EQ(def(32).hokan[0], 0.03f) << "the largest int addresses none";
  EXPECT_TRUE(changed()) << "and still tells the field camera";
  // A refused key array must leave the channel still, not half set up.
  EXPECT_EQ(tcamera[0].trans_mode, TCAMERA_STILL);
  EXPECT_EQ(tcamera[0].fov_mode, TCAMERA_STILL);
  // A receiver that is not one of the eight records does nothing.
  zt::StderrCapture err2;
  // Four bytes into record 0: the address is inside the table but is not the start of a record.
  // Word 0 is the receiver and word 1 the x value 9, which must not reach the camera.
  u32 args[4] = {(u32)(uintptr_t)&tcamera[0] + 4, pc_f32_bits(9.0f), 0, 0};
  Java_zorv_Camera_setTranslate__FFF(nullptr, args, nullptr);
  EXPECT_EQ(cam(0).position.x, 0.0f);
  EXPECT_NE(err2.take().find("camera: Camera.setTranslate: the receiver is no camera; refused"), std::string::npos);
}

}  // namespace
