// Turn order and battle control: the turn stock, the control machine that
// picks the acting unit and gets its command, the command list, the end
// check, and the battle's small global state with its getters.
#include "game1/battle/battle_ctrl.h"

#include <cstdio>
#include <cstring>

#include "game1/battle/battle_after.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/calc.h"
#include "game1/battle/presentation/cmd_menu.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/scenario.h"
#include "game1/battle/think.h"
#include "game1/battle/unit_cmd.h"
#include "game1/engine/pad.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "platform/console/program.h"

namespace {

// Shared by the turn stock, the control machine and the getters below. battle_ctrl_init resets
// most of it, but leaves thinkNo, plTbl and the two test fields alone.
struct BattleCtrlState {
  sBatCtrl batCtrl;
  s32 batRetCode;
  s32 thinkNo;  // kept between battles
  sUnitEntry plTbl[3];
  sObjWork *pLastUnit;
  sObjWork *pActUnit;
  sObjWork *pTgtUnit, *pTgtUnit2;
  sActStock actStock;
  s32 decided;  // tests: a battle decided in its first frame, by this unit
  sObjWork *decidedLast;
};
// `decided` must start as BAT_RUNNING, because any other value makes battleMain end the battle at
// once.
PC_OVL_DATA(01) BattleCtrlState bc = {{0, 0, 0, 0}, 0, 0, {}, nullptr, nullptr, nullptr, nullptr, {}, BAT_RUNNING,
                                      nullptr};

// plUnitTblGet and plUnitTblSet copy between the two types with memcpy, which is only right while
// their sizes agree.
static_assert(sizeof(sPartySlot) == sizeof(sUnitEntry), "a party slot is a unit entry");

// battleCtrlConfusion stops collecting at this number; further choices are simply not considered.
constexpr s32 CONFUSION_CANDIDATES = 48;
constexpr s32 STOCK_PASSES = 181;  // wait counts fall by one a pass at least

// One possible confused attack: weapon slot, technique and target.
struct Candidate {
  s32 slot, tech;
  sObjWork *target;
};

UnitPara *up(const sObjWork *u) { return u ? unit_para(u) : nullptr; }
bool is_enemy(const sObjWork *u) { return u && (u->flags & UNIT_F_ENEMY); }

// Leaves the boost slots alone, so a boost ordered in the old cycle is still served after a new
// stock is made.
void stock_clear(sActStock &s) {
  for (auto &e : s.entry) e = nullptr;
  s.pick = 0;
}

// The next unit of the running stock or a boost slot; none when the stock
// is spent and both slots are empty.
sObjWork *take(sActStock &s) {
  // Boosts go ahead of the running order, slot 0 before slot 1, and each is emptied as it is
  // handed out.
  for (s32 b = 0; b < 2; ++b) {
    if (sObjWork *u = s.boost[b]) {
      if (s.pick >= s.size) printf(b == 0 ? "** SP0:" : "** SP1:");
      s.boost[b] = nullptr;
      s.pickKind = 2;
      return u;
    }
  }
  while (s.pick < s.size) {
    // The index moves on even over an empty entry; actStockRemove leaves such gaps.
    sObjWork *u = s.entry[s.pick++];
    if (u) return u;
  }
  return nullptr;
}

// A technique that reaches from afar turns its user instead of moving it.
bool turns_only(const u8 *t) { return t && (t[0] & TGT_REACH); }

}  // namespace

