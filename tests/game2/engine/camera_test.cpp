// The second game's camera: its set-up, window and pad port, the manual and
// chase travel from the pads and from the scripted override, and the view
// steps with their matrices, extents, guard band and frustum.
#include "game2/engine/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/math/matrix_stack.h"
#include "common/math/view_volume.h"
#include "game2/engine/math.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "platform/console/display.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/math_support.h"

namespace {

using namespace zt;

// The screen size that SetUp asserts after choosing the resolution. The expected values are built
// from it, so a changed mode stops the set-up instead of failing every number further down.
constexpr f32 W = 512, H = 448;
// The 512-wide display's horizontal magnification field.
f32 pixel_aspect() { return 12.272727f / (54.0f / (f32)(((DispEnv.display1 >> 23) & 0xF) + 1)); }

// The camera code works on globals: the pads, the pad override, the render size, the VU0 registers
// and the widescreen flag. SetUp resets them so that the tests do not depend on their order.
class Game2Camera : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_windows());
    zglRenderSetReso(1);
    ASSERT_EQ(sRender.cameraScreenWidth, 512);
    ASSERT_EQ(sRender.cameraScreenHeight, 448);
    memset(&pc_vu0, 0, sizeof pc_vu0);
    // VU0's register vf0 is the constant (0, 0, 0, 1). The memset above wiped it, and vector code
    // that takes its w from there would go wrong without this.
    pc_vu0.vf[0][3] = 1.0f;
    memset(PadData, 0, sizeof PadData);
    // A dead zone of 32 on each axis is behind the stick numbers in the travel tests: a raw 50
    // counts as 18 and a raw -40 as -8.
    for (PadPort &p : PadData) memset(p.deadZone, 32, sizeof p.deadZone);
    zglCameraClearPadOverride();
    zgl_camera_reset_for_tests();
    pc_widescreen = 0;
    // The fill pattern goes in before the set-up, so a test can tell fields that zglCameraInit
    // writes from those it leaves alone.
    memset(&cam, 0x55, sizeof cam);
    zglCameraInit(&cam);
  }
  void TearDown() override { pc_widescreen = 0; }

  // A move uses sizes that the move before it stored, so the first one after a set-up works
  // without a valid guard band. After the second, the extents, matrices and planes agree with each
  // other.
  void move_twice() {
    zglCameraMove(&cam);
    zglCameraMove(&cam);
  }

  sCamera cam;
};

TEST_F(Game2Camera, InitSetsTheDefaultsAndKeepsTheRest) {
  EXPECT_EQ(cam.active, 0u);
  EXPECT_EQ(cam.travelMode, 0);
  EXPECT_EQ(cam.padPort, 1);
  EXPECT_EQ(cam.zMax, 0xFFFFFFu);
  EXPECT_EQ(cam.zMin, 0u);
  EXPECT_EQ(cam.clipRange[0], 0.08f);
  EXPECT_EQ(cam.clipRange[1], 14000.0f);
  EXPECT_EQ(cam.guardSize[0], 0.0f);
  EXPECT_EQ(cam.guardSize[1], 0.0f);
  expect_vector_eq(cam.portEffect, {1, 1, 1, 100});
  expect_vector_eq(cam.screenSize, {W, H, W, H});
  expect_vector_eq(cam.window, {0, 0, W, H});
  EXPECT_EQ(cam.travelLevel, 5.0f);
  EXPECT_EQ(cam.fov, 0.6981317f);
  EXPECT_EQ(cam.fovVel, 0.0f);
  EXPECT_EQ(cam.fovAccel, 0.0f);
  expect_vector_eq(cam.shootAngle, {0, 0, 0, 1});
  expect_vector_eq(cam.shootPlace, {0, 1, 4, 1});
  expect_vector_eq(cam.shootPlaceV, {0, 0, 0, 1});
  EXPECT_EQ(cam.homeYaw, 0.0f);
  EXPECT_EQ(cam.homeZ, 4.0f);
  EXPECT_EQ(cam.boostCount, 0);
  expect_vector_eq(cam.chaseRefPos, {0, 1, 0, 1});
  expect_vector_eq(cam.chaseIntPos, {0, 1, 0, 1});
  EXPECT_EQ(cam.timeScale, 1.0f);
  u32 word;
  // Copied out as bits, because the fill pattern is to be compared exactly and not as a float
  // value.
  memcpy(&word, &cam.aspectSize, 4);
  EXPECT_EQ(word, 0x55555555u) << "fields the set-up does not name keep their contents";
  memcpy(&word, &cam.clipMatrix, 4);
  EXPECT_EQ(word, 0x55555555u);

  // Each of the three fields first gets a value other than its default, otherwise the checks would
  // pass even if the call did nothing.
  cam.active = 1;
  cam.travelMode = 3;
  cam.padPort = 0;
  zglCameraControlInit(&cam);
  EXPECT_EQ(cam.active, 0u);
  EXPECT_EQ(cam.travelMode, 0);
  EXPECT_EQ(cam.padPort, 1);
}

