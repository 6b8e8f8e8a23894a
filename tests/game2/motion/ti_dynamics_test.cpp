// Dynamics chains: a two-joint chain under gravity settles at its link
// lengths, the step's integration cap, pushes out of spheres, planes (one
// on joint -1) and capsules, the cross links, the parent's turn with a
// follow weight, non-finite positions, and the scene's collision block.
#include "game2/motion/ti_dynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game2/motion/ti_internal.h"
#include "game2/motion/ti_wind.h"
#include "support/bytes.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/motion_files.h"

namespace {

constexpr u32 HRC_AT = 0x01500000, SCENE_AT = 0x01540000;
// The square root of one half, which is both the sine and the cosine of 45 degrees.
constexpr f32 R2 = 0.70710677f;

void unit(f32 (*m)[4]) {
  memset(m, 0, 64);
  for (int i = 0; i < 4; ++i) m[i][i] = 1.0f;
}

// Reads the first three floats alone, so a matrix's translation row and a four-float position can
// both be passed.
f32 dist(const f32 *a, const f32 *b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Roots 0 and 1 at the origin, dynamics nodes 2 and 3 hanging from root 1
// and from node 2.
struct Chain : testing::Test {
  TiMRPackage pkg;
  // Static storage outlives a test: build() sets global back to unit matrices but leaves local as
  // the previous test left it.
  alignas(16) static inline f32 local[8][4][4], global[8][4][4];
  // states[0] belongs to node 2 and states[1] to node 3, so a state's index is its node number
  // less two.
  TiDynamicsNode states[2];
  u8 *hrc = nullptr;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    // The wind tables and the scene handle live outside the package, so a test that left them set
    // would push the next test's chain about.
    tiWindClearTables();
    tiGlobalCollClearHandle();
  }
  void TearDown() override { tiGlobalCollClearHandle(); }
  // The description is taken by value because its counts are overwritten here. Two joints leave
  // just the roots, which is what gives the dynamics nodes the numbers 2 and 3 used throughout the
  // tests.
  void build(zt::ZhrDesc d) {
    d.joints = 2;
    d.faces = 0;
    d.dynamics = 2;
    d.locator_ids = {};
    hrc = zt::place_at<u8>(HRC_AT, zt::zhr_file(d));
    ti::set_fl(hrc + ZHR_ROOTS_OFFSET + ZHR_ROOT_SIZE, 4, 0.0f);  // root 1 at the origin
    tiMRPackageInit(&pkg);
    tiMRPackageSetHrcData(&pkg, hrc);
    // A failed ASSERT here returns from build() alone; the calling test would still run on, with a
    // package that is not set up.
    ASSERT_EQ(pkg.pHrcData, hrc);
    tiMRPackageSetLocalMat(&pkg, local);
    tiMRPackageSetGlobalMat(&pkg, global);
    tiMRPackageFillNodes(&pkg, states);
    for (auto &m : global) unit(m);
  }
  // Dynamics records vary in length, so record i is reached by adding up the sizes of those before
  // it. Nothing checks i against the two records of the chain.
  u8 *node(int i) {
    u8 *r = ti::first_dynamics_record(&pkg);
    while (i-- > 0) r += ti::dynamics_size(r);
    return r;
  }
  // offset_field is where the header keeps the table's offset, and size is the record stride: 76
  // and 48 for spheres, 80 and 208 for planes, 84 and 224 for capsules. Sphere 2 is thus 96 bytes
  // into the table found through header word 76.
  u8 *object(u32 offset_field, u32 size, u32 i) { return hrc + ti::word(hrc, offset_field) + size * i; }
};

zt::ZhrDynamics hanging(f32 x, f32 y) {
  zt::ZhrDynamics n;
  n.gravity = 0.01f;
  n.damping = 0.9f;
  n.position[0] = x;
  n.position[1] = y;
  return n;
}

TEST_F(Chain, ATwoJointChainUnderGravitySettlesAtItsLinkLengths) {
  zt::ZhrDesc d;
  // The links already have length 1 here, so the length checks hold from the first frame while
  // gravity swings the chain down a quarter turn.
  d.simulation = {hanging(1, 0), hanging(2, 0)};  // both start level with root 1
  build(d);
  for (int frame = 0; frame < 1500; ++frame) {
    tiMRPackageUpdate(&pkg);
    // The lengths are checked every frame, not just at rest, so a link that stretches during the
    // swing fails at the frame where it happens.
    ASSERT_NEAR(dist(states[0].position, global[1][3]), 1.0f, 1e-5f) << frame;
    ASSERT_NEAR(dist(states[1].position, states[0].position), 1.0f, 1e-4f) << frame;
  }
  const f32 below1[3] = {0, -1, 0}, below2[3] = {0, -2, 0};
  EXPECT_LT(dist(states[0].position, below1), 1e-3f);
  EXPECT_LT(dist(states[1].position, below2), 1e-3f);
  // Root 1 is turned so that its child's rest offset points at node 2.
  EXPECT_NEAR(global[2][3][1], -1.0f, 1e-3f);
}

TEST_F(Chain, IntegrationCapsTheStepThenDamps) {
  zt::ZhrDesc d;
  zt::ZhrDynamics n;
  n.damping = 0.5f;
  d.simulation = {n};
  build(d);
  TiDynamicsNode s = {};
  s.velocity[0] = 0.3f;
  s.velocity[1] = 0.4f;  // length 0.5
  tiDynamicsNodeIntegrate(node(0), &s);
  // The step is cut from length 0.5 to 0.2 with its direction kept: 0.2 * 0.6 = 0.12 and 0.2 * 0.8
  // = 0.16.
  EXPECT_NEAR(s.position[0], 0.12f, 1e-6f);
  EXPECT_NEAR(s.position[1], 0.16f, 1e-6f);
  // The velocity is the capped step times the damping, 0.12 * 0.5 = 0.06. Damping first would give
  // length 0.25, still over the cap, so the position would come out the same and just these two
  // checks would differ.
  EXPECT_NEAR(s.velocity[0], 0.06f, 1e-6f);
  EXPECT_NEAR(s.velocity[1], 0.08f, 1e-6f);
}

TEST_F(Chain, SpheresPushOutToTheirSurface) {
  zt::ZhrDesc d;
  // Sphere 1, on joint -1, ends the walk over the table; sphere 2 lies behind it to show that, and
  // sphere 3 has its off flag set.
  d.spheres = {{0, 1, 0, {0, 0, 0}}, {-1, 1, 0, {0, 0, 0}}, {0, 1, 0, {5, 0, 0}}, {0, 1, 1, {0, 0, 0}}};
  build(d);
  global[0][3][1] = 2.0f;  // joint 0 stands 2 up
  for (u32 i = 0; i < 4; ++i) memset(object(76, 48, i) + 32, 0, 16);
  // A mark in the world centre of the sphere behind the end of the walk; it must survive the
  // transform.
  ti::set_fl(object(76, 48, 2), 32, 99.0f);
  tiDynamicsCollTransformVectors(&pkg);
  EXPECT_FLOAT_EQ(ti::fl(object(76, 48, 0), 36), 2.0f) << "the first centre in the world";
  EXPECT_FLOAT_EQ(ti::fl(object(76, 48, 2), 32), 99.0f) << "the walk stops at joint -1";
  static const struct {
    const char *what;
    f32 pos[3], want[3], vel_x;
  } cases[] = {
      {"inside", {0.5f, 2, 0}, {1, 2, 0}, 0.1f},
      {"at the centre", {0, 2, 0}, {0, 2, 0}, 0},
      {"outside", {2, 2, 0}, {2, 2, 0}, 0},
      {"in the box, out of the ball", {0.8f, 2.8f, 0}, {0.8f, 2.8f, 0}, 0},
  };
  for (const auto &c : cases) {
    f32 pos[4] = {c.pos[0], c.pos[1], c.pos[2], 1}, vel[4] = {};
    // The ball stands at (0, 2, 0) with radius 1. A point 0.5 from the centre moves out by 0.5,
    // and a fifth of that push, 0.1, is added to its velocity. At the centre there is no direction
    // to push in, so the point stays. The box case is 1.13 from the centre, outside the ball
    // though each offset is below 1.
    tiDynamicsCollPushOutSphere(pos, vel, object(76, 48, 0));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pos[i], c.want[i], 1e-6f) << c.what;
    EXPECT_NEAR(vel[0], c.vel_x, 1e-6f) << c.what;
  }
  // Turned off: nothing.
  memcpy(object(76, 48, 3) + 32, object(76, 48, 0) + 32, 16);
  // The same point that sphere 0 moved to x = 1.
  f32 pos[4] = {0.5f, 2, 0, 1}, vel[4] = {};
  tiDynamicsCollPushOutSphere(pos, vel, object(76, 48, 3));
  EXPECT_FLOAT_EQ(pos[0], 0.5f);
}

