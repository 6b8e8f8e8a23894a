// The second game's defocus slots: set, quick presets and finalize with
// the hook of slot 6 following the table, the out-of-range messages, the
// type-9 restore, and type 8's speed lines and ring flashes with the slot
// words scripts may give out of range.
#include "game2/render/defocus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/render/gif_rig.h"
#include "support/capture.h"

namespace {

using namespace zt;

// The slot table is global, so it is zeroed both before and after each test. A slot left in use
// would otherwise be drawn by the next DefocusMain, whichever test calls it.
class Defocus : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes the framework skip the test body, so no test runs on a rig that
    // did not come up.
    ASSERT_TRUE(gif_rig_reset());
    memset(GameDefocusParam, 0, sizeof GameDefocusParam);
  }
  void TearDown() override { memset(GameDefocusParam, 0, sizeof GameDefocusParam); }
};

// Word i holds i + 1, so no word is zero and no two are equal. A short or shifted copy therefore
// shows up in any word compared.
const s32 WORDS[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST_F(Defocus, ANegativeSetFreesEverySlotAndTheHookAndSixteenOnlyPrints) {
  GameDefocusSet(3, 1, WORDS);
  GameDefocusSet(12, 5, nullptr);
  EXPECT_EQ(sRender.renderHooks[DEFOCUS_HOOK_SLOT], DefocusMain);
  EXPECT_EQ(GameDefocusParam[3].p[15], 16);
  EXPECT_EQ(GameDefocusParam[12].p[0], 0) << "no words: zeros";
  StdoutCapture out;
  // The capture begins after the two good sets, so the exact comparison below covers the refused
  // call alone.
  GameDefocusSet(16, 2, WORDS);
  EXPECT_EQ(out.take(), "GameDefocusSet()\xA4\xCE\xB0\xFA\xBF\xF4\xA4\xAC\xB0\xDB\xBE\xEF\xA4\xC7\xA4\xB9(16)\xA1\xA3\n");
  EXPECT_EQ(GameDefocusParam[3].type, 1);
  GameDefocusSet(-1, 0, nullptr);
  for (int i = 0; i < DEFOCUS_SLOTS; ++i) {
    EXPECT_EQ(GameDefocusParam[i].type, 0);
    // SetUp zeroed the table, so an index equal to the slot's position has to have been written by
    // the calls, even in slots no set had used.
    EXPECT_EQ(GameDefocusParam[i].index, i);
  }
  EXPECT_EQ(sRender.renderHooks[DEFOCUS_HOOK_SLOT], nullptr);
}

TEST_F(Defocus, QuickPresetsFillTheirGroupAndPresetThreeLeavesItFree) {
  // Group g starts at slot 4 * g, so group 1 is slots 4 to 7. The third argument lands in word 1
  // of slot 4, the fourth in the words of slots 5 to 7.
  GameDefocusQuickSet(1, 2, 0x400000, 3);
  EXPECT_EQ(GameDefocusParam[4].type, 2);
  EXPECT_EQ(GameDefocusParam[4].p[1], 0x400000);
  EXPECT_EQ(GameDefocusParam[5].type, 3);
  EXPECT_EQ(GameDefocusParam[5].p[2], 3);
  EXPECT_EQ(GameDefocusParam[6].p[2], 0);
  EXPECT_EQ(GameDefocusParam[6].p[3], 3);
  EXPECT_EQ(GameDefocusParam[7].p[2], 3);
  EXPECT_EQ(GameDefocusParam[7].p[3], 3);
  EXPECT_EQ(sRender.renderHooks[DEFOCUS_HOOK_SLOT], DefocusMain);
  GameDefocusParam[4].p[9] = 77;  // a word no preset names
  // These four slots were the only ones in use, so freeing them must also take the hook away.
  GameDefocusQuickSet(1, 3, 1, 1);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(GameDefocusParam[i].type, 0) << i;
  EXPECT_EQ(GameDefocusParam[4].p[9], 77) << "finalizing keeps the words";
  EXPECT_EQ(sRender.renderHooks[DEFOCUS_HOOK_SLOT], nullptr);
  GameDefocusQuickSet(2, 10, 0, 0x20);
  EXPECT_EQ(GameDefocusParam[8].type, 10);
  // The fourth argument goes into the top byte: 0x20 << 24 is 0x20000000.
  EXPECT_EQ((u32)GameDefocusParam[8].p[0], 0x20000000u);
  StdoutCapture out;
  // Group 4 would begin at slot 16, past the table. The check on slot 12 shows that the call is
  // not redirected to the last group.
  GameDefocusQuickSet(4, 1, 0, 0);
  EXPECT_NE(out.take().find("GameDefocusQuickSet()"), std::string::npos);
  EXPECT_EQ(GameDefocusParam[12].type, 0);
}

TEST_F(Defocus, FinalizingTypeNineGivesBackTheSavedScanLineAndDisplaySettings) {
  const s32 saved[16] = {2, 1};
  GameDefocusSet(9, 9, saved);
  // The live values are made to differ from the expected ones, so a finalize that restored nothing
  // would fail each check.
  ScanLineInterpolate = 0;
  DispEnv.lib.pmode = 0x66;
  DispEnv.lib.smode2 = 3;
  GameDefocusFinalize(9);
  EXPECT_EQ(ScanLineInterpolate, 2);
  // Only bit 0 changes in either register: 0x66 becomes 0x67 here and 3 becomes 2 below. The other
  // bits must survive.
  EXPECT_EQ(DispEnv.lib.pmode, 0x67u);
  EXPECT_EQ(DispEnv.lib.smode2, 2u);
  EXPECT_EQ(GameDefocusParam[9].type, 0);
  // TearDown clears only the slots, so this global is set by hand for the tests that follow.
  ScanLineInterpolate = 1;
}

TEST_F(Defocus, TheDispatchSetsUpTheGsAndTypeEightDrawsItsLinesAndFlashes) {
  // As the checks below use them: word 0 is the depth, 2 the line count, 3 and 4 the angle and its
  // full spread in degrees, 5 the flash count and 6 the life range.
  s32 w[16] = {0x500000, 0, 3, 90, 20, 2, 30};
  GameDefocusSet(0, 8, w);
  GameDefocusSet(1, 12, WORDS);  // no handler: skipped
  // Taken before the draw, so that only words sent after it are decoded.
  const u32 *mark = pxy_rig_mark();
  DefocusMain(zglPacketGetCurrent());
  const auto tags = gif_rig_tags(gif_rig_words(mark));
  // Header, Head_8, three lines, two flashes, footer.
  ASSERT_EQ(tags.size(), 8u);
  EXPECT_EQ(tags[0].nloop, 1u);
  EXPECT_EQ(tags[0].nreg, 3u);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(tags[i].prim, 0x4Du);
    EXPECT_EQ(tags[i].qwc, 9u);
  }
  for (int i = 5; i < 7; ++i) {
    EXPECT_EQ(tags[i].prim, 0x4Cu);
    EXPECT_EQ(tags[i].nloop, 192u);
  }
  EXPECT_EQ(tags[7].nreg, 2u);
  const GifTold t = gif_rig_told(mark);
  // Comparing with a one-element list also proves that the register is written exactly once in the
  // frame.
  EXPECT_EQ(gif_writes(t, 0x42), std::vector<u64>{0x44}) << "type 8 blends by its vertices' alpha";
  EXPECT_EQ(gif_writes(t, 0x47), std::vector<u64>{0x71001});
  // The decoded primitives leave out the first two tags, so tags[2] is prims[0] and the first
  // flash, tags[5], is prims[3].
  const auto &line = t.prims[0].v;
  ASSERT_EQ(line.size(), 6u);
  EXPECT_EQ(line[0].rgba[3], 64u);
  EXPECT_EQ(line[1].rgba[3], 0u);
  EXPECT_EQ(line[0].z, 0x500000u);
  // A line at 90 degrees +- 10: about 8 pixels wide, 256 long.
  EXPECT_NEAR(std::abs((s32)line[2].x - (s32)line[0].x), 128 * 16, 128 * 16 * 0.02);
  const auto &flash = t.prims[3].v;
  ASSERT_EQ(flash.size(), 192u);
  EXPECT_FALSE(flash[0].kick) << "radius 8 joins no triangle";
  EXPECT_TRUE(flash[2].kick);
  EXPECT_EQ(flash[0].rgba[3], 0u);
  for (int i = 0; i < 2; ++i) {
    // Each flash keeps its state in one word from word 8 on: the life in the top byte, the
    // position in the 24 bits below. The field tested here spans 512 values from 1792.
    const u32 st = (u32)GameDefocusParam[0].p[8 + i];
    EXPECT_GE((st >> 12) & 0xFFF, 1792u);
    EXPECT_LE((st >> 12) & 0xFFF, 2303u);
    EXPECT_LT(st >> 24, 30u);
  }
}

