// The battle camera over studio camera 0: taking and giving back control,
// points on coordinates and actors with their offsets, moves by frames,
// curve and arc, the roll and lens moves, the shake, the readers and the
// camera log.
#include "game1/battle/presentation/mcam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game1/actors/actor.h"
#include "game1/engine/mmath.h"
#include "game1/engine/camera.h"
#include "game1/engine/studio.h"
#include "game1/world/battle_data.h"
#include "support/battle_data.h"
#include "support/capture.h"

namespace {

constexpr f32 PI = 3.14159265f;

// A point on fixed coordinates. The remaining fields are zero, so a move needs its frame count
// filled in by the caller; left at 0 it is warned about and raised to 1.
MCamPointParam at(f32 x, f32 y, f32 z) {
  MCamPointParam p{};
  p.mode = 0;
  p.coord = {x, y, z, 1.0f};
  return p;
}

// A point on an actor. The description holds the actor's address, not its place, so the actor must
// stay alive while the camera uses the point.
MCamPointParam on(sActor *a) {
  MCamPointParam p{};
  p.mode = 1;
  p.actor = a;
  return p;
}

// The search resumes one character after each match, so it always advances and overlapping matches
// count too.
size_t count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t i = 0; (i = text.find(what, i)) != std::string::npos; ++i) ++n;
  return n;
}

class MCam : public ::testing::Test {
 protected:
  // Gives the studio camera known values: position (1, 2, 3), no rotation, and a lens of 1.0 that
  // differs from the one the battle camera sets. It also zeroes the actors, so a test places them
  // after this has run.
  void SetUp() override {
    mcam_overlay_loaded_for_tests();
    MCamInit();
    cam = zglStudioGetCamera2(0);
    ASSERT_NE(cam, nullptr);
    saved = *cam;
    cam->position = {1.0f, 2.0f, 3.0f, 1.0f};
    cam->angles = {0.0f, 0.0f, 0.0f, 0.0f};
    cam->fov = 1.0f;
    memset(actors, 0, sizeof actors);
  }
  void TearDown() override {
    // Release writes its own saved record into the studio camera, so it must come before the
    // restore below. Without control it would print a warning, hence the check.
    if (MCamIsActive()) MCamReleaseControl();
    *cam = saved;
    mcam_overlay_loaded_for_tests();
  }
  // Takes control and sets both points at once. A test that wants another starting place changes
  // eye0 or target0 before calling this.
  void take() {
    ASSERT_EQ(MCamTakeControl(), 1);
    MCamSet(MCAM_EYE, &eye0);
    MCamSet(MCAM_TARGET, &target0);
  }
  // Runs frames with the standard output swallowed. Tests that check messages printed during a
  // frame call MCamExec themselves under their own capture.
  void exec(int n = 1) {
    zt::StdoutCapture quiet;
    for (int i = 0; i < n; ++i) MCamExec();
  }
  ZglVector coord(s32 point) {
    ZglVector v;
    MCamGetCurrentCoord(&v, point);
    return v;
  }
  sCamera *cam = nullptr;
  sCamera saved;
  sActor actors[2];
  MCamPointParam eye0 = at(0, 0, 0), target0 = at(0, 0, 10);
};

