// The unit command interpreter: once a frame each unit runs the command at
// its stack's cursor from the table of 49 commands; the action, reaction
// and state commands, the fades, and the motion functions the battle plays
// its units' motions through. The move and turn commands are unit_move's.
#pragma once
#include "game1/battle/battle_obj.h"
#include "game1/battle/unit.h"
#include "platform/console/types.h"

// Command ids (word 0 of a command record).
enum : s32 {
  UNIT_CMD_FREE = 0,
  UNIT_CMD_ATK = 1,
  UNIT_CMD_ETHER = 2,
  UNIT_CMD_ITEM = 3,
  UNIT_CMD_GUARD = 4,
  UNIT_CMD_VAVE = 5,
  UNIT_CMD_MOVE = 6,
  UNIT_CMD_STAND = 7,
  UNIT_CMD_END = 8,
  UNIT_CMD_DMG = 9,
  UNIT_CMD_EVA = 10,
  UNIT_CMD_DEF = 11,
  UNIT_CMD_DEAD = 12,
  UNIT_CMD_MOT = 13,
  UNIT_CMD_TGTSET = 14,
  UNIT_CMD_TURNCHA = 15,
  UNIT_CMD_TURNPOS = 16,
  UNIT_CMD_MOVECHA = 17,
  UNIT_CMD_MOVEPOS = 18,
  UNIT_CMD_MOVECHA_NORM = 19,
  UNIT_CMD_MOVEPOS_NORM = 20,
  UNIT_CMD_MOVECHA_RUN = 21,
  UNIT_CMD_MOVEPOS_RUN = 22,
  UNIT_CMD_MOVECHA_JUMP = 23,
  UNIT_CMD_MOVEPOS_JUMP = 24,
  UNIT_CMD_MOVECHA_HOVER = 25,
  UNIT_CMD_MOVEPOS_HOVER = 26,
  UNIT_CMD_MOVECHA_WARP = 27,
  UNIT_CMD_MOVEPOS_WARP = 28,
  UNIT_CMD_MOVECHA_JUMP2 = 29,
  UNIT_CMD_MOVEPOS_JUMP2 = 30,
  UNIT_CMD_MOVECHA_HOVER2 = 31,
  UNIT_CMD_MOVEPOS_HOVER2 = 32,
  UNIT_CMD_MOVECHA_FLOAT = 33,
  UNIT_CMD_MOVEPOS_FLOAT = 34,
  UNIT_CMD_MOVECHA_HOVER3 = 35,
  UNIT_CMD_MOVEPOS_HOVER3 = 36,
  UNIT_CMD_BTST = 37,
  UNIT_CMD_BTED = 38,
  UNIT_CMD_REC = 39,
  UNIT_CMD_WAKE = 40,
  UNIT_CMD_STAT = 41,
  UNIT_CMD_READWAIT = 42,
  UNIT_CMD_UNITCHANGE = 43,
  UNIT_CMD_TURNCENTER = 44,
  UNIT_CMD_VAVE2 = 45,
  UNIT_CMD_ESCAPE = 46,
  UNIT_CMD_FADEIN = 47,
  UNIT_CMD_FADEOUT = 48,
  UNIT_CMDS = 49,
};

// Motion numbers (1-based, pack 0).
enum : s32 {
  UNIT_MOT_STAND = 1,
  UNIT_MOT_WEAK = 2,
  UNIT_MOT_DAMAGE = 4,
  UNIT_MOT_HEAVY = 5,
  UNIT_MOT_FALL = 6,
  UNIT_MOT_TURN = 23,
  UNIT_MOT_EVADE = 26,
  UNIT_MOT_GUARD = 27,
  UNIT_MOT_GUARD_BREAK = 28,
  UNIT_MOT_GUARD_STAND = 29,
  UNIT_MOT_DEFEND = 30,
  UNIT_MOT_ATK_LAST = 32,
  UNIT_MOT_ATK_END = 33,
  UNIT_MOT_START = 35,
  UNIT_MOT_VICTORY = 36,
  UNIT_MOT_WAKE = 37,
  UNIT_MOT_KNOCKED = 38,
};

typedef s32 (*UnitCmdFunc)(sObjWork *unit, s32 *cmd);
struct UnitCmdRow {
  const char *name;
  UnitCmdFunc func;
};

// The command and move state a unit keeps in its work block.
constexpr s32 UNIT_W3_BLEND = 0;  // blend the next motion
inline s32 &unit_cmd_frame(sObjWork *u) { return u->cmdWork[0]; }
inline s32 &unit_cmd_step(sObjWork *u) { return u->cmdWork[1]; }
inline u32 &unit_move_step(sObjWork *u) { return u->work2[UNIT_W2_MOVE_STEP]; }
inline u32 &unit_sub_step(sObjWork *u) { return u->work2[UNIT_W2_FADE_STEP]; }
inline sObjWork *unit_target(const sObjWork *u) { return (sObjWork *)(uintptr_t)u->work2[UNIT_W2_TARGET]; }
inline void unit_target_set(sObjWork *u, sObjWork *t) { u->work2[UNIT_W2_TARGET] = (u32)(uintptr_t)t; }

