// The field loop (overlay 1): scenes, their frames, and the battles served
// inside a scene with the field put away and rebuilt around them.
#pragma once
#include "common/engine/pad_core.h"
#include "platform/console/types.h"

struct UwamonoRecord;

constexpr s32 GAME_OVERLAY = 1;
// Where the field loop lies in overlay 1's code window.
constexpr u32 GAME_CODE_ADDRESS = 0x08A80200;
// START newly pressed with these held: back to the title.
constexpr u16 GAME_SOFT_RESET_HELD = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;
// Frames in which START does not toggle the pause again.
constexpr u8 GAME_PAUSE_HOLD_OFF = 16;
// Frames after a battle in which no enemy starts another.
constexpr s16 GAME_BATTLE_GRACE = 90;
// Scenes above this one restore no field sound state after a battle.
constexpr s32 GAME_LAST_FIELD_SOUND_SCENE = 6299;
// Saved player placements: the entry point of the party's first member.
constexpr s32 GAME_ENTRY_NONE = -1, GAME_ENTRY_PARTY = -2;
// The field's events for its objects.
constexpr s32 GAME_EVENT_BATTLE = 6, GAME_EVENT_TIME = 7;
constexpr u32 GAME_SOUND_PAUSE = 0x2000011;
// The shared motion every field actor takes.
constexpr s32 GAME_COMMON_MOTION = 0x30041;
// Tries of a refused resource load in Game_Data_Pop, a frame each.
constexpr s32 GAME_POP_LOAD_TRIES = 120;
// Services of the CD queue before the field begins; it is never waited on longer.
constexpr s32 GAME_CD_SERVICE_TRIES = 4096;
// Field frames between two lines of the field log.
constexpr u32 GAME_FIELD_LOG_EVERY = 30;
// The camera work's flag word: restart next frame, re-bind its area data.
constexpr u16 GAME_CAMERA_RESTART = 0x80, GAME_CAMERA_REBIND = 0x20;
// Sectors of one right-stick turn.
constexpr s32 GAME_STICK_TURN_STEP = 12;
// A studio camera's travel mode: the pad drives it.
constexpr s32 GAME_CAMERA_MANUAL = 2;
// A new game puts this member in this party slot.
constexpr s32 GAME_NEW_GAME_MEMBER = 13, GAME_NEW_GAME_SLOT = 7;

extern "C" {
// The position every scene start puts the player's actor at before the
// entry point moves it.
extern f32 restartPositionVector[3];

// The scenes from the next scene of the progress record until the field is
// left; then returns.
void Game(void);
// The field put away before a battle, and rebuilt after it.
void Game_Data_Push(void);
void Game_Data_Pop(void);
// The player's record, null when there is none.
UwamonoRecord *uwamonoCurrentRecord(void);
// The player's values into their saved copies, and back.
void uwamonoLoadCurrent(void);
void uwamonoStoreCurrent(void);
}

// What ends a part of the field loop.
enum GameFlow : s32 { GAME_NEXT_FRAME, GAME_END_SCENE, GAME_TO_BATTLE };

// The calls of a field frame and of a battle, which tests replace by
// recording doubles.
struct GameLoopCalls {
  void (*scripts)();
  void (*mapPass)();
  void (*player)();
  void (*camera)();
  void (*mapDraw)();
  void (*effects)();
  void (*pauseScreen)();
  void (*vibration)();
  void (*autosave)(s32 allowed);
  s32 (*mainMenu)();
  void (*timedMessages)();
  s32 (*sendEvent)(s32 kind, s32 value1, s32 value2);
  void (*panel)(s32 shown, s32 frames);
  void (*actorsDoit)();
  void (*actorsDisp)();
  void (*sleep)();
  // The battle.
  void (*battleSnapshot)();
  void (*battleRestore)();
  void (*push)();
  void (*pop)();
  void (*battleScreen)();  // the last field frame kept on screen for the battle
  void (*battleEnter)();
  void (*battleLoop)();
  void (*battleEnd)();
  s32 (*battleResult)();
  s32 (*gameOverChoice)(s32 mode);
  void (*resultScreen)(s32 mode);
  s32 (*forceLose)();
  s32 (*loadId)(s32 id, u32 *address, s32 *size);
  // The sound state after a battle: cleared, or the field's restored.
  void (*soundClear)();
  void (*soundField)();
  // The right stick's turn count, the play clock kept across a pause, the
  // time of day sampled on pausing, stream slot 0 paused or resumed.
  s32 (*stickRotate)(s32 step);
  void (*playClock)();
  u32 (*dayTime)();
  s32 (*slotPause)(s32 slot, s32 paused);
  // The enemies told that the battle is over.
  void (*afterBattle)(s32 record);
};
// Null: the field's own calls again.
void game_loop_calls_for_tests(const GameLoopCalls *calls);
const GameLoopCalls &game_loop_real_calls();

// One field frame, steps 1 to 13; then the soft-reset test of step 15 (a
// frame that goes on asks it).
GameFlow game_frame(void);
GameFlow game_soft_reset_step(void);
// A battle and its outcome; GAME_NEXT_FRAME continues at step 15.
GameFlow game_battle(void);
// The start of a scene, up to its first frame.
void game_scene_start(void);
// The end of a scene: true when the field ends too.
bool game_scene_end(void);
// The field log's line of the frame (ZORV_PC_FIELD_LOG).
void game_field_log_line(char *out, size_t room);
// The loop's own state back to its first (the frame count of the log).
void game_loop_reset_for_tests(void);
