// Action execution: the battle's set-up for a new battle, the machine that
// feeds the units their queued commands, and the action scenario the
// attack commands fill (one source record and a destination per target)
// and then play out frame by frame in phases.
#pragma once
#include <cstddef>

#include "game1/battle/battle_obj.h"
#include "platform/console/types.h"

constexpr s32 SCENARIO_SRC_WORDS = 5;
constexpr s32 SCENARIO_DST_WORDS = 10;
constexpr s32 SCENARIO_DSTS = 12;
// Frames phases 30-50 wait for a motion or an effect before giving up.
constexpr s32 SCENARIO_FRAME_BOUND = 600;

// Execution states (the execution word of the control block).
enum : s32 {
  EXEC_NONE = 0,
  EXEC_IDLE = 1,
  EXEC_GIVEN = 2,
  EXEC_PLAY = 3,
  EXEC_TURN_END = 4,
  EXEC_DEATH = 5,
  EXEC_CYCLE_END = 6,
  EXEC_WAIT_ALL = 7,
  EXEC_WAIT_UNIT = 8,
  EXEC_WAIT_PARTY = 9,
};

// Source kinds.
enum : s32 { SRC_ATK = 1, SRC_ETHER = 2, SRC_ITEM = 3 };

// The source record: acting unit, kind, tech (for an item 0 or the
// double-use 2), argument (weapon slot, ether or item), destinations
// played at once.
struct sScenarioSrc {
  s32 unit, kind, tech, arg, step;
};
static_assert(sizeof(sScenarioSrc) == SCENARIO_SRC_WORDS * 4);

// A destination: target, reaction command, value, result word (low byte
// the result type, 0x100 critical, 0x200 guarded, 0x400 by a status, 0x800
// revival), extra value of the hit, hits landed, status to set and to
// clear (group 8 none).
struct sScenarioDst {
  s32 unit, reaction, value, result, extra, hits;
  s32 setGrp, setBits, clrGrp, clrBits;
};
static_assert(sizeof(sScenarioDst) == SCENARIO_DST_WORDS * 4);
static_assert(offsetof(sScenarioDst, hits) == 20);
static_assert(offsetof(sScenarioDst, clrGrp) == 32);

struct sActor;

typedef void (*ScenarioPhase)(sScenarioSrc *src, sScenarioDst *dst);

struct sScenario {
  ScenarioPhase func;
  s32 base;
  s32 num;
  sScenarioSrc *src;
  sScenarioDst *dst;
  s32 step;
};

// Who acted last: the unit, its action command (1-6), the value of its
// scenario's first destination.
struct sStatUnit {
  sObjWork *unit;
  s32 cmd;
  s32 value;
};

extern "C" {
extern sScenario scenarioPtr;
extern sScenarioSrc scenarioSrc;
extern sScenarioDst scenarioDst[SCENARIO_DSTS];
extern sStatUnit statUnit;

void battleInit(void);
// One step of the execution machine.
void battleExec(void);
// The next queued command: 1 when one was taken, 0 when there was none or
// its unit is not ready.
s32 battleExecNorm(void);
// The unit whose commands run now.
sObjWork *execUnitGet(void);

void scenarioBatInit(void);
// One frame: 1 once the scenario ended and its results were applied.
s32 scenarioBatExec(void);
void scenarioBatEnd(void);
void scenarioSrcSet(const s32 *record);
// Appends a destination: 1, or 0 when the twelve are taken.
s32 scenarioDstSet(const s32 *record);
s32 *scenarioSrcGet(void);
// The destination at base + i, or none past the filled ones.
s32 *scenarioDstGet(s32 i);
// Moves the base past the step's destinations: 1 when all are played.
s32 scenarioBatNext(void);
void scenarioPtrFuncSet(ScenarioPhase phase);
s32 scenarioSrcEndChk(sScenarioSrc *src, sScenarioDst *dst, s32 flow);

// The phases.
void scenarioBatExecPhase10(sScenarioSrc *src, sScenarioDst *dst);
void scenarioBatExecPhase20(sScenarioSrc *src, sScenarioDst *dst);
void scenarioBatExecPhase25(sScenarioSrc *src, sScenarioDst *dst);
void scenarioBatExecPhase30(sScenarioSrc *src, sScenarioDst *dst);
void scenarioBatExecPhase40(sScenarioSrc *src, sScenarioDst *dst);
void scenarioBatExecPhase50(sScenarioSrc *src, sScenarioDst *dst);
void scenarioBatExecMain(sScenarioSrc *src);
void scenarioBatExecDst(sScenarioSrc *src, sScenarioDst *dst);

// The damage number of a destination (no source: a status's own).
void dmgValPut(sScenarioSrc *src, sScenarioDst *dst);
s32 counterProc(sScenarioSrc *src, sScenarioDst *dst);
void scenarioEffCall(sScenarioSrc *src, sScenarioDst *dst);
// The unit's decoration effect of `kind` (0 and 1 by character, 100 the
// boost aura, 101 dust, 102 and 103 boarding, 104 death).
void decoEffCall(sObjWork *unit, s32 kind);
void decoEffCallSub(sObjWork *unit, s32 eftNo);
void scenarioCam(sScenarioSrc *src, sScenarioDst *dst);
void transWepIn(sObjWork *unit, s32 slot);
void transWepOut(sObjWork *unit, s32 slot);
void transWepInDraw(sActor *weapon);
void transWepOutDraw(sActor *weapon);
void spWepDispOn(sScenarioSrc *src, s32 slot);
void spWepDispOff(sScenarioSrc *src, s32 slot);
void spWepDispOnSub(sObjWork *unit, s32 slot, s32 fade);
void spWepDispOffSub(sObjWork *unit, s32 slot, s32 fade);
void scenarioMtd(sScenarioSrc *src);
void hairWindOn(sObjWork *unit);
void hairWindOff(sObjWork *unit);
// 1 when no effect load and no file read is pending (the sound sent then).
s32 scenarioBatDataSync(sScenarioSrc *src);
s32 etehrCVGet(sScenarioSrc *src);
}

inline sObjWork *scenario_unit(s32 word) { return (sObjWork *)(uintptr_t)(u32)word; }
