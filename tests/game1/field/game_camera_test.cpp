// The field camera's definitions after a reset, and the change of its block.
#include "game1/field/game_camera.h"

#include <gtest/gtest.h>

#include "game1/field/game_loop.h"

namespace {

TEST(GameCamera, AResetGivesEveryDefinitionItsDefaultsAndOnlyANewIdChangesTheBlock) {
  CfCameraDefine[32].distance = 9.0f;
  CfCameraDefine[0].kind = 1;
  GameLoopState.cameraFlags = 0;
  GameCameraReset();
  for (const sCfCameraDefine &d : CfCameraDefine) {
    EXPECT_EQ(d.kind, 0);
    EXPECT_EQ(d.fov, 0.69813174f);
    EXPECT_EQ(d.follow.delay1, 15);
    EXPECT_EQ(d.follow.delay2, 60);
    EXPECT_EQ(d.follow.rate2, 0.05f);
    EXPECT_EQ(d.angle[0], -0.3926991f);
    EXPECT_EQ(d.distance, 3.0f);
    EXPECT_EQ(d.hokan[1], 0.03f);
    EXPECT_EQ(d.fog[0], 0.0f);
  }
  EXPECT_EQ(GameLoopState.cameraMode, 1);
  EXPECT_EQ(GameLoopState.cameraFlags, CF_CAMERA_SNAP | CF_CAMERA_CHANGED);
  EXPECT_EQ(GameLoopState.cameraWork[0], 0);
  GameLoopState.cameraFlags = 0;
  GameCameraChangeID(0, 1, 2);
  EXPECT_EQ(GameLoopState.cameraFlags, 0) << "the same id changes nothing";
  GameCameraChangeID(3, 0, 0);
  EXPECT_EQ(GameLoopState.cameraFlags, CF_CAMERA_CHANGED);
  EXPECT_EQ(GameLoopState.cameraWork[0], 3);
}

}  // namespace
