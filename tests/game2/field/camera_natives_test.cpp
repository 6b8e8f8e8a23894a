// The "camera" natives called from scripts: counts, move modes and their
// targets, waits, transitions, north, shakes, anchors and the read-backs.
#include "game2/field/camera_natives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_fixture.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

constexpr f32 kCentiDegree = 0.00017453294f;
constexpr int VARS = 40;  // globals from here take the read-backs

struct Call {
  const char *name;
  std::vector<s32> args;
};

class CameraNatives : public zt::SbMachine {
 protected:
  CameraBlock &b = cameraBlock();
  ZorvActor *actor = nullptr;
  SbThread *thread = nullptr;
  zt::SbLoaded *image = nullptr;

  void SetUp() override {
    zt::SbMachine::SetUp();
    ASSERT_TRUE(zt::console_windows());
    zglRenderSetReso(1);
    zglStudioInit();
    memset(&gameWork, 0, sizeof gameWork);
    mapLoadBlock(nullptr, 0);
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
    camera_reset_for_tests();
    actor = ZorvActorAlloc();
    actor->position[0] = 2, actor->position[1] = 1, actor->position[2] = -3;
    GameCameraReset();
    cameraRegisterNatives();
  }
  void TearDown() override {
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
    camera_reset_for_tests();
  }
  // The calls in order, each result into global i; runs until the thread
  // yields, blocks or ends.
  void run(const std::vector<Call> &calls) {
    std::string src;
    for (size_t i = 0; i < calls.size(); ++i)
      src += ".import n" + std::to_string(i) + " camera " + calls[i].name + "\n";
    src += ".globals " + std::to_string(VARS + 8) + "\n";
    for (size_t i = 0; i < calls.size(); ++i) {
      for (s32 a : calls[i].args) src += " push " + std::to_string(a) + "\n push 1\n";
      src += " push " + std::to_string(calls[i].args.size()) + "\n native n" + std::to_string(i) + "\n push " +
             std::to_string(i) + "\n stg\n";
    }
    src += " push 1\n push " + std::to_string(VARS + 7) + "\n stg\n yield\n";
    image = &linked(src);
    ASSERT_EQ(sbStartImage(image->image()), 1);
    thread = &sbThreadTableGet()[0];
    sbRun(thread);
  }
  s32 result(int i) { return *image->global(i); }
  bool finished() { return *image->global(VARS + 7) == 1; }
  s32 var(int i) { return *image->global(VARS + i); }
};

TEST_F(CameraNatives, EveryRowIsRegistered) {
  for (int i = 0; i < CAMERA_NATIVES; ++i)
    EXPECT_GE(sbFindNative("camera", cameraNatives[i].name), 0) << cameraNatives[i].name;
  EXPECT_STREQ(cameraNatives[0].name, "reset");
  EXPECT_STREQ(cameraNatives[CAMERA_NATIVES - 1].name, "GetCamAng");
  EXPECT_EQ(cameraNatives[CAMERA_NATIVES].name, nullptr);
}