TEST_F(Chain, PlanesHoldPointsOnTheirSideAndJointMinusOneIsTheWorld) {
  zt::ZhrDesc d;
  d.planes = {zt::ZhrShape{}, zt::ZhrShape{}};
  d.planes[1].joint = 0;
  build(d);
  global[0][3][1] = 2.0f;
  memset(object(80, 208, 0) + 0x90, 0x7F, 64);  // stale: must become the identity
  // The inverses come from the joints' global matrices, so joint 0 has to be moved before this
  // call.
  tiDynamicsCollBuildInverseMatrices(&pkg);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(ti::fl(object(80, 208, 0), 0x90 + 16 * r + 4 * c), r == c ? 1 : 0);
  static const struct {
    u32 plane;
    f32 pos[3], want[3], vel_y;
  } cases[] = {
      {0, {0.3f, -0.5f, 0.2f}, {0.3f, 0, 0.2f}, 0.1f},
      {0, {0, 0.5f, 0}, {0, 0.5f, 0}, 0},
      {1, {0, 1.5f, 0}, {0, 2, 0}, 0.1f},  // joint 0's plane is world y = 2
  };
  for (const auto &c : cases) {
    f32 pos[4] = {c.pos[0], c.pos[1], c.pos[2], 1}, vel[4] = {};
    // For plane 1 the point at y = 1.5 lies 0.5 under the joint's height of 2: it is lifted to 2
    // and gains 0.5 * 0.2 = 0.1 of upward velocity. Its x and z are kept.
    tiDynamicsCollClampAbovePlane(pos, vel, object(80, 208, c.plane), &pkg);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pos[i], c.want[i], 1e-6f) << c.plane << " " << c.pos[1];
    EXPECT_NEAR(vel[1], c.vel_y, 1e-6f);
  }
}

