/*
 * Checks the camera module by giving one camera known inputs, running a step on it and comparing
 * the fields that step fills. The fixture rebuilds the shared globals that feed the camera (render
 * size, display register, pads, widescreen flag, vector registers) before each test. Position,
 * angles and field of view go through zglCameraMove into matrices, extents, corners and planes,
 * while pad input goes through zglCameraTravelProc into position and angles. Because part of a
 * move depends on results of the previous one, most tests move twice before reading anything.
 * Tests of the final picture copy the camera into studio 0 and project points through it.
 */
#include "game1/engine/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/engine/matrix_stack.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "platform/gs/gs.h"
#include "support/console_memory.h"
#include "support/math_support.h"

namespace {

using namespace zt;

constexpr f32 SCREEN_W = 512, SCREEN_H = 448;
// The display's horizontal magnification 4 of the 512-wide mode.
const f32 MAG4 = 12.272727f / (54.0f / 5.0f);

// The render state's 512 x 448 layout and a display register with the given
// horizontal magnification field (bits 23-26) among other bits.
void screen_layout(u32 magh) {
  // The field is not masked, so magh must stay within 0 to 15 or it spills into the bits above.
  // The u64 casts come before the shifts because shifting a 32-bit value by 32 is undefined.
  sRender.width = 512;
  sRender.height = 448;
  DispEnv.lib.display = (u64)0x1BF9FF << 32 | (u64)magh << 23 | 0x32278;
}

class EngineCamera : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_windows());
    // On the console vf0 reads as the constant (0, 0, 0, 1). Here it is ordinary memory, so
    // clearing the registers must be followed by putting the 1 back.
    memset(&pc_vu0, 0, sizeof pc_vu0);
    pc_vu0.vf[0][3] = 1.0f;
    memset(PadData, 0, sizeof PadData);
    // Runs after the clearing above, which also wiped the dead zones. The travel tests count from
    // this 32: a stick at 50 acts as 18.
    for (sPadData &p : PadData) memset(p.dead_zone, 32, sizeof p.dead_zone);
    pc_widescreen = 0;
    screen_layout(4);
    // The fill pattern shows which fields zglCameraInit leaves alone. The layout must be set
    // before this call, as the camera takes its screen size from it.
    memset(&cam, 0x55, sizeof cam);
    zglCameraInit(&cam);
  }
  // The flag is a global, so a test that sets it would otherwise widen the cameras of whatever
  // runs next.
  void TearDown() override { pc_widescreen = 0; }

  // The first move projects from a zero port; callers rely on the second.
  void move_twice() {
    zglCameraMove(&cam);
    zglCameraMove(&cam);
  }

  sCamera cam;
};

TEST_F(EngineCamera, InitSetsTheDefaultsAndKeepsTheRest) {
  EXPECT_EQ(cam.active, 0);
  EXPECT_EQ(cam.mode, 0);
  EXPECT_EQ(cam.zmax, 0xFFFFFFu);
  EXPECT_EQ(cam.zmin, 0u);
  expect_vector_eq(cam.clip_range, {0.01f, 99000.0f, 0, 0});
  expect_vector_eq(cam.port_effect, {1, 1, 1, 100});
  expect_vector_eq(cam.screen_size, {SCREEN_W, SCREEN_H, SCREEN_W, SCREEN_H});
  EXPECT_EQ(cam.window[0], 0);
  // The default window ends at 448, while zglCameraSetWindow clamps to size - 1, that is 447.
  EXPECT_EQ(cam.window[3], SCREEN_H);
  EXPECT_EQ(cam.speed_level, 5);
  EXPECT_EQ(cam.fov, 0.69813174f);
  EXPECT_EQ(cam.zoom_velocity, 0);
  expect_vector_eq(cam.angles, {0, 0, 0, 1});
  expect_vector_eq(cam.angular_velocity, {0, 0, 0, 1});
  expect_vector_eq(cam.position, {0, 1, 4, 1});
  expect_vector_eq(cam.velocity, {0, 0, 0, 1});
  EXPECT_EQ(cam.orbit_yaw, 0);
  EXPECT_EQ(cam.orbit_distance, 4);
  expect_vector_eq(cam.chase_ref, {0, 1, 0, 1});
  expect_vector_eq(cam.chase_point, {0, 1, 0, 1});
  // Fields the defaults do not name keep their contents.
  u32 word;
  // Copying the bytes compares the raw pattern without reading a float as an integer through a
  // pointer.
  memcpy(&word, &cam.aspect_size, 4);
  EXPECT_EQ(word, 0x55555555u);
  memcpy(&word, &cam.world_to_clip, 4);
  EXPECT_EQ(word, 0x55555555u);

  // The default range covers x and y only; z and w hold results of zglCameraViewScreen and must
  // survive, here as 7 and 8.
  cam.clip_range = {5, 6, 7, 8};
  EXPECT_EQ(zglCameraClipRangeDefault(&cam), &cam);
  expect_vector_eq(cam.clip_range, {0.01f, 99000.0f, 7, 8});
}

