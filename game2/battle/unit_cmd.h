// The unit command interpreter: every motion, move, jump, knock-back, fade
// and death a battle unit shows is a command queued on it and played one
// step per battle step from the unit's update.
#pragma once
#include "game2/battle/tables.h"
#include "platform/console/types.h"

struct BattleUnit;

constexpr s32 UNIT_CMD_CODES = 40;
// Steps a command may wait (on a motion, a fade, a move) before it is ended.
constexpr s32 UNIT_CMD_WAIT_STEPS = 1800;
// Steps the unit of key 125 lies before it is freed at its death.
constexpr s32 UNIT_CMD_KEY125_STEPS = 240;
constexpr s32 UNIT_RAMP_STEPS = 8;

enum : s32 {
  UNIT_CMD_NOOP = 0,
  UNIT_CMD_SET_PHASE = 1,
  UNIT_CMD_STAT_EFFECT = 2,
  UNIT_CMD_ACTION = 3,
  UNIT_CMD_PLAY_VOICE = 4,
  UNIT_CMD_RELEASE = 5,
  UNIT_CMD_LOAD_SNAPSHOT = 6,
  UNIT_CMD_BATTLE_TRANSITION = 7,
  UNIT_CMD_REFRESH_PHASE = 8,
  UNIT_CMD_UNBIND = 9,
  UNIT_CMD_DMG = 10,
  UNIT_CMD_EVA = 11,
  UNIT_CMD_DEF = 12,
  UNIT_CMD_DEAD = 13,
  UNIT_CMD_MOT = 14,
  UNIT_CMD_TGT_SET_DUMMY = 15,
  UNIT_CMD_MOVE_CHA = 16,
  UNIT_CMD_MOVE_POS = 17,
  UNIT_CMD_PHASE0E_WAIT = 18,
  UNIT_CMD_PHASE12_WAIT = 19,
  UNIT_CMD_POSE_ARRIVE = 20,
  UNIT_CMD_POSE_ARRIVE_WAIT = 21,
  UNIT_CMD_MOVE_CHA_RUN = 22,
  UNIT_CMD_MOVE_POS_JUMP = 23,
  UNIT_CMD_MOVE_CHA_JUMP = 24,
  UNIT_CMD_MOVE_CHA_HOVER = 25,
  UNIT_CMD_MOVE_POS_HOVER = 26,
  UNIT_CMD_MODE_RAMP = 27,
  UNIT_CMD_MOVE_RATIO = 28,
  UNIT_CMD_MOVE_RAMP = 29,
  UNIT_CMD_FINISH = 30,
  UNIT_CMD_BTED = 31,
  UNIT_CMD_REC = 32,
  UNIT_CMD_WAKE = 33,
  UNIT_CMD_STAT = 34,
  UNIT_CMD_TURN = 35,
  UNIT_CMD_STREAM_PLAY = 36,
  UNIT_CMD_REMOVE = 37,
  UNIT_CMD_FINISH_REFRESH = 38,
  UNIT_CMD_MODE_START = 39,
};

// Down states (entry byte 112).
enum : s32 { DOWN_STANDING = 0, DOWN_STAGGERED = 1, DOWN_KNOCKED = 2, DOWN_LAUNCHED = 3 };

extern "C" {
// Appends the command; none when the list holds 12 or the code is not one
// of the table's (the command is dropped and said once a battle).
ObjCmd *unitCmdSet(BattleUnit *unit, const ObjCmd *command);
void unitCmdClear(BattleUnit *unit);
// 1 when no command is at the cursor.
s32 unitQueueIsEmpty(BattleUnit *unit);
// One battle step of the unit's commands: those that finish at once run
// back to back.
void unitRunCommands(BattleUnit *unit);

s32 unitCmdCodeGet(s32 kind, s32 flag);
s32 unitCmdModeGet(s32 kind);
// The height of ramp step i (0-7), rising or falling; 0 past the ramp.
f32 unitPoseRamp(s32 i, s32 falling);
// Queues the death of a unit whose HP reached 0: 1, else 0.
s32 unitCmdDeadSet(BattleUnit *unit);
}

// A command of the code with its four arguments.
ObjCmd unit_cmd(s32 code, s32 a0 = 0, s32 a1 = 0, s32 a2 = 0, s32 a3 = 0);
// Forgets the drops already said, for the next battle.
void unit_cmd_battle_reset(void);
