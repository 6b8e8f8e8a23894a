// The second game's culling entries over the shared occluder core: the map
// chosen by the name at byte 16 of a pxy model, volumes made by hand, the
// test through this game's camera and visibility record, and the line and
// vector helpers of the same family.
#include "game2/render/culling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/console/program.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/pxy_model.h"

namespace {

using namespace zt;

constexpr u32 MAP_AT = 0x01000000;

const PxyModel *map_named(const std::string &name, u32 at = MAP_AT) {
  PxyModelDesc d;
  d.name = name;
  const std::string b = pxy_model(d);
  memcpy(bytes_at(at), b.data(), b.size());
  return (const PxyModel *)bytes_at(at);
}

// The eye at (ex, 0, ez) looking down -z.
sCamera camera_at(f32 ex, f32 ez) {
  sCamera c = {};
  c.viewMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-ex, 0, -ez, 1}}};
  return c;
}

class Game2Culling : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_windows());
    pxy_model_reset_for_tests();
    zglCullingMapInit();
  }
  // A wall x -4..4, y -3..3 at z = 0: the default volume, widened.
  void wall() {
    zglCullingMapCreate();
    sOccluder &o = occluder::s_inCulling.slot[occluder::s_inCulling.count - 1];
    o.half = {4, 3, 1, 1};
    occluder::culling_matrix(&o, culling2::corner_vectors);
  }
};

TEST_F(Game2Culling, TheMapHoldsOnlyItsEndRow) {
  EXPECT_EQ(culling2::s_aCullingMap[0].occluders, nullptr);
  EXPECT_EQ(culling2::s_aCullingMap[0].last, nullptr);
  zglCullingMapCreate();
  zglCullingMapSet(map_named("MC_ROOM"));
  EXPECT_STREQ(occluder::s_inCulling.name, "MC_ROOM") << "the name from byte 16, whole";
  EXPECT_EQ(zglCullingExist(), 0) << "no map has volumes";
  EXPECT_EQ(occluder::s_inCulling.model, nullptr);
  zglCullingMapSet(map_named(std::string(32, 'M')));
  EXPECT_STREQ(occluder::s_inCulling.name, "");
  zglCullingMapSet(nullptr);
  EXPECT_EQ(zglCullingExist(), 0);
  std::string junk(256, 'x');
  memcpy(bytes_at(MAP_AT + 0x1000), junk.data(), junk.size());
  zglCullingMapSet((const PxyModel *)bytes_at(MAP_AT + 0x1000));
  EXPECT_STREQ(occluder::s_inCulling.name, "") << "not a pxy model";
}

TEST_F(Game2Culling, VolumesMadeByHandAreTenAtMost) {
  for (int i = 0; i < 12; ++i) zglCullingMapCreate();
  EXPECT_EQ(zglCullingExist(), 10);
  const sOccluder &o = occluder::s_inCulling.slot[0];
  EXPECT_EQ(o.corner[0].x, -1.0f) << "corner 0 at (-1, -1)";
  EXPECT_EQ(o.corner[0].y, -1.0f);
  EXPECT_EQ(o.corner[2].x, 1.0f);
  EXPECT_EQ(o.corner[2].y, 1.0f);
  zglCullingMapInit();
  EXPECT_EQ(zglCullingExist(), 0);
}

