// Trails: started from an effect's trail rows, their handles, growing,
// shrinking and ending, the points they sample, and their drawing as
// faded strips of Hermite segments, untextured or textured, with clipped
// vertices kept from closing triangles.
#include "game1/effect/sdv_alter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/effect/effect_fixture.h"
#include "game1/effect/sef_draw.h"
#include "game1/engine/packet.h"
#include "support/actor_skeleton.h"
#include "support/console_memory.h"
#include "support/gif_told.h"
#include "support/nml_rig.h"
#include "support/vif_chain.h"

namespace {

using namespace zt_effect;

// A trail row: life, uv mode, blend, colour, the two ends, length, shrink,
// texture frames, uv speed and the two selector pairs.
std::vector<u16> row(s16 life, s16 length, s16 shrink, std::vector<u16> textures = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}) {
  std::vector<u16> r = {0, (u16)life, 0, 1, 200, 100, 50, 128, 256, 512, (u16)length, (u16)shrink, 2, 0};
  r.insert(r.end(), textures.begin(), textures.end());
  return r;
}

class Trails : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    zt::nml_rig_camera(0, {0, 0, 20, 1});
    reset_schedulers();
    sdvInitAlters();
    memset(actor, 0, 2 * sizeof actor[0]);
    actor[0].position = {1, 2, 3, 1};
    actor[1].position = {-1, 0, 0, 1};
  }
  void TearDown() override {
    sdvInitAlters();
    memset(actor, 0, 2 * sizeof actor[0]);
  }
  // Starts the trail of `r` as a scheduler of effect 2001 would (its
  // request's weapon `weapon`); its index.
  s32 start(const std::vector<u16> &r, sActor *weapon = nullptr) {
    zt::EffectScriptData d = script_data();
    std::vector<u16> rows = r;
    rows.resize(18);
    const std::vector<u16> end = zt::effect_device_end(18);
    rows.insert(rows.end(), end.begin(), end.end());
    const u16 at = d.add(rows);
    const PlacedScript p = place(d);
    sSdvSeq s;
    memset(&s, 0, sizeof s);
    s.table = (const s16 *)p.table(at);
    s.stride = 18;
    EffectRequest q = request_of(2001);
    q.actor = &actor[0];
    q.target = &actor[1];
    q.weapon = weapon;
    sdvScheduleAlter(&s, &q);
    for (s32 i = 0; i < SDV_ALTERS; ++i)
      if (_sdvAlter[i].inUse) return i;
    return -1;
  }
  // The trail's drawing as the GS reads it.
  zt::GifTold drawn(s32 i) {
    const u32 *from = zglPacketGetCurrent()->pk.pos;
    sdvDrawAlters(_sdvAlter[i].image.category);
    return zt::gif_told(zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos));
  }
  // L points of a straight trail from (0, 0, 0) down the x axis, in front of the camera.
  void lay(s32 i, s32 L) {
    sSdvAlter &t = _sdvAlter[i];
    for (s32 k = 0; k < L; ++k) {
      t.points[0][k] = {0.2f * (f32)k, 0, 0, 1};
      t.points[1][k] = {0.2f * (f32)k, 1, 0, 1};
    }
    t.length = (s16)L;
    t.head = (s16)L;
  }
};

TEST_F(Trails, ARowStartsATrailWithItsFieldsAndAnUntexturedOneIsCategory14) {
  const s32 i = start(row(5, 200, 3));
  ASSERT_GE(i, 0);
  const SdvAlterImage &m = _sdvAlter[i].image;
  EXPECT_EQ(m.life, 5);
  EXPECT_EQ(m.blendMode, 1);
  EXPECT_EQ(m.colour[0], 200);
  EXPECT_EQ(m.colour[3], 128);
  EXPECT_EQ(m.source[0], 256);
  EXPECT_EQ(m.source[1], 512);
  EXPECT_EQ(m.maxLength, 128) << "200 taken as 128";
  EXPECT_EQ(m.shrink, 3);
  EXPECT_EQ(m.textures, 0);
  EXPECT_EQ(m.category, 14);
  EXPECT_EQ(m.request.eftNo, 2001);
}

