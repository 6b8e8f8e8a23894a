// Camera animations: the pose and lens curves read into a camera, the lens
// in radians before version 1.1 and in degrees from it, an animation
// without its curves ignored, and the angle of view of a lens.
#include "game2/motion/ti_camera_solver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/engine/camera.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/motion_files.h"

namespace {

constexpr u32 ANIM_AT = 0x01620000;

// Header (version at 4), the six pose curves, then the lens curve.
std::string camera_animation(f32 version, const zt::ZacCurve &lens, const zt::ZacKey *bad_key = nullptr) {
  std::string out(12, '\0');
  memcpy(&out[4], &version, 4);
  zt::ZacBlock pose = zt::zac_constant_block(0x3F, {1, 2, 3, 0, 0.5f, 0});
  if (bad_key) pose.curves[4] = {*bad_key};
  out += zt::zac_block(pose);
  zt::ZacBlock l;
  l.mask = 1;
  l.curves = {lens};
  out += zt::zac_block(l);
  return out;
}

struct CameraAnim : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ti_camera_reset_for_tests();
    memset(&cam, 0, sizeof cam);
    cam.fovVel = cam.fovAccel = 7.0f;
  }
  alignas(16) sCamera cam;
};

TEST_F(CameraAnim, TheLensIsRadiansBeforeVersionOnePointOneAndDegreesFromIt) {
  const zt::ZacCurve ramp = {{1, 0, 30}, {1, 10, 60}};  // linear keys
  struct Case {
    f32 version;
    zt::ZacCurve lens;
    f32 time, fov;
  } const cases[] = {
      {1.0f, zt::zac_constant(0.8f), 0, 0.8f},
      {1.05f, zt::zac_constant(0.8f), 0, 0.8f},
      {1.1f, zt::zac_constant(45), 0, 0.785398f},
      {1.2f, ramp, 5, 0.785398f},  // 45 degrees halfway along the ramp
      {1.2f, ramp, 10, 1.0471976f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version);
    const void *anim = zt::place_at(ANIM_AT, camera_animation(c.version, c.lens));
    tiCameraReadRecord(&cam, anim, c.time);
    EXPECT_NEAR(cam.fov, c.fov, 1e-6f);
    EXPECT_EQ(cam.fovVel, 0.0f);
    EXPECT_EQ(cam.fovAccel, 0.0f);
    EXPECT_EQ(cam.shootPlace.x, 1.0f);
    EXPECT_EQ(cam.shootPlace.y, 2.0f);
    EXPECT_EQ(cam.shootPlace.z, 3.0f);
    // A turn about y alone keeps its place in the camera's angle order.
    EXPECT_NEAR(cam.shootAngle.x, 0.0f, 1e-5f);
    EXPECT_NEAR(cam.shootAngle.y, 0.5f, 1e-5f);
    EXPECT_NEAR(cam.shootAngle.z, 0.0f, 1e-5f);
  }
}

TEST_F(CameraAnim, AnAnimationWithoutItsCurvesIsIgnoredAndLoggedOnce) {
  const zt::ZacKey unknown = {0x0FFF, 0, 1};
  const void *anim = zt::place_at(ANIM_AT, camera_animation(1.0f, zt::zac_constant(0.8f), &unknown));
  zt::StderrCapture err;
  tiCameraReadRecord(&cam, anim, 0);
  tiCameraReadRecord(&cam, anim, 0);
  const std::string said = err.take();
  EXPECT_EQ(zt::occurrences(said, "camera animation at 0x01620000 is ignored"), 1u) << said;
  EXPECT_EQ(cam.fov, 0.0f);
  EXPECT_EQ(cam.shootPlace.x, 0.0f);
  EXPECT_EQ(cam.fovVel, 7.0f) << "the camera is not touched";
}

TEST_F(CameraAnim, MissingArgumentsAreReported) {
  const void *anim = zt::place_at(ANIM_AT, camera_animation(1.0f, zt::zac_constant(0.8f)));
  zt::StdoutCapture out;
  tiCameraReadRecord(nullptr, anim, 0);
  tiCameraReadRecord(&cam, nullptr, 0);
  const std::string said = out.take();
  EXPECT_NE(said.find("<TiCameraSolver, "), std::string::npos) << said;
  EXPECT_NE(said.find(":: pCam"), std::string::npos) << said;
  EXPECT_NE(said.find(":: pData"), std::string::npos) << said;
}

TEST(CameraLens, TheAngleOfViewOfAFocalLengthOnAFilmAperture) {
  EXPECT_NEAR(tiCameraFovDegrees(35, 1.417f), 54.4f, 0.05f);
  EXPECT_NEAR(tiCameraFovDegrees(50, 1.417f), 39.6f, 0.05f);
}

}  // namespace