// Each axis is put in order first and clamped afterwards. Row one: x 700 and 10 become 10 and 700,
// then 10 and 640; y -5 and 500 become 0 and 448. The last row ends with zero width, so the setter
// accepts empty windows and the move has to cope with them.
TEST_F(Game2Camera, WindowIsOrderedAndClampedToTheScreenAndThePortFromAbove) {
  zglRenderSetReso(0);
  // The camera was set up while the screen was 512 wide, yet 640 is allowed below: the clamp
  // follows the current render size and not the camera's stored screenSize.
  sRender.cameraScreenWidth = 640;
  sRender.cameraScreenHeight = 448;
  struct Case {
    s32 x0, y0, x1, y1;
    ZglVector want;
  } cases[] = {
      {700, -5, 10, 500, {10, 0, 640, 448}},
      {10, 20, 300, 400, {10, 20, 300, 400}},
      {300, 400, 10, 20, {10, 20, 300, 400}},
      {-50, -9, -1, 1000, {0, 0, 0, 448}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(zglCameraSetWindow(&cam, c.x0, c.y0, c.x1, c.y1), 0);
    expect_vector_eq(cam.window, c.want);
  }
  EXPECT_EQ(zglCameraSetWindow(nullptr, 1, 2, 3, 4), 0);

  // Port 3 comes back as 1. The return value is the port actually stored, so a caller can see that
  // its request was changed.
  EXPECT_EQ(zglCameraSetPadPort(&cam, 3), 1);
  EXPECT_EQ(cam.padPort, 1);
  EXPECT_EQ(zglCameraSetPadPort(&cam, 0), 0);
  EXPECT_EQ(cam.padPort, 0);
}

TEST_F(Game2Camera, AZeroedRecordsFirstMoveHasNoGuardBandAndTheSecondIsFinite) {
  // Zeros instead of the fill pattern, so that the sizes the first move picks up from the record
  // are 0 and not leftovers.
  memset(&cam, 0, sizeof cam);
  zglCameraInit(&cam);
  zglCameraMove(&cam);
  EXPECT_EQ(cam.guardSize[0], 0.0f);
  EXPECT_EQ(cam.guardSize[1], 0.0f);
  // Each extent vector holds the visible near and far values in x and y, and the guard band's near
  // and far values in z and w.
  for (const ZglVector *e : {&cam.frustumTop, &cam.frustumBottom, &cam.frustumLeft, &cam.frustumRight}) {
    EXPECT_EQ(e->z, 0.0f) << "guard extents are 0 before the guard band has a size";
    EXPECT_EQ(e->w, 0.0f);
  }
  EXPECT_GT(cam.frustumRight.x, 0.0f) << "the visible frustum is there from the first move";

  zglCameraMove(&cam);
  // The guard band stretches the 512-wide screen to the 4096 units of the GS space, so s is 8 and
  // the guard height is 8 x 448 = 3584. The width also carries the pixel aspect.
  const f32 s = 4096.0f / W, m = pixel_aspect();
  EXPECT_FLOAT_EQ(cam.guardSize[0], s * W * m);
  EXPECT_FLOAT_EQ(cam.guardSize[1], s * H);
  const f32 t = std::tan(cam.fov / 2);
  EXPECT_FLOAT_EQ(cam.frustumTop.z, 0.08f * t * s);
  EXPECT_FLOAT_EQ(cam.frustumRight.w, 14000.0f * t * s * W * m / H);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(cam.clipMatrix.m[i / 4][i % 4])) << i;
  for (const ZglVector &p : cam.guardPlanes) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.w));
}

