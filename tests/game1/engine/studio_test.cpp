/*
 * Checks the four studios, each with eight cameras and a light set, from selection and camera
 * movement to light matrices, point projection and the studio thread. Many calls work on whatever
 * pCurrentStudio points at, so the tests pick a studio first and then look straight into
 * asStudioSource. The first fixture runs zglStudioInit before each test; the projection tests
 * craft their own camera, and the thread test lets the studio row set up zeroed studios.
 */
#include "game1/engine/studio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game1/engine/matrix_stack.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/thread.h"
#include "platform/kernel/kernel.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/math_support.h"

namespace {

using namespace zt;

class EngineStudio : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_windows());
    memset(&pc_vu0, 0, sizeof pc_vu0);
    // Register vf0 of VU0 reads as (0, 0, 0, 1) on the console; the memset wiped its w, so it is
    // put back before matrix code runs.
    pc_vu0.vf[0][3] = 1.0f;
    memset(PadData, 0, sizeof PadData);
    sRender.width = 512;
    sRender.height = 448;
    DispEnv.lib.display = (u64)4 << 23;
    zglStudioInit();
  }
};

// Row 2 of Rx(x) x Ry(y) x Rz(z).
ZglVector light_dir(double x, double y, double z) {
  // The matrices act on row vectors, so row 2 of the product is where the z axis ends up: zero
  // angles give (0, 0, 1, 0). Working in double until the return keeps the reference's own
  // rounding small.
  DMat rx = {{{1, 0, 0, 0}, {0, cos(x), sin(x), 0}, {0, -sin(x), cos(x), 0}, {0, 0, 0, 1}}};
  DMat ry = {{{cos(y), 0, -sin(y), 0}, {0, 1, 0, 0}, {sin(y), 0, cos(y), 0}, {0, 0, 0, 1}}};
  DMat rz = {{{cos(z), sin(z), 0, 0}, {-sin(z), cos(z), 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  DMat m = dmul(rx, dmul(ry, rz));
  return {(f32)m[2][0], (f32)m[2][1], (f32)m[2][2], (f32)m[2][3]};
}

size_t count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(EngineStudio, InitAndMainCameras) {
  EXPECT_EQ(pCurrentStudio, &asStudioSource[0]);
  for (sStudio &s : asStudioSource) {
    expect_vector_eq(s.light.ambient, {1, 1, 1, 1});
    for (sCamera &c : s.camera) EXPECT_EQ(c.active, 0);
  }
  // Leaving studio 0 first makes the check below mean something: the init has to bring the current
  // studio back itself.
  zglStudioChange(2);
  zglStudioMainCameraInit();
  EXPECT_EQ(pCurrentStudio, &asStudioSource[0]);
  for (sStudio &s : asStudioSource) {
    EXPECT_EQ(s.camera[0].active, 1);
    EXPECT_EQ(s.camera[0].mode, 1);
    EXPECT_EQ(s.camera[1].active, 0);
  }
  zglStudioChange(3);
  EXPECT_EQ(zglStudioMainCameraMove(), &asStudioSource[0].camera[0]);
  EXPECT_EQ(pCurrentStudio, &asStudioSource[0]);
}

TEST_F(EngineStudio, LookupsGoThroughTheCurrentStudio) {
  EXPECT_EQ(zglStudioChange(2), &asStudioSource[2]);
  sCamera *cam = nullptr;
  EXPECT_EQ(*zglStudioGetCamera(&cam, 5), &asStudioSource[2].camera[5]);
  EXPECT_EQ(zglStudioGetCamera2(7), &asStudioSource[2].camera[7]);
  sLightSet *set = nullptr;
  EXPECT_EQ(zglStudioGetLight(&set), &set);
  EXPECT_EQ(set, &asStudioSource[2].light);
  EXPECT_EQ(zglStudioGetLight2(), &asStudioSource[2].light);
}

TEST_F(EngineStudio, NumbersOutsideTheStudiosAreRefused) {
  // The range messages come out once, so the state is reset before counting them;
  // CameraOutsideTheStudioAnswersCameraZero does no reset and accepts none or one.
  zgl_studio_reset_for_tests();
  zglStudioChange(1);
  StderrCapture cap;
  EXPECT_EQ(zglStudioChange(4), &asStudioSource[1]);
  EXPECT_EQ(zglStudioChange(-1), &asStudioSource[1]);
  // A bad camera number falls back to camera 0 of the current studio, while the bad studio number
  // below gives null, so callers of that lookup must handle null.
  EXPECT_EQ(zglStudioGetCamera2(8), &asStudioSource[1].camera[0]);
  EXPECT_EQ(zglStudioGetCamera2(-2), &asStudioSource[1].camera[0]);
  EXPECT_EQ(zglStudioSelectGetActiveCamera(9), nullptr);
  std::string log = cap.take();
  EXPECT_EQ(count(log, "zglStudioChange(4) is outside 0-3"), 1u) << log;
  EXPECT_EQ(count(log, "outside 0-3"), 1u) << "once";
  EXPECT_EQ(count(log, "camera 8 is outside 0-7"), 1u) << log;
  EXPECT_EQ(count(log, "outside 0-7"), 1u) << "once";
  EXPECT_EQ(pCurrentStudio, &asStudioSource[1]);
}

TEST_F(EngineStudio, ActiveCameras) {
  zglStudioChange(1);
  EXPECT_EQ(zglStudioGetActiveCamera(), nullptr);
  asStudioSource[1].camera[6].active = 2;
  // Both 2 and -1 count as active here, and the lowest index wins: camera 3 is returned although
  // camera 6 was marked first.
  asStudioSource[1].camera[3].active = -1;
  EXPECT_EQ(zglStudioGetActiveCamera(), &asStudioSource[1].camera[3]);
  zglStudioChange(0);
  EXPECT_EQ(zglStudioSelectGetActiveCamera(1), &asStudioSource[1].camera[3]);
  EXPECT_EQ(pCurrentStudio, &asStudioSource[0]) << "the lookup does not change the current studio";
  EXPECT_EQ(zglStudioGetActiveCamera(), nullptr);
}

TEST_F(EngineStudio, FlushMovesEachStudiosActiveCameraOnly) {
  // With the matrices cleared, a nonzero m[2][3] marks a camera that was moved: it is the factor
  // by which z enters w, which a perspective matrix needs.
  for (sStudio &s : asStudioSource)
    for (sCamera &c : s.camera) memset(&c.world_to_clip, 0, sizeof c.world_to_clip);
  // Two active cameras in one studio: only the first by index is moved, and its value of 2 is
  // enough for the flush.
  asStudioSource[2].camera[4].active = 2;
  asStudioSource[2].camera[5].active = 1;
  zglStudioFlushActiveCamera();
  for (int s = 0; s < 4; ++s)
    for (int c = 0; c < 8; ++c) {
      bool moved = asStudioSource[s].camera[c].world_to_clip.m[2][3] != 0;
      EXPECT_EQ(moved, s == 2 && c == 4) << s << " " << c;
    }
}

TEST_F(EngineStudio, MoveTakesOnlyCamerasWithActiveOne) {
  zglStudioMainCameraInit();
  // The value 2, which the flush accepts, is not enough for zglStudioMove; camera 7 of studio 3
  // has the 1 it asks for.
  asStudioSource[1].camera[2].active = 2;
  asStudioSource[3].camera[7].active = 1;
  asStudioSource[3].camera[7].mode = 2;
  PadData[1].stick_dz[ZGL_PAD_LX] = 100;
  for (sStudio &s : asStudioSource)
    for (sCamera &c : s.camera) memset(&c.world_to_clip, 0, sizeof c.world_to_clip);
  zglStudioChange(2);
  zglStudioMove();
  EXPECT_EQ(pCurrentStudio, &asStudioSource[0]);
  for (int s = 0; s < 4; ++s)
    for (int c = 0; c < 8; ++c) {
      bool moved = asStudioSource[s].camera[c].world_to_clip.m[2][3] != 0;
      EXPECT_EQ(moved, c == 0 || (s == 3 && c == 7)) << s << " " << c;
    }
  // The travelling camera took its pad input first.
  EXPECT_NE(asStudioSource[3].camera[7].position.x, 0.0f);
  EXPECT_EQ(asStudioSource[0].camera[0].position.x, 0.0f) << "mode 1 does not travel";
}

TEST_F(EngineStudio, LightNumbersOutsideZeroToTwoAreIgnored) {
  sLightSet set;
  zglLightInit(&set);
  sLightSet before = set;
  const ZglVector colour = {0.1f, 0.2f, 0.3f, 1}, dir = {0, 3, 4, 0}, angles = {1, 2, 3, 0};
  for (int n : {3, -1}) {
    EXPECT_EQ(zglLightIntensityParallel(&set, n, &colour), &set);
    zglLightDirection(&set, n, &dir);
    zglLightAngle(&set, n, &angles);
  }
  EXPECT_EQ(memcmp(&set, &before, sizeof set), 0);
  zglLightIntensityParallel(&set, 2, &colour);
  expect_vector_eq(set.parallel[2].colour, colour);
  zglLightDirection(&set, 1, &dir);
  // Directions are stored at unit length: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
  expect_vector_eq(set.parallel[1].direction, {0, 0.6f, 0.8f, 0});
  EXPECT_EQ(zglLightIntensityAmbient(&set, &colour), &set);
  expect_vector_eq(set.ambient, colour);
}

TEST_F(EngineStudio, LightAngles) {
  sLightSet set;
  zglLightInit(&set);
  const ZglVector zero = {0, 0, 0, 0};
  zglLightAngle(&set, 0, &zero);
  expect_vector_near(set.parallel[0].direction, {0, 0, 1, 0}, 1e-7);
  // Row 2 of Rx(x) x Ry(y) x Rz(z), left on the stack top.
  const ZglVector a = {0.4f, -1.2f, 2.0f, 0};
  zglLightAngle(&set, 1, &a);
  expect_vector_near(set.parallel[1].direction, light_dir(0.4, -1.2, 2.0), 2e-6);
  ZglMatrix top;
  zglMatrixStackSave(&top);
  // The direction equals row 2 of the stack top, and the call leaves that matrix there, so a
  // caller that still needs its own top must save it before setting an angle.
  expect_vector_eq(set.parallel[1].direction, {top.m[2][0], top.m[2][1], top.m[2][2], top.m[2][3]});
}

TEST_F(EngineStudio, InitialAndDefaultLights) {
  sLightSet set;
  // This fill reads as huge floats, about 3.4e38, so a checked field that zglLightInit left alone
  // would stand out.
  memset(&set, 0x7F, sizeof set);
  zglLightInit(&set);
  zglLightCalcMatrix(&set);
  expect_matrix_eq(set.colour_matrix, matrix_of({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}}));
  const f32 d = 1.0f / std::sqrt(3.0f);
  for (const sLightParallel &l : set.parallel) expect_vector_near(l.direction, {d, d, d, 1}, 1e-7);

  zglLightSetDefault(&set);
  expect_vector_eq(set.ambient, {0.25f, 0.25f, 0.25f, 1});
  expect_vector_eq(set.parallel[0].colour, {0.8f, 0.8f, 0.8f, 1});
  expect_vector_eq(set.parallel[2].colour, {0.5f, 0.5f, 0.5f, 1});
  for (const sLightParallel &l : set.parallel) {
    const ZglVector &v = l.direction;
    EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1, 1e-5);
  }
  expect_vector_near(set.parallel[0].direction, light_dir(-0.26195645, 0.53120846, -0.019844394), 3e-6);
  expect_vector_near(set.parallel[1].direction, light_dir(2.3561945, 1.2733574, 3.1415927), 3e-6);
  expect_vector_near(set.parallel[2].direction, light_dir(0.36123082, 3.775898, 0.028536133), 3e-6);

  zglLightCalcMatrix(&set);
  for (int i = 0; i < 3; ++i) {
    // Directions lie in the columns, so a row vector normal times this matrix gives its dot
    // product with light l in component l.
    for (int l = 0; l < 3; ++l) EXPECT_EQ(set.light_matrix.m[i][l], (&set.parallel[l].direction.x)[i]);
    EXPECT_EQ(set.light_matrix.m[i][3], 0);
  }
  expect_vector_eq({set.light_matrix.m[3][0], set.light_matrix.m[3][1], set.light_matrix.m[3][2],
                    set.light_matrix.m[3][3]},
                   {0, 0, 0, 1});
  // The parallel lights' rows end in 0 whatever w their colours carry, so the w of a result comes
  // from the ambient row alone.
  expect_matrix_eq(set.colour_matrix,
                   matrix_of({{0.8f, 0.8f, 0.8f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0},
                              {0.25f, 0.25f, 0.25f, 1}}));
}

// The studio thread in the rotation, with stand-in rows for the others: the
// control row moves the main camera's eye and looks at its matrix a turn
// later.
struct StudioTurns {
  f32 eye_x_seen[3];
  s32 main_active;
  int turns;
};
StudioTurns turns;

void idle_row(void *) {
  for (;;) zglSleep();
}

void control_row(void *) {
  // Gives back the start-up run, in which each row goes only to its first sleep, so what follows
  // happens in the first rotation turn, after the studio row has run.
  zglSleep();
  sCamera &cam = asStudioSource[0].camera[0];
  turns.main_active = cam.active;
  for (;;) {
    // Read before the eye is changed, so each entry shows what the last studio turn used: 0, then
    // the 5 set in turn 0, then 5 again because the 7 came with the skip flag.
    turns.eye_x_seen[turns.turns] = cam.camera_matrix.m[3][0];
    switch (turns.turns++) {
      case 0: cam.position.x = 5; break;
      case 1:
        StudioEntrySkip = 1;
        cam.position.x = 7;
        break;
      // SleepThread, unlike zglSleep, does not pass the turn on, so the rotation stalls and
      // control returns to the test's thread.
      default: SleepThread();  // the test ends here
    }
    zglSleep();
  }
}

void rotator(void *) { zglThreadRotate(); }

// The order of the rows, not their priorities, sets the order of turns: the studio row at 12 runs
// before the control row at 11.
const sSystemThread studio_rows[4] = {
    {idle_row, nullptr, 4096, 9, 0},
    {idle_row, nullptr, 4096, 10, 0},
    {zglStudioEntry, nullptr, 4096, 12, 0},
    {control_row, nullptr, 65536, 11, 0},
};

// The projections through the studio's cameras (the stack itself is
// tested in tests/common/math/).
class EngineStudioProjection : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_windows());
    memset(&pc_vu0, 0, sizeof pc_vu0);
    pc_vu0.vf[0][3] = 1.0f;
  }
};