TEST_F(EngineCamera, SetWindowOrdersAndClamps) {
  struct Case {
    int x0, y0, x1, y1;
    f32 want[4];
  } cases[] = {
      {10, 20, 300, 400, {10, 20, 300, 400}},
      {300, 400, 10, 20, {10, 20, 300, 400}},
      {-5, -9, 100, 100, {0, 0, 100, 100}},
      {0, 0, 9000, 448, {0, 0, 511, 447}},
      {600, 500, -1, 2, {0, 2, 511, 447}},
  };
  // In the last case both rules meet: x 600 and -1 clamp to 511 and 0 and are then in order as
  // 0..511, and y 500 and 2 become 2..447.
  for (const Case &c : cases) {
    zglCameraSetWindow(&cam, c.x0, c.y0, c.x1, c.y1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cam.window[i], c.want[i]) << c.x0 << " " << c.y0 << " lane " << i;
  }
  zglCameraSetWindow(nullptr, 1, 2, 3, 4);  // ignored
}

TEST_F(EngineCamera, FullScreenMapping) {
  // clip_range.z and w come from the aspect size left by the previous call. Without this line the
  // first call would work on the fill pattern instead of giving 0.
  cam.aspect_size = {0, 0, 0, 0};  // as in static storage
  zglCameraViewScreen(&cam);
  EXPECT_EQ(cam.clip_range.z, 0) << "the first step has no previous aspect";
  zglCameraViewScreen(&cam);
  const f32 k = 8;  // 4096 / 512
  expect_vector_eq(cam.aspect_size, {MAG4 * SCREEN_W, SCREEN_H, MAG4 * SCREEN_W, SCREEN_H});
  // The second call sees the stored aspect: 8 * 581.8 is about 4654.5 across and 8 * 448 = 3584
  // down.
  EXPECT_EQ(cam.clip_range.z, k * MAG4 * SCREEN_W);
  EXPECT_EQ(cam.clip_range.w, k * SCREEN_H);
  const f32 half_depth = 16777215.0f / 2;
  expect_vector_eq(cam.screen_offset, {2048, 2048, half_depth, 0});
  // Gives 2048 and -1792 for x and y; the minus sign turns camera y up into screen y down. The
  // last lane is port_effect z * w * 255, here 1 * 100 * 255.
  expect_vector_eq(cam.screen_scale, {k * SCREEN_W * 0.5f, -(k * SCREEN_H) * 0.5f, -half_depth, 25500});
}

TEST_F(EngineCamera, MagnificationComesFromTheDisplayRegister) {
  for (u32 magh : {0u, 2u, 9u}) {
    screen_layout(magh);
    zglCameraViewScreen(&cam);
    // The register holds the magnification less one. Field 0 gives 12.272727 / 54, about 0.227,
    // and field 9 ten times that; only the width is scaled.
    const f32 mag = 12.272727f / (54.0f / (f32)(magh + 1));
    expect_vector_eq(cam.aspect_size, {mag * SCREEN_W, SCREEN_H, mag * SCREEN_W, SCREEN_H});
  }
}

TEST_F(EngineCamera, InitAndWindowFollowTheRenderLayout) {
  // The camera is initialised again after the change, and 1000 then clamps to 639 and 223, so both
  // calls read sRender rather than fixed sizes.
  sRender.width = 640;
  sRender.height = 224;
  zglCameraInit(&cam);
  expect_vector_eq(cam.screen_size, {640, 224, 640, 224});
  zglCameraSetWindow(&cam, 0, 0, 1000, 1000);
  EXPECT_EQ(cam.window[2], 639);
  EXPECT_EQ(cam.window[3], 223);
}

