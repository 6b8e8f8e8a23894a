// The battle as the rest of the game sees it: battleProc runs one battle
// frame by frame (its entry sequence of steps, the battle proper, the
// ending and the teardown) and returns when it is over; entryFirstInit is
// the battle system's one-time set-up at game start.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/console/types.h"

// What battleDisp draws.
enum : s32 {
  BAT_DISP_NONE = 0,
  BAT_DISP_SCENE = 1,
  BAT_DISP_RESULT = 2,
};

// A step of the entry sequence: 1 keep running, 0 the battle is over.
typedef s32 (*BattleStep)(void);

extern "C" {
s32 battleProc(void);
void entryFirstInit(void);
void battleProcEnd(void);
s32 battleDisp(void);

s32 frameCntGet(void);
s32 battleTimeGet(void);
s32 pauseProc(void);
void cameraFlagSet(s32 flag);
s32 cameraFlagGet(void);
// The last boss's arena (map 52).
s32 lastBossBtlChk(void);
// The event word says boss, and not the one without a result screen.
s32 bossBtlChk(void);

// The party unit that speaks: the preferred one when it still can, else a
// random one of character kinds 1-7 that can fight; none without one.
sObjWork *selectPL(sObjWork *preferred);
// The encounter word's effects (2626-2628).
void encountEffDisp(void);

s32 entryPhase00(void);
s32 entryPhase10(void);
s32 entryPhase15(void);
s32 entryPhase16(void);
s32 entryPhase20(void);
s32 entryPhase25(void);
s32 entryPhase26(void);
s32 entryPhase30(void);
s32 entryPhase31(void);
s32 entryPhase35(void);
s32 entryPhase36(void);
s32 entryPhase40(void);
s32 entryPhase45(void);
s32 entryPhase50(void);
s32 entryPhase51(void);
s32 entryPhase60(void);
s32 entryPhase70(void);
s32 entryPhase80(void);
s32 entryPhase90(void);
s32 entryPhase100(void);
}

// A step gives up waiting for reads, effect loads or hidden actors after
// this many frames and goes on.
constexpr s32 BATTLE_WAIT_FRAMES = 900;

// The frame loop as the tests see it.
struct BattleProcView {
  BattleStep seq;
  s32 dispMode;
  s32 frameCnt;
  s32 pauseFlag;
  s32 unitIdx;
  sObjWork *cvUnit;
};
BattleProcView battle_proc_view_for_tests(void);
void battle_frame_count_set_for_tests(s32 n);
// Each frame's wait instead of zglSleep (null: zglSleep again).
void battle_frame_wait_for_tests(void (*fn)(void));