// A wrong count raises key 2, answers 0 and changes nothing; "reset" and
// "AngleMode" take any count.
TEST_F(CameraNatives, WrongCounts) {
  struct Case {
    const char *name;
    std::vector<s32> args;
  } cases[] = {{"SetRefPos", {1, 2}}, {"mode", {1}}, {"Shake", {1, 2, 3, 4}}, {"MoveRefMode", {1}}, {"GetCamPos", {}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sbInit();
    cameraRegisterNatives();
    const CameraBlock before = b;
    zt::StderrCapture cap;
    run({{c.name, c.args}});
    EXPECT_EQ(zt::times_said(cap.take(), "key 2 (a native's arguments) raised with no slot"), 1u);
    EXPECT_EQ(memcmp(&before, &b, sizeof b), 0);
    EXPECT_EQ(cameraRefMoveFlag, 0);
  }
  sbInit();
  cameraRegisterNatives();
  run({{"AngleMode", {1, 2, 3}}, {"reset", {9}}});
  EXPECT_TRUE(finished());
  EXPECT_EQ(result(0), 1);
  EXPECT_EQ(result(1), 1);
}

// "MoveRefMode" then "SetRefPos" writes only the reference target and
// clears the flag; without the mode the current reference goes and the
// anchor with it.
TEST_F(CameraNatives, MoveModeWritesTargets) {
  b.live.anchor = 0;
  b.live.offset[1] = 1.2f;
  const CameraSetup live = b.live;
  run({{"MoveRefMode", {}}, {"SetRefPos", {100, 250, -300}}});
  EXPECT_TRUE(finished());
  EXPECT_FLOAT_EQ(b.targetReference[0], 1.0f);
  EXPECT_FLOAT_EQ(b.targetReference[1], 2.5f);
  EXPECT_FLOAT_EQ(b.targetReference[2], -3.0f);
  EXPECT_EQ(memcmp(&live, &b.live, sizeof live), 0);
  EXPECT_EQ(cameraRefMoveFlag, 0);
  EXPECT_EQ(cameraMoveMode, 1);
  sbInit();
  cameraRegisterNatives();
  EXPECT_EQ(cameraMoveMode, 0);
  run({{"SetRefPos", {100, 250, -300}}});
  EXPECT_FLOAT_EQ(b.live.reference[1], 2.5f);
  EXPECT_EQ(b.live.anchor, -1);
  EXPECT_FLOAT_EQ(b.live.offset[1], 0.0f);
}

// "Move" without a mode starts both the reference and the camera tracks;
// with "MoveCamMode" only the camera's. The waits hold while a track runs.
TEST_F(CameraNatives, MoveAndWaits) {
  run({{"Move", {0, 0, 20}}});
  EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_REF].duration, 20.0f);
  EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_CAM].duration, 20.0f);
  EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_PERS].duration, 0.0f);
  EXPECT_TRUE(b.flags & CAMERA_FLAG_TRACKS);
  GameCameraReset();
  sbInit();
  cameraRegisterNatives();
  run({{"MoveCamMode", {}}, {"SetCamPos", {0, 500, 1000}}, {"Move", {1, 3, 10}}, {"WaitMoveCam", {}}});
  EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_REF].duration, 0.0f);
  EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_CAM].duration, 10.0f);
  EXPECT_EQ(b.tracks[CAMERA_TRACK_CAM].interp, 1);
  EXPECT_EQ(b.tracks[CAMERA_TRACK_CAM].ease, 3);
  EXPECT_FLOAT_EQ(b.targetCamera[1], 5.0f);
  EXPECT_EQ(cameraMoveMode, 0);
  EXPECT_FALSE(finished());  // waiting
  b.tracks[CAMERA_TRACK_CAM].progress = 1.0f;
  sbRun(thread);
  EXPECT_TRUE(finished());
  // A 0-frame move does not wait.
  GameCameraReset();
  sbInit();
  cameraRegisterNatives();
  run({{"MoveRefMode", {}}, {"Move", {0, 0, 0}}, {"WaitMoveRef", {}}});
  EXPECT_TRUE(finished());
}

// "cfNorth": within -36000..36000 a fixed north, beyond it the camera's yaw.
TEST_F(CameraNatives, North) {
  struct Case {
    s32 angle;
    u8 follows;
  } cases[] = {{36000, 0}, {36001, 1}, {-36000, 0}, {-36001, 1}, {9000, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.angle);
    sbInit();
    cameraRegisterNatives();
    run({{"cfNorth", {c.angle}}});
    EXPECT_EQ(b.live.northFollows, c.follows);
    EXPECT_FLOAT_EQ(b.live.north, (f32)c.angle * kCentiDegree);
  }
}

