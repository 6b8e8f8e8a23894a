// Rewards of a won battle. Drops pass the item box's own range check, so a
// category or index the data file gets wrong is never gained.
#include "game2/battle/reward.h"

#include <algorithm>
#include <cstring>

#include "common/battle/battle_common.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/entry.h"
#include "game2/battle/scene.h"
#include "game2/battle/stock.h"
#include "game2/battle/unit.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// Gathers what defeated enemies leave into one shared total, battleResult, and pays it out when
// the battle is won. monsGainInit clears the total, monsGainSet adds one enemy to it, and
// calcResult scales it, puts the drops in the item box and divides the points among the members
// still standing. A share goes through calcResultSub, then calcLvUp, which calls unitGrowthStep
// once per level gained; battleAbsentUnitsApply then serves those who did not fight. calcResult
// must run once per battle, as a second call would scale and pay everything again.
PC_OVL_BSS(01) BattleRewards battleResult;
}

namespace {

constexpr u32 SKILL_CATEGORY_REWARD = 0x400;
constexpr u32 SELECT_RARE = 0x2000, SELECT_SECOND = 0x4000, SELECT_EXPERIENCE = 0x8000;
constexpr s32 SKILL_SECOND_BONUS = 63, SKILL_RECOVERY = 20;
constexpr s32 EXPERIENCE_CAP = 99999999, POINTS_CAP = 99999;
constexpr s32 KEY_CHARACTER_LAST = 10;
// The growth caps: attacks and defences, accuracy and evasion, HP, EP.
constexpr s32 GROWTH_CAP[8] = {999, 999, 999, 999, 100, 100, 999999, 99};

bool badDropSaid = false;

// Adds in 64 bits, so a sum past the s32 range is cut to the cap instead of wrapping: 99999000 and
// 5000 against 99999999 give 99999999.
s32 capped_add(s32 total, s32 gain, s32 cap) { return (s32)std::min<s64>((s64)total + gain, cap); }

bool out_of_action(const BattleEntry *e) { return !e || e->hp <= 0; }

void drop_add(s32 category, s32 index) {
  if (category == 0) return;
  if (category < 1 || category > DATA_BOX_CATEGORIES || index < 1 || index >= (s32)DATA_BOX_ENTRIES) {
    if (!badDropSaid) pc_log("battle: a drop of category %d, item %d is not an item: not gained", (int)category, (int)index);
    badDropSaid = true;
    return;
  }
  BattleRewards &r = battleResult;
  // Once all the places are taken, a further drop is lost without a message.
  if (r.drops >= BATTLE_DROPS) return;
  r.category[r.drops] = category;
  r.index[r.drops] = index;
  ++r.drops;
}

// Parameter i of the record, and writing it back.
s32 param_get(const BatUnitRecord &r, s32 i) {
  // The case order matches GROWTH_CAP and the growth and target arrays, so a new parameter needs
  // the same place in all of them.
  switch (i) {
    case 0: return r.physAttack;
    case 1: return r.physDefence;
    case 2: return r.etherAttack;
    case 3: return r.etherDefence;
    case 4: return r.accuracy;
    case 5: return r.evasion;
    case 6: return r.maxHp;
    default: return r.maxEp;
  }
}
void param_set(BatUnitRecord &r, s32 i, s32 v) {
  switch (i) {
    case 0: r.physAttack = (s16)v; break;
    case 1: r.physDefence = (s16)v; break;
    case 2: r.etherAttack = (s16)v; break;
    case 3: r.etherDefence = (s16)v; break;
    case 4: r.accuracy = (s8)v; break;
    case 5: r.evasion = (s8)v; break;
    case 6: r.maxHp = v; break;
    default: r.maxEp = (s16)v; break;
  }
}

}  // namespace