TEST_F(EngineCamera, OffCentreWindowShiftsTheOffsetAndShrinksK) {
  zglCameraSetWindow(&cam, 0, 0, 256, 224);
  cam.zmin = 100;
  cam.zmax = 300;
  cam.port_effect = {2, 1, 0.5f, 10};
  zglCameraViewScreen(&cam);
  // Centre (128, 112): 128 and 112 left of and above the screen centre.
  const f32 k = (4096.0f - 256.0f) / SCREEN_W;
  // Depth 100..300 gives middle 200 and half range 100. The last lane fits (1 - port_effect.z) *
  // 255: 127.5 here, and 0 with the default z of 1.
  expect_vector_eq(cam.screen_offset, {2048 - 128, 2048 - 112, 200, 0.5f * 255});
  expect_vector_eq(cam.screen_scale, {k * SCREEN_W * 2 * 0.5f, -(k * SCREEN_H) * 0.5f, -100, 0.5f * 10 * 255});
}

TEST_F(EngineCamera, DepthTermsUseTheUnsignedDifference) {
  cam.zmin = 10;
  cam.zmax = 4;  // wraps: 0xFFFFFFFA
  zglCameraViewScreen(&cam);
  // 4 - 10 wraps to 4294967290, so the scale is about -2147483648. A signed difference of -6 would
  // give +3.
  EXPECT_EQ(cam.screen_scale.z, -(f32)0xFFFFFFFAu / 2);
}

TEST_F(EngineCamera, WidescreenWidensLeftAndRightOnly) {
  move_twice();
  // These are copies on purpose: the next move overwrites cam.extents, and a reference would
  // compare the new values with themselves.
  const ZglVector narrow_r = cam.extents[CAMERA_RIGHT], narrow_t = cam.extents[CAMERA_TOP];
  pc_widescreen = 1;
  zglCameraMove(&cam);
  const f32 w = 1.3333334f;
  const ZglVector &r = cam.extents[CAMERA_RIGHT];
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ((&r.x)[i], (&narrow_r.x)[i] * w) << i;
  expect_vector_eq(cam.extents[CAMERA_TOP], narrow_t);
  expect_vector_eq(cam.extents[CAMERA_LEFT], {-r.x, -r.y, -r.z, -r.w});
  expect_vector_eq(cam.extents[CAMERA_BOTTOM], {-narrow_t.x, -narrow_t.y, -narrow_t.z, -narrow_t.w});
}

TEST_F(EngineCamera, ExtentsFromTheFieldOfView) {
  move_twice();
  f32 t = std::tan(cam.fov / 2);
  const ZglVector &top = cam.extents[CAMERA_TOP], &right = cam.extents[CAMERA_RIGHT];
  // Lanes x and y are the half height at the near and far distances, z and w the same for the
  // volume k times larger. With fov 0.698 the tangent is about 0.364, so x is about 0.00364.
  EXPECT_FLOAT_EQ(top.x, 0.01f * t);
  EXPECT_FLOAT_EQ(top.y, 99000.0f * t);
  EXPECT_FLOAT_EQ(top.z, 0.01f * t * 8);  // port height / aspect height = k
  EXPECT_FLOAT_EQ(right.y, top.y * MAG4 * SCREEN_W / SCREEN_H);
  expect_vector_eq(cam.projection_extents[CAMERA_TOP], top);
}

