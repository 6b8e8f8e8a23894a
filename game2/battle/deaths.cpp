// The end of a unit's turn: the acting unit's statuses take their toll,
// units at 0 HP fall unless a protecting status holds them, and fallen
// units with a revive status get up.
#include "game2/battle/deaths.h"

#include "game2/battle/batdat.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/cmd_exec.h"
#include "game2/battle/entry.h"
#include "game2/battle/event_queue.h"
#include "game2/battle/hud_panels.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/reward.h"
#include "game2/battle/script_events.h"
#include "game2/battle/stock.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/battle/unit_cmd.h"
#include "game2/effect/scheduler.h"
#include "platform/console/log.h"

namespace {

constexpr s32 EVENT_DEFEATED = 8;
constexpr u32 DEATH_CLEARED_FLAGS = UNIT_ACTING | UNIT_BOOSTED | UNIT_CHARGED;
constexpr s32 AURA_GROUP = 300, OWN_EFFECT_VARIANT = 8;
constexpr s32 SPT_PANEL = 7;
// Group-3 statuses that act at 0 HP.
constexpr u32 STATUS_HOLD = 1024, STATUS_REVIVE_FULL = 2048, STATUS_REVIVE_NOW = 0x4000, STATUS_REVIVE_HALF = 8192;
constexpr s32 REVIVE_LEVEL = 3;
constexpr s32 DMG_STYLE_HP = 1025, DMG_STYLE_HP_GAIN = 1026, DMG_STYLE_EP = 1027, DMG_STYLE_EP_GAIN = 1028,
              DMG_STYLE_REVIVE = 2050;
constexpr s32 NUMBER_RISE = 50;

bool has_any_status(const BattleEntry *e) {
  for (s32 g = 1; g <= 3; ++g)
    if (calcStatGet(e, g, 0xFFFF)) return true;
  return false;
}

// A unit command of the toll for the unit, as a hit on it would queue.
void toll_command(BattleUnit *unit, s32 code, s32 value) {
  // The zeroed hit carries just target, command and amount, with no action event behind it. It
  // plays the reaction only; stat1Proc changes the HP, EP or boost itself.
  BattleHit hit{};
  hit.target = unit;
  hit.unitCommand = code;
  hit.amount = value;
  scenarioBatExecDst(nullptr, &hit);
}

void fallen_enemy(BattleUnit *u) {
  monsGainSet(u);
  menuUnitPanelArmTimer();
  menuIconListClose();
  menuComboPanelArmTick();
  if (u->actor) {
    // A record number is the group shifted left 12 bits with the variant below it: group 300,
    // variant 2 gives 300 * 4096 + 2 = 1228802.
    sefApplyRecordMode(u->actor, u->entry->record.effectSet << 12 | OWN_EFFECT_VARIANT, 1);
    for (s32 v = 1; v <= 3; ++v) sefApplyRecordMode(u->actor, AURA_GROUP << 12 | v, 1);
  }
  const EnemyRewardRecord *r = enemyRewardRecordGet(u->entry->key);
  if (actStepCounterValue() == 2 && r && r->second != 0) menuStatPanelNew(SPT_PANEL);
}

s32 last_attacker_number(const BattleEntry *e) {
  // lastHitBy holds a unit pointer as an integer, 0 when no attacker is to be named. A negative
  // unit number also becomes 0, so a 0 in the defeat event does not by itself mean unit 0.
  if (!e->lastHitBy) return 0;
  const s32 n = unitNoGet((const BattleUnit *)(uintptr_t)e->lastHitBy);
  return n < 0 ? 0 : n;
}

// A unit at 0 HP that a group-3 status keeps in the fight.
void hold_at_zero(BattleUnit *u) {
  BattleEntry *e = u->entry;
  // The immediate revive is tested first, so a unit with both statuses spends this one and keeps
  // the hold. Each is used up together with its protection. unitLevelAdd stops at 3, so adding 3
  // fills the action level whatever it was.
  if (calcStatGet(e, 3, STATUS_REVIVE_NOW)) {
    e->hp = 1;
    unitLevelAdd(e, REVIVE_LEVEL);
    if (calcBoostChk(u, 0)) {
      calcBoost(u, 0);
      unitEffectStart(u, 320, 7);
    }
    calcStatReset(e, 3, STATUS_REVIVE_NOW);
    calcStatProtectReset(e, 3, STATUS_REVIVE_NOW);
    pc_log("battle: unit %d revives with 1 HP", (int)unitNoGet(u));
  } else if (calcStatGet(e, 3, STATUS_HOLD)) {
    e->hp = 1;
    calcStatReset(e, 3, STATUS_HOLD);
    calcStatProtectReset(e, 3, STATUS_HOLD);
    pc_log("battle: unit %d holds on with 1 HP", (int)unitNoGet(u));
  }
}

bool revive_pending(const BattleUnit *u) {
  return u && u->entry && (calcStatGet(u->entry, 3, STATUS_REVIVE_FULL) || calcStatGet(u->entry, 3, STATUS_REVIVE_HALF)) &&
         !dataLookupIsEmpty(&u->cmd);
}

}  // namespace

