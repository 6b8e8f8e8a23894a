// Clip tests of bounding spheres against fixture cameras' frustum planes,
// carried by matrices, per studio and across the sub-windows.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game1/engine/studio.h"
#include "game1/nml/culling.h"
#include "game1/nml/model_clip.h"
#include "game1/nml/nml.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"

namespace {

constexpr f32 HALF_TURN = 3.14159265f;

ZglMatrix unit() {
  ZglMatrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// Points are row vectors, so the offset sits in row 3, the same row largest_plane_value adds as a
// plane's constant term.
ZglMatrix translation(f32 x, f32 y, f32 z) {
  ZglMatrix m = unit();
  m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
  return m;
}

// The six plane values of the camera's screen frustum at a point, in the
// order the test forms them.
f32 largest_plane_value(const sCamera *c, const ZglVector &p) {
  f32 most = -std::numeric_limits<f32>::infinity();
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 3; ++i) {
      const ZglMatrix &pm = c->plane_matrices[k];
      // A column of the matrix is one plane, and p.w stays out because it holds a radius. The
      // order of the additions matters: the exact-radius test compares to the last bit, and
      // another order could round differently.
      const f32 v = p.x * pm.m[0][i] + p.y * pm.m[1][i] + p.z * pm.m[2][i] + pm.m[3][i];
      if (v > most) most = v;
    }
  return most;
}

class ModelClip : public testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs with cam unset.
    ASSERT_TRUE(zt::nml_rig_reset());
    cam = zt::nml_rig_camera(0, {0, 0, 0, 1});  // looking down -z
  }
  sCamera *cam;
};

