/*
 * Checks the animation clock and the packs it reads its entries from. A pack stores offsets that
 * the first access turns into addresses in place, setting a mark in the magic so it happens once.
 * A reset picks an entry by the clock's motion word and takes start, end, step and loop range from
 * that entry and its attributes; updates then move the time and handle end, loop, blending and the
 * step to the next entry. Packs are built as bytes and placed at fixed console addresses, because
 * their slots hold 32-bit values.
 */
#include "game1/actors/anim.h"

#include <gtest/gtest.h>

#include "game1/actors/fcurve.h"
#include "support/anim_data.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

using zt::CurveSet;

constexpr u32 PACK_AT = 0x01100000u;
// One frame in seconds at 30 a second. Times are compared exactly, so expected values must be
// products with this same float.
constexpr f32 FRAME = 0.033333335f;

std::vector<u8> set_bytes(u16 start, u16 end, std::vector<zt::AttrRecord> attrs = {}, u16 version = 2) {
  CurveSet s;
  s.version = version;
  s.duration = (u16)(end - start);
  s.start = start;
  s.end = end;
  s.attrs = std::move(attrs);
  // One constant curve is enough, as these tests look at the header and the attributes, not at the
  // pose.
  s.stream = zt::CurveStream().constant(1.0f).data();
  return zt::curve_set(s);
}

FpkPack *place_pack(const zt::AnimPack &p, u32 at = PACK_AT) { return zt::place_as<FpkPack>(at, zt::anim_pack(p)); }

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zt::console_windows()); }
};

TEST_F(AnimTest, PackEntriesAreRelocatedOnceAndEmptySlotsStayEmpty) {
  for (u16 version : {1, 2}) {
    zt::AnimPack p;
    p.version = version;
    p.data_base = version == 2 ? 0x20 : 0;
    p.entries = {set_bytes(0, 10), {}, set_bytes(5, 20)};
    p.attrs = {0x10007, 0x2, 0xABCD0003};
    FpkPack *pack = place_pack(p);
    // The offset has to be saved now, because the first read below replaces it with an address.
    const u32 stored2 = pack->slots[2];
    const u8 *e0 = (const u8 *)PACK_getEntry(pack, 0);
    ASSERT_NE(e0, nullptr) << version;
    EXPECT_EQ(FCV2_checkData(e0), 0);
    EXPECT_EQ(((const FcvSet *)e0)->end, 10);
    // The mark sits in the top byte of the magic. Without it a second read would add the base
    // again.
    EXPECT_EQ(pack->magic, 0x01000000u | FPK_MAGIC);
    // An empty slot must stay 0 and not become the address of the base itself.
    EXPECT_EQ(pack->slots[1], 0u);
    EXPECT_EQ(PACK_getEntry(pack, 1), nullptr);
    const u8 *e2 = (const u8 *)PACK_getEntry(pack, 2);
    EXPECT_EQ((u32)(uintptr_t)e2, PACK_AT + stored2 + p.data_base);
    EXPECT_EQ(((const FcvSet *)e2)->start, 5);
    // A second reader sees the mark and leaves the slots alone.
    EXPECT_EQ(PACK_getEntry(pack, 2), e2);
    EXPECT_EQ(PACK_getSize(pack), 3);
    EXPECT_EQ(pack->slots[2], (u32)(uintptr_t)e2);
    EXPECT_EQ(PACK_getAttr(pack, 2), 0xABCD0003u);
    EXPECT_EQ(PACK_getAttr(pack, 3), 0u);
    EXPECT_EQ(PACK_getEntry(pack, 3), nullptr);
    EXPECT_EQ(PACK_getEntry(pack, -1), nullptr);
  }
}

TEST_F(AnimTest, SizeQueryCountsFromTheDataBaseAboveVersionOne) {
  // Version 3: entry reads count from the pack's start, the size query from
  // the data base; whichever comes first relocates.
  zt::AnimPack p;
  p.version = 3;
  p.data_base = 0x20;
  p.entries = {set_bytes(0, 4)};
  FpkPack *pack = place_pack(p);
  const u32 stored = pack->slots[0];
  EXPECT_EQ(PACK_getSize(pack), 1);
  // The size query relocated the slot here, with the base 0x20 added. Had an entry been read
  // first, the slot would hold PACK_AT + stored.
  EXPECT_EQ(pack->slots[0], PACK_AT + 0x20 + stored);
}

