// The effect objects' shared GS packet: its bound (primitives that do not
// fit are dropped whole, told once a frame, nothing written past the
// capacity), the settings blocks, the send with each DMA tag rule, the
// camera-facing quads through a program's view and the scatter.
#include "common/battle/mef_gp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/capture.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"

namespace {

// The bound frame source reads this counter, so a test starts a new frame simply by incrementing
// it. It is a global because the lambda in SetUp captures nothing.
u32 g_frame;

struct SharedEffectPacket : testing::Test {
  void SetUp() override {
    g_frame = 1;
    mef_gp_bind({[] { return g_frame; }});
  }
  // Unbinds the frame source, so a test outside this fixture is not left running on this counter.
  void TearDown() override { mef_gp_bind({}); }
};

// Copies only the quadwords counted in gp.written, four words each. Take the copy before
// mef_gp_send, which sets that count back to zero.
std::vector<u32> words_of(const MGsGP &gp) {
  const u32 *w = reinterpret_cast<const u32 *>(gp.start);
  return std::vector<u32>(w, w + 4 * gp.written);
}

// A ribbon of n loops of four registers.
void ribbon(MGsGP *gp, int n) {
  if (!mef_gp_open(gp, MEF_PRIM_RIBBON, MEF_REGS_PAIR, 4)) return;
  // A loop without room ends the ribbon early, but the close below still runs, so the tag counts
  // just the loops that were kept. With a capacity of 8, the first ribbon takes 1 + 4 quadwords,
  // its second loop would need 9, and the next two ribbons add one tag each, which makes 7.
  for (int i = 0; i < n; ++i) {
    u128 *q = mef_gp_loop(gp);
    if (!q) break;
    for (int k = 0; k < 4; ++k) q[k] = mef_rgba(i, k, 0, 128);
  }
  mef_gp_close(gp);
}

TEST_F(SharedEffectPacket, WhatDoesNotFitIsDroppedToldOnceAFrameAndNothingPassesTheCapacity) {
  struct Case {
    u32 capacity;
    int ribbons;
    u32 written;  // quadwords kept
    bool full;
  } cases[] = {
      {64, 1, 41, false},  // a tag and ten loops of four
      {64, 2, 62, true},   // the second keeps the five loops that fit
      {8, 3, 7, true},     // one loop of the first; the others keep their tags only
      {0, 1, 0, true},     // no room for a tag
  };
  for (const Case &c : cases) {
    // Eight quadwords beyond the capacity are real memory filled with the canary, so an overrun
    // shows up as a changed value instead of damaging the heap.
    std::vector<u128> buffer(c.capacity + 8);
    const u128 canary = mef_rgba(0xAB, 0xCD, 0xEF, 0x12);
    for (u128 &q : buffer) q = canary;
    MGsGP gp;
    mef_gp_init(&gp, buffer.data(), c.capacity);
    // The dropped count runs on across packets and cases, so only its growth during this case
    // means anything.
    const u32 dropped = mef_gp_dropped();
    zt::StderrCapture out;
    // The full message is limited to one a frame. Without a new frame here, a later case would
    // stay silent because an earlier one had already reported.
    ++g_frame;
    for (int r = 0; r < c.ribbons; ++r) ribbon(&gp, 10);
    const std::string text = out.take();
    EXPECT_EQ(gp.written, c.written) << c.capacity;
    for (size_t i = c.capacity; i < buffer.size(); ++i)
      EXPECT_EQ(std::memcmp(&buffer[i], &canary, sizeof canary), 0) << "written past the capacity at " << i;
    EXPECT_EQ(zt::occurrences(text, "move-effect packet full"), c.full ? 1u : 0u) << c.capacity << "\n" << text;
    EXPECT_EQ(mef_gp_dropped() > dropped, c.full) << c.capacity;
    // What was kept is whole: every tag's loops are there.
    const zt::GifTold t = zt::gif_told(words_of(gp));
    size_t qwc = 0;
    for (const zt::GifPrim &p : t.prims) {
      // A primitive costs its tag plus four quadwords a loop, and a loop of two register pairs
      // gives two vertices. For 62 quadwords that is 1 + 40 for the first ribbon and 1 + 20 for
      // the second.
      qwc += 1 + 4 * p.nloop;
      EXPECT_EQ(p.v.size(), 2 * p.nloop);
    }
    EXPECT_EQ(qwc, gp.written) << c.capacity;
  }
  MGsGP gp;
  std::vector<u128> small(5);
  mef_gp_init(&gp, small.data(), 4);
  zt::StderrCapture out;
  ++g_frame;
  ribbon(&gp, 5);
  // Both ribbons overflow: a capacity of 4 holds the tag but no loop, and 5 holds the tag and one
  // loop. The second message depends on this increment, since initialising the packet again does
  // not start a new frame.
  ++g_frame;
  mef_gp_init(&gp, small.data(), 5);
  ribbon(&gp, 5);
  EXPECT_EQ(zt::occurrences(out.take(), "move-effect packet full"), 2u) << "a new frame tells again";
}

TEST_F(SharedEffectPacket, TheDefaultPacketIsTheScratchpadAndTheSettingsBlocksHoldTheirRegisters) {
  MGsGP gp;
  // A stale count, set so that the zero checked below must come from the init.
  gp.written = 9;
  mef_gp_init(&gp, nullptr, 5);
  EXPECT_EQ((uintptr_t)gp.start, (uintptr_t)MEF_GP_SCRATCHPAD);
  EXPECT_EQ(gp.capacity, 1024u) << "the scratchpad's quadwords, whatever was asked";
  EXPECT_EQ(gp.written, 0u);
  std::vector<u128> buffer(32);
  mef_gp_init(&gp, buffer.data(), 32);
  mef_gp_settings(&gp, {0x5000C, false, 0x31000000ull, 0x8000000048ull});
  // The true flag adds the TEX1_1 and CLAMP_1 writes between TEST_1 and ZBUF_1, so this block
  // makes five register writes where the first makes three. Each block carries its own end flag.
  mef_gp_settings(&gp, {0x5000D, true, 0x131000000ull, 0x48});
  const zt::GifTold t = zt::gif_told(words_of(gp));
  const std::vector<std::pair<u32, u64>> want = {
      {GS_REG_TEST_1, 0x5000C},      {GS_REG_ZBUF_1, 0x31000000ull}, {GS_REG_ALPHA_1, 0x8000000048ull},
      {GS_REG_TEST_1, 0x5000D},      {GS_REG_TEX1_1, 0x60},          {GS_REG_CLAMP_1, 5},
      {GS_REG_ZBUF_1, 0x131000000ull}, {GS_REG_ALPHA_1, 0x48}};
  EXPECT_EQ(t.ad, want);
  EXPECT_EQ(t.ad_eop, (std::vector<bool>{true, true}));
}

TEST_F(SharedEffectPacket, TheSendClosesOrLeavesOpenTheDmaTagAndEmptiesTheRecord) {
  for (MefGpTagRule rule : {MefGpTagRule::Terminate, MefGpTagRule::LeaveOpen}) {
    std::vector<u128> data(16);
    MGsGP gp;
    mef_gp_init(&gp, data.data(), 16);
    ribbon(&gp, 2);
    const u32 qwc = gp.written;
    ASSERT_EQ(qwc, 9u);
    // Saved now because the send empties the record, after which words_of would return nothing.
    const std::vector<u32> sent = words_of(gp);
    std::vector<u128> chain(64);
    Vif1Pk pk;
    sceVif1PkInit(&pk, chain.data());
    mef_gp_send(&gp, &pk, rule);
    EXPECT_EQ(gp.written, 0u);
    EXPECT_EQ(gp.p, gp.start);
    EXPECT_EQ(gp.nreg, 0u);
    const bool open = rule == MefGpTagRule::LeaveOpen;
    EXPECT_EQ(pk.dma_tag != nullptr, open) << "the count tag is left for the next builder call only when asked";
    // The open tag has to be closed before the chain is walked; under the other rule the send has
    // already done so.
    if (open) sceVif1PkTerminate(&pk);
    const u32 *start = reinterpret_cast<const u32 *>(chain.data());
    const std::vector<zt::VifEvent> ev = zt::vif_chain_events(start, pk.pos);
    ASSERT_GE(ev.size(), 2u);
    EXPECT_EQ(ev[0].code, 0x11000000u) << "FLUSH first";
    EXPECT_EQ(zt::vif_chain_direct(start, pk.pos), sent);
  }
  std::vector<u128> chain(8);
  Vif1Pk pk;
  sceVif1PkInit(&pk, chain.data());
  MGsGP empty;
  mef_gp_init(&empty, chain.data() + 4, 4);
  // LeaveOpen is the stricter choice here: even when asked for an open tag, an empty packet must
  // not start one.
  mef_gp_send(&empty, &pk, MefGpTagRule::LeaveOpen);
  EXPECT_EQ(pk.pos, pk.start) << "an empty packet adds nothing";
  EXPECT_EQ(pk.dma_tag, nullptr);
}

// A view of an identity facing whose projection flags points with z < 0 and
// gives x, y in whole units.
s32 flag_behind(MIVector *out, const ZglVector *p) {
  *out = {(s32)std::lround(p->x * 100), (s32)std::lround(p->y * 100), 0, p->z < 0 ? 0x8000 : 0};
  return out->w;
}
const ZglMatrix UNIT = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
const ZglMatrix TILTED = {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}};  // local y is world z

