// Unit movement and turning: the move and turn commands of the command
// table, which bring a unit to another unit or to a field position in one
// of ten ways (its movement kind) and turn it on the spot; the destination,
// turning, velocity and integration steps they share, and the start-motion
// slide tables.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/console/types.h"

constexpr f32 UNIT_FLIGHT_SPEED = 0.4f;  // world units a frame
constexpr f32 UNIT_GRAVITY = 0.0204375f;
constexpr f32 UNIT_LONG_MOVE = 255.0f;
constexpr f32 UNIT_INTERP = 0.26666668f;  // 8 frames
constexpr f32 UNIT_ARRIVED = 1e-6f;

// Move types of the drivers.
enum : s32 {
  UNIT_MV_RUN_TO = 1,
  UNIT_MV_RUN_BACK = 2,
  UNIT_MV_JUMP_TO = 3,
  UNIT_MV_JUMP_BACK = 4,
  UNIT_MV_HOVER_TO = 5,
  UNIT_MV_HOVER_BACK = 6,
  UNIT_MV_HOP_TO = 9,
  UNIT_MV_HOP_BACK = 10,
  UNIT_MV_FLOAT_TO = 11,
  UNIT_MV_FLOAT_BACK = 12,
  UNIT_MV_LEAP_TO = 13,
  UNIT_MV_LEAP_BACK = 14,
};

// Slide rows: a unit id (0 ends the table) and per-frame distances since
// the start of motion 13, of motions 15 and 17, of 18, of 20 and 22.
struct UnitAdjRow {
  s32 id;
  const f32 *arr[4];
};

extern "C" {
// A row for every kind of the tables; a kind without values slides none.
extern const UnitAdjRow adjTblPl[8];
extern const UnitAdjRow adjTblEn[42];

// Source 0: the target's point (offset: less the collision distance);
// 1: position p1 of the command; other: x p1, z p3.
void unitCmdDstSet(sObjWork *unit, s32 offset, s32 source);
void unitCmdDirSet(sObjWork *unit);
void unitCmdDirAdj(sObjWork *unit, s32 type, s32 backward);
f32 unitCmdLenGet(sObjWork *unit);
void unitCmdDivSet(sObjWork *unit, f32 length, f32 now);
void unitCmdTurnSubInit(sObjWork *unit, s32 away);
// 1 when the heading is reached.
s32 unitCmdTurnSub(sObjWork *unit, s32 moving);
void unitCmdVASet(sObjWork *unit, s32 type);
// 1 when all three axes are at the destination.
s32 unitCmdMoveCalc(sObjWork *unit, s32 free_x, s32 free_y, s32 free_z);
void unitCmdPosAdj(sObjWork *unit);
s32 unitCmdMoveNext(sObjWork *unit, s32 source);
// The drivers: 1 when the move is complete.
s32 unitCmdRun(sObjWork *unit, s32 type, s32 backward);
s32 unitCmdJump(sObjWork *unit, s32 type, s32 backward, s32 no_adjust);
s32 unitCmdHover(sObjWork *unit, s32 type, s32 backward);
s32 unitCmdFloat(sObjWork *unit, s32 type, s32 backward);
s32 unitCmdWarp(sObjWork *unit);

// The handlers of ids 6, 15-36 and 44.
s32 unitCmdMove(sObjWork *unit, s32 *cmd);
s32 unitCmdTurn(sObjWork *unit, s32 *cmd);
s32 unitCmdMoveCha(sObjWork *unit, s32 *cmd);
s32 unitCmdMovePos(sObjWork *unit, s32 *cmd);
s32 unitCmdMoveChaNorm(sObjWork *unit, s32 *cmd);
s32 unitCmdMovePosNorm(sObjWork *unit, s32 *cmd);
s32 unitCmdMoveChaRun(sObjWork *unit, s32 *cmd);
s32 unitCmdMovePosRun(sObjWork *unit, s32 *cmd);
s32 unitCmdMoveChaJump(sObjWork *unit, s32 *cmd);
s32 unitCmdMovePosJump(sObjWork *unit, s32 *cmd);
s32 unitCmdMoveChaHover(sObjWork *unit, s32 *cmd);
s32 unitCmdMovePosHover(sObjWork *unit, s32 *cmd);
s32 unitCmdMoveChaWarp(sObjWork *unit, s32 *cmd);
s32 unitCmdMovePosWarp(sObjWork *unit, s32 *cmd);
s32 unitCmdMoveChaJump2(sObjWork *unit, s32 *cmd);
s32 unitCmdMoveChaHover2(sObjWork *unit, s32 *cmd);
s32 unitCmdMovePosHover2(sObjWork *unit, s32 *cmd);
s32 unitCmdMoveChaFloat(sObjWork *unit, s32 *cmd);
s32 unitCmdMovePosFloat(sObjWork *unit, s32 *cmd);
s32 unitCmdMoveChaHover3(sObjWork *unit, s32 *cmd);
s32 unitCmdMovePosHover3(sObjWork *unit, s32 *cmd);
}