TEST_F(Game2Camera, TheViewportMapsTheWindowIntoTheGsSpace) {
  move_twice();
  const f32 s = 4096.0f / W;
  expect_vector_eq(cam.aspectSize, {W * pixel_aspect(), H, W * pixel_aspect(), H});
  expect_vector_eq(cam.viewportOffset, {2048, 2048, 16777215.0f / 2, 0});
  // With s = 8 the scales are 2048 and -1792; y is negative because screen y runs downwards. The
  // last value is the port effect's 100 times 255.
  expect_vector_eq(cam.viewportScale, {s * W * 0.5f, -(s * H * 0.5f), -(16777215.0f / 2), 25500});

  // A window in the screen's top left quarter: its centre is (128, 112).
  zglCameraSetWindow(&cam, 0, 0, 256, 224);
  cam.portEffect = {2, 1, 0.5f, 10};
  zglCameraMove(&cam);
  // The window's centre is 128 left of the screen's centre, so the band loses twice that, 256, and
  // the factor drops from 8 to 7.5. Half the width is then 1920 around an offset of 1920, which
  // still fits between 0 and 4096.
  const f32 k = (4096.0f - 256.0f) / W;
  expect_vector_eq(cam.viewportOffset, {2048 - 128, 2048 - 112, 16777215.0f / 2, 0.5f * 255});
  EXPECT_EQ(cam.viewportScale.x, k * W * 2 * 0.5f);
  EXPECT_EQ(cam.viewportScale.w, 0.5f * 10 * 255);
}

TEST_F(Game2Camera, AnEmptyWindowKeepsTheViewportBeforeAndSaysSoOnce) {
  move_twice();
  // Saved after two moves, when the viewport and the guard sizes hold settled values to fall back
  // on.
  const ZglVector offset = cam.viewportOffset, scale = cam.viewportScale;
  const f32 guard[2] = {cam.guardSize[0], cam.guardSize[1]};
  // One capture spans both empty windows, first without width and then without height, so the
  // single message expected also proves that the second case does not report again.
  StderrCapture err;
  zglCameraSetWindow(&cam, 100, 50, 100, 300);  // no width
  zglCameraMove(&cam);
  zglCameraSetWindow(&cam, 10, 50, 200, 50);  // no height
  zglCameraMove(&cam);
  const std::string said = err.take();
  EXPECT_EQ(occurrences(said, "camera: the window"), 1u) << said;
  expect_vector_eq(cam.viewportOffset, offset);
  expect_vector_eq(cam.viewportScale, scale);
  EXPECT_EQ(cam.guardSize[0], guard[0]);
  EXPECT_EQ(cam.guardSize[1], guard[1]);
  // Dividing by the empty window's size would put infinities or NaNs into the matrix and spread
  // them to everything projected with it.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(cam.clipMatrix.m[i / 4][i % 4])) << i;
}

TEST_F(Game2Camera, WidescreenWidensTheHorizontalExtentsOnly) {
  move_twice();
  const ZglVector right = cam.frustumRight, top = cam.frustumTop;
  pc_widescreen = 1;
  zglCameraMove(&cam);
  // All four parts widen by 4/3, the visible and the guard extents at both near and far. If only
  // some did, culling and clipping would disagree with the picture.
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ((&cam.frustumRight.x)[i], (&right.x)[i] * 1.3333334f) << i;
  expect_vector_eq(cam.frustumTop, top);
  expect_vector_eq(cam.frustumLeft, {-cam.frustumRight.x, -cam.frustumRight.y, -cam.frustumRight.z,
                                     -cam.frustumRight.w});
  expect_vector_eq(cam.extentCopy[1], cam.frustumRight);
}

