// The effect draw list read back as VIF sees it: batches cut into
// references of at most 257 quadwords with the single-quadword UNPACK rule,
// record counts per draw mode, FLUSH before every start and upload, the
// reservation from the frame packet, the view set-up and the depth buckets.
#include "game2/effect/draw_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/effect/sef_engine.h"
#include "game2/engine/render.h"
#include "platform/console/vif1_packet.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "draw_chain.h"
#include "support/effect_vu1.h"
#include "support/vif_chain.h"

namespace {

// VIF codes without their immediate. MSCAL takes its address in units of 8 bytes, so the tests or
// in the routine's byte offset divided by 8.
constexpr u32 VIF_FLUSH = 0x11000000, VIF_MSCAL = 0x14000000;

using zt::word;

struct DrawList : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    sv_draw_list_reset_for_tests();
    zt::effect_vu1_fill(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
    memset(sefEntryCounts, 0, sizeof sefEntryCounts);
    // The estimates svDrawListBegin reserves by, the first used by Begin(1) and the second by
    // Begin(0). A zero would reserve nothing, so they are set high enough for the largest batch
    // here.
    sefEntryCounts[SEF_COUNT_TOTALS][0] = 2000;
    sefEntryCounts[SEF_COUNT_TOTALS][1] = 600;
  }
  void TearDown() override {
    zt::effect_vu1_clear(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
    memset(sefEntryCounts, 0, sizeof sefEntryCounts);
    sv_draw_list_reset_for_tests();
  }
  const u32 *mark() const { return zt::draw_chain_mark(); }
  std::vector<zt::VifEvent> since(const u32 *from) const { return zt::draw_chain_since(from); }
  // An open batch of `qwc` quadwords: the head and numbered quadwords.
  u128 *batch(u32 qwc, s32 fog = -1) {
    // Opening the batch already counts its two head quadwords, so the loop starts at 2 and only
    // qwc - 2 are added below. The numbered quadwords carry their own index in all four words,
    // which shows whether one was moved or overwritten.
    svDrawListAppend(SV_BATCH_ADDR, 0, fog);
    u128 *b = svDrawList.items + svDrawList.start;
    for (u32 i = 2; i < qwc; ++i) {
      const u32 w[4] = {i, i, i, i};
      memcpy(&b[i], w, 16);
    }
    svDrawList.count += qwc - 2;
    return b;
  }
};

struct Cut {
  u32 qwc;
  std::vector<u32> refs;    // quadwords of each reference, in order
  u32 first_unpack;         // NUM of the head's UNPACK (0: 256)
  bool single;              // quadword 257 sent alone to 296
  u32 rest_unpack;          // NUM of quadword 257's UNPACK to 297 (with a third reference)
};

TEST_F(DrawList, ABatchIsCutIntoReferencesOfAtMost257Quadwords) {
  // The head's UNPACK goes to address 40 and reaches at most 256 quadwords, up to 295; a NUM of 0
  // stands for 256. Quadword 257 belongs at 296 and is sent alone, because its place in the list
  // is needed for the next UNPACK, and the others follow from 297. So 300 quadwords go as 257 and
  // then 43: that UNPACK and 42 of data.
  const Cut cuts[] = {
      {3, {3}, 2, false, 0},
      {200, {200}, 199, false, 0},
      {256, {256}, 255, false, 0},
      {257, {257}, 0, false, 0},
      {258, {257}, 0, true, 0},
      {300, {257, 43}, 0, true, 42},
      {465, {257, 208}, 0, true, 207},
  };
  for (const Cut &c : cuts) {
    sv_draw_list_reset_for_tests();
    // Room has to be reserved before batch() writes, as svDrawList.items points into the
    // reservation.
    ASSERT_GT(svDrawListBegin(1), 0u);
    svDrawMode = 1;
    u128 *b = batch(c.qwc);
    // Copied before the flush, which writes an UNPACK over this quadword in the longer batches.
    const u128 q257 = c.qwc > 257 ? b[257] : u128{};
    const u32 *from = mark();
    svDrawListFlush(c.qwc);
    const std::vector<zt::VifEvent> ev = since(from);
    std::vector<u32> refs;
    std::vector<const zt::VifEvent *> uploads;
    for (const zt::VifEvent &e : ev) {
      if (e.kind == zt::VifEvent::REF) refs.push_back(e.qwc);
      if (e.kind == zt::VifEvent::UPLOAD) uploads.push_back(&e);
    }
    EXPECT_EQ(refs, c.refs) << c.qwc;
    ASSERT_FALSE(ev.empty()) << c.qwc;
    EXPECT_EQ(ev[0].kind, zt::VifEvent::REF) << c.qwc;
    EXPECT_EQ(ev[0].addr, (u32)(uintptr_t)b) << c.qwc;
    EXPECT_EQ(word(b[0], 0), VIF_FLUSH) << c.qwc << ": the upload waits for the batch before";
    EXPECT_EQ(word(b[0], 2), 0x01000404u) << c.qwc;
    // The immediate 0x28 is address 40, where quadword 1 goes, and NUM sits in bits 16 to 23.
    // Quadword 0 holds the codes themselves and is not unpacked.
    EXPECT_EQ(word(b[0], 3), 0x6C000028u | c.first_unpack << 16) << c.qwc;
    // The count leaves out quadword 0 and rounds down: 300 quadwords give 299 / 14 = 21 records.
    EXPECT_EQ(word(b[1], 0), (c.qwc - 1) / 14) << c.qwc << ": records of mode 1";
    EXPECT_EQ(word(b[1], 1), 14u) << c.qwc;
    ASSERT_EQ(uploads.size(), c.single ? 1u : 0u) << c.qwc;
    if (c.single) {
      EXPECT_EQ(uploads[0]->addr, 296u) << c.qwc;
      EXPECT_EQ(uploads[0]->qwc, 1u) << c.qwc;
      ASSERT_EQ(uploads[0]->data.size(), 4u);
      EXPECT_EQ(memcmp(uploads[0]->data.data(), &q257, 16), 0) << c.qwc << ": quadword 257 as it was";
    }
    if (c.rest_unpack) {
      // The three words before the UNPACK must be zero, which VIF reads as NOPs; anything left of
      // the old data would be taken for codes.
      EXPECT_EQ(word(b[257], 0) | word(b[257], 1) | word(b[257], 2), 0u) << c.qwc;
      EXPECT_EQ(word(b[257], 3), 0x6C000000u | c.rest_unpack << 16 | 297) << c.qwc;
      ASSERT_GE(refs.size(), 2u);
      const zt::VifEvent *second = nullptr;
      // The second reference has to start at the overwritten quadword itself, so that its UNPACK
      // comes before the data it describes.
      for (const zt::VifEvent &e : ev)
        if (e.kind == zt::VifEvent::REF && e.addr != (u32)(uintptr_t)b) second = &e;
      ASSERT_NE(second, nullptr);
      EXPECT_EQ(second->addr, (u32)(uintptr_t)(b + 257)) << c.qwc;
    }
    // The batch runs between two FLUSHes, then the next batch opens.
    ASSERT_GE(ev.size(), 3u);
    const size_t n = ev.size();
    EXPECT_EQ(ev[n - 3].code, VIF_FLUSH) << c.qwc;
    EXPECT_EQ(ev[n - 2].code, VIF_MSCAL | 0x6D0 / 8) << c.qwc;
    EXPECT_EQ(ev[n - 1].code, VIF_FLUSH) << c.qwc;
    // The next batch begins right after the one sent, and its count already includes the two head
    // quadwords.
    EXPECT_EQ(svDrawList.start, c.qwc) << c.qwc;
    EXPECT_EQ(svDrawList.count, c.qwc + 2) << c.qwc;
    EXPECT_EQ(word(svDrawList.items[svDrawList.start + 1], 1), 14u) << c.qwc << ": the record size carries over";
  }
}

TEST_F(DrawList, AFlushOfAHeadWithoutRecordsOrOutsideTheSpritePassesSendsNothing) {
  // Three reasons to send nothing: no record after the head, a mode that draws nothing, and a pass
  // with no sprites. The batch is not closed either, so the count stays as it was.
  struct Case {
    const char *what;
    u32 qwc;
    s32 mode, pass;
  } cases[] = {
      {"a head alone", 2, 1, SV_PASS_2D},
      {"mode 0", 30, 0, SV_PASS_2D},
      {"the record pass", 30, 1, SV_PASS_RECORD},
  };
  for (const Case &c : cases) {
    sv_draw_list_reset_for_tests();
    ASSERT_GT(svDrawListBegin(1), 0u);
    batch(c.qwc);
    svDrawMode = c.mode;
    _draw3D = c.pass;
    const u32 *from = mark();
    svDrawListFlush(c.qwc);
    EXPECT_TRUE(since(from).empty()) << c.what;
    EXPECT_EQ(svDrawList.count, c.qwc) << c.what;
  }
}

TEST_F(DrawList, PolygonBatchesCountTheirRecordsFromTheirOwnHeads) {
  struct Case {
    s32 mode;
    // The head's quadwords come off first, then the rest is divided by the record size, and a part
    // of a record is dropped. Mode 14 with 43 quadwords gives (43 - 14) / 6 = 4 records, and mode
    // 12 with 112 gives (112 - 1) / 28 = 3.
    u32 qwc, records;
  } cases[] = {
      {13, 8 + 3 * 5, 5}, {13, 8 + 3 * 5 + 2, 5}, {14, 14 + 6 * 4, 4}, {14, 14 + 6 * 4 + 5, 4}, {5, 1 + 17 * 3, 3},
      {6, 1 + 34 * 2, 2}, {12, 1 + 28 * 3 + 27, 3},
  };
  for (const Case &c : cases) {
    sv_draw_list_reset_for_tests();
    ASSERT_GT(svDrawListBegin(1), 0u);
    svDrawMode = c.mode;
    u128 *b = batch(c.qwc);
    // Called directly rather than through a flush, so that only the counting in the batch's head
    // is tested.
    svDrawListEmit(zglPacketGetCurrent(), b, c.qwc);
    EXPECT_EQ(word(b[1], 0), c.records) << "mode " << c.mode << ", " << c.qwc;
    EXPECT_EQ(word(b[1], 1), svDrawRecordQuadwords[c.mode].quadwords) << c.mode;
  }
}

TEST_F(DrawList, ABatchIsFlushedOnlyAbove429Quadwords) {
  ASSERT_GT(svDrawListBegin(1), 0u);
  svDrawMode = 3;
  // Exactly at the limit the batch must stay open. One quadword more sends it, and the next batch
  // then starts at 430.
  batch(429, 7);
  const u32 *from = mark();
  svDrawListTryFlush();
  EXPECT_TRUE(since(from).empty());
  svDrawList.count += 1;
  svDrawListTryFlush();
  EXPECT_EQ(svDrawList.start, 430u);
  // The second quadword of the new head, 430 + 1, holds the fog value in its third word. The 7 was
  // given only for the batch before.
  EXPECT_EQ((s32)word(svDrawList.items[431], 2), 7) << "the fog value carries over";
}

TEST_F(DrawList, TheReservationFollowsThePassEstimate) {
  sefEntryCounts[SEF_COUNT_TOTALS][0] = 140;
  sefEntryCounts[SEF_COUNT_TOTALS][1] = 28;
  // The argument picks the total: 1 takes the first with 3584 on top, giving 3724, and 0 takes the
  // second with 512 on top, giving 540. With a total of 0 the margin is not reserved either.
  EXPECT_EQ(svDrawListBegin(1), 140u + 3584);
  EXPECT_EQ(svDrawList.flushCode, 40u);
  EXPECT_EQ(svDrawListBegin(0), 28u + 512);
  sefEntryCounts[SEF_COUNT_TOTALS][1] = 0;
  EXPECT_EQ(svDrawListBegin(0), 0u) << "no 3D-pass sprites: nothing reserved";
  EXPECT_EQ(svDrawList.items, nullptr);
}

// The microprogram is reached by reference after a FLUSH; the view set-up
// uploads the ten-quadword view block to 10 and starts its routine.
TEST_F(DrawList, TheMicroprogramAndViewSetUpGoAfterAFlush) {
  _draw3D = SV_PASS_3D;
  const u32 *from = mark();
  svDrawLoadEffectMicrocode();
  svDrawSendViewSetup();
  const std::vector<zt::VifEvent> ev = since(from);
  ASSERT_GE(ev.size(), 7u);
  EXPECT_EQ(ev[0].code, VIF_FLUSH);
  EXPECT_EQ(ev[1].kind, zt::VifEvent::REF);
  EXPECT_EQ(ev[1].addr, (u32)(uintptr_t)svEffectMicrocodeData);
  EXPECT_EQ(ev[1].qwc, svEffectMicrocodeQuadwords[0]);
  EXPECT_EQ(ev[2].code, VIF_FLUSH);
  EXPECT_EQ(ev[3].kind, zt::VifEvent::REF);
  // Nine quadwords: one of codes, a tag and seven registers. The UNPACK below covers the eight
  // after the codes.
  EXPECT_EQ(ev[3].qwc, 9u);
  // The set-up packet's own UNPACK and GS list.
  EXPECT_EQ(word(svViewSetupPacket[0], 3), 0x6C080000u);
  const u32 regs[7] = {0x47, 0x14, 0x08, 0x4E, 0x4A, 0x49, 0x46};
  const u64 values[7] = {0x5000D, 0x60, 5, 0x131000000ull, 0, 0, 1};
  for (int i = 0; i < 7; ++i) {
    // A register quadword has its value in the low 64 bits and the register's number in the third
    // word.
    EXPECT_EQ(word(svViewSetupPacket[2 + i], 2), regs[i]) << i;
    EXPECT_EQ(svViewSetupPacket[2 + i].lo, values[i]) << i;
  }
  const zt::VifEvent *view = nullptr;
  for (const zt::VifEvent &e : ev)
    if (e.kind == zt::VifEvent::UPLOAD && e.addr == SV_VIEW_ADDR) view = &e;
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->qwc, 10u);
  // Ten quadwords as 40 floats: f[i] is word i % 4 of quadword i / 4, so f[28] opens quadword 7
  // and f[37] is the second word of quadword 9.
  f32 f[40];
  memcpy(f, view->data.data(), sizeof f);
  EXPECT_EQ(f[0], 1.0f);
  EXPECT_EQ(f[5], 1.0f);
  EXPECT_EQ(f[16], 0.0f) << "the 3D pass's first word of quadword 4";
  EXPECT_EQ(f[20], 2048.0f);
  EXPECT_EQ(f[21], 2048.0f);
  EXPECT_EQ(f[22], 268435360.0f * 0.0625f);
  EXPECT_EQ(f[23], 0.0f);
  EXPECT_EQ(f[28], 1.0f) << "texture corner (1, 0)";
  EXPECT_EQ(f[37], 1.0f) << "texture corner (1, 1)";
  // Counted from the end, so the check does not depend on how many uploads come before the start
  // of the routine.
  const size_t n = ev.size();
  EXPECT_EQ(ev[n - 2].code, VIF_FLUSH);
  EXPECT_EQ(ev[n - 1].code, VIF_MSCAL | 0x50 / 8);
}

