// The four studios: selection, the active studio, and the update each frame
// that moves the active cameras with the pad's travel on the active studio.
#include "game2/engine/studio.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

class Game2Studio : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    // The clear wipes the dead zones too, so they are given their 32 after it, not before.
    memset(PadData, 0, sizeof PadData);
    for (PadPort &p : PadData) memset(p.deadZone, 32, sizeof p.deadZone);
    zglCameraClearPadOverride();
    // The reset comes before zglRenderSetReso, whose studio set-up then starts from a clean state
    // in every test.
    zgl_studio_reset_for_tests();
    zglRenderSetReso(1);  // the studios' set-up comes with it
  }
};

TEST_F(Game2Studio, SetupGivesEachStudioAMainCameraAndDefaultLights) {
  // Junk in every byte, and the indices and skip flag moved off their defaults, so each value
  // checked below must have been written by zglStudioSetup and cannot be left over.
  memset(asStudioSource, 0x33, sizeof asStudioSource);
  zglStudioChange(2);
  zglStudioSetActiveIndex(3);
  StudioEntrySkip = 1;
  zglStudioSetup();
  EXPECT_EQ(pCurrentStudio, &asStudioSource[0]);
  EXPECT_EQ(activeStudioIndex, 0);
  EXPECT_EQ(studioCameraUpdateEnabled, 1);
  EXPECT_EQ(StudioEntrySkip, 0);
  sLightSet def;
  zglLightSetDefault(&def);
  for (sStudio &s : asStudioSource) {
    EXPECT_EQ(memcmp(&s.light, &def, sizeof def), 0);
    EXPECT_EQ(s.camera[0].active, 1u);
    EXPECT_EQ(s.camera[0].travelMode, 1);
    for (int c = 1; c < 8; ++c) {
      EXPECT_EQ(s.camera[c].active, 0u);
      // 40 degrees in radians: inactive cameras are initialised too.
      EXPECT_EQ(s.camera[c].fov, 0.6981317f);
    }
  }
}

TEST_F(Game2Studio, CamerasComeFromTheCurrentStudioAndNumbersOutsideAreRefused) {
  EXPECT_EQ(zglStudioChange(2), &asStudioSource[2]);
  EXPECT_EQ(zglStudioGetCamera2(5), &asStudioSource[2].camera[5]);
  sCamera *out = nullptr;
  zglStudioGetCamera(&out, 7);
  EXPECT_EQ(out, &asStudioSource[2].camera[7]);
  zt::StderrCapture err;
  // A refused number changes nothing and returns the studio already current, here 2. A refused
  // camera number gives camera 0 of that studio instead.
  EXPECT_EQ(zglStudioChange(4), &asStudioSource[2]);
  EXPECT_EQ(zglStudioChange(-1), &asStudioSource[2]);
  EXPECT_EQ(zglStudioGetCamera2(8), &asStudioSource[2].camera[0]);
  zglStudioSetActiveIndex(9);
  EXPECT_EQ(activeStudioIndex, 0);
  const std::string said = err.take();
  EXPECT_EQ(zt::occurrences(said, "zglStudioChange(4) is outside 0-3"), 1u) << said;
  // The call with -1 was refused as well but printed nothing: the message comes once for the
  // function, not once for each bad number.
  EXPECT_EQ(zt::occurrences(said, "zglStudioChange("), 1u) << "once: " << said;
  EXPECT_EQ(zt::occurrences(said, "camera 8 is outside 0-7"), 1u) << said;
  EXPECT_EQ(zt::occurrences(said, "active studio 9"), 1u) << said;
  // Unlike the calls above, this one has no fallback, so its caller must be ready for null.
  EXPECT_EQ(zglStudioSelectGetActiveCamera(4), nullptr);
}

TEST_F(Game2Studio, UpdateMovesActiveCamerasAndLeavesStudioZeroCurrent) {
  sCamera &moved = asStudioSource[1].camera[3];
  sCamera &held = asStudioSource[1].camera[2];
  // Set-up made camera 0 active; switched off, it cannot be the one the search finds.
  asStudioSource[1].camera[0].active = 0;
  moved.active = 1;
  held.active = 2;  // set by game code: found, not moved
  held.shootPlace = moved.shootPlace = {5, 6, 7, 1};
  // Zeroed so that an update of the held camera would show: its place is the same 5, 6, 7 that
  // must turn up in the moved camera's matrix.
  memset(&held.cameraMatrix, 0, sizeof held.cameraMatrix);
  zglStudioChange(1);
  EXPECT_EQ(zglStudioGetActiveCamera(), &held);
  EXPECT_EQ(zglStudioSelectGetActiveCamera(1), &held);
  // Studio 3 is made current so that ending on studio 0 is the update's doing.
  zglStudioChange(3);
  zglStudioUpdate();
  EXPECT_EQ(pCurrentStudio, &asStudioSource[0]);
  EXPECT_EQ(moved.cameraMatrix.m[3][0], 5.0f);
  EXPECT_EQ(moved.cameraMatrix.m[3][2], 7.0f);
  EXPECT_EQ(held.cameraMatrix.m[3][0], 0.0f);
  zglStudioChange(1);
  EXPECT_EQ(zglStudioGetActiveCamera(), &held);

  // Skipped while a movie plays.
  moved.shootPlace.x = 9;
  StudioEntrySkip = 1;
  zglStudioChange(2);
  zglStudioUpdate();
  EXPECT_EQ(pCurrentStudio, &asStudioSource[2]);
  EXPECT_EQ(moved.cameraMatrix.m[3][0], 5.0f);
  StudioEntrySkip = 0;
}

TEST_F(Game2Studio, PadTravelGoesToTheActiveStudioOnlyAndNotWhileDisabled) {
  // Studios 0 and 2 get the same travel mode and the same pad, so the active index alone decides
  // which camera moves.
  for (int s : {0, 2}) {
    asStudioSource[s].camera[0].travelMode = 2;
    zglCameraSetPadPort(&asStudioSource[s].camera[0], 0);
  }
  zglStudioSetActiveIndex(2);
  PadData[0].buttons = ZGL_PAD_L1;  // up
  zglStudioUpdate();
  EXPECT_EQ(asStudioSource[2].camera[0].shootPlace.y, 1 + 0.0064f);
  EXPECT_EQ(asStudioSource[0].camera[0].shootPlace.y, 1.0f) << "not the active studio";
  EXPECT_EQ(pCurrentStudio, &asStudioSource[0]);

  zglStudioDisableCameraUpdate();
  sCamera &c = asStudioSource[2].camera[0];
  const f32 y = c.shootPlace.y;
  // With the pad ignored, a place changed by hand is what shows that the matrix is still
  // recomputed.
  c.shootPlace.x = 3;
  zglStudioUpdate();
  EXPECT_EQ(c.shootPlace.y, y) << "no pad input";
  EXPECT_EQ(c.cameraMatrix.m[3][0], 3.0f) << "but recomputed";
  // The button was never released, so a single update is enough to move the camera again.
  zglStudioEnableCameraUpdate();
  zglStudioUpdate();
  EXPECT_GT(c.shootPlace.y, y);
}

TEST_F(Game2Studio, SceneFlagIsSetAndCleared) {
  studioSceneFlagSet();
  EXPECT_EQ(studioSceneFlag, 1);
  studioSceneFlagClear();
  EXPECT_EQ(studioSceneFlag, 0);
  // Set again so that the 0 after zglStudioInit is its own work and not left from the clear above.
  studioSceneFlagSet();
  zglStudioInit();
  EXPECT_EQ(studioSceneFlag, 0);
}

}  // namespace
