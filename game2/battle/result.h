// The battle's result screen: the clear time, each fighting member's gains
// counting up into its totals, the level-ups, then a page of the items
// gained; its own frame loop until confirmed.
#pragma once
#include "game2/battle/reward.h"
#include "platform/console/types.h"

constexpr s32 RESULT_ENTRIES = 8, RESULT_STATS_MEMBERS = 4;
constexpr s32 RESULT_FULL_AT = 100;
constexpr s32 RESULT_CLEAR_FRAMES_MAX = 10799999;  // 99:59:59 and 29 frames

struct BattleResultEntry {
  s32 category, index, count, full;
};
static_assert(sizeof(BattleResultEntry) == 16);

enum : s32 { RESULT_ROWS_APPEAR = 0, RESULT_COUNTING = 1, RESULT_TOTALS = 2, RESULT_ITEMS = 4, RESULT_DONE = 5 };

// What the screen asks of the machine: a frame (drawn, slept) and a sound;
// tests bind their own.
struct ResultCalls {
  void (*frame)();
  void (*sound)(u32 code);
};

extern "C" {
extern BattleResultEntry *battleResultEntries;
extern BattleResultRow *battleResultRows;
extern s32 (*battleResultStats)[RESULT_STATS_MEMBERS];
extern s32 battleResultMemberCount, battleResultEntryCount, battleResultScoreMax, battleResultClearFrames,
    battleResultState, battleResultStateTimer, battleResultCdServiceResult;

void battleResultScene(s32 mode);
// The item entries of the reward total's drops; their number.
s32 battleResultBuildEntries(const BattleRewards *rewards);
void battleResultDrawCallback(void);
void battleResultDrawScreen(void);
s32 unitPlayVoiceCueId(void);
s32 unitActionVoiceCueId(void);
}

// One frame of the screen's states after its pad was read: RESULT_DONE
// once it ends. `held`, `pressed`, `repeated` and `released` are the confirm
// button's.
s32 battle_result_step(bool held, bool pressed, bool repeated, bool released, s32 levelSum, s32 rewardSum);
// The clear time's hours, minutes and seconds as the screen shows them.
void battle_result_clear_time(s32 frames, s32 *hours, s32 *minutes, s32 *seconds);
void result_calls_for_tests(const ResultCalls *calls);