TEST_F(DrawList, TheDrawStateGoesToTwentyAndStartsTheRoutineOfItsMode) {
  struct Case {
    s32 mode;
    // Two routines serve all these modes, at byte offsets 0x80 and 0x110. The order of the modes
    // does not split them neatly: 10 shares its routine with 5, while 11 and 12 go with 1 and 4.
    u32 routine;
  } cases[] = {{1, 0x80}, {4, 0x80}, {11, 0x80}, {12, 0x80}, {5, 0x110}, {10, 0x110}, {13, 0x110}, {14, 0x110}};
  for (const Case &c : cases) {
    svDrawMode = c.mode;
    // Setting the state sends nothing that is checked here; the mark is taken after it, so the
    // events below come from svDrawSubmitMode alone.
    svDrawSetState(0x200, 2);
    const u32 *from = mark();
    svDrawSubmitMode();
    const std::vector<zt::VifEvent> ev = since(from);
    ASSERT_GE(ev.size(), 4u) << c.mode;
    EXPECT_EQ(ev[0].code, VIF_FLUSH) << c.mode;
    const zt::VifEvent *up = nullptr;
    for (const zt::VifEvent &e : ev)
      if (e.kind == zt::VifEvent::UPLOAD) up = &e;
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->addr, SV_STATE_ADDR);
    EXPECT_EQ(up->qwc, 16u);
    // The first 48 words, twelve quadwords, are skipped. The last four are a tag and three
    // registers, wrapped as an upload of their own because vif_gs_list reads an event.
    const std::vector<std::pair<u32, u64>> regs = zt::vif_gs_list(
        zt::VifEvent{zt::VifEvent::UPLOAD, 0, 0, 4, std::vector<u32>(up->data.begin() + 48, up->data.end())});
    const std::vector<std::pair<u32, u64>> want = {{0x08, 0}, {0x4E, 0x131000000ull}, {0x42, 0x8000000042ull}};
    EXPECT_EQ(regs, want) << "clamp off, depth writes masked, subtractive blend";
    EXPECT_EQ(ev[ev.size() - 2].code, VIF_FLUSH) << c.mode;
    EXPECT_EQ(ev.back().code, VIF_MSCAL | c.routine / 8) << c.mode;
  }
}

