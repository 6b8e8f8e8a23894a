// The spline streams: their spirals and paths, the head's timing on the
// spline, the hit and end frames, and the ribbons and strands they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game1/battle/presentation/mef_internal.h"
#include "mef_rig.h"
#include "support/capture.h"

namespace {

using zt_mef::near3;

// Drives the spiral stream effects through the object pool and checks their control points, hit
// and end frames, and drawn strips. Slot 1 holds the firing body with a hand-set weapon joint, and
// slot 2 holds the target. A test builds parameters from these, creates the effect, finds its
// objects by scanning the pool and reads their state through the stream test view. Timing runs go
// through both object passes, while drawing checks call an object's own callbacks to isolate one
// stream.
class Streams : public zt_mef::MefRig {
 protected:
  void SetUp() override {
    // The base set-up zeroes the whole actor array, so it has to run before the two actors are
    // placed.
    MefRig::SetUp();
    body_ = place(1, {-2, 0, 0, 1}, MEF_PI / 2.0f);  // facing +x
    skeleton_.attach(*body_);
    // Weapon point 2 (joint 3): at (-1, 1, 0.5), rolled 20 degrees about
    // the body's facing.
    ZglMatrix &m = skeleton_.matrices[3];
    MMathRotateMatrixY(&m, nullptr, MEF_PI / 2.0f);
    MMathRotateMatrixZ(&m, &m, 0.34906585f);
    // Row 3 holds the translation. It is written after both turns, so they shape nothing but the
    // axes in rows 0 to 2.
    m.m[3][0] = -1, m.m[3][1] = 1, m.m[3][2] = 0.5f, m.m[3][3] = 1;
    target_ = place(2, {4, 0, 0, 1});
  }
  MEfParams params(s32 type) const {
    MEfParams p;
    // Zeroing leaves the angle at 0, which the SOLB test uses as its unturned path.
    memset(&p, 0, sizeof p);
    p.type = type;
    p.actor = body_;
    p.weapon = body_;
    // Point 2 leads to skeleton matrix 3, the one posed in SetUp, while target point -1 is the
    // actor's root.
    p.srcPoint = 2;
    p.srcOffset = {0, 0, 0, 1};
    p.target = target_;
    p.tgtPoint = -1;
    return p;
  }
  // Returns pointers into the pool in slot order. They go stale once MEfObjInit empties the pool,
  // so callers fetch them again after each creation.
  static std::vector<MEfObj *> live_of(s32 type) {
    std::vector<MEfObj *> v;
    for (MEfObj &o : mefObjBuff)
      if ((o.flags & MEFOBJ_ALIVE) && o.params.type == type) v.push_back(&o);
    return v;
  }
  static MefStreamView view(MEfObj *o) {
    MefStreamView v{};
    // ASSERT cannot be used in a function that returns a value, so a refused view is recorded as a
    // failure and the zeroed view goes back.
    EXPECT_TRUE(mef_stream_for_tests(o, &v));
    return v;
  }
  static void frame() {
    MEfObjExec1st();
    MEfObjExec2nd();
  }
  zt_mef::Skeleton skeleton_;
  sActor *body_ = nullptr, *target_ = nullptr;
};

TEST_F(Streams, SpiralStreamsOneTable) {
  struct Case {
    s32 type;
    s32 streams, steps, hit, last;
  };
  // For DORA, 5 frames a segment put the hit at 3 * 5 = 15, and for GRAVON 3 * 8 = 24. SOLB's 0
  // steps switch the control point check off.
  static const Case cases[] = {{MEF_DORA, 6, 5, 15, 47}, {MEF_GRAVON, 6, 8, 24, 50}, {MEF_SOLB, 1, 0, 23, 52}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    MEfObjInit();
    MEfObjEnabled(1);
    MEfParams p = params(c.type);
    ASSERT_EQ(MEfCreate(&p), 1);
    std::vector<MEfObj *> made = live_of(c.type);
    ASSERT_EQ((s32)made.size(), c.streams);
    std::set<f32> spirals;
    // A set merges equal values, so two streams sharing a first spin angle would make it smaller
    // than the stream count.
    for (MEfObj *o : made) spirals.insert(view(o).spins[0]);
    if (c.streams > 1) {
      EXPECT_EQ((s32)spirals.size(), c.streams) << "each stream has its own spiral";
    }
    std::vector<MefStreamView> start;
    // The views are taken before the first frame, so later heads are compared with the control
    // points as they were at creation.
    for (MEfObj *o : made) start.push_back(view(o));
    std::string hits;
    for (s32 f = 1; f < c.hit; ++f) {
      // Cleared before each frame, so the string lists the exact frames that raised the flag too
      // early.
      _hitFlag = 0;
      frame();
      if (_hitFlag) hits += std::to_string(f) + " ";
      // The head stands on each control point as its segment begins.
      if (c.steps && (f == c.steps + 1 || f == 2 * c.steps + 1)) {
        // Frame 1 starts at point 0, so DORA reaches point 1 on frame 6 and point 2 on frame 11.
        const s32 point = f == c.steps + 1 ? 1 : 2;
        for (size_t i = 0; i < made.size(); ++i) {
          EXPECT_TRUE(near3(view(made[i]).head, start[i].points[point], 1e-3f)) << f;
        }
      }
    }
    EXPECT_EQ(hits, "");
    // Every stream raises the hit itself on the hit frame.
    for (MEfObj *o : made) {
      // The flag is shared by all streams, so it is cleared before each one and the callbacks are
      // run by hand. One stream's hit would otherwise hide another that missed. These three calls
      // stand for frame c.hit, which is why the next loop starts one later.
      _hitFlag = 0;
      o->move(o, &o->params);
      o->packetDraw(o, &o->params);
      o->lifetime(o, &o->params);
      EXPECT_TRUE(_hitFlag) << o - mefObjBuff;
    }
    s32 ended = -1;
    for (s32 f = c.hit + 1; f <= 60 && ended < 0; ++f) {
      frame();
      if (live_of(c.type).empty()) ended = f;
    }
    // The last frame is still alive: DORA lives through 47 and is found gone after frame 48. If it
    // outlived frame 60, ended would stay -1 and fail here.
    EXPECT_EQ(ended, c.last + 1);
  }
}

TEST_F(Streams, GravonNeverStartsASpiralBetween210And330Degrees) {
  zglRandSeedInit();
  s32 low = 0, high = 0;
  for (int call = 0; call < 1000; ++call) {
    // Without emptying the pool, live_of would also return the streams of earlier calls.
    MEfObjInit();
    MEfParams p = params(MEF_GRAVON);
    ASSERT_EQ(MEfCreate(&p), 1);
    for (MEfObj *o : live_of(MEF_GRAVON)) {
      const f32 theta = view(o).spins[0];
      // The bounds are 210 and 330 degrees in radians.
      ASSERT_FALSE(theta >= 3.6651914f && theta <= 5.7595863f) << theta;
      (theta < MEF_PI ? low : high) += 1;
    }
  }
  EXPECT_GT(low, 1000);
  EXPECT_GT(high, 1000) << "both sides of the gap";
}

// The weapon point with its source offset.
ZglVector weapon_point(const zt_mef::Skeleton &s, const ZglVector &offset) {
  ZglVector v;
  // The offset's w of 1 lets the matrix's translation act on it, so a zero offset gives the
  // joint's own position.
  MMathApplyMatrix(&v, &s.matrices[3], &offset);
  return v;
}

TEST_F(Streams, SolbKeepsOnePlaneAndTurnsThirtyDegreesAPointAtNinety) {
  MEfParams p = params(MEF_SOLB);
  p.srcOffset = {0.1f, 0.2f, 0.3f, 1};
  MEfObj *flat = nullptr, *bent = nullptr;
  ASSERT_EQ(MEfCreate(&p), 1);
  flat = live_of(MEF_SOLB)[0];
  // Nothing but the angle differs between the two creations, and the second object takes a later
  // slot, hence index 1 below.
  p.angle = 90;
  ASSERT_EQ(MEfCreate(&p), 1);
  bent = live_of(MEF_SOLB)[1];
  const MefStreamView f = view(flat), b = view(bent);
  const ZglVector P = weapon_point(skeleton_, p.srcOffset);
  EXPECT_TRUE(near3(f.points[0], P)) << "the path leaves the weapon point";
  // Differences get w 0, so the matrices applied to them turn them without moving them.
  auto d = [&](const ZglVector &v) { return ZglVector{v.x - P.x, v.y - P.y, v.z - P.z, 0}; };
  ZglVector d1 = d(f.points[1]), d2 = d(f.points[2]), d3 = d(f.points[3]);
  ZglVector n;
  MMathVectorCrossProduct(&n, &d1, &d2);
  // The normal of the first two differences is at right angles to the third when all lie in one
  // plane. Dividing by both lengths makes this a cosine, so the tolerance does not depend on the
  // path's size.
  EXPECT_NEAR(MMathVectorDotProduct(&n, &d3) / (MMathCalcLength(&n) * MMathCalcLength(&d3)), 0.0f, 1e-4f)
      << "one plane through the weapon point";
  EXPECT_GT(d3.x, 15.0f) << "20 units along the actor's facing";
  EXPECT_GT(std::fabs(n.y) / MMathCalcLength(&n), 0.01f) << "tilted out of the ground plane";
  for (int i = 0; i < 4; ++i) {
    ZglMatrix turn;
    // The 90 degrees are spread over the path as 0, 30, 60 and 90 for points 0 to 3. Point 0 is
    // the pivot itself and stays put.
    MMathRotateMatrixY(&turn, nullptr, (f32)i * MEF_PI / 6.0f);
    ZglVector want = d(f.points[i]);
    MMathApplyMatrix(&want, &turn, &want);
    EXPECT_TRUE(near3(d(b.points[i]), want, 1e-3f)) << i;
  }
}

TEST_F(Streams, TheRibbonsAndStrandsTheyDraw) {
  MEfParams p = params(MEF_DORA);
  ASSERT_EQ(MEfCreate(&p), 1);
  MEfObj *o = live_of(MEF_DORA)[0];
  // Six steps without drawing fill six history entries, so the later draw is the one thing in the
  // packet.
  for (int f = 0; f < 6; ++f) o->move(o, &o->params), o->lifetime(o, &o->params);
  const zt::GifTold t = zt::gif_told(sent([o] { o->packetDraw(o, &o->params); }));
  ASSERT_EQ(t.prims.size(), 4u) << "two axes, two sides";
  for (const zt::GifPrim &g : t.prims) {
    EXPECT_EQ(g.prim, MEF_PRIM_RIBBON);
    ASSERT_EQ(g.v.size(), 12u) << "six live entries, two vertices each";
    EXPECT_EQ(g.v[0].rgba[3], 0u) << "closed at the head";
    EXPECT_EQ(g.v[0].x, g.v[1].x);
    // Vertices 2 and 3 are the two sides of the second entry: both have full alpha, but red falls
    // from 96 to 0 across the ribbon.
    EXPECT_EQ(g.v[2].rgba[0], 96u);
    EXPECT_EQ(g.v[2].rgba[3], 255u);
    EXPECT_EQ(g.v[3].rgba[0], 0u);
    EXPECT_EQ(g.v[3].rgba[3], 255u);
  }
  // SOLB: two ribbons, six helix strands and two of glow.
  MEfParams s = params(MEF_SOLB);
  ASSERT_EQ(MEfCreate(&s), 1);
  MEfObj *solb = live_of(MEF_SOLB)[0];
  for (int f = 0; f < 10; ++f) solb->move(solb, &solb->params), solb->lifetime(solb, &solb->params);
  const zt::GifTold u = zt::gif_told(sent([solb] { solb->packetDraw(solb, &solb->params); }));
  ASSERT_EQ(u.prims.size(), 10u);
  for (size_t i = 0; i < u.prims.size(); ++i) {
    EXPECT_EQ(u.prims[i].prim, i < 2 ? MEF_PRIM_RIBBON : MEF_PRIM_LINES);
    EXPECT_EQ(u.prims[i].v.size(), i < 2 ? 20u : 10u);
  }
  EXPECT_EQ(u.prims[0].v[0].rgba[3], 157u) << "the newest entry, made at counter 9: 256 - 99";
  // Entries run from newest to oldest with two vertices each, so vertex 18 opens the tenth entry.
  // Its 256 - 0 does not fit a byte and is held at 255.
  EXPECT_EQ(u.prims[0].v[18].rgba[3], 255u) << "the first, made at 0, as bright as 8 bits hold";
  EXPECT_EQ(u.prims[0].v[0].x, u.prims[0].v[1].x) << "a point at the head";
}

}  // namespace