TEST_F(Chain, CapsulesPushOutAlongTheirShaftOnly) {
  zt::ZhrDesc d;
  d.capsules = {zt::ZhrShape{}};
  d.capsules[0].radius = 1;
  d.capsules[0].half = 2;
  build(d);
  // Capsules have their own inverse matrices, built by a separate call from the planes', and the
  // push needs them.
  tiDynamicsCollBuildWideInverseMatrices(&pkg);
  static const struct {
    const char *what;
    f32 pos[3], want[3];
  } cases[] = {
      {"beside the shaft", {0.5f, 0, 0}, {1, 0, 0}},
      {"beyond the half length, inside an end ball", {0.5f, 2.5f, 0}, {0.5f, 2.5f, 0}},
      // The end ball pushes it to (0.7071, 1.2929), then the shaft to x = 1.
      {"inside an end ball and the shaft", {0.5f, 1.5f, 0}, {1, 2 - R2, 0}},
  };
  for (const auto &c : cases) {
    f32 pos[4] = {c.pos[0], c.pos[1], c.pos[2], 1}, vel[4] = {};
    tiDynamicsCollPushOutCapsule(pos, vel, object(84, 224, 0), &pkg);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pos[i], c.want[i], 1e-5f) << c.what;
    // The velocity gains a fifth of the whole move, both pushes together: in the last case 0.2071
    // from the end ball and 0.2929 from the shaft make 0.5, which gives 0.1.
    EXPECT_NEAR(vel[0], (c.want[0] - c.pos[0]) * 0.2f, 1e-6f) << c.what;
  }
}

TEST_F(Chain, CrossLinksPullTowardsTheirRestLength) {
  zt::ZhrDesc d;
  d.link_groups = {{2, {{1.0f, 3}, {1.0f, 1}}}};  // the second: a root, not simulated
  build(d);
  memset(states[0].position, 0, 12);
  memset(states[0].velocity, 0, 12);
  // The far end is read from the node's global matrix, the near end from its state.
  global[3][3][0] = 1.1f;
  zt::StderrCapture err;
  tiDynamicsSolveCellPairs(&pkg);
  // The pull is the offset times its excess length, 1.1 * (1.1 - 1) = 0.11, slightly more than the
  // 0.1 that would close the gap. The velocity takes the whole pull, not a fifth as with the
  // collision pushes.
  EXPECT_NEAR(states[0].position[0], 0.11f, 1e-6f);
  EXPECT_NEAR(states[0].velocity[0], 0.11f, 1e-6f);
  tiDynamicsSolveCellPairs(&pkg);
  // The second pass corrects the overshoot: the distance is now 0.99, the move 0.99 * (0.99 - 1) =
  // -0.0099, and 0.9999 remains.
  EXPECT_NEAR(1.1f - states[0].position[0], 0.9999f, 1e-5f);
  EXPECT_EQ(zt::times_said(err.take(), "a cross link on a node that is not simulated is left out (1)"), 1u)
      << "once per package";
}

