// The smoke-trail missiles: their paths, the hit and end frames, the
// projectile model while it flies, and the smoke puffs each packet-draw
// sends (skipping only the puffs that leave the screen).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game1/battle/presentation/mef_internal.h"
#include "game1/nml/nml_internal.h"
#include "game1/effect/effect_fixture.h"
#include "mef_rig.h"
#include "support/capture.h"
#include "support/lex_model.h"

namespace {

using zt_mef::near3;

constexpr u32 MODEL_AT = 0x00480000;
// The two texture words need only differ from each other, so that a packet shows which of them a
// puff was given.
constexpr u64 TEX_A = 0x1111, TEX_B = 0x2222;

class Missiles : public zt_mef::MefRig {
 protected:
  void SetUp() override {
    MefRig::SetUp();
    weapon_ = place(1, {-3, 0, 0, 1});
    target_ = place(2, {3, 0, -2, 1});
    model_ = (void *)(uintptr_t)zt::write_lex(MODEL_AT, zt::rigid_model(1)).model;
  }
  // Both ends use point -1. The tests that need another point, tilt or target change their copy
  // before creating the effect.
  MEfParams params(s32 type) const {
    MEfParams p;
    memset(&p, 0, sizeof p);
    p.type = type;
    p.weapon = weapon_;
    p.srcPoint = -1;
    p.srcOffset = {0, 0, 0, 1};
    p.target = target_;
    p.tgtPoint = -1;
    p.model = model_;
    p.tex0[0] = TEX_A, p.tex0[1] = TEX_B;
    return p;
  }
  // Makes one effect; its first object.
  static MEfObj *make(MEfParams p) {
    // Counting before and after makes sure that a missile takes exactly one object. The loop below
    // returns the first live one of the type, so an older missile of the same type would be found
    // in place of the new one.
    const s32 before = alive();
    EXPECT_EQ(MEfCreate(&p), 1);
    EXPECT_EQ(alive(), before + 1);
    for (MEfObj &o : mefObjBuff)
      if ((o.flags & MEFOBJ_ALIVE) && o.params.type == p.type) return &o;
    return nullptr;
  }
  // A whole frame in the order the effects need: move and model-draw in the first pass, then
  // packet-draw and lifetime in the second.
  static void frame() {
    MEfObjExec1st();
    MEfObjExec2nd();
  }
  static MefMissileView view(MEfObj *o) {
    MefMissileView v{};
    EXPECT_TRUE(mef_missile_for_tests(o, &v));
    return v;
  }
  sActor *weapon_ = nullptr, *target_ = nullptr;
  void *model_ = nullptr;
};

TEST_F(Missiles, HitAndEndFramesAndTheModelWhileItFlies) {
  struct Case {
    s32 type;
    s32 hit, last, flies;
  };
  // In all five rows the model flies up to and including the hit frame, and the smoke lasts nine
  // frames longer. MSP00 hits on 18 and is drawn up to 27.
  static const Case cases[] = {
      {MEF_MSP00, 18, 27, 18}, {MEF_AMP02, 30, 39, 30}, {MEF_MSP02, 20, 29, 20},
      {MEF_SMP01, 15, 24, 15}, {MEF_VELBW02, 25, 34, 25},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    MEfObjInit();
    MEfObjEnabled(1);
    MEfObj *o = make(params(c.type));
    ASSERT_NE(o, nullptr);
    std::string hits, drawn;
    s32 ended = -1;
    for (s32 f = 1; f <= 45 && ended < 0; ++f) {
      _hitFlag = 0;
      // Read before the frame, so any growth afterwards means that the object's model-draw queued
      // a model.
      const s32 models = nml::s_nModel;
      frame();
      if (_hitFlag) hits += std::to_string(f) + " ";
      if (nml::s_nModel > models) drawn += std::to_string(f) + " ";
      if (!(o->flags & MEFOBJ_ALIVE)) ended = f;
      // The test draws nothing from the model list, so the list is emptied before it grows too
      // long. The counts have been compared by now and are read afresh on the next frame.
      if (nml::s_nModel > 400) nmlModelFlushClear();
    }
    EXPECT_EQ(hits, std::to_string(c.hit) + " ");
    EXPECT_EQ(ended, c.last + 1) << "drawn on its last frame, gone after it";
    std::string want;
    for (s32 f = 1; f <= c.flies; ++f) want += std::to_string(f) + " ";
    EXPECT_EQ(drawn, want) << "the model while the projectile flies";
  }
}

TEST_F(Missiles, MSP00FliesStraightOntoTheAimAndStandsThereOnTheHitFrame) {
  MEfObj *o = make(params(MEF_MSP00));
  const MefMissileView v0 = view(o);
  EXPECT_TRUE(near3(v0.start, weapon_->position)) << "the weapon point";
  // The target stands at x 3 and z -2. The aim lies one unit from it on the ground, so a hit does
  // not land on the actor's own position.
  EXPECT_NEAR(std::hypot(v0.aim.x - 3, v0.aim.z + 2), 1.0f, 1e-4f) << "on the circle about the target";
  EXPECT_FLOAT_EQ(v0.aim.y, 0.0f);
  for (s32 f = 1; f <= 18; ++f) {
    _hitFlag = 0;
    frame();
    const MefMissileView v = view(o);
    ZglVector want;
    // The first frame already moves the missile by 1/18 of the way, so frame 18 is exactly on the
    // aim.
    MMathVectorInterpolation(&want, &v0.start, &v0.aim, (f32)f / 18.0f);
    ASSERT_TRUE(near3(v.current, want, 1e-3f)) << f;
  }
  // The flag was cleared at the top of the last pass, so it can only have been raised by frame 18.
  EXPECT_TRUE(_hitFlag) << "the hit on the frame it lands";
  EXPECT_TRUE(near3(view(o).current, v0.aim, 1e-3f));
  frame();
  EXPECT_TRUE(near3(view(o).current, v0.aim, 1e-3f)) << "it stays while the smoke drains";
}

TEST_F(Missiles, MSP00WithoutATargetAimsAboutTheOrigin) {
  MEfParams p = params(MEF_MSP00);
  p.target = nullptr;
  // Capture starts before the missile is made, since the complaint about the missing actor comes
  // during creation. The effect is created all the same.
  zt::StdoutCapture out;
  MEfObj *o = make(p);
  EXPECT_NE(out.take().find("MEfGetActorMatrix: actor is NULL"), std::string::npos);
  const MefMissileView v = view(o);
  EXPECT_NEAR(std::hypot(v.aim.x, v.aim.z), 1.0f, 1e-4f);
  EXPECT_EQ(v.aim.y, 0.0f);
}

// The puffs a packet-draw sends are exactly the live ones whose quads lie
// on screen, in order, each after its texture word.
TEST_F(Missiles, PuffsOffScreenAreSkippedAndTheirNeighboursDrawn) {
  target_->position = {200, 0, 0, 1};  // far past the right edge of the clip volume
  MEfObj *o = make(params(MEF_MSP00));
  for (int f = 0; f < 9; ++f) frame();
  MefPuffView puffs[30];
  // The buffer has room for 30 puffs, ten steps of three. After nine frames one step is still to
  // come.
  const s32 n = mef_puffs_for_tests(o, puffs, 30);
  ASSERT_EQ(n, 27) << "nine steps of three";
  std::vector<std::vector<MIVector>> want;
  std::vector<u64> wantTex;
  std::vector<u32> wantAlpha;
  // Indexed by a puff's step: a new puff starts at 32, rises to 40, and fades from the sixth entry
  // down to 8.
  static const u32 ALPHA_BY_AGE[10] = {32, 40, 40, 40, 40, 36, 32, 24, 16, 8};
  for (s32 i = 0; i < n; ++i) {
    MIVector c[4];
    // A result other than zero means the quad leaves the screen, so no drawing is expected for it.
    // The index i still counts it, and the texture of later puffs does not shift.
    if (MEfMake4Vertex2(c, &puffs[i].at, puffs[i].half, puffs[i].angle)) continue;
    want.push_back({c[0], c[1], c[2], c[3]});
    // The pictures alternate within a step and from one step to the next: step 0 gives A, B, A and
    // step 1 gives B, A, B.
    wantTex.push_back(((puffs[i].step ^ (i % 3)) & 1) ? TEX_B : TEX_A);
    wantAlpha.push_back(ALPHA_BY_AGE[puffs[i].step]);
  }
  // Together with the next check this makes sure that some puffs are drawn and some are skipped;
  // otherwise the comparison would not try the skipping at all.
  ASSERT_GT(want.size(), 3u);
  ASSERT_LT(want.size(), 24u) << "some puffs are off screen";
  const zt::GifTold t = zt::gif_told(sent([o] { o->packetDraw(o, &o->params); }));
  ASSERT_EQ(t.prims.size(), want.size());
  EXPECT_EQ(zt::gif_writes(t, GS_REG_TEX0_1), wantTex);
  for (size_t q = 0; q < want.size(); ++q)
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(t.prims[q].v[k].x, (u32)want[q][k].x & 0xFFFF) << q;
      EXPECT_EQ(t.prims[q].v[k].y, (u32)want[q][k].y & 0xFFFF) << q;
      EXPECT_EQ(t.prims[q].v[k].rgba[0], 128u);
      EXPECT_EQ(t.prims[q].v[k].rgba[3], wantAlpha[q]) << "alpha by the step's age";
    }
}

