// The 48 effect slots: loading by key, eviction of the least recently used
// finished slot, the release of other owners' slots.
#include "game2/effect/effect_slot.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game2/effect/effect_key.h"
#include "game2/effect/effect_rig.h"
#include "support/capture.h"

namespace {

std::set<s32> running;
int owner_a, owner_b;
void *owner = nullptr;

class Slots : public zt::EffectLoads {
 protected:
  void SetUp() override {
    EffectLoads::SetUp();
    running.clear();
    owner = &owner_a;
    // Bound after the base SetUp. The lambdas capture nothing and read the file-level variables,
    // so a test changes owner or running at any time without binding again. The base TearDown
    // takes the hooks off.
    srs_slot_hooks_bind({[]() { return owner; }, [](s32 key) { return running.count(key) > 0; }, nullptr});
  }
  // A "pe" key (file 12, sub n) with its file on the disc.
  s32 pe(s32 n) {
    // A key is type << 28, file << 12 and sub, as in 0xC003 for type 0, file 12, sub 3, whose file
    // is esd\pe012_003.esd.
    const s32 key = effect_key_of(0, 12, n);
    put(srsGetEffectName(key), zt::game2_effect_single(key));
    return key;
  }
  s32 ce(s32 sub) {
    const s32 key = effect_key_of(1, 0, sub);
    put(srsGetEffectName(key), zt::game2_effect_single(key));
    return key;
  }
  // Slots 0-47 hold finished "pe" effects, stamps 1-48.
  void fill() {
    // Free slots are taken from the lowest number up, so slot s holds pe(s) with stamp s + 1. All
    // reads are still pending until the next line, and a pending slot cannot be evicted.
    for (s32 s = 0; s < SRS_SLOTS; ++s) ASSERT_EQ(srsLoadEffectSlot(nullptr, 0, pe(s), 0), 1);
    complete_all();
  }
  SrsRecord &slot(s32 s) { return srsRecordTable[SRS_RECORD_SLOT0 + s]; }
};

TEST_F(Slots, TheSameKeyTwiceOnlyRefreshesOwnerAndStamp) {
  const s32 key = pe(3);
  EXPECT_EQ(srsLoadEffectSlot(nullptr, 0, key, 7), 1);
  EXPECT_EQ(slot(0).stamp, 1u);
  EXPECT_EQ(slot(0).loadMode, 7);
  EXPECT_EQ(slot(0).mappingPending, 1);
  owner = &owner_b;
  // 0 instead of 1 says the key is held already. This is so even while its first read is pending:
  // the stamp and owner move on, but no second read is queued and slot 1 stays empty.
  EXPECT_EQ(srsLoadEffectSlot(nullptr, 0, key, 0), 0);
  EXPECT_EQ(slot(0).stamp, 2u);
  EXPECT_EQ(slot(0).owner, &owner_b);
  EXPECT_EQ(disc.asked.size(), 1u);
  EXPECT_EQ(disc.asked[0], "fxdata\\esd\\pe012_003.esd");
  EXPECT_FALSE(slot(1).data);
  complete_all();
  // The read's callback builds the mapper, which has the same index as the record. From then on
  // svGetScript finds the script.
  EXPECT_EQ(slot(0).mappingPending, 0);
  EXPECT_EQ(_imageMapper[SRS_RECORD_SLOT0].tag, SV_TAG_SLOT);
  EXPECT_TRUE(svGetScript(key));
  EXPECT_EQ(svGetScript(key), &_imageMapper[SRS_RECORD_SLOT0].items[0]);
}

TEST_F(Slots, RefusedKeysLeaveNoSlotUsed) {
  const s32 missing = effect_key_of(0, 14, 1);
  const struct {
    s32 key;
    s32 result;
  } cases[] = {{0, -1}, {0x5001, -1}, {0x12C001, -1}, {missing, -1}};
  for (const auto &c : cases) EXPECT_EQ(srsLoadEffectSlot(nullptr, 0, c.key, 0), c.result) << std::hex << c.key;
  static u8 buffer[4096];
  EXPECT_EQ(srsLoadEffectSlot(buffer, sizeof buffer, missing, 0), -1);
  const s32 key = pe(1);
  // The size is counted in whole sectors of 2048 bytes: 4097 bytes need three, so 6144, which no
  // longer fits the buffer of 4096.
  put(srsGetEffectName(key), std::string(4097, '\0'));
  zt::StderrCapture err;
  EXPECT_EQ(srsLoadEffectSlot(buffer, sizeof buffer, key, 0), -1);
  EXPECT_NE(err.take().find("effect: esd/pe012_001.esd is 6144 bytes, more than its buffer of 4096 bytes"),
            std::string::npos);
  EXPECT_EQ(srsFindFreeEffectSlot(), 0);
  // The reader notes a path when it is read or queued, not when its size is asked. An empty list
  // shows that each refusal came before any read.
  EXPECT_TRUE(disc.asked.empty());
}

TEST_F(Slots, WithAllSlotsTakenTheSmallestStampGoesTheHighestNumberAmongEquals) {
  fill();
  slot(3).stamp = slot(30).stamp = 0;
  EXPECT_EQ(srsLoadEffectSlot(nullptr, 0, pe(100), 0), 1);
  EXPECT_EQ(slot(30).key, effect_key_of(0, 12, 100));
  EXPECT_EQ(slot(3).key, effect_key_of(0, 12, 3));
  // Slot 30 now has a fresh stamp, which leaves slot 3 as the one slot with stamp 0 for the next
  // load.
  complete_all();
  EXPECT_EQ(srsLoadEffectSlot(nullptr, 0, pe(101), 0), 1);
  EXPECT_EQ(slot(3).key, effect_key_of(0, 12, 101));
}

TEST_F(Slots, PendingCallerResourceAndRunningSlotsAreNeverEvicted) {
  fill();
  static u8 buffer[8192];
  const struct {
    const char *what;
    void (*mark)(SrsRecord &);
  } cases[] = {
      {"pending", [](SrsRecord &r) { r.mappingPending = 1; }},
      {"caller's buffer", [](SrsRecord &r) { r.storage = SRS_STORAGE_CALLER; }},
      {"resource arena", [](SrsRecord &r) { r.storage = SRS_STORAGE_GAME_RES; }},
      {"running", [](SrsRecord &r) { running.insert(r.key); }},
  };
  for (const auto &c : cases) {
    // Slot 5 has the smallest stamp but is not evictable; slot 6 the next.
    slot(5).stamp = 0;
    // Slot 0 still has stamp 1 from fill, the same as slot 6 now. Slot 6 goes because the highest
    // number wins among equals.
    slot(6).stamp = 1;
    for (s32 s = 7; s < SRS_SLOTS; ++s) slot(s).stamp = 100;
    // Copied before the mark, so writing it back undoes the pending flag or the storage. The
    // running mark is kept outside the record and is cleared separately.
    const SrsRecord kept = slot(5);
    c.mark(slot(5));
    EXPECT_EQ(srsEvictEffectSlot(), 6) << c.what;
    EXPECT_EQ(slot(5).data, kept.data) << c.what;
    // Back as it was, slot 6 filled again.
    slot(5) = kept;
    running.clear();
    ASSERT_EQ(srsLoadEffectSlot(nullptr, 0, pe(6), 0), 1);
    complete_all();
  }
  // With a caller's buffer only a slot is missing: one slot goes.
  ASSERT_EQ(srsFindFreeEffectSlot(), -1);
  // Data in a caller's buffer still needs a record, so a finished slot is evicted for it and the
  // new record takes that place: no slot is free afterwards.
  EXPECT_EQ(srsLoadEffectSlot(buffer, sizeof buffer, pe(150), 0), 1);
  s32 free_slots = 0, callers = 0;
  for (s32 s = 0; s < SRS_SLOTS; ++s) {
    free_slots += slot(s).data ? 0 : 1;
    callers += slot(s).storage == SRS_STORAGE_CALLER ? 1 : 0;
  }
  EXPECT_EQ(free_slots, 0);
  EXPECT_EQ(callers, 1);
  complete_all();
  // Nothing evictable: the "pe" load waits in the queue.
  for (s32 s = 0; s < SRS_SLOTS; ++s) slot(s).mappingPending = 1;
  // -2 means no room for now. For a "pe" key the load is also queued with its mode, here 3.
  EXPECT_EQ(srsLoadEffectSlot(nullptr, 0, pe(200), 3), -2);
  EXPECT_EQ(loadWaitTable.keys[0], effect_key_of(0, 12, 200));
  EXPECT_EQ(loadWaitTable.modes[0], 3);
  for (s32 s = 0; s < SRS_SLOTS; ++s) slot(s).mappingPending = 0;
}

TEST_F(Slots, ACeLoadReleasesOtherOwnersFinishedSlotsButTheKeptKeys) {
  owner = &owner_b;
  for (s32 s = 0; s < 40; ++s) ASSERT_EQ(srsLoadEffectSlot(nullptr, 0, pe(s), 0), 1);
  // These have type 1 and file 0, so ce() rebuilds the same key from the low ten bits. With 40
  // slots before them and two after, all 48 are taken.
  const s32 kept[] = {0x10000033, 0x10000035, 0x10000037, 0x10000021, 0x1000003F, 0x10000040};
  for (s32 k : kept) ASSERT_EQ(srsLoadEffectSlot(nullptr, 0, ce(k & 0x3FF), 0), 1);
  owner = &owner_a;
  ASSERT_EQ(srsLoadEffectSlot(nullptr, 0, pe(60), 0), 1);
  ASSERT_EQ(srsLoadEffectSlot(nullptr, 0, pe(61), 0), 1);
  complete_all();
  // A slot of owner_b, whose slots the coming load releases. Being in the running set is what
  // keeps it.
  running.insert(effect_key_of(0, 12, 7));
  EXPECT_EQ(srsFindFreeEffectSlot(), -1);
  EXPECT_EQ(srsLoadEffectSlot(nullptr, 0, ce(2), 0), 1);
  s32 held = 0;
  for (s32 s = 0; s < SRS_SLOTS; ++s) held += slot(s).data ? 1 : 0;
  // Kept: six kept keys, two of the current owner, one running, the new one.
  EXPECT_EQ(held, 10);
  for (s32 k : kept) EXPECT_EQ(srsIsEffectKeyListed(k), 1);
  EXPECT_EQ(srsIsEffectKeyListed(0x10000034), 0);
  s32 found = 0;
  for (s32 s = 0; s < SRS_SLOTS; ++s)
    if (slot(s).data && srsIsEffectKeyListed(slot(s).key)) ++found;
  EXPECT_EQ(found, 6);
  EXPECT_FALSE(loadWaitTable.keys[0]);
}

TEST_F(Slots, AnEeLoadWithoutArenaRoomGivesMinusTwoAndQueuesNothing) {
  // Leaves a single arena step, too little for the effect's data, while all the slots are free.
  void *all = smAlloc(SEF_ARENA_BYTES - SM_ARENA_STEP);
  ASSERT_TRUE(all);
  const s32 key = effect_key_of(2, 5, 1);
  put(srsGetEffectName(key), zt::game2_effect_single(key));
  EXPECT_EQ(srsLoadEffectSlot(nullptr, 0, key, 0), -2);
  EXPECT_EQ(sefLoadQueBusy(), 0);
  EXPECT_EQ(srsFindFreeEffectSlot(), 0);
  smFree(all);
}

TEST_F(Slots, ReleasingAllSlotsFreesTheirMemoryAndMappers) {
  fill();
  srsReleaseEffectRecords();
  EXPECT_EQ(srsFindFreeEffectSlot(), 0);
  EXPECT_EQ(_imageMapper[SRS_RECORD_SLOT0 + 47].builds, 0);
  // The arena is one piece again but for two steps, so the data of all 48 slots was given back.
  EXPECT_TRUE(smFindFree(SEF_ARENA_BYTES - 2 * SM_ARENA_STEP));
}

}  // namespace
