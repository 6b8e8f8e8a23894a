// The execution machine and the scenario's records: the battle's set-up,
// the queued commands handed to their units one by one, the waits between
// actions, and the results of a played scenario applied to its targets.
#include "game1/battle/scenario.h"

#include <cstdio>
#include <cstring>

#include "game1/actors/anim.h"
#include "game1/battle/battle_after.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/battle_sound.h"
#include "game1/battle/calc.h"
#include "game1/battle/presentation/cmd_menu.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/presentation/mbattle.h"
#include "game1/battle/think.h"
#include "game1/battle/unit.h"
#include "game1/battle/unit_cmd.h"
#include "game1/world/field_log.h"
#include "platform/console/program.h"

extern "C" {
// Turns queued commands into battle actions, one execution step per call of battleExec. A command
// is taken from the queue and given to its unit; if it leaves scenario destinations behind, their
// phases run until the base reaches the filled count, and only then do damage and statuses reach
// the targets. An end command leads instead through the turn-end, death and cycle-end states, with
// waits for busy units in between. These steps share the scenario records and the control block's
// execution word, so the destinations must be emptied before the next command is taken.
PC_OVL_BSS(01) sScenario scenarioPtr;
PC_OVL_BSS(01) sScenarioSrc scenarioSrc;
// Only the first scenarioPtr.num entries are valid; what lies beyond is left over from earlier
// actions.
PC_OVL_BSS(01) sScenarioDst scenarioDst[SCENARIO_DSTS];
PC_OVL_BSS(01) sStatUnit statUnit;
}

namespace {

// Set when a living unit takes a command and null again after its end command, which is how
// battleExecNorm tells a running turn from a finished one.
PC_OVL_BSS(01) sObjWork *pExecUnit;

constexpr s32 TECH_WAIT_RESET = 588, TECH_STAT_RESET = 589;
constexpr s32 SAFE_GRP = 2, SAFE_BITS = 0x1;
constexpr s32 NO_GROUP = 8;

bool busy(const sObjWork *u) { return u && (u->flags & OBJ_F_BUSY); }

// The target's status changes of a destination.
void apply_status(sObjWork *t, const sScenarioDst &d) {
  // Group 8 skips the set. For the clear it does so only when the bits are zero too: group 8 with
  // bits left over selects calcStatResetCha instead.
  if (d.setGrp != NO_GROUP) calcStatSet(t, d.setGrp, d.setBits, 0);
  if (d.clrGrp != NO_GROUP) calcStatReset(t, d.clrGrp, d.clrBits, 0);
  else if (d.clrBits != 0) calcStatResetCha(t);
}

}  // namespace