ZglMatrix top() {
  ZglMatrix m;
  zglMatrixStackSave(&m);
  return m;
}

u32 stack_index() { return pc_vu0.ctrl[VU0_CTRL_STACK]; }

// Camera 0 of studio 0 with a plain perspective: w = -z.
void craft_camera(sCamera *cam) {
  // A point (x, y, z, 1) becomes (2x, 2y, -z - 0.2, -z), so points in front have negative z and
  // positive w.
  cam->world_to_clip = matrix_of({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -1, -1}, {0, 0, -0.2f, 0}});
  cam->screen_scale = {256, -224, -1000, 0};
  cam->screen_offset = {2048, 2048, 5000, 0};
}

TEST_F(EngineStudioProjection, RotTransPersProjectsThroughTheCameraAndKeepsTheStack) {
  zglStudioChange(0);
  craft_camera(&asStudioSource[0].camera[0]);
  const ZglMatrix g = general_affine();
  zglMatrixStackLoad(&g);
  pc_vu0.ctrl[VU0_CTRL_STACK] = 20;
  const ZglVector p = {0.5f, 0.25f, -4, 1};
  ZglScreenVertex got;
  f32 q = zglRotTransPers(&got, nullptr, &p, 0);
  expect_matrix_eq(top(), g);
  EXPECT_EQ(stack_index(), 20u);
  // By hand: v = p.M = (1, 0.5, 3.8, 4), q = 1/4.
  EXPECT_EQ(q, 0.25f);
  EXPECT_EQ(got.q, 0.25f);
  // x and y carry four fraction bits, hence the 16: 16 * 2112 = 33792 and 16 * 2020 = 32320. Depth
  // has no such factor and comes to 4050.
  EXPECT_EQ(got.x, (s32)(16 * (0.25f * 256 + 2048)));
  EXPECT_EQ(got.y, (s32)(16 * (0.125f * -224 + 2048)));
  EXPECT_EQ(got.z, (s32)(0.95f * -1000 + 5000));

  // A model matrix acts before the camera's.
  const ZglMatrix model = matrix_of({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -4, 1}});
  const ZglVector origin = {0.5f, 0.25f, 0, 1};
  ZglScreenVertex moved;
  zglRotTransPers(&moved, &model, &origin, 0);
  EXPECT_EQ(moved.x, got.x);
  EXPECT_EQ(moved.y, got.y);

  // Behind the camera the sign of q says so.
  const ZglVector behind = {0, 0, 3, 1};
  // For z = 3, w is -3 and q is -1/3, so a caller can drop such points by testing the return
  // value.
  EXPECT_LT(zglRotTransPers(&got, nullptr, &behind, 0), 0.0f);
}