TEST_F(ModelClip, SpheresInFrontBehindAndBesideTheView) {
  struct Case {
    ZglVector sphere;
    int culled;
  };
  // A centre 0.5 behind the eye is culled at radius 0.4 and kept at 0.6. The two far cases put the
  // far plane above 98997 and at most 99005 from the eye: 98999 less 2, and 99010 less 5.
  const Case cases[] = {
      {{0, 0, -10, 1}, 0},    {{0, 0, 10, 1}, 1},     {{0, 0, 0.5f, 0.4f}, 1}, {{0, 0, 0.5f, 0.6f}, 0},
      {{100, 0, -10, 1}, 1},  {{-100, 0, -10, 1}, 1}, {{0, 100, -10, 1}, 1},   {{0, -100, -10, 1}, 1},
      {{0, 0, -98999, 2}, 0}, {{0, 0, -99010, 5}, 1}, {{8, 0, -10, 1}, 1},     {{8, 0, -10, 5}, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(nmlModelCalcClip(&c.sphere), c.culled) << c.sphere.x << " " << c.sphere.y << " " << c.sphere.z;
    EXPECT_EQ(nmlModelCalcClipNoCulling(&c.sphere), c.culled);
    EXPECT_EQ(nmlModelCalcClipCam(&c.sphere, cam), c.culled);
    EXPECT_EQ(nmlModelCalcClipStudio(&c.sphere, 0), c.culled);
  }
}

TEST_F(ModelClip, AValueOfExactlyTheRadiusCulls) {
  // The w of 0 is overwritten below, first with the plane value itself and then with the next
  // float above it.
  for (ZglVector p : {ZglVector{0, 0, 0.5f, 0}, ZglVector{30, 2, -10, 0}, ZglVector{0, -9, -3, 0}}) {
    const f32 v = largest_plane_value(cam, p);
    ASSERT_GT(v, 0.0f);
    p.w = v;
    EXPECT_EQ(nmlModelCalcClipCam(&p, cam), 1) << "touching from outside";
    p.w = std::nextafter(v, 1e30f);
    EXPECT_EQ(nmlModelCalcClipCam(&p, cam), 0) << "just reaching inside";
  }
  // Comparisons with NaN are false, so the expected 1 calls for a rule that keeps a sphere when
  // value < radius holds. A rule that culls when value >= radius would let it through.
  const ZglVector nan = {std::numeric_limits<f32>::quiet_NaN(), 0, -10, 1};
  EXPECT_EQ(nmlModelCalcClipCam(&nan, cam), 1) << "not a number";
}

TEST_F(ModelClip, NoActiveCameraMeansVisible) {
  cam->active = 0;
  // With the camera active the first test culls this same sphere, so a 0 here comes from the
  // missing camera.
  const ZglVector behind = {0, 0, 10, 1};
  const ZglMatrix m = unit();
  EXPECT_EQ(nmlModelCalcClip(&behind), 0);
  EXPECT_EQ(nmlModelCalcClipNoCulling(&behind), 0);
  EXPECT_EQ(nmlModelCalcClipMat1(&behind, &m), 0);
  EXPECT_EQ(nmlModelCalcClipMat2(&behind, &m, &m), 0);
  EXPECT_EQ(nmlModelCalcClipStudio(&behind, 0), 0);
  EXPECT_EQ(nmlModelCalcClipStudio(&behind, 9), 0);
  EXPECT_EQ(nmlModelCalcClipCam(&behind, nullptr), 0);
  EXPECT_EQ(nmlModelCalcClipMat1Cam(&behind, &m, nullptr), 0);
  EXPECT_EQ(nmlModelCalcClipMat2Cam(&behind, &m, &m, nullptr), 0);
}

TEST_F(ModelClip, MatricesCarryTheCentreButNotTheRadius) {
  const ZglVector origin = {0, 0, 0, 1};
  const ZglMatrix ahead = translation(0, 0, -10), back = translation(0, 0, 10);
  EXPECT_EQ(nmlModelCalcClipMat1(&origin, &ahead), 0);
  EXPECT_EQ(nmlModelCalcClipMat1(&origin, &back), 1);
  EXPECT_EQ(nmlModelCalcClipMat1Cam(&origin, &back, cam), 1);

  // Scaled by 10: the centre lands 3 behind the eye; a radius of 2 scaled
  // would reach in front, unscaled it does not.
  ZglMatrix scale = unit();
  for (int i = 0; i < 3; ++i) scale.m[i][i] = 10.0f;
  const ZglVector near_sphere = {0, 0, 0.3f, 2};
  EXPECT_EQ(nmlModelCalcClipMat1(&near_sphere, &scale), 1);

  // First, then second.
  ZglMatrix half_turn = unit();
  zglMatrixRotY(&half_turn, &half_turn, HALF_TURN);
  const ZglMatrix t = translation(0, 0, -5);
  EXPECT_EQ(nmlModelCalcClipMat2(&origin, &t, &half_turn), 1) << "moved to -5, then turned behind";
  EXPECT_EQ(nmlModelCalcClipMat2(&origin, &half_turn, &t), 0) << "turned, then moved in front";
  EXPECT_EQ(nmlModelCalcClipMat2Cam(&origin, &t, &half_turn, cam), 1);

  ZglVector out;
  const ZglVector v = {1, 2, 3, 7};
  const ZglMatrix tr = translation(10, 20, 30);
  _ApplyMatrix(&out, &tr, &v);
  // The offset is added once and not scaled by w: 1 + 10 = 11, where a full four-component product
  // would give 1 + 7 * 10 = 71.
  EXPECT_EQ(out.x, 11);
  EXPECT_EQ(out.z, 33);
  EXPECT_EQ(out.w, 7) << "the fourth lane passes through";
  _ApplyMatrix33(&out, &tr, &v);
  EXPECT_EQ(out.x, 1) << "no translation";
  EXPECT_EQ(out.w, 7);
}

TEST_F(ModelClip, TheLoadedPlaneForms) {
  _ModelCalcClipInit(cam->plane_matrices);
  const ZglVector ahead = {0, 0, -10, 1}, behind = {0, 0, 10, 1};
  EXPECT_EQ(_ModelCalcClip(&ahead), 0);
  EXPECT_EQ(_ModelCalcClip(&behind), 1);
  const ZglMatrix back = translation(0, 0, 20);
  EXPECT_EQ(_ModelCalcClipMat1(&ahead, &back), 1);
  EXPECT_EQ(_ModelCalcClipMat2(&ahead, &back, &back), 1);
  // Loaded means copied: moving the camera afterwards changes nothing.
  cam->position.z = 50;
  // From z = 50 the sphere at z = 10 would lie 40 ahead, so the unchanged 1 below shows that the
  // planes loaded earlier are still the ones in use.
  zglCameraMove(cam);
  EXPECT_EQ(_ModelCalcClip(&behind), 1);
}

TEST_F(ModelClip, OccludersCountWhereTheVariantSaysSo) {
  // A wall 6 in front of the camera, wide enough to hide a sphere behind it.
  cam = zt::nml_rig_camera(0, {0, 3, 40, 1});
  zt::LexModelDesc s = zt::rigid_model(1);
  s.name = "xMC_VOK07";
  zglCullingMapSet((const LexModel *)(uintptr_t)zt::write_lex(0x00400000, s).model);
  ASSERT_EQ(zglCullingExist(), 2);
  const ZglVector hidden = {0, 3, 10, 1};
  const ZglMatrix m = unit();
  // These planes-only results of 0 place the sphere inside the frustum, so the 1s that follow come
  // from the wall.
  EXPECT_EQ(nmlModelCalcClipNoCulling(&hidden), 0);
  EXPECT_EQ(nmlModelCalcClipCam(&hidden, cam), 0);
  EXPECT_EQ(nmlModelCalcClip(&hidden), 1);
  EXPECT_EQ(nmlModelCalcClipMat1(&hidden, &m), 1);
  EXPECT_EQ(nmlModelCalcClipMat2(&hidden, &m, &m), 1);
  EXPECT_EQ(nmlModelCalcClipStudio(&hidden, 0), 1);
  EXPECT_EQ(nmlModelCalcClipMat1AllCam(&hidden, &m), 0) << "studio 1 has no camera";
  EXPECT_EQ(nmlModelCalcClipMat2AllCam(&hidden, &m, &m), 0) << "planes only";
  // Ignoring occluders does not drop the map: after zglCullingIgnoreOff the wall hides the sphere
  // again without being set again.
  zglCullingIgnore();
  EXPECT_EQ(nmlModelCalcClip(&hidden), 0);
  zglCullingIgnoreOff();
  EXPECT_EQ(nmlModelCalcClip(&hidden), 1);
}

class ModelClipWindows : public ModelClip {
 protected:
  void SetUp() override {
    // The base set-up goes first because it resets the rig and places studio 0's camera.
    ModelClip::SetUp();
    // Studio 0 looks down -z, studio 1 down +z, studios 2 and 3 down -z.
    zt::nml_rig_camera(1, {0, 0, 0, 1}, {0, HALF_TURN, 0, 1});
    zt::nml_rig_camera(2, {0, 0, 0, 1});
    zt::nml_rig_camera(3, {0, 0, 0, 1});
  }
  const ZglMatrix m = unit();
  // Studio 1 faces the opposite way to the other three, so it sees the sphere that they cull.
  const ZglVector ahead = {0, 0, -10, 1}, behind = {0, 0, 10, 1};
};

TEST_F(ModelClipWindows, OneMatrixAnyWindowThatMaySeeIt) {
  EXPECT_EQ(nmlModelCalcClipMat1AllCam(&ahead, &m), 0);
  EXPECT_EQ(nmlModelCalcClipMat1AllCam(&behind, &m), 1) << "only window 0 is switched on";
  nmlModelUseSubWindow(1, 1);
  EXPECT_EQ(nmlModelCalcClipMat1AllCam(&behind, &m), 0) << "window 1 looks the other way";
  EXPECT_EQ(nmlModelCalcClipMat1AllCam(&ahead, &m), 0);
  nmlModelUseSubWindow(0, 0);
  nmlModelUseSubWindow(1, 0);
  EXPECT_EQ(nmlModelCalcClipMat1AllCam(&ahead, &m), 1) << "no window tested: none may see it";
  // Window 3 alone would cull this sphere. The 0 comes from studio 2's missing camera, though
  // window 2 was not switched on here.
  nmlModelUseSubWindow(3, 2);
  asStudioSource[2].camera[0].active = 0;
  EXPECT_EQ(nmlModelCalcClipMat1AllCam(&behind, &m), 0) << "studio 2 has no camera: visible at once";
}

// Bit k is set when window k culls, and bit 7 when every tested window does. With no window tested
// the result is 0, where the one-matrix form returns 1.
TEST_F(ModelClipWindows, TwoMatricesABitPerWindow) {
  nmlModelUseSubWindow(0, 0);
  EXPECT_EQ(nmlModelCalcClipMat2AllCam(&behind, &m, &m), 0) << "no window: bit 7 stays clear";
  nmlModelUseSubWindow(0, 2);
  EXPECT_EQ(nmlModelCalcClipMat2AllCam(&behind, &m, &m), 0x81);
  EXPECT_EQ(nmlModelCalcClipMat2AllCam(&ahead, &m, &m), 0);
  nmlModelUseSubWindow(1, 1);
  nmlModelUseSubWindow(2, 3);
  EXPECT_EQ(nmlModelCalcClipMat2AllCam(&behind, &m, &m), 0x5) << "window 1 sees it";
  EXPECT_EQ(nmlModelCalcClipMat2AllCam(&ahead, &m, &m), 0x2);
  const ZglVector aside = {0, 500, 0, 1};
  EXPECT_EQ(nmlModelCalcClipMat2AllCam(&aside, &m, &m), 0x87) << "every tested window culls";
  nmlModelUseSubWindow(3, 1);
  asStudioSource[3].camera[0].active = 0;
  EXPECT_EQ(nmlModelCalcClipMat2AllCam(&aside, &m, &m), 0x87) << "studio 3 is not one of these";
  asStudioSource[1].camera[0].active = 0;
  // Windows 0 and 2 still cull, yet one tested window without a camera clears the whole result.
  EXPECT_EQ(nmlModelCalcClipMat2AllCam(&aside, &m, &m), 0) << "a switched-on window without a camera";
}

}  // namespace