extern "C" {

void battleInit(void) {
  field_note_call("battleInit()");
  objInit();
  menuInitBat();  // the objects are gone: no command menu is open
  unitInit();
  thinkSysInit();
  dataFileInfoInit();
  pExecUnit = nullptr;
  statUnit = {};
  *manWorkGet() = {};  // manual input: no state, turn word 0
  keyBuffClear();
  battle_ctrl_init();  // control 1, execution 7 going on to 1, stock and list empty
  dataBattleInit();
  actStockInit();
  scenarioBatInit();
  monsGainInit();
  sndInit();
  MBattleCreate();
  dataVPadModeSet(0);
  objEnCurCreate(0.0f, 0.0f, 0.0f);
  cur_hide(1);
}

sObjWork *execUnitGet(void) { return pExecUnit; }

// Reads the head entry but pops it only near the end, so the early return leaves it queued for the
// next frame. An entry whose unit is null, dead or off the table is popped without being given.
s32 battleExecNorm(void) {
  if (fifoNumGet(&fifoCmd) <= 0) return 0;
  const sCmdList e = cmdList[fifoStGet(&fifoCmd)];
  sObjWork *u = e.unit;
  // Still blending into the weak stance: next frame.
  sActor *b = u ? unit_body(u) : nullptr;
  if (b && unitMotGet(u) == UNIT_MOT_WEAK && (b->anim.flags & ANM_BLENDING)) return 0;
  // The record of who acted last must not carry over to another unit.
  if (u != pExecUnit) {
    menuCritDispOff();
    statUnit.unit = nullptr;
    statUnit.cmd = 0;
  }
  if (e.cmd[0] >= UNIT_CMD_ATK && e.cmd[0] <= UNIT_CMD_MOVE) {
    statUnit.unit = u;
    statUnit.cmd = e.cmd[0];
  }
  if (u && unitNoGet(u) >= 0 && !(u->flags & UNIT_F_DEAD)) {
    pExecUnit = u;
    unitCmdSet(u, e.cmd);
    if (e.cmd[0] == UNIT_CMD_END) {
      thinkTurnEndExec(u);
      calcTurnEnd(u);
      battle_ctrl_turn_end(u);
      pExecUnit = nullptr;
    }
  }
  fifoPop(&fifoCmd);
  sBatCtrl *c = batCtrlGet();
  // With nobody acting, the machine waits for all units and then runs the turn-end chain.
  if (pExecUnit) {
    c->exec = EXEC_GIVEN;
  } else {
    menuCritDispOff();
    c->exec = EXEC_WAIT_ALL;
    c->execNext = EXEC_TURN_END;
  }
  return 1;
}

void battleExec(void) {
  sBatCtrl *c = batCtrlGet();
  switch (c->exec) {
    case EXEC_IDLE:
      battleExecNorm();
      return;
    case EXEC_GIVEN:
      // A command that filled no destination has nothing to play, so only the unit itself is
      // waited for.
      if (!scenarioDstGet(0)) {
        c->exec = EXEC_WAIT_UNIT;
        c->execNext = EXEC_IDLE;
        return;
      }
      statUnit.value = scenarioDst[scenarioPtr.base].value;
      c->exec = EXEC_PLAY;
      [[fallthrough]];
    case EXEC_PLAY:
      if (scenarioBatExec()) {
        scenarioBatInit();
        // Idle must be set before battleExecNorm, which overwrites it when it takes a command. If
        // it takes none, the unit goes back to standing.
        c->exec = EXEC_IDLE;
        if (!battleExecNorm() && pExecUnit) {
          const s32 stand[OBJ_CMD_WORDS] = {UNIT_CMD_STAND};
          unitCmdSet(pExecUnit, stand);
        }
      }
      return;
    case EXEC_TURN_END:
      sndInit2();
      if (stat1Proc(&statUnit)) {
        sndInit2();
        c->exec = EXEC_WAIT_ALL;
        c->execNext = EXEC_DEATH;
        return;
      }
      c->exec = EXEC_DEATH;
      [[fallthrough]];
    case EXEC_DEATH:
      if (battleExecDead()) return;  // it set the party wait going on to 6
      c->exec = EXEC_CYCLE_END;
      [[fallthrough]];
    case EXEC_CYCLE_END:
      menuTimeNext();
      sndInit2();
      if (stat2Proc()) {
        c->exec = EXEC_WAIT_ALL;
        c->execNext = EXEC_IDLE;
      } else {
        c->exec = EXEC_IDLE;
      }
      return;
    case EXEC_WAIT_ALL:
      if (!busyUnitChk(2)) c->exec = c->execNext;
      return;
    case EXEC_WAIT_UNIT:
      if (!busy(pExecUnit)) c->exec = c->execNext;
      return;
    case EXEC_WAIT_PARTY:
      // The countdown starts only once the units are no longer busy: with a wait of 2, two calls
      // count down and the third moves on.
      if (busyUnitChk(0)) return;
      if (c->wait <= 0) c->exec = c->execNext;
      else --c->wait;
      return;
    default:
      return;
  }
}

// The source and destination contents stay; a count of 0 is what makes the old destinations
// unreachable.
void scenarioBatInit(void) {
  sndInit2();
  scenarioPtr.src = &scenarioSrc;
  scenarioPtr.dst = scenarioDst;
  scenarioPtr.num = 0;
  scenarioPtr.base = 0;
  scenarioPtr.func = scenarioBatExecPhase10;
  scenarioPtr.step = 0;
}

s32 scenarioBatExec(void) {
  // The phase may move the base itself, so the count is checked again after it. With no
  // destinations the scenario ends at once.
  if (scenarioPtr.base < scenarioPtr.num && scenarioPtr.func) {
    scenarioPtr.func(&scenarioSrc, &scenarioDst[scenarioPtr.base]);
    if (scenarioPtr.base < scenarioPtr.num) return 0;
  }
  scenarioBatEnd();
  return 1;
}

void scenarioBatEnd(void) {
  scenarioPtr.base = 0;
  if (scenarioPtr.num <= 0) return;
  sScenarioSrc &s = scenarioSrc;
  sObjWork *actor = scenario_unit(s.unit);
  for (s32 i = 0; i < s.step && i < scenarioPtr.num; ++i) {
    sScenarioDst &d = scenarioDst[i];
    sObjWork *t = scenario_unit(d.unit);
    if (!t || unitNoGet(t) < 0) continue;
    t->flags &= ~UNIT_F_HIT;
    // Taken before the damage and compared after the status changes, so the stance is set anew
    // only when the weak state really flipped. A dead unit counts as not weak.
    const bool weak = !(t->flags & UNIT_F_DEAD) && calcIdol2Chk(t);
    const s32 standing = s.kind == SRC_ITEM ? calcUseItem(actor, t, s.arg) : calcHpDmg(actor, t, d.result & 0xFF, d.value);
    UnitPara *p = unit_para(t);
    if (s.tech == TECH_WAIT_RESET && s.kind != SRC_ITEM && p) {
      p->WCT = (s16)calcWct(t);
      p->AGLPLUS = 0;
    }
    if (s.tech == TECH_STAT_RESET && s.kind != SRC_ITEM) calcStatResetAll(t);
    // A fatal result is turned into 1 HP and the status is used up. The standing result stays 0,
    // so no counter follows for this target.
    if (!standing && p && calcStatGet(t, SAFE_GRP, SAFE_BITS)) {
      p->HP = 1;
      calcStatReset(t, SAFE_GRP, SAFE_BITS, 0);
      calcStatReset(t, SAFE_GRP, SAFE_BITS, 1);
      printf("** Dmg: SAFE\n");
    }
    apply_status(t, d);
    const bool weak_now = !(t->flags & UNIT_F_DEAD) && calcIdol2Chk(t);
    if (weak != weak_now) unitMotStandSet(t);
    if (t->flags & UNIT_F_THINK) thinkUnitDmgExec(t, &s.unit);
    if (standing && s.kind == SRC_ATK) counterProc(&s, &d);
  }
}

void scenarioSrcSet(const s32 *record) {
  if (record) memcpy(&scenarioSrc, record, sizeof scenarioSrc);
}

s32 scenarioDstSet(const s32 *record) {
  if (!record || scenarioPtr.num >= SCENARIO_DSTS || scenarioPtr.num < 0) return 0;
  memcpy(&scenarioDst[scenarioPtr.num++], record, sizeof scenarioDst[0]);
  return 1;
}

s32 *scenarioSrcGet(void) { return &scenarioSrc.unit; }

s32 *scenarioDstGet(s32 i) {
  // The index is relative to the base, so 0 is the first destination of the step being played.
  const s32 at = scenarioPtr.base + i;
  return i >= 0 && at < scenarioPtr.num ? &scenarioDst[at].unit : nullptr;
}

s32 scenarioBatNext(void) {
  const s32 step = scenarioSrc.step > 0 ? scenarioSrc.step : 1;
  // The base is held at the count: base 4, step 3 and 5 destinations give 7, cut to 5, and the
  // return is 1.
  scenarioPtr.base += step;
  if (scenarioPtr.base > scenarioPtr.num) scenarioPtr.base = scenarioPtr.num;
  scenarioPtr.step = 0;
  return scenarioPtr.base >= scenarioPtr.num ? 1 : 0;
}

void scenarioPtrFuncSet(ScenarioPhase phase) {
  scenarioPtr.func = phase;
  // Phases take step 0 as their first call, so each change of phase has to reset it.
  scenarioPtr.step = 0;
}

}  // extern "C"
