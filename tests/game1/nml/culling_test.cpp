// The culling map, occluder placement and the occlusion test on fixture
// cameras and map models.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game1/nml/culling.h"
#include "game1/nml/culling_internal.h"
#include "game1/nml/nml_internal.h"
#include "support/capture.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"

namespace {

using culling::s_aCullingMap;
using culling::s_inCulling;

// Each map model is written to this one address, so making another replaces the last. Pointers to
// earlier maps stay equal to the new one although the contents differ.
constexpr u32 MAP_AT = 0x00400000;

const LexModel *map_named(const std::string &name) {
  zt::LexModelDesc s = zt::rigid_model(1);
  s.name = name;
  return (const LexModel *)(uintptr_t)zt::write_lex(MAP_AT, s).model;
}

class Culling : public testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a rig that was not
  // reset.
  void SetUp() override { ASSERT_TRUE(zt::nml_rig_reset()); }
};

TEST_F(Culling, TheMapHasItsSixtyNineRowsAsListed) {
  int rows = 0, with_occluders = 0, occluders = 0, last_entries = 0;
  double occluder_sum = 0;
  long last_sum = 0, last_sum_occluder_rows = 0;
  // The table ends at the row in which both lists are null; a row with just one of them is still a
  // valid row.
  for (const sCullingMapRow *r = s_aCullingMap; r->occluders || r->last; ++r, ++rows) {
    EXPECT_EQ(r->zero, 0u);
    if (r->occluders) {
      ++with_occluders;
      // An occluder list has no count and ends at an entry whose first half-size is negative.
      for (const sCullingSource *o = r->occluders; o->half[0] >= 0; ++o, ++occluders)
        for (int k = 0; k < 3; ++k) occluder_sum += (double)o->position[k] + o->rotation[k] + o->half[k];
    }
    // A list of parts drawn last ends at a negative entry or after twelve. The bound is tested
    // before the entry is read, because a full list has no end mark.
    for (int i = 0; r->last && i < 12 && r->last[i] >= 0; ++i) {
      ++last_entries;
      (r->occluders ? last_sum_occluder_rows : last_sum) += r->last[i];
    }
  }
  EXPECT_EQ(rows, 69);
  EXPECT_EQ(rows, CULLING_MAP_ROWS);
  EXPECT_EQ(s_aCullingMap[69].name, nullptr);
  EXPECT_EQ(with_occluders, 10);
  EXPECT_EQ(occluders, 19) << "shared lists counted in each row";
  // The sums act as a fingerprint of the table: a mistyped number shows up here without the whole
  // table being repeated in the test.
  EXPECT_NEAR(occluder_sum, 479.5233621, 1e-4);
  EXPECT_EQ(last_entries, 231 + 20);
  EXPECT_EQ(last_sum, 17722);
  EXPECT_EQ(last_sum_occluder_rows, 2978);
}

TEST_F(Culling, NamesMatchExactlyAndTwoPairsShareTheirOccluders) {
  std::string joined;
  for (const sCullingMapRow *r = s_aCullingMap; r->occluders || r->last; ++r) joined += std::string(r->name) + "\n";
  // The newline separates names, so the one after the last name is dropped before hashing.
  joined.pop_back();
  u32 h = 0x811C9DC5u;
  // This is the 32-bit FNV-1a hash, which takes the xor before the multiplication. It depends on
  // order, so swapped rows change it as well as misspelt names.
  for (char c : joined) h = (h ^ (u8)c) * 0x01000193u;
  EXPECT_EQ(h, 0xE80AFB88u) << "the names, in order, as typed";

  EXPECT_EQ(culling::check_culling_map("mc_vok04"), 1);
  EXPECT_EQ(culling::check_culling_map("MC_VOK04"), -1) << "case matters";
  EXPECT_EQ(culling::check_culling_map("Mc_dyu04"), 27);
  EXPECT_EQ(culling::check_culling_map("MC_UTK05"), 68);
  // One character short of a real name must not match, which rules out a comparison by prefix.
  EXPECT_EQ(culling::check_culling_map("MC_UTK0"), -1);
  const sCullingMapRow &v12 = s_aCullingMap[culling::check_culling_map("mc_vok12")];
  const sCullingMapRow &v12b = s_aCullingMap[culling::check_culling_map("MC_VOK12b")];
  // These compare addresses: the two rows point at the same occluder list, while their lists of
  // parts drawn last are separate.
  EXPECT_EQ(v12.occluders, v12b.occluders);
  EXPECT_NE(v12.last, v12b.last);
  EXPECT_EQ(s_aCullingMap[culling::check_culling_map("MC_VOK11")].occluders,
            s_aCullingMap[culling::check_culling_map("MC_DYU01")].occluders);
  const s32 *gnu03 = s_aCullingMap[culling::check_culling_map("MC_GNU03")].last;
  EXPECT_EQ(gnu03[11], 129) << "a full list of twelve";
}