TEST_F(Trails, ItGrowsToAt128PointsThenShrinksByItsStepAndGoes) {
  const s32 i = start(row(300, 200, 3));
  ASSERT_GE(i, 0);
  sSdvAlter &t = _sdvAlter[i];
  for (int f = 0; f < 150; ++f) sdvExecAlters();
  EXPECT_EQ(t.length, 128);
  EXPECT_EQ(t.wrapped, 1);
  // Sampled ends: the first actor's and the second actor's positions.
  EXPECT_EQ(t.points[0][0].x, 1.0f);
  EXPECT_EQ(t.points[0][0].z, 3.0f);
  EXPECT_EQ(t.points[1][0].x, -1.0f);

  // Ten points with shrink 3: 7, 4 and 1 from the step in which its life runs out, gone in the fourth.
  sdvInitAlters();
  const s32 j = start(row(11, 10, 3));
  ASSERT_GE(j, 0);
  sSdvAlter &u = _sdvAlter[j];
  for (int f = 0; f < 10; ++f) sdvExecAlters();
  EXPECT_EQ(u.length, 10);
  EXPECT_EQ(u.image.life, 1);
  std::vector<s16> lengths;
  for (int f = 0; f < 3; ++f) {
    sdvExecAlters();
    lengths.push_back(u.length);
  }
  EXPECT_EQ(lengths, (std::vector<s16>{7, 4, 1}));
  EXPECT_EQ(u.inUse, 1);
  sdvExecAlters();
  EXPECT_EQ(u.inUse, 0) << "destroyed in the fourth step";
}

TEST_F(Trails, HandlesAndTheSixteenTrails) {
  SdvAlterImage m;
  memset(&m, 0, sizeof m);
  const s32 h = sdvCreateAlter(&m);
  ASSERT_GE(h, 0);
  EXPECT_EQ(h & 0xFFFF, 0);
  sdvKillAlter(h);
  EXPECT_EQ(_sdvAlter[0].inUse, 0);
  const s32 again = sdvCreateAlter(&m);
  ASSERT_EQ(again & 0xFFFF, 0) << "the same record";
  EXPECT_NE(again, h);
  sdvKillAlter(h);
  EXPECT_EQ(_sdvAlter[0].inUse, 1) << "a stale handle does nothing";
  for (int k = 1; k < SDV_ALTERS; ++k) EXPECT_GE(sdvCreateAlter(&m), 0);
  EXPECT_EQ(sdvCreateAlter(&m), -1) << "all sixteen run";
  sdvKillAlter(again);
  EXPECT_EQ(_sdvAlter[0].inUse, 0);
  sdvKillAlter(-1);
  sdvKillAlter(SDV_ALTERS);
}

TEST_F(Trails, LPointsDrawLMinusOneFadedStripsOfTenVertices) {
  const s32 i = start(row(50, 20, 1));
  ASSERT_GE(i, 0);
  lay(i, 1);
  EXPECT_TRUE(drawn(i).prims.empty()) << "one point draws nothing";
  for (s32 L : {2, 6, 12}) {
    lay(i, L);
    const zt::GifTold t = drawn(i);
    EXPECT_EQ(zt::gif_writes(t, 0x42), (std::vector<u64>{0x48})) << "blend 1, additive";
    ASSERT_EQ(t.prims.size(), (size_t)L) << "the register tag and L - 1 strips";
    EXPECT_EQ(t.prims[0].prim, 0x4Cu) << "untextured";
    for (s32 k = 1; k < L; ++k) {
      EXPECT_EQ(t.prims[k].prim, 0x4Cu);
      ASSERT_EQ(t.prims[k].v.size(), 10u) << L << " " << k;
    }
    // Alpha from 128 at the head to 0 at the tail, the colour as the row gives it.
    EXPECT_EQ(t.prims[1].v[0].rgba[3], 128u);
    EXPECT_EQ(t.prims[1].v[0].rgba[0], 200u);
    EXPECT_LE(t.prims[L - 1].v[9].rgba[3], 1u);
    EXPECT_GT(t.prims[L - 1].v[7].rgba[3], t.prims[L - 1].v[9].rgba[3]);
    // End 0 and end 1 alternate; T is 0 and 1.
    EXPECT_EQ(t.prims[1].v[0].t, 0.0f);
    EXPECT_EQ(t.prims[1].v[1].t, 1.0f);
  }
}