extern "C" {
extern const UnitCmdRow unitCmdTbl[UNIT_CMDS];

// One frame of the unit's current command: the handler's result; when it
// is 0 the command's frame counter goes up.
s32 unitCmdExec(sObjWork *unit);
// Pushes a copy of the five words: the new command's record, or none
// ("** objCmdPush: buff over") when the stack is full.
s32 *unitCmdSet(sObjWork *unit, const s32 *cmd);
void unitCmdClear(sObjWork *unit);
s32 *unitCmdPtrGet(sObjWork *unit);
s32 *unitCmdTailGet(sObjWork *unit);
// 1 when a command is left, 0 when the stack was emptied.
s32 unitCmdNext(sObjWork *unit);
// Pushes DEAD on a live unit at 0 HP: 1, else 0.
s32 unitCmdDeadSet(sObjWork *unit);
void unitCmdAtkEnd(sObjWork *unit);

// The handlers of the table beside the movers (unit_move.h).
s32 unitCmdFree(sObjWork *unit, s32 *cmd);
s32 unitCmdAtk(sObjWork *unit, s32 *cmd);
s32 unitCmdEther(sObjWork *unit, s32 *cmd);
s32 unitCmdItem(sObjWork *unit, s32 *cmd);
s32 unitCmdGuard(sObjWork *unit, s32 *cmd);
s32 unitCmdVave(sObjWork *unit, s32 *cmd);
s32 unitCmdStand(sObjWork *unit, s32 *cmd);
s32 unitCmdEnd(sObjWork *unit, s32 *cmd);
s32 unitCmdDmg(sObjWork *unit, s32 *cmd);
s32 unitCmdEva(sObjWork *unit, s32 *cmd);
s32 unitCmdDef(sObjWork *unit, s32 *cmd);
s32 unitCmdDead(sObjWork *unit, s32 *cmd);
s32 unitCmdMot(sObjWork *unit, s32 *cmd);
s32 unitCmdTgtSet(sObjWork *unit, s32 *cmd);
s32 unitCmdBtst(sObjWork *unit, s32 *cmd);
s32 unitCmdBted(sObjWork *unit, s32 *cmd);
s32 unitCmdRec(sObjWork *unit, s32 *cmd);
s32 unitCmdWake(sObjWork *unit, s32 *cmd);
s32 unitCmdStat(sObjWork *unit, s32 *cmd);
s32 unitCmdReadWait(sObjWork *unit, s32 *cmd);
s32 unitCmdUnitChange(sObjWork *unit, s32 *cmd);
s32 unitCmdVave2(sObjWork *unit, s32 *cmd);
s32 unitCmdEscape(sObjWork *unit, s32 *cmd);
s32 unitCmdFadeIn(sObjWork *unit, s32 *cmd);
s32 unitCmdFadeOut(sObjWork *unit, s32 *cmd);
// The attack and item actions: the targets' reactions and the scenario.
void unitCmdAtkSub(sObjWork *unit, const s32 *action);
void unitJobTypeAtk(sObjWork *unit, const s32 *action, s32 job);
void unitCmdItemSub(sObjWork *unit, const s32 *action);

// Fades of the body by its fade step: 1 once done.
s32 unitTelIn(sObjWork *unit);
s32 unitTelOut(sObjWork *unit);

// Motions. A motion the actor lacks is not played.
void unitMotSet(sObjWork *unit, s32 m);
void unitMotSetEx(sObjWork *unit, s32 m, s32 pack);
// The current motion number, 0 without a body.
s32 unitMotGet(sObjWork *unit);
void unitMotStandSet(sObjWork *unit);
void unitWpnMotSet(sObjWork *unit, s32 slot, s32 pack, s32 m);
void unitFaceMotSet(sObjWork *unit, s32 m);
void unitSetInterp(sObjWork *unit);
void unitSetInterpTime(sObjWork *unit, f32 seconds);
void unitMtdProc(sObjWork *unit);
// 1 when the current motion has event `id` on its current frame, 2 when it
// has the event on other frames, 0 when it has none.
s32 dataMtdRead(sObjWork *unit, s32 id);
}

// The body's played-to-end bit.
bool unit_mot_ended(const sObjWork *unit);
// Whether the last motion asked of the unit is one it does not have.
bool unit_mot_lacked(const sObjWork *unit);