TEST_F(DrawList, TheZTestSwitchSetsTheSpriteTestWord) {
  svSetZTestEnv(0);
  EXPECT_EQ(svDrawTestWord, 0x2000Du);
  // The test value is kept twice, in the word for the sprites and in the packet, and both have to
  // change together.
  EXPECT_EQ(svZTestPacketEnv[2].lo, 0x2000Du);
  EXPECT_EQ(svZTestEnable, 0);
  svSetZTestEnv(5);
  EXPECT_EQ(svDrawTestWord, 0x5000Du);
  EXPECT_EQ(svZTestPacketEnv[3].lo, 0x131000000ull);
  // The immediate 3 is the number of quadwords that follow: a tag and the two registers at 2 and
  // 3. It has to match what the packet holds.
  EXPECT_EQ(word(svZTestPacketEnv[0], 3), 0x50000003u);
}

// Without the piece nothing is sent and nothing reserved, said once.
TEST_F(DrawList, AnEmptyMicroprogramSendsNothingAndIsSaidOnce) {
  // Undoes the fill from SetUp. The capture opens before the first call, since the message comes
  // only once and could be missed.
  zt::effect_vu1_clear(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
  zt::StderrCapture cap;
  const u32 *from = mark();
  svDrawLoadEffectMicrocode();
  svDrawSendViewSetup();
  EXPECT_EQ(svDrawListBegin(1), 0u);
  svDrawMode = 1;
  svDrawSubmitMode();
  // Nothing was reserved, so there is no room to hand out and the caller has to take null for an
  // answer.
  EXPECT_EQ(sv_draw_list_room(14), nullptr);
  EXPECT_TRUE(since(from).empty());
  const std::string err = cap.take();
  EXPECT_EQ(zt::occurrences(err, "effect microprogram is not in place"), 1u) << err;
}

TEST_F(DrawList, DepthsGoToBucketsOfOneTwentieth) {
  struct Case {
    f32 depth;
    s32 bucket;  // -1: dropped
  } cases[] = {{30.0f, 511}, {26.0f, 511}, {25.5f, 510}, {0.04f, 0}, {0.0f, 0}, {2.0f, 40}, {-0.01f, -1}};
  // The bucket is the depth times 20, rounded down and held to 511: 25.5 gives 510, while 26 gives
  // 520 and ends in 511. A depth of -0.01 gives -0.2, which would round towards zero into bucket
  // 0, so the sign has to be tested before the conversion.
  for (const Case &c : cases) {
    svSortReset();
    svSortAdd(3, 4, c.depth);
    s32 found = -1;
    // A negative entry marks an empty bucket, so 0 is a valid item index and must count as found.
    for (s32 b = 0; b < (s32)SV_SORT_BUCKETS; ++b)
      if (svSortBuckets[b] >= 0) found = b;
    EXPECT_EQ(found, c.bucket) << c.depth;
    EXPECT_EQ(svSortCount, c.bucket < 0 ? 0 : 1) << c.depth;
  }
}

TEST_F(DrawList, ABucketChainsFromTheDeepestWithEqualDepthsInOrder) {
  svSortReset();
  svSortAdd(1, 0, 2.0f);
  svSortAdd(2, 0, 2.02f);
  svSortAdd(3, 0, 2.0f);
  // 2.04 * 20 = 40.8, so all four depths share bucket 40 and only the order within its chain tells
  // them apart. Items 1 and 3 have the same depth and keep the order in which they were added.
  svSortAdd(4, 0, 2.04f);
  std::vector<s32> chain;
  for (s16 i = svSortBuckets[40]; i >= 0; i = svSortItems[i].next) chain.push_back(svSortItems[i].particle);
  EXPECT_EQ(chain, (std::vector<s32>{4, 2, 1, 3}));
}

TEST_F(DrawList, TheSortTakesAtMost1200Items) {
  svSortReset();
  // The last hundred are dropped. Walking the chain as well as reading the count shows that the
  // refused items were not linked in and did not overwrite an earlier one.
  for (int i = 0; i < 1300; ++i) svSortAdd(i, 0, 1.0f);
  EXPECT_EQ(svSortCount, 1200);
  s32 n = 0;
  for (s16 i = svSortBuckets[20]; i >= 0; i = svSortItems[i].next) ++n;
  EXPECT_EQ(n, 1200);
}

}  // namespace
