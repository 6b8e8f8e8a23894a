/*
 * Keeps two tables: a ring of effect keys whose loads are tried again, and the list of packs in
 * battle. sefSetLoadQue fills the first empty cell from head; sefExecLoadQue loads from head on
 * and moves head past what it clears, so waiting keys stay together and in order. The pack side
 * writes a number into a free entry, sets its load flag and starts the loads at once; sefReleaseID
 * takes the entry back.
 */
#include "game2/effect/load_queue.h"

#include <cstring>

#include "common/effect/effect_common.h"
#include "game2/effect/effect_file.h"
#include "game2/effect/effect_slot.h"
#include "game2/engine/cd_read.h"
#include "platform/console/log.h"

namespace {

constexpr s32 MASK = SEF_QUEUE_ENTRIES - 1;

s32 pack_entry(s32 pack, s32 from, s32 to) {
  for (s32 i = from; i < to; ++i)
    if (sefSlotTable[i] == pack) return i;
  return -1;
}

void clear_entry(s32 b) {
  loadWaitTable.keys[b] = 0;
  loadWaitTable.retries[b] = 0;
  loadWaitTable.modes[b] = 0;
}

void take_entry(s32 i, s32 pack) {
  sefSlotTable[i] = (s16)pack;
  sefSlotTable[i + 16] = 1;
  sefSetupEffect();
}

}  // namespace

extern "C" {

LoadWaitTable loadWaitTable;
s16 sefSlotTable[24];

void sefSetLoadQue(s32 key, s32 mode) {
  LoadWaitTable &q = loadWaitTable;
  if (key == 0) {
    q = LoadWaitTable{};
    return;
  }
  for (s32 k : q.keys)
    if (k == key) return;
  // The cell before head is left out, which limits the ring to 15 keys: with head 3 the walk
  // covers 3 to 15, then 0 and 1.
  const s32 end = (q.head - 1) & MASK;
  for (s32 b = q.head; b != end; b = (b + 1) & MASK) {
    if (q.keys[b]) continue;
    q.keys[b] = key;
    q.modes[b] = (s16)mode;
    q.retries[b] = 0;
    return;
  }
  pc_log("effect: %d loads wait already: effect %#x not queued", SEF_QUEUE_ENTRIES - 1, (u32)key);
}

void sefExecLoadQue(void) {
  LoadWaitTable &q = loadWaitTable;
  const s32 end = (q.head - 1) & MASK;
  for (s32 b = q.head; b != end; b = (b + 1) & MASK) {
    if (!q.keys[b]) continue;
    if (srsLoadEffectSlot(nullptr, 0, q.keys[b], q.modes[b]) == -2) {
      // The return keeps later keys behind this one, so the order holds. The 300th failure falls
      // through, drops the key and goes on to the next one in the same call.
      if (++q.retries[b] < SEF_QUEUE_TRIES) return;
      pc_log("effect: effect %#x found no room in %d tries: dropped", (u32)q.keys[b], SEF_QUEUE_TRIES);
    }
    clear_entry(b);
    q.head = (s16)((q.head + 1) & MASK);
  }
}

s32 sefLoadQueBusy(void) {
  for (s32 k : loadWaitTable.keys)
    if (k) return 1;
  return 0;
}

s32 sefCheckLoad(void) { return sefLoadQueBusy() || srsLeaveCdRead() > 0 ? 1 : 0; }

s32 zglCdWaitUntilIdle(void) {
  for (s32 pass = 0; zglCdServiceIfPending(); ++pass)
    if (pass == ZGL_CD_WAIT_PASSES) {
      pc_log("effect: the disc stayed busy for %d passes: not waited for longer", ZGL_CD_WAIT_PASSES);
      break;
    }
  return 0;
}

s32 sefSetupPlayer(s32 pack) {
  if (pack <= 0 || pack_entry(pack, 0, SEF_PARTY_PACKS) >= 0) return pack;
  if (sefSlotTable[0] && sefSlotTable[1] && sefSlotTable[2]) return pack;
  // With entries 0 and 1 taken it must be 2, because the test above has ruled out a full party.
  take_entry(!sefSlotTable[0] ? 0 : sefSlotTable[1] ? 2 : 1, pack);
  return pack;
}

void sefSetupEnemy(s32 pack) {
  if (pack <= 0 || pack_entry(pack, SEF_PARTY_PACKS, SEF_PACK_ENTRIES) >= 0) return;
  const s32 i = pack_entry(0, SEF_PARTY_PACKS, SEF_PACK_ENTRIES);
  if (i >= 0) take_entry(i, pack);
}

void sefSetupEffect(void) { srsLoadPendingEffects(sefSlotTable); }

void sefReleaseID(s32 pack) {
  const s32 i = pack > 0 ? pack_entry(pack, 0, SEF_PACK_ENTRIES) : -1;
  if (i < 0) return;
  // The effects are found through the pack's record, so this comes before the release of its
  // slots.
  sefDeleteEffectWait(pack);
  srsReleaseSlotsByIndex(pack);
  sefSlotTable[i] = 0;
  sefSlotTable[i + 16] = 0;
}

void sefDeleteEffectWait(s32 pack) {
  s32 row = -1;
  for (s32 r = SRS_RECORD_PACK1; r < SRS_RECORD_PACK1 + SRS_PACKS && row < 0; ++r)
    if (srsRecordTable[r].data && srsRecordTable[r].packNumber == pack) row = r;
  if (row >= 0 && srs_slot_hooks().freeEffectsOfMapper) srs_slot_hooks().freeEffectsOfMapper(row);
}

}  // extern "C"
