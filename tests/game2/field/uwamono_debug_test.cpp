// The field objects' debug hooks and the projection of a field point to
// the screen through the first studio's active camera.
#include "game2/field/uwamono_debug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/uwamono.h"
#include "platform/console/vu0.h"
#include "support/console_memory.h"
#include "support/studio_camera.h"

namespace {

// The cameras are global, and the projection takes the first active one of studio 0. Both SetUp
// and TearDown therefore clear the active flags there, so a camera left on by one test cannot
// answer for the next.
struct Projection : testing::Test {
  sCamera cam;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::studio_camera_at_origin(cam);
    for (sCamera &c : asStudioSource[0].camera) c.active = 0;
  }
  void TearDown() override {
    for (sCamera &c : asStudioSource[0].camera) c.active = 0;
  }
};

TEST_F(Projection, PointsLandWhereTheCameraSeesThem) {
  s32 out[2] = {1, 1};
  const ZglVector ahead = {0, 0, -10, 1};
  EXPECT_EQ(uwamonoProjectToScreen(&ahead, out), UWAMONO_OFF_SCREEN) << "no active camera";
  EXPECT_EQ(out[0], UWAMONO_OFF_SCREEN);

  // Set before the assignment, which copies the struct: slot 3 gets its own flag, and cam keeps
  // this one.
  cam.active = 1;
  asStudioSource[0].camera[3] = cam;  // the first active one, wherever it is
  // t is half the height seen at distance d, so a point at y = t lies on the top edge, row 0. One
  // at -t / 2 lies halfway from the centre to the bottom: 112 + 56 = 168.
  const f32 d = 10, t = std::tan(cam.fov / 2) * d;
  struct Case {
    ZglVector at;
    s32 x, y;
  };
  // In two-pixel steps from the picture's top left: its centre is (128, 112).
  const Case cases[] = {
      {{0, 0, -d, 1}, 128, 112},
      {{0, t, -d, 1}, 128, 0},
      {{0, -t / 2, -d, 1}, 128, 168},
      {{0, 0, d, 1}, UWAMONO_OFF_SCREEN, UWAMONO_OFF_SCREEN},  // behind the eye
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.at.y);
    SCOPED_TRACE(c.at.z);
    const s32 y = uwamonoProjectToScreen(&c.at, out);
    EXPECT_EQ(y, out[1]) << "answers y";
    EXPECT_NEAR(out[0], c.x, 1);
    EXPECT_NEAR(out[1], c.y, 1);
  }
  // Another studio's camera is not the one asked for.
  asStudioSource[0].camera[3].active = 0;
  // cam is still active, as only its copy in studio 0 was switched off; the studio is all that
  // rules this one out.
  asStudioSource[1].camera[0] = cam;
  EXPECT_EQ(uwamonoProjectToScreen(&cases[0].at, out), UWAMONO_OFF_SCREEN);
  // TearDown clears studio 0 only, so this one is switched off here.
  asStudioSource[1].camera[0].active = 0;
}

TEST(UwamonoDebug, HooksAddNothingToTheFramePacket) {
  ASSERT_TRUE(zt::console_windows());
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  uwamono_reset_for_tests();
  // A live record with a solid size, so an unchanged packet does not merely come from an empty
  // table.
  const s32 i = uwamono_take_record();
  uwamonoRecords[i].state = UWAMONO_MAP_OBJECT;
  uwamonoRecords[i].collisionSize = {1, 2, 1, 1};
  uwamonoRecords[i].collisionShape = 2;
  // A copy, not a pointer: the hooks would advance the current packet in place.
  const ZglPacket before = *pCurrentPacket;
  const ZglVector a = {0, 0, 0, 1}, b = {1, 1, 1, 1};
  s32 pending = 3;
  // Off has to come first: pending keeps its 3 there and becomes 9 in the second pass. The other
  // way round, the 9 would already be stored when the off pass expects 3.
  for (u8 off : {1, 0}) {
    uwamonoDrawDisabled = off;
    uwamonoDrawLine(&a, &b, 0xFF);
    uwamonoDrawSegmentBox(&a, &b, 0xFF);
    uwamonoDrawPointAxes(&a);
    DispPillar(&a, 1, 2, 0xFF);
    DispCollUwamono();
    uwamonoDrawFanEdge(&a, 0.5f);
    uwamonoDrawPointPath(&uwamonoRecords[i]);
    uwamonoDrawStateLinks(&uwamonoRecords[i]);
    uwamonoDrawLadder(nullptr);
    uwamonoDrawPursuitDebug(&uwamonoRecords[i]);
    uwamonoSetPendingValue(&pending, 9);
    EXPECT_EQ(pending, off ? 3 : 9) << "the pending value only while drawing is on";
    uwamonoSetPendingValue(nullptr, 9);
    EXPECT_EQ(pCurrentPacket->pk.pos, before.pk.pos) << (int)off;
    EXPECT_EQ(pCurrentPacket->attrCursor, before.attrCursor) << (int)off;
  }
  // The last pass left this global at 0.
  uwamonoDrawDisabled = 1;
  uwamono_reset_for_tests();
}

}  // namespace
