// The battle overlay's scene: the one-time set-up when the field loop
// starts, the scene's entry, its frame loop with the soft reset and the mod
// options' extra steps, the chain of load steps that builds the arena, the
// party and the enemies before turn control takes over, the load thread,
// the end, and the accessors of the encounter's settings in gameWork.
#pragma once
#include <cstddef>

#include "game2/battle/calc_hit.h"
#include "game2/battle/tables.h"
#include "platform/console/kernel.h"
#include "platform/console/types.h"

struct BattleUnit;
struct BattleDataSlot;
struct MonsMapFiles;
struct SbImage;
struct SbLibrary;

// A spawn row of the party or the enemies.
struct BattleSpawnRow {
  s32 key;       // unit key, 0 none
  s32 position;  // position slot
  s32 facing;    // degrees
  s32 thinkThread;
  s32 eventThread;
};
static_assert(sizeof(BattleSpawnRow) == 20);

constexpr s32 OV01_PARTY_ROWS = 3, OV01_PARTY_TABLE_ROWS = 4, OV01_ENEMY_ROWS = 5;
constexpr u32 OV01_LOAD_STACK_BYTES = 4096;
constexpr s32 OV01_LOAD_PRIORITY = 8;
// Steps a waiting step waits before it gives up and goes on.
constexpr s32 OV01_WAIT_STEPS = 1800;
constexpr s32 GATTAI_CODE_BASE = 0x16000, GATTAI_CODE_DEFAULT = 0x16001;
constexpr s32 GATTAI_FLAG = 494;
constexpr u32 START_BONUS_EFFECT = 0x154000;

// Encounter flags (cfEventGet).
enum : u32 {
  CF_EVENT_BONUS_STOCK = 1u << 0,
  CF_EVENT_BONUS_LEVELS = 1u << 1,
  CF_EVENT_TIMED = 1u << 5,
  CF_EVENT_NO_VICTORY = 1u << 9,
};

// Bytes of a unit's battle record the scene reads.
enum : u32 {
  ENTRY_CURRENT_HP = 92,
  ENTRY_UNIT_KEY = 98,  // u16
  ENTRY_WAIT = 102,     // u16
  ENTRY_THINK_THREAD = 248,
  ENTRY_EVENT_THREAD = 252,
  ENTRY_BYTES = 264,
};

// The calls the scene makes into the rest of the program, which tests
// replace by counting doubles. A null entry is a part of the battle that is
// not built yet: it is skipped.
struct BattleSceneCalls {
  // A frame's steps.
  s32 (*runScripts)();
  void (*windAdvance)();
  void (*actorsDoit)();
  void (*actorsDisp)();
  void (*effects)();
  void (*textUpdate)();
  void (*messagesTimed)();
  void (*messagesClose)();
  void (*snapshotCheck)();
  void (*sleep)();
  void (*clearSkipOn)();
  void (*clearSkipOff)();
  void (*overlayMode)();
  void (*effectScreenOff)();
  void (*effectScreenOn)();
  // The battle script.
  void (*registerNatives)();
  s32 (*link)(SbImage *image, u32 size, SbLibrary *library, u32 librarySize);
  s32 (*start)(SbImage *image);
  s32 (*releaseThreads)(const SbImage *image);
  void (*actorsReleaseAll)();
  // Loads.
  s32 (*pendingReads)();
  s32 (*effectLoads)();
  void (*battleFilesLoad)();
  const MonsMapFiles *(*streamOpen)(s32 map, s32 kind);
  BattleDataSlot *(*unitFilesLoad)(s32 key);
  void (*unitEffectFiles)(s32 key);
  s32 (*voiceUploaded)(BattleDataSlot *slot);
  void (*seUpload)();
  void (*voiceUpload)(BattleDataSlot *slot);
  s32 (*createThread)(ThreadParam *param);
  s32 (*startThread)(s32 id, void *arg);
  // Spawn rows: the party's ids (three bytes), the enemies' rows (five).
  const u8 *(*partyIds)();
  const BattleSpawnRow *(*enemyRows)();
  s32 (*positionCount)();
  // Units.
  BattleUnit *(*partyCreate)(s32 key);
  BattleUnit *(*enemyCreate)(s32 key);
  u8 *(*entryOf)(BattleUnit *unit);
  void (*placeAt)(BattleUnit *unit, s32 position);
  void (*faceTo)(BattleUnit *unit, s32 degrees);
  void (*bindActors)(BattleUnit *unit, BattleDataSlot *slot);
  void (*fadeIn)(BattleUnit *unit);
  void (*queueFinish)(BattleUnit *unit);
  s32 (*battleReady)(BattleUnit *unit);
  s32 (*liveParty)();
  void (*addStock)(s32 n);
  void (*addCurrent)(BattleUnit *unit, s32 n);
  void (*addLevels)(BattleUnit *unit, s32 n);
  // Turns, the HUD and the end.
  void (*hudBefore)();     // before the arena
  void (*hudParty)();      // after the party
  void (*hudBattle)();     // after the last enemy
  void (*hudBoostOff)();
  s32 (*turnStep)();
  s32 (*victoryDone)();
  void (*fadeOutStart)(s32 speed, s32 delay);
  s32 (*fadeDone)();
  void (*showTimer)(s32 seconds, s32 frames);
  void (*startEffect)(const u8 *request);  // a 56-byte request
  void (*partySnapshot)();
  void (*arenaClose)();
  s32 (*pointsMul)();
  // The script's position table into the battle's positions.
  void (*positionsSet)();
  // The battle's view: the game camera and the script's lights reset as the
  // scene starts, and the camera placed on the studio camera every step.
  void (*viewReset)();
  void (*cameraView)();
  // The battle effects: the engine in battle mode with an empty object pool
  // as the scene starts, the pool and the engine's effects gone at release.
  void (*effectsReset)();
  void (*effectsShutdown)();
};
// Null: the real calls again.
void battle_scene_calls_for_tests(const BattleSceneCalls *calls);
const BattleSceneCalls &battle_scene_real_calls();
// The scene's own state back to its first (the load thread's id, the
// extra-step countdown).
void battle_scene_reset_for_tests(void);