TEST_F(AnimTest, AnEntryOutsideMainMemoryBecomesAnEmptySlot) {
  zt::AnimPack p;
  p.version = 1;
  p.entries = {set_bytes(0, 4), set_bytes(0, 4)};
  FpkPack *pack = place_pack(p);
  pack->slots[1] = 0x01000000u;  // 0x02100000: past the end
  zt::StderrCapture err;
  // Reading entry 0 relocates the whole table, so the bad slot 1 is reported and emptied by this
  // call already.
  EXPECT_NE(PACK_getEntry(pack, 0), nullptr);
  EXPECT_EQ(pack->slots[1], 0u);
  EXPECT_EQ(PACK_getEntry(pack, 1), nullptr);
  EXPECT_NE(err.take().find("entry 1 lies outside main memory"), std::string::npos);
  // Already marked by its maker: addresses are checked as they are read.
  pack->slots[1] = 0x30000000u;
  // A marked pack skips relocation, so its slots are taken as addresses and need a check of their
  // own at each read.
  EXPECT_EQ(PACK_getEntry(pack, 1), nullptr);
}

TEST_F(AnimTest, AnEntryCountRunningPastMainMemoryLeavesNoEntries) {
  zt::AnimPack p;
  p.entries = {set_bytes(0, 4)};
  FpkPack *far = zt::place_as<FpkPack>(0x01FFFF00u, zt::anim_pack(p));
  // The count is raised after placing, so the fixture writes one small entry. The slots alone
  // would now take 256 * 4 = 0x400 bytes, while 0x100 are left up to 0x02000000.
  far->count = 0x100;
  zt::StderrCapture err;
  EXPECT_EQ(PACK_getSize(far), 0);
  EXPECT_EQ(PACK_getEntry(far, 0), nullptr);
  EXPECT_NE(err.take().find("256 entries run past main memory"), std::string::npos);
}

TEST_F(AnimTest, ABareCurveSetIsAPackOfOne) {
  const u8 *set = zt::place_as<u8>(PACK_AT, set_bytes(0, 8));
  sAnim a = {};
  a.motion = 5;
  a.anim_id = 9;
  // A bare set has no table, so the index is ignored and 3 gives the same set as 0.
  EXPECT_EQ(PACK_getEntry((void *)set, 3), set);
  EXPECT_EQ(PACK_getAttr((void *)set, 0), 0u);
  EXPECT_EQ(PACK_getSize((void *)set), 1);
  EXPECT_EQ(PACK_unlink((void *)set, 0), set);
  EXPECT_EQ(ANM_getEntry(&a, (void *)set), set);
  // The attribute word of a bare set reads as 0, which replaces the old id 9.
  EXPECT_EQ(a.anim_id, 0);
}

