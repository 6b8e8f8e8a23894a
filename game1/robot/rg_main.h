// The robot battle game's entry: it takes over the engine's render hooks,
// runs the title in a loop, starts the mode chosen there (the single-player
// run, its hard form, the two-player match, the help screen), rebuilds the
// system between modes and gives everything back when the player leaves.
#pragma once
#include "platform/console/types.h"

struct RgBattleInit;

extern "C" {
// Runs the robot game (overlay 12 loaded) until the player leaves.
void RobotGameMain(void);
void RobotGameMainDebug(void);
}

void _EndOfFrame(void);
// The robot, shot and weapon databases from their texts, as every title
// cycle reads them.
void rg_main_read_databases(void);
int _IsEndOfMode(void);
void _LoadBattleData(void);
void _DisposeBattleDatas(void);
// 1 when a robot was chosen, 2 when the side backed out, 0 after the debug exit.
s32 _SelectOneChar(RgBattleInit *pInfo, s32 nSide);
void _GetStageData(s32 nStageID, RgBattleInit *pInfo);
void _GetStageDataBySerial(s32 nSerial, RgBattleInit *pInfo);
void _GetEnemyChar(RgBattleInit *pInfo, s32 nSide);
void _VsCpuGame(int bHard);
void _2PGame(void);

// The match record: wins of both sides, the stage, the decided rounds, and
// per stage the fighting time and side 1's damage.
struct RgMatchRecord {
  s32 m_anWin[2];
  s32 m_nStage;
  s32 m_nRound;
  s32 m_anTime[4];
  f32 m_afDamage[4];
};
static_assert(sizeof(RgMatchRecord) == 48);

struct RgBattleMgr;

// Plays rounds until a side has two wins: 1; 0 after the debug exit or for
// a set-up no round can be built from.
s32 _OneGame(RgBattleInit *pInfo, RgMatchRecord *pMatch, int bHard);
// Tallies a finished round won by side 0 or 1 (-1 none).
void _GameInfoEndOfBattle(RgMatchRecord *pMatch, s32 nSide, const RgBattleMgr *pMgr);
void _disp_hardmode(void);
// Tests of the modes: the next match ends at once with this outcome (1
// side 1 wins, 2 side 2 wins, 0 aborted) instead of being fought.
void rg_main_queue_outcome_for_tests(s32 nOutcome);
// The battle of the round that runs, or none.
RgBattleMgr *rg_main_battle_for_tests(void);
// The round's state: 0 call, 1 wait, 2 ready, 3 fight, 4 paused, 5 result,
// 6 game over, 7 stage clear, 8 game clear, 9 over.
s32 rg_main_round_state_for_tests(void);
// The round's last call (an announcement index), -1 none.
s32 rg_main_call_for_tests(void);
struct RgAnnounce;
RgAnnounce *rg_main_announce_for_tests(void);
void rg_main_reset_for_tests(void);
enum : s32 { RG_SCREEN_NONE, RG_SCREEN_TITLE, RG_SCREEN_HELP, RG_SCREEN_SELECT_1, RG_SCREEN_SELECT_2 };
s32 rg_main_screen_for_tests(void);
struct RgSelectVAVEData;
const RgSelectVAVEData *rg_main_selection_for_tests(s32 nSide);