extern "C" {

void monsGainInit(void) {
  memset(&battleResult, 0, sizeof battleResult);
  badDropSaid = false;
}
BattleRewards *monsGainPtrGet(void) { return &battleResult; }

void monsGainSet(BattleUnit *unit) {
  if (!unit || !unit->entry) return;
  const EnemyRewardRecord *rec = enemyRewardRecordGet(unit->entry->key);
  if (!rec) return;
  BattleRewards &r = battleResult;
  const ActStepCounter *sc = actStepCounterGet();
  // The step counter's multiplier raises only the second kind of points, and only while the
  // counter stands at 2.
  const s32 mul = actStepCounterValue() == 2 && sc ? sc->rewardMul : 1;
  r.experience = capped_add(r.experience, rec->experience, EXPERIENCE_CAP);
  r.second = capped_add(r.second, rec->second * mul, POINTS_CAP);
  r.third = capped_add(r.third, rec->third, POINTS_CAP);
  // Without a known attacker the rare roll is made at the record's chance.
  s32 chance = rec->rareChance;
  const BattleUnit *by = unit->entry->lastHitBy ? (const BattleUnit *)(uintptr_t)unit->entry->lastHitBy : nullptr;
  if (by && unitNoGet(by) >= 0 && by->entry)
    chance = std::min(100, chance + calcSkill(by->entry, SKILL_CATEGORY_REWARD, SELECT_RARE));
  // The common roll is made when the rare roll fails, and also when it succeeds on an enemy whose
  // rare item was already stolen. The else keeps it to one drop per enemy.
  if (rnd(100) < chance && !(unit->flags & UNIT_RARE_STOLEN)) {
    drop_add(rec->rareCategory, rec->rareIndex);
  } else if (rnd(100) < rec->commonChance && !(unit->flags & UNIT_ITEM_STOLEN)) {
    drop_add(rec->commonCategory, rec->commonIndex);
  }
}

void calcResultSub(s32 key, const BattleRewards *rewards, s32 n, s32 *out) {
  if (!out) return;
  out[0] = out[1] = out[2] = 0;
  if (n < 1 || !rewards) return;
  SlotRecord *slot = slotRecordByIndex(key);
  const BattleEntry *e = battleSlotGet(key);
  // Whole-number division drops the remainder before the bonus is taken: 1000 among 3 gives 333,
  // and a 10 percent skill adds 33 for 366.
  s32 e_share = rewards->experience / n;
  const s32 s = calcSkill(e, SKILL_CATEGORY_REWARD, SELECT_EXPERIENCE);
  if (s > 0) e_share += (s32)((s64)e_share * s / 100);
  s32 f = rewards->second / n;
  const s32 g = calcSkill(e, SKILL_CATEGORY_REWARD, SELECT_SECOND) + (calcSkillEquChk(e, SKILL_SECOND_BONUS) ? 10 : 0);
  if (g > 0) f += (s32)((s64)f * g / 100);
  const s32 t = rewards->third / n;
  if (slot) {
    slot->experience = capped_add(slot->experience, e_share, EXPERIENCE_CAP);
    slot->reward2 = capped_add(slot->reward2, f, POINTS_CAP);
    slot->reward3 = capped_add(slot->reward3, t, POINTS_CAP);
  }
  out[0] = e_share, out[1] = f, out[2] = t;
}

s32 calcLvUp(s32 key, s32 experience, s32 *out) {
  BattleEntry *e = battleSlotGet(key);
  SlotRecord *slot = slotRecordByIndex(key);
  if (!e || !slot || e->record.level >= LEVEL_LAST) return 0;
  // experienceNeeded counts down to the next level: with 100 left and 250 gained it falls to -150,
  // and a next entry of 200 brings it back to 50, which is one level. `out` is left untouched when
  // no level is gained.
  slot->experienceNeeded -= experience;
  if (slot->experienceNeeded >= 1) return 0;
  const s32 level0 = e->record.level, hp0 = e->record.maxHp, ep0 = e->record.maxEp;
  while (e->record.level < LEVEL_LAST) {
    // The level rises first, because both the table lookup and unitGrowthStep work from the new
    // level.
    ++e->record.level;
    const s32 *need = dataExpTblEntryGet(e->record.level);
    slot->experienceNeeded += need ? *need : 0;
    unitGrowthStep(key);
    if (slot->experienceNeeded > 0) break;
  }
  if (out) {
    out[0] = e->record.level - level0;
    out[1] = e->record.maxHp - hp0;
    out[2] = e->record.maxEp - ep0;
  }
  return 1;
}

void unitGrowthStep(s32 key) {
  BattleEntry *e = battleSlotGet(key);
  SlotRecord *slot = slotRecordByIndex(key);
  const GrowthRecord *g = growthRecordGet(key);
  if (!e || !slot || !g) return;
  const s32 left = 100 - e->record.level;
  if (left <= 0) return;  // no level past 99 grows
  for (s32 i = 0; i < 8; ++i) {
    const s32 target = (u16)g->target[i], acc = (u16)slot->growth[i];
    // At level 50 with a target of 200 and 100 grown so far, 100 * 100 / 50 is 200, and (200 + 25)
    // / 50 adds 4.
    const s32 d = ((target - acc) * 100 / left + 25) / 50;
    slot->growth[i] = (s16)(acc + d);
    param_set(e->record, i, std::clamp(param_get(e->record, i) + d, 0, GROWTH_CAP[i]));
  }
}

s32 calcResult(BattleResultRow *out) {
  BattleRewards &r = battleResult;
  s32 gains[3] = {r.experience, r.second, r.third};
  zmodRewardsApply(gains);
  // The scaled values go back into battleResult because battleAbsentUnitsApply reads the
  // experience from there.
  r.experience = gains[0], r.second = gains[1], r.third = gains[2];
  BattleEntry *snap[SNAPSHOT_PLACES] = {};
  partySnapshotGet(snap);
  s32 n = 0;
  // Only members still standing count towards the divisor; a fallen one gets a row with its key
  // and zeros.
  for (BattleEntry *e : snap) n += e && !out_of_action(e);
  for (s32 i = 0; i < r.drops && i < BATTLE_DROPS; ++i) dataBoxInc(r.category[i], r.index[i]);
  pc_log("battle: rewards: %d experience, %d, %d points, %d drops", (int)r.experience, (int)r.second, (int)r.third,
         (int)r.drops);
  s32 rows = 0, characters = 1;
  for (BattleEntry *e : snap) {
    if (!e || e->key < 1 || e->key > BATTLE_KEY_PARTY_LAST) continue;
    BattleResultRow row = {};
    row.key = e->key;
    if (!out_of_action(e)) {
      s32 share[3];
      calcResultSub(e->key, &r, n, share);
      row.experience = share[0], row.second = share[1], row.third = share[2];
      s32 up[3];
      if (calcLvUp(e->key, share[0], up)) row.levels = up[0], row.maxHp = up[1], row.maxEp = up[2];
    }
    // The last valid member decides whether absent keys up to 10 or those from 11 on are served
    // next.
    characters = e->key <= KEY_CHARACTER_LAST;
    if (out && rows < SNAPSHOT_PLACES) out[rows] = row;
    ++rows;
  }
  battleAbsentUnitsApply(characters, n);
  return SNAPSHOT_PLACES;
}

void battleAbsentUnitsApply(s32 characters, s32 n) {
  s16 keys[17] = {};
  const s32 m = battleMaskWordsMember(keys);
  BattleEntry *snap[SNAPSHOT_PLACES] = {};
  partySnapshotGet(snap);
  for (s32 i = 0; i < m && i < 16; ++i) {
    const s32 key = keys[i];
    if (key < 1 || key > BATTLE_KEY_PARTY_LAST) continue;
    if ((key <= KEY_CHARACTER_LAST) != (characters != 0)) continue;
    bool fought = false;
    for (BattleEntry *e : snap) fought = fought || (e && e->key == key);
    if (fought) continue;
    BattleEntry *slot = battleSlotGet(key);
    if (!slot) continue;
    const s32 maxHp = slot->record.maxHp, maxEp = slot->record.maxEp;
    BattleRewards share = {};
    // A key without a battle entry gets three quarters, divided first: 1003 gives 250 * 3 = 750.
    // Only experience is set, so absent members gain no points.
    share.experience = battleEntryFindByKey(key) ? battleResult.experience : battleResult.experience / 4 * 3;
    s32 got[3];
    calcResultSub(key, &share, n, got);
    calcLvUp(key, got[0], nullptr);
    const s32 k = calcSkillEquChk(slot, SKILL_RECOVERY) ? 2 : 1;
    // Recovers a quarter of the maximum, or half with the skill, using the maxima read before
    // calcLvUp could raise them.
    slot->hp = std::min(maxHp, slot->hp + maxHp / 4 * k);
    slot->ep = (s16)std::min(maxEp, slot->ep + maxEp / 4 * k);
  }
}

void calcDeadReset(void) {
  BattleEntry *snap[SNAPSHOT_PLACES] = {};
  partySnapshotGet(snap);
  for (BattleEntry *e : snap) {
    if (!e || e->key < 1 || e->key > BATTLE_KEY_PARTY_LAST) continue;
    BattleEntry *slot = battleSlotGet(e->key);
    if (slot && (out_of_action(e) || slot->hp <= 0)) slot->hp = 1;
  }
}
}