// cameraMatrix = Rz(roll) Rx(pitch) Ry(yaw) T(eye) for row vectors, by hand.
DMat hand_camera(double pitch, double yaw, double roll, const ZglVector &eye) {
  // Worked out in double, so the reference adds almost no rounding of its own to the 1e-5
  // tolerance used against the float matrices.
  const double cx = cos(pitch), sx = sin(pitch), cy = cos(yaw), sy = sin(yaw), cz = cos(roll), sz = sin(roll);
  const DMat rx = {{{1, 0, 0, 0}, {0, cx, sx, 0}, {0, -sx, cx, 0}, {0, 0, 0, 1}}};
  const DMat ry = {{{cy, 0, -sy, 0}, {0, 1, 0, 0}, {sy, 0, cy, 0}, {0, 0, 0, 1}}};
  const DMat rz = {{{cz, sz, 0, 0}, {-sz, cz, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  const DMat t = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {eye.x, eye.y, eye.z, 1}}};
  // With row vectors the leftmost matrix acts first: roll, then pitch, then yaw, and the move to
  // the eye last. Another order gives a different camera as soon as two angles are not zero.
  return dmul(dmul(dmul(rz, rx), ry), t);
}

TEST_F(Game2Camera, ViewAndProjectionOfAPlacedCameraMatchTheHandReference) {
  cam.shootPlace = {1, 2, 3, 1};
  cam.shootAngle = {0.2f, 0.9f, -0.1f, 1};
  move_twice();
  const DMat want = hand_camera(0.2, 0.9, -0.1, cam.shootPlace);
  expect_matrix_near(cam.cameraMatrix, want, 1e-5);
  // Camera matrix times view matrix must be the identity, which ties the two together without a
  // second reference for the view.
  expect_matrix_near(identity(), dmul(dmat(cam.cameraMatrix), dmat(cam.viewMatrix)), 1e-5);

  // Through studio 0's camera 0: the picture's centre and edges.
  asStudioSource[0].camera[0] = cam;
  zglStudioChange(0);
  // Half the height and half the width of the view at depth 10. Points at these distances have to
  // land on the picture's edges, 224 and 256 pixels from the centre.
  const double d = 10, t = std::tan(cam.fov / 2) * d, r = t * W * pixel_aspect() / H;
  struct {
    DRow local;
    f32 x, y;
  } cases[] = {
      {{0, 0, -d, 1}, 2048, 2048},
      {{0, t, -d, 1}, 2048, 2048 - 224},
      {{r, -t, -d, 1}, 2048 + 256, 2048 + 224},
      {{-r, 0, -d, 1}, 2048 - 256, 2048},
  };
  for (const auto &c : cases) {
    const DRow w = drow_times(c.local, want);
    const ZglVector world = {(f32)w[0], (f32)w[1], (f32)w[2], 1};
    ZglScreenVertex v;
    zglRotTransPersN(&v, nullptr, &world, 1, 0);
    // Screen positions carry four fraction bits, hence the factor 16; the tolerance of 4 is a
    // quarter of a pixel.
    EXPECT_NEAR(v.x, 16 * c.x, 4) << c.local[0] << " " << c.local[1];
    EXPECT_NEAR(v.y, 16 * c.y, 4) << c.local[0] << " " << c.local[1];
    EXPECT_GT(v.q, 0);
  }

  // The offset moves only the eye.
  const ZglVector off = {1, -2, 0.5f, 9};
  // The offset is subtracted from the eye: (1, 2, 3) less (1, -2, 0.5) gives (0, 4, 2.5). It goes
  // into the matrix only, and shootPlace keeps the unshifted position.
  zglCameraMoveOffset(&cam, &off);
  EXPECT_FLOAT_EQ(cam.cameraMatrix.m[3][0], 0);
  EXPECT_FLOAT_EQ(cam.cameraMatrix.m[3][1], 4);
  EXPECT_FLOAT_EQ(cam.cameraMatrix.m[3][2], 2.5f);
  expect_vector_eq(cam.shootPlace, {1, 2, 3, 1});
}

TEST_F(Game2Camera, FrustumPlanesFaceOutAndTheirRowsAreTransposed) {
  cam.shootPlace = {3, -2, 7, 1};
  cam.shootAngle = {0.3f, -1.1f, 0.2f, 1};
  // A near far plane keeps the corner coordinates small. At the default 14000 one float step is
  // already about 0.001, too coarse for the 2e-3 tolerance below.
  cam.clipRange[1] = 50;
  // One fill covers four matrices from planeRowsA on, so it relies on the four listed further down
  // lying next to each other in sCamera.
  memset(&cam.planeRowsA, 0x77, 4 * sizeof(ZglMatrix));
  move_twice();
  // A point 20 ahead of the camera, which looks along -Z, and thus between the near and far planes
  // of both volumes.
  ZglVector inside, inside_local = {0, 0, -20, 1};
  zglVectorMulMat(&inside, &cam.cameraMatrix, &inside_local);
  const ZglVector *corners[2] = {cam.frustumCorners, cam.guardCorners};
  const ZglVector *planes[2] = {cam.frustumPlanes, cam.guardPlanes};
  for (int set = 0; set < 2; ++set)
    for (int p = 0; p < 6; ++p) {
      const ZglVector &pl = planes[set][p];
      for (int k = 0; k < 3; ++k) {
        // aaiVertexIndex names the corners that belong to a plane. Three of them must satisfy its
        // equation, which checks the plane against the corners without repeating how it was
        // computed.
        const ZglVector &c = corners[set][aaiVertexIndex[p][k]];
        EXPECT_NEAR(pl.x * c.x + pl.y * c.y + pl.z * c.z + pl.w, 0, 2e-3) << set << " " << p;
      }
      // Negative inside means that the normals point out of the volume. Culling code that uses
      // these planes depends on this sign.
      EXPECT_LT(pl.x * inside.x + pl.y * inside.y + pl.z * inside.z + pl.w, 0) << set << " " << p;
    }
  // The far corner 7 of the visible frustum is (right, top) at far.
  const ZglVector far7 = {cam.frustumRight.y, cam.frustumTop.y, -50, 1};
  ZglVector want;
  zglVectorMulMat(&want, &cam.cameraMatrix, &far7);
  expect_vector_near(cam.frustumCorners[7], want, 1e-3);
  const ZglMatrix *rows[4] = {&cam.planeRowsA, &cam.planeRowsB, &cam.guardRowsA, &cam.guardRowsB};
  for (int m = 0; m < 4; ++m)
    for (int comp = 0; comp < 4; ++comp) {
      // Row comp holds that component of three planes, one plane per column. m / 2 picks the
      // visible or the guard set and m % 2 the first or last three planes, so m = 3 reads guard
      // planes 3 to 5.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(rows[m]->m[comp][k], (&planes[m / 2][3 * (m % 2) + k].x)[comp]);
      u32 word;
      memcpy(&word, &rows[m]->m[comp][3], 4);
      EXPECT_EQ(word, 0x77777777u) << "the fourth float is not written";
    }
}

// ---- Travel.

struct FocusCase {
  const char *what;
  u16 held, pressed;
  f32 accel, level;
};

TEST_F(Game2Camera, FocusZoomsWithR1AndR2AndStepsTheLevelOtherwise) {
  const FocusCase cases[] = {
      {"R1", ZGL_PAD_R1, 0, 0.0011170107f, 5},
      {"R1 and R2: R2 wins", ZGL_PAD_R1 | ZGL_PAD_R2, 0, -0.0011170107f, 5},
      {"L1 blocks the level", ZGL_PAD_L1, ZGL_PAD_CIRCLE, 0, 5},
      {"CIRCLE", 0, ZGL_PAD_CIRCLE, 0, 6},
      {"SQUARE", 0, ZGL_PAD_SQUARE, 0, 4},
  };
  for (const FocusCase &c : cases) {
    // Back to level 5 and no zoom for each row, because the level would otherwise carry over from
    // CIRCLE to SQUARE.
    zglCameraTravelInit(&cam);
    PadData[1].buttons = c.held;
    PadData[1].pressed = c.pressed;
    zglCameraTravelFocus(&cam);
    EXPECT_EQ(cam.fovAccel, c.accel) << c.what;
    EXPECT_EQ(cam.travelLevel, c.level) << c.what;
  }
  // Level 9 is the top, and another press of CIRCLE leaves it there.
  cam.travelLevel = 9;
  PadData[1] = {};
  PadData[1].pressed = ZGL_PAD_CIRCLE;
  zglCameraTravelFocus(&cam);
  EXPECT_EQ(cam.travelLevel, 9.0f);
}

TEST_F(Game2Camera, ManualTravelFromTheSticksAndButtonsOfThePadPortOrTheSecondPad) {
  cam.travelMode = 2;
  zglCameraSetPadPort(&cam, 0);
  PadPort &p = PadData[0];
  // Past the dead zone the four axes count as 18, -8, 8 and -20. These are the factors in the
  // expected angles and positions below.
  p.rxDz = 50;  // 18 past the dead zone
  p.ryDz = -40;
  p.lxDz = 40;
  p.lyDz = -52;
  p.buttons = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_LEFT | ZGL_PAD_RIGHT;
  PadData[1].buttons = ZGL_PAD_R1;  // the second pad's buttons count too
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cam.fovAccel, 0.0011170107f);
  EXPECT_EQ(cam.fov, 0.6981317f + 0.0011170107f);
  EXPECT_EQ(cam.shootPlaceA.y, 0.0064f) << "L1 wins over L2";
  EXPECT_EQ(cam.shootAngleA.z, -0.0022340214f) << "RIGHT wins over LEFT";
  EXPECT_FLOAT_EQ(cam.shootAngleA.x, -6.981317e-5f * -8);
  EXPECT_FLOAT_EQ(cam.shootAngleA.y, -6.981317e-5f * 18);
  EXPECT_FLOAT_EQ(cam.shootPlace.x, 0.0002f * 8);
  EXPECT_FLOAT_EQ(cam.shootPlace.y, 1 + 0.0064f);
  EXPECT_FLOAT_EQ(cam.shootPlace.z, 4 + 0.0002f * -20);
  EXPECT_EQ(cam.shootPlaceV.w, 0.0f) << "the yaw's row gives w";
  // The next frame: velocities decay by 0.8 and the inputs add again.
  zglCameraTravelProc(&cam);
  // The second velocity is 0.8 times the first plus the same input again, 1.8 times one step. The
  // roll angle has by then summed 1 + 1.8 = 2.8 steps.
  EXPECT_FLOAT_EQ(cam.fovVel, 0.0011170107f * 1.8f);
  EXPECT_NEAR(cam.shootAngle.z, -0.0022340214 * 2.8, 1e-7);

  // A stronger second pad's sticks take over.
  zglCameraTravelInit(&cam);
  p = {};
  // Clearing the port also cleared its dead zones, so they are set again. The sticks then count as
  // 8 and 68, and the result uses 68 alone: the stronger stick replaces the other and is not added
  // to it.
  memset(p.deadZone, 32, 4);
  PadData[1].buttons = 0;
  PadData[1].lxDz = 100;
  p.lxDz = 40;
  zglCameraTravelProc(&cam);
  EXPECT_FLOAT_EQ(cam.shootPlace.x, 0.0002f * 68);
}

