// The battle calculations: the battle's random draw, units' parameters,
// equipment, skills and gauges, statuses, wait counts and turn counters,
// targets and battle lines, the hits, and what the menus use outside battle
// (the members' totals, items and ethers).
#pragma once
#include "game1/battle/battle_obj.h"
#include "game1/world/battle_data.h"
#include "platform/console/types.h"

// What a hit is computed from: kind 1 a weapon attack, 2 an ether, 3 an
// item (arg the item id, else the weapon slot or -1). Its four words are
// the action words the target calls take.
struct sBattleAction {
  s32 tech;
  sObjWork *target;
  s32 arg;
  s32 kind;
};
static_assert(sizeof(sBattleAction) == 16);
// The computed hit: atr's low byte the hit type, the next its flags.
struct sBattleHit {
  s32 atr;
  s32 dmg;
  s32 knock;
  s32 infGrp, infBits;
  s32 cureGrp, cureBits;
};
static_assert(sizeof(sBattleHit) == 28);

// A status: bits of one of the eight groups.
struct CalcStat {
  s32 group;
  u16 bits;
};
constexpr s32 CALC_STAT_GROUPS = 8;
constexpr u8 CALC_TURN_UNLIMITED = 255;

// The statuses the calculations act on, one row each.
namespace calc_st {
constexpr CalcStat HEAL_HALF = {0, 0x8}, REVERSED = {0, 0x10}, ETHER_DMG_NEXT = {0, 0x20}, AP_HALF = {0, 0x40},
                   VIT_DOWN = {0, 0x80}, STR_DOWN = {0, 0x100}, EVA_HALF = {0, 0x200}, HIT_HALF = {0, 0x400},
                   SLOW = {0, 0x1000}, STOP = {0, 0x2000};
constexpr CalcStat GRAVITY = {1, 0x2}, NO_BOOST = {1, 0x4}, STAT_CHANCE_UP = {1, 0x8}, EP_COST_UP = {1, 0x10},
                   EP_HEAL_HALF = {1, 0x40}, DEATH = {1, 0x100}, UNTARGETABLE = {1, 0x200}, EATK_DOWN = {1, 0x800},
                   NO_ETHER = {1, 0x1000}, STOP_UNTIL_HIT = {1, 0x2000}, CONFUSED = {1, 0x4000};
constexpr CalcStat NO_CRIT = {2, 0x8}, AP_FULL = {2, 0x10}, EVA_UP = {2, 0x20}, HIT_UP = {2, 0x40},
                   QUICK_HALF = {2, 0x80}, QUICK_QUARTER = {2, 0x100}, DEFENSIVE = {2, 0x200}, OFFENSIVE = {2, 0x400},
                   DEF_FIFTH = {2, 0x800}, ATK_FIFTH = {2, 0x1000}, ONLY_GROUP7 = {2, 0x2000};
constexpr CalcStat PARTY_WIDE = {3, 0x1}, NO_EP_DAMAGE = {3, 0x2}, ETHER_UP = {3, 0x4}, ETHER_DOWN = {3, 0x8},
                   EATK_WEAK = {3, 0x10}, EATK_STRONG = {3, 0x20}, ETHER_DOUBLE = {3, 0x40}, HEAL_NEXT = {3, 0x80},
                   DURATION_NEXT = {3, 0x100}, EP_COST_HALF = {3, 0x200}, GUARDIAN_6 = {3, 0x400},
                   ATR_04 = {3, 0x1000}, ATR_08 = {3, 0x2000}, ATR_10 = {3, 0x4000};
constexpr CalcStat CRIT_NEXT = {4, 0x10}, AP_HALF_4 = {4, 0x20}, POWER_LOSS = {4, 0x40}, EVA_HALF_4 = {4, 0x100},
                   HIT_HALF_4 = {4, 0x200}, VIT_DOWN_4 = {4, 0x400}, SLOW_4 = {4, 0x800}, STR_DOWN_4 = {4, 0x1000},
                   STOP_4 = {4, 0x2000};
constexpr CalcStat CONFUSED_5 = {5, 0x1000}, STOP_UNTIL_HIT_5 = {5, 0x2000}, STOP_MAYBE_HIT_5 = {5, 0x4000};
constexpr CalcStat BARRIERS = {6, 0x1F}, PARTY_DAMPEN = {6, 0x800}, AP_FULL_6 = {6, 0x1000}, QUICK_HALF_6 = {6, 0x2000},
                   QUICK_QUARTER_6 = {6, 0x4000};
constexpr CalcStat DAMAGE_UP = {7, 0x1}, DAMAGE_TAKEN_HALF = {7, 0x2}, AP_PLUS = {7, 0x20}, DIGIT_DAMAGE = {7, 0x40},
                   FOLLOW_UP = {7, 0x80}, SLOT_A_FREE = {7, 0x100}, SLOT_A_CRIT = {7, 0x200}, STR_RISE = {7, 0x400},
                   VIT_PER_DEAD = {7, 0x2000}, EDEF_PER_DEAD = {7, 0x4000};
}  // namespace calc_st

