// The field state record, which every floor of the game reads: what mode
// the field is in, which scene and map are loaded, the controlled actor,
// the field's task list, the draw hooks, fades and colours, the copies
// taken around battles and menus, and the encounter and return-point
// fields. The field loop sets it up and runs on it.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct sActor;

typedef void (*GameHook)(void);

constexpr int GAME_ACTOR_RECORD_BYTES = 2672;
constexpr int GAME_ACTOR_COUNT = 64;
constexpr int GAME_KOWARE_MAX = 64;
constexpr int GAME_LADDERS = 16;

// The pad vibration state (the field's own, turned into actuator bytes by
// VibrationEngine).
struct sVibration {
  u8 strongStart;  // large-motor level of a rumble's first frame
  u8 strongEnd;    // level the rumble fades toward
  u16 reserved;
  s32 weakFrames;    // frames the small motor still runs; 0 off
  s32 strongFrames;  // frames the rumble still runs; 0 off
  s32 strongLength;  // frames of the whole rumble
};
static_assert(sizeof(sVibration) == 16);

struct sGameLoopState {
  ps2addr workMark;  // WorkEnd when the field loop started
  sActor *player;    // the actor the pad controls; null outside the field
  void *taskList;    // the field's 64 tasks
  u16 mode;          // GAME_MODE_*
  u16 resume;        // 1 when the game starts from a loaded save
  u32 flags;         // GAME_FLAG_*
  u32 prevFlags;     // flags at the previous field step
  s32 sceneId;       // low 28 bits the scene, bit 28 an event scene
  s32 battleRequest;
  u32 shootFlags;
  u32 reserved0;
  GameHook gameCamera;  // the field camera's step, while studio camera 0 is of type 4
  GameHook bgDraw;      // instead of the default clear
  GameHook mapDraw;     // instead of MapDraw
  GameHook actorDraw;   // instead of ACT_draw
  GameHook shadowDraw;  // instead of GameDrawShadow
  GameHook unitDraw;    // instead of MAP_drawUnit
  void (*frameHook)(s32 step);  // 2 pass start, 3 before drawing, 4 after, 5 frame end
  // The renderer's fade switches (read by the fade calls): the fade-out's
  // length in frames and whether either fade draws no sprite.
  f32 fadeOutTime;
  s32 fadeOutNoSprite;
  s32 fadeInNoSprite;
  s16 mapNo;  // 100 x group + index, -1 none
  s16 entrance;
  void *mapResource;  // the loaded map (part of the resource slots)
  s32 fadeKind;
  s32 prevFadeKind;
  f32 elevatorHeight[8];
  f32 mapColor[4];       // the map model's colour multiplier
  f32 fadeColor[4];      // the fade-in: red, green, blue 0..1 and its frames
  f32 prevFadeColor[4];  // the fade-out: red, green, blue 0..1 and its frames
  s32 renderLevel;       // the map model's render command
  s32 bgClip;            // 0: map clip mode 2, else 1
  s32 mapChangeWait;     // frames during which a map change does not cross-fade
  s32 frameLockWait;     // frames an event handed to a battle keeps its last picture
  u8 cameraMode;         // 1 or 3 follow, 4 pedestal, 255 none
  u8 cameraFlags;        // 0x20 restart after a battle, 0x40 definitions changed, 0x80 snap
  u16 reserved2;
  s16 cameraWork[2];  // the camera mesh id, the current definition
  u16 cameraNo;       // the script camera made active
  u8 reserved3[6];
  u8 pauseCursor;     // 254 at field start
  u8 pauseCountdown;  // pausing and skipping an event are refused while not 0
  u8 reserved4[14];
  u16 savedMode;    // kept by GameStateSave
  u16 savedResume;
  s16 kowareState[GAME_KOWARE_MAX];  // map parts broken in this scene, ended by -1
  u32 hiddenParts[32];               // map parts hidden when a battle began
  u8 reserved5[12];
  u32 savedPlayerFlags;
  s16 savedPlayerKind;  // the 16-bit field before the model id
  s16 savedPlayerId;
  u32 savedPlayerWord;
  f32 savedPos[4];
  f32 savedRot[4];
  s16 savedMapNo;
  GameHook savedGameCamera;
  f32 savedCameraVector[4];
  alignas(16) u8 actorCopy[GAME_ACTOR_COUNT * GAME_ACTOR_RECORD_BYTES];
  u8 lightCopy[240];  // the first 240 bytes of the current light set
  u8 inputLock;       // frames during which pause, menu and actions are ignored
  u8 aimState;
  f32 shootRange;
  u8 pauseWork[16];  // byte 0: the pause page
  u16 pausedMode;    // mode before pausing or a debug mode
  // The field debug menu (mode 8).
  u8 debugPage;          // 0-5
  s8 debugCursor;
  u8 debugEntered;       // the page has set up its values
  s8 snapQuality;        // -5 to 100
  s16 debugValue;        // page 0 the map number, page 2 the model check
  s16 debugLeader;
  u16 debugFieldScene;   // 0-9999
  u16 debugEventScene;   // 0-9999
  u16 reserved6a;
  u32 debugShownActors[2];  // which of the 64 actors were shown, bit per actor
  u32 debugShownUnits[2];   // which of the 64 map units were shown
  u8 reserved6[16];         // pause snapshot
  // The encounter, kept for the battle.
  s16 formationNo;  // the monster set
  s16 battleMapNo;
  s16 encounterApproach;
  u8 encounterFlags;    // the encounter word
  u8 eventBattleFlags;  // the battle's event word; bit 6: a loss does not end the game
  s16 encounterParam;
  sActor *encounterEnemy;
  u8 ladderSide[GAME_LADDERS];
  u8 ladderBottomExit[GAME_LADDERS];
  f32 ladderHeight[GAME_LADDERS];
  sVibration vibration;
  s32 discoveryMark;  // effect handle, 0 none
  s32 returnScene;    // the event return point
  f32 returnPos[4];
  u8 reserved7[32];
};
static_assert(sizeof(sGameLoopState) == 172080);
static_assert(offsetof(sGameLoopState, player) == 4);
static_assert(offsetof(sGameLoopState, taskList) == 8);
static_assert(offsetof(sGameLoopState, mode) == 12);
static_assert(offsetof(sGameLoopState, resume) == 14);
static_assert(offsetof(sGameLoopState, flags) == 16);
static_assert(offsetof(sGameLoopState, prevFlags) == 20);
static_assert(offsetof(sGameLoopState, sceneId) == 24);
static_assert(offsetof(sGameLoopState, battleRequest) == 28);
static_assert(offsetof(sGameLoopState, shootFlags) == 32);
static_assert(offsetof(sGameLoopState, gameCamera) == 40);
static_assert(offsetof(sGameLoopState, unitDraw) == 60);
static_assert(offsetof(sGameLoopState, frameHook) == 64);
static_assert(offsetof(sGameLoopState, fadeOutTime) == 68);
static_assert(offsetof(sGameLoopState, mapNo) == 80);
static_assert(offsetof(sGameLoopState, entrance) == 82);
static_assert(offsetof(sGameLoopState, mapResource) == 84);
static_assert(offsetof(sGameLoopState, fadeKind) == 88);
static_assert(offsetof(sGameLoopState, prevFadeKind) == 92);
static_assert(offsetof(sGameLoopState, elevatorHeight) == 96);
static_assert(offsetof(sGameLoopState, mapColor) == 128);
static_assert(offsetof(sGameLoopState, fadeColor) == 144);
static_assert(offsetof(sGameLoopState, prevFadeColor) == 160);
static_assert(offsetof(sGameLoopState, renderLevel) == 176);
static_assert(offsetof(sGameLoopState, bgClip) == 180);
static_assert(offsetof(sGameLoopState, mapChangeWait) == 184);
static_assert(offsetof(sGameLoopState, frameLockWait) == 188);
static_assert(offsetof(sGameLoopState, cameraMode) == 192);
static_assert(offsetof(sGameLoopState, cameraFlags) == 193);
static_assert(offsetof(sGameLoopState, cameraWork) == 196);
static_assert(offsetof(sGameLoopState, cameraNo) == 200);
static_assert(offsetof(sGameLoopState, pauseCursor) == 208);
static_assert(offsetof(sGameLoopState, pauseCountdown) == 209);
static_assert(offsetof(sGameLoopState, savedMode) == 224);
static_assert(offsetof(sGameLoopState, savedResume) == 226);
static_assert(offsetof(sGameLoopState, kowareState) == 228);
static_assert(offsetof(sGameLoopState, hiddenParts) == 356);
static_assert(offsetof(sGameLoopState, savedPlayerFlags) == 496);
static_assert(offsetof(sGameLoopState, savedPlayerKind) == 500);
static_assert(offsetof(sGameLoopState, savedPlayerId) == 502);
static_assert(offsetof(sGameLoopState, savedPlayerWord) == 504);
static_assert(offsetof(sGameLoopState, savedPos) == 508);
static_assert(offsetof(sGameLoopState, savedRot) == 524);
static_assert(offsetof(sGameLoopState, savedMapNo) == 540);
static_assert(offsetof(sGameLoopState, savedGameCamera) == 544);
static_assert(offsetof(sGameLoopState, savedCameraVector) == 548);
static_assert(offsetof(sGameLoopState, actorCopy) == 576);
static_assert(offsetof(sGameLoopState, lightCopy) == 171584);
static_assert(offsetof(sGameLoopState, inputLock) == 171824);
static_assert(offsetof(sGameLoopState, aimState) == 171825);
static_assert(offsetof(sGameLoopState, shootRange) == 171828);
static_assert(offsetof(sGameLoopState, pauseWork) == 171832);
static_assert(offsetof(sGameLoopState, pausedMode) == 171848);
static_assert(offsetof(sGameLoopState, debugValue) == 171854);
static_assert(offsetof(sGameLoopState, debugShownActors) == 171864);
static_assert(offsetof(sGameLoopState, formationNo) == 171896);
static_assert(offsetof(sGameLoopState, battleMapNo) == 171898);
static_assert(offsetof(sGameLoopState, encounterApproach) == 171900);
static_assert(offsetof(sGameLoopState, encounterFlags) == 171902);
static_assert(offsetof(sGameLoopState, eventBattleFlags) == 171903);
static_assert(offsetof(sGameLoopState, encounterParam) == 171904);
static_assert(offsetof(sGameLoopState, encounterEnemy) == 171908);
static_assert(offsetof(sGameLoopState, ladderSide) == 171912);
static_assert(offsetof(sGameLoopState, ladderBottomExit) == 171928);
static_assert(offsetof(sGameLoopState, ladderHeight) == 171944);
static_assert(offsetof(sGameLoopState, vibration) == 172008);
static_assert(offsetof(sGameLoopState, discoveryMark) == 172024);
static_assert(offsetof(sGameLoopState, returnScene) == 172028);
static_assert(offsetof(sGameLoopState, returnPos) == 172032);