TEST_F(MCam, TakingControlAimsOneUnitAheadAndReleasingPutsTheCameraBack) {
  // With this yaw, ahead is towards negative x: from the eye at (1, 2, 3) the target lands at x 0
  // and z 3.
  cam->angles = {0.0f, PI / 2, 0.0f, 0.0f};  // yaw a quarter turn
  ASSERT_EQ(MCamTakeControl(), 1);
  EXPECT_EQ(MCamIsActive(), 1);
  EXPECT_EQ(MCamGetSysCam(), cam);
  MCamExec();
  const ZglVector t = coord(MCAM_TARGET), e = coord(MCAM_EYE);
  EXPECT_FLOAT_EQ(e.x, 1.0f);
  EXPECT_NEAR(t.x, 0.0f, 1e-5f) << "one unit ahead along the saved yaw";
  EXPECT_NEAR(t.z, 3.0f, 1e-5f);
  // This is 40 degrees in radians. It replaces the 1.0 from SetUp for as long as the battle camera
  // has control.
  EXPECT_FLOAT_EQ(cam->fov, 0.6981317f);
  zt::StdoutCapture out;
  // The second take is refused and changes nothing that the release below gives back. The message
  // is compared as raw bytes.
  EXPECT_EQ(MCamTakeControl(), 0);
  EXPECT_NE(out.take().find("MCamTakeControl: \xB4\xFB\xA4\xCB"), std::string::npos) << "EUC-JP";
  EXPECT_EQ(MCamReleaseControl(), 1);
  EXPECT_FLOAT_EQ(cam->fov, 1.0f) << "the saved record is back";
  zt::StdoutCapture out2;
  EXPECT_EQ(MCamReleaseControl(), 0);
  EXPECT_NE(out2.take().find("MCamReleaseControl: \xA5\xAB\xA5\xE1"), std::string::npos);
}

TEST_F(MCam, MovesArriveOnTheirLastFrameWithTheirCurvesAndDescriptions) {
  // Half way, types 0 and 1 both stand at 5. Type 2 starts slowly, 10 * (1 - 0.7071) = 2.93, and
  // type 3 starts fast, 7.07. Type 5 is no valid curve: it warns on each of its 10 frames and
  // still passes 5 at half way.
  const struct {
    s32 ipType;
    u32 frames;
    f32 atHalf;  // x after half the frames, of a move from 0 to 10
  } cases[] = {{0, 10, 5.0f}, {1, 10, 5.0f}, {2, 10, 10.0f * (1.0f - 0.70710678f)}, {3, 10, 7.0710678f}, {5, 10, 5.0f}};
  for (const auto &c : cases) {
    // Each case starts from a freshly loaded overlay. The call also zeroes the actors, so the
    // destination actor is placed after it.
    SetUp();
    take();
    // The eye starts on coordinates, mode 0, and the destination is an actor, mode 1, so the mode
    // shows at the end whether the destination's description was taken over.
    MCamPointParam dest = on(&actors[0]);
    actors[0].position = {10.0f, 0.0f, 0.0f, 1.0f};
    dest.ipType = c.ipType;
    dest.frames = c.frames;
    MCamMove(MCAM_EYE, &dest);
    zt::StdoutCapture out;
    for (u32 f = 1; f <= c.frames; ++f) {
      MCamExec();
      if (f == c.frames / 2) {
        EXPECT_NEAR(coord(MCAM_EYE).x, c.atHalf, 1e-4f) << c.ipType;
      }
      // A move of 10 frames still reports moving after frame 9 and has stopped after frame 10, the
      // frame on which it arrives.
      EXPECT_EQ(MCamIsMoving(MCAM_EYE), f < c.frames ? 1 : 0) << c.ipType << " frame " << f;
    }
    const std::string text = out.take();
    EXPECT_EQ(count(text, "MCamMoveProc_CalcRatio: Invalid IPTYPE"), c.ipType == 5 ? c.frames : 0u) << c.ipType;
    EXPECT_FLOAT_EQ(coord(MCAM_EYE).x, 10.0f) << c.ipType;
    EXPECT_EQ(mcam_params()->eye.mode, 1) << "the destination description on the last frame";
    TearDown();
  }
}