TEST_F(Missiles, SMP01HopsOutForFiveFramesThenReachesTheAimAtFourteen) {
  MEfObj *o = make(params(MEF_SMP01));
  // The effect changes its own move callback when the hop is over, so the callback it was created
  // with marks the first phase.
  const MEfObjFunc launch = o->move;
  const MefMissileView v0 = view(o);
  EXPECT_NEAR(std::hypot(v0.aim.x - 3, v0.aim.z + 2), 1.0f, 1e-4f) << "about the target's root";
  for (s32 f = 1; f <= 15; ++f) {
    // Taken before the frame runs, because this is the count that the frame's move works with.
    const s32 counter = view(o).counter;
    frame();
    // The callback is still the first one after frame 4 and has been replaced by the end of frame
    // 5.
    EXPECT_EQ(o->move == launch, f <= 4) << f;
    const MefMissileView v = view(o);
    if (f <= 5) {
      EXPECT_LT(MMathCalcDist(&v.current, &v0.start), 0.5f) << "a small hop: " << f;
    }
    // Checked in both directions: the missile is on the aim from count 14 onwards and not on any
    // count before it.
    EXPECT_EQ(near3(v.current, v0.aim, 1e-3f), counter >= 14) << f;
  }
}

TEST_F(Missiles, VELBW02SwingsAHalfCircleFromTheWeaponPoint) {
  for (s16 tilt : {0, 90}) {
    MEfParams p = params(MEF_VELBW02);
    p.angle = tilt;
    p.tgtPoint = -2;
    MEfObj *o = make(p);
    const MefMissileView v0 = view(o);
    // Point -2 lies 1.5 above the actor's root, and this type aims at it directly, with no circle
    // around the target.
    EXPECT_TRUE(near3(v0.aim, {3, 1.5f, -2, 1})) << "the target point itself";
    frame();
    // (Within the angle table's step.)
    EXPECT_TRUE(near3(view(o).current, v0.start, 1e-2f)) << "the first move is on the weapon point";
    for (int f = 2; f <= 25; ++f) frame();
    // The middle of the line from start to aim is the centre of the circle, so both vectors below
    // are radii of it.
    ZglVector c;
    MMathVectorInterpolation(&c, &v0.start, &v0.aim, 0.5f);
    const ZglVector cur = view(o).current;
    const ZglVector a = {v0.start.x - c.x, v0.start.y - c.y, v0.start.z - c.z, 0};
    const ZglVector b = {cur.x - c.x, cur.y - c.y, cur.z - c.z, 0};
    const f32 cosine = MMathVectorDotProduct(&a, &b) / (MMathCalcLength(&a) * MMathCalcLength(&b));
    // The first frame stands at 0 degrees, so frame 25 has made 24 steps of 180 / 25 = 7.2
    // degrees. That is 172.8, one step short of the half circle.
    EXPECT_NEAR(std::acos(cosine) * 180.0f / MEF_PI, 172.8f, 0.1f) << tilt;
    EXPECT_NEAR(MMathCalcLength(&b), MMathCalcLength(&a), 1e-3f) << "on the circle";
    if (tilt == 90) {
      EXPECT_GT(std::fabs(cur.y - c.y), 0.5f) << "turned up out of the ground plane";
    } else {
      EXPECT_LT(std::fabs(cur.y - (v0.start.y + (v0.aim.y - v0.start.y) * 0.5f)), 2.0f);
    }
    // Freed before the next tilt, because make returns the first live object of the type and would
    // find this one again.
    MEfObjDestroy(o);
  }
}