TEST_F(Game2Camera, ManualTravelMovesAlongTheYawAndCrossBoostsIt) {
  cam.travelMode = 2;
  cam.shootAngle.y = 1.5707964f;  // turned a quarter
  PadData[1].lyDz = -52;         // 20 ahead
  PadData[1].buttons = ZGL_PAD_CROSS;
  zglCameraTravelProc(&cam);
  // Works out as -0.0002 x 20 x 4 x 1.01 = -0.01616. The 1.01 grows out of the boost count, which
  // is 1 after a single frame of CROSS.
  const f32 forward = 0.0002f * -20 * 4 * 1.01f;  // four times, one frame held
  EXPECT_EQ(cam.boostCount, 1);
  EXPECT_FLOAT_EQ(cam.shootPlaceA.z, forward);
  EXPECT_NEAR(cam.shootPlace.z, 4, 1e-6) << "z is sideways after a quarter turn";
  EXPECT_NEAR(std::fabs(cam.shootPlace.x), std::fabs(forward), 1e-6);
  PadData[1].buttons = 0;
  PadData[1].pressed = ZGL_PAD_CIRCLE;
  // Letting go of CROSS drops the count to 0. CIRCLE takes effect in the same step, since the
  // movement already uses level 6's factor of 1.24.
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cam.boostCount, 0);
  EXPECT_EQ(cam.travelLevel, 6.0f);
  EXPECT_FLOAT_EQ(cam.shootPlaceA.z, 0.0002f * -20 * 1.24f);
}

