// Skeleton debug drawing read back from the frame packet: the line
// packet's GIF tag and points, the whole call suppressed by one point out
// of range or behind the camera, the bone mesh turned along its bone (and
// mirrored straight back), the skeleton walk with its highlight colours and
// axes, and the collision rings.
#include "game2/motion/ti_draw_joint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/gif_tag.h"
#include "support/console_memory.h"
#include "support/motion_files.h"
#include "support/vif_chain.h"

namespace {

constexpr u32 HRC_AT = 0x01640000;

// One line list as sent: its tag, and per point colour and XYZ2 words.
struct Lines {
  u64 tag_lo, tag_hi;
  std::vector<std::array<u32, 3>> rgb;
  std::vector<std::array<u32, 3>> xyz;
};

struct DebugDraw : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zglRenderSetReso(1);
    zglStudioInit();
    for (s32 i = 0; i < 8; ++i) zglStudioGetCamera2(i)->active = 0;
    sCamera *c = zglStudioGetCamera2(0);
    c->active = 1;
    // Clip (x, y, 1, z): screen x = x / z + 2048, depth 1000 / z.
    c->clipMatrix = ZglMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}}};
    c->viewportScale = {1, 1, 1000, 0};
    c->viewportOffset = {2048, 2048, 0, 0};
    c->shootAngle = {0, 0, 0, 0};
    tiDrawJointGlobals = {};
  }
  void TearDown() override { tiDrawJointGlobals = {}; }
  std::vector<Lines> sent() {
    zglPacketMove();
    const std::vector<u32> w = zt::vif_chain_direct(pSendPacket->pk.start, pSendPacket->pk.pos);
    std::vector<Lines> out;
    for (size_t q = 0; q + 4 <= w.size();) {
      Lines l;
      l.tag_lo = w[q] | (u64)w[q + 1] << 32;
      l.tag_hi = w[q + 2] | (u64)w[q + 3] << 32;
      const u32 n = w[q] & 0x7FFF;
      q += 4;
      for (u32 i = 0; i < n && q + 12 <= w.size(); ++i, q += 12) {
        l.rgb.push_back({w[q], w[q + 1], w[q + 2]});
        EXPECT_EQ(w[q + 3], 255u) << "alpha";
        EXPECT_EQ(w[q + 4] | w[q + 5] | w[q + 6] | w[q + 7], 0u) << "ST";
        l.xyz.push_back({w[q + 8], w[q + 9], w[q + 10]});
      }
      out.push_back(l);
    }
    return out;
  }
};

std::vector<ZglScreenVertex> screen_points(u32 n) {
  std::vector<ZglScreenVertex> p(n);
  for (u32 i = 0; i < n; ++i) p[i] = {(s32)(0x8000 + 16 * i), (s32)(0x8100 + 16 * i), (s32)(100 + i), 1.0f};
  return p;
}

TEST_F(DebugDraw, ALineListCarriesTheBuildersTagAndItsPoints) {
  const s32 colour[3] = {10, 20, 30};
  for (s32 depth : {1, 0}) {
    SCOPED_TRACE(depth ? "with depth" : "without");
    const std::vector<ZglScreenVertex> p = screen_points(4);
    tiDrawJointPackPoints(4, p.data(), colour, depth);
    const std::vector<Lines> l = sent();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].tag_lo, gif_tag_lo(4, true, GIF_FLG_PACKED, 3, true, 0x9));
    EXPECT_EQ(l[0].tag_hi, (u64)(GIF_REG_RGBAQ | GIF_REG_ST << 4 | GIF_REG_XYZ2 << 8));
    ASSERT_EQ(l[0].xyz.size(), 4u);
    for (u32 i = 0; i < 4; ++i) {
      EXPECT_EQ(l[0].rgb[i], (std::array<u32, 3>{10, 20, 30}));
      EXPECT_EQ(l[0].xyz[i][0], (u32)p[i].x);
      EXPECT_EQ(l[0].xyz[i][1], (u32)p[i].y);
      EXPECT_EQ(l[0].xyz[i][2], depth ? (u32)p[i].z : 0xFFFF00u);
    }
  }
}