TEST_F(EngineStudioProjection, RotTransPersNMatchesOnePointAtATime) {
  zglStudioChange(0);
  craft_camera(&asStudioSource[0].camera[0]);
  const ZglMatrix g = general_affine();
  zglMatrixStackLoad(&g);
  const ZglVector pts[3] = {{0.5f, 0.25f, -4, 1}, {-1, 1, -2, 1}, {3, -2, -9, 1}};
  const ZglMatrix model = matrix_of({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0.5f, 0, -1, 1}});
  ZglScreenVertex all[4] = {}, one;
  zglRotTransPersN(all, &model, pts, 3, 0);
  for (int i = 0; i < 3; ++i) {
    zglRotTransPers(&one, &model, &pts[i], 0);
    EXPECT_EQ(memcmp(&all[i], &one, sizeof one), 0) << i;
  }
  EXPECT_EQ(all[3].x, 0) << "nothing past the count";
  u32 index = stack_index();
  ZglScreenVertex untouched = {1, 2, 3, 4};
  zglRotTransPersN(&untouched, nullptr, pts, 0, 0);
  zglRotTransPersN(&untouched, nullptr, pts, -3, 0);
  EXPECT_EQ(untouched.x, 1);
  EXPECT_EQ(untouched.q, 4.0f);
  expect_matrix_eq(top(), g);
  EXPECT_EQ(stack_index(), index);
}