TEST_F(Game2Camera, SelectHoldsTheCameraAndTriangleResetsIt) {
  cam.travelMode = 2;
  cam.shootPlace = {9, 9, 9, 1};
  PadData[1].lxDz = 100;
  PadData[1].buttons = ZGL_PAD_SELECT;
  zglCameraTravelProc(&cam);
  expect_vector_eq(cam.shootPlace, {9, 9, 9, 1});
  PadData[1].pressed = ZGL_PAD_TRIANGLE;
  // SELECT is still held, so the reset works while the camera is frozen. The stick is still pushed
  // too, yet x comes out as 0: no travel is added on top of the reset.
  zglCameraTravelProc(&cam);
  expect_vector_eq(cam.shootPlace, {0, 1, 4, 1});
  EXPECT_EQ(cam.travelMode, 2);
}

// Mode 0 leaves the step before the override is used up, so it stays active with its values. In
// the other modes tried here one step consumes it, and the step after that reads the pads again.
TEST_F(Game2Camera, TheOverrideLastsOneTravelStepExceptInModeZero) {
  cam.travelMode = 0;
  zglCameraSetPadOverride(ZGL_PAD_R1, 0, 7, 0, 0, 0, 0);
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cameraPadOverride.active, 1u);
  EXPECT_EQ(cameraPadOverride.extra, 7);
  EXPECT_EQ(cam.fov, 0.6981317f);
  cam.travelMode = 1;  // no travel here, but the override is spent
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cameraPadOverride.active, 0u);
  cam.travelMode = 2;
  zglCameraSetPadOverride(ZGL_PAD_R1, 0, 0, 0, 0, 0, 0);
  PadData[1].buttons = ZGL_PAD_R2;  // the pads are not read while it lasts
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cam.fovAccel, 0.0011170107f);
  EXPECT_EQ(cameraPadOverride.active, 0u);
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cam.fovAccel, -0.0011170107f);
}