TEST_F(EngineCamera, CornersAndPlanesOfTheVolume) {
  cam.position = {0, 0, 0, 1};
  // A near far plane keeps the coordinates small; at 99000 float rounding alone would exceed the
  // tolerances below.
  cam.clip_range.y = 50;
  move_twice();
  const ZglVector *ext = cam.extents;
  // The camera matrix is the identity here: corners are camera-space points.
  expect_vector_near(cam.corners[0][7], {ext[CAMERA_RIGHT].y, ext[CAMERA_TOP].y, -50, 1}, 1e-5);
  expect_vector_near(cam.corners[0][0], {ext[CAMERA_LEFT].x, ext[CAMERA_BOTTOM].x, -0.01f, 1}, 1e-7);
  // Set 1 uses the lanes enlarged by k = 8, so its numbers are larger and the tolerance looser.
  expect_vector_near(cam.corners[1][7], {ext[CAMERA_RIGHT].w, ext[CAMERA_TOP].w, -50, 1}, 1e-4);

  // A moved and turned camera carries its corners along.
  cam.position = {3, -2, 7, 1};
  cam.angles = {0.3f, -1.1f, 0.2f, 1};
  move_twice();
  ZglVector want;
  const ZglVector local = {cam.extents[CAMERA_RIGHT].y, cam.extents[CAMERA_TOP].y, -50, 1};
  zglVectorMulMat(&want, &cam.camera_matrix, &local);
  expect_vector_near(cam.corners[0][7], want, 1e-3);

  // Each plane passes through its corners; a point inside is behind all six.
  static const int idx[6][3] = {{0, 2, 4}, {1, 0, 5}, {0, 1, 2}, {3, 1, 7}, {2, 3, 6}, {4, 6, 5}};
  ZglVector inside_local = {0, 0, -20, 1}, inside;
  zglVectorMulMat(&inside, &cam.camera_matrix, &inside_local);
  for (int set = 0; set < 2; ++set)
    for (int p = 0; p < 6; ++p) {
      const ZglVector &pl = cam.planes[set][p];
      // Normals have unit length, so the sums below are true distances. They point out of the
      // volume, which makes the distance of an inside point negative.
      EXPECT_NEAR(pl.x * pl.x + pl.y * pl.y + pl.z * pl.z, 1, 1e-5);
      for (int k = 0; k < 3; ++k) {
        const ZglVector &c = cam.corners[set][idx[p][k]];
        EXPECT_NEAR(pl.x * c.x + pl.y * c.y + pl.z * c.z + pl.w, 0, 2e-3) << set << " " << p << " " << k;
      }
      EXPECT_LT(pl.x * inside.x + pl.y * inside.y + pl.z * inside.z + pl.w, 0) << set << " " << p;
    }
  // The plane matrices give three plane distances of a point at a time.
  for (int m = 0; m < 4; ++m) {
    ZglVector d;
    zglVectorMulMat(&d, &cam.plane_matrices[m], &inside);
    for (int k = 0; k < 3; ++k) {
      // Matrix m covers set m / 2 and planes 0..2 or 3..5: m = 3 gives set 1, planes 3, 4 and 5.
      const ZglVector &pl = cam.planes[m / 2][3 * (m % 2) + k];
      EXPECT_NEAR((&d.x)[k], pl.x * inside.x + pl.y * inside.y + pl.z * inside.z + pl.w, 1e-3);
    }
  }
}

// GS coordinates (12.4) of a camera-space point through camera 0 of studio 0.
ZglScreenVertex project(sCamera *c, const ZglVector &local) {
  // The camera is copied, so it must have been moved before this call, and zglStudioChange has to
  // follow the copy for the projection to use it.
  asStudioSource[0].camera[0] = *c;
  zglStudioChange(0);
  ZglVector world;
  zglVectorMulMat(&world, &c->camera_matrix, &local);
  ZglScreenVertex v;
  zglRotTransPers(&v, nullptr, &world, 0);
  return v;
}

TEST_F(EngineCamera, TheViewEdgesLandOnTheScreenEdges) {
  cam.position = {1, 2, 3, 1};
  cam.angles = {0.2f, 0.9f, -0.1f, 1};
  move_twice();
  const f32 d = 10;
  // At distance 10 the half height is about 3.64 and the half width about 4.73, which must land
  // 224 and 256 pixels from the centre.
  const f32 t = std::tan(cam.fov / 2) * d;
  const f32 r = t * MAG4 * SCREEN_W / SCREEN_H;
  struct {
    ZglVector local;
    f32 x, y;
  } cases[] = {
      {{0, 0, -d, 1}, 2048, 2048},
      {{0, t, -d, 1}, 2048, 2048 - 224},
      {{r, -t, -d, 1}, 2048 + 256, 2048 + 224},
      {{-r, 0, -d, 1}, 2048 - 256, 2048},
  };
  for (auto &c : cases) {
    ZglScreenVertex v = project(&cam, c.local);
    // Coordinates carry four fraction bits, hence the factor 16; the tolerance of 4 is a quarter
    // of a pixel.
    EXPECT_NEAR(v.x, 16 * c.x, 4) << c.local.x << " " << c.local.y;
    EXPECT_NEAR(v.y, 16 * c.y, 4) << c.local.x << " " << c.local.y;
    EXPECT_GT(v.q, 0);
  }
}