TEST_F(Chain, TheParentTurnsTowardsItsChildByItsFollowWeight) {
  zt::ZhrDesc d;
  d.simulation = {zt::ZhrDynamics{}};  // rest offset (0, -1, 0)
  build(d);
  static const struct {
    f32 follow;
    f32 rows[3][3];
  } cases[] = {
      {0, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
      {0.5f, {{R2, R2, 0}, {-R2, R2, 0}, {0, 0, 1}}},  // the mean with the pose, axes renormalised
      {1, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
  };
  for (const auto &c : cases) {
    // The weight is the share of the existing pose that is kept: 0 turns the parent fully to the
    // child and 1 leaves it as posed.
    ti::set_fl(node(0), TI_DYN_FOLLOW, c.follow);
    f32 m[4][4];
    unit(m);
    TiDynamicsNode s = {};
    s.position[0] = 1.0f;  // rest (0, -1, 0): the child swung to +x
    s.position[3] = 1.0f;
    tiDynamicsNodeSolvePalette(m, node(0), &s);
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[r][k], c.rows[r][k], 1e-5f) << c.follow << " row " << r;
  }
  // The turn is taken in the parent's frame: a parent turned a quarter
  // about x, its child at world (1, 0, 0), is (1, 0, 0) in its frame too;
  // the rest offset then points there through the new matrix.
  ti::set_fl(node(0), TI_DYN_FOLLOW, 0);
  f32 m[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}};
  TiDynamicsNode s = {};
  s.position[0] = s.position[3] = 1.0f;
  tiDynamicsNodeSolvePalette(m, node(0), &s);
  // The turn is applied before the parent's matrix, so row 0 is the parent's old row 1 and row 1
  // is its old row 0 negated. The rest offset (0, -1, 0) then maps to minus row 1, which is (1, 0,
  // 0), the child's place.
  const f32 want[3][3] = {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[r][k], want[r][k], 1e-5f) << "turned parent, row " << r;
}

TEST_F(Chain, AZeroLengthLinkStaysFiniteAndANanPositionIsReset) {
  zt::ZhrDesc d;
  zt::ZhrDynamics n;
  // With link, rest offset and start all zero, node 2 sits exactly on root 1, leaving no direction
  // to normalise.
  n.link = 0;
  n.rest[1] = 0;
  n.position[1] = 0;
  d.simulation = {n, hanging(0, -2)};
  build(d);
  for (int frame = 0; frame < 20; ++frame) tiMRPackageUpdate(&pkg);
  // Both matrices are checked in full, because a bad value in node 2 would carry on to its child.
  for (int k = 0; k < 16; ++k) {
    ASSERT_TRUE(std::isfinite((&global[2][0][0])[k])) << k;
    ASSERT_TRUE(std::isfinite((&global[3][0][0])[k])) << k;
  }
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(states[1].position[i]));
  // Capturing begins after the first twenty frames, so the message found below can come just from
  // the position spoiled here.
  zt::StderrCapture err;
  states[1].position[0] = NAN;
  tiMRPackageUpdate(&pkg);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(states[1].position[i])) << i;
  EXPECT_NE(err.take().find("left the numbers"), std::string::npos);
}

TEST_F(Chain, ObjectsOnNoNodeAreLeftOutOnce) {
  zt::ZhrDesc d;
  // Joint 50 does not exist in a chain of four nodes.
  d.spheres = {{50, 1, 0, {0, 0, 0}}};
  d.simulation = {hanging(1, 0)};
  d.simulation[0].spheres = {0, 7};  // 7: past the table
  build(d);
  zt::StderrCapture err;
  // Two updates meet the same faults twice; the counts of exactly one below show that the reports
  // are not repeated.
  tiMRPackageUpdate(&pkg);
  tiMRPackageUpdate(&pkg);
  const std::string e = err.take();
  EXPECT_EQ(zt::times_said(e, "a collision object on no node is left out (50)"), 1u) << e;
  EXPECT_EQ(zt::times_said(e, "a collision entry past its table is left out (7)"), 1u) << e;
}