TEST_F(Defocus, RingFlashesStayInsideTheSlotAndALifeRangeOfZeroDividesNothing) {
  // Forty flashes are asked for, but words 8 to 15 hold only eight. Unlimited, the state would run
  // on through word 47, into the slots after this one.
  s32 w[16] = {0, 0, 0, 0, 0, 40, 0};
  GameDefocusSet(2, 8, w);
  GameDefocusSet(3, 5, WORDS);
  StderrCapture err;
  const u32 *mark = pxy_rig_mark();
  DefocusMain(zglPacketGetCurrent());
  // The second frame shows that the limit holds again, 2 * 8 = 16 flashes, and that the message is
  // not repeated.
  DefocusMain(zglPacketGetCurrent());
  const std::string e = err.take();
  size_t flashes = 0;
  for (const GifTagSpan &s : gif_rig_tags(gif_rig_words(mark))) flashes += s.prim == 0x4C;
  EXPECT_EQ(flashes, 16u) << "at most eight a frame";
  EXPECT_EQ(GameDefocusParam[2].p[8], 0) << "never placed";
  EXPECT_EQ(memcmp(GameDefocusParam[3].p, WORDS, sizeof WORDS), 0) << "the next slot untouched";
  EXPECT_EQ(times_said(e, "life range of 0"), 1u) << e;
}