TEST_F(AnimTest, NullAndForeignDataAreNoPack) {
  // The data starts with the magic of a joint file and must be refused just like a null pointer.
  zt::place(PACK_AT, {'J', 'N', 'T', 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (void *p : {(void *)nullptr, (void *)(uintptr_t)PACK_AT}) {
    EXPECT_EQ(PACK_getEntry(p, 0), nullptr);
    EXPECT_EQ(PACK_getAttr(p, 0), 0u);
    EXPECT_EQ(PACK_getSize(p), 0);
    EXPECT_EQ(PACK_unlink(p, 0), nullptr);
    sAnim a = {};
    a.time = 7.0f;
    EXPECT_EQ(ANM_reset(&a, p), nullptr);
    // A reset without an entry leaves the clock as it was, so a running time is not lost.
    EXPECT_EQ(a.time, 7.0f);
  }
}

TEST_F(AnimTest, UnlinkRestoresTheStoredForm) {
  for (u16 version : {1, 2}) {
    zt::AnimPack p;
    p.version = version;
    p.data_base = version == 2 ? 0x30 : 0;
    p.entries = {set_bytes(0, 4), {}, set_bytes(1, 2)};
    FpkPack *pack = place_pack(p);
    const std::vector<u32> stored(pack->slots, pack->slots + 3);
    const void *e2 = PACK_getEntry(pack, 2);
    // A real pack gives null here, while a bare curve set gives itself back.
    EXPECT_EQ(PACK_unlink(pack, PACK_AT), nullptr);
    EXPECT_EQ(pack->magic, FPK_MAGIC);
    EXPECT_EQ(std::vector<u32>(pack->slots, pack->slots + 3), stored) << version;
    // Relocating the restored pack once more must lead to the same address, which shows that the
    // mark was removed along with the addresses.
    EXPECT_EQ(PACK_getEntry(pack, 2), e2);
  }
}

TEST_F(AnimTest, ClockEntryFromTheMotionWordAndTheAttributeWord) {
  zt::AnimPack p;
  p.entries = {set_bytes(0, 10), set_bytes(30, 60)};
  p.attrs = {0x00050001, 0xFFFF0042};
  FpkPack *pack = place_pack(p);
  sAnim a = {};
  a.motion = 0x0301;  // pack slot 3, entry 1
  const void *e = ANM_reset(&a, pack);
  EXPECT_EQ(e, PACK_getEntry(pack, 1));
  EXPECT_EQ(a.entry, e);
  EXPECT_EQ(a.pack, pack);
  // The id is the low half of the attribute word: 0xFFFF0042 gives 0x42.
  EXPECT_EQ(a.anim_id, 0x42);
  EXPECT_EQ(a.start, 30 * FRAME);
  EXPECT_EQ(a.end, 60 * FRAME);
  EXPECT_EQ(a.time, a.start);
  EXPECT_EQ(a.step, FRAME);  // a step of 0 becomes 1/30
  // The pack has entries 0 and 1, so 2 finds nothing and the time set next must survive.
  a.motion = 2;
  a.time = 9.0f;
  EXPECT_EQ(ANM_reset(&a, pack), nullptr);
  EXPECT_EQ(a.time, 9.0f);
}

TEST_F(AnimTest, RangesFromTheAttributesOfTheClocksAnimationId) {
  zt::AnimPack p;
  // Attributes are matched by animation id. Id 4 plays frames 20 to 80 at 16/32 of a frame a tick,
  // id 5 goes backward over 1 to 2, and the user record carries no id.
  p.entries = {set_bytes(0, 100,
                         {zt::attr_play_range(4, 16, 20, 80), zt::attr_loop_range(4, 40, 70),
                          zt::attr_play_range(5, -64, 1, 2), zt::attr_user({9, 9, 9, 9})})};
  p.attrs = {4};
  FpkPack *pack = place_pack(p);
  sAnim a = {};
  a.step = 0.5f;
  ANM_reset(&a, pack);
  EXPECT_EQ(a.start, 20 * FRAME);
  EXPECT_EQ(a.end, 80 * FRAME);
  EXPECT_EQ(a.step, 16.0f / 32.0f * FRAME);
  EXPECT_EQ(a.loop_start, 40 * FRAME);
  EXPECT_EQ(a.loop_end, 70 * FRAME);
  ASSERT_NE(a.user, nullptr);
  EXPECT_EQ(*(const u8 *)a.user, 9);

  // The attribute words follow the slots, so the one at index count belongs to entry 0.
  pack->slots[pack->count] = 5;  // attribute word: id 5, a backward play range, no loop range
  ANM_reset(&a, pack);
  EXPECT_EQ(a.step, -64.0f / 32.0f * FRAME);
  EXPECT_EQ(a.time, 2 * FRAME);  // backward starts at the end
  // Without a loop range for id 5 the play range serves as one; the 40 to 70 of the previous id
  // must not linger.
  EXPECT_EQ(a.loop_start, 1 * FRAME);
  EXPECT_EQ(a.loop_end, 2 * FRAME);
}

TEST_F(AnimTest, VersionOneEntriesKeepStepLoopRangeAndUserData) {
  const u8 *set = zt::place_as<u8>(PACK_AT, set_bytes(3, 9, {}, 1));
  sAnim a = {};
  // The negative step is kept for a version 1 set, so the clock starts at the end, frame 9.
  a.step = -0.25f;
  a.loop_start = 1.5f;
  a.user = set;
  ANM_reset(&a, (void *)set);
  EXPECT_EQ(a.step, -0.25f);
  EXPECT_EQ(a.loop_start, 1.5f);
  EXPECT_EQ(a.user, set);
  EXPECT_EQ(a.time, 9 * FRAME);
}

TEST_F(AnimTest, LoopRangeWrapsFirstToItsStartThenStaysInIt) {
  zt::AnimPack p;
  p.entries = {set_bytes(0, 10, {zt::attr_loop_range(0, 4, 8)})};
  FpkPack *pack = place_pack(p);
  sAnim a = {};
  a.flags = ANM_LOOP | ANM_LOOP_RANGE;
  ANM_reset(&a, pack);
  // The step is set after the reset, which turned the 0 into one frame. The clock then reads 3, 6
  // and 9, passes 10 and goes back to 4; from there it reads 7, passes 8 and goes back again.
  a.step = 3 * FRAME;
  int wraps = 0;
  for (int i = 0; i < 12; ++i) {
    u32 f = ANM_update(&a);
    if (f & ANM_WRAPPED) {
      ++wraps;
      EXPECT_EQ(a.time, 4 * FRAME);  // overshoot dropped
      EXPECT_TRUE(f & ANM_END);
      EXPECT_EQ(a.start, 4 * FRAME);
      EXPECT_EQ(a.end, 8 * FRAME);
      // The flags are cleared by hand, so that seeing them again means a new wrap.
      a.flags &= ~(ANM_WRAPPED | ANM_END);
    }
    if (wraps) {
      EXPECT_GE(a.time, 4 * FRAME);
    }
    EXPECT_LE(a.time, wraps ? 8 * FRAME : 10 * FRAME);
  }
  EXPECT_GE(wraps, 3);
}

TEST_F(AnimTest, EndWithoutLoopHoldsTheEnd) {
  const u8 *set = zt::place_as<u8>(PACK_AT, set_bytes(0, 2));
  sAnim a = {};
  ANM_reset(&a, (void *)set);
  ANM_update(&a);
  ANM_update(&a);
  // Two ticks land exactly on the end at frame 2, which does not count as ended. The third would
  // pass it, so it is held there and flagged.
  EXPECT_FALSE(a.flags & ANM_END);
  ANM_update(&a);
  EXPECT_TRUE(a.flags & ANM_END);
  EXPECT_EQ(a.time, 2 * FRAME);
  EXPECT_FALSE(a.flags & ANM_WRAPPED);
}

TEST_F(AnimTest, RunningThroughThePackReturnsToEntryZeroKeepingThePackSlot) {
  zt::AnimPack p;
  p.entries = {set_bytes(0, 1), set_bytes(10, 11)};
  FpkPack *pack = place_pack(p);
  sAnim a = {};
  a.flags = ANM_RUN_PACK;
  a.motion = 0x7D01;  // bits 11-15 set, pack slot 5, entry 1
  ANM_reset(&a, pack);
  ASSERT_EQ(a.start, 10 * FRAME);
  // Two ticks of 0.75 frame make 1.5, past the single frame of either entry.
  a.step = 0.75f * FRAME;
  ANM_update(&a);
  ANM_update(&a);
  // After the last entry the number returns to 0. Pack slot 5 stays in bits 8 to 10, and the bits
  // above it are dropped.
  EXPECT_EQ(a.motion, 0x0500);
  EXPECT_EQ(a.entry, PACK_getEntry(pack, 0));
  EXPECT_EQ(a.time, 0.0f);
  EXPECT_EQ(a.end, 1 * FRAME);
  ANM_update(&a);
  ANM_update(&a);
  EXPECT_EQ(a.motion, 0x0501);
}

TEST_F(AnimTest, BlendingHoldsOffTheEndUntilTheWindowCloses) {
  const u8 *set = zt::place_as<u8>(PACK_AT, set_bytes(0, 2));
  sAnim a = {};
  a.flags = ANM_BLEND_IN;
  // The window of 3.5 frames is longer than the two-frame motion, so the third tick is past the
  // end but still blending. The fourth closes the window, and the fifth notices the end and brings
  // the time back to it.
  a.blend_time = 3.5f * FRAME;
  ANM_reset(&a, (void *)set);
  EXPECT_TRUE(a.flags & ANM_BLENDING);
  EXPECT_EQ(a.blend_end, 3.5f * FRAME);
  for (int i = 0; i < 3; ++i) {
    ANM_update(&a);
    EXPECT_FALSE(a.flags & ANM_END) << i;
  }
  EXPECT_GT(a.time, a.end);  // ran past the end while blending
  ANM_update(&a);            // the window closes; nothing else this tick
  EXPECT_FALSE(a.flags & ANM_BLENDING);
  EXPECT_FALSE(a.flags & ANM_END);
  ANM_update(&a);
  EXPECT_TRUE(a.flags & ANM_END);
  EXPECT_EQ(a.time, a.end);
}

TEST_F(AnimTest, ReverseBlendingMirrorsTheForwardWindow) {
  const u8 *set = zt::place_as<u8>(PACK_AT, set_bytes(0, 10));
  sAnim a = {};
  a.flags = ANM_BLEND_IN;
  a.blend_time = 2.5f * FRAME;
  a.step = -FRAME;
  ANM_resetTimeInterp(&a);  // no entry yet: nothing
  EXPECT_FALSE(a.flags & ANM_BLENDING);
  a.entry = set;
  ANM_resetTimeInterp(&a);
  EXPECT_EQ(a.time, 10 * FRAME);
  EXPECT_EQ(a.blend_end, 10 * FRAME - 2.5f * FRAME);
  int ticks = 0;
  while (a.flags & ANM_BLENDING) {
    ANM_update(&a);
    ++ticks;
  }
  // The window closes at 10 - 2.5 = 7.5. The ticks give 9, 8 and 7, and the third is the first one
  // below it.
  EXPECT_EQ(ticks, 3);
}

TEST_F(AnimTest, ResetVariantsAndPause) {
  const u8 *set = zt::place_as<u8>(PACK_AT, set_bytes(2, 6));
  sAnim a = {};
  a.flags = ANM_BLEND_IN | ANM_WRAPPED | ANM_END | ANM_PAUSED;
  a.entry = set;
  // Unlike the two other resets used here, this one opens no blend window although blending in is
  // asked for.
  ANM_resetTime(&a);
  EXPECT_EQ(a.flags, ANM_BLEND_IN | ANM_PAUSED);  // no window, bits 4 and 12 cleared
  EXPECT_EQ(a.time, 2 * FRAME);
  ANM_update(&a);
  EXPECT_EQ(a.time, 2 * FRAME);  // paused
  ANM_updateTime(&a, 0.1f);      // ignores the pause
  EXPECT_EQ(a.time, 2 * FRAME + 0.1f);
  a.flags = ANM_BLEND_IN;
  EXPECT_EQ(ANM_resetPack(&a), nullptr);  // no pack remembered
  a.pack = (void *)set;
  EXPECT_EQ(ANM_resetPack(&a), set);
  EXPECT_TRUE(a.flags & ANM_BLENDING);
}

TEST_F(AnimTest, UpdateTimeNeverAdvancesThroughThePack) {
  zt::AnimPack p;
  p.entries = {set_bytes(0, 1), set_bytes(10, 11)};
  FpkPack *pack = place_pack(p);
  sAnim a = {};
  a.flags = ANM_RUN_PACK;
  ANM_reset(&a, pack);
  ANM_updateTime(&a, 5.0f);
  // The pack flag is set and there is a second entry, yet the clock stops at the end of entry 0;
  // ANM_update would have gone on to entry 1.
  EXPECT_TRUE(a.flags & ANM_END);
  EXPECT_EQ(a.motion, 0);
  EXPECT_EQ(a.time, 1 * FRAME);
}

TEST_F(AnimTest, DefaultPoseUsesTheWholeMotionWordAndLeavesTheClocksEntry) {
  zt::AnimPack p;
  // The play range would make the motion start at frame 1. The default pose must start at 12, from
  // the set's header.
  p.entries = {set_bytes(0, 1), set_bytes(12, 18, {zt::attr_play_range(0, 64, 1, 2)})};
  FpkPack *pack = place_pack(p);
  sAnim a = {};
  a.step = -1.0f;
  a.flags = ANM_END | ANM_BLEND_IN;
  a.motion = 1;
  EXPECT_EQ(ANM_resetDefault(&a, pack), PACK_getEntry(pack, 1));
  EXPECT_EQ(a.step, FRAME);
  EXPECT_EQ(a.start, 12 * FRAME);  // attributes are not read
  EXPECT_EQ(a.time, 12 * FRAME);
  // The entry is returned but not stored, so the clock still has no entry or pack of its own.
  EXPECT_EQ(a.entry, nullptr);
  EXPECT_EQ(a.pack, nullptr);
  EXPECT_EQ(a.flags, ANM_BLEND_IN);
  // ANM_reset would read this as pack slot 1, entry 1. Here the whole word is the index, 257, so
  // nothing is found and the time stays.
  a.motion = 0x101;  // a pack slot in the word: no such entry
  a.time = 3.0f;
  EXPECT_EQ(ANM_resetDefault(&a, pack), nullptr);
  EXPECT_EQ(a.time, 3.0f);
}

}  // namespace