// "Shake": the mask names the waves; 8 alone is the sway with every wave off.
TEST_F(CameraNatives, Shake) {
  b.waves[0].phase = 5;
  run({{"Shake", {7, 300, 6, 2, 10}}});
  EXPECT_EQ(b.shakeFlags, 7);
  for (const CameraWave &w : b.waves) {
    EXPECT_NEAR(w.amplitude, 300 * kCentiDegree, 1e-6);
    EXPECT_NEAR(w.decay, 30 * kCentiDegree, 1e-6);
    EXPECT_EQ(w.period, 6);
    EXPECT_EQ(w.hold, 2);
    EXPECT_EQ(w.decayFrames, 10);
  }
  EXPECT_EQ(b.waves[0].phase, 0);
  sbInit();
  cameraRegisterNatives();
  run({{"Shake", {8, 300, 6, 2, 10}}});
  EXPECT_EQ(b.shakeFlags, CAMERA_SHAKE_SWAY);
  // In the view-only update the sway acts and no wave does.
  b.flags |= CAMERA_FLAG_VIEW_ONLY;
  cameraUpdateFrame();
  EXPECT_EQ(b.shakeFlags, CAMERA_SHAKE_SWAY);
  EXPECT_NE(b.sway[0], 0.0f);
  EXPECT_EQ(b.waves[1].decayFrames, 10);  // not stepped
  sbInit();
  cameraRegisterNatives();
  run({{"HandShake", {}}});
  EXPECT_EQ(b.shakeFlags, 0);
  EXPECT_EQ(b.sway[0], 0.0f);
}

// "cfHokan" takes the first free entry; the 33rd is refused with key 2.
TEST_F(CameraNatives, TransitionsRunOut) {
  cameraSlotSetup(&b.tracks[CAMERA_TRACK_REF], 1, 2, 25);
  std::vector<Call> calls;
  for (int i = 0; i < CAMERA_TRANSITIONS; ++i) calls.push_back({"cfHokan", {i % 7, i}});
  run(calls);
  EXPECT_TRUE(finished());
  for (int i = 0; i < CAMERA_TRANSITIONS; ++i) {
    EXPECT_EQ(cameraSlotTable[i].from, i % 7);
    EXPECT_EQ(cameraSlotTable[i].to, i);
    EXPECT_FLOAT_EQ(cameraSlotTable[i].track.duration, 25.0f);
  }
  sbInit();
  cameraRegisterNatives();
  zt::StderrCapture cap;
  run({{"cfHokan", {3, 4}}});
  EXPECT_EQ(zt::times_said(cap.take(), "key 2 (a native's arguments) raised with no slot"), 1u);
  EXPECT_EQ(result(0), 0);
  EXPECT_EQ(cameraSlotTable[31].to, 31);
}

// "cfSet" and "cfChange" store the live view into a slot (the second keeps
// the slot's transition); a slot outside 0-31 is key 2 with nothing written.
TEST_F(CameraNatives, SlotsAndTheirRange) {
  b.live.camera[1] = 9.0f;
  b.mode = 1;
  cameraSlotSetup(&b.tracks[CAMERA_TRACK_REF], 0, 1, 14);
  cameraSlotSetup(&cameraCfSlots[6].transition, 0, 0, 3);
  run({{"cfSet", {5}}, {"cfChange", {6}}});
  EXPECT_FLOAT_EQ(cameraCfSlots[5].setup.camera[1], 9.0f);
  EXPECT_EQ(cameraCfSlots[5].mode, 1);
  EXPECT_FLOAT_EQ(cameraCfSlots[5].transition.duration, 14.0f);
  EXPECT_FLOAT_EQ(cameraCfSlots[6].setup.camera[1], 9.0f);
  EXPECT_FLOAT_EQ(cameraCfSlots[6].transition.duration, 3.0f);
  for (s32 slot : {-1, 32, 1000}) {
    for (const char *name : {"cfSet", "cfChange"}) {
      SCOPED_TRACE(testing::Message() << name << " " << slot);
      sbInit();
      cameraRegisterNatives();
      CameraCfSlot before[CAMERA_SLOTS];
      memcpy(before, cameraCfSlots, sizeof before);
      zt::StderrCapture cap;
      run({{name, {slot}}});
      EXPECT_EQ(zt::times_said(cap.take(), "key 2 (a native's arguments) raised with no slot"), 1u);
      EXPECT_EQ(memcmp(before, cameraCfSlots, sizeof before), 0);
    }
  }
}

