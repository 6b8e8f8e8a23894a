// The battle's hit calculation: the record an action's hits are worked out
// from, the result of one hit on one target, and the rules that fill it:
// hit or miss or guard, the amount with its modifiers, criticals, element
// factors and shields, combos, the break of an enemy's guard sequence, the
// down states, and the broken-enemy bits.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct BattleUnit;
struct TecRecord;

// Who acts, how and with which technique.
struct BattleCalc {
  BattleUnit *user;
  s32 kind;  // 1 a battle action's technique, 3 an ether from the menu, 4 an item
  s32 technique;
  s32 source;  // the item, ether, pair, level or target record naming it
};
static_assert(sizeof(void *) != 4 || sizeof(BattleCalc) == 16);

constexpr s32 CALC_KIND_ACTION = 1, CALC_KIND_ETHER = 3, CALC_KIND_ITEM = 4;

// Hit types (the flags' low byte), the codes calcHpDmg applies.
constexpr u32 HIT_MISSED = 0, HIT_HP_DAMAGE = 1, HIT_HP_HEAL = 2, HIT_EP_DAMAGE = 3, HIT_EP_HEAL = 4, HIT_STATUS = 5,
              HIT_CURE = 6, HIT_HP_DRAIN = 7, HIT_HP_REDUCE = 8, HIT_EP_DRAIN = 9, HIT_EP_REDUCE = 10;
// The flags above the hit type.
constexpr u32 HIT_CRITICAL = 0x100, HIT_GUARDED = 0x200, HIT_REVIVE = 0x800, HIT_ABSORBED = 0x1000,
              HIT_NULLIFIED = 0x2000;

// One hit on one target.
struct BattleHit {
  BattleUnit *target;
  s32 unitCommand;  // the target's reaction, set by the action
  s32 amount;
  s32 followKind;  // 0 none, 1 critical, 2 break or hit, 3 knocked down, 4 launched
  s32 backAttack;
  s32 downResult;  // 0-3
  u8 type;         // flags bits 0-7: HIT_*
  u8 marks;        // flags bits 8-15
  u8 rest[2];
  s32 inflictGroup;  // the statuses it adds
  u32 inflictBits;
  s32 cureGroup;  // the statuses it removes
  u32 cureBits;
};
static_assert(sizeof(void *) != 4 || sizeof(BattleHit) == 44);
static_assert(offsetof(BattleHit, unitCommand) == sizeof(void *) && offsetof(BattleHit, amount) == sizeof(void *) + 4);
static_assert(offsetof(BattleHit, followKind) == sizeof(void *) + 8 &&
              offsetof(BattleHit, backAttack) == sizeof(void *) + 12);
static_assert(offsetof(BattleHit, downResult) == sizeof(void *) + 16 && offsetof(BattleHit, type) == sizeof(void *) + 20);
static_assert(sizeof(void *) != 4 || (offsetof(BattleHit, inflictGroup) == 28 && offsetof(BattleHit, inflictBits) == 32 &&
                                      offsetof(BattleHit, cureGroup) == 36 && offsetof(BattleHit, cureBits) == 40));

// The hit's flags word (type and marks) as one value.
inline u32 battle_hit_flags(const BattleHit *hit) { return (u32)hit->type | (u32)hit->marks << 8; }
inline void battle_hit_flags_set(BattleHit *hit, u32 flags) {
  hit->type = (u8)flags;
  hit->marks = (u8)(flags >> 8);
}

constexpr s32 BROKEN_ENEMY_KEY_FIRST = 16, BROKEN_ENEMY_KEY_LAST = 143;

extern "C" {
// The whole hit of the technique on hit->target; the technique's record,
// none when the calculation has no technique or no target.
const TecRecord *calcHitDmg(const BattleCalc *calc, BattleHit *hit);
// The flags (hit type and marks) by the technique's effect type.
u32 calcHit(const BattleCalc *calc, BattleHit *hit);
// 0 a normal hit, 1 guarded, 2 evaded.
s32 calcHitRate(const BattleCalc *calc, const BattleHit *hit);
u32 calcHitItem(const BattleCalc *calc);
s32 calcDmg(const BattleCalc *calc, BattleHit *hit);
s32 calcCrit(const BattleCalc *calc, BattleHit *hit, s32 amount);
s32 calcActionPower(BattleUnit *unit, s32 technique);
s32 calcBackAttack(const BattleCalc *calc, const BattleHit *hit);
// 1 when the user stands within a quarter turn behind the target's facing.
s32 unitIsInFacingArc(const BattleUnit *user, const BattleUnit *target);
s32 calcFollowKind(const BattleCalc *calc, const BattleHit *hit);
void calcComboUpdate(const BattleCalc *calc, BattleHit *hit);
// 1 when the hit completes the target's break sequence.
s32 calcHitRowGate(const BattleCalc *calc, BattleHit *hit);
u32 unitStateFlagGet(const BattleUnit *unit);
s32 unitStateAdvance(BattleUnit *unit);
s32 calcHitStateStep(const BattleCalc *calc, BattleHit *hit);

// Keys 16-143 only (others: 0, nothing set).
s32 brokenEnemyBitSet(s32 key);
s32 brokenEnemyBitGet(s32 key);
void sdvInitSpecialWork(void);
}

// Lets a data row that is out of its table's range be said again (once
// each battle).
void calc_hit_reset(void);
// One line per battle for a data file row outside its table.
void calc_hit_bad_row(const char *what, s32 value);