TEST_F(Game2Camera, ChaseOrbitsItsTargetByTheOverrideAndFacesIt) {
  cam.travelMode = 3;
  cam.chaseIntPos = {0, 1, 0, 1};
  cam.shootPlace = {0, 1, 4, 1};
  zglCameraSetPadOverride(0, 0, 0, 0, 0, 100, 0);  // left stick right: 68 past the dead zone
  zglCameraTravelProc(&cam);
  // The push is 0.0002 x 68 = 0.0136 and acts as an angle in radians around the target. The eye
  // goes from (0, 4) to about (0.054, 3.9996) in x and z, so the distance of 4 is kept.
  const f32 k = 0.0002f * 68;
  EXPECT_FLOAT_EQ(cam.shootPlaceA.x, k);
  EXPECT_NEAR(zglPointLengthXZ(&cam.chaseIntPos, &cam.shootPlace), 4, 1e-5) << "the eye stays on its circle";
  // alpha = atan2(0, -1) = pi; beta = pi + k; E = I - (sin, cos) beta x 4.
  EXPECT_NEAR(cam.shootPlace.x, -4 * std::sin(3.1415927 + k), 1e-5);
  EXPECT_NEAR(cam.shootPlace.z, -4 * std::cos(3.1415927 + k), 1e-5);
  expect_vector_eq(cam.chaseIntPos, {0, 1, 0, 1});
  EXPECT_EQ(cameraPadOverride.active, 0u);
  // The target stands at the picture's centre.
  move_twice();
  asStudioSource[0].camera[0] = cam;
  zglStudioChange(0);
  ZglScreenVertex v;
  zglRotTransPersN(&v, nullptr, &cam.chaseIntPos, 1, 0);
  EXPECT_NEAR(v.x, 16 * 2048, 4);
  EXPECT_NEAR(v.y, 16 * 2048, 4);

  // With no input the step still faces the target; roll stays.
  cam.shootAngle = {0.5f, 0.5f, 0.25f, 1};
  cam.chaseIntPos = {2, 3, -1, 1};
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cam.shootAngle.z, 0.25f);
  move_twice();
  asStudioSource[0].camera[0] = cam;
  zglRotTransPersN(&v, nullptr, &cam.chaseIntPos, 1, 0);
  EXPECT_NEAR(v.x, 16 * 2048, 8);
  EXPECT_NEAR(v.y, 16 * 2048, 8);
}