TEST_F(Chain, TheSceneCollisionBlock) {
  zt::ZhrDesc d;
  build(d);
  zt::SceneCollision sc;
  sc.spheres = {{1, {0, 5, 0}}};
  sc.planes = {zt::SceneShape{}};
  sc.cylinders = {zt::SceneShape{}};
  const void *data = zt::place_at(SCENE_AT, zt::scene_collision(sc));
  ASSERT_EQ(tiGlobalCollSetHandle(data), data);
  // The sphere adds its full push to the velocity, 0.5 here, where a node's own sphere adds a
  // fifth. Straight under the plane's origin the point also ends 0.0001 off in x.
  static const struct {
    const char *what;
    int part;
    f32 pos[3], want[3], vel_y;
  } cases[] = {
      {"in the sphere", 0, {0, 5.5f, 0}, {0, 6, 0}, 0.5f},
      {"under the plane's origin", 1, {0, -1, 0}, {0.0001f, 0, 0}, 0},
      {"under the plane", 1, {3, -1, 4}, {3, 0, 4}, 0},
      {"in the cylinder", 2, {0.5f, 0.5f, 0}, {1, 0.5f, 0}, 0},
      {"above the cylinder", 2, {0.5f, 1.5f, 0}, {0.5f, 1.5f, 0}, 0},
  };
  for (const auto &c : cases) {
    TiDynamicsNode s = {};
    memcpy(s.position, c.pos, 12);
    s.position[3] = 1;
    // The block is passed directly, so each kind of object is tried alone and the installed handle
    // plays no part.
    if (c.part == 0) tiGlobalCollPushOutSpheres(data, node(0), &s);
    if (c.part == 1) tiGlobalCollClampAbovePlanes(data, node(0), &s);
    if (c.part == 2) tiGlobalCollPushOutCylinders(data, node(0), &s);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.position[i], c.want[i], 1e-6f) << c.what;
    EXPECT_NEAR(s.velocity[1], c.vel_y, 1e-6f) << c.what;
  }
  // Without a handle only the node's own objects act.
  tiGlobalCollClearHandle();
  TiDynamicsNode s = {};
  s.position[1] = -1;
  // With the block still installed its plane would lift this point to y = 0.
  tiGlobalCollSolveBody(node(0), &s);
  EXPECT_FLOAT_EQ(s.position[1], -1.0f);
  // A block whose tables run past its memory is not installed.
  std::string bad = zt::scene_collision(sc);
  zt::put_u32(bad, 0x34, 400);  // planes
  zt::StderrCapture err;
  // The block is placed to end exactly at 0x02000000, so the raised plane count makes its table
  // run beyond that address.
  EXPECT_EQ(tiGlobalCollSetHandle(zt::place_at(0x02000000 - (u32)bad.size(), bad)), nullptr);
  EXPECT_EQ(tiGlobalCollGetHandle(), nullptr);
  EXPECT_NE(err.take().find("is ignored: its objects run past its end"), std::string::npos);
  // The floor clamp.
  TiDynamicsNode f = {};
  f.position[1] = -0.5f;
  tiGlobalCollClampHeight(&f);
  // The point comes to rest slightly above zero, not on it.
  EXPECT_FLOAT_EQ(f.position[1], 0.03f);
  EXPECT_FLOAT_EQ(f.velocity[1], 0.1f);
}

TEST(WordBits, SetClearZero) {
  u32 w = 0x10;
  tiWordSetBits(&w, 0x3);
  EXPECT_EQ(w, 0x13u);
  tiWordClearBits(&w, 0x11);
  // 0x13 without bits 0 and 4 leaves bit 1.
  EXPECT_EQ(w, 0x2u);
  tiWordZero(&w);
  EXPECT_EQ(w, 0u);
  // The 9s in the fourth column would spoil the lengths if they were counted: row 0 is 5 long over
  // its first three columns, giving 3 / 5 and 4 / 5.
  f32 m[4][4] = {{3, 0, 4, 9}, {0, 0, 0, 9}, {0, 2, 0, 9}, {5, 5, 5, 1}};
  tiMatrixNormalizeRows(m);
  EXPECT_FLOAT_EQ(m[0][0], 0.6f);
  EXPECT_FLOAT_EQ(m[0][2], 0.8f);
  EXPECT_FLOAT_EQ(m[2][1], 1.0f);
  EXPECT_FLOAT_EQ(m[1][0], 0.0f) << "a zero row stays zero";
  EXPECT_FLOAT_EQ(m[3][0], 5.0f) << "the translation is not a row to normalise";
}

}  // namespace