TEST_F(SharedEffectPacket, QuadsFaceTheViewAndCountTheCornersItFlags) {
  MIVector v[4];
  const ZglVector c = {1, 2, 0.5f, 1};
  ASSERT_EQ(mef_gp_make4vertex({&UNIT, flag_behind}, v, &c, 0.5f), 0);
  // The centre (1, 2) plus or minus 0.5, in hundredths. The order is right before left and, within
  // each side, the larger y first, which forms a triangle strip.
  const s32 want[4][2] = {{150, 250}, {150, 150}, {50, 250}, {50, 150}};
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(v[k].x == want[k][0] && v[k].y == want[k][1]) << k;
  struct Case {
    f32 centreZ, angle;
    // The reach is 0.5 * 1.4142 = 0.707, and under TILTED a corner's z is the centre's z plus
    // 0.707 times the sine of its angle. At 0.2 and a turn of pi/4 the corners lie at 0.2 plus or
    // minus 0.5, so two fall below zero. At 0.3 and 0.35 they lie near 0.54, 0.96, -0.36 and 0.06,
    // so one does.
    s32 flagged;
  } cases[] = {{3, 0, 0}, {0.3f, 0.35f, 1}, {0.2f, 0.785398f, 2}, {-3, 0, 4}};
  for (const Case &k : cases) {
    const ZglVector at = {0, 0, k.centreZ, 1};
    EXPECT_EQ(mef_gp_make4vertex2({&TILTED, flag_behind}, v, &at, 0.5f, k.angle, 1.4142135f), k.flagged)
        << k.centreZ << " " << k.angle;
  }
  const ZglVector at = {0, 0, 0, 1};
  ASSERT_EQ(mef_gp_make4vertex2({&UNIT, flag_behind}, v, &at, 1.0f, 0.0f, 1.4142135f), 0);
  // Corners at 0, pi/2, 3 pi/2, pi: a triangle strip about the centre.
  const s32 strip[4][2] = {{141, 0}, {0, 141}, {0, -141}, {-141, 0}};
  for (int k = 0; k < 4; ++k)
    EXPECT_TRUE(std::abs(v[k].x - strip[k][0]) <= 1 && std::abs(v[k].y - strip[k][1]) <= 1) << k;
  EXPECT_EQ(mef_gp_make4vertex({&UNIT, nullptr}, v, &at, 1.0f), 4) << "no camera: every corner outside";
  // The flag is also written into the vertices, so code that tests w instead of the returned count
  // still sees the corner as outside.
  EXPECT_EQ(v[0].w, 0x8000);
}