extern "C" {

s32 battleExecDead(BattleEvent *) {
  const BattleUnit *executing = manWorkGet()->executing;
  for (BattleUnit *u : unitTbl) {
    if (!u || !u->entry) continue;
    // A unit out of the battle or at 0 HP gives up its stock places before its fall. The call
    // repeats until it finds nothing, as a unit may hold several places. The executing unit is
    // passed over here but can still fall below.
    if (u != executing && (!calcBattleChk(u->entry) || u->entry->hp == 0)) {
      s32 place = 0;
      while (actStockRemove(u, &place))
        if (place >= 0) menuStockDead(place);
      u->flags &= ~DEATH_CLEARED_FLAGS;
    }
    if (!unitCmdDeadSet(u)) continue;
    pc_log("battle: unit %d falls", (int)unitNoGet(u));
    if (u->flags & UNIT_ENEMY)
      fallen_enemy(u);
    else
      statEffOff(u);
    unitScriptEventSend(u, EVENT_DEFEATED, last_attacker_number(u->entry), 0);
  }
  return 1;
}

s32 stat1Proc(BattleUnit *unit, s32, s32 value, s32 flags) {
  if (!unit || !unit->entry) return 0;
  BattleEntry *e = unit->entry;
  // Each number drawn lifts the next by 50, so when HP, EP and boost are all charged they appear
  // at heights 0, 50 and 100 instead of on top of each other.
  s32 height = 0;
  bool applied = false;
  s32 hp = 0;
  if ((u32)(flags & 0xFF) == HIT_HP_DAMAGE && calcStatGet(e, 2, 4096)) hp += value;
  // The shares are whole-number divisions and add up: with maxHp 1000, both statuses together cost
  // 100 + 250 = 350. The sum falls below 0 only through a negative value, and then counts as
  // recovery.
  if (calcStatGet(e, 1, 2)) hp += e->record.maxHp / 10;
  if (calcStatGet(e, 2, 2)) hp += e->record.maxHp / 4;
  if (hp != 0) {
    toll_command(unit, hp > 0 ? UNIT_CMD_DMG : UNIT_CMD_REC, hp);
    calcHp(e, -hp);
    objDmgNumCreate(unit, hp < 0 ? -hp : hp, hp > 0 ? DMG_STYLE_HP : DMG_STYLE_HP_GAIN, height);
    height += NUMBER_RISE;
    applied = true;
  }
  const bool drain = calcStatGet(e, 1, 256), gain = calcStatGet(e, 3, 4096);
  // Drain alone costs 5 and gain alone gives 2 (a negative ep); together they cost the difference,
  // 3.
  const s32 ep = drain && gain ? 3 : drain ? 5 : gain ? -2 : 0;
  if (ep > 0) {
    toll_command(unit, UNIT_CMD_DMG, ep);
    calcEp(e, -ep);
    objDmgNumCreate(unit, ep, DMG_STYLE_EP, height);
  } else if (ep < 0) {
    toll_command(unit, UNIT_CMD_REC, -ep);
    calcEp(e, -ep);
    objDmgNumCreate(unit, -ep, DMG_STYLE_EP_GAIN, height);
  }
  if (ep != 0) {
    height += NUMBER_RISE;
    applied = true;
  }
  s32 boost = 0;
  if (calcStatGet(e, 1, 0x4000)) boost += e->boostMax / 4;
  if (calcStatGet(e, 2, 0x4000)) boost += e->boostMax / 2;
  if (boost != 0) {
    toll_command(unit, UNIT_CMD_DMG, boost);
    unitCurrentAdd(e, -boost);
    objDmgNumCreate(unit, boost, DMG_STYLE_EP, height);
    applied = true;
  }
  // A toll has no attacker, so if it brings the unit down, battleExecDead reports the fall without
  // one.
  if (applied) e->lastHitBy = 0;
  if (applied)
    pc_log("battle: unit %d's statuses cost %d HP, %d EP, %d boost", (int)unitNoGet(unit), (int)hp, (int)ep,
           (int)boost);
  return applied ? 1 : 0;
}

s32 battleResolveStatus(BattleEvent *) {
  const TgtSelectState &w = *manWorkGet();
  BattleUnit *last = w.lastCommandUnit;
  if (unitNoGet(last) >= 0 && last->entry && has_any_status(last->entry)) {
    // Returns before anything is changed, so calling again while the unit's commands play takes no
    // toll twice.
    if (!dataLookupIsEmpty(&last->cmd)) return 0;
    stat1Proc(last, w.lastCommandCode, w.lastHitValue, w.lastHitFlags);
  }
  // Runs after the toll, so a unit the toll itself brought to 0 HP can still be held.
  for (BattleUnit *u : unitTbl)
    if (u && u->entry && u->entry->hp == 0) hold_at_zero(u);
  return 1;
}

s32 stat2Proc(void) {
  s32 revived = 0;
  for (BattleUnit *u : unitTbl) {
    if (!u || !u->entry || !(u->flags & UNIT_OUT)) continue;
    BattleEntry *e = u->entry;
    s32 hp = 0;
    // Full is tested before half: a unit with both spends the full revive and keeps the other
    // status.
    if (calcStatGet(e, 3, STATUS_REVIVE_FULL)) {
      hp = e->record.maxHp;
      calcStatReset(e, 3, STATUS_REVIVE_FULL);
      calcStatProtectReset(e, 3, STATUS_REVIVE_FULL);
    } else if (calcStatGet(e, 3, STATUS_REVIVE_HALF)) {
      hp = e->record.maxHp / 2;
      calcStatReset(e, 3, STATUS_REVIVE_HALF);
      calcStatProtectReset(e, 3, STATUS_REVIVE_HALF);
    } else {
      continue;
    }
    const ObjCmd up = unit_cmd(UNIT_CMD_WAKE, hp);
    unitCmdSet(u, &up);
    calcHp(e, hp);
    u->flags &= ~UNIT_OUT;
    objDmgNumCreate(u, hp, DMG_STYLE_REVIVE, 0);
    pc_log("battle: unit %d gets up with %d HP", (int)unitNoGet(u), (int)e->hp);
    ++revived;
  }
  return revived;
}

s32 battleStatusQueueWait(BattleEvent *) {
  // One unit with a revive status and commands still queued holds back all the revives, so
  // stat2Proc gives the wake commands only once those queues are empty.
  for (BattleUnit *u : unitTbl)
    if (revive_pending(u)) return 0;
  stat2Proc();
  return 1;
}
}