TEST_F(DebugDraw, OnePointOutOfRangeOrBehindSuppressesTheWholeCall) {
  const s32 colour[3] = {1, 2, 3};
  struct Case {
    const char *name;
    u32 index;
    ZglScreenVertex point;
  } const cases[] = {
      {"x past 16 bits", 7, {0x10000, 0x8000, 5, 1}},
      {"y past 16 bits", 0, {0x8000, 0x10000, 5, 1}},
      {"x negative", 47, {-16, 0x8000, 5, 1}},
      {"depth negative (behind the camera)", 20, {0x8000, 0x8000, -1, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ZglScreenVertex> p = screen_points(48);
    p[c.index] = c.point;
    tiDrawJointPackPoints(48, p.data(), colour, 1);
    EXPECT_TRUE(sent().empty());
  }
  const std::vector<ZglScreenVertex> p = screen_points(48);
  tiDrawJointPackPoints(48, p.data(), colour, 1);
  EXPECT_EQ(sent().size(), 1u) << "the same ring in range";
}

TEST_F(DebugDraw, TheBoneMeshTurnsAlongItsBoneAndMirrorsStraightBack) {
  tiDrawJointGlobals.meshSize = 0.25f;
  struct Case {
    ZglVector bone;
    ZglVector tip;
    ZglVector corner;  // where base corner (s, s, 0) goes
  } const cases[] = {
      {{-2, 0, 0, 0}, {-2, 0, 0, 1}, {-0.25f, -0.25f, 0, 1}},  // mirrored
      {{2, 0, 0, 0}, {2, 0, 0, 1}, {0.25f, 0.25f, 0, 1}},
      {{0, 3, 0, 0}, {0, 3, 0, 1}, {-0.25f, 0.25f, 0, 1}},  // a quarter turn about z
  };
  for (const Case &c : cases) {
    // The mesh base as the skeleton walk writes it, then the bone.
    for (u32 i = 0; i < 4; ++i) tiDrawJointMeshBase[8 + 2 * i + 1] = {1, 0, 0, 1};
    tiDrawJointMeshBase[1] = {0.25f, 0.25f, 0, 1};
    tiDrawJointOrientMesh(&c.bone);
    const ZglVector &tip = tiDrawJointMeshPoints[9], &corner = tiDrawJointMeshPoints[1];
    EXPECT_NEAR(tip.x, c.tip.x, 1e-5f);
    EXPECT_NEAR(tip.y, c.tip.y, 1e-5f);
    EXPECT_NEAR(tip.z, c.tip.z, 1e-5f);
    EXPECT_EQ(tip.w, 1.0f);
    EXPECT_NEAR(corner.x, c.corner.x, 1e-5f) << c.bone.x << "," << c.bone.y;
    EXPECT_NEAR(corner.y, c.corner.y, 1e-5f) << c.bone.x << "," << c.bone.y;
  }
}

struct Skeleton : DebugDraw {
  void SetUp() override {
    DebugDraw::SetUp();
    zt::ZhrDesc d;  // roots, joints 2-3, face 4, dynamics 5-6, locator 7
    d.spheres = {zt::ZhrSphere{2, 0.5f, 0, {0, 0, 12}}, zt::ZhrSphere{3, 0.5f, 0, {1, 0, 12}}};
    memset(&actor, 0, sizeof actor);
    actor.motionPack.pHrcData = zt::place_at(HRC_AT, zt::zhr_file(d));
    for (u32 n = 0; n < 8; ++n) global[n] = ZglMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    draw = ZglMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}}};  // in front of the camera
  }
  alignas(16) ZorvActor actor;
  alignas(16) ZglMatrix global[8], draw;
};

