// The renderer's current-matrix operations in VU0, fog and the main
// camera's jump test.
#include "game1/nml/nml_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/screen/fog.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "platform/console/vu0.h"
#include "support/nml_rig.h"

namespace {

// A short name for VU0's float registers. They are global, and the operations under test both read
// and leave values in them.
f32 (&vf)[32][4] = pc_vu0.vf;

ZglMatrix unit() {
  ZglMatrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

ZglMatrix translation(f32 x, f32 y, f32 z) {
  ZglMatrix m = unit();
  m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
  return m;
}

ZglMatrix rot_y(f32 a) {
  ZglMatrix m = unit();
  zglMatrixRotY(&m, &m, a);
  return m;
}

// The projection takes its screen scale from VF25 and its offset from VF26, so both must be loaded
// before a call that projects.
void screen_rows(ZglVector scale, ZglVector offset) {
  memcpy(vf[25], &scale, 16);
  memcpy(vf[26], &offset, 16);
}

class NmlTransform : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zt::nml_rig_reset()); }
};

TEST_F(NmlTransform, ClipFlagsAgainstTheAbsoluteW) {
  struct Case {
    ZglVector p;
    f32 w;  // row 3's w: the point's w
    u32 flags;
  };
  // The bits are x, y and z beyond +|w| at 0x1, 0x4 and 0x10, and beyond -|w| at 0x2, 0x8 and
  // 0x20. For (5, 5, -5) with w -2 the limit is 2, which gives 0x1 + 0x4 + 0x20 = 0x25. A
  // coordinate equal to the limit is inside. The points' own w of 9 is there to show that it is
  // not used.
  const Case cases[] = {
      {{2, 0, 0, 9}, 1, 0x1},    {{-2, 0, 0, 9}, 1, 0x2},   {{0, 2, 0, 9}, 1, 0x4},   {{0, -2, 0, 9}, 1, 0x8},
      {{0, 0, 2, 9}, 1, 0x10},   {{0, 0, -3, 9}, -1, 0x20}, {{0, 0, 3, 9}, -1, 0x10}, {{1, -1, 1, 9}, 1, 0},
      {{5, 5, -5, 9}, -2, 0x25}, {{0, 0, 0, 9}, 0, 0},
  };
  for (const Case &c : cases) {
    ZglMatrix m = unit();
    m.m[3][3] = c.w;
    _CurSetMatrix(&m);
    screen_rows({1, 1, 1, 1}, {0, 0, 0, 0});
    s32 out[4];
    EXPECT_EQ(_CurRotTransPersClip(out, &c.p), c.flags) << c.p.x << " " << c.p.y << " " << c.p.z << " w " << c.w;
  }
}

TEST_F(NmlTransform, ProjectionLeavesItsRegisters) {
  const ZglMatrix identity = unit();
  _CurMatrixSet(&identity);
  screen_rows({1, 1, 1, 1}, {2048, 2048, 0, 0});
  // VF0 is the constant (0, 0, 0, 1) on the console. It is spoiled here to show that the
  // projection puts it right.
  memset(vf[0], 0x55, 16);
  const ZglVector p = {1.5f, -2.25f, 0.5f, 7.0f};
  s32 out[4];
  EXPECT_EQ(_CurRotTransPersClip(out, &p), 0x9u) << "x beyond +w, y beyond -w";
  // Screen x and y come out in sixteenths of a pixel: (1.5 + 2048) * 16 = 32792 and (-2.25 + 2048)
  // * 16 = 32732. Depth is not multiplied by 16, so 0.5 is cut to 0.
  EXPECT_EQ(out[0], 32792);
  EXPECT_EQ(out[1], 32732);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(memcmp(vf[23], out, 16), 0) << "VF23: the projected words";
  const f32 c[4] = {1.5f, -2.25f, 0.5f, 1.0f};
  EXPECT_EQ(memcmp(vf[31], c, 16), 0) << "VF31: the transformed point, its w from row 3";
  const f32 vf0[4] = {0, 0, 0, 1};
  EXPECT_EQ(memcmp(vf[0], vf0, 16), 0);
}

TEST_F(NmlTransform, ZeroWUsesTheLargestFloatAndSaturates) {
  ZglMatrix m = unit();
  m.m[3][3] = 0.0f;
  _CurSetMatrix(&m);
  screen_rows({1, 1, 1, 1}, {2048, 2048, 0, 0});
  const ZglVector p = {1.0f, -1.0f, 0.5f, 1.0f};
  s32 out[4];
  _CurRotTransPersClip(out, &p);
  // Dividing by zero gives the largest float and not infinity. The products are then far outside
  // the integer range and must stop at its ends, each keeping its sign.
  EXPECT_EQ(out[0], 0x7FFFFFFF);
  EXPECT_EQ(out[1], (s32)0x80000000);
  EXPECT_EQ(out[2], 0x7FFFFFFF);
  const ZglVector origin = {0, 0, 0, 1};
  _CurRotTransPersClip(out, &origin);
  EXPECT_EQ(out[0], 2048 * 16) << "0 x the largest float is 0, not a number";
  EXPECT_EQ(out[1], 2048 * 16);
  EXPECT_EQ(out[2], 0);
}