extern "C" {

s32 escapeFlag, helpFlag, batMainFlag, menuFlag;

// ---- The turn stock.

s32 actStockMaxGet(void) {
  s32 n = 0;
  for (sObjWork *u : unitTbl)
    if (u && calcBattleChk(u)) ++n;
  if (n == 0) return 0;
  // Half the fighting units, rounded up: 7 units give 4 places, up to the array's size.
  const s32 half = (n + 1) / 2;
  return half < ACT_STOCK_ENTRIES ? half : ACT_STOCK_ENTRIES;
}

void actStockInit(void) {
  sActStock &s = bc.actStock;
  // Unlike stock_clear this empties the boost slots too, which is right only at a battle's start.
  memset(&s, 0, sizeof s);
  s.size = actStockMaxGet();
}

// Counts the units' waits down pass by pass and places each one that reaches 0. If each call takes
// off one, waits of 2 and 1 place the second unit in pass one and the first in pass two.
void actStockMake(void) {
  sActStock &s = bc.actStock;
  s.size = actStockMaxGet();
  stock_clear(s);
  s32 num = 0;
  if (s.size >= 1) {
    for (s32 pass = 0; pass < STOCK_PASSES && num < s.size; ++pass) {
      bool candidate = false;
      for (sObjWork *u : unitTbl) {
        // Stops in the middle of a pass when the stock is full, so the units after this one keep
        // their counts.
        if (num >= s.size) break;
        if (!u || !calcBattleChk(u) || (u->flags & UNIT_F_STOCKED)) continue;
        candidate = true;
        if (calcWctDec(u) == 0) {
          s.entry[num++] = u;
          // Keeps a placed unit out of the later passes, so it holds one entry at most.
          u->flags |= UNIT_F_STOCKED;
        }
      }
      // Every fighting unit already placed: nothing more to find.
      if (!candidate) break;
    }
  }
  printf("** Make Max=%d Num=%d **\n** ", s.size, num);
  for (s32 i = 0; i < num; ++i) printf("%d:U=%X(ID=%d) ", i, (u32)(uintptr_t)s.entry[i], unit_kind(s.entry[i]));
  printf("\n");
}

sObjWork *actStockPick(void) {
  sActStock &s = bc.actStock;
  // 0 means the running stock, 1 a newly made one and 2 a boost. battleCtrl chooses the menu's
  // stock animation by it.
  s.pickKind = 0;
  bool made = false;
  for (;;) {
    sObjWork *u = take(s);
    if (!u) {
      // At most one new cycle a call: when no unit can fight the step
      // picks none.
      if (made) return nullptr;
      actStockMake();
      s.pickKind = 1;
      made = true;
      continue;
    }
    // The index already points past the entry, hence the -1. After a boost this hits an entry that
    // was used before, which does no harm.
    if (s.pick > 0) s.entry[s.pick - 1] = nullptr;
    // A dead unit is passed over and the search goes on, if need be into one new cycle.
    if (u->flags & UNIT_F_DEAD) continue;
    printf("** Pick=%X(ID=%d) %d/%d\n", (u32)(uintptr_t)u, unit_kind(u), s.pick, s.size);
    s.last = u;
    return u;
  }
}

// Returns 1 if the unit was in a boost slot or an entry. `pos` receives only an entry's index, so
// after a boost alone it stays -1.
s32 actStockRemove(sObjWork *unit, s32 *pos) {
  sActStock &s = bc.actStock;
  if (pos) *pos = -1;
  bool boosted = false;
  for (auto &b : s.boost)
    if (b == unit) b = nullptr, boosted = true;
  for (s32 i = 0; i < s.size && i < ACT_STOCK_ENTRIES; ++i) {
    if (s.entry[i] == unit) {
      // The gap is not closed: positions keep matching the displayed stock, and take() skips the
      // empty entry.
      s.entry[i] = nullptr;
      if (pos) *pos = i;
      return 1;
    }
  }
  return boosted ? 1 : 0;
}

sActStock *actStockGet(void) { return &bc.actStock; }

// ---- Battle control.

s32 battleMain(void) {
  batMainFlag = 1;
  // A decision made for tests skips control and execution. The last unit is set again here because
  // battle_ctrl_init clears it.
  if (bc.decided != BAT_RUNNING) {
    bc.batRetCode = bc.decided;
    bc.pLastUnit = bc.decidedLast;
    field_note_call("battleMain()");
    return 0;
  }
  // Commands are gathered before they are executed, and the end is judged on the result of both.
  // The return value is 0 once the battle is over.
  battleCtrl();
  battleExec();
  return battleEndChk();
}

s32 battleEndChk(void) {
  bc.batRetCode = BAT_RUNNING;
  // No verdict while a unit is still moving or execution is under way, so falls and their displays
  // finish first.
  if (busyUnitChk(2) || bc.batCtrl.exec != 1) return 1;
  // The party is tested first: if both sides are down, the battle is lost.
  if (unitLiveNumGet(0) == 0) {
    bc.batRetCode = BAT_LOST;
    return 0;
  }
  if (unitLiveNumGet(1) != 0) {
    if (escapeFlag == 1) {
      bc.batRetCode = BAT_ESCAPED;
      return 0;
    }
    return 1;
  }
  // Certain event battles report a win as an escape, which makes battleAfter skip its victory
  // scene.
  bc.batRetCode = (cfEventGet() & (BAT_EV_NO_RESULT | BAT_EV_WIN_ESCAPES)) ? BAT_ESCAPED : BAT_WON;
  return 0;
}

s32 battleRetCodeGet(void) { return bc.batRetCode; }
void battleRetCodeSet(s32 code) { bc.batRetCode = code; }

// Cycles through 0, 1 and 2.
void battleCtrlHelp(void) { helpFlag = (helpFlag + 1) % 3; }
s32 battleCtrlHelpGet(void) { return helpFlag; }

s32 battleCtrlBoostPl(void) {
  // Argument 0 reads held buttons and 1 new presses. R1 or R2 has to be held while a face button
  // is pressed.
  const u16 held = dataPadRead(0);
  if (!(held & (ZGL_PAD_R1 | ZGL_PAD_R2))) {
    menuBoostDisp(0);
    return 0;
  }
  menuBoostDisp(1);
  const u16 pressed = dataPadRead(1);
  s32 slot;
  if (pressed & ZGL_PAD_SQUARE) slot = 0;
  else if (pressed & ZGL_PAD_TRIANGLE) slot = 1;
  else if (pressed & ZGL_PAD_CIRCLE) slot = 2;
  else return 0;
  sObjWork *u = unitTbl[slot];
  if (!u || !calcBoostChk(u, 1)) return 0;
  printf("** BOOST PL=%d (%d)\n", unit_kind(u), up(u)->BC);
  calcBoost(u, 1);
  // Tells battleCtrl to do nothing else this frame, so the same press does not also reach the
  // command menu.
  return 1;
}

s32 battleCtrlBoostEn(void) {
  sObjWork **en = nullptr;
  const s32 n = unitTblGet(1, &en);
  for (s32 i = 0; en && i < n; ++i) {
    sObjWork *u = en[i];
    if (!u || !calcBoostChk(u, 1)) continue;
    // The enemy's boost chance: byte 30 of its block, a byte the kind's
    // unit-init record fills.
    const s32 chance = up(u)->init30[0];
    // Each enemy able to boost rolls in table order, and the first success ends the search. One
    // call therefore boosts at most one enemy.
    if (rnd(100) < chance) {
      printf("** BOOST EN=%d %d%% (%d)\n", unit_kind(u), chance, up(u)->BC);
      calcBoost(u, 1);
      return 1;
    }
  }
  return 0;
}

// Gathers each pair of technique and target that the unit could use now, picks one at random and
// queues it followed by the end of the turn.
void battleCtrlConfusion(sObjWork *unit) {
  UnitPara *p = up(unit);
  if (!p) return;
  Candidate cand[CONFUSION_CANDIDATES];
  s32 n = 0;
  auto add_against_all = [&](s32 slot, s32 tech) {
    for (sObjWork *t : unitTbl) {
      if (n >= CONFUSION_CANDIDATES) return;
      // The whole unit table is searched, so friends are targets as well as foes; only the unit
      // itself and the dead are left out.
      if (!t || t == unit || (t->flags & UNIT_F_DEAD) || !calcAtkChk(unit, t, tech)) continue;
      cand[n++] = {slot, tech, t};
    }
  };
  // With this flag the techniques come from up to three equipped weapons, otherwise from the
  // unit's normal list.
  if (p->INFO & UNIT_INFO_VAVE) {
    for (s32 slot = 0; slot < 3; ++slot) {
      const u8 *w = p->weapon[slot] > 0 ? dataWpnGet(p->weapon[slot]) : nullptr;
      // The weapon's technique is a signed 16-bit number stored low byte first: bytes 0x2C and
      // 0x01 give 300.
      if (w) add_against_all(slot, (s16)(w[20] | (w[21] << 8)));
    }
  } else {
    // -1 says that no weapon is involved: the unit is an enemy, or its first slot is empty.
    const s32 slot = (is_enemy(unit) || p->weapon[0] <= 0) ? -1 : 0;
    for (s16 tech : p->normal)
      if (tech > 0) add_against_all(slot, tech);
  }
  if (n > 0) {
    // Drawn from pairs, so a target reachable by more techniques is hit more often.
    const Candidate &c = cand[rnd(n - 1)];
    s32 cmd[OBJ_CMD_WORDS] = {UNIT_CMD_ATK, c.tech, (s32)(uintptr_t)c.target, c.slot, 0};
    unitCmdListSet(unit, cmd);
  }
  // Queued even when nothing could be attacked; without it the turn would not end.
  s32 end[OBJ_CMD_WORDS] = {UNIT_CMD_END, 0, 0, 0, 0};
  unitCmdListSet(unit, end);
}

void battleCtrlJunk(sObjWork *unit) {
  battleMsg("Unable to move due to \"Power Loss\"");
  s32 end[OBJ_CMD_WORDS] = {UNIT_CMD_END, 0, 0, 0, 0};
  unitCmdListSet(unit, end);
}

void battleCtrlThink(sObjWork *unit) {
  menuMapHSet(1);
  thinkUnitAtkExec(unit);
}

// State 2 picks the next unit, 1 gets a command for it and 3 waits for the command's end. The
// tests stand in the order 2, 3, 1, so a fresh pick or a finished wait goes on to state 1 in the
// same call.
void battleCtrl(void) {
  sBatCtrl &c = bc.batCtrl;
  if (dataPadRead(1) & (ZGL_PAD_L1 | ZGL_PAD_L2)) battleCtrlHelp();
  if (battleCtrlBoostPl()) return;
  if (c.ctrl == 2) {
    bc.pActUnit = actStockPick();
    sObjWork *u = bc.pActUnit;
    // Nobody could be picked, so the state stays 2 and the next frame tries again.
    if (!u) return;
    switch (bc.actStock.pickKind) {
      case 0: menuStockNext(); break;
      case 1: menuStockStart(); break;
      default: menuStockBoost(); break;
    }
    // Marks the unit as having its turn; state 1 goes back to picking as soon as no living unit
    // carries this flag.
    u->flags |= UNIT_F_TURN;
    calcTurnStart(u);
    thinkTurnStartExec(u);
    camEventTurnStartSet();
    battleCtrlBoostEn();
    c.ctrl = 1;
  }
  if (c.ctrl == 3) {
    sObjWork *u = bc.pActUnit;
    // The flag falls when the turn is over. Until then state 3 only waits.
    if (u && (u->flags & UNIT_F_TURN)) return;
    // Execution, the thinking scripts and the message all have to be finished before the next
    // command is taken.
    if (c.exec != 1 || !thinkExecChk() || !battleMsgEndChk()) return;
    c.ctrl = 1;
    const sCamEvent ev = {7, is_enemy(u) ? 1 : 0, u, nullptr};
    camEventExec(&ev);
  }
  if (c.ctrl == 1) {
    // With one side gone no command is asked for; battleEndChk then settles the result.
    if (unitLiveNumGet2(0) == 0 || unitLiveNumGet2(1) == 0) return;
    if (actUnitTblMake(2, nullptr) == 0) {
      c.ctrl = 2;
      manWorkGet()->turn = 0;
      return;
    }
    sObjWork *u = bc.pActUnit;
    if (!u) return;
    // Statuses take precedence over free choice: confusion first, then power loss with its roll,
    // then the thinking script. Only a unit past all of these is handed to battleCtrlMan, which is
    // called again each frame until it returns 0.
    if (calcStatGet(u, 1, 0x4000) || calcStatGet(u, 5, 0x1000)) {
      battleCtrlConfusion(u);
      c.ctrl = 3;
    } else if (calcStatGet(u, 4, 0x40) && rnd(100) < 50) {
      battleCtrlJunk(u);
      c.ctrl = 3;
    } else if (u->flags & UNIT_F_THINK) {
      menuMapHSet(1);
      thinkUnitAtkExec(u);
      c.ctrl = 3;
    } else if (battleCtrlMan(u, manWorkGet()) == 0) {
      c.ctrl = 3;
    }
  }
}

// ---- The command list.

s32 unitCmdListSet(sObjWork *unit, const s32 *cmd) {
  // Also returns 1 when nothing was queued, so the result does not tell success.
  if (!unit || !cmd) return 1;
  const s32 kind = cmd[0];
  if (kind == UNIT_CMD_ATK || kind == UNIT_CMD_ETHER) {
    // Expands one order into the steps it needs. A first attack with an ordinary technique queues
    // TGTSET, MOVECHA and ATK, a second one only TGTSET and ATK, and the end then adds MOVEPOS and
    // END.
    const s32 tgt[OBJ_CMD_WORDS] = {UNIT_CMD_TGTSET, cmd[1], cmd[2], cmd[3], kind};
    cmdListSet(unit, tgt);
    const u8 *t = cmd[1] > 0 ? dataTecGet(cmd[1]) : nullptr;
    if (turns_only(t)) {
      const s32 turn[OBJ_CMD_WORDS] = {(t[0] & TGT_ALL) ? UNIT_CMD_TURNCENTER : UNIT_CMD_TURNCHA, cmd[1], cmd[2], cmd[3],
                                       cmd[4]};
      cmdListSet(unit, turn);
    } else if (!(unit->flags & UNIT_F_MOVED)) {
      const s32 move[OBJ_CMD_WORDS] = {UNIT_CMD_MOVECHA, 0, 0, 0, 0};
      cmdListSet(unit, move);
      // Remembered until the turn's end, so the unit walks up only once and END knows that it must
      // walk back.
      unit->flags |= UNIT_F_MOVED;
    }
    unit->flags |= UNIT_F_ACTED;
    if (t && t[17] == 2) unit->flags |= UNIT_F_SPECIAL;
  } else if (kind == UNIT_CMD_ITEM) {
    const s32 tgt[OBJ_CMD_WORDS] = {UNIT_CMD_TGTSET, cmd[1], cmd[2], cmd[3], UNIT_CMD_ITEM};
    cmdListSet(unit, tgt);
  } else if (kind == UNIT_CMD_END) {
    // A unit that moved walks home, one that only acted turns back, and one that did neither just
    // ends.
    const s32 home = up(unit) ? up(unit)->pos : 0;
    if (unit->flags & UNIT_F_MOVED) {
      const s32 back[OBJ_CMD_WORDS] = {UNIT_CMD_MOVEPOS, home, 0, 0, 0};
      cmdListSet(unit, back);
    } else if (unit->flags & UNIT_F_ACTED) {
      const s32 turn[OBJ_CMD_WORDS] = {UNIT_CMD_TURNPOS, home, 0, 0, 0};
      cmdListSet(unit, turn);
    }
    // Reset for the unit's next turn; a leftover MOVED flag would make it attack without walking
    // up.
    unit->flags &= ~(u32)(UNIT_F_MOVED | UNIT_F_ACTED | UNIT_F_SPECIAL);
  }
  cmdListSet(unit, cmd);
  return 1;
}

s32 cmdListSet(sObjWork *unit, const s32 *cmd) {
  // A full list refuses the entry before anything is written (the push
  // reports it).
  if (fifoNumGet(&fifoCmd) >= fifoCmd.hi - fifoCmd.lo + 1) return fifoPush(&fifoCmd), 0;
  sCmdList &e = cmdList[fifoEdGet(&fifoCmd)];
  e.unit = unit;
  // Copies the full command length whatever the kind, so `cmd` must point to a complete array.
  memcpy(e.cmd, cmd, sizeof e.cmd);
  // Pushed after the entry is written, because the push moves the end index that was used for it.
  fifoPush(&fifoCmd);
  return 1;
}

// Replaces the command next in line without changing the number of entries. specHensinProc uses it
// to put in a battle start.
void cmdListChange(sObjWork *unit, const s32 *cmd) {
  if (fifoNumGet(&fifoCmd) == 0) return;
  sCmdList &e = cmdList[fifoStGet(&fifoCmd)];
  e.unit = unit;
  memcpy(e.cmd, cmd, sizeof e.cmd);
}

void cmdListCansel(sObjWork *unit) {
  while (fifoNumGet(&fifoCmd) > 0) {
    const sCmdList &e = cmdList[fifoStGet(&fifoCmd)];
    // Removes only the unbroken run at the front that belongs to this unit, and keeps its END so
    // that the turn still closes.
    if (e.unit != unit || e.cmd[0] == UNIT_CMD_END) return;
    fifoPop(&fifoCmd);
  }
}

void cmdListPtrGet(sFifo **fifo, sCmdList **list) {
  if (fifo) *fifo = &fifoCmd;
  if (list) *list = cmdList;
}

// ---- Getters and setters.

sBatCtrl *batCtrlGet(void) { return &bc.batCtrl; }

s32 thinkNoGet(void) { return bc.thinkNo; }
void thinkNoSet(s32 n) { bc.thinkNo = n; }

s32 monsSetNoGet(void) { return GameLoopState.formationNo; }
// Stored as 16 bits, while the two flag words below keep only their low 8.
void monsSetNoSet(s32 set) { GameLoopState.formationNo = (s16)set; }
s32 mapNoGet(void) { return GameLoopState.battleMapNo; }
void mapNoSet(s32 map) { GameLoopState.battleMapNo = (s16)map; }
s32 cfEncountGet(void) { return GameLoopState.encounterFlags; }
void cfEncountSet(s32 word) { GameLoopState.encounterFlags = (u8)word; }
s32 cfEventGet(void) { return GameLoopState.eventBattleFlags; }
void cfEventSet(s32 word) { GameLoopState.eventBattleFlags = (u8)word; }

sUnitEntry *plUnitTblGet(void) {
  // Refreshed from the party data on each call, so changes made through the returned pointer are
  // lost at the next one.
  memcpy(bc.plTbl, PartyDataGet()->slot, sizeof bc.plTbl);
  return bc.plTbl;
}

void plUnitTblSet(s32 slot, s32 kind, s32 second) {
  if (slot < 0 || slot > 2) return;
  sUnitEntry e = {(s16)kind, (s16)second};
  // Writes the party data and the local copy together, so a table pointer fetched earlier shows
  // the new entry too.
  memcpy(&PartyDataGet()->slot[slot], &e, sizeof e);
  bc.plTbl[slot] = e;
}

sObjWork *lastUnitGet(void) { return bc.pLastUnit; }
sObjWork *actUnitGet(void) { return bc.pActUnit; }

sObjWork *tgtUnitGet(void) { return *tgtUnitAdrGet(); }
void tgtUnitSet(sObjWork *unit) { *tgtUnitAdrGet() = unit; }

sObjWork **tgtUnitAdrGet(void) {
  // In the listed command states a second target is in use, so the first choice survives while the
  // other is made. All target access goes through here and follows the current state.
  switch (manWorkGet()->state) {
    case 6:
    case 7:
    case 9:
    case 10:
    case 11: return &bc.pTgtUnit2;
    default: return &bc.pTgtUnit;
  }
}

s32 menuChk(void) { return menuOpenChkBat() || menuFlag == 1 ? 1 : 0; }

void camEventTurnStartSet(void) {
  sObjWork *u = bc.pActUnit;
  // battleCtrl must have set the acting unit before this is called.
  const sCamEvent ev = {6, is_enemy(u) ? 1 : 0, u, tgtUnitGet()};
  camEventExec(&ev);
}

s32 busyUnitChk(s32 side) {
  sObjWork **tbl = nullptr;
  const s32 n = unitTblGet(side, &tbl);
  s32 busy = 0;
  for (s32 i = 0; tbl && i < n; ++i)
    if (tbl[i] && (tbl[i]->flags & OBJ_F_BUSY)) ++busy;
  return busy;
}

// Counts living units that have their turn. `out` may be null when only the number matters, as in
// battleCtrl; otherwise it needs room for the whole side.
s32 actUnitTblMake(s32 side, sObjWork **out) {
  sObjWork **tbl = nullptr;
  const s32 n = unitTblGet(side, &tbl);
  s32 k = 0;
  for (s32 i = 0; tbl && i < n; ++i) {
    sObjWork *u = tbl[i];
    if (!u || !(u->flags & UNIT_F_TURN) || (u->flags & UNIT_F_DEAD)) continue;
    if (out) out[k] = u;
    ++k;
  }
  return k;
}

sObjWork *tgtUnitPick(sObjWork **table, s32 count) {
  if (!table || count < 1) return nullptr;
  // rnd gets the last index, which is why an empty table was turned away above.
  return table[rnd(count - 1)];
}

}  // extern "C"

// Has to run before the first battleMain call; the counts, targets and flags of an earlier battle
// would otherwise carry over.
void battle_ctrl_init(void) {
  bc.batRetCode = BAT_RUNNING;
  bc.pActUnit = bc.pLastUnit = bc.pTgtUnit = bc.pTgtUnit2 = nullptr;
  escapeFlag = helpFlag = batMainFlag = menuFlag = 0;
  // Sizes the stock from the units in unitTbl; actStockMake works the size out again for each
  // cycle.
  actStockInit();
  fifoInit(&fifoCmd, CMD_LIST_ENTRIES);
  bc.batCtrl = {1, 7, 1, 0};
}

void battle_ctrl_turn_end(sObjWork *unit) { bc.pLastUnit = unit; }

void battle_ctrl_decide_for_tests(s32 result, sObjWork *last) {
  bc.decided = result;
  // The unit is kept twice, because battle_ctrl_init clears pLastUnit and battleMain restores it
  // from the second copy.
  bc.pLastUnit = bc.decidedLast = last;
}

void battle_ctrl_act_for_tests(sObjWork *unit) { bc.pActUnit = unit; }
