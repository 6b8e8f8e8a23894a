// The effect records: ring allocation, the step's time, restarts, kills,
// queries and setters.
#include "game2/effect/scheduler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game2/effect/effect_slot.h"

namespace {

// A record is taken while its table pointer is not null, so the tests need just an address. The
// doubles below never read the bytes.
const u8 kTable[10] = {};

// Lines double: the frames each run saw, and the active count to answer
// (the last entry repeats).
std::vector<s32> seen;
std::vector<s32> answers;
s32 reloads = 0;

// Stands in for the reader of a record's lines: 0 says that the lines have ended, 1 that they go
// on. With answers {0, 1} the first run ends, and the second and later ones continue. The count of
// runs is the length of seen, so clearing seen also starts the answers again.
s32 run_lines(EffectScheduler *, s32 frame) {
  seen.push_back(frame);
  const size_t i = seen.size() - 1;
  return answers.empty() ? 1 : answers[i < answers.size() ? i : answers.size() - 1];
}
void reload_lines(EffectScheduler *) { ++reloads; }
f32 unit_scale(void) { return 1.0f; }

class EffectRecords : public ::testing::Test {
 protected:
  // Some tests call this again in mid-test to start from nothing. References from an earlier
  // take() then point at zeroed records. The third hook stays null.
  void SetUp() override {
    std::memset(pcSefScheduler, 0, sizeof pcSefScheduler);
    sefEffectRecordHead = 0;
    sefStepScale = 1.0f;
    seen.clear();
    answers.clear();
    reloads = 0;
    sef_scheduler_calls_bind({run_lines, reload_lines, nullptr, unit_scale});
  }
  // The hooks are unbound so that later tests do not call these doubles.
  void TearDown() override {
    sef_scheduler_calls_bind({});
    std::memset(pcSefScheduler, 0, sizeof pcSefScheduler);
    sefEffectRecordHead = 0;
  }
  // Takes the next record in ring order, so after SetUp the records are 0, 1, 2 and so on, as some
  // tests rely on. If none is free, the check fails and record 0 stands in, which avoids an index
  // of -1.
  static EffectScheduler &take(s32 key, u32 flags = 0, f32 speed = 1.0f) {
    const s32 i = sefAllocScheduler(kTable);
    EXPECT_GE(i, 0);
    EffectScheduler &r = pcSefScheduler[i < 0 ? 0 : i];
    r.key = key;
    r.flags = flags;
    r.speed = speed;
    return r;
  }
};

TEST_F(EffectRecords, TheRecordJustBeforeTheHeadIsNotHandedOutUntilTheHeadMoves) {
  // Record 9 is the single free one and the head is 10. The search goes from 10 round to 8 and
  // stops before 9, so it answers -1 and leaves the head alone.
  for (s32 i = 0; i < SEF_RECORD_COUNT; ++i) pcSefScheduler[i].table = i == 9 ? nullptr : kTable;
  sefEffectRecordHead = 10;
  EXPECT_EQ(sefAllocScheduler(kTable), -1);
  EXPECT_EQ(sefEffectRecordHead, 10);
  // Freeing 20 gives the search something to find, and the head moves to 21. Starting from there,
  // record 9 is within reach, so the next ask succeeds. After that the table is really full.
  pcSefScheduler[20].table = nullptr;
  EXPECT_EQ(sefAllocScheduler(kTable), 20);
  EXPECT_EQ(sefEffectRecordHead, 21);
  EXPECT_EQ(pcSefScheduler[20].restartFrame, -1);
  EXPECT_EQ(sefAllocScheduler(kTable), 9);
  EXPECT_EQ(sefAllocScheduler(kTable), -1);
}

struct TimeCase {
  f32 start;
  f32 speed;
  std::vector<f32> times;  // after each step
  std::vector<s32> frames;
};

TEST_F(EffectRecords, TheStepAdvancesTimeInThousandthsBelowTheCap) {
  // In the first row 1022 + 1 = 1023 reaches the cap and becomes 1020, after which the time goes
  // 1021, 1022 and 1020 again. The 1.999 row has to land on 2.0, so the lines see frame 2 and not
  // 1. Huge speeds end at 1020 or 0 instead of overflowing the frame number.
  const TimeCase cases[] = {
      {1022.0f, 1.0f, {1020.0f, 1021.0f, 1022.0f, 1020.0f}, {1020, 1021, 1022, 1020}},
      {0.0f, 0.5f, {0.5f, 1.0f}, {0, 1}},
      {0.0f, 1.999f, {2.0f}, {2}},
      {0.0f, 1e30f, {1020.0f}, {1020}},
      {3.0f, -1e30f, {0.0f}, {0}},
  };
  for (const TimeCase &c : cases) {
    // Clears seen too, so the frames compared below are those of this case.
    SetUp();
    EffectScheduler &r = take(7, 0, c.speed);
    r.time = c.start;
    for (size_t s = 0; s < c.times.size(); ++s) {
      EXPECT_EQ(sefExecScheduler(nullptr), 1);
      EXPECT_FLOAT_EQ(r.time, c.times[s]) << "start " << c.start << " speed " << c.speed << " step " << s;
    }
    // The lines get whole frames: times 0.5 and 1.0 are seen as 0 and 1.
    EXPECT_EQ(seen, c.frames) << "start " << c.start << " speed " << c.speed;
  }
}

TEST_F(EffectRecords, TheStepScaleMultipliesEveryRecordsAdvance) {
  EffectScheduler &r = take(7);
  // With a speed of 1 and a unit scale of 1, the step scale alone moves the time from 0 to 2.
  sefStepScale = 2.0f;
  sefExecScheduler(nullptr);
  EXPECT_FLOAT_EQ(r.time, 2.0f);
  EXPECT_FLOAT_EQ(sefTimeScale, 2.0f);
}

TEST_F(EffectRecords, ARecordWhoseLinesEndRestartsAtItsFrameOrIsFreed) {
  // The run at 30 + 1 = 31 ends the lines. The record's lines are then loaded again, its time goes
  // back to 5, and the second run at 6 says to go on.
  answers = {0, 1};
  EffectScheduler &looped = take(7);
  looped.restartFrame = 5;
  looped.time = 30.0f;
  EXPECT_EQ(sefExecScheduler(nullptr), 1);
  ASSERT_NE(looped.table, nullptr);
  EXPECT_EQ(reloads, 1);
  // Reset to 5.0 and stepped again in the same pass.
  EXPECT_FLOAT_EQ(looped.time, 6.0f);
  EXPECT_EQ(seen, (std::vector<s32>{31, 6}));

  // The second half needs an empty table and an empty seen. Here restartFrame keeps the -1 that
  // allocation gives it, so the ended record is freed and its key becomes 0.
  SetUp();
  answers = {0};
  EffectScheduler &ended = take(8);
  EXPECT_EQ(sefExecScheduler(nullptr), 0);
  EXPECT_EQ(ended.table, nullptr);
  EXPECT_EQ(ended.key, 0);
}

TEST_F(EffectRecords, ARestartWhoseLinesEndAtOnceWaitsForTheNextPass) {
  answers = {0};
  EffectScheduler &r = take(7, SEF_FLAG_LOOP);
  EXPECT_EQ(sefExecScheduler(nullptr), 0);
  EXPECT_NE(r.table, nullptr);
  // Two runs: the normal one and one after the restart. A second end in the same pass does not
  // restart again, otherwise a record whose lines end at once would hold the pass forever. The
  // record is kept, though the pass answers 0.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EffectRecords, DisabledAndDelayedRecordsDoNotRunTheirLines) {
  // The extra bits 0x9 are there to be dropped: after the pass just the disabled flag is left.
  EffectScheduler &off = take(7, SEF_FLAG_DISABLED | 0x9);
  EffectScheduler &late = take(8);
  late.delay = 2;
  EXPECT_EQ(sefExecScheduler(nullptr), 1);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(off.flags, SEF_FLAG_DISABLED);
  // A delayed record spends the pass counting down from 2 to 1, and its time does not move.
  EXPECT_EQ(late.delay, 1);
  EXPECT_FLOAT_EQ(late.time, 0.0f);
}

TEST_F(EffectRecords, OnlyTheGivenRecordStepsInAFastForward) {
  EffectScheduler &a = take(7);
  EffectScheduler &b = take(8);
  // Naming a record limits the pass to it, so one effect can be moved ahead while the others keep
  // their time.
  sefExecScheduler(&b);
  EXPECT_FLOAT_EQ(a.time, 0.0f);
  EXPECT_FLOAT_EQ(b.time, 1.0f);
}

TEST_F(EffectRecords, KillingAllResetsTheHeadAKeyLeavesIt) {
  take(7);
  EffectScheduler &other = take(8);
  // The field flag does not protect a record from a kill by key: both records of key 7 go. The
  // head stays at 3, where the three takes left it, until everything is killed with -1.
  take(7, SEF_FLAG_FIELD);
  sefKillEffect(7);
  EXPECT_EQ(sefEffectRecordHead, 3);
  EXPECT_EQ(sefOwnerInUse(7), 0);
  EXPECT_NE(other.table, nullptr);
  sefKillEffect(-1);
  EXPECT_EQ(sefEffectRecordHead, 0);
  EXPECT_EQ(sefOwnerInUse(8), 0);
}

TEST_F(EffectRecords, AFieldRecordKeepsItsFlagsWhenFreed) {
  EffectScheduler &r = take(7, SEF_FLAG_FIELD | SEF_FLAG_KEEP);
  // For a field record, freeing clears the table pointer but leaves the flags. The second record
  // lacks the field flag and loses its keep flag.
  sefFreeScheduler(r.ownIndex);
  EXPECT_EQ(r.table, nullptr);
  EXPECT_EQ(r.flags, SEF_FLAG_FIELD | SEF_FLAG_KEEP);
  EffectScheduler &b = take(8, SEF_FLAG_KEEP);
  sefFreeScheduler(b.ownIndex);
  EXPECT_EQ(b.flags, 0u);
  // Both calls use an index just outside the table, one on either side, and must return without
  // harm.
  sefFreeScheduler(-1);
  sefFreeScheduler(SEF_RECORD_COUNT);
}

TEST_F(EffectRecords, FinishQueriesCountOnlyCountedRecords) {
  EXPECT_EQ(sefIsFinishEffect(0), 1);
  // With both flags set, the first query ignores the record and reports the key as finished, while
  // the second still sees it running. Without the uncounted flag, the first sees it too.
  EffectScheduler &r = take(7, SEF_FLAG_COUNTED | SEF_FLAG_UNCOUNTED);
  EXPECT_EQ(sefIsFinishEffect(7), 1);
  EXPECT_EQ(sefIsFinishEffect2(7), 0);
  r.flags = SEF_FLAG_COUNTED;
  EXPECT_EQ(sefIsFinishEffect(7), 0);
  // Record 7 is still running, yet key 0 counts as finished here: 0 is not a key for all records.
  EXPECT_EQ(sefIsFinishEffect2(0), 1);
  EXPECT_EQ(sefIsDeadSchduler(r.ownIndex), 0);
  // A free record and an index outside the table both count as dead.
  EXPECT_EQ(sefIsDeadSchduler(r.ownIndex + 1), 1);
  EXPECT_EQ(sefIsDeadSchduler(-1), 1);
  EXPECT_EQ(sefIsDeadSchduler(SEF_RECORD_COUNT), 1);
}

TEST_F(EffectRecords, GroupQueriesSkipTheLeader) {
  // Records 0 and 1 share a group and differ in the leader flag, and record 2 is in another group.
  // The leader is neither counted nor changed, which is why its 0x10 bit survives the clearing
  // below.
  take(7, 0x10).groupKey = 3;
  take(7, SEF_FLAG_LEADER | 0x10).groupKey = 3;
  take(7).groupKey = 4;
  EXPECT_EQ(sefOwnerGroupInUse(7, 3), 1);
  EXPECT_EQ(sefOwnerGroupInUse(7, 5), 0);
  EXPECT_EQ(sefCountOwnerGroupRecords(7, 3), 1);
  sefClearOwnerGroupFlags(7, 3, 0x10);
  EXPECT_EQ(pcSefScheduler[0].flags, 0u);
  EXPECT_EQ(pcSefScheduler[1].flags, SEF_FLAG_LEADER | 0x10);
}

TEST_F(EffectRecords, RecordModesOfOneOwnersKey) {
  struct ModeCase {
    s32 mode;
    bool freed;
    u32 flags;
    u16 visible;
  };
  // Mode 1 frees the record, 2 hides it, 3 takes the hidden flag away, 4 and 5 set visible to 1
  // and 0, and 6 hides it and marks it idle. Mode 9 stands for an unknown one and must change
  // nothing.
  const ModeCase cases[] = {
      {1, true, 0, 1},  {2, false, SEF_FLAG_HIDDEN, 1}, {3, false, 0, 1},
      {4, false, 0, 1}, {5, false, 0, 0}, {6, false, SEF_FLAG_HIDDEN | SEF_FLAG_IDLE, 1},
      {9, false, 0, 1},
  };
  int owner = 0, stranger = 0;
  for (const ModeCase &c : cases) {
    SetUp();
    // Mode 3 starts from a hidden record and mode 4 from an invisible one. From the usual start
    // they would change nothing, and the check could not tell them from a mode that does nothing.
    EffectScheduler &r = take(7, c.mode == 3 ? u32(SEF_FLAG_HIDDEN) : 0u);
    r.visible = c.mode == 4 ? 0 : 1;
    r.owner = &owner;
    // Same key but another owner: the mode must match both before it acts.
    EffectScheduler &other = take(7);
    other.owner = &stranger;
    other.visible = 1;
    sefApplyRecordMode(&owner, 7, c.mode);
    EXPECT_EQ(r.table == nullptr, c.freed) << "mode " << c.mode;
    if (!c.freed) {
      EXPECT_EQ(r.flags, c.flags) << "mode " << c.mode;
      EXPECT_EQ(r.visible, c.visible) << "mode " << c.mode;
    }
    EXPECT_NE(other.table, nullptr);
    EXPECT_EQ(other.flags, 0u);
    EXPECT_EQ(other.visible, 1);
  }
}

TEST_F(EffectRecords, UnitRecordsFreedByPrefixAndFileNumber) {
  int unit = 0;
  auto put = [&](s32 key) -> EffectScheduler & {
    EffectScheduler &r = take(key);
    r.owner = &unit;
    return r;
  };
  // The file number sits above the low 12 bits: 0x12C is 300, 0x005 is 5 and 0x140 is 320. Value 0
  // releases the pe300 record alone. Value 1 then takes pe005 and ce000, while pe320 survives both
  // calls.
  EffectScheduler &aura = put(0x12C001);     // pe300_001
  EffectScheduler &hit = put(0x005001);      // pe005_001
  EffectScheduler &kept = put(0x140008);     // pe320_008
  EffectScheduler &field = put(0x10000021);  // ce000_033
  sefReleaseUnitRecords(&unit, 0);
  EXPECT_EQ(aura.table, nullptr);
  EXPECT_NE(hit.table, nullptr);
  EXPECT_NE(field.table, nullptr);
  sefReleaseUnitRecords(&unit, 1);
  EXPECT_EQ(hit.table, nullptr);
  EXPECT_EQ(field.table, nullptr);
  EXPECT_NE(kept.table, nullptr);
}

TEST_F(EffectRecords, FlagsOfAKeyOrOfAll) {
  EffectScheduler &a = take(7);
  EffectScheduler &b = take(8);
  sefSetOwnerFlags(7, 0x30);
  EXPECT_EQ(a.flags, 0x30u);
  EXPECT_EQ(b.flags, 0u);
  sefSetOwnerFlags(-1, 0x1);
  EXPECT_EQ(b.flags, 0x1u);
  // Record a holds 0x30 | 0x1 = 0x31 by now, and taking away 0x11 leaves 0x20. Record b goes from
  // 0x1 to 0.
  sefClearOwnerFlags(-1, 0x11);
  EXPECT_EQ(a.flags, 0x20u);
  EXPECT_EQ(b.flags, 0u);
}

TEST_F(EffectRecords, TheSlotsAskTheRecords) {
  EffectScheduler &r = take(0x2001);
  r.mapperIndex = 12;
  EffectScheduler &other = take(0x2002);
  other.mapperIndex = 13;
  // The slot code reaches the records through these hooks. They are tested here with the real
  // records behind them.
  const SrsSlotHooks &hooks = srs_slot_hooks();
  ASSERT_TRUE(hooks.running && hooks.currentOwner && hooks.freeEffectsOfMapper);
  EXPECT_TRUE(hooks.running(0x2001));
  EXPECT_FALSE(hooks.running(0x2003));
  sefSetCurrentOwner(4);
  EXPECT_EQ(r.table, nullptr);  // every effect killed
  EXPECT_EQ(hooks.currentOwner(), sefGetCurrentOwner());
  EXPECT_NE(hooks.currentOwner(), nullptr);
  // Changing the owner has killed all records, so new ones are needed for the mapper check.
  EffectScheduler &again = take(0x2001);
  again.mapperIndex = 12;
  EffectScheduler &stays = take(0x2002);
  stays.mapperIndex = 13;
  hooks.freeEffectsOfMapper(12);
  EXPECT_EQ(again.table, nullptr);
  EXPECT_NE(stays.table, nullptr);
  // SetUp does not reset the current owner, so it is put back here for the tests that follow.
  sefSetCurrentOwner(0);
}

TEST_F(EffectRecords, SettersStoreTheirWords) {
  EffectScheduler &r = take(7);
  // Only the addresses of these matter: the setters store them as plain pointers.
  int actor = 0, model = 0, vec = 0, cb = 0;
  // A null record must be ignored, since this call would otherwise crash before the first check.
  sefSetRecordOwner(nullptr, &actor);
  sefSetRecordOwner(&r, &actor);
  EXPECT_EQ(r.owner, &actor);
  EXPECT_EQ(r.flags & SEF_FLAG_MARKED_OWNER, 0u);
  sefSetRecordOwnerMarked(&r, &model);
  EXPECT_EQ(r.owner, &model);
  EXPECT_NE(r.flags & SEF_FLAG_MARKED_OWNER, 0u);
  sefSetRecordValues(&r, &model, &vec, &cb);
  EXPECT_EQ(r.model, &model);
  EXPECT_EQ(r.vector, &vec);
  EXPECT_EQ(r.callback, &cb);
  const f32 tint[4] = {0.5f, 0.25f, 1.0f, 0.0f};
  sefSetRecordBlock(&r, tint);
  EXPECT_EQ(std::memcmp(r.tint, tint, sizeof tint), 0);
}

}  // namespace