TEST_F(EngineCamera, MoveOffsetDisplacesTheEye) {
  move_twice();
  const ZglMatrix plain = cam.camera_matrix;
  // The offset is subtracted from the eye (0, 1, 4), giving (-1, 3, 3.5). Its w of 9 must not
  // reach the matrix, and cam.position stays as it was.
  const ZglVector off = {1, -2, 0.5f, 9};
  zglCameraMoveOffset(&cam, &off);
  EXPECT_FLOAT_EQ(cam.camera_matrix.m[3][0], plain.m[3][0] - 1);
  EXPECT_FLOAT_EQ(cam.camera_matrix.m[3][1], plain.m[3][1] + 2);
  EXPECT_FLOAT_EQ(cam.camera_matrix.m[3][2], plain.m[3][2] - 0.5f);
  EXPECT_EQ(cam.camera_matrix.m[3][3], 1);
  expect_vector_eq(cam.position, {0, 1, 4, 1});
}

TEST_F(EngineCamera, ViewMatrixInvertsTheCameraMatrix) {
  cam.position = {1, 2, 3, 1};
  cam.angles = {0.2f, 0.9f, -0.1f, 1};
  move_twice();
  DMat p = dmul(dmat(cam.camera_matrix), dmat(cam.view_matrix));
  expect_matrix_near(identity(), p, 1e-5);
  // Rolled, pitched, yawed, then moved to the eye.
  ZglMatrix want = identity();
  zglMatrixTrans(&want, &want, &cam.position);
  zglMatrixRotY(&want, &want, 0.9f);
  zglMatrixRotX(&want, &want, 0.2f);
  zglMatrixRotZ(&want, &want, -0.1f);
  expect_matrix_eq(cam.camera_matrix, want);
}

// Travel on the second pad.
sPadData &pad2() { return PadData[1]; }

TEST_F(EngineCamera, TravelLeavesOtherModesAlone) {
  // All buttons and sticks are active, so a mode that reacted to the pad would change some byte of
  // the camera.
  pad2().word1.held = 0xFFFF;
  pad2().word1.pressed = 0xFFFF;
  for (s8 &v : pad2().stick_dz) v = 100;
  for (int mode : {0, 1, 4}) {
    cam.mode = mode;
    sCamera before = cam;
    zglCameraTravelProc(&cam);
    EXPECT_EQ(memcmp(&before, &cam, sizeof cam), 0) << mode;
  }
}

TEST_F(EngineCamera, FreeTravelFromTheSticks) {
  cam.mode = 2;
  pad2().stick_dz[ZGL_PAD_RX] = 50;  // 18 past the dead zone
  pad2().stick_dz[ZGL_PAD_RY] = -40;
  pad2().stick_dz[ZGL_PAD_LX] = 40;
  pad2().stick_dz[ZGL_PAD_LY] = -52;
  pad2().word1.held = ZGL_PAD_R1 | ZGL_PAD_L1 | ZGL_PAD_LEFT;
  zglCameraTravelProc(&cam);
  // R1 widens the view, L1 lifts the eye and LEFT rolls. Speed level 5 scales by 1, so the bare
  // step sizes show.
  EXPECT_EQ(cam.zoom_input, 0.0011170107f);
  EXPECT_EQ(cam.fov, 0.69813174f + 0.0011170107f);
  EXPECT_FLOAT_EQ(cam.angles.x, -0.00006981317f * -8);
  EXPECT_FLOAT_EQ(cam.angles.y, -0.00006981317f * 18);
  EXPECT_FLOAT_EQ(cam.angles.z, 0.0022340214f);
  // Yaw 0: the x and z axes are the world's.
  EXPECT_FLOAT_EQ(cam.position.x, 0.0002f * 8);
  EXPECT_FLOAT_EQ(cam.position.y, 1 + 0.0064f);
  EXPECT_FLOAT_EQ(cam.position.z, 4 + 0.0002f * -20);
  EXPECT_EQ(cam.velocity.w, 0) << "the axis additions take w from the axes";

  // The next frame: velocities decay by 0.8, inputs add again.
  zglCameraTravelProc(&cam);
  EXPECT_FLOAT_EQ(cam.zoom_velocity, 0.0011170107f * 1.8f);
  // The first frame adds one step and the second 0.8 + 1 = 1.8 steps, 2.8 together.
  EXPECT_NEAR(cam.angles.z, 0.0022340214 * 2.8, 1e-7);
}