extern "C" {
extern s32 ov01SceneDone;
extern s32 ov01SceneFrames;
extern volatile s32 ov01LoadDone;
extern BattleDataSlot *ov01LoadOwner;
extern u8 loadThreadStack[OV01_LOAD_STACK_BYTES];
extern BattleSpawnRow ov01PartyTable[OV01_PARTY_TABLE_ROWS];
extern BattleSpawnRow *ov01PartyList;
extern s32 ov01PartyIndex;
extern const BattleSpawnRow *ov01EnemyList;
extern s32 ov01EnemyIndex;
extern BattleUnit *ov01CurUnit;
extern BattleDataSlot *ov01CurSlot;
extern MonsSlot *monsSlotHandle;
extern const MonsMapFiles *ov01StreamBuffer;

void ov01InitAll(void);
void ov01SceneEnter(void);
void ov01SceneInit(void);
// Battle frames until the battle is over or the soft reset is pressed.
void ov01SceneLoop(void);
void ov01SceneEnd(void);
// Runs at the end of the fade and again at the end: twice is harmless.
void ov01SceneRelease(void);
s32 ov01SceneFrameCount(void);
s32 ov01SceneIsDone(void);
s32 ov01SoftResetPressed(void);
// Logic-only steps before this frame's own, run between these two with
// port 0's edges hidden.
s32 zmodBattleExtraSteps(void);
void zmodPadHide(void);
void zmodPadRestore(void);
void ov01SceneInitDummy(void);
void ov01Dummy(void);

void ov01StepChainStart(void);
void ov01StepAwaitLoads(void *stack);
void ov01StepSceneScript(void *stack);
void ov01StepLoadBattleFiles(void *stack);
void ov01StepStartBlockLoad(void *stack);
void ov01StepAwaitBlockLoad(void *stack);
void ov01StepOpenHandles(void *stack);
void ov01StepBindAndShow(void *stack);
void ov01StepLoadPartyIds(void *stack);
void ov01StepSpawnPartyMember(void *stack);
void ov01StepLoadPartyMember(void *stack);
void ov01StepAwaitPartyLoad(void *stack);
void ov01StepNextPartyMember(void *stack);
void ov01StepStartEnemies(void *stack);
void ov01StepSpawnEnemy(void *stack);
void ov01StepLoadEnemy(void *stack);
void ov01StepAwaitEnemyLoad(void *stack);
void ov01StepNextEnemy(void *stack);
void ov01StepBattle(void *stack);
void ov01StepStartFadeOut(void *stack);
void ov01StepAwaitObjectsIdle(void *stack);
void ov01StepBeginFinish(void *stack);
void ov01StepFinish(void *stack);

// The load thread: the battle's sound-effect bank, or a unit's voice bank.
void ov01LoadBlockStart(void);
// 1 when a load was started or the bank is there already; 0 when the
// running load did not end in time (no second thread is started).
s32 ov01LoadRequest(BattleDataSlot *slot);
s32 ov01LoadIsDone(void);
void ov01LoadComplete(void *arg);
void ov01LoadCompleteForOwner(void *arg);

SbImage *ov01ScriptKeyGet(void);
SbLibrary *ov01ScriptImageGet(void);
u32 cfEventGet(void);
void cfEventSet(u32 flags);
s32 cfMonsSetNoGet(void);
void cfMonsSetNoSet(s32 n);
BattleSpawnRow *ov01PartyListGet(void);
s32 gattaiCodeGet(void);
void gattaiCodeSet(s32 code);
s32 pauseProc(void);
// For a battle run without the field: the actor pool, the display and the
// four studios' cameras (the main one on the second pad).
void ov01StudioCameraSetup(void);

// The start bonus's code (0 none, 1 stock, 2 levels, 3 both).
s32 battleStartBonusApply(void);
BattleUnit *selectPL(BattleUnit *unit);
s32 isParty(BattleUnit *unit);
// The battle's three reward words scaled by the mod options.
void zmodRewardsApply(s32 *gains);
void zmodHitAdjust(BattleUnit *attacker, BattleHit *hit);
}