TEST_F(Missiles, AMP02LobsAndEndsOneStepAboveTheAim) {
  MEfObj *o = make(params(MEF_AMP02));
  const MefMissileView v0 = view(o);
  f32 top = v0.start.y;
  for (int f = 0; f < 30; ++f) {
    frame();
    top = std::max(top, view(o).current.y);
  }
  // The ground covered in one of the 30 frames. The missile ends above the aim by this length; for
  // a path of 6 by 2 units it is about 0.21.
  const ZglVector step = {(v0.aim.x - v0.start.x) / 30, 0, (v0.aim.z - v0.start.z) / 30, 0};
  const MefMissileView v = view(o);
  EXPECT_NEAR(v.current.x, v0.aim.x, 1e-3f);
  EXPECT_NEAR(v.current.z, v0.aim.z, 1e-3f);
  EXPECT_NEAR(v.current.y, v0.aim.y + MMathCalcLengthXZ(&step), 0.02f);
  EXPECT_GT(top, v0.start.y + 1.0f) << "it climbs first";
}

TEST_F(Missiles, MSP02WeavesButArrivesNearTheAim) {
  MEfObj *o = make(params(MEF_MSP02));
  const MefMissileView v0 = view(o);
  f32 off = 0;
  for (int f = 0; f < 20; ++f) {
    frame();
    const MefMissileView v = view(o);
    // Away from the straight line between start and aim.
    ZglVector on;
    // The first frame has already moved, so pass f is compared with the point at (f + 1) / 20 of
    // the line.
    MMathVectorInterpolation(&on, &v0.start, &v0.aim, (f32)(f + 1) / 20.0f);
    off = std::max(off, MMathCalcDist(&on, &v.current));
  }
  EXPECT_GT(off, 0.05f) << "it weaves";
  const MefMissileView v = view(o);
  // This path is not held to the aim exactly, so the check allows for what is left of the weaving.
  EXPECT_LT(MMathCalcDist(&v.current, &v0.aim), 1.5f);
  MefPuffView puffs[30];
  // Twenty frames have passed, but a missile keeps ten steps of smoke, each of two puffs for this
  // type.
  EXPECT_EQ(mef_puffs_for_tests(o, puffs, 30), 20) << "ten steps of two";
}