// Parameter limits.
constexpr s32 CALC_STR_MAX = 999, CALC_RATE_MAX = 99, CALC_HPMAX_MAX = 9999, CALC_EPMAX_MAX = 99, CALC_AP_MAX = 6,
              CALC_BP_LIMIT = 50, CALC_EP_COST_MAX = 99;

// Target class bits (a technique's first byte, an item's target byte).
enum : u8 {
  TGT_REACH = 0x03,  // 0 close, 2 any line
  TGT_NO_VAVE = 0x04,
  TGT_SELF = 0x08,
  TGT_ALL = 0x10,
  TGT_DEAD = 0x20,
  TGT_OWN = 0x40,
  TGT_OTHER = 0x80,
};
constexpr s32 TGT_MAX = 8;

// rnd (0 to n inclusive) is the shared battle draw (common/battle).
extern "C" {
// Parameters and equipment.
UnitPara *calcUPGet(const sObjWork *unit);
// Equipment written into a member's base record: 1, or 0 refused (an id
// above 32, a slot outside its range) with nothing changed.
s32 calcWpnEquipOrg(s32 id, s32 slot, s32 weapon, s32 flag);
s32 calcAccEquipOrg(s32 id, s32 slot, s32 accessory);
s32 calcAttEquipOrg(s32 id, s32 slot, s32 attachment);
s32 calcSpecEquipOrg(s32 id, s32 slot, s32 special);
s32 calcEtherEquipOrg(s32 id, s32 slot, s32 ether);
s32 calcSkillEquipOrg(s32 id, s32 slot, s32 skill);
// V.A.V.E. 17-32 (0: none) to member 1-16; engine and frame only to a
// V.A.V.E. record.
s32 calcVaveEquipOrg(s32 id, s32 vave);
s32 calcEngineEquipOrg(s32 id, s32 engine);
s32 calcFrameEquipOrg(s32 id, s32 frame);
// A member's working block from its base record: a V.A.V.E. takes its
// pilot's ether values and its frame's and engine's bonuses.
void calcCopyParaMake(const UnitPara *base, UnitPara *block);
// The member's totals with equipment and skills into `block` (its HP and
// EP lowered to the new maxima in the base record too); per weapon slot its
// attack, the physical and ether armour written when the pointers are not
// null. The block, or null for an id without a base record.
UnitPara *calcTotalParaMenuSub(s32 id, s16 *weapon_attack, s16 *armour, UnitPara *block);
// The same into the shared block unitPara_0, valid until the next call.
const UnitPara *calcTotalParaMenu(s32 id, s16 *weapon_attack, s16 *armour);
extern UnitPara unitPara_0;
// Skills of the unit's accessories and skill slots applied to its block.
void calcSkillInit(sObjWork *unit);
void calcSkillInitSub(sObjWork *unit, s32 skill);
// Sum of the amounts of the unit's skills whose kind has a bit of `kind`
// and whose value a bit of `sub`; one skill's amount.
s32 calcSkill(const sObjWork *unit, s32 kind, s32 sub);
s32 calcSkillSub(const sObjWork *unit, s32 skill, s32 kind, s32 sub);
s32 calcAccEquChk(const sObjWork *unit, s32 accessory);
s32 calcSkillEquChk(const sObjWork *unit, s32 skill);
// 1 when a party unit (or a V.A.V.E.'s pilot) has the skill.
s32 calcSkillEquChkAll(s32 skill);

// Gauges. calcHp: 1 while HP stays above 0; calcAp: 0 when refused.
s32 calcHp(sObjWork *unit, s32 delta);
s32 calcEp(sObjWork *unit, s32 delta);
s32 calcBc(sObjWork *unit, s32 delta);
s32 calcBp(sObjWork *unit, s32 points);
s32 calcAp(sObjWork *unit, s32 delta);
// The boost points of using the technique.
void calcBp2Tid(sObjWork *unit, s32 tech);
// Boost kind 1 the player's (costs one boost count), 0 the free one.
s32 calcBoostChk(const sObjWork *unit, s32 kind);
void calcBoost(sObjWork *unit, s32 kind);

// Techniques and weapons.
s32 calcTakeEpGet(const sObjWork *unit, s32 tech);
// The EP the ether costs the member from the menu.
s32 calcTakeEpGetMenu(s32 member, s32 ether);
s32 calcWpnEnableChk(const sObjWork *unit, s32 slot);
s32 calcWpnUse(sObjWork *unit, s32 slot);
// 1 when the weapon takes attachments.
s32 calcAttWpnChk(s32 weapon);
// The first slot (0 or 1) of a same-weapon pair, or -1.
s32 calcSameWpnChk(const sObjWork *unit);
s32 calcDblActChk(const sObjWork *unit);
s32 calcSlotAChk(const sObjWork *unit, s32 tech);
// The technique's agility cost.
s32 calcPlusAglGet(const sObjWork *unit, s32 tech);
s32 calcHitMotChk(sObjWork *unit);
s32 calcIdol2Chk(const sObjWork *unit);
s32 calcDItemChk(const sObjWork *unit, s32 item);

// After the battle: the party units' HP and EP back into their base
// records; a fallen party member keeps 1 HP.
void calcPara2Org(void);
void calcPara2OrgSub(const sObjWork *unit);
void calcDeadReset(void);

// Statuses: groups 0-7; a group outside changes and reports nothing.
s32 calcStatGet(const sObjWork *unit, s32 group, s32 bits);
s32 calcStatGetNorm(const sObjWork *unit, s32 group, s32 bits);
s32 calcStatSetChk(const sObjWork *unit, s32 group, s32 bits, s32 permanent);
s32 calcStatSet(sObjWork *unit, s32 group, s32 bits, s32 permanent);
void calcStatReset(sObjWork *unit, s32 group, s32 bits, s32 permanent);
// Timed groups 0-3; timed groups 0-6.
void calcStatResetCha(sObjWork *unit);
void calcStatResetAll(sObjWork *unit);
void calcStatProtectSet(sObjWork *unit, s32 group, s32 bits);
s32 calcStatProtectGet(const sObjWork *unit, s32 group, s32 bits);
// Index of the lowest set bit (16: none); 1 shifted by the index.
s32 calcStatBit2Idx(s32 bits);
s32 calcStatIdx2Bit(s32 index);
s32 calcStatDefTurnGet(const sObjWork *unit, s32 group, s32 bits);
// The turn-end countdown of the timed statuses.
void calcStatTurn(sObjWork *unit);
// 1 when the unit can act.
s32 calcBattleChk(const sObjWork *unit);
void calcTurnStart(sObjWork *unit);
void calcTurnEnd(sObjWork *unit);
// The unit's wait count; its countdown at a step of the turn order.
s32 calcWct(const sObjWork *unit);
s32 calcWctDec(sObjWork *unit);
s32 calcTuigekiChk(const sObjWork *unit);
s32 calcSpecChk(const sObjWork *unit, s32 condition);
// The encounter word's advantages for the party; operation 0 (wait count
// 0) or 1 (boost count + 1) on every unit of the side.
void calcCfEncount(s32 word);
void calcPartyStat(s32 side, s32 operation);

// Targets and lines.
s32 calcTrg2PE(const sObjWork *unit, s32 tgt_class);
// The units the class can take (out: room for TGT_MAX, or none); the count.
s32 calcTgtUnitTbl(const sObjWork *unit, s32 tgt_class, sObjWork **out);
s32 calcDeadUnitNum(const sObjWork *unit, s32 tgt_class);
s32 calcLineChk(const sObjWork *unit);
s32 calcBackLineChk(const sObjWork *unit, s32 mode);
s32 calcA2Chk(const sObjWork *target);
s32 calcAtkChk(const sObjWork *attacker, const sObjWork *target, s32 tech);
// `action`: the words of an sBattleAction.
s32 tgtFindChk(const sObjWork *unit, const sObjWork *target, const s32 *action);
// The targets of an action: the first, then the others one a call; none
// when all are handed out.
sObjWork *tgtFindFirst(sObjWork *unit, const s32 *action);
sObjWork *tgtFindNext(void);
extern sObjWork *tgtTbl[TGT_MAX];
extern s32 tgtNum;
s32 calcMoveChk(const sObjWork *unit, s32 pos);
s32 futtobiChk(const sObjWork *target, s32 tech);
s32 calcItmEnableChk(const sObjWork *unit, s32 item);
s32 calcEthEnableChk(const sObjWork *unit, s32 ether);
s32 calcEtherDisableGet(const sObjWork *unit, s32 slot);
// Ether slot `slot` unusable for the rest of the battle.
void calcEtherDisableSet(sObjWork *unit, s32 slot);

// Hits: the whole outcome of one hit into `hit`; 1.
s32 calcHitDmg(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit);
// HP and EP damage and recovery swapped in the low byte.
s32 calcRevHit(s32 atr);
// The attribute's bits 0-4 as the unit's attribute statuses change them.
s32 calcAtrChg(const sObjWork *unit, s32 attribute);
// The hit attribute (its flags in the second byte).
s32 calcHit(sObjWork *attacker, const sBattleAction *action);
// 0 lands, 1 guarded, 2 evaded.
s32 calcHitRate(sObjWork *attacker, const sBattleAction *action);
s32 calcHitParaGet(const sObjWork *unit);
// The amount, after the modifier chain below (each on the running amount).
s32 calcDmg(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit);
s32 calcStat(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit, s32 *amount);
// 1 when a status was inflicted.
s32 calcStatAtk(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit, s32 *amount);
s32 calcStatClr(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit, s32 *amount);
s32 calcCrit(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit, s32 *amount);
s32 calcSpec(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit, s32 *amount);
s32 calcLinePos(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit, s32 *amount);
s32 calcPowLevGet(const sObjWork *unit, s32 tech);
// Applies a hit attribute's amount: what the target's gauge change returns
// (0 when its HP reached 0), else 1.
s32 calcHpDmg(sObjWork *attacker, sObjWork *target, s32 hitAtr, s32 amount);
// 1 when the unit counters the technique.
s32 calcCounter(const sObjWork *unit, s32 tech);
// A weapon slot's attack (slot -1: 0); the armour of the equipment.
s32 calcWpnAtkGet(const sObjWork *unit, s32 slot);
s32 calcPhyDefGet(const sObjWork *unit);
s32 calcMagDefGet(const sObjWork *unit);

struct sMonsGain;
// What one party unit took from a won battle, for the result screen.
constexpr s32 CALC_RESULT_ATTACKS = 6;
struct sCalcResult {
  s32 id, exp, tp, ep, sp;
  s32 lv, hpmax, epmax;  // gained
  s32 attack[CALC_RESULT_ATTACKS];  // special attacks learned
  s32 attacks;
};
static_assert(sizeof(sCalcResult) == 15 * 4);

// Items, in battle and from the menus.
s32 calcHitItem(sObjWork *user, const sBattleAction *action, sBattleHit *hit);
s32 calcDmgItem(sObjWork *user, const sBattleAction *action);
// Uses the item on the target (every party member for a whole-party item); 1.
s32 calcUseItemMenu(s32 target, s32 item);
// An item used in battle on the target: 1 while the target still stands.
s32 calcUseItem(sObjWork *user, sObjWork *target, s32 item);
// Uses the ether on the target (every active member for a whole-party
// technique) and takes its EP from the user; 1.
s32 calcUseEtherMenu(s32 user, s32 target, s32 ether);

// The rewards into the inventory and the party records, an entry per
// living party unit (room for three); the number of living party units.
// No living unit shares nothing.
s32 calcResult(sCalcResult *entries);
// One unit's share of the gains divided by `share`; 1 with a level-up.
s32 calcResultSub(sObjWork *unit, const sMonsGain *gains, s32 share, sCalcResult *entry);
// The member's experience toward its levels: 1 when it rose (several
// levels at once), with the specials learned noted in the entry.
s32 calcLvUp(s32 member, s32 exp, sCalcResult *entry);
}