TEST_F(MCam, AFrameCountOfZeroWarnsAndIsOneAndAWalkingTargetIsFollowed) {
  take();
  MCamPointParam dest = at(4, 0, 0);
  dest.frames = 0;
  zt::StdoutCapture out;
  MCamMove(MCAM_EYE, &dest);
  EXPECT_NE(out.take().find("MCamMove: frame < 1, adjusted to 1"), std::string::npos);
  // The corrected count is written back into the caller's own description.
  EXPECT_EQ(dest.frames, 1u);
  exec();
  EXPECT_FLOAT_EQ(coord(MCAM_EYE).x, 4.0f);
  EXPECT_EQ(MCamIsMoving(MCAM_EYE), 0);
  // The actor walks from 10 to 20 during a 4-frame move: the move ends on it.
  actors[1].position = {0.0f, 0.0f, 10.0f, 1.0f};
  MCamPointParam walk = on(&actors[1]);
  walk.frames = 4;
  MCamMove(MCAM_TARGET, &walk);
  for (int f = 1; f <= 4; ++f) {
    // The actor stands at 12.5, 15, 17.5 and 20 on the four frames. A move that had noted its goal
    // at the start would end at 10.
    actors[1].position.z = 10.0f + 2.5f * (f32)f;
    exec();
  }
  EXPECT_FLOAT_EQ(coord(MCAM_TARGET).z, 20.0f);
  actors[1].position.z = 30.0f;
  exec();
  EXPECT_FLOAT_EQ(coord(MCAM_TARGET).z, 30.0f) << "still on the actor";
  // Fixed at the end: the point stays when the actor walks on.
  walk.fixAtEnd = 1;
  MCamMove(MCAM_TARGET, &walk);
  exec(4);
  actors[1].position.z = 40.0f;
  exec();
  EXPECT_FLOAT_EQ(coord(MCAM_TARGET).z, 30.0f);
  // The destination was an actor, mode 1. Fixing it at the end leaves a point on plain
  // coordinates, mode 0, so the step to 40 no longer moves it.
  EXPECT_EQ(mcam_params()->target.mode, 0);
}

TEST_F(MCam, AnArcFrom350To10DegreesTurnsTwentyTheShortWay) {
  // The eye at yaw 350 around the target at the origin, to yaw 10.
  target0 = at(0, 0, 0);
  const f32 r = 10.0f, a0 = 350.0f * PI / 180, a1 = 10.0f * PI / 180;
  const ZglVector centre = {0.0f, 0.0f, 0.0f, 0.0f};
  // The polar vectors hold the yaw in y and the radius in w. Plain interpolation from 350 to 10
  // would pass through 180, while the short way is 20 degrees through 0.
  const ZglVector polar0 = {0.0f, a0, 0.0f, r}, polar1 = {0.0f, a1, 0.0f, r};
  ZglVector here, there;
  MMathCalcOffset(&here, &centre, &polar0);
  MMathCalcOffset(&there, &centre, &polar1);
  eye0 = at(here.x, here.y, here.z);
  take();
  MCamPointParam probe = at(there.x, there.y, there.z);
  // Move kind 1 asks for the arc about the other point. With two frames, the first one stands
  // exactly half way.
  probe.moveKind = 1;
  probe.frames = 2;
  MCamMove(MCAM_EYE, &probe);
  exec();
  ZglVector mid = coord(MCAM_EYE), angle;
  MMathCalcAngle(&angle, &centre, &mid);
  EXPECT_NEAR(MMathCalcRotNear(0.0f, angle.y), 0.0f, 1e-4f) << "half way is yaw 0, not 180";
  // A straight move would cut the corner and pass at 10 * cos(10 degrees) = 9.85 from the centre;
  // the arc keeps the full 10.
  EXPECT_NEAR(MMathCalcDist(&centre, &mid), r, 1e-4f);
  exec();
  EXPECT_NEAR(coord(MCAM_EYE).x, there.x, 1e-4f);
  EXPECT_NEAR(coord(MCAM_EYE).z, there.z, 1e-4f);
}