// Actor anchors: a live actor's address is kept; a forged one is none.
TEST_F(CameraNatives, ActorAnchors) {
  const s32 at = (s32)(uintptr_t)actor;
  run({{"SetRefAct", {at, -1, 0, 150, 0}}});
  EXPECT_EQ(b.live.anchor, at);
  EXPECT_FLOAT_EQ(b.live.reference[0], 2.0f);
  EXPECT_FLOAT_EQ(b.live.reference[1], 2.5f);
  EXPECT_FLOAT_EQ(b.live.offset[3], 0.0f);
  for (s32 forged : {at + 8, 0x00400000, 0x7FFFFFF0}) {
    SCOPED_TRACE(forged);
    sbInit();
    cameraRegisterNatives();
    run({{"SetRefActR", {forged, -1, 0, 150, 0}}});
    EXPECT_EQ(b.live.anchor, -1);
    EXPECT_FLOAT_EQ(b.live.reference[0], 0.0f);
    EXPECT_FLOAT_EQ(b.live.reference[1], 1.5f);
    EXPECT_FLOAT_EQ(b.live.offset[3], 1.0f);
  }
}

// Placement rows and the read-backs in centi-units and centi-degrees.
TEST_F(CameraNatives, PlaceAndReadBack) {
  run({{"SetRefPos", {100, 0, 0}},
       {"SetCamAng", {-4500, 0, 1000}},
       {"GetRefPos", {VARS}},
       {"GetCamAng", {VARS + 3}}});
  ASSERT_TRUE(finished());
  EXPECT_EQ(var(0), 100);
  EXPECT_EQ(var(1), 0);
  EXPECT_EQ(var(2), 0);
  EXPECT_NEAR(var(3), -4500, 1);
  EXPECT_EQ(var(4), 0);
  EXPECT_EQ(var(5), 1000);
  // 10 units from the reference, above it.
  const f32 *c = b.live.camera;
  EXPECT_NEAR(std::hypot(c[0] - 1.0f, c[1], c[2]), 10.0f, 1e-4);
  EXPECT_NEAR(c[1], 10.0f * std::sin(0.7853982f), 1e-4);
  sbInit();
  cameraRegisterNatives();
  run({{"SetCamPos", {0, 0, 0}}, {"SetRefAng", {0, 9000}}, {"GetCamPos", {VARS}}, {"GetRefPos", {VARS + 3}}});
  EXPECT_EQ(var(0), 0);
  const f32 *r = b.live.reference;
  EXPECT_NEAR(std::hypot(r[0], r[1], r[2]), 10.0f, 1e-4);  // 10 in front of the camera
  EXPECT_NEAR(std::fabs(r[0]), 10.0f, 1e-3);
  EXPECT_EQ(var(3), (s32)(r[0] * 100.0f));
}

// "cfBattleCam" switches the view-only mode and idles the tracks.
TEST_F(CameraNatives, BattleCamera) {
  cameraApplySlots(15, 0, 0, 30);
  run({{"cfBattleCam", {1}}});
  EXPECT_TRUE(b.flags & CAMERA_FLAG_VIEW_ONLY);
  EXPECT_TRUE(b.flags & CAMERA_FLAG_RESTART);
  EXPECT_FALSE(b.flags & CAMERA_FLAG_TRACKS);
  for (const CameraTrack &t : b.tracks) EXPECT_FLOAT_EQ(t.duration, 0.0f);
  sbInit();
  cameraRegisterNatives();
  run({{"cfBattleCam", {0}}, {"cfRotRange", {-9000, 9000, -18000, 18000}}, {"cfLock", {0x2F}}});
  EXPECT_FALSE(b.flags & CAMERA_FLAG_VIEW_ONLY);
  EXPECT_FLOAT_EQ(b.live.limits[0], -8999 * kCentiDegree);
  EXPECT_FLOAT_EQ(b.live.limits[3], 18000 * kCentiDegree);
  EXPECT_EQ(b.live.obstacleMode, 0x21);
  EXPECT_TRUE(b.live.lock[0] && b.live.lock[1] && b.live.lock[2]);
}

}  // namespace
