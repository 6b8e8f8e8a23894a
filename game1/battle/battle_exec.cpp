// Least form of action execution until it lands: of the battle set-up,
// the unit table, the file slots, the real pad and the control state; the
// queued attacks land at once and the turn ends with them; the scenario
// only keeps its records, and decoration effects are not shown.
#include "game1/battle/battle_exec.h"

#include <cstring>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/calc.h"
#include "game1/battle/unit.h"
#include "game1/battle/unit_cmd.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {
struct Scenario {
  s32 src[SCENARIO_SRC_WORDS];
  s32 dst[SCENARIO_DSTS][SCENARIO_DST_WORDS];
  s32 num;
};
PC_OVL_BSS(01) Scenario sc;
}  // namespace

extern "C" {

void battleInit(void) {
  PC_STUB("battle", "battleInit");
  field_note_call("battleInit()");
  unitInit();
  dataBattleInit();
  dataVPadModeSet(0);
  battle_ctrl_init();
}

void battleExec(void) {
  PC_STUB("battle", "battleExec");
  sBatCtrl *c = batCtrlGet();
  c->exec = 1;  // no waits without the scenario
  while (fifoNumGet(&fifoCmd) > 0) {
    const sCmdList e = cmdList[fifoStGet(&fifoCmd)];
    fifoPop(&fifoCmd);
    sObjWork *u = e.unit;
    if (!u) continue;
    if (e.cmd[0] == UNIT_CMD_ATK || e.cmd[0] == UNIT_CMD_ETHER) {
      sObjWork *target = (sObjWork *)(uintptr_t)(u32)e.cmd[2];
      if (!target || unitNoGet(target) < 0 || (target->flags & UNIT_F_DEAD)) continue;
      const sBattleAction act = {e.cmd[1], target, e.cmd[3], e.cmd[0]};
      sBattleHit hit;
      calcHitDmg(u, &act, &hit);
      if (!calcHpDmg(u, target, hit.atr & 0xFF, hit.dmg)) target->flags |= UNIT_F_DEAD;
    } else if (e.cmd[0] == UNIT_CMD_END) {
      calcTurnEnd(u);
      battle_ctrl_turn_end(u);
    }
  }
}

void scenarioBatInit(void) {
  PC_STUB("battle", "scenarioBatInit");
  memset(&sc, 0, sizeof sc);
}

void scenarioSrcSet(const s32 *record) {
  if (record) memcpy(sc.src, record, sizeof sc.src);
}

s32 scenarioDstSet(const s32 *record) {
  if (!record || sc.num >= SCENARIO_DSTS) return 0;
  memcpy(sc.dst[sc.num++], record, sizeof sc.dst[0]);
  return 1;
}

s32 *scenarioSrcGet(void) { return sc.src; }

s32 *scenarioDstGet(s32 i) { return i >= 0 && i < sc.num ? sc.dst[i] : nullptr; }

void decoEffCall(sObjWork *unit, s32 kind) {
  PC_STUB("battle", "decoEffCall");
  field_note_call("decoEffCall(%d, %d)", unit_kind(unit), kind);
}

}  // extern "C"