f32 g_unit = 1.0f, g_angle = 0.0f;
// Stands in for the direction step and ignores both points. The line from origin to target is not
// parallel to z here, so a disc lying flat in z shows that the scatter takes its axis from this
// answer.
ZglVector *along_z(ZglVector *out, const ZglVector *, const ZglVector *) {
  *out = {0, 0, 0, 1};
  return out;
}

TEST_F(SharedEffectPacket, TheScatterLiesOnTheDiscAboutTheOriginAcrossTheLine) {
  const MefGpRandom random = {[] { return g_unit; }, [] { return g_angle; }, along_z};
  const ZglVector target = {0, 0, 10, 1}, origin = {1, 2, 3, 1};
  for (f32 u : {0.0f, 0.5f, 1.0f}) {
    for (f32 a : {0.0f, 1.0f, 4.0f}) {
      g_unit = u, g_angle = a;
      ZglVector p;
      mef_gp_scatter_xy(random, &p, &target, &origin, 2.0f);
      EXPECT_NEAR(p.z, origin.z, 1e-5) << "across the line";
      EXPECT_NEAR(std::hypot(p.x - origin.x, p.y - origin.y), 2.0f * u, 1e-4) << u << " " << a;
      // atan2 answers between -pi and pi, so the angle 4 is compared as 4 - 2 pi, about -2.28. At
      // the centre (u = 0) there is no direction to compare.
      if (u > 0) EXPECT_NEAR(std::atan2(p.y - origin.y, p.x - origin.x), a > 3.1416f ? a - 6.2831853f : a, 1e-3);
    }
  }
}

}  // namespace