TEST_F(EngineStudioProjection, CameraOutsideTheStudioAnswersCameraZero) {
  zglStudioChange(0);
  craft_camera(&asStudioSource[0].camera[0]);
  const ZglVector p = {0.5f, 0.25f, -4, 1};
  ZglScreenVertex want, got;
  zglRotTransPers(&want, nullptr, &p, 0);
  StderrCapture cap;
  zglRotTransPers(&got, nullptr, &p, 9);
  zglRotTransPers(&got, nullptr, &p, -1);
  std::string log = cap.take();
  EXPECT_EQ(memcmp(&want, &got, sizeof got), 0);
  EXPECT_EQ(zglStudioGetCamera2(8), &asStudioSource[0].camera[0]);
  // Logged at most once for the whole run.
  size_t first = log.find("outside 0-7");
  // If nothing was logged, this second search starts at 0 and finds nothing either, so zero or one
  // message passes and two fail.
  EXPECT_EQ(log.find("outside 0-7", first == std::string::npos ? 0 : first + 1), std::string::npos);
}

TEST(EngineStudioThread, MovesTheMainCamerasEachTurnUnlessSkipped) {
  ASSERT_TRUE(console_windows());
  sRender.width = 512;
  sRender.height = 448;
  DispEnv.lib.display = (u64)4 << 23;
  memset(asStudioSource, 0, sizeof asStudioSource);
  turns = {};
  pc_kernel_init();
  zgl_thread_rows_for_tests(studio_rows);
  zglThreadInitial();
  ThreadParam p{};
  p.entry = rotator;
  // Less urgent than the rows at 9 to 12, since a higher number means a lower priority; the
  // rotator runs when they sleep.
  p.initPriority = 100;
  s32 id = CreateThread(&p);
  ASSERT_GT(id, 0);
  StartThread(id, nullptr);
  zgl_thread_rows_for_tests(nullptr);

  EXPECT_EQ(turns.turns, 3);
  EXPECT_EQ(turns.main_active, 1) << "the studio thread set up the main cameras first";
  EXPECT_EQ(turns.eye_x_seen[0], 0) << "moved at the default eye before the control turn";
  EXPECT_EQ(turns.eye_x_seen[1], 5) << "moved again in the studio turn between";
  EXPECT_EQ(turns.eye_x_seen[2], 5) << "StudioEntrySkip keeps last frame's matrices";
  EXPECT_EQ(asStudioSource[3].camera[0].camera_matrix.m[3][2], 4) << "every studio's main camera moves";
  EXPECT_EQ(pCurrentStudio, &asStudioSource[0]);
  // The flag is global and would keep a later studio thread from moving its cameras.
  StudioEntrySkip = 0;
}

}  // namespace