TEST_F(NmlTransform, MulAppliesTheGivenMatrixFirst) {
  const ZglMatrix r = rot_y(1.5707964f), t = translation(1, 0, 0);
  _CurSetMatrix(&r);
  _CurMatrixMul(&t);
  ZglVector out;
  const ZglVector p = {0, 0, 0, 0};  // w ignored: a point
  _CurApplyMatrix(&out, &p);
  // Moved to (1, 0, 0) first, then turned a quarter about y: z turns towards x, x to -z.
  EXPECT_NEAR(out.x, 0.0f, 1e-6);
  EXPECT_NEAR(out.z, -1.0f, 1e-6);
  EXPECT_EQ(out.w, 1.0f);
  EXPECT_EQ(memcmp(vf[31], &out, 16), 0);
}

TEST_F(NmlTransform, Mul33normNormalisesAndTransposes) {
  ZglMatrix cur = rot_y(1.5707964f);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) cur.m[r][i] *= 3.0f;  // scaled: the lengths go
  cur.m[3][0] = 50.0f;                                // translation ignored
  _CurSetMatrix(&cur);
  ZglMatrix l{};
  l.m[0][0] = 2.0f;  // x
  l.m[1][1] = 0.5f;  // y
  // row 2 zero: stays zero
  ZglMatrix out;
  // The fill shows which parts are written: column 3 of the first three rows must become 0, while
  // row 3 must keep its bytes.
  memset(&out, 0x77, sizeof out);
  _CurMatrixMul33norm(&out, &l);
  // v0 = x turned: -z; v1 = y; v2 = 0. Out row j holds component j of each.
  const f32 want[3][3] = {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.m[j][i], want[j][i], 1e-6) << j << i;
    EXPECT_EQ(out.m[j][3], 0.0f);
  }
  u32 row3;
  memcpy(&row3, out.m[3], 4);
  EXPECT_EQ(row3, 0x77777777u) << "row 3 left alone";
}

TEST_F(NmlTransform, WeightToGlobalVecFindsThePointBTakesToTheOrigin) {
  ZglMatrix b = rot_y(0.7f);
  b.m[3][0] = 1, b.m[3][1] = 2, b.m[3][2] = 3;
  ZglVector p;
  const ZglMatrix a = unit();
  _WeightToGlobalVec(&p, &a, &b);
  // p x b is the origin.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(p.x * b.m[0][i] + p.y * b.m[1][i] + p.z * b.m[2][i] + b.m[3][i], 0.0f, 1e-5) << i;
  ZglVector q;
  // The point found from b is then carried through a, so moving a by 10 in x moves the result by
  // the same amount.
  const ZglMatrix a2 = translation(10, 0, 0);
  _WeightToGlobalVec(&q, &a2, &b);
  EXPECT_NEAR(q.x, p.x + 10, 1e-5);
  EXPECT_NEAR(q.y, p.y, 1e-5);
  EXPECT_EQ(q.w, 1.0f);
}