TEST_F(EngineCamera, TravelSpeedLevelsAndTheFastButton) {
  cam.mode = 2;
  pad2().stick_dz[ZGL_PAD_LX] = 42;  // 10
  pad2().word1.pressed = ZGL_PAD_CIRCLE;
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cam.speed_level, 6);
  EXPECT_FLOAT_EQ(cam.position_input.x, 0.0002f * 10 * 1.24f);
  // A press counts on each call that sees it, so it is cleared to keep the level at 6 for the next
  // check.
  pad2().word1.pressed = 0;
  pad2().word1.held = ZGL_PAD_CROSS | ZGL_PAD_R2 | ZGL_PAD_R1;  // R2 wins
  zglCameraTravelProc(&cam);
  // CROSS multiplies the step by 4, and level 6 still applies: 1.24 for movement but only 1.08 for
  // zoom.
  EXPECT_FLOAT_EQ(cam.position_input.x, 0.0002f * 10 * 4 * 1.24f);
  EXPECT_FLOAT_EQ(cam.zoom_input, -0.0011170107f * 4 * 1.08f);
  // Levels stop at 1 and 9.
  pad2().word1.held = 0;
  cam.speed_level = 9;
  pad2().word1.pressed = ZGL_PAD_CIRCLE;
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cam.speed_level, 9);
  cam.speed_level = 1;
  pad2().word1.pressed = ZGL_PAD_SQUARE;
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cam.speed_level, 1);
}

TEST_F(EngineCamera, SelectHoldsTheCameraAndTriangleResetsIt) {
  cam.mode = 2;
  cam.position = {9, 9, 9, 1};
  pad2().stick_dz[ZGL_PAD_LX] = 100;
  pad2().word1.held = ZGL_PAD_SELECT;
  zglCameraTravelProc(&cam);
  expect_vector_eq(cam.position, {9, 9, 9, 1});
  // SELECT is still held and the stick still deflected, yet the camera lands exactly on the
  // default position. The mode stays 2 although the default is 0.
  pad2().word1.pressed = ZGL_PAD_TRIANGLE;
  zglCameraTravelProc(&cam);
  expect_vector_eq(cam.position, {0, 1, 4, 1});
  EXPECT_EQ(cam.mode, 2);
}

TEST_F(EngineCamera, OrbitTravelCirclesAndLooksAtTheChasePoint) {
  cam.mode = 3;
  cam.chase_ref = {0.5f, 1, 0, 1};  // near: the chase point moves a fifth of the way
  pad2().stick_dz[ZGL_PAD_LX] = 127;    // 95 past the dead zone
  zglCameraTravelProc(&cam);
  expect_vector_near(cam.chase_point, {0.1f, 1, 0, 1}, 1e-7);
  const f32 yaw = 0.00006981317f * 95;
  EXPECT_FLOAT_EQ(cam.orbit_yaw, yaw);
  // The chase point moves first and the eye is then placed around it: 95 steps give a yaw of about
  // 0.00663, so x is about 0.1 + 0.0265.
  EXPECT_NEAR(cam.position.x, 0.1 + 4 * sin(yaw), 1e-5);
  EXPECT_NEAR(cam.position.z, 4 * cos(yaw), 1e-5);
  EXPECT_FLOAT_EQ(cam.position.y, 1);
  // The chase point is at the centre of the picture.
  move_twice();
  // The helper project() expects a camera-space point; the chase point is already in world space,
  // so the steps are repeated here.
  asStudioSource[0].camera[0] = cam;
  zglStudioChange(0);
  ZglScreenVertex v;
  zglRotTransPers(&v, nullptr, &cam.chase_point, 0);
  EXPECT_NEAR(v.x, 16 * 2048, 4);
  EXPECT_NEAR(v.y, 16 * 2048, 4);

  cam.chase_ref = {10, 3, -2, 1};  // far: it jumps
  pad2().stick_dz[ZGL_PAD_LX] = 0;
  pad2().stick_dz[ZGL_PAD_LY] = -127;  // closer by 0.019
  zglCameraTravelProc(&cam);
  expect_vector_eq(cam.chase_point, cam.chase_ref);
  EXPECT_FLOAT_EQ(cam.orbit_distance, 4 - 0.019f);
  // Distance and height stay inside 0.4..100.
  cam.orbit_distance = 0.41f;
  cam.position.y = 100;
  pad2().word1.held = ZGL_PAD_L1 | ZGL_PAD_CROSS;
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cam.orbit_distance, 0.4f);
  EXPECT_EQ(cam.position.y, 100);
}

}  // namespace
