// The gains record; the victory step and the status visuals in their least
// forms until special actions and results land: over at once, none shown.
#include "game1/battle/battle_after.h"

#include <cstring>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/unit.h"
#include "game1/battle/unit_cmd.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {
PC_OVL_BSS(01) sMonsGain monsGain;
}  // namespace

extern "C" {

void monsGainInit(void) { memset(&monsGain, 0, sizeof monsGain); }

sMonsGain *monsGainPtrGet(void) { return &monsGain; }

s32 battleAfter(void) {
  PC_STUB("battle", "battleAfter");
  field_note_call("battleAfter()");
  return 0;
}

s32 nusumeGet(void) {
  PC_STUB("battle", "nusumeGet");
  return 0;
}

void statEffProc(sObjWork *) { PC_STUB("battle", "statEffProc"); }

void statEffOn(sObjWork *) {
  PC_STUB("battle", "statEffOn");
  field_note_call("statEffOn()");
}

void statEffOff(sObjWork *) {
  PC_STUB("battle", "statEffOff");
  field_note_call("statEffOff()");
}

// Until the message window lands the text goes to the log.
void battleMsg(const char *text) {
  PC_STUB("battle", "battleMsg");
  field_note_call("battleMsg(%s)", text ? text : "");
}

s32 stat1Proc(sStatUnit *) {
  PC_STUB("battle", "stat1Proc");
  return 0;
}

s32 stat2Proc(void) {
  PC_STUB("battle", "stat2Proc");
  return 0;
}

// Until the death scenes land: each unit at 0 HP plays its fall, and the
// machine waits for the party before it goes on.
s32 battleExecDead(void) {
  PC_STUB("battle", "battleExecDead");
  s32 fell = 0;
  for (sObjWork *u : unitTbl)
    if (u && unitCmdDeadSet(u)) ++fell;
  if (!fell) return 0;
  sBatCtrl *c = batCtrlGet();
  c->exec = 9;
  c->execNext = 6;
  c->wait = 0;
  return 1;
}

void flowSpecProcInit(sScenarioSrc *, sScenarioDst *) { PC_STUB("battle", "flowSpecProcInit"); }

s32 flowSpecProc(sScenarioSrc *, sScenarioDst *) {
  PC_STUB("battle", "flowSpecProc");
  return 1;
}

// Least form until the battle's end removes it: the cursor's task goes.
void objCurRemove(void) {
  if (!pTaskEnCur) return;
  objRemove(pTaskEnCur);
  pTaskEnCur = nullptr;
}

}  // extern "C"