TEST_F(NmlTransform, FogParametersAndTheFogValue) {
  ZglVector fog;
  nmlModelFogPara(&fog, 100, 1100, 0, 1);
  EXPECT_EQ(fog.x, 0.0f);
  EXPECT_EQ(fog.y, 255.0f);
  // The fog value is w / depth + z, held between x and y. At 100 that is 280.5 - 25.5 = 255, at
  // 200 it is 140.25 - 25.5 = 114.75, and at 1100 it is 25.5 - 25.5 = 0.
  EXPECT_EQ(fog.z, -25.5f);
  EXPECT_EQ(fog.w, 28050.0f);
  // Equal near and far distances leave no range to divide by, and -1 and 2 lie outside 0 to 1. The
  // limits must still come out as 0 and 255.
  nmlModelFogPara(&fog, 0, 0, -1, 2);
  EXPECT_EQ(fog.x, 0.0f) << "clamped";
  EXPECT_EQ(fog.y, 255.0f);

  // With the camera at the origin looking down -z, a point at z -depth is exactly that far away.
  sCamera *cam = zt::nml_rig_camera(0, {0, 0, 0, 1});
  _CurSetMatrix(&cam->world_to_clip);
  nmlModelFogPara(&fog, 100, 1100, 0, 1);
  struct Case {
    f32 depth, fog;
  };
  for (Case c : {Case{100, 255}, {1100, 0}, {200, 114.75f}, {50, 255}, {5000, 0}}) {
    ZglVector out;
    const ZglVector p = {0, 0, -c.depth, 1};
    _CurRotTransPersFog(&out, &p, &fog);
    EXPECT_EQ(out.w, c.fog) << c.depth;
    EXPECT_EQ(out.z, vf[31][2]);
  }

  // Through the draw state: local fog when flag 0x2 is set, else the global one.
  const ZglVector p = {0, 0, -200, 1};
  nmlModelSetGlobalFogDist(100, 1100, 0, 0);  // no fog at all: 255
  EXPECT_EQ(nmlModelGetFogPara(&p), 255u);
  nmlModelSetFogDist(100, 1100, 0, 1);
  // The local setting wins over the global one, and 114.75 is cut to 114.
  EXPECT_EQ(nmlModelGetFogPara(&p), 114u);
  EXPECT_EQ(nmlModelGetFogParaStudio(&p, 1), 255u) << "window 1 has no camera";
  EXPECT_EQ(nmlModelGetFogParaStudio(&p, 7), 255u);
}

TEST_F(NmlTransform, DepthForStudioIsTheSizeOnScreen) {
  const ZglVector pos = {0, 1, -10, 1};
  EXPECT_EQ(deapth_for_studio(0, &pos, 2.0f), 0.0f) << "no camera";
  sCamera *cam = zt::nml_rig_camera(0, {0, 1, 4, 1});
  const f32 d = deapth_for_studio(0, &pos, 2.0f);
  _CurSetMatrix(&cam->world_to_clip);
  screen_rows(cam->screen_scale, cam->screen_offset);
  s32 out[4];
  _CurRotTransPersClip(out, &pos);
  EXPECT_GT(out[2], 0);
  // The size is the projected depth times the radius over the tangent of half the field of view,
  // so doubling the radius doubles it.
  EXPECT_EQ(d, (f32)out[2] * 2.0f / std::tan(cam->fov * 0.5f));
  EXPECT_EQ(deapth_for_studio(0, &pos, 4.0f), 2.0f * d);
  EXPECT_EQ(deapth_for_studio(-1, &pos, 2.0f), 0.0f);
}

TEST_F(NmlTransform, TheMainCameraJumpIsTestedOnceAFrame) {
  EXPECT_EQ(nmlModelAskNonLinearCamera(), 0) << "no camera";
  EXPECT_EQ(nml::s_nMainCameraWarp, 0) << "tested again at the next call";
  sCamera *cam = zt::nml_rig_camera(0, {0, 1, 4, 1}, {0, 0.1f, 0, 1});
  struct Case {
    f32 turn_degrees, move;
    s32 jumped;
  };
  // A turn is measured the short way round: 350 degrees counts as 10 and 300 as 60. More than 60
  // degrees is a jump and 60 itself is not, while a move of 1.0 already is. In the last case the
  // move alone decides.
  const Case cases[] = {{90, 0, 1},  {350, 0, 0},  {-90, 0, 1},   {60, 0, 0},    {61, 0, 1},
                        {300, 0, 0}, {0, 1.0f, 1}, {0, 0.99f, 0}, {350, 1.5f, 1}};
  for (const Case &c : cases) {
    cam->angles.y = 0.1f;
    cam->position = {0, 1, 4, 1};
    // The snapshot must be taken before the camera is changed, since the test compares the camera
    // with it.
    nmlModelFlushClear();  // the frame's snapshot
    cam->angles.y = 0.1f + c.turn_degrees * 3.14159265f / 180.0f;
    cam->position.x += c.move;
    EXPECT_EQ(nmlModelAskNonLinearCamera(), c.jumped) << c.turn_degrees << " " << c.move;
    // Once a frame: a later change is not seen until the next flush.
    cam->angles.y += 1.5f;
    EXPECT_EQ(nmlModelAskNonLinearCamera(), c.jumped);
  }
}

TEST_F(NmlTransform, GlobalPositionIsTheLastEntrysWithW1) {
  nml::s_inLayout.position = {1, 2, 3, 9};
  // The position can still be read after the clear, and its w of 9 comes back as 1.
  nmlModelClear();
  ZglVector out;
  nmlModelGetGblPosition(&out);
  EXPECT_EQ(out.x, 1);
  EXPECT_EQ(out.z, 3);
  EXPECT_EQ(out.w, 1);
}

}  // namespace