TEST_F(MCam, ASquareShakeAlternatesHoldsDecaysAndEnds) {
  take();
  MCamShake(0x10, 10, 0, 2, 4);
  // The swing given is 10 degrees and the amplitude is half of it, 5. Two frames hold it and four
  // let it decay by 1.25 each, so the yaw offsets are -5, 5, -3.75, 2.5, -1.25 and 0 degrees. The
  // sixth frame adds nothing but still counts as shaking.
  const f32 a = 10.0f * PI / 180 * 0.5f, d = a / 4;
  const f32 want[] = {-a, a, -(a - d), a - 2 * d, -(a - 3 * d), a - 4 * d};
  for (f32 w : want) {
    exec();
    EXPECT_EQ(MCamIsShaking(), 1);
    EXPECT_NEAR(cam->angles.y - mcam_params()->cameraAngles.y, w, 1e-5f) << "the studio camera only";
  }
  exec();
  EXPECT_EQ(MCamIsShaking(), 0) << "the seventh frame ends it";
  EXPECT_FLOAT_EQ(cam->angles.y, mcam_params()->cameraAngles.y);
  // A sine shake of four quarter frames peaks on its fourth frame.
  MCamShake(0x1, 10, 4, 10, 0);
  exec(4);
  EXPECT_NEAR(cam->angles.x - mcam_params()->cameraAngles.x, a, 1e-5f);
  // The sine shake has held for 4 of its 10 frames, so it is still running here. Asking for a
  // swing of 0 ends it.
  MCamShake(0x1, 0, 4, 10, 0);
  EXPECT_EQ(MCamIsShaking(), 0);
}

TEST_F(MCam, RollAndLensMoveAndReadersOfOtherPointsGiveZeros) {
  take();
  MCamPointParam lens{};
  lens.fovDegrees = 0;
  lens.frames = 2;
  lens.roll = 1.0f;
  MCamMove(MCAM_ROLL, &lens);
  // The description takes degrees while the studio camera holds radians. 60 becomes 1.047, and
  // half way from 0.698 is 0.873.
  lens.fovDegrees = 60;
  MCamMove(MCAM_FOV, &lens);
  exec();
  EXPECT_NEAR(cam->angles.z, 0.5f, 1e-6f);
  EXPECT_NEAR(cam->fov, (0.6981317f + PI / 3) / 2, 1e-6f);
  exec();
  EXPECT_NEAR(cam->fov, PI / 3, 1e-6f);
  EXPECT_EQ(MCamIsMoving(MCAM_FOV), 0);
  ZglVector v;
  MCamGetCurrentCoord(&v, 7);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.w, 1.0f);
  MCamGetCurrentBaseCoord(&v, 7);
  EXPECT_EQ(v.w, 0.0f);
  EXPECT_EQ(MCamGetLengthActor(7), 0.0f);
  zt::StdoutCapture out;
  // Numbers above and below the valid points are both tried. Each function names itself in its
  // warning, so four separate texts are looked for.
  MCamSet(4, &lens);
  MCamMove(-1, &lens);
  MCamStopMove(9);
  EXPECT_EQ(MCamIsMoving(4), 0);
  const std::string text = out.take();
  for (const char *w : {"MCamSet: Invalid point", "MCamMove: Invalid point", "MCamStopMove: Invalid point",
                        "MCamIsMoving: Invalid point"})
    EXPECT_NE(text.find(w), std::string::npos) << w;
}

TEST_F(MCam, PointsBetweenActorsByRatioAndByReachWithTheirOffsets) {
  zt::BatDat d;
  d.set(zt::BAT_UNIT_INIT, 1, 16, 300, 2);  // reach 3
  d.set(zt::BAT_UNIT_INIT, 40, 18, 100, 2);  // 1 as a target
  const std::string bytes = d.bytes();
  bat_data_set_for_tests(bytes.data(), (u32)bytes.size());
  take();
  actors[0].position = {0.0f, 0.0f, 0.0f, 1.0f};
  actors[1].position = {0.0f, 0.0f, 10.0f, 1.0f};
  MCamPointParam between{};
  between.mode = 2;
  between.actorA = &actors[0];
  between.actorB = &actors[1];
  between.ratio = 0.25f;
  MCamSet(MCAM_TARGET, &between);
  EXPECT_FLOAT_EQ(coord(MCAM_TARGET).z, 2.5f);
  EXPECT_FLOAT_EQ(MCamGetLengthActor(MCAM_TARGET), 10.0f);
  // Mode 3 takes the middle of the gap between the two: A's reach ends at 3, B's near side is at
  // 10 - 1 = 9, and half way is 6.
  between.mode = 3;
  between.unitIdA = 1;
  between.unitIdB = 40;
  MCamSet(MCAM_TARGET, &between);
  EXPECT_FLOAT_EQ(coord(MCAM_TARGET).z, (3.0f + 10.0f - 1.0f) * 0.5f) << "half of reach plus length less defence";
  between.unitIdA = 0;
  zt::StdoutCapture out;
  MCamSet(MCAM_TARGET, &between);
  EXPECT_NE(out.take().find("MCamGetAtkRange: Invalid ID (0)"), std::string::npos);
  // An XYZ offset turns with the actor's facing.
  MCamPointParam behind = on(&actors[0]);
  behind.offsetMode = 1;
  behind.offsetXYZ = {0.0f, 0.0f, 2.0f, 0.0f};
  actors[0].rotation[1] = 0.0f;
  MCamSet(MCAM_TARGET, &behind);
  const ZglVector facing0 = coord(MCAM_TARGET);
  actors[0].rotation[1] = PI;
  // The actor has turned since MCamSet placed the point, and a frame is what works it out again.
  // Half a turn sends the 2 units to the opposite side.
  exec();
  const ZglVector facing1 = coord(MCAM_TARGET);
  EXPECT_NEAR(facing0.z, -facing1.z, 1e-5f);
  EXPECT_NEAR(std::fabs(facing0.z), 2.0f, 1e-5f);
  // The table was given as a pointer into a local string, so it is taken away before that string
  // goes out of scope.
  bat_data_set_for_tests(nullptr, 0);
}

