// The field state, as far as the code built so far reads it: its first
// fields at their places, the record at its full size.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

struct sActor;

typedef void (*GameHook)(void);

struct sGameLoopState {
  ps2addr workMark;
  sActor *player;  // the actor the pad controls; null outside the field
  void *taskList;
  u16 mode;  // 2 field, 3 event
  u16 resume;
  u32 flags;  // 0x1 paused, 0x800 an event script starts, 0x1000000 the top alpha bit writable
  u32 prevFlags;
  s32 sceneId;  // bit 28 while an event scene runs
  s32 battleRequest;
  u32 shootFlags;
  u32 reserved0;
  GameHook gameCamera;
  GameHook bgDraw;
  GameHook mapDraw;
  GameHook actorDraw;
  GameHook shadowDraw;
  GameHook unitDraw;
  void (*frameHook)(s32 step);
  // The renderer's fade switches (read by the fade calls): the fade-out's
  // length in frames and whether either fade draws no sprite.
  f32 fadeOutTime;
  s32 fadeOutNoSprite;
  s32 fadeInNoSprite;
  s16 mapNo;
  s16 entrance;
  void *mapResource;
  s32 fadeKind;
  s32 prevFadeKind;
  f32 elevatorHeight[8];
  f32 mapColor[4];
  f32 fadeColor[4];  // the fade-in: red, green, blue 0..1 and its frames
  f32 prevFadeColor[4];  // the fade-out: red, green, blue 0..1 and 30.0
  s32 renderLevel;  // the map model's render command
  s32 bgClip;       // 0: map clip mode 2, else 1
  s32 mapChangeWait;
  s32 frameLockWait;  // frames an event handed to a battle keeps its last picture
  u8 cameraMode;   // 1 or 3 follow, 4 pedestal, 255 none
  u8 cameraFlags;  // 0x40 the definitions changed, 0x80 snap
  u16 reserved2;
  s16 cameraWork[2];  // the camera mesh id, the current definition
  u16 cameraNo;       // the script camera made active
  u8 reserved3[6];
  u8 pauseCursor;
  u8 pauseCountdown;  // pausing and skipping an event are refused while not 0
  u8 reserved4[14];
  u8 rest0[171828 - 224];
  f32 shootRange;
  u8 rest1[171896 - 171832];
  // The encounter, kept for the battle.
  s16 formationNo;  // the monster set
  s16 battleMapNo;
  s16 encounterApproach;
  u8 encounterFlags;    // the encounter word
  u8 eventBattleFlags;  // the battle's event word
  u8 rest2[172028 - 171904];
  s32 returnScene;  // the event return point
  f32 returnPos[4];
  u8 rest3[172080 - 172048];
};
static_assert(sizeof(sGameLoopState) == 172080);
static_assert(offsetof(sGameLoopState, player) == 4);
static_assert(offsetof(sGameLoopState, mode) == 12);
static_assert(offsetof(sGameLoopState, flags) == 16);
static_assert(offsetof(sGameLoopState, sceneId) == 24);
static_assert(offsetof(sGameLoopState, gameCamera) == 40);
static_assert(offsetof(sGameLoopState, mapNo) == 80);
static_assert(offsetof(sGameLoopState, mapResource) == 84);
static_assert(offsetof(sGameLoopState, elevatorHeight) == 96);
static_assert(offsetof(sGameLoopState, fadeColor) == 144);
static_assert(offsetof(sGameLoopState, renderLevel) == 176);
static_assert(offsetof(sGameLoopState, cameraMode) == 192);
static_assert(offsetof(sGameLoopState, cameraFlags) == 193);
static_assert(offsetof(sGameLoopState, cameraWork) == 196);
static_assert(offsetof(sGameLoopState, cameraNo) == 200);
static_assert(offsetof(sGameLoopState, pauseCursor) == 208);
static_assert(offsetof(sGameLoopState, shootRange) == 171828);
static_assert(offsetof(sGameLoopState, formationNo) == 171896);
static_assert(offsetof(sGameLoopState, battleMapNo) == 171898);
static_assert(offsetof(sGameLoopState, encounterFlags) == 171902);
static_assert(offsetof(sGameLoopState, eventBattleFlags) == 171903);
static_assert(offsetof(sGameLoopState, returnScene) == 172028);

constexpr u32 GAME_SCENE_EVENT = 0x10000000u;

// Bits of the field state's flags word.
enum : u32 {
  GAME_FLAG_RESTORING = 1u << 6,   // the field is brought back after a battle or a menu
  GAME_FLAG_MENU_OPEN = 1u << 26,  // a menu, shop, terminal or mini-game owns the screen
  GAME_FLAG_LEAVE = 1u << 28,      // the field loop returns to its caller
};

extern "C" {
extern sGameLoopState GameLoopState;
// The field loop: runs the game from GameLoopState's scene until the field
// is torn down.
s32 Game(void);
// The field state's resume word: 1 when the game starts from a loaded save.
s32 pcGameResumes(void);
s32 pcGameSetResume(s32 value);
// Resets the field's systems for a new scene.
void InitCfSystem(void);
// The field's side of a talk that begins and ends.
void Before_Talk(sActor *actor);
void actTalkAfter(sActor *actor);
// The actor's script flag word.
u32 getScriptFlag(sActor *actor);
// A full-screen colour mask over frames.
void FX_ScreenMask(s32 kind, u32 colour, s32 frames, s32 mode);
// The field's pause picture with the event pause message.
void GamePauseDispEvent(void);
// Background type 1 or 2 as the field's background draw.
void GameBgDrawType1Entry(void);
void GameBgDrawType2Entry(void);
// Draws the blob shadows of the visible actors.
void GameDrawShadow(void);
// Stops the enemies' sounds and the ambience.
void EnemySound_StopAll(s32 mode);
// The in-map movie layer: its buffers, the movie, its frame, transparency and alpha.
extern s16 GameMovieFrame;
extern u8 GameMovieTransparent, GameMovieAlpha;
void GameMovieInit(u32 bytes);
void GameMoviePlay(const char *name);
// The field state kept around a battle, and the camera and lights around a menu.
void GameStateSave(void);
void GameStateRestore(void);
void GameStateSaveCameraLight(void);
void GameStateRestoreCameraLight(void);
// The whole field kept around a sub-program; the pop reloads the scene.
void Game_Data_Push(void);
void Game_Data_Pop(void);
// The actors and the field state kept around a menu or the terminal.
void MenuGameDataPush(void);
void MenuGameDataPop(void);
// Copies the field's state into the save record before it is written.
void GamePushSaveDataUser(void);
void GameCfPlayerMoveParamSet(f32 walk, f32 run, f32 rate);
// Loads the player's field model and motions for the party leader.
void GameCfPlayerLoadResource(s32 mode);
// A field task calls the named script entry after the frames.
void setEventTimerTaskEntry(const char *name, s32 frames);
}

// The field's characters are not built yet: tests name the script flags
// getScriptFlag answers for every actor.
void field_set_script_flags_for_tests(u32 flags);
// Notes a call of a stand-in that has no body yet, as "name(arguments)": the
// field's and those of the modules the battle calls, in the order made.
void field_note_call(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The calls noted so far, one "name(arguments)" a line, and the clear.
const char *field_calls_for_tests(void);
void field_calls_clear_for_tests(void);