TEST_F(Game2Culling, SpheresBehindAVolumeAreHiddenFromTheCamera) {
  wall();
  const sCamera cam = camera_at(0, 10);
  const f32 edge_at_20 = 4.0f * 20.0f / 10.0f;
  struct Case {
    const char *what;
    ZglVector sphere;
    s32 hidden;
  };
  const Case cases[] = {
      {"wholly behind", {0, 0, -10, 1}, 1},
      {"straddling the plane", {0, 0, -0.5f, 1}, 0},
      {"poking past the edge", {edge_at_20 - 0.5f, 0, -10, 1}, 0},
      {"in front", {0, 0, 5, 1}, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(zglCullingCheck(&cam, &c.sphere), c.hidden) << c.what;
    // The visibility record's first field is its camera.
    const sCamera *record[4] = {&cam, nullptr, nullptr, nullptr};
    EXPECT_EQ(nmlModelCalcClipCulling(record, &c.sphere), c.hidden) << c.what;
  }
  // The planes follow the camera on every call.
  const ZglVector behind = {0, 0, -10, 1};
  const sCamera aside = camera_at(30, 10);
  EXPECT_EQ(zglCullingCheck(&aside, &behind), 0);
  EXPECT_EQ(zglCullingCheck(&cam, &behind), 1);
  EXPECT_EQ(zglCullingCheck(nullptr, &behind), 0);

  zglCullingIgnore();
  EXPECT_EQ(zglCullingCheck(&cam, &behind), 0) << "ignored";
  zglCullingMapInit();
  EXPECT_EQ(occluder::s_nIgnoreCulling, 0) << "the map's reset switches the test back on";
  wall();
  EXPECT_EQ(zglCullingCheck(&cam, &behind), 1);
}

TEST_F(Game2Culling, LineHelpers) {
  // The plane z = 2 (normal z, through d + a.w b.w n = (0, 0, 2)): the line
  // from b = (0, 0, 0) to c = (4, 2, 4) meets it halfway.
  const ZglVector b = {0, 0, 0, 1}, c = {4, 2, 4, 1}, a = {0, 0, 1, 2}, d = {0, 0, 0, 0};
  ZglVector out;
  _FacePoint(&out, &b, &c, &a, &d);
  EXPECT_FLOAT_EQ(out.x, 2.0f);
  EXPECT_FLOAT_EQ(out.y, 1.0f);
  EXPECT_FLOAT_EQ(out.z, 2.0f);
  // A line along the plane: the largest float stands for the reciprocal.
  const ZglVector flat = {4, 2, 0, 1};
  _FacePoint(&out, &b, &flat, &a, &d);
  EXPECT_TRUE(std::isfinite(out.x));

  // k = 1: o1 = q1 - p1 + f, o2 = q2 - p2 + f with f = dir x dir.w.
  const ZglVector p1 = {1, 0, 0, 0}, p2 = {0, 1, 0, 0}, q1 = {1, 0, 0, 0}, q2 = {2, 2, 0, 0};
  const ZglVector clip = {3, 1, 0, 2}, dir = {0, 0, 1, 0.5f};
  // o1 = (0, 0, 0.5), o2 = (2, 1, 0.5): (2, 1, 0) . (3, 1, -0.5) = 7.
  EXPECT_FLOAT_EQ(_CheckLine(&p1, &p2, &q1, &q2, &clip, &dir), 7.0f);
}

TEST_F(Game2Culling, TheAddressNamedHelpersAreInTheCodeMap) {
  struct Case {
    u32 addr;
    void *fn;
  };
  const Case cases[] = {{0x1B7408, (void *)&zglVectorZero_001B7408},
                        {0x1B7430, (void *)&zglVectorAddXYZ_001B7430},
                        {0x1B7468, (void *)&zglVectorSubXYZ_001B7468}};
  for (const Case &c : cases) EXPECT_EQ(pc_code_ptr(0, c.addr), c.fn) << std::hex << c.addr;
  const ZglVector a = {1, 2, 3, 4}, b = {10, 20, 30, 40};
  ZglVector out;
  zglVectorAddXYZ_001B7430(&out, &a, &b);
  EXPECT_EQ(out.y, 22.0f);
  EXPECT_EQ(out.w, 4.0f) << "w from a";
  zglVectorSubXYZ_001B7468(&out, &b, &a);
  EXPECT_EQ(out.z, 27.0f);
  EXPECT_EQ(out.w, 40.0f);
  zglVectorZero_001B7408(&out);
  EXPECT_EQ(out.x, 0.0f);
  EXPECT_EQ(out.w, 0.0f);
}

}  // namespace