TEST_F(MCam, StoreThenReleaseLeavesTheStudioCameraWhereTheBattleCameraWas) {
  eye0 = at(5, 6, 7);
  take();
  exec();
  const sCamera now = *cam;
  // Must come before the release. Otherwise the release would bring back the record from when
  // control was taken, with the eye at (1, 2, 3).
  MCamStoreParams();
  MCamReleaseControl();
  EXPECT_FLOAT_EQ(cam->position.x, 5.0f);
  EXPECT_FLOAT_EQ(cam->position.z, 7.0f);
  EXPECT_FLOAT_EQ(cam->angles.y, now.angles.y);
  EXPECT_FLOAT_EQ(cam->fov, now.fov);
}

TEST_F(MCam, ABattleThatEndedMidMoveLeavesNoMoveOrShakeToTheNext) {
  take();
  MCamPointParam dest = at(9, 0, 0);
  dest.frames = 100;
  MCamMove(MCAM_EYE, &dest);
  MCamShake(0x1, 10, 0, 50, 0);
  MCamDumpDisabled(1);
  // Three frames leave both the 100-frame move and the 50-frame shake unfinished when control is
  // given back.
  exec(3);
  MCamReleaseControl();
  ASSERT_EQ(MCamTakeControl(), 1);
  EXPECT_EQ(MCamIsMoving(MCAM_EYE), 0);
  EXPECT_EQ(MCamIsShaking(), 0);
  EXPECT_EQ(mcam_flags() & 0x10, 0x10u) << "the other bits stay";
  exec();
  EXPECT_FLOAT_EQ(cam->position.x, coord(MCAM_EYE).x);
}

TEST_F(MCam, TheCameraLogPrintsItsLinesUpToItsCapOncePerOverlay) {
  // Turns the log on for this test. It is removed again below, so that other tests in the same
  // process do not print it.
  setenv("ZORV_PC_LOG_CAM", "1", 1);
  take();
  zt::StderrCapture err;
  // Five frames more than the cap of 20000 lines, so a log without the cap would be caught.
  for (int i = 0; i < 20005; ++i) MCamExec();
  const std::string log = err.take();
  unsetenv("ZORV_PC_LOG_CAM");
  EXPECT_EQ(zt::times_said(log, "cam f"), 20000u);
  EXPECT_NE(log.find("eye (0.0 0.0 0.0) tgt (0.0 0.0 10.0) base0 (0.0 0.0 0.0) modes 0/0 parts 0/0 off 0/0 fov 0.698"),
            std::string::npos)
      << log.substr(0, 300);
  // A new battle without a new overlay: no more lines.
  MCamReleaseControl();
  take();
  zt::StderrCapture err2;
  exec();
  EXPECT_EQ(err2.take().find("cam f"), std::string::npos);
}

}  // namespace
