// Special actions of the flow techniques (steal, analyse, escape, prayer),
// the status processing at a turn's and a cycle's end, the status visuals,
// deaths with their gains, and the victory.
#include "game1/battle/battle_after.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/calc_internal.h"
#include "game1/battle/encount.h"
#include "game1/battle/presentation/arena_map.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/presentation/mmovie.h"
#include "game1/battle/scenario.h"
#include "game1/battle/think.h"
#include "game1/battle/unit.h"
#include "game1/battle/unit_cmd.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/engine/pad.h"
#include "game1/menu/battle_win.h"
#include "game1/world/field_log.h"
#include "game1/world/items.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

using namespace calc;

namespace {

constexpr s32 MSG_BYTES = 35;
// Passed to decoEffCall for an enemy's fall, not for a party member's.
constexpr s32 DEATH_EFFECT = 104;
constexpr s32 TIMER_BONUS = 3;
constexpr s32 REVIVAL_RESULT = 2050;
// Added by stat1Proc to the value kinds it shows: 1 for lost HP, 2 for regained HP and 3 for lost
// EP.
constexpr s32 RESULT_BY_STATUS = 0x400;
constexpr s32 VISUAL_KINDS = 7;
constexpr s32 FACE_POISONED = 55, FACE_NORMAL_BACK = 53;
// Set on the body by statEffProc while a status of visual kind 3 holds, together with an animation
// step of 0.
constexpr u32 ACT_FREEZE = 0x80000;

// The gains record of the enemy kinds (33 on).
constexpr u32 G_EXP = 0, G_MONEY = 4, G_TP = 8, G_EP = 9, G_SP = 10, G_NORMAL_PCT = 11, G_RARE_PCT = 12,
              G_NORMAL_GRP = 13, G_RARE_GRP = 14, G_CHANGE_GRP = 15, G_NORMAL = 16, G_RARE = 17, G_CHANGE = 18;

// Each constant pairs a status group with a bit mask inside that group, the form that has() takes
// whole and calcStatSet and calcStatReset take as two arguments.
constexpr CalcStat RARE_STOLEN = {7, 0x8}, NORMAL_STOLEN = {7, 0x10}, CHANGE_READY = {7, 0x4}, TRANSFORM_A = {7, 0x2},
                   TRANSFORM_B = {7, 0x1}, DOOMED = {1, 0x100}, DOOM_SOON = {1, 0x1}, POISON = {0, 0x800},
                   BLEED = {1, 0x400}, ECHO = {1, 0x80}, ETHER_DRAIN = {1, 0x20}, EP_LEAK = {4, 0x80},
                   SAFE = {2, 0x1}, GUARD_HEAL = {6, 0x200}, GUARD_CURE = {6, 0x100}, FULL_REVIVAL = {2, 0x4000},
                   HALF_REVIVAL = {3, 0x800};

// Item groups: 0 items, 1 weapons, 2 belts, 3 accessories, by their bound.
constexpr s32 kGroupBound[4] = {73, 116, 179, 181};

// The status visuals: a kind (0-6) by group and bit index, -1 none.
constexpr s8 kEffTbl[8][15] = {
    {6, 6, 6, 6, 6, 6, 5, 5, 5, 5, 5, 4, 5, 3, -1},
    {-1, -1, 6, 6, 6, -1, 6, 6, -1, -1, 4, 5, 6, 0, 2},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {6, 6, 6, -1, 6, 6, 6, 6, 5, 5, 5, 6, 5, 3, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 0, 1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};
// Indexed by visual kind, so kind 0 plays 2636 and kind 6 plays 2630. The unit's effects array
// uses the same index for its slots.
constexpr s32 kEffId[VISUAL_KINDS] = {2636, 2635, 2634, 2633, 2632, 2631, 2630};

// The prayer's rolls: below the bound, one of the list.
struct InoriRow {
  // The bound is exclusive and cumulative. Only the first `count` places of the list are filled;
  // the rest are zero and must not be picked.
  s32 bound, count;
  s32 list[8];
};
// The first row whose bound exceeds the roll wins, so bounds must ascend. A roll of 3 takes row 0,
// 4 to 11 row 1, 12 to 49 row 2, and anything higher the last row.
constexpr InoriRow kInoriTbl[4] = {
    {4, 2, {9, 11}},
    {12, 5, {15, 17, 20, 24, 25}},
    {50, 5, {10, 12, 13, 14, 16}},
    {100, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
};

// The battle movies (folder mv of the battle data): the two transformation
// movies and the one of tech 56 are not known.
const char *const kMvFname[5] = {"", "", "", "kiss.pss", "gr.pss"};

// State kept between frames. The gains grow with each fallen enemy, the message is prepared by one
// step and shown by a later one, and the special actions resume from their stored step.
struct AfterState {
  sMonsGain monsGain;
  // Holds the final zero too: after "Stole " and "!" a name has 27 bytes left, after "Changed to "
  // only 22. Longer text is cut by snprintf.
  char msgWork[MSG_BYTES];
  // Written by the set-up of tech 90 and by nusumeSet. The steals of techs 565 and 605 leave it as
  // it was.
  s32 nusumuFlag;
  // Step of the running summon or transformation, handed to specSyoukanProc and specHensinProc by
  // pointer. One counter serves both, so only one such action can run at a time.
  s32 jtypeIdx;
  s32 reads;  // pending reads noted before the map's reload
};
PC_OVL_BSS(01) AfterState as;

// Bytes are read unsigned, so a gain, a percentage or an item number lies between 0 and 255.
s32 gain8(const u8 *g, u32 at) { return g[at]; }
s32 gain32(const u8 *g, u32 at) {
  s32 v;
  // Copied bytewise because the record is a plain byte array; a cast would assume an alignment
  // that it does not promise.
  memcpy(&v, g + at, 4);
  return v;
}

void message(const char *head, const char *name, const char *tail) {
  // None of the three strings may be null; callers pass "" for a part they do not need.
  snprintf(as.msgWork, sizeof as.msgWork, "%s%s%s", head, name, tail);
}

s32 tech_effect(const sScenarioSrc *s) {
  // Without a source, tech 0 is looked up; without a record the effect number is 0.
  const u8 *t = tec(s ? s->tech : 0);
  return t ? rdu16(t, 22) : 0;
}

// Several flow techniques poll this each frame to hold their message back until the technique's
// effect has finished.
bool effect_done(const sScenarioSrc *s) { return sefIsFinishEffect(tech_effect(s)) != 0; }

sObjWork *src_unit(const sScenarioSrc *s) { return s ? scenario_unit(s->unit) : nullptr; }
sObjWork *dst_unit(const sScenarioDst *d) { return d ? scenario_unit(d->unit) : nullptr; }

// Adds the named item to the inventory with the message `head` + name + "!";
// 0 when the item is none, outside its group or without a name.
s32 take_item(const char *line, s32 grp, s32 item, const char *head) {
  // On this path the prepared message stays untouched, so a caller must look at the result before
  // showing it.
  if (!itemGrpChk(grp, item)) {
    printf(line, 0, 0);
    if (item) pc_log("battle: item %d of group %d is outside its table; nothing taken", item, grp);
    return 0;
  }
  // `line` is itself the format string and has to contain exactly two integer conversions, group
  // first.
  printf(line, grp, item);
  // Item 0 passes the group check, since it lies below each bound, and is turned away here for
  // want of a name.
  const char *name = item ? itemNameGet(grp, item) : nullptr;
  if (!name) return 0;
  message(head, name, "!");
  // The inventory changes only after the name was found, so a result of 0 means that nothing was
  // added.
  dataBoxInc(grp, item);
  return 1;
}

// Yields 1 outside the bonus state, which lets monsGainSet multiply without a special case.
s32 timer_mul() { return menuTimeGet() == TIMER_BONUS ? menuTimeXGet() : 1; }

// A fallen unit comes back with `amount` HP (its wake command ends the
// fall).
void revive(sObjWork *u, s32 amount) {
  // Old commands go first, so that the wake command is not queued behind what is left of the fall.
  unitCmdClear(u);
  const s32 wake[OBJ_CMD_WORDS] = {UNIT_CMD_WAKE};
  unitCmdSet(u, wake);
  calcHp(u, amount);
  sScenarioDst d{};
  // Units travel through scenario records as 32-bit words; scenario_unit turns them back into
  // pointers.
  d.unit = (s32)(u32)(uintptr_t)u;
  d.value = amount;
  d.result = REVIVAL_RESULT;
  dmgValPut(nullptr, &d);
}

// Only displays the number. The caller has to change HP or EP itself.
void show_value(sObjWork *u, s32 value, s32 result) {
  sScenarioDst d{};
  d.unit = (s32)(u32)(uintptr_t)u;
  d.value = value;
  d.result = result;
  dmgValPut(nullptr, &d);
}

// Queues one command with its remaining words zero. Nothing is cleared here, so callers that want
// an immediate reaction run unitCmdClear first.
void play(sObjWork *u, s32 cmd) {
  const s32 c[OBJ_CMD_WORDS] = {cmd};
  unitCmdSet(u, c);
}

void camera_event(s32 kind, sObjWork *u) {
  sCamEvent ev = {kind, 0, u, nullptr};
  camEventExec(&ev);
}

// Hiding sets a hold flag and keeps the effects alive. Their slots stay filled, so statEffProc
// does not create them a second time while they are hidden.
void visual_set(sObjWork *u, bool hide) {
  UnitPara *p = para(u);
  if (!p) return;
  for (s32 &e : p->effects) {
    EffectScheduler *s = (EffectScheduler *)(uintptr_t)e;
    if (!s) continue;
    if (hide)
      s->flags |= SEF_F_HOLD;
    else
      s->flags &= ~SEF_F_HOLD;
  }
}

}  // namespace

extern "C" {

// The gains only ever add up from here on, so this has to run before a battle's first death.
void monsGainInit(void) { memset(&as.monsGain, 0, sizeof as.monsGain); }

sMonsGain *monsGainPtrGet(void) { return &as.monsGain; }

void monsGainSet(sObjWork *enemy) {
  const UnitPara *p = para(enemy);
  // stat1Proc clears lastAttacker when a status changes HP, so an enemy that falls to poison
  // brings no gains at all.
  if (!p || !p->lastAttacker) return;
  const u8 *g = dataGainGet(p->id);
  if (!g) return;
  sMonsGain &m = as.monsGain;
  m.exp += gain32(g, G_EXP);
  m.money += gain32(g, G_MONEY);
  const s32 mul = timer_mul();
  if (mul != 1) printf("** POINT up: EventTimer B (x%d)\n", mul);
  // The timer multiplies these three point gains but not experience or money. At x10 an enemy
  // worth 3 points of a kind brings 30.
  m.tp += gain8(g, G_TP) * mul;
  m.ep += gain8(g, G_EP) * mul;
  m.sp += gain8(g, G_SP) * mul;
  s32 rare = gain8(g, G_RARE_PCT);
  // calcSkill wants a unit, while lastAttacker is only a parameter block; the wrapper supplies a
  // unit around it.
  BlockUnit killer(p->lastAttacker);
  const s32 bonus = calcSkill(&killer.work, 0x1000, 0x8000);
  // The skill raises the chance in proportion: 20 with a bonus of 50 becomes 20 + 20 * 50 / 100 =
  // 30. Integer division means that a chance of 1 gains nothing from that bonus.
  if (bonus > 0) rare += rare * bonus / 100;
  if (rare > 100) rare = 100;
  s32 grp = 0, item = 0;
  // The normal item gets its own roll only when the rare one fails, so at most one item drops. The
  // marks set by specNusumuProc stop an item that was already stolen from dropping as well.
  if (rnd(100) < rare && !has(enemy, RARE_STOLEN)) {
    grp = gain8(g, G_RARE_GRP), item = gain8(g, G_RARE);
  } else if (rnd(100) < gain8(g, G_NORMAL_PCT) && !has(enemy, NORMAL_STOLEN)) {
    grp = gain8(g, G_NORMAL_GRP), item = gain8(g, G_NORMAL);
  }
  // Item number 0 stands for no drop. Experience, money and points have been added by now and
  // stay, here and on the two returns below.
  if (!item) return;
  if (!itemGrpChk(grp, item)) {
    pc_log("battle: dropped item %d of group %d is outside its table; not gained", item, grp);
    return;
  }
  if (m.num < 0) m.num = 0;
  // The arrays hold GAIN_ITEMS entries; a further item is logged and lost rather than written past
  // their end.
  if (m.num >= GAIN_ITEMS) {
    pc_log("battle: the gains hold %d items; item %d of group %d not gained", GAIN_ITEMS, item, grp);
    return;
  }
  m.grp[m.num] = grp;
  m.item[m.num] = item;
  ++m.num;
}

s32 itemGrpChk(s32 group, s32 item) {
  // Item 0 counts as inside its group, so callers that mean "no item" by 0 must test for it
  // themselves. The bound is exclusive: 73 is refused in group 0, 72 accepted.
  if (group < 0 || group > 3 || item < 0) return 0;
  return item < kGroupBound[group] ? 1 : 0;
}

const char *itemNameGet(s32 group, s32 item) {
  const char *const *row = nullptr;
  // No range test happens in this function; take_item and specNusumuProc call itemGrpChk
  // beforehand.
  switch (group) {
    case 0: row = dataItmNameGet(item); break;
    case 1: row = dataWepNameGet(item); break;
    case 2: row = dataBltNameGet(item); break;
    case 3: row = dataAccNameGet(item); break;
    default: printf("itemNameGet: err=%d %d\n", group, item); return nullptr;
  }
  // A missing row, a null name and an empty name all become null, so callers need a single test.
  return row && row[0] && row[0][0] ? row[0] : nullptr;
}

const char *battleMsgWork(void) { return as.msgWork; }

void battleMsg(const char *text) { battleMsgPut(16, 348, text, 30); }

s32 nusumeGet(void) { return as.nusumuFlag; }

void nusumeSet(s32 flag) { as.nusumuFlag = flag; }

// Tries the target's rare and normal item in one order or the other. Each can be stolen once per
// target, and the second is tried only when the first is absent or already gone.
s32 specNusumuProc(sObjWork *, sObjWork *target) {
  const UnitPara *tp = para(target);
  const u8 *g = tp ? dataGainGet(tp->id) : nullptr;
  // Prepared before anything can fail, so that the early returns already have their text.
  message("Couldn't steal anything!", "", "");
  if (!g) {
    printf("** Nusumu grp=%d item=%d\n", 0, 0);
    return 0;
  }
  // Tech 90 always starts with the rare item; other steals decide by a roll. The technique comes
  // from the global scenarioSrc, so that must describe the running action.
  const bool rare_first = scenarioSrc.tech == 90 ? true : rnd(100) > 50;
  s32 grp = 0, item = 0;
  CalcStat mark{};
  // On success this fills group, item and mark together, so the status bit set below belongs to
  // the item chosen.
  auto try_rare = [&] {
    if (gain8(g, G_RARE) && !has(target, RARE_STOLEN)) {
      grp = gain8(g, G_RARE_GRP), item = gain8(g, G_RARE), mark = RARE_STOLEN;
      return true;
    }
    return false;
  };
  auto try_normal = [&] {
    if (gain8(g, G_NORMAL) && !has(target, NORMAL_STOLEN)) {
      grp = gain8(g, G_NORMAL_GRP), item = gain8(g, G_NORMAL), mark = NORMAL_STOLEN;
      return true;
    }
    return false;
  };
  // Short-circuiting matters here: a second successful call would overwrite the first choice.
  const bool got = rare_first ? (try_rare() || try_normal()) : (try_normal() || try_rare());
  if (!got) {
    printf("** Nusumu grp=%d item=%d\n", 0, 0);
    return 0;
  }
  // Marked before the item is checked. An item that then proves unusable is therefore not offered
  // again, neither to a steal nor to the drop in monsGainSet.
  calcStatSet(target, mark.group, mark.bits, 1);
  if (!itemGrpChk(grp, item)) {
    // The group check has just failed, so this call only writes the log lines. The failure message
    // prepared at the start remains.
    take_item("** Nusumu grp=%d item=%d\n", grp, item, "Stole ");
    return 0;
  }
  const char *name = itemNameGet(grp, item);
  printf("** Nusumu grp=%d item=%d\n", grp, item);
  if (!name) {
    // An item without a name is not added, and the message is emptied so that no failed steal is
    // announced.
    as.msgWork[0] = '\0';
    return 0;
  }
  message("Stole ", name, "!");
  dataBoxInc(grp, item);
  return 1;
}

// Records the enemy as analysed and opens the window. flowSpecProc then drives that window each
// frame and closes it on a button.
void specAnalyzeProc(sObjWork *enemy) {
  const UnitPara *p = para(enemy);
  if (!p) return;
  OxaDataBaseAnalisisSet(p->id);
  const u8 *g = dataGainGet(p->id);
  // Zero-initialised, so an enemy without a gains record shows zeros instead of stray values.
  sBattleWinAnalysis r{};
  r.x = 16, r.y = 108, r.z = 0xfffffd;
  r.name = (const u8 *)dataEnemyNameGet(p->id);
  r.hp = p->HP;
  r.hp_max = p->HPMAX;
  r.weak = p->WEAK;
  if (g) {
    r.value[ANALYSIS_TPTS] = gain8(g, G_TP);
    r.value[ANALYSIS_EPTS] = gain8(g, G_EP);
    r.value[ANALYSIS_SPTS] = gain8(g, G_SP);
    r.value[ANALYSIS_EXP] = gain32(g, G_EXP);
    r.value[ANALYSIS_MONEY] = gain32(g, G_MONEY);
    r.item_id = (u8)gain8(g, G_NORMAL), r.item_kind = (u8)gain8(g, G_NORMAL_GRP);
    r.rare_id = (u8)gain8(g, G_RARE), r.rare_kind = (u8)gain8(g, G_RARE_GRP);
  }
  eBattleWinOpen3(&r);
}

// Only raises the flag. battleEndChk turns it into an escape once nobody is busy, provided that
// both sides still have living units.
void specEscapeProc(void) { escapeFlag = 1; }

void specInoriProc(void) {
  const s32 r = rnd(99);
  // Starts on the last row, so that a roll matching no bound still has a valid list.
  const InoriRow *row = &kInoriTbl[3];
  for (const InoriRow &k : kInoriTbl)
    if (r < k.bound) {
      row = &k;
      break;
    }
  // rnd receives the last index, not the count. The test after it keeps the unused zeros and the
  // end of the array out of reach.
  s32 pick = rnd(row->count - 1);
  if (pick < 0 || pick >= row->count) pick = 0;
  const s32 item = row->list[pick];
  printf("** Inori item=%d\n", item);
  const char *name = itemNameGet(0, item);
  // A missing name is replaced by an empty string, because a null pointer must not reach the %s in
  // message().
  message("Aquired ", name ? name : "", "!");
  dataBoxInc(0, item);
}

// Out-of-range numbers are accepted and give a string too, so the result can be indexed without a
// null test.
const char *battleMovieName(s32 entry) { return entry >= 0 && entry < 5 ? kMvFname[entry] : ""; }

// Clears each other party member's commands before the fade, so nothing queued earlier delays it.
// The summoner is left out because specSyoukanProc moves it separately.
void syoukanFadeOut(sObjWork *summoner) {
  for (sObjWork *u : side(0)) {
    if (!u || u == summoner || !para(u)) continue;
    unitCmdClear(u);
    play(u, UNIT_CMD_FADEOUT);
  }
}

void syoukanFadeIn(sObjWork *summoner) {
  for (sObjWork *u : side(0)) {
    if (!u || u == summoner || !para(u)) continue;
    unitCmdClear(u);
    play(u, UNIT_CMD_FADEIN);
  }
}

// The summoner becomes the summoned being, turns, comes in and acts.
void syoukan1Sub(sObjWork *summoner, s32 tech, s32 kind) {
  // The record may be missing; the turn then falls back to UNIT_CMD_TURNCHA.
  const u8 *t = tec(tech);
  unitCmdClear(summoner);
  const s32 change[OBJ_CMD_WORDS] = {UNIT_CMD_UNITCHANGE, 8, kind};
  const s32 turn[OBJ_CMD_WORDS] = {t && (t[2] & 0x10) ? UNIT_CMD_TURNCENTER : UNIT_CMD_TURNCHA, tech};
  const s32 start[OBJ_CMD_WORDS] = {UNIT_CMD_BTST, 0};
  const s32 act[OBJ_CMD_WORDS] = {UNIT_CMD_MOT, 7, 0};
  // Queue order is play order: the model has to change before the turn, the start and the motion,
  // or the summoner itself would perform them.
  for (const s32 *c : {change, turn, start, act}) unitCmdSet(summoner, c);
}

// The being turns back into the summoner at its home.
void syoukan2Sub(sObjWork *summoner) {
  const UnitPara *p = para(summoner);
  // A block with a partner takes place and id from that partner, which is how the summoner's own
  // data is found again.
  const UnitPara *base = p && p->partner ? p->partner : p;
  if (!base) return;
  unitCmdClear(summoner);
  // A place may be stored negative and the command gets its magnitude, so -3 is passed as 3.
  const s32 change[OBJ_CMD_WORDS] = {UNIT_CMD_UNITCHANGE, base->pos < 0 ? -base->pos : base->pos, base->id};
  const s32 stand[OBJ_CMD_WORDS] = {UNIT_CMD_MOT, 1, 1};
  const s32 in[OBJ_CMD_WORDS] = {UNIT_CMD_FADEIN};
  for (const s32 *c : {change, stand, in}) unitCmdSet(summoner, c);
}

// Runs one step per call and returns 0 until the last. Steps 1, 3 and 5 wait for the unit; the
// others start something and move on at once. `kind` is the being that the summoner changes into.
s32 specSyoukanProc(sScenarioSrc *src, sScenarioDst *, s32 *step, s32 kind) {
  sObjWork *u = src_unit(src);
  // Reports the end at once, so a vanished summoner cannot hold up the battle.
  if (!u || !para(u)) return 1;
  switch (*step) {
    case 0:
      syoukanFadeOut(u);
      unit_stand_effect(u, false);
      // The status visuals are put on hold for the length of the summon; the last step releases
      // them again along with the stand effect.
      statEffOff(u);
      *step = 1;
      return 0;
    case 1:
      if (unitTelOut(u)) *step = 2;
      return 0;
    case 2:
      syoukan1Sub(u, src->tech, kind);
      *step = 3;
      return 0;
    case 3:
      // Has to run on each frame of this step, because it carries the technique's scenario forward
      // while the being acts.
      scenarioBatExecMain(src);
      if (!(u->flags & OBJ_F_BUSY)) *step = 4;
      return 0;
    case 4:
      syoukan2Sub(u);
      *step = 5;
      return 0;
    case 5:
      // The party returns only after the summoner has changed back and come in.
      if (u->flags & OBJ_F_BUSY) return 0;
      syoukanFadeIn(u);
      *step = 6;
      return 0;
    default:
      unit_stand_effect(u, true);
      statEffOn(u);
      return 1;
  }
}

// The first steps take the unit away and change its model; the later ones play a movie and reload
// the map. A unit that has no movie ends at step 3.
s32 specHensinProc(sScenarioSrc *src, sScenarioDst *, s32 *step) {
  sObjWork *u = src_unit(src);
  UnitPara *p = para(u);
  if (!p) return 1;
  const s32 movie = src->tech == 596 ? 0 : 1;
  switch (*step) {
    case 0:
    // Both steps share this line: the call is repeated each frame until unitTelOut reports that
    // the unit is out.
    case 1:
      *step = unitTelOut(u) ? 2 : 1;
      return 0;
    case 2: {
      unitCmdClear(u);
      dataLeaderCidReset();
      const s32 change[OBJ_CMD_WORDS] = {UNIT_CMD_UNITCHANGE, p->pos < 0 ? -p->pos : p->pos, p->id};
      unitCmdSet(u, change);
      const s32 start[OBJ_CMD_WORDS] = {UNIT_CMD_BTST, 0};
      // Overwrites the entry at the head of the command list with the battle start, so that the
      // list's next command fits the changed unit. An empty list is left alone.
      cmdListChange(u, start);
      *step = 3;
      return 0;
    }
    case 3:
      if (u->flags & OBJ_F_BUSY) return 0;
      // The movie belongs to unit id 6 alone; for others the model change was the whole
      // transformation.
      if (p->id != 6) return 1;
      if (!battleMovieName(movie)[0]) {
        pc_log("battle: transformation movie %d has no file name; the transformation plays without it", movie);
        return 1;
      }
      // Map and units are switched for the movie here and switched back in step 6. Leaving between
      // the two would keep the battle picture off.
      mapDispOffAll();
      unitDispOnOff(1);
      *step = 4;
      return 0;
    case 4:
      MMv2Play(battleMovieName(movie));
      *step = 5;
      return 0;
    case 5:
      if (MMv2IsPlaying()) return 0;
      MMv2Stop();
      // The count is noted before the load adds its own reads. With 2 pending before and 5 after,
      // step 6 waits until no more than 2 are left.
      as.reads = dataCdSync();
      dataMapLoad(mapNoGet());
      *step = 6;
      return 0;
    case 6:
      if (dataCdSync() > as.reads) return 0;
      // Fading in only now keeps a half-loaded map off the screen.
      fadeIn(4, 0);
      mapDispOnAll();
      unitDispOnOff(0);
      *step = 7;
      return 0;
    default: return 1;
  }
}

void flowSpecProcInit(sScenarioSrc *src, sScenarioDst *dst) {
  // Without this reset a second summon would begin at the step where the last one stopped and end
  // at once.
  as.jtypeIdx = 0;
  sObjWork *u = src_unit(src), *t = dst_unit(dst);
  const s32 tech = src ? src->tech : 0;
  switch (tech) {
    case 57:
      if (t) {
        // Sets three status bits each in groups 0 and 4 of the target: masks 0x1480 and 0xE00.
        calcStatSet(t, 0, 0x1000 | 0x400 | 0x80, 0);
        calcStatSet(t, 4, 0x800 | 0x200 | 0x400, 0);
      }
      break;
    case 90:
      // The item changes hands at set-up; its message waits in msgWork until flowSpecProc finds
      // effect and motion finished.
      as.nusumuFlag = specNusumuProc(u, t);
      sefHitEffect();
      break;
    case 555: specAnalyzeProc(t); break;
    case 556: escapeFlag = 1; break;
    case 559: if (t) calcBc(t, 1); break;
    case 596:
    case 599:
      if (u) {
        // These are the bits of TRANSFORM_A and TRANSFORM_B. stat1Proc changes the unit back once
        // the one for its model is gone.
        calcStatSet(u, 7, tech == 596 ? 0x2 : 0x1, 0);
        u->work[0] = 0;
      }
      break;
    case 605: specNusumuProc(u, t); break;
    default: break;
  }
  printf("** FLOW_SPEC %d\n", tech);
}

// Called once a frame after flowSpecProcInit. Most cases merely wait for the effect or the motion
// and then show the message, while the summons and the transformation advance their own steps.
s32 flowSpecProc(sScenarioSrc *src, sScenarioDst *dst) {
  sObjWork *u = src_unit(src), *t = dst_unit(dst);
  const s32 tech = src ? src->tech : 0;
  switch (tech) {
    case 57:
    case 556:
    // A missing source counts as finished, so the flow cannot wait for it forever.
    case 559: return !u || unit_mot_ended(u) ? 1 : 0;
    case 90:
      if (!effect_done(src) || (u && !unit_mot_ended(u))) return 0;
      battleMsg(as.msgWork);
      return 1;
    case 555:
      eBattleWinMain3();
      // Read as a new press, since a held button would close the window on its first frame.
      if (dataPadRead(1) & (ZGL_PAD_CIRCLE | ZGL_PAD_CROSS)) {
        eBattleWinClose3();
        return 1;
      }
      return 0;
    case 565:
      if (!effect_done(src)) return 0;
      // Here the steal itself happens after the effect, and a target that is already doomed is
      // skipped without any message.
      if (t && !has(t, DOOMED)) {
        specNusumuProc(u, t);
        battleMsg(as.msgWork);
      }
      return 1;
    case 593:
      if (!effect_done(src)) return 0;
      specInoriProc();
      battleMsg(as.msgWork);
      return 1;
    case 605:
      if (!effect_done(src)) return 0;
      battleMsg(as.msgWork);
      return 1;
    case 666:
    case 667: return effect_done(src) ? 1 : 0;
    // The summons differ only in the number of the being that the summoner becomes.
    case 566: return specSyoukanProc(src, dst, &as.jtypeIdx, 190);
    case 567: return specSyoukanProc(src, dst, &as.jtypeIdx, 191);
    case 568: return specSyoukanProc(src, dst, &as.jtypeIdx, 192);
    case 576: return specSyoukanProc(src, dst, &as.jtypeIdx, 194);
    case 601: return specSyoukanProc(src, dst, &as.jtypeIdx, 189);
    case 610: return specSyoukanProc(src, dst, &as.jtypeIdx, 187);
    case 611: return specSyoukanProc(src, dst, &as.jtypeIdx, 188);
    case 596:
    case 599: return specHensinProc(src, dst, &as.jtypeIdx);
    // A technique not listed never reports its end here.
    default: return 0;
  }
}

// Adds up what the last command costs the unit. `e` is HP lost, negative when healing wins, and
// `f` is EP lost. Both are applied after all statuses were read.
s32 stat1Proc(sStatUnit *last) {
  sObjWork *u = last ? last->unit : nullptr;
  UnitPara *p = para(u);
  if (!p) return 0;
  // Only the last digit of HP matters: 347 gives 7 * 5 = 35 as the bound, while an HP ending in 0
  // gives 0. When the roll succeeds, none of the other statuses is processed.
  if (has(u, DOOMED) && rnd(100) < (p->HP % 10) * 5) {
    calcHp(u, p->HP);
    return 1;
  }
  const s32 kind = last->cmd;
  // Poison takes a fifth of the maximum after any command; the statuses below depend on what the
  // unit did.
  s32 e = has(u, POISON) ? p->HPMAX / 5 : 0, f = 0;
  if (kind == UNIT_CMD_ATK) {
    if (has(u, BLEED)) e += p->HPMAX / 2;
    if (has(u, ECHO)) e += last->value;
  }
  if (kind == UNIT_CMD_ETHER) {
    if (has(u, ETHER_DRAIN)) f = p->EPMAX / 8;
  } else if (kind != UNIT_CMD_ATK && has(u, EP_LEAK)) {
    f = p->EPMAX / 8;
  }
  // EP_LEAK costs an eighth after whatever command; the branch above covers those other than
  // attack and ether. After an ether with ETHER_DRAIN too, the costs add up: with 40 EP at most, 5
  // + 5 = 10.
  if ((kind == UNIT_CMD_ATK || kind == UNIT_CMD_ETHER) && has(u, EP_LEAK)) f += p->EPMAX / 8;
  if (kind == UNIT_CMD_GUARD) {
    // Healing is set off against the damage. A poisoned guard with 200 HP at most loses 40 - 20 =
    // 20.
    if (has(u, GUARD_HEAL)) e -= p->HPMAX / 10;
    if (has(u, GUARD_CURE)) {
      // Clears all 16 bits of groups 4 and 5. EP_LEAK was read before this, so it still costs its
      // EP this one time.
      calcStatReset(u, 4, 0xFFFF, 0);
      calcStatReset(u, 5, 0xFFFF, 0);
    }
  }
  // When damage and healing cancel out exactly, nothing is played or shown.
  if (e != 0) {
    unitCmdClear(u);
    play(u, e < 0 ? UNIT_CMD_REC : (u->flags & UNIT_F_GUARD) ? UNIT_CMD_DEF : UNIT_CMD_DMG);
    s32 hp = p->HP - e;
    if (hp > p->HPMAX) hp = p->HPMAX;
    // SAFE leaves the unit at 1 HP instead of letting it fall, and is used up by doing so.
    if (hp <= 0 && has(u, SAFE)) {
      hp = 1;
      calcStatReset(u, SAFE.group, SAFE.bits, 0);
      printf("** Stat Dmg: SAFE\n");
    }
    // Written directly and kept at 0 or above; battleExecDead looks for exactly 0.
    p->HP = (s16)(hp < 0 ? 0 : hp);
    show_value(u, e < 0 ? -e : e, (e < 0 ? 2 : 1) | RESULT_BY_STATUS);
    // Forgets the attacker, so a death by status credits nobody with gains or a technique count.
    p->lastAttacker = nullptr;
  }
  if (f != 0) {
    // Also drops the HP motion queued just above, so one reaction plays while both numbers are
    // shown.
    unitCmdClear(u);
    play(u, UNIT_CMD_DMG);
    calcEp(u, -f);
    show_value(u, f, 3 | RESULT_BY_STATUS);
  }
  const s32 model = unit_body(u) ? unit_body(u)->id : 0;
  // Model 20 lives by TRANSFORM_A and model 21 by TRANSFORM_B. Once its bit has run out, the unit
  // changes back to its own id at its own place.
  if ((model == 20 && !has(u, TRANSFORM_A)) || (model == 21 && !has(u, TRANSFORM_B))) {
    unitCmdClear(u);
    const s32 back[OBJ_CMD_WORDS] = {UNIT_CMD_UNITCHANGE, p->pos < 0 ? -p->pos : p->pos, p->id};
    unitCmdSet(u, back);
    const s32 start[OBJ_CMD_WORDS] = {UNIT_CMD_BTST, 0};
    unitCmdSet(u, start);
    return 1;
  }
  return e != 0 || f != 0;
}

// Works through both sides at a cycle's end: the dead may revive, and living enemies move on to
// the doomed state.
s32 stat2Proc(void) {
  s32 revived = 0;
  for (sObjWork *u : side(2)) {
    UnitPara *p = para(u);
    if (!p) continue;
    if (dead(u)) {
      // Tested first, so a unit holding both revivals spends this one and keeps the half revival.
      if (has(u, FULL_REVIVAL)) {
        // The bit is cleared with both values of the last argument; a copy left behind would
        // revive the unit again next cycle.
        calcStatReset(u, FULL_REVIVAL.group, FULL_REVIVAL.bits, 1);
        calcStatReset(u, FULL_REVIVAL.group, FULL_REVIVAL.bits, 0);
        revive(u, p->HPMAX);
        ++revived;
      } else if (calcBackLineChk(u, 0) == 0 && has(u, HALF_REVIVAL)) {
        calcStatReset(u, HALF_REVIVAL.group, HALF_REVIVAL.bits, 1);
        calcStatReset(u, HALF_REVIVAL.group, HALF_REVIVAL.bits, 0);
        // Rounds down: a maximum of 201 gives 100.
        revive(u, p->HPMAX / 2);
        ++revived;
      }
    } else if (enemy(u)) {
      // Comes before CHANGE_READY. An enemy with both statuses becomes doomed without giving its
      // item, since the ready bit is cleared below either way.
      if (has(u, DOOM_SOON)) {
        calcStatReset(u, DOOM_SOON.group, DOOM_SOON.bits, 0);
        calcStatSet(u, DOOMED.group, DOOMED.bits, 0);
      } else if (has(u, CHANGE_READY)) {
        calcStatReset(u, CHANGE_READY.group, CHANGE_READY.bits, 1);
        calcStatSet(u, DOOMED.group, DOOMED.bits, 0);
        if (const u8 *g = dataGainGet(p->id))
          if (take_item("** item change=%d %d\n", gain8(g, G_CHANGE_GRP), gain8(g, G_CHANGE), "Changed to "))
            battleMsg(as.msgWork);
      }
    }
    calcStatReset(u, CHANGE_READY.group, CHANGE_READY.bits, 1);
    calcStatReset(u, CHANGE_READY.group, CHANGE_READY.bits, 0);
  }
  // Only revivals count; an item change alone returns 0 although its message was put up.
  return revived ? 1 : 0;
}

void statEffProc(sObjWork *unit) {
  UnitPara *p = para(unit);
  sActor *body = unit ? unit_body(unit) : nullptr;
  if (!p) return;
  // Several statuses may share one kind. Bits 0 and 1 of group 0 both count for kind 6, which
  // gives a single effect that lasts until both are gone.
  s32 count[VISUAL_KINDS] = {};
  for (s32 g = 0; g < 8; ++g)
    for (s32 i = 0; i < 15; ++i) {
      const s32 k = kEffTbl[g][i];
      if (k >= 0 && calcStatGet(unit, g, calcStatIdx2Bit(i))) ++count[k];
    }
  for (s32 k = 0; k < VISUAL_KINDS; ++k) {
    s32 &slot = p->effects[k];
    // Acts only when a kind begins or ends. If the effect cannot be created the slot stays 0, and
    // the next call tries again.
    if (count[k] > 0 && !slot) {
      EffectRequest r;
      memset(&r, 0, sizeof r);
      // The status visuals follow the request's target.
      r.actor = r.target = body;
      r.actorId = r.targetId = p->id;
      r.actorKind = r.targetKind = p->bodyClass;
      r.eftNo = (s16)kEffId[k];
      if (EffectScheduler *s = sefCreateEffect2(&r)) slot = (s32)(uintptr_t)s;
      if (k == 0) unitFaceMotSet(unit, FACE_POISONED);
      if (k == 3 && body) {
        body->flags |= ACT_FREEZE;
        // A zero step stops the animation where it stands; the branch below restores 1/30 when the
        // status ends.
        body->anim.step = 0.0f;
      }
    } else if (count[k] == 0 && slot) {
      sefDeleteEffect2((void *)(uintptr_t)slot);
      slot = 0;
      if (k == 0) unitFaceMotSet(unit, FACE_NORMAL_BACK);
      if (k == 3 && body) {
        body->flags &= ~ACT_FREEZE;
        body->anim.step = 1.0f / 30.0f;
      }
    }
  }
}

void statEffOn(sObjWork *unit) {
  field_note_call("statEffOn()");
  visual_set(unit, false);
}

void statEffOff(sObjWork *unit) {
  field_note_call("statEffOff()");
  visual_set(unit, true);
}

// Takes units out of the turn order, starts their fall, books gains and counts, and then picks the
// next execution state.
s32 battleExecDead(void) {
  s32 fell = 0;
  sBatCtrl *c = batCtrlGet();
  for (sObjWork *u : side(2)) {
    UnitPara *p = para(u);
    if (!p) continue;
    // Done before the fall starts, so that a dead unit does not come up for another turn.
    if (!calcBattleChk(u) || p->HP == 0) {
      s32 pos = -1;
      actStockRemove(u, &pos);
      // Position 0 and the -1 of a unit found in no entry are not reported to the display.
      if (pos >= 1) menuStockDead(pos);
    }
    // Everything below runs only for a unit whose fall was accepted just now, which keeps gains
    // and counts from being booked again.
    if (!unitCmdDeadSet(u)) continue;
    ++fell;
    if (enemy(u)) {
      decoEffCall(u, DEATH_EFFECT);
      monsGainSet(u);
      const s32 k = p->id;
      // These ids are left out of the monster database: 34, 36, 153 and the range 111 to 150.
      if (k != 34 && k != 36 && k != 153 && !(k >= 111 && k <= 150)) OxaDataBaseMonsterSet(k);
      if (menuTimeGet() == TIMER_BONUS) {
        const s32 x = menuTimeXGet();
        // A multiplier of 10 shows display 3, 4 shows 2, and any other shows 1.
        menuCritDispOn(x == 10 ? 3 : x == 4 ? 2 : 1);
        c->wait = 60;
      } else {
        c->wait = 0;
      }
    }
    if (UnitPara *a = p->lastAttacker) {
      // A kill with tech 97 counts only when the fallen unit's INFO has this bit. Other techniques
      // always count.
      const bool counts = p->lastTech != 97 || (p->INFO & 0x2000);  // byte 29 bit 0x20
      if (counts)
        if (PlChaSpecial *s = dataSpecDataGet(a->id, p->lastTech)) ++s->defeated;
    }
    printf("** DEAD! ->%d /TID=%d\n", p->id, p->lastTech);
    camera_event(19, u);
  }
  if (fell) {
    // With a fall the cycle's end is postponed behind the party wait; otherwise it follows
    // directly.
    c->exec = EXEC_WAIT_PARTY;
    c->execNext = EXEC_CYCLE_END;
    return 1;
  }
  c->exec = EXEC_CYCLE_END;
  return 0;
}

s32 battleAfter(void) {
  const s32 result = battleRetCodeGet();
  // Defeat and escape have no victory scene, so both finish in their first call.
  if (result != BAT_WON) {
    printf(result == BAT_ESCAPED ? "** PL Esc!\n" : "** EN Win!\n");
    batMainFlag = 2;
    menuStatDispRemove();
    objCurRemove();
    return 0;
  }
  // battleMain leaves the flag at 1, so this block runs once and its change to 2 turns the
  // following calls into plain waiting.
  if (batMainFlag == 1) {
    printf("** PL Win!\n");
    batMainFlag = 2;
    camera_event(5, lastUnitGet());
    // Only survivors take the victory pose; a dead member stays as it fell.
    for (sObjWork *u : side(0))
      if (u && para(u) && !dead(u)) play(u, UNIT_CMD_BTED);
    menuStatDispRemove();
    objCurRemove();
    return 1;
  }
  // A press of circle ends the scene early. Otherwise it lasts until no unit on either side is
  // busy.
  if (dataPadRead(1) & ZGL_PAD_CIRCLE) return 0;
  return busyUnitChk(2) ? 1 : 0;
}

// Least form until the battle's end removes it: the cursor's task goes.
void objCurRemove(void) {
  if (!pTaskEnCur) return;
  objRemove(pTaskEnCur);
  // Cleared so that a second call finds nothing to remove; battleAfter may run after the cursor
  // has gone.
  pTaskEnCur = nullptr;
}

}  // extern "C"
