// The deferred effect loads and the battle's pack table.
#include "game2/effect/load_queue.h"

#include <gtest/gtest.h>

#include <string>

#include "game2/effect/effect_key.h"
#include "game2/effect/effect_rig.h"
#include "support/capture.h"

namespace {

using Queue = zt::EffectLoads;

// Every slot taken with its read pending: nothing can be evicted.
void pending_slots() {
  for (s32 s = 0; s < SRS_SLOTS; ++s) {
    // A data pointer that is not null marks the slot as taken. No load allocated this memory, so
    // the tests empty the records by assignment when they are done.
    srsRecordTable[SRS_RECORD_SLOT0 + s].data = sefSmallHeap;
    srsRecordTable[SRS_RECORD_SLOT0 + s].mappingPending = 1;
  }
}

TEST_F(Queue, AKeyWaitsOnceAndFifteenAtMost) {
  sefSetLoadQue(0x1001, 0);
  // The same key with another mode adds no second entry.
  sefSetLoadQue(0x1001, 2);
  s32 held = 0;
  for (s32 k : loadWaitTable.keys) held += k ? 1 : 0;
  EXPECT_EQ(held, 1);
  // Fourteen more keys, 0x1002 to 0x100F, fill the queue to 15. The next one is refused with a
  // message and the waiting ones stay.
  for (s32 i = 2; i <= 15; ++i) sefSetLoadQue(0x1000 + i, 0);
  zt::StderrCapture err;
  sefSetLoadQue(0x1010, 0);
  held = 0;
  for (s32 k : loadWaitTable.keys) held += k ? 1 : 0;
  EXPECT_EQ(held, 15);
  for (s32 k : loadWaitTable.keys) EXPECT_NE(k, 0x1010);
  EXPECT_NE(err.take().find("effect: 15 loads wait already: effect 0x1010 not queued"), std::string::npos);
  EXPECT_EQ(sefLoadQueBusy(), 1);
  // Key 0 queues nothing and empties the whole queue. The fixture's SetUp relies on this too.
  sefSetLoadQue(0, 0);
  EXPECT_EQ(sefLoadQueBusy(), 0);
}

TEST_F(Queue, AWaitingLoadHoldsTheCheckForThreeHundredStepsThenIsDropped) {
  pending_slots();
  const s32 key = effect_key_of(0, 13, 1);
  put(srsGetEffectName(key), zt::game2_effect_single(key));
  // Slots marked as pending by hand do not count as loading here. What makes the check give 1
  // below is the waiting key.
  EXPECT_EQ(sefCheckLoad(), 0);
  EXPECT_EQ(srsLoadEffectSlot(nullptr, 0, key, 0), -2);
  zt::StderrCapture err;
  // Steps 1 to 299 each try the load again and keep it waiting. The 300th, after the loop, drops
  // it.
  for (int step = 1; step < 300; ++step) {
    sefExecLoadQue();
    ASSERT_EQ(sefCheckLoad(), 1) << step;
  }
  EXPECT_EQ(err.take().find("dropped"), std::string::npos);
  // A capture of its own, so the message is shown to come from the last step.
  zt::StderrCapture last;
  sefExecLoadQue();
  EXPECT_EQ(sefCheckLoad(), 0);
  EXPECT_NE(last.take().find("effect: effect 0xd001 found no room in 300 tries: dropped"), std::string::npos);
  for (s32 s = 0; s < SRS_SLOTS; ++s) srsRecordTable[SRS_RECORD_SLOT0 + s] = SrsRecord{};
}

TEST_F(Queue, AWaitingLoadIsLoadedOnceThereIsRoom) {
  pending_slots();
  const s32 key = effect_key_of(0, 13, 2);
  put(srsGetEffectName(key), zt::game2_effect_single(key));
  EXPECT_EQ(srsLoadEffectSlot(nullptr, 0, key, 4), -2);
  // This try finds every slot pending, so the key stays for the next step.
  sefExecLoadQue();
  EXPECT_EQ(sefLoadQueBusy(), 1);
  // An empty record is all the room the load needs. The next step takes slot 17, with the mode 4
  // of the first request.
  srsRecordTable[SRS_RECORD_SLOT0 + 17] = SrsRecord{};
  sefExecLoadQue();
  EXPECT_EQ(sefLoadQueBusy(), 0);
  EXPECT_EQ(srsRecordTable[SRS_RECORD_SLOT0 + 17].key, key);
  EXPECT_EQ(srsRecordTable[SRS_RECORD_SLOT0 + 17].loadMode, 4);
  EXPECT_EQ(sefCheckLoad(), 1);  // its read is pending
  complete_all();
  EXPECT_EQ(sefCheckLoad(), 0);
  for (s32 s = 0; s < SRS_SLOTS; ++s)
    if (s != 17) srsRecordTable[SRS_RECORD_SLOT0 + s] = SrsRecord{};
}

TEST_F(Queue, PartyPacksTakeTheirEntriesByTheRule) {
  // The pack goes into the lowest empty entry of the three: 3, 4, 0 takes entry 2 and 0, 4, 0
  // takes entry 0. Nothing changes when all are full, when the pack is there already or when its
  // number is 0.
  const struct {
    s16 e0, e1, e2;
    s32 pack;
    s32 entry;  // -1: not taken
  } cases[] = {
      {3, 4, 0, 9, 2}, {0, 4, 0, 9, 0}, {0, 0, 0, 9, 0}, {3, 0, 0, 9, 1},
      {3, 4, 6, 9, -1}, {3, 9, 0, 9, -1}, {3, 4, 0, 0, -1},
  };
  for (const auto &c : cases) {
    memset(sefSlotTable, 0, sizeof sefSlotTable);
    sefSlotTable[0] = c.e0, sefSlotTable[1] = c.e1, sefSlotTable[2] = c.e2;
    const s16 before[3] = {c.e0, c.e1, c.e2};
    // The pack number comes back whether or not an entry was taken.
    EXPECT_EQ(sefSetupPlayer(c.pack), c.pack);
    for (s32 i = 0; i < 3; ++i) {
      const s16 want = i == c.entry ? (s16)c.pack : before[i];
      EXPECT_EQ(sefSlotTable[i], want) << c.e0 << c.e1 << c.e2 << " entry " << i;
    }
  }
}

TEST_F(Queue, BattlePacksAreLoadedIntoTheirRowsAndReleasedByNumber) {
  for (const zt::ArcFile &f : zt::game2_effect_files()) disc.files["fxdata\\" + f.path] = f.data;
  sefSetupPlayer(zt::GAME2_PARTY_PACK);
  sefSetupEnemy(zt::GAME2_ENEMY_PACK);
  sefSetupEnemy(zt::GAME2_ENEMY_PACK);  // already there
  sefSetupEnemy(0);
  // Enemy packs start at entry 3. The repeated pack and the 0 took no further entry, so entry 4 is
  // empty.
  EXPECT_EQ(sefSlotTable[3], zt::GAME2_ENEMY_PACK);
  EXPECT_EQ(sefSlotTable[4], 0);
  EXPECT_EQ(sefSlotTable[16], 0);  // the flags are cleared by the load
  EXPECT_EQ(sefSlotTable[19], 0);
  EXPECT_EQ(sefCheckLoad(), 1);
  complete_all();
  EXPECT_EQ(sefCheckLoad(), 0);
  EXPECT_EQ(_imageMapper[1].builds, 1);
  // A pack's record and mapper number is its entry plus 1: entry 0 uses 1 and entry 3 uses 4.
  EXPECT_EQ(_imageMapper[4].builds, 1);
  s32 freed = -1;
  // The lambda below captures nothing, so it reaches the local variable through this static
  // pointer.
  static s32 *freed_at = &freed;
  srs_slot_hooks_bind({nullptr, nullptr, [](s32 mapper) { *freed_at = mapper; }});
  sefReleaseID(77);  // not registered: nothing
  EXPECT_EQ(freed, -1);
  EXPECT_TRUE(srsRecordTable[4].data);
  sefReleaseID(zt::GAME2_ENEMY_PACK);
  // The hook is told the mapper number, 4, and not the pack number. The party pack in record 1
  // stays loaded.
  EXPECT_EQ(freed, 4);
  EXPECT_FALSE(srsRecordTable[4].data);
  EXPECT_EQ(sefSlotTable[3], 0);
  EXPECT_TRUE(srsRecordTable[1].data);
}

}  // namespace
