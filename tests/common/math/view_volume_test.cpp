// The view arithmetic both cameras share, over plain vectors and matrices:
// the viewport of a window, the camera and view matrices, the clip matrix,
// and the frustum corners, planes and transposed rows.
#include "common/math/view_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/math/matrix_stack.h"
#include "support/console_memory.h"
#include "support/math_support.h"

namespace {

using namespace zt;

// Follows the view set-up from a window's screen mapping, through the camera matrix and its
// inverse, to the frustum and the clip matrix, checking each stage by itself against worked
// numbers, the matrix stack or double-precision products. Points are row vectors and the camera
// looks down its own -z. The fixture resets the global VU0 registers before each test, so no
// result rests on what an earlier test left there.
class ViewVolume : public testing::Test {
 protected:
  // A failed console_windows() ends the test here, before its body runs. VU0 register 0 is the
  // constant (0, 0, 0, 1), so its w has to be put back after the clear.
  void SetUp() override {
    ASSERT_TRUE(console_windows());
    memset(&pc_vu0, 0, sizeof pc_vu0);
    pc_vu0.vf[0][3] = 1.0f;
  }
};

struct ScreenCase {
  const char *what;
  f32 window[4];
  ZglVector screen;
  u32 zmax, zmin, magh;
  // The aspect as it stands on entry; the fields after it are the expected results.
  ZglVector prev_aspect;
  f32 guard[2];
  ZglVector aspect, offset, scale;
};

TEST_F(ViewVolume, ScreenStepMapsAWindowAndTakesTheGuardFromThePreviousAspect) {
  // The horizontal stretch for magh 4 and for magh 2: about 1.136, which widens 512 to 581.8, and
  // about 0.682, which narrows 256 to 174.5.
  const f32 m4 = 12.272727f / (54.0f / 5.0f), m2 = 12.272727f / (54.0f / 3.0f);
  // The factor 8 is 4096 / 512, the wider side. In the tall case it is (4096 - 224) / 512 =
  // 7.5625, giving guards of 1936 and 3872. Depth is centred on zmin plus half the range: 100 +
  // 200 / 2 = 200, with a scale of -100.
  const ScreenCase cases[] = {
      {"full 512 x 448, first step", {0, 0, 512, 448}, {512, 448, 512, 448}, 0xFFFFFF, 0, 4, {0, 0, 0, 0}, {0, 0},
       {512 * m4, 448, 512 * m4, 448}, {2048, 2048, 16777215.0f / 2, 0},
       {8 * 512 * 0.5f, -(8 * 448 * 0.5f), -(16777215.0f / 2), 25500}},
      {"the same again", {0, 0, 512, 448}, {512, 448, 512, 448}, 0xFFFFFF, 0, 4, {512 * m4, 448, 512 * m4, 448},
       {8 * 512 * m4, 8 * 448}, {512 * m4, 448, 512 * m4, 448}, {2048, 2048, 16777215.0f / 2, 0},
       {8 * 512 * 0.5f, -(8 * 448 * 0.5f), -(16777215.0f / 2), 25500}},
      // Taller than wide: the height and the vertical offset set the stretch.
      {"a tall screen, window low", {0, 224, 256, 512}, {256, 512, 256, 512}, 300, 100, 2, {256, 512, 256, 512},
       {(4096.0f - 224) / 512 * 256, (4096.0f - 224) / 512 * 512}, {256 * m2, 512, 256 * m2, 512},
       {2048, 2048 + 112, 200, 0}, {(4096.0f - 224) / 512 * 256 * 0.5f, -((4096.0f - 224) / 512 * 512 * 0.5f), -100,
                                     25500}},
      // The depth range is the unsigned difference.
      {"zmax below zmin", {0, 0, 512, 448}, {512, 448, 512, 448}, 4, 10, 4, {0, 0, 0, 0}, {0, 0},
       {512 * m4, 448, 512 * m4, 448}, {2048, 2048, 10 + (f32)0xFFFFFFFAu * 0.5f, 0},
       {8 * 512 * 0.5f, -(8 * 448 * 0.5f), -((f32)0xFFFFFFFAu * 0.5f), 25500}},
  };
  for (const ScreenCase &c : cases) {
    const CmnViewScreenIn in = {c.window, c.screen, {1, 1, 1, 100}, c.zmax, c.zmin, c.magh};
    // aspect is read and then overwritten by the one call, so it starts as a copy of the previous
    // value. A zero aspect on entry therefore gives a zero guard, and the guard's -1 shows that
    // the zero was really written.
    ZglVector aspect = c.prev_aspect, offset, scale;
    f32 guard[2] = {-1, -1};
    cmn_view_screen(in, &aspect, guard, &offset, &scale);
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(guard[0], c.guard[0]);
    EXPECT_FLOAT_EQ(guard[1], c.guard[1]);
    expect_vector_eq(aspect, c.aspect);
    expect_vector_eq(offset, c.offset);
    expect_vector_near(scale, c.scale, 1e-3);
  }
}

TEST_F(ViewVolume, PortEffectScalesTheMappingAndSetsTheFogTerms) {
  const f32 window[4] = {0, 0, 512, 448};
  const CmnViewScreenIn in = {window, {512, 448, 512, 448}, {2, 0.5f, 0.25f, 10}, 0xFFFFFF, 0, 4};
  ZglVector aspect = {}, offset, scale;
  f32 guard[2];
  cmn_view_screen(in, &aspect, guard, &offset, &scale);
  // x comes to 4096 and y to -896, the y scale being negative. The fog terms come from the
  // effect's z and w: (1 - 0.25) x 255 = 191.25 and 0.25 x 10 x 255 = 637.5.
  EXPECT_EQ(scale.x, 8 * 512 * 2 * 0.5f);
  EXPECT_EQ(scale.y, -(8 * 448 * 0.5f * 0.5f));
  EXPECT_EQ(offset.w, 0.75f * 255);
  EXPECT_EQ(scale.w, 0.25f * 10 * 255);
}

TEST_F(ViewVolume, CameraMatrixTurnsThenPlacesTheEyeAndTheViewInvertsIt) {
  // The eye is place minus offset, (3 - 1, -2 - 1, 7 - 1) = (2, -3, 6); the 5 in offset.w must not
  // reach m[3][3].
  const ZglVector place = {3, -2, 7, 1}, offset = {1, 1, 1, 5}, angles = {0.3f, -1.1f, 0.2f, 0};
  ZglMatrix camera, view;
  cmn_view_camera(place, offset, angles, &camera, &view);
  EXPECT_FLOAT_EQ(camera.m[3][0], 2);
  EXPECT_FLOAT_EQ(camera.m[3][1], -3);
  EXPECT_FLOAT_EQ(camera.m[3][2], 6);
  EXPECT_EQ(camera.m[3][3], 1);
  expect_matrix_near(identity(), dmul(dmat(camera), dmat(view)), 1e-5);
  // Roll first, then pitch, then yaw, on a point of the camera's space.
  ZglMatrix want = identity();
  const ZglVector eye = {2, -3, 6, 1};
  // Each stack call acts on a point before the calls made earlier, so the translation goes on
  // first and the roll last. Another order would turn the eye position as well.
  zglMatrixStackUnit();
  zglMatrixStackTrans(&eye);
  zglMatrixStackRotY(-1.1f);
  zglMatrixStackRotX(0.3f);
  zglMatrixStackRotZ(0.2f);
  zglMatrixStackSave(&want);
  expect_matrix_eq(camera, want);
  ZglMatrix top;
  zglMatrixStackSave(&top);
}

// A plain reference plane through three points, told apart from the
// engines' by its count of calls.
int plane_calls = 0;
// Crosses p1 - p0 with p2 - p1, so the order of the points decides which way the normal faces, and
// sets w so that points on the plane give 0. For (0,0,2), (1,0,2), (0,1,2) the normal is (0, 0, 1)
// and w is -2. The points must not lie on one line, or the length is zero.
ZglVector *reference_plane(ZglVector *dst, const ZglVector *p0, const ZglVector *p1, const ZglVector *p2) {
  ++plane_calls;
  const double u[3] = {p1->x - p0->x, p1->y - p0->y, p1->z - p0->z};
  const double v[3] = {p2->x - p1->x, p2->y - p1->y, p2->z - p1->z};
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double &c : n) c /= len;
  *dst = {(f32)n[0], (f32)n[1], (f32)n[2], (f32)-(n[0] * p0->x + n[1] * p0->y + n[2] * p0->z)};
  return dst;
}