// The named families draw with the common pack's two cloud pictures,
// looked up at creation, by the step's age.
TEST_F(Missiles, TheNamedFamiliesPickTheirCloudByTheStepsAge) {
  zt_effect::reset_effects();
  // The pack has to be in place before any missile is made, since the pictures are looked up at
  // creation.
  ASSERT_EQ(zt_effect::map_file(0, zt::effect_file({zt::effect_image("de_cld01", 1, 32, 32, 8),
                                                     zt::effect_palette("de_cld01", 2, 8),
                                                     zt::effect_image("de_cld02", 3, 32, 32, 8),
                                                     zt::effect_palette("de_cld02", 4, 8)})),
            EFFECT_CHUNK_END);
  sImagePrm one, two;
  ASSERT_NE(svGetPrmFromName("de_cld01", &one), nullptr);
  ASSERT_NE(svGetPrmFromName("de_cld02", &two), nullptr);
  // If both names gave the same word, the order checked below would prove nothing.
  ASSERT_NE(one.tex0, two.tex0);
  struct Case {
    s32 type, frames, puffs, band;
  };
  // The band is the number of ages that use the first cloud. SMP01 changes after five: its 30
  // words are 15 of the first cloud and then 15 of the second.
  static const Case cases[] = {{MEF_AMP02, 12, 1, 6}, {MEF_MSP02, 12, 2, 6}, {MEF_SMP01, 13, 3, 5}, {MEF_VELBW02, 12, 3, 6}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    MEfObjInit();
    MEfObjEnabled(1);
    MEfParams p = params(c.type);
    // Moved before the missile is created, so that the aim is taken from the near position.
    target_->position = {1, 0, -1, 1};  // near: every puff on screen
    MEfObj *o = make(p);
    for (int f = 0; f < c.frames; ++f) frame();
    MefPuffView puffs[30];
    ASSERT_EQ(mef_puffs_for_tests(o, puffs, 30), 10 * c.puffs);
    std::vector<u64> want;
    for (s32 i = 0; i < 10; ++i)
      for (s32 k = 0; k < c.puffs; ++k) want.push_back(i < c.band ? one.tex0 : two.tex0);
    const zt::GifTold t = zt::gif_told(sent([o] { o->packetDraw(o, &o->params); }));
    std::vector<u64> tex = zt::gif_writes(t, GS_REG_TEX0_1);
    // This type draws a glow after its puffs. Its word is checked and then removed, so that the
    // rest compares like the other types.
    if (c.type == MEF_VELBW02) {
      ASSERT_FALSE(tex.empty());
      EXPECT_EQ(tex.back(), TEX_A) << "the glow, with the block's first word";
      EXPECT_EQ(t.prims.back().v[0].rgba[0], 40u);
      tex.pop_back();
    }
    EXPECT_EQ(tex, want);
  }
  // The mapped pack is shared by the whole process, so it is dropped again for the tests that
  // follow.
  zt_effect::reset_effects();
}

}  // namespace
