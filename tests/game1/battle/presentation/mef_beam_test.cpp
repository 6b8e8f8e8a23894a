// Beams, bolts and falling spirals: the beams' fan and fade, the wavy
// stream's tips, the spirals' independent angles and colour budget, the
// bolt's burst and its drained tails, and the hit and end frames.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game1/battle/presentation/mef_internal.h"
#include "mef_rig.h"

namespace {

using zt_mef::near3;

class Beams : public zt_mef::MefRig {
 protected:
  void SetUp() override {
    MefRig::SetUp();
    weapon_ = place(1, {0, 0, 0, 1}, MEF_PI);  // facing -z, away from the camera
    target_ = place(2, {0, 0, -6, 1});
  }
  // One set of parameters serves all the types here. The actor and the weapon are the same, and
  // both ends use point -2.
  MEfParams params(s32 type) const {
    MEfParams p;
    memset(&p, 0, sizeof p);
    // The structure is zeroed first, so fields that a type reads but the test does not set are
    // zero and not whatever was on the stack.
    p.type = type;
    p.actor = p.weapon = weapon_;
    p.srcPoint = -2;
    p.srcOffset = {0, 0, 0, 1};
    p.target = target_;
    p.tgtPoint = -2;
    p.centre = {1, 0, -5, 1};
    return p;
  }
  // The list follows pool order, and objects already destroyed are left out, so an empty list
  // means the effect is over.
  static std::vector<MEfObj *> live_of(s32 type) {
    std::vector<MEfObj *> v;
    for (MEfObj &o : mefObjBuff)
      if ((o.flags & MEFOBJ_ALIVE) && o.params.type == type) v.push_back(&o);
    return v;
  }
  // Advances one object by a frame without drawing it. It calls the callbacks directly, so the
  // object must still be alive: destroying it clears them.
  static void step(MEfObj *o) {
    o->move(o, &o->params);
    o->lifetime(o, &o->params);
  }
  // Captures the packet-draw alone. Calling it between move and lifetime shows the frame that the
  // move has just prepared.
  static zt::GifTold drawn(MEfObj *o) { return zt::gif_told(sent([o] { o->packetDraw(o, &o->params); })); }
  // Uses the same camera and matrix the effects draw with, so its results can be compared with
  // packet positions once both are cut to 16 bits.
  static MIVector screen(const ZglVector &v) {
    MIVector s;
    MMathRotTransPersClip(&s, mefCamParams.camera, &mefCamParams.worldToScreen, &v);
    return s;
  }
  sActor *weapon_ = nullptr, *target_ = nullptr;
};

TEST_F(Beams, HitAndEndFrames) {
  struct Case {
    s32 type, objects, hit, last;
  };
  static const Case cases[] = {
      {MEF_EAD00, 1, 70, 69}, {MEF_ECM01, 1, 60, 89}, {MEF_ECM02, 4, 35, 54}, {MEF_BP00, 2, 33, 44}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    MEfObjInit();
    MEfObjEnabled(1);
    MEfParams p = params(c.type);
    ASSERT_EQ(MEfCreate(&p), 1);
    ASSERT_EQ((s32)live_of(c.type).size(), c.objects);
    std::string hits;
    s32 ended = -1;
    // The limit lies beyond the longest effect, which is gone after frame 90. An effect that never
    // ended would leave ended at -1 and fail.
    for (s32 f = 1; f <= 95 && ended < 0; ++f) {
      // Cleared before each frame, so the string lists the frames that raised the flag. A
      // repeated, missing or misplaced hit all fail the one comparison.
      _hitFlag = 0;
      MEfObjExec1st();
      MEfObjExec2nd();
      if (_hitFlag) hits += std::to_string(f) + " ";
      if (live_of(c.type).empty()) ended = f;
    }
    EXPECT_EQ(hits, std::to_string(c.hit) + " ");
    // Frames here count from 1 and last counts from 0. EAD00 with last 69 is gone after frame 70,
    // the same frame its hit falls on.
    EXPECT_EQ(ended, std::max(c.hit, c.last + 1));
  }
}

// EAD00's beams: sample i of beam k is strip 4k + b's loop i; its first
// vertex lies on the beam's axis.
TEST_F(Beams, EAD00OpensItsFanOverEightFramesAndClosesAndFadesAtTheEnd) {
  MEfParams p = params(MEF_EAD00);
  ASSERT_EQ(MEfCreate(&p), 1);
  MEfObj *o = live_of(MEF_EAD00)[0];
  ZglMatrix w;
  MEfGetActorMatrix(&w, weapon_, -2);
  // The count c matches the effect's own: the move comes first, the drawing is looked at, and the
  // lifetime callback closes the frame.
  for (s32 c = 0; c <= 69; ++c) {
    o->move(o, &o->params);
    if (c == 0 || c == 4 || c == 8 || c == 30 || c >= 62) {
      SCOPED_TRACE(c);
      const zt::GifTold t = drawn(o);
      ASSERT_EQ(t.prims.size(), 12u) << "three beams of four strips";
      // How far the fan is open: 0 at c = 0, a half at 4, full from 8 to 61, then 7/8 at 62 down
      // to 0 at 69.
      const f32 s = c <= 7 ? c * 0.125f : c <= 61 ? 1.0f : (69 - c) * 0.125f;
      for (s32 k = 0; k < 3; ++k) {
        const zt::GifPrim &g = t.prims[4 * k];
        ASSERT_EQ(g.v.size(), 102u) << "51 samples, two vertices each";
        // The far end in the weapon's space, 28 units ahead, with the beams at x -9, 0 and 9 when
        // fully open. At c = 4 they stand at -4.5, 0 and 4.5. Vertex 100 is the first of sample
        // 50, the last one.
        ZglVector far = {s * (-9.0f + 9.0f * k), 0, 28, 1};
        MMathApplyMatrix(&far, &w, &far);
        const MIVector want = screen(far);
        EXPECT_NEAR((s32)g.v[100].x, want.x & 0xFFFF, 2) << k;
        EXPECT_NEAR((s32)g.v[100].y, want.y & 0xFFFF, 2) << k;
        // Sample 1: its alphas, faded over the last eight frames.
        s32 a1 = 252, a2 = 79;
        // Whole-number division, so it rounds down. At c = 62 the factor is 8/8 and nothing is
        // lost yet; at 69, 252 becomes 31 and 79 becomes 9.
        if (c > 61) a1 = a1 * (70 - c) / 8, a2 = a2 * (70 - c) / 8;
        EXPECT_EQ(g.v[2].rgba[3], (u32)a1);
        EXPECT_EQ(g.v[3].rgba[3], (u32)a2);
        EXPECT_EQ(g.v[0].rgba[3], 0u) << "closed at both ends";
        EXPECT_EQ(g.v[101].rgba[3], 0u);
      }
      if (c == 0 || c == 69) {
        // With the fan shut, the first and the third beam end on the same spot.
        EXPECT_EQ(t.prims[0].v[100].x, t.prims[8].v[100].x) << "coincident";
      } else {
        EXPECT_NE(t.prims[0].v[100].x, t.prims[8].v[100].x);
      }
    }
    o->lifetime(o, &o->params);
  }
}

TEST_F(Beams, ECM01sTipsArePoints) {
  MEfParams p = params(MEF_ECM01);
  ASSERT_EQ(MEfCreate(&p), 1);
  MEfObj *o = live_of(MEF_ECM01)[0];
  // One frame goes by before the loop, so on pass f the trail has f + 1 entries, and each gives
  // two vertices to each strip.
  step(o);
  for (s32 f = 1; f <= 5; ++f) {
    o->move(o, &o->params);
    const zt::GifTold t = drawn(o);
    o->lifetime(o, &o->params);
    ASSERT_EQ(t.prims.size(), 2u);
    for (const zt::GifPrim &g : t.prims) {
      ASSERT_EQ(g.v.size(), 2u * (size_t)(f + 1));
      // The oldest entry is the first one emitted: no width.
      const size_t last = g.v.size() - 2;
      EXPECT_EQ(g.v[last].x, g.v[last + 1].x);
      EXPECT_EQ(g.v[last].y, g.v[last + 1].y);
      EXPECT_NE(g.v[0].y, g.v[1].y) << "the newest entry spans to its edge";
      EXPECT_EQ(g.v[1].rgba[3], 0u) << "a transparent edge";
      EXPECT_EQ(g.v[0].rgba[3], 255u);
      EXPECT_EQ(g.v[0].rgba[1], 48u);
    }
  }
}

TEST_F(Beams, ECM02sSpiralsHaveTheirOwnAnglesAndAColourBudget) {
  // The angles and colours differ from one creation to the next, so one lucky draw proves little.
  // All fifty rounds check both, and the drawing is looked at in the first round alone.
  for (int call = 0; call < 50; ++call) {
    MEfObjInit();
    MEfParams p = params(MEF_ECM02);
    ASSERT_EQ(MEfCreate(&p), 1);
    const std::vector<MEfObj *> made = live_of(MEF_ECM02);
    ASSERT_EQ(made.size(), 4u);
    std::set<f32> angles;
    for (MEfObj *o : made) {
      u8 rgb[3];
      f32 a;
      ASSERT_TRUE(mef_spiral_for_tests(o, rgb, &a));
      angles.insert(a);
      EXPECT_LE(rgb[0] + rgb[1] + rgb[2], 128);
      if (call == 0) {
        for (int f = 0; f < 12; ++f) step(o);
        const zt::GifTold t = drawn(o);
        ASSERT_EQ(t.prims.size(), 2u);
        for (const zt::GifPrim &g : t.prims) {
          EXPECT_EQ(g.v[0].rgba[0], rgb[0]);
          EXPECT_EQ(g.v[0].rgba[2], rgb[2]);
          EXPECT_EQ(g.v[0].rgba[3], 255u);
          EXPECT_EQ(g.v[1].rgba[3], 32u);
        }
      }
    }
    // The set drops equal values, so four entries mean that no two spirals share an angle.
    EXPECT_EQ(angles.size(), 4u) << "independent start angles";
  }
}

TEST_F(Beams, BP00sObjectsBurstIndependentlyAndTheirTailsDrain) {
  MEfParams p = params(MEF_BP00);
  ASSERT_EQ(MEfCreate(&p), 1);
  const std::vector<MEfObj *> made = live_of(MEF_BP00);
  ASSERT_EQ(made.size(), 2u);
  MefBoltView v[2];
  // Counts 0 to 23 are the flight. The step after this loop, at count 24, is the one that bursts.
  for (s32 c = 0; c < 24; ++c)
    for (MEfObj *o : made) step(o);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(mef_bolt_for_tests(made[i], &v[i]));
    EXPECT_EQ(v[i].live[1], 0) << "not yet burst";
  }
  EXPECT_TRUE(near3(v[0].head[0], v[1].head[0])) << "both bolts flew the same way";
  for (MEfObj *o : made) step(o);  // the burst
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(mef_bolt_for_tests(made[i], &v[i]));
  // The two objects flew alike, yet after the burst each has five velocities of its own, none
  // equal to its partner's.
  for (int j = 0; j < 5; ++j) EXPECT_FALSE(near3(v[0].velocity[j], v[1].velocity[j])) << j;
  for (int j = 0; j < 5; ++j) EXPECT_EQ(v[0].live[j], 1) << j;
  // Particle j moves from the frame after the burst plus j; the last new
  // entries come at n = 15, and draw on until the end.
  for (s32 c = 25; c <= 44; ++c) {
    MEfObj *o = made[0];
    o->move(o, &o->params);
    ASSERT_TRUE(mef_bolt_for_tests(o, &v[0]));
    if (c == 44) {
      const zt::GifTold t = drawn(o);
      ASSERT_EQ(t.prims.size(), 5u);
      for (const zt::GifPrim &g : t.prims) {
        EXPECT_EQ(g.prim, MEF_PRIM_LINES);
        // Two vertices make one line, so each of the five tails still has at least a single
        // segment on the last frame.
        EXPECT_GE(g.v.size(), 2u) << "the tail made at n = 15 still draws";
      }
    }
    o->lifetime(o, &o->params);
  }
  EXPECT_FALSE(made[0]->flags & MEFOBJ_ALIVE);
}

}  // namespace