TEST_F(Defocus, AFlashWithALifeOfOneMovesEveryFrame) {
  s32 w[16] = {0, 0, 0, 0, 0, 1, 1};
  GameDefocusSet(0, 8, w);
  u32 last = 0;
  int moved = 0;
  for (int f = 0; f < 6; ++f) {
    pxy_rig_reset();
    DefocusMain(zglPacketGetCurrent());
    const u32 st = (u32)GameDefocusParam[0].p[8];
    EXPECT_EQ(st >> 24, 0u) << "placed and spent in the same frame";
    // The life byte is masked off so that only the position counts. The first frame counts too,
    // because a placed position is never 0.
    moved += (st & 0xFFFFFF) != last;
    last = st & 0xFFFFFF;
  }
  // One frame of the six may pick the same random position twice in a row without failing the
  // test.
  EXPECT_GE(moved, 5);
}

TEST_F(Defocus, TheSharedTypesDrawBetweenTheSetUpAndTheTearDownOnThisProgramsPages) {
  const s32 invert[16] = {0x200000, (s32)0x80FFFFFF, 10, 20, 100, 50};
  const s32 copy[16] = {0, 0x300000};
  GameDefocusSet(0, 6, invert);
  GameDefocusSet(1, 2, copy);
  const u32 *mark = pxy_rig_mark();
  DefocusMain(zglPacketGetCurrent());
  const GifTold t = gif_rig_told(mark);
  ASSERT_GE(t.ad.size(), 3u);
  EXPECT_EQ(t.ad[0].first, 0x3Fu) << "TEXFLUSH first";
  EXPECT_EQ(t.ad.back(), std::make_pair(0x4Eu, (u64)0x31000000)) << "depth writes on again last";
  ASSERT_GE(t.prims.size(), 2u);
  const GifPrim &inv = t.prims[0];
  EXPECT_EQ(inv.v[0].x, (u32)(1792 + 10) * 16);
  // The lower edge is the top plus the height: 20 + 50 = 70, placed from the screen origin 1824 in
  // sixteenths of a pixel.
  EXPECT_EQ(inv.v[1].y, (u32)(1824 + 70) * 16);
  EXPECT_EQ(inv.v[0].z, 0x200000u);
  const auto frames = gif_writes(t, 0x4C);
  ASSERT_EQ(frames.size(), 2u);
  // The low 9 bits of the GS FRAME register are the base page, so the mask drops the width, format
  // and write mask.
  EXPECT_EQ(frames[0] & 0x1FF, RIG_FRAME) << "the work page is the frame base";
  EXPECT_EQ(frames[1] & 0x1FF, RIG_DISPLAY);
}

}  // namespace

namespace {

// The GIF words of one DefocusMain.
std::vector<u32> frame_words() {
  const u32 *mark = pxy_rig_mark();
  DefocusMain(zglPacketGetCurrent());
  return gif_rig_words(mark);
}

}  // namespace

// The camera's four slots: a frame as before sends the same GIF words
// again; a changed depth gives new ones, and those are what a fresh build
// gives.
TEST_F(Defocus, AnUnchangedFrameSendsTheSameWordsAndAChangedOneItsOwn) {
  const s32 save[16] = {0, 0x500000}, spread[16] = {1, 0x40808080, 2, 2};
  s32 near_copy[16] = {0, 1, 0x400000, 0x40808080, 1, 1};
  GameDefocusSet(4, 2, save);
  GameDefocusSet(5, 3, spread);
  GameDefocusSet(6, 1, near_copy);
  const std::vector<u32> first = frame_words();
  // Without this, two empty frames would compare equal and the test would prove nothing.
  ASSERT_GT(first.size(), 64u);
  EXPECT_EQ(frame_words(), first);
  near_copy[2] = 0x410000;
  // The slot keeps its own words, so the new depth has to be set again to reach it.
  GameDefocusSet(6, 1, near_copy);
  const std::vector<u32> changed = frame_words();
  EXPECT_NE(changed, first);
  EXPECT_EQ(frame_words(), changed);
  // The changed frame itself is decoded, since differing from the first frame would not prove that
  // the new depth was sent.
  const GifTold t = gif_told(changed);
  bool depth_seen = false;
  for (const GifPrim &p : t.prims)
    for (const GifVertex &v : p.v) depth_seen |= v.z == 0x410000u;
  EXPECT_TRUE(depth_seen) << "the near copy at its new depth";
}