TEST_F(Game2Camera, ChaseHeightAndSlidesFollowTheirModifiers) {
  cam.travelMode = 3;
  struct Case {
    const char *what;
    u16 held;
    f32 eye_y, target_y;
  } cases[] = {
      {"L1: the eye rises", ZGL_PAD_L1, 1 + 4 * 0.032f, 1},
      {"L2 with Square: both fall", ZGL_PAD_L2 | ZGL_PAD_SQUARE, 1 - 4 * 0.032f, 1 - 4 * 0.032f},
      {"L1 with Cross: the target only", ZGL_PAD_L1 | ZGL_PAD_CROSS, 1, 1 + 4 * 0.032f},
  };
  // Eye and target are put back for each row because a step moves them. Without a modifier the
  // height buttons move the eye, with Square both points, and with Cross the target alone.
  for (const Case &c : cases) {
    cam.chaseIntPos = {0, 1, 0, 1};
    cam.shootPlace = {0, 1, 4, 1};
    PadData[1].buttons = c.held;
    zglCameraTravelProc(&cam);
    EXPECT_FLOAT_EQ(cam.shootPlace.y, c.eye_y) << c.what;
    EXPECT_FLOAT_EQ(cam.chaseIntPos.y, c.target_y) << c.what;
  }
  // Square slides both sideways, keeping their distance.
  cam.chaseIntPos = {0, 1, 0, 1};
  cam.shootPlace = {0, 1, 4, 1};
  PadData[1].buttons = ZGL_PAD_SQUARE;
  PadData[1].lxDz = 100;
  zglCameraTravelProc(&cam);
  // Both points shift by the same x and keep their gap of 4 in z. The direction of the slide is
  // left open here; the next check only asks that it happened.
  EXPECT_NEAR(cam.chaseIntPos.x - cam.shootPlace.x, 0, 1e-6);
  EXPECT_NE(cam.chaseIntPos.x, 0.0f);
  EXPECT_NEAR(cam.shootPlace.z - cam.chaseIntPos.z, 4, 1e-5);
  // START toggles the chase flag.
  PadData[1] = {};
  memset(PadData[1].deadZone, 32, 4);
  cam.chaseFlag = 0;
  PadData[1].pressed = ZGL_PAD_START;
  zglCameraTravelProc(&cam);
  EXPECT_EQ(cam.chaseFlag, 1u);
}

}  // namespace
