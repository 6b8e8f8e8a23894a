// The think interpreter: enemy behaviour and battle-camera scripts of the
// battle's think file and arena camera data, run as cooperative processes
// once a frame; the think file's monster sets.
#pragma once
#include "game1/battle/battle_obj.h"
#include "game1/battle/unit.h"
#include "platform/console/types.h"

// A monster set's enemy: its unit entry, then the offsets of its attack and
// damage scripts in the think file.
struct sThinkEnemy {
  sUnitEntry unit;
  s16 atk, dmg;
};
static_assert(sizeof(sThinkEnemy) == 8);

constexpr s32 THINK_SET_ENEMIES = 5;

// A camera event: its kind, a parameter in the low half, two units.
struct sCamEvent {
  s32 kind;
  s32 param;
  sObjWork *unit;
  sObjWork *unit2;
};
static_assert(sizeof(sCamEvent) == 16);

extern "C" {
void thinkSysInit(void);
void thinkInit(void);
// The think file's monster sets.
s32 thinkMonsTblNumGet(void);
// Set n's enemy list (THINK_SET_ENEMIES entries to read, ended by an id 0).
sThinkEnemy *thinkMonsTblGet(s32 n);
// The monster set's initialisation script, once its enemies stand.
s32 thinkInitExec(void);
// One frame of every live process.
void thinkProcessExec(void);
// The arena's camera data; its initialisation script; the script of the
// current camera set for the event's kind (none while the camera is off).
void camInit(void);
s32 camInitExec(void);
void camEventExec(const sCamEvent *event);
// A think-controlled unit's turn: its turn-start script, then its choice of
// commands; 1 while the think processes are idle.
void thinkTurnStartExec(sObjWork *unit);
void thinkUnitAtkExec(sObjWork *unit);
s32 thinkExecChk(void);
// A think-controlled unit's turn end; its reaction to a hit by the action
// of `report` (the scenario's five source words: unit, kind, tech, argument).
void thinkTurnEndExec(sObjWork *unit);
void thinkUnitDmgExec(sObjWork *unit, const s32 *report);
// 1 when no battle message is showing.
s32 battleMsgEndChk(void);
// One battle message line at (x, y) for `frames` (the text is copied).
void battleMsgPut(s32 x, s32 y, const char *text, s32 frames);
}