u32 count_colour(const std::vector<Lines> &l, std::array<u32, 3> rgb) {
  u32 n = 0;
  for (const Lines &x : l) n += !x.rgb.empty() && x.rgb[0] == rgb;
  return n;
}

TEST_F(Skeleton, BonesTakeTheirColoursAndAxesComeOnlyWithALength) {
  struct Case {
    f32 axis;
    s16 joint, dynamics;  // highlight indices
    u32 joints, selected, dyn, dyn_selected, axes;
  } const cases[] = {
      {0.0f, -1, -1, 3, 0, 2, 0, 0},  // joints 2, 3 and the face node
      {0.0f, 3, 1, 2, 1, 1, 1, 0},
      {1.5f, -1, -1, 3, 0, 2, 0, 8},  // every node counted: roots, bones, locator
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.axis);
    tiDrawJointGlobals.axisLength = c.axis;
    actor.indices[0] = c.joint;
    actor.indices[1] = c.dynamics;
    tiDrawJointDrawLists(&actor, global, &draw);
    const std::vector<Lines> l = sent();
    EXPECT_EQ(count_colour(l, {96, 96, 170}), c.joints);
    EXPECT_EQ(count_colour(l, {204, 170, 255}), c.selected);
    EXPECT_EQ(count_colour(l, {170, 96, 96}), c.dyn);
    EXPECT_EQ(count_colour(l, {255, 204, 170}), c.dyn_selected);
    EXPECT_EQ(count_colour(l, {255, 0, 0}), c.axes);
    EXPECT_EQ(count_colour(l, {0, 0, 255}), c.axes);
    for (const Lines &x : l)
      if (x.rgb[0] == (std::array<u32, 3>{96, 96, 170})) EXPECT_EQ(x.xyz.size(), 16u) << "a mesh of eight lines";
    EXPECT_EQ(actor.indices[0], -1);
    EXPECT_EQ(actor.indices[1], -1);
  }
}

TEST_F(Skeleton, TheActorsCollisionObjectsGetRingsOneOfThemHighlighted) {
  // The spheres' world centres, which the dynamics step writes at 32.
  u8 *h = (u8 *)actor.motionPack.pHrcData;
  u32 table;
  memcpy(&table, h + 76, 4);
  for (u32 i = 0; i < 2; ++i) {
    const f32 centre[4] = {(f32)i, 0, 12, 1};
    memcpy(h + table + 48 * i + 32, centre, 16);
  }
  actor.indices[2] = 1;
  ZorvActorRefreshItems(&actor);
  const std::vector<Lines> l = sent();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].xyz.size(), 48u);
  EXPECT_EQ(l[0].rgb[0], (std::array<u32, 3>{96, 96, 170}));
  EXPECT_EQ(l[1].rgb[0], (std::array<u32, 3>{204, 170, 255}));
  EXPECT_EQ(actor.indices[2], -1);
  // Ring 0 about (0, 0, 12) with radius 0.5 facing the camera: its points
  // lie within half a unit of the centre's screen place, at one depth.
  for (const auto &p : l[0].xyz) {
    EXPECT_NEAR((f32)p[0] / 16.0f, 2048.0f, 0.5f / 12.0f + 0.0625f);  // 12.4 fixed point
    EXPECT_EQ(p[2], 0xFFFF00u) << "drawn without depth";
  }
}

TEST_F(Skeleton, ARingBehindTheCameraIsNotDrawn) {
  const s32 colour[3] = {1, 1, 1};
  const ZglVector behind = {0, 0, -12, 1}, ahead = {0, 0, 12, 1};
  tiDrawCollisionDrawObjectRing(&behind, colour, 0.5f);
  EXPECT_TRUE(sent().empty());
  tiDrawCollisionDrawObjectRing(&ahead, colour, 0.5f);
  EXPECT_EQ(sent().size(), 1u);
}

}  // namespace