TEST_F(Trails, ATexturedTrailSetsItsTextureAndClamp) {
  map_file(14, zt::effect_file({zt::effect_image("tr", 2, 32, 32, 8), zt::effect_palette("tr", 3, 8)}));
  const s32 i = start(row(50, 20, 1, {2, 3, 0xFFFF, 0xFFFF}));
  ASSERT_GE(i, 0);
  const SdvAlterImage &m = _sdvAlter[i].image;
  EXPECT_EQ(m.textures, 1);
  EXPECT_EQ(m.tex0[0], sv_item_tex0(svGetImageListItem(14, 2), svGetImageListItem(14, 3)));
  EXPECT_EQ(m.category, 14) << "the battle file's effect";
  lay(i, 3);
  const zt::GifTold t = drawn(i);
  ASSERT_EQ(t.prims.size(), 3u);
  EXPECT_EQ(t.prims[0].prim, 0x5Cu);
  EXPECT_EQ(zt::gif_writes(t, 0x06), (std::vector<u64>{m.tex0[0]}));
  EXPECT_EQ(zt::gif_writes(t, 0x08).back(), 4u) << "clamp for uv modes other than 3";

  // A pair one of whose items is missing is skipped.
  sdvInitAlters();
  const s32 j = start(row(50, 20, 1, {2, 9, 2, 3}));
  ASSERT_GE(j, 0);
  EXPECT_EQ(_sdvAlter[j].image.textures, 1);
}

TEST_F(Trails, TheTwoVerticesAfterAClippedOneDoNotKick) {
  const s32 i = start(row(50, 20, 1));
  ASSERT_GE(i, 0);
  lay(i, 2);
  _sdvAlter[i].points[1][1] = {0, 1, 40, 1};  // end 1 of the newest point behind the camera
  const u32 *from = zglPacketGetCurrent()->pk.pos;
  sdvDrawAlters(14);
  const std::vector<u32> w = zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos);
  // The strip's tag (NLOOP 10, PRIM 0x4C), then its vertices of ST, RGBAQ, XYZ2.
  size_t strip = 0;
  while (strip + 4 <= w.size() && !((w[strip] & 0x7FFF) == 10 && (((u64)w[strip + 1] << 32 | w[strip]) >> 47 & 0x7FF) == 0x4C))
    strip += 4;
  ASSERT_LE(strip + 4 * 31, w.size()) << "a strip of 10";
  auto fourth = [&](int v) { return w[strip + 4 * (1 + 3 * v + 2) + 3]; };
  EXPECT_EQ(fourth(0), 0u) << "end 0 of the newest point is in view";
  EXPECT_NE(fourth(1), 0u) << "the clipped vertex";
  EXPECT_EQ(fourth(2) & 0x8000, 0x8000u) << "the next two do not kick";
  EXPECT_EQ(fourth(3) & 0x8000, 0x8000u);
}

// Weapon points (codes 0x400 + n): the request's weapon's accessory joints,
// read each frame as the weapon moves; a point its skeleton lacks is the
// fallback height, a request without a weapon the origin.
TEST_F(Trails, WeaponPointEndsFollowTheWeaponsJoints) {
  zt::ActorSkeleton skeleton;
  sActor &weapon = actor[2];
  memset(&weapon, 0, sizeof weapon);
  skeleton.attach(weapon);
  std::vector<u16> r = row(50, 20, 1);
  r[8] = 0x400 + 1;  // joint 2
  r[9] = 0x400 + 6;  // joint 7
  const s32 i = start(r, &weapon);
  ASSERT_GE(i, 0);
  sSdvAlter &t = _sdvAlter[i];
  sdvExecAlters();
  EXPECT_EQ(t.points[0][0].x, 2.0f);
  EXPECT_EQ(t.points[0][0].y, 102.0f);
  EXPECT_EQ(t.points[1][0].z, -7.0f);
  EXPECT_EQ(t.points[1][0].w, 1.0f);
  // The swing moves the joint: the next point is where it went.
  skeleton.matrices[2].m[3][0] = 5.0f;
  sdvExecAlters();
  EXPECT_EQ(t.points[0][1].x, 5.0f);
  EXPECT_EQ(t.points[0][0].x, 2.0f) << "the older point stays";

  // A point the skeleton does not have.
  skeleton.accessories[8 + 1] = -1;
  sdvInitAlters();
  const s32 j = start(r, &weapon);
  ASSERT_GE(j, 0);
  sdvExecAlters();
  EXPECT_EQ(_sdvAlter[j].points[0][0].y, 20.0f) << "the fallback height";
  EXPECT_EQ(_sdvAlter[j].points[1][0].x, 7.0f);
  // No weapon at all.
  sdvInitAlters();
  const s32 k = start(r);
  ASSERT_GE(k, 0);
  sdvExecAlters();
  EXPECT_EQ(_sdvAlter[k].points[0][0].x, 0.0f);
  EXPECT_EQ(_sdvAlter[k].points[0][0].y, 0.0f) << "no weapon: the origin";
  memset(&weapon, 0, sizeof weapon);
}

}  // namespace