constexpr u32 GAME_SCENE_EVENT = 0x10000000u;

// Modes of the field loop.
enum : u16 {
  GAME_MODE_START = 0,
  GAME_MODE_PAUSE = 1,
  GAME_MODE_FIELD = 2,
  GAME_MODE_EVENT = 3,
  GAME_MODE_NONE = 4,
  GAME_MODE_BATTLE = 5,
  GAME_MODE_TOOL = 7,
  GAME_MODE_DEBUG_MENU = 8,
};

// Bits of the field state's flags word: the owner sets them, the others read.
enum : u32 {
  GAME_FLAG_PAUSED = 1u << 0,
  GAME_FLAG_DRAW = 1u << 1,
  GAME_FLAG_DEBUG_LABELS = 1u << 2,
  GAME_FLAG_MAP_RESET = 3u << 4,     // both set at a map reset, cleared on two frames
  GAME_FLAG_MAP_RESET_1 = 1u << 4,   // cleared first
  GAME_FLAG_MAP_RESET_2 = 1u << 5,   // cleared on the next field frame
  GAME_FLAG_RESTORING = 1u << 6,     // the field is brought back after a battle or a menu
  GAME_FLAG_DISPLAY_TASKS = 1u << 8,  // display tasks count down
  GAME_FLAG_LOADER_TASKS = 1u << 9,   // loader tasks may run
  GAME_FLAG_TALK_FLAG = 1u << 10,
  GAME_FLAG_SCRIPT_RUN = 1u << 11,
  GAME_FLAG_TALKING = 1u << 12,
  GAME_FLAG_TOUCH_OFF = 1u << 13,
  GAME_FLAG_AIMING = 1u << 14,
  GAME_FLAG_PLAYER_LOCK = 1u << 15,
  GAME_FLAG_EVENT_CONTROL = 1u << 16,
  GAME_FLAG_ITEM_GET = 1u << 17,
  GAME_FLAG_HOLD_ENEMIES = 1u << 18,
  GAME_FLAG_RADAR_ON = 1u << 19,
  GAME_FLAG_ENTER_RUN = 1u << 20,
  GAME_FLAG_OBSERVED = 1u << 21,
  GAME_FLAG_NEAR_EVENT = 1u << 22,
  GAME_FLAG_NEAR_RETURN = 1u << 23,
  GAME_FLAG_LAYER_CAPTURE = 1u << 24,  // a frame capture of one scene layer runs
  GAME_FLAG_CAPTURE_ALPHA = 1u << 25,  // captured pixels that are not black count as covered
  // A menu, shop, terminal or mini-game owns the screen (or a capture keeps
  // the effects out of its layer): the effect schedulers do not run.
  GAME_FLAG_MENU_OPEN = 1u << 26,
  GAME_FLAG_GAME_OVER = 1u << 27,
  GAME_FLAG_LEAVE = 1u << 28,      // the field loop returns to its caller
  GAME_FLAG_NEAR_SAVE = 1u << 29,
  GAME_FLAG_NEAR_SHOP = 1u << 30,
  GAME_FLAG_QUIT = 1u << 31,       // the field loop returns to the title
  // The player is not free: no autosave, pause or main menu.
  GAME_FLAG_NOT_FREE = GAME_FLAG_PLAYER_LOCK | GAME_FLAG_EVENT_CONTROL | GAME_FLAG_ITEM_GET | GAME_FLAG_OBSERVED,
  // Blocks the touch and talk checks.
  GAME_FLAG_NO_TOUCH = GAME_FLAG_TALK_FLAG | GAME_FLAG_TALKING | GAME_FLAG_TOUCH_OFF,
};
static_assert(GAME_FLAG_NOT_FREE == 0x238000u);
static_assert(GAME_FLAG_NO_TOUCH == 0x3400u);

// The pre-battle copy of the save record from its byte 80: its party blocks.
constexpr u32 GAME_BATTLE_SAVE_BYTES = 90976;
constexpr u32 GAME_BATTLE_SAVE_FROM = 80;

extern "C" {
extern sGameLoopState GameLoopState;
// The four symbol highlight effects of the field (save, shop, event,
// return), or null.
extern void *saveEffe, *shopEffe, *esmEffe, *retEffe;
// The simulator scene chosen in the terminal (0 none) and the drill the
// menu runs (1): while either holds, the field's music is not brought back
// after the menu.
extern s32 OxaSimulationNo;
extern s32 MenuDrillCall;
}

// The four symbol effects forgotten without deleting them (a scene change
// has reset the effects).
void field_symbols_forget(void);
