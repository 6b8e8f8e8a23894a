// The missile, smoke and model kinds: the salvo's missiles that fly only
// above the floor yet always trail and fade, the arcing missile whose model
// stops at frame 29 while its smoke stays until release, and the tube's
// sixteen line strands; a missing actor C makes no object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mse_kind_rig.h"
#include "support/capture.h"

namespace {

using mse_rig::entry;
using mse_rig::near3;
using mse_rig::pos_of;

// Fires effects through the fire table, runs whole four-pass frames and compares what each frame
// sends and submits with figures worked out from the frame number. fire() hands back the new
// object, and a view taken from it exposes its missiles, trail or smoke rows. Each frame_told()
// call also moves the effect on by one frame, so starting values must be saved before the first
// call. The end of an effect shows as live() falling to zero.
class Missiles : public mse_rig::KindRig {};

TEST_F(Missiles, SalvoMissilesAtOrBelowTheFloorNeverMoveButTrailAndFade) {
  struct Case {
    s32 point;
    bool flies;
  } cases[] = {{MSE_POINT_ORIGIN, false}, {MSE_POINT_RAISED, true}};
  for (const Case &c : cases) {
    // A fresh pool and the same seed for both cases leave the launch point and the offset as their
    // only differences.
    MSeObjInit();
    MMathRandomSeed(4357);
    ZorvActor *a = actor(0, 0.5f, 0, 1, 0.3f);
    MSeFireEntry e = entry(11, a);
    e.pointA = c.point;
    if (c.flies) e.offset[1] = 10.0f;  // high enough not to come down within its frames
    MSeObj *o = fire(e);
    ASSERT_NE(o, nullptr);
    MseSalvoView v;
    ASSERT_TRUE(mse_salvo_for_tests(o, &v));
    ZglVector start[5];
    for (int m = 0; m < 5; ++m) start[m] = pos_of(*v.missile[m]);
    f32 fade = 1.0f;
    for (s32 f = 0; f <= 67; ++f) {
      ASSERT_EQ(live(), 1) << "frame " << f;
      size_t models = 0;
      const zt::GifTold t = frame_told(&models);
      // The fade starts at frame 61 with 0.8 and stands at 0.8 to the sixth, about 0.26, on frame
      // 66. Frame 67 is still run, but the loop leaves before asking for the view, because the
      // object is released in that frame.
      if (f > 60) fade *= 0.8f;
      if (f == 67) break;
      ASSERT_TRUE(mse_salvo_for_tests(o, &v));
      EXPECT_FLOAT_EQ(v.transparency, fade) << f;
      EXPECT_EQ(models, 5u);
      ASSERT_EQ(t.prims.size(), 5u) << "one trail strip a missile";
      EXPECT_EQ(t.prims[0].prim, MEF_PRIM_RIBBON);
      ASSERT_EQ(t.prims[0].nloop, 7u);
      // Each alpha is 0.65 of the one before, cut to a whole number: 160, 104, 67, 43 and so on.
      // The same values are expected during frames 61 to 66, so the missile's fade must not reach
      // the trail.
      const u32 alphas[7] = {160, 104, 67, 43, 27, 17, 11};
      for (int k = 0; k < 7; ++k) EXPECT_EQ(t.prims[0].v[2 * k].rgba[3], alphas[k]) << k;
      for (int m = 0; m < 5; ++m) {
        // The newest trail pair sits beside where the missile was in pass 0.
        const ZglVector l = v.edge[m][0][0], r = v.edge[m][1][0];
        EXPECT_NEAR(std::hypot(l.x - r.x, l.y - r.y, l.z - r.z), 0.036f, 1e-4) << f;
        const ZglVector now = pos_of(*v.missile[m]);
        if (!c.flies) EXPECT_TRUE(near3(now, start[m], 0)) << "frame " << f << " missile " << m;
        else EXPECT_NEAR(MMathCalcDist(&now, &start[m]), 0.8f * (f32)(f + 1), 1e-3) << f;
      }
    }
    EXPECT_EQ(live(), 0) << "released after frame 67";
  }
}

TEST_F(Missiles, TheArcingMissileDrawsNoModelFromFrame29WhileItsSmokeDrawsUntilRelease) {
  ZorvActor *a = actor(0, 0, 0, 0, 0), *c = actor(1, 0, 0, 3, 0);
  MSeObj *o = fire(entry(5, a, c));
  ASSERT_NE(o, nullptr);
  MseArcView v;
  ASSERT_TRUE(mse_arc_for_tests(o, &v));
  EXPECT_TRUE(near3(v.samples[0], {0, 0, 0, 1})) << "the arc starts at actor A";
  EXPECT_NEAR(v.samples[28].z, 3.0f, 1e-3) << "and ends at actor C moved sideways";
  s32 lastSmoke = -1;
  // The bound of 40 ends the loop even if the object is never released. The view is taken once, so
  // its rows must refer to the object's current state for the counts below to change.
  for (s32 f = 0; f < 40 && live(); ++f) {
    size_t models = 0;
    const zt::GifTold t = frame_told(&models);
    EXPECT_EQ(models, f <= 28 ? 1u : 0u) << "frame " << f;
    s32 rows = 0;
    for (s32 r = 0; r < 9; ++r) rows += v.rows[r] != 0;
    EXPECT_EQ(t.prims.size(), (size_t)(rows * 5)) << "every puff of the rows in use, frame " << f;
    // One row is added a frame up to nine, and from frame 29 one is lost a frame: 8 rows (40
    // puffs) at frame 29, 1 row at frame 36, none at 37.
    EXPECT_EQ(rows, f <= 28 ? std::min(f + 1, 9) : std::max(0, 9 - (f - 28))) << f;
    for (const zt::GifPrim &p : t.prims) EXPECT_EQ(p.prim, MEF_PRIM_SPRITE);
    if (!t.prims.empty()) lastSmoke = f;
    if (f < 37) EXPECT_EQ(live(), 1) << f;
  }
  EXPECT_EQ(lastSmoke, 36);
  EXPECT_EQ(live(), 0) << "released after frame 37";
  EXPECT_EQ(submitted.front(), "tepodon.pxy");
}

TEST_F(Missiles, SmokeWithoutItsTextureDrawsUntexturedAndTellsAtMostOnce) {
  haveImages = false;
  MSeObj *o = fire(entry(5, actor(0, 0, 0, 0, 0), actor(1, 0, 0, 3, 0)));
  ASSERT_NE(o, nullptr);
  zt::StdoutCapture out;
  zt::GifTold t;
  for (int f = 0; f < 3; ++f) t = frame_told();
  const std::string said = out.take();
  EXPECT_EQ(submitted.size(), 0u);
  // Three frames have put three rows of five puffs in use, and t holds the last of them.
  ASSERT_EQ(t.prims.size(), 15u);
  EXPECT_EQ(t.prims[0].prim, MEF_PRIM_QUAD_FLAT);
  EXPECT_TRUE(zt::gif_writes(t, GS_REG_TEX0_1).empty());
  EXPECT_LE(zt::occurrences(said, "\"kemuri01_.bmp\""), 1u) << said;
}

TEST_F(Missiles, KindsThatNeedActorCMakeNoObjectWithoutIt) {
  ZorvActor *a = actor(0, 0, 0, 0, 0);
  for (s32 kind : {2, 3, 4, 5, 6, 7}) {
    MSeObjInit();
    zt::StdoutCapture out;
    MSeObj *o = fire(entry(kind, a, nullptr));
    const std::string said = out.take();
    EXPECT_EQ(o, nullptr) << kind;
    EXPECT_NE(said.find("no actor C"), std::string::npos) << kind;
    // fire() passes over an object whose release was already asked, so a null result does not
    // prove the pool empty. The count is taken after a frame has had the chance to release it.
    frame();
    EXPECT_EQ(live(), 0) << kind;
  }
}

TEST_F(Missiles, TheTubeDrawsSixteenStrandsOfItsLitSamplesAndEndsAfterFrame54) {
  MSeObj *o = fire(entry(6, actor(0, 0, 0, 0, 0), actor(1, 0.5f, 0, 3, 0)));
  ASSERT_NE(o, nullptr);
  for (s32 f = 0; f <= 54; ++f) {
    const zt::GifTold t = frame_told();
    // The front lights one more of 25 samples a frame and the back starts to put them out at frame
    // 30: 1 lit at frame 0, 25 at frame 29, 24 at frame 30, 1 at frame 53 and none at 54.
    const s32 lit = std::min(f + 1, 25) - std::max(0, f - 29);
    if (lit <= 0) {
      EXPECT_TRUE(t.prims.empty()) << f;
      continue;
    }
    ASSERT_EQ(t.prims.size(), 16u) << f;
    for (const zt::GifPrim &p : t.prims) {
      EXPECT_EQ(p.prim, MEF_PRIM_LINES);
      EXPECT_EQ(p.nloop, (u32)lit) << f;
      EXPECT_EQ(p.v[0].rgba[0], 64u);
    }
    if (f == 0) {
      // The head alone, at radius 0: every strand sits on the curve's start.
      for (const zt::GifPrim &p : t.prims) EXPECT_EQ(p.v[0].x, t.prims[0].v[0].x);
    }
  }
  EXPECT_EQ(live(), 0);
}

}  // namespace
