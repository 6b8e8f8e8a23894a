// The path kinds: the beams' start angles, the strands that run together
// and then part, the phase window's first frame, the end marker's turn and
// its clipped arrowheads, and the packet bound under the longest beam.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game2/battle/presentation/mse.h"
#include "mse_rig.h"
#include "support/capture.h"

namespace {

using mse_rig::entry;

// Checks path effects mostly by calling their create, phase, advance and draw functions directly,
// without the frame passes, so that one step can be looked at alone. make() builds an object, and
// the fork view shows its samples and phase flags. Phase flags must be set before a draw, and the
// counter advances only after they are set, which is the order the loops here keep. The marker
// test draws into a packet of its own, while the last test goes through MSeFire and whole frames.
class Paths : public mse_rig::Rig {
 protected:
  // An object of the kind made straight from its create function.
  MSeObj *make(s32 kind, void *a = nullptr, void *c = nullptr) {
    MSeObj *o = MSeObjAlloc();
    EXPECT_NE(o, nullptr);
    // The create functions receive only the object, so the fire entry has to be in its header
    // before they run.
    mse_head(o).fire = entry(kind, a, c);
    // Kinds other than 1 and 9 have no create function here and fail the expectation below.
    const s32 ok = kind == 1 ? MEfCreateHermitePath(o) : kind == 9 ? MEfCreatePathStep(o) : 0;
    EXPECT_EQ(ok, 1);
    return o;
  }
};

// Exact on purpose: before the fork both strands must hold identical coordinates, not merely close
// ones. The w component is not compared.
bool same(const ZglVector &a, const ZglVector &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST_F(Paths, BeamsStartOutsideTheirBandAndTheirStrandsPartAfterTheFork) {
  // The band runs from 220 to 320 degrees, in radians.
  constexpr f32 LOW = 3.8397243f, HIGH = 5.5850534f;
  struct Case {
    s32 kind, fork, samples;
    bool avoids;
  } cases[] = {{1, 11, 25, true}, {9, 9, 19, false}};
  ZorvActor *a = actor(0, 1, 0, 2, 0.7f);
  for (const Case &k : cases) {
    // Seeded once per kind and not per object, so that the 120 objects can draw different start
    // angles.
    MMathRandomSeed(1);
    s32 inBand = 0;
    for (int n = 0; n < 120; ++n) {
      MSeObjInit();
      MSeObj *o = make(k.kind, a);
      MseForkView v;
      ASSERT_TRUE(mse_fork_for_tests(o, &v));
      ASSERT_EQ(v.samples, k.samples);
      if (v.start >= LOW && v.start <= HIGH) ++inBand;
      EXPECT_EQ(v.angles[0][0].z, v.start) << "the start angle is every sample's roll";
      EXPECT_EQ(v.angles[1][k.samples - 1].z, v.start);
      for (s32 i = 0; i <= k.fork; ++i) ASSERT_TRUE(same(v.pos[0][i], v.pos[1][i])) << k.kind << " sample " << i;
      // Past the fork the strands mirror each other about the common curve
      // along one direction, further apart at every sample.
      f32 apart = 0.0f;
      ZglVector dir = {};
      for (s32 i = k.fork + 1; i < k.samples; ++i) {
        const ZglVector d = {v.pos[0][i].x - v.pos[1][i].x, v.pos[0][i].y - v.pos[1][i].y,
                             v.pos[0][i].z - v.pos[1][i].z, 0};
        const f32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // As apart starts at zero, this also guarantees a length above zero before the divisions
        // below.
        ASSERT_GT(len, apart) << k.kind << " sample " << i;
        apart = len;
        const ZglVector u = {d.x / len, d.y / len, d.z / len, 0};
        if (i == k.fork + 1) dir = u;
        // Both vectors have length one, so a dot product within 0.0001 of 1 allows the direction
        // to stray by less than one degree from that of the first sample past the fork.
        EXPECT_NEAR(u.x * dir.x + u.y * dir.y + u.z * dir.z, 1.0f, 1e-4) << i;
      }
      // The first sample is the actor's point.
      EXPECT_NEAR(v.pos[0][0].x, 1.0f, 1e-5);
      EXPECT_NEAR(v.pos[0][0].z, 2.0f, 1e-5);
    }
    if (k.avoids) EXPECT_EQ(inBand, 0) << k.kind;
    else EXPECT_GT(inBand, 0) << k.kind << " may start in the band";
  }
}

TEST_F(Paths, AtCounterZeroOnlySampleZeroIsLitAndItDrawsFlatAndClear) {
  for (s32 kind : {1, 9}) {
    MSeObjInit();
    MSeObj *o = make(kind, actor(0, 0, 0, 0, 0));
    (kind == 1 ? MEfSetPhaseFlags : MEfSetPathPhaseFlags)(o);
    MseForkView v;
    ASSERT_TRUE(mse_fork_for_tests(o, &v));
    // 0x11 joins the lit bit 0x01 with the front mark 0x10.
    EXPECT_EQ(v.phase[0], 0x11);
    for (s32 i = 1; i < v.samples; ++i) EXPECT_EQ(v.phase[i], 0) << i;
    const std::vector<u32> w = sent([&] { (kind == 1 ? MEfDrawStepTrail : MEfDrawPathStepTrail)(o); });
    const zt::GifTold t = zt::gif_told(w);
    ASSERT_EQ(t.prims.size(), 4u) << "the four body ribbons of one sample, no branch";
    MIVector p;
    MMathRotTransPersClip(&p, zglStudioGetCamera2(0), &mse_rig::CLIP, &v.pos[0][0]);
    for (const zt::GifPrim &r : t.prims) {
      EXPECT_EQ(r.prim, 0x4Cu);
      // One lit sample gives one pair of vertices, and with no width both fall on the projected
      // sample.
      ASSERT_EQ(r.v.size(), 2u);
      for (const zt::GifVertex &x : r.v) {
        EXPECT_EQ(x.rgba[3], 0u) << "alpha 0";
        EXPECT_TRUE((s32)x.x == p.x && (s32)x.y == p.y) << "zero width at the sample point";
      }
    }
    EXPECT_EQ(t.ad.size(), 3u) << "the additive alpha-tested block";
    EXPECT_EQ(t.ad[0].second, 0x5000Du);
  }
}

TEST_F(Paths, TheLitStretchRunsAlongTheSamplesAndTapersAtBothEnds) {
  MSeObj *o = make(1, actor(0, 0, 0, 0, 0));
  MseForkView v;
  ASSERT_TRUE(mse_fork_for_tests(o, &v));
  // The lit range is max(0, frame - 29) to min(frame, 24). Frame 35 gives 6 to 24; frame 54 gives
  // 25 to 24, an empty range, so no sample may be lit.
  struct Case {
    s32 frame, first, last;  // lit samples
  } cases[] = {{0, 0, 0}, {5, 0, 5}, {29, 0, 24}, {35, 6, 24}, {54, 25, 24}};
  // The object is carried from case to case and only steps forward, so the cases must stay in
  // rising order of frame.
  s32 frame = 0;
  for (const Case &c : cases) {
    while (frame < c.frame) MEfSetPhaseFlags(o), MEfAdvanceStep(o), ++frame;
    MEfSetPhaseFlags(o);
    for (s32 i = 0; i < 25; ++i) {
      const bool lit = i >= c.first && i <= c.last;
      EXPECT_EQ((v.phase[i] & 1) != 0, lit) << "frame " << c.frame << " sample " << i;
      // The front mark is met at frames 0 and 5 and the back mark at frames 29 (sample 0) and 35
      // (sample 6). In the other cases these samples lie outside the path.
      if (lit && i == c.frame) EXPECT_EQ(v.phase[i] & 0x30, 0x10) << "the front";
      if (lit && i == c.frame - 29) EXPECT_EQ(v.phase[i] & 0x30, 0x20) << "the back";
    }
  }
}

TEST_F(Paths, TheEndMarkerTurnsSixDegreesATickPausedOrNotAndDropsArrowheadsOutOfView) {
  auto draw = [](const ZglVector &at, f32 scale) {
    std::vector<u128> buffer(64);
    MGsGP gp;
    MGsGPInit(&gp, buffer.data(), 64);
    MEfDrawPathEndMarker(&gp, &at, scale);
    const u32 *w = reinterpret_cast<const u32 *>(buffer.data());
    // written counts 128-bit units, each four 32-bit words.
    return zt::gif_told(std::vector<u32>(w, w + 4 * gp.written));
  };
  const ZglVector centre = {0, 0, 0, 1};
  MIVector c;
  MMathRotTransPersClip(&c, zglStudioGetCamera2(0), &mse_rig::CLIP, &centre);
  // The angle is six degrees times the tick, modulo 360: tick 59 gives 354, tick 60 is back at 0.
  // Tick 1 appears with and without pause and must give the same angle.
  struct Case {
    u32 tick;
    u16 pause;
    f32 degrees;
  } cases[] = {{0, 0, 0}, {1, 0, 6}, {1, 1, 6}, {15, 0, 90}, {59, 1, 354}, {60, 0, 0}, {61, 0, 6}};
  for (const Case &k : cases) {
    ov01TickCount = k.tick;
    ov01LastValue = k.pause;
    const zt::GifTold t = draw(centre, 4.0f);
    ASSERT_EQ(t.prims.size(), 4u) << k.tick;
    EXPECT_EQ(t.ad.size(), 3u);
    EXPECT_EQ(t.ad[1].second, 0x31000000u) << "the marker block writes depth";
    for (size_t a = 0; a < 4; ++a) {
      const zt::GifPrim &p = t.prims[a];
      EXPECT_EQ(p.prim, 0x8Bu);
      ASSERT_EQ(p.v.size(), 3u);
      EXPECT_EQ(p.v[0].rgba[2], 192u);
      // The arrowhead's tip at (0, -0.8), turned by the tick and a quarter turn per arrowhead.
      const f32 want = (k.degrees + 90.0f * (f32)a) * 0.017453292f;
      const f32 x = ((f32)p.v[0].x - (f32)c.x), y = ((f32)p.v[0].y - (f32)c.y);
      const f32 got = std::atan2(x, -y);  // angle of (0, -1) turned
      // remainder() folds whole turns away. At tick 59 the first arrowhead is wanted at 354
      // degrees while atan2 answers -6, and the difference of -360 counts as zero.
      EXPECT_NEAR(std::remainder(got - want, 6.2831853f), 0.0f, 0.01f) << k.tick << " arrowhead " << a;
    }
  }
  ov01TickCount = 0, ov01LastValue = 0;
  struct Place {
    f32 x;
    size_t drawn;
  } places[] = {{0, 4}, {19.5f, 3}, {40, 0}};  // the view reaches x = 20
  // At z = 0 the clip w is 5 and clip x is x / 4, which puts the edge at 20. A centre at 19.5 is
  // still inside, yet one arrowhead is lost, so each is clipped by itself.
  for (const Place &p : places) {
    const zt::GifTold t = draw({p.x, 0, 0, 1}, 0.5f);
    EXPECT_EQ(t.prims.size(), p.drawn) << p.x;
    EXPECT_EQ(t.ad.size(), 3u) << "the settings block still";
  }
}

TEST_F(Paths, TheLongestBeamInASmallPacketDropsWhatDoesNotFitTellsOnceAndStaysInside) {
  mse_rig::frame_now = 777;  // a frame no other test told
  MSeObj *o = make(1, actor(0, 0, 0, 0, 0));
  // After 27 steps the front has passed sample 24 and the back, due at frame 29, has not begun.
  for (int f = 0; f < 27; ++f) MEfSetPhaseFlags(o), MEfAdvanceStep(o);
  MEfSetPhaseFlags(o);  // every sample lit
  MseForkView v;
  ASSERT_TRUE(mse_fork_for_tests(o, &v));
  for (s32 i = 0; i < 25; ++i) ASSERT_TRUE(v.phase[i] & 1) << i;
  MSeObjHead &h = mse_head(o);
  const std::vector<u32> full = sent([&] { MEfDrawStepTrail(o); });
  const size_t whole = full.size() / 4;
  ASSERT_GT(whole, 200u) << "the longest beam";
  // The packet is told of 96 units only; the 16 behind them keep the canary unless a write runs
  // over.
  std::vector<u128> buffer(96 + 16);
  const u128 canary = mef_rgba(1, 2, 3, 4);
  for (u128 &q : buffer) q = canary;
  zt::StderrCapture out;
  for (int again = 0; again < 3; ++again) {
    // The frame number stays the same over the three rounds, so the report must come once although
    // each round overflows.
    MGsGPInit(&h.gp, buffer.data(), 96);
    const std::vector<u32> part = sent([&] { MEfDrawStepTrail(o); });
    EXPECT_LE(part.size() / 4, 96u);
    EXPECT_GT(part.size(), 0u) << "what fits is sent";
  }
  EXPECT_EQ(zt::occurrences(out.take(), "move-effect packet full"), 1u) << "once a frame";
  for (size_t i = 96; i < buffer.size(); ++i) EXPECT_EQ(memcmp(&buffer[i], &canary, sizeof canary), 0) << i;
  // Sending must leave the packet empty, ready for the next draw.
  EXPECT_EQ(h.gp.written, 0u);
}

TEST_F(Paths, RingsAndCometFlyFromActorBToActorC) {
  ZorvActor *b = actor(0, 0, 0, 0, 0), *c = actor(1, 0, 1, 8, 0);
  for (s32 kind : {13, 12}) {
    MSeObjInit();
    MSeFireEntry e = entry(kind, b, c);
    e.offset[1] = 0.5f;
    MSeFire(&e);
    ASSERT_EQ(MSeObjCount, 1);
    // The curve is a global shared by the effects, so its keys are read straight after firing,
    // before any frame runs.
    EXPECT_FLOAT_EQ(mefPathCurve.keys[0].y, 0.5f) << "key 1 moved by the offset in B's frame";
    EXPECT_FLOAT_EQ(mefPathCurve.keys[3].z, 8.0f) << "key 4 at C";
    EXPECT_GT(mefPathCurve.keys[1].z, 0.0f);
    EXPECT_LT(mefPathCurve.keys[2].z, 8.0f);
    size_t drawn = 0;
    for (int f = 0; f < 10; ++f) drawn += zt::gif_told(sent([] { frame(); })).prims.size();
    EXPECT_GT(drawn, 0u) << kind;
  }
}

}  // namespace