TEST_F(ViewVolume, FrustumCornersComeFromTheExtentsAndThePlanesFaceOut) {
  // Extents (near, far, guard near, guard far): a unit frustum and one twice as wide.
  const ZglVector ext[4] = {{-1, -10, -2, -20}, {1, 10, 2, 20}, {-0.5f, -5, -1, -10}, {0.5f, 5, 1, 10}};
  // The camera's +z axis becomes world +x, so it looks along world -x from (5, 6, 7).
  const ZglMatrix camera = matrix_of({{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {5, 6, 7, 1}});  // yawed a quarter
  for (int set = 0; set < 2; ++set) {
    ZglVector corners[8], planes[6];
    ZglMatrix rows_a, rows_b;
    // The fill makes any write to the fourth column visible; only the first three are expected to
    // change.
    memset(&rows_a, 0x5A, sizeof rows_a);
    memset(&rows_b, 0x5A, sizeof rows_b);
    plane_calls = 0;
    cmn_view_frustum(ext, set, 1, 10, &camera, reference_plane, corners, planes, &rows_a, &rows_b);
    EXPECT_EQ(plane_calls, 6);
    const f32 g = set ? 2.0f : 1.0f;
    // Corner 0: left, bottom, near; corner 7: right, top, far; in the world.
    const ZglVector local0 = {-g, -0.5f * g, -1, 1}, local7 = {10 * g, 5 * g, -10, 1};
    ZglVector w0, w7;
    zglVectorMulMat(&w0, &camera, &local0);
    zglVectorMulMat(&w7, &camera, &local7);
    expect_vector_near(corners[0], w0, 1e-5);
    expect_vector_near(corners[7], w7, 1e-5);
    // Halfway down the view, this point becomes (0, 6, 7) in the world. A negative value against
    // all six planes proves that the normals point outward.
    const ZglVector inside_local = {0, 0, -5, 1};
    ZglVector inside;
    zglVectorMulMat(&inside, &camera, &inside_local);
    for (int p = 0; p < 6; ++p) {
      const ZglVector &pl = planes[p];
      for (int k = 0; k < 3; ++k) {
        const ZglVector &c = corners[aaiVertexIndex[p][k]];
        EXPECT_NEAR(pl.x * c.x + pl.y * c.y + pl.z * c.z + pl.w, 0, 1e-4) << set << " " << p;
      }
      EXPECT_LT(pl.x * inside.x + pl.y * inside.y + pl.z * inside.z + pl.w, 0) << set << " " << p;
    }
    // Near plane (2) faces the eye's side: its normal is the camera's +Z.
    expect_vector_near(planes[2], {1, 0, 0, -(5 - 1)}, 1e-5);
    // The planes are stored transposed: row comp holds that component of three planes, 0 to 2 in
    // rows_a and 3 to 5 in rows_b.
    for (int comp = 0; comp < 4; ++comp) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(rows_a.m[comp][k], (&planes[k].x)[comp]);
        EXPECT_EQ(rows_b.m[comp][k], (&planes[3 + k].x)[comp]);
      }
      u32 wa, wb;
      memcpy(&wa, &rows_a.m[comp][3], 4);
      memcpy(&wb, &rows_b.m[comp][3], 4);
      EXPECT_EQ(wa, 0x5A5A5A5Au);
      EXPECT_EQ(wb, 0x5A5A5A5Au);
    }
  }
}

TEST_F(ViewVolume, ClipMatrixIsTheViewThenTheGuardFrustum) {
  const ZglVector ext[4] = {{-1, -10, -2, -20}, {1, 10, 2, 20}, {-0.5f, -5, -1, -10}, {0.5f, 5, 1, 10}};
  const ZglMatrix view = matrix_of({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -3, 1}});
  ZglMatrix clip, frustum;
  // The clip matrix takes the guard extents, the z and w of each ext entry, which is why the
  // expected frustum spans -2 to 2 and -1 to 1.
  cmn_view_clip_matrix(&clip, ext, 1, 10, &view);
  zglMatrixStackUnit();
  zglMatrixStackFrustum(-2, 2, -1, 1, 1, 10);
  zglMatrixStackSave(&frustum);
  expect_matrix_near(clip, dmul(dmat(view), dmat(frustum)), 1e-6);
  // The guard band's right edge at near lands on x = w.
  const DRow p = drow_times({2, 0, -1 + 3, 1}, dmat(clip));
  // The view moves z = 2 to -1, the near distance, where x = 2 is the guard edge. The plain
  // extents would give 2 here instead of 1.
  EXPECT_NEAR(p[0] / p[3], 1, 1e-5);
}

}  // namespace