TEST_F(Culling, SettingAMapLoadsItsRowFromTheNamePastByte16) {
  const LexModel *map = map_named("xmc_vok12");
  zglCullingMapSet(map);
  // The lookup skips the first character of the model's name, so "xmc_vok12" is searched as
  // "mc_vok12".
  EXPECT_STREQ(s_inCulling.name, "mc_vok12");
  ASSERT_EQ(zglCullingExist(), 3);
  EXPECT_EQ(s_inCulling.model, map);

  zglCullingMapLastCheck();
  const s32 want[7] = {164, 165, 163, 162, 167, 138, 147};
  // Setting the map only loads the occluders; it is the call above that hands the row's part list
  // to the drawing side, together with the model it belongs to.
  ASSERT_EQ(nml::s_nMapLast, 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(nml::s_aMapLast[i], want[i]);
  EXPECT_EQ(nml::s_pMapLast, map);

  zglCullingMapSet(map_named("mc_vok12"));
  EXPECT_STREQ(s_inCulling.name, "c_vok12");
  EXPECT_EQ(zglCullingExist(), 0) << "the first letter is not part of the name";
  // The list is initialised again first, so the 0 below shows that an unknown map adds nothing.
  nmlModelSetMapLastInit();
  zglCullingMapLastCheck();
  EXPECT_EQ(nml::s_nMapLast, 0) << "no parts drawn last either";

  zglCullingMapSet(map_named("_MC_PRO02"));
  EXPECT_EQ(zglCullingExist(), 1);
  zglCullingMapLastCheck();
  EXPECT_EQ(nml::s_nMapLast, 0) << "a row without parts drawn last";
}

TEST_F(Culling, ALongNameLoadsNothing) {
  // A map that is in the table is loaded first, so that occluders left over from it would show
  // after the refused name.
  zglCullingMapSet(map_named("xMC_KOU01"));
  ASSERT_EQ(zglCullingExist(), 1);
  zt::StderrCapture cap;
  zglCullingMapSet(map_named("x" + std::string(39, 'A')));
  EXPECT_EQ(cap.take(),
            "[pc] culling: a map model name of 40 characters is too long for the culling map: no occluders\n");
  EXPECT_EQ(zglCullingExist(), 0) << "not the previous map's occluders";
  EXPECT_STREQ(s_inCulling.name, "");
  zglCullingMapLastCheck();
  EXPECT_EQ(nml::s_nMapLast, 0);
  // One leading letter and 30 more make 31 characters. The name is in no row but is short enough
  // to be stored, without its first letter, as 30 characters.
  zglCullingMapSet(map_named("x" + std::string(30, 'A')));  // 31 characters: short enough
  EXPECT_EQ(strlen(s_inCulling.name), 30u);
  zglCullingMapSet(nullptr);
  EXPECT_EQ(zglCullingExist(), 0);
}

TEST_F(Culling, OccludersArePlacedTranslatedTurnedAndScaled) {
  zglCullingMapSet(map_named("xMC_KOU01"));
  const sOccluder &o = s_inCulling.slot[0];
  const f32 a = -0.6632251f, c = std::cos(a), s = std::sin(a);
  // Corner (u, v) at half-size (5.6, 4.3), turned about y, moved to the position.
  const f32 uv[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  // For corner 0, (u, v) is (-1, 1), so x = -5.6 and y = 4.3. With a cosine of about 0.788 and a
  // sine of about -0.616 it lands near (5.79, 2.70, -6.05).
  for (int i = 0; i < 4; ++i) {
    const f32 x = 5.6f * uv[i][0], y = 4.3f * uv[i][1];
    EXPECT_NEAR(o.corner[i].x, 10.2f + x * c, 1e-5) << i;
    EXPECT_NEAR(o.corner[i].y, -1.6f + y, 1e-5) << i;
    EXPECT_NEAR(o.corner[i].z, -2.6f - x * s, 1e-5) << i;
    EXPECT_EQ(o.corner[i].w, 1.0f);
  }
  // The axis is the wall's own z direction after the same turn, (sin, 0, cos). It keeps length 1
  // because the half-sizes do not scale it.
  EXPECT_NEAR(o.axis.x, s, 1e-6);
  EXPECT_NEAR(o.axis.z, c, 1e-6);
  EXPECT_NEAR(std::sqrt(o.axis.x * o.axis.x + o.axis.y * o.axis.y + o.axis.z * o.axis.z), 1.0f, 1e-6);
  // The inverse takes the corners back.
  for (int i = 0; i < 4; ++i) {
    const ZglVector &p = o.corner[i];
    for (int k = 0; k < 2; ++k) {
      // Points are row vectors, so the translation is in row 3 of the matrix. The inverse undoes
      // the scale too, which is why a corner comes back as plus or minus 1 and not as 5.6 and 4.3.
      const f32 back = p.x * o.inverse.m[0][k] + p.y * o.inverse.m[1][k] + p.z * o.inverse.m[2][k] + o.inverse.m[3][k];
      EXPECT_NEAR(back, uv[i][k], 1e-5) << i << k;
    }
  }

  const int before = zglCullingExist();
  zglCullingMapCreate();
  ASSERT_EQ(zglCullingExist(), before + 1);
  // A created occluder is appended, so its slot index is the count from before the call. It starts
  // as a square reaching from -1 to 1.
  const sOccluder &made = s_inCulling.slot[before];
  EXPECT_EQ(made.corner[0].x, -1.0f);
  EXPECT_EQ(made.corner[2].y, -1.0f);
  // Far more calls than there is room for: the count stops at 10 and the calls beyond that add
  // nothing.
  for (int i = 0; i < 20; ++i) zglCullingMapCreate();
  EXPECT_EQ(zglCullingExist(), 10);
  zglCullingMapInit();
  EXPECT_EQ(zglCullingExist(), 0);
  EXPECT_EQ(zglCullingMapDisp(), 0);
}

class Occlusion : public Culling {
 protected:
  void SetUp() override {
    Culling::SetUp();
    // The second wall of this map: x -6.9..6.9, y -7.1..12.9 at z 21.8,
    // 18.2 in front of the camera.
    zglCullingMapSet(map_named("xMC_VOK07"));
    cam = zt::nml_rig_camera(0, {0, 3, 40, 1});
  }
  // The sphere has its centre in x, y and z and its radius in w.
  int check(ZglVector sphere) { return zglCullingCheck(cam, &sphere); }
  sCamera *cam;
};

TEST_F(Occlusion, BehindTheWallIsHidden) {
  struct Case {
    const char *what;
    ZglVector sphere;
    int hidden;
  };
  // The wall's right edge seen from the eye: x = 6.9 x depth / 18.2.
  const f32 edge_at_30 = 6.9f * 30.0f / 18.2f;
  // At z 10 the depth is 30 and the shadow's edge is at x = 6.9 x 30 / 18.2, about 11.37. A sphere
  // of radius 1 centred on that edge sticks out and must stay visible, while one at x 9 is wholly
  // covered. The sphere at z 20.5 has depth 19.5, but its radius of 1.5 brings its front to 18.0,
  // nearer than the wall at 18.2.
  const Case cases[] = {
      {"straight behind", {0, 3, 10, 1}, 1},
      {"behind, off the axis", {9, 3, 10, 1}, 1},
      {"straddling the right edge's plane", {edge_at_30, 3, 10, 1}, 0},
      {"beside the shadow", {edge_at_30 + 2, 3, 10, 1}, 0},
      {"above the shadow", {0, 40, 10, 1}, 0},
      {"in front of the wall", {0, 3, 30, 1}, 0},
      {"through the wall", {0, 3, 21.8f, 1}, 0},
      {"behind, reaching nearer than the wall", {0, 3, 20.5f, 1.5f}, 0},
      {"far behind", {0, 3, -500, 20}, 1},
  };
  for (const Case &c : cases) EXPECT_EQ(check(c.sphere), c.hidden) << c.what;

  zglCullingIgnore();
  EXPECT_EQ(check({0, 3, 10, 1}), 0) << "switched off";
  zglCullingIgnoreOff();
  // The same sphere is hidden again after the switch is released, so ignoring does not discard the
  // occluders.
  EXPECT_EQ(check({0, 3, 10, 1}), 1);
  EXPECT_EQ(zglCullingCheck(nullptr, &cases[0].sphere), 0);
}

TEST_F(Occlusion, TheNearestCornerRuleOnItsOwn) {
  // Works on a copy, so that changing the nearest depth below leaves the loaded occluder as it
  // was.
  sOccluder o = s_inCulling.slot[1];
  culling::setup_occlusion(&o, cam);
  EXPECT_NEAR(o.nearest, 18.2f, 1e-4);
  EXPECT_GT(o.plane[0].w, 0.0f) << "the eye on the plane's positive side";
  const ZglVector behind = {0, 0, 30, 1};  // view space: depth 30
  EXPECT_EQ(culling::check_occlusion(&o, behind), 1);
  // The sphere at depth 30 with radius 1 has its front at 29. That is behind 18.2 but nearer than
  // 29.5, so this one field decides the answer while the planes stay the same.
  o.nearest = 29.5f;
  EXPECT_EQ(culling::check_occlusion(&o, behind), 0) << "the sphere's front nearer than the nearest corner";
}

TEST_F(Occlusion, SeenFromBehindTheCornersTurnAround) {
  // The camera on the far side looking back (+z): the eye is on the other
  // side of the corners' plane, so the plane and the edges are remade.
  cam = zt::nml_rig_camera(0, {0, 3, 0, 1}, {0, 3.14159265f, 0, 1});
  EXPECT_EQ(check({0, 3, 40, 1}), 1) << "behind the wall from this side";
  EXPECT_EQ(check({0, 3, 15, 1}), 0);
  // From this side the wall is 21.8 away, so at depth 40 its shadow ends at x = 6.9 x 40 / 21.8,
  // about 12.7, and a sphere at 20 is outside it.
  EXPECT_EQ(check({20, 3, 40, 1}), 0);
}

TEST_F(Occlusion, PreparedOncePerCameraTheSameAnswers) {
  const ZglVector probes[] = {{0, 3, 10, 1},  {9, 3, 10, 1},   {11, 3, 10, 1},   {0, 3, 30, 1},
                              {-15, 3, 0, 2}, {-20, 5, -5, 1}, {4, 14, 12, 0.5f}};
  for (int step = 0; step < 6; ++step) {
    // The camera goes from x -6 to 6.5 in steps of 2.5. A result kept from the previous position
    // would then differ from the plain one for a probe near an edge.
    cam->position.x = -6.0f + 2.5f * (f32)step;  // the camera moves between the rounds
    zglCameraMove(cam);
    for (const ZglVector &p : probes) {
      const int cached = zglCullingCheck(cam, &p);
      // The separate test must be prepared for the camera before its first check; the check itself
      // is then repeated with the same probe.
      zglCullingCheckSeparateInit(cam);
      EXPECT_EQ(zglCullingCheckSeparate(cam, &p), cached) << step << " " << p.x;
      // Prepared for each occluder in turn, as the plain test does.
      int plain = 0;
      // Stops at the first occluder that hides the sphere, as one is enough.
      for (int i = 0; i < zglCullingExist() && !plain; ++i) {
        sOccluder o = s_inCulling.slot[i];
        culling::setup_occlusion(&o, cam);
        ZglVector v = {0, 0, 0, p.w};
        const ZglMatrix &m = cam->view_matrix;
        v.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
        v.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
        // Depth is negated, so that points in front of the camera have a positive z, as
        // check_occlusion expects. The radius in w is not transformed.
        v.z = -(p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
        plain = culling::check_occlusion(&o, v);
      }
      EXPECT_EQ(cached, plain) << step << " " << p.x;
    }
  }
  // A changed occluder set is prepared again too.
  const ZglVector p = {0, 3, 10, 1};
  EXPECT_EQ(zglCullingCheck(cam, &p), 1);
  zglCullingMapSet(map_named("xMC_KOU01"));
  // The camera has not moved, so it is the change of map alone that must make the prepared data
  // stale.
  EXPECT_EQ(zglCullingCheck(cam, &p), 0);
}

}  // namespace
