// The battle's global state and its getters; the battle proper in its least
// form until turn control lands: decided at once, won.
#include "game1/battle/battle_ctrl.h"

#include <cstring>

#include "game1/field/game_loop.h"
#include "game1/menu/party.h"
#include "platform/console/services.h"

namespace {

struct BattleCtrlState {
  sBatCtrl batCtrl;
  s32 batRetCode;
  s32 thinkNo;  // kept between battles
  sUnitEntry plTbl[3];
  sObjWork *pLastUnit;
  sObjWork *pActUnit;
  sActStock actStock;
  s32 decided;  // what the least battle proper decides
};
PC_OVL_DATA(01) BattleCtrlState bc = {{0, 0, 0, 0}, 0, 0, {}, nullptr, nullptr, {}, BAT_WON};

static_assert(sizeof(sPartySlot) == sizeof(sUnitEntry), "a party slot is a unit entry");

}  // namespace

extern "C" {

s32 battleMain(void) {
  PC_STUB("battle", "battleMain");
  field_note_call("battleMain()");
  bc.batRetCode = bc.decided;
  return 0;
}

s32 battleRetCodeGet(void) { return bc.batRetCode; }
void battleRetCodeSet(s32 code) { bc.batRetCode = code; }
sBatCtrl *batCtrlGet(void) { return &bc.batCtrl; }

s32 thinkNoGet(void) { return bc.thinkNo; }
void thinkNoSet(s32 n) { bc.thinkNo = n; }

s32 monsSetNoGet(void) { return GameLoopState.formationNo; }
void monsSetNoSet(s32 set) { GameLoopState.formationNo = (s16)set; }
s32 mapNoGet(void) { return GameLoopState.battleMapNo; }
void mapNoSet(s32 map) { GameLoopState.battleMapNo = (s16)map; }
s32 cfEncountGet(void) { return GameLoopState.encounterFlags; }
void cfEncountSet(s32 word) { GameLoopState.encounterFlags = (u8)word; }
s32 cfEventGet(void) { return GameLoopState.eventBattleFlags; }
void cfEventSet(s32 word) { GameLoopState.eventBattleFlags = (u8)word; }

sUnitEntry *plUnitTblGet(void) {
  memcpy(bc.plTbl, PartyDataGet()->slot, sizeof bc.plTbl);
  return bc.plTbl;
}

void plUnitTblSet(s32 slot, s32 kind, s32 second) {
  if (slot < 0 || slot > 2) return;
  sUnitEntry e = {(s16)kind, (s16)second};
  memcpy(&PartyDataGet()->slot[slot], &e, sizeof e);
  bc.plTbl[slot] = e;
}

sObjWork *lastUnitGet(void) { return bc.pLastUnit; }
sObjWork *actUnitGet(void) { return bc.pActUnit; }
sActStock *actStockGet(void) { return &bc.actStock; }

void cmdListCansel(sObjWork *unit) {
  PC_STUB("battle", "cmdListCansel");
  field_note_call("cmdListCansel(%d)", unit_kind(unit));
}

}  // extern "C"

void battle_ctrl_decide_for_tests(s32 result, sObjWork *last) {
  bc.decided = result;
  bc.pLastUnit = last;
}

void battle_ctrl_act_for_tests(sObjWork *unit) { bc.pActUnit = unit; }
